#include "ripper/TrackRip.h"

#include "foundation/Errors.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/FileIdentity.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"
#include "shell/start/VersionInfo.h"

#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

void PutLE32(char* at, uint32_t value) { qToLittleEndian<quint32>(value, at); }
void PutLE16(char* at, uint16_t value) { qToLittleEndian<quint16>(value, at); }

// Asks whether to go on with the next track after a failed file; No stops
// the batch.  A step the run's record could not note (`failure`) blames the
// state folder: the box names it, and why, before the question.
void AskToContinue(JobHost& job, int32_t firstCode, const QString& path, int32_t titleCode, const SvError& failure) {
    const QString prompt =
        GetResourceString(firstCode) + path +
        (IsNoRecordError(failure)
             ? GetResourceString(TextId::Ripper::ContinueRippingQuestionWithReason).arg(NoRecordText())
             : GetResourceString(TextId::Ripper::ContinueRippingQuestion));
    const int answer = MsgBox(prompt, Mb::YesNo | Mb::Exclamation, GetResourceString(titleCode));
    job.mblnStopAll = answer == Mb::No;
}

// Asks whether the file at `path` may be replaced by the track; No is the
// default.
bool MayReplace(const QString& path) {
    const QString prompt =
        GetResourceString(TextId::Ripper::TheFile) + path + GetResourceString(TextId::Ripper::OverwriteQuestion);
    return MsgBox(prompt, Mb::YesNo | Mb::Exclamation | Mb::DefaultButton2,
                  GetResourceString(TextId::Ripper::FileExists)) == Mb::Yes;
}

// Whether `path` holds the file `asked` as it was when the user was asked
// about it, or nothing at all.
bool NothingElseStands(const QString& path, const FileIdentity& asked) {
    struct stat st;
    if (::stat(NativePath(path).constData(), &st) != 0) return errno == ENOENT;
    return IsCheckedFile(st, asked);
}

// The track is not saved: another file took its name since the user agreed
// to replace the one there, or since the rip began, and that file stays.
void ReportNameTaken(const QString& path) {
    const QString twoLines = QStringLiteral("\r\n\r\n");
    MsgBox(path + twoLines + GetResourceString(TextId::Ripper::RippedFileNotSaved) + twoLines +
               StandardErrorText(ErrnoToErrorNumber(EEXIST, true)) +
               GetResourceString(TextId::Common::AnotherFileTookTheName),
           Mb::OKOnly | Mb::Exclamation, GetResourceString(TextId::Ripper::FileNotWritten));
}

}  // namespace

QByteArray ConstructWavHeader(uint32_t dataLength) {
    return WithTrail(CallSite(QStringLiteral("ConstructWavHeader"), dataLength), [&] {
        QByteArray header(44, '\0');
        char* h = header.data();
        memcpy(h, "RIFF", 4);
        PutLE32(h + 4, dataLength + 36);
        memcpy(h + 8, "WAVE", 4);
        memcpy(h + 12, "fmt ", 4);
        PutLE32(h + 16, 16);
        PutLE16(h + 20, 1);
        PutLE16(h + 22, 2);
        PutLE32(h + 24, 44100);
        PutLE32(h + 28, 176400);
        PutLE16(h + 32, 4);
        PutLE16(h + 34, 16);
        memcpy(h + 36, "data", 4);
        PutLE32(h + 40, dataLength);
        return header;
    });
}

