#pragma once
// The Options dialog's file name and tag coordinator page: the file-name
// mask (a remembered list; a typed mask is corrected when its box is left),
// the separators, the order of the parts (one order label selected, moved by
// the arrows), the reliability preference, the Advanced Options button and
// the working copy of the simulate rules with the controls that edit it.
// Its values are the coordinator's Options dialog entries (CoordinatorChecks
// and the mask's box of OptionsSettings); the rules come from the program's
// record (GetSimRules) and go back to it only on the dialog's OK.

#include "coordinator/CoordinatorOptions.h"
#include "options/OptionsSettings.h"
#include "options/ui/OptionsPage.h"

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class RuleEntriesModel;

class OptionsCoordinatorPage : public OptionsPage {
public:
    explicit OptionsCoordinatorPage(OptionDialogBase& dialog);

    QGroupBox* FrameFileNameFormat = nullptr;
    QComboBox* ComboFileNameFormat = nullptr;
    QLabel* Labelmp3 = nullptr;
    std::array<QLabel*, 5> LabelLegend{};
    QLabel* LabelFileNameFormatInfo = nullptr;
    QGroupBox* FrameSeparators = nullptr;
    std::array<QCheckBox*, 6> CheckSourceSeparator{};
    std::array<QLineEdit*, 2> TextSourceSeparator{};
    std::array<QLabel*, 3> LabelOrder{};      // element k is the order label numbered k + 1
    QToolButton* UpDownOrderLeft = nullptr;   // the spinner's down arrow: one place left
    QToolButton* UpDownOrderRight = nullptr;  // its up arrow: one place right
    QGroupBox* FrameReliabilityPref = nullptr;
    QRadioButton* OptionFileNamePref = nullptr;
    QRadioButton* OptionID3v1TagPref = nullptr;
    QRadioButton* OptionID3v2TagPref = nullptr;
    QCheckBox* CheckDoubleBarrel = nullptr;
    QPushButton* BtnAdvanced = nullptr;
    QGroupBox* FrameSimRule = nullptr;
    QComboBox* ComboSimRules = nullptr;
    QComboBox* ComboSimRuleChoice = nullptr;
    QComboBox* ComboSimRuleRange = nullptr;
    QLineEdit* TextRulePoint1 = nullptr;
    QToolButton* UpDownRulePoint1Up = nullptr;
    QToolButton* UpDownRulePoint1Down = nullptr;
    QLabel* LabelAnd = nullptr;
    QLineEdit* TextRulePoint2 = nullptr;
    QToolButton* UpDownRulePoint2Up = nullptr;
    QToolButton* UpDownRulePoint2Down = nullptr;
    QComboBox* ComboSimRulePoint = nullptr;
    QPushButton* BtnAddSimRule = nullptr;
    QPushButton* BtnRemoveSimRule = nullptr;

    // The working copy of the simulate rules (the rules, then one empty element).
    std::vector<SimulateRule> mudtSimulateRules;

    void InitialiseText();
    // The program's simulate rules into the working copy; the first one shown.
    void GetSimRules();
    void TakeSettings(OptionsSettings& s) const;
    void ShowSettings(const OptionsSettings& s);
    // As loaded: the mask not typed, the first order label selected.
    void StartOrder();
    // An "other" separator without its character is stored unticked.
    void UntickEmptyOtherSeparators();
    // Simulate rule `row` (0-based) shown.
    void ShowSimRule(int row);
    // The order labels' clicks, the mask's box left, the arrow keys on the
    // rule points.
    bool ControlEvent(QObject* watched, QEvent* event) override;

    void ComboFileNameFormat_LostFocus();
    void CheckSourceSeparator_Click();
    void TextSourceSeparator_Change(int index);
    void LabelOrder_Click(int index);
    void UpDownOrder_UpClick();
    void UpDownOrder_DownClick();
    void BtnAdvanced_Click();
    void ComboSimRules_Click();
    void ComboSimRuleRange_Click();
    void ComboSimRulePoint_Click();
    void UpDownRulePoint1_UpClick();
    void UpDownRulePoint1_DownClick();
    void UpDownRulePoint2_UpClick();
    void UpDownRulePoint2_DownClick();
    void BtnAddSimRule_Click();
    void BtnRemoveSimRule_Click();

private:
    int SelectedOrderLabel() const;
    void SwapCaptions(int first, int second);

    RuleEntriesModel* m_simRuleEntries = nullptr;
    std::array<bool, 3> m_orderSelected{true, false, false};
    bool m_fileNameFormatTyped = false;
};
