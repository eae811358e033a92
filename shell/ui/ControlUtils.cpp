/*
 * Helpers the windows call on single controls: editable combo boxes, beeps, keeping a window on
 * top, list-view rows, counts and sorting, numeric text boxes, progress bars, the skinned title
 * bar layout, surface frames and the program cursor. Most wrap their work in WithTrail with a
 * CallSite naming the procedure, the control's objectName and the arguments, and raise
 * ObjectNotSet through Required when a pointer is null. The query functions use try/catch with
 * PropagateError instead. Positions from the skin settings and from callers are in twips and are
 * converted with the Twips helpers where they are used. SetBeepForTesting can replace the system
 * beep.
 */
#include "shell/ui/ControlUtils.h"

#include "foundation/Errors.h"
#include "shell/ControlRules.h"
#include "foundation/Twips.h"
#include "shell/SkinScheme.h"
#include "foundation/WindowProtocol.h"
#include "shell/ui/ControlTypes.h"
#include "shell/ui/SkinnedWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QTreeView>
#include <QWindow>
#include <cmath>

namespace {
QString NameOf(const QObject* o) { return o ? o->objectName() : QString(); }

template <typename T>
T* Required(T* p) {
    if (!p) RaiseError(ErrNo::ObjectNotSet);
    return p;
}

// Empty unless SetBeepForTesting installed a function; Beep then falls back to the system beep.
std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

// The point of a control's top-left corner in its window, in twips.
QPointF TwipsInWindow(QWidget* control, QWidget* window) {
    // A direct child's pos() is already in window coordinates; a control deeper down is mapped
    // through its ancestors.
    const QPoint p = control->parentWidget() == window ? control->pos() : control->mapTo(window, QPoint(0, 0));
    return QPointF(PixelsToTwipsX(p.x()), PixelsToTwipsY(p.y()));
}
}  // namespace

void SetBeepForTesting(std::function<void()> beep) { BeepHook() = std::move(beep); }

QComboBox* NewEditableComboBox(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // NoInsert stops Enter from adding the typed text, which leaves adding history entries to
    // WriteComboBoxSettings.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Making a box editable gives it a completer over its list; without one
    // the text is the user's alone.
    box->setCompleter(nullptr);
    return box;
}

void ShowTextStarts(const QList<QWidget*>& boxes) {
    for (QWidget* box : boxes) {
        auto* edit = qobject_cast<QLineEdit*>(box);
        // A combo box's edit is its lineEdit(), which is null for a box that is not editable, so
        // such boxes are skipped.
        if (auto* combo = qobject_cast<QComboBox*>(box)) edit = combo->lineEdit();
        // Placing the cursor at 0 scrolls a long text so that its start is visible.
        if (edit) edit->setCursorPosition(0);
    }
}

void Beep() {
    if (BeepHook()) BeepHook()();
    else QApplication::beep();
}

void SetWindowFlagInPlace(QWidget* window, Qt::WindowType flag, bool on) {
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(flag, on);
    // When the flag already has the wanted value nothing is done, so repeated calls leave the
    // native window alone.
    if (flags == window->windowFlags()) return;
    // Not through setWindowFlags: that re-creates a native window, and on a
    // window not yet shown it turns a client-area position into a frame one.
    window->overrideWindowFlags(flags);
    QWindow* handle = window->windowHandle();
    // overrideWindowFlags records the flags without telling the window system. A native window
    // that already exists gets them through its QWindow; one not yet created takes them from the
    // widget when it is created.
    if (handle && window->testAttribute(Qt::WA_WState_Created)) handle->setFlags(flags);
}

