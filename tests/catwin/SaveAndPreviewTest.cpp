// Save and Preview of the cataloguer window: the page files on disk against
// the catalogue tests' golden pages, the names and extensions, the refusals,
// the background picture, a read-only page, Stop, the preview files, and
// the window while the desktop's opener is awaited.

#include "catwin/CatWinSupport.h"

#include "CatalogueFixtures.h"
#include "cataloguer/HtmlCataloguePage.h"
#include "cataloguer/TextCataloguePage.h"
#include "foundation/DesktopServices.h"
#include "foundation/MessageUi.h"
#include "options/ProgramOptions.h"
#include "support/FakeOpener.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTimer>

namespace {

class SaveAndPreviewTest : public CataloguerWindowTest {
protected:
    QString Folder(const char* name) {
        const QString folder = work.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        return folder;
    }
};

TEST_F(SaveAndPreviewTest, SaveWritesEveryPageAsItsGoldenFile) {
    AddRows();
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("3"));
    ui.shown.clear();
    const QString out = Folder("html");
    Save(out);

    EXPECT_EQ(FilesIn(out), (QStringList{"My Music Collection 001.html", "My Music Collection 002.html",
                                         "My Music Collection 003.html"}));
    EXPECT_EQ(Bytes(out + "/My Music Collection 001.html"), Golden("html-first-run-1.html"));
    EXPECT_EQ(Bytes(out + "/My Music Collection 003.html"), Golden("html-first-run-3.html"));
    EXPECT_TRUE(StatusIs("3 files successfully saved."));
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, w.windowTitle());
    // Tab 1 again afterwards.
    EXPECT_EQ(w.ShownPage(), 1);
    EXPECT_EQ(w.PageText().toUtf8(), Golden("html-first-run-1.html"));
    EXPECT_FALSE(w.mblnProcessRunning);

    // A text build: the text golden pages under ".txt".
    w.OptionOutput_Click(1);
    Build(QStringLiteral("3"));
    const QString text = Folder("text");
    Save(text);
    EXPECT_EQ(FilesIn(text), (QStringList{"My Music Collection 001.txt", "My Music Collection 002.txt",
                                          "My Music Collection 003.txt"}));
    EXPECT_EQ(Bytes(text + "/My Music Collection 001.txt"), Golden("text-first-run-1.txt"));
    EXPECT_EQ(Bytes(text + "/My Music Collection 003.txt"), Golden("text-first-run-3.txt"));
}

// The window keeps one page writer for its catalogue; still every page names
// the moment it was made, and a new output name or tag preference reaches
// the next page shown.
TEST_F(SaveAndPreviewTest, EveryPageIsMadeAtItsOwnMomentWithTheBoxesOfThatMoment) {
    AddRows();
    FormMusicCataloguer& w = OpenCataloguer();
    QDateTime moment = FixedContext().now;
    QList<QDateTime> moments;
    w.clock = [&] {
        moment = moment.addSecs(61);
        moments << moment;
        return moment;
    };
    for (const bool html : {true, false}) {
        SCOPED_TRACE(html ? "HTML" : "text");
        w.OptionOutput_Click(html ? 0 : 1);
        w.TextOutputFileName->setText(QStringLiteral("My Music Collection"));
        Build(QStringLiteral("3"));
        moments.clear();
        const QString out = Folder(html ? "html" : "text");
        Save(out);
        // Pages 1 to 3 saved, then page 1 shown again.
        ASSERT_EQ(moments.size(), 4);
        const QString extension = html ? QStringLiteral("html") : QStringLiteral("txt");
        for (int page = 1; page <= 3; ++page) {
            CataloguePageContext context = FixedContext();
            context.now = moments[page - 1];
            JobHost job;
            const QString expected =
                html ? HtmlCataloguePage(w.Entries(), Options().CataloguerHTML, context).page(page, job)
                     : TextCataloguePage(w.Entries(), Options().CataloguerText, context).page(page, job);
            EXPECT_EQ(
                Bytes(out + QStringLiteral("/My Music Collection %1.").arg(page, 3, 10, QLatin1Char('0')) + extension),
                expected.toUtf8())
                << page;
        }

        // Another output name and tag preference: the next page shown has them.
        w.TextOutputFileName->setText(QStringLiteral("Other Name"));
        w.OptionReliabilityPref_Click(1);
        w.TabStripViewer->setCurrentIndex(1);
        CataloguePageContext context = FixedContext(TagPreference::ID3v2);
        context.outputFileName = QStringLiteral("Other Name");
        context.now = moments.last();
        JobHost job;
        EXPECT_EQ(w.PageText(), html ? HtmlCataloguePage(w.Entries(), Options().CataloguerHTML, context).page(2, job)
                                     : TextCataloguePage(w.Entries(), Options().CataloguerText, context).page(2, job));
        if (html) {
            EXPECT_TRUE(w.PageText().contains(QStringLiteral("href=\"Other%20Name%20003.html\"")));
        }
        w.OptionReliabilityPref_Click(0);
    }
}

