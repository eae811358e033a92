#pragma once
// What every page of the Options dialog is (options/ui/OptionsDialog.h): a
// widget of the dialog's page stack that builds its own controls in its
// constructor, sets their captions and tool tips (InitialiseText), moves its
// option group's values between its controls and the dialog's settings
// record, and answers the events of its own controls that the dialog's event
// filter passes on (ControlEvent).  A page keeps its own working state (a
// rule list, the column lists); the dialog composes the five pages, runs
// the loading and OK, and never reaches into a page's controls but through
// what the page offers.
//
// A page is built with the dialog as its first parent (the dialog's stack
// takes it over), so its controls come in the dialog's focus order where the
// page is built; the dialogs a page opens (font, colours, headers, advanced
// options) belong to the Options dialog, not to the page.

#include <QWidget>

class OptionDialogBase;
class QEvent;

class OptionsPage : public QWidget {
public:
    // An event of one of the page's controls: a mouse button's release or a
    // focus loss as it comes, a key press where it arrived once the help has
    // had it.  True: the page used it up.
    virtual bool ControlEvent(QObject* watched, QEvent* event);

protected:
    explicit OptionsPage(OptionDialogBase& dialog);
    // The Options dialog: the owner of what a page opens, and its OK and Cancel.
    OptionDialogBase& m_dialog;
};
