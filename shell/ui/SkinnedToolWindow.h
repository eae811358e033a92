#pragma once
// The life cycle every tool window shares.  A tool derives from this base
// and states only what is its own: its controls and menus (BuildControls,
// BuildMenus), its shape, the steps of its load after LoadToolWindow, its
// Alt keys, its settings record (ReadSettings, WriteSettings) and the unload
// steps of its own (StopBeforeUnload, UnloadOwn).
//
// The base promises, for every tool alike:
// - the window's role is its name;
// - LoadToolWindow builds the controls and menus, holds the minimum size,
//   gives the window its built size (fixed where the shape says so), loads
//   it (texts, position, skin and cursor: this shows the window), runs the
//   window's own load steps and lays the window out;
// - the window does not close while one of its jobs runs (WindowMayClose);
// - the first unload stores the window's place, then its settings, then
//   runs the window's own steps, as one round of settings writes (the
//   windows it takes with it included) that reports what it could not
//   save in one box at most (SettingsSaveRound; the main window's after the
//   message loop has ended); a second unload does nothing;
// - F1 opens the window's own help topic (its row in foundation/ToolWindows);
// - the edit control (SetEditControl) is what the Edit menu and the Edit
//   keys serve, and its own select-all and copy keys do nothing, since the
//   Edit keys act at key-up and must act once;
// - the Alt keys a window lists (RunAltKey) act only with Alt down, and each
//   only while its control is on;
// - the window's own layout (LayoutOwnControls) runs after every resize once
//   its controls are built, never while it is minimised (a resize then is
//   laid out when the window comes back) and never from inside itself (a
//   resize the layout causes).

#include "shell/menus/ui/KeyRouter.h"
#include "shell/ui/SkinnedControls.h"
#include "shell/ui/SkinnedWindow.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QPushButton;
class ResultsListView;

class SkinnedToolWindow : public SkinnedJobWindow, public IKeyHost {
    Q_OBJECT
public:
    // ---- IKeyHost ----
    int HelpTopic() const override;
    QWidget* EditControl() const override { return m_editControl; }

    // The Stop button every tool window builds (the wrapper and its
    // standard control).
    clsButton mbuttonStop;
    QPushButton* BtnStop = nullptr;
    // Asks the running job to stop; the job polls it between files.
    virtual void BtnStop_Click() { mblnStopAll = true; }

protected:
    // The window named `name`, its role set to its name.
    SkinnedToolWindow(const QString& name, Features features, QWidget* parent);
    SkinnedToolWindow(const QString& name, QWidget* parent) : SkinnedToolWindow(name, Features{}, parent) {}

    // The window as built, in twips.  A built size of 0 leaves the size as it
    // is; `fixedSize` makes the built size the only one.
    struct Shape {
        double minHeight = 0, minWidth = 0;
        double builtWidth = 0, builtHeight = 0;
        bool fixedSize = false;
        // LoadWindow's argument: a core tool of the launcher bar.
        bool coreTool = true;
    };
    // The load, called once from the tool's constructor: the controls and
    // menus, the shape, PrepareLoad, LoadWindow, then `ownSteps` (the
    // window's own steps of its load, each run by the caller under
    // ResumeNext), and last the window's first layout.
    void LoadToolWindow(const Shape& shape, const std::function<void()>& ownSteps = {});
    // The window's controls and menus (called by LoadToolWindow).
    virtual void BuildControls() = 0;
    virtual void BuildMenus() {}
    // Runs after the sizing, just before LoadWindow.
    virtual void PrepareLoad() {}

    // The window's own layout after a resize (see the promise above).
    void LayoutControls() final;
    virtual void LayoutOwnControls() {}
    // The top of the window's body in twips: `builtTop`, or lower where the
    // menu bar, wherever the dressing put it, ends less than `gap` above it.
    double BodyTop(double builtTop, double gap) const;

    // One Alt key of the window: Alt plus `keyCode` (the letter's or digit's
    // character) runs `act` while `on` holds.  PressKey presses a skinned
    // control while it is enabled; FocusKey moves the focus to a box while it
    // is enabled and shown.
    struct AltKey {
        int keyCode;
        std::function<bool()> on;
        std::function<void()> act;
    };
    static AltKey PressKey(int keyCode, const clsSkinnedControl& control, std::function<void()> press);
    static AltKey FocusKey(int keyCode, QWidget* box);
    // With Alt down, runs the first of `keys` for KeyCode that is on; without
    // Alt nothing (F1 is the key router's).
    static void RunAltKey(int KeyCode, int Shift, std::initializer_list<AltKey> keys);
    // Moves the focus to `box` as a shortcut does, while it is enabled and shown.
    static void FocusByKey(QWidget* box);

