/*
 * Tests the skin engine's free functions: LoadSkin, SkinForms, RemoveTitleBar,
 * SystemMenuItemSelect, PaintForm and BackgroundCells. They check how a scheme's pictures, colours
 * and twip positions are put on a window, and what happens when the scheme, its settings file or a
 * picture is missing or a setting is bad. They also cover how the layout changes with skins
 * switched off and back on. Pictures are told apart by their fill colour through
 * SkinFolder::PictureNumber, and colours are read back from each widget's palette. SetUp also
 * resets the global gudtSkinSettings, so values loaded in one test do not carry into the next.
 */
#include "SkinFixture.h"

#include "foundation/Errors.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/Twips.h"
#include "foundation/ui/WindowPositions.h"
#include "shell/SkinScheme.h"
#include "shell/ui/Skins.h"

#include <QPointer>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Labels are checked through WindowText. Edit, combo and list controls are checked through their
// Text and Base roles.
QColor TextColour(const QWidget* w, QPalette::ColorRole role = QPalette::WindowText) {
    return w->palette().color(role);
}

class SkinEngine : public ::testing::Test {
protected:
    void SetUp() override {
        SetStringTableLanguage(StringTableLanguage::US);
        folder.UseScheme(QStringLiteral("Test Blue"), 0);
        // gudtSkinSettings is global and LoadSkin writes into it, so it is emptied before each
        // test.
        gudtSkinSettings = SkinSettings{};
    }
    void TearDown() override {
        for (IToolWindow* w : WindowRegistry::Loaded()) delete dynamic_cast<QWidget*>(w);
        FlushDeletes();
    }
    // This is a template so that a SkinHostWindow can be loaded the same way as a TestWindow.
    template <typename W = TestWindow>
    W* LoadedWindow(const QString& name = QStringLiteral("FormSkinTest")) {
        auto* w = new W(name);
        w->Load(true);
        return w;
    }
    SkinFolder folder;
    ScriptedUi ui;
};

}  // namespace

TEST_F(SkinEngine, SkinsOnDressTheWindowFromTheScheme) {
    TestWindow* w = LoadedWindow();
    // If a message was shown, its text is printed to explain the failure.
    ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Every picture went where its file name says.
    EXPECT_EQ(SkinFolder::PictureNumber(w->ImageTitleBar->Picture(), 0), 0);
    // ImageSkins[i] holds scheme picture i+1. Picture 0 is the title bar and picture 13 the
    // background.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(SkinFolder::PictureNumber(w->ImageSkins[i], 0), i + 1) << i;
    EXPECT_EQ(SkinFolder::PictureNumber(w->PictureBoxBackground, 0), 13);
    struct Shown {
        SkinImage* image;
        int picture;
    };
    // Each control shows one of the ImageSkins pictures. For example, the close button at rest
    // shows picture 5, which is ImageSkins[4], and while pressed it shows ImageSkins[5].
    for (const Shown& s :
         {Shown{w->ImageScan, 1}, Shown{w->ImageSub, 4}, Shown{w->ImageOptionA, 10}, Shown{w->ImageSystemMenu[0], 7},
          Shown{w->ImageSystemMenu[1], 11}, Shown{w->ImageSystemMenu[2], 5}})
        EXPECT_EQ(SkinFolder::PictureNumber(s.image->Picture(), 0), s.picture) << s.image->objectName().toStdString();

    // Colours by control type and tag.
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0), magenta(255, 0, 255),
        cyan(0, 255, 255);
    // DefaultIni's LabelForeColor=255 comes out as (255,0,0), so the low byte holds red. In the
    // same way 65280 is green, 16711680 is blue, 65535 is yellow, 16711935 is magenta and 16776960
    // is cyan.
    EXPECT_EQ(TextColour(w->LabelScan), blue);    // "Button"
    EXPECT_EQ(TextColour(w->LabelTitle), green);  // "Title"
    EXPECT_EQ(TextColour(w->LabelOptionA), red);  // "SkinLabel"
    EXPECT_EQ(TextColour(w->LabelPlain), red);    // untagged
    EXPECT_EQ(TextColour(w->LabelMenu[0]), red);  // menu bar
    EXPECT_EQ(TextColour(w->LabelInFrame), red);  // inside a frame
    EXPECT_EQ(TextColour(w->TextName, QPalette::Text), magenta);
    EXPECT_EQ(TextColour(w->TextName, QPalette::Base), yellow);
    EXPECT_EQ(TextColour(w->ComboRules, QPalette::Base), cyan);
    EXPECT_EQ(TextColour(w->ComboRules, QPalette::Text), magenta);
    EXPECT_EQ(TextColour(w->ListFiles, QPalette::Base), cyan);

    // Settings and the chrome positions they give.
    EXPECT_EQ(gudtSkinSettings.ButtonDownForeColor, 8421504);
    EXPECT_EQ(gudtSkinSettings.CloseFromRight, 600.0f);
    // Positions are in twips at 15 per pixel: title 300/15=20 and 60/15=4, close 600/15=40 and
    // 45/15=3, minimise 1200/15=80. Both buttons are measured from the right edge of the 660-pixel
    // width.
    w->resize(660, 400);
    EXPECT_EQ(w->LabelTitle->pos(), QPoint(20, 4));
    EXPECT_EQ(w->ImageSystemMenu[2]->pos(), QPoint(660 - 40, 3));
    EXPECT_EQ(w->ImageSystemMenu[0]->pos(), QPoint(660 - 80, 3));

    // The background cells cover the screen.
    const QSize screen = w->screen()->size();
    // Screen pixels are turned into twips (×15), and the cell size of 12000×9000 twips is 800×600
    // pixels.
    EXPECT_EQ(w->BackgroundCellRects().size(),
              BackgroundCells(screen.width() * 15.0, screen.height() * 15.0, 12000, 9000).size());
}

