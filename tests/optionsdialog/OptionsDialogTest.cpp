// The Options dialog offscreen: every page's values through OK into the
// store and the option records, Cancel storing nothing, the rule editors,
// the column lists, the interlocks, the checks OK makes, and the keys.

#include "foundation/AppPaths.h"
#include "foundation/Help.h"
#include "foundation/IniFile.h"
#include "options/ProgramOptions.h"
#include "foundation/ReadOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "options/FileAssociations.h"
#include "cataloguer/ui/HTMLFontDialog.h"
#include "options/ui/OptionsDialog.h"
#include "scanning/engine/ScanRules.h"
#include "shell/menus/ui/OptionDialogs.h"
#include "shell/ui/ControlUtils.h"
#include "support/ModalDialogs.h"
#include "support/QtPrinters.h"
#include "support/RealKeys.h"
#include "support/RecordingDesktop.h"
#include "support/ScopedOptions.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedUi.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test runs in a fresh home folder with three skin folders, English strings, a store already
// past its first run and default option records. Message boxes, common dialogs and the desktop are
// scripted, so nothing real is shown or opened.
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The US string table makes titles and prompts compare to the English texts below.
        SetStringTableLanguage(StringTableLanguage::US);
        SetAppPathForTesting(home.path());
        // The preferences page lists the skin folders found under Skins, so these three folders
        // give its three schemes, in this order.
        for (const char* scheme : {"Deep Green", "Fun Blue", "Sunset"})
            QDir().mkpath(home.file(QStringLiteral("Skins/") + QLatin1String(scheme)));
        // The association refresher is swapped for one that does nothing, and the old one is kept
        // so TearDown can put it back.
        m_oldRefresher = SetAssociationRefresher([](const QString&) {});
        SetAssociationProgramPath(QStringLiteral("/opt/Sonivard/sonivard"));
        // Each beep is counted, so tests can check that a refused keystroke was signalled.
        SetBeepForTesting([this] { ++beeps; });
        // A store past its first run: the option readers add no first-run values.
        SaveOptionSetting("Settings", "Initialised", "True", SettingType::String);
        // Default records with skins on and Fun Blue chosen, so the Fun Blue row, the second,
        // opens ticked.
        Options() = OptionRecords{};
        Options().Preferences.blnUseSkins = true;
        Options().Preferences.strSkinScheme = QStringLiteral("Fun Blue");
    }
    void TearDown() override {
        // Restores each hook SetUp replaced, so later tests see the defaults again.
        SetAssociationRefresher(m_oldRefresher);
        SetAssociationProgramPath(QString());
        SetAppPathForTesting(QString());
        SetBeepForTesting({});
    }
    // Tabs are numbered from 1: tab 2 shows FrameOptions[1], while TabStripOptions->currentIndex
    // counts from 0.
    std::unique_ptr<DialogOptions> Open(int tab = 5) {
        auto d = std::make_unique<DialogOptions>();
        d->SelectTab(tab);
        return d;
    }
    // Reads the store file anew on each call. A missing key gives a null string, so a test can
    // tell "nothing stored" from an empty value.
    static QString Stored(const QString& section, const QString& key) {
        const auto doc = ReadIniFile(SettingsStorePath(), IniSyntax::Store);
        const QString* value = doc->value(section, key);
        return value ? *value : QString();
    }
    // Returns the texts of one column of the view's model, from top to bottom.
    static QStringList Rows(const QAbstractItemView* view, int column = 0) {
        QStringList rows;
        const QAbstractItemModel* m = view->model();
        for (int r = 0; r < m->rowCount(); ++r) rows << m->index(r, column).data().toString();
        return rows;
    }
    static QStringList Entries(const QComboBox* combo) {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        return entries;
    }
    // Makes the first row with that text current, failing the test when no row has it.
    static void Select(QAbstractItemView* view, const QString& name) {
        const QStringList rows = Rows(view);
        const int row = static_cast<int>(rows.indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        view->setCurrentIndex(view->model()->index(row, 0));
    }
    // setCurrentIndex alone emits no activated signal, so it is emitted by hand, as a user's pick
    // would emit it.
    static void Pick(QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Gives the widget focus and sends it a lone key press directly; no release follows.
    static void Key(QWidget* w, int key) {
        w->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    // The target is picked before the filter is typed, because picking a target cuts the filter to
    // that target's limits.
    void AddScanRule(DialogOptions& d, const char* choice, const char* scope, const char* filter, const char* target,
                     bool cs) {
        Pick(d.ScanPage->ComboScanRuleChoice, choice);
        Pick(d.ScanPage->ComboScanRuleScope, scope);
        Pick(d.ScanPage->ComboScanRuleTarget, target);
        d.ScanPage->TextScanRuleFilter->setText(filter);
        d.ScanPage->CheckCaseSensitive->setChecked(cs);
        d.ScanPage->BtnAddScanRule->click();
    }

    // ScriptedUi records each message box in shown and answers from ui.answers. beeps counts the
    // calls to the beep hook.
    TempHome home;
    ScopedOptions options;
    ScriptedUi ui;
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    int beeps = 0;

private:
    AssociationRefresher m_oldRefresher;
};

// Only the chosen page's frame is enabled, and selecting another tab moves the enabled state with
// it.
TEST_F(OptionsDialogTest, OpensInTheDesignStateOnTheChosenPageWithTheOtherPagesDisabled) {
    auto d = Open(2);
    EXPECT_EQ(d->windowTitle(), "Options");
    EXPECT_EQ(d->TabStripOptions->tabText(4), "&Preferences");
    EXPECT_EQ(d->FramesStack->currentWidget(), d->FrameOptions[1]);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d->FrameOptions[i]->isEnabled(), i == 1) << i;
    d->SelectTab(5);
    EXPECT_EQ(d->FramesStack->currentWidget(), d->FrameOptions[4]);
    EXPECT_FALSE(d->FrameOptions[1]->isEnabled());

    EXPECT_TRUE(d->PreferencesPage->CheckDisplayMessageBox->isChecked());
    EXPECT_FALSE(d->PreferencesPage->CheckRecycleBin->isChecked());
    EXPECT_TRUE(d->PreferencesPage->CheckSplashScreen->isChecked());
    EXPECT_TRUE(d->PreferencesPage->CheckUseSkins->isChecked());
    EXPECT_TRUE(d->PreferencesPage->CheckScanResultsFiles->isChecked());
    EXPECT_FALSE(d->PreferencesPage->CheckM3UPlaylistFiles->isChecked());
    EXPECT_EQ(Rows(d->PreferencesPage->ListViewSkinSchemes), (QStringList{"Deep Green", "Fun Blue", "Sunset"}));
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(d->ScanPage->CheckClearResults->isChecked());
    EXPECT_TRUE(d->ScanPage->CheckDontIncludeID3v2->isChecked());
    EXPECT_EQ(d->ScanPage->ComboScanFilter->currentText(), "*.mp3");
    EXPECT_EQ(d->CoordinatorPage->ComboFileNameFormat->currentText(), "%N2 - :%A: - %T");
    EXPECT_TRUE(d->CoordinatorPage->CheckSourceSeparator[0]->isChecked());
    EXPECT_FALSE(d->CoordinatorPage->CheckSourceSeparator[1]->isChecked());
    EXPECT_EQ(d->CoordinatorPage->LabelOrder[0]->text() + d->CoordinatorPage->LabelOrder[1]->text() +
                  d->CoordinatorPage->LabelOrder[2]->text(),
              "AlbumArtistTitle");
    EXPECT_TRUE(d->CoordinatorPage->OptionFileNamePref->isChecked());
    EXPECT_TRUE(d->CoordinatorPage->CheckDoubleBarrel->isChecked());
    // None of the 27 HTML columns is included at first, so sorting is off and cannot be switched
    // on.
    EXPECT_EQ(Rows(d->HtmlPage->ListNotIncludedHTML).size(), 27);
    EXPECT_TRUE(Rows(d->HtmlPage->ListIncludedHTML).isEmpty());
    EXPECT_FALSE(d->HtmlPage->Columns().sortBy->isChecked());
    EXPECT_FALSE(d->HtmlPage->Columns().sortBy->isEnabled());
    EXPECT_EQ(d->HtmlPage->Columns().order->currentIndex(), 0);
    EXPECT_EQ(d->HtmlPage->LabelFont->text(), "Font: Default, Size Default, Colour Default");
    EXPECT_EQ(d->HtmlPage->TextOutputFileNameExtension->text(), "html");
    EXPECT_EQ(d->HtmlPage->ComboFill->count(), 141);
    // The width spinner stays hidden until a click lands on the width column.
    EXPECT_FALSE(d->TextPage->UpDownWidthText->isVisible());
    EXPECT_TRUE(d->OKButton->isDefault());
    // Opening the dialog raised no message box.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(OptionsDialogTest, EveryPageStoredByOKIsReadBackByTheOptionReadersAndTheNextOpening) {
    auto d = Open(1);
    // Scanning centre
    d->ScanPage->CheckClearResults->setChecked(false);
    d->ScanPage->CheckIncludeID3v1->setChecked(false);
    d->ScanPage->ComboScanFilter->setEditText("*.wav");
    AddScanRule(*d, "Don't include files", "containing", "demo", "in File Name", false);
    // File name and tag coordinator
    d->SelectTab(2);
    // Clearing the box, emitting textEdited and setting the text stands for typing "%N - %T".
    // Losing focus then completes the mask.
    d->CoordinatorPage->ComboFileNameFormat->lineEdit()->setText("");
    emit d->CoordinatorPage->ComboFileNameFormat->lineEdit()->textEdited("%N - %T");
    d->CoordinatorPage->ComboFileNameFormat->setEditText("%N - %T");
    d->CoordinatorPage->ComboFileNameFormat_LostFocus();
    // A %N with no digit count gets a count of 1.
    EXPECT_EQ(d->CoordinatorPage->ComboFileNameFormat->currentText(), "%N1 - %T");
    // A character in the first separator box ticks the check box at index 4 and is stored as
    // TextSourceSeparator1.
    d->CoordinatorPage->TextSourceSeparator[0]->setText("+");
    EXPECT_TRUE(d->CoordinatorPage->CheckSourceSeparator[4]->isChecked());
    d->CoordinatorPage->CheckSourceSeparator[5]->setChecked(true);  // no character: stored unticked
    // This selects the third label, Title. One step down moves it one place left, giving Album,
    // Title, Artist, which is stored as Order2 Title and Order3 Artist.
    d->CoordinatorPage->LabelOrder_Click(2);
    d->CoordinatorPage->UpDownOrder_DownClick();  // Title one place left
    d->CoordinatorPage->OptionID3v1TagPref->setChecked(true);
    Pick(d->CoordinatorPage->ComboSimRuleChoice, "Don't include");
    Pick(d->CoordinatorPage->ComboSimRuleRange, "between");
    Pick(d->CoordinatorPage->ComboSimRulePoint, "separator");
    d->CoordinatorPage->TextRulePoint1->setText("3");
    d->CoordinatorPage->TextRulePoint2->setText("9");
    d->CoordinatorPage->BtnAddSimRule->click();
    // HTML catalogue
    d->SelectTab(3);
    Select(d->HtmlPage->ListNotIncludedHTML, "Title");
    d->HtmlPage->Columns().add->click();
    Select(d->HtmlPage->ListNotIncludedHTML, "Artist");
    d->HtmlPage->Columns().add->click();
    d->HtmlPage->Columns().sortBy->setChecked(true);
    // The sort key list is sorted by name, so ticking Sort by takes Artist, the first, although
    // Title was added first.
    EXPECT_EQ(d->HtmlPage->Columns().sortKey->currentText(), "Artist");
    d->HtmlPage->Columns().order->setCurrentIndex(1);
    d->HtmlPage->ComboFill->setEditText("ff0000");
    d->HtmlPage->ComboFill_LostFocus();
    // A hex colour typed without "#" gets one when the box loses focus.
    EXPECT_EQ(d->HtmlPage->ComboFill->currentText(), "#ff0000");
    d->HtmlPage->TextOutputFileNameExtension->setText("htm");
    // Text catalogue
    d->SelectTab(4);
    // Year comes in at width 7 and Path at 15; one up click on Path makes 16.
    Select(d->TextPage->ListNotIncludedText, "Year");
    d->TextPage->Columns().add->click();
    Select(d->TextPage->ListNotIncludedText, "Path");
    d->TextPage->Columns().add->click();
    Select(d->TextPage->ListIncludedText, "Path");
    d->TextPage->UpDownWidthText_UpClick();
    // Preferences
    d->SelectTab(5);
    d->PreferencesPage->CheckWebHelp->setChecked(true);
    d->PreferencesPage->CheckRetainWindows->setChecked(true);
    // Ticking Deep Green unticks Fun Blue, because the scheme list keeps exactly one tick.
    d->PreferencesPage->SkinSchemesModel->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(1)->checkState(), Qt::Unchecked);
    d->PreferencesPage->CheckPLSPlaylistFiles->setChecked(true);
    d->OKButton->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The message is streamed only when the expectation fails, which is exactly when a box was
    // shown, so shown[0] exists then.
    EXPECT_TRUE(ui.shown.empty()) << ui.shown[0].prompt.toStdString();

    // Each key is checked as OK wrote it: the page check boxes store 1 or 0, while the rule and
    // coordinator flags store True or False.
    const std::pair<std::pair<const char*, const char*>, const char*> keys[] = {
        {{"Preferences", "WebHelp"}, "1"},
        {{"Preferences", "RetainWindows"}, "1"},
        {{"Preferences", "SkinScheme"}, "Deep Green"},
        {{"MP3ScanningCentre", "ClearResults"}, "0"},
        {{"MP3ScanningCentre", "IncFilesWithID3v1"}, "0"},
        {{"MP3ScanningCentre", "ScanFilter"}, "*.wav"},
        {{"ScanRules", "NumScanRules"}, "1"},
        {{"ScanRules", "1Choice"}, "Don't include files"},
        {{"ScanRules", "1Filter"}, "demo"},
        {{"ScanRules", "1CaseSensitive"}, "False"},
        {{"ComboFileNameFormat", "Text"}, "%N1 - %T"},
        {{"SourceSeparator", "4"}, "1"},
        {{"SourceSeparator", "5"}, "0"},
        {{"SourceSeparator", "TextSourceSeparator1"}, "+"},
        {{"FileNameTagCoordinator", "Order2"}, "Title"},
        {{"FileNameTagCoordinator", "Order3"}, "Artist"},
        {{"FileNameTagCoordinator", "ID3v1TagPref"}, "True"},
        {{"SimulateRules", "NumSimulateRules"}, "1"},
        {{"SimulateRules", "1Range"}, "between"},
        {{"SimulateRules", "1Point2"}, "9"},
        {{"MusicCataloguerHTML", "NumColumnHeadings"}, "2"},
        {{"MusicCataloguerHTML", "ColumnHeading2"}, "Artist"},
        {{"MusicCataloguerHTML", "SortBy"}, "1"},
        {{"MusicCataloguerHTML", "SortKey"}, "Artist"},
        {{"MusicCataloguerHTML", "SortOrder"}, "1"},
        {{"MusicCataloguerHTML", "ListTextColour"}, "#ff0000"},
        {{"MusicCataloguerHTML", "OutputExtension"}, "htm"},
        {{"MusicCataloguerText", "ColumnHeading2"}, "Path"},
        {{"MusicCataloguerText", "ColumnHeadingWidth2"}, "16"},
        {{"MusicCataloguerText", "SortBy"}, "0"},
    };
    for (const auto& [at, value] : keys) EXPECT_EQ(Stored(at.first, at.second), value) << at.first << " " << at.second;

    // The option records took the new options at once.
    const OptionRecords& o = Options();
    EXPECT_TRUE(o.Preferences.blnWebHelp);
    EXPECT_EQ(o.Preferences.strSkinScheme, "Deep Green");
    EXPECT_EQ(o.ScanningCentre.strScanFilter, "*.wav");
    // The records hold each rule plus one empty entry at the end, so one scan rule gives a size of
    // 2; the same holds for the simulate rules.
    ASSERT_EQ(o.ScanningCentre.udtScanRules.size(), 2u);
    EXPECT_EQ(o.ScanningCentre.udtScanRules[0].Filter, "demo");
    EXPECT_EQ(o.Coordinator.strFileNameFormat, "%N1 - %T");
    EXPECT_EQ(o.Coordinator.strOrder[1], "Title");
    EXPECT_TRUE(o.Coordinator.blnID3v1TagPref);
    ASSERT_EQ(o.Coordinator.udtSimulateRules.size(), 2u);
    EXPECT_EQ(o.Coordinator.udtSimulateRules[0].Point, "separator");
    EXPECT_EQ(o.CataloguerHTML.strHTMLColumnHeadings, (std::vector<QString>{"Title", "Artist"}));
    EXPECT_EQ(o.CataloguerText.intColumnHeadingWidths, (std::vector<int>{7, 16}));
    // The PLS box ticked on the page is now associated, and scan results files stayed ticked from
    // the start.
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::PLSPlaylist));
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::ScanResults));

    // The next opening shows them again.
    auto again = Open(1);
    EXPECT_FALSE(again->ScanPage->CheckClearResults->isChecked());
    EXPECT_EQ(again->ScanPage->ComboScanRules->count(), 1);
    EXPECT_EQ(again->ScanPage->TextScanRuleFilter->text(), "demo");
    // The format box's history gains the new format after the default one.
    EXPECT_EQ(Entries(again->CoordinatorPage->ComboFileNameFormat), (QStringList{"%N2 - :%A: - %T", "%N1 - %T"}));
    EXPECT_EQ(again->CoordinatorPage->LabelOrder[1]->text(), "Title");
    EXPECT_TRUE(again->CoordinatorPage->OptionID3v1TagPref->isChecked());
    EXPECT_FALSE(again->CoordinatorPage->CheckSourceSeparator[5]->isChecked());
    EXPECT_EQ(Rows(again->HtmlPage->ListIncludedHTML), (QStringList{"Title", "Artist"}));
    // 27 columns less the two now included.
    EXPECT_EQ(Rows(again->HtmlPage->ListNotIncludedHTML).size(), 25);
    EXPECT_TRUE(again->HtmlPage->Columns().sortBy->isChecked());
    EXPECT_EQ(again->HtmlPage->Columns().sortKey->currentText(), "Artist");
    EXPECT_EQ(again->HtmlPage->Columns().order->currentIndex(), 1);
    EXPECT_EQ(Rows(again->TextPage->ListIncludedText, 1), (QStringList{"7", "16"}));
    EXPECT_EQ(again->PreferencesPage->SkinSchemesModel->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(again->PreferencesPage->CheckPLSPlaylistFiles->isChecked());
}

