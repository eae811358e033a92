/*
 * Base for skinned frameless windows: it builds its own chrome, forwards the chrome's mouse events
 * to the clsSkin that LoadWindow makes, and moves and sizes the window itself. BuildChrome always
 * creates the title bar and three system images. Depending on the features, it also adds five menu
 * labels with their Edit, Tools and Help menus, and a status line with a progress bar. The Set
 * methods re-caption those parts and raise an error for parts that were never built. Resizes and
 * state changes run one fixed sequence of steps; m_inResize blocks re-entry and
 * m_resizedWhileMinimised defers the work until the window is restored. A press on the title or on
 * an edge is only held until the pointer passes the drag distance. It is then handed to the window
 * manager through a shared hook or, failing that, followed by hand. SkinnedJobWindow adds the job
 * foot: progress, status text, busy cursor and the red indicator.
 */
#include "shell/ui/SkinnedWindow.h"

#include "foundation/Errors.h"
#include "foundation/Twips.h"
#include "shell/SkinArt.h"
#include "shell/SkinScheme.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/SkinController.h"
#include "shell/ui/SkinnedControls.h"
#include "shell/ui/WindowManagerDrag.h"
#include "shell/ui/Skins.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The designed layout, in twips.
constexpr double kTitleBarHeight = 390;
constexpr double kMenuTop = 450;
constexpr double kMenuLeft = 120;
constexpr double kMenuGap = 90;
// This distance from the bottom edge to the status row is shared by LayoutControls and
// PlaceJobFoot.
constexpr double kStatusFromBottom = 420;
constexpr double kProgBarWidth = 2400;
// A job window's upright progress bar.
constexpr double kJobProgBarWidth = 252;
constexpr int kEdgeGrip = 5;  // pixels of the sizing border of a frameless window

// A function-local static shared by every window: it starts with the platform start and cancel
// calls, and SetWindowManagerDrag swaps it.
SkinnedWindow::WindowManagerDrag& WindowManagerDragHook() {
    static SkinnedWindow::WindowManagerDrag drag{StartWindowManagerDrag, CancelWindowManagerDrag};
    return drag;
}

// Raises for any index outside 0 to size-1: with three system images, both 3 and -1 raise.
void CheckIndex(int index, size_t size) {
    if (index < 0 || static_cast<size_t>(index) >= size) RaiseMissingElement(index);
}
}  // namespace

SkinnedWindow::SkinnedWindow(const QString& name, Features features, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    // Publishes m_formTag as the "Tag" property as well, so the two agree from the start.
    SetFormTag(m_formTag);
    // Qt deletes the window once a close is accepted; only a refusal in closeEvent keeps it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Mouse moves arrive even with no button held, which the edge cursor in mouseMoveEvent needs.
    setMouseTracking(true);
    BuildChrome(features);
    // The registry entry is removed at an accepted close and again on destruction.
    WindowRegistry::Register(this);
}

SkinnedWindow::~SkinnedWindow() { WindowRegistry::Unregister(this); }

void SkinnedWindow::AddSkinnedControl(clsSkinnedControl* control) {
    // A null control or one already listed is ignored, so each control is refreshed once.
    if (control && std::find(m_skinnedControls.begin(), m_skinnedControls.end(), control) == m_skinnedControls.end())
        m_skinnedControls.push_back(control);
}

void SkinnedWindow::RemoveSkinnedControl(clsSkinnedControl* control) {
    // Removes every copy of the control; one that is not listed leaves the list as it is.
    m_skinnedControls.erase(std::remove(m_skinnedControls.begin(), m_skinnedControls.end(), control),
                            m_skinnedControls.end());
}

void SkinnedWindow::RefreshSkinnedControls() {
    // A copy: a refresh runs the window's handlers, which may bind wrappers.
    const std::vector<clsSkinnedControl*> controls = m_skinnedControls;
    for (clsSkinnedControl* control : controls) control->Refresh();
}

