#include "../ripper/CddbStubServer.h"
#include "../ripper/RipperTestSupport.h"

#include "foundation/EncoderFileList.h"
#include "foundation/Errors.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/StoredValues.h"
#include "ripper/CDRipperSettings.h"
#include "ripper/CdDatabase.h"
#include "ripper/CueSheet.h"
#include "ripper/TrackListModel.h"
#include "ripper/TrackRip.h"
#include "ripper/ui/CDRipper.h"
#include "scanning/ui/WindowServices.h"
#include "foundation/WindowProtocol.h"
#include "shell/menus/KeyboardState.h"
#include "shell/ui/SkinnedControls.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedOptions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The Encoder Decoder as the rip sees it: a long-job host that takes files.
class FakeEncoder : public IToolWindow, public ILongJobHost, public IEncoderFileList {
public:
    // Registering in the constructor and unregistering in the destructor makes the fake visible to
    // the ripper for exactly the lifetime of this object, so no test sees a window that is already
    // gone.
    FakeEncoder() { WindowRegistry::Register(this); }
    ~FakeEncoder() override { WindowRegistry::Unregister(this); }
    QString Name() const override { return WindowNames::EncoderDecoder; }
    QString Caption() const override { return QStringLiteral("Encoder Decoder"); }
    void ShowWindow() override {}
    void UnloadWindow() override {}
    // Logs "encoder off" and "encoder on" into the same list as the added files, so a test can
    // check that the job started before the first file arrived and ended after the last one.
    void EnableControls(bool enable) override { events << (enable ? "encoder on" : "encoder off"); }
    void SetProgBarValue(double) override {}
    void SetProgBarMax(double) override {}
    void SetStatusBarCaption(const QString&) override {}
    void SetBusyPointer(bool) override {}
    // Logs each file by its name part, in the order given, and keeps the full paths in added for
    // comparison with OutFile paths.
    void AddFilesToEncoderList(const QStringList& paths) override {
        for (const QString& p : paths) events << "add " + FileNamePart(p);
        added << paths;
    }
    QStringList events;
    QStringList added;

private:
    // Takes the text after the last '/'. With no '/', lastIndexOf gives -1 and mid(0) returns the
    // whole path.
    static QString FileNamePart(const QString& p) { return p.mid(p.lastIndexOf('/') + 1); }
};

