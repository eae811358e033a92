/*
 * Builds and runs the coordinator page of the Options dialog. It holds a file-name format box with
 * its legend, the source separators, three order captions rotated by arrow buttons, the tag
 * reliability choice, and an editor for simulate rules. TakeSettings and ShowSettings move the
 * format, separators, order captions and preferences to and from an OptionsSettings record. The
 * simulate rules live apart from these: GetSimRules loads them into mudtSimulateRules, and the add
 * and remove buttons change that vector, which the rule list shows through RuleEntriesModel.
 * ControlEvent turns mouse, focus and arrow-key events on some controls into the same handlers the
 * widgets' signals use.
 */
#include "options/ui/OptionsCoordinatorPage.h"

#include "coordinator/ui/AdvancedOptionsDialog.h"
#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "coordinator/CoordinatorOptions.h"
#include "foundation/ReadOptions.h"
#include "foundation/ResourceStrings.h"
#include "shell/ui/OptionDialogBase.h"
#include "foundation/SettingsStore.h"
#include "shell/ui/ControlSettingsUi.h"
#include "options/ui/OptionListModels.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace OptionsDialogControls;

OptionsCoordinatorPage::OptionsCoordinatorPage(OptionDialogBase& dialog) : OptionsPage(dialog) {
    QWidget* page = this;
    FrameFileNameFormat = Named(new QGroupBox(page), QStringLiteral("FrameFileNameFormat"));
    ComboFileNameFormat = NewHistoryComboBox(FrameFileNameFormat, QStringLiteral("ComboFileNameFormat"));
    ComboFileNameFormat->addItem(kDefaultFileNameFormat);
    Labelmp3 = Named(new QLabel(QStringLiteral(".mp3"), FrameFileNameFormat), QStringLiteral("Labelmp3"));
    for (int i = 0; i < 5; ++i) LabelLegend[i] = Named(new QLabel(FrameFileNameFormat), Indexed("LabelLegend", i));
    LabelFileNameFormatInfo = Named(new QLabel(FrameFileNameFormat), QStringLiteral("LabelFileNameFormatInfo"));
    LabelFileNameFormatInfo->setWordWrap(true);
    // The label reserves three lines of height for its wrapped text.
    LabelFileNameFormatInfo->setMinimumHeight(LabelFileNameFormatInfo->fontMetrics().lineSpacing() * 3);
    // The flag records whether the current format was typed: typing sets it, and picking a list
    // entry clears it. TakeSettings stores it, and StartOrder resets it.
    connect(ComboFileNameFormat->lineEdit(), &QLineEdit::textEdited, this, [this] { m_fileNameFormatTyped = true; });
    connect(ComboFileNameFormat, &QComboBox::activated, this, [this] { m_fileNameFormatTyped = false; });
    auto* format = new QGridLayout(FrameFileNameFormat);
    format->addWidget(ComboFileNameFormat, 0, 0, 1, 2);
    format->addWidget(Labelmp3, 0, 2);
    // The five legends fill rows 1 to 3 down column 0 and then column 1. For example, i = 4 goes
    // to row 4 % 3 + 1 = 2, column 4 / 3 = 1. The info label takes row 4 across all three columns.
    for (int i = 0; i < 5; ++i) format->addWidget(LabelLegend[i], 1 + i % 3, i / 3);
    format->addWidget(LabelFileNameFormatInfo, 4, 0, 1, 3);

    FrameSeparators = Named(new QGroupBox(page), QStringLiteral("FrameSeparators"));
    auto* separators = new QGridLayout(FrameSeparators);
    for (int i = 0; i < 6; ++i) {
        CheckSourceSeparator[i] = Named(new QCheckBox(FrameSeparators), Indexed("CheckSourceSeparator", i));
        // Both branches of the row test give i / 2. Even boxes go to column 0 and odd boxes to
        // column 2, so boxes 4 and 5 land in row 2 next to the two text boxes in columns 1 and 3.
        separators->addWidget(CheckSourceSeparator[i], i % 2 == 0 ? i / 2 : i / 2, i % 2 == 0 ? 0 : 2);
        // Any box changing runs CheckSourceSeparator_Click, which looks only at box 0.
        connect(CheckSourceSeparator[i], &QCheckBox::stateChanged, this,
                [this] { ResumeNext([&] { CheckSourceSeparator_Click(); }); });
    }
    for (int i = 0; i < 2; ++i) {
        TextSourceSeparator[i] = Named(new QLineEdit(FrameSeparators), Indexed("TextSourceSeparator", i));
        // Each text box holds a one-character separator. It drives box 4 + i: typing ticks that
        // box and emptying the text unticks it.
        TextSourceSeparator[i]->setMaxLength(1);
        TextSourceSeparator[i]->setFixedWidth(28);
        separators->addWidget(TextSourceSeparator[i], 2, i == 0 ? 1 : 3);
        connect(TextSourceSeparator[i], &QLineEdit::textChanged, this,
                [this, i] { ResumeNext([&] { TextSourceSeparator_Change(i); }); });
    }

    // The empty stretch column keeps the separator grid packed to the left.
    separators->setColumnStretch(4, 1);
    auto* order = new QHBoxLayout;
    for (int k = 0; k < 3; ++k) {
        // The objects are named with k + 1, while the array index starts at 0. Each label is a
        // sunken panel with a filled background, which LabelOrder_Click recolours to mark the
        // selected one.
        LabelOrder[k] = Named(new QLabel(page), Indexed("LabelOrder", k + 1));
        LabelOrder[k]->setAutoFillBackground(true);
        LabelOrder[k]->setFrameShape(QFrame::Panel);
        LabelOrder[k]->setFrameShadow(QFrame::Sunken);
        LabelOrder[k]->setAlignment(Qt::AlignCenter);
        LabelOrder[k]->setMinimumWidth(70);
        order->addWidget(LabelOrder[k]);
    }
    UpDownOrderLeft = ArrowButton(page, QStringLiteral("UpDownOrderLeft"), Qt::LeftArrow);
    UpDownOrderRight = ArrowButton(page, QStringLiteral("UpDownOrderRight"), Qt::RightArrow);
    // The left arrow runs the down handler ((k + 2) % 3) and the right arrow runs the up handler
    // ((k + 1) % 3).
    connect(UpDownOrderLeft, &QToolButton::clicked, this, [this] { ResumeNext([&] { UpDownOrder_DownClick(); }); });
    connect(UpDownOrderRight, &QToolButton::clicked, this, [this] { ResumeNext([&] { UpDownOrder_UpClick(); }); });
    auto* orderArrows = new QHBoxLayout;
    orderArrows->addStretch(1);
    orderArrows->addWidget(UpDownOrderLeft);
    orderArrows->addWidget(UpDownOrderRight);
    orderArrows->addStretch(1);

    FrameReliabilityPref = Named(new QGroupBox(page), QStringLiteral("FrameReliabilityPref"));
    OptionFileNamePref = Named(new QRadioButton(FrameReliabilityPref), QStringLiteral("OptionFileNamePref"));
    OptionID3v1TagPref = Named(new QRadioButton(QStringLiteral("ID3v&1 Tag"), FrameReliabilityPref),
                               QStringLiteral("OptionID3v1TagPref"));
    OptionID3v2TagPref = Named(new QRadioButton(QStringLiteral("ID3v&2 Tag"), FrameReliabilityPref),
                               QStringLiteral("OptionID3v2TagPref"));
    // The three radio buttons share a parent, so checking one unchecks the others. File name is
    // the choice when neither tag option is checked.
    OptionFileNamePref->setChecked(true);
    auto* prefs = new QVBoxLayout(FrameReliabilityPref);
    prefs->addWidget(OptionFileNamePref);
    prefs->addWidget(OptionID3v1TagPref);
    prefs->addWidget(OptionID3v2TagPref);
    CheckDoubleBarrel = Named(new QCheckBox(page), QStringLiteral("CheckDoubleBarrel"));
    BtnAdvanced = Named(new QPushButton(page), QStringLiteral("BtnAdvanced"));
    connect(BtnAdvanced, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnAdvanced_Click(); }); });

    FrameSimRule = Named(new QGroupBox(page), QStringLiteral("FrameSimRule"));
    // The rule list shows as many entries as SetCount is given. The count always comes from
    // RuleCount of mudtSimulateRules.
    m_simRuleEntries = new RuleEntriesModel(this);
    ComboSimRules = DropDown(FrameSimRule, QStringLiteral("ComboSimRules"));
    ComboSimRules->setModel(m_simRuleEntries);
    ComboSimRuleChoice = DropDown(FrameSimRule, QStringLiteral("ComboSimRuleChoice"), SimRuleChoices());
    ComboSimRuleRange = DropDown(FrameSimRule, QStringLiteral("ComboSimRuleRange"), SimRuleRanges());
    TextRulePoint1 = Named(new QLineEdit(QStringLiteral("1"), FrameSimRule), QStringLiteral("TextRulePoint1"));
    TextRulePoint2 = Named(new QLineEdit(QStringLiteral("1"), FrameSimRule), QStringLiteral("TextRulePoint2"));
    for (QLineEdit* box : {TextRulePoint1, TextRulePoint2}) box->setFixedWidth(48);
    UpDownRulePoint1Up = ArrowButton(FrameSimRule, QStringLiteral("UpDownRulePoint1Up"), Qt::UpArrow);
    UpDownRulePoint1Down = ArrowButton(FrameSimRule, QStringLiteral("UpDownRulePoint1Down"), Qt::DownArrow);
    UpDownRulePoint2Up = ArrowButton(FrameSimRule, QStringLiteral("UpDownRulePoint2Up"), Qt::UpArrow);
    UpDownRulePoint2Down = ArrowButton(FrameSimRule, QStringLiteral("UpDownRulePoint2Down"), Qt::DownArrow);
    // The label is created with "&&" and then switched to plain text holding a single "&", which
    // is displayed as the character itself.
    LabelAnd = Named(new QLabel(QStringLiteral("&&"), FrameSimRule), QStringLiteral("LabelAnd"));
    LabelAnd->setTextFormat(Qt::PlainText);
    LabelAnd->setText(QStringLiteral("&"));
    ComboSimRulePoint = DropDown(FrameSimRule, QStringLiteral("ComboSimRulePoint"), SimRulePoints());
    BtnAddSimRule = Named(new QPushButton(FrameSimRule), QStringLiteral("BtnAddSimRule"));
    BtnRemoveSimRule = Named(new QPushButton(FrameSimRule), QStringLiteral("BtnRemoveSimRule"));
    // The second point starts disabled. ComboSimRuleRange_Click enables it only for a range with a
    // second point.
    TextRulePoint2->setEnabled(false);
    UpDownRulePoint2Up->setEnabled(false);
    UpDownRulePoint2Down->setEnabled(false);
    // currentIndexChanged also fires when the index is set in code. That is why
    // BtnRemoveSimRule_Click blocks these signals while it reorders the list.
    connect(ComboSimRules, &QComboBox::currentIndexChanged, this,
            [this] { ResumeNext([&] { ComboSimRules_Click(); }); });
    connect(ComboSimRuleRange, &QComboBox::currentIndexChanged, this,
            [this] { ResumeNext([&] { ComboSimRuleRange_Click(); }); });
    // activated fires only on a user pick, so loading a rule into the point box does not make Add
    // the default button.
    connect(ComboSimRulePoint, &QComboBox::activated, this, [this] { ResumeNext([&] { ComboSimRulePoint_Click(); }); });
    connect(UpDownRulePoint1Up, &QToolButton::clicked, this,
            [this] { ResumeNext([&] { UpDownRulePoint1_UpClick(); }); });
    connect(UpDownRulePoint1Down, &QToolButton::clicked, this,
            [this] { ResumeNext([&] { UpDownRulePoint1_DownClick(); }); });
    connect(UpDownRulePoint2Up, &QToolButton::clicked, this,
            [this] { ResumeNext([&] { UpDownRulePoint2_UpClick(); }); });
    connect(UpDownRulePoint2Down, &QToolButton::clicked, this,
            [this] { ResumeNext([&] { UpDownRulePoint2_DownClick(); }); });
    connect(BtnAddSimRule, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnAddSimRule_Click(); }); });
    connect(BtnRemoveSimRule, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnRemoveSimRule_Click(); }); });

    // Stacks an up and a down arrow, each 18x11, with no spacing to form a small spinner.
    auto spinner = [](QToolButton* up, QToolButton* down) {
        auto* box = new QVBoxLayout;
        box->setSpacing(0);
        up->setFixedSize(18, 11);
        down->setFixedSize(18, 11);
        box->addWidget(up);
        box->addWidget(down);
        return box;
    };
    auto* sim = new QGridLayout(FrameSimRule);
    sim->addWidget(ComboSimRules, 0, 0);
    sim->addWidget(ComboSimRuleChoice, 1, 0);
    sim->addWidget(ComboSimRuleRange, 1, 1);
    auto* points = new QHBoxLayout;
    points->addWidget(TextRulePoint1);
    points->addLayout(spinner(UpDownRulePoint1Up, UpDownRulePoint1Down));
    points->addWidget(LabelAnd);
    points->addWidget(TextRulePoint2);
    points->addLayout(spinner(UpDownRulePoint2Up, UpDownRulePoint2Down));
    points->addWidget(ComboSimRulePoint, 1);
    sim->addLayout(points, 2, 0, 1, 2);
    auto* simButtons = new QHBoxLayout;
    simButtons->addStretch(1);
    simButtons->addWidget(BtnAddSimRule);
    simButtons->addWidget(BtnRemoveSimRule);
    sim->addLayout(simButtons, 3, 0, 1, 2);

    auto* right = new QVBoxLayout;
    right->addLayout(order);
    right->addLayout(orderArrows);
    right->addWidget(FrameReliabilityPref);
    right->addWidget(CheckDoubleBarrel);
    right->addWidget(BtnAdvanced, 0, Qt::AlignRight);
    right->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(FrameFileNameFormat);
    left->addWidget(FrameSeparators);
    left->addWidget(FrameSimRule);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    // The spinners have no help topic of their own.
    for (QWidget* spinner :
         std::initializer_list<QWidget*>{UpDownRulePoint1Up, UpDownRulePoint1Down, UpDownRulePoint2Up,
                                         UpDownRulePoint2Down, UpDownOrderLeft, UpDownOrderRight})
        spinner->setProperty(kTopicProperty, 0);
}

