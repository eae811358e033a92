// The two catalogue header dialogs: the stored values come back into the
// controls (an unticked title included), OK stores exactly the header's keys
// in its own section and reloads the option record, Cancel stores nothing, a
// fill that is no colour is refused at OK, the enabling rules of each dialog,
// the font buttons through the font dialog, and the help topics.

#include "cataloguer/ui/HTMLFontDialog.h"
#include "cataloguer/ui/HeaderOptionsDialogs.h"

#include "foundation/FirstRun.h"
#include "options/ProgramOptions.h"
#include "foundation/ReadOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/ui/QtDialogs.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedUi.h"
#include "support/StoreEntries.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The store section the HTML header dialog writes to. The text dialog's section follows, and the
// tests check that OK in one dialog leaves the other section as it was.
const QString kHTML = QStringLiteral("MusicCataloguerHTML");
const QString kText = QStringLiteral("MusicCataloguerText");

// Every key and value of a section as the store file holds them.
QMap<QString, QString> Section(const QString& section) {
    // The store file is read directly rather than through the option record, so the map holds
    // exactly the keys that OK wrote. A key that appears twice keeps its last value, because
    // QMap::insert replaces.
    QMap<QString, QString> entries;
    for (const StoreEntry& e : StoreSectionEntries(SettingsStorePath(), section)) entries.insert(e.key, e.value);
    return entries;
}

// These are the eleven keys both header dialogs store at OK. The tests first set each one to "1"
// and then overwrite the few a test changed. "TitleText" is among them only so that it gets a
// slot; every test that uses this list replaces its value.
QStringList HeaderKeys() {
    return {"HeaderTitle",      "TitleText",        "CollectionProps", "TotalNumFiles",
            "TotalSizeFiles",   "TotalLengthFiles", "ListProps",       "ListCreationDate",
            "ListCreationTime", "NumPagesInList",   "ColumnHeadings"};
}

// Each test expects the sections to start empty (see the refused OK below). The US string table is
// set so that titles and prompts compare against English text.
class HeaderDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { SetStringTableLanguage(StringTableLanguage::US); }

    TempHome home;
    ScopedOptions options;
    ScriptedUi ui;
    ScriptedDialogs dialogs;
};

// These are the ten check boxes in the order the dialog shows them. On a first run, every one of
// them is expected to be ticked and enabled.
std::vector<QCheckBox*> Checks(const CataloguerHeaderDialog& d) {
    return {d.CheckTitle,
            d.CheckCollectionProperties,
            d.CheckTotalNumFiles,
            d.CheckTotalSizeFiles,
            d.CheckTotalLengthFiles,
            d.CheckListProperties,
            d.CheckListCreationDate,
            d.CheckListCreationTime,
            d.CheckNumPagesInList,
            d.CheckColumnHeadings};
}

