// The option dialogs' OK into a settings folder that cannot be made again
// (a file stands in its place): whichever dialog it is, one box says which
// settings were not saved and that the earlier options stay in force, and
// they do; Cancel's box, which concerns the dialog's place alone, says
// nothing of the options.  The HTML Font dialog the Options dialog opens
// changes the font that dialog shows, which the Options dialog's own OK puts
// in force: after the box, it shows the earlier font and puts that one in
// force.

#include "cataloguer/ui/HTMLFontDialog.h"
#include "cataloguer/ui/HeaderOptionsDialogs.h"
#include "cataloguer/ui/PagePropertiesDialog.h"
#include "coordinator/ui/AdvancedOptionsDialog.h"
#include "encoder/ui/EncoderOptionsDialog.h"
#include "options/MainOptions.h"
#include "options/ProgramOptions.h"
#include "options/ui/OptionsDialog.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "support/ModalDialogs.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

std::string Shown(const ScriptedUi& ui) {
    std::string text;
    for (const ShownBox& b : ui.shown) text += b.title.toStdString() + ": " + b.prompt.toStdString() + "\n";
    return text;
}

// Shown and active, as the user has it in front of them.
void Present(QDialog& d) {
    d.show();
    d.activateWindow();
    QApplication::setActiveWindow(&d);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Where a case's dialogs are opened from: the Options dialog, for the font
// dialog it opens, made at the case's first dialog and open to its end.
struct Opener {
    std::unique_ptr<DialogOptions> options;
};

// Opens a new dialog as its opener does, shown and active, and runs `act`
// on it.
using UseDialog = std::function<void(Opener&, const std::function<void(QDialog&)>& act)>;

struct OptionDialogCase {
    const char* name;
    UseDialog use;
    // Sets the dialog's value to `value`.
    std::function<void(QDialog&, int value)> choose;
    // The value in force; for a dialog whose opener puts its choice in force
    // (the font dialog of the Options dialog), the value the opener shows.
    std::function<int(Opener&)> inForce;
    // For such a dialog: with the store working again, the opener's OK, and
    // the value then in force.  Null where the dialog's own OK puts it there.
    std::function<int(Opener&)> applied = nullptr;
};

template <class Dialog>
Dialog& As(QDialog& d) {
    return dynamic_cast<Dialog&>(d);
}

// A dialog made new each time, as its opener makes it.
template <class Dialog>
UseDialog Own() {
    return [](Opener&, const std::function<void(QDialog&)>& act) {
        Dialog d;
        Present(d);
        act(d);
    };
}

// The HTML Font dialog as the Options dialog's Change Font button opens it,
// on the list text's font.
void FontFromTheOptionsDialog(Opener& o, const std::function<void(QDialog&)>& act) {
    if (!o.options) {
        // A program past its first run, whose options in force are the
        // store's, as at its start.
        SaveOptionSetting("Settings", "Initialised", "True", SettingType::String);
        GetMainOptions();
        o.options = std::make_unique<DialogOptions>();
        o.options->SelectTab(3);
        Present(*o.options);
    }
    OnNextModal(
        [&act](QDialog& d) {
            Present(d);
            act(d);
        },
        o.options.get());
    o.options->HtmlPage->BtnChangeFont->click();
}

// The number of the face "Face<n>" a font description names first, or -1.
int FaceNumber(const QString& description) {
    const QRegularExpressionMatch face = QRegularExpression(QStringLiteral("Face(\\d+)")).match(description);
    return face.hasMatch() ? face.captured(1).toInt() : -1;
}

const OptionDialogCase kCases[] = {
    {"Encoder Decoder Options", Own<DialogEncoderDecoderOptions>(),
     [](QDialog& d, int value) { As<DialogEncoderDecoderOptions>(d).SliderBitrate[0]->setValue(value); },
     [](Opener&) { return int(Options().EncoderDecoder.lngBitrate); }},
    {"Coordinator Advanced Options", Own<DialogFileNameTagCoordAdvOptions>(),
     [](QDialog& d, int value) {
         As<DialogFileNameTagCoordAdvOptions>(d).TextTrackNumLimit->setText(QString::number(value));
     },
     [](Opener&) { return int(Options().CoordinatorAdv.intTrackNumLimit); }},
    {"HTML Page Properties", Own<DialogHTMLPageProperties>(),
     [](QDialog& d, int value) { As<DialogHTMLPageProperties>(d).TextTitle->setText(QString::number(value)); },
     [](Opener&) { return Options().CataloguerHTML.strPageTitle.toInt(); }},
    {"HTML Header Options", Own<DialogHTMLCataloguerHeader>(),
     [](QDialog& d, int value) {
         auto& header = As<DialogHTMLCataloguerHeader>(d);
         header.CheckTitle->setChecked(true);
         header.TextTitle->setText(QString::number(value));
     },
     [](Opener&) { return Options().CataloguerHTML.strHTMLTitleText.toInt(); }},
    {"Text Header Options", Own<DialogTextCataloguerHeader>(),
     [](QDialog& d, int value) {
         auto& header = As<DialogTextCataloguerHeader>(d);
         header.CheckTitle->setChecked(true);
         header.TextTitle->setText(QString::number(value));
     },
     [](Opener&) { return Options().CataloguerText.strTitleText.toInt(); }},
    {"HTML Font from the Options dialog", FontFromTheOptionsDialog,
     [](QDialog& d, int value) {
         As<DialogHTMLFont>(d).ComboFontCombination->setEditText(QStringLiteral("Face%1, Other").arg(value));
     },
     [](Opener& o) { return FaceNumber(o.options->HtmlPage->LabelFont->text()); },
     [](Opener& o) {
         // A store past its first run, whose options would replace the font.
         QFile::remove(QFileInfo(SettingsStorePath()).path());
         SaveOptionSetting("Settings", "Initialised", "True", SettingType::String);
         o.options->OKButton->click();
         return FaceNumber(Options().CataloguerHTML.strListTextFont);
     }},
};

}  // namespace