// Fills the captions and tool tips from the Options text ids. The five legends follow the
// LabelLegend order, so the grid places them by that order. Separator boxes 4 and 5 both read as
// Other, each with its own text box beside it.
void OptionsCoordinatorPage::InitialiseText() {
    namespace O = TextId::Options;
    FrameFileNameFormat->setTitle(Text(O::FileNameFormat));
    Tip(FrameFileNameFormat, O::FileNameFormatTip);
    Tip(ComboFileNameFormat, O::FileNameFormatTip);
    const int32_t legends[5] = {O::KeyAlbum, O::KeyArtist, O::KeyTitle, O::KeyTrackOneDigit, O::KeyTrackTwoDigits};
    for (int i = 0; i < 5; ++i) LabelLegend[i]->setText(Text(legends[i]));
    Caption(LabelFileNameFormatInfo, O::ColonsNote, O::FileNameFormatExample);
    FrameSeparators->setTitle(Text(O::Separators));
    const int32_t separators[6][2] = {{O::Hyphen, O::HyphenSeparatorTip},       {O::Tilde, O::TildeSeparatorTip},
                                      {O::SemiColon, O::SemiColonSeparatorTip}, {O::Comma, O::CommaSeparatorTip},
                                      {O::Other, O::OtherSeparatorTip},         {O::Other, O::OtherSeparatorTip}};
    for (int i = 0; i < 6; ++i) Caption(CheckSourceSeparator[i], separators[i][0], separators[i][1]);
    for (QLineEdit* box : TextSourceSeparator) Tip(box, O::OtherSeparatorTextTip);
    const int32_t orderTips[3] = {O::OrderFirstTip, O::OrderSecondTip, O::OrderThirdTip};
    for (int k = 0; k < 3; ++k) Tip(LabelOrder[k], orderTips[k]);
    Tip(UpDownOrderLeft, O::OrderTip);
    Tip(UpDownOrderRight, O::OrderTip);
    FrameReliabilityPref->setTitle(Text(O::ReliabilityPreference));
    Caption(OptionFileNamePref, O::FileName, O::PreferFileNameTip);
    Tip(OptionID3v1TagPref, O::PreferID3v1TagTip);
    Tip(OptionID3v2TagPref, O::PreferID3v2TagTip);
    Caption(CheckDoubleBarrel, O::DetectDoubleBarrelWords, O::DoubleBarrelTip);
    BtnAdvanced->setText(Text(O::Advanced));
    FrameSimRule->setTitle(Text(O::SimulateRules));
    Tip(FrameSimRule, O::SimulateRulesTip);
    Tip(ComboSimRules, O::SimulateRuleListTip);
    Tip(ComboSimRuleChoice, O::SimulateRuleChoiceTip);
    Tip(ComboSimRuleRange, O::SimulateRuleScopeTip);
    for (QWidget* w : std::initializer_list<QWidget*>{TextRulePoint1, UpDownRulePoint1Up, UpDownRulePoint1Down})
        Tip(w, O::SimulateRuleStartTip);
    for (QWidget* w : std::initializer_list<QWidget*>{TextRulePoint2, UpDownRulePoint2Up, UpDownRulePoint2Down})
        Tip(w, O::SimulateRuleEndTip);
    Tip(ComboSimRulePoint, O::SimulateRulePointTip);
    Caption(BtnAddSimRule, O::AddRule, O::AddSimulateRuleTip);
    Caption(BtnRemoveSimRule, O::RemoveRule, O::RemoveSimulateRuleTip);
}

