#include "options/ui/OptionsDialog.h"

#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "options/ProgramOptions.h"
#include "foundation/ReadOptions.h"
#include "options/MainOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ui/WindowPositions.h"
#include "foundation/ui/HtmlColourBoxes.h"
#include "shell/ui/ControlSettingsUi.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/PlainControls.h"
#include "shell/ui/Skins.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace OptionsDialogControls;

namespace {

// The property that gives a control its help topic (-1: the selected page's).
const char* const kTopicProperty = "optionsHelpTopic";
constexpr int kSelectedPageTopic = -1;
// Pixels a window manager's frame may add to a window's width.
constexpr int kWindowFrameRoom = 16;

void SetCheck(QCheckBox* box, int value) {
    box->setCheckState(value == 0 ? Qt::Unchecked : value == 2 ? Qt::PartiallyChecked : Qt::Checked);
}
int CheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::PartiallyChecked: return 2;
    default: return 1;
    }
}

// A stored sort key that is no longer among the included columns leaves the
// key the sort box chose, so a ticked box never stands without a key.
void SelectStoredKey(QComboBox* keys, const QString& stored) {
    if (stored.isEmpty()) return;
    const int i = keys->findText(stored, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i >= 0) keys->setCurrentIndex(i);
}

}  // namespace

// ---- building -------------------------------------------------------------------------

DialogOptions::DialogOptions(QWidget* parent)
    : OptionDialogBase(parent, QStringLiteral("DialogOptions")),
      CommonDialogColour(this, QStringLiteral("CommonDialogColour")) {
    BuildControls();
    Load();
}

