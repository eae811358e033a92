// F1 help: which page opens from where, the fallback to the local pages, the
// failure box, and the pages themselves.

#include "FilesTestSupport.h"
#include "foundation/AppPaths.h"
#include "foundation/DesktopServices.h"
#include "foundation/Help.h"
#include "foundation/SharedServices.h"
#include "options/ProgramOptions.h"
#include "support/FakeOpener.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using namespace filetest;

namespace {

// Records what would be opened; local pages open when they exist, web pages
// as the test says.
class RecordingDesktop final : public IDesktopServices {
public:
    RecordingDesktop() { m_previous = SetDesktopServices(this); }
    ~RecordingDesktop() override { SetDesktopServices(m_previous); }
    bool openUrl(const QUrl& url) override {
        opened << url;
        if (url.isLocalFile()) return localOpens && QFileInfo::exists(url.toLocalFile());
        return browserWorks;
    }
    bool isOnline() override { return online; }

    QList<QUrl> opened;
    bool online = true;
    bool browserWorks = true;
    bool localOpens = true;

private:
    IDesktopServices* m_previous = nullptr;
};

const char* const kHelpUnavailableText =
    "The online Help system was unable to be loaded. This could be due to missing files or a problem with your "
    "Web browser. Try reinstalling the software or contact Brellick Software for support "
    "(https://www.brellick.example/).";

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        SetAppPathForTesting(program.path());
        WriteBytes(program.filePath("WebHelp/MP3_Scanning_Centre/MP3_Scanning_Centre.htm"), "<html></html>");
    }
    void TearDown() override { SetAppPathForTesting(QString()); }
    QUrl localPage() const {
        return QUrl::fromLocalFile(program.path() + "/WebHelp/MP3_Scanning_Centre/MP3_Scanning_Centre.htm");
    }
    const QUrl webPage{"https://www.brellick.example/WebHelp/MP3_Scanning_Centre/MP3_Scanning_Centre.htm"};

    QTemporaryDir program;
    RecordingDesktop desktop;
    ScriptedUi ui;
    ScopedOptions options;
};

}  // namespace

TEST_F(Help, OnlyF1WithAKnownTopicDoesAnything) {
    Options().Preferences.blnWebHelp = false;
    DisplayHelpTopic(1, 113);  // F2
    DisplayHelpTopic(1, 13);   // Enter
    DisplayHelpTopic(21, HelpKeyF1);
    DisplayHelpTopic(-1, HelpKeyF1);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Help, WebOrLocalPageByPreferenceAndConnection) {
    struct Case {
        const char* what;
        bool webHelp, online;
        bool web;  // the web page is asked for (else only the local one)
    };
    for (const Case& c :
         {Case{"WebHelp off, online", false, true, false}, Case{"WebHelp off, offline", false, false, false},
          Case{"WebHelp on, online", true, true, true}, Case{"WebHelp on, offline", true, false, false}}) {
        Options().Preferences.blnWebHelp = c.webHelp;
        desktop.online = c.online;
        desktop.opened.clear();
        DisplayHelpTopic(1, HelpKeyF1);
        EXPECT_EQ(desktop.opened, QList<QUrl>{c.web ? webPage : localPage()}) << c.what;
        EXPECT_EQ(Options().Preferences.blnWebHelp, c.webHelp) << c.what;
        EXPECT_TRUE(ui.shown.empty()) << c.what;
    }
}