    // Makes `control` the edit control and filters its events (after the
    // window's filters already on it, before those installed later).
    void SetEditControl(QWidget* control);

    // The unload-query handler: refuses while a job of the window runs.
    void QueryUnload(bool& cancel) override;
    // The unload handler: the first call stops the window's own work, stores
    // the place and the settings and runs the window's own unload steps.
    void FormUnload() override;
    // Whether the window has unloaded.
    bool Unloaded() const { return m_unloaded; }
    // Runs first at unload, before the place and settings are stored.
    virtual void StopBeforeUnload() {}
    // The window's settings record through its settings pair: the window
    // reads it where its load needs it; the unload writes it.  None here.
    virtual void ReadSettings() {}
    virtual void WriteSettings() {}
    // The window's own unload steps, after its settings are stored.
    virtual void UnloadOwn() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_editControl;
    bool m_unloaded = false;
    bool m_built = false;
    bool m_inLayout = false;
};

// A core tool window: the label menus (File, Edit, Tools, Actions, Help) over
// its edit control.  The base declares the File and Actions menus and the
// items more than one window has alike (each window builds them, with
// NewMenu and AddMenuItem, and states its other items), and answers the
// label menus' protocol:
// - a click on a label readies its menu (Edit for the edit control, Tools
//   for the running jobs, Actions through ActionsMenuRootSelect where the
//   window has an Actions menu) and pops it up;
// - an Edit item acts on the edit control;
// - File > Exit unloads the window;
// - the maker's logo, where the window shows one (BuildMakerLogo), plays its
//   sound and opens the maker's web site when clicked;
// - the window's list (WireList) pops up the Actions menu, readied, on the
//   right button and shows the context-menu mark while it has the focus.
// A window overrides only what it does differently.
class SkinnedMenuToolWindow : public SkinnedToolWindow, public IMenuHost {
    Q_OBJECT
public:
    QMenu* mnuFile = nullptr;
    QAction* mnuFileExit = nullptr;
    // Null where the window has no Actions menu (or no such item).
    QMenu* mnuActions = nullptr;
    QAction* mnuActionsFileInfo = nullptr;
    QAction* mnuActionsPlay = nullptr;
    // The maker's logo (null where the window shows none).
    SkinImage* ImageBrellick = nullptr;

    // ---- IMenuHost ----
    void LabelMenu_Click(int Index) override;
    void mnuEdit_Click(int Index) override;
    void mnuFileExit_Click() override;
    // Sets the Actions items' enabled states for the window as it is.
    virtual void ActionsMenuRootSelect() {}
    // The selected row's file: its File Information window, its player.
    virtual void mnuActionsFileInfo_Click() {}
    virtual void mnuActionsPlay_Click() {}
    void ImageBrellick_Click();

protected:
    using SkinnedToolWindow::SkinnedToolWindow;
    // A menu of the window's own named `name` (a label's menu or a submenu).
    QMenu* NewMenu(const QString& name);
    // An item named `name` at the end of `menu`; choosing it runs `command`
    // under ResumeNext.
    QAction* AddMenuItem(QMenu* menu, const QString& name, std::function<void()> command);
    // Ends the File menu (label 0's): after the window's own items a
    // separator (named `gapName`, where given), then Exit.
    void AddFileExit(const QString& gapName = QString());
    // The Actions menu (label 3's), opening with File Information, Play and a
    // separator (named `gapName`, where given); the window's own items follow.
    void BuildActionsMenu(const QString& gapName = QString());

    // How the window's list is wired: the right button pops up the Actions
    // menu and a change of focus shows or hides the context-menu mark, both
    // only while `hasRows` holds (where given).  Where given, a double click
    // on a selected row runs `open` and files dropped on the list go to
    // `drop`; with `sortsByColumn` a click on a column header sorts by it.
    struct ListWiring {
        std::function<bool()> hasRows = {};
        std::function<void()> open = {};
        std::function<void(const QStringList&)> drop = {};
        bool sortsByColumn = false;
    };
    void WireList(ResultsListView* list, const ListWiring& wiring);
    // The maker's logo, ImageBrellick, showing `picture` stretched.
    void BuildMakerLogo(const QPixmap& picture);
    // The texts every core window shows alike: its caption, the status line's
    // help hint, and the shared items' texts (File > Exit, with its key where
    // `keyHints`; Actions' File Information and Play where the window has them).
    void InitialiseSharedTexts(const QString& caption, bool keyHints = true);
};
