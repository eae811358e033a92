// The Options dialog's two catalogue pages (HTML and text): the column
// lists with their move buttons, the sort key, the HTML page's font, fill
// colour and extension, the text page's column widths and its width spinner.
// The two pages share their helpers and their handlers' shape, so they are
// one file.  The dialog's frame (tabs, OK and Cancel, every page's values
// into and out of the settings record, keys) is OptionsDialog.cpp.

#include "options/ui/OptionsDialog.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/HtmlColours.h"
#include "foundation/ui/HtmlColourBoxes.h"
#include "foundation/ui/QtDialogs.h"
#include "cataloguer/ui/HTMLFontDialog.h"
#include "cataloguer/ui/HeaderOptionsDialogs.h"
#include "cataloguer/ui/PagePropertiesDialog.h"
#include "options/ui/OptionListModels.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimerEvent>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using namespace OptionsDialogControls;

namespace {

// Builds a list view for one side of a catalogue page: only one row can be selected and rows
// cannot be edited. Both not-included lists and the HTML included list use it; the text page's
// included list is a tree view set up the same way by hand.
QListView* ColumnList(QWidget* parent, const QString& name) {
    auto* list = Named(new QListView(parent), name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// The fixed 44-pixel width keeps the four move buttons in a narrow column of equal width between
// the two lists.
QPushButton* MoveButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setFixedWidth(44);
    return button;
}

}  // namespace

// Builds the HTML catalogue page: the two column lists and their shared models, the move and arrow
// buttons, the sort controls, the list-text font and fill colour, the output extension and the
// page-properties and header buttons. Each handler is reached through ResumeNext. The layout is
// built only after every widget exists.
QWidget* DialogOptions::BuildHtmlPage() {
    auto* page = new QWidget(this);
    LabelNotIncludedHTML = Named(new QLabel(page), QStringLiteral("LabelNotIncludedHTML"));
    ListNotIncludedHTML = ColumnList(page, QStringLiteral("ListNotIncludedHTML"));
    LabelIncludedHTML = Named(new QLabel(page), QStringLiteral("LabelIncludedHTML"));
    ListIncludedHTML = ColumnList(page, QStringLiteral("ListIncludedHTML"));
    LabelNotIncludedHTML->setBuddy(ListNotIncludedHTML);
    LabelIncludedHTML->setBuddy(ListIncludedHTML);
    // Both models read the same mColumnsHTML, one per side. A change made to mColumnsHTML appears
    // in the lists only after RefreshColumnLists or a model's Refresh.
    m_notIncludedHTML = new ColumnListModel(&mColumnsHTML, ColumnListModel::Side::NotIncluded, this);
    m_includedHTML = new ColumnListModel(&mColumnsHTML, ColumnListModel::Side::Included, this);
    ListNotIncludedHTML->setModel(m_notIncludedHTML);
    ListIncludedHTML->setModel(m_includedHTML);
    BtnAddAllHTML = MoveButton(page, QStringLiteral("BtnAddAllHTML"), QStringLiteral(">>"));
    BtnAddHTML = MoveButton(page, QStringLiteral("BtnAddHTML"), QStringLiteral("&>"));
    BtnRemoveHTML = MoveButton(page, QStringLiteral("BtnRemoveHTML"), QStringLiteral("&<"));
    BtnRemoveAllHTML = MoveButton(page, QStringLiteral("BtnRemoveAllHTML"), QStringLiteral("<<"));
    // The array order is the index that BtnMoveHTML_Click switches on: 0 add all, 1 add, 2 remove,
    // 3 remove all. Each lambda captures its own m by value, so each button passes its own index.
    QPushButton* moves[] = {BtnAddAllHTML, BtnAddHTML, BtnRemoveHTML, BtnRemoveAllHTML};
    for (int m = 0; m < 4; ++m)
        connect(moves[m], &QPushButton::clicked, this, [this, m] { ResumeNext([&] { BtnMoveHTML_Click(m); }); });
    BtnUpHTML = ArrowButton(page, QStringLiteral("BtnUpHTML"), Qt::UpArrow);
    BtnDownHTML = ArrowButton(page, QStringLiteral("BtnDownHTML"), Qt::DownArrow);
    connect(BtnUpHTML, &QToolButton::clicked, this, [this] { ResumeNext([&] { BtnUpHTML_Click(); }); });
    connect(BtnDownHTML, &QToolButton::clicked, this, [this] { ResumeNext([&] { BtnDownHTML_Click(); }); });

    CheckSortByHTML = Named(new QCheckBox(page), QStringLiteral("CheckSortByHTML"));
    ComboSortKeyHTML = DropDown(page, QStringLiteral("ComboSortKeyHTML"));
    LabelinHTML = Named(new QLabel(page), QStringLiteral("LabelinHTML"));
    ComboOrderHTML = DropDown(page, QStringLiteral("ComboOrderHTML"), SortOrders());
    // The sort controls start switched off. The order box shows its first entry, and the key and
    // order boxes are disabled. The check box stays disabled until RebuildSortKeys finds at least
    // one key.
    ComboOrderHTML->setCurrentIndex(0);
    ComboSortKeyHTML->setEnabled(false);
    ComboOrderHTML->setEnabled(false);
    CheckSortByHTML->setEnabled(false);
    connect(CheckSortByHTML, &QCheckBox::toggled, this, [this] { ResumeNext([&] { CheckSortByHTML_Click(); }); });

    LabelListText = Named(new QLabel(page), QStringLiteral("LabelListText"));
    // The label starts with kDefaultListTextFont as its text. BtnChangeFont hands this label to
    // ShowHTMLFontDialog.
    LabelFont = Named(new QLabel(kDefaultListTextFont, page), QStringLiteral("LabelFont"));
    BtnChangeFont = Named(new QPushButton(page), QStringLiteral("BtnChangeFont"));
    LabelFill = Named(new QLabel(page), QStringLiteral("LabelFill"));
    // The swatch fills its own background so that the colour set into its palette is visible.
    PictureFill = NewColourSwatch(page, QStringLiteral("PictureFill"), QSize(36, 20));
    PictureFill->setAutoFillBackground(true);
    ComboFill = NewEditableComboBox(page, QStringLiteral("ComboFill"));
    LabelFill->setBuddy(ComboFill);
    LabelListText->setBuddy(BtnChangeFont);
    connect(BtnChangeFont, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnChangeFont_Click(); }); });
    // Only picking an entry (activated) copies the colour into the swatch. A colour typed into the
    // box reaches the swatch through ComboFill_LostFocus.
    connect(ComboFill, &QComboBox::activated, this, [this] { ResumeNext([&] { ComboFill_Click(); }); });

    LabelOutputFileNameExtension = Named(new QLabel(page), QStringLiteral("LabelOutputFileNameExtension"));
    // The extension starts as "html". Each edit passes through TextOutputFileNameExtension_Change,
    // which may write a corrected text back.
    TextOutputFileNameExtension =
        Named(new QLineEdit(QStringLiteral("html"), page), QStringLiteral("TextOutputFileNameExtension"));
    LabelOutputFileNameExtension->setBuddy(TextOutputFileNameExtension);
    connect(TextOutputFileNameExtension, &QLineEdit::textChanged, this,
            [this] { ResumeNext([&] { TextOutputFileNameExtension_Change(); }); });
    BtnPageProperties = Named(new QPushButton(page), QStringLiteral("BtnPageProperties"));
    BtnHeaderHTML = Named(new QPushButton(page), QStringLiteral("BtnHeaderHTML"));
    connect(BtnPageProperties, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnPageProperties_Click(); }); });
    connect(BtnHeaderHTML, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnHeaderHTML_Click(); }); });

    // Grid row 0 holds the labels and row 1 the lists, with the move buttons in column 1 between
    // them. Row 2 holds the arrows under the included list only. The stretches above and below the
    // move buttons centre them vertically.
    auto* lists = new QGridLayout;
    lists->addWidget(LabelNotIncludedHTML, 0, 0);
    lists->addWidget(ListNotIncludedHTML, 1, 0);
    auto* moveColumn = new QVBoxLayout;
    moveColumn->addStretch(1);
    for (QPushButton* b : moves) moveColumn->addWidget(b);
    moveColumn->addStretch(1);
    lists->addLayout(moveColumn, 1, 1);
    lists->addWidget(LabelIncludedHTML, 0, 2);
    lists->addWidget(ListIncludedHTML, 1, 2);
    auto* upDown = new QHBoxLayout;
    upDown->addStretch(1);
    upDown->addWidget(BtnUpHTML);
    upDown->addWidget(BtnDownHTML);
    upDown->addStretch(1);
    lists->addLayout(upDown, 2, 2);
    auto* sort = new QHBoxLayout;
    sort->addWidget(CheckSortByHTML);
    sort->addWidget(ComboSortKeyHTML, 1);
    sort->addWidget(LabelinHTML);
    sort->addWidget(ComboOrderHTML, 1);
    auto* listText = new QHBoxLayout;
    listText->addWidget(LabelListText);
    listText->addWidget(BtnChangeFont);
    listText->addSpacing(12);
    listText->addWidget(LabelFill);
    listText->addWidget(PictureFill);
    listText->addWidget(ComboFill, 1);
    auto* extension = new QHBoxLayout;
    extension->addWidget(LabelOutputFileNameExtension);
    extension->addWidget(TextOutputFileNameExtension);
    extension->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BtnPageProperties);
    bottom->addStretch(1);
    bottom->addWidget(BtnHeaderHTML);
    auto* layout = new QVBoxLayout(page);
    // Only the list grid gets a stretch factor, so extra page height goes to the lists.
    layout->addLayout(lists, 1);
    layout->addLayout(sort);
    layout->addLayout(listText);
    layout->addWidget(LabelFont);
    layout->addLayout(extension);
    layout->addLayout(bottom);
    return page;
}