void DialogOptions::BuildControls() {
    TabStripOptions = Named(new QTabBar(this), QStringLiteral("TabStripOptions"));
    for (int i = 0; i < 5; ++i) TabStripOptions->addTab(QString());
    TabStripOptions->setExpanding(false);
    // Every page's tab in sight where the screen has room: the dialog is as
    // wide as the five captions (FitTabsToScreen); on a narrower screen the
    // tab row scrolls instead of the dialog running past the screen's edge.
    TabStripOptions->setUsesScrollButtons(true);
    TabStripOptions->setElideMode(Qt::ElideNone);
    FramesStack = Named(new QStackedWidget(this), QStringLiteral("FramesStack"));
    FrameOptions = {BuildScanPage(), BuildFileNamePage(), BuildHtmlPage(), BuildTextPage(), BuildPreferencesPage()};
    for (int i = 0; i < 5; ++i) {
        FrameOptions[i]->setObjectName(Indexed("FrameOptions", i));
        FramesStack->addWidget(FrameOptions[i]);
        // Every control of a page answers F1 with the page's topic.
        FrameOptions[i]->setProperty(kTopicProperty, kOptionsPageTopics[i]);
    }
    ComboFill->setProperty(kTopicProperty, kHtmlColoursTopic);
    for (QWidget* spinner : std::initializer_list<QWidget*>{
             UpDownRulePoint1Up, UpDownRulePoint1Down, UpDownRulePoint2Up, UpDownRulePoint2Down, UpDownOrderLeft,
             UpDownOrderRight, UpDownWidthText, UpDownWidthTextUp, UpDownWidthTextDown})
        spinner->setProperty(kTopicProperty, 0);

    // Cancel takes Enter while it has the focus.
    BuildOkCancel(true);
    for (QWidget* w : std::initializer_list<QWidget*>{TabStripOptions, OKButton, CancelButton})
        w->setProperty(kTopicProperty, kSelectedPageTopic);
    setProperty(kTopicProperty, kSelectedPageTopic);
    connect(TabStripOptions, &QTabBar::currentChanged, this, [this] { ResumeNext([&] { TabStripOptions_Click(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStripOptions);
    layout->addWidget(FramesStack, 1);
    layout->addLayout(OkCancelRow());

    WatchControls(false);
    ListIncludedText->viewport()->installEventFilter(this);
}

void DialogOptions::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        namespace O = TextId::Options;
        setWindowTitle(Text(O::Caption));
        const int32_t tabs[5] = {TextId::Launcher::OptionsScanningCentre, TextId::Launcher::OptionsCoordinator,
                                 TextId::Launcher::OptionsCataloguerHTML, TextId::Launcher::OptionsCataloguerText,
                                 TextId::Launcher::OptionsPreferences};
        for (int i = 0; i < 5; ++i) TabStripOptions->setTabText(i, Text(tabs[i]));
        auto caption = [](auto* control, int32_t text, int32_t tip) {
            control->setText(Text(text));
            if (tip) control->setToolTip(Text(tip));
        };
        auto tip = [](QWidget* control, int32_t text) { control->setToolTip(Text(text)); };

        // Preferences
        caption(CheckDisplayMessageBox, O::DisplayMessageBox, O::DisplayMessageBoxTip);
        caption(CheckRecycleBin, O::SendDeletedFilesRecycleBin, O::RecycleBinTip);
        caption(CheckWebHelp, O::UseWebHelp, O::UseWebHelpTip);
        caption(CheckWriteReadOnly, O::WriteReadOnly, O::WriteReadOnlyTip);
        caption(CheckSplashScreen, O::ShowSplashScreen, O::ShowSplashScreenTip);
        caption(CheckRetainWindows, O::RetainWindowStates, O::RetainWindowStatesTip);
        caption(CheckUseSkins, O::UseSkins, O::UseSkinsTip);
        caption(LabelSkinScheme, O::SkinScheme, O::SkinSchemeTip);
        tip(ListViewSkinSchemes, O::SkinSchemeTip);
        FrameFileAssociations->setTitle(Text(O::FileAssociations));
        tip(CheckScanResultsFiles, O::AssociateScnTip);
        tip(CheckSimulateResultsFiles, O::AssociateSimTip);
        tip(CheckM3UPlaylistFiles, O::AssociateM3uTip);
        tip(CheckPLSPlaylistFiles, O::AssociatePlsTip);

        // Scanning centre
        caption(CheckClearResults, O::ClearResultsBeforeScan, O::ClearResultsTip);
        caption(CheckIncludeID3v1, O::IncludeFilesWithID3v1, O::IncludeFilesWithID3v1Tip);
        caption(CheckDontIncludeID3v1, O::IncludeFilesWithoutID3v1, O::IncludeFilesWithoutID3v1Tip);
        caption(CheckIncludeID3v2, O::IncludeFilesWithID3v2, O::IncludeFilesWithID3v2Tip);
        caption(CheckDontIncludeID3v2, O::IncludeFilesWithoutID3v2, O::IncludeFilesWithoutID3v2Tip);
        caption(LabelScanFilter, O::ScanFilter, O::ScanFilterTip);
        tip(ComboScanFilter, O::ScanFilterTip);
        FrameScanRules->setTitle(Text(O::ScanRules));
        tip(FrameScanRules, O::ScanRulesTip);
        tip(ComboScanRules, O::ScanRuleListTip);
        tip(ComboScanRuleChoice, O::ScanRuleChoiceTip);
        tip(ComboScanRuleScope, O::ScanRuleScopeTip);
        tip(TextScanRuleFilter, O::ScanRuleFilterTip);
        tip(ComboScanRuleTarget, O::ScanRuleTargetTip);
        caption(CheckCaseSensitive, O::CaseSensitive, O::ScanRuleCaseSensitiveTip);
        caption(BtnAddScanRule, O::AddRule, O::AddScanRuleTip);
        caption(BtnRemoveScanRule, O::RemoveRule, O::RemoveScanRuleTip);

        // File name and tag coordinator
        FrameFileNameFormat->setTitle(Text(O::FileNameFormat));
        tip(FrameFileNameFormat, O::FileNameFormatTip);
        tip(ComboFileNameFormat, O::FileNameFormatTip);
        const int32_t legends[5] = {O::KeyAlbum, O::KeyArtist, O::KeyTitle, O::KeyTrackOneDigit, O::KeyTrackTwoDigits};
        for (int i = 0; i < 5; ++i) LabelLegend[i]->setText(Text(legends[i]));
        caption(LabelFileNameFormatInfo, O::ColonsNote, O::FileNameFormatExample);
        FrameSeparators->setTitle(Text(O::Separators));
        const int32_t separators[6][2] = {{O::Hyphen, O::HyphenSeparatorTip},       {O::Tilde, O::TildeSeparatorTip},
                                          {O::SemiColon, O::SemiColonSeparatorTip}, {O::Comma, O::CommaSeparatorTip},
                                          {O::Other, O::OtherSeparatorTip},         {O::Other, O::OtherSeparatorTip}};
        for (int i = 0; i < 6; ++i) caption(CheckSourceSeparator[i], separators[i][0], separators[i][1]);
        for (QLineEdit* box : TextSourceSeparator) tip(box, O::OtherSeparatorTextTip);
        const int32_t orderTips[3] = {O::OrderFirstTip, O::OrderSecondTip, O::OrderThirdTip};
        for (int k = 0; k < 3; ++k) tip(LabelOrder[k], orderTips[k]);
        tip(UpDownOrderLeft, O::OrderTip);
        tip(UpDownOrderRight, O::OrderTip);
        FrameReliabilityPref->setTitle(Text(O::ReliabilityPreference));
        caption(OptionFileNamePref, O::FileName, O::PreferFileNameTip);
        tip(OptionID3v1TagPref, O::PreferID3v1TagTip);
        tip(OptionID3v2TagPref, O::PreferID3v2TagTip);
        caption(CheckDoubleBarrel, O::DetectDoubleBarrelWords, O::DoubleBarrelTip);
        BtnAdvanced->setText(Text(O::Advanced));
        FrameSimRule->setTitle(Text(O::SimulateRules));
        tip(FrameSimRule, O::SimulateRulesTip);
        tip(ComboSimRules, O::SimulateRuleListTip);
        tip(ComboSimRuleChoice, O::SimulateRuleChoiceTip);
        tip(ComboSimRuleRange, O::SimulateRuleScopeTip);
        for (QWidget* w : std::initializer_list<QWidget*>{TextRulePoint1, UpDownRulePoint1Up, UpDownRulePoint1Down})
            tip(w, O::SimulateRuleStartTip);
        for (QWidget* w : std::initializer_list<QWidget*>{TextRulePoint2, UpDownRulePoint2Up, UpDownRulePoint2Down})
            tip(w, O::SimulateRuleEndTip);
        tip(ComboSimRulePoint, O::SimulateRulePointTip);
        caption(BtnAddSimRule, O::AddRule, O::AddSimulateRuleTip);
        caption(BtnRemoveSimRule, O::RemoveRule, O::RemoveSimulateRuleTip);

        // The two catalogue pages
        caption(LabelNotIncludedHTML, O::NotIncluded, O::HTMLAvailableColumnsTip);
        tip(ListNotIncludedHTML, O::HTMLAvailableColumnsTip);
        caption(LabelIncludedHTML, O::Included, O::HTMLIncludedColumnsTip);
        tip(ListIncludedHTML, O::HTMLIncludedColumnsTip);
        caption(LabelNotIncludedText, O::NotIncluded, O::TextAvailableColumnsTip);
        tip(ListNotIncludedText, O::TextAvailableColumnsTip);
        caption(LabelIncludedText, O::Included, O::TextIncludedColumnsTip);
        tip(ListIncludedText, O::TextIncludedColumnsTip);
        for (QToolButton* up : {BtnUpHTML, BtnUpText}) tip(up, O::MoveColumnUpTip);
        for (QToolButton* down : {BtnDownHTML, BtnDownText}) tip(down, O::MoveColumnDownTip);
        for (QCheckBox* box : {CheckSortByHTML, CheckSortByText}) caption(box, O::SortBy, O::SortByTip);
        for (QComboBox* box : {ComboSortKeyHTML, ComboSortKeyText}) tip(box, O::SortKeyTip);
        for (QLabel* label : {LabelinHTML, LabelinText}) label->setText(Text(O::In));
        for (QComboBox* box : {ComboOrderHTML, ComboOrderText}) tip(box, O::SortOrderTip);
        LabelListText->setText(Text(O::ListText));
        caption(BtnChangeFont, O::ChangeFont, O::ChangeFontTip);
        LabelFill->setText(Text(O::Fill));
        tip(PictureFill, TextId::CoordinatorAdv::OpenColorDialogTip);
        tip(ComboFill, O::HTMLColorsTip);
        caption(LabelOutputFileNameExtension, O::OutputFileNameExtension, O::OutputExtensionTip);
        tip(TextOutputFileNameExtension, O::OutputExtensionTip);
        BtnPageProperties->setText(Text(O::PageProperties));
        BtnHeaderHTML->setText(Text(O::HeaderOptions));
        BtnHeaderText->setText(Text(O::HeaderOptions));

        OKButton->setText(Text(TextId::Common::OK));
        CancelButton->setText(Text(TextId::Common::Cancel));
    });
}

// ---- loading --------------------------------------------------------------------------

void DialogOptions::Load() {
    ResumeNext([&] { InitialiseDialogText(); });
    ResumeNext([&] { FitTabsToScreen(); });
    ResumeNext([&] { ReadWindowPos(this); });
    CommonDialogColour.Flags = 2;
    ResumeNext([&] { HTMLColoursIntoComboBox(ComboFill); });
    ComboFill->setEditText(QString());
    ResumeNext([&] {
        AssociationBoxes boxes = TakeAssociationBoxes();
        mFindings = GetFileAssociations(boxes);
        ShowAssociationBoxes(boxes);
    });
    ResumeNext([&] { GetScanRules(); });
    ResumeNext([&] { GetSimRules(); });
    ResumeNext([&] { GetSkinSchemes(); });
    ResumeNext([&] {
        OptionsSettings settings = TakeSettings();
        ReadThenShow([&] { settings.Read(); }, [&] { ShowSettings(settings); });
    });
    mstrSkinScheme = Preferences().strSkinScheme;
    m_fileNameFormatTyped = false;
    for (int k = 0; k < 3; ++k) m_orderSelected[k] = k == 0;
    LabelOrder_Click(0);
}

void DialogOptions::FitTabsToScreen() {
    const QMargins margins = layout()->contentsMargins();
    const int tabs = TabStripOptions->sizeHint().width() + margins.left() + margins.right();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - kWindowFrameRoom : tabs;
    setMinimumWidth(std::min(tabs, room));
}

// ---- settings -------------------------------------------------------------------------

OptionsSettings DialogOptions::TakeSettings() const {
    OptionsSettings s;
    s.CheckDisplayMessageBox = CheckValue(CheckDisplayMessageBox);
    s.CheckRecycleBin = CheckValue(CheckRecycleBin);
    s.CheckWebHelp = CheckValue(CheckWebHelp);
    s.CheckWriteReadOnly = CheckValue(CheckWriteReadOnly);
    s.CheckSplashScreen = CheckValue(CheckSplashScreen);
    s.CheckRetainWindows = CheckValue(CheckRetainWindows);
    s.CheckUseSkins = CheckValue(CheckUseSkins);
    // The last ticked scheme; none ticked leaves the stored one alone.
    s.SkinScheme.clear();
    for (int r = 0; r < SkinSchemesModel->rowCount(); ++r)
        if (SkinSchemesModel->item(r)->checkState() == Qt::Checked) s.SkinScheme = SkinSchemesModel->item(r)->text();

    s.CheckClearResults = CheckValue(CheckClearResults);
    s.CheckIncludeID3v1 = CheckValue(CheckIncludeID3v1);
    s.CheckDontIncludeID3v1 = CheckValue(CheckDontIncludeID3v1);
    s.CheckIncludeID3v2 = CheckValue(CheckIncludeID3v2);
    s.CheckDontIncludeID3v2 = CheckValue(CheckDontIncludeID3v2);
    s.ComboScanFilter = ComboScanFilter->currentText();

    s.ComboFileNameFormat.List.clear();
    for (int i = 0; i < ComboFileNameFormat->count(); ++i)
        s.ComboFileNameFormat.List << ComboFileNameFormat->itemText(i);
    s.ComboFileNameFormat.Text = ComboFileNameFormat->currentText();
    s.FileNameFormatTyped = m_fileNameFormatTyped;

    for (int i = 0; i < 6; ++i) s.CheckSourceSeparator[i] = CheckValue(CheckSourceSeparator[i]);
    for (int i = 0; i < 2; ++i) s.TextSourceSeparator[i] = TextSourceSeparator[i]->text();
    for (int k = 0; k < 3; ++k) s.LabelOrder[k] = LabelOrder[k]->text();
    s.OptionID3v1TagPref = OptionID3v1TagPref->isChecked();
    s.OptionID3v2TagPref = OptionID3v2TagPref->isChecked();
    s.CheckDoubleBarrel = CheckValue(CheckDoubleBarrel);

    s.ListIncludedHTML.clear();
    for (const IncludedColumn& column : mColumnsHTML.Included()) s.ListIncludedHTML << column.name;
    s.CheckSortByHTML = CheckValue(CheckSortByHTML);
    s.ComboSortKeyHTML = ComboSortKeyHTML->currentIndex() >= 0 ? ComboSortKeyHTML->currentText() : QString();
    s.ComboOrderHTML = ComboOrderHTML->currentIndex();
    s.LabelFont = LabelFont->text();
    s.ComboFill = ComboFill->currentText();
    s.TextOutputFileNameExtension = TextOutputFileNameExtension->text();

    s.ListIncludedText = mColumnsText.Included();
    s.CheckSortByText = CheckValue(CheckSortByText);
    s.ComboSortKeyText = ComboSortKeyText->currentIndex() >= 0 ? ComboSortKeyText->currentText() : QString();
    s.ComboOrderText = ComboOrderText->currentIndex();
    return s;
}

void DialogOptions::ShowSettings(const OptionsSettings& s) {
    SetCheck(CheckDisplayMessageBox, s.CheckDisplayMessageBox);
    SetCheck(CheckRecycleBin, s.CheckRecycleBin);
    SetCheck(CheckWebHelp, s.CheckWebHelp);
    SetCheck(CheckWriteReadOnly, s.CheckWriteReadOnly);
    SetCheck(CheckSplashScreen, s.CheckSplashScreen);
    SetCheck(CheckRetainWindows, s.CheckRetainWindows);
    SetCheck(CheckUseSkins, s.CheckUseSkins);
    // The first scheme is ticked unless one is named exactly as stored.
    m_tickingSkin = true;
    for (int r = 0; r < SkinSchemesModel->rowCount(); ++r) SkinSchemesModel->item(r)->setCheckState(Qt::Unchecked);
    if (SkinSchemesModel->rowCount() > 0) {
        int ticked = 0;
        for (int r = 0; r < SkinSchemesModel->rowCount(); ++r)
            if (SkinSchemesModel->item(r)->text() == s.SkinScheme) {
                ticked = r;
                break;
            }
        SkinSchemesModel->item(ticked)->setCheckState(Qt::Checked);
    }
    m_tickingSkin = false;

    SetCheck(CheckClearResults, s.CheckClearResults);
    SetCheck(CheckIncludeID3v1, s.CheckIncludeID3v1);
    SetCheck(CheckDontIncludeID3v1, s.CheckDontIncludeID3v1);
    SetCheck(CheckIncludeID3v2, s.CheckIncludeID3v2);
    SetCheck(CheckDontIncludeID3v2, s.CheckDontIncludeID3v2);
    ComboScanFilter->setEditText(s.ComboScanFilter);

    ComboFileNameFormat->clear();
    ComboFileNameFormat->addItems(s.ComboFileNameFormat.List);
    ComboFileNameFormat->setEditText(s.ComboFileNameFormat.Text);
    m_fileNameFormatTyped = s.FileNameFormatTyped;

    for (int i = 0; i < 6; ++i) SetCheck(CheckSourceSeparator[i], s.CheckSourceSeparator[i]);
    CheckSourceSeparator_Click();
    for (int i = 0; i < 2; ++i) TextSourceSeparator[i]->setText(s.TextSourceSeparator[i]);
    for (int k = 0; k < 3; ++k) LabelOrder[k]->setText(s.LabelOrder[k]);
    if (s.OptionID3v1TagPref) OptionID3v1TagPref->setChecked(true);
    if (s.OptionID3v2TagPref) OptionID3v2TagPref->setChecked(true);
    SetCheck(CheckDoubleBarrel, s.CheckDoubleBarrel);

    mColumnsHTML.Reset();
    for (const QString& name : s.ListIncludedHTML) mColumnsHTML.Restore(name);
    RefreshColumnLists(true);
    UpdateComboSortKeyHTML();
    SetCheck(CheckSortByHTML, s.CheckSortByHTML);
    SelectStoredKey(ComboSortKeyHTML, s.ComboSortKeyHTML);
    ComboOrderHTML->setCurrentIndex(s.ComboOrderHTML);
    LabelFont->setText(s.LabelFont);
    ComboFill->setEditText(s.ComboFill);
    ComboFill_LostFocus();
    TextOutputFileNameExtension->setText(s.TextOutputFileNameExtension);

    mColumnsText.Reset();
    for (const IncludedColumn& column : s.ListIncludedText) mColumnsText.Restore(column.name, column.width);
    RefreshColumnLists(false);
    UpdateComboSortKeyText();
    SetCheck(CheckSortByText, s.CheckSortByText);
    SelectStoredKey(ComboSortKeyText, s.ComboSortKeyText);
    ComboOrderText->setCurrentIndex(s.ComboOrderText);
}

// ---- the whole dialog -----------------------------------------------------------------

void DialogOptions::SelectTab(int tab) {
    if (tab < 1 || tab > 5) return;
    if (TabStripOptions->currentIndex() == tab - 1) TabStripOptions_Click();
    else TabStripOptions->setCurrentIndex(tab - 1);
}

void DialogOptions::TabStripOptions_Click() {
    const int index = TabStripOptions->currentIndex();
    for (QWidget* frame : FrameOptions) frame->setEnabled(false);
    if (index < 0) return;
    FramesStack->setCurrentIndex(index);
    FrameOptions[index]->setEnabled(true);
}

bool DialogOptions::RefuseWhatCannotBeStored(const OptionsSettings& settings) {
    const auto problem = CheckOptionsForStore(settings, mudtScanRules, mudtSimulateRules);
    if (!problem) return false;
    using K = OptionsProblem::Kind;
    namespace O = TextId::Options;
    SelectTab(problem->page + 1);
    switch (problem->kind) {
    case K::TooManyScanRules:
    case K::TooManySimulateRules:
        MsgBox(Text(O::TooManyRulesText), Mb::OKOnly | Mb::Exclamation, Text(O::TooManyRules));
        break;
    case K::RulePointOutOfRange:
        ComboSimRules->setCurrentIndex(problem->row);
        MsgBox(Text(O::RulePointOutOfRangeText), Mb::OKOnly | Mb::Exclamation, Text(O::NumberOutOfRange));
        break;
    case K::ColumnWidthOutOfRange:
        SelectRow(ListIncludedText, problem->row);
        MsgBox(Text(O::ColumnWidthFrom) + QString::number(problem->maximum) + Text(O::ColumnWidthOfColumn) +
                   problem->column + QLatin1Char('.'),
               Mb::OKOnly | Mb::Exclamation, Text(O::NumberOutOfRange));
        break;
    }
    return true;
}

void DialogOptions::OKButton_Click() {
    // An "other" separator without its character looks for nothing.
    for (int i = 0; i < 2; ++i)
        if (TextSourceSeparator[i]->text().isEmpty()) CheckSourceSeparator[4 + i]->setChecked(false);
    // The fill box may still hold a text that was never checked (it kept the
    // focus up to OK): nothing is stored until it is a colour.
    const auto check = [this](int) {
        SelectTab(3);
        ComboFill_LostFocus();
    };
    if (!ColourBoxesHoldColours({&ComboFill, 1}, check)) return;
    const OptionsSettings settings = TakeSettings();
    // Nothing the option readers would refuse is stored: the dialog stays open.
    if (RefuseWhatCannotBeStored(settings)) return;
    ResumeNext([&] { SetFileAssociations(mFindings, TakeAssociationBoxes()); });
    ScanningOptions().udtScanRules = mudtScanRules;
    FileNameTagCoordinatorOptions().udtSimulateRules = mudtSimulateRules;
    ResumeNext([&] { settings.Write(mudtScanRules, mudtSimulateRules); });
    ResumeNext([&] { GetMainOptions(); });
    hide();
    if (Preferences().strSkinScheme.compare(mstrSkinScheme, Qt::CaseInsensitive) != 0) ResumeNext([&] { SkinForms(); });
    Unload();
    accept();
}

void DialogOptions::Unloading() {
    if (m_widthTimer) killTimer(m_widthTimer);
    m_widthTimer = 0;
}

// ---- keys -----------------------------------------------------------------------------

int DialogOptions::HelpTopicOf(const QWidget* control) const {
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant topic = w->property(kTopicProperty);
        if (!topic.isValid()) continue;
        const int value = topic.toInt();
        if (value != kSelectedPageTopic) return value;
        const int tab = TabStripOptions->currentIndex();
        return tab >= 0 && tab < 5 ? kOptionsPageTopics[tab] : 0;
    }
    return 0;
}

