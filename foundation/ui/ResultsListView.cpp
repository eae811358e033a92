/*
 * A results list built on QTreeView, with flat rows selected whole, no in-place editing, and a
 * clickable header whose clicks become ColumnClicked. ShareColumns splits a room in pixels among
 * the columns by fractions. It widens any column whose caption or cells need more and takes that
 * width from columns that have some to spare. It keeps its arguments so it can share the columns
 * again when the sort arrow moves. Once AcceptFileDrops is called, file drops are taken only as
 * copies and delivered through FilesDropped on a later event-loop turn. Focus changes, left
 * double-clicks and right-button releases become signals after the base handling.
 */
#include "foundation/ui/ResultsListView.h"

#include "foundation/NativePath.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <cmath>

ResultsListView::ResultsListView(const QString& name, QWidget* parent) : QTreeView(parent) {
    setObjectName(name);
    // CellWidthFor reads this property to make room for the check box in column 0.
    setProperty("Checkboxes", true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDefaultDropAction(Qt::CopyAction);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    h->setSectionsClickable(true);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(h, &QHeaderView::sectionClicked, this, [this](int section) { emit ColumnClicked(section); });
    // The column sorted by needs room for its arrow as well as its caption.
    connect(h, &QHeaderView::sortIndicatorChanged, this, [this] {
        // Before the first ShareColumns the stored fractions are empty, and nothing is shared
        // again.
        if (!m_shareFractions.empty()) ShareColumns(m_shareRoom, m_shareFractions, m_shareValues);
    });
}

int ResultsListView::CellWidthFor(int column, const QString& text) const {
    // As the item delegate lays a cell out: a margin each side of the text,
    // and in the first column of a checked list the box before it.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int width = fontMetrics().horizontalAdvance(text) + 2 * margin;
    if (column == 0 && property("Checkboxes").toBool())
        width += style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * margin;
    return width;
}

int ResultsListView::CaptionWidth(int column, bool sorted) const {
    // As the header lays a caption out: a margin each side, and on the
    // column sorted by the arrow's room beside it.
    const QHeaderView* h = header();
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const QString caption = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    int width = h->fontMetrics().horizontalAdvance(caption) + 2 * margin;
    if (sorted) width += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margin;
    return width;
}

int ResultsListView::ColumnNeed(int column, const std::vector<QStringList>& values, bool sorted) const {
    int need = CaptionWidth(column, sorted);
    // A column beyond the values given is sized by its caption alone.
    if (static_cast<size_t>(column) < values.size())
        for (const QString& text : values[static_cast<size_t>(column)])
            need = std::max(need, CellWidthFor(column, text));
    return need;
}

int ResultsListView::ColumnNeed(int column, const std::vector<QStringList>& values) const {
    const QHeaderView* h = header();
    // The column counts as sorted only when the indicator is shown and is on this column.
    return ColumnNeed(column, values, h->isSortIndicatorShown() && h->sortIndicatorSection() == column);
}

int ResultsListView::WidthToShowWhole(std::span<const double> fractions, const std::vector<QStringList>& values) const {
    // Every column as it needs unsorted, and the most that a sort adds to one.
    int width = 0, sortAdds = 0;
    for (size_t c = 0; c < fractions.size(); ++c) {
        if (fractions[c] <= 0) continue;
        const int column = static_cast<int>(c);
        const int unsorted = ColumnNeed(column, values, false);
        width += unsorted;
        // Only one column shows the arrow at a time, so the largest single increase is added once,
        // not one increase per column.
        sortAdds = std::max(sortAdds, ColumnNeed(column, values, true) - unsorted);
    }
    // Example: two columns needing 100 and 80 unsorted and 118 and 95 sorted give 180 + max(18,
    // 15) = 198.
    return width + sortAdds;
}

int ResultsListView::WidthToShareFully(std::span<const double> fractions,
                                       const std::vector<QStringList>& values) const {
    int room = WidthToShowWhole(fractions, values);
    for (size_t c = 0; c < fractions.size(); ++c)
        if (fractions[c] > 0)
            room = std::max(room,
                            static_cast<int>(std::ceil(ColumnNeed(static_cast<int>(c), values, true) / fractions[c])));
    return room;
}

void ResultsListView::ShareColumns(int room, std::span<const double> fractions,
                                   const std::vector<QStringList>& values) {
    // Kept, so that the columns are shared again when the sort arrow moves.
    m_shareRoom = room;
    // Copied, so the caller's span and vectors need not outlive this call.
    m_shareFractions.assign(fractions.begin(), fractions.end());
    m_shareValues = values;
    QHeaderView* h = header();
    const size_t count = fractions.size();
    std::vector<double> share(count), need(count), width(count);
    double extra = 0, spare = 0;
    for (size_t c = 0; c < count; ++c) {
        const int column = static_cast<int>(c);
        // A fraction of 0 or less hides the column and leaves its width as it was.
        h->setSectionHidden(column, fractions[c] <= 0);
        if (fractions[c] <= 0) continue;
        // A negative room gives a share of 0.
        share[c] = std::max(0.0, room * fractions[c]);
        need[c] = ColumnNeed(column, values);
        // extra is what short columns need beyond their shares; spare is what the other columns
        // have beyond their needs.
        extra += std::max(0.0, need[c] - share[c]);
        spare += std::max(0.0, share[c] - need[c]);
        width[c] = std::max(share[c], need[c]);
    }
    // Only as much as both allow is moved; when extra exceeds spare, the columns together are
    // wider than the room.
    const double taken = std::min(extra, spare);
    for (size_t c = 0; c < count; ++c) {
        if (fractions[c] <= 0) continue;
        // Each column with spare gives up width in proportion to its spare. Example: shares 200
        // and 100 with needs 150 and 130 give extra 30, spare 50 and taken 30. The first column
        // becomes 200 − 50·30/50 = 170 and the second stays 130, for a total of 300.
        if (spare > 0 && share[c] > need[c]) width[c] = share[c] - (share[c] - need[c]) * taken / spare;
        // Rounded to whole pixels, so the sum can differ from the room by up to about one pixel
        // per column.
        h->resizeSection(static_cast<int>(c), static_cast<int>(std::lround(width[c])));
    }
}

QStringList ResultsListView::DroppedFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (const QString path = PathFromFileUrl(url); !path.isEmpty()) files.push_back(path);
    return files;
}

