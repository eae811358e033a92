/*
 * Builds and runs the scanning centre page of the Options dialog. The constructor creates the
 * include boxes, the scan filter and the rule editor, and routes every signal through ResumeNext
 * to a handler. TakeSettings and ShowSettings move the boxes and the filter text to and from
 * ScanningCentreChecks. GetScanRules loads the program's rules into mudtScanRules, which the Add
 * and Remove buttons edit, and RuleEntriesModel only holds a count taken from RuleCount, which
 * ComboScanRules shows. Picking a rule fills the editor fields, and the target picked sets the
 * filter's length limit and, for year targets, the check on its text.
 */
#include "options/ui/OptionsScanPage.h"

#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "scanning/engine/ScanningCentreOptions.h"
#include "foundation/ReadOptions.h"
#include "foundation/ResourceStrings.h"
#include "options/OptionRules.h"
#include "options/ui/OptionListModels.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace OptionsDialogControls;

OptionsScanPage::OptionsScanPage(OptionDialogBase& dialog) : OptionsPage(dialog) {
    QWidget* page = this;
    CheckClearResults = Named(new QCheckBox(page), QStringLiteral("CheckClearResults"));
    CheckIncludeID3v1 = Named(new QCheckBox(page), QStringLiteral("CheckIncludeID3v1"));
    CheckDontIncludeID3v1 = Named(new QCheckBox(page), QStringLiteral("CheckDontIncludeID3v1"));
    CheckIncludeID3v2 = Named(new QCheckBox(page), QStringLiteral("CheckIncludeID3v2"));
    CheckDontIncludeID3v2 = Named(new QCheckBox(page), QStringLiteral("CheckDontIncludeID3v2"));
    // All four boxes share one handler that is told which box toggled, so CheckInclude_Click can
    // tick that box again when it was the last one ticked.
    for (QCheckBox* box : {CheckIncludeID3v1, CheckDontIncludeID3v1, CheckIncludeID3v2, CheckDontIncludeID3v2})
        connect(box, &QCheckBox::toggled, this, [this, box] { ResumeNext([&] { CheckInclude_Click(box); }); });
    LabelScanFilter = Named(new QLabel(page), QStringLiteral("LabelScanFilter"));
    ComboScanFilter = NewEditableComboBox(page, QStringLiteral("ComboScanFilter"));
    ComboScanFilter->addItems(ScanFilterMasks());
    LabelScanFilter->setBuddy(ComboScanFilter);

    FrameScanRules = Named(new QGroupBox(page), QStringLiteral("FrameScanRules"));
    // The model is parented to the page and keeps no rules of its own; after every change to
    // mudtScanRules its count is set again from RuleCount, which keeps the combo in step with the
    // working copy.
    m_scanRuleEntries = new RuleEntriesModel(this);
    ComboScanRules = DropDown(FrameScanRules, QStringLiteral("ComboScanRules"));
    ComboScanRules->setModel(m_scanRuleEntries);
    ComboScanRuleChoice = DropDown(FrameScanRules, QStringLiteral("ComboScanRuleChoice"), ScanRuleChoices());
    ComboScanRuleScope = DropDown(FrameScanRules, QStringLiteral("ComboScanRuleScope"), ScanRuleScopes());
    TextScanRuleFilter = Named(new QLineEdit(FrameScanRules), QStringLiteral("TextScanRuleFilter"));
    ComboScanRuleTarget = DropDown(FrameScanRules, QStringLiteral("ComboScanRuleTarget"), ScanRuleTargets());
    CheckCaseSensitive = Named(new QCheckBox(FrameScanRules), QStringLiteral("CheckCaseSensitive"));
    BtnAddScanRule = Named(new QPushButton(FrameScanRules), QStringLiteral("BtnAddScanRule"));
    BtnRemoveScanRule = Named(new QPushButton(FrameScanRules), QStringLiteral("BtnRemoveScanRule"));
    // Choosing another rule loads that rule's values into the editor fields below it.
    connect(ComboScanRules, &QComboBox::currentIndexChanged, this,
            [this] { ResumeNext([&] { ComboScanRules_Click(); }); });
    // A new target changes the filter's length limit and, for a year target, checks the filter
    // text again.
    connect(ComboScanRuleTarget, &QComboBox::currentIndexChanged, this,
            [this] { ResumeNext([&] { ComboScanRuleTarget_Click(); }); });
    // A target the user picks makes Add Rule the button Enter presses.
    connect(ComboScanRuleTarget, &QComboBox::activated, this, [this] { BtnAddScanRule->setDefault(true); });
    // Each edit of the filter is checked again while the target is a year.
    connect(TextScanRuleFilter, &QLineEdit::textChanged, this,
            [this] { ResumeNext([&] { TextScanRuleFilter_Change(); }); });
    connect(BtnAddScanRule, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnAddScanRule_Click(); }); });
    connect(BtnRemoveScanRule, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnRemoveScanRule_Click(); }); });

    // Rule list on row 0, choice and scope on row 1, the filter across both columns on row 2,
    // target and case box on row 3, and the buttons on row 4, pushed right by the stretch.
    auto* rules = new QGridLayout(FrameScanRules);
    rules->addWidget(ComboScanRules, 0, 0);
    rules->addWidget(ComboScanRuleChoice, 1, 0);
    rules->addWidget(ComboScanRuleScope, 1, 1);
    rules->addWidget(TextScanRuleFilter, 2, 0, 1, 2);
    rules->addWidget(ComboScanRuleTarget, 3, 0);
    rules->addWidget(CheckCaseSensitive, 3, 1);
    auto* ruleButtons = new QHBoxLayout;
    ruleButtons->addStretch(1);
    ruleButtons->addWidget(BtnAddScanRule);
    ruleButtons->addWidget(BtnRemoveScanRule);
    rules->addLayout(ruleButtons, 4, 0, 1, 2);

    auto* filter = new QHBoxLayout;
    filter->addWidget(LabelScanFilter);
    filter->addWidget(ComboScanFilter, 1);
    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* box :
         {CheckClearResults, CheckIncludeID3v1, CheckDontIncludeID3v1, CheckIncludeID3v2, CheckDontIncludeID3v2})
        layout->addWidget(box);
    layout->addLayout(filter);
    layout->addWidget(FrameScanRules);
    layout->addStretch(1);
}

