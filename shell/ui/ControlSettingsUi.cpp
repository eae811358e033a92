/*
 * Moves a control's sort, column widths, font and combo-box history between the control and its
 * stored settings record. For each kind, a Take builds the record from the control, a Show applies
 * a record to it, and a Read/Write pair uses the store section named after the control's
 * objectName. Read generally seeds the record from the control's current state. ReadThenShow then
 * runs the store read and afterwards the Show. A list's sort lives in the view's dynamic
 * properties, which ChangeSortColumn also reads and writes.
 */
#include "shell/ui/ControlSettingsUi.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeView>

#include "foundation/Errors.h"
#include "foundation/ui/ListColumns.h"
#include "shell/ui/ControlUtils.h"

namespace {

// A null control gives an empty name, so RemoveFromList can build its trail before its own null
// check raises.
QString NameOf(const QObject* control) { return control ? control->objectName() : QString(); }

// The control, which must have a name: its settings section (error 91
// without a control, 5 without a name).
template <typename T>
T& RequireObjectName(T* control) {
    if (!control) RaiseError(ErrNo::ObjectNotSet);
    if (control->objectName().isEmpty()) RaiseError(ErrNo::InvalidCall);
    return *control;
}

// A view without a model counts as having no columns, which ShowListSort widens to one column for
// its key check.
int ColumnCount(const QTreeView& list) { return list.model() ? list.model()->columnCount() : 0; }

}  // namespace

// ---- sort -----------------------------------------------------------------------

ListSortSettings TakeListSort(const QTreeView* list) {
    ListSortSettings sort;
    if (!list) return sort;
    sort.Sorted = list->property("Sorted").toBool();
    sort.SortKey = list->property("SortKey").toInt();
    // Any stored order other than 1 becomes 0 (ascending); for example, -1 or 2 both become 0.
    sort.SortOrder = list->property("SortOrder").toInt() == 1 ? 1 : 0;
    return sort;
}

