#pragma once
// What the option dialogs share.
//
// Closing: however one closes (OK, Cancel, the close box), its place on the
// screen is stored once, and from then on it knows it is closing, so checks
// that run when a box loses the focus stay quiet while the dialog goes.
// What OK stores is said in one box where it cannot be stored, and that box
// says the earlier options stay in force: a dialog's OK then leaves the
// options in force as they were (it reads nothing again from the store).
//
// Building: the named OK button (the default button) and Cancel button,
// whose clicks run OKButton_Click and CancelButton_Click under ResumeNext,
// and their row at the dialog's right; every control reporting its events to
// the dialog's event filter; the size the dialog's layout decides once its
// controls hold what they show, and its place for that size, so that it
// opens at that size and place, its title bar on the screen.
//
// Keys: a key counts once, where it arrived (the focused control, or the
// dialog without one; a control that ignores a key passes it on to its
// parents), and goes on to the help, which opens topic HelpTopicOf of that
// control on F1.

#include "foundation/Errors.h"

#include <QDialog>
#include <functional>

class QCloseEvent;
class QHBoxLayout;
class QKeyEvent;
class QPushButton;

class OptionDialogBase : public QDialog {
public:
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // Checks, stores and closes: each dialog's own.
    virtual void OKButton_Click() = 0;
    // Leaves without storing anything but the dialog's place.
    void CancelButton_Click();
    // The help topic F1 opens on `control` (0 or less: none).
    virtual int HelpTopicOf(const QWidget* control) const = 0;
    // The dialog's captions and tool tips.
    virtual void InitialiseDialogText() = 0;

protected:
    // A modal dialog named `name`.
    OptionDialogBase(QWidget* parent, const QString& name);
    // The dialog's controls and their layout.
    virtual void BuildControls() = 0;
    // The load of a dialog of fixed size, from its constructor: its controls,
    // its texts (under ResumeNext), what `fill` puts in them (the entries of
    // its lists and boxes, the stored settings), then FixSizeAndPlace.
    void LoadFixedSize(const std::function<void()>& fill = {});
    // OKButton and CancelButton.  Cancel becomes the default button while it
    // has the focus only where `cancelTakesEnter` says so.
    void BuildOkCancel(bool cancelTakesEnter = false);
    // A row with OK and Cancel at its right end.
    QHBoxLayout* OkCancelRow() const;
    // Every control built so far (and, with `dialogToo`, the dialog itself)
    // reports its events to eventFilter.
    void WatchControls(bool dialogToo = true);
    // The dialog's layout fixes its size (its combo boxes as wide as their
    // entries make them when shown), and its stored place places it.
    void FixSizeAndPlace();
    // For eventFilter: the key press `event` where it arrived, passed on to
    // the help; null for any other event.
    QKeyEvent* HelpKey(QObject* watched, QEvent* event);

    // Stores the place once; later calls do nothing.
    void Unload();
    // What a dialog lets go of besides, once, as it unloads.
    virtual void Unloading() {}
    bool Unloaded() const { return m_unloaded; }
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_unloaded = false;
};

// Shows a new `Dialog` over `parent` modally and returns when it has closed;
// an error is shown in the error box.
template <typename Dialog>
void ExecOptionDialog(QWidget* parent) {
    try {
        Dialog dialog(parent);
        dialog.exec();
    } catch (...) {
        DisplayErrorMessage();
    }
}
