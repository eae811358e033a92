/*
 * Builds one folder tree out of several QFileSystemModels. FolderTreeModel is a proxy whose single
 * top row, Desktop, has the branch nodes listed in m_branches as its first children, followed by
 * the desktop folder's own subfolders. Each branch node maps to one entry of m_roots and that
 * entry's folder model; every deeper node is an entry in m_nodes pairing a root number with a
 * persistent source index, and the entry's position is the node's internal id. connectRoot relays
 * each folder model's row, data, layout and reset signals as proxy indexes, so views stay in step
 * while folders load. FolderTreeControl shows the model and keeps a folder chosen in code selected
 * and in view while its rows arrive, until the user clicks or types.
 */
#include "scanning/ui/FolderTree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

namespace {
// Trims trailing slashes but keeps a lone "/", so "/home/u/" and "/home/u" compare equal as root
// paths and as the control's kept path; an empty path stays empty.
QString CleanPath(const QString& path) {
    QString p = QDir::cleanPath(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p;
}

// `path` lies in `folder` or is it.
bool PathIn(const QString& path, const QString& folder) {
    // The root needs its own case, because "/" plus a slash would be "//", which no cleaned path
    // starts with. Otherwise "/media/usb" holds "/media/usb/a" but not "/media/usb2".
    if (folder == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}
}  // namespace

// ---- the model ----------------------------------------------------------------

std::vector<FolderTreeModel::Branch> FolderTreeModel::StandardBranches() {
    std::vector<Branch> branches;
    branches.push_back({QStringLiteral("Home"), CleanPath(QDir::homePath())});
    branches.push_back({QStringLiteral("File System"), QStringLiteral("/")});
    return branches;
}

QString FolderTreeModel::StandardDesktopPath() {
    return CleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

FolderTreeModel::FolderTreeModel(const QString& desktopPath, const std::vector<Branch>& branches, QObject* parent)
    : FolderTreeModel(desktopPath, branches, {}, parent) {}

FolderTreeModel::FolderTreeModel(const QString& desktopPath, const std::vector<Branch>& branches,
                                 const std::vector<MountedVolume>& volumes, QObject* parent)
    : QAbstractItemModel(parent) {
    QFileIconProvider icons;
    m_desktopIcon = QIcon::fromTheme(QStringLiteral("user-desktop"), icons.icon(QFileIconProvider::Desktop));
    m_homeIcon = QIcon::fromTheme(QStringLiteral("user-home"), icons.icon(QFileIconProvider::Folder));
    m_driveIcon = icons.icon(QFileIconProvider::Drive);

    // Root 0 is always the Desktop. The given branches take roots 1 onward in their order, and the
    // volumes come last, flagged waiting and captioned by their mount point.
    m_roots.push_back({QStringLiteral("Desktop"), CleanPath(desktopPath), nullptr, {}});
    for (const Branch& b : branches) m_roots.push_back({b.label, CleanPath(b.path), nullptr, {}});
    const size_t firstVolume = m_roots.size();
    // Listed by their mount points until their looks answer.
    for (const MountedVolume& volume : volumes) {
        const QString root = CleanPath(QFile::decodeName(volume.rootPath));
        m_roots.push_back({root, root, nullptr, {}, true});
    }
    // Every root but the Desktop gets a branch row, so row i under Desktop shows root
    // m_branches[i]; with Home, File System and one volume, rows 0 to 2 show roots 1 to 3.
    for (size_t r = 1; r < m_roots.size(); ++r) m_branches.push_back(static_cast<int>(r));
    // Only the non-volume roots get a folder model now. A waiting volume keeps fs null and an
    // invalid rootIndex, which makes sourceOf fail, so nothing touches its folders before its look
    // answers.
    for (size_t r = 0; r < firstVolume; ++r) openRoot(static_cast<int>(r));
    if (firstVolume < m_roots.size()) {
        m_looks = std::make_unique<VolumeLooks>(this);
        for (size_t r = firstVolume; r < m_roots.size(); ++r) {
            const int root = static_cast<int>(r);
            // volumes[r - firstVolume] is the volume root r was made from; each look reports back
            // with that root number, which volumeLooked uses to find the root and its branch row.
            m_looks->start(volumes[r - firstVolume].rootPath,
                           [this, root](const VolumeDetails& details) { volumeLooked(root, details); });
        }
    }
}

void FolderTreeModel::openRoot(int r) {
    Root& root = m_roots[static_cast<size_t>(r)];
    // The folder model is a child of this proxy, read-only, and lists folders only, without "."
    // and "..".
    root.fs = new QFileSystemModel(this);
    root.fs->setReadOnly(true);
    root.fs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    root.fs->setOption(QFileSystemModel::DontUseCustomDirectoryIcons, true);
    // A path that is empty or no folder leaves rootIndex invalid: the branch still shows, but with
    // no children.
    if (!root.path.isEmpty() && QFileInfo(root.path).isDir()) {
        root.fs->setRootPath(root.path);
        root.rootIndex = root.fs->index(root.path);
    }
    connectRoot(r);
}

void FolderTreeModel::volumeLooked(int r, const VolumeDetails& details) {
    Root& root = m_roots[static_cast<size_t>(r)];
    // A second answer for the same volume is ignored.
    if (!root.waiting) return;
    root.waiting = false;
    const auto branch = std::find(m_branches.begin(), m_branches.end(), r);
    // Without a branch row the root is no longer shown, and volumeAnswered is not emitted.
    if (branch == m_branches.end()) return;
    // A volume not to be shown loses its row under Desktop and later rows move up by one; its root
    // entry stays, so root numbers held by nodes and looks keep their meaning.
    if (!details.shown) {
        const int row = static_cast<int>(branch - m_branches.begin());
        beginRemoveRows(desktopIndex(), row, row);
        m_branches.erase(branch);
        endRemoveRows();
    } else {
        if (!details.label.isEmpty()) root.label = details.label;
        // Its label, its folders and whether it has any change at once: a
        // new layout has the views ask again.
        emit layoutAboutToBeChanged();
        openRoot(r);
        emit layoutChanged();
        // The branch row is redrawn for its new caption, and flags no longer grey it out.
        const QModelIndex index = branchIndex(r);
        emit dataChanged(index, index);
    }
    // Emitted for both outcomes after waiting is cleared, so a listener calling waitsOnVolume
    // already sees the volume as answered.
    emit volumeAnswered(root.path);
}

bool FolderTreeModel::waitsOnVolume(const QString& path) const {
    // Example: with "/media/usb" waiting, "/media/usb/Music" waits and "/media/usb2" does not.
    const QString clean = CleanPath(path);
    for (const Root& root : m_roots)
        if (root.waiting && PathIn(clean, root.path)) return true;
    return false;
}

FolderTreeModel::~FolderTreeModel() {
    // No look answers a model that is going.
    m_looks.reset();
}

namespace {
// The Desktop node's id. Branch node r uses kDesktopId - r, and folder nodes use their position in
// m_nodes, counting up from 0, so the two ranges stay apart.
constexpr quintptr kDesktopId = ~quintptr(0);
}

quintptr FolderTreeModel::nodeId(int root, const QModelIndex& source) const {
    // QFileSystemModel keeps one internal node per folder, so its internal pointer together with
    // the root number identifies a folder; a folder seen again gets the same id, and the views'
    // indexes stay comparable.
    const QPair<int, const void*> key(root, source.internalPointer());
    auto it = m_lookup.find(key);
    if (it != m_lookup.end()) {
        Node& node = m_nodes[it.value()];
        // A source node that went away may have left its address to a new one.
        if (node.source != source) node.source = source;
        return it.value();
    }
    // Ids are positions in m_nodes, and the shown code only appends to it, so an id given out
    // stays valid for the model's life.
    m_nodes.push_back({root, QPersistentModelIndex(source)});
    const quintptr id = m_nodes.size() - 1;
    m_lookup.insert(key, id);
    return id;
}

const FolderTreeModel::Node* FolderTreeModel::nodeOf(const QModelIndex& index) const {
    // Rejects indexes of another model as well as the Desktop and branch ids, which lie far beyond
    // m_nodes.size().
    if (!index.isValid() || index.model() != this || index.internalId() >= m_nodes.size()) return nullptr;
    return &m_nodes[index.internalId()];
}

int FolderTreeModel::branchOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return -1;
    const quintptr id = index.internalId();
    if (id == kDesktopId) return 0;
    // Example: id kDesktopId - 2 gives root 2, while a folder node's small id gives a huge r and
    // so -1.
    const quintptr r = kDesktopId - id;
    return r >= 1 && r < m_roots.size() ? static_cast<int>(r) : -1;
}

QModelIndex FolderTreeModel::branchIndex(int root) const {
    if (root == 0) return desktopIndex();
    const auto row = std::find(m_branches.begin(), m_branches.end(), root);
    // A root whose row was removed has no proxy index.
    if (row == m_branches.end()) return {};
    return createIndex(static_cast<int>(row - m_branches.begin()), 0, kDesktopId - quintptr(root));
}

bool FolderTreeModel::sourceOf(const QModelIndex& index, int& root, QModelIndex& source) const {
    const int branch = branchOf(index);
    if (branch >= 0) {
        root = branch;
        source = m_roots[static_cast<size_t>(branch)].rootIndex;
        // A branch whose folder is missing or not yet opened has no source.
        return source.isValid();
    }
    const Node* node = nodeOf(index);
    if (!node || !node->source.isValid()) return false;
    root = node->root;
    source = node->source;
    return true;
}

bool FolderTreeModel::underRoot(int root, const QModelIndex& source) const {
    const QModelIndex top = m_roots[static_cast<size_t>(root)].rootIndex;
    if (!top.isValid()) return false;
    // Walks up from the source towards the file system root; a folder outside the branch's path
    // never meets rootIndex on the way.
    for (QModelIndex i = source; i.isValid(); i = i.parent())
        if (i == top) return true;
    return false;
}

QModelIndex FolderTreeModel::fromSource(int root, const QModelIndex& source) const {
    const Root& r = m_roots[static_cast<size_t>(root)];
    if (!source.isValid() || !r.rootIndex.isValid()) return {};
    // Column 0 is used because the source model has several columns while this proxy has one.
    const QModelIndex sourceIndex = source.sibling(source.row(), 0);
    // A branch's own folder is shown by its branch node, not by a folder node.
    if (sourceIndex == r.rootIndex) return branchIndex(root);
    if (!underRoot(root, sourceIndex)) return {};
    int row = sourceIndex.row();
    // The Desktop's direct subfolders come after the branch rows: with 3 branches, the desktop
    // folder's source row 0 shows at row 3.
    if (root == 0 && sourceIndex.parent() == r.rootIndex) row += extraRows();
    return createIndex(row, 0, nodeId(root, sourceIndex));
}

QModelIndex FolderTreeModel::desktopIndex() const { return createIndex(0, 0, kDesktopId); }

bool FolderTreeModel::isDesktop(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && index.internalId() == kDesktopId;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    // Desktop is the only top-level row.
    if (!parent.isValid()) return row == 0 ? desktopIndex() : QModelIndex();
    if (isDesktop(parent) && row < extraRows()) return branchIndex(m_branches[static_cast<size_t>(row)]);
    int root = 0;
    QModelIndex sourceParent;
    if (!sourceOf(parent, root, sourceParent)) return {};
    // Reverses that offset: row 5 under Desktop with 3 branches is source row 2.
    const int sourceRow = isDesktop(parent) ? row - extraRows() : row;
    const QModelIndex source = m_roots[static_cast<size_t>(root)].fs->index(sourceRow, 0, sourceParent);
    return source.isValid() ? createIndex(row, 0, nodeId(root, source)) : QModelIndex();
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || isDesktop(child)) return {};
    // Every branch node sits under Desktop, whatever row it has.
    if (branchOf(child) > 0) return desktopIndex();
    const Node* node = nodeOf(child);
    if (!node || !node->source.isValid()) return {};
    // For a folder directly under a branch's folder, fromSource gives the branch node.
    return fromSource(node->root, node->source.parent());
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return 1;
    if (parent.column() != 0) return 0;
    const int extra = isDesktop(parent) ? extraRows() : 0;
    int root = 0;
    QModelIndex source;
    // The Desktop keeps its branch rows even when the desktop folder is missing.
    if (!sourceOf(parent, root, source)) return extra;
    return extra + m_roots[static_cast<size_t>(root)].fs->rowCount(source);
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int branch = branchOf(index);
    if (branch >= 0) {
        const Root& r = m_roots[static_cast<size_t>(branch)];
        if (role == Qt::DisplayRole) return r.label;
        if (role == Qt::ToolTipRole) return r.path;
        // Root 1, the first given branch, gets the home icon; every later branch and volume gets
        // the drive icon.
        if (role == Qt::DecorationRole) return branch == 0 ? m_desktopIcon : branch == 1 ? m_homeIcon : m_driveIcon;
        return {};
    }
    const Node* node = nodeOf(index);
    if (!node || !node->source.isValid()) return {};
    const QFileSystemModel* fs = m_roots[static_cast<size_t>(node->root)].fs;
    if (role == Qt::ToolTipRole) return fs->filePath(node->source);
    // Folder nodes pass only name and icon through; their tooltip is the full path.
    if (role == Qt::DisplayRole || role == Qt::DecorationRole) return fs->data(node->source, role);
    return {};
}

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // A volume waiting for its look: selecting it would look at it.
    const int branch = branchOf(index);
    if (branch > 0 && m_roots[static_cast<size_t>(branch)].waiting) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    // Desktop always reports children, so the view offers to expand it.
    if (!parent.isValid() || isDesktop(parent)) return true;
    int root = 0;
    QModelIndex source;
    if (!sourceOf(parent, root, source)) return false;
    return m_roots[static_cast<size_t>(root)].fs->hasChildren(source);
}

