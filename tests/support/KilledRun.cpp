#include "support/KilledRun.h"

#include "foundation/RecoveryJournal.h"
#include "foundation/RunRecord.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A pass of the journal's worker still under way (one a tool started
// earlier) ends first: it would take the new record, held by no one, while
// the test still lays out its names, and finish it as one whose folder holds
// nothing.  A run that really died made all its names before.
QByteArray RecordOnceNoPassIsUnderWay(const QString& folder) {
    RecoveryJournal::FinishDeadRuns().wait();
    return RunRecord::RecordDeadRunForTesting({QFile::encodeName(folder)});
}

}  // namespace

KilledRun::KilledRun(const QString& folder) : m_token(RecordOnceNoPassIsUnderWay(folder)) {
    EXPECT_FALSE(m_token.isEmpty()) << "no record of a run could be made";
}

QString KilledRun::name(HiddenNames::Kind kind, const QString& name, const HiddenNames::Marks& marks, bool inFolder) {
    return QFile::decodeName(HiddenNames::NameFor(kind, QFile::encodeName(name), m_token, m_serial++, marks, inFolder));
}

QString KilledRun::name(HiddenNames::Kind kind, const QString& name, uint64_t inode, bool inFolder) {
    HiddenNames::Marks marks;
    marks.inode = inode;
    return this->name(kind, name, marks, inFolder);
}

void RecordRunsInATemporaryFolder() {
    // A program this one started keeps the folder it was handed.
    const QByteArray temporary = QFile::encodeName(QDir::tempPath()) + '/';
    if (!qgetenv("XDG_STATE_HOME").startsWith(temporary)) {
        static QTemporaryDir state(QDir::tempPath() + QStringLiteral("/sv-test-state-XXXXXX"));
        if (state.isValid()) qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    }
    RunRecord::Token();
}

QByteArray UnrecordedToken() {
    // Recorded tokens are random numbers of 64 bits, nearly all of twelve or
    // thirteen letters; this one is far shorter.
    return "z" + QByteArray::number(QRandomGenerator::global()->bounded(1u << 30), 36);
}

QString LookAlikeName(HiddenNames::Kind kind, const QString& name, uint64_t inode, bool inFolder) {
    HiddenNames::Marks marks;
    marks.inode = inode;
    return QFile::decodeName(
        HiddenNames::NameFor(kind, QFile::encodeName(name), UnrecordedToken(), 1, marks, inFolder));
}