void SetOnTop(QWidget* window, bool blnOnTop) {
    WithTrail(CallSite(QStringLiteral("SetOnTop"), NameOf(window), blnOnTop), [&] {
        Required(window);
        // WA_ShowWithoutActivating keeps show() from taking focus. The window's own earlier
        // setting is saved here and restored at the end.
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        // The window keeps its place as it was given: it is not placed again
        // by its client area, which would put its frame above that place.
        SetWindowFlagInPlace(window, Qt::WindowStaysOnTopHint, blnOnTop);
        // show() also makes a hidden window visible, so SetOnTop always leaves the window shown.
        window->show();
        // Out of the topmost band, the window still comes to the front of
        // the ordinary windows.
        if (!blnOnTop) window->raise();
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    });
}

bool FormLoaded(const QString& strFormName) {
    try {
        bool found = false;
        for (IToolWindow* window : WindowRegistry::Loaded())
            if (window->Name() == strFormName) found = true;
        return found;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("FormLoaded"), strFormName));
    }
}

void ChangeListViewRowColour(QAbstractItemView* list, int row, int32_t lngColour) {
    WithTrail(CallSite(QStringLiteral("ChangeListViewRowColour"), NameOf(list), lngColour), [&] {
        QAbstractItemModel* model = Required(Required(list)->model());
        // Every column of the row gets the same ForegroundRole brush, with lngColour turned into a
        // colour by ColorFromValue.
        const QBrush brush(ColorFromValue(lngColour));
        for (int column = 0; column < model->columnCount(); ++column)
            model->setData(model->index(row, column), brush, Qt::ForegroundRole);
        list->viewport()->update();
    });
}

void IncDecTextBox(QLineEdit* textBox, int32_t direction, int32_t limit, int32_t step) {
    WithTrail(CallSite(QStringLiteral("IncDecTextBox"), NameOf(textBox), direction, limit, step), [&] {
        Required(textBox);
        // When IncDecText returns no value, the text is not set, so no change signal is emitted.
        if (const auto text = IncDecText(textBox->text(), direction, limit, step)) textBox->setText(*text);
    });
}

void MaintainDimensions(QWidget* frm, float sngMinHeight, float sngMinWidth) {
    WithTrail(CallSite(QStringLiteral("MaintainDimensions"), NameOf(frm), sngMinHeight, sngMinWidth), [&] {
        Required(frm);
        // A minimised window is neither laid out here nor resized below.
        if (!frm->isMinimized()) {
            auto* window = qobject_cast<SkinnedWindow*>(frm);
            if (!window || !window->LabelTitle) RaiseError(ErrNo::MemberNotFound);
            const SkinSettings& s = gudtSkinSettings;
            // The title and the system buttons are placed from skin offsets in twips. The buttons
            // are measured from the right edge, so their x follows the window width: a width of
            // 6000 twips with CloseFromRight 400 puts the close button at 5600 twips.
            window->LabelTitle->move(TwipsToPixelsX(s.TitleFromLeft), TwipsToPixelsY(s.TitleFromTop));
            const double width = PixelsToTwipsX(frm->width());
            const float fromRight[] = {s.MinimiseFromRight, s.MaximiseFromRight, s.CloseFromRight};
            const float fromTop[] = {s.MinimiseFromTop, s.MaximiseFromTop, s.CloseFromTop};
            // ImageSystemMenu is indexed minimise, maximise, close, in the same order as the two
            // arrays; a missing button raises MemberNotFound.
            for (size_t i = 0; i < 3; ++i) {
                SkinImage* button = window->ImageSystemMenu[i];
                if (!button) RaiseError(ErrNo::MemberNotFound);
                button->move(TwipsToPixelsX(width - fromRight[i]), TwipsToPixelsY(fromTop[i]));
            }
        }
        // The minimum size applies only to a normal window. Height and width are checked
        // separately, so a window too small in both directions is resized twice; for example, a
        // height of 2500 twips with sngMinHeight 3000 grows to 3000 twips.
        if (!frm->isMinimized() && !frm->isMaximized() && !frm->isFullScreen()) {
            if (PixelsToTwipsY(frm->height()) < sngMinHeight) frm->resize(frm->width(), TwipsToPixelsY(sngMinHeight));
            if (PixelsToTwipsX(frm->width()) < sngMinWidth) frm->resize(TwipsToPixelsX(sngMinWidth), frm->height());
        }
    });
}