// Folders load on demand: the view's request goes to the branch's folder model, whose new rows
// come back through the signals relayed in connectRoot.
bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    int root = 0;
    QModelIndex source;
    if (!sourceOf(parent, root, source)) return false;
    return m_roots[static_cast<size_t>(root)].fs->canFetchMore(source);
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    int root = 0;
    QModelIndex source;
    if (sourceOf(parent, root, source)) m_roots[static_cast<size_t>(root)].fs->fetchMore(source);
}

QString FolderTreeModel::filePath(const QModelIndex& index) const {
    const int branch = branchOf(index);
    if (branch >= 0) return m_roots[static_cast<size_t>(branch)].path;
    const Node* node = nodeOf(index);
    if (!node || !node->source.isValid()) return {};
    // Cleaned so it matches root paths and the path the control keeps.
    return CleanPath(m_roots[static_cast<size_t>(node->root)].fs->filePath(node->source));
}

QModelIndex FolderTreeModel::indexOfPath(const QString& path) const {
    const QString clean = CleanPath(path);
    // waitsOnVolume is checked first so that QFileInfo never reads a folder on a volume that has
    // not answered.
    if (clean.isEmpty() || waitsOnVolume(clean) || !QFileInfo(clean).isDir()) return {};
    int best = -1;
    for (size_t r = 0; r < m_roots.size(); ++r) {
        const Root& root = m_roots[r];
        if (!root.rootIndex.isValid() || !PathIn(clean, root.path)) continue;
        // The branch with the longest path that holds the folder wins: with Home at "/home/u" and
        // File System at "/", "/home/u/Music" shows under Home, and the Desktop root at
        // "/home/u/Desktop" wins for its own subfolders.
        if (best < 0 || root.path.size() > m_roots[static_cast<size_t>(best)].path.size()) best = static_cast<int>(r);
    }
    if (best < 0) return {};
    const Root& root = m_roots[static_cast<size_t>(best)];
    return fromSource(best, root.fs->index(clean));
}

