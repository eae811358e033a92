#pragma once
// A stand-in for the desktop's opener (xdg-open), first on PATH for the life
// of the object: it notes the address or path it was given (the last one in
// given(), each one a line in calls()) and ends as Answer() told it: with an
// exit code at once; or, held until the test lets it answer (Release()):
// "wait", running on as a browser it started would; "opens", answering 0;
// "fails", answering 3.  So a test gives its answer within the program's wait
// for it, or only after the program has stopped waiting, by the state it
// needs, never after a time.  An opener still held when the object goes ends.

#include "support/ScopedEnvironment.h"

#include <QStringList>
#include <QTemporaryDir>

class FakeOpener {
public:
    FakeOpener();
    void Answer(const char* how) { m_exit.Set(QByteArray(how)); }
    // Lets the last call given so far answer (none before the first call).
    void Release() const;
    // Waits until the opener has been called `count` times in all (a call
    // notes itself as its script starts); whether it was, within a minute.
    bool AwaitCalls(qsizetype count) const;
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