void InitialiseProgBar(QProgressBar* bar, float sngMax) {
    WithTrail(CallSite(QStringLiteral("InitialiseProgBar"), NameOf(bar), sngMax), [&] {
        Required(bar);
        // A maximum of 0 or less leaves the bar unchanged. Otherwise the maximum is rounded with
        // nearbyint, which under the default rounding mode sends halves to even (2.5 gives 2), and
        // the value restarts at 0.
        if (sngMax > 0) {
            bar->setMaximum(static_cast<int>(std::nearbyint(sngMax)));
            bar->setValue(0);
        }
    });
}

void IncrementProgBar(QProgressBar* bar, int32_t value) {
    WithTrail(CallSite(QStringLiteral("IncrementProgBar"), NameOf(bar), value), [&] {
        Required(bar);
        // ProgBarStep derives the next value from the bar's range, its current value and the
        // increment; the result is truncated to int.
        const double next = ProgBarStep(bar->minimum(), bar->maximum(), bar->value(), value);
        bar->setValue(static_cast<int>(next));
    });
}

void EnsureNumericTextBox(QLineEdit* textBox, bool blnAllowZero, bool blnAllowMinus, bool blnAllowDecimal) {
    WithTrail(CallSite(QStringLiteral("EnsureNumericTextBox"), NameOf(textBox), blnAllowZero, blnAllowMinus), [&] {
        Required(textBox);
        const NumericTextFix fix =
            EnsureNumericText(textBox->text(), textBox->cursorPosition(), blnAllowZero, blnAllowMinus, blnAllowDecimal);
        if (fix.changed) textBox->setText(fix.text);  // the change event cleans the next character
        // The caret from EnsureNumericText is clamped to the text now in the box; for example,
        // caret 5 on a 3-character text becomes 3.
        textBox->setCursorPosition(std::min(fix.caret, static_cast<int>(textBox->text().size())));
        // Beeps only when the text was altered; a text that was already valid stays silent.
        if (fix.changed) Beep();
    });
}

bool ListItemSelected(QAbstractItemView* list) {
    try {
        Required(list);
        // Only the current index counts, not the selection: a list with a current row but nothing
        // selected still returns true.
        return list->model() && list->currentIndex().isValid();
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("ListItemSelected"), NameOf(list)));
    }
}

int32_t ListItemsChecked(QAbstractItemView* list) {
    try {
        Required(list);
        const QAbstractItemModel* model = list->model();
        if (!model) return 0;
        int32_t count = 0;
        const int rows = model->rowCount();
        for (int row = 0; row < rows; ++row)
            if (model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked) ++count;
        return count;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("ListItemsChecked"), NameOf(list)));
    }
}

int32_t ListItemsSelected(QAbstractItemView* list) {
    try {
        Required(list);
        const QItemSelectionModel* selection = list->selectionModel();
        // selectedRows(0) returns only rows whose every column is selected; a row with just some
        // cells selected is not counted.
        return selection ? static_cast<int32_t>(selection->selectedRows(0).size()) : 0;
    } catch (...) {
        PropagateError(CallSite(QStringLiteral("ListItemsSelected"), NameOf(list)));
    }
}