// Cancel stores the dialog's place and nothing else.
TEST_F(OptionsDialogTest, CancelStoresNothingAndKeepsTheRulesInForce) {
    // The records start with one rule and its trailing empty entry.
    Options().ScanningCentre.udtScanRules = {ScanRule{"Only include files", "equal to", "a", "in File Name", false},
                                             {}};
    auto d = Open(1);
    d->show();
    // The added rule lives only in the dialog until OK.
    AddScanRule(*d, "Only include files", "equal to", "b", "in File Name", false);
    EXPECT_EQ(d->ScanPage->ComboScanRules->count(), 2);
    d->ScanPage->CheckClearResults->setChecked(false);
    d->PreferencesPage->CheckM3UPlaylistFiles->setChecked(true);
    d->CancelButton->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    // Closing stores the window position even on Cancel. The page values and rules are not stored,
    // and the records keep their one rule.
    EXPECT_FALSE(Stored("WindowPositions", "DialogOptionsLeft").isNull());
    EXPECT_TRUE(Stored("MP3ScanningCentre", "ClearResults").isNull());
    EXPECT_TRUE(Stored("ScanRules", "NumScanRules").isNull());
    EXPECT_EQ(Options().ScanningCentre.udtScanRules.size(), 2u);
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::M3UPlaylist));
    auto again = Open(1);
    // A new opening reads the records, which still hold only the one rule.
    EXPECT_EQ(again->ScanPage->ComboScanRules->count(), 1);
}