namespace {

// The track's frames from `firstFrame` (`total` of them) into its file at
// `path`, put in place over the file the user agreed to replace
// (`agreed`), or over none.  A read that keeps failing ends the track with
// what was read, and its text is left in `readError` for the caller to show
// once the file is finished.  False where no file was written.
bool RipIntoFile(CdDrive* drive, int32_t& firstFrame, int64_t total, const QString& path, FileIdentity& agreed,
                 const RipProgress& progress, JobHost& job, std::optional<QString>& readError) {
    std::unique_ptr<AtomicFileWriter> file;
    // A track that replaces the file the user agreed to replace needs the
    // run's record to list its folder (the new file changes places with the
    // old one through a hidden name): where the record cannot, it is refused
    // before it is read, as it would be once written.
    try {
        if (agreed.known() && RunRecord::NoteFolder(NativeParent(NativePath(path))) != 0)
            RaiseStepError(RunRecord::kNoRecord, true);
    } catch (const SvError& failure) {
        AskToContinue(job, TextId::Ripper::UnableToWriteFile, path, TextId::Ripper::FileNotWritten, failure);
        return false;
    }
    try {
        file = std::make_unique<AtomicFileWriter>(path);
    } catch (const SvError& failure) {
        AskToContinue(job, TextId::Ripper::UnableToCreateFile, path, TextId::Ripper::FileNotCreated, failure);
        return false;
    }

    std::vector<char> buffer(size_t(kRipChunkFrames) * kCdFrameBytes);
    int64_t remaining = total;
    int64_t written = 0;  // frames in the file
    int32_t chunk = kRipChunkFrames;
    YieldClock clock(job.YieldIntervalMs());
    try {
        file->write(ConstructWavHeader(uint32_t(total * kCdFrameBytes)));
        while (remaining > 0) {
            if (clock.due()) {
                job.ShowProgress(progress.base + int64_t(std::floor(double(total - remaining) / double(total) * 100)),
                                 progress.maximum);
                job.Yield();
            }
            if (job.mblnStopAll) break;
            if (remaining < chunk) chunk = int32_t(remaining);
            bool read = false;
            for (int attempt = 0; attempt < kRipReadTries && !read; ++attempt)
                read = drive && drive->ReadAudio(firstFrame, chunk, buffer.data());
            if (!read) {
                readError = CdLibraryErrorText(drive ? drive->LastError() : CdError::InvalidHandle);
                break;
            }
            file->write(buffer.data(), size_t(chunk) * kCdFrameBytes);
            firstFrame += chunk;
            remaining -= chunk;
            written += chunk;
        }
        if (written == 0 && total > 0) {
            file.reset();  // nothing read: no file
            return false;
        }
        if (written < total) {
            // The header promised the whole track: make it say what the file holds.
            const QByteArray header = ConstructWavHeader(uint32_t(written * kCdFrameBytes));
            file->writeAt(0, header.constData(), size_t(header.size()));
        }
        // A file that took the track's name meanwhile (written by hand,
        // or another rip's) is asked about as one there before the rip;
        // No keeps it, and the track is not written.  Yes replaces the
        // file asked about and no other.  A replace needs the run's
        // record: where it cannot list the folder, the new file goes
        // before the question (a run killed while it is open would leave
        // it where no start finds it), and Yes fails as the replace would.
        if (file->commitReplacing(agreed) != 0) {
            const bool listed = RunRecord::NoteFolder(NativeParent(NativePath(path))) == 0;
            if (!listed) file.reset();
            agreed = IdentityOf(path);
            if (!MayReplace(path)) return false;
            if (!listed) RaiseStepError(RunRecord::kNoRecord, true);
            if (!agreed.known()) RaiseError(ErrNo::PathFileAccess);  // no file a Yes can replace
            if (file->commitReplacing(agreed) != 0) {
                ReportNameTaken(path);
                return false;
            }
        }
    } catch (const SvError& failure) {
        file.reset();  // the temporary file goes; the old file, if any, stays
        AskToContinue(job, TextId::Ripper::UnableToWriteFile, path, TextId::Ripper::FileNotWritten, failure);
        return false;
    }
    return true;
}

}  // namespace

bool RipTrack(CdDrive* drive, int32_t& firstFrame, int32_t endFrame, const QString& path, const RipProgress& progress,
              JobHost& job) {
    const int32_t endAtCall = endFrame;
    // Not WithTrail: the trail names the frame the rip had reached when it
    // failed, and firstFrame advances during the call.
    try {
        const int64_t total = std::max<int64_t>(0, int64_t(endFrame) - firstFrame);
        // 4 GiB of samples cannot be described by a WAV header (a CD holds
        // far less).
        if (total * kCdFrameBytes > int64_t(UINT32_MAX) - 36) RaiseError(ErrNo::Overflow);

        // The file the user agrees to replace is the one there when asked;
        // no other file is ever replaced.
        FileIdentity agreed;
        if (FileExists(path)) {
            agreed = IdentityOf(path);
            if (!MayReplace(path)) return false;
            if (!NothingElseStands(path, agreed)) {
                ReportNameTaken(path);
                return false;
            }
        }

        // A read that keeps failing ends the track with what was read; its
        // box shows once the track's file is finished (at its name, or
        // gone), so no new file stands under a hidden name while it is open:
        // where the run's record cannot list the folder, a run killed then
        // would leave it where no start finds it.
        std::optional<QString> readError;
        const bool ripped = RipIntoFile(drive, firstFrame, total, path, agreed, progress, job, readError);
        if (readError) MsgBox(*readError, Mb::OKOnly, VersionInfo::Title());
        return ripped;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("RipTrack"), firstFrame, endAtCall, path));
    }
}

QStringList RipTracks(CdDrive* drive, const std::vector<RipTrackRow>& rows, const QString& outputFolder, JobHost& job,
                      const std::function<void(const QString&)>& fileWritten) {
    QStringList written;
    if (!FolderExists(outputFolder)) {
        MsgBox(GetResourceString(TextId::Ripper::OutputDirectoryMissingText), Mb::OKOnly | Mb::Exclamation,
               GetResourceString(TextId::Encoder::OutputDirectoryMissing));
        return written;
    }
    // What killed rips (and other runs) left in the folder goes first, the
    // rest meanwhile; what a running one writes stays.
    RecoveryJournal::FinishDeadRuns();
    RecoveryJournal::FinishFolder(NativePath(outputFolder));
    int64_t ticked = 0;
    for (const RipTrackRow& row : rows)
        if (row.ticked && row.audio) ++ticked;
    RipProgress progress{0, 100 * ticked};
    job.ShowProgress(0, progress.maximum);
    for (const RipTrackRow& row : rows) {
        if (job.mblnStopAll) break;
        if (!row.ticked || !row.audio) continue;
        const QString path = JoinPath(outputFolder, row.name + QStringLiteral(".wav"));
        int32_t first = row.firstFrame;
        if (RipTrack(drive, first, row.endFrame, path, progress, job)) {
            written << path;
            if (fileWritten) fileWritten(path);
        }
        progress.base += 100;
    }
    return written;
}