void SkinnedWindow::BuildChrome(const Features& features) {
    // The pictures the window is designed with, kept when a scheme is missing.
    const SkinPalette design = DesignSkinPalette();
    // Pictures 1 to 12 fill ImageSkins[0] to [11]; picture 13 is the background and picture 0 the
    // title bar.
    for (int i = 0; i < 12; ++i)
        ImageSkins[static_cast<size_t>(i)] = QPixmap::fromImage(DrawSkinPicture(i + 1, design));
    PictureBoxBackground = QPixmap::fromImage(DrawSkinPicture(13, design));

    ImageTitleBar = new SkinImage(this);
    ImageTitleBar->setObjectName(QStringLiteral("ImageTitleBar"));
    ImageTitleBar->SetStretch(true);
    ImageTitleBar->SetPicture(QPixmap::fromImage(DrawSkinPicture(0, design)));
    // The title bar starts 400 pixels wide at its designed height.
    ImageTitleBar->setGeometry(0, 0, 400, TwipsToPixelsY(kTitleBarHeight));

    LabelTitle = new SkinLabel(this);
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    SetControlTag(LabelTitle, QStringLiteral("Title"));
    QFont titleFont = LabelTitle->font();
    titleFont.setBold(true);
    LabelTitle->setFont(titleFont);
    LabelTitle->move(TwipsToPixelsX(240), TwipsToPixelsY(50));

    static const char* const kSystemTags[] = {"Minimise", "Maximise", "Close"};
    static const int kSystemPictures[] = {SkinPicture::MinimiseUp, SkinPicture::RestoreUp, SkinPicture::CloseUp};
    for (int i = 0; i < 3; ++i) {
        auto* image = new SkinImage(this);
        image->setObjectName(QStringLiteral("ImageSystemMenu_%1").arg(i));
        image->setProperty("Index", i);
        image->SetStretch(false);
        SetControlTag(image, QString::fromLatin1(kSystemTags[i]));
        // Each system image starts with its "up" picture from the set drawn above.
        image->SetPicture(ImageSkins[static_cast<size_t>(kSystemPictures[i])]);
        ImageSystemMenu[static_cast<size_t>(i)] = image;
    }

    if (features.menuBar) {
        // The labels are laid out left to right, each starting kMenuGap after the previous one
        // ends. If the first, at 120 twips, is 600 twips wide, the second starts at 810.
        double left = kMenuLeft;
        for (int i = 0; i < 5; ++i) {
            auto* label = new SkinLabel(this);
            label->setObjectName(QStringLiteral("LabelMenu_%1").arg(i));
            label->setProperty("Index", i);
            label->setContentsMargins(3, 1, 3, 1);
            label->setText(QStringLiteral("&Menu"));
            // The label is sized to its starting text; SetLabelMenuCaption resizes and re-spaces
            // it when the real caption is set.
            label->adjustSize();
            label->move(TwipsToPixelsX(left), TwipsToPixelsY(kMenuTop));
            left += PixelsToTwipsX(label->width()) + kMenuGap;
            LabelMenu[static_cast<size_t>(i)] = label;
        }
        // Fills every slot of the given array and names each item from the menu name minus its
        // last four characters: "mnuEditRoot" gives "mnuEdit_0", "mnuEdit_1" and so on.
        auto makeMenu = [this](const QString& name, auto& items, std::initializer_list<int> separators) {
            auto* menu = new QMenu(this);
            menu->setObjectName(name);
            for (size_t i = 0; i < items.size(); ++i) {
                QAction* action = menu->addAction(QString());
                action->setObjectName(name.left(name.size() - 4) + QStringLiteral("_%1").arg(i));
                for (int s : separators)
                    if (static_cast<size_t>(s) == i) action->setSeparator(true);
                items[i] = action;
            }
            return menu;
        };
        mnuEditRoot = makeMenu(QStringLiteral("mnuEditRoot"), mnuEdit, {4});
        mnuToolsRoot = makeMenu(QStringLiteral("mnuToolsRoot"), mnuTools, {1, 7, 9});
        mnuHelpRoot = makeMenu(QStringLiteral("mnuHelpRoot"), mnuHelp, {2, 4});

        ImageGreenIndicator = new SkinImage(this);
        ImageGreenIndicator->setObjectName(QStringLiteral("ImageGreenIndicator"));
        ImageGreenIndicator->SetStretch(false);
        ImageGreenIndicator->SetPicture(
            IndicatorPicture(QColor(0x1d, 0x6b, 0x2a), QColor(0xb6, 0xf5, 0xa8), QColor(0x2f, 0xa8, 0x3c)));
        // The indicator starts just after the last label; SetLabelMenuCaption moves it when the
        // labels change.
        ImageGreenIndicator->move(TwipsToPixelsX(left), TwipsToPixelsY(kMenuTop + 45));
    }

    if (features.statusBar) {
        LabelStatusBar = new QLabel(this);
        LabelStatusBar->setObjectName(QStringLiteral("LabelStatusBar"));
        ProgBar = new QProgressBar(this);
        ProgBar->setObjectName(QStringLiteral("ProgBar"));
        ProgBar->setTextVisible(false);
        // The range is 0 to 100 until SetProgBarMax changes it.
        ProgBar->setRange(0, 100);
        ProgBar->setValue(0);
    }

    // The chrome's events go to the skin controller.
    auto guarded = [](auto&& f) { ResumeNext(f); };
    connect(ImageTitleBar, &SkinImage::MouseDown, this, [this, guarded](int b, int s, float x, float y) {
        // The press point is kept even before a skin exists, because ContinueWindowDrag and
        // PastDragDistance measure from it.
        m_pressGlobal = ImageTitleBar->PressGlobalPos();
        // Chrome events can arrive before LoadWindow has made the skin; such events are dropped.
        if (m_skin) guarded([&] { m_skin->ImageTitleBar_MouseDown(b, s, x, y); });
    });
    connect(ImageTitleBar, &SkinImage::DblClick, this, [this, guarded] {
        if (m_skin) guarded([&] { m_skin->ImageTitleBar_DblClick(); });
    });
    connect(ImageTitleBar, &SkinImage::MouseMove, this,
            [this](int button, int, float, float, QPoint global) { ContinueWindowDrag(global, button & 1); });
    connect(ImageTitleBar, &SkinImage::MouseUp, this, [this] { EndWindowDrag(); });
    connect(LabelTitle, &SkinLabel::MouseDown, this, [this, guarded](int b, int s, float x, float y) {
        m_pressGlobal = LabelTitle->PressGlobalPos();
        if (m_skin) guarded([&] { m_skin->LabelTitle_MouseDown(b, s, x, y); });
    });
    connect(LabelTitle, &SkinLabel::DblClick, this, [this, guarded] {
        if (m_skin) guarded([&] { m_skin->LabelTitle_DblClick(); });
    });
    connect(LabelTitle, &SkinLabel::MouseMove, this,
            [this](int button, int, float, float, QPoint global) { ContinueWindowDrag(global, button & 1); });
    connect(LabelTitle, &SkinLabel::MouseUp, this, [this] { EndWindowDrag(); });
    for (int i = 0; i < 3; ++i) {
        SkinImage* image = ImageSystemMenu[static_cast<size_t>(i)];
        connect(image, &SkinImage::MouseDown, this, [this, i, guarded](int b, int s, float x, float y) {
            if (m_skin) guarded([&] { m_skin->ImageSystemMenu_MouseDown(i, b, s, x, y); });
        });
        connect(image, &SkinImage::MouseUp, this, [this, i, guarded](int b, int s, float x, float y) {
            if (m_skin) guarded([&] { m_skin->ImageSystemMenu_MouseUp(i, b, s, x, y); });
        });
        connect(image, &SkinImage::Click, this, [this, i, guarded] {
            if (m_skin) guarded([&] { m_skin->ImageSystemMenu_Click(i); });
        });
    }
    for (int i = 0; i < 5; ++i) {
        SkinLabel* label = LabelMenu[static_cast<size_t>(i)];
        if (!label) continue;
        connect(label, &SkinLabel::MouseDown, this, [this, i, guarded](int b, int s, float x, float y) {
            if (m_skin) guarded([&] { m_skin->LabelMenu_MouseDown(i, b, s, x, y); });
        });
        connect(label, &SkinLabel::MouseUp, this, [this, i, guarded](int b, int s, float x, float y) {
            if (m_skin) guarded([&] { m_skin->LabelMenu_MouseUp(i, b, s, x, y); });
        });
        connect(label, &SkinLabel::Click, this, [this, i, guarded] {
            guarded([&] {
                // A window that is a menu host decides for itself what a label click does; any
                // other window just pops up the label's menu.
                if (auto* host = dynamic_cast<IMenuHost*>(this)) host->LabelMenu_Click(i);
                else PopupLabelMenu(i);
            });
        });
    }
}

