/*
 * Runs the shared life cycle of tool windows and, in the menu variant, wires up the label menus,
 * the list views and the logo. LoadToolWindow calls the build hooks, sets the size, then calls
 * PrepareLoad, LoadWindow and the tool's own steps, and finishes with the first layout.
 * LayoutControls passes to LayoutOwnControls only when the m_built and m_inLayout flags allow it.
 * Alt keys are plain records that RunAltKey tests in list order. The menu class fills the File and
 * Actions menus, registers them with the label row through SetLabelMenuPopup, and sends every item
 * and list signal through ResumeNext.
 */
#include "shell/ui/SkinnedToolWindow.h"

#include "foundation/Errors.h"
#include "foundation/LongJob.h"
#include "foundation/ToolWindows.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "foundation/SharedServices.h"
#include "foundation/Twips.h"
#include "foundation/ui/ResultsListView.h"
#include "shell/edit/ui/EditCommands.h"
#include "shell/menus/KeyboardState.h"
#include "shell/menus/ui/Menus.h"
#include "shell/ui/ControlUtils.h"
#include "shell/ui/SkinnedControls.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <algorithm>

SkinnedToolWindow::SkinnedToolWindow(const QString& name, Features features, QWidget* parent)
    : SkinnedJobWindow(name, features, parent) {
    // The base constructor has already set the object name to `name`, so the role copies it.
    setWindowRole(objectName());
}

int SkinnedToolWindow::HelpTopic() const { return ToolWindow(objectName()).helpTopic; }

void SkinnedToolWindow::LoadToolWindow(const Shape& shape, const std::function<void()>& ownSteps) {
    BuildControls();
    BuildMenus();
    // This is set only after both build hooks return, so a resize during building never reaches
    // LayoutOwnControls.
    m_built = true;
    SetMinimumSizeTwips(shape.minHeight, shape.minWidth);
    // Both sizes must be positive: a shape of 4800 by 0 keeps the current size.
    if (shape.builtWidth > 0 && shape.builtHeight > 0) {
        const int width = TwipsToPixelsX(shape.builtWidth);
        const int height = TwipsToPixelsY(shape.builtHeight);
        if (shape.fixedSize) setFixedSize(width, height);
        else resize(width, height);
    }
    PrepareLoad();
    // Texts, position, skin and cursor (this shows the window).
    LoadWindow(shape.coreTool);
    if (ownSteps) ownSteps();
    // The first layout comes after the tool's own steps, so it sees what they set up.
    ResumeNext([&] { LayoutControls(); });
}

void SkinnedToolWindow::LayoutControls() {
    // A minimised window is skipped here, and the base repeats the resize steps when the window
    // comes back. Re-entry is refused, so a resize that LayoutOwnControls causes does not lay out
    // again.
    if (m_inLayout || isMinimized() || !m_built) return;
    m_inLayout = true;
    // The guard clears the flag on every exit, including an exception out of LayoutOwnControls, so
    // later layouts are not blocked.
    const auto release = qScopeGuard([&] { m_inLayout = false; });
    LayoutOwnControls();
}

double SkinnedToolWindow::BodyTop(double builtTop, double gap) const {
    if (!LabelMenu[0]) return builtTop;
    // QRect's bottom() is the last row, so +1 is the first row below the labels. If the labels end
    // at 700 twips and gap is 90, a builtTop of 600 becomes 790 and one of 900 stays 900.
    return std::max(builtTop, PixelsToTwipsY(LabelMenu[0]->geometry().bottom() + 1) + gap);
}

SkinnedToolWindow::AltKey SkinnedToolWindow::PressKey(int keyCode, const clsSkinnedControl& control,
                                                      std::function<void()> press) {
    // The control is captured by reference, so the key must be used while the control lives, as in
    // a RunAltKey list built on the spot.
    return {keyCode, [&control] { return control.Enabled(); }, std::move(press)};
}

