// The small shared services: lengths, font descriptions, the common dialogs,
// the context-menu indicator, colours.

#include "foundation/Dialogs.h"
#include "foundation/Errors.h"
#include "foundation/SharedServices.h"
#include "foundation/MessageUi.h"
#include "foundation/ui/QtDialogs.h"
#include "foundation/ui/QtMessageUi.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QPalette>
#include <QWidget>
#include "support/RecordingDesktop.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// TimeFromSeconds pads hours, minutes and seconds to at least two digits each. Hours are not
// wrapped at 24, and negative input gives all zeros. A value past the 32-bit range still works:
// 3000000000 is 833333 hours with 1200 seconds left, so 20 minutes and 0 seconds.
TEST(SharedServices, TimeFromSecondsPadsEveryPart) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {60, "00:01:00"},
        {3599, "00:59:59"},
        {3600, "01:00:00"},
        {3725, "01:02:05"},
        {86399, "23:59:59"},
        {86400, "24:00:00"},
        {360000, "100:00:00"},
        {-5, "00:00:00"},
        {std::numeric_limits<int32_t>::max(), "596523:14:07"},
        {3000000000LL, "833333:20:00"},
    };
    // The seconds are streamed after a failure so the failing case can be told apart from the
    // others.
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(TimeFromSeconds(seconds), expected) << seconds;
}

// GetFont splits "Font: face, Size s, Colour c" followed by any of Bold, Italic and Underline. The
// face runs up to ", Size", so it may hold commas itself, as the last case shows. The colour may
// be empty, and the flag words may follow after a comma, a space or two spaces.
TEST(SharedServices, GetFontTakesADescriptionApart) {
    struct Case {
        const char* description;
        const char* face;
        const char* size;
        const char* colour;
        bool italic, bold, underline;
    };
    const Case cases[] = {
        {"Font: Default, Size Default, Colour Default", "Default", "Default", "Default", false, false, false},
        {"Font: Tahoma, Size +2, Colour lime, Bold", "Tahoma", "+2", "lime", false, true, false},
        {"Font: Comic Sans MS, Size Default, Colour lime", "Comic Sans MS", "Default", "lime", false, false, false},
        {"Font: Tahoma, Size 3, Colour lime Underline", "Tahoma", "3", "lime", false, false, true},
        {"Font: Arial, Size -1, Colour #FF0000, Bold Italic Underline", "Arial", "-1", "#FF0000", true, true, true},
        {"Font: Arial, Size 2, Colour , Italic", "Arial", "2", "", true, false, false},
        {"Font: Arial, Size 2, Colour ", "Arial", "2", "", false, false, false},
        {"Font: Arial, Size 2, Colour  Underline", "Arial", "2", "", false, false, true},
        {"Font: Arial, Helvetica, sans-serif, Size 4, Colour navy", "Arial, Helvetica, sans-serif", "4", "navy", false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        QString face, size, colour;
        bool italic = false, bold = false, underline = false;
        // The three strings are outputs, and each flag is set when its word appears anywhere in
        // the flag part of the description.
        GetFont(QString::fromUtf8(c.description), face, size, colour, italic, bold, underline);
        EXPECT_EQ(face, QString::fromUtf8(c.face));
        EXPECT_EQ(size, QString::fromUtf8(c.size));
        EXPECT_EQ(colour, QString::fromUtf8(c.colour));
        EXPECT_EQ(italic, c.italic);
        EXPECT_EQ(bold, c.bold);
        EXPECT_EQ(underline, c.underline);
    }
}

// Flags are only ever set: a description with no flag words leaves flags that came in true as they
// were, so a caller must reset them before each call.
TEST(SharedServices, GetFontNeverClearsAFlag) {
    QString face, size, colour;
    bool italic = true, bold = true, underline = true;
    GetFont("Font: Default, Size Default, Colour Default", face, size, colour, italic, bold, underline);
    EXPECT_TRUE(italic && bold && underline);
}

// A missing Size or Colour part, an empty face and an empty string all raise InvalidCall. The
// error description ends with the call and its arguments as they stood, separated by semicolons:
// the description, three empty strings and three False flags.
TEST(SharedServices, GetFontRefusesAnIncompleteDescription) {
    const char* cases[] = {"Font: Tahoma", "Font: Tahoma, Size 2", "Font: , Size 1, Colour red", ""};
    for (const char* description : cases) {
        SCOPED_TRACE(description);
        QString face, size, colour;
        bool italic = false, bold = false, underline = false;
        try {
            GetFont(QString::fromUtf8(description), face, size, colour, italic, bold, underline);
            // ADD_FAILURE rather than FAIL, so the loop goes on to the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const SvError& e) {
            EXPECT_EQ(e.number(), ErrNo::InvalidCall);
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("|GetFont;") + QString::fromUtf8(description) +
                                                 QStringLiteral(";;;;False;False;False")))
                << e.description().toStdString();
        }
    }
}

