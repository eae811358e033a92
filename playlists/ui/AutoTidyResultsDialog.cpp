#include "playlists/ui/AutoTidyResultsDialog.h"

#include "foundation/Errors.h"
#include "foundation/Help.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/Twips.h"
#include "foundation/ui/WindowPositions.h"
#include "shell/ui/PlainControls.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// The dialog's smallest width, and the size it opens with at least, in twips.
constexpr double kMinWidth = 4800;
constexpr double kOpeningWidth = 7200, kOpeningHeight = 5400;
// Rows measured for a column's width (as a list's own sizing measures).
constexpr int kRowsMeasured = 1000;
// The part of the screen the dialog may take to show its rows whole.
constexpr int kScreenShareNum = 4, kScreenShareDen = 5;

std::function<void(DialogAutoTidyResults&)>& Driver() {
    static std::function<void(DialogAutoTidyResults&)> driver;
    return driver;
}

// Rows of texts under fixed column captions.
class TextRowsModel final : public QAbstractTableModel {
public:
    TextRowsModel(QStringList captions, std::vector<QStringList> rows, QObject* parent)
        : QAbstractTableModel(parent), m_captions(std::move(captions)), m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_captions.size()); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
        return m_rows[size_t(index.row())].value(index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return m_captions.value(section);
    }

private:
    QStringList m_captions;
    std::vector<QStringList> m_rows;
};

// The width each column's texts need: its caption's, and the widest of its
// first rows' cells as the list itself sizes a cell to show it whole.
std::vector<int> NeededWidths(const QTreeView* list) {
    const QAbstractItemModel* model = list->model();
    const QHeaderView* header = list->header();
    const int headerMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QFontMetricsF captions(header->font());
    const int rows = std::min(model->rowCount(), kRowsMeasured);
    std::vector<int> needed(size_t(model->columnCount()));
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        int width = int(std::ceil(captions.horizontalAdvance(caption))) + headerMargin;
        for (int r = 0; r < rows; ++r) width = std::max(width, list->sizeHintForIndex(model->index(r, c)).width());
        needed[size_t(c)] = width;
    }
    return needed;
}

// The room inside a list beside its frame and its upright scroll bar.
int ListChromeWidth(const QTreeView* list) {
    return 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
}

// Shares `room` pixels out among columns that need `needed`: each column
// as wide as it needs where all fit, the last one taking what is left;
// otherwise every column gets the same share, and one that needs less
// than its share gives the rest to the others.  The widths add up to the
// room, so the list fills its width and never scrolls sideways.
std::vector<int> SharedWidths(const std::vector<int>& needed, int room) {
    std::vector<int> widths(needed.size());
    if (needed.empty()) return widths;
    room = std::max(room, 0);
    std::vector<size_t> order(needed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return needed[a] < needed[b]; });
    int left = room;
    for (size_t k = 0; k < order.size(); ++k) {
        const int share = left / int(order.size() - k);
        const int width = std::min(needed[order[k]], share);
        widths[order[k]] = width;
        left -= width;
    }
    widths.back() += left;
    return widths;
}

QTreeView* MakeList(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* list = new QTreeView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    // Paths differ late: a long cell loses its middle, and its tool tip
    // shows it whole.
    list->setTextElideMode(Qt::ElideMiddle);
    list->setModel(model);
    model->setParent(list);
    return list;
}

}  // namespace

void SetAutoTidyResultsDialogDriver(std::function<void(DialogAutoTidyResults&)> driver) {
    Driver() = std::move(driver);
}