// The whole history list is stored along with the current text, so entries added during the
// session are kept. The file-name preference has no field of its own; it is implied when both tag
// flags are false. The order is stored as the three captions left to right.
void OptionsCoordinatorPage::TakeSettings(OptionsSettings& s) const {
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
}

void OptionsCoordinatorPage::ShowSettings(const OptionsSettings& s) {
    // setEditText puts the stored text into the editable box without requiring it to be a list
    // entry.
    ComboFileNameFormat->clear();
    ComboFileNameFormat->addItems(s.ComboFileNameFormat.List);
    ComboFileNameFormat->setEditText(s.ComboFileNameFormat.Text);
    m_fileNameFormatTyped = s.FileNameFormatTyped;

    for (int i = 0; i < 6; ++i) SetCheck(CheckSourceSeparator[i], s.CheckSourceSeparator[i]);
    // Called directly so that CheckDoubleBarrel follows box 0 even when SetCheck changed no state
    // and so emitted no signal.
    CheckSourceSeparator_Click();
    // These run after the stored checks. A text that changes fires TextSourceSeparator_Change,
    // which then sets box 4 + i from the text.
    for (int i = 0; i < 2; ++i) TextSourceSeparator[i]->setText(s.TextSourceSeparator[i]);
    for (int k = 0; k < 3; ++k) LabelOrder[k]->setText(s.LabelOrder[k]);
    // With neither flag set, no radio button is touched, so the one checked before stays checked.
    if (s.OptionID3v1TagPref) OptionID3v1TagPref->setChecked(true);
    if (s.OptionID3v2TagPref) OptionID3v2TagPref->setChecked(true);
    SetCheck(CheckDoubleBarrel, s.CheckDoubleBarrel);
}