// ---- dialogs -------------------------------------------------------------

class DialogTest : public ::testing::Test {
protected:
    // The window's object name is what an error raised inside a dialog reports as the call site.
    // The file dialog's own flags are set here and checked unchanged in the shown record.
    DialogTest() {
        window.setObjectName("FormPlaylistManager");
        file.Flags = Cdl::OFNFileMustExist | Cdl::OFNHideReadOnly | Cdl::OFNOverwritePrompt;
    }
    QObject window;
    // Each dialog's name appears in the record ScriptedDialogs keeps of it.
    CommonDialog file{&window, QStringLiteral("CommonDialogFile")};
    CommonDialog colour{&window, QStringLiteral("CommonDialogColour")};
    // ScriptedDialogs records each dialog shown in shown and uses the queued answers in the order
    // pushed. With no answer queued, the dialog is cancelled, as the cancel tests rely on.
    ScriptedDialogs dialogs;
};

TEST_F(DialogTest, FileDialogsReturnTheChosenName) {
    QTemporaryDir music;
    // The first answer serves the Open call and the second the Save call.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile("/music/list.m3u"));
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile("/music/new.pls"));
    QString name = "old.m3u";
    EXPECT_TRUE(DisplayCommonDialogOpen(file, "Open Playlist", "Playlist Files|*.m3u;*.pls", name, music.path()));
    EXPECT_EQ(name, "/music/list.m3u");
    EXPECT_TRUE(DisplayCommonDialogSave(file, "Save Playlist", "M3U|*.m3u", name, "/tmp"));
    EXPECT_EQ(name, "/music/new.pls");

    ASSERT_EQ(dialogs.shown.size(), 2u);
    const ShownDialog& open = dialogs.shown[0];
    EXPECT_EQ(open.kind, CommonDialog::Kind::Open);
    EXPECT_EQ(open.name, "CommonDialogFile");
    EXPECT_EQ(open.title, "Open Playlist");
    EXPECT_EQ(open.filter, "Playlist Files|*.m3u;*.pls");
    // The record holds the name as passed in. The Save record that follows holds the name the Open
    // returned.
    EXPECT_EQ(open.fileName, "old.m3u");
    EXPECT_EQ(open.initDir, music.path());
    EXPECT_EQ(open.flags, 4102);  // the window's own flags are left alone
    EXPECT_EQ(dialogs.shown[1].kind, CommonDialog::Kind::Save);
    EXPECT_EQ(dialogs.shown[1].fileName, "/music/list.m3u");
}

