#pragma once
// One file of the Encoder Decoder's list converted by LAME: a WAV (or any
// non-MP3 file) encoded to MP3, or an MP3 (or any non-WAV file) decoded to
// WAV.  What is read, named and deleted is always the row's own file: the
// source is opened once by its path's exact bytes (a name need not be
// UTF-8, foundation/NativePath.h), and the output is named from those bytes.
// The checks come first, each ending the call with its own box: the source
// must exist (and be readable), the output folder must exist, the options'
// values must be in range, and the chosen bitrates must be legal for the
// MPEG version and layer the check is about (a decoded file without any MPEG
// audio header is refused as such).  Then LAME runs from an argument vector
// (never a shell), reads the opened source and writes into a hidden
// temporary file beside the output (its name cut short, so it fits however
// long the output's name is), through names of ASCII alone that lead to the
// two open files (encoder/LameFileNames.h), so it converts as it would from
// the files' own names.  That file becomes the output only when LAME ended
// with exit code 0 and the file proves whole (encoder/OutputCheck.h), and
// only after it is flushed to disk.  A new output gets the mode any new file
// gets under the user's umask; a replaced one keeps the old file's mode (and,
// where allowed, its owner).  An output that exists already is replaced only
// after the user's yes (Yes, Yes to All, No, Cancel), and the source is
// deleted (when the options ask for it) only after this run's output stands
// in its place, and only while its name still leads to the file LAME read
// (to the trash when the caller says so); a source that cannot be deleted
// (a read-only disk, say) stays, and is named with why (sourcesKept) for the
// end of the batch.  Paths in boxes are shown as
// PathForDisplay gives them.  A failed run leaves no temporary file behind,
// leaves an existing output as it was, and says why: LAME's last error line,
// or what is wrong with the file it wrote.  A file another program saved at
// the output's name meanwhile (while the user was asked, or while LAME
// worked) is never replaced: it is kept, and the box says so.  What killed runs left in an
// output folder (the partial outputs of conversions, foundation/
// HiddenNames.h), and the folders of LAME's names they left, are cleared
// away by the first conversion of a run, and so is what they left in the
// folder of a source the run deletes (a source moved aside goes back); what
// a run at work holds stays.
//
// The converter keeps the few things that outlive one file: the switch string
// of the last file, the answer to the last decode refusal (No silences later
// refusals), "Yes to All", the folders swept in this run, and the stop flags
// it shares with its window.  Boxes go through the message service
// (foundation/MessageUi.h).
//
// RunLAME converts one file from start to end.  A batch that keeps several
// LAMEs at work (encoder/ConversionBatch.h) takes its two halves apart:
// StartLAME makes the checks, asks, and starts LAME without waiting;
// FinishLAME, once that LAME has ended, checks the output, puts it in place
// and deletes the source.  Everything runs on the caller's thread; a started
// LAME is seen to end while the event loop runs (Wait).

#include "encoder/EncoderOptions.h"
#include "foundation/RecoveryJournal.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class ConversionMode : int32_t { Encode = 1, Decode = 2 };

enum class ConversionResult {
    Converted,   // the output stands in place
    Refused,     // a check refused the file (with its box, or silently after No)
    Skipped,     // the user kept the existing output (No, or Cancel which also stops)
    Failed,      // the source could not be read, LAME failed, or its output could not be saved; reported
    Stopped,     // the user ended LAME while it ran; nothing of its output is left
    NotStarted,  // LAME could not be run at all (missing or not executable)
};

// Where LAME is: "lame" beside the program when it is there and executable,
// else the first "lame" on PATH; empty when there is none.
QString FindLameProgram();

// The file a conversion reads and the one it writes, both absolute, as texts
// (for the boxes) and as the file system's bytes (for every step); the output
// is empty when the options name no output folder.
struct ConversionPaths {
    QString source;
    QString output;
    QByteArray sourceBytes;
    QByteArray outputBytes;
};
ConversionPaths PathsOfConversion(const QString& fileName, const QString& folder, ConversionMode mode,
                                  const EncoderDecoderOptions& options);

// The box for a file whose LAME could not be run at all (NotStarted),
// titled "Encoder Failed" or "Decoder Failed" by `mode`.
void ShowLameCouldNotRun(ConversionMode mode);