void FolderTreeModel::connectRoot(int root) {
    QFileSystemModel* fs = m_roots[static_cast<size_t>(root)].fs;
    // The proxy parent of a source parent, and the row offset under it.
    auto mapParent = [this, root](const QModelIndex& sourceParent, int& offset) -> QModelIndex {
        offset = 0;
        const Root& r = m_roots[static_cast<size_t>(root)];
        if (!r.rootIndex.isValid() || !sourceParent.isValid()) return {};
        // Rows inserted directly under the desktop folder are shifted past the branch rows, as
        // fromSource shifts them.
        if (root == 0 && sourceParent == r.rootIndex) offset = extraRows();
        return fromSource(root, sourceParent);
    };
    connect(fs, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, mapParent](const QModelIndex& p, int first, int last) {
                int offset = 0;
                const QModelIndex parent = mapParent(p, offset);
                // The outcome is stacked so that the matching rowsInserted knows whether a
                // beginInsertRows is open; source changes outside the branch, such as in folders
                // above its path, are dropped without one.
                m_insertMapped.push_back(parent.isValid());
                if (parent.isValid()) beginInsertRows(parent, first + offset, last + offset);
            });
    connect(fs, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_insertMapped.empty()) return;
        const bool mapped = m_insertMapped.back();
        m_insertMapped.pop_back();
        if (mapped) endInsertRows();
    });
    connect(fs, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, mapParent](const QModelIndex& p, int first, int last) {
                int offset = 0;
                const QModelIndex parent = mapParent(p, offset);
                m_removeMapped.push_back(parent.isValid());
                if (parent.isValid()) beginRemoveRows(parent, first + offset, last + offset);
            });
    connect(fs, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (m_removeMapped.empty()) return;
        const bool mapped = m_removeMapped.back();
        m_removeMapped.pop_back();
        if (mapped) endRemoveRows();
    });
    connect(fs, &QAbstractItemModel::dataChanged, this,
            [this, root](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const QModelIndex a = fromSource(root, topLeft.sibling(topLeft.row(), 0));
                const QModelIndex b = fromSource(root, bottomRight.sibling(bottomRight.row(), 0));
                // Only a range that maps wholly into one proxy parent is forwarded, as a
                // dataChanged range must share its parent.
                if (a.isValid() && b.isValid() && a.parent() == b.parent()) emit dataChanged(a, b);
            });
    connect(fs, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // Each proxy persistent index is paired with its root and its source persistent index,
        // which the folder model updates during its own layout change.
        emit layoutAboutToBeChanged();
        m_layoutProxy = persistentIndexList();
        m_layoutSource.clear();
        for (const QModelIndex& i : m_layoutProxy) {
            const Node* node = nodeOf(i);
            m_layoutSource.emplace_back(node ? node->root : -1, node ? node->source : QPersistentModelIndex());
        }
    });
    connect(fs, &QAbstractItemModel::layoutChanged, this, [this] {
        QModelIndexList after;
        after.reserve(m_layoutProxy.size());
        for (size_t i = 0; i < m_layoutSource.size(); ++i) {
            const auto& [root, source] = m_layoutSource[i];
            if (root < 0) after.push_back(m_layoutProxy[static_cast<qsizetype>(i)]);  // Desktop and branch nodes stay
            else after.push_back(fromSource(root, source));
        }
        // A source that vanished maps to an invalid index, so the view's persistent index becomes
        // invalid.
        changePersistentIndexList(m_layoutProxy, after);
        m_layoutProxy.clear();
        m_layoutSource.clear();
        emit layoutChanged();
    });
    // A reset of any one folder model resets the whole proxy.
    connect(fs, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(fs, &QAbstractItemModel::modelReset, this, [this, root] {
        Root& r = m_roots[static_cast<size_t>(root)];
        // The reset invalidates rootIndex, so it is found again before the views ask for rows.
        if (!r.path.isEmpty() && QFileInfo(r.path).isDir()) r.rootIndex = r.fs->index(r.path);
        endResetModel();
    });
}