TEST_F(DialogTest, FileDialogsStartInTheirFolderElseTheLastOneUsedElseHome) {
    QTemporaryDir first, second;
    const QString gone = first.path() + "/no such folder";
    struct Step {
        const char* what;
        QString initDir;
        QString chosen;  // empty: cancelled
        QString startsIn;
    };
    // A dialog without an existing folder of its own starts where the last
    // file was chosen, and at home when that folder is gone too.
    const Step steps[] = {
        {"its own folder", second.path(), first.path() + "/a.scn", second.path()},
        {"no folder: the last one used", "", "", first.path()},
        {"a folder that is gone: the last one used", gone, second.path() + "/b.scn", first.path()},
        {"the last one used moves with each choice", "", "", second.path()},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A step with no chosen file queues nothing, so that dialog is cancelled and the last
        // folder used stays as it was.
        if (!step.chosen.isEmpty()) dialogs.answers.push_back(ScriptedDialogs::ChooseFile(step.chosen));
        QString name;
        DisplayCommonDialogSave(file, "Save", "Scan Results (*.scn)|*.scn", name, step.initDir);
        // Traced: step 1 picks a file in first, so step 2, with no folder, starts in first. Step
        // 3's folder is gone, so it too starts in first, but its choice moves the last folder to
        // second for step 4.
        EXPECT_EQ(dialogs.shown.back().initDir, step.startsIn);
        EXPECT_EQ(file.InitDir, step.initDir);  // the window's own value is kept
    }
    // Once the last folder used is gone too, home.
    second.remove();
    QString name;
    DisplayCommonDialogOpen(file, "Open", "", name, "");
    EXPECT_EQ(dialogs.shown.back().initDir, QDir::homePath());
}

TEST_F(DialogTest, CancelledFileDialogKeepsTheNameGiven) {
    QString name = "keep.scn";
    EXPECT_FALSE(DisplayCommonDialogOpen(file, "Load Scan Results", "Scan Results (*.scn)|*.scn", name, ""));
    EXPECT_FALSE(DisplayCommonDialogSave(file, "Save Scan Results", "Scan Results (*.scn)|*.scn", name, ""));
    EXPECT_EQ(name, "keep.scn");
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

TEST_F(DialogTest, OtherDialogErrorsTravelUpWithTheCallSite) {
    // The answer raises an error instead of choosing, standing for any failure of the dialog other
    // than a cancel.
    dialogs.answers.push_back([](CommonDialog&) -> bool { RaiseError(ErrNo::PathNotFound); });
    QString name = "a.sim";
    try {
        DisplayCommonDialogOpen(file, "Load", "Sim|*.sim", name, "/x");
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::PathNotFound);
        // The description gains the call site: the owner window's name in place of the dialog,
        // then the title, the filter, the name as passed and the folder.
        EXPECT_TRUE(e.description().endsWith("|DisplayCommonDialogOpen;FormPlaylistManager;Load;Sim|*.sim;a.sim;/x"))
            << e.description().toStdString();
    }
    // The failed call leaves the caller's name untouched.
    EXPECT_EQ(name, "a.sim");
}

TEST_F(DialogTest, WithoutADialogUiEveryDialogIsCancelled) {
    // With no dialog UI, every dialog reports a cancel and leaves its value alone. The UI that
    // SetDialogUi hands back is put back at the end, so the fixture's scripted dialogs answer
    // again.
    IDialogUi* scripted = SetDialogUi(nullptr);
    QString name = "x";
    EXPECT_FALSE(DisplayCommonDialogOpen(file, "t", "", name, ""));
    int32_t value = 5;
    EXPECT_FALSE(ColourFromDialog(colour, value, 0, "PictureColour"));
    EXPECT_EQ(value, 5);
    SetDialogUi(scripted);
}

