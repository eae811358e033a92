/*
 * Checks the long-job protocol that tool windows share. InitialiseNewProcess either puts a window
 * into its busy state or refuses with a warning box, and ConcludeProcess restores it. RunLongJob
 * wraps both around a job body so the window ends idle on every path. The fake windows register
 * themselves with WindowRegistry and record what the protocol does to them. FakeMain stands for
 * the Scanning Centre, whose scan lock each job on scan results takes and only the last such job
 * to end gives back. ScriptedUi captures each message box shown, so every test reads prompt, title
 * and style from ui.shown.
 */
#include "foundation/Errors.h"
#include "foundation/LongJob.h"
#include "foundation/MessageUi.h"
#include "foundation/ResourceStrings.h"
#include "foundation/WindowProtocol.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A tool window as the protocol sees it: it records what was done to it.
class FakeWindow : public IToolWindow, public ILongJobHost {
public:
    // Registering in the constructor is what lets the protocol find this window by name, for
    // example FakeMain as the Scanning Centre, or a running window named in a close refusal; it
    // stays registered until the fixture's TearDown.
    FakeWindow(QString name, QString caption) : m_name(std::move(name)), m_caption(std::move(caption)) {
        WindowRegistry::Register(this);
    }
    QString Name() const override { return m_name; }
    QString Caption() const override { return m_caption; }
    void ShowWindow() override {}
    void UnloadWindow() override {}

    // The call is recorded before the optional failure, so a test sees the attempt even when it
    // raised; failEnable and failDisable pick which direction raises InvalidCall, letting tests
    // make ConcludeProcess or the start of a job fail part-way.
    void EnableControls(bool enable) override {
        enableCalls.push_back(enable);
        if (enable ? failEnable : failDisable) RaiseError(ErrNo::InvalidCall);
    }
    void SetProgBarValue(double value) override { progBar = value; }
    void SetProgBarMax(double maximum) override { progBarMax = maximum; }
    void SetStatusBarCaption(const QString& text) override { status = text; }
    void SetBusyPointer(bool on) override { busy = on; }

    std::vector<bool> enableCalls;
    // EnableControls(true) or EnableControls(false) fails (after recording the call).
    bool failEnable = false, failDisable = false;
    // Starts non-zero so a test can see the end of a job reset the bar to 0.
    double progBar = 37;
    double progBarMax = 100;
    QString status;
    bool busy = false;

private:
    QString m_name, m_caption;
};

// Registered under WindowNames::ScanningCentre, so the protocol reads its row count for the
// scan-results check and locks its Scan button and list while a job on the results runs.
class FakeMain : public FakeWindow, public IScanResultsHost {
public:
    FakeMain() : FakeWindow(WindowNames::ScanningCentre, QStringLiteral("ZA3 Redozozo Reveva")) {}
    int64_t ScanResultsCount() const override { return rows; }
    void SetScanButtonEnabled(bool enabled) override { scanButton = enabled; }
    void SetScanResultsEnabled(bool enabled) override { list = enabled; }
    // Rows in the results list; 0 makes a job that needs scan results be refused as insufficient.
    int64_t rows = 0;
    bool scanButton = true;
    bool list = true;
    // Scanning allowed again: the flag cleared, the Scan button and the list enabled.
    bool Unlocked() const { return !mblnInhibitScan && scanButton && list; }
};

// A window that is not a long-job host.
class PlainWindow : public IToolWindow {
public:
    // Only the IToolWindow members: it has none of the long-job flags or progress methods, and no
    // constructor that registers it.
    QString Name() const override { return QStringLiteral("DialogPlain"); }
    QString Caption() const override { return QStringLiteral("Plain"); }
    void ShowWindow() override {}
    void UnloadWindow() override {}
};

class LongJob : public ::testing::Test {
protected:
    // Refusal and running prompts are compared with their US English texts, so the string table
    // language is fixed before each test.
    void SetUp() override { SetStringTableLanguage(StringTableLanguage::US); }
    void TearDown() override {
        // The fakes register themselves and have no destructor to undo that, so the registry is
        // emptied here and the next test starts with no windows loaded.
        for (IToolWindow* w : WindowRegistry::Loaded()) WindowRegistry::Unregister(w);
    }
    // Records each message box as prompt, title and style in shown and takes its answer from
    // answers; tests that check several cases clear shown first.
    ScriptedUi ui;
};

