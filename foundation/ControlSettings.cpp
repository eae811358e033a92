/*
 * Reads and writes the stored form of a list's sort, a list's columns and a control's font. Each
 * method runs its entries inside WithTrail with a call site naming the procedure and the control's
 * section, so an entry that fails stops the rest and passes up with that site. Read and Write
 * handle the same keys in the same order, through the Stored helpers or the typed option settings.
 */
#include "foundation/ControlSettings.h"

#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"
#include "foundation/StoredValues.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kDefaultWidth = QStringLiteral("1440");

// Turns a 0-based column into its 1-based key: column 2 with "Width" gives "3Width".
QString ColumnKey(int column, const char* what) { return QString::number(column + 1) + QLatin1String(what); }

}  // namespace

// ---- sort -----------------------------------------------------------------------

void ListSortSettings::Read(const QString& listName) {
    WithTrail(CallSite(QStringLiteral("ReadSortSettings"), listName), [&] {
        Sorted = Stored::Truth(listName, QStringLiteral("Sorted"), QStringLiteral("False"));
        SortKey = std::max(0, Stored::Integer(listName, QStringLiteral("SortKey"), QStringLiteral("0")));
        // Only a stored 1 gives descending; 2 or -1 both read as 0.
        SortOrder = Stored::Integer(listName, QStringLiteral("SortOrder"), QStringLiteral("0")) == 1 ? 1 : 0;
    });
}

void ListSortSettings::Write(const QString& listName) const {
    WithTrail(CallSite(QStringLiteral("WriteSortSettings"), listName), [&] {
        Stored::SaveTruth(listName, QStringLiteral("Sorted"), Sorted);
        Stored::SaveInteger(listName, QStringLiteral("SortKey"), SortKey);
        Stored::SaveInteger(listName, QStringLiteral("SortOrder"), SortOrder);
    });
}

// ---- columns --------------------------------------------------------------------

void ListColumnSettings::Read(const QString& listName, int columnCount) {
    WithTrail(CallSite(QStringLiteral("ReadColumnSettings"), listName), [&] {
        // Cleared first, so a record read twice holds exactly columnCount widths, and none when
        // columnCount is 0 or less.
        Widths.clear();
        for (int c = 0; c < columnCount; ++c) {
            const bool visible = Stored::Truth(listName, ColumnKey(c, "Visible"), QStringLiteral("True"));
            // A hidden column reads as 0 without reading its width key; Write then leaves that
            // stored width untouched.
            Widths.push_back(visible ? StoredWidth(listName, c) : 0.0);
        }
    });
}

void ListColumnSettings::Write(const QString& listName) const {
    WithTrail(CallSite(QStringLiteral("WriteColumnSettings"), listName), [&] {
        for (int c = 0; c < static_cast<int>(Widths.size()); ++c) {
            const double width = Widths[static_cast<size_t>(c)];
            if (width > 0) {
                Stored::SaveTruth(listName, ColumnKey(c, "Visible"), true);
                // Narrowed to float for the single-precision entry, so a width read back may
                // differ slightly from the double held.
                SaveOptionSetting(listName, ColumnKey(c, "Width"), static_cast<float>(width), SettingType::Single);
            } else {
                Stored::SaveTruth(listName, ColumnKey(c, "Visible"), false);
            }
        }
    });
}

double ListColumnSettings::StoredWidth(const QString& listName, int column) {
    // A shown column of no width would be hidden with no way to tell it from
    // a hidden one, and a negative width is no width at all.
    const double width =
        GetOptionSetting(listName, ColumnKey(column, "Width"), kDefaultWidth, SettingType::Single).toDouble();
    return width > 0 ? width : kDefaultWidth.toDouble();
}

// ---- font -----------------------------------------------------------------------

void FontSettings::Read(const QString& controlName) {
    WithTrail(CallSite(QStringLiteral("ReadFontSettings"), controlName), [&] {
        FontName = Stored::Text(controlName, QStringLiteral("FontName"));
        // Stored as a currency-typed entry; the default 0 keeps the designed size.
        FontSize = GetOptionSetting(controlName, QStringLiteral("FontSize"), QStringLiteral("0"), SettingType::Currency)
                       .toDouble();
        FontItalic = Stored::Truth(controlName, QStringLiteral("FontItalic"), QStringLiteral("False"));
        FontBold = Stored::Truth(controlName, QStringLiteral("FontBold"), QStringLiteral("False"));
    });
}

void FontSettings::Write(const QString& controlName) const {
    WithTrail(CallSite(QStringLiteral("WriteFontSettings"), controlName), [&] {
        Stored::SaveText(controlName, QStringLiteral("FontName"), FontName);
        // Four decimals, as the size is read back.
        const double size = std::round(FontSize * 10000.0) / 10000.0;
        SaveOptionSetting(controlName, QStringLiteral("FontSize"), size, SettingType::Currency);
        Stored::SaveTruth(controlName, QStringLiteral("FontItalic"), FontItalic);
        Stored::SaveTruth(controlName, QStringLiteral("FontBold"), FontBold);
    });
}
