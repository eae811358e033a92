#include "encoder/LameFileNames.h"

#include "foundation/HiddenNames.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/RunRecord.h"

#include <QList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The private folders are "new" names of the program's for this name.
constexpr char kFolderName[] = "sonivard-lame";

bool IsPrintableAscii(const QByteArray& bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

// Where the private folders may go, best first: absolute folders whose names
// pass through LAME's arguments unchanged.
QList<QByteArray> Places() {
    QList<QByteArray> places;
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        QByteArray place = qgetenv(variable);
        while (place.size() > 1 && place.endsWith('/')) place.chop(1);
        if (place.startsWith('/') && IsPrintableAscii(place)) places << place;
    }
    places << QByteArrayLiteral("/tmp");
    return places;
}

}  // namespace

QByteArray LameFileNames::LinkExtension(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) return {};
    const QByteArray extension = name.mid(dot);
    return IsPrintableAscii(extension) ? extension : QByteArray();
}

void LameFileNames::RemoveAbandonedFolders() {
    for (const QByteArray& place : Places()) RecoveryJournal::FinishFolder(place);
}

LameFileNames::LameFileNames(int source, const QByteArray& sourceName, int output, const QByteArray& outputName)
    : m_sourceLink("source" + LinkExtension(sourceName)), m_outputLink("output" + LinkExtension(outputName)) {
    m_error = ENOENT;
    for (const QByteArray& place : Places()) {
        // The folder is noted in the run's record first, so that a later
        // start finds it should the run die while LAME works.  Where the
        // record cannot note it, it is made all the same: it holds nothing
        // but the run's own links, and goes as soon as LAME has ended, before
        // any box about the conversion.
        RunRecord::NoteFolder(place);
        for (int attempt = 0; attempt < 100 && m_folderFd < 0; ++attempt) {
            const QByteArray folder = HiddenNames::NewPlace(HiddenNames::Kind::New, place, kFolderName).path;
            if (::mkdir(folder.constData(), 0700) != 0) {
                m_error = errno;
                if (m_error == EEXIST) continue;
                break;
            }
            m_folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (m_folderFd < 0) {
                m_error = errno;
                ::rmdir(folder.constData());
                break;
            }
            m_folder = folder;
        }
        if (m_folderFd >= 0) break;
    }
    if (m_folderFd < 0) return;
    const auto link = [&](int fd, const QByteArray& name) {
        return ::symlinkat(("/proc/self/fd/" + QByteArray::number(fd)).constData(), m_folderFd, name.constData()) == 0;
    };
    if (link(source, m_sourceLink) && link(output, m_outputLink)) {
        m_error = 0;
    } else {
        m_error = errno;
        remove();
    }
}

LameFileNames::~LameFileNames() { remove(); }

void LameFileNames::remove() {
    if (m_folderFd < 0) return;
    ::unlinkat(m_folderFd, m_sourceLink.constData(), 0);
    ::unlinkat(m_folderFd, m_outputLink.constData(), 0);
    ::rmdir(m_folder.constData());
    ::close(m_folderFd);
    m_folderFd = -1;
}