// A settings folder that cannot be made again (a file stands in its
// place): OK stores what it can and one box says which settings were not
// saved, where and why; the dialog closes as after any OK, and the options
// in force stay as they were (the store read again would give the first
// run's), as the box says.
TEST_F(OptionsDialogTest, OKIntoASettingsFolderThatCannotBeMadeSaysSoInOneBox) {
    const QString store = SettingsStorePath();
    const QString folder = QFileInfo(store).path();
    ASSERT_TRUE(home.BlockSettingsFolder());
    // A copy of the records in force before OK, used to show that the failed save left them alone.
    const OptionRecords before = Options();
    auto d = Open(1);
    d->show();
    AddScanRule(*d, "Only include files", "equal to", "b", "in File Name", false);
    d->ScanPage->CheckClearResults->setChecked(false);
    d->OKButton->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(Options().ScanningCentre.udtScanRules.size(), before.ScanningCentre.udtScanRules.size());
    EXPECT_EQ(Options().Coordinator.strFileNameFormat, before.Coordinator.strFileNameFormat);
    EXPECT_EQ(Options().Preferences.strSkinScheme, before.Preferences.strSkinScheme);
    std::string shown;
    // Every shown box is collected, so a count mismatch prints all of them.
    for (const ShownBox& b : ui.shown) shown += b.title.toStdString() + ": " + b.prompt.toStdString() + "\n";
    ASSERT_EQ(ui.shown.size(), 1u) << shown;
    const ShownBox& box = ui.shown[0];
    EXPECT_EQ(box.title, "Settings Not Saved");
    EXPECT_EQ(box.style, Mb::OKOnly | Mb::Exclamation);
    const QStringList parts = box.prompt.split(QStringLiteral("\r\n"));
    ASSERT_EQ(parts.size(), 6) << box.prompt.toStdString();
    EXPECT_EQ(parts[0], "These settings could not be saved in " + store + ":");
    for (const char* section : {"MP3ScanningCentre", "Preferences", "WindowPositions"})
        EXPECT_TRUE(parts[1].split(QStringLiteral(", ")).contains(QLatin1String(section))) << section;
    EXPECT_EQ(parts[3], "Path not found (" + folder + ")");
    EXPECT_EQ(parts[5], "The earlier options stay in force.");

    // A later round that fails elsewhere says nothing of the options.
    ui.shown.clear();
    auto again = Open(1);
    // Cancel still tries to store the window position, which fails again and shows one box, but no
    // options were at stake this time.
    again->CancelButton->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_FALSE(ui.shown[0].prompt.contains(QStringLiteral("options"))) << ui.shown[0].prompt.toStdString();
}

