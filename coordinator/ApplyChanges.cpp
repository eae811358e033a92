#include "coordinator/ApplyChanges.h"

#include "coordinator/ApplyInternal.h"
#include "coordinator/ApplyStaging.h"
#include "coordinator/NameDerivation.h"
#include "coordinator/SimResultsModel.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"
#include "quillmark/Quillmark.h"
#include "scanning/engine/CheckedTagWrite.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileErrorReport.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/MPEGHeader.h"

#include <QScopeGuard>
#include <QSet>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

using namespace ApplyInternal;

namespace {

ApplyWriteFault g_writeFault = nullptr;

bool IsEmpty(const ID3v1Tag& tag) { return CompareID3v1(tag, ID3v1Tag{}); }
bool IsEmpty(const ID3v2Tag& tag) { return CompareID3v2(tag, ID3v2Tag{}); }

// Whether the open file is one a scan would list for its content: an empty
// file, or one holding an ID3 tag or MPEG audio.  Anything else (a document,
// a picture, a text file) is never Apply's to write, rename or delete, even
// when a row names it.  A file with a tag is known by its first and last
// bytes, which the tag reads that follow take from the same open file; one
// without is searched for audio as far as the scan searches it.  Otherwise
// the reason: the error that reports the file.
std::optional<SvError> HoldsAudioOrTag(FileBytes& file, const QString& path) {
    const int64_t size = file.size();
    if (size == 0) return std::nullopt;
    if (HasID3v1Tag(size, size > kID3v1Size ? file.tail() : QByteArrayView())) return std::nullopt;
    if (ID3v2TagEnd(file) > 0) return std::nullopt;
    if (HoldsMPEGAudio(file)) return std::nullopt;
    // It opens with an ID3v2 tag whose size runs past its end: the reason a
    // read of that tag gives.
    const QByteArrayView head = file.head();
    if (head.size() >= 10 && ID3v2TagLength(reinterpret_cast<const uint8_t*>(head.data())) > 0)
        return SvError(quillmark::Err::InvalidFileSize, QStringLiteral("ID3v2::ReadTag"),
                       QString::fromUtf8(quillmark::ErrText::InvalidFileSize)
                           .replace(QStringLiteral("%FILE%"), PathForDisplay(path)));
    return SvError(ErrNo::BadFileNameOrNumber, QStringLiteral("Sonivard"),
                   GetResourceString(TextId::Coordinator::NoAudioNorTagText));
}

// A row's tag cell as the tag gets it.  Simulate takes a row's tags from its
// file name, so they hold a name's bytes that are not UTF-8 as the name
// does; the tag gets the letters the list shows for them.
QString RowTagText(const SimRowTexts& cells, int column) { return PathForDisplay(cells[size_t(column)]); }

// What stat would say of the open file.
struct stat StatOf(const struct statx& x) {
    struct stat st {};
    st.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    st.st_ino = x.stx_ino;
    st.st_mode = x.stx_mode;
    st.st_nlink = x.stx_nlink;
    st.st_uid = x.stx_uid;
    st.st_gid = x.stx_gid;
    st.st_size = off_t(x.stx_size);
    st.st_mtim = {time_t(x.stx_mtime.tv_sec), long(x.stx_mtime.tv_nsec)};
    st.st_ctim = {time_t(x.stx_ctime.tv_sec), long(x.stx_ctime.tv_nsec)};
    st.st_atim = {time_t(x.stx_atime.tv_sec), long(x.stx_atime.tv_nsec)};
    return st;
}

// ---- one file's tags ---------------------------------------------------------------

using Plan = TagPlan;

struct TagWork {
    Plan v1 = Plan::Keep;
    ID3v1Tag id3v1;
    Plan v2 = Plan::Keep;
    ID3v2Tag id3v2;
    QByteArray v2Bytes;  // the new tag, for Plan::Write
};

class ApplyRun {
public:
    // `tagObject` reads each file's ID3v2 tag and renders its new one; the
    // run holds it from that read to that render.
    ApplyRun(const ApplySettings& settings, ApplyReport& report, SimResultsModel& table, ID3v2TagObject& tagObject)
        : m_settings(settings),
          m_report(report),
          m_table(table),
          m_tagObject(tagObject),
          m_staging(report.failed, table) {}