// Selects the first order label and paints it, so the order arrows have a label to move.
void OptionsCoordinatorPage::StartOrder() {
    m_fileNameFormatTyped = false;
    for (int k = 0; k < 3; ++k) m_orderSelected[k] = k == 0;
    LabelOrder_Click(0);
}

// For example, an empty second text box unticks CheckSourceSeparator[5].
void OptionsCoordinatorPage::UntickEmptyOtherSeparators() {
    for (int i = 0; i < 2; ++i)
        if (TextSourceSeparator[i]->text().isEmpty()) CheckSourceSeparator[4 + i]->setChecked(false);
}

void OptionsCoordinatorPage::ShowSimRule(int row) { ComboSimRules->setCurrentIndex(row); }

// Returning true consumes the event. A click on an order label selects it; the format box's focus
// loss runs its correction and is not consumed. Up and Down in either point box step that point as
// its spinner would, and are consumed so the key does not reach the box.
bool OptionsCoordinatorPage::ControlEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < 3; ++k)
            if (watched == LabelOrder[k]) {
                ResumeNext([&] { LabelOrder_Click(k); });
                return true;
            }
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == ComboFileNameFormat) ResumeNext([&] { ComboFileNameFormat_LostFocus(); });
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((watched == TextRulePoint1 || watched == TextRulePoint2) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            const bool up = key == Qt::Key_Up;
            ResumeNext([&] {
                if (watched == TextRulePoint1) up ? UpDownRulePoint1_UpClick() : UpDownRulePoint1_DownClick();
                else up ? UpDownRulePoint2_UpClick() : UpDownRulePoint2_DownClick();
            });
            return true;
        }
    }
    return false;
}

