// File Information's OK on a large song whose ID3v2 tag grows past its room
// (a longer title), through the window as the user clicks it, against its
// yardstick measured in the same run on the same file system: the same
// change made by the tag library's own rewrite through the path (the ID3v1
// write and WriteID3v2TagInfo, as the OK made it before it wrote through
// the checked replace), which copies the song once too but neither checks
// which file it replaces nor keeps the run's record.
//
//   fileinfo_bench WORKDIR [MEGABYTES] [RUNS] [ok|library]
//
// WORKDIR receives a song of MEGABYTES (360 unless given) of MPEG audio with
// an ID3v2 tag and an ID3v1 tag, kept for later runs, and a fresh copy of it
// for each timed step.  The OK and the yardstick run RUNS times each (5
// unless given), alternating (the one that goes first changes from round to
// round); the medians and the median of the rounds' ratios are printed.
// Before each timed step the file system is synced, so no step pays for
// another's writing.  With "ok" or "library" only that one runs, RUNS
// times: for timing whole processes in turns from outside.

#include "bench/BenchSupport.h"
#include "foundation/Errors.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/ui/FileInfoDialog.h"
#include "support/Mp3Recipes.h"
#include "support/PathWriters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The song, from the tests' recipes: an ID3v2.3 tag with a little padding,
// silent MPEG-1 Layer III frames (128 kbit/s, 44.1 kHz) up to `megabytes`,
// and an ID3v1 tag.
bool MakeSong(const QByteArray& path, int megabytes) {
    Mp3Recipe tagOnly;
    tagOnly.frames = 0;
    tagOnly.v2 = {{"TIT2", QStringLiteral("Old Title")},
                  {"TPE1", QStringLiteral("Some Artist")},
                  {"TALB", QStringLiteral("Some Album")}};
    Mp3Recipe v1Only = tagOnly;
    v1Only.v2.clear();
    v1Only.v1 = true;
    v1Only.v1Title = QStringLiteral("Old Title");
    Mp3Recipe audio;
    audio.frames = (1 << 20) / 417;
    const QByteArray tag = MakeMp3(tagOnly), block = MakeMp3(audio), v1 = MakeMp3(v1Only);

    const QByteArray making = path + ".making";
    const int fd = ::open(making.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, tag.constData(), size_t(tag.size())) == tag.size();
    for (int64_t written = 0; ok && written < int64_t(megabytes) << 20; written += block.size())
        ok = ::write(fd, block.constData(), size_t(block.size())) == block.size();
    ok = ok && ::write(fd, v1.constData(), size_t(v1.size())) == v1.size();
    ok = ::close(fd) == 0 && ok;
    return ok && ::rename(making.constData(), path.constData()) == 0;
}

// A fresh copy of the song at `to`, on disk before it returns.
bool CopySong(const QByteArray& from, const QByteArray& to) {
    ::unlink(to.constData());
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    struct stat st {};
    bool ok = in >= 0 && out >= 0 && ::fstat(in, &st) == 0;
    for (off_t left = st.st_size; ok && left > 0;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(left), 0);
        ok = n > 0;
        left -= n;
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ok = ::close(out) == 0 && ok;
    ::sync();
    return ok;
}

const QString kNewTitle = QString(600, QLatin1Char('T'));

// The OK of the window, as the user clicks it after typing the title.
double TimeOK(const QString& path) {
    double ms = -1;
    SetFileInfoDialogDriver([&](FormFileInfo& w) {
        w.TextID3v2Title->setText(kNewTitle);
        QElapsedTimer timer;
        timer.start();
        w.BtnOK_Click();
        ms = double(timer.nsecsElapsed()) / 1e6;
    });
    DisplayFileInfoDialog(path);
    SetFileInfoDialogDriver({});
    return ms;
}

