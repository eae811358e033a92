#include "foundation/DesktopServices.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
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

// Opens `url` through the desktop's opener, xdg-open, and reads its answer:
// exit code 0 is an open; another code (no program found, the program
// failed) or a failed start is not.  Qt's own open reports success as soon
// as the opener has started, whatever it finds then.  Empty when the desktop
// has no such opener.
std::optional<bool> OpenThroughOpener(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return std::nullopt;
    // Not owned: a browser still running under the opener when the program
    // ends is not killed with it.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The answer is awaited in an event loop of its own that leaves the
    // user's input out: the windows keep painting and timers run, while no
    // click or key reaches a handler (this one's caller included) before the
    // answer is in.
    QEventLoop answer;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &answer, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &answer, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &answer, &QEventLoop::quit);
    process->start();
    if (process->state() != QProcess::NotRunning) {
        patience.start(kOpenerAnswerMs);
        answer.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (process->state() == QProcess::NotRunning) {
        const bool opened = process->error() != QProcess::FailedToStart &&
                            process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
}

class RealDesktopServices final : public IDesktopServices {
public:
    bool openUrl(const QUrl& url) override {
        if (!url.isValid()) return false;
        if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())) return false;
        if (const std::optional<bool> answer = OpenThroughOpener(url)) return *answer;
        return QDesktopServices::openUrl(url);
    }
    bool isOnline() override { return MachineIsOnline(); }
};

RealDesktopServices g_real;
IDesktopServices* g_current = &g_real;

}  // namespace

IDesktopServices& DesktopServices() { return *g_current; }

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