// An empty rule set is grown to one element before counting. RuleCount then decides how many
// entries the list shows. The first rule is loaded explicitly because setCurrentIndex(0) emits
// nothing when the index is already 0.
void OptionsCoordinatorPage::GetSimRules() {
    WithTrail(QStringLiteral("GetSimRules"), [&] {
        mudtSimulateRules = FileNameTagCoordinatorOptions().udtSimulateRules;
        if (mudtSimulateRules.empty()) mudtSimulateRules.resize(1);
        m_simRuleEntries->SetCount(RuleCount(mudtSimulateRules));
        if (m_simRuleEntries->Count() > 0) {
            ComboSimRules->setCurrentIndex(0);
            ComboSimRules_Click();
        }
    });
}

void OptionsCoordinatorPage::ComboFileNameFormat_LostFocus() {
    const QString text = ComboFileNameFormat->currentText();
    // The text is written back only when the correction changes it.
    const QString corrected = CorrectedFileNameFormat(text);
    if (corrected != text) ComboFileNameFormat->setEditText(corrected);
}

void OptionsCoordinatorPage::CheckSourceSeparator_Click() {
    // Only the first separator box decides whether CheckDoubleBarrel can be used.
    CheckDoubleBarrel->setEnabled(CheckSourceSeparator[0]->isChecked());
}