class CDRipperWindowTest : public RipperTest {
protected:
    void SetUp() override {
        RipperTest::SetUp();
        // With skins on, the plain CDDB button is hidden, as the first test checks;
        // OpenPlainRipper turns them off.
        Options().Preferences.blnUseSkins = true;
        Options().Preferences.strSkinScheme = QStringLiteral("Fun Blue");
    }
    void TearDown() override {
        // Tests rarely close their windows, so every ripper still in the registry is deleted here
        // and none carries over into the next test.
        for (IToolWindow* w : WindowRegistry::Loaded())
            if (auto* ripper = dynamic_cast<FormCDRipper*>(w)) delete ripper;
        // Runs pending deferred deletions, so windows that were closed earlier are really gone
        // before the base fixture tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Drops the browse hook, whose lambda captures a test's locals by reference and would
        // dangle if it were called later.
        SetFolderBrowser({});
        RipperTest::TearDown();
    }
    // Points the rip at the fixture's output folder, which the tests then read back through
    // OutFile.
    FormCDRipper* OpenRipper() {
        auto* w = new FormCDRipper;
        w->TextOutputDirectory->setText(output);
        return w;
    }
    // Reads one column's display text for every row. As the first test shows, column 0 is the
    // name, columns 1 and 2 are the first and end frame, and column 3 is the track type.
    static QStringList Column(const FormCDRipper& w, int column) {
        QStringList out;
        for (int r = 0; r < w.Tracks()->rowCount(); ++r) out << w.Tracks()->index(r, column).data().toString();
        return out;
    }
    // A row with no check state reads back as 0, which is not Qt::Checked, so it counts as
    // unticked.
    static bool Ticked(const FormCDRipper& w, int row) {
        return w.Tracks()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Runs the event loop until `done` holds; false when it has not after a
    // minute (a hang, not a question of speed).
    template <typename Done>
    static bool WaitFor(Done done) {
        // The minute is only a guard against a hang. Each pass waits up to 20 ms for events rather
        // than spinning, and the final done() counts a condition that turned true on the last
        // pass.
        const QDeadlineTimer guard(std::chrono::minutes(1));
        while (!done() && !guard.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return done();
    }
    // A ripper with skins off, so that its CDDB button shows, asking `server`
    // (or whatever listens on `port` of this machine).
    FormCDRipper* OpenPlainRipper(const CddbStubServer& server) { return OpenPlainRipper(server.port()); }
    // The server is saved as host:port before the window opens. show() is needed because isVisible
    // is false for any widget that has never been shown, whatever the skin setting.
    FormCDRipper* OpenPlainRipper(quint16 port) {
        Options().Preferences.blnUseSkins = false;
        Stored::SaveText(kCdDatabaseSection, kCdDatabaseServerKey, QStringLiteral("127.0.0.1:%1").arg(port));
        FormCDRipper* w = OpenRipper();
        w->show();
        EXPECT_TRUE(w->BtnCDDB->isVisible());
        return w;
    }
    // Builds the disc id the stub server answers to from a freshly opened drive's table of
    // contents, as hex padded on the left to 8 digits; for example, 0x1a2b3 becomes "0001a2b3".
    QByteArray DiscId() const {
        int32_t error = 0;
        CdTableOfContents toc;
        auto drive = CdDrive::Open(image.cuePath, error);
        EXPECT_TRUE(drive && drive->ReadToc(toc));
        return QByteArray::number(CdDatabaseDiscId(toc), 16).rightJustified(8, '0');
    }
    // Sets the tick through the model, as a click would, so the window's reaction to model changes
    // runs. The model may refuse the change, as it does for the data track.
    static void Tick(FormCDRipper& w, int row, bool on) {
        w.Tracks()->setData(w.Tracks()->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Returns whether the model accepted the name. On refusal, the row keeps its old name.
    bool Rename(FormCDRipper& w, int row, const QString& name) {
        return w.Tracks()->setData(w.Tracks()->index(row, 0), name, Qt::EditRole);
    }

    // A member, so it is constructed before SetUp and lives through every option change the test
    // makes.
    ScopedOptions options;
};

}  // namespace

TEST_F(CDRipperWindowTest, LoadsTheDiscOfTheFirstDriveWithItsTextsAndTicksItsAudioTracks) {
    FormCDRipper* w = OpenRipper();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("CD Ripper"));
    EXPECT_EQ(w->LabelDrives->text(), QStringLiteral("&Drives:"));
    EXPECT_EQ(w->LabelTracks->text(), QStringLiteral("&Tracks:"));
    EXPECT_EQ(w->LabelOutputDirectory->text(), QStringLiteral("&Output Directory:"));
    EXPECT_EQ(w->mbuttonBrowse.Caption(), QStringLiteral("&Browse..."));
    EXPECT_EQ(w->mbuttonRip.Caption(), QStringLiteral("&Rip"));
    EXPECT_EQ(w->mbuttonRip.ToolTipText(), QStringLiteral("Press to rip the audio tracks from CD."));
    EXPECT_EQ(w->mbuttonStop.Caption(), QStringLiteral("&Stop"));
    EXPECT_EQ(w->mbuttonStop.ToolTipText(), QStringLiteral("Press to stop the process."));
    EXPECT_EQ(w->BtnCDDB->text(), QStringLiteral("&CDDB"));
    EXPECT_EQ(w->ListViewTracks->toolTip(), GetResourceString(TextId::Ripper::TrackNamesTip));
    // A plain button: hidden while the window wears its skin.
    EXPECT_TRUE(w->BtnCDDB->isHidden());

    ASSERT_EQ(w->ComboDrives->count(), 1);
    EXPECT_EQ(w->ComboDrives->itemText(0), image.cuePath);
    EXPECT_EQ(Column(*w, 0), (QStringList{"Track 1", "Track 2", "Track 3"}));
    // The frames split the disc as 0–100, 100–160 and 160–210, so the audio tracks have 100 and 60
    // frames and the data track has 50.
    EXPECT_EQ(Column(*w, 1), (QStringList{"0", "100", "160"}));
    EXPECT_EQ(Column(*w, 2), (QStringList{"100", "160", "210"}));
    EXPECT_EQ(Column(*w, 3), (QStringList{"Audio", "Audio", "Data"}));
    EXPECT_TRUE(Ticked(*w, 0));
    EXPECT_TRUE(Ticked(*w, 1));
    // The data track is marked, unticked and cannot be ticked.
    EXPECT_FALSE(Ticked(*w, 2));
    // The flag is checked and then the tick is tried, which shows the model itself refuses the
    // tick and not just the view.
    EXPECT_FALSE(w->Tracks()->flags(w->Tracks()->index(2, 0)) & Qt::ItemIsUserCheckable);
    Tick(*w, 2, true);
    EXPECT_FALSE(Ticked(*w, 2));
    EXPECT_TRUE(w->mbuttonRip.Enabled());
    EXPECT_FALSE(w->mbuttonStop.Enabled());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CDRipperWindowTest, NoDriveOrNoDiscGivesAnEmptyListAndNoRipWithoutAnErrorBox) {
    const QStringList lists[] = {{}, {home.file("no disc here.cue")}};
    for (const QStringList& drives : lists) {
        SCOPED_TRACE(drives.join(",").toStdString());
        // First with no drives at all, then with one listed cue path that does not exist.
        SetCdDriveListerForTesting([drives] { return drives; });
        // Twice: as at start-up when the window was open at the last exit.
        for (int round = 0; round < 2; ++round) {
            // The QPointer turns null once the window is deleted, which proves that close() led to
            // deletion after the deferred-delete flush.
            QPointer<FormCDRipper> w = OpenRipper();
            EXPECT_EQ(w->Tracks()->rowCount(), 0);
            EXPECT_FALSE(w->mbuttonRip.Enabled());
            EXPECT_EQ(w->Drive(), nullptr);
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull());
        }
    }
    EXPECT_TRUE(ui.shown.empty());
    // Choosing a drive that cannot be opened says why, in a plain box.
    FormCDRipper* w = OpenRipper();
    // The lister from the last loop round still names the missing cue sheet, so choosing the drive
    // tries to open it and fails with NotACdDevice.
    w->ComboDrives_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, CdLibraryErrorText(CdError::NotACdDevice));
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly);
    EXPECT_FALSE(w->mbuttonRip.Enabled());
}