TEST_F(SkinEngine, AMissingSchemeKeepsTheDesignedPicturesWithDefaultColoursAndPositions) {
    Options().Preferences.strSkinScheme = QStringLiteral("No Such Scheme");
    auto* w = new TestWindow;
    // cacheKey tells whether the pixmap is still the very one the window was built with.
    const qint64 designedTitle = w->ImageTitleBar->Picture().cacheKey();
    const qint64 designedButton = w->ImageSkins[0].cacheKey();
    w->Load(true);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(w->ImageTitleBar->Picture().cacheKey(), designedTitle);
    EXPECT_EQ(w->ImageSkins[0].cacheKey(), designedButton);
    EXPECT_EQ(TextColour(w->LabelPlain), QColor(Qt::black));
    EXPECT_EQ(TextColour(w->TextName, QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(TextColour(w->ListFiles, QPalette::Base), QColor(Qt::white));
    // Without a scheme the positions fall back to fixed defaults. The colours fall back to black
    // text on white boxes.
    EXPECT_EQ(gudtSkinSettings.TitleFromLeft, 240.0f);
    EXPECT_EQ(gudtSkinSettings.MinimiseFromRight, 750.0f);
    EXPECT_EQ(gudtSkinSettings.CloseFromTop, 40.0f);
}

TEST_F(SkinEngine, ASchemeWithoutSettingsUsesItsPicturesWithDefaults) {
    // A null ini means no Settings.ini is written, so only the pictures (variant 1) come from the
    // scheme.
    folder.AddScheme(QStringLiteral("Bare"), 1, QString());
    Options().Preferences.strSkinScheme = QStringLiteral("Bare");
    TestWindow* w = LoadedWindow();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(SkinFolder::PictureNumber(w->ImageScan->Picture(), 1), 1);
    EXPECT_EQ(TextColour(w->LabelScan), QColor(Qt::black));
    // The default 16777215 has every byte at 255, which is the same white that a missing scheme
    // gives text boxes.
    EXPECT_EQ(gudtSkinSettings.TextBoxBackColor, 16777215);
    EXPECT_EQ(gudtSkinSettings.MaximiseFromRight, 550.0f);
}

TEST_F(SkinEngine, AMissingPictureEndsTheDressingWithTheErrorOnItsTrail) {
    // The scheme keeps every picture except RestoreDN.Jpg.
    folder.AddScheme(QStringLiteral("Broken"), 1, SkinFolder::DefaultIni(), {QStringLiteral("RestoreDN.Jpg")});
    Options().Preferences.strSkinScheme = QStringLiteral("Broken");
    TestWindow* w = LoadedWindow();

    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Critical Error");
    // The error number the test expects is on the first line of the message, followed by the
    // missing file's name and the call trail.
    EXPECT_TRUE(ui.shown[0].prompt.startsWith("An error has occurred: 53\r\n")) << ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(ui.shown[0].prompt.contains("RestoreDN.Jpg"));
    EXPECT_TRUE(ui.shown[0].prompt.contains("|LoadSkin;FormSkinTest|Initialise;FormSkinTest;True"));
    EXPECT_TRUE(w->isVisible());
    // What came before the missing picture is loaded, nothing after it is done.
    EXPECT_EQ(SkinFolder::PictureNumber(w->ImageTitleBar->Picture(), 1), 0);
    // Pictures load in order. The title bar and ImageSkins[0..10] come from the scheme, and
    // ImageSkins[11], the missing file, stays null. The tiling and colouring steps that follow are
    // never reached.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(SkinFolder::PictureNumber(w->ImageSkins[i], 1), i + 1) << i;
    EXPECT_EQ(SkinFolder::PictureNumber(w->ImageSkins[11], 1), -1);
    EXPECT_TRUE(w->BackgroundCellRects().empty());
    EXPECT_NE(TextColour(w->LabelPlain), QColor(255, 0, 0));
}

TEST_F(SkinEngine, ABadSettingsValueIsReportedThroughTheIniReader) {
    // "blue" cannot be turned into a number for TitleForeColor.
    folder.AddScheme(QStringLiteral("Bad"), 0, QStringLiteral("[Colours]\r\nTitleForeColor=blue\r\n"));
    Options().Preferences.strSkinScheme = QStringLiteral("Bad");
    auto* w = new TestWindow;
    try {
        // LoadSkin is called directly, so the error reaches the test instead of being shown
        // through ScriptedUi as it is during Load.
        LoadSkin(w);
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::TypeMismatch);
        const QString d = e.description();
        // Inner frames are added to the trail first, so the ini reader's entry comes before
        // LoadSkin's.
        EXPECT_LT(d.indexOf("|LoadFromIni;Colours;TitleForeColor"), d.indexOf("|LoadSkin;FormSkinTest"));
    }
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SkinEngine, SkinsOffShowTheStandardControlsAndMoveTheWindowsOwnControlsUpOnce) {
    Options().Preferences.blnUseSkins = false;
    // This value would be overwritten if the settings were read. Keeping it shows that they are
    // not read with skins off.
    gudtSkinSettings.TitleFromLeft = 1234;  // not read with skins off
    // An unreadable setting is written as well. No error proves that Settings.ini is not parsed
    // with skins off.
    folder.AddScheme(QStringLiteral("Test Blue"), 0, QStringLiteral("[Colours]\r\nLabelForeColor=x\r\n"));
    TestWindow* w = LoadedWindow();
    ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].prompt.toStdString();

    EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(gudtSkinSettings.TitleFromLeft, 1234.0f);
    for (QWidget* chrome :
         std::initializer_list<QWidget*>{w->ImageTitleBar, w->LabelTitle, w->ImageSystemMenu[0], w->ImageSystemMenu[2],
                                         w->ImageScan, w->LabelScan, w->ImageSub, w->ImageOptionA, w->LabelOptionA})
        EXPECT_TRUE(chrome->isHidden()) << chrome->objectName().toStdString();
    for (QWidget* standard : std::initializer_list<QWidget*>{w->CmdScan, w->CheckSub, w->OptionA, w->FrameGroup})
        EXPECT_TRUE(standard->isVisible()) << standard->objectName().toStdString();

    // With skins off, controls move up by the title bar's height: LabelPlain from 100 to 100 −
    // bar.
    const int bar = w->ImageTitleBar->height();
    EXPECT_EQ(w->LabelPlain->y(), 100 - bar);
    EXPECT_EQ(w->CmdScan->y(), 60 - bar);
    EXPECT_EQ(w->FrameGroup->y(), 140 - bar);
    EXPECT_EQ(w->OptionA->y(), 60);       // option buttons keep their top
    EXPECT_EQ(w->LabelInFrame->y(), 30);  // moves with its frame only

    // Dressed plain again (a scheme change while skins are off): no second move.
    LoadSkin(w);
    EXPECT_EQ(w->LabelPlain->y(), 100 - bar);
    EXPECT_EQ(w->FrameGroup->y(), 140 - bar);
    EXPECT_TRUE(w->ImageTitleBar->isHidden());
    EXPECT_TRUE(w->CmdScan->isVisible());

    // Skins on again: the skinned layout comes back.
    folder.AddScheme(QStringLiteral("Test Blue"), 0);
    Options().Preferences.blnUseSkins = true;
    LoadSkin(w);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Turning skins back on adds the height back, so controls return to their designed tops.
    EXPECT_EQ(w->LabelPlain->y(), 100);
    EXPECT_EQ(w->FrameGroup->y(), 140);
    EXPECT_TRUE(w->ImageTitleBar->isVisible());
    EXPECT_TRUE(w->ImageScan->isVisible());
    EXPECT_TRUE(w->LabelTitle->isVisible());
    EXPECT_TRUE(w->CmdScan->isHidden());
    EXPECT_TRUE(w->FrameGroup->isHidden());
}

