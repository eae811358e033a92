#include "scanning/engine/CheckedTagWrite.h"

#include "foundation/Errors.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtilsInternal.h"
#include "foundation/HiddenNames.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"
#include "quillmark/Quillmark.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileErrorReport.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/MPEGHeader.h"

#include <QScopeGuard>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kSource = QStringLiteral("Sonivard");

[[noreturn]] void RaiseWrite(int err) { RaiseErrno(err, true, kSource); }

// The hidden new file of a rewrite: removed with its name unless it took
// the file's place.
struct NewFile {
    int fd = -1;
    QByteArray path;
    ~NewFile() {
        if (fd >= 0) ::close(fd);
        if (!path.isEmpty()) ::unlink(path.constData());
    }
};

using Plan = TagPlan;

// One call of EditFileTags: the file held open from the look at it to the
// last step, and what each tag's step is to do.
class TagEditRun {
public:
    TagEditRun(ID3v2TagObject& object, const RowFile& file, const QString& shown, const FileTagEdit& edit,
               bool writeReadOnly)
        : m_object(object), m_file(file), m_shown(shown), m_edit(edit), m_writeReadOnly(writeReadOnly) {}

    bool run();
    // What a failure that leaves this run reports.
    int32_t action() const { return m_action; }

private:
    void planID3v1();
    void planID3v2();
    bool rewrite();
    bool writeID3v1InPlace();
    void skip(int32_t textId) const { WarnAbout(PathForDisplay(m_shown), textId, TextId::Coordinator::FileSkipped); }
    // The file held is no longer as it was checked: written meanwhile, or
    // moved away (which moves its status-change time too), with another
    // file saved at its name or none.  The box says which, by what stands
    // at the name now.
    void skipHeldChanged() const { skip(SkippedFileText(m_checked, IdentityOf(m_file.path))); }

    ID3v2TagObject& m_object;
    const RowFile& m_file;
    const QString& m_shown;
    const FileTagEdit& m_edit;
    const bool m_writeReadOnly;
    int32_t m_action = FileAction::ReadID3v1;
    FileBytes m_held;
    FileIdentity m_checked;  // the file held, as it was checked
    Plan m_v1 = Plan::Keep;
    Plan m_v2 = Plan::Keep;
    QByteArray m_v2Bytes;  // the new tag, for Plan::Write
};

bool TagEditRun::run() {
    const QByteArray& native = m_file.path;
    // A file that was not there when it was read is none to write.
    if (!m_file.identity.known()) {
        skip(TextId::Coordinator::FileGoneText);
        return false;
    }
    const QByteArray folder = NativeParent(native);
    RecoveryJournal::FinishFolder(folder);
    m_action = m_edit.v1 != TagAsk::Leave ? FileAction::ReadID3v1 : FileAction::ReadID3v2;
    if (!m_held.open(native)) {
        skip(TextId::Coordinator::FileGoneText);
        return false;
    }
    // Only the file that was read, as it was read (or as the journal left
    // it, which moved only its status-change time), is written.
    const FileIdentity now = IdentityOf(m_held.status());
    if (!(now == m_file.identity) && !RecoveryJournal::IsRowFileAsLeft(folder, m_file.identity, now)) {
        skip(SkippedFileText(m_file.identity, now));
        return false;
    }
    m_checked = now;
    planID3v1();
    planID3v2();
    if (m_v2 != Plan::Keep) return rewrite();
    if (m_v1 != Plan::Keep) return writeID3v1InPlace();
    return false;
}

// Both tags are read from the file held open, each read reporting its own
// failure, after which that tag is left as it is.
void TagEditRun::planID3v1() {
    if (m_edit.v1 == TagAsk::Leave) return;
    m_action = m_edit.v1 == TagAsk::Write ? FileAction::ModifyID3v1 : FileAction::ClearID3v1;
    ID3v1Tag now;
    bool hasTag = false, ignored = false;
    if (!ReadID3v1TagInfo(m_held, m_shown, now, hasTag, ignored, nullptr)) return;
    if (m_edit.v1 == TagAsk::Remove) {
        if (hasTag) m_v1 = Plan::Remove;
        return;
    }
    // A file no longer than a tag holds no audio for one to follow.
    if (m_held.size() <= kID3v1Size || (hasTag && CompareID3v1(now, m_edit.id3v1))) return;
    m_v1 = Plan::Write;
}

void TagEditRun::planID3v2() {
    if (m_edit.v2 == TagAsk::Leave) return;
    if (m_edit.v2 == TagAsk::Remove) {
        m_action = FileAction::ClearID3v2;
        const QByteArrayView head = m_held.head();
        if (head.size() >= 10 && head.startsWith("ID3")) m_v2 = Plan::Remove;
        return;
    }
    m_action = FileAction::ReadID3v2;
    ID3v2Tag now;
    bool hadTag = false, ignored = false;
    // Loads the file's own frames into the object, so frames that no field
    // replaces go into the new tag unchanged.
    if (!ReadID3v2TagInfo(m_object, m_held, m_shown, now, hadTag, ignored, nullptr)) return;
    if (hadTag && CompareID3v2(now, m_edit.id3v2)) return;
    m_action = FileAction::ModifyID3v2;
    try {
        m_v2Bytes = RenderID3v2Tag(m_object, m_edit.id3v2);
        m_v2 = Plan::Write;
    } catch (...) {
        // A tag the library did not read whole: refused, the ID3v1 step
        // still to come.
        if (!ReportFileError(m_shown, FileAction::ModifyID3v2)) throw;
    }
}

