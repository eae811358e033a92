/*
 * Finds lame on the search path, runs it quietly on given arguments, and uses it once to turn a
 * generated WAV tone into the MP3 bytes tests share.
 */
#include "support/Audio.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

QString LameProgram() { return QStandardPaths::findExecutable(QStringLiteral("lame")); }

bool RunLame(const QStringList& args, QString* errorText) {
    QProcess lame;
    lame.start(LameProgram(), QStringList{QStringLiteral("--quiet")} + args);
    // On a timeout the result is false and errorText is left untouched.
    if (!lame.waitForFinished(60000)) return false;
    if (errorText) *errorText = QString::fromLocal8Bit(lame.readAllStandardError());
    // A crash or a nonzero exit code both count as failure.
    return lame.exitStatus() == QProcess::NormalExit && lame.exitCode() == 0;
}

const QByteArray& LameAudio() {
    // The lambda runs only once per program, so a failure is kept too: once empty, the audio stays
    // empty on every later call.
    static const QByteArray audio = [] {
        if (LameProgram().isEmpty()) return QByteArray();
        QTemporaryDir dir;
        const QString wav = dir.filePath(QStringLiteral("tone.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
        QFile out(wav);
        if (!out.open(QIODevice::WriteOnly)) return QByteArray();
        out.write(MakeWav(44100, 2, 600));
        out.close();
        if (!RunLame({QStringLiteral("-b"), QStringLiteral("128"), wav, mp3})) return QByteArray();
        // The MP3 is read before the lambda ends, because the temporary folder holding both files
        // is removed then.
        return ReadBytes(mp3);
    }();
    return audio;
}