// A rename and an untick are made first, so the rebuild is seen to restore the default names and
// ticks.
TEST_F(CDRipperWindowTest, ChoosingTheDriveAgainRebuildsTheRows) {
    FormCDRipper* w = OpenRipper();
    ASSERT_TRUE(Rename(*w, 0, QStringLiteral("Intro")));
    Tick(*w, 1, false);
    w->ComboDrives_Click();
    EXPECT_NE(w->Drive(), nullptr);
    EXPECT_EQ(Column(*w, 0), (QStringList{"Track 1", "Track 2", "Track 3"}));
    EXPECT_TRUE(Ticked(*w, 1));
}

TEST_F(CDRipperWindowTest, RenamedRowsLoseForbiddenCharactersAndNeverRepeatAName) {
    FormCDRipper* w = OpenRipper();
    // Names are trimmed, ':' and the other forbidden characters are dropped, and names are
    // compared without regard to case. A name that reduces to nothing is refused silently, while a
    // duplicate, even the row's own current name, is refused with a box.
    const struct {
        int row;
        const char* typed;
        bool accepted;
        const char* name;
        bool message;
    } cases[] = {
        {0, "  Side A: Opening  ", true, "Side A Opening", false},
        {1, "  ", false, "Track 2", false},
        {1, "?*<>|", false, "Track 2", false},
        {1, "side a opening", false, "Track 2", true},  // another row's name in other capitals
        {1, "Track 2", false, "Track 2", true},         // its own name
        {1, "a/b\\c", true, "abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.shown.clear();
        // Row 1 stays "Track 2" after each refusal. The last case shows that both slashes are
        // dropped, leaving "abc".
        EXPECT_EQ(Rename(*w, c.row, QString::fromUtf8(c.typed)), c.accepted);
        EXPECT_EQ(w->Tracks()->Name(c.row), QString::fromUtf8(c.name));
        ASSERT_EQ(ui.shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(ui.shown[0].prompt, QStringLiteral("There is already a track in the current list with this "
                                                         "name. Please choose another name."));
            EXPECT_EQ(ui.shown[0].title, QStringLiteral("Track Name Already Exists"));
            EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
        }
    }
}

// Rip follows whether any row is ticked. Track 3 cannot be ticked, so unticking rows 0 and 1
// leaves nothing to rip.
TEST_F(CDRipperWindowTest, RipIsOnExactlyWhileARowIsTicked) {
    FormCDRipper* w = OpenRipper();
    Tick(*w, 0, false);
    EXPECT_TRUE(w->mbuttonRip.Enabled());
    Tick(*w, 1, false);
    EXPECT_FALSE(w->mbuttonRip.Enabled());
    Tick(*w, 1, true);
    EXPECT_TRUE(w->mbuttonRip.Enabled());
}

TEST_F(CDRipperWindowTest, RipWritesTheTickedTracksAndHandsThemToTheEncoderDecoder) {
    FakeEncoder encoder;
    FormCDRipper* w = OpenRipper();
    ASSERT_TRUE(Rename(*w, 1, QStringLiteral("Second Song")));
    // Alt+R presses Rip.
    w->ProcessShortcutKeys(82, ShiftBit::Alt);
    // Only the ticked audio rows are handed over, in row order, and the renamed row's file takes
    // its new name.
    EXPECT_EQ(encoder.added, (QStringList{OutFile("Track 1.wav"), OutFile("Second Song.wav")}));
    // The Encoder Decoder's job starts first and ends last; the files arrive in between.
    EXPECT_EQ(encoder.events, (QStringList{"encoder off", "add Track 1.wav", "add Second Song.wav", "encoder on"}));
    // Both the Encoder Decoder's job flag and the window's own flag are cleared once the rip
    // returns.
    EXPECT_FALSE(encoder.mblnProcessRunning);
    EXPECT_FALSE(w->mblnProcessRunning);
    EXPECT_TRUE(w->mbuttonRip.Enabled());
    // Frames 100 to 160 of the image are track 2's samples, the data after the 44-byte header.
    EXPECT_TRUE(ReadBytes(OutFile("Second Song.wav")).mid(44) == image.Bytes(100, 160));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CDRipperWindowTest, ARipWaitsForAnEncoderDecoderThatRunsAJob) {
    FakeEncoder encoder;
    encoder.mblnProcessRunning = true;
    FormCDRipper* w = OpenRipper();
    // The rip must refuse to start while the Encoder Decoder is busy: a box names it, and nothing
    // is written.
    w->BtnRip_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].prompt.contains(QStringLiteral("Encoder Decoder")));
    EXPECT_TRUE(QDir(output).isEmpty());
    EXPECT_FALSE(w->mblnProcessRunning);
}