void OptionsScanPage::InitialiseText() {
    namespace O = TextId::Options;
    Caption(CheckClearResults, O::ClearResultsBeforeScan, O::ClearResultsTip);
    Caption(CheckIncludeID3v1, O::IncludeFilesWithID3v1, O::IncludeFilesWithID3v1Tip);
    Caption(CheckDontIncludeID3v1, O::IncludeFilesWithoutID3v1, O::IncludeFilesWithoutID3v1Tip);
    Caption(CheckIncludeID3v2, O::IncludeFilesWithID3v2, O::IncludeFilesWithID3v2Tip);
    Caption(CheckDontIncludeID3v2, O::IncludeFilesWithoutID3v2, O::IncludeFilesWithoutID3v2Tip);
    Caption(LabelScanFilter, O::ScanFilter, O::ScanFilterTip);
    Tip(ComboScanFilter, O::ScanFilterTip);
    FrameScanRules->setTitle(Text(O::ScanRules));
    Tip(FrameScanRules, O::ScanRulesTip);
    Tip(ComboScanRules, O::ScanRuleListTip);
    Tip(ComboScanRuleChoice, O::ScanRuleChoiceTip);
    Tip(ComboScanRuleScope, O::ScanRuleScopeTip);
    Tip(TextScanRuleFilter, O::ScanRuleFilterTip);
    Tip(ComboScanRuleTarget, O::ScanRuleTargetTip);
    Caption(CheckCaseSensitive, O::CaseSensitive, O::ScanRuleCaseSensitiveTip);
    Caption(BtnAddScanRule, O::AddRule, O::AddScanRuleTip);
    Caption(BtnRemoveScanRule, O::RemoveRule, O::RemoveScanRuleTip);
}

// Only the boxes and the filter text go into the settings; the rules are kept separately, in
// mudtScanRules.
void OptionsScanPage::TakeSettings(ScanningCentreChecks& s) const {
    s.CheckClearResults = CheckValue(CheckClearResults);
    s.CheckIncludeID3v1 = CheckValue(CheckIncludeID3v1);
    s.CheckDontIncludeID3v1 = CheckValue(CheckDontIncludeID3v1);
    s.CheckIncludeID3v2 = CheckValue(CheckIncludeID3v2);
    s.CheckDontIncludeID3v2 = CheckValue(CheckDontIncludeID3v2);
    s.ComboScanFilter = ComboScanFilter->currentText();
}

void OptionsScanPage::ShowSettings(const ScanningCentreChecks& s) {
    SetCheck(CheckClearResults, s.CheckClearResults);
    SetCheck(CheckIncludeID3v1, s.CheckIncludeID3v1);
    SetCheck(CheckDontIncludeID3v1, s.CheckDontIncludeID3v1);
    SetCheck(CheckIncludeID3v2, s.CheckIncludeID3v2);
    SetCheck(CheckDontIncludeID3v2, s.CheckDontIncludeID3v2);
    // setEditText shows the saved text even when it is not one of the listed masks.
    ComboScanFilter->setEditText(s.ComboScanFilter);
}

void OptionsScanPage::GetScanRules() {
    WithTrail(QStringLiteral("GetScanRules"), [&] {
        mudtScanRules = ScanningOptions().udtScanRules;
        // An empty record still gets one default element, so the working copy is never empty. The
        // combo's count comes from RuleCount, not from size(), so it may show no rules at all.
        if (mudtScanRules.empty()) mudtScanRules.resize(1);
        m_scanRuleEntries->SetCount(RuleCount(mudtScanRules));
        if (m_scanRuleEntries->Count() > 0) {
            ComboScanRules->setCurrentIndex(0);
            // Called directly because setCurrentIndex(0) emits no signal when the index is already
            // 0, and the fields would otherwise keep old values.
            ComboScanRules_Click();
        }
    });
}

