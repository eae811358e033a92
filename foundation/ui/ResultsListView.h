#pragma once
// What the checked results lists of the tool windows share: a list of whole
// rows (check boxes in column 0, several rows selectable, no editing in
// place, sortable by a header click) that reports what the user does to it
// and leaves the decisions to its window.  Columns share the list's width by
// fractions without cutting a caption or a named value short.  A list that takes dropped files
// (AcceptFileDrops) takes them as a copy, never a move, so the program they
// come from never deletes them, and delivers them after the drop event has
// ended, so that program is not held while the window works on them.
//
// ListFileProxyModel shows a table model's rows unchanged and is at the same
// time that list as the list-file reader and writer see it, so code that
// knows only a list by its name (the command line's ".scn" and ".sim") can
// load it.

#include "foundation/ListFiles.h"

#include <QIdentityProxyModel>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QMimeData;

class ResultsListView : public QTreeView {
    Q_OBJECT
public:
    // `name` is the list's objectName (its list files' first line).
    ResultsListView(const QString& name, QWidget* parent = nullptr);

    // The local files a drag carries (in order); empty when it carries none.
    static QStringList DroppedFiles(const QMimeData* data);

    // From now on a drag that carries files, offers a copy and whose files
    // `accepts` takes (where given) is taken as a copy and its files come
    // back through FilesDropped; any other drag is refused.
    void AcceptFileDrops(std::function<bool(const QStringList& files)> accepts = {});

    // Lays the columns out across `room` pixels: column c gets `fractions[c]`
    // of it (0 hides it), but never less than its caption needs to show
    // whole, nor less than the widest of `values[c]` (texts its cells hold,
    // where given) needs.  What a column gets beyond its share is taken from
    // the columns with room to spare, in proportion to what they can spare;
    // where the room holds no more, the list scrolls sideways.
    void ShareColumns(int room, std::span<const double> fractions, const std::vector<QStringList>& values = {});
    // The width a cell of `column` needs to show `text` whole.
    int CellWidthFor(int column, const QString& text) const;
    // The room ShareColumns needs to show every caption and every one of
    // `values` whole without scrolling sideways, whichever column the list
    // is sorted by (its caption needs the sort arrow's room too).
    int WidthToShowWhole(std::span<const double> fractions, const std::vector<QStringList>& values = {}) const;
    // The room from which no column has to give way to another: each one's
    // share holds what it needs, whichever column the list is sorted by.
    int WidthToShareFully(std::span<const double> fractions, const std::vector<QStringList>& values = {}) const;

signals:
    void ColumnClicked(int column);
    void RowDoubleClicked();
    void RightButtonUp(const QPoint& globalPos);
    void FocusChanged(bool hasFocus);
    // Files dropped on the list (delivered after the drop event has ended).
    void FilesDropped(const QStringList& paths);

protected:
    // Emits FilesDropped with `files` once the current event has ended.
    void DeliverDroppedFiles(const QStringList& files);
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Accepts the drag or drop as a copy, or ignores it; true when accepted.
    bool AcceptAsCopy(QDropEvent* event) const;

    // What the caption of `column` needs: with the sort arrow's room where
    // the column is sorted by (`sorted` true: as if it were).
    int CaptionWidth(int column, bool sorted) const;
    // What `column` needs: its caption, and the widest of values[column].
    int ColumnNeed(int column, const std::vector<QStringList>& values, bool sorted) const;
    int ColumnNeed(int column, const std::vector<QStringList>& values) const;

    int m_shareRoom = 0;
    std::vector<double> m_shareFractions;
    std::vector<QStringList> m_shareValues;
    bool m_takesFiles = false;
    std::function<bool(const QStringList&)> m_accepts;
};

class ListFileProxyModel final : public QIdentityProxyModel, public IListFileModel {
public:
    ListFileProxyModel(QAbstractItemModel& rows, std::unique_ptr<IListFileModel> file, QObject* parent);
    int rowCount(const QModelIndex& parent) const override { return QIdentityProxyModel::rowCount(parent); }
    int columnCount(const QModelIndex& parent) const override { return QIdentityProxyModel::columnCount(parent); }
    QString listName() const override { return m_file->listName(); }
    int rowCount() const override { return m_file->rowCount(); }
    int columnCount() const override { return m_file->columnCount(); }
    bool isChecked(int row) const override { return m_file->isChecked(row); }
    QString cellText(int row, int column) const override { return m_file->cellText(row, column); }
    void clearRows() override { m_file->clearRows(); }
    void appendRow(bool checked, std::span<const QStringView> cells) override { m_file->appendRow(checked, cells); }
    void beginLoad() override { m_file->beginLoad(); }
    void endLoad() override { m_file->endLoad(); }

private:
    std::unique_ptr<IListFileModel> m_file;
};