// Style of every refusal and of the end-of-job reports: an OK button with the exclamation icon.
constexpr int kWarning = Mb::OKOnly | Mb::Exclamation;
const QString kRunningTitle = QStringLiteral("Process Running");
// Prompt of a refusal because a process runs, naming the window by its Caption.
QString RunningText(const QString& caption) {
    return QStringLiteral("There is currently a process running in ") + caption +
           QStringLiteral(". Please stop the process before closing the window.");
}

}  // namespace

TEST_F(LongJob, StartPutsTheWindowIntoItsBusyStateAndConcludeRestoresIt) {
    FakeMain main;
    FakeWindow finder(WindowNames::DuplicateFinder, QStringLiteral("Duplicate Finder"));
    finder.mblnStopAll = true;

    // The second argument false means the job does not need scan results, so the Scanning Centre
    // stays unlocked. A start clears a leftover Stop, shows the busy pointer and disables the
    // controls once; ConcludeProcess reverses each of these and zeroes the bar from its starting
    // 37.
    ASSERT_TRUE(InitialiseNewProcess(&finder, false, false));
    EXPECT_TRUE(finder.mblnProcessRunning);
    EXPECT_FALSE(finder.mblnStopAll);
    EXPECT_TRUE(finder.busy);
    EXPECT_EQ(finder.enableCalls, std::vector<bool>{false});
    // A job that does not work on the scan results leaves the Scanning Centre alone.
    EXPECT_FALSE(main.mblnInhibitScan);
    EXPECT_TRUE(main.scanButton);
    EXPECT_TRUE(ui.shown.empty());

    // Set again to show that ending a job also clears a Stop pressed during it.
    finder.mblnStopAll = true;
    ConcludeProcess(&finder);
    EXPECT_FALSE(finder.mblnProcessRunning);
    EXPECT_FALSE(finder.mblnStopAll);
    EXPECT_FALSE(finder.busy);
    EXPECT_EQ(finder.enableCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(finder.progBar, 0);
}

TEST_F(LongJob, RefusalsShowTheirWarningAndLeaveTheWindowAsItWas) {
    struct Case {
        const char* what;
        bool alreadyRunning;
        bool scanning;
        int64_t rows;
        bool mainLoaded;
        QString prompt;
        QString title;
    };
    // Each case trips one check only: rows stay at 5 unless the case is about empty results, and a
    // missing Scanning Centre is refused the same way as zero rows.
    const std::vector<Case> cases = {
        {"second start", true, false, 5, true, RunningText(QStringLiteral("Music Cataloguer")), kRunningTitle},
        {"scan running", false, true, 5, true,
         QStringLiteral("There is a Scan currently in progress. Please wait for that to finish..."),
         QStringLiteral("Scan In Progress")},
        {"empty results", false, false, 0, true,
         QStringLiteral("There are insufficient Scan Results to carry out this task. Please Scan in some files first."),
         QStringLiteral("Insufficient Scan Results")},
        {"no Scanning Centre", false, false, 0, false,
         QStringLiteral("There are insufficient Scan Results to carry out this task. Please Scan in some files first."),
         QStringLiteral("Insufficient Scan Results")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        std::unique_ptr<FakeMain> main;
        if (c.mainLoaded) {
            main = std::make_unique<FakeMain>();
            main->rows = c.rows;
            main->mblnScanInProgress = c.scanning;
        }
        FakeWindow cataloguer(WindowNames::MusicCataloguer, QStringLiteral("Music Cataloguer"));
        cataloguer.mblnProcessRunning = c.alreadyRunning;
        // A start would clear this flag, so finding it still true proves the refusal changed
        // nothing.
        cataloguer.mblnStopAll = true;

        EXPECT_FALSE(InitialiseNewProcess(&cataloguer, true, false));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, c.prompt);
        EXPECT_EQ(ui.shown[0].title, c.title);
        EXPECT_EQ(ui.shown[0].style, kWarning);
        // Nothing changed: a running job goes on, an idle window stays idle.
        EXPECT_EQ(cataloguer.mblnProcessRunning, c.alreadyRunning);
        EXPECT_TRUE(cataloguer.mblnStopAll);
        EXPECT_TRUE(cataloguer.enableCalls.empty());
        EXPECT_FALSE(cataloguer.busy);
        if (main) {
            EXPECT_FALSE(main->mblnInhibitScan);
        }
    }
}

TEST_F(LongJob, AJobOnScanResultsLocksTheScanningCentreUntilItEnds) {
    FakeMain main;
    main.rows = 3;
    FakeWindow coordinator(WindowNames::Coordinator, QStringLiteral("File Name and Tag Coordinator"));

    // The lock is three things at once: mblnInhibitScan set, and both the Scan button and the
    // results list disabled.
    ASSERT_TRUE(InitialiseNewProcess(&coordinator, true, false));
    EXPECT_TRUE(main.mblnInhibitScan);
    EXPECT_FALSE(main.scanButton);
    EXPECT_FALSE(main.list);

    ConcludeProcess(&coordinator);
    EXPECT_TRUE(main.Unlocked());
}

TEST_F(LongJob, TheScanLockStaysWhileAnotherJobOnScanResultsStillRuns) {
    FakeMain main;
    main.rows = 10;
    FakeWindow coordinator(WindowNames::Coordinator, QStringLiteral("File Name and Tag Coordinator"));
    FakeWindow cataloguer(WindowNames::MusicCataloguer, QStringLiteral("Music Cataloguer"));
    FakeWindow encoder(WindowNames::EncoderDecoder, QStringLiteral("Encoder Decoder"));

    ASSERT_TRUE(InitialiseNewProcess(&coordinator, true, false));
    ASSERT_TRUE(InitialiseNewProcess(&cataloguer, true, false));
    // The encoder passes false, so its job takes no part in the lock.
    ASSERT_TRUE(InitialiseNewProcess(&encoder, false, false));

    // A job that never needed the results ends: the lock holders run on.
    ConcludeProcess(&encoder);
    EXPECT_TRUE(main.mblnInhibitScan);
    EXPECT_FALSE(main.scanButton);

    // The cataloguer still runs a job on the results, so ending the coordinator's job must not
    // unlock scanning.
    ConcludeProcess(&coordinator);
    EXPECT_TRUE(main.mblnInhibitScan);
    EXPECT_FALSE(main.scanButton);
    EXPECT_FALSE(main.list);

    ConcludeProcess(&cataloguer);
    EXPECT_FALSE(main.mblnInhibitScan);
    EXPECT_TRUE(main.scanButton);
    EXPECT_TRUE(main.list);
}

TEST_F(LongJob, CloseCheckOfTheMainWindowRefusesWhileAnyWindowRunsAJob) {
    FakeMain main;
    FakeWindow finder(WindowNames::DuplicateFinder, QStringLiteral("Duplicate Finder"));
    FakeWindow ripper(WindowNames::CDRipper, QStringLiteral("CD Ripper"));
    FakeWindow playlists(WindowNames::PlaylistManager, QStringLiteral("Playlist Manager"));

    // With no job running anywhere the main window may close, and no box is shown.
    EXPECT_TRUE(WindowMayClose(&main));
    EXPECT_TRUE(ui.shown.empty());

    finder.mblnProcessRunning = true;
    EXPECT_FALSE(WindowMayClose(&main));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, RunningText(QStringLiteral("Duplicate Finder")));
    EXPECT_EQ(ui.shown[0].title, kRunningTitle);
    EXPECT_EQ(ui.shown[0].style, kWarning);

    // Of several running windows the last loaded is named.
    playlists.mblnProcessRunning = true;
    // playlists was constructed last of the running windows, so its caption is the one named.
    EXPECT_FALSE(WindowMayClose(&main));
    EXPECT_EQ(ui.shown.back().prompt, RunningText(QStringLiteral("Playlist Manager")));

    // A rip keeps the program open too.
    finder.mblnProcessRunning = false;
    playlists.mblnProcessRunning = false;
    ripper.mblnProcessRunning = true;
    EXPECT_FALSE(WindowMayClose(&main));
    EXPECT_EQ(ui.shown.back().prompt, RunningText(QStringLiteral("CD Ripper")));
}