TEST_F(CDRipperWindowTest, WithoutAnEncoderDecoderTheRipStillRuns) {
    FormCDRipper* w = OpenRipper();
    // With no Encoder Decoder registered, the files are written all the same and no box complains.
    w->BtnRip_Click();
    EXPECT_TRUE(QFileInfo::exists(OutFile("Track 1.wav")));
    EXPECT_TRUE(QFileInfo::exists(OutFile("Track 2.wav")));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(CDRipperWindowTest, AltSStopsARunningRipAndNothingUnfinishedIsListed) {
    FakeEncoder encoder;
    FormCDRipper* w = OpenRipper();
    bool stopWasOn = false;
    // The rip yields before its first chunk; Alt+S arrives then.
    QTimer::singleShot(0, w, [&] {
        // The timer fires from inside the rip's yield, so this sees the window mid-rip, with Stop
        // on and Rip and the drive list off.
        stopWasOn = w->mbuttonStop.Enabled();
        EXPECT_FALSE(w->mbuttonRip.Enabled());
        EXPECT_FALSE(w->ComboDrives->isEnabled());
        w->ProcessShortcutKeys(83, ShiftBit::Alt);
    });
    w->BtnRip_Click();
    EXPECT_TRUE(stopWasOn);
    EXPECT_TRUE(encoder.added.isEmpty());
    // The stop came before the first chunk, so no file, not even a hidden one, is left behind.
    EXPECT_TRUE(QDir(output).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(w->mbuttonStop.Enabled());
    EXPECT_TRUE(w->mbuttonRip.Enabled());
}

TEST_F(CDRipperWindowTest, ClosingDuringARipStopsItAndClosesAfterItsLoopHasEnded) {
    FakeEncoder encoder;
    QPointer<FormCDRipper> w = OpenRipper();
    bool stillThereAfterClose = false;
    QTimer::singleShot(0, w, [&] {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // During the rip's loop, the window must survive both the close and the deferred-delete
        // flush, and it must stay registered under its name.
        stillThereAfterClose = !w.isNull() && WindowRegistry::Find(WindowNames::CDRipper) == w;
    });
    w->BtnRip_Click();
    EXPECT_TRUE(stillThereAfterClose);
    ASSERT_FALSE(w.isNull());
    // Either the close asked the rip to stop, or the rip had already finished.
    EXPECT_TRUE(w->mblnStopAll || !w->mblnProcessRunning);
    EXPECT_EQ(encoder.events.last(), QStringLiteral("encoder on"));
    // The close happens once the click handler has returned.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the click handler returns, the deferred close goes through: the window is deleted and
    // unregistered.
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(WindowRegistry::Find(WindowNames::CDRipper), nullptr);
    // The stopped rip hands no file to the Encoder Decoder, even though its job still ended with
    // "encoder on".
    EXPECT_TRUE(encoder.added.isEmpty());
}

TEST_F(CDRipperWindowTest, FocusKeysAndDisabledButtons) {
    FormCDRipper* w = OpenRipper();
    // Showing and activating the window lets the shortcut keys move keyboard focus that
    // focusWidget then reports.
    w->show();
    w->activateWindow();
    w->ProcessShortcutKeys(84, ShiftBit::Alt);  // T
    EXPECT_EQ(w->focusWidget(), w->ListViewTracks);
    w->ProcessShortcutKeys(79, ShiftBit::Alt);  // O
    EXPECT_EQ(w->focusWidget(), w->TextOutputDirectory);
    w->ProcessShortcutKeys(68, ShiftBit::Alt);  // D
    EXPECT_EQ(w->focusWidget(), w->ComboDrives);
    // Alt+R with nothing ticked, Alt+S with no rip: nothing happens.
    for (int r = 0; r < 2; ++r) Tick(*w, r, false);
    w->ProcessShortcutKeys(82, ShiftBit::Alt);
    w->ProcessShortcutKeys(83, ShiftBit::Alt);
    // Stop was disabled, so Alt+S did not raise the stop flag.
    EXPECT_FALSE(w->mblnStopAll);
    EXPECT_TRUE(QDir(output).isEmpty());
    // Keys without Alt are the key router's (F1); the window's table ignores them.
    w->ProcessShortcutKeys(82, 0);
    EXPECT_TRUE(QDir(output).isEmpty());
}

TEST_F(CDRipperWindowTest, BrowseReplacesTheOutputFolderUnlessCancelled) {
    FormCDRipper* w = OpenRipper();
    QString asked;
    QString answer = home.file("chosen");
    // The hook replaces the folder dialog. It records the prompt and returns whatever answer holds
    // at call time.
    SetFolderBrowser([&](QWidget*, const QString& prompt) {
        asked = prompt;
        return answer;
    });
    w->ProcessShortcutKeys(66, ShiftBit::Alt);  // B
    EXPECT_EQ(asked, QStringLiteral("Select output directory for WAV files."));
    EXPECT_EQ(w->TextOutputDirectory->text(), home.file("chosen"));
    // An empty string from the browser is taken as Cancel, so the folder stays "chosen".
    answer.clear();
    w->BtnBrowse_Click();
    EXPECT_EQ(w->TextOutputDirectory->text(), home.file("chosen"));
}

TEST_F(CDRipperWindowTest, TheOutputFolderStartsInTheUsersMusicFolderAndIsKeptAcrossRuns) {
    // The program's own folder is no place for rips (read-only once installed).
    const QString music = home.file("My Music");
    QDir().mkpath(music);
    // Points the user's music folder at a temporary folder. A new window's default must be exactly
    // that path.
    ScopedEnvironment musicVariable("XDG_MUSIC_DIR", QFile::encodeName(music));
    {
        FormCDRipper* w = new FormCDRipper;
        EXPECT_EQ(w->TextOutputDirectory->text(), music);
        w->TextOutputDirectory->setText(QStringLiteral("/music/rips"));
        // Closing the window stores the typed folder under the CDRipper section, and the next
        // window reads it back.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(Stored::Text(QStringLiteral("CDRipper"), QStringLiteral("OutputDirectory")),
              QStringLiteral("/music/rips"));
    FormCDRipper* again = new FormCDRipper;
    EXPECT_EQ(again->TextOutputDirectory->text(), QStringLiteral("/music/rips"));
}

TEST_F(CDRipperWindowTest, CddbAsksTheConfiguredServerAboutTheDiscAndShowsNothing) {
    FormCDRipper* w = OpenRipper();
    CdTableOfContents toc;
    ASSERT_TRUE(w->Drive()->ReadToc(toc));
    // Builds the same 8-digit hex id the stub expects. The first request must carry it in the
    // query command.
    const QByteArray id = QByteArray::number(CdDatabaseDiscId(toc), 16).rightJustified(8, '0');
    CddbStubServer server(id);
    Stored::SaveText(kCdDatabaseSection, kCdDatabaseServerKey, QStringLiteral("127.0.0.1:%1").arg(server.port()));
    w->BtnCDDB_Click();
    EXPECT_TRUE(WaitFor([&] { return !w->CdDatabase()->Running(); }));
    const QList<QByteArray> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].contains("cmd=cddb+query+" + id));
    EXPECT_TRUE(requests[0].contains("+viriduzi+0.12"));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Column(*w, 0), (QStringList{"Track 1", "Track 2", "Track 3"}));

    // With no disc nothing is asked.
    SetCdDriveListerForTesting([] { return QStringList{}; });
    FormCDRipper* empty = OpenRipper();
    empty->BtnCDDB_Click();
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(ui.shown.empty());
}