TEST_F(DialogTest, ColourDialogIsPresetAndItsChoiceTaken) {
    // 0x00FF00 is green whichever way the red and blue bytes are laid out.
    dialogs.answers.push_back(ScriptedDialogs::ChooseColour(0x00FF00));
    int32_t swatch = 255;
    EXPECT_TRUE(ColourFromDialog(colour, swatch, Cdl::CCFullOpen, "PictureColour"));
    EXPECT_EQ(swatch, 0x00FF00);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, CommonDialog::Kind::Colour);
    EXPECT_EQ(dialogs.shown[0].name, "CommonDialogColour");
    EXPECT_EQ(dialogs.shown[0].flags, 3);  // the preset flag added
    // The dialog opens on the value passed in.
    EXPECT_EQ(dialogs.shown[0].color, 255);

    dialogs.answers.push_back(ScriptedDialogs::Cancel());
    // A cancel leaves the value chosen before.
    EXPECT_FALSE(ColourFromDialog(colour, swatch, Cdl::CCFullOpen, "PictureColour"));
    EXPECT_EQ(swatch, 0x00FF00);
}

TEST_F(DialogTest, SwatchWidgetTakesTheChosenColour) {
    QLabel swatch;
    swatch.setObjectName("PictureFill");
    // The swatch keeps the system colour value itself and paints it from the palette's button
    // colour.
    SetSwatchColour(&swatch, static_cast<int32_t>(0x8000000F));  // button face
    EXPECT_EQ(swatch.palette().color(swatch.backgroundRole()), swatch.palette().color(QPalette::Button));

    // Colour values keep red in the low byte, so 0xFF0000 paints as QColor(0, 0, 255).
    dialogs.answers.push_back(ScriptedDialogs::ChooseColour(0xFF0000));  // blue
    EXPECT_TRUE(ColourFromDialog(colour, &swatch, Cdl::CCFullOpen));
    // The widget overload presets the dialog from the swatch's stored value, system colour and
    // all, not from the colour it paints.
    EXPECT_EQ(dialogs.shown[0].color, static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(SwatchColour(&swatch), 0xFF0000);
    EXPECT_EQ(swatch.palette().color(swatch.backgroundRole()), QColor(0, 0, 255));

    // Nothing is queued, so this dialog is cancelled and the swatch keeps its value.
    EXPECT_FALSE(ColourFromDialog(colour, &swatch, Cdl::CCFullOpen));  // cancelled
    EXPECT_EQ(SwatchColour(&swatch), 0xFF0000);
}

// A box stands over the active window.  A window that goes while its box
// waits (it unloads, the program ends) takes the box with it: the box then
// declines what it asked, and nothing is freed twice.
TEST(SharedServices, AMessageBoxWhoseWindowGoesMeanwhileDeclines) {
    // Each style's declining answer: No for YesNo, OK when OK is the only button, and Cancel for
    // YesNoCancel.
    const struct {
        int style;
        int answer;
    } cases[] = {{Mb::YesNo, Mb::No}, {Mb::OKOnly | Mb::Exclamation, Mb::OK}, {Mb::YesNoCancel, Mb::Cancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        auto* window = new QWidget;
        window->setObjectName(QStringLiteral("FormGoing"));
        window->show();
        window->activateWindow();
        // Events are processed so the window is active before the box looks for the window to
        // stand over.
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window);
        QPointer<QMessageBox> shown;
        // The timer, tied to the window, fires inside the box's own event loop. It captures the
        // modal box and schedules the window's deletion, which takes the box with it.
        QTimer::singleShot(0, window, [&, window] {
            shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            window->deleteLater();
        });
        QtMessageUi boxes;
        EXPECT_EQ(boxes.MsgBox(QStringLiteral("Replace the file?"), c.style, QStringLiteral("Going")), c.answer);
        // QPointer goes null only when the box it watched is destroyed, so this shows the box went
        // with its window rather than merely closing.
        EXPECT_TRUE(shown.isNull());
    }
}

TEST(SharedServices, QtFiltersFromDialogFilters) {
    // Each name|patterns pair becomes the name followed by the patterns in parentheses, with
    // semicolons turned to spaces. A name that already holds a pattern is kept as it is, so
    // "(*.scn)" appears twice.
    EXPECT_EQ(QtNameFilters("Scan Results (*.scn)|*.scn"), QStringList{"Scan Results (*.scn) (*.scn)"});
    EXPECT_EQ(QtNameFilters("All Supported Types|*.wav;*.mp3|Wave|*.wav"),
              (QStringList{"All Supported Types (*.wav *.mp3)", "Wave (*.wav)"}));
    // An empty filter gives no filters at all.
    EXPECT_TRUE(QtNameFilters("").isEmpty());
}

// ---- indicator, shell, colours --------------------------------------------

TEST(SharedServices, ContextMenuIndicatorComesToTheFrontOrGoesBack) {
    QWidget form;
    form.setObjectName("FormDuplicateFinder");
    auto* green = new QLabel(&form);
    green->setObjectName("ImageGreenIndicator");
    auto* red = new QLabel(&form);
    red->setObjectName("ImageRedIndicator");

    // Raising a widget moves it to the end of its parent's children and lowering moves it to the
    // front, so the children list shows where the green indicator stands.
    ShowContextMenuIndicator(&form, true);
    EXPECT_EQ(form.children().last(), green);
    ShowContextMenuIndicator(&form, false);
    EXPECT_EQ(form.children().first(), green);

    QWidget bare;
    bare.setObjectName("FormCDRipper");
    // A form with no ImageGreenIndicator raises MemberNotFound, whose description names the form
    // and the flag as the call site.
    try {
        ShowContextMenuIndicator(&bare, true);
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::MemberNotFound);
        EXPECT_TRUE(e.description().endsWith("|ShowContextMenuIndicator;FormCDRipper;True"));
    }
}