void DialogOptions::keyPressEvent(QKeyEvent* event) {
    // Escape does not cancel this dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == ListIncludedText->viewport()) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            ResumeNext([&] { ListIncludedText_MouseUp(pos); });
        } else if (watched == PictureFill) {
            ResumeNext([&] { PictureFill_Click(); });
            return true;
        } else {
            for (int k = 0; k < 3; ++k)
                if (watched == LabelOrder[k]) {
                    ResumeNext([&] { LabelOrder_Click(k); });
                    return true;
                }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == ComboFill && LeavingToCheck(static_cast<QFocusEvent*>(event), OKButton, CancelButton))
            ResumeNext([&] { ComboFill_LostFocus(); });
        if (watched == ComboFileNameFormat) ResumeNext([&] { ComboFileNameFormat_LostFocus(); });
    }
    if (QKeyEvent* key = HelpKey(watched, event)) {
        if ((watched == TextRulePoint1 || watched == TextRulePoint2) &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const bool up = key->key() == Qt::Key_Up;
            ResumeNext([&] {
                if (watched == TextRulePoint1) up ? UpDownRulePoint1_UpClick() : UpDownRulePoint1_DownClick();
                else up ? UpDownRulePoint2_UpClick() : UpDownRulePoint2_DownClick();
            });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- opening --------------------------------------------------------------------------

void ShowOptionsDialog(int tab) {
    try {
        DialogOptions dialog;
        if (tab != -1) dialog.SelectTab(tab);
        else dialog.TabStripOptions_Click();
        dialog.exec();
    } catch (...) {
        DisplayErrorMessage();
    }
}