void ShowListSort(QTreeView* list, const ListSortSettings& sort) {
    if (!list) RaiseError(ErrNo::ObjectNotSet);
    // A list that lost columns since the sort was stored sorts by the first.
    const int key = sort.SortKey >= 0 && sort.SortKey < std::max(1, ColumnCount(*list)) ? sort.SortKey : 0;
    // Example: with three columns a stored key of 5 becomes 0. With no model the bound is max(1,
    // 0) = 1, so only key 0 passes.
    list->setProperty("Sorted", sort.Sorted);
    list->setProperty("SortKey", key);
    list->setProperty("SortOrder", sort.SortOrder == 1 ? 1 : 0);
    QHeaderView* header = list->header();
    header->setSortIndicatorShown(sort.Sorted);
    // The column is marked only when sorted; an unsorted list has its indicator hidden instead.
    if (sort.Sorted) header->setSortIndicator(key, sort.SortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    SortListIfSorted(list);
}

void ReadSortSettings(QTreeView* list) {
    QTreeView& view = RequireObjectName(list);
    // The record starts from the view's own properties, so the store's Read works on the current
    // sort rather than on a blank record.
    ListSortSettings sort = TakeListSort(&view);
    ReadThenShow([&] { sort.Read(view.objectName()); }, [&] { ShowListSort(&view, sort); });
}

// Under C++17 sequencing, the object expression, including the RequireObjectName check, is
// evaluated before the argument list->objectName().
void WriteSortSettings(QTreeView* list) { TakeListSort(&RequireObjectName(list)).Write(list->objectName()); }

// ---- columns --------------------------------------------------------------------

ListColumnSettings TakeListColumns(const QTreeView* list) {
    ListColumnSettings columns;
    if (!list) return columns;
    const int count = ColumnCount(*list);
    // One width is taken per model column, so the record's size follows the model's column count
    // at the time of writing.
    for (int c = 0; c < count; ++c) columns.Widths.push_back(ColumnWidthTwips(list, c));
    return columns;
}

void ShowListColumns(QTreeView* list, const ListColumnSettings& columns) {
    if (!list) RaiseError(ErrNo::ObjectNotSet);
    // Only columns that both the view and the record have are set. A record of 5 widths on a
    // 3-column view sets 3; a record of 2 widths leaves columns 2 onward untouched.
    const int count = std::min(ColumnCount(*list), static_cast<int>(columns.Widths.size()));
    for (int c = 0; c < count; ++c) SetColumnWidthTwips(list, c, columns.Widths[static_cast<size_t>(c)]);
}

void ReadColumnSettings(QTreeView* list) {
    QTreeView& view = RequireObjectName(list);
    ListColumnSettings columns;
    // Unlike sort and font, the column record starts empty; Read is given the view's current
    // column count.
    ReadThenShow([&] { columns.Read(view.objectName(), ColumnCount(view)); }, [&] { ShowListColumns(&view, columns); });
}

void WriteColumnSettings(QTreeView* list) { TakeListColumns(&RequireObjectName(list)).Write(list->objectName()); }

// ---- font -----------------------------------------------------------------------

FontSettings TakeFont(const QWidget* control) {
    FontSettings settings;
    if (!control) return settings;
    const QFont font = control->font();
    settings.FontName = font.family();
    // pointSizeF returns -1 for a font sized in pixels. Clamping to 0 stores that as no size,
    // which ShowFont then skips.
    settings.FontSize = std::max(0.0, font.pointSizeF());
    settings.FontItalic = font.italic();
    settings.FontBold = font.bold();
    return settings;
}

void ShowFont(QWidget* control, const FontSettings& settings) {
    if (!control) RaiseError(ErrNo::ObjectNotSet);
    QFont font = control->font();
    if (!settings.FontName.isEmpty()) font.setFamily(settings.FontName);
    if (settings.FontSize > 0) font.setPointSizeF(settings.FontSize);
    font.setItalic(settings.FontItalic);
    font.setBold(settings.FontBold);
    control->setFont(font);
}

void ReadFontSettings(QWidget* control) {
    QWidget& widget = RequireObjectName(control);
    FontSettings settings = TakeFont(&widget);
    // Face and size stay as designed unless stored.
    settings.FontName.clear();
    settings.FontSize = 0;
    ReadThenShow([&] { settings.Read(widget.objectName()); }, [&] { ShowFont(&widget, settings); });
}

void WriteFontSettings(QWidget* control) { TakeFont(&RequireObjectName(control)).Write(control->objectName()); }

// ---- combo box history ------------------------------------------------------------

QComboBox* NewHistoryComboBox(QWidget* parent, const QString& name) { return NewEditableComboBox(parent, name); }

ComboBoxSettings TakeComboBox(const QComboBox* box) {
    ComboBoxSettings settings;
    if (!box) return settings;
    // The whole list is copied in order from index 0, so ShowComboBox can later append only the
    // entries past the box's own count.
    for (int i = 0; i < box->count(); ++i) settings.List.append(box->itemText(i));
    settings.Text = box->currentText();
    return settings;
}

bool ComboBoxTextTyped(const QComboBox* box) {
    if (!box) return false;
    const int current = box->currentIndex();
    // Example: item 2 is current with text "abc" and the edit shows "abcd"; the texts differ, so
    // the text counts as typed. An edit with no current entry (index -1) also counts as typed.
    return current < 0 || box->itemText(current) != box->currentText();
}

void ShowComboBox(QComboBox* box, const ComboBoxSettings& settings) {
    if (!box) RaiseError(ErrNo::ObjectNotSet);
    // Entries are matched by position, not by text. With 3 items in the box and 5 in the record,
    // only record items 3 and 4 are added; a record shorter than the box adds nothing and removes
    // nothing.
    for (qsizetype i = box->count(); i < settings.List.size(); ++i) box->addItem(settings.List.at(i));
    // Adding the first entry makes it current; the text is set last.
    box->setCurrentText(settings.Text);
}

void ReadComboBoxSettings(QComboBox* box, int limit, const QString& defaultText) {
    QComboBox& combo = RequireObjectName(box);
    ComboBoxSettings settings = TakeComboBox(&combo);
    ReadThenShow([&] { settings.Read(combo.objectName(), limit, defaultText); },
                 [&] { ShowComboBox(&combo, settings); });
}

void WriteComboBoxSettings(QComboBox* box, int limit) {
    QComboBox& combo = RequireObjectName(box);
    ComboBoxSettings settings = TakeComboBox(&combo);
    // Taken before the write and the Show, while the current index still reflects what the user
    // picked rather than the entries Show may add.
    const bool typed = ComboBoxTextTyped(&combo);
    // The typed entry joins the list even when the store refuses it.
    ReadThenShow([&] { settings.Write(combo.objectName(), limit, typed); }, [&] { ShowComboBox(&combo, settings); });
}

void RemoveFromList(QListWidget* list, const QString& text) {
    WithTrail(CallSite(QStringLiteral("RemoveFromList"), NameOf(list), text), [&] {
        if (!list) RaiseError(ErrNo::ObjectNotSet);
        // Walking from the end keeps the lower indices valid as takeItem removes rows. takeItem
        // hands the item back to the caller, so it is deleted here.
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->item(i)->text() == text) delete list->takeItem(i);
    });
}
