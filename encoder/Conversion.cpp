#include "encoder/Conversion.h"

#include "encoder/LameSwitches.h"
#include "encoder/OutputCheck.h"
#include "encoder/LameFileNames.h"
#include "foundation/AppPaths.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/FileIdentity.h"
#include "foundation/FileUtils.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/RecoveryJournal.h"
#include "foundation/Process.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"
#include "foundation/HiddenNames.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/MPEGHeader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNewLine = QStringLiteral("\r\n");
const QString kTwoLines = kNewLine + kNewLine;

QString text(int32_t id) { return GetResourceString(id); }

// The MPEG version LAME writes for an output sampling-rate setting: the low
// rates give MPEG-2.5, the middle ones MPEG-2, the input's own rate and the
// high ones MPEG-1.
int32_t encodedVersion(int32_t outputSamplingFrequency) {
    if (outputSamplingFrequency >= 2 && outputSamplingFrequency <= 4) return 25;
    if (outputSamplingFrequency >= 5 && outputSamplingFrequency <= 7) return 2;
    return 1;
}

QString versionText(int32_t version) {
    if (version == 1) return QStringLiteral("1");
    if (version == 2) return QStringLiteral("2");
    return QStringLiteral("2.5");
}

QString layerText(int32_t layer) {
    if (layer == 1) return QStringLiteral("I");
    if (layer == 2) return QStringLiteral("II");
    return QStringLiteral("III");
}

// The rate named in the encode refusal, by the output sampling-rate setting.
QString rateText(int32_t outputSamplingFrequency) {
    static const char* const rates[] = {"44.1", "8", "11.025", "12", "16", "22.05", "24", "32", "44.1", "48"};
    if (outputSamplingFrequency < 1 || outputSamplingFrequency > 10) return QString();
    return QLatin1String(rates[outputSamplingFrequency - 1]);
}

bool tableHolds(const BitrateTable& table, const QString& kbit) {
    if (kbit.isEmpty()) return false;
    const int32_t value = kbit.toInt();
    for (int32_t entry : table)
        if (entry == value) return true;
    return false;
}

// "A bitrate of 128kbit ... was specified ...", the permitted list and the
// lines after it: the part both refusal boxes share.
QString bitrateSentence(const EncoderDecoderOptions& o, bool haveTable, const BitrateTable& table) {
    QString s = text(TextId::Encoder::ABitrateOf) + LameBitrateText(o.lngBitrate) + QStringLiteral("kbit ");
    if (o.blnEnableVBR)
        s += text(TextId::Encoder::AndMaximumVBRBitrateOf) + LameBitrateText(o.lngMaximumVBRBitrate) +
             QStringLiteral("kbit ");
    s += text(TextId::Encoder::WasSpecifiedInOptions) + kTwoLines;
    s += text(TextId::Encoder::OnlyFollowingBitrates) + kTwoLines + QLatin1Char('\t');
    if (haveTable) {
        QStringList entries;
        for (int32_t entry : table) entries << QString::number(entry);
        s += entries.join(QStringLiteral(", ")) + QStringLiteral(" (kbit)");
    } else {
        s += text(TextId::Encoder::BitrateListNotAvailable);
    }
    return s + kTwoLines;
}

// The last line of LAME's error output that says something.
QString lastLine(const QByteArray& output) {
    const QStringList lines = QString::fromLocal8Bit(output).split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        if (!it->trimmed().isEmpty()) return it->trimmed();
    return QString();
}

// `fd`, or a copy of it numbered 3 or above, which a child can keep beside
// its standard channels (0 to 2); -1 when no copy can be made.
int AboveStandardChannels(int fd) {
    if (fd < 0 || fd >= 3) return fd;
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return copy;
}