TEST_F(OptionsDialogTest, ScanRuleEditorAddsShowsAndRemovesRulesAndKeepsTheFilterInItsTargetsLimits) {
    auto d = Open(1);
    // Incomplete: the message, nothing added.
    Pick(d->ScanPage->ComboScanRuleChoice, "Only include files");
    // With only the choice picked, the rule is refused with a box and nothing is added.
    d->ScanPage->BtnAddScanRule->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "All Fields Not Specified");
    EXPECT_EQ(ui.shown[0].prompt, "You have not specified a choice in one or more fields.");
    EXPECT_EQ(d->ScanPage->ComboScanRules->count(), 0);

    AddScanRule(*d, "Only include files", "equal to", "one", "in File Name", false);
    AddScanRule(*d, "Don't include files", "containing", "two", "in ID3v1 Title", true);
    AddScanRule(*d, "Only include files", "less than", "1999", "in ID3v1 Year", false);
    // Rules are listed by number, and the newest becomes current.
    EXPECT_EQ(Entries(d->ScanPage->ComboScanRules), (QStringList{"Rule 1", "Rule 2", "Rule 3"}));
    EXPECT_EQ(d->ScanPage->ComboScanRules->currentIndex(), 2);
    d->ScanPage->ComboScanRules->setCurrentIndex(1);
    // Removing Rule 2 renumbers the rules: the old Rule 3 becomes Rule 2, stays current and has
    // its fields shown in the editor.
    d->ScanPage->BtnRemoveScanRule->click();
    EXPECT_EQ(Entries(d->ScanPage->ComboScanRules), (QStringList{"Rule 1", "Rule 2"}));
    EXPECT_EQ(d->ScanPage->ComboScanRules->currentIndex(), 1);
    EXPECT_EQ(d->ScanPage->TextScanRuleFilter->text(), "1999");
    EXPECT_EQ(d->ScanPage->ComboScanRuleTarget->currentText(), "in ID3v1 Year");
    EXPECT_FALSE(d->ScanPage->CheckCaseSensitive->isChecked());
    d->ScanPage->BtnRemoveScanRule->click();  // the last: the new last is shown
    EXPECT_EQ(d->ScanPage->ComboScanRules->currentIndex(), 0);
    // Shown after a year rule, the rule's letters stay.
    EXPECT_EQ(d->ScanPage->TextScanRuleFilter->text(), "one");
    EXPECT_EQ(d->ScanPage->ComboScanRuleTarget->currentText(), "in File Name");
    // Removing the last rule clears the editor, leaving no target and an empty filter. The rules
    // vector keeps only its trailing empty entry.
    d->ScanPage->BtnRemoveScanRule->click();
    EXPECT_EQ(d->ScanPage->ComboScanRules->count(), 0);
    EXPECT_EQ(d->ScanPage->ComboScanRuleTarget->currentIndex(), -1);
    EXPECT_TRUE(d->ScanPage->TextScanRuleFilter->text().isEmpty());
    EXPECT_EQ(d->ScanPage->mudtScanRules.size(), 1u);

    // Target limits: letters go, a year is cut to four digits, a title to 30.
    d->ScanPage->TextScanRuleFilter->setText("12a345");
    Pick(d->ScanPage->ComboScanRuleTarget, "in ID3v1 Year");
    EXPECT_EQ(d->ScanPage->TextScanRuleFilter->text(), "1234");
    beeps = 0;
    // While the year target is in force, a typed letter is dropped at once, with a beep.
    d->ScanPage->TextScanRuleFilter->setText("19x");
    EXPECT_EQ(d->ScanPage->TextScanRuleFilter->text(), "19");
    EXPECT_GE(beeps, 1);
    Pick(d->ScanPage->ComboScanRuleTarget, "in ID3v2 Year");
    d->ScanPage->TextScanRuleFilter->setText("123456789");
    // An ID3v2 year takes up to seven digits.
    EXPECT_EQ(d->ScanPage->TextScanRuleFilter->text(), "1234567");
    Pick(d->ScanPage->ComboScanRuleTarget, "in File Name");
    // A file name target holds all 40 letters. Switching to ID3v1 Title cuts them to 30, while
    // ID3v2 Title keeps all 300.
    d->ScanPage->TextScanRuleFilter->setText(QString(40, 'x'));
    Pick(d->ScanPage->ComboScanRuleTarget, "in ID3v1 Title");
    EXPECT_EQ(d->ScanPage->TextScanRuleFilter->text().size(), 30);
    Pick(d->ScanPage->ComboScanRuleTarget, "in ID3v2 Title");
    d->ScanPage->TextScanRuleFilter->setText(QString(300, 'x'));
    EXPECT_EQ(d->ScanPage->TextScanRuleFilter->text().size(), 300);
    // A target chosen: Enter adds the rule.
    EXPECT_TRUE(d->ScanPage->BtnAddScanRule->isDefault());

    // At least one include box stays ticked.
    d->ScanPage->CheckIncludeID3v1->setChecked(false);
    d->ScanPage->CheckDontIncludeID3v1->setChecked(false);
    d->ScanPage->CheckIncludeID3v2->setChecked(false);
    d->ScanPage->CheckDontIncludeID3v2->setChecked(false);
    EXPECT_TRUE(d->ScanPage->CheckDontIncludeID3v2->isChecked());
}

