#pragma once
// What the Options dialog's two catalogue pages (HTML and text) share: the
// working copy of the page's column lists (not included / included) with
// their two list models; the move buttons, the up and down arrows and the
// sort controls, built and laid out alike on both pages, with their
// handling of the lists; the sort key that follows the included columns;
// and the selection helpers.  Each page (options/ui/OptionsHtmlPage.h,
// options/ui/OptionsTextPage.h) builds its own lists and its other controls;
// the shared ones are named after the page ("BtnAddHTML", "ComboOrderText")
// and reached through Columns().

#include "options/OptionRules.h"
#include "options/ui/OptionsPage.h"

#include <array>

class ColumnListModel;
class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;

class OptionsCataloguePage : public OptionsPage {
public:
    // The controls both pages have, named after the page ("HTML", "Text").
    struct ColumnControls {
        QPushButton* addAll = nullptr;     // ">>"
        QPushButton* add = nullptr;        // "&>"
        QPushButton* remove = nullptr;     // "&<"
        QPushButton* removeAll = nullptr;  // "<<"
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
        QCheckBox* sortBy = nullptr;
        QComboBox* sortKey = nullptr;
        QLabel* in = nullptr;
        QComboBox* order = nullptr;
        // The move buttons in their order, that of MoveColumns.
        std::array<QPushButton*, 4> moves() const { return {addAll, add, remove, removeAll}; }
    };
    const ColumnControls& Columns() const { return m_controls; }

protected:
    // `widths`: the text catalogue's lists, whose included rows carry a width.
    OptionsCataloguePage(OptionDialogBase& dialog, bool widths);

    // A column list of the page, one row selectable, not editable.
    QListView* ColumnList(const QString& name);

    // Builds the shared controls once the page's two lists are built (they
    // come next in the dialog's focus order), wired to the handling below
    // over `notIncluded` and `included`: the sort controls start switched
    // off, ascending.
    void BuildColumnControls(const QString& page, QAbstractItemView* notIncluded, QAbstractItemView* included);
    // The lists under their labels with the move buttons between them and the
    // arrows under the included list; the sort row.
    QGridLayout* ColumnListsLayout(QLabel* notIncludedLabel, QLabel* includedLabel) const;
    QHBoxLayout* SortRow() const;
    // Their captions and tool tips.
    void InitialiseColumnControlsText();

    // Move button `move` (0 add all, 1 add, 2 remove, 3 remove all): the
    // lists change, show again and keep or move the selection; then the sort
    // keys follow.
    void MoveColumns(int move);
    // The included column selected one place up or down.
    void MoveColumnUp();
    void MoveColumnDown();
    // The sort-key list rebuilt from the included columns, keeping the key
    // chosen when it is still there; without a key the sort box is cleared.
    void UpdateSortKeys();
    // The sort box turns the key and the order on or off.
    void SortBy_Click();
    void RefreshColumnLists();

    // The selected row of `view` (-1: none), and a row selected (none when
    // `row` is not a row of the view).
    static int SelectedRow(QAbstractItemView* view);
    static void SelectRow(QAbstractItemView* view, int row);
    // The sort the page shows, as the settings keep it: the box's value, the
    // key ("" without one) and the order.
    void TakeSort(int& sortBy, QString& key, int& order) const;
    // The stored columns shown first (RefreshColumnLists), then the stored
    // sort: a key that is no longer among the included columns leaves the key
    // the sort box chose, so a ticked box never stands without a key.
    void ShowSort(int sortBy, const QString& key, int order);

    CatalogueColumnLists m_columns;
    ColumnListModel* m_notIncluded = nullptr;
    ColumnListModel* m_included = nullptr;

private:
    ColumnControls m_controls;
    QAbstractItemView* m_notIncludedView = nullptr;
    QAbstractItemView* m_includedView = nullptr;
};