TEST_F(HeaderDialogsTest, HTMLHeaderOpensOnTheFirstRunValues) {
    // The first-run values must be stored before the dialog is built, because construction reads
    // its controls from the store.
    InitialiseFirstTimeOptions();
    DialogHTMLCataloguerHeader d;
    EXPECT_EQ(d.windowTitle(), "HTML Cataloger Header Options");
    EXPECT_EQ(d.FrameHeader->title(), "Header (appears at the top of each page):");
    EXPECT_EQ(d.ComboPageLinks->currentText(), "top and bottom of each page");
    for (QCheckBox* box : Checks(d)) {
        EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_EQ(d.TextTitle->text(), "My Music Collection");
    EXPECT_TRUE(d.TextTitle->isEnabled());
    EXPECT_EQ(d.LabelFont[1]->text(), "Font: Tahoma, Size +2, Colour lime, Bold");
    EXPECT_EQ(d.LabelFont[4]->text(), "Font: Comic Sans MS, Size Default, Colour lime");
    // Swatches are compared after masking to the low 24 bits, so anything SwatchColour holds above
    // them is ignored.
    const int32_t swatches[5] = {0x000000, 0x000000, 0x000000, 0x006400, 0x006400};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(d.ComboFill[n]->count(), 141);
        EXPECT_EQ(SwatchColour(d.PictureFill[n]) & 0xFFFFFF, swatches[n]) << n;
        EXPECT_EQ(d.BtnChangeFont[n]->text(), "Change Font...");
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(HeaderDialogsTest, HTMLHeaderOKStoresExactlyItsKeysAndReloadsTheRecord) {
    // The section is captured first so that the expected map only adds to what was already stored.
    const QMap<QString, QString> before = Section(kHTML);
    auto d = std::make_unique<DialogHTMLCataloguerHeader>();
    d->ComboPageLinks->setCurrentIndex(1);
    d->TextTitle->setText("Shelf & <Crate>");
    d->CheckTotalSizeFiles->setChecked(false);
    d->CheckListCreationTime->setChecked(false);
    d->CheckColumnHeadings->setChecked(false);
    d->LabelFont[2]->setText("Font: Arial, Size 3, Colour navy, Italic");
    d->ComboFill[0]->setEditText("00ff00");
    // Leaving the fill box normalises a bare hex value by adding the "#" and repaints its swatch.
    // Fill 3 below is never left, so "NavY" reaches OK and is stored with its capitals unchanged.
    d->ComboFill_LostFocus(0);
    EXPECT_EQ(d->ComboFill[0]->currentText(), "#00ff00");
    EXPECT_EQ(SwatchColour(d->PictureFill[0]) & 0xFFFFFF, 0x00FF00);
    d->ComboFill[3]->setEditText("NavY");
    d->OKButton->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.shown.empty());

    // OK writes all five fonts and all five fills, even the untouched ones. Untouched fonts are
    // stored as the default description, and untouched fills as empty strings. It also adds
    // "PageLinksAppear" for the HTML dialog only.
    QMap<QString, QString> expected = before;
    for (const QString& key : HeaderKeys()) expected.insert(key, "1");
    expected.insert("PageLinksAppear", "1");
    expected.insert("TitleText", "Shelf & <Crate>");
    expected.insert("TotalSizeFiles", "0");
    expected.insert("ListCreationTime", "0");
    expected.insert("ColumnHeadings", "0");
    for (int n = 0; n < 5; ++n) {
        expected.insert(QStringLiteral("HeaderFont%1").arg(n), "Font: Default, Size Default, Colour Default");
        expected.insert(QStringLiteral("HeaderColour%1").arg(n), "");
    }
    expected.insert("HeaderFont2", "Font: Arial, Size 3, Colour navy, Italic");
    expected.insert("HeaderColour0", "#00ff00");
    expected.insert("HeaderColour3", "NavY");
    EXPECT_EQ(Section(kHTML), expected);
    // The text section must stay empty, which shows that the HTML dialog writes only under its own
    // name.
    EXPECT_TRUE(Section(kText).isEmpty());

    // After OK, the option record is reloaded, so the stored title, ticks, font and fill are
    // visible here without reopening anything.
    const CataloguerHTMLOptions& record = Options().CataloguerHTML;
    EXPECT_EQ(record.lngPageLinksAppear, 1);
    EXPECT_EQ(record.strHTMLTitleText, "Shelf & <Crate>");
    EXPECT_FALSE(record.blnHTMLTotalSizeFiles);
    EXPECT_TRUE(record.blnHTMLTotalNumFiles);
    EXPECT_FALSE(record.blnHTMLColumnHeadings);
    EXPECT_EQ(record.strHeaderFont[2], "Font: Arial, Size 3, Colour navy, Italic");
    EXPECT_EQ(record.strHeaderColour[3], "NavY");

    // A fresh dialog reads back what the first one saved. The settings taken from both must match,
    // which proves the store round trip loses nothing.
    DialogHTMLCataloguerHeader again;
    EXPECT_EQ(TakeHTMLHeaderSettings(again.Controls()), TakeHTMLHeaderSettings(d->Controls()));
}

TEST_F(HeaderDialogsTest, AStoredUntickedTitleComesBackUnticked) {
    // Both dialogs, with an emptied title (as OK leaves it) and with a title
    // text kept by hand in the store.
    for (const QString& stored : {QString(), QStringLiteral("Kept")}) {
        SCOPED_TRACE(stored.toStdString());
        // Both sections get the same unticked title, so each dialog kind finds it under its own
        // name.
        for (const QString& section : {kHTML, kText}) {
            SaveOptionSetting(section, "HeaderTitle", "0", SettingType::String);
            SaveOptionSetting(section, "TitleText", stored, SettingType::String);
        }
        DialogHTMLCataloguerHeader html;
        DialogTextCataloguerHeader text;
        // Both dialogs are driven through the shared base class, so one set of checks covers both.
        for (CataloguerHeaderDialog* d :
             {static_cast<CataloguerHeaderDialog*>(&html), static_cast<CataloguerHeaderDialog*>(&text)}) {
            EXPECT_FALSE(d->CheckTitle->isChecked()) << d->objectName().toStdString();
            EXPECT_FALSE(d->TextTitle->isEnabled());
            // The stored text comes back as it was, even though the box is disabled. An empty
            // string and a kept title behave the same way.
            EXPECT_EQ(d->TextTitle->text(), stored);
        }
    }
}

TEST_F(HeaderDialogsTest, OKWithAnUntickedTitleStoresAnEmptyTitleInItsOwnSectionOnly) {
    // The preset lives only in the HTML section. It must still be the sole key there after the
    // text dialog's OK.
    SaveOptionSetting(kHTML, "TitleText", "HTML title", SettingType::String);
    auto d = std::make_unique<DialogTextCataloguerHeader>();
    EXPECT_EQ(d->windowTitle(), "Text Cataloger Header Options");
    d->CheckTitle->setChecked(false);
    EXPECT_FALSE(d->TextTitle->isEnabled());
    d->OKButton->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // The text dialog stores just the header keys: no page links, no fonts, no fills. An unticked
    // title also empties its TitleText.
    QMap<QString, QString> expected;
    for (const QString& key : HeaderKeys()) expected.insert(key, "1");
    expected.insert("HeaderTitle", "0");
    expected.insert("TitleText", "");
    EXPECT_EQ(Section(kText), expected);
    EXPECT_EQ(Section(kHTML), (QMap<QString, QString>{{"TitleText", "HTML title"}}));
    EXPECT_FALSE(Options().CataloguerText.blnHeaderTitle);
    EXPECT_EQ(Options().CataloguerText.strTitleText, "");

    DialogTextCataloguerHeader again;
    EXPECT_FALSE(again.CheckTitle->isChecked());
    EXPECT_FALSE(again.TextTitle->isEnabled());
    EXPECT_EQ(again.TextTitle->text(), "");
}

TEST_F(HeaderDialogsTest, EnablingRulesOfEachDialog) {
    DialogHTMLCataloguerHeader html;
    DialogTextCataloguerHeader text;
    for (CataloguerHeaderDialog* d :
         {static_cast<CataloguerHeaderDialog*>(&html), static_cast<CataloguerHeaderDialog*>(&text)}) {
        SCOPED_TRACE(d->objectName().toStdString());
        // The loop compares addresses to tell which dialog it holds, since both are reached
        // through the base pointer.
        const bool isHTML = d == &html;
        d->CheckCollectionProperties->setChecked(false);
        for (QCheckBox* box : {d->CheckTotalNumFiles, d->CheckTotalSizeFiles, d->CheckTotalLengthFiles})
            EXPECT_FALSE(box->isEnabled());
        d->CheckCollectionProperties->setChecked(true);
        EXPECT_TRUE(d->CheckTotalLengthFiles->isEnabled());

        // The creation date governs the creation time in the HTML dialog only.
        d->CheckListCreationDate->setChecked(false);
        // Unticking the date disables the time in the HTML dialog only. In the text dialog the
        // time stays enabled.
        EXPECT_EQ(d->CheckListCreationTime->isEnabled(), !isHTML);
        EXPECT_TRUE(d->CheckNumPagesInList->isEnabled());
        d->CheckListProperties->setChecked(false);
        for (QCheckBox* box : {d->CheckListCreationDate, d->CheckListCreationTime, d->CheckNumPagesInList})
            EXPECT_FALSE(box->isEnabled());
        // A tick of the list check enables all three, the time included.
        d->CheckListProperties->setChecked(true);
        for (QCheckBox* box : {d->CheckListCreationDate, d->CheckListCreationTime, d->CheckNumPagesInList})
            EXPECT_TRUE(box->isEnabled());
    }

    // Loaded: the time is enabled exactly when the list check and the date are.
    SaveOptionSetting(kHTML, "ListCreationDate", "0", SettingType::String);
    SaveOptionSetting(kText, "ListCreationDate", "0", SettingType::String);
    DialogHTMLCataloguerHeader html2;
    DialogTextCataloguerHeader text2;
    EXPECT_FALSE(html2.CheckListCreationTime->isEnabled());
    EXPECT_TRUE(text2.CheckListCreationTime->isEnabled());
    // With the list properties stored unticked, the date and page boxes load disabled, whatever
    // their own stored values are.
    SaveOptionSetting(kHTML, "ListProps", "0", SettingType::String);
    DialogHTMLCataloguerHeader html3;
    EXPECT_FALSE(html3.CheckListCreationDate->isEnabled());
    EXPECT_FALSE(html3.CheckNumPagesInList->isEnabled());
}

TEST_F(HeaderDialogsTest, AFillThatIsNoColourIsRefusedAtOKAndCancelStoresNothing) {
    // The record is copied before the dialog opens, so the title can be checked for change after
    // Cancel.
    const CataloguerHTMLOptions before = Options().CataloguerHTML;
    auto d = std::make_unique<DialogHTMLCataloguerHeader>();
    d->TextTitle->setText("Changed");
    d->ComboFill[4]->setEditText("lime1");  // never left: OK checks it
    d->OKButton->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Invalid Color");
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->ComboFill[4]->currentText(), "lime1");
    // An empty section proves the refused OK stored nothing at all, not even the changed title or
    // the fills that are valid.
    EXPECT_TRUE(Section(kHTML).isEmpty());

    // The colour dialog fills the box; Cancel then drops everything.
    dialogs.answers.push_back(ScriptedDialogs::ChooseColour(0x000000FF));  // pure red
    d->PictureFill_Click(4);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].flags & Cdl::CCFullOpen, Cdl::CCFullOpen);
    // The chosen colour enters the box as "#" followed by upper-case hex digits.
    EXPECT_EQ(d->ComboFill[4]->currentText(), "#FF0000");
    // No answer is queued any more, so this second opening is the cancelled one. The box must keep
    // the earlier pick.
    d->PictureFill_Click(4);  // cancelled: nothing changes
    EXPECT_EQ(d->ComboFill[4]->currentText(), "#FF0000");
    d->CancelButton->click();
    EXPECT_TRUE(Section(kHTML).isEmpty());
    EXPECT_EQ(Options().CataloguerHTML.strHTMLTitleText, before.strHTMLTitleText);

    // A stored fill that is no colour is reported while loading.
    ui.shown.clear();
    SaveOptionSetting(kHTML, "HeaderColour2", "notacolour", SettingType::String);
    DialogHTMLCataloguerHeader loaded;
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Invalid Color");
    // A stored fill that is no colour is warned about but still shown as it was stored, not
    // replaced.
    EXPECT_EQ(loaded.ComboFill[2]->currentText(), "notacolour");
}