void OptionsCoordinatorPage::TextSourceSeparator_Change(int index) {
    CheckSourceSeparator[4 + index]->setChecked(!TextSourceSeparator[index]->text().isEmpty());
}

// Leaves exactly one label marked. The marked label is painted with the dialog's Button colour and
// the others with Base.
void OptionsCoordinatorPage::LabelOrder_Click(int index) {
    for (int k = 0; k < 3; ++k) {
        m_orderSelected[k] = k == index;
        QPalette palette = LabelOrder[k]->palette();
        palette.setColor(QPalette::Window, k == index ? m_dialog.palette().color(QPalette::Button)
                                                      : m_dialog.palette().color(QPalette::Base));
        LabelOrder[k]->setPalette(palette);
    }
}

int OptionsCoordinatorPage::SelectedOrderLabel() const {
    for (int k = 0; k < 3; ++k)
        if (m_orderSelected[k]) return k;
    // -1 only before any label was marked, for example before StartOrder.
    return -1;
}

// The selection moves with the caption. For example, with captions A, B, C and label 0 selected,
// the right arrow gives B, A, C with label 1 selected, so A stays highlighted.
void OptionsCoordinatorPage::SwapCaptions(int first, int second) {
    WithTrail(
        CallSite(QStringLiteral("SwapCaptions"), LabelOrder[first]->objectName(), LabelOrder[second]->objectName()),
        [&] {
            const QString caption = LabelOrder[first]->text();
            LabelOrder[first]->setText(LabelOrder[second]->text());
            LabelOrder[second]->setText(caption);
            LabelOrder_Click(second);
        });
}

void OptionsCoordinatorPage::UpDownOrder_UpClick() {
    const int k = SelectedOrderLabel();
    // Wraps around: from label 2, (2 + 1) % 3 = 0 swaps the last caption with the first.
    if (k >= 0) SwapCaptions(k, (k + 1) % 3);
}

void OptionsCoordinatorPage::UpDownOrder_DownClick() {
    const int k = SelectedOrderLabel();
    // Adding 2 mod 3 steps one place left with wrap-around: from label 0 the partner is label 2.
    if (k >= 0) SwapCaptions(k, (k + 2) % 3);
}

void OptionsCoordinatorPage::BtnAdvanced_Click() { ShowFileNameTagCoordAdvOptions(&m_dialog); }

void OptionsCoordinatorPage::ComboSimRules_Click() {
    const int k = ComboSimRules->currentIndex();
    // An index of -1, or one past the rules, changes none of the editors.
    if (k < 0 || k >= RuleCount(mudtSimulateRules)) return;
    const SimulateRule& rule = mudtSimulateRules[static_cast<size_t>(k)];
    SelectText(ComboSimRuleChoice, rule.Choice);
    SelectText(ComboSimRuleRange, rule.Range);
    SelectText(ComboSimRulePoint, rule.Point);
    TextRulePoint1->setText(QString::number(rule.Point1));
    TextRulePoint2->setText(QString::number(rule.Point2));
}