TEST(OptionDialogsSettingsNotSaved, EveryOptionDialogsBoxSaysTheEarlierOptionsStayInForceAndTheyDo) {
    SetStringTableLanguage(StringTableLanguage::US);
    const QString earlier = GetResourceString(TextId::Common::EarlierOptionsStay);
    ASSERT_EQ(earlier, "The earlier options stay in force.");
    for (const OptionDialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        ScopedOptions options;
        ScriptedUi ui;
        ScriptedDialogs dialogs;
        Opener opener;
        // Chosen and stored while the store can take it.
        c.use(opener, [&](QDialog& d) {
            c.choose(d, 11);
            d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            EXPECT_EQ(d.result(), QDialog::Accepted) << Shown(ui);
        });
        ASSERT_TRUE(ui.shown.empty()) << Shown(ui);
        const int before = c.inForce(opener);
        ASSERT_EQ(before, 11);
        ASSERT_TRUE(home.BlockSettingsFolder());

        c.use(opener, [&](QDialog& d) {
            c.choose(d, 12);
            d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(c.inForce(opener), before);
        ASSERT_EQ(ui.shown.size(), 1u) << Shown(ui);
        EXPECT_EQ(ui.shown[0].title, "Settings Not Saved");
        const QStringList parts = ui.shown[0].prompt.split(QStringLiteral("\r\n"));
        EXPECT_TRUE(parts.value(0).startsWith("These settings could not be saved in ")) << Shown(ui);
        EXPECT_EQ(parts.last(), earlier) << Shown(ui);

        ui.shown.clear();
        c.use(opener, [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click(); });
        ASSERT_EQ(ui.shown.size(), 1u) << Shown(ui);
        EXPECT_FALSE(ui.shown[0].prompt.contains(QStringLiteral("options"))) << Shown(ui);

        if (!c.applied) continue;
        ui.shown.clear();
        EXPECT_EQ(c.applied(opener), before);
        EXPECT_TRUE(ui.shown.empty()) << Shown(ui);
    }
}