TEST_F(HeaderDialogsTest, ChangeFontEditsTheSectionsLabelThroughTheFontDialog) {
    auto d = std::make_unique<DialogHTMLCataloguerHeader>();
    // The font dialog is modal: answer it once it shows.
    auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* font = qobject_cast<DialogHTMLFont*>(QApplication::activeModalWidget());
            ASSERT_NE(font, nullptr);
            font->TextSize->setText("+3");
            // Style row 3 is the one that gives "Bold Italic" in the built description checked
            // below.
            font->ListStyles->setCurrentRow(3);
            (ok ? font->OKButton : font->CancelButton)->click();
        });
    };
    answer(false);
    d->BtnChangeFont_Click(3);
    // Cancel in the font dialog leaves the header's label at its default description, so the size
    // and style typed into the font dialog never reach it.
    EXPECT_EQ(d->LabelFont[3]->text(), "Font: Default, Size Default, Colour Default");
    answer(true);
    d->BtnChangeFont_Click(3);
    // OK rewrites only the label. Nothing reaches the store until the header's own OK.
    EXPECT_EQ(d->LabelFont[3]->text(), "Font: Default, Size +3, Colour Default, Bold Italic");
    // The header's Cancel drops the new font with everything else.
    d->CancelButton->click();
    EXPECT_TRUE(Section(kHTML).isEmpty());
}