TEST_F(OptionsDialogTest, RulesEditedHereDecideTheNextScanAfterOK) {
    auto d = Open(1);
    AddScanRule(*d, "Don't include files", "containing", "demo", "in File Name", false);
    d->OKButton->click();
    const std::vector<ScanRule>& rules = Options().ScanningCentre.udtScanRules;
    // After OK the records decide ApplyScanRules: a name containing "demo" is refused and any
    // other passes, here with the two middle arguments empty.
    EXPECT_FALSE(ApplyScanRules(rules, {}, {}, "band demo.mp3"));
    EXPECT_TRUE(ApplyScanRules(rules, {}, {}, "band live.mp3"));
}

TEST_F(OptionsDialogTest, SimulateRuleEditorRangesSpinnersAddAndRemove) {
    auto d = Open(2);
    // "up to" takes a single point, so the second box is disabled.
    Pick(d->CoordinatorPage->ComboSimRuleRange, "up to");
    EXPECT_FALSE(d->CoordinatorPage->TextRulePoint2->isEnabled());
    d->CoordinatorPage->TextRulePoint1->setText("5");
    d->CoordinatorPage->TextRulePoint2->setText("3");
    // Changing to "between" raises the second point to the first: 5 and 3 become 5 and 5.
    Pick(d->CoordinatorPage->ComboSimRuleRange, "between");
    EXPECT_TRUE(d->CoordinatorPage->TextRulePoint2->isEnabled());
    EXPECT_EQ(d->CoordinatorPage->TextRulePoint2->text(), "5");
    d->CoordinatorPage->TextRulePoint2->setText("7");
    d->CoordinatorPage->TextRulePoint1->setText("6");
    // The first point cannot pass the second: from 6, two up clicks stop at 7, the second's value.
    // Likewise, the second cannot go below the first.
    d->CoordinatorPage->UpDownRulePoint1_UpClick();
    d->CoordinatorPage->UpDownRulePoint1_UpClick();
    EXPECT_EQ(d->CoordinatorPage->TextRulePoint1->text(), "7");
    d->CoordinatorPage->UpDownRulePoint2_DownClick();
    EXPECT_EQ(d->CoordinatorPage->TextRulePoint2->text(), "7");
    // For "from" the point tops out at 256: 255 up twice gives 256. At 1, a down click stays at 1.
    Pick(d->CoordinatorPage->ComboSimRuleRange, "from");
    d->CoordinatorPage->TextRulePoint1->setText("255");
    d->CoordinatorPage->UpDownRulePoint1_UpClick();
    d->CoordinatorPage->UpDownRulePoint1_UpClick();
    EXPECT_EQ(d->CoordinatorPage->TextRulePoint1->text(), "256");
    d->CoordinatorPage->TextRulePoint1->setText("1");
    d->CoordinatorPage->UpDownRulePoint1_DownClick();
    EXPECT_EQ(d->CoordinatorPage->TextRulePoint1->text(), "1");
    // The arrow key in a point box acts as its spinner.
    Key(d->CoordinatorPage->TextRulePoint1, Qt::Key_Up);
    EXPECT_EQ(d->CoordinatorPage->TextRulePoint1->text(), "2");

    // Incomplete, then three rules, then the second removed.
    d->CoordinatorPage->BtnAddSimRule->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "All Fields Not Specified");
    Pick(d->CoordinatorPage->ComboSimRuleChoice, "Only include");
    Pick(d->CoordinatorPage->ComboSimRulePoint, "character");
    // Once every field has a value, Add is the default button, so Enter adds the rule.
    EXPECT_TRUE(d->CoordinatorPage->BtnAddSimRule->isDefault());
    Pick(d->CoordinatorPage->ComboSimRuleRange, "up to");
    d->CoordinatorPage->TextRulePoint1->setText("4");
    // The second point is still stored for "up to", rounded half to even, so 2.5 becomes 2.
    d->CoordinatorPage->TextRulePoint2->setText("2.5");
    d->CoordinatorPage->BtnAddSimRule->click();
    Pick(d->CoordinatorPage->ComboSimRuleRange, "between");
    d->CoordinatorPage->TextRulePoint1->setText("1");
    d->CoordinatorPage->TextRulePoint2->setText("3");
    d->CoordinatorPage->BtnAddSimRule->click();
    Pick(d->CoordinatorPage->ComboSimRuleChoice, "Don't include");
    Pick(d->CoordinatorPage->ComboSimRuleRange, "outside of");
    Pick(d->CoordinatorPage->ComboSimRulePoint, "separator");
    d->CoordinatorPage->TextRulePoint1->setText("2");
    d->CoordinatorPage->TextRulePoint2->setText("8");
    d->CoordinatorPage->BtnAddSimRule->click();
    ASSERT_EQ(d->CoordinatorPage->ComboSimRules->count(), 3);
    EXPECT_EQ(d->CoordinatorPage->mudtSimulateRules[0].Point2, 2);  // 2.5 rounds to even, stored for "up to" too
    d->CoordinatorPage->ComboSimRules->setCurrentIndex(1);
    // Removing rule 2 brings the old third rule into the editor: "outside of", separator, 2 to 8.
    d->CoordinatorPage->BtnRemoveSimRule->click();
    EXPECT_EQ(Entries(d->CoordinatorPage->ComboSimRules), (QStringList{"Rule 1", "Rule 2"}));
    EXPECT_EQ(d->CoordinatorPage->ComboSimRuleRange->currentText(), "outside of");
    EXPECT_EQ(d->CoordinatorPage->ComboSimRulePoint->currentText(), "separator");
    EXPECT_EQ(d->CoordinatorPage->TextRulePoint2->text(), "8");

    // A point no rule can hold is refused with its message.
    ui.shown.clear();
    // 40000 is past every range, so the rule is refused and the list keeps its two rules.
    d->CoordinatorPage->TextRulePoint1->setText("40000");
    d->CoordinatorPage->BtnAddSimRule->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Number Out of Range");
    EXPECT_EQ(d->CoordinatorPage->ComboSimRules->count(), 2);
}