TEST_F(SkinEngine, SwitchingSkinsOffGivesBackThePlatformFrame) {
    TestWindow* w = LoadedWindow();
    ASSERT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    const int height = w->height();
    Options().Preferences.blnUseSkins = false;
    SkinForms();
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(w->isVisible());
    // With the platform frame back, the title bar height is the caption height in twips (pixels ×
    // 15).
    EXPECT_EQ(TitleBarHeight(w), std::lround(CaptionHeightPixels(w) * 15.0));
    // On and off again: the window ends the size it was.
    Options().Preferences.blnUseSkins = true;
    SkinForms();
    // Switching skins off and on again gives back the height the frame took, so the window ends
    // the same size.
    EXPECT_EQ(w->height(), height);
    EXPECT_EQ(TitleBarHeight(w), 0);
}

TEST_F(SkinEngine, SkinFormsRedressesEveryLoadedSkinnableWindowInTheNewScheme) {
    // At 15 twips per pixel, 450 puts the title at x=30 and 750 puts the close button 50 pixels
    // from the right.
    folder.AddScheme(QStringLiteral("Second"), 1,
                     QStringLiteral("[Positions]\r\nTitleFromLeft=450\r\nCloseFromRight=750\r\n"));
    auto* host = LoadedWindow<SkinHostWindow>(QStringLiteral("FormHost"));
    TestWindow* plain = LoadedWindow(QStringLiteral("FormPlain"));
    // A check box value of 1 shows picture 3, while an unticked box shows 4. An option set to true
    // shows 9, and an unset option shows 10.
    host->mcheckSub.SetValue(1);
    plain->mcheckSub.SetValue(1);
    plain->moptionA.SetValue(true);
    plain->hide();
    ASSERT_TRUE(ui.shown.empty());

    Options().Preferences.strSkinScheme = QStringLiteral("Second");
    SkinForms();
    ASSERT_TRUE(ui.shown.empty());
    for (TestWindow* w : {static_cast<TestWindow*>(host), plain}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // A window the user hid stays hidden, dressed all the same.
        EXPECT_EQ(w->isVisible(), w == host);
        EXPECT_EQ(SkinFolder::PictureNumber(w->ImageTitleBar->Picture(), 1), 0);
        EXPECT_EQ(w->LabelTitle->x(), 30);
        EXPECT_EQ(w->ImageSystemMenu[2]->x(), w->width() - 50);
        // Every check box and option shows its value again, on a window
        // with UpdateSkinControls and on one without.
        EXPECT_EQ(SkinFolder::PictureNumber(w->ImageSub->Picture(), 1), 3);
    }
    // SkinForms calls UpdateSkinControls once on the window that has it.
    EXPECT_EQ(host->updateCalls, 1);
    EXPECT_EQ(SkinFolder::PictureNumber(host->ImageOptionA->Picture(), 1), 10);
    EXPECT_EQ(SkinFolder::PictureNumber(plain->ImageOptionA->Picture(), 1), 9);
}