TEST_F(HeaderDialogsTest, HelpTopicsOfTheControls) {
    DialogHTMLCataloguerHeader html;
    // The HTML dialog maps its title controls to one topic and its buttons and fill boxes to
    // another.
    EXPECT_EQ(html.HelpTopicOf(html.CheckTitle), 15);
    EXPECT_EQ(html.HelpTopicOf(html.ComboPageLinks), 15);
    EXPECT_EQ(html.HelpTopicOf(html.TextTitle), 15);
    EXPECT_EQ(html.HelpTopicOf(html.OKButton), 19);
    EXPECT_EQ(html.HelpTopicOf(html.CancelButton), 19);
    EXPECT_EQ(html.HelpTopicOf(html.BtnChangeFont[0]), 19);
    // The fill combo's inner line edit is asked as well as the dialog's buttons, and it reports
    // the same topic as them.
    EXPECT_EQ(html.HelpTopicOf(html.ComboFill[2]->lineEdit()), 19);
    DialogTextCataloguerHeader text;
    // The text dialog gives its own topic, different from the HTML dialog's, for the OK button and
    // the title check.
    EXPECT_EQ(text.HelpTopicOf(text.OKButton), 16);
    EXPECT_EQ(text.HelpTopicOf(text.CheckTitle), 16);
}

}  // namespace