TEST_F(Help, FailedBrowserFallsBackAndLaterPressesStayLocal) {
    Options().Preferences.blnWebHelp = true;
    desktop.browserWorks = false;
    SetAppPathForTesting(program.filePath("elsewhere"));  // no local pages either
    DisplayHelpTopic(1, HelpKeyF1);
    EXPECT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened.value(0), webPage);
    EXPECT_TRUE(desktop.opened.value(1).isLocalFile());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Online Help Unavailable");
    // No page beside the program: the box names the web page instead.
    EXPECT_EQ(ui.shown[0].prompt, webPage.toString() + "\r\n\r\n" + kHelpUnavailableText);
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
    EXPECT_FALSE(Options().Preferences.blnWebHelp);

    SetAppPathForTesting(program.path());
    desktop.opened.clear();
    ui.shown.clear();
    DisplayHelpTopic(1, HelpKeyF1);
    EXPECT_EQ(desktop.opened, QList<QUrl>{localPage()}) << "no second web attempt in the same run";
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Help, WhenNoPageOpensTheBoxSaysWhereThePageIs) {
    Options().Preferences.blnWebHelp = false;
    DisplayHelpTopic(0, HelpKeyF1);  // only topic 1 exists in this program folder
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Online Help Unavailable");
    EXPECT_EQ(ui.shown[0].prompt,
              "https://www.brellick.example/WebHelp/Sonivard.htm\r\n\r\n" + QString(kHelpUnavailableText));

    // The page is there but no browser starts: the box gives its path.
    desktop.browserWorks = false;
    desktop.localOpens = false;
    ui.shown.clear();
    DisplayHelpTopic(1, HelpKeyF1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, localPage().toLocalFile() + "\r\n\r\n" + kHelpUnavailableText);
}

TEST(HelpPages, EveryTopicHasItsPageAndEveryLinkResolves) {
    const QString source = QDir::cleanPath(QStringLiteral(SV_TEST_DATA_DIR "/../../resources/WebHelp"));
    const QString installed = QStringLiteral(SV_BIN_DIR "/WebHelp");
    for (int topic = 0; topic < HelpTopicCount; ++topic) {
        const QString page = HelpTopicPage(topic);
        ASSERT_FALSE(page.isEmpty());
        EXPECT_FALSE(page.contains('\\'));
        EXPECT_TRUE(QFileInfo::exists(source + '/' + page)) << qPrintable(page);
        EXPECT_TRUE(QFileInfo::exists(installed + '/' + page)) << "copied beside the program: " << qPrintable(page);
        EXPECT_EQ(WebHelpUrl(topic).toString(), "https://www.brellick.example/WebHelp/" + page);
    }
    EXPECT_EQ(HelpTopicPage(21), QString());
    EXPECT_EQ(HelpTopicPage(10), "Customising_Options/Music_Cataloguer_(HTML)_Options.htm");

    const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    QDirIterator it(source, {"*.htm"}, QDir::Files, QDirIterator::Subdirectories);
    int pages = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        ++pages;
        const QString text = QString::fromUtf8(ReadBytes(file));
        for (auto m = link.globalMatch(text); m.hasNext();) {
            const QString target = QFileInfo(file).absolutePath() + '/' + m.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(target)) << qPrintable(file) << " links to " << qPrintable(target);
        }
    }
    EXPECT_EQ(pages, HelpTopicCount) << "one page per topic, no strays";
}

// The real implementation with a stand-in for the desktop's opener on PATH,
// which notes what it was given and ends as told.
TEST(DesktopServicesTest, TheOpenersAnswerIsTheResult) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath("page.htm");
    WriteBytes(page, "<html></html>");
    FakeOpener opener;
    const struct {
        const char* exit;  // what the opener does: its exit code, or "wait" (runs on with the browser it found)
        QUrl url;
        bool opened;
        QString given;
    } cases[] = {
        {"0", QUrl::fromLocalFile(page), true, page},
        {"3", QUrl::fromLocalFile(page), false, page},  // no program found for it
        {"4", QUrl("https://www.brellick.example/a%20b"), false, "https://www.brellick.example/a%20b"},
        {"0", QUrl("https://www.brellick.example/"), true, "https://www.brellick.example/"},
        {"wait", QUrl::fromLocalFile(page), true, page},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        opener.Forget();
        opener.Answer(c.exit);
        EXPECT_EQ(DesktopServices().openUrl(c.url), c.opened);
        EXPECT_EQ(opener.given(), c.given);
    }
}