// ---- the control --------------------------------------------------------------

FolderTreeControl::FolderTreeControl(QWidget* parent)
    : FolderTreeControl(FolderTreeModel::StandardDesktopPath(), FolderTreeModel::StandardBranches(),
                        ListRemovableVolumes(), parent) {}

FolderTreeControl::FolderTreeControl(const QString& desktopPath, const std::vector<FolderTreeModel::Branch>& branches,
                                     QWidget* parent)
    : FolderTreeControl(desktopPath, branches, {}, parent) {}

FolderTreeControl::FolderTreeControl(const QString& desktopPath, const std::vector<FolderTreeModel::Branch>& branches,
                                     const std::vector<MountedVolume>& volumes, QWidget* parent)
    : QTreeView(parent) {
    m_model = new FolderTreeModel(desktopPath, branches, volumes, this);
    init();
}

void FolderTreeControl::init() {
    setObjectName(QStringLiteral("FolderTreeview"));
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAnimated(false);
    // Desktop starts expanded so the branches show at once.
    expand(m_model->desktopIndex());
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { emit SelectionChanged(); });
    // Arriving rows or a layout change can create or move the kept folder's node, so the reveal is
    // tried again on the next turn of the event loop, after the model has finished the change;
    // m_revealQueued turns a burst of changes into one attempt.
    auto queueReveal = [this] {
        if (m_revealPath.isEmpty() || m_revealQueued) return;
        // The reveal gives up 5 seconds after it was started; an invalid timer, set for a waiting
        // volume, has no limit.
        if (m_revealTimer.isValid() && m_revealTimer.elapsed() > 5000) {
            m_revealPath.clear();
            return;
        }
        m_revealQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_revealQueued = false;
            revealSelection();
        });
    };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, queueReveal);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, queueReveal);
    // A folder that waited for its volume is shown once the volume answers,
    // however long that took.
    connect(m_model, &FolderTreeModel::volumeAnswered, this, [this, queueReveal](const QString& root) {
        if (m_revealPath.isEmpty() || !PathIn(m_revealPath, root)) return;
        // The 5 second limit starts only now that the volume's folders begin to load.
        m_revealTimer.start();
        queueReveal();
    });
}