// The same change by the tag library's own rewrite through the path: the
// unchanged ID3v1 tag looked at, then the ID3v2 tag written.
double TimeLibrary(const QString& path) {
    ID3v1Tag v1;
    ID3v2Tag v2;
    bool has = false, filtered = false;
    ReadID3v1TagInfo(path, v1, has, filtered, nullptr);
    ReadID3v2TagInfo(path, v2, has, filtered, nullptr);
    v2.Title = kNewTitle;
    QElapsedTimer timer;
    timer.start();
    WriteID3v1TagInfo(path, v1, false);
    WriteID3v2TagInfo(path, v2, false);
    return double(timer.nsecsElapsed()) / 1e6;
}

bool Written(const QString& path) {
    ID3v2Tag v2;
    bool has = false, filtered = false;
    return ReadID3v2TagInfo(path, v2, has, filtered, nullptr) && v2.Title == kNewTitle;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    HandDownOptionRecords();
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: fileinfo_bench WORKDIR [MEGABYTES] [RUNS] [ok|library]\n");
        return 2;
    }
    const QByteArray work = WorkFolder(argv[1]);
    if (work.isEmpty()) return 1;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 360;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    const QByteArray only = argc > 4 ? QByteArray(argv[4]) : QByteArray();
    if (megabytes < 1 || runs < 1 || (!only.isEmpty() && only != "ok" && only != "library")) {
        std::fprintf(stderr, "MEGABYTES and RUNS must be at least 1; the last argument is ok or library\n");
        return 2;
    }
    // The run's record and the settings go below the work folder.
    qputenv("XDG_STATE_HOME", work + "/state");
    QApplication app(argc, argv);
    QTemporaryDir home;
    UseScratchHome(home.path());
    StartBenchProgram(false, false);
    CountingUi ui;
    SetMessageUi(&ui);

    const QByteArray source = work + "/song-" + QByteArray::number(megabytes) + "MB.src";
    struct stat st {};
    if (::stat(source.constData(), &st) != 0 && !MakeSong(source, megabytes)) {
        std::fprintf(stderr, "cannot make %s: %s\n", source.constData(), std::strerror(errno));
        return 1;
    }
    const QByteArray song = work + "/song.mp3";
    const QString path = PathFromNative(song);
    std::vector<double> okMs, libraryMs, ratios;
    const auto measure = [&](bool ok) {
        if (!CopySong(source, song)) return -1.0;
        const double ms = ok ? TimeOK(path) : TimeLibrary(path);
        return Written(path) ? ms : -1.0;
    };
    for (int i = 0; i < runs; ++i) {
        double ok = 0, library = 0;
        if (only == "ok") {
            ok = measure(true);
        } else if (only == "library") {
            library = measure(false);
        } else if (i % 2 == 0) {
            ok = measure(true);
            library = measure(false);
        } else {
            library = measure(false);
            ok = measure(true);
        }
        if (ok < 0 || library < 0 || ui.shown > 0) {
            std::fprintf(stderr, "run %d: the tag was not written\n", i + 1);
            return 1;
        }
        if (only != "library") okMs.push_back(ok);
        if (only != "ok") libraryMs.push_back(library);
        if (only.isEmpty()) ratios.push_back(ok / library);
        std::printf("run %d: OK %.0f ms, library rewrite %.0f ms\n", i + 1, ok, library);
        std::fflush(stdout);
    }
    ::unlink(song.constData());
    double load[3] = {};
    ::getloadavg(load, 3);
    std::printf("song: %d MB, runs: %d, load average %.2f %.2f %.2f\n", megabytes, runs, load[0], load[1], load[2]);
    if (!okMs.empty()) std::printf("OK (median):              %.0f ms\n", Median(okMs));
    if (!libraryMs.empty()) std::printf("library rewrite (median): %.0f ms\n", Median(libraryMs));
    if (!ratios.empty())
        std::printf("OK / library rewrite = %.2f (median of the rounds' ratios; the yardstick: the OK's way before)\n",
                    Median(ratios));
    TerminateID3v2Class();
    return 0;
}