// The hidden file beside the output that LAME writes into: a "new" name of
// the program's (foundation/HiddenNames.h), cut short as every such name is,
// so it fits however long the output's name is, made once the run's record
// lists the output's folder; where the record cannot, a file of no name in
// that folder, which takes the output's name only once it is whole
// (HiddenNames::CreateNewOrUnnamedFile).  It is made by the output path's
// exact bytes, as any new file is (mode 0666 less the umask, or what the
// folder's default ACL gives); a sweep of the folder removes it only once
// the run that writes it is gone.  LAME writes into its descriptor.  Removed
// again unless it was moved into place, and before any box says the
// conversion failed.
class TemporaryOutput {
public:
    explicit TemporaryOutput(const QByteArray& output) {
        m_fd = AboveStandardChannels(HiddenNames::CreateNewOrUnnamedFile(output, m_native, 0666));
        if (m_fd < 0) {
            m_error = errno;
            discard();
            return;
        }
        struct stat st {};
        m_newMode = ::fstat(m_fd, &st) == 0 ? st.st_mode & 07777 : 0644;
    }
    ~TemporaryOutput() {
        discard();
        if (m_fd >= 0) ::close(m_fd);
    }
    // Removes the file now; it is of no use any more.
    void discard() {
        if (!m_native.isEmpty()) ::unlink(m_native.constData());
        m_native.clear();
    }
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;
    // Whether the file was made; else why not (an errno value, or
    // RunRecord::kNoRecord).
    bool made() const { return m_fd >= 0; }
    int error() const { return m_error; }
    // A path it is read by: its own, or, for a file of no name, the one the
    // system gives its descriptor.
    QByteArray readPath() const { return m_native.isEmpty() ? "/proc/self/fd/" + QByteArray::number(m_fd) : m_native; }
    int fd() const { return m_fd; }
    // Puts the file in place of the output `to`: over the file `replaced`
    // only (the one the user agreed to replace, when known), never over
    // another file (PlaceOverOnly, foundation/AtomicFile.h).  A replaced
    // file's mode (and, where allowed, its owner) carries over; a new output
    // keeps the mode it was made with.  The bytes are flushed first.  0 or an
    // errno value (EEXIST: another file stands at the output's name).
    int moveTo(const QByteArray& to, const FileIdentity& replaced) {
        struct stat old {};
        if (replaced.known() && ::stat(to.constData(), &old) == 0) {
            if (::fchown(m_fd, old.st_uid, old.st_gid) != 0) {
                // Keeping the owner is best effort.
            }
            ::fchmod(m_fd, old.st_mode & 07777);
        } else {
            ::fchmod(m_fd, m_newMode);
        }
        const int err = PlaceOverOnly(m_fd, m_native, to, replaced);
        if (err == 0) m_native.clear();
        return err;
    }

private:
    QByteArray m_native;  // its hidden name; empty for a file of no name, and once it is in place
    int m_fd = -1;
    int m_error = 0;
    mode_t m_newMode = 0644;
};

// The source as the converter opened it: a descriptor that LAME reads
// through, and the identity the file had then.
struct OpenSource {
    OpenSource() = default;
    OpenSource(const OpenSource&) = delete;
    OpenSource& operator=(const OpenSource&) = delete;
    ~OpenSource() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
    FileIdentity identity;
};

bool IsFolder(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

QString FindLameProgram() {
    const QFileInfo beside(JoinPath(AppPath(), QStringLiteral("lame")));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("lame"));
}

ConversionPaths PathsOfConversion(const QString& fileName, const QString& folder, ConversionMode mode,
                                  const EncoderDecoderOptions& o) {
    const bool decoding = mode == ConversionMode::Decode;
    const QString outputFolder = o.blnSameAsInputDirectory ? folder : o.strUseFolder;
    const QString outputName = BaseNamePart(fileName) + (decoding ? QStringLiteral(".wav") : QStringLiteral(".mp3"));
    // Texts alone: a name that is not UTF-8 keeps its bytes.
    const auto absolute = [](const QString& path) {
        return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    };
    ConversionPaths paths{absolute(JoinPath(folder, fileName)),
                          outputFolder.isEmpty() ? QString() : absolute(JoinPath(outputFolder, outputName)),
                          {},
                          {}};
    // The file system's bytes, made once: every step acts on them.
    paths.sourceBytes = NativePath(paths.source);
    if (!paths.output.isEmpty()) paths.outputBytes = NativePath(paths.output);
    return paths;
}

void ShowLameCouldNotRun(ConversionMode mode) {
    MsgBox(text(TextId::Encoder::LameCouldNotRun), Mb::OKOnly,
           text(mode == ConversionMode::Encode ? TextId::Encoder::EncoderFailed : TextId::Encoder::DecoderFailed));
}