void FolderTreeControl::revealSelection() {
    if (m_revealPath.isEmpty()) return;
    // indexOfPath fails until the folder's rows have loaded, so the path stays kept and is retried
    // as they arrive.
    const QModelIndex target =
        m_revealPath == QLatin1String("Desktop") ? m_model->desktopIndex() : m_model->indexOfPath(m_revealPath);
    if (!target.isValid()) return;
    // Every ancestor is expanded so that the target row can be seen.
    for (QModelIndex p = target.parent(); p.isValid(); p = p.parent()) expand(p);
    if (currentIndex() != target) setCurrentIndex(target);
    scrollTo(target, QAbstractItemView::PositionAtCenter);
}

void FolderTreeControl::mousePressEvent(QMouseEvent* event) {
    // A click ends the reveal, so folders arriving later no longer pull the selection back.
    m_revealPath.clear();
    QTreeView::mousePressEvent(event);
}

void FolderTreeControl::keyPressEvent(QKeyEvent* event) {
    m_revealPath.clear();
    QTreeView::keyPressEvent(event);
}

QString FolderTreeControl::SelectedFolder() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return {};
    // The Desktop node gives the word "Desktop", not its folder, matching what SetSelectedFolder
    // accepts.
    if (m_model->isDesktop(current)) return QStringLiteral("Desktop");
    return m_model->filePath(current);
}

void FolderTreeControl::SetSelectedFolder(const QString& folder) {
    QModelIndex target;
    if (folder.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0) target = m_model->desktopIndex();
    else if (m_model->waitsOnVolume(folder)) {
        // Not looked at now: its volume may never answer.  Kept, without
        // the time limit, until it does.
        m_revealPath = CleanPath(folder);
        m_revealTimer.invalidate();
        return;
    } else target = m_model->indexOfPath(folder);
    // A folder that cannot be found returns here, leaving any earlier kept path and its timer as
    // they were.
    if (!target.isValid()) return;
    // The kept path is the model's cleaned path for the node, so it compares with the volume roots
    // and with what indexOfPath finds.
    m_revealPath = m_model->isDesktop(target) ? QStringLiteral("Desktop") : m_model->filePath(target);
    m_revealTimer.start();
    revealSelection();
}

QString FolderTreeControl::DesktopPath() const { return m_model->desktopPath(); }
