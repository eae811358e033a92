#pragma once
// A stand-in for the desktop's opener (xdg-open), first on PATH for the life
// of the object: it notes the address or path it was given (the last one in
// given(), each one a line in calls()) and ends as Answer() told it: with an
// exit code; "wait", running on as a browser it started would (4 s); "opens",
// answering 0 after 1.5 s; "slow", failing after a second; "late", failing
// after four, well past the time the program waits for its answer.

#include "support/ScopedEnvironment.h"

#include <QStringList>
#include <QTemporaryDir>

class FakeOpener {
public:
    FakeOpener();
    void Answer(const char* how) { m_exit.Set(QByteArray(how)); }
    // What it was given last ("" before it ran), and each call's argument.
    QString given() const;
    QStringList calls() const;
    // Forgets what it was given.
    void Forget();

private:
    QTemporaryDir m_bin;
    ScopedEnvironment m_path;
    ScopedEnvironment m_given;
    ScopedEnvironment m_exit;
};
