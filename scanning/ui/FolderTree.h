#pragma once
// The folder tree of the scanning centre: folders only, under one "Desktop"
// node whose children are the home folder, the file system's root, the
// mounted removable volumes and the desktop folder's own subfolders.  Each
// of those branches is served by a QFileSystemModel of its own (it gathers
// and watches folders off the UI thread); FolderTreeModel joins them under
// the one Desktop node.
//
// The volumes come from the mount table, so the tree never waits on one
// that does not answer: each is listed at once by its mount point, greyed,
// with no folders and not selectable, while its look (scanning/engine/
// MountedVolumes.h) runs on a thread of its own.  When the look answers, the
// volume takes its label and its folders, or leaves the tree when it is not
// one to show (not ready, of no size, its root no folder).  A folder on a
// volume still waiting is never looked at from the window's thread.

#include <QAbstractItemModel>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QString>
#include <QElapsedTimer>
#include <QTreeView>
#include <QHash>
#include <QPair>
#include <memory>
#include <vector>

#include "scanning/engine/MountedVolumes.h"

class QFileSystemModel;

class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Branch {
        QString label;  // the node's caption
        QString path;   // the folder the branch shows
    };
    // `branches` are the Desktop node's own branches (home, root), followed
    // by `volumes`, each waiting for its look; `desktopPath` the desktop
    // folder, whose subfolders follow them.
    FolderTreeModel(const QString& desktopPath, const std::vector<Branch>& branches, QObject* parent = nullptr);
    FolderTreeModel(const QString& desktopPath, const std::vector<Branch>& branches,
                    const std::vector<MountedVolume>& volumes, QObject* parent = nullptr);
    ~FolderTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    QModelIndex desktopIndex() const;
    bool isDesktop(const QModelIndex& index) const;
    // The folder a node shows; the desktop folder for the Desktop node.
    QString filePath(const QModelIndex& index) const;
    // The node of a folder (under the branch that holds it most closely);
    // invalid when no branch holds it or it does not exist.
    QModelIndex indexOfPath(const QString& path) const;
    QString desktopPath() const { return m_roots[0].path; }
    // `path` lies on a volume whose look has not answered yet: nothing may
    // look at it from this thread, as it may never answer.
    bool waitsOnVolume(const QString& path) const;

    // The standard branches: home and "/"; the volumes (under /media, /mnt
    // and /run/media) come from ListRemovableVolumes().
    static std::vector<Branch> StandardBranches();
    static QString StandardDesktopPath();

signals:
    // The look at the volume mounted at `rootPath` answered: the volume has
    // its label and folders now, or has left the tree.
    void volumeAnswered(const QString& rootPath);

private:
    struct Root {
        QString label;
        QString path;
        QFileSystemModel* fs = nullptr;
        QPersistentModelIndex rootIndex;
        bool waiting = false;  // a volume whose look has not answered
    };
    struct Node {
        int root = 0;
        QPersistentModelIndex source;
    };
    int extraRows() const { return static_cast<int>(m_branches.size()); }
    quintptr nodeId(int root, const QModelIndex& source) const;
    const Node* nodeOf(const QModelIndex& index) const;
    // The branch a node heads (0 the Desktop node), -1 for any other node.
    int branchOf(const QModelIndex& index) const;
    QModelIndex branchIndex(int root) const;
    // The branch and source index behind a node; false when it has none.
    bool sourceOf(const QModelIndex& index, int& root, QModelIndex& source) const;
    // The proxy index of a source index of root `root`; invalid when the
    // source lies outside the branch.
    QModelIndex fromSource(int root, const QModelIndex& source) const;
    bool underRoot(int root, const QModelIndex& source) const;
    void connectRoot(int root);
    // Gives the branch its folder model, when its folder is there.
    void openRoot(int root);
    void volumeLooked(int root, const VolumeDetails& details);

    std::vector<Root> m_roots;
    // The Desktop node's branch rows: the roots they show, in order.  A
    // volume that turns out not to be one to show leaves it; its root stays.
    std::vector<int> m_branches;
    mutable std::vector<Node> m_nodes;
    mutable QHash<QPair<int, const void*>, quintptr> m_lookup;  // (root, source node) -> node id
    std::vector<bool> m_insertMapped, m_removeMapped;
    QModelIndexList m_layoutProxy;
    std::vector<std::pair<int, QPersistentModelIndex>> m_layoutSource;
    QIcon m_desktopIcon, m_homeIcon, m_driveIcon;
    std::unique_ptr<VolumeLooks> m_looks;
};

// The tree control: a folder tree with the selected folder as a path, the
// Desktop node as the text "Desktop".
class FolderTreeControl : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTreeControl(QWidget* parent = nullptr);
    // For tests: a tree over given branches (and volumes).
    FolderTreeControl(const QString& desktopPath, const std::vector<FolderTreeModel::Branch>& branches,
                      QWidget* parent = nullptr);
    FolderTreeControl(const QString& desktopPath, const std::vector<FolderTreeModel::Branch>& branches,
                      const std::vector<MountedVolume>& volumes, QWidget* parent = nullptr);

    // The selected folder: "Desktop" for the Desktop node, else its path;
    // empty when nothing is selected.
    QString SelectedFolder() const;
    // Selects a folder ("Desktop" in any letter case for the Desktop node);
    // a folder that does not exist leaves the selection as it was.  A folder
    // on a volume still waiting for its look is selected once the volume
    // answers, unless the user has taken over meanwhile.
    void SetSelectedFolder(const QString& folder);
    // The desktop folder's path.
    QString DesktopPath() const;
    FolderTreeModel* folderModel() const { return m_model; }

signals:
    void SelectionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void init();
    void revealSelection();
    FolderTreeModel* m_model = nullptr;
    // The folders load in the background: the selection made in code is
    // kept in view while they arrive, until the user takes over.
    QString m_revealPath;
    QElapsedTimer m_revealTimer;
    bool m_revealQueued = false;
};