TEST(SharedServices, OpenWebBrowserReportsTheDesktopsAnswer) {
    RecordingDesktop desktop;
    // RecordingDesktop answers in place of the desktop and lists each target it opened.
    EXPECT_TRUE(OpenWebBrowser("https://www.brellick.example/"));
    // A local path that does not exist is refused without being opened, so it is not in the opened
    // list.
    EXPECT_FALSE(OpenWebBrowser("/no/such/folder/index.htm"));
    // Once the desktop declines, every open reports false, the empty target as well.
    desktop.webOpens = false;
    EXPECT_FALSE(OpenWebBrowser("mailto:support@brellick.example"));
    EXPECT_FALSE(OpenWebBrowser(""));
    EXPECT_EQ(desktop.opened, QStringList{"https://www.brellick.example/"});
}

TEST(SharedServices, ColourValuesPaintAsColoursAndSystemColoursFromThePalette) {
    QPalette palette;
    palette.setColor(QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::Button, QColor(4, 5, 6));
    palette.setColor(QPalette::Base, QColor(7, 8, 9));
    // Colour values keep red in the low byte, then green, then blue: 255 is pure red and
    // 0x00C00000 is blue 0xC0.
    EXPECT_EQ(PaintColour(255, palette), QColor(255, 0, 0));
    EXPECT_EQ(PaintColour(0x00C00000, palette), QColor(0, 0, 0xC0));
    EXPECT_EQ(PaintColour(0x808080, palette), QColor(128, 128, 128));
    // Values with the top bit set are system colours, painted from the given palette: window text
    // from Text, button face from Button and window background from Base.
    EXPECT_EQ(PaintColour(static_cast<int32_t>(0x80000008), palette), QColor(1, 2, 3));  // window text
    EXPECT_EQ(PaintColour(static_cast<int32_t>(0x8000000F), palette), QColor(4, 5, 6));  // button face
    EXPECT_EQ(PaintColour(static_cast<int32_t>(0x80000005), palette), QColor(7, 8, 9));  // window background
    // ColourValue is the reverse mapping: red 0x12 goes to the low byte and blue 0x56 to the high
    // one.
    EXPECT_EQ(ColourValue(QColor(0x12, 0x34, 0x56)), 0x563412);
    // White, 0xFFFFFF, has the top bit clear, so it is an ordinary colour.
    EXPECT_FALSE(IsSystemColour(ColourValue(QColor(255, 255, 255))));
}

}  // namespace
