#include "support/FakeOpener.h"

#include "support/TestFiles.h"

#include <QFile>

FakeOpener::FakeOpener()
    : m_path("PATH", (m_bin.path() + ":" + qgetenv("PATH")).toLocal8Bit()),
      m_given("OPENER_GIVEN", m_bin.filePath("given").toLocal8Bit()),
      m_exit("OPENER_EXIT", QByteArray("0")) {
    const QString script = m_bin.filePath("xdg-open");
    QFile file(script);
    if (file.open(QIODevice::WriteOnly))
        file.write(
            "#!/bin/sh\nprintf '%s' \"$1\" > \"$OPENER_GIVEN\"\n"
            "printf '%s\\n' \"$1\" >> \"$OPENER_GIVEN.calls\"\n"
            "case \"$OPENER_EXIT\" in\n"
            "wait) exec sleep 4 ;;\n"
            "opens) sleep 1.5; exit 0 ;;\n"
            "slow) sleep 1; exit 3 ;;\n"
            "late) sleep 4; exit 3 ;;\n"
            "esac\nexit \"$OPENER_EXIT\"\n");
    file.close();
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString FakeOpener::given() const { return QString::fromUtf8(ReadBytes(m_bin.filePath("given"))); }

QStringList FakeOpener::calls() const {
    return QString::fromUtf8(ReadBytes(m_bin.filePath("given.calls"))).split('\n', Qt::SkipEmptyParts);
}

void FakeOpener::Forget() {
    QFile::remove(m_bin.filePath("given"));
    QFile::remove(m_bin.filePath("given.calls"));
}