void SkinnedWindow::ShowWindow() {
    // A minimised window is restored before it is raised and activated.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void SkinnedWindow::UnloadWindow() { close(); }

void SkinnedWindow::SetFormTag(const QString& tag) {
    m_formTag = tag;
    setProperty("Tag", tag);
}

void SkinnedWindow::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    if (LabelTitle) {
        LabelTitle->setText(caption);
        LabelTitle->adjustSize();
    }
}

void SkinnedWindow::SetSystemMenuToolTip(int index, const QString& text) {
    CheckIndex(index, ImageSystemMenu.size());
    SkinImage* image = ImageSystemMenu[static_cast<size_t>(index)];
    // A slot can be null even when the index is in range, and that raises as well.
    if (!image) RaiseError(ErrNo::MemberNotFound);
    image->setToolTip(text);
}

void SkinnedWindow::SetGreenIndicatorToolTip(const QString& text) {
    if (!ImageGreenIndicator) RaiseError(ErrNo::MemberNotFound);
    ImageGreenIndicator->setToolTip(text);
}

void SkinnedWindow::SetLabelMenuCaption(int index, const QString& text) {
    // Without a menu bar none of the five labels exist, so every index raises.
    if (!LabelMenu[0]) RaiseError(ErrNo::MemberNotFound);
    CheckIndex(index, LabelMenu.size());
    SkinLabel* label = LabelMenu[static_cast<size_t>(index)];
    label->setText(text);
    label->adjustSize();
    // The labels sit in a row: keep the ones after this one clear of it.
    for (size_t i = static_cast<size_t>(index) + 1; i < LabelMenu.size(); ++i) {
        const SkinLabel* before = LabelMenu[i - 1];
        LabelMenu[i]->move(before->x() + before->width() + TwipsToPixelsX(kMenuGap), LabelMenu[i]->y());
    }
    if (ImageGreenIndicator) {
        const SkinLabel* last = LabelMenu[4];
        // The indicator follows label 4 and is centred on it vertically.
        ImageGreenIndicator->move(last->x() + last->width() + TwipsToPixelsX(kMenuGap),
                                  last->y() + (last->height() - ImageGreenIndicator->height()) / 2);
    }
}

