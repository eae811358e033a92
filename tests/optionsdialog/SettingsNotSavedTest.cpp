// The option dialogs' OK into a settings folder that cannot be made again
// (a file stands in its place): whichever dialog it is, one box says which
// settings were not saved and that the earlier options stay in force, and
// they do; Cancel's box, which concerns the dialog's place alone, says
// nothing of the options.

#include "cataloguer/ui/HTMLFontDialog.h"
#include "cataloguer/ui/HeaderOptionsDialogs.h"
#include "cataloguer/ui/PagePropertiesDialog.h"
#include "coordinator/ui/AdvancedOptionsDialog.h"
#include "encoder/ui/EncoderOptionsDialog.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

struct OptionDialogCase {
    const char* name;
    // A new dialog, as its opener builds it.
    std::function<std::unique_ptr<QDialog>(QLabel& font)> open;
    // Sets the dialog's value to `value`.
    std::function<void(QDialog&, int value)> choose;
    // The value in force (-1 where the dialog changes none on its own).
    std::function<int()> inForce;
};

template <class Dialog>
Dialog& As(QDialog& d) {
    return dynamic_cast<Dialog&>(d);
}

const OptionDialogCase kCases[] = {
    {"Encoder Decoder Options", [](QLabel&) { return std::make_unique<DialogEncoderDecoderOptions>(); },
     [](QDialog& d, int value) { As<DialogEncoderDecoderOptions>(d).SliderBitrate[0]->setValue(value); },
     [] { return int(Options().EncoderDecoder.lngBitrate); }},
    {"Coordinator Advanced Options", [](QLabel&) { return std::make_unique<DialogFileNameTagCoordAdvOptions>(); },
     [](QDialog& d, int value) {
         As<DialogFileNameTagCoordAdvOptions>(d).TextTrackNumLimit->setText(QString::number(value));
     },
     [] { return int(Options().CoordinatorAdv.intTrackNumLimit); }},
    {"HTML Page Properties", [](QLabel&) { return std::make_unique<DialogHTMLPageProperties>(); },
     [](QDialog& d, int value) { As<DialogHTMLPageProperties>(d).TextTitle->setText(QString::number(value)); },
     [] { return Options().CataloguerHTML.strPageTitle.toInt(); }},
    {"HTML Header Options", [](QLabel&) { return std::make_unique<DialogHTMLCataloguerHeader>(); },
     [](QDialog& d, int value) {
         auto& header = As<DialogHTMLCataloguerHeader>(d);
         header.CheckTitle->setChecked(true);
         header.TextTitle->setText(QString::number(value));
     },
     [] { return Options().CataloguerHTML.strHTMLTitleText.toInt(); }},
    {"Text Header Options", [](QLabel&) { return std::make_unique<DialogTextCataloguerHeader>(); },
     [](QDialog& d, int value) {
         auto& header = As<DialogTextCataloguerHeader>(d);
         header.CheckTitle->setChecked(true);
         header.TextTitle->setText(QString::number(value));
     },
     [] { return Options().CataloguerText.strTitleText.toInt(); }},
    {"HTML Font",
     [](QLabel& font) {
         auto d = std::make_unique<DialogHTMLFont>();
         EXPECT_TRUE(d->Load(&font));
         return d;
     },
     [](QDialog& d, int value) {
         As<DialogHTMLFont>(d).ComboFontCombination->setEditText(QStringLiteral("Face%1, Other").arg(value));
     },
     [] { return -1; }},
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
        QLabel font(QStringLiteral("Font: Default, Size Default, Colour Default"));
        // Chosen and stored while the store can take it.
        {
            auto d = c.open(font);
            Present(*d);
            c.choose(*d, 11);
            d->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
            ASSERT_EQ(d->result(), QDialog::Accepted) << Shown(ui);
        }
        ASSERT_TRUE(ui.shown.empty()) << Shown(ui);
        const int before = c.inForce();
        if (before != -1) {
            ASSERT_EQ(before, 11);
        }
        ASSERT_TRUE(home.BlockSettingsFolder());

        auto d = c.open(font);
        Present(*d);
        c.choose(*d, 12);
        d->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(c.inForce(), before);
        ASSERT_EQ(ui.shown.size(), 1u) << Shown(ui);
        EXPECT_EQ(ui.shown[0].title, "Settings Not Saved");
        const QStringList parts = ui.shown[0].prompt.split(QStringLiteral("\r\n"));
        EXPECT_TRUE(parts.value(0).startsWith("These settings could not be saved in ")) << Shown(ui);
        EXPECT_EQ(parts.last(), earlier) << Shown(ui);

        ui.shown.clear();
        auto again = c.open(font);
        Present(*again);
        again->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        ASSERT_EQ(ui.shown.size(), 1u) << Shown(ui);
        EXPECT_FALSE(ui.shown[0].prompt.contains(QStringLiteral("options"))) << Shown(ui);
    }
}
