#include "shell/start/ui/ProgramEnd.h"

#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "foundation/SettingsStore.h"
#include "foundation/WindowProtocol.h"
#include "shell/ui/SkinnedToolWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

int g_signalSocket[2] = {-1, -1};
bool g_messageLoopRunning = false;
bool g_endPending = false;
bool g_ending = false;

// A box asked while the program ends: not shown, its text on standard error,
// and the answer that declines what it asks.
class DecliningMessageUi final : public IMessageUi {
public:
    int MsgBox(const QString& prompt, int style, const QString& title) override {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(title), qPrintable(prompt));
        std::fflush(stderr);
        return DecliningAnswer(style);
    }
};
DecliningMessageUi g_decliningUi;

// The same answer for a box or dialog already open: its declining button,
// else a rejection, else a close.
void Decline(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        for (const QMessageBox::StandardButton which :
             {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Ok}) {
            if (QAbstractButton* button = box->button(which)) {
                button->click();
                return;
            }
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    else modal->close();
}

void DeclineWhatIsOpen() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    // Each modal window once: one that will not close must not hold the end.
    QList<QPointer<QWidget>> modals;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isModal()) modals << window;
    for (const QPointer<QWidget>& modal : modals)
        if (modal && modal->isVisible()) Decline(modal);
}

bool AnyJobRuns() {
    for (IToolWindow* window : WindowRegistry::Loaded()) {
        const auto* host = dynamic_cast<ILongJobHost*>(window);
        if (host && host->mblnProcessRunning) return true;
    }
    return false;
}

// Each running job's window stops it as its Stop button does.
void PressStop() {
    for (IToolWindow* window : WindowRegistry::Loaded()) {
        auto* host = dynamic_cast<ILongJobHost*>(window);
        if (!host || !host->mblnProcessRunning) continue;
        if (auto* tool = dynamic_cast<SkinnedToolWindow*>(window)) ResumeNext([&] { tool->BtnStop_Click(); });
        else host->mblnStopAll = true;
    }
}

// The program's own Exit, once no job runs: the main window unloads every
// window (each saving its settings) and ends the message loop.
void ExitOnceIdle() {
    if (AnyJobRuns()) {
        DeclineWhatIsOpen();
        QTimer::singleShot(50, qApp, &ExitOnceIdle);
        return;
    }
    if (IToolWindow* main = WindowRegistry::Find(WindowNames::ScanningCentre))
        ResumeNext([&] { main->UnloadWindow(); });
    // The end comes whatever a window's unload did.
    if (WindowRegistry::Find(WindowNames::ScanningCentre)) QCoreApplication::quit();
}

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalSocket[0], &byte, 1);
    errno = saved;
}

}  // namespace

void EndAsTheSessionEnds() {
    if (!g_messageLoopRunning) {
        g_endPending = true;
        return;
    }
    if (g_ending) {
        PressStop();
        return;
    }
    g_ending = true;
    SetMessageUi(&g_decliningUi);
    PressStop();
    DeclineWhatIsOpen();
    // From the message loop itself: the jobs' handlers, and the boxes just
    // declined, return first.
    QTimer::singleShot(0, qApp, &ExitOnceIdle);
}

void MessageLoopRuns() {
    g_messageLoopRunning = true;
    if (std::exchange(g_endPending, false)) QTimer::singleShot(0, qApp, &EndAsTheSessionEnds);
}

int RunMessageLoop() {
    MessageLoopRuns();
    const int rc = QApplication::exec();
    ShowHeldSettingsReport();
    return rc;
}

void InstallEndSignals(QObject* owner) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalSocket) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char bytes[16];
        while (::read(g_signalSocket[1], bytes, sizeof bytes) > 0) {
        }
        EndAsTheSessionEnds();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}
