#pragma once
// The launcher bar ("the Integrator panel"): one caption per tool window, a
// description of the tool under the pointer, an Options button with a
// pop-up of the option pages, an Exit button that closes the main window, and
// a Stay On Top box remembered between runs ("Integrator"/"StayOnTop").  It
// has no skin, no menu bar and no close command; it stays loaded until the
// main window's unload unloads every window.
//
// While the box is ticked the bar stays above other windows, except the
// program's windows it would hide: it leaves the topmost band for as long as
// a modal dialog or box is open, a window is maximised (or full screen) on
// its screen, or a shown window lies partly under it (where the screen is too
// small to hold both apart), and those windows come over it; so no button,
// box or list of theirs is kept under the bar.  Whenever the bar itself is
// brought to the front (at the end of start-up, by ShowWindow, or as it
// leaves the topmost band) those windows come back over it, in the order
// they were stacked, and the bar is not activated over them.

#include "foundation/WindowProtocol.h"
#include "shell/menus/ui/KeyRouter.h"

#include <QEvent>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <array>

class QAction;
class QMenu;
class SkinImage;
class SkinLabel;

class FormIntegrator : public QWidget, public IToolWindow, public ISkinHost, public IKeyHost {
    Q_OBJECT
public:
    explicit FormIntegrator(QWidget* parent = nullptr);
    ~FormIntegrator() override;

    // The loaded bar, or null.
    static FormIntegrator* Instance();

    // 1 while the bar stays on top (box checked), 0 otherwise.
    int16_t mintCheckStayOnTop = 0;
    // Toggles the stay-on-top state (the box's click).
    void CheckStayOnTop_Click();
    // Shows the box face for the current value, then toggles once (see
    // ReadIntegratorSettings, which stores the opposite first).
    void UpdateSkinControls() override;
    // Puts the bar in the topmost band, or takes it out, as the box and the
    // windows it gives way to say (a modal dialog that lowered the bar calls
    // this when it closes).
    void ApplyStayOnTop();

    // ---- IToolWindow ----
    QString Name() const override { return objectName(); }
    QString Caption() const override { return windowTitle(); }
    void ShowWindow() override;
    // Unloading is for the program's end only (the bar has no close command).
    void UnloadWindow() override;

    // ---- IKeyHost ----
    int HelpTopic() const override { return ToolWindow(WindowNames::Integrator).helpTopic; }
    // Alt+O the Options pop-up, Alt+X Exit, Alt+S Stay On Top.
    void ProcessShortcutKeys(int keyCode, int shift) override;

    // ---- controls ----
    SkinImage* ImageBackground = nullptr;
    // Elements 0, 2, 3, 4, 5, 6 (there is no element 1): the Tools item numbers.
    std::array<SkinLabel*, 7> LabelTool{};
    SkinLabel* LabelToolName = nullptr;
    SkinLabel* LabelInfo = nullptr;
    SkinImage* BtnOptions = nullptr;
    SkinLabel* LabelOptions = nullptr;
    SkinImage* BtnExit = nullptr;
    SkinLabel* LabelExit = nullptr;
    SkinImage* CheckStayOnTop = nullptr;
    SkinLabel* LabelStayOnTop = nullptr;
    QPixmap ImageOptionsUP, ImageOptionsDN, ImageExitUP, ImageExitDN, ImageCheckON, ImageCheckOFF;
    QMenu* mnuOptionsRoot = nullptr;
    std::array<QAction*, 5> mnuOptions{};  // elements 1 to 4
    QAction* mnuOptionsEncoderDecoder = nullptr;
    QAction* mnuOptionsGap1 = nullptr;
    QAction* mnuOptionsPreferences = nullptr;

    // ---- event handlers, public so the keyboard and tests reach them ----
    void LabelTool_Click(int Index);
    void LabelTool_MouseMove(int Index);
    void ImageBackground_MouseMove();
    void BtnOptions_Click();
    void LabelOptions_Click();
    void BtnExit_Click();
    void LabelExit_Click();
    void BtnOptions_MouseDown(int Button);
    void BtnOptions_MouseUp();
    void BtnExit_MouseDown(int Button);
    void BtnExit_MouseUp();
    void LabelStayOnTop_Click();
    void mnuOptions_Click(int Index);
    void mnuOptionsEncoderDecoder_Click();
    void mnuOptionsPreferences_Click();

    // The caption colours of the design.
    static QColor ToolColour() { return QColor(192, 0, 0); }
    static QColor ToolHighlightColour() { return QColor(255, 0, 0); }
    static QColor ButtonCaptionColour() { return QColor(0, 0, 128); }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Gives way as the bar is raised.
    bool event(QEvent* event) override;
    // Notes windows being maximised, restored, shown and hidden.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormLoad();
    void InitialiseDialogText();
    void FitToolCaptions();
    void FormUnload();
    void BuildControls();
    // The shown windows the bar must not stay above: modal dialogs and
    // boxes, maximised or full-screen windows on its screen, and windows that
    // lie partly under it; `hiding` (a window being hidden) does not count.
    QList<QWidget*> WindowsToGiveWayTo(const QWidget* hiding = nullptr) const;
    void ApplyStayOnTop(const QWidget* hiding);
    // Brings `windows` over the bar, keeping their stacking order, the modal
    // ones last.
    void RaiseOverTheBar(QList<QWidget*> windows);
    // Notes the order in which the shown windows were shown, raised or
    // activated.
    void NoteStacking(QWidget* window, QEvent::Type type);
    bool m_unloading = false;
    bool m_unloaded = false;
    // Set while the bar changes its own band (the raise that comes with it
    // is answered there).
    bool m_changingBand = false;
    // The shown windows, back to front, as far as the program saw them come
    // forward; only compared, never followed.
    QList<const QWidget*> m_stacking;
};

// The bar's settings: "Integrator"/"StayOnTop" (1 on top, the default).
void ReadIntegratorSettings();
void WriteIntegratorSettings();