TEST_F(OptionsDialogTest, FileNamePageSeparatorsOrderAndMask) {
    auto d = Open(2);
    // Unticking the first separator disables the double-barrel box but keeps its tick.
    d->CoordinatorPage->CheckSourceSeparator[0]->setChecked(false);
    EXPECT_FALSE(d->CoordinatorPage->CheckDoubleBarrel->isEnabled());
    EXPECT_TRUE(d->CoordinatorPage->CheckDoubleBarrel->isChecked());
    d->CoordinatorPage->CheckSourceSeparator[0]->setChecked(true);
    EXPECT_TRUE(d->CoordinatorPage->CheckDoubleBarrel->isEnabled());
    // A character in the second separator box ticks CheckSourceSeparator[5], and clearing the box
    // unticks it.
    d->CoordinatorPage->TextSourceSeparator[1]->setText("#");
    EXPECT_TRUE(d->CoordinatorPage->CheckSourceSeparator[5]->isChecked());
    d->CoordinatorPage->TextSourceSeparator[1]->clear();
    EXPECT_FALSE(d->CoordinatorPage->CheckSourceSeparator[5]->isChecked());

    auto order = [&] {
        return d->CoordinatorPage->LabelOrder[0]->text() + "," + d->CoordinatorPage->LabelOrder[1]->text() + "," +
               d->CoordinatorPage->LabelOrder[2]->text();
    };
    // The order starts as Album, Artist, Title. Title is selected and moved one place left, up
    // moves it right again, and moving past either end wraps to the other end.
    d->CoordinatorPage->LabelOrder_Click(2);
    d->CoordinatorPage->UpDownOrder_DownClick();
    EXPECT_EQ(order(), "Album,Title,Artist");
    d->CoordinatorPage->UpDownOrder_UpClick();  // back
    d->CoordinatorPage->UpDownOrder_UpClick();  // from the third place to the first
    EXPECT_EQ(order(), "Title,Artist,Album");
    d->CoordinatorPage->UpDownOrder_DownClick();  // from the first place to the third
    EXPECT_EQ(order(), "Album,Artist,Title");

    // Each %N or %n without a digit count gets 1 wherever it stands; one that has a count is kept.
    const std::pair<const char*, const char*> masks[] = {
        {"%N - %T", "%N1 - %T"}, {"%N2 - %T", "%N2 - %T"}, {"%n - %T", "%n1 - %T"}, {"%T - %N", "%T - %N1"}};
    for (const auto& [typed, left] : masks) {
        d->CoordinatorPage->ComboFileNameFormat->setEditText(typed);
        d->CoordinatorPage->ComboFileNameFormat_LostFocus();
        EXPECT_EQ(d->CoordinatorPage->ComboFileNameFormat->currentText(), left);
    }
}

TEST_F(OptionsDialogTest, ATypedFileNameFormatIsNotCompletedFromTheHistory) {
    auto d = Open(2);
    ASSERT_EQ(Entries(d->CoordinatorPage->ComboFileNameFormat), QStringList{"%N2 - :%A: - %T"});
    // The dialog is shown and made active so the keystrokes reach the focused box.
    d->show();
    QApplication::setActiveWindow(d.get());
    d->CoordinatorPage->ComboFileNameFormat->setFocus();
    d->CoordinatorPage->ComboFileNameFormat->lineEdit()->selectAll();
    // The typed text matches the start of the history entry, yet it stays as typed and is not
    // added to the history.
    QTest::keyClicks(QApplication::focusWidget(), "%N2 - ");
    EXPECT_EQ(d->CoordinatorPage->ComboFileNameFormat->currentText(), "%N2 - ");
    EXPECT_EQ(Entries(d->CoordinatorPage->ComboFileNameFormat), QStringList{"%N2 - :%A: - %T"});
}

// The beginning of a mask of the box's list stays as typed, and OK stores
// and uses it so.
TEST_F(OptionsDialogTest, ATypedScanFilterIsNotCompletedFromTheMaskList) {
    // Each typed text matches the start of a mask in the list, "*.MP" only with the case ignored.
    for (const char* typed : {"*.m", "*.MP", "*."}) {
        SCOPED_TRACE(typed);
        auto d = Open(1);
        d->show();
        QApplication::setActiveWindow(d.get());
        // Real keystrokes need the window to be active; the wait allows up to 60 seconds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get(), 60000));
        d->ScanPage->ComboScanFilter->setFocus();
        d->ScanPage->ComboScanFilter->lineEdit()->selectAll();
        RealKeys::Type(typed);
        EXPECT_EQ(d->ScanPage->ComboScanFilter->currentText(), typed);
        // Nothing is selected, so no completed tail is waiting to be accepted.
        EXPECT_EQ(d->ScanPage->ComboScanFilter->lineEdit()->selectedText(), "");
        // Tab moves focus away, the point at which a completion would be accepted.
        RealKeys::Click(Qt::Key_Tab);
        EXPECT_EQ(d->ScanPage->ComboScanFilter->currentText(), typed);
        d->OKButton->click();
        EXPECT_EQ(Stored("MP3ScanningCentre", "ScanFilter"), typed);
        EXPECT_EQ(Options().ScanningCentre.strScanFilter, typed);
        // The list keeps the standard masks; the typed filter is not added to it.
        EXPECT_EQ(Entries(d->ScanPage->ComboScanFilter), ScanFilterMasks());
    }
}

TEST_F(OptionsDialogTest, HtmlPageMovesColumnsKeepsTheSortKeyAndFiltersTheExtension) {
    auto d = Open(3);
    for (const char* name : {"Title", "Artist", "Year"}) {
        Select(d->HtmlPage->ListNotIncludedHTML, name);
        d->HtmlPage->Columns().add->click();
    }
    EXPECT_EQ(Rows(d->HtmlPage->ListIncludedHTML), (QStringList{"Title", "Artist", "Year"}));
    // Included columns keep the order they were added in, while the sort key list is alphabetical.
    EXPECT_EQ(Entries(d->HtmlPage->Columns().sortKey), (QStringList{"Artist", "Title", "Year"}));
    EXPECT_TRUE(d->HtmlPage->Columns().sortBy->isEnabled());
    d->HtmlPage->Columns().sortBy->setChecked(true);
    EXPECT_EQ(d->HtmlPage->Columns().sortKey->currentText(), "Artist");
    EXPECT_TRUE(d->HtmlPage->Columns().sortKey->isEnabled());
    Select(d->HtmlPage->ListIncludedHTML, "Year");
    // Moving a column up changes the included order only; the sort key list keeps its alphabetical
    // order.
    d->HtmlPage->Columns().up->click();
    EXPECT_EQ(Rows(d->HtmlPage->ListIncludedHTML), (QStringList{"Title", "Year", "Artist"}));
    EXPECT_EQ(Entries(d->HtmlPage->Columns().sortKey), (QStringList{"Artist", "Title", "Year"}));
    d->HtmlPage->Columns().order->setCurrentIndex(1);
    // Removing the sort key unticks the box; the order keeps its selection.
    Select(d->HtmlPage->ListIncludedHTML, "Artist");
    // Once removed, Artist goes back to its own place in the not-included list, second, and not to
    // the end.
    d->HtmlPage->Columns().remove->click();
    EXPECT_FALSE(d->HtmlPage->Columns().sortBy->isChecked());
    EXPECT_FALSE(d->HtmlPage->Columns().sortKey->isEnabled());
    EXPECT_EQ(d->HtmlPage->Columns().order->currentIndex(), 1);
    EXPECT_EQ(Rows(d->HtmlPage->ListNotIncludedHTML).indexOf("Artist"), 1);
    // Removing all returns every column, and with none included Sort by is disabled.
    d->HtmlPage->Columns().removeAll->click();
    EXPECT_FALSE(d->HtmlPage->Columns().sortBy->isEnabled());
    EXPECT_EQ(Rows(d->HtmlPage->ListNotIncludedHTML).size(), 27);

    beeps = 0;
    // The dot is dropped with one beep; slashes and backslashes are dropped as well.
    d->HtmlPage->TextOutputFileNameExtension->setText("h.tm");
    EXPECT_EQ(d->HtmlPage->TextOutputFileNameExtension->text(), "htm");
    EXPECT_EQ(beeps, 1);
    d->HtmlPage->TextOutputFileNameExtension->setText("/a\\");
    EXPECT_EQ(d->HtmlPage->TextOutputFileNameExtension->text(), "a");

    // A colour that cannot be read shows Invalid Color when the box loses focus.
    d->HtmlPage->ComboFill->setEditText("not a colour");
    d->HtmlPage->ComboFill_LostFocus();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Invalid Color");
}