TEST_F(SaveAndPreviewTest, TheExtensionFollowsTheBuiltOutputNotTheOptionOfTheMoment) {
    AddRows();
    Options().CataloguerHTML.strOutputExtension = QStringLiteral("htm");
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("100"));
    // Switched to text after an HTML build: still HTML pages, as ".htm".
    w.OptionOutput_Click(1);
    const QString html = Folder("html");
    Save(html);
    EXPECT_EQ(FilesIn(html), QStringList{"My Music Collection 001.htm"});
    EXPECT_TRUE(Bytes(html + "/My Music Collection 001.htm").startsWith("<html>"));
    w.BtnPreview_Click();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_TRUE(desktop.opened[0].endsWith(".html")) << desktop.opened[0];

    // A text build with HTML chosen afterwards: ".txt", previewed as text.
    Build(QStringLiteral("100"));
    w.OptionOutput_Click(0);
    const QString text = Folder("text");
    Save(text);
    EXPECT_EQ(FilesIn(text), QStringList{"My Music Collection 001.txt"});
    w.BtnPreview_Click();
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_TRUE(desktop.opened[1].endsWith(".txt")) << desktop.opened[1];
    EXPECT_EQ(Bytes(desktop.opened[1]), Bytes(text + "/My Music Collection 001.txt"));
}

TEST_F(SaveAndPreviewTest, PreviewOpensThePageShownAndTheFilesGoWhenTheWindowUnloads) {
    AddRows();
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("3"));
    w.TabStripViewer->setCurrentIndex(1);
    w.BtnPreview_Click();
    w.BtnPreview_Click();
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_NE(desktop.opened[0], desktop.opened[1]);
    EXPECT_EQ(QFileInfo(desktop.opened[0]).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_EQ(Bytes(desktop.opened[0]), w.PageText().toUtf8());
    EXPECT_EQ(w.PreviewFiles(), desktop.opened);

    const QStringList previews = desktop.opened;
    CloseCataloguer();
    for (const QString& path : previews) EXPECT_FALSE(QFile::exists(path)) << path;
}

TEST_F(SaveAndPreviewTest, APreviewNoBrowserCanShowIsReportedWithThePagesPath) {
    AddRows();
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("3"));
    desktop.fails = true;
    ui.shown.clear();
    auto* preview = w.findChild<QAbstractButton*>(QStringLiteral("BtnPreview"));
    ASSERT_TRUE(preview);
    preview->click();
    ASSERT_EQ(w.PreviewFiles().size(), 1);
    const QString page = w.PreviewFiles()[0];
    EXPECT_EQ(Bytes(page), w.PageText().toUtf8()) << "the page is there to be opened by hand";
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Cannot Open");
    EXPECT_EQ(ui.shown[0].prompt,
              page +
                  "\r\n\r\nNo program could be started to open this. You may open it yourself from the "
                  "location shown above.");
    EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
}