// Returns as soon as any box is ticked. If the user unticks the only ticked box, none is left, so
// it is ticked again; that toggle runs this handler once more, which finds it ticked and stops.
void OptionsScanPage::CheckInclude_Click(QCheckBox* clicked) {
    for (QCheckBox* box : {CheckIncludeID3v1, CheckDontIncludeID3v1, CheckIncludeID3v2, CheckDontIncludeID3v2})
        if (box->isChecked()) return;
    clicked->setChecked(true);
}

void OptionsScanPage::ComboScanRules_Click() {
    const int k = ComboScanRules->currentIndex();
    // An index of -1, from an empty combo, or one past the last rule loads nothing.
    if (k < 0 || k >= RuleCount(mudtScanRules)) return;
    const ScanRule& rule = mudtScanRules[static_cast<size_t>(k)];
    SelectText(ComboScanRuleChoice, rule.Choice);
    SelectText(ComboScanRuleScope, rule.Scope);
    // The target goes in before the filter: the filter box checks its text
    // against the target shown, and the previous rule's year target would
    // strip the letters of this rule's filter.
    {
        // Blocked so the target's change handler does not run against the old filter text; it runs
        // at the end of this method, after the new filter is in.
        const QSignalBlocker quiet(ComboScanRuleTarget);
        SelectText(ComboScanRuleTarget, rule.Target);
    }
    // Lifts the old target's limit first, so a shorter limit from the previous rule cannot cut the
    // new filter as it is set.
    TextScanRuleFilter->setMaxLength(32767);
    TextScanRuleFilter->setText(rule.Filter);
    // Applies this rule's target limit and year check to the filter just loaded.
    ComboScanRuleTarget_Click();
    CheckCaseSensitive->setChecked(rule.CaseSensitive);
}

void OptionsScanPage::ComboScanRuleTarget_Click() {
    const QString target = ComboScanRuleTarget->currentText();
    // When the target becomes a year, the text already in the box is checked at once, not only at
    // its next edit.
    if (ScanTargetIsYear(target)) TextScanRuleFilter_Change();
    const int limit = ScanFilterLengthLimit(target);
    // A limit of 0 or less means the target sets none, and 32767 is QLineEdit's default maxLength.
    TextScanRuleFilter->setMaxLength(limit > 0 ? limit : 32767);
}

void OptionsScanPage::TextScanRuleFilter_Change() {
    if (ScanTargetIsYear(ComboScanRuleTarget->currentText()))
        EnsureNumericTextBox(TextScanRuleFilter, true, false, false);
}

void OptionsScanPage::BtnAddScanRule_Click() {
    ScanRule rule;
    rule.Choice = ComboScanRuleChoice->currentText();
    rule.Scope = ComboScanRuleScope->currentText();
    rule.Filter = TextScanRuleFilter->text();
    rule.Target = ComboScanRuleTarget->currentText();
    rule.CaseSensitive = CheckCaseSensitive->isChecked();
    namespace O = TextId::Options;
    // An incomplete rule is refused with a message, and nothing is added.
    if (!ScanRuleComplete(rule)) {
        MsgBox(Text(O::AllFieldsNotSpecifiedText), Mb::OKOnly | Mb::Exclamation, Text(O::AllFieldsNotSpecified));
        return;
    }
    // AppendRule returns false when no more rules fit; the working copy is then left as it was.
    if (!AppendRule(mudtScanRules, rule)) {
        MsgBox(Text(O::TooManyRulesText), Mb::OKOnly | Mb::Exclamation, Text(O::TooManyRules));
        return;
    }
    m_scanRuleEntries->SetCount(RuleCount(mudtScanRules));
    // Selects the new rule, the last entry; the index change then reloads the editor fields from
    // it.
    ComboScanRules->setCurrentIndex(m_scanRuleEntries->Count() - 1);
}

void OptionsScanPage::BtnRemoveScanRule_Click() {
    const int count = m_scanRuleEntries->Count();
    // With no entries shown there is nothing to remove.
    if (count == 0) return;
    const int k = ComboScanRules->currentIndex();
    RemoveRuleAt(mudtScanRules, k);
    // Silences the combo while the model shrinks, so the fields are loaded once, by the direct
    // call below, after the index is corrected.
    const QSignalBlocker quiet(ComboScanRules);
    m_scanRuleEntries->SetCount(RuleCount(mudtScanRules));
    if (m_scanRuleEntries->Count() > 0) {
        // Corrects an index left off the end: with 3 rules, removing the one at index 2 leaves 2
        // rules, so index 2 becomes 1, the new last rule.
        if (ComboScanRules->currentIndex() < 0 || ComboScanRules->currentIndex() >= m_scanRuleEntries->Count())
            ComboScanRules->setCurrentIndex(m_scanRuleEntries->Count() - 1);
        ComboScanRules_Click();
    } else {
        // With no rules left, the editor is cleared so it shows no stale rule.
        ComboScanRules->setCurrentIndex(-1);
        ComboScanRuleChoice->setCurrentIndex(-1);
        ComboScanRuleScope->setCurrentIndex(-1);
        ComboScanRuleTarget->setCurrentIndex(-1);
        TextScanRuleFilter->clear();
    }
}