    // `file` is the row's file: the path its steps act on, as the file
    // system's bytes, and the identity the file must still have.
    void row(int index, const SimRowTexts& cells, const RowFile& file);
    // Notes in the run's record the folders the ticked rows from `from` on
    // make hidden names in, a batch of rows at a time; the row after the
    // last one looked at.
    int noteFolders(int from);
    void flush() { m_staging.flush(); }
    Staging& staging() { return m_staging; }

private:
    // A path as the row's texts show it (for the boxes) and as the file
    // system's bytes (for the steps).
    struct Path {
        QString text;
        QByteArray native;
    };
    // The path of `name` in the folder of `path`, whose text is `folder`.
    static Path Sibling(const Path& path, const QString& folder, const QString& name) {
        return {JoinPath(folder, name), path.native.left(path.native.lastIndexOf('/') + 1) + NativePath(name)};
    }
    bool deleteFile(const Path& path);
    // The name the tags are written under: the new one after a rename;
    // nothing when the row ends here (another file stood at its path,
    // reported).  The file held open in `file` is the one renamed: what it
    // is now is what it must be when a step acts on it.
    std::optional<QString> rename(const QString& folder, const Path& from, const QString& oldName,
                                  const QString& newName, FileBytes& file, bool& failed);
    // The tag steps on the row's file, held open in `file` (a rename
    // leaves it open on the same file).
    bool tags(const Path& path, FileBytes& file, const SimRowTexts& cells);
    // Both plans read the file held open in `file` (each tag read once); a
    // file that could not be opened is read by its path, which reports why.
    bool planID3v1(const QString& path, FileBytes& file, const SimRowTexts& cells, TagWork& work);
    bool planID3v2(const QString& path, FileBytes& file, const SimRowTexts& cells, TagWork& work);
    // Stages the file's new content; with `newName`, under that name in the
    // same step.  False when there was nothing to write.
    bool rewrite(const Path& path, FileBytes& file, const TagWork& work, const QString& newName = QString());
    // The rename and the tag changes of a row as one step; false when this
    // row cannot take that way (the caller renames, then writes the tags).
    bool renameWithTags(const QString& folder, const Path& from, const QString& newName, FileBytes& file,
                        const SimRowTexts& cells, bool& failed);
    // The ID3v1 tag alone, written in place through the file held open in
    // `file`, the one that was checked.
    bool writeID3v1InPlace(const Path& path, FileBytes& file, const TagWork& work);
    // Counts the row being applied as failed, once.
    void countFailed() {
        if (m_staging.firstFailure(m_row)) ++m_report.failed;
    }
    // A row left alone: counted, and the "File Skipped" box with `textId`.
    void skip(const QString& path, int32_t textId) {
        countFailed();
        WarnAbout(PathForDisplay(path), textId, TextId::Coordinator::FileSkipped);
    }
    void flushFor(const QByteArray& native) {
        if (m_staging.holds(native)) m_staging.flush();
    }
    void cleanFolder(const QByteArray& folder) { m_cleaned.finish(folder); }