DialogAutoTidyResults::DialogAutoTidyResults(const AutoTidyReport& report, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogAutoTidyResults"));
    setModal(true);
    std::vector<QStringList> found, unfound;
    found.reserve(report.found.size());
    // Names that are not UTF-8 as every list shows them.
    for (const AutoTidyFound& row : report.found)
        found.push_back({PathForDisplay(row.title), PathForDisplay(row.name), PathForDisplay(row.folder)});
    unfound.reserve(report.unfound.size());
    for (const AutoTidyUnfound& row : report.unfound)
        unfound.push_back({PathForDisplay(row.title), PathForDisplay(row.fileName)});

    LabelFound = MakeLabel(this, "LabelFound");
    LabelFound->setWordWrap(true);
    ListViewFound = MakeList(
        this, "ListViewFound",
        new TextRowsModel({QStringLiteral("Playlist Title"), QStringLiteral("File Name"), QStringLiteral("Path Found")},
                          std::move(found), nullptr));
    LabelUnfound = MakeLabel(this, "LabelUnfound");
    LabelUnfound->setWordWrap(true);
    ListViewUnfound = MakeList(this, "ListViewUnfound",
                               new TextRowsModel({QStringLiteral("Playlist Title"), QStringLiteral("File Name")},
                                                 std::move(unfound), nullptr));
    ListViewFound->installEventFilter(this);
    ListViewUnfound->installEventFilter(this);
    OKButton = Named(new QPushButton(this), QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelFound);
    layout->addWidget(ListViewFound, 1);
    layout->addWidget(LabelUnfound);
    layout->addWidget(ListViewUnfound, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    layout->addLayout(buttons);
    resize(TwipsToPixelsX(kOpeningWidth), TwipsToPixelsY(kOpeningHeight));

    ResumeNext([&] { InitialiseDialogText(); });
    ResumeNext([&] { SizeToContents(); });
    ResumeNext([&] { ResizeColumns(); });
}

void DialogAutoTidyResults::SizeToContents() {
    WithTrail(QStringLiteral("SizeToContents"), [&] {
        layout()->activate();
        const QRect screen = AvailableScreenArea(parentWidget() ? parentWidget() : this);
        const QMargins margins = layout()->contentsMargins();
        int wanted = 0, rowsHeight = 0;
        for (const QTreeView* list : {ListViewFound, ListViewUnfound}) {
            const std::vector<int>& needed = Needed(list);
            wanted = std::max(wanted, std::accumulate(needed.begin(), needed.end(), 0) + ListChromeWidth(list));
            const int rows = list->model()->rowCount();
            const int rowHeight = rows > 0 ? std::max(list->sizeHintForRow(0), 1) : 0;
            rowsHeight += list->header()->sizeHint().height() + rows * rowHeight + ListChromeWidth(list);
        }
        const int lowestWidth = TwipsToPixelsX(kOpeningWidth);
        const int lowestHeight = TwipsToPixelsY(kOpeningHeight);
        const int width = std::clamp(wanted + margins.left() + margins.right(), lowestWidth,
                                     std::max(lowestWidth, screen.width() * kScreenShareNum / kScreenShareDen));
        // What the dialog holds beside its two lists, at that width.
        const int chrome = layout()->totalHeightForWidth(width) - ListViewFound->sizeHint().height() -
                           ListViewUnfound->sizeHint().height();
        const int height = std::clamp(chrome + rowsHeight, lowestHeight,
                                      std::max(lowestHeight, screen.height() * kScreenShareNum / kScreenShareDen));
        resize(width, height);
        // Over the middle of the window it reports on, but wholly on the
        // screen: that window may fill the lower part of it.
        QRect frame(QPoint(), size().grownBy(WindowDecorations(this)));
        frame.moveCenter(parentWidget() ? parentWidget()->frameGeometry().center() : screen.center());
        const auto within = [](int start, int length, int from, int room) {
            return std::max(from, std::min(start, from + room - length));
        };
        move(within(frame.x(), frame.width(), screen.left(), screen.width()),
             within(frame.y(), frame.height(), screen.top(), screen.height()));
    });
}

bool DialogAutoTidyResults::eventFilter(QObject* watched, QEvent* event) {
    for (QTreeView* list : {ListViewFound, ListViewUnfound}) {
        if (watched != list) continue;
        if (event->type() == QEvent::FontChange) (list == ListViewFound ? m_neededFound : m_neededUnfound).clear();
        // A list laid out anew shares its new width out.
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            ResumeNext([&] { ShareColumns(list); });
    }
    return QDialog::eventFilter(watched, event);
}

void DialogAutoTidyResults::InitialiseDialogText() {
    WithTrail(QStringLiteral("InitialiseDialogText"), [&] {
        using namespace TextId::Playlist;
        setWindowTitle(GetResourceString(AutoTidyResults));
        LabelFound->setText(GetResourceString(FoundLabel));
        LabelUnfound->setText(GetResourceString(UnfoundLabel));
        OKButton->setText(GetResourceString(OK));
        // Never so narrow or low that the texts are cut: they wrap at the
        // smallest width, and the smallest height has room for them.
        const int width = TwipsToPixelsX(kMinWidth);
        layout()->activate();
        setMinimumSize(width, layout()->totalHeightForWidth(width));
    });
}

const std::vector<int>& DialogAutoTidyResults::Needed(const QTreeView* list) {
    std::vector<int>& needed = list == ListViewFound ? m_neededFound : m_neededUnfound;
    if (needed.empty()) needed = NeededWidths(list);
    return needed;
}

void DialogAutoTidyResults::ShareColumns(QTreeView* list) {
    // The room beside the frame and a scroll bar, as the list is laid out.
    const int room = list->width() - ListChromeWidth(list);
    const std::vector<int> widths = SharedWidths(Needed(list), room);
    for (size_t c = 0; c < widths.size(); ++c) list->header()->resizeSection(int(c), widths[c]);
}

void DialogAutoTidyResults::ResizeColumns() {
    for (QTreeView* list : {ListViewFound, ListViewUnfound}) ShareColumns(list);
}

void DialogAutoTidyResults::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) ResumeNext([&] { DisplayHelpTopic(5, 112); });
    QDialog::keyPressEvent(event);
}

void DialogAutoTidyResults::ShowModal() {
    if (Driver()) {
        QTimer::singleShot(0, this, [this] {
            Driver()(*this);
            if (isVisible()) accept();
        });
    }
    exec();
}
