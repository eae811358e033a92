#pragma once
// The desktop's services that tests must control: opening a web address or a
// file with the user's preferred program, and whether the machine is online.
// The program uses the real implementation; tests install one that records
// what would have been opened.

#include <QString>
#include <QUrl>
#include <functional>

class IDesktopServices {
public:
    virtual ~IDesktopServices() = default;
    // Opens `url` in the user's browser or the program associated with it;
    // false when that could not be started.  A local file that does not exist
    // is a failed open, and so is one for which the desktop's opener found no
    // program or whose program failed at once.  While the opener's answer is
    // awaited (two seconds at most) the event loop runs (windows paint,
    // timers fire) but the user's clicks and keys are dropped, so nothing the
    // user does then reaches a handler, neither meanwhile nor afterwards.
    virtual bool openUrl(const QUrl& url) = 0;
    // As openUrl, for an opener that may answer after its time: one still at
    // work then (running the browser it found, or still looking for one)
    // counts as an open, and when it fails soon after all, `failedLater` runs
    // once, from the event loop.  An implementation that answers at once
    // never calls it.
    virtual bool openUrlWatching(const QUrl& url, std::function<void()> failedLater) {
        (void)failedLater;
        return openUrl(url);
    }
    // True when the machine has a route to the Internet.
    virtual bool isOnline() = 0;
};

// The installed implementation (the real one unless a test installed another).
IDesktopServices& DesktopServices();
// Installs `services` (not owned; nullptr restores the real one) and returns
// the one it replaces.
IDesktopServices* SetDesktopServices(IDesktopServices* services);
// How long the real implementation awaits the opener's answer (tests; 0
// restores the two seconds), so that a test's opener answers within the wait
// or only after it by the state it is in, never by the machine's speed.
void SetOpenerAnswerTimeForTesting(int milliseconds);

// A web address ("https://...", "mailto:...") as it stands, anything else as
// a local file path.
QUrl UrlFromText(const QString& urlOrPath);