    const ApplySettings& m_settings;
    ApplyReport& m_report;
    SimResultsModel& m_table;
    ID3v2TagObject& m_tagObject;
    Staging m_staging;
    int m_row = -1;  // the row being applied
    // The row's path when lstat found a plain file there, not a link, and
    // that file's identity: a rewrite of it needs no resolving of the path.
    QByteArray m_plainPath;
    FileIdentity m_plainIdentity;
    // The row's file as it was checked (and as this run's own rename left
    // it): every step acts on it only while it is so.
    FileIdentity m_checked;
    RecoveryJournal::FoldersFinished m_cleaned;
};

void ApplyRun::row(int index, const SimRowTexts& cells, const RowFile& rowFile) {
    m_row = index;
    const QString& folder = cells[SimColumn::Folder];
    const QString& oldName = cells[SimColumn::OldFileName];
    const Path path{JoinPath(folder, oldName), rowFile.path};
    // A scan's rows name their folders in full; any other folder would be
    // taken from wherever the program happens to run.
    if (!folder.startsWith(QLatin1Char('/'))) {
        skip(path.text, TextId::Coordinator::FolderNotFullPathText);
        return;
    }
    // A row that names no file (FileIdentity.h) is one whose file is gone,
    // whatever stands at its path now; its path is not even looked at.
    if (!rowFile.identity.known()) {
        skip(path.text, TextId::Coordinator::FileGoneText);
        return;
    }
    cleanFolder(NativeParent(path.native));

    // Only the file the row was made from is touched (as it is once the
    // work waiting for it is in place).
    flushFor(path.native);
    // A plain file (the usual case) is known by lstat alone; a link counts
    // as the file it leads to.
    FileIdentity now;
    m_plainPath.clear();
    struct stat st;
    if (::lstat(path.native.constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        now = IdentityOf(st);
        m_plainPath = path.native;
        m_plainIdentity = now;
    } else {
        now = IdentityOf(path.native);
    }
    const QString& text = path.text;
    if (!now.known()) {
        skip(text, TextId::Coordinator::FileGoneText);
        return;
    }
    // The file as the journal left it (put back, or the new file of a move
    // it finished) is the row's own too: only its status-change time moved.
    if (!(rowFile.identity == now) &&
        !RecoveryJournal::IsRowFileAsLeft(NativeParent(path.native), rowFile.identity, now)) {
        skip(text, SkippedFileText(rowFile.identity, now));
        return;
    }

    // The file is opened once, looked at, and the steps below act on it: a
    // row acts only on a file a scan would list for its content, whoever
    // made the row and whatever stands at its path now.
    FileBytes file;
    try {
        if (!file.open(path.native)) {
            skip(text, TextId::Coordinator::FileGoneText);
            return;
        }
        const FileIdentity opened = IdentityOf(file.status());
        if (!(opened == now)) {
            skip(text, SkippedFileText(now, opened));
            return;
        }
        m_checked = opened;
        if (const std::optional<SvError> refused = HoldsAudioOrTag(file, text)) {
            ++m_report.failed;
            ReportReadFailure(
                text,
                refused->number() == quillmark::Err::InvalidFileSize ? FileAction::ReadID3v2 : FileAction::ReadMPEG,
                *refused);
            return;
        }
    } catch (...) {
        // Not even readable: nothing is done to it, as a scan would not list it.
        ++m_report.failed;
        ReportFailure(text, FileAction::ReadID3v1);
        return;
    }

    const std::optional<SimAction> action = ParseSimAction(cells[SimColumn::Action]);
    if (action == SimAction::Delete) {
        file.close();
        if (m_settings.deleteFiles && !deleteFile(path)) countFailed();
        return;
    }
    bool failed = false;
    if (renameWithTags(folder, path, cells[SimColumn::NewFileName], file, cells, failed)) {
        if (failed) countFailed();
        return;
    }
    const std::optional<QString> current = rename(folder, path, oldName, cells[SimColumn::NewFileName], file, failed);
    if (current && !tags(*current == oldName ? path : Sibling(path, folder, *current), file, cells)) failed = true;
    if (failed) countFailed();
}

// A row's hidden names lie in its file's folder: the new file beside it (a
// new name is a plain name in the same folder, so a rename stays there too)
// and the file moved aside for a step.  Their lines go to the record
// together, one write and one flush for as many rows as a batch of new files
// holds, however many folders they lie in: the steps then find their folders
// noted.  Where that cannot be written (the state folder's disk full), each
// step notes its own folder as before and is refused when it cannot.  A link
// is rewritten in the folder it leads to, which its own step notes.
int ApplyRun::noteFolders(int from) {
    const int rows = m_table.rows();
    const size_t batch = Staging::BatchSize();
    QList<QByteArray> folders;
    QSet<QByteArray> seen;
    int row = from;
    for (size_t ticked = 0; row < rows && ticked < batch; ++row) {
        if (!m_table.isChecked(row)) continue;
        ++ticked;
        // Rows row() skips untouched make no names.
        if (!m_table.text(row, SimColumn::Folder).startsWith(QLatin1Char('/'))) continue;
        const RowFile file = m_table.file(row);
        if (!file.identity.known()) continue;
        const QByteArray folder = NativeParent(file.path);
        if (seen.contains(folder)) continue;
        seen.insert(folder);
        folders << folder;
    }
    RunRecord::NoteFolders(folders);
    return row;
}

// Only the file that was checked goes (foundation/FileDeletion.h): another
// file put at the path meanwhile stays and the row is reported.  A read-only
// file is not deleted for good.
bool ApplyRun::deleteFile(const Path& path) {
    flushFor(path.native);
    const bool toTrash = m_settings.useRecycleBin;
    const DeleteResult result = DeleteFile(RowFile{path.native, m_checked}, toTrash);
    switch (result.outcome) {
    case DeleteOutcome::Deleted:
    case DeleteOutcome::Missing: return true;
    case DeleteOutcome::NotTheFile: skip(path.text, TextId::Coordinator::FileReplacedText); return false;
    case DeleteOutcome::Failed: break;
    }
    const int err = result.error;
    if (err == RunRecord::kNoRecord) {
        ReportNoRecord(PathForDisplay(path.text));
        return false;
    }
    if (!toTrash && err != 0 && err != EACCES && err != EPERM && err != EROFS && err != EBUSY) {
        try {
            RaiseWrite(err);
        } catch (...) {
            DisplayErrorMessage();
        }
        return false;
    }
    WarnAbout(PathForDisplay(path.text),
              toTrash ? TextId::Coordinator::RecycleFailedText : TextId::Coordinator::DeleteFailedText,
              TextId::Coordinator::DeleteFailed);
    return false;
}

std::optional<QString> ApplyRun::rename(const QString& folder, const Path& from, const QString& oldName,
                                        const QString& newName, FileBytes& file, bool& failed) {
    // Exact comparison: a change of letter case alone is a rename too.
    if (!m_settings.changeFileName || newName == oldName) return oldName;
    if (!IsPlainNewFileName(newName)) {
        failed = true;
        WarnAbout(PathForDisplay(from.text),
                  IsPlainFileName(newName) && HoldsControlCharacter(newName)
                      ? TextId::Coordinator::NewFileNameControlCharacterText
                      : TextId::Coordinator::InvalidNewFileNameText,
                  TextId::Coordinator::InvalidNewFileName);
        return oldName;
    }
    const Path to = Sibling(from, folder, newName);
    flushFor(from.native);
    flushFor(to.native);
    try {
        // MoveFile asks before it replaces a file, reports its own failures
        // and moves only the file that was checked.
        switch (MoveFile(RowFile{from.native, m_checked}, to.native)) {
        case MoveOutcome::Moved: {
            // A rename changes the file's status-change time.
            struct stat st;
            if (::fstat(file.fd(), &st) == 0) m_checked = IdentityOf(st);
            return newName;
        }
        case MoveOutcome::NotTheFile: skip(from.text, TextId::Coordinator::FileReplacedText); return std::nullopt;
        case MoveOutcome::Declined:
        case MoveOutcome::Failed: break;
        }
    } catch (...) {
        DisplayErrorMessage();
    }
    failed = true;
    return oldName;
}

bool ApplyRun::renameWithTags(const QString& folder, const Path& fromPath, const QString& newName, FileBytes& file,
                              const SimRowTexts& cells, bool& failed) {
    if (!m_settings.changeFileName || newName == cells[SimColumn::OldFileName] || !IsPlainNewFileName(newName))
        return false;
    const QString& from = fromPath.text;
    const QByteArray& fromNative = fromPath.native;
    const Path to = Sibling(fromPath, folder, newName);
    const QByteArray& toNative = to.native;
    flushFor(fromNative);
    flushFor(toNative);
    // Only a plain file whose new name is free; a link, a name taken (the
    // user is asked) and a change of letter case the file system ignores go
    // the way of a rename first.
    struct stat st;
    if (::lstat(fromNative.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (::lstat(toNative.constData(), &st) == 0 || errno != ENOENT) return false;

    TagWork work;
    bool staged = false;
    try {
        if (planID3v1(from, file, cells, work)) {
            if (!planID3v2(from, file, cells, work)) failed = true;
            if (work.v1 != Plan::Keep || work.v2 != Plan::Keep) staged = rewrite(fromPath, file, work, newName);
        } else {
            failed = true;
        }
    } catch (...) {
        // The new file cannot be made: the file keeps its old name too, as
        // it would if the writing failed later.
        ReportFailure(from, work.v2 != Plan::Keep ? FileAction::ModifyID3v2 : FileAction::ModifyID3v1);
        failed = true;
        return true;
    }
    if (staged) return true;
    // Nothing to write (or a tag could not be read, which was reported):
    // the rename alone, never over another file, of the file that was
    // checked: another file put under the old name meanwhile goes back.  A
    // change of letter case alone goes through MoveFile's hidden name.
    try {
        const bool caseOnly = QString::compare(cells[SimColumn::OldFileName], newName, Qt::CaseInsensitive) == 0;
        const int err = caseOnly ? EEXIST : CheckedRename(fromNative, toNative, m_checked);
        if (err == ENOENT) {
            skip(from, TextId::Coordinator::FileGoneText);
        } else if (err == ESTALE) {
            skip(from, TextId::Coordinator::FileReplacedText);
        } else if (err != 0) {
            // The new name taken meanwhile, say: the rename with its dialogue.
            const MoveOutcome outcome = MoveFile(RowFile{fromNative, m_checked}, toNative);
            if (outcome == MoveOutcome::NotTheFile) skip(from, TextId::Coordinator::FileReplacedText);
            else if (outcome != MoveOutcome::Moved) failed = true;
        }
    } catch (...) {
        DisplayErrorMessage();
        failed = true;
    }
    return true;
}

bool ApplyRun::tags(const Path& path, FileBytes& file, const SimRowTexts& cells) {
    TagWork work;
    try {
        // A failed ID3v1 read was reported: the ID3v2 step is skipped too, so
        // one unreadable file gives one warning.
        if (!planID3v1(path.text, file, cells, work)) return false;
        const bool v2Read = planID3v2(path.text, file, cells, work);
        if (work.v2 != Plan::Keep) {
            rewrite(path, file, work);
        } else if (work.v1 != Plan::Keep) {
            BeforeFileStep(path.native);
            if (!writeID3v1InPlace(path, file, work)) return false;
        }
        return v2Read;
    } catch (...) {
        ReportFailure(path.text, work.v2 != Plan::Keep ? FileAction::ModifyID3v2 : FileAction::ModifyID3v1);
        return false;
    }
}

bool ApplyRun::planID3v1(const QString& path, FileBytes& file, const SimRowTexts& cells, TagWork& work) {
    const MassTaggingOverrides& o = m_settings.overrides;
    if (o.id3v1RemoveInForce()) {
        work.v1 = Plan::Remove;
        return true;
    }
    ID3v1Tag tag;
    bool hadTag = false, ignored = false;
    // The file the row checked, held open since.
    if (!ReadID3v1TagInfo(file, path, tag, hadTag, ignored, nullptr)) return false;
    const ID3v1Tag before = tag;
    const bool fromRow = m_settings.changeID3v1Tag;
    const auto value = [&](int field) -> const QString& { return o.id3v1[size_t(field)].value; };
    if (o.id3v1InForce(V1Field::Track)) tag.Track = GetID3v1Track(value(V1Field::Track));
    else if (fromRow) tag.Track = GetID3v1Track(cells[SimColumn::Track]);
    if (o.id3v1InForce(V1Field::Title)) tag.Title = value(V1Field::Title);
    else if (fromRow) tag.Title = RowTagText(cells, SimColumn::Title);
    if (o.id3v1InForce(V1Field::Artist)) tag.Artist = value(V1Field::Artist);
    else if (fromRow) tag.Artist = RowTagText(cells, SimColumn::Artist);
    if (o.id3v1InForce(V1Field::Album)) tag.Album = value(V1Field::Album);
    else if (fromRow) tag.Album = RowTagText(cells, SimColumn::Album);
    if (o.id3v1InForce(V1Field::Year)) tag.Year = value(V1Field::Year);
    if (o.id3v1InForce(V1Field::Genre)) tag.Genre = GetIDFromGenre(value(V1Field::Genre));
    if (o.id3v1InForce(V1Field::Comment)) tag.Comment = value(V1Field::Comment);
    // A file without a tag gets one only when something is set in it.
    const bool change = hadTag ? !CompareID3v1(before, tag) : !IsEmpty(tag);
    work.v1 = change ? Plan::Write : Plan::Keep;
    work.id3v1 = tag;
    return true;
}

bool ApplyRun::planID3v2(const QString& path, FileBytes& file, const SimRowTexts& cells, TagWork& work) {
    const MassTaggingOverrides& o = m_settings.overrides;
    if (o.id3v2RemoveInForce()) {
        work.v2 = Plan::Remove;
        return true;
    }
    ID3v2Tag tag;
    bool hadTag = false, ignored = false;
    if (!ReadID3v2TagInfo(m_tagObject, file, path, tag, hadTag, ignored, nullptr)) return false;
    const ID3v2Tag before = tag;
    const bool fromRow = m_settings.changeID3v2Tag;
    // `column`: the row's cell that gives the field, -1 for none.
    const auto set = [&](int field, QString& slot, int column) {
        if (o.id3v2InForce(field)) slot = o.id3v2[size_t(field)].value;
        else if (fromRow && column >= 0) slot = RowTagText(cells, column);
    };
    set(V2Field::Track, tag.Track, SimColumn::Track);
    set(V2Field::Title, tag.Title, SimColumn::Title);
    set(V2Field::Artist, tag.Artist, SimColumn::Artist);
    set(V2Field::Album, tag.Album, SimColumn::Album);
    set(V2Field::Year, tag.Year, -1);
    set(V2Field::Genre, tag.Genre, -1);
    set(V2Field::Comment, tag.Comment, -1);
    set(V2Field::Composer, tag.Composer, -1);
    set(V2Field::OrigArtist, tag.OrigArtist, -1);
    set(V2Field::Copyright, tag.Copyright, -1);
    set(V2Field::URL, tag.URL, -1);
    set(V2Field::EncodedBy, tag.EncodedBy, -1);
    const bool change = hadTag ? !CompareID3v2(before, tag) : !IsEmpty(tag);
    if (!change) return true;
    // The object holds this file's frames (the read above): frames that no
    // field replaces go into the new tag unchanged.  The step is marked
    // first, so a render the library refuses (a tag it did not read whole)
    // is reported as this tag's.
    work.v2 = Plan::Write;
    work.v2Bytes = RenderID3v2Tag(m_tagObject, tag);
    work.id3v2 = tag;
    return true;
}

// The file's new content as a whole: the new ID3v2 tag (or none), the
// audio as it is, the ID3v1 tag as planned.
bool ApplyRun::rewrite(const Path& target, FileBytes& file, const TagWork& work, const QString& newName) {
    const QString& path = target.text;
    // The new content comes from the file that was checked, held open; the
    // step that puts it in place looks again at what stands at the path.
    if (!file.isOpen()) RaiseRead(EBADF, path);
    QByteArray native = target.native;
    // The file a link points to is rewritten, not the link.  The row's own
    // plain file, still the one lstat saw, needs no resolving.
    const bool plain = native == m_plainPath && IdentityOf(file.status()) == m_plainIdentity;
    if (!plain) {
        if (char* resolved = ::realpath(native.constData(), nullptr)) {
            native = QByteArray(resolved);
            std::free(resolved);
        }
    }
    const int in = file.fd();
    const struct stat st = StatOf(file.status());
    const uint64_t size = uint64_t(st.st_size);
    CheckTagWritable(st, native, m_settings.writeReadOnly);
    const bool readOnly = !(st.st_mode & S_IWUSR);

    // The blocks the tag reads kept serve again.
    const auto readAt = [&](uint64_t offset, uint8_t* into, size_t count) {
        return file.readAt(int64_t(offset), into, count) == count || (errno = EIO, false);
    };
    uint8_t head[10] = {};
    int64_t oldTag = 0;
    if (size >= 10) {
        if (!readAt(0, head, sizeof head)) RaiseRead(errno, path);
        // The tag the library read and rendered anew, as it counts it,
        // unless it holds what the scan takes for the audio.
        oldTag = ReplacedID3v2Length(file, QByteArrayView(head, sizeof head));
    }
    if (work.v2 == Plan::Remove && oldTag == 0 && work.v1 == Plan::Keep) return false;  // nothing to remove
    uint8_t tail[kID3v1Size] = {};
    const bool longer = size > uint64_t(kID3v1Size);
    if (longer && !readAt(size - kID3v1Size, tail, sizeof tail)) RaiseRead(errno, path);
    const TagContentLayout layout =
        LayOutTagContent(size, oldTag, longer ? QByteArrayView(tail, sizeof tail) : QByteArrayView(), work.v2, work.v1,
                         work.id3v1, QStringLiteral("ID3v2::WriteTag"), path);

    StagedFile staged;
    staged.path = path;
    staged.target = native;
    staged.source = m_checked;
    staged.device = st.st_dev;
    staged.row = m_row;
    staged.failAction = work.v2 != Plan::Keep ? FileAction::ModifyID3v2 : FileAction::ModifyID3v1;
    staged.folder = NativeParent(native);
    staged.name = NativeName(native);
    staged.folderHash = qHash(staged.folder);
    if (!newName.isEmpty()) staged.moveTo = staged.folder + '/' + NativePath(newName);
    if (work.v2 == Plan::Write) staged.prefix = work.v2Bytes;
    staged.copyFrom = layout.copyFrom;
    staged.copyLength = layout.copyLength;
    staged.block = layout.block;
    staged.writeBlock = layout.writeBlock;
    staged.uid = st.st_uid;
    staged.gid = st.st_gid;
    staged.mode = (st.st_mode & 07777) | (readOnly ? S_IWUSR : 0);
    staged.fault = g_writeFault ? g_writeFault(native) : 0;
    // The writer copies the audio from the file as it is open now.
    staged.oldFd = ::fcntl(in, F_DUPFD_CLOEXEC, 0);
    if (staged.oldFd < 0) RaiseRead(errno, path);
    m_staging.add(std::move(staged));
    return true;
}

bool ApplyRun::writeID3v1InPlace(const Path& path, FileBytes& file, const TagWork& work) {
    const int32_t action = work.v1 == Plan::Remove ? FileAction::ClearID3v1 : FileAction::ModifyID3v1;
    // Only the file as it was read is written: another program may have
    // written it since.
    struct stat held;
    if (::fstat(file.fd(), &held) != 0 || !(IdentityOf(held) == m_checked)) {
        skip(path.text, TextId::Coordinator::FileChangedText);
        return false;
    }
    // Only a file that has a tag is written to clear it, so clearing a file
    // without one never fails on a read-only file.
    if (work.v1 == Plan::Remove && !HasID3v1Tag(file.size(), file.size() > kID3v1Size ? file.tail() : QByteArrayView()))
        return true;
    int fd = -1;
    try {
        fd = WritableHeldFile(file, held, path.native, m_checked, m_settings.writeReadOnly);
        if (fd < 0) {
            skip(path.text, TextId::Coordinator::FileReplacedText);
            return false;
        }
    } catch (...) {
        ReportFailure(path.text, action);
        return false;
    }
    // One write of the block (appended when the file has none; a failed
    // append is cut off again).  The writer reports its failures; a file too
    // short to hold a tag behind audio gets none.
    const auto closeWritable = qScopeGuard([&] { ::close(fd); });
    bool done = true;
    if (work.v1 == Plan::Remove) ClearID3v1Tag(fd, path.text);
    else done = WriteID3v1TagInfo(fd, path.text, work.id3v1) || file.size() <= kID3v1Size;
    // The row stands for the file as written now (its size and time
    // changed), so a later run over the same table still finds it.
    struct stat now;
    if (::fstat(fd, &now) == 0) m_table.setIdentity(m_row, IdentityOf(now));
    return done;
}

}  // namespace

ApplyReport ApplyChanges(SimResultsModel& table, const ApplySettings& settings, JobHost& job) {
    ApplyReport report;
    // What dead runs left elsewhere is finished meanwhile; each folder of
    // the rows is finished before its first row (cleanFolder).
    RecoveryJournal::FinishDeadRuns();
    const int64_t total = table.checkedCount();
    const QString workingWith = GetResourceString(TextId::Common::WorkingWith);
    InOrderBoxes boxes;
    ApplyRun run(settings, report, table, gobjID3v2Tag);
    boxes.follow(&run.staging());
    YieldClock clock(job.YieldIntervalMs());
    QString lastPath;
    const int rows = table.rows();
    int notedUpTo = 0;  // the rows before it have their folders in the record
    for (int row = 0; row < rows; ++row) {
        if (clock.due()) {
            // New files keep going in place in the background; Stop ends the
            // run below, which puts every one of them in place first.
            job.ShowProgress(report.processed, total);
            if (!lastPath.isEmpty()) job.ShowStatus(workingWith + PathForDisplay(lastPath));
            job.Yield();
        }
        if (job.mblnStopAll) {
            report.stopped = true;
            break;
        }
        if (!table.isChecked(row)) continue;
        if (row >= notedUpTo) notedUpTo = run.noteFolders(row);
        ++report.processed;
        const SimRowTexts cells = table.rowTexts(row);
        lastPath = JoinPath(cells[SimColumn::Folder], cells[SimColumn::OldFileName]);
        try {
            run.row(row, cells, table.file(row));
        } catch (...) {
            ++report.failed;
            DisplayErrorMessage();
        }
    }
    run.flush();
    run.staging().reportNoRoom();
    job.ShowProgress(report.processed, total);
    if (!lastPath.isEmpty()) job.ShowStatus(workingWith + PathForDisplay(lastPath));
    return report;
}

QString ApplyEndText(const ApplyReport& report) {
    if (report.stopped) return GetResourceString(TextId::Coordinator::ApplyInterrupted);
    if (report.failed == 0) return GetResourceString(TextId::Coordinator::ApplyComplete);
    return GetResourceString(TextId::Coordinator::ApplyFinishedWithFailures).arg(report.failed).arg(report.processed);
}

void SetApplyWriteFaultForTesting(ApplyWriteFault fault) { g_writeFault = fault; }