TEST_F(OptionsDialogTest, CatalogueButtonsOpenTheCataloguersDialogs) {
    auto d = Open(3);
    QStringList opened;
    // Each dialog opens over the Options dialog; the font dialog edits the
    // list text's description in place, the others are closed unchanged.
    OnNextModal([&](QDialog& dialog) {
        opened << dialog.objectName() + ":" + dynamic_cast<DialogHTMLFont&>(dialog).mlblFont->text();
        EXPECT_EQ(dialog.parentWidget(), d.get());
        // Setting size 2 and pressing OK writes "Size 2" back into the page's font label.
        dynamic_cast<DialogHTMLFont&>(dialog).TextSize->setText("2");
        dynamic_cast<DialogHTMLFont&>(dialog).OKButton->click();
    });
    d->HtmlPage->BtnChangeFont->click();
    EXPECT_EQ(d->HtmlPage->LabelFont->text(), "Font: Default, Size 2, Colour Default");
    auto close = [&](QDialog& dialog) {
        opened << dialog.objectName();
        EXPECT_EQ(dialog.parentWidget(), d.get());
        dialog.close();
    };
    // The other three dialogs are closed without change.
    OnNextModal(close);
    d->HtmlPage->BtnPageProperties->click();
    OnNextModal(close);
    d->HtmlPage->BtnHeaderHTML->click();
    d->SelectTab(4);
    OnNextModal(close);
    d->TextPage->BtnHeaderText->click();
    EXPECT_EQ(opened,
              (QStringList{"DialogHTMLFont:Font: Default, Size Default, Colour Default", "DialogHTMLPageProperties",
                           "DialogHTMLCataloguerHeader", "DialogTextCataloguerHeader"}));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(OptionsDialogTest, TextPageWidthsAndTheSpinnerOnTheWidthColumn) {
    auto d = Open(4);
    d->show();
    for (const char* name : {"Year", "Path"}) {
        Select(d->TextPage->ListNotIncludedText, name);
        d->TextPage->Columns().add->click();
    }
    // Year comes in at width 7 and Path at 15.
    EXPECT_EQ(Rows(d->TextPage->ListIncludedText, 1), (QStringList{"7", "15"}));
    Select(d->TextPage->ListIncludedText, "Year");
    // 7 is Year's maximum, so the up click changes nothing; the down click then makes 6.
    d->TextPage->UpDownWidthText_UpClick();
    EXPECT_EQ(Rows(d->TextPage->ListIncludedText, 1), (QStringList{"7", "15"}));  // at its maximum
    d->TextPage->UpDownWidthText_DownClick();
    EXPECT_EQ(Rows(d->TextPage->ListIncludedText, 1), (QStringList{"6", "15"}));
    d->TextPage->Columns().down->click();  // moves with its width
    EXPECT_EQ(Rows(d->TextPage->ListIncludedText), (QStringList{"Path", "Year"}));
    EXPECT_EQ(Rows(d->TextPage->ListIncludedText, 1), (QStringList{"15", "6"}));

    // A click on the name column shows no spinner; one on the width column does.
    d->TextPage->ListIncludedText_MouseUp(QPoint(5, 5));
    EXPECT_FALSE(d->TextPage->UpDownWidthText->isVisible());
    d->TextPage->ListIncludedText_MouseUp(QPoint(d->TextPage->ListIncludedText->columnWidth(0) + 10, 5));
    EXPECT_TRUE(d->TextPage->UpDownWidthText->isVisible());
    d->close();
}

TEST_F(OptionsDialogTest, OKRefusesAWidthTheReaderCouldNotReadAndStoresNothing) {
    // The stored Year width "wide" reaches the page as it stands, and OK checks each width and
    // refuses this one.
    SaveOptionSetting("MusicCataloguerText", "NumColumnHeadings", "2", SettingType::String);
    SaveOptionSetting("MusicCataloguerText", "ColumnHeading1", "Title", SettingType::String);
    SaveOptionSetting("MusicCataloguerText", "ColumnHeadingWidth1", "15", SettingType::String);
    SaveOptionSetting("MusicCataloguerText", "ColumnHeading2", "Year", SettingType::String);
    SaveOptionSetting("MusicCataloguerText", "ColumnHeadingWidth2", "wide", SettingType::String);
    auto d = Open(5);
    d->PreferencesPage->CheckWebHelp->setChecked(true);
    d->OKButton->click();
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Number Out of Range");
    EXPECT_EQ(ui.shown[0].prompt, "Please enter a whole number from 1 to 7 as the width of the column Year.");
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The tab strip moves to the Text page, index 3, where the bad width is. WebHelp, set on
    // another page, is not stored either.
    EXPECT_EQ(d->TabStripOptions->currentIndex(), 3);
    EXPECT_TRUE(Stored("Preferences", "WebHelp").isNull());
    // Mended by the spinner, OK goes through.
    Select(d->TextPage->ListIncludedText, "Year");
    // From a width that cannot be read, one up click gives 1.
    d->TextPage->UpDownWidthText_UpClick();
    d->OKButton->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(Stored("MusicCataloguerText", "ColumnHeadingWidth2"), "1");
    EXPECT_EQ(Options().CataloguerText.intColumnHeadingWidths, (std::vector<int>{15, 1}));
}

TEST_F(OptionsDialogTest, PreferencesAskAboutTheRecycleBinAndWarnAboutSkins) {
    auto d = Open(5);
    // Answering No to the recycle bin question unticks the box again; Yes keeps it ticked.
    ui.answers = {Mb::No};
    d->PreferencesPage->CheckRecycleBin->setChecked(true);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].title, "Use Recycle Bin");
    EXPECT_EQ(ui.shown[0].style, Mb::YesNo | Mb::Exclamation);
    EXPECT_FALSE(d->PreferencesPage->CheckRecycleBin->isChecked());
    ui.answers = {Mb::Yes};
    d->PreferencesPage->CheckRecycleBin->setChecked(true);
    EXPECT_TRUE(d->PreferencesPage->CheckRecycleBin->isChecked());
    // Unticking asks nothing, so the count stays at two boxes.
    d->PreferencesPage->CheckRecycleBin->setChecked(false);
    EXPECT_EQ(ui.shown.size(), 2u);

    // Only unticking skins warns; ticking it again shows no box.
    d->PreferencesPage->CheckUseSkins->setChecked(false);
    ASSERT_EQ(ui.shown.size(), 3u);
    EXPECT_EQ(ui.shown[2].title, "Use Skins");
    EXPECT_EQ(ui.shown[2].prompt, "Changes to this option will only take effect the next time the program is started.");
    d->PreferencesPage->CheckUseSkins->setChecked(true);
    EXPECT_EQ(ui.shown.size(), 3u);

    // Clicking the ticked scheme keeps it ticked; another moves the tick.
    d->PreferencesPage->SkinSchemesModel->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(1)->checkState(), Qt::Checked);
    d->PreferencesPage->SkinSchemesModel->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(2)->checkState(), Qt::Checked);
}

