#pragma once
// What a run of the program that was killed leaves in a folder, laid out by
// a test: the run's token recorded as the program records it, held by no
// process (foundation/HiddenNames.h), and the hidden names it made, each as
// the program names them.  A name of the same form with a token no run
// recorded is what a user may happen to give a file of theirs.

#include "foundation/HiddenNames.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class KilledRun {
public:
    // A run that made names in `folder` (the record lists it).
    explicit KilledRun(const QString& folder);
    // The next name of `kind` the run made for `name` (relative to its
    // folder): beside it, or inside a hiding folder with `inFolder`, with
    // `marks`.  With an inode alone, a move's name is of the form an earlier
    // version of the program gave.
    QString name(HiddenNames::Kind kind, const QString& name, const HiddenNames::Marks& marks, bool inFolder = false);
    QString name(HiddenNames::Kind kind, const QString& name, uint64_t inode = 0, bool inFolder = false);
    const QByteArray& token() const { return m_token; }

private:
    QByteArray m_token;
    uint64_t m_serial = 1;
};

// Records the test program's run (foundation/HiddenNames.h) in a state
// folder of its own under the temporary folder, never the user's, before a
// test points HOME elsewhere for a while.  The programs a test starts (this
// test program again, say) inherit that folder, so a run they leave behind
// is one the test program can tell is gone.
void RecordRunsInATemporaryFolder();

// A token in the form of a run's that no run recorded.
QByteArray UnrecordedToken();
// A name of `kind` for `name` with that token.
QString LookAlikeName(HiddenNames::Kind kind, const QString& name, uint64_t inode = 0, bool inFolder = false);