void DrawTransparentFrame(QWidget* frm, QWidget* topLeft, QWidget* bottomRight, float sngMargin) {
    WithTrail(
        CallSite(QStringLiteral("DrawTransparentFrame"), NameOf(frm), NameOf(topLeft), NameOf(bottomRight), sngMargin),
        [&] {
            auto* window = qobject_cast<SkinnedWindow*>(Required(frm));
            if (!window) RaiseError(ErrNo::MemberNotFound);
            Required(topLeft);
            Required(bottomRight);
            // Both corners are taken in window twips so that controls in nested containers line
            // up. Example: topLeft at (600,300), bottomRight at (3000,1200) with a size of
            // 900×300, and a margin of 60 give left 540, top 240, right 3960 and bottom 1560
            // twips.
            const QPointF first = TwipsInWindow(topLeft, frm);
            const QPointF second = TwipsInWindow(bottomRight, frm);
            const double l = first.x() - sngMargin;
            const double t = first.y() - sngMargin;
            const double r = second.x() + PixelsToTwipsX(bottomRight->width()) + sngMargin;
            const double b = second.y() + PixelsToTwipsY(bottomRight->height()) + sngMargin;
            // The rectangle is converted back to pixels and handed to the window together with the
            // two controls.
            window->AddSurfaceFrame(
                topLeft, bottomRight,
                QRect(QPoint(TwipsToPixelsX(l), TwipsToPixelsY(t)), QPoint(TwipsToPixelsX(r), TwipsToPixelsY(b))));
        });
}

QCursor ProgramCursor(int32_t id) {
    // Only id 101 is known; any other id raises ResourceNotFound before any cursor is built.
    if (id != 101) RaiseError(ErrNo::ResourceNotFound);
    // Built on first use and kept for the rest of the run; a function-local static is initialised
    // only once, even when first calls run concurrently.
    static const QCursor cursor = [] {
        // An arrow with a blue body and a white rim, hot spot at its tip.
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath arrow;
        arrow.moveTo(1, 1);
        arrow.lineTo(1, 19);
        arrow.lineTo(5.5, 15);
        arrow.lineTo(9, 22.5);
        arrow.lineTo(12, 21);
        arrow.lineTo(8.5, 13.5);
        arrow.lineTo(14.5, 13.5);
        arrow.closeSubpath();
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QColor(0x1f, 0x55, 0xa8));
        painter.drawPath(arrow);
        painter.end();
        // The hot spot (1,1) is the path's first point, which is the arrow's tip.
        return QCursor(QPixmap::fromImage(image), 1, 1);
    }();
    return cursor;
}

void LoadCursorToControls(QWidget* frm, int32_t lngCursor) {
    WithTrail(CallSite(QStringLiteral("LoadCursorToControls"), NameOf(frm), lngCursor), [&] {
        Required(frm);
        for (QWidget* control : WindowControls(frm)) {
            bool ok = false;
            // Only a control whose MousePointer property converts to the int 99 gets the cursor. A
            // missing property is an invalid QVariant, so ok stays false.
            const int pointer = control->property("MousePointer").toInt(&ok);
            if (ok && pointer == 99) control->setCursor(ProgramCursor(lngCursor));
        }
    });
}

void ChangeSortColumn(QTreeView* list, int32_t header) {
    WithTrail(CallSite(QStringLiteral("ChangeSortColumn"), NameOf(list), header), [&] {
        Required(list);
        SortState state;
        state.sortKey = list->property("SortKey").toInt();
        state.sortOrder = list->property("SortOrder").toInt();
        state.sorted = list->property("Sorted").toBool();
        // NextSortState derives the new key, order and sorted flag from the old state and the
        // clicked column. All three properties are written back, so TakeListSort later stores the
        // same state the view shows.
        const SortState next = NextSortState(state, header);
        list->setProperty("SortKey", next.sortKey);
        list->setProperty("SortOrder", next.sortOrder);
        list->setProperty("Sorted", next.sorted);
        const Qt::SortOrder order = next.sortOrder == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
        // One sort mark at a time: marking the new column clears the old.
        list->header()->setSortIndicatorShown(true);
        list->header()->setSortIndicator(next.sortKey, order);
        // The rows are sorted at once, with next.sortOrder 0 mapped to ascending and any other
        // value to descending.
        list->sortByColumn(next.sortKey, order);
    });
}