// Builds the text catalogue page. It follows the HTML page, but the included list is a tree view
// whose rows show a column and its width, and a hidden width spinner appears beside a click in the
// width column.
QWidget* DialogOptions::BuildTextPage() {
    auto* page = new QWidget(this);
    LabelNotIncludedText = Named(new QLabel(page), QStringLiteral("LabelNotIncludedText"));
    ListNotIncludedText = ColumnList(page, QStringLiteral("ListNotIncludedText"));
    LabelIncludedText = Named(new QLabel(page), QStringLiteral("LabelIncludedText"));
    // The tree view is set up to act as a flat list: no root decoration, no expanding, one whole
    // row selected at a time, and no editing.
    ListIncludedText = Named(new QTreeView(page), QStringLiteral("ListIncludedText"));
    ListIncludedText->setRootIsDecorated(false);
    ListIncludedText->setItemsExpandable(false);
    ListIncludedText->setSelectionMode(QAbstractItemView::SingleSelection);
    ListIncludedText->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListIncludedText->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LabelNotIncludedText->setBuddy(ListNotIncludedText);
    LabelIncludedText->setBuddy(ListIncludedText);
    m_notIncludedText = new ColumnListModel(&mColumnsText, ColumnListModel::Side::NotIncluded, this);
    m_includedText = new ColumnListModel(&mColumnsText, ColumnListModel::Side::Included, this);
    ListNotIncludedText->setModel(m_notIncludedText);
    ListIncludedText->setModel(m_includedText);
    // ListIncludedText_MouseUp compares the click's x against this first column's width. Clicks
    // right of it, in the width column, open the spinner; for example, a click at x = 150 opens
    // it.
    ListIncludedText->header()->resizeSection(0, 120);

    // The spinner stacks two 18x11 arrows with no margins or spacing in an 18x22 widget. It stays
    // hidden until a click in the width column.
    UpDownWidthText = Named(new QWidget(page), QStringLiteral("UpDownWidthText"));
    UpDownWidthTextUp = ArrowButton(UpDownWidthText, QStringLiteral("UpDownWidthTextUp"), Qt::UpArrow);
    UpDownWidthTextDown = ArrowButton(UpDownWidthText, QStringLiteral("UpDownWidthTextDown"), Qt::DownArrow);
    {
        auto* box = new QVBoxLayout(UpDownWidthText);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        UpDownWidthTextUp->setFixedSize(18, 11);
        UpDownWidthTextDown->setFixedSize(18, 11);
        box->addWidget(UpDownWidthTextUp);
        box->addWidget(UpDownWidthTextDown);
        UpDownWidthText->setFixedSize(18, 22);
        UpDownWidthText->hide();
    }
    connect(UpDownWidthTextUp, &QToolButton::clicked, this, [this] { ResumeNext([&] { UpDownWidthText_UpClick(); }); });
    connect(UpDownWidthTextDown, &QToolButton::clicked, this,
            [this] { ResumeNext([&] { UpDownWidthText_DownClick(); }); });

    BtnAddAllText = MoveButton(page, QStringLiteral("BtnAddAllText"), QStringLiteral(">>"));
    BtnAddText = MoveButton(page, QStringLiteral("BtnAddText"), QStringLiteral("&>"));
    BtnRemoveText = MoveButton(page, QStringLiteral("BtnRemoveText"), QStringLiteral("&<"));
    BtnRemoveAllText = MoveButton(page, QStringLiteral("BtnRemoveAllText"), QStringLiteral("<<"));
    QPushButton* moves[] = {BtnAddAllText, BtnAddText, BtnRemoveText, BtnRemoveAllText};
    for (int m = 0; m < 4; ++m)
        connect(moves[m], &QPushButton::clicked, this, [this, m] { ResumeNext([&] { BtnMoveText_Click(m); }); });
    BtnUpText = ArrowButton(page, QStringLiteral("BtnUpText"), Qt::UpArrow);
    BtnDownText = ArrowButton(page, QStringLiteral("BtnDownText"), Qt::DownArrow);
    connect(BtnUpText, &QToolButton::clicked, this, [this] { ResumeNext([&] { BtnUpText_Click(); }); });
    connect(BtnDownText, &QToolButton::clicked, this, [this] { ResumeNext([&] { BtnDownText_Click(); }); });

    CheckSortByText = Named(new QCheckBox(page), QStringLiteral("CheckSortByText"));
    ComboSortKeyText = DropDown(page, QStringLiteral("ComboSortKeyText"));
    LabelinText = Named(new QLabel(page), QStringLiteral("LabelinText"));
    ComboOrderText = DropDown(page, QStringLiteral("ComboOrderText"), SortOrders());
    ComboOrderText->setCurrentIndex(0);
    ComboSortKeyText->setEnabled(false);
    ComboOrderText->setEnabled(false);
    CheckSortByText->setEnabled(false);
    connect(CheckSortByText, &QCheckBox::toggled, this, [this] { ResumeNext([&] { CheckSortByText_Click(); }); });
    BtnHeaderText = Named(new QPushButton(page), QStringLiteral("BtnHeaderText"));
    connect(BtnHeaderText, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnHeaderText_Click(); }); });

    auto* lists = new QGridLayout;
    lists->addWidget(LabelNotIncludedText, 0, 0);
    lists->addWidget(ListNotIncludedText, 1, 0);
    auto* moveColumn = new QVBoxLayout;
    moveColumn->addStretch(1);
    for (QPushButton* b : moves) moveColumn->addWidget(b);
    moveColumn->addStretch(1);
    lists->addLayout(moveColumn, 1, 1);
    lists->addWidget(LabelIncludedText, 0, 2);
    lists->addWidget(ListIncludedText, 1, 2);
    auto* upDown = new QHBoxLayout;
    upDown->addStretch(1);
    upDown->addWidget(BtnUpText);
    upDown->addWidget(BtnDownText);
    upDown->addStretch(1);
    lists->addLayout(upDown, 2, 2);
    auto* sort = new QHBoxLayout;
    sort->addWidget(CheckSortByText);
    sort->addWidget(ComboSortKeyText, 1);
    sort->addWidget(LabelinText);
    sort->addWidget(ComboOrderText, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BtnHeaderText);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(lists, 1);
    layout->addLayout(sort);
    layout->addLayout(bottom);
    return page;
}

