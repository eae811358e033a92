#pragma once
// Waiting in a window test for what a key or a click set going to have run:
// a button's access key presses the button and clicks it a moment later (Qt
// shows its pressed look first, then clicks it from a timer), and handlers
// post events of their own.  SettleClicks() handles events until no button
// of the program is held down with its click still to come and no posted
// event waits, so a test looks at the state after every click its key led
// to, the second, wrong one included, however busy the machine is.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

// Whether a shown button of the program is down with its click still to
// come.
inline bool AClickIsPending() {
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isDown() && button->isVisible())
            return true;
    return false;
}

// Handles events until no click is pending and the posted events are
// handled.  A button held down by a test's own mouse press never comes up:
// after a minute, the test fails.
inline void SettleClicks() {
    QElapsedTimer bound;
    bound.start();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!AClickIsPending()) return;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    } while (bound.elapsed() < 60000);
    ADD_FAILURE() << "a button stayed down";
}