// ---- one started run ------------------------------------------------------------

struct LameRun::State {
    explicit State(const ConversionPaths& where) : paths(where), temporary(where.outputBytes) {}
    ConversionPaths paths;
    bool decoding = false;
    FileIdentity replacing;  // the existing output the user agreed to replace; unknown: none
    bool deleteSource = false;
    bool useRecycleBin = false;
    bool ended = false;  // End() ended LAME
    // Why LAME never ran although the checks let the file go ahead (no
    // temporary output, no names for LAME); empty when it ran.
    QString notBegun;
    // For the error trail of the second half.
    QString fileName;
    ConversionMode mode = ConversionMode::Encode;
    bool askFurther = false;
    // Declared before the process, so a LAME that still works is ended
    // before its files and their names go.
    OpenSource source;
    TemporaryOutput temporary;
    std::unique_ptr<LameFileNames> names;
    clsProcess lame;
};

LameRun::LameRun(std::unique_ptr<State> state) : d(std::move(state)) {}
LameRun::~LameRun() = default;
bool LameRun::Running() const { return d->lame.IsRunning(); }

void LameRun::End() {
    if (!d->lame.IsRunning()) return;
    d->ended = true;
    d->lame.Kill();
}

// ---- the converter -----------------------------------------------------------------

ConversionResult LameConverter::RunLAME(const QString& fileName, const QString& folder, ConversionMode mode,
                                        bool askFurther, const EncoderDecoderOptions& o, bool useRecycleBin) {
    return WithTrail(CallSite(QStringLiteral("RunLAME"), fileName, static_cast<int32_t>(mode), askFurther), [&] {
        mblnEndNow = false;
        ConversionResult result = ConversionResult::Refused;
        const std::unique_ptr<LameRun> run = start(fileName, folder, mode, askFurther, o, useRecycleBin, result);
        if (!run) return result;
        while (run->Running()) {
            Wait(*run);
            if (mblnEndNow) run->End();
        }
        return finish(*run);
    });
}

std::unique_ptr<LameRun> LameConverter::StartLAME(const QString& fileName, const QString& folder, ConversionMode mode,
                                                  bool askFurther, const EncoderDecoderOptions& o, bool useRecycleBin,
                                                  ConversionResult& result) {
    return WithTrail(CallSite(QStringLiteral("RunLAME"), fileName, static_cast<int32_t>(mode), askFurther),
                     [&] { return start(fileName, folder, mode, askFurther, o, useRecycleBin, result); });
}

ConversionResult LameConverter::FinishLAME(LameRun& run) {
    return WithTrail(
        CallSite(QStringLiteral("RunLAME"), run.d->fileName, static_cast<int32_t>(run.d->mode), run.d->askFurther),
        [&] { return finish(run); });
}

void LameConverter::Wait(LameRun& run) {
    if (yield) {
        if (!run.d->lame.WaitForEnd(25)) yield();
    } else if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        run.d->lame.WaitForEnd(100);
    }
}

QString LameConverter::SourcesKeptText() const {
    if (sourcesKept.empty()) return QString();
    QStringList lines{text(TextId::Encoder::SourcesNotDeleted)};
    for (const KeptSource& kept : sourcesKept) lines << kept.path + QStringLiteral(" (") + kept.why + QLatin1Char(')');
    return lines.join(QLatin1Char('\n'));
}

ConversionResult LameConverter::failed(const QString& source, const QString& why, const QString& detail) {
    lastFailure = detail;
    MsgBox(PathForDisplay(source) + kTwoLines + why + kTwoLines + detail, Mb::Exclamation,
           text(TextId::Encoder::ConversionFailed));
    return ConversionResult::Failed;
}

