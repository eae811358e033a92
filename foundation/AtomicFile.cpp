#include "foundation/AtomicFile.h"

#include "foundation/FileSteps.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/HiddenNames.h"
#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FileUtilsInternal;

namespace {

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

// ---- atomic rewrite -------------------------------------------------------------------

AtomicFileWriter::AtomicFileWriter(const QString& path) {
    // Rewrite the file a link points to, not the link.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    open(Native(canonical.isEmpty() ? path : canonical));
}

AtomicFileWriter::AtomicFileWriter(const QByteArray& target) { open(target); }

void AtomicFileWriter::open(const QByteArray& target) {
    m_target = target;
    struct stat old;
    const bool existed = ::stat(m_target.constData(), &old) == 0;
    m_fd = HiddenNames::CreateNewOrUnnamedFile(m_target, m_temp);
    if (m_fd < 0) RaiseStepError(errno, true);
    const mode_t mode = existed ? (old.st_mode & 07777) : (0666 & ~CurrentUmask());
    ::fchmod(m_fd, mode);
    if (existed && ::fchown(m_fd, old.st_uid, old.st_gid) != 0) { /* keeping the owner is best effort */
    }
}

AtomicFileWriter::~AtomicFileWriter() { abandon(); }

void AtomicFileWriter::abandon() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty()) ::unlink(m_temp.constData());
    m_temp.clear();
}

void AtomicFileWriter::write(const char* data, size_t size) {
    if (m_fd < 0) RaiseStepError(EBADF, true);
    if (!WriteAll(m_fd, data, size)) {
        const int err = errno;
        abandon();
        RaiseStepError(err, true);
    }
}

void AtomicFileWriter::writeAt(uint64_t offset, const char* data, size_t size) {
    if (m_fd < 0) RaiseStepError(EBADF, true);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(m_fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            abandon();
            RaiseStepError(err, true);
        }
        done += size_t(n);
    }
}

namespace {

// Gives the new file of no name `fd` a hidden "new" name beside `target`,
// which `temp` names then: 0 or an errno value.  `listed`: only once the
// run's record lists the folder (RunRecord::kNoRecord where it cannot).
int NameHidden(int fd, QByteArray& temp, const QByteArray& target, bool listed) {
    const QByteArray folder = NativeParent(target);
    if (const int err = RunRecord::NoteFolder(folder.isEmpty() ? QByteArrayLiteral(".") : folder); err != 0 && listed)
        return err;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = HiddenNames::NewPlace(HiddenNames::Kind::New, folder, NativeName(target)).path;
        const int err = HiddenNames::NameUnnamedFile(fd, name);
        if (err == 0) temp = name;
        if (err != EEXIST) return err;
    }
    return EEXIST;
}

}  // namespace

void AtomicFileWriter::commit() {
    if (m_fd < 0) RaiseStepError(EBADF, true);
    int err = ::fsync(m_fd) == 0 ? 0 : errno;
    // A new file of no name takes a free name at once; over a file there,
    // whole on disk, it takes a hidden name first (listed where the record
    // can list it) and is renamed from there.
    if (err == 0 && m_temp.isEmpty()) {
        err = HiddenNames::NameUnnamedFile(m_fd, m_target);
        if (err != EEXIST) return closePlaced(err);
        err = NameHidden(m_fd, m_temp, m_target, false);
    }
    if (err == 0 && ::rename(m_temp.constData(), m_target.constData()) != 0) err = errno;
    closePlaced(err);
}

void AtomicFileWriter::closePlaced(int err) {
    if (::close(m_fd) != 0 && err == 0) err = errno;
    m_fd = -1;
    if (err != 0) {
        abandon();
        RaiseStepError(err, true);
    }
    m_temp.clear();
    SyncFolder(NativeParent(m_target));
}

int PlaceOverOnly(int fd, QByteArray& temp, const QByteArray& target, const FileIdentity& replaced, bool toTrash) {
    if (::fsync(fd) != 0) return errno;
    int err = ENOENT;
    if (replaced.known()) {
        // The file replaced goes under a hidden name of the run's: the new
        // file takes one first, which only a folder the record lists takes.
        if (temp.isEmpty())
            if (const int named = NameHidden(fd, temp, target, true); named != 0) return named;
        struct stat made {};
        QByteArray kept;
        err =
            ::fstat(fd, &made) == 0 ? ReplaceChecked(temp, target, replaced, IdentityOf(made), &kept, toTrash) : errno;
        // The file met there is kept beside it, or, where even that failed,
        // under a hidden name the user is told of.
        if (!kept.isEmpty()) ReportKeptHidden(target, kept);
        if (err == ESTALE) return EEXIST;  // another file stands there: it stays
        if (err == EBUSY) return 0;        // in place
    }
    // Nothing to replace, or the file to replace went meanwhile.
    if (err == ENOENT)
        err = temp.isEmpty() ? HiddenNames::NameUnnamedFile(fd, target) : RenameWithoutReplacing(temp, target);
    return err;
}

int AtomicFileWriter::commitReplacing(const FileIdentity& replaced) {
    if (m_fd < 0) RaiseStepError(EBADF, true);
    const int err = PlaceOverOnly(m_fd, m_temp, m_target, replaced);
    if (err == EEXIST) return EEXIST;  // the new file is kept for another try
    closePlaced(err);
    return 0;
}

void AtomicFileWriter::commitOver(const FileIdentity& replaced) { commitOver(replaced, false); }

bool AtomicFileWriter::commitOver(const FileIdentity& replaced, bool toRecycleBin) {
    if (m_fd < 0) RaiseStepError(EBADF, true);
    // The new file takes the name first; the old one goes to the trash only
    // from where that left it.
    int err = PlaceOverOnly(m_fd, m_temp, m_target, replaced, toRecycleBin);
    if (err == kNotTrashed) {
        abandon();
        return false;
    }
    struct stat st;
    // A folder at the name is no file a save could replace: the save fails
    // as a rename over it fails.
    if (err == EEXIST && ::stat(m_target.constData(), &st) == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    closePlaced(err);
    return true;
}

void WriteFileAtomically(const QString& path, const QByteArray& data) {
    AtomicFileWriter file(path);
    file.write(data.constData(), size_t(data.size()));
    file.commit();
}