// ---- the catalogue pages --------------------------------------------------------------

int DialogOptions::SelectedRow(QAbstractItemView* view) const {
    // A current index alone does not count. The row must also be selected, so a view whose
    // selection was cleared reports -1 even if it still has a current index.
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || !view->selectionModel()->isRowSelected(current.row(), QModelIndex())) return -1;
    return current.row();
}

void DialogOptions::SelectRow(QAbstractItemView* view, int row) {
    // Any row outside the model, including -1, clears both the selection and the current index.
    // This lets callers pass on a -1 from SelectedRow and end with nothing selected.
    if (row < 0 || row >= view->model()->rowCount()) {
        view->selectionModel()->clearSelection();
        view->setCurrentIndex(QModelIndex());
        return;
    }
    // The current index is set first and the whole row is then selected with ClearAndSelect, so
    // SelectedRow reads the same row back.
    view->setCurrentIndex(view->model()->index(row, 0));
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Refreshes both lists of one page: true for the HTML page, false for the text page. Both are
// needed because a move changes both sides of mColumnsHTML or mColumnsText.
void DialogOptions::RefreshColumnLists(bool html) {
    if (html) {
        m_notIncludedHTML->Refresh();
        m_includedHTML->Refresh();
    } else {
        m_notIncludedText->Refresh();
        m_includedText->Refresh();
    }
}

// Both selected rows are read before mColumnsHTML changes. After the refresh each list gets a row
// number back: the row Add or Remove returns, or the earlier row number of the included list.
// UpdateComboSortKeyHTML runs after every branch, including the early breaks when nothing was
// selected.
void DialogOptions::BtnMoveHTML_Click(int move) {
    const int notIncluded = SelectedRow(ListNotIncludedHTML);
    const int included = SelectedRow(ListIncludedHTML);
    switch (move) {
    // Add all keeps the included list's earlier row number. For example, with row 2 selected
    // before, row 2 is selected again even though a different column may now sit there.
    case 0:
        mColumnsHTML.AddAll();
        RefreshColumnLists(true);
        SelectRow(ListIncludedHTML, included);
        break;
    case 1: {
        if (notIncluded < 0) break;
        const int next = mColumnsHTML.Add(notIncluded);
        RefreshColumnLists(true);
        SelectRow(ListNotIncludedHTML, next);
        SelectRow(ListIncludedHTML, included);
        break;
    }
    case 2: {
        if (included < 0) break;
        const int next = mColumnsHTML.Remove(included);
        RefreshColumnLists(true);
        SelectRow(ListIncludedHTML, next);
        break;
    }
    // Any index other than 0 to 2 removes every column, and no row is reselected afterwards.
    default:
        mColumnsHTML.RemoveAll();
        RefreshColumnLists(true);
        break;
    }
    UpdateComboSortKeyHTML();
}

void DialogOptions::BtnUpHTML_Click() {
    const int row = SelectedRow(ListIncludedHTML);
    // Row 0 cannot move up and -1 means no selection. Only the included model is refreshed because
    // the not-included side does not change.
    if (row < 1) return;
    const int next = mColumnsHTML.Up(row);
    m_includedHTML->Refresh();
    SelectRow(ListIncludedHTML, next);
}

void DialogOptions::BtnDownHTML_Click() {
    const int row = SelectedRow(ListIncludedHTML);
    // Only a missing selection is turned away here; for the last row, mColumnsHTML.Down decides
    // what happens.
    if (row < 0) return;
    const int next = mColumnsHTML.Down(row);
    m_includedHTML->Refresh();
    SelectRow(ListIncludedHTML, next);
}

namespace {

// Rebuilds a sort-key list from the included columns, keeping the key chosen
// when it is still there; without a key the sort box is cleared.
void RebuildSortKeys(QComboBox* keys, QCheckBox* sortBy, const QStringList& names) {
    // The current key is remembered by its text only when an entry is current, because clear()
    // drops the index. The match is exact and case sensitive. If the key is gone, or none was
    // chosen, the box is unticked. For example, with keys Title and Artist and Artist chosen,
    // removing Artist leaves {Title}; findText gives -1 and the sort box is unticked.
    const QString remembered = keys->currentIndex() >= 0 ? keys->currentText() : QString();
    keys->clear();
    keys->addItems(names);
    keys->setCurrentIndex(
        remembered.isEmpty() ? -1 : keys->findText(remembered, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    if (keys->currentIndex() < 0) sortBy->setChecked(false);
    // With no included columns there are no keys, so the box cannot be ticked at all.
    sortBy->setEnabled(keys->count() > 0);
}

// Ticking always selects the first key, replacing any earlier one; unticking clears the key. For
// example, ticking with keys {Title, Artist} selects Title. The key and order boxes are usable
// only while the box is ticked.
void SortInterlock(QCheckBox* sortBy, QComboBox* keys, QComboBox* order) {
    const bool on = sortBy->isChecked();
    keys->setEnabled(on);
    order->setEnabled(on);
    keys->setCurrentIndex(on && keys->count() > 0 ? 0 : -1);
}

}  // namespace

// Called after every move button, so the key list always follows the included columns of
// mColumnsHTML.
void DialogOptions::UpdateComboSortKeyHTML() {
    RebuildSortKeys(ComboSortKeyHTML, CheckSortByHTML, mColumnsHTML.SortKeys());
}

void DialogOptions::CheckSortByHTML_Click() { SortInterlock(CheckSortByHTML, ComboSortKeyHTML, ComboOrderHTML); }

void DialogOptions::BtnChangeFont_Click() { ShowHTMLFontDialog(LabelFont, this); }

// Passes the swatch and the fill box to PickHTMLColour together with CommonDialogColour and the
// CCFullOpen flag.
void DialogOptions::PictureFill_Click() { PickHTMLColour(CommonDialogColour, PictureFill, ComboFill, Cdl::CCFullOpen); }

void DialogOptions::ComboFill_Click() { HTMLColourIntoPictureBox(ComboFill, PictureFill); }

// Does the same as ComboFill_Click, so a colour typed into the box reaches the swatch once the box
// loses focus.
void DialogOptions::ComboFill_LostFocus() { HTMLColourIntoPictureBox(ComboFill, PictureFill); }

// Works on copies of the text and caret. When EnsureFileNameCompatibleTextBox returns true, the
// page beeps and writes back the text and caret as the call left them. setText emits textChanged
// again, so this handler then runs on the written text.
void DialogOptions::TextOutputFileNameExtension_Change() {
    QString text = TextOutputFileNameExtension->text();
    int caret = TextOutputFileNameExtension->cursorPosition();
    if (!EnsureFileNameCompatibleTextBox(text, caret, QStringLiteral("."))) return;
    Beep();
    TextOutputFileNameExtension->setText(text);
    // The caret is clamped to the new length. For example, a caret at 5 in text shortened to 3
    // characters goes to 3.
    TextOutputFileNameExtension->setCursorPosition(std::min<int>(caret, static_cast<int>(text.size())));
}

void DialogOptions::BtnPageProperties_Click() { ShowHTMLPageProperties(this); }

void DialogOptions::BtnHeaderHTML_Click() { ShowHTMLCataloguerHeader(this); }

// Same steps as BtnMoveHTML_Click, on mColumnsText and the text page's lists.
void DialogOptions::BtnMoveText_Click(int move) {
    const int notIncluded = SelectedRow(ListNotIncludedText);
    const int included = SelectedRow(ListIncludedText);
    switch (move) {
    case 0:
        mColumnsText.AddAll();
        RefreshColumnLists(false);
        SelectRow(ListIncludedText, included);
        break;
    case 1: {
        if (notIncluded < 0) break;
        const int next = mColumnsText.Add(notIncluded);
        RefreshColumnLists(false);
        SelectRow(ListNotIncludedText, next);
        SelectRow(ListIncludedText, included);
        break;
    }
    case 2: {
        if (included < 0) break;
        const int next = mColumnsText.Remove(included);
        RefreshColumnLists(false);
        SelectRow(ListIncludedText, next);
        break;
    }
    default:
        mColumnsText.RemoveAll();
        RefreshColumnLists(false);
        break;
    }
    UpdateComboSortKeyText();
}

void DialogOptions::BtnUpText_Click() {
    const int row = SelectedRow(ListIncludedText);
    // Same guard as BtnUpHTML_Click: row 0 and no selection are turned away.
    if (row < 1) return;
    const int next = mColumnsText.Up(row);
    m_includedText->Refresh();
    SelectRow(ListIncludedText, next);
}

void DialogOptions::BtnDownText_Click() {
    const int row = SelectedRow(ListIncludedText);
    if (row < 0) return;
    const int next = mColumnsText.Down(row);
    m_includedText->Refresh();
    SelectRow(ListIncludedText, next);
}

void DialogOptions::UpdateComboSortKeyText() {
    RebuildSortKeys(ComboSortKeyText, CheckSortByText, mColumnsText.SortKeys());
}

void DialogOptions::CheckSortByText_Click() { SortInterlock(CheckSortByText, ComboSortKeyText, ComboOrderText); }

// Clicks in the first column, or on an empty list, leave the spinner alone. The click does not
// pick a row for the spinner; its buttons act on whatever row SelectedRow reports.
void DialogOptions::ListIncludedText_MouseUp(const QPoint& pos) {
    if (pos.x() <= ListIncludedText->columnWidth(0) || m_includedText->rowCount() == 0) return;
    // Beside the pointer, a little right of it and centred on it.
    const QPoint at = ListIncludedText->viewport()->mapTo(FrameOptions[3], pos) + QPoint(13, -6);
    UpDownWidthText->move(at);
    UpDownWidthText->show();
    UpDownWidthText->raise();
    // Every click restarts the activity clock. The 100 ms timer is started only when m_widthTimer
    // is 0, so repeated clicks never start a second timer.
    m_widthActivity.start();
    if (!m_widthTimer) m_widthTimer = startTimer(100);
}

void DialogOptions::timerEvent(QTimerEvent* event) {
    // Timers other than the spinner's go to QDialog.
    if (event->timerId() != m_widthTimer) {
        QDialog::timerEvent(event);
        return;
    }
    // The spinner hides at the first 100 ms tick after kWidthSpinnerMs have passed since the last
    // click. It can therefore stay up to one tick longer than kWidthSpinnerMs.
    if (m_widthActivity.isValid() && m_widthActivity.elapsed() <= kWidthSpinnerMs) return;
    UpDownWidthText->hide();
    // Resetting the id to 0 lets the next click in the width column start a new timer.
    killTimer(m_widthTimer);
    m_widthTimer = 0;
}

void DialogOptions::UpDownWidthText_UpClick() {
    // Restarting the clock keeps the spinner open while its buttons are used.
    m_widthActivity.start();
    const int row = SelectedRow(ListIncludedText);
    mColumnsText.WidthUp(row);
    m_includedText->Refresh();
    // The same row is selected again after the refresh, so repeated clicks keep working on one
    // column.
    SelectRow(ListIncludedText, row);
}

void DialogOptions::UpDownWidthText_DownClick() {
    m_widthActivity.start();
    const int row = SelectedRow(ListIncludedText);
    // A damaged width raises here; the list shows it unchanged.
    struct Reselect {
        DialogOptions* d;
        int row;
        ~Reselect() {
            d->m_includedText->Refresh();
            d->SelectRow(d->ListIncludedText, row);
        }
    } reselect{this, row};
    mColumnsText.WidthDown(row);
}

void DialogOptions::BtnHeaderText_Click() { ShowTextCataloguerHeader(this); }