std::unique_ptr<LameRun> LameConverter::start(const QString& fileName, const QString& folder, ConversionMode mode,
                                              bool askFurther, const EncoderDecoderOptions& o, bool useRecycleBin,
                                              ConversionResult& result) {
    result = ConversionResult::Refused;
    const bool decoding = mode == ConversionMode::Decode;
    const ConversionPaths paths = PathsOfConversion(fileName, folder, mode, o);
    const QString& source = paths.source;
    const QString& output = paths.output;

    // The source is opened once, by its exact bytes: the header check reads
    // it, LAME reads it through this descriptor, and its deletion is of this
    // file alone.
    FileBytes sourceFile;
    bool opened = false;
    try {
        opened = sourceFile.open(paths.sourceBytes);
    } catch (const SvError& error) {
        result = failed(source, text(TextId::Encoder::SourceNotRead), error.description());
        return nullptr;
    }
    if (!opened) {
        const int answer = MsgBox(PathForDisplay(source) + kTwoLines + text(TextId::Encoder::SourceFileMissingText),
                                  Mb::Exclamation | (askFurther ? Mb::OKCancel : Mb::OKOnly),
                                  text(TextId::Encoder::SourceFileMissing));
        // A removed folder (or drive) ends a batch as well.
        if (answer == Mb::Cancel || !IsFolder(NativeParent(paths.sourceBytes))) mblnStopAll = true;
        return nullptr;
    }
    if (output.isEmpty() || !IsFolder(NativeParent(paths.outputBytes))) {
        mblnStopAll = true;
        MsgBox(text(TextId::Encoder::OutputDirectoryMissingText), Mb::Exclamation,
               text(TextId::Encoder::OutputDirectoryMissing));
        return nullptr;
    }
    // Values no dialog could store end the batch: every file would meet them.
    if (const auto key = CheckSwitchValues(o)) {
        mblnStopAll = true;
        if (IsFilterFrequencyKey(*key))
            MsgBox(text(TextId::Encoder::FrequencyOutOfRangeText), Mb::OKOnly,
                   text(TextId::Encoder::FrequencyOutOfRange));
        else
            MsgBox(
                text(TextId::Encoder::SettingOutOfRange) + *key + kTwoLines + text(TextId::Encoder::ChangeOptionsToFit),
                Mb::Exclamation, text(TextId::Encoder::FileCannotBeProcessed));
        return nullptr;
    }

    int32_t version = 1, layer = 3;
    bool headerFound = false;
    if (decoding) {
        const MPEGInfo info = ReadMPEGInfo(sourceFile, source, headerFound);
        version = headerFound ? info.Version : 0;
        layer = headerFound ? info.Layer : 0;
    } else {
        version = encodedVersion(o.lngOutputSamplingFrequency);
    }
    BitrateTable table{};
    const bool haveTable = GetBitrateTable(version, layer, table);
    const bool bitrateAllowed = haveTable && tableHolds(table, LameBitrateText(o.lngBitrate));
    const bool maximumAllowed = haveTable && tableHolds(table, LameBitrateText(o.lngMaximumVBRBitrate));

    mstrLAMESwitches = BuildLameSwitchString(o);
    const bool freeFormat = mstrLAMESwitches.contains(QStringLiteral("--freeformat"), Qt::CaseInsensitive);
    if (!freeFormat && !(bitrateAllowed && (!o.blnEnableVBR || maximumAllowed))) {
        const QString title = text(TextId::Encoder::FileCannotBeProcessed);
        if (decoding) {
            if (mlngNotifyAnswer == Mb::No) return nullptr;
            // A file without any MPEG audio header is named as such, not as
            // the version and layer its empty fields would spell.
            const QString what = headerFound ? text(TextId::Encoder::ThisFileIsAn) + QStringLiteral(" MPEG-") +
                                                   versionText(version) + QStringLiteral(" Layer ") + layerText(layer) +
                                                   text(TextId::Encoder::FileEnd)
                                             : text(TextId::Encoder::NoMPEGHeader);
            QString prompt = PathForDisplay(source) + kTwoLines + what + kTwoLines +
                             bitrateSentence(o, haveTable, table) + text(TextId::Encoder::FileWillNotBeProcessed);
            if (askFurther) prompt += text(TextId::Encoder::NotifyFurtherFiles);
            mlngNotifyAnswer = MsgBox(prompt, Mb::Exclamation | (askFurther ? Mb::YesNoCancel : Mb::OKOnly), title);
            if (mlngNotifyAnswer == Mb::Cancel) mblnStopAll = true;
        } else {
            // The same options would refuse every further file.
            mblnStopAll = true;
            const int32_t rate = o.lngOutputSamplingFrequency;
            QString prompt = text(TextId::Encoder::ASamplingFrequencyOf) + rateText(rate) + QStringLiteral("kHz ");
            if (rate == 1) prompt += QStringLiteral("(Default) ");
            prompt += text(TextId::Encoder::WasSpecifiedLameEncodesInto) + versionText(version) +
                      QStringLiteral(" Layer ") + layerText(layer) + text(TextId::Encoder::FileEnd) + kTwoLines +
                      bitrateSentence(o, haveTable, table) + text(TextId::Encoder::ChangeOptionsToFit);
            MsgBox(prompt, Mb::Exclamation, title);
        }
        return nullptr;
    }

    const std::optional<QStringList> custom = SplitCustomOptions(o.strCustomOptions);
    if (!custom) {
        mblnStopAll = true;
        MsgBox(text(TextId::Encoder::CustomOptionsUnclosed) + kTwoLines + text(TextId::Encoder::ChangeOptionsToFit),
               Mb::Exclamation, text(TextId::Encoder::FileCannotBeProcessed));
        return nullptr;
    }

    // The output the user agrees to replace is the file that stands there
    // now: only that one is replaced.
    struct stat existing {};
    const bool outputTaken = ::lstat(paths.outputBytes.constData(), &existing) == 0;
    FileIdentity replacing;
    if (outputTaken) {
        struct stat led {};
        replacing = IdentityOf(::stat(paths.outputBytes.constData(), &led) == 0 ? led : existing);
    }
    if (outputTaken && !mblnReplaceAll) {
        const int answer = MsgBox(PathForDisplay(output) + kTwoLines + text(TextId::Encoder::ReplaceFileText),
                                  Mb::Question | Mb::YesYesToAllNoCancel, text(TextId::Encoder::ReplaceFile));
        if (answer == Mb::YesToAll) mblnReplaceAll = true;
        if (answer == Mb::Cancel) mblnStopAll = true;
        if (answer != Mb::Yes && answer != Mb::YesToAll) {
            result = ConversionResult::Skipped;
            return nullptr;
        }
    }

    const QString program = lameProgram.isEmpty() ? FindLameProgram() : lameProgram;
    if (program.isEmpty()) {
        result = ConversionResult::NotStarted;
        return nullptr;
    }

    if (!m_sweptLinks) {
        // Once a run: what dead runs left elsewhere is finished meanwhile.
        m_sweptLinks = true;
        RecoveryJournal::FinishDeadRuns();
        LameFileNames::RemoveAbandonedFolders();
    }
    const QByteArray outputFolder = NativeParent(paths.outputBytes);
    // What killed conversions left in the folder goes.
    m_sweptFolders.finish(outputFolder);
    auto state = std::make_unique<LameRun::State>(paths);
    state->decoding = decoding;
    state->replacing = replacing;
    state->deleteSource = o.blnDeleteSourceFile;
    state->useRecycleBin = useRecycleBin;
    state->fileName = fileName;
    state->mode = mode;
    state->askFurther = askFurther;
    // A copy that LAME keeps beside its standard channels.
    state->source.fd = ::fcntl(sourceFile.fd(), F_DUPFD_CLOEXEC, 3);
    const int copyError = errno;
    state->source.identity = IdentityOf(sourceFile.status());
    sourceFile.close();
    // No LAME runs for an output that cannot be begun: the run has ended at
    // once, and FinishLAME reports it where its file's end belongs.
    if (!state->temporary.made()) {
        // Neither a name the run's record lists nor a file of no name: the
        // state folder is to blame.
        state->notBegun = state->temporary.error() == RunRecord::kNoRecord
                              ? NoRecordText()
                              : StandardErrorText(ErrNo::PathFileAccess) + QStringLiteral(" (") +
                                    PathForDisplay(ParentFolder(output)) + QLatin1Char(')');
        return std::unique_ptr<LameRun>(new LameRun(std::move(state)));
    }
    if (state->source.fd >= 0)
        state->names = std::make_unique<LameFileNames>(state->source.fd, NativeName(paths.sourceBytes),
                                                       state->temporary.fd(), NativeName(paths.outputBytes));
    if (!state->names || !state->names->ready()) {
        const int err = state->names ? state->names->error() : copyError;
        state->notBegun = StandardErrorText(ErrnoToErrorNumber(err, true));
        return std::unique_ptr<LameRun>(new LameRun(std::move(state)));
    }

    // LAME gets names of ASCII alone that lead to the two open files.
    QStringList arguments;
    if (decoding) arguments << QStringLiteral("--decode");
    arguments << QStringLiteral("-S") << BuildLameArguments(o, decoding) << state->names->source()
              << state->names->output();

    state->lame.SetOutputs(ChildOutput::PassOn, ChildOutput::Keep);
    state->lame.SetInheritedFiles({state->source.fd, state->temporary.fd()});
    if (!state->lame.StartNewProcess(program, arguments, false)) {
        result = ConversionResult::NotStarted;
        return nullptr;
    }
    return std::unique_ptr<LameRun>(new LameRun(std::move(state)));
}

