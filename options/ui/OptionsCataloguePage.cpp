/*
 * Builds and runs the column chooser used by the catalogue pages of the Options dialog. Two list
 * models show the not-included and included sides of one shared m_columns. Move and arrow buttons
 * change m_columns, refresh the views, and restore a selection. A sort row lets the user pick a
 * key drawn from the included columns. BuildColumnControls must run before the layout builders and
 * before any click, because it stores the views and creates the buttons they use. Every handler
 * runs under ResumeNext.
 */
#include "options/ui/OptionsCataloguePage.h"

#include "foundation/Errors.h"
#include "options/ui/OptionListModels.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace OptionsDialogControls;

OptionsCataloguePage::OptionsCataloguePage(OptionDialogBase& dialog, bool widths)
    : OptionsPage(dialog), m_columns(widths) {
    // Both models read the same m_columns, so any change through one side is seen by the other
    // after Refresh. The page parents both models.
    m_notIncluded = new ColumnListModel(&m_columns, ColumnListModel::Side::NotIncluded, this);
    m_included = new ColumnListModel(&m_columns, ColumnListModel::Side::Included, this);
}

QListView* OptionsCataloguePage::ColumnList(const QString& name) {
    auto* list = Named(new QListView(this), name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

void OptionsCataloguePage::BuildColumnControls(const QString& page, QAbstractItemView* notIncluded,
                                               QAbstractItemView* included) {
    m_notIncludedView = notIncluded;
    m_includedView = included;
    ColumnControls& c = m_controls;
    // The position in this table is the move code passed to MoveColumns: 0 adds all, 1 adds, 2
    // removes, and 3 (the default case) removes all. For example, the "&>" button at index 1 adds
    // the selected column.
    QPushButton* ColumnControls::*const moves[4] = {&ColumnControls::addAll, &ColumnControls::add,
                                                    &ColumnControls::remove, &ColumnControls::removeAll};
    const QString moveNames[4] = {QStringLiteral("BtnAddAll"), QStringLiteral("BtnAdd"), QStringLiteral("BtnRemove"),
                                  QStringLiteral("BtnRemoveAll")};
    const QString moveCaptions[4] = {QStringLiteral(">>"), QStringLiteral("&>"), QStringLiteral("&<"),
                                     QStringLiteral("<<")};
    for (int m = 0; m < 4; ++m) {
        QPushButton*& button = c.*moves[m];
        // The page suffix keeps object names unique across pages, for example "BtnAdd" plus the
        // page name.
        button = Named(new QPushButton(moveCaptions[m], this), moveNames[m] + page);
        button->setFixedWidth(44);
        // m is captured by value so each button keeps its own move code.
        connect(button, &QPushButton::clicked, this, [this, m] { ResumeNext([&] { MoveColumns(m); }); });
    }
    c.up = ArrowButton(this, QStringLiteral("BtnUp") + page, Qt::UpArrow);
    c.down = ArrowButton(this, QStringLiteral("BtnDown") + page, Qt::DownArrow);
    connect(c.up, &QToolButton::clicked, this, [this] { ResumeNext([&] { MoveColumnUp(); }); });
    connect(c.down, &QToolButton::clicked, this, [this] { ResumeNext([&] { MoveColumnDown(); }); });

    c.sortBy = Named(new QCheckBox(this), QStringLiteral("CheckSortBy") + page);
    c.sortKey = DropDown(this, QStringLiteral("ComboSortKey") + page);
    c.in = Named(new QLabel(this), QStringLiteral("Labelin") + page);
    c.order = DropDown(this, QStringLiteral("ComboOrder") + page, SortOrders());
    // The sort controls start disabled. UpdateSortKeys enables the sort-by check once keys exist,
    // and SortBy_Click enables the key and order combos.
    c.order->setCurrentIndex(0);
    c.sortKey->setEnabled(false);
    c.order->setEnabled(false);
    c.sortBy->setEnabled(false);
    connect(c.sortBy, &QCheckBox::toggled, this, [this] { ResumeNext([&] { SortBy_Click(); }); });
}

QGridLayout* OptionsCataloguePage::ColumnListsLayout(QLabel* notIncludedLabel, QLabel* includedLabel) const {
    auto* lists = new QGridLayout;
    lists->addWidget(notIncludedLabel, 0, 0);
    lists->addWidget(m_notIncludedView, 1, 0);
    auto* moveColumn = new QVBoxLayout;
    moveColumn->addStretch(1);
    for (QPushButton* b : m_controls.moves()) moveColumn->addWidget(b);
    moveColumn->addStretch(1);
    lists->addLayout(moveColumn, 1, 1);
    lists->addWidget(includedLabel, 0, 2);
    lists->addWidget(m_includedView, 1, 2);
    auto* upDown = new QHBoxLayout;
    upDown->addStretch(1);
    upDown->addWidget(m_controls.up);
    upDown->addWidget(m_controls.down);
    upDown->addStretch(1);
    lists->addLayout(upDown, 2, 2);
    return lists;
}

QHBoxLayout* OptionsCataloguePage::SortRow() const {
    auto* sort = new QHBoxLayout;
    sort->addWidget(m_controls.sortBy);
    sort->addWidget(m_controls.sortKey, 1);
    sort->addWidget(m_controls.in);
    sort->addWidget(m_controls.order, 1);
    return sort;
}

void OptionsCataloguePage::InitialiseColumnControlsText() {
    namespace O = TextId::Options;
    Tip(m_controls.up, O::MoveColumnUpTip);
    Tip(m_controls.down, O::MoveColumnDownTip);
    Caption(m_controls.sortBy, O::SortBy, O::SortByTip);
    Tip(m_controls.sortKey, O::SortKeyTip);
    m_controls.in->setText(Text(O::In));
    Tip(m_controls.order, O::SortOrderTip);
}

int OptionsCataloguePage::SelectedRow(QAbstractItemView* view) {
    const QModelIndex current = view->currentIndex();
    // A current index can outlive a cleared selection, so a row counts as selected only when it is
    // both current and selected. Otherwise -1 is returned.
    if (!current.isValid() || !view->selectionModel()->isRowSelected(current.row(), QModelIndex())) return -1;
    return current.row();
}

void OptionsCataloguePage::SelectRow(QAbstractItemView* view, int row) {
    // Any row outside the model clears both selection and current index, for example row -1 or a
    // row equal to rowCount.
    if (row < 0 || row >= view->model()->rowCount()) {
        view->selectionModel()->clearSelection();
        view->setCurrentIndex(QModelIndex());
        return;
    }
    // Setting the current index and then ClearAndSelect makes SelectedRow read this row back.
    view->setCurrentIndex(view->model()->index(row, 0));
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void OptionsCataloguePage::RefreshColumnLists() {
    m_notIncluded->Refresh();
    m_included->Refresh();
}

void OptionsCataloguePage::MoveColumns(int move) {
    // Both selections are read before m_columns changes, because a refresh resets the views.
    const int notIncludedRow = SelectedRow(m_notIncludedView);
    const int includedRow = SelectedRow(m_includedView);
    switch (move) {
    case 0:
        m_columns.AddAll();
        RefreshColumnLists();
        // After Add All, the old included row is selected again at the same index.
        SelectRow(m_includedView, includedRow);
        break;
    case 1: {
        if (notIncludedRow < 0) break;
        // Add returns the not-included row to select next. The included selection is restored by
        // its old row number.
        const int next = m_columns.Add(notIncludedRow);
        RefreshColumnLists();
        SelectRow(m_notIncludedView, next);
        SelectRow(m_includedView, includedRow);
        break;
    }
    case 2: {
        if (includedRow < 0) break;
        const int next = m_columns.Remove(includedRow);
        RefreshColumnLists();
        SelectRow(m_includedView, next);
        break;
    }
    default:
        m_columns.RemoveAll();
        RefreshColumnLists();
        break;
    }
    // This runs for every move code, including a skipped Add or Remove, so the sort keys always
    // follow the included list.
    UpdateSortKeys();
}

void OptionsCataloguePage::MoveColumnUp() {
    const int row = SelectedRow(m_includedView);
    // Does nothing when the first row is selected or no row is selected.
    if (row < 1) return;
    const int next = m_columns.Up(row);
    // Reordering changes only the included list, so the not-included model is not refreshed.
    m_included->Refresh();
    SelectRow(m_includedView, next);
}

void OptionsCataloguePage::MoveColumnDown() {
    const int row = SelectedRow(m_includedView);
    if (row < 0) return;
    const int next = m_columns.Down(row);
    m_included->Refresh();
    SelectRow(m_includedView, next);
}

void OptionsCataloguePage::UpdateSortKeys() {
    QComboBox* keys = m_controls.sortKey;
    // The chosen key is kept by text and found again by exact, case-sensitive match. If that
    // column was removed, for example "Album", the index is -1 and sort-by is unchecked. That
    // uncheck, if it changes the box, runs SortBy_Click through the toggled signal.
    const QString remembered = keys->currentIndex() >= 0 ? keys->currentText() : QString();
    keys->clear();
    keys->addItems(m_columns.SortKeys());
    keys->setCurrentIndex(
        remembered.isEmpty() ? -1 : keys->findText(remembered, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    if (keys->currentIndex() < 0) m_controls.sortBy->setChecked(false);
    // The sort-by check can be used only while at least one key exists.
    m_controls.sortBy->setEnabled(keys->count() > 0);
}

void OptionsCataloguePage::SortBy_Click() {
    const bool on = m_controls.sortBy->isChecked();
    m_controls.sortKey->setEnabled(on);
    m_controls.order->setEnabled(on);
    // Turning sorting on picks the first key, and turning it off clears the key.
    m_controls.sortKey->setCurrentIndex(on && m_controls.sortKey->count() > 0 ? 0 : -1);
}

void OptionsCataloguePage::TakeSort(int& sortBy, QString& key, int& order) const {
    sortBy = CheckValue(m_controls.sortBy);
    // With no key selected, an empty key is stored.
    key = m_controls.sortKey->currentIndex() >= 0 ? m_controls.sortKey->currentText() : QString();
    order = m_controls.order->currentIndex();
}

void OptionsCataloguePage::ShowSort(int sortBy, const QString& key, int order) {
    // The keys are rebuilt first so the stored key can be found. A change of the check runs
    // SortBy_Click, which picks the first key; the stored key then replaces it when present, or
    // the first key stays.
    UpdateSortKeys();
    SetCheck(m_controls.sortBy, sortBy);
    if (!key.isEmpty()) {
        const int i = m_controls.sortKey->findText(key, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0) m_controls.sortKey->setCurrentIndex(i);
    }
    // The order is set whether or not sorting is on.
    m_controls.order->setCurrentIndex(order);
}