void SkinnedWindow::SetMenuItemCaption(Menu menu, int index, const QString& text) {
    QAction* action = nullptr;
    switch (menu) {
    case Menu::Edit:
        if (!mnuEditRoot) RaiseError(ErrNo::MemberNotFound);
        CheckIndex(index, mnuEdit.size());
        action = mnuEdit[static_cast<size_t>(index)];
        break;
    case Menu::Tools:
        if (!mnuToolsRoot) RaiseError(ErrNo::MemberNotFound);
        CheckIndex(index, mnuTools.size());
        action = mnuTools[static_cast<size_t>(index)];
        break;
    case Menu::Help:
        if (!mnuHelpRoot) RaiseError(ErrNo::MemberNotFound);
        CheckIndex(index, mnuHelp.size());
        action = mnuHelp[static_cast<size_t>(index)];
        break;
    }
    action->setText(text);
}

void SkinnedWindow::SetLabelMenuPopup(int index, QMenu* menu) {
    // An index outside 0 to 4 is ignored without error.
    if (index >= 0 && index < 5) m_labelPopups[static_cast<size_t>(index)] = menu;
}

void SkinnedWindow::PopupLabelMenu(int index) {
    if (index < 0 || index > 4 || !LabelMenu[static_cast<size_t>(index)]) return;
    // Labels 1, 2 and 4 always use the built Edit, Tools and Help menus; labels 0 and 3 use
    // whatever SetLabelMenuPopup registered.
    QMenu* menu = index == 1   ? mnuEditRoot
                  : index == 2 ? mnuToolsRoot
                  : index == 4 ? mnuHelpRoot
                               : m_labelPopups[static_cast<size_t>(index)].data();
    if (!menu) return;
    const SkinLabel* label = LabelMenu[static_cast<size_t>(index)];
    // The menu pops up directly below the label, left-aligned with it.
    menu->popup(label->mapToGlobal(QPoint(0, label->height())));
}