ConversionResult LameConverter::finish(LameRun& run) {
    LameRun::State& s = *run.d;
    if (s.ended) return ConversionResult::Stopped;
    const QString& source = s.paths.source;
    const QString& output = s.paths.output;
    // LAME has ended: the folder of its names goes now, before any box (a
    // run killed while one is open would leave it in a folder the run's
    // record may not list).
    s.names.reset();
    // The converted file goes before the box shows.
    const auto fail = [&](const QString& why, const QString& detail) {
        s.temporary.discard();
        return failed(source, why, detail);
    };
    if (!s.notBegun.isEmpty()) return fail(text(TextId::Encoder::OutputNotSaved), s.notBegun);
    const int exitCode = s.lame.ExitCode();
    if (exitCode != 0) {
        QString detail = lastLine(s.lame.ErrorOutput());
        if (detail.isEmpty()) detail = text(TextId::Encoder::LameExitCode) + QString::number(exitCode);
        return fail(text(TextId::Encoder::LameStoppedWith), detail);
    }
    // Exit code 0 is no proof: a disk that filled up leaves a cut-off file.
    try {
        const OutputCheck check = CheckConvertedFile(s.temporary.readPath(), s.decoding);
        if (!check.whole()) return fail(text(TextId::Encoder::OutputIncomplete), OutputFaultText(check));
    } catch (const SvError& error) {
        return fail(text(TextId::Encoder::OutputNotSaved), error.description());
    }
    if (const int err = s.temporary.moveTo(s.paths.outputBytes, s.replacing); err != 0) {
        // The run's record could not note the output's folder: the state
        // folder is to blame, and nothing was done to the output.
        if (err == RunRecord::kNoRecord) return fail(text(TextId::Encoder::OutputNotSaved), NoRecordText());
        QString detail = StandardErrorText(ErrnoToErrorNumber(err, true)) + QStringLiteral(" (") +
                         PathForDisplay(output) + QLatin1Char(')');
        // Another file took the output's name since the user was asked about
        // it, or since LAME began: that file stays, and the box says so.
        if (err == EEXIST) detail += text(TextId::Common::AnotherFileTookTheName);
        return fail(text(TextId::Encoder::OutputNotSaved), detail);
    }

    // Only the file LAME read, while the source's name still leads to it:
    // never another file put in its place, nor the output just written (a
    // source named like its own output).
    if (s.deleteSource) {
        // What killed runs left in the source's folder is cleared first: a
        // source a killed run had moved aside comes back under its name.
        const QByteArray sourceFolder = NativeParent(s.paths.sourceBytes);
        m_sweptFolders.finish(sourceFolder);
        // A source that cannot go is named at the batch's end, with why.
        const DeleteResult deleted = DeleteFile(RowFile{s.paths.sourceBytes, s.source.identity}, s.useRecycleBin);
        QString why;
        switch (deleted.outcome) {
        case DeleteOutcome::Deleted:
        case DeleteOutcome::Missing: break;
        case DeleteOutcome::NotTheFile: why = text(TextId::Encoder::SourceChanged); break;
        case DeleteOutcome::Failed:
            why = deleted.error == RunRecord::kNoRecord ? NoRecordText()
                  : deleted.error != 0                  ? StandardErrorText(ErrnoToErrorNumber(deleted.error, true))
                                                        : text(TextId::Encoder::SourceReadOnly);
            break;
        }
        if (!why.isEmpty()) sourcesKept.push_back({PathForDisplay(source), why});
    }
    return ConversionResult::Converted;
}