void OptionsCoordinatorPage::ComboSimRuleRange_Click() {
    // When the range has a second point and point 1 is greater than point 2, point 2 is raised to
    // match. For example, 5 and 3 become 5 and 5.
    const bool second = SimRangeHasSecondPoint(ComboSimRuleRange->currentText());
    TextRulePoint2->setEnabled(second);
    UpDownRulePoint2Up->setEnabled(second);
    UpDownRulePoint2Down->setEnabled(second);
    if (second && LenientNumber(TextRulePoint1->text()) > LenientNumber(TextRulePoint2->text()))
        TextRulePoint2->setText(TextRulePoint1->text());
}

void OptionsCoordinatorPage::ComboSimRulePoint_Click() { BtnAddSimRule->setDefault(true); }

void OptionsCoordinatorPage::UpDownRulePoint1_UpClick() {
    // Point 1 may not rise above point 2 while point 2 is in use; otherwise 256 bounds it.
    const int limit = TextRulePoint2->isEnabled() ? static_cast<int>(LenientNumber(TextRulePoint2->text())) : 256;
    IncDecTextBox(TextRulePoint1, 1, limit, 1);
}

void OptionsCoordinatorPage::UpDownRulePoint1_DownClick() { IncDecTextBox(TextRulePoint1, -1, 1, 1); }

void OptionsCoordinatorPage::UpDownRulePoint2_UpClick() { IncDecTextBox(TextRulePoint2, 1, 256, 1); }

void OptionsCoordinatorPage::UpDownRulePoint2_DownClick() {
    // Point 2 may not fall below point 1, or below 1 when point 1 does not parse.
    IncDecTextBox(TextRulePoint2, -1, RulePointNumber(TextRulePoint1->text()).value_or(1), 1);
}

// Three checks run in order: every choice filled, both points valid, and AppendRule accepting the
// rule. Each failure shows its own message and returns before the list is updated. Point 2 is
// checked even when its box is disabled.
void OptionsCoordinatorPage::BtnAddSimRule_Click() {
    SimulateRule rule;
    rule.Choice = ComboSimRuleChoice->currentText();
    rule.Range = ComboSimRuleRange->currentText();
    rule.Point = ComboSimRulePoint->currentText();
    namespace O = TextId::Options;
    if (!SimRuleComplete(rule)) {
        MsgBox(Text(O::AllFieldsNotSpecifiedText), Mb::OKOnly | Mb::Exclamation, Text(O::AllFieldsNotSpecified));
        return;
    }
    const auto point1 = RulePointNumber(TextRulePoint1->text());
    const auto point2 = RulePointNumber(TextRulePoint2->text());
    if (!point1 || !point2) {
        MsgBox(Text(O::RulePointOutOfRangeText), Mb::OKOnly | Mb::Exclamation, Text(O::NumberOutOfRange));
        return;
    }
    rule.Point1 = *point1;
    rule.Point2 = *point2;
    if (!AppendRule(mudtSimulateRules, rule)) {
        MsgBox(Text(O::TooManyRulesText), Mb::OKOnly | Mb::Exclamation, Text(O::TooManyRules));
        return;
    }
    m_simRuleEntries->SetCount(RuleCount(mudtSimulateRules));
    // Selecting the new last entry fires currentIndexChanged, which loads the rule into the
    // editors.
    ComboSimRules->setCurrentIndex(m_simRuleEntries->Count() - 1);
}

void OptionsCoordinatorPage::BtnRemoveSimRule_Click() {
    if (m_simRuleEntries->Count() == 0) return;
    RemoveRuleAt(mudtSimulateRules, ComboSimRules->currentIndex());
    // Blocks currentIndexChanged while the count and index change. ComboSimRules_Click then runs
    // once, explicitly, on the final index.
    const QSignalBlocker quiet(ComboSimRules);
    m_simRuleEntries->SetCount(RuleCount(mudtSimulateRules));
    if (m_simRuleEntries->Count() > 0) {
        // Covers removing the last entry. For example, with 3 rules and index 2 removed, 2 is no
        // longer valid, so index 1 is selected.
        if (ComboSimRules->currentIndex() < 0 || ComboSimRules->currentIndex() >= m_simRuleEntries->Count())
            ComboSimRules->setCurrentIndex(m_simRuleEntries->Count() - 1);
        ComboSimRules_Click();
    } else {
        // With no rules left, all four boxes are cleared. The two point boxes keep their numbers.
        ComboSimRules->setCurrentIndex(-1);
        ComboSimRuleChoice->setCurrentIndex(-1);
        ComboSimRuleRange->setCurrentIndex(-1);
        ComboSimRulePoint->setCurrentIndex(-1);
    }
}
