#pragma once
// The Options dialog's scanning centre page: the include boxes (one at least
// stays ticked), the scan filter and the working copy of the scan rules with
// the controls that edit it.  Its values are the group "MP3ScanningCentre"
// (ScanningCentreChecks); the rules come from the program's record
// (GetScanRules) and go back to it only on the dialog's OK.

#include "options/ui/OptionsPage.h"
#include "scanning/engine/ScanningCentreOptions.h"
#include "scanning/engine/ScanningCentreSettings.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RuleEntriesModel;

class OptionsScanPage : public OptionsPage {
public:
    explicit OptionsScanPage(OptionDialogBase& dialog);

    QCheckBox* CheckClearResults = nullptr;
    QCheckBox* CheckIncludeID3v1 = nullptr;
    QCheckBox* CheckDontIncludeID3v1 = nullptr;
    QCheckBox* CheckIncludeID3v2 = nullptr;
    QCheckBox* CheckDontIncludeID3v2 = nullptr;
    QLabel* LabelScanFilter = nullptr;
    QComboBox* ComboScanFilter = nullptr;
    QGroupBox* FrameScanRules = nullptr;
    QComboBox* ComboScanRules = nullptr;
    QComboBox* ComboScanRuleChoice = nullptr;
    QComboBox* ComboScanRuleScope = nullptr;
    QLineEdit* TextScanRuleFilter = nullptr;
    QComboBox* ComboScanRuleTarget = nullptr;
    QCheckBox* CheckCaseSensitive = nullptr;
    QPushButton* BtnAddScanRule = nullptr;
    QPushButton* BtnRemoveScanRule = nullptr;

    // The working copy of the scan rules (the rules, then one empty element).
    std::vector<ScanRule> mudtScanRules;

    void InitialiseText();
    // The program's scan rules into the working copy; the first one shown.
    void GetScanRules();
    void TakeSettings(ScanningCentreChecks& s) const;
    void ShowSettings(const ScanningCentreChecks& s);

    void CheckInclude_Click(QCheckBox* clicked);
    void ComboScanRules_Click();
    void ComboScanRuleTarget_Click();
    void TextScanRuleFilter_Change();
    void BtnAddScanRule_Click();
    void BtnRemoveScanRule_Click();

private:
    RuleEntriesModel* m_scanRuleEntries = nullptr;
};
