/*
 * Builds the text catalogue page on top of OptionsCataloguePage's shared column lists and sort
 * row, and adds a small up/down width spinner for the included list. TakeSettings and ShowSettings
 * move the included columns with their widths, and the sort fields, to and from
 * TextCatalogueChecks through m_columns. A mouse release in the included list, caught by
 * ControlEvent, puts the spinner beside the pointer when the click falls right of the first
 * column. The spinner's buttons change the selected column's width, and a 100 ms timer hides it
 * once kWidthSpinnerMs have passed since the last click.
 */
#include "options/ui/OptionsTextPage.h"

#include "cataloguer/ui/HeaderOptionsDialogs.h"
#include "foundation/Errors.h"
#include "options/ui/OptionListModels.h"
#include "options/ui/OptionsDialogInternal.h"
#include "shell/ui/PlainControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimerEvent>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace OptionsDialogControls;

OptionsTextPage::OptionsTextPage(OptionDialogBase& dialog) : OptionsCataloguePage(dialog, true) {
    QWidget* page = this;
    LabelNotIncludedText = Named(new QLabel(page), QStringLiteral("LabelNotIncludedText"));
    ListNotIncludedText = ColumnList(QStringLiteral("ListNotIncludedText"));
    LabelIncludedText = Named(new QLabel(page), QStringLiteral("LabelIncludedText"));
    ListIncludedText = Named(new QTreeView(page), QStringLiteral("ListIncludedText"));
    ListIncludedText->setRootIsDecorated(false);
    ListIncludedText->setItemsExpandable(false);
    ListIncludedText->setSelectionMode(QAbstractItemView::SingleSelection);
    ListIncludedText->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListIncludedText->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LabelNotIncludedText->setBuddy(ListNotIncludedText);
    LabelIncludedText->setBuddy(ListIncludedText);
    ListNotIncludedText->setModel(m_notIncluded);
    ListIncludedText->setModel(m_included);
    // The first section is 120 pixels wide; ListIncludedText_MouseUp compares the click's x with
    // this column's width to tell a click on a width.
    ListIncludedText->header()->resizeSection(0, 120);

    UpDownWidthText = Named(new QWidget(page), QStringLiteral("UpDownWidthText"));
    UpDownWidthTextUp = ArrowButton(UpDownWidthText, QStringLiteral("UpDownWidthTextUp"), Qt::UpArrow);
    UpDownWidthTextDown = ArrowButton(UpDownWidthText, QStringLiteral("UpDownWidthTextDown"), Qt::DownArrow);
    {
        auto* box = new QVBoxLayout(UpDownWidthText);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        // Two 11-pixel buttons stacked with no margins or spacing exactly fill the 18 by 22
        // spinner.
        UpDownWidthTextUp->setFixedSize(18, 11);
        UpDownWidthTextDown->setFixedSize(18, 11);
        box->addWidget(UpDownWidthTextUp);
        box->addWidget(UpDownWidthTextDown);
        UpDownWidthText->setFixedSize(18, 22);
        // Hidden until a click on a width shows it.
        UpDownWidthText->hide();
    }
    connect(UpDownWidthTextUp, &QToolButton::clicked, this, [this] { ResumeNext([&] { UpDownWidthText_UpClick(); }); });
    connect(UpDownWidthTextDown, &QToolButton::clicked, this,
            [this] { ResumeNext([&] { UpDownWidthText_DownClick(); }); });

    BuildColumnControls(QStringLiteral("Text"), ListNotIncludedText, ListIncludedText);
    BtnHeaderText = Named(new QPushButton(page), QStringLiteral("BtnHeaderText"));
    connect(BtnHeaderText, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnHeaderText_Click(); }); });

    QGridLayout* lists = ColumnListsLayout(LabelNotIncludedText, LabelIncludedText);
    QHBoxLayout* sort = SortRow();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(BtnHeaderText);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(lists, 1);
    layout->addLayout(sort);
    layout->addLayout(bottom);
    // The spinner has no help topic of its own.
    for (QWidget* spinner : std::initializer_list<QWidget*>{UpDownWidthText, UpDownWidthTextUp, UpDownWidthTextDown})
        spinner->setProperty(kTopicProperty, 0);
}

