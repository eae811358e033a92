#include "foundation/DesktopServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QMouseEvent>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <optional>

namespace {

// Reachability from the platform's network-information backend when one
// exists and knows the state; otherwise "some interface other than loopback
// is up and has an address".
bool MachineIsOnline() {
    static const bool backend = QNetworkInformation::loadDefaultBackend();
    if (backend) {
        if (QNetworkInformation* info = QNetworkInformation::instance()) {
            const auto reachability = info->reachability();
            if (reachability != QNetworkInformation::Reachability::Unknown)
                return reachability == QNetworkInformation::Reachability::Online;
        }
    }
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (!iface.addressEntries().isEmpty()) return true;
    }
    return false;
}

// How long the desktop's opener may take to answer.  An opener that runs the
// browser it found and waits for it to end is still running then: the
// browser has started.
constexpr int kOpenerAnswerMs = 2000;
int g_openerAnswerMs = kOpenerAnswerMs;
// How long after the request an opener's failure still means that nothing
// could open the page (an opener looking through its list of browsers on a
// slow machine), rather than a browser the user worked with ending badly.
constexpr qint64 kLateFailureMs = 20000;

// While the opener's answer is awaited in an event loop of its own, the
// user's clicks, keys, wheel turns, drags, drops and close requests reaching
// the program's windows in that loop are dropped: the command that asked is
// half done, and input kept for later would reach it, or the box it may
// still show, once the answer is in.  Painting, timers and the window
// system's other events go on, and so does the input of a box opened
// meanwhile (in a deeper loop of its own).  The filter sits on each window,
// where the window system's input arrives: one added to the application's
// own filters while one of them runs (F1 is read there) would have Qt hand
// the same key to that one again.
class InputHeldOff final : public QObject {
public:
    InputHeldOff() : m_level(QThread::currentThread()->loopLevel() + 1) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            window->installEventFilter(this);
            m_windows << window;
        }
    }
    ~InputHeldOff() override {
        for (const QPointer<QWindow>& window : m_windows)
            if (window) window->removeEventFilter(this);
    }
    InputHeldOff(const InputHeldOff&) = delete;
    InputHeldOff& operator=(const InputHeldOff&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!event->spontaneous() || QThread::currentThread()->loopLevel() != m_level) return false;
        switch (event->type()) {
        case QEvent::MouseMove:
            // Hovering goes on; a move with a button held would drag.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) return false;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:  // taken, so no shortcut fires
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease: event->accept(); return true;
        case QEvent::Close:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Refused: the window stays open, nothing is dropped.
            event->ignore();
            return true;
        default: return false;
        }
    }

private:
    const int m_level;
    QList<QPointer<QWindow>> m_windows;
};

// The openers still running after their answer time, each listed until it
// ends.  Deleting one's process object before then would kill it, and a
// browser still running under it when the program ends is not to end with
// the program: those still running then stay listed, and go with the
// program's memory.
QList<QProcess*>& RunningOpeners() {
    static auto* running = new QList<QProcess*>;
    return *running;
}

// Opens `url` through the desktop's opener, xdg-open, and reads its answer:
// exit code 0 is an open; another code (no program found, the program
// failed) or a failed start is not.  Qt's own open reports success as soon
// as the opener has started, whatever it finds then.  An opener still at
// work after its time counts as an open; `failedLater` runs when it fails
// soon after.  Empty when the desktop has no such opener.
std::optional<bool> OpenThroughOpener(const QUrl& url, std::function<void()> failedLater) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return std::nullopt;
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The answer is awaited in an event loop of its own: the windows keep
    // painting and timers run, while no click or key reaches a handler (this
    // one's caller included) before the answer is in.
    QEventLoop answer;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &answer, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &answer, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &answer, &QEventLoop::quit);
    QElapsedTimer asked;
    asked.start();
    process->start();
    if (process->state() != QProcess::NotRunning) {
        patience.start(g_openerAnswerMs);
        const InputHeldOff heldOff;
        answer.exec();
    }
    if (process->state() == QProcess::NotRunning) {
        const bool opened = process->error() != QProcess::FailedToStart &&
                            process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    RunningOpeners().append(process);
    QObject::connect(process, &QProcess::finished, process,
                     [process, asked, failedLater = std::move(failedLater)](int code, QProcess::ExitStatus status) {
                         RunningOpeners().removeOne(process);
                         process->deleteLater();
                         const bool failed = status != QProcess::NormalExit || code != 0;
                         if (failed && failedLater && !asked.hasExpired(kLateFailureMs)) failedLater();
                     });
    return true;
}

class RealDesktopServices final : public IDesktopServices {
public:
    bool openUrl(const QUrl& url) override { return openUrlWatching(url, {}); }
    bool openUrlWatching(const QUrl& url, std::function<void()> failedLater) override {
        if (!url.isValid()) return false;
        if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
        if (const std::optional<bool> answer = OpenThroughOpener(url, std::move(failedLater))) return *answer;
        return QDesktopServices::openUrl(url);
    }
    bool isOnline() override { return MachineIsOnline(); }
};

RealDesktopServices g_real;
IDesktopServices* g_current = &g_real;

}  // namespace

IDesktopServices& DesktopServices() { return *g_current; }

void SetOpenerAnswerTimeForTesting(int milliseconds) {
    g_openerAnswerMs = milliseconds > 0 ? milliseconds : kOpenerAnswerMs;
}

IDesktopServices* SetDesktopServices(IDesktopServices* services) {
    IDesktopServices* previous = g_current;
    g_current = services ? services : &g_real;
    return previous;
}

QUrl UrlFromText(const QString& urlOrPath) {
    const QUrl url(urlOrPath, QUrl::StrictMode);
    // A scheme of two letters or more (a single letter would be a drive).
    if (url.isValid() && url.scheme().size() > 1) return url;
    return QUrl::fromLocalFile(urlOrPath);
}