// An opener that takes its time (it runs the browser it found and waits for
// it, or fails late) leaves the program's event loop running: timers fire
// (and windows paint) while the answer is awaited; a failure within that
// time, or only after it, still gives the box that names the page, once.
TEST(DesktopServicesTest, WhileTheOpenerAnswersTheEventLoopRunsAndALateFailureShowsTheBox) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    SetAppPathForTesting(program.path());
    const QString page = program.filePath("WebHelp/MP3_Scanning_Centre/MP3_Scanning_Centre.htm");
    WriteBytes(page, "<html></html>");
    FakeOpener opener;
    ScriptedUi ui;
    ScopedOptions options;
    Options().Preferences.blnWebHelp = false;
    // The timer; once it has fired five times while the opener was awaited,
    // the opener answers when `answer` says so.  The program waits far longer
    // than that for it, so it answers within the wait whatever the machine's
    // load (two minutes: a fault that keeps it from answering fails here).
    SetOpenerAnswerTimeForTesting(120000);
    const auto restore = qScopeGuard([] { SetOpenerAnswerTimeForTesting(0); });
    int ticks = 0;
    bool answer = false;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        if (++ticks >= 5 && answer) opener.Release();
    });
    clock.start(50);

    // The opener answers: an open, and the timer fired meanwhile.
    opener.Answer("opens");
    answer = true;
    ticks = 0;
    EXPECT_TRUE(DesktopServices().openUrl(QUrl::fromLocalFile(page)));
    EXPECT_GE(ticks, 5) << "the timer fired while the opener was awaited";

    // The opener fails while it is awaited: F1 shows where the page is.
    opener.Answer("fails");
    ticks = 0;
    DisplayHelpTopic(1, HelpKeyF1);
    EXPECT_GE(ticks, 5) << "the timer fired while the opener was awaited";
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Online Help Unavailable");
    EXPECT_EQ(ui.shown[0].prompt, page + "\r\n\r\n" + kHelpUnavailableText);

    // From here the opener answers only once the program has stopped
    // waiting for it (a short wait, so the test is quick).
    SetOpenerAnswerTimeForTesting(100);
    answer = false;

    // The opener runs on with the browser it started: an open.
    opener.Answer("wait");
    ui.shown.clear();
    EXPECT_TRUE(DesktopServices().openUrl(QUrl::fromLocalFile(page)));
    EXPECT_TRUE(ui.shown.empty());
    // (Released once its script has noted it, the third call.)
    qsizetype calls = 3;
    ASSERT_TRUE(opener.AwaitCalls(calls));
    opener.Release();

    // An opener that fails only after its time (one looking through its
    // browsers on a slow machine): the box comes when the failure does, once.
    opener.Answer("fails");
    const struct {
        const char* what;
        std::function<void()> command;
        QString title, prompt;
    } late[] = {
        {"F1", [] { DisplayHelpTopic(1, HelpKeyF1); }, "Online Help Unavailable",
         page + "\r\n\r\n" + kHelpUnavailableText},
        {"Preview", [&] { OpenOrShowWhere(page); }, "Cannot Open",
         page + "\r\n\r\nNo program could be started to open this. You may open it yourself from the location shown "
                "above."},
    };
    for (const auto& c : late) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        c.command();
        EXPECT_TRUE(ui.shown.empty()) << "no box before the opener has failed";
        ASSERT_TRUE(opener.AwaitCalls(++calls));
        opener.Release();
        QElapsedTimer waited;
        waited.start();
        while (ui.shown.empty() && !waited.hasExpired(60000))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].title, c.title);
        EXPECT_EQ(ui.shown[0].prompt, c.prompt);
    }
    SetAppPathForTesting(QString());
}

TEST(DesktopServicesTest, MissingLocalFileIsAFailedOpen) {
    // The real implementation: nothing is launched for a missing file.
    EXPECT_FALSE(DesktopServices().openUrl(QUrl::fromLocalFile("/no/such/page.htm")));
    EXPECT_EQ(UrlFromText("https://www.brellick.example/"), QUrl("https://www.brellick.example/"));
    EXPECT_EQ(UrlFromText("/tmp/a b.htm"), QUrl::fromLocalFile("/tmp/a b.htm"));
    EXPECT_EQ(UrlFromText("relative/page.htm"), QUrl::fromLocalFile("relative/page.htm"));
}
