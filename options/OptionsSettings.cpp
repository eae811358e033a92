/*
 * Reads and writes the Options dialog's record one option group at a time, each pass inside a
 * named trail, and checks the edited rule lists and text columns before OK stores anything. Read
 * and Write visit the groups in the same order. Write also stores the scan rules after the
 * scanning-centre group and the simulate rules after the coordinator group. CheckOptionsForStore
 * runs its checks in a fixed order and returns only the first problem it finds, or nothing when
 * every check passes.
 */
#include "options/OptionsSettings.h"

#include "foundation/Errors.h"
#include "foundation/StoredValues.h"

#include <limits>

void OptionsSettings::Read() {
    WithTrail(QStringLiteral("ReadOptionsSettings"), [this] {
        // The groups are read in the order Write stores them. The rule lists are skipped here
        // because the dialog takes its rules from the option records.
        PreferenceChecks::Read();
        ScanningCentreChecks::Read();

        ComboFileNameFormat.Read(kFileNameFormatCombo, kFileNameFormatHistory, kDefaultFileNameFormat);

        CoordinatorChecks::Read();

        HTMLCatalogueChecks::Read();

        TextCatalogueChecks::Read();
    });
}

void OptionsSettings::Write(const std::vector<ScanRule>& scanRules,
                            const std::vector<SimulateRule>& simulateRules) const {
    WithTrail(QStringLiteral("WriteOptionsSettings"), [&] {
        PreferenceChecks::Write();
        ScanningCentreChecks::Write();
        // The scan rules are written inside the same trail, so an error here leaves the file-name
        // format and every later group unwritten.
        WriteScanRules(scanRules);

        // Write works on a copy so this const method can still call the combo's Write.
        // FileNameFormatTyped decides whether the typed text joins the remembered masks.
        ComboBoxSettings format = ComboFileNameFormat;
        format.Write(kFileNameFormatCombo, kFileNameFormatHistory, FileNameFormatTyped);

        CoordinatorChecks::Write();
        WriteSimulateRules(simulateRules);

        HTMLCatalogueChecks::Write();

        TextCatalogueChecks::Write();
    });
}

std::optional<OptionsProblem> CheckOptionsForStore(const OptionsSettings& settings,
                                                   const std::vector<ScanRule>& scanRules,
                                                   const std::vector<SimulateRule>& simulateRules) {
    using K = OptionsProblem::Kind;
    // Counts are checked before anything inside the lists, and the first failure wins. These two
    // problems name no row (-1) because they concern a whole list, on page 0 for scan rules and
    // page 1 for simulate rules.
    if (RuleCount(scanRules) > MaxRuleCount) return OptionsProblem{K::TooManyScanRules, 0, -1, {}, 0};
    if (RuleCount(simulateRules) > MaxRuleCount) return OptionsProblem{K::TooManySimulateRules, 1, -1, {}, 0};
    // The reader takes points as 16-bit numbers.
    constexpr int lowest = std::numeric_limits<int16_t>::min(), highest = std::numeric_limits<int16_t>::max();
    // Both points of every simulate rule must fit in -32768..32767. For example, a Point2 of 40000
    // in the third rule returns RulePointOutOfRange with page 1 and row 2.
    for (int n = 0; n < RuleCount(simulateRules); ++n) {
        const SimulateRule& rule = simulateRules[static_cast<size_t>(n)];
        if (rule.Point1 < lowest || rule.Point1 > highest || rule.Point2 < lowest || rule.Point2 > highest)
            return OptionsProblem{K::RulePointOutOfRange, 1, n, {}, 0};
    }
    // The reader takes a width only as a whole number, and a wider cell than
    // the column's largest would break the page's layout.
    for (int n = 0; n < static_cast<int>(settings.ListIncludedText.size()); ++n) {
        const IncludedColumn& column = settings.ListIncludedText[static_cast<size_t>(n)];
        // A bad width also reports the column's name and its largest allowed width, so the dialog
        // can name both on page 3.
        if (!TextColumnWidthValid(column))
            return OptionsProblem{K::ColumnWidthOutOfRange, 3, n, column.name, TextColumnMaxWidth(column.name)};
    }
    // Empty rule lists and an empty column list pass every check.
    return std::nullopt;
}