void SkinnedWindow::SetMinimumSizeTwips(double height, double width) {
    // Stored in twips for MaintainDimensions in the resize steps; note that height comes before
    // width.
    m_minHeight = height;
    m_minWidth = width;
    // The window manager holds the same minimum while the user drags an edge.
    setMinimumSize(TwipsToPixelsX(width), TwipsToPixelsY(height));
}

void SkinnedWindow::LoadWindow(bool blnCoreTool) {
    // Each call makes a fresh skin, replacing any earlier one.
    m_skin = std::make_unique<clsSkin>();
    try {
        m_skin->Initialise(this, blnCoreTool);
    } catch (...) {
        // A failed Initialise is reported to the user, and the new skin object stays in place.
        DisplayErrorMessage();
    }
}

void SkinnedWindow::LayoutControls() {
    if (LabelStatusBar && ProgBar) {
        const int top = height() - TwipsToPixelsY(kStatusFromBottom);
        const int barWidth = TwipsToPixelsX(kProgBarWidth);
        const int margin = TwipsToPixelsX(120);
        const int rowHeight = TwipsToPixelsY(270);
        // The progress bar sits on the right, inset by the margin and 2 pixels inside the row at
        // the top and the bottom.
        ProgBar->setGeometry(width() - margin - barWidth, top + 2, barWidth, rowHeight - 4);
        // The status text fills from the margin to one margin short of the bar. Its width never
        // goes negative: a window narrower than the bar and margins gives it width 0.
        LabelStatusBar->setGeometry(margin, top, std::max(0, ProgBar->x() - 2 * margin), rowHeight);
    }
}

void SkinnedWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes caused by the resize steps themselves are ignored here.
    if (m_inResize) return;
    // The chrome and the layout pass over a minimised window; they are made
    // up when it comes back (changeEvent).
    if (isMinimized()) m_resizedWhileMinimised = true;
    // The steps still run while the window is minimised; the flag makes changeEvent run them again
    // on restore.
    RunResizeSteps();
}

void SkinnedWindow::RunResizeSteps() {
    m_inResize = true;
    if (m_skin)
        ResumeNext([&] { MaintainDimensions(this, static_cast<float>(m_minHeight), static_cast<float>(m_minWidth)); });
    ResumeNext([&] { LayoutControls(); });
    if (m_skin) ResumeNext([&] { m_skin->Resize(); });
    // The flag is cleared only after all three steps have run.
    m_inResize = false;
}

void SkinnedWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only window-state changes matter here, and not those the resize steps cause.
    if (event->type() != QEvent::WindowStateChange || m_inResize) return;
    // Coming back from minimised keeps the size, so no resize follows: the
    // resize steps skipped meanwhile (a window loaded minimised, a re-dressing
    // while minimised) run now.
    if (m_resizedWhileMinimised && !isMinimized()) {
        m_resizedWhileMinimised = false;
        RunResizeSteps();
        return;
    }
    // Any other state change, such as maximising, only asks the skin to re-fit.
    if (m_skin) ResumeNext([&] { m_skin->Resize(); });
}