void ResultsListView::AcceptFileDrops(std::function<bool(const QStringList& files)> accepts) {
    // From now on the drag and drop handlers bypass QTreeView's own drop handling.
    m_takesFiles = true;
    // An empty predicate accepts any non-empty set of files.
    m_accepts = std::move(accepts);
}

bool ResultsListView::AcceptAsCopy(QDropEvent* event) const {
    // A drag that offers no copy is refused rather than taken as a move.
    const QStringList files = DroppedFiles(event->mimeData());
    // A drop is refused when it carries no file path or the predicate declines it, as well as when
    // it offers no copy.
    if (files.isEmpty() || (m_accepts && !m_accepts(files)) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void ResultsListView::dragEnterEvent(QDragEnterEvent* event) {
    // Enter and move run the same test, so acceptance is shown the same way throughout the drag.
    if (m_takesFiles) AcceptAsCopy(event);
    else QTreeView::dragEnterEvent(event);
}

void ResultsListView::dragMoveEvent(QDragMoveEvent* event) {
    if (m_takesFiles) AcceptAsCopy(event);
    else QTreeView::dragMoveEvent(event);
}

void ResultsListView::dropEvent(QDropEvent* event) {
    if (!m_takesFiles) return QTreeView::dropEvent(event);
    // A refused drop delivers nothing.
    if (AcceptAsCopy(event)) DeliverDroppedFiles(DroppedFiles(event->mimeData()));
}

void ResultsListView::DeliverDroppedFiles(const QStringList& files) {
    QPointer<ResultsListView> self(this);
    // A zero timer emits the signal after the drop event has finished; the QPointer drops the
    // signal if the list was destroyed first.
    QTimer::singleShot(0, this, [self, files] {
        if (self) emit self->FilesDropped(files);
    });
}

void ResultsListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // Emitted after the base handler, so the view's own focus handling is done when receivers run.
    emit FocusChanged(true);
}

void ResultsListView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    emit FocusChanged(false);
}

void ResultsListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    // The base handler runs for every button, but only the left button signals a row double-click.
    if (event->button() == Qt::LeftButton) emit RowDoubleClicked();
}

void ResultsListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    // The release point is passed in global screen coordinates.
    if (event->button() == Qt::RightButton) emit RightButtonUp(event->globalPosition().toPoint());
}

ListFileProxyModel::ListFileProxyModel(QAbstractItemModel& rows, std::unique_ptr<IListFileModel> file, QObject* parent)
    : QIdentityProxyModel(parent), m_file(std::move(file)) {
    // The proxy does not own the rows model, which must outlive it; it does own the file model
    // passed in.
    setSourceModel(&rows);
}