// A server that answers a line now and then but never finishes must not hold
// up the program: the window goes on serving events while the query runs,
// and the query gives up at its time limit.
TEST_F(CDRipperWindowTest, ACddbServerThatTricklesLeavesTheWindowResponsiveUntilTheTimeLimit) {
    CddbStubServer server(DiscId(), CddbStubServer::Mode::Trickle);
    FormCDRipper* w = OpenPlainRipper(server);
    // The query's time runs out once the window has been seen serving events
    // with Stop enabled while the server answers: its deadline, its one
    // timer, is then made to fire at once rather than the test waiting out
    // the limit.
    const QList<QTimer*> deadline = w->CdDatabase()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(deadline.size(), 1);
    std::optional<CdDatabaseAnswer> answer;
    QObject::connect(w->CdDatabase(), &CdDatabaseQuery::finished, [&](const CdDatabaseAnswer& a) { answer = a; });
    int ticksWhileAnswering = 0;
    bool stopWhileAnswering = false;
    QTimer ticker;
    // The ticker runs every 10 ms and counts only while the server is mid-answer and no answer has
    // come yet. Once Stop has been seen enabled, it restarts the deadline at 0 so it fires on a
    // following pass; the remainingTime check keeps it from being restarted again.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (!server.answering() || answer) return;
        ++ticksWhileAnswering;
        stopWhileAnswering = stopWhileAnswering || w->mbuttonStop.Enabled();
        if (stopWhileAnswering && deadline.front()->isActive() && deadline.front()->remainingTime() > 0)
            deadline.front()->start(0);
    });
    ticker.start(10);

    QTest::mouseClick(w->BtnCDDB, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }));
    EXPECT_GT(ticksWhileAnswering, 0);
    EXPECT_TRUE(stopWhileAnswering);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->end, CdDatabaseEnd::TimedOut);
    // The window ended the answer, not the server.
    EXPECT_TRUE(WaitFor([&] { return !server.answering(); }));
    // One hang-up shows that the window closed the connection on time-out.
    EXPECT_EQ(server.hangUps(), 1);
    EXPECT_FALSE(w->mbuttonStop.Enabled());
    EXPECT_TRUE(w->mbuttonRip.Enabled());
    EXPECT_TRUE(ui.shown.empty());
}