void SkinnedWindow::SetBackgroundCells(const QPixmap& cell, const std::vector<QRect>& cells) {
    m_cell = cell;
    m_cells = cells;
    // Scaled once here, not on every repaint.
    if (!m_cell.isNull() && !m_cells.empty() && m_cells.front().size() != m_cell.size())
        m_cell = m_cell.scaled(m_cells.front().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A new background drops all frames, so callers must add them again.
    m_frames.clear();
    update();
}

std::vector<QRect> SkinnedWindow::SurfaceFrames() const {
    std::vector<QRect> frames;
    for (const SurfaceFrame& f : m_frames) frames.push_back(f.rect);
    return frames;
}

void SkinnedWindow::AddSurfaceFrame(QWidget* first, QWidget* second, const QRect& frame) {
    for (SurfaceFrame& f : m_frames) {
        // The pair of widgets identifies a frame: adding the same pair again replaces its
        // rectangle rather than adding a second frame.
        if (f.first == first && f.second == second) {
            f.rect = frame;
            update();
            return;
        }
    }
    m_frames.push_back({first, second, frame});
    update();
}

void SkinnedWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().window());
    if (!m_cell.isNull()) {
        for (const QRect& cell : m_cells)
            if (cell.intersects(event->rect())) painter.drawPixmap(cell, m_cell);
    }
    if (windowFlags().testFlag(Qt::FramelessWindowHint)) {
        // The sizing border of a frameless window: one line round the edge.
        painter.setPen(palette().color(QPalette::Dark));
        // adjusted(0, 0, -1, -1) keeps the right and bottom lines inside the widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    for (const SurfaceFrame& f : m_frames) {
        const QRect& r = f.rect;
        // Shadow colour on the top and left and light colour on the right and bottom make each
        // frame look sunken.
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.topLeft(), r.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.drawLine(r.bottomRight(), r.bottomLeft());
    }
}

void SkinnedWindow::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    try {
        // cancel stays false unless QueryUnload set it, even if QueryUnload throws.
        QueryUnload(cancel);
    } catch (...) {
        DisplayErrorMessage();
    }
    if (cancel) {
        event->ignore();
        return;
    }
    try {
        FormUnload();
    } catch (...) {
        DisplayErrorMessage();
    }
    // The window is unregistered now rather than when it is deleted.
    WindowRegistry::Unregister(this);
    event->accept();
}

// ---- moving and sizing a frameless window ----------------------------------

SkinnedWindow::WindowManagerDrag SkinnedWindow::SetWindowManagerDrag(WindowManagerDrag drag) {
    // Returns the hook it replaced, so the caller can put it back.
    return std::exchange(WindowManagerDragHook(), std::move(drag));
}

bool SkinnedWindow::HandToWindowManager(Qt::Edges edges) {
    QWindow* handle = windowHandle();
    // Needs a native window that is visible and a hook that accepts the request; an empty edge set
    // asks for a move.
    m_handedToManager = handle && isVisible() && WindowManagerDragHook().start(handle, edges);
    return m_handedToManager;
}

// The window manager takes the pointer when it begins, so the release goes
// to it; one that reaches the window came before the window manager began,
// which would then go on after the button is up.  After a move that ended
// as it should, the cancel finds none running.
void SkinnedWindow::ReleasedAfterHandOver() {
    // The flag is read and cleared in one step, and nothing is cancelled unless a hand-over took
    // place.
    if (!std::exchange(m_handedToManager, false)) return;
    if (QWindow* handle = windowHandle()) WindowManagerDragHook().cancel(handle);
}

bool SkinnedWindow::PastDragDistance(const QPoint& globalPos) const {
    // This is a Manhattan length: a pointer 3 right and 4 down from the press has gone 7, so with
    // a drag distance of 10 nothing starts yet.
    return (globalPos - m_pressGlobal).manhattanLength() >= QApplication::startDragDistance();
}

// A press only takes hold of the window: the move starts once the pointer
// has gone past the drag distance with the button still down.  A window
// manager asked on the press itself would get the request after the release
// of a tap (press and release come together) and go on moving the window
// until the next click.
void SkinnedWindow::BeginWindowDrag() {
    m_handedToManager = false;
    m_moveHeld = true;
    m_dragging = false;
    // The window's position at the press; a move made by hand offsets from it.
    m_dragStartPos = pos();
}

void SkinnedWindow::ContinueWindowDrag(const QPoint& globalPos, bool leftDown) {
    if (!m_moveHeld) return;
    // A move seen with the button already up ends the hold.
    if (!leftDown) {
        EndWindowDrag();
        return;
    }
    if (!m_dragging) {
        if (!PastDragDistance(globalPos)) return;
        if (HandToWindowManager({})) {
            // The window manager now runs the move, so the window stops following the pointer
            // itself.
            m_moveHeld = false;
            return;
        }
        // No move loop from the window manager: move the window ourselves
        // while the button is held on the title bar.
        m_dragging = true;
    }
    // Pressed at (100,100) with the window at (50,50), a pointer at (130,90) puts the window at
    // (80,40).
    move(m_dragStartPos + (globalPos - m_pressGlobal));
}