TEST_F(OptionsDialogTest, StoredSortKeyNoLongerIncludedLeavesTheFirstKeyChosen) {
    // The stored key Genre is not among the included columns. The first entry of the sorted key
    // list, Artist, is chosen instead, and Sort by stays ticked.
    for (const auto& [key, value] :
         std::initializer_list<std::pair<const char*, const char*>>{{"NumColumnHeadings", "2"},
                                                                    {"ColumnHeading1", "Title"},
                                                                    {"ColumnHeadingWidth1", "15"},
                                                                    {"ColumnHeading2", "Artist"},
                                                                    {"ColumnHeadingWidth2", "15"},
                                                                    {"SortBy", "1"},
                                                                    {"SortKey", "Genre"}})
        SaveOptionSetting("MusicCataloguerText", key, value, SettingType::String);
    auto d = Open(4);
    EXPECT_TRUE(d->TextPage->Columns().sortBy->isChecked());
    EXPECT_EQ(d->TextPage->Columns().sortKey->currentText(), "Artist");
}

TEST_F(OptionsDialogTest, StoredSchemeInAnotherCaseLeavesTheFirstTicked) {
    // Schemes are matched with their case, so "sunset" matches no folder and the first scheme,
    // Deep Green, is ticked.
    SaveOptionSetting("Preferences", "SkinScheme", "sunset", SettingType::String);
    auto d = Open(5);
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(d->PreferencesPage->SkinSchemesModel->item(2)->checkState(), Qt::Unchecked);
}

TEST_F(OptionsDialogTest, F1OpensThePageOfTheControlsPageAndEscapeDoesNothing) {
    // With web help on and the desktop online, F1 opens the web page of the topic that HelpTopicOf
    // gives for the control.
    Options().Preferences.blnWebHelp = true;
    desktop.online = true;
    auto d = Open(3);
    d->show();
    struct Case {
        QWidget* control;
        int tab;
        int topic;
    };
    // Most controls take the topic of the page in view, so OK gives 10 on tab 3, 8 on tab 1 and 7
    // on tab 5. The colour box has its own topic, 19.
    const Case cases[] = {
        {d->HtmlPage->ComboFill, 3, 19},
        {d->HtmlPage->PictureFill, 3, 10},
        {d->HtmlPage->TextOutputFileNameExtension, 3, 10},
        {d->OKButton, 3, 10},
        {d->TabStripOptions, 3, 10},
        {d->CancelButton, 5, 7},
        {d->PreferencesPage->CheckPLSPlaylistFiles, 5, 7},
        {d->PreferencesPage->ListViewSkinSchemes, 5, 7},
        {d->ScanPage->ComboScanRuleTarget, 1, 8},
        {d->CoordinatorPage->TextRulePoint1, 2, 9},
        {d->CoordinatorPage->CheckSourceSeparator[3], 2, 9},
        {d->TextPage->ListIncludedText, 4, 11},
        {d->TextPage->BtnHeaderText, 4, 11},
        {d->OKButton, 1, 8},
    };
    for (const Case& c : cases) {
        d->SelectTab(c.tab);
        EXPECT_EQ(d->HelpTopicOf(c.control), c.topic) << c.control->objectName().toStdString();
    }
    // The spinner's button has no topic. The dialog itself takes the topic of the page in view,
    // here tab 1, left by the last case.
    EXPECT_EQ(d->HelpTopicOf(d->CoordinatorPage->UpDownRulePoint1Up), 0);
    EXPECT_EQ(d->HelpTopicOf(d.get()), 8);

    // Through the keyboard: F1 on the colour box, a letter opens nothing.
    d->SelectTab(3);
    desktop.opened.clear();
    Key(d->HtmlPage->ComboFill, Qt::Key_F1);
    // A letter key opens nothing, so only the F1 press is recorded.
    Key(d->HtmlPage->TextOutputFileNameExtension, Qt::Key_A);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0], WebHelpUrl(19).toString());
    d->SelectTab(5);
    Key(d->OKButton, Qt::Key_F1);
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(desktop.opened[1], WebHelpUrl(7).toString());

    // Escape leaves the dialog open.
    Key(d->PreferencesPage->CheckWebHelp, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    d->close();
}

TEST_F(OptionsDialogTest, EnterPressesOKFromATextBoxAndAFocusedButtonItself) {
    auto d = Open(3);
    d->show();
    Select(d->HtmlPage->ListNotIncludedHTML, "Album");
    // Return on the focused add button clicks that button, not OK.
    Key(d->HtmlPage->Columns().add, Qt::Key_Return);
    EXPECT_EQ(Rows(d->HtmlPage->ListIncludedHTML), QStringList{"Album"});
    EXPECT_TRUE(d->isVisible());
    // Return in a text box presses OK, which stores the added column.
    Key(d->HtmlPage->TextOutputFileNameExtension, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(Stored("MusicCataloguerHTML", "ColumnHeading1"), "Album");
}

TEST_F(OptionsDialogTest, ShowOptionsDialogOpensThisDialogOnItsPage) {
    // -2 stays if the timer never found the dialog.
    int seenTab = -2;
    // ShowOptionsDialog runs modally, so this timer fires inside its loop, records the tab index
    // and cancels to end the call.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<DialogOptions*>(w); dialog && dialog->isVisible()) {
                seenTab = dialog->TabStripOptions->currentIndex();
                dialog->CancelButton->click();
            }
    });
    ShowOptionsDialog(2);
    // Tab 2 is index 1 on the tab strip.
    EXPECT_EQ(seenTab, 1);
}

}  // namespace