TEST_F(LongJob, CloseCheckOfAToolWindowLooksAtItsOwnJobOnly) {
    FakeMain main;
    // The main window's own running flag must not stop a tool window from closing.
    main.mblnProcessRunning = true;
    FakeWindow finder(WindowNames::DuplicateFinder, QStringLiteral("Duplicate Finder"));

    // A third argument of true makes the call a close check. It returns true for an idle window
    // without starting anything, and enableCalls stays empty across both calls.
    EXPECT_TRUE(InitialiseNewProcess(&finder, false, true));
    EXPECT_TRUE(ui.shown.empty());

    finder.mblnProcessRunning = true;
    EXPECT_FALSE(InitialiseNewProcess(&finder, true, true));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, RunningText(QStringLiteral("Duplicate Finder")));
    // The check changes nothing.
    EXPECT_TRUE(finder.enableCalls.empty());
}

TEST_F(LongJob, ProgressIndicationWritesTheStatusAndShowsTheBoxOnlyWhenAsked) {
    FakeWindow encoder(WindowNames::EncoderDecoder, QStringLiteral("Encoder Decoder"));
    // Without the box flag only the status is written and the call returns 0; the extra text and
    // the style are ignored.
    EXPECT_EQ(
        ProgressIndication(&encoder, QStringLiteral("Encoding 3 of 9"), false, QStringLiteral("ignored"), Mb::YesNo),
        0);
    EXPECT_EQ(encoder.status, "Encoding 3 of 9");
    EXPECT_TRUE(ui.shown.empty());

    // The queued answer is what the call returns once it shows the box, whose prompt joins the
    // status text and the extra text with ". " and whose title is the window's caption.
    ui.answers.push_back(Mb::No);
    EXPECT_EQ(ProgressIndication(&encoder, QStringLiteral("9 files encoded"), true, QStringLiteral("Open the folder?"),
                                 Mb::YesNo | Mb::Question),
              Mb::No);
    EXPECT_EQ(encoder.status, "9 files encoded");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, "9 files encoded. Open the folder?");
    EXPECT_EQ(ui.shown[0].title, "Encoder Decoder");
    EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Question);
}