// With the desktop's own services and a stand-in opener: while the opener's
// answer is awaited the window paints and its timers run; a click on Preview
// and a key in the name box given meanwhile reach nothing, then or after the
// answer; an opener that fails only after the wait still gives the box with
// the page's path.
TEST_F(SaveAndPreviewTest, WhileTheOpenerAnswersTheWindowPaintsTakesNoInputAndALateFailureNamesThePage) {
    AddRows();
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("3"));
    auto* preview = w.findChild<QAbstractButton*>(QStringLiteral("BtnPreview"));
    ASSERT_TRUE(preview);
    FakeOpener opener;
    IDesktopServices* recording = SetDesktopServices(nullptr);
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } painted;
    w.installEventFilter(&painted);
    const QString name = w.TextOutputFileName->text();
    bool inputGiven = false;
    bool answer = false;
    // Once the timer has fired ten times and the window painted five times
    // while the opener was awaited, the user clicks Preview again and types
    // into the name box, through the window as the window system hands it
    // on; then the opener answers.
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++ticks;
        w.update();
        if (!answer || inputGiven || ticks < 10 || painted.paints < 5 || opener.calls().isEmpty()) return;
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, preview->mapTo(&w, preview->rect().center()));
        QTest::keyClick(w.windowHandle(), Qt::Key_X);
        inputGiven = true;
        opener.Release();
    });
    clock.start(50);
    w.TextOutputFileName->setFocus();

    // The program waits far longer than all that for the answer (two
    // minutes: a fault that keeps the opener from answering fails here).
    SetOpenerAnswerTimeForTesting(120000);
    const auto restore = qScopeGuard([] { SetOpenerAnswerTimeForTesting(0); });
    opener.Answer("opens");
    answer = true;
    ui.shown.clear();
    ticks = painted.paints = 0;
    preview->click();
    EXPECT_TRUE(inputGiven) << "the click came while the answer was awaited";
    EXPECT_GE(ticks, 10) << "the timer fired while the opener was awaited";
    EXPECT_GE(painted.paints, 5) << "the window painted while the opener was awaited";
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(opener.calls().size(), 1) << opener.calls().join(' ').toStdString();
    EXPECT_EQ(w.PreviewFiles().size(), 1);
    EXPECT_EQ(w.TextOutputFileName->text(), name);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    // The answer in, the window takes input again.
    QTest::keyClick(w.windowHandle(), Qt::Key_X);
    EXPECT_EQ(w.TextOutputFileName->text(), name + "x");
    w.TextOutputFileName->setText(name);

    // An opener that fails only after the wait (a short one, so the test is
    // quick): the box names the page then.
    SetOpenerAnswerTimeForTesting(100);
    opener.Answer("fails");
    answer = false;
    preview->click();
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    ASSERT_EQ(w.PreviewFiles().size(), 2);
    ASSERT_TRUE(opener.AwaitCalls(2));
    opener.Release();
    QElapsedTimer waited;
    waited.start();
    while (ui.shown.empty() && !waited.hasExpired(60000)) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Cannot Open");
    EXPECT_EQ(ui.shown[0].prompt, w.PreviewFiles()[1] +
                                      "\r\n\r\nNo program could be started to open this. You may open it "
                                      "yourself from the location shown above.");
    clock.stop();
    SetDesktopServices(recording);
}

TEST_F(SaveAndPreviewTest, SaveRefusesQuietlyOrWithItsMessages) {
    AddRows();
    FormMusicCataloguer& w = OpenCataloguer();
    const QString out = Folder("out");

    // Nothing built: asked for no folder.
    Save(out);
    EXPECT_TRUE(WasShown("No Output Produced")) << Shown();
    EXPECT_EQ(browses, 0);

    Build(QStringLiteral("100"));
    // An empty name, the input box cancelled: nothing, no message.
    w.TextOutputFileName->clear();
    ui.shown.clear();
    askedName.clear();
    Save(out);
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(browses, 0);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    EXPECT_TRUE(FilesIn(out).isEmpty());

    // The name from the input box is taken; the folder browser cancelled.
    askedName = QStringLiteral("Rock: Best?");
    Save(QString());
    EXPECT_EQ(w.TextOutputFileName->text(), "Rock Best");
    EXPECT_EQ(browses, 1);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    EXPECT_FALSE(w.mblnProcessRunning);

    // A name too long is cut to leave room for the number and extension.
    w.TextOutputFileName->setText(QString(252, QLatin1Char('n')));
    Save(out);
    EXPECT_EQ(w.TextOutputFileName->text().size(), 248);
}

