#pragma once
// Acting on a modal dialog from a window test: the action runs from inside
// the dialog's own event loop once the dialog is up, so a test can look at a
// real dialog and then close or answer it as the user would.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

// Runs `act` on the next modal dialog other than `outer`, once it shows,
// however long the work before it takes (after a minute without one, the
// test fails).
inline void OnNextModal(std::function<void(QDialog&)> act, QWidget* outer = nullptr,
                        std::shared_ptr<QDeadlineTimer> bound = nullptr) {
    const bool first = !bound;
    if (first) bound = std::make_shared<QDeadlineTimer>(60000);
    QTimer::singleShot(first ? 0 : 20, [act = std::move(act), outer, bound]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog != outer && dialog->isVisible()) {
            act(*dialog);
        } else if (!bound->hasExpired()) {
            OnNextModal(std::move(act), outer, std::move(bound));
        } else {
            ADD_FAILURE() << "no dialog came up";
        }
    });
}

// Closes the next modal dialog (other than `outer`) as its close box would.
inline void CloseNextModal(QWidget* outer = nullptr) {
    OnNextModal([](QDialog& d) { d.close(); }, outer);
}