// While alive, the process can open no further file: its lowest free
// descriptor becomes its limit.
class NoFreeFileDescriptors {
public:
    // Opening /dev/null returns the lowest free descriptor, which is closed again at once. That
    // number becomes the soft limit, so any later open or socket fails. For example, with 0–9 in
    // use, open gives 10, the limit becomes 10, and no new descriptor can be made.
    NoFreeFileDescriptors() {
        if (::getrlimit(RLIMIT_NOFILE, &m_old) != 0) return;
        const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (lowest < 0) return;
        ::close(lowest);
        rlimit tight = m_old;
        tight.rlim_cur = rlim_t(lowest);
        m_set = ::setrlimit(RLIMIT_NOFILE, &tight) == 0;
    }
    // The old limits are restored only if they were actually changed, so a failed getrlimit, open
    // or setrlimit leaves the process as it was.
    ~NoFreeFileDescriptors() {
        if (m_set) ::setrlimit(RLIMIT_NOFILE, &m_old);
    }
    NoFreeFileDescriptors(const NoFreeFileDescriptors&) = delete;
    NoFreeFileDescriptors& operator=(const NoFreeFileDescriptors&) = delete;
    bool Set() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// A query that fails leaves Stop off and the window free, whether the
// failure comes from the event loop (the server refuses the connection) or
// before the click that started the query has returned (no socket can be
// made).
TEST_F(CDRipperWindowTest, ACddbQueryThatFailsAtOnceLeavesStopOff) {
    quint16 closedPort = 0;
    {
        // Binds a free local port and closes it at the end of the block, so a later connection to
        // it is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const QString setting = QStringLiteral("127.0.0.1:%1").arg(closedPort);
    FormCDRipper* w = OpenPlainRipper(closedPort);
    std::optional<CdDatabaseAnswer> answer;
    QObject::connect(w->CdDatabase(), &CdDatabaseQuery::finished, [&](const CdDatabaseAnswer& a) { answer = a; });
    for (const bool noSocket : {false, true}) {
        SCOPED_TRACE(noSocket ? "no socket can be made" : "the connection is refused");
        answer.reset();
        {
            // The limit applies only in the no-socket round, and it is lifted at the end of the
            // block, after the click has returned and before WaitFor runs the event loop.
            std::optional<NoFreeFileDescriptors> full;
            if (noSocket) {
                full.emplace();
                ASSERT_TRUE(full->Set());
                // The setting still comes from the store's cache (else the
                // query would ask the default server instead).
                ASSERT_EQ(Stored::Text(kCdDatabaseSection, kCdDatabaseServerKey), setting);
            }
            QTest::mouseClick(w->BtnCDDB, Qt::LeftButton);
        }
        ASSERT_TRUE(WaitFor([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->end, CdDatabaseEnd::Failed);
        // Lets the window handle anything posted along with finished before its state is checked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->CdDatabase()->Running());
        EXPECT_FALSE(w->mblnProcessRunning);
        EXPECT_FALSE(w->mbuttonStop.Enabled());
        EXPECT_TRUE(w->mbuttonRip.Enabled());
        EXPECT_TRUE(w->mbuttonBrowse.Enabled());
        EXPECT_TRUE(w->BtnCDDB->isEnabled());
        EXPECT_TRUE(w->ComboDrives->isEnabled());
        EXPECT_TRUE(ui.shown.empty());
        // Alt+S finds Stop off and does nothing.
        w->ProcessShortcutKeys(83, ShiftBit::Alt);
        EXPECT_FALSE(w->mblnStopAll);
    }
}

TEST_F(CDRipperWindowTest, StopOrClosingTheWindowEndsARunningCddbQuery) {
    CddbStubServer server(DiscId(), CddbStubServer::Mode::Trickle);
    QPointer<FormCDRipper> w = OpenPlainRipper(server);
    QTest::mouseClick(w->BtnCDDB, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return server.answering(); }));
    EXPECT_TRUE(w->mbuttonStop.Enabled());
    // A second click while it runs asks nothing more.
    QTest::mouseClick(w->BtnCDDB, Qt::LeftButton);
    // Alt+S presses Stop.
    w->ProcessShortcutKeys(83, ShiftBit::Alt);
    EXPECT_FALSE(w->CdDatabase()->Running());
    EXPECT_FALSE(w->mbuttonStop.Enabled());
    // Stopping must close the connection, which the stub counts as a hang-up.
    EXPECT_TRUE(WaitFor([&] { return server.hangUps() == 1; }));

    QTest::mouseClick(w->BtnCDDB, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return server.answering(); }));
    // Closing during a second query deletes the window and ends that query's connection as well.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(WaitFor([&] { return server.hangUps() == 2; }));
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(ui.shown.empty());
}