TEST_F(SaveAndPreviewTest, ALocalBackgroundPictureIsCopiedIntoImagesAndThePagesPointThere) {
    AddRows();
    const QString pictures = Folder("pictures");
    QFile picture(pictures + "/paper bg.png");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("not really a png");
    picture.close();
    Options().CataloguerHTML.strBackgroundImage = picture.fileName();
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("3"));
    // The viewer's page names the picture where it is.
    EXPECT_TRUE(w.PageText().contains("background=\"" + picture.fileName() + "\""));

    const QString out = Folder("site");
    Save(out);
    EXPECT_EQ(FilesIn(out), (QStringList{"Images", "My Music Collection 001.html", "My Music Collection 002.html",
                                         "My Music Collection 003.html"}));
    EXPECT_EQ(Bytes(out + "/Images/paper bg.png"), "not really a png");
    for (const char* page : {"001", "003"}) {
        const QByteArray saved = Bytes(out + "/My Music Collection " + page + ".html");
        EXPECT_TRUE(saved.contains("<body background=\"Images/paper%20bg.png\"")) << page;
        EXPECT_FALSE(saved.contains(picture.fileName().toUtf8())) << page;
    }
    EXPECT_TRUE(StatusIs("3 files successfully saved."));

    // A missing picture: no page is written, the summary reports the failure.
    Options().CataloguerHTML.strBackgroundImage = pictures + "/gone.png";
    w.TabStripViewer->setCurrentIndex(1);
    const QString other = Folder("other");
    ui.shown.clear();
    Save(other);
    EXPECT_TRUE(FilesIn(other).isEmpty() || FilesIn(other) == QStringList{"Images"}) << FilesIn(other).join(",");
    EXPECT_TRUE(StatusIs("One or more errors occurred whilst saving"));
}

TEST_F(SaveAndPreviewTest, AReadOnlyPageIsRefusedNamedAndNeverReportedAsSaved) {
    AddRows();
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("3"));
    const QString out = Folder("out");
    const QString locked = out + "/My Music Collection 002.html";
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old page");
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadUser);
    ui.shown.clear();
    Save(out);

    EXPECT_EQ(Bytes(locked), "old page");
    EXPECT_EQ(Bytes(out + "/My Music Collection 001.html"), Golden("html-first-run-1.html"));
    EXPECT_EQ(Bytes(out + "/My Music Collection 003.html"), Golden("html-first-run-3.html"));
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Path/File Access Error");
    EXPECT_EQ(ui.shown[0].prompt,
              "My Music Collection 002.html\r\n\r\nCannot save file. Path/File access error. A "
              "file of this name already exists and may be read-only.");
    EXPECT_TRUE(StatusIs("One or more errors occurred whilst saving"));
    EXPECT_EQ(ui.shown[1].title, w.windowTitle());
    EXPECT_TRUE(
        ui.shown[1].prompt.startsWith("One or more errors occurred whilst saving. The last error was:\r\n\r\n0 - "))
        << ui.shown[1].prompt;
    EXPECT_TRUE(ui.shown[1].prompt.contains("One or more files may not have been successfully created."));
    EXPECT_TRUE(ui.shown[1].prompt.endsWith("These files were not saved:\r\nMy Music Collection 002.html"))
        << ui.shown[1].prompt;
    EXPECT_FALSE(ui.shown[1].prompt.contains("successfully saved"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner);

    // An existing writable page is replaced whole.
    ui.shown.clear();
    Save(out);
    EXPECT_EQ(Bytes(locked), Bytes(out + "/My Music Collection 002.html"));
    EXPECT_NE(Bytes(locked), "old page");
    EXPECT_TRUE(StatusIs("3 files successfully saved."));
}

TEST_F(SaveAndPreviewTest, StopDuringASaveReportsThePagesHandled) {
    AddNumberedRows(10);
    Options().Preferences.blnDisplayMessageBox = false;
    FormMusicCataloguer& w = OpenCataloguer();
    Build(QStringLiteral("1"));
    ASSERT_EQ(w.TabStripViewer->count(), 10);
    const QString out = Folder("out");
    // Stop is seen before page 5 (the save yields before each page).
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, &w, [&] {
        if (FilesIn(out).size() == 4) w.BtnStop_Click();
    });
    stopper.start(0);
    Save(out);
    stopper.stop();
    EXPECT_EQ(FilesIn(out).size(), 4) << FilesIn(out).join(",");
    EXPECT_TRUE(StatusIs("4 files successfully saved."));
    EXPECT_EQ(w.ShownPage(), 1);
}

}  // namespace
