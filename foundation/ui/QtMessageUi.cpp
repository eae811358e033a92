/*
 * Shows a program message box as a QMessageBox and maps the answer back to the Mb result codes.
 * The icon bits of the style choose the icon. The button bits choose a list of Qt buttons, each
 * paired with its result. Bits 8 to 11 choose the default button by its position in that list. The
 * box is deleted when MsgBox returns, unless its parent has already destroyed it.
 */
#include "foundation/ui/QtMessageUi.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <vector>

int QtMessageUi::MsgBox(const QString& prompt, int style, const QString& title) {
    // The box stands over the active window, which may be going while the
    // box waits (a window unloading, the program's end): the box goes with
    // it then, and declines what it asked.
    const QPointer<QMessageBox> box = new QMessageBox(QApplication::activeWindow());
    // Deleting through a null QPointer does nothing, so the guard still works when the parent has
    // already destroyed the box.
    const auto done = qScopeGuard([&] { delete box.data(); });
    box->setWindowTitle(title);
    box->setText(prompt);
    switch (style & Mb::IconMask) {
    case Mb::Critical: box->setIcon(QMessageBox::Critical); break;
    case Mb::Question: box->setIcon(QMessageBox::Question); break;
    case Mb::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case Mb::Information: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (style & Mb::ButtonsMask) {
    case Mb::OKCancel: choices = {{QMessageBox::Ok, Mb::OK}, {QMessageBox::Cancel, Mb::Cancel}}; break;
    case Mb::AbortRetryIgnore:
        choices = {{QMessageBox::Abort, Mb::Abort}, {QMessageBox::Retry, Mb::Retry}, {QMessageBox::Ignore, Mb::Ignore}};
        break;
    case Mb::YesNoCancel:
        choices = {{QMessageBox::Yes, Mb::Yes}, {QMessageBox::No, Mb::No}, {QMessageBox::Cancel, Mb::Cancel}};
        break;
    case Mb::YesNo: choices = {{QMessageBox::Yes, Mb::Yes}, {QMessageBox::No, Mb::No}}; break;
    case Mb::RetryCancel: choices = {{QMessageBox::Retry, Mb::Retry}, {QMessageBox::Cancel, Mb::Cancel}}; break;
    case Mb::YesYesToAllNoCancel:
        choices = {{QMessageBox::Yes, Mb::Yes},
                   {QMessageBox::YesToAll, Mb::YesToAll},
                   {QMessageBox::No, Mb::No},
                   {QMessageBox::Cancel, Mb::Cancel}};
        break;
    // Plain OK, also used for any unknown button style.
    default: choices = {{QMessageBox::Ok, Mb::OK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices) buttons |= c.button;
    box->setStandardButtons(buttons);
    // Bits 8 to 11 index the choices. Example: 0x100 with YesNo makes No the default; an index
    // past the list falls back to the first button.
    const size_t def = static_cast<size_t>((style & 0xF00) >> 8);
    box->setDefaultButton(choices[def < choices.size() ? def : 0].button);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box->exec());
    // The QPointer is null when the parent window was destroyed during exec; the answer is then
    // the style's declining answer, not the button returned.
    if (!box) return DecliningAnswer(style);
    for (const Choice& c : choices)
        if (c.button == pressed) return c.result;
    // Closed without a button: the box's cancel answer, else its default.
    return DefaultAnswer(style);
}
