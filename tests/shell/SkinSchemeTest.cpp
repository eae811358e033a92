/*
 * Tests reading a scheme's Settings.ini into SkinSettings with a default for each key, loading
 * scheme pictures with numbered SvError failures, and turning stored colour values into QColor.
 * The ShippedSchemes fixture points the application path at the build folder, so the schemes built
 * beside the program are checked. For each of them, every listed picture must load, the title and
 * label colours must contrast, and the title-bar buttons must not overlap. The last test loads a
 * window under one scheme, switches the scheme option, calls SkinForms and checks that the title
 * picture and title label follow the new scheme.
 */
#include "SkinFixture.h"

#include "foundation/AppPaths.h"
#include "foundation/Errors.h"
#include "options/ProgramOptions.h"
#include "foundation/Twips.h"
#include "shell/SkinScheme.h"
#include "shell/ui/Skins.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Fails the calling test if the file cannot be opened for writing; ASSERT_TRUE returns only from
// this helper, so the caller goes on after such a failure.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
}  // namespace

TEST(SkinScheme, SettingsAreReadWithTheirDefaults) {
    TempHome home;
    const QString ini = home.file(QStringLiteral("Settings.ini"));
    WriteFile(ini,
              "[colours]\nlabelforecolor = 255\nTitleForeColor=\nButtonForeColor=\"-16777216\"\n"
              "[Positions]\r\nTitleFromLeft=120.5\r\nCloseFromTop=\r\n");
    SkinSettings s;
    ReadSkinSettings(ini, s);
    EXPECT_EQ(s.LabelForeColor, 255);  // names match whatever their case
    EXPECT_EQ(s.TitleForeColor, 0);    // empty: the default
    EXPECT_EQ(s.ButtonForeColor, -16777216);
    // Absent keys get their defaults from ReadSkinSettings itself, not from SkinSettings'
    // construction, as the failed read below shows with 0.
    EXPECT_EQ(s.TextBoxBackColor, 16777215);
    EXPECT_EQ(s.ListBoxBackColor, 16777215);
    EXPECT_EQ(s.TitleFromLeft, 120.5f);
    EXPECT_EQ(s.TitleFromTop, 50.0f);
    EXPECT_EQ(s.CloseFromTop, 40.0f);
    EXPECT_EQ(s.MaximiseFromRight, 550.0f);

    SkinSettings missing;
    // A settings file that does not exist raises no error and yields every default checked here.
    ReadSkinSettings(home.file(QStringLiteral("none.ini")), missing);
    EXPECT_EQ(missing.TextBoxBackColor, 16777215);
    EXPECT_EQ(missing.MinimiseFromRight, 750.0f);
    EXPECT_EQ(missing.CloseFromRight, 350.0f);

    // A value that does not convert stops the reading; what came before stays.
    WriteFile(ini, "[Colours]\nLabelForeColor=128\nTitleForeColor=light\n");
    SkinSettings bad;
    EXPECT_THROW(ReadSkinSettings(ini, bad), SvError);
    EXPECT_EQ(bad.LabelForeColor, 128);
    // Reading stopped at TitleForeColor, so this later key never received its default and keeps
    // the constructed 0.
    EXPECT_EQ(bad.TextBoxBackColor, 0);
}

TEST(SkinScheme, PicturesThatAreMissingOrNotPicturesAreNumberedErrors) {
    TempHome home;
    try {
        // TempHome starts empty, so this path names no file.
        LoadSkinPicture(home.file(QStringLiteral("TitleBar.jpg")));
        ADD_FAILURE();
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::FileNotFound);
    }
    WriteFile(home.file(QStringLiteral("ButtonUP.Jpg")), "this is no picture");
    try {
        LoadSkinPicture(home.file(QStringLiteral("ButtonUP.Jpg")));
        ADD_FAILURE();
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidPicture);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Invalid picture ("))) << e.description().toStdString();
    }
}

TEST(SkinScheme, PlatformColourValuesHoldRedInTheLowestByte) {
    EXPECT_EQ(ColorFromValue(255), QColor(255, 0, 0));
    // Traced: the lowest byte 0x40 is red, the next byte 0x80 is green, and 0xFF is blue.
    EXPECT_EQ(ColorFromValue(0x00FF8040), QColor(0x40, 0x80, 0xFF));
}