SkinnedToolWindow::AltKey SkinnedToolWindow::FocusKey(int keyCode, QWidget* box) {
    return {keyCode, [box] { return box->isEnabled() && box->isVisible(); }, [box] { FocusByKey(box); }};
}

void SkinnedToolWindow::RunAltKey(int KeyCode, int Shift, std::initializer_list<AltKey> keys) {
    // Alt is tested as one bit, so Alt together with Ctrl or Shift still passes.
    if (!(Shift & ShiftBit::Alt)) return;
    for (const AltKey& key : keys) {
        // A key that is off does not end the search: of two keys with the same code, the second
        // runs when the first one's control is disabled.
        if (key.keyCode != KeyCode || !key.on()) continue;
        key.act();
        return;
    }
}

void SkinnedToolWindow::FocusByKey(QWidget* box) {
    if (box->isEnabled() && box->isVisible()) box->setFocus(Qt::ShortcutFocusReason);
}

void SkinnedToolWindow::SetEditControl(QWidget* control) {
    m_editControl = control;
    // m_editControl is a QPointer and reads null once the control is destroyed; eventFilter then
    // passes everything on.
    control->installEventFilter(this);
}

void SkinnedToolWindow::QueryUnload(bool& cancel) {
    // This only ever sets cancel, so a refusal made earlier is kept.
    if (!WindowMayClose(this)) cancel = true;
}

void SkinnedToolWindow::FormUnload() {
    // The close event and an explicit unload can both arrive; only the first one does the work.
    if (m_unloaded) return;
    m_unloaded = true;
    // What this window stores, and what the windows it takes with it store
    // (every window, for the main window, whose unload ends the program),
    // fails with one box at most.
    SettingsSaveRound saving(Name() == WindowNames::ScanningCentre ? SettingsSaveRound::Report::AfterMessageLoop
                                                                   : SettingsSaveRound::Report::AtItsEnd);
    // The round opened above lasts until this function returns, so the stop, the place, the
    // settings and UnloadOwn all write inside it.
    StopBeforeUnload();
    ResumeNext([&] { WriteWindowPos(this); });
    ResumeNext([&] { WriteSettings(); });
    UnloadOwn();
}

bool SkinnedToolWindow::eventFilter(QObject* watched, QEvent* event) {
    if (m_editControl && watched == m_editControl && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the key press, so the control never sees it; every other event
        // goes to the base filter.
        if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy)) return true;
    }
    return SkinnedJobWindow::eventFilter(watched, event);
}

// ---- the label menus ----------------------------------------------------------------

void SkinnedMenuToolWindow::LabelMenu_Click(int Index) {
    std::function<void()> actions;
    // This stays empty without an Actions menu, so LabelMenuClick gets no readying step.
    if (mnuActions) actions = [this] { ActionsMenuRootSelect(); };
    LabelMenuClick(this, Index, EditControl(), actions);
}

void SkinnedMenuToolWindow::mnuEdit_Click(int Index) {
    ResumeNext([&] { EditMenuItemSelect(Index, EditControl()); });
}

void SkinnedMenuToolWindow::mnuFileExit_Click() { FileExitClick(this); }

QMenu* SkinnedMenuToolWindow::NewMenu(const QString& name) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    return menu;
}

QAction* SkinnedMenuToolWindow::AddMenuItem(QMenu* menu, const QString& name, std::function<void()> command) {
    // The text starts empty; captions are set later, as InitialiseSharedTexts does for the shared
    // items.
    QAction* action = menu->addAction(QString());
    action->setObjectName(name);
    // The command is moved into the connection and lives as long as the action; each trigger runs
    // it under ResumeNext.
    connect(action, &QAction::triggered, this, [command = std::move(command)] { ResumeNext(command); });
    return action;
}