// Without a drive, disc images named in the environment are the drives: a
// good one is listed, ripped and queried; a broken sheet is refused, with a
// message, before the CD library reads it.
TEST_F(CDRipperWindowTest, DiscImagesNamedInTheEnvironmentAreDrivesAndBrokenSheetsAreRefused) {
    // With the test lister cleared and the devices variable unset, ListCdDrives reports only the
    // machine's own drives, which the window lists ahead of the images.
    SetCdDriveListerForTesting({});
    ScopedEnvironment devices(kCdDevicesVariable, std::nullopt);
    const QStringList system = ListCdDrives();
    const QString broken = WriteFile(home.file("bad"), QStringLiteral("broken.cue"),
                                     ReadBytes(QStringLiteral(SV_TEST_DATA_DIR "/cue/malformed-crashes-libcdio.cue")));
    // A bin of 100 zeroed frames stands beside the broken sheet, so only the sheet's own text can
    // cause the refusal.
    WriteFile(home.file("bad"), QStringLiteral("broken.bin"), QByteArray(100 * kCdFrameBytes, '\0'));
    // Both image paths are joined with ':' in the one variable, broken sheet first.
    devices.Set(QFile::encodeName(broken + ":" + image.binPath));
    const QString refusal = CueProblemText(CheckCueSheetFile(broken), broken);
    ASSERT_TRUE(refusal.contains(QStringLiteral("line 1")));

    FakeEncoder encoder;
    CddbStubServer server(DiscId());
    FormCDRipper* w = OpenPlainRipper(server);
    QStringList listed;
    for (int i = 0; i < w->ComboDrives->count(); ++i) listed << w->ComboDrives->itemText(i);
    const QStringList images{broken, image.binPath};
    EXPECT_EQ(listed, system + images);
    // Only when the machine has no drive of its own is the broken sheet the first drive, so it is
    // refused as the window opens.
    if (system.isEmpty()) {
        // The broken sheet is the first drive: refused as the window opens.
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, refusal);
        EXPECT_EQ(w->Tracks()->rowCount(), 0);
    }

    ui.shown.clear();
    // Index system.size() selects the broken sheet, the first image after the machine's own
    // drives.
    w->ComboDrives->setCurrentIndex(int(system.size()));
    w->ComboDrives_Click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, refusal);
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly);
    EXPECT_EQ(w->Drive(), nullptr);
    EXPECT_FALSE(w->mbuttonRip.Enabled());

    ui.shown.clear();
    // The good image comes next. Once chosen, it rips and is queried exactly like a physical
    // drive.
    w->ComboDrives->setCurrentIndex(int(system.size()) + 1);
    w->ComboDrives_Click();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Column(*w, 0), (QStringList{"Track 1", "Track 2", "Track 3"}));
    w->ProcessShortcutKeys(82, ShiftBit::Alt);
    EXPECT_EQ(encoder.added, (QStringList{OutFile("Track 1.wav"), OutFile("Track 2.wav")}));
    EXPECT_TRUE(ReadBytes(OutFile("Track 2.wav")).mid(44) == image.Bytes(100, 160));
    QTest::mouseClick(w->BtnCDDB, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return !w->CdDatabase()->Running(); }));
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(ui.shown.empty());
}