void OptionsTextPage::InitialiseText() {
    namespace O = TextId::Options;
    Caption(LabelNotIncludedText, O::NotIncluded, O::TextAvailableColumnsTip);
    Tip(ListNotIncludedText, O::TextAvailableColumnsTip);
    Caption(LabelIncludedText, O::Included, O::TextIncludedColumnsTip);
    Tip(ListIncludedText, O::TextIncludedColumnsTip);
    InitialiseColumnControlsText();
    BtnHeaderText->setText(Text(O::HeaderOptions));
}

void OptionsTextPage::TakeSettings(TextCatalogueChecks& s) const {
    s.ListIncludedText = m_columns.Included();
    TakeSort(s.CheckSortByText, s.ComboSortKeyText, s.ComboOrderText);
}

void OptionsTextPage::ShowSettings(const TextCatalogueChecks& s) {
    // Cleared first so columns from an earlier show do not stay; each saved column is then
    // restored in its saved order with its width.
    m_columns.Reset();
    for (const IncludedColumn& column : s.ListIncludedText) m_columns.Restore(column.name, column.width);
    RefreshColumnLists();
    ShowSort(s.CheckSortByText, s.ComboSortKeyText, s.ComboOrderText);
}

void OptionsTextPage::SelectIncludedColumn(int row) { SelectRow(ListIncludedText, row); }

void OptionsTextPage::StopWidthSpinner() {
    // A timer id of 0 means no timer is running, so only a live one is killed.
    if (m_widthTimer) killTimer(m_widthTimer);
    m_widthTimer = 0;
}

bool OptionsTextPage::ControlEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == ListIncludedText->viewport()) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
        ResumeNext([&] { ListIncludedText_MouseUp(pos); });
    }
    // Returns false so the list still gets the release and handles its own selection.
    return false;
}

void OptionsTextPage::ListIncludedText_MouseUp(const QPoint& pos) {
    // A click on the name column or in an empty list shows nothing. With the first column 120
    // pixels wide, a release at x 150 shows the spinner and one at x 100 does not.
    if (pos.x() <= ListIncludedText->columnWidth(0) || m_included->rowCount() == 0) return;
    // Beside the pointer, a little right of it and centred on it.
    const QPoint at = ListIncludedText->viewport()->mapTo(this, pos) + QPoint(13, -6);
    // The point is mapped into the page's coordinates, since the spinner is a child of the page
    // and not of the list.
    UpDownWidthText->move(at);
    UpDownWidthText->show();
    UpDownWidthText->raise();
    m_widthActivity.start();
    // A timer already running is kept; only the activity clock restarts.
    if (!m_widthTimer) m_widthTimer = startTimer(100);
}

void OptionsTextPage::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_widthTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // Checked every 100 ms: a last click 1 s ago keeps the spinner up, and the first tick after
    // 1.4 s hides it and stops the timer. A clock that was never started hides it at once.
    if (m_widthActivity.isValid() && m_widthActivity.elapsed() <= kWidthSpinnerMs) return;
    UpDownWidthText->hide();
    killTimer(m_widthTimer);
    m_widthTimer = 0;
}

void OptionsTextPage::UpDownWidthText_UpClick() {
    // Every click restarts the clock, so the spinner stays up while it is in use.
    m_widthActivity.start();
    const int row = SelectedRow(ListIncludedText);
    m_columns.WidthUp(row);
    m_included->Refresh();
    // The row is selected again after the model refresh, so repeated clicks keep changing the same
    // column.
    SelectRow(ListIncludedText, row);
}

void OptionsTextPage::UpDownWidthText_DownClick() {
    m_widthActivity.start();
    const int row = SelectedRow(ListIncludedText);
    // A damaged width raises here; the list shows it unchanged.
    struct Reselect {
        OptionsTextPage* page;
        int row;
        // The destructor runs both on a normal return and when WidthDown throws, so the list is
        // refreshed and the row reselected either way.
        ~Reselect() {
            page->m_included->Refresh();
            SelectRow(page->ListIncludedText, row);
        }
    } reselect{this, row};
    m_columns.WidthDown(row);
}

// Opens the cataloguer's text header dialog, passing it the Options dialog.
void OptionsTextPage::BtnHeaderText_Click() { ShowTextCataloguerHeader(&m_dialog); }