TEST_F(LongJob, AWindowThatIsNoJobHostFailsWithItsTrail) {
    PlainWindow plain;
    struct Case {
        std::function<void()> call;
        QString trail;
    };
    // Each trail is the call's name, the window's Name and the arguments in order, with booleans
    // written True or False, appended after a bar to the error description.
    const std::vector<Case> cases = {
        {[&] { InitialiseNewProcess(&plain, true, false); }, "|InitialiseNewProcess;DialogPlain;True;False"},
        {[&] { ConcludeProcess(&plain); }, "|ConcludeProcess;DialogPlain"},
        {[&] { ProgressIndication(&plain, "Done", false, "x", 64); },
         "|ProgressIndication;DialogPlain;Done;False;x;64"},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.trail.toStdString();
        } catch (const SvError& e) {
            EXPECT_EQ(e.number(), ErrNo::MemberNotFound);
            EXPECT_TRUE(e.description().endsWith(c.trail)) << e.description().toStdString();
        }
    }
}

// ---- the job runner ---------------------------------------------------------------

TEST_F(LongJob, RunLongJobRunsTheBodyOnTheBusyWindowWithTheWindowsOwnStopFlag) {
    FakeMain main;
    main.rows = 4;
    FakeWindow cataloguer(WindowNames::MusicCataloguer, QStringLiteral("Music Cataloguer"));
    cataloguer.mblnStopAll = true;  // a Stop left over from before the job
    int runs = 0;
    // The job's stop flag is the window's own mblnStopAll, so the leftover Stop is already cleared
    // when the body starts and a later Stop press reaches the job at once.
    const bool ran = RunLongJob(&cataloguer, {.needsScanResults = true}, [&](JobHost& job) {
        ++runs;
        EXPECT_TRUE(cataloguer.mblnProcessRunning);
        EXPECT_EQ(cataloguer.enableCalls, std::vector<bool>{false});
        EXPECT_TRUE(main.mblnInhibitScan);
        EXPECT_FALSE(job.mblnStopAll);
        // The Stop button sets the window's flag; the job sees it at once.
        cataloguer.mblnStopAll = true;
        EXPECT_TRUE(job.mblnStopAll);
        // ShowProgress takes the value and then the maximum, and sets the window's bar maximum and
        // value.
        job.ShowProgress(3, 8);
        EXPECT_EQ(cataloguer.progBarMax, 8);
        EXPECT_EQ(cataloguer.progBar, 3);
        job.ShowStatus(QStringLiteral("Reading 3 of 8"));
        EXPECT_EQ(cataloguer.status, "Reading 3 of 8");
        EXPECT_EQ(job.Caption(), "Music Cataloguer");
    });
    // After the body returns normally the job is concluded: controls re-enabled, flags cleared,
    // bar zeroed, scanning unlocked and no box shown.
    EXPECT_TRUE(ran);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(cataloguer.mblnProcessRunning);
    EXPECT_FALSE(cataloguer.mblnStopAll);
    EXPECT_EQ(cataloguer.enableCalls, (std::vector<bool>{false, true}));
    EXPECT_EQ(cataloguer.progBar, 0);
    EXPECT_TRUE(main.Unlocked());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(LongJob, RunLongJobEndsTheJobOnEveryPath) {
    struct Case {
        const char* what;
        bool running;    // a job of the window runs already
        int64_t rows;    // rows in the results list
        bool failStart;  // the window's EnableControls fails when the job starts
        bool bodyThrows;
        bool expectRan;
        bool expectBody;
        QString expectTitle;  // of the one box shown
    };
    const QString critical = QStringLiteral("Critical Error");
    // A refused start shows its refusal box and never runs the body. A body that raises is still
    // concluded and reported in a Critical Error box, with true returned because the body did run.
    // failDisable makes the start raise part-way; that start is undone and reported the same way,
    // but false is returned.
    const std::vector<Case> cases = {
        {"refused: already running", true, 5, false, false, false, false, kRunningTitle},
        {"refused: no scan results", false, 0, false, false, false, false, QStringLiteral("Insufficient Scan Results")},
        {"the body fails", false, 5, false, true, true, true, critical},
        {"the start fails half-way", false, 5, true, false, false, false, critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        FakeMain main;
        main.rows = c.rows;
        FakeWindow coordinator(WindowNames::Coordinator, QStringLiteral("File Name and Tag Coordinator"));
        coordinator.mblnProcessRunning = c.running;
        coordinator.failDisable = c.failStart;
        bool bodyRan = false;
        const bool ran = RunLongJob(&coordinator, {.needsScanResults = true}, [&](JobHost&) {
            bodyRan = true;
            if (c.bodyThrows) RaiseError(ErrNo::FileNotFound);
        });
        EXPECT_EQ(ran, c.expectRan);
        EXPECT_EQ(bodyRan, c.expectBody);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, c.expectTitle);
        // A job that was running goes on; otherwise the window is idle and
        // scanning unlocked.
        EXPECT_EQ(coordinator.mblnProcessRunning, c.running);
        EXPECT_FALSE(coordinator.busy);
        EXPECT_TRUE(main.Unlocked());
    }
}

TEST_F(LongJob, AFailingEndStepStillLeavesTheWindowIdleAndScanningUnlocked) {
    FakeMain main;
    main.rows = 2;
    FakeWindow finder(WindowNames::DuplicateFinder, QStringLiteral("Duplicate Finder"));
    ASSERT_TRUE(InitialiseNewProcess(&finder, true, false));
    finder.mblnStopAll = true;
    finder.failEnable = true;
    // The enable step raises, yet the other end steps still happen, and the error is passed on
    // with a ConcludeProcess trail naming the window.
    try {
        ConcludeProcess(&finder);
        ADD_FAILURE() << "the failing step was not passed on";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidCall);
        EXPECT_TRUE(e.description().endsWith("|ConcludeProcess;FormDuplicateFinder")) << e.description().toStdString();
    }
    EXPECT_FALSE(finder.mblnProcessRunning);
    EXPECT_FALSE(finder.mblnStopAll);
    EXPECT_FALSE(finder.busy);
    EXPECT_EQ(finder.progBar, 0);
    EXPECT_TRUE(main.Unlocked());
}

