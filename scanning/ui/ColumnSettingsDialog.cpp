/*
 * Runs a modal dialog that lists one checkable row per column of a given QTreeView, so the user
 * can tick which columns to show and type a width in pixels for the selected one. The view changes
 * only on OK. InitiateDialog fills the rows and msngColumnWidths, one width in twips per column,
 * with m_filling set so the list's change signals skip UpdateControls while items are added.
 * UpdateControls keeps the Show and Hide buttons and the width box in step with the current row,
 * and edits in the box flow back into msngColumnWidths. OKButton_Click sets each column's width:
 * the stored width for ticked columns and zero for unticked ones, except that a checkbox column is
 * kept at least kCheckBoxColumnTwips wide. F1 in any control opens the help's start page.
 */
#include "scanning/ui/ColumnSettingsDialog.h"

#include "foundation/Errors.h"
#include "foundation/Help.h"
#include "foundation/ResourceStrings.h"
#include "foundation/ui/ListColumns.h"
#include "foundation/ControlSettings.h"
#include "foundation/Twips.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/PlainControls.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

DialogColumnSettings::DialogColumnSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogColumnSettings"));
    setModal(true);

    LabelInfo = MakeLabel(this, "LabelInfo");
    LabelInfo->setWordWrap(true);

    ListViewColumns = Named(new QTreeWidget(this), QStringLiteral("ListViewColumns"));
    ListViewColumns->setColumnCount(1);
    ListViewColumns->setHeaderHidden(true);
    ListViewColumns->setRootIsDecorated(false);
    ListViewColumns->setUniformRowHeights(true);
    ListViewColumns->setSelectionMode(QAbstractItemView::SingleSelection);

    BtnShow = Named(new QPushButton(this), QStringLiteral("BtnShow"));
    BtnHide = Named(new QPushButton(this), QStringLiteral("BtnHide"));

    LabelTheselectedcolumnshouldbe = MakeLabel(this, "LabelTheselectedcolumnshouldbe");
    TextColumnWidth = MakeLineEdit(this, "TextColumnWidth");
    // Narrow box, sized for a width of a few digits.
    TextColumnWidth->setMaximumWidth(60);
    Labelpixelswide = MakeLabel(this, "Labelpixelswide");
    Labelpixelswide->setBuddy(TextColumnWidth);

    OKButton = Named(new QPushButton(this), QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = Named(new QPushButton(this), QStringLiteral("CancelButton"));

    // Show and Hide sit at the top of the side column; the stretch pushes OK and Cancel to the
    // bottom.
    auto* side = new QVBoxLayout;
    side->addWidget(BtnShow);
    side->addWidget(BtnHide);
    side->addStretch(1);
    side->addWidget(OKButton);
    side->addWidget(CancelButton);

    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(LabelTheselectedcolumnshouldbe);
    widthRow->addWidget(TextColumnWidth);
    widthRow->addWidget(Labelpixelswide);
    widthRow->addStretch(1);

    auto* grid = new QGridLayout(this);
    // The info label spans both columns on top, the list and side buttons share row 1, and the
    // width row spans the bottom.
    grid->addWidget(LabelInfo, 0, 0, 1, 2);
    grid->addWidget(ListViewColumns, 1, 0);
    grid->addLayout(side, 1, 1);
    grid->addLayout(widthRow, 2, 0, 1, 2);
    resize(420, 420);

    // All three list signals lead to UpdateControls; m_filling mutes them while InitiateDialog
    // adds items and sets their check states.
    connect(ListViewColumns, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int) {
        if (m_filling) return;
        ResumeNext([&] { UpdateControls(); });
    });
    connect(ListViewColumns, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem*) {
        if (m_filling) return;
        ResumeNext([&] { UpdateControls(); });
    });
    connect(ListViewColumns, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) {
        if (m_filling) return;
        ResumeNext([&] { UpdateControls(); });
    });
    connect(BtnShow, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnShow_Click(); }); });
    connect(BtnHide, &QPushButton::clicked, this, [this] { ResumeNext([&] { BtnHide_Click(); }); });
    connect(OKButton, &QPushButton::clicked, this, [this] { ResumeNext([&] { OKButton_Click(); }); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { ResumeNext([&] { CancelButton_Click(); }); });
    // Every change to the box's text passes through TextColumnWidth_Change, including text written
    // by UpdateControls.
    connect(TextColumnWidth, &QLineEdit::textChanged, this, [this] { ResumeNext([&] { TextColumnWidth_Change(); }); });

    // The filter goes on every child created above, so F1 is caught whichever of them has focus.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);

    // Captions are set only after all the controls exist.
    ResumeNext([&] { InitialiseDialogText(); });
}