void SkinnedMenuToolWindow::AddFileExit(const QString& gapName) {
    // A separator is added only after the window's own items, so a File menu holding just Exit has
    // none.
    if (!mnuFile->isEmpty()) mnuFile->addSeparator()->setObjectName(gapName);
    mnuFileExit = AddMenuItem(mnuFile, "mnuFileExit", [this] { mnuFileExit_Click(); });
    // Label 0 has no built-in menu, so PopupLabelMenu shows the one registered here.
    SetLabelMenuPopup(0, mnuFile);
}

void SkinnedMenuToolWindow::BuildActionsMenu(const QString& gapName) {
    mnuActions = NewMenu("mnuActions");
    mnuActionsFileInfo = AddMenuItem(mnuActions, "mnuActionsFileInfo", [this] { mnuActionsFileInfo_Click(); });
    mnuActionsPlay = AddMenuItem(mnuActions, "mnuActionsPlay", [this] { mnuActionsPlay_Click(); });
    mnuActions->addSeparator()->setObjectName(gapName);
    SetLabelMenuPopup(3, mnuActions);
}

void SkinnedMenuToolWindow::WireList(ResultsListView* list, const ListWiring& wiring) {
    // Without a hasRows test, the list always counts as having rows.
    const std::function<bool()> hasRows = wiring.hasRows ? wiring.hasRows : [] { return true; };
    if (wiring.sortsByColumn)
        connect(list, &ResultsListView::ColumnClicked, this,
                [list](int column) { ResumeNext([&] { ChangeSortColumn(list, column + 1); }); });
    connect(list, &ResultsListView::FocusChanged, this,
            [this, hasRows](bool focus) { ResumeNext([&] { ShowContextMenuIndicator(this, focus && hasRows()); }); });
    if (wiring.open)
        connect(list, &ResultsListView::RowDoubleClicked, this, [list, open = wiring.open] {
            ResumeNext([&] {
                // A double click that leaves no row selected does nothing.
                if (ListItemSelected(list)) open();
            });
        });
    connect(list, &ResultsListView::RightButtonUp, this, [this, hasRows](const QPoint& at) {
        if (!hasRows()) return;
        // The items' states are set first, so the menu opens with them up to date; exec then
        // blocks until the menu closes.
        ResumeNext([&] { ActionsMenuRootSelect(); });
        ResumeNext([&] { mnuActions->exec(at); });
    });
    if (wiring.drop)
        connect(list, &ResultsListView::FilesDropped, this,
                [drop = wiring.drop](const QStringList& files) { ResumeNext([&] { drop(files); }); });
}

void SkinnedMenuToolWindow::BuildMakerLogo(const QPixmap& picture) {
    ImageBrellick = new SkinImage(this);
    ImageBrellick->setObjectName(QStringLiteral("ImageBrellick"));
    ImageBrellick->SetStretch(true);
    ImageBrellick->SetPicture(picture);
    ImageBrellick->setCursor(Qt::PointingHandCursor);
    connect(ImageBrellick, &SkinImage::Click, this, [this] { ResumeNext([&] { ImageBrellick_Click(); }); });
}

void SkinnedMenuToolWindow::ImageBrellick_Click() {
    // The sound plays first and the page opens after it, as two separate steps.
    ResumeNext([&] { PlayResourceSound(101); });
    ResumeNext([&] { OpenOrShowWhere(kMakerHomePage); });
}

void SkinnedMenuToolWindow::InitialiseSharedTexts(const QString& caption, bool keyHints) {
    SetCaption(caption);
    if (LabelStatusBar) LabelStatusBar->setText(GetResourceString(TextId::Scan::ForHelpPressF1));
    // Text after the tab shows in the menu's shortcut column but binds no key. mnuFileExit must
    // already exist, so AddFileExit has to run first.
    mnuFileExit->setText(GetResourceString(TextId::Menu::Exit) + (keyHints ? QStringLiteral("\tCtrl+Q") : QString()));
    if (mnuActionsFileInfo) mnuActionsFileInfo->setText(GetResourceString(TextId::Menu::FileInformation));
    if (mnuActionsPlay) mnuActionsPlay->setText(GetResourceString(TextId::Menu::Play));
}