TEST_F(LongJob, EndReportsFollowThePreferenceOnlyForACompletedJob) {
    FakeWindow encoder(WindowNames::EncoderDecoder, QStringLiteral("Encoder Decoder"));
    struct Case {
        bool preference;
        bool completed;
        bool expectBox;
    };
    // preference is blnDisplayMessageBox: it can silence the box only for a completed job, while
    // an interrupted job always shows it.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, true}, {false, false, true}};
    ScopedOptions options;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preference " << c.preference << ", completed " << c.completed);
        ui.shown.clear();
        Options().Preferences.blnDisplayMessageBox = c.preference;
        const QString text = c.completed ? QStringLiteral("Encoding complete") : QStringLiteral("Encoding interrupted");
        RunLongJob(&encoder, {}, [&](JobHost& job) {
            if (c.completed) job.ReportComplete(text);
            else job.ReportInterrupted(text);
        });
        EXPECT_EQ(encoder.status, text);
        ASSERT_EQ(ui.shown.size(), c.expectBox ? 1u : 0u);
        if (c.expectBox) {
            // No extra text is given, so the prompt is the report text followed by ". ".
            EXPECT_EQ(ui.shown[0].prompt, text + QStringLiteral(". "));
            EXPECT_EQ(ui.shown[0].title, "Encoder Decoder");
            EXPECT_EQ(ui.shown[0].style, kWarning);
        }
    }
}

TEST_F(LongJob, AHostWithoutAWindowKeepsAStopFlagOfItsOwn) {
    // Hosts built without a window each own a separate flag, while a host built on a flag reads
    // and writes that flag in both directions.
    JobHost first, second;
    first.mblnStopAll = true;
    EXPECT_FALSE(second.mblnStopAll);
    bool windowFlag = false;
    JobHost bound(windowFlag);
    windowFlag = true;
    EXPECT_TRUE(bound.mblnStopAll);
    bound.mblnStopAll = false;
    EXPECT_FALSE(windowFlag);
}
