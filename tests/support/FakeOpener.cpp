/*
 * Writes a shell script named xdg-open into a temporary folder put first on PATH, and the test and
 * the script talk only through files beside it. Each call writes its argument to given, appends it
 * to given.calls, and takes its call number from that file's line count; a held call polls for
 * given.goN. Release makes that file for the latest call, AwaitCalls polls the calls list, and
 * Forget removes all three kinds of file.
 */
#include "support/FakeOpener.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

// m_bin is declared before the environment entries, so its folder exists when they are built from
// its path.
FakeOpener::FakeOpener()
    : m_path("PATH", (m_bin.path() + ":" + qgetenv("PATH")).toLocal8Bit()),
      m_given("OPENER_GIVEN", m_bin.filePath("given").toLocal8Bit()),
      m_exit("OPENER_EXIT", QByteArray("0")) {
    // A held call's loop also ends once the folder holding given is gone, so a script still held
    // stops when the temporary folder is removed.
    const QString script = m_bin.filePath("xdg-open");
    QFile file(script);
    if (file.open(QIODevice::WriteOnly))
        file.write(
            "#!/bin/sh\nprintf '%s' \"$1\" > \"$OPENER_GIVEN\"\n"
            "printf '%s\\n' \"$1\" >> \"$OPENER_GIVEN.calls\"\n"
            "call=$(($(wc -l < \"$OPENER_GIVEN.calls\")))\n"
            "held() {\n"
            "  while [ -d \"${OPENER_GIVEN%/*}\" ] && [ ! -e \"$OPENER_GIVEN.go$call\" ]; do sleep 0.01; done\n"
            "}\n"
            "case \"$OPENER_EXIT\" in\n"
            "wait|opens) held; exit 0 ;;\n"
            "fails) held; exit 3 ;;\n"
            "esac\nexit \"$OPENER_EXIT\"\n");
    file.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void FakeOpener::Release() const {
    const qsizetype call = calls().size();
    if (call > 0) WriteFile(m_bin.path(), QStringLiteral("given.go%1").arg(call), {});
}

bool FakeOpener::AwaitCalls(qsizetype count) const {
    QElapsedTimer waited;
    waited.start();
    while (calls().size() < count && !waited.hasExpired(60000)) QThread::msleep(10);
    return calls().size() >= count;
}

QString FakeOpener::given() const { return QString::fromUtf8(ReadBytes(m_bin.filePath("given"))); }

QStringList FakeOpener::calls() const {
    return QString::fromUtf8(ReadBytes(m_bin.filePath("given.calls"))).split('\n', Qt::SkipEmptyParts);
}

void FakeOpener::Forget() {
    QFile::remove(m_bin.filePath("given"));
    QFile::remove(m_bin.filePath("given.calls"));
    for (const QString& go : QDir(m_bin.path()).entryList({QStringLiteral("given.go*")}, QDir::Files))
        QFile::remove(m_bin.filePath(go));
}