void DialogColumnSettings::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        setWindowTitle(GetResourceString(TextId::ColumnSettings::Caption));
        BtnShow->setText(GetResourceString(TextId::ColumnSettings::Show));
        BtnHide->setText(GetResourceString(TextId::ColumnSettings::Hide));
        LabelTheselectedcolumnshouldbe->setText(GetResourceString(TextId::ColumnSettings::ColumnShouldBe));
        Labelpixelswide->setText(GetResourceString(TextId::ColumnSettings::PixelsWide));
        LabelInfo->setText(GetResourceString(TextId::ColumnSettings::CheckColumnsToShow));
        OKButton->setText(GetResourceString(TextId::Common::OK));
        CancelButton->setText(GetResourceString(TextId::Common::Cancel));
    });
}

void DialogColumnSettings::InitiateDialog(QTreeView* list) {
    try {
        // Held in a QPointer, so OK finds it null and changes nothing if the view was destroyed in
        // the meantime.
        mlvwColumns = list;
        m_filling = true;
        // Old rows and widths are cleared so the dialog can be filled again for another list.
        ListViewColumns->clear();
        msngColumnWidths.clear();
        const QAbstractItemModel* model = list ? list->model() : nullptr;
        const int count = model ? model->columnCount() : 0;
        // With no list, no model or no columns, the dialog stays empty and UpdateControls disables
        // both buttons, since no row is selected.
        if (count == 0) {
            m_filling = false;
            UpdateControls();
            return;
        }
        msngColumnWidths.resize(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c) {
            auto* item = new QTreeWidgetItem(ListViewColumns);
            item->setText(0, model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // A hidden column takes its stored width from ListColumnSettings under the list's
            // object name; a shown column takes its current width in twips.
            if (ColumnCountsAsHidden(list, c)) {
                item->setCheckState(0, Qt::Unchecked);
                msngColumnWidths[static_cast<size_t>(c)] =
                    static_cast<float>(ListColumnSettings::StoredWidth(list->objectName(), c));
            } else {
                item->setCheckState(0, Qt::Checked);
                msngColumnWidths[static_cast<size_t>(c)] = static_cast<float>(ColumnWidthTwips(list, c));
            }
        }
        // Selecting the first row gives the buttons and the width box a column to start from.
        ListViewColumns->setCurrentItem(ListViewColumns->topLevelItem(0));
        m_filling = false;
        UpdateControls();
    } catch (...) {
        m_filling = false;
        DisplayErrorMessage();
    }
}

// Only top-level items exist, so the item's top-level index equals its column number; with no
// current item the result is -1.
int DialogColumnSettings::SelectedRow() const {
    QTreeWidgetItem* item = ListViewColumns->currentItem();
    return item ? ListViewColumns->indexOfTopLevelItem(item) : -1;
}

void DialogColumnSettings::UpdateControls() {
    WithTrail(QStringLiteral("UpdateControls"), [&] {
        const int row = SelectedRow();
        // Covers both no selection and a row past the end of the widths vector.
        if (row < 0 || static_cast<size_t>(row) >= msngColumnWidths.size()) {
            BtnShow->setEnabled(false);
            BtnHide->setEnabled(false);
            return;
        }
        const bool ticked = ListViewColumns->topLevelItem(row)->checkState(0) == Qt::Checked;
        BtnShow->setEnabled(!ticked);
        BtnHide->setEnabled(ticked);
        // Twips are turned into whole pixels, rounding down: at 15 twips per pixel, 1510 twips
        // gives 100.66, shown as 100.
        const double pixels = std::floor(msngColumnWidths[static_cast<size_t>(row)] / gsngTwipsPerPixelX);
        // When this changes the box's text, textChanged runs TextColumnWidth_Change, which stores
        // the pixel count back as twips, so 1510 can become 1500 just by selecting the row.
        TextColumnWidth->setText(QString::number(static_cast<long long>(pixels)));
    });
}

void DialogColumnSettings::TextColumnWidth_Change() {
    EnsureNumericTextBox(TextColumnWidth, false, false, false);
    const int row = SelectedRow();
    if (row < 0 || static_cast<size_t>(row) >= msngColumnWidths.size()) return;
    bool ok = false;
    const double value = TextColumnWidth->text().toDouble(&ok);
    // Zero, negative, empty or unparsable text leaves the stored width as it was; "120" at 15
    // twips per pixel stores 1800.
    if (ok && value > 0) msngColumnWidths[static_cast<size_t>(row)] = static_cast<float>(value * gsngTwipsPerPixelX);
}

void DialogColumnSettings::BtnShow_Click() {
    // UpdateControls is called directly as well, to refresh the buttons for the new check state.
    if (QTreeWidgetItem* item = ListViewColumns->currentItem()) item->setCheckState(0, Qt::Checked);
    UpdateControls();
}

void DialogColumnSettings::BtnHide_Click() {
    if (QTreeWidgetItem* item = ListViewColumns->currentItem()) item->setCheckState(0, Qt::Unchecked);
    UpdateControls();
}

void DialogColumnSettings::OKButton_Click() {
    if (QTreeView* list = mlvwColumns.data(); list && list->model()) {
        const bool checkboxes = ListHasCheckboxes(list);
        // The smaller count guards against the view gaining or losing columns after
        // InitiateDialog.
        const int count = std::min(list->model()->columnCount(), ListViewColumns->topLevelItemCount());
        for (int c = 0; c < count; ++c) {
            const bool shown = ListViewColumns->topLevelItem(c)->checkState(0) == Qt::Checked;
            // Only column 0 is treated as the checkbox column, and only when the list has
            // checkboxes.
            const bool checkColumn = checkboxes && c == 0;
            double width = 0;
            if (shown) {
                // The index check covers a widths vector shorter than the row count, giving a
                // width of 0.
                width = c < static_cast<int>(msngColumnWidths.size()) ? msngColumnWidths[static_cast<size_t>(c)] : 0;
                // A shown checkbox column with a stored width below kCheckBoxColumnTwips is
                // widened to it.
                if (checkColumn) width = std::max(width, kCheckBoxColumnTwips);
            } else if (checkColumn) {
                // The boxes stay, so the rows can still be ticked.
                width = kCheckBoxColumnTwips;
            }
            ResumeNext([&] { SetColumnWidthTwips(list, c, width); });
        }
    }
    // The dialog closes with accept even when there was no list to change.
    accept();
}

void DialogColumnSettings::CancelButton_Click() { reject(); }

// Returning true consumes F1, so the focused control never receives it.
bool DialogColumnSettings::eventFilter(QObject* watched, QEvent* event) {
    // Every control passes its keys to the help: F1 opens the start page.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        DisplayHelpTopic(0, HelpKeyF1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void DialogColumnSettings::keyPressEvent(QKeyEvent* event) {
    // F1 that reaches the dialog itself opens the help too; every key is still passed on, so the
    // base class keeps handling Escape and Enter.
    if (event->key() == Qt::Key_F1) DisplayHelpTopic(0, HelpKeyF1);
    QDialog::keyPressEvent(event);
}