void SkinnedWindow::EndWindowDrag() {
    m_moveHeld = false;
    m_dragging = false;
    ReleasedAfterHandOver();
}

Qt::Edges SkinnedWindow::EdgesAt(const QPoint& p) const {
    Qt::Edges edges;
    // Edges count only for a frameless window with its sizing border on and in the normal state; a
    // maximised or minimised window gets none.
    if (!(windowFlags() & Qt::FramelessWindowHint) || !m_sizingBorder || windowState() != Qt::WindowNoState)
        return edges;
    if (p.x() < kEdgeGrip) edges |= Qt::LeftEdge;
    if (p.x() >= width() - kEdgeGrip) edges |= Qt::RightEdge;
    if (p.y() < kEdgeGrip) edges |= Qt::TopEdge;
    // The edge bands are kEdgeGrip pixels wide: on a window 400 pixels wide, x 0 to 4 is the left
    // edge and 395 to 399 the right. A point in two bands, such as (2,2), is a corner.
    if (p.y() >= height() - kEdgeGrip) edges |= Qt::BottomEdge;
    return edges;
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    // A press with any other button, or away from the edges, goes to the default handling.
    if (event->button() != Qt::LeftButton || !edges) {
        QWidget::mousePressEvent(event);
        return;
    }
    // As with a move: the border is held, and the resize starts past the
    // drag distance.
    m_handedToManager = false;
    m_resizeHeld = edges;
    m_resizeEdges = {};
    m_resizeStartGeometry = geometry();
    // The global press point that PastDragDistance measures against.
    m_pressGlobal = event->globalPosition().toPoint();
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
    // If the left button is no longer down while held, the release was missed, so both the hold
    // and the resize end.
    if (m_resizeHeld && !(event->buttons() & Qt::LeftButton)) m_resizeHeld = m_resizeEdges = {};
    if (m_resizeHeld && !m_resizeEdges) {
        if (!PastDragDistance(event->globalPosition().toPoint())) return;
        if (HandToWindowManager(m_resizeHeld)) {
            m_resizeHeld = {};
            return;
        }
        // With no window manager available, the window resizes itself from here on.
        m_resizeEdges = m_resizeHeld;
    }
    if (m_resizeEdges) {
        const QPoint delta = event->globalPosition().toPoint() - m_pressGlobal;
        QRect g = m_resizeStartGeometry;
        // The left and top edges stop where the window would fall below its minimum: with right at
        // 799 and a minimum width of 300, the left goes no further than 499.
        if (m_resizeEdges & Qt::LeftEdge) g.setLeft(std::min(g.left() + delta.x(), g.right() - minimumWidth()));
        if (m_resizeEdges & Qt::RightEdge) g.setRight(g.right() + delta.x());
        if (m_resizeEdges & Qt::TopEdge) g.setTop(std::min(g.top() + delta.y(), g.bottom() - minimumHeight()));
        if (m_resizeEdges & Qt::BottomEdge) g.setBottom(g.bottom() + delta.y());
        setGeometry(g);
        return;
    }
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    if (edges && !m_edgeCursor) {
        m_edgeCursor = true;
        // The window's own cursor is saved once, when the pointer enters an edge band, so it can
        // be restored on leaving; unsetCursor is used if the window had none.
        m_hadOwnCursor = testAttribute(Qt::WA_SetCursor);
        m_ownCursor = cursor();
    }
    // The top-left and bottom-right corners share one diagonal cursor; the other two corners use
    // the other.
    if ((edges & (Qt::LeftEdge | Qt::TopEdge)) == (Qt::LeftEdge | Qt::TopEdge) ||
        (edges & (Qt::RightEdge | Qt::BottomEdge)) == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if ((edges & (Qt::RightEdge | Qt::TopEdge)) == (Qt::RightEdge | Qt::TopEdge) ||
             (edges & (Qt::LeftEdge | Qt::BottomEdge)) == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge)) setCursor(Qt::SizeHorCursor);
    else if (edges & (Qt::TopEdge | Qt::BottomEdge)) setCursor(Qt::SizeVerCursor);
    else if (m_edgeCursor) {
        m_edgeCursor = false;
        if (m_hadOwnCursor) setCursor(m_ownCursor);
        else unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent* event) {
    // Any release ends a held or running resize.
    m_resizeHeld = m_resizeEdges = {};
    if (event->button() == Qt::LeftButton) ReleasedAfterHandOver();
    QWidget::mouseReleaseEvent(event);
}

// ---- long jobs -------------------------------------------------------------

void SkinnedJobWindow::SetProgBarValue(double value) {
    if (!ProgBar) RaiseError(ErrNo::MemberNotFound);
    // Rounds to nearest with halves going to even by default: 42.5 shows as 42 and 43.5 as 44.
    ProgBar->setValue(static_cast<int>(std::nearbyint(value)));
}

void SkinnedJobWindow::SetProgBarMax(double maximum) {
    if (!ProgBar) RaiseError(ErrNo::MemberNotFound);
    InitialiseProgBar(ProgBar, static_cast<float>(maximum));
}

void SkinnedJobWindow::SetStatusBarCaption(const QString& text) {
    if (!LabelStatusBar) RaiseError(ErrNo::MemberNotFound);
    LabelStatusBar->setText(text);
}

void SkinnedJobWindow::SetBusyPointer(bool busy) {
    // unsetCursor clears any cursor the window had set itself, not only the wait cursor.
    if (busy) setCursor(Qt::WaitCursor);
    else unsetCursor();
}

void SkinnedJobWindow::BuildRedIndicatorAndProgBar() {
    auto* red = new SkinImage(this);
    ImageRedIndicator = red;
    red->setObjectName(QStringLiteral("ImageRedIndicator"));
    red->SetStretch(false);
    red->SetPicture(IndicatorPicture(QColor(0x7a, 0x16, 0x16), QColor(0xf7, 0xb0, 0xa8), QColor(0xc0, 0x2a, 0x22)));
    if (ImageGreenIndicator) {
        red->stackUnder(ImageGreenIndicator);
        // After these two calls the green indicator is the lowest of the window's children, with
        // the red one above it. PlaceJobFoot puts both at one spot, so the red covers the green.
        ImageGreenIndicator->lower();
    }
    if (ProgBar) {
        ProgBar->setOrientation(Qt::Vertical);
        ProgBar->setTextVisible(false);
    }
}

void SkinnedJobWindow::PlaceJobFoot(double W, double H, double progLeft, double progTop, double progHeight,
                                    double statusHeight) {
    const double statusTop = H - kStatusFromBottom;
    ResumeNext([&] {
        if (ProgBar) PlaceTwips(ProgBar, progLeft, progTop, kJobProgBarWidth, progHeight);
    });
    ResumeNext([&] {
        // For a W of 6000 twips, the status text is 5304 twips wide and starts 120 twips in.
        if (LabelStatusBar) PlaceTwips(LabelStatusBar, 120, statusTop, W - 696, statusHeight);
    });
    ResumeNext([&] {
        const int x = TwipsToPixelsX(progLeft);
        // ImageRedIndicator must exist, so BuildRedIndicatorAndProgBar has to run first. Both
        // indicators sit at the bar's left, centred in the status row's height.
        const int y = TwipsToPixelsY(statusTop) + (TwipsToPixelsY(statusHeight) - ImageRedIndicator->height()) / 2;
        ImageRedIndicator->move(x, y);
        if (ImageGreenIndicator) ImageGreenIndicator->move(x, y);
    });
}

void PlaceTwips(QWidget* control, double left, double top, double width, double height) {
    // Negative widths and heights become 0.
    control->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(std::max(0.0, width)),
                         TwipsToPixelsY(std::max(0.0, height)));
}

QPixmap IndicatorPicture(const QColor& rim, const QColor& light, const QColor& dark) {
    QImage image(11, 11, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(rim, 1));
    // The gradient is centred at (4,4) rather than the middle, so the light side is up and to the
    // left.
    QRadialGradient gradient(QPointF(4, 4), 6);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    painter.setBrush(gradient);
    // A 10-pixel circle offset by half a pixel inside the 11-pixel image, with the rest left
    // transparent.
    painter.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    return QPixmap::fromImage(image);
}
