// The splash window as the start procedure shows it: modal, on top, and
// closed by itself when its time is up or its picture is clicked.

#include "shell/ui/Splash.h"
#include "shell/ui/SkinWidgets.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

TEST(SplashWindow, ClosesItselfWhenItsTimeIsUp) {
    ScriptedUi ui;
    {
        // On its own monotonic clock it stays at least its time.
        SplashScreen splash(nullptr, {}, 300);
        EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(splash.LabelPlatform->font().pointSize(), 12);
        EXPECT_TRUE(splash.LabelPlatform->font().bold());
        QElapsedTimer timer;
        timer.start();
        // (One still there after a minute is closed by the test, a fault.)
        bool closedByTest = false;
        QTimer::singleShot(60000, &splash, [&] {
            closedByTest = true;
            splash.done(0);
        });
        splash.exec();  // returns only when the window has closed itself
        EXPECT_GE(timer.elapsed(), 290);
        EXPECT_FALSE(closedByTest) << "it did not close itself";
    }
    {
        // On a clock of the test's: still there when the window looks at a
        // clock 1 ms short of its time, closed by itself at its time, with
        // no click.
        int64_t now = 0;
        int asked = 0;
        int askedAtLastMoment = 0;
        SplashScreen splash(
            nullptr,
            [&] {
                ++asked;
                return now;
            },
            300);
        QTimer clockHand;
        QObject::connect(&clockHand, &QTimer::timeout, &splash, [&] {
            if (!splash.Wait().Started()) return;
            if (now == 0) {
                now = 299;
                askedAtLastMoment = asked;
            } else if (now == 299 && asked > askedAtLastMoment) {
                EXPECT_TRUE(splash.isVisible());
                now = 300;
            }
        });
        clockHand.start(10);
        QElapsedTimer fault;
        fault.start();
        QObject::connect(&clockHand, &QTimer::timeout, &splash, [&] {
            if (!fault.hasExpired(60000)) return;
            ADD_FAILURE() << "it did not close itself";
            splash.done(0);
        });
        splash.exec();
        EXPECT_EQ(now, 300) << "closed before its time";
        EXPECT_FALSE(splash.isVisible());
    }
    EXPECT_TRUE(ui.shown.empty());
}

TEST(SplashWindow, AClickOnThePictureClosesItAtOnceAndEscapeDoesNot) {
    ScriptedUi ui;
    // A clock that stands still: the time is never up, so only the click
    // can end the wait.
    SplashScreen splash(
        nullptr, [] { return int64_t(0); }, 60000);
    // Once the window waits: Escape, which leaves it there, then the click.
    bool clicked = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &splash, [&] {
        if (clicked || !splash.Wait().Started()) return;
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&splash, &escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(splash.isVisible());
        clicked = true;
        emit splash.ImageBackground->Click();
    });
    user.start(10);
    splash.exec();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashWindow, WaitsOnTheClockAndNotOnAClickBeforeItsActivation) {
    int64_t now = 0;
    SplashScreen splash(nullptr, [&] { return now; });
    splash.ImageBackground_Click();  // not yet shown: no effect on the wait
    splash.Form_Activate();
    splash.show();
    now = 3999;
    splash.CheckTimeUp();
    EXPECT_TRUE(splash.isVisible());
    now = 4000;
    splash.CheckTimeUp();
    EXPECT_FALSE(splash.isVisible());
}