TEST_F(SkinEngine, RemoveTitleBarGivesTheCaptionHeightBackOnlyOnce) {
    auto* w = new TestWindow;
    w->show();
    const int height = w->height();
    // The first call shrinks the window by one caption height and leaves the sizing border on.
    RemoveTitleBar(w, false);
    EXPECT_EQ(w->height(), height - CaptionHeightPixels(w));
    EXPECT_TRUE(w->SizingBorder());
    // A second call only removes the sizing border. It does not take the caption height off again.
    RemoveTitleBar(w, true);
    EXPECT_EQ(w->height(), height - CaptionHeightPixels(w));
    EXPECT_FALSE(w->SizingBorder());

    auto* maximised = new TestWindow(QStringLiteral("FormMaximised"));
    maximised->showMaximized();
    const QSize size = maximised->size();
    // A maximised window becomes frameless but keeps its size.
    RemoveTitleBar(maximised, false);
    EXPECT_TRUE(maximised->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(maximised->size(), size);
}

TEST_F(SkinEngine, TheTitleBarButtonsMinimiseMaximiseRestoreAndClose) {
    QPointer<TestWindow> w = LoadedWindow();
    // Item 1 maximises, or restores when the window is already maximised. Item 0 minimises.
    SystemMenuItemSelect(w, 1);
    EXPECT_TRUE(w->isMaximized());
    SystemMenuItemSelect(w, 1);
    EXPECT_FALSE(w->isMaximized());
    SystemMenuItemSelect(w, 0);
    EXPECT_TRUE(w->isMinimized());
    // From minimised, item 1 maximises.
    SystemMenuItemSelect(w, 1);
    EXPECT_TRUE(w->isMaximized());
    // Item 7 changes nothing.
    SystemMenuItemSelect(w, 7);
    EXPECT_TRUE(w->isMaximized());
    // Item 2 closes the window through a deferred delete.
    SystemMenuItemSelect(w, 2);
    FlushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(WindowRegistry::Find(QStringLiteral("FormSkinTest")), nullptr);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SkinEngine, AWindowWithoutChromeIsStillColoured) {
    auto* dialog = new QWidget;
    dialog->setObjectName(QStringLiteral("DialogPlain"));
    auto* label = new QLabel(QStringLiteral("Name"), dialog);
    auto* text = new QLineEdit(dialog);
    // A plain QWidget with no title bar or skin controls still gets the scheme's label and text
    // box colours.
    LoadSkin(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(TextColour(label), QColor(255, 0, 0));
    EXPECT_EQ(TextColour(text, QPalette::Base), QColor(255, 255, 0));
    try {
        // PaintForm needs the window's skin members, so for this widget it throws MemberNotFound
        // with its own name at the end of the trail.
        PaintForm(dialog);
        ADD_FAILURE() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::MemberNotFound);
        EXPECT_TRUE(e.description().endsWith("|PaintForm;DialogPlain"));
    }
    // TearDown only deletes windows found in WindowRegistry, so this widget is deleted here.
    delete dialog;
}

TEST(SkinBackground, CellsCoverTheScreenColumnByColumn) {
    // The screen is 15360×11520 twips and each cell is 12000×9000. Columns start at x 0 and 12000
    // because 24000 is past 15360, and rows start at y 0 and 9000. Cells are listed one column at
    // a time.
    const std::vector<QPointF> cells = BackgroundCells(1024 * 15.0, 768 * 15.0, 800 * 15.0, 600 * 15.0);
    const std::vector<QPointF> expected = {{0, 0}, {0, 9000}, {12000, 0}, {12000, 9000}};
    EXPECT_EQ(cells, expected);
    // A corner exactly on the screen's edge is not beyond it.
    EXPECT_EQ(BackgroundCells(800, 600, 800, 600).size(), 4u);
    EXPECT_EQ(BackgroundCells(799, 599, 800, 600).size(), 1u);
}
