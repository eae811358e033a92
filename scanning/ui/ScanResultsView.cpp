/*
 * Provides the results list control: a view over the scan results model, reached through a
 * list-file proxy, whose drags carry the selected rows' full paths. setResultsModel must run
 * first, because SelectedPaths and startDrag give nothing without a model. During a drag the view
 * raises the window's flag through setDragInProcess and clears it afterwards. The drop filter
 * reads that flag through dragInProcess, so rows dragged from this list are refused when dropped
 * back on it. The drag data is a FileListMimeData that builds its path list only on the first
 * request.
 */
#include "scanning/ui/ScanResultsView.h"

#include "foundation/ListFiles.h"
#include "foundation/NativePath.h"
#include "scanning/engine/ScanResultsListFile.h"
#include "scanning/engine/ScanResultsModel.h"
#include "foundation/Twips.h"

#include <QDrag>
#include <QFocusEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <algorithm>

namespace {
// Drag data that names the file-list format at once and builds the list
// only when a drop target asks, so a drag of many rows starts at once.
class FileListMimeData : public QMimeData {
public:
    explicit FileListMimeData(std::function<QStringList()> paths) : m_paths(std::move(paths)) {}

    // The uri-list format is reported before any path is read, so a target can accept the drag
    // without forcing the list to be built.
    bool hasFormat(const QString& mimeType) const override {
        return mimeType == QLatin1String("text/uri-list") || QMimeData::hasFormat(mimeType);
    }
    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    // The URLs are built on the first call and cached in the mutable members, so later calls reuse
    // that list even if the selection has changed. Byte-array and string requests get each encoded
    // URL followed by CR LF; two paths give two such lines. Any other type gets a QVariantList of
    // QUrl.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        Q_UNUSED(mimeType);
        // Every request gets the file list, whatever format it names.
        if (!m_built) {
            m_built = true;
            if (m_paths)
                for (const QString& path : m_paths()) m_urls.push_back(FileUrlFromPath(path));
        }
        if (type.id() == QMetaType::QByteArray || type.id() == QMetaType::QString) {
            QByteArray bytes;
            for (const QUrl& url : m_urls) bytes += url.toEncoded() + "\r\n";
            if (type.id() == QMetaType::QString) return QString::fromUtf8(bytes);
            return bytes;
        }
        QVariantList list;
        list.reserve(m_urls.size());
        for (const QUrl& url : m_urls) list.push_back(url);
        return list;
    }

private:
    std::function<QStringList()> m_paths;
    mutable bool m_built = false;
    mutable QList<QUrl> m_urls;
};
}  // namespace

// With no dragInProcess set, the drop filter accepts every file drop.
ScanResultsView::ScanResultsView(QWidget* parent) : ResultsListView(QStringLiteral("ListViewScanResults"), parent) {
    setAlternatingRowColors(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Our own rows never come back.
    AcceptFileDrops([this](const QStringList&) { return !(dragInProcess && dragInProcess()); });
    QHeaderView* h = header();
    // The minimum section width is at least 4 pixels, however small 150 twips turns out.
    h->setMinimumSectionSize(std::max(4, TwipsToPixelsX(150)));
    h->setDefaultSectionSize(TwipsToPixelsX(1440));
}

// The proxy owns its list-file adapter. The previous proxy is deleted only if this view is its
// parent, and deleteLater lets any pending events that use it finish first. A null model leaves
// the view empty and sets no column widths.
void ScanResultsView::setResultsModel(ScanResultsModel* model) {
    m_model = model;
    QAbstractItemModel* old = this->model();
    setModel(model ? new ListFileProxyModel(*model, std::make_unique<ScanResultsListFile>(*model), this) : nullptr);
    if (old && old->parent() == this) old->deleteLater();
    // Column widths are set by the window (every column starts 1440 twips).
    for (int c = 0; c < (model ? model->columnCount() : 0); ++c) header()->resizeSection(c, TwipsToPixelsX(1440));
}

// Ranges for different columns of one row repeat that row, so the rows are sorted and made unique.
// Ranges covering rows 3-4 and 4-5 give 3, 4, 5. SelectedPaths relies on the proxy keeping the
// model's row numbers.
QList<int> ScanResultsView::SelectedRows() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList ScanResultsView::SelectedPaths() const {
    QStringList paths;
    if (!m_model) return paths;
    for (int row : SelectedRows()) paths.push_back(m_model->fullPath(row));
    return paths;
}

QMimeData* ScanResultsView::FileListData(std::function<QStringList()> paths) {
    return new FileListMimeData(std::move(paths));
}

// QDrag::exec blocks until the drop ends, so the flag stays set for the whole drag. The QPointer
// makes a view destroyed before the target asks give an empty list rather than a call through a
// dead pointer. Copy is the default action.
void ScanResultsView::startDrag(Qt::DropActions) {
    if (!m_model || SelectedRows().isEmpty()) return;
    if (setDragInProcess) setDragInProcess(true);
    auto* drag = new QDrag(this);
    // The paths are taken when the target asks: the selection as it is then.
    QPointer<ScanResultsView> self(this);
    drag->setMimeData(FileListData([self] { return self ? self->SelectedPaths() : QStringList(); }));
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    if (setDragInProcess) setDragInProcess(false);
}