// The file's new content as a whole, made beside it and put in its place.
bool TagEditRun::rewrite() {
    m_action = m_v2 == Plan::Remove ? FileAction::ClearID3v2 : FileAction::ModifyID3v2;
    const char* librarySource = m_v2 == Plan::Remove ? "clsID3v2::RemoveTag" : "ID3v2::WriteTag";
    // The file a link leads to is rewritten, not the link.
    QByteArray target = m_file.path;
    struct stat st;
    if (::lstat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (char* resolved = ::realpath(target.constData(), nullptr)) {
            target = QByteArray(resolved);
            std::free(resolved);
        }
    }
    if (::fstat(m_held.fd(), &st) != 0) RaiseWrite(errno);
    CheckTagWritable(st, target, m_writeReadOnly);
    const bool readOnly = !(st.st_mode & S_IWUSR);

    // The new content: the new ID3v2 tag (none for a removal), the audio,
    // the ID3v1 tag as it is or as asked.
    const uint64_t size = uint64_t(st.st_size);
    const TagContentLayout layout =
        LayOutTagContent(size, ReplacedID3v2Length(m_held, m_held.head()),
                         size > uint64_t(kID3v1Size) ? m_held.tail() : QByteArrayView(), m_v2, m_v1, m_edit.id3v1,
                         QString::fromLatin1(librarySource), PathForDisplay(m_shown));

    // The record lists the folder before any of its names may hold the
    // user's file, so a folder it cannot list costs no copy.
    const QByteArray folder = NativeParent(target);
    if (RunRecord::NoteFolder(folder.isEmpty() ? QByteArrayLiteral(".") : folder) != 0) {
        ReportNoRecord(PathForDisplay(m_shown));
        return false;
    }
    NewFile made;
    made.fd = HiddenNames::CreateNewFile(target, made.path);
    if (made.fd < 0) {
        made.path.clear();
        RaiseWrite(errno);
    }
    if (!WriteTagContent(made.fd, m_held.fd(), m_v2 == Plan::Write ? m_v2Bytes : QByteArray(), layout.copyFrom,
                         layout.copyLength, layout.writeBlock ? &layout.block : nullptr))
        RaiseWrite(errno != 0 ? errno : EIO);
    // Owner first (changing it clears set-id bits), then the mode.
    if (::fchown(made.fd, st.st_uid, st.st_gid) != 0) { /* keeping the owner is best effort */
    }
    if (::fchmod(made.fd, (st.st_mode & 07777) | (readOnly ? S_IWUSR : 0)) != 0) RaiseWrite(errno);
    if (::fsync(made.fd) != 0) RaiseWrite(errno);
    struct stat madeSt;
    if (::fstat(made.fd, &madeSt) != 0) RaiseWrite(errno);
    if (::close(std::exchange(made.fd, -1)) != 0) RaiseWrite(errno);

    // The file the new one was made from, held open since it was checked,
    // must be as it was then: another program may have written it meanwhile.
    struct stat held;
    if (::fstat(m_held.fd(), &held) != 0) RaiseWrite(errno);
    if (!(IdentityOf(held) == m_checked)) {
        skipHeldChanged();
        return false;
    }
    QByteArray kept;
    const int err = ReplaceChecked(made.path, target, m_checked, IdentityOf(madeSt), &kept);
    if (err == 0) {
        made.path.clear();
        // The renames made durable; the files are whole either way.
        FileUtilsInternal::SyncFolder(folder);
        return true;
    }
    if (!kept.isEmpty()) ReportKeptHidden(target, kept);
    if (err == RunRecord::kNoRecord) {
        ReportNoRecord(PathForDisplay(m_shown));
        return false;
    }
    if (err == EBUSY) made.path.clear();  // the new file stands at the path
    if (err != ENOENT && err != ESTALE && err != EBUSY) RaiseWrite(err);
    skip(err == ENOENT ? TextId::Coordinator::FileGoneText : TextId::Coordinator::FileReplacedText);
    return false;
}