// The schemes built beside the program.
class ShippedSchemes : public ::testing::Test {
protected:
    // Points the application path at the build's binary folder, where AvailableSkinSchemes finds
    // the shipped schemes; TearDown clears it again.
    void SetUp() override { SetAppPathForTesting(QStringLiteral(SV_BIN_DIR)); }
    void TearDown() override {
        // Deletes every tool window a test loaded, and FlushDeletes runs the deferred deletions
        // before the application path is reset.
        for (IToolWindow* w : WindowRegistry::Loaded()) delete dynamic_cast<QWidget*>(w);
        FlushDeletes();
        SetAppPathForTesting(QString());
    }
    ScopedOptions options;
};

TEST_F(ShippedSchemes, EverySchemeHasItsPicturesAndSettings) {
    const QStringList schemes = AvailableSkinSchemes();
    EXPECT_TRUE(schemes.contains(QStringLiteral("Fun Blue")));
    EXPECT_TRUE(schemes.contains(QStringLiteral("Slate")));
    for (const QString& scheme : schemes) {
        SCOPED_TRACE(scheme.toStdString());
        // The scheme option is switched to each scheme in turn while that scheme's files are
        // checked.
        Options().Preferences.strSkinScheme = scheme;
        for (const QString& file : SkinPictureFiles()) {
            const QImage image = LoadSkinPicture(SkinSchemeFolder(scheme) + QLatin1Char('/') + file);
            EXPECT_FALSE(image.isNull()) << file.toStdString();
        }
        EXPECT_EQ(LoadSkinPicture(SkinSchemeFolder(scheme) + QStringLiteral("/800x600.Jpg")).size(), QSize(800, 600));
        const QString ini = SkinSchemeFolder(scheme) + QStringLiteral("/Settings.ini");
        ASSERT_TRUE(QFile::exists(ini));
        SkinSettings s;
        ReadSkinSettings(ini, s);
        // Light title text on a dark bar, dark labels on a light background.
        EXPECT_GT(ColorFromValue(s.TitleForeColor).lightness(), 200);
        EXPECT_LT(ColorFromValue(s.LabelForeColor).lightness(), 80);
        // The three title-bar buttons do not overlap.
        const int button = LoadSkinPicture(SkinSchemeFolder(scheme) + QStringLiteral("/CloseUP.Jpg")).width() * 15;
        EXPECT_GE(s.MinimiseFromRight - s.MaximiseFromRight, button);
        EXPECT_GE(s.MaximiseFromRight - s.CloseFromRight, button);
        EXPECT_GE(s.CloseFromRight, button);
    }
}

TEST_F(ShippedSchemes, AWindowFollowsASwitchBetweenThem) {
    ScriptedUi ui;
    TempHome home;
    Options().Preferences.blnUseSkins = true;
    Options().Preferences.strSkinScheme = QStringLiteral("Fun Blue");
    auto* w = new TestWindow;
    w->Load(true);
    // ScriptedUi records any message the code would show; an empty list means loading raised none,
    // otherwise the first prompt is printed.
    ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].prompt.toStdString();
    // Samples the title-bar picture at (400, 13) so its colour can be compared after the switch.
    const QColor blueTitle = w->ImageTitleBar->Picture().toImage().pixelColor(400, 13);
    const int blueTitleLeft = w->LabelTitle->x();

    Options().Preferences.strSkinScheme = QStringLiteral("Slate");
    // SkinForms re-dresses the loaded window with the newly chosen scheme, and the title label is
    // then placed from the global settings.
    SkinForms();
    ASSERT_TRUE(ui.shown.empty()) << ui.shown[0].prompt.toStdString();
    const QColor slateTitle = w->ImageTitleBar->Picture().toImage().pixelColor(400, 13);
    // Fun Blue's bar must be clearly bluer than red, while Slate's blue and red channels stay
    // within 40 of each other.
    EXPECT_GT(blueTitle.blue() - blueTitle.red(), 60);
    EXPECT_LT(std::abs(slateTitle.blue() - slateTitle.red()), 40);
    EXPECT_NE(w->LabelTitle->x(), blueTitleLeft);
    EXPECT_EQ(w->LabelTitle->x(), TwipsToPixelsX(gudtSkinSettings.TitleFromLeft));
}