// One file that StartLAME let go ahead: its LAME writes into the run's hidden
// temporary output, which goes with the run unless FinishLAME put it in
// place.  A run destroyed while its LAME works ends LAME first.
class LameRun {
public:
    ~LameRun();
    LameRun(const LameRun&) = delete;
    LameRun& operator=(const LameRun&) = delete;
    // LAME still works.
    bool Running() const;
    // Ends LAME at once; FinishLAME then reports the run as Stopped.
    void End();

private:
    friend class LameConverter;
    struct State;
    explicit LameRun(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};

class LameConverter {
public:
    // `stopFlag` is the window's mblnStopAll: the checks set it when a batch
    // must end after this file.
    explicit LameConverter(bool& stopFlag) : mblnStopAll(stopFlag) {}

    // Converts folder/fileName.  `askFurther` (a decode batch): the boxes of a
    // refused file offer to stop the batch, and a refused decode asks whether
    // later refusals are to be shown.  `useRecycleBin` (the preference) sends
    // a source that the options delete to the trash instead of deleting it
    // for good.  Errors outside the checks (the MPEG reader, the file
    // system) pass up the error trail with
    // "RunLAME;<file name>;<mode>;<askFurther>".
    ConversionResult RunLAME(const QString& fileName, const QString& folder, ConversionMode mode, bool askFurther,
                             const EncoderDecoderOptions& options, bool useRecycleBin);
    // RunLAME's first half: the checks and their boxes, the overwrite
    // question, then LAME started without waiting for it.  Null, with
    // `result` saying why, when the file goes no further (Refused, Skipped,
    // NotStarted, or Failed for a source that cannot be read, with its box).
    // An output that cannot be begun (no temporary file beside it, no names
    // for LAME) gives a run that has already ended, without LAME:
    // FinishLAME reports it as Failed.
    std::unique_ptr<LameRun> StartLAME(const QString& fileName, const QString& folder, ConversionMode mode,
                                       bool askFurther, const EncoderDecoderOptions& options, bool useRecycleBin,
                                       ConversionResult& result);
    // RunLAME's second half, for a run whose LAME has ended: LAME's exit
    // code, the output check, the output put in place, the source deleted; a
    // failure is shown in its box.  Stopped for a run that End() ended.
    ConversionResult FinishLAME(LameRun& run);
    // Waits a while for `run`'s LAME (or anything else) to end: lets the
    // event loop run until something happens, or, with a `yield` hook, waits
    // at most 25 ms for `run` and then calls the hook.
    void Wait(LameRun& run);
    // A new batch or single action: "Yes to All" is forgotten, every output
    // folder (and source folder a source is deleted from) is swept again and
    // no end is asked for.
    void StartRun() {
        mblnReplaceAll = false;
        mblnEndNow = false;
        m_sweptFolders.clear();
        m_sweptLinks = false;
        sourcesKept.clear();
    }

    bool& mblnStopAll;
    // Set while LAME runs (the window's second Stop): LAME is ended at once and
    // its partial output removed.  Cleared at the start of every run.
    bool mblnEndNow = false;
    // How many LAMEs a batch keeps at work at once; 0: one per core.
    int parallelRuns = 0;
    // The switch string of the last file that got past the folder checks.
    QString mstrLAMESwitches;
    // The answer to the last decode refusal box (Mb::No silences the next).
    int32_t mlngNotifyAnswer = 0;
    // "Yes to All" was given to the overwrite question; a batch clears it first.
    bool mblnReplaceAll = false;
    // The LAME program to run; empty: FindLameProgram() at each run.
    QString lameProgram;
    // When set, Wait waits at most 25 ms for LAME and then calls it (tests
    // press Stop from it); unset, Wait lets the event loop run, so Stop and
    // painting stay alive.
    std::function<void()> yield;
    // LAME's last error line (or its exit code), or what is wrong with its
    // output, of the last failed run.
    QString lastFailure;
    // The sources the options asked to delete that stay, since the last
    // StartRun: each converted, its source's path and why it is still there.
    struct KeptSource {
        QString path;
        QString why;
    };
    std::vector<KeptSource> sourcesKept;
    // The text that names them, one a line after "These source files were
    // not deleted:"; empty when there are none.
    QString SourcesKeptText() const;

private:
    std::unique_ptr<LameRun> start(const QString& fileName, const QString& folder, ConversionMode mode, bool askFurther,
                                   const EncoderDecoderOptions& o, bool useRecycleBin, ConversionResult& result);
    ConversionResult finish(LameRun& run);
    ConversionResult failed(const QString& source, const QString& why, const QString& detail);

    RecoveryJournal::FoldersFinished m_sweptFolders;
    bool m_sweptLinks = false;  // the abandoned folders of LAME's names, this run
};