// The ID3v1 tag alone, written through the file held open, the one that
// was checked.
bool TagEditRun::writeID3v1InPlace() {
    m_action = m_v1 == Plan::Remove ? FileAction::ClearID3v1 : FileAction::ModifyID3v1;
    BeforeFileStep(m_file.path);
    // Only the file as it was read is written: another program may have
    // written it since.
    struct stat held;
    if (::fstat(m_held.fd(), &held) != 0) RaiseWrite(errno);
    if (!(IdentityOf(held) == m_checked)) {
        skipHeldChanged();
        return false;
    }
    const int fd = WritableHeldFile(m_held, held, m_file.path, m_checked, m_writeReadOnly);
    if (fd < 0) {
        skip(TextId::Coordinator::FileReplacedText);
        return false;
    }
    const auto closeWritable = qScopeGuard([&] { ::close(fd); });
    // The writers report their own failures.
    if (m_v1 == Plan::Remove) return ClearID3v1Tag(fd, m_shown);
    return WriteID3v1TagInfo(fd, m_shown, m_edit.id3v1);
}

}  // namespace

bool EditFileTags(ID3v2TagObject& object, const RowFile& file, const QString& shown, const FileTagEdit& edit,
                  bool writeReadOnly) {
    if (edit.v1 == TagAsk::Leave && edit.v2 == TagAsk::Leave) return false;
    TagEditRun run(object, file, shown, edit, writeReadOnly);
    try {
        return run.run();
    } catch (...) {
        if (ReportFileError(shown, run.action())) return false;
        PropagateError(CallSite(QStringLiteral("EditFileTags"), shown));
    }
}

int32_t SkippedFileText(const FileIdentity& was, const FileIdentity& now) {
    if (!now.known()) return TextId::Coordinator::FileGoneText;
    if (IsSameFile(was, now)) return TextId::Coordinator::FileChangedText;
    return TextId::Coordinator::FileReplacedText;
}

void CheckTagWritable(const struct stat& held, const QByteArray& native, bool writeReadOnly) {
    const uid_t me = ::geteuid();
    if (!(held.st_mode & S_IWUSR)) {
        if (!writeReadOnly) RaiseWrite(EACCES);
        if (me != 0 && me != held.st_uid) RaiseWrite(EPERM);
        return;
    }
    // The owner's write bit says it for the owner; anyone else asks.
    if (held.st_uid != me && ::access(native.constData(), W_OK) != 0) RaiseWrite(errno);
}

int WritableHeldFile(const FileBytes& file, const struct stat& held, const QByteArray& native,
                     const FileIdentity& checked, bool writeReadOnly) {
    CheckTagWritable(held, native, writeReadOnly);
    if (!(held.st_mode & S_IWUSR) && ::fchmod(file.fd(), (held.st_mode & 07777) | S_IWUSR) != 0) RaiseWrite(errno);
    const int fd = ::open(("/proc/self/fd/" + QByteArray::number(file.fd())).constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno != ENOENT) RaiseWrite(errno);
    const int byName = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (byName < 0) RaiseWrite(errno);
    struct stat st;
    if (::fstat(byName, &st) == 0 && IsSameFile(checked, IdentityOf(st))) return byName;
    ::close(byName);
    return errno = ESTALE, -1;
}

TagContentLayout LayOutTagContent(uint64_t size, int64_t oldTag, QByteArrayView tail, TagPlan v2, TagPlan v1,
                                  const ID3v1Tag& id3v1, const QString& source, const QString& file) {
    TagContentLayout layout;
    bool hasV1 = false;
    if (size > uint64_t(kID3v1Size) && tail.size() >= kID3v1Size) {
        std::memcpy(layout.block.data(), tail.data() + (tail.size() - kID3v1Size), layout.block.size());
        hasV1 = std::memcmp(layout.block.data(), "TAG", 3) == 0;
    }
    const uint64_t audioEnd = size - (hasV1 ? kID3v1Size : 0);
    if ((oldTag < 0 && v2 != TagPlan::Keep) || (oldTag > 0 && uint64_t(oldTag) > audioEnd))
        throw SvError(quillmark::Err::InvalidFileSize, source,
                      QString::fromUtf8(quillmark::ErrText::InvalidFileSize).replace(QStringLiteral("%FILE%"), file));
    layout.writeBlock = hasV1;
    if (v1 == TagPlan::Write) {
        if (!hasV1) layout.block = NewID3v1Block();
        FillID3v1Block(layout.block, id3v1);
        layout.writeBlock = true;
    } else if (v1 == TagPlan::Remove && hasV1) {
        std::memcpy(layout.block.data(), "   ", 3);
    }
    // A kept ID3v2 tag is copied with the audio.
    const uint64_t from = v2 == TagPlan::Keep ? 0 : uint64_t(oldTag);
    layout.copyFrom = off_t(from);
    layout.copyLength = audioEnd - from;
    return layout;
}

bool WriteTagContent(int out, int in, const QByteArray& prefix, off_t copyFrom, uint64_t copyLength,
                     const ID3v1Block* block) {
    using namespace FileUtilsInternal;
    if (!WriteAll(out, prefix.constData(), size_t(prefix.size()))) return false;
    if (!CopyRange(in, copyFrom, copyLength, out)) return false;
    return !block || WriteAll(out, reinterpret_cast<const char*>(block->data()), block->size());
}
