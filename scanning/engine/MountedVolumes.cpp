#include "scanning/engine/MountedVolumes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// A mount table field with its escapes (a backslash and three octal digits:
// "\040" for a blank) decoded.
QByteArray Unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(char((a - '0') * 64 + (b - '0') * 8 + (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// The mount point without a trailing "/"; "/" stays.
QByteArray Cleaned(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    return path;
}

bool InRemovablePlace(const QByteArray& path) {
    return path.startsWith("/media/") || path.startsWith("/mnt/") || path.startsWith("/run/media/");
}

QByteArray ReadMountTable() {
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray table;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) table.append(buffer, n);
        else if (n < 0 && errno == EINTR) continue;
        else break;
    }
    ::close(fd);
    return table;
}

VolumeDetails RealLook(const QByteArray& rootPath) {
    const QString root = QFile::decodeName(rootPath);
    const QStorageInfo storage(root);
    VolumeDetails details;
    // A file system of no size is a pseudo one (proc, say): not a volume.
    details.shown = storage.isValid() && storage.isReady() && storage.bytesTotal() > 0 && QFileInfo(root).isDir();
    details.label = storage.name();
    return details;
}

VolumeListFunction g_list = nullptr;
VolumeLookFunction g_look = &RealLook;

// Guards every gate and the application's going.  Never destroyed: a look
// left behind may still take it while the program's statics go.
std::mutex& GateMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}
bool g_applicationGoing = false;  // under GateMutex()

void ApplicationGoing() {
    std::lock_guard<std::mutex> lock(GateMutex());
    g_applicationGoing = true;
}

}  // namespace

std::vector<MountedVolume> RemovableVolumesInMountTable(const QByteArray& mountInfo) {
    std::vector<MountedVolume> volumes;
    std::vector<QByteArray> seen;
    for (const QByteArray& line : mountInfo.split('\n')) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5) continue;
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        if (dash < 0 || dash + 1 >= fields.size()) continue;
        if (fields[dash + 1] == "rootfs") continue;
        const QByteArray mountPoint = Cleaned(Unescape(fields[4]));
        if (!InRemovablePlace(mountPoint)) continue;
        if (std::find(seen.begin(), seen.end(), mountPoint) != seen.end()) continue;
        seen.push_back(mountPoint);
        volumes.push_back({mountPoint});
    }
    return volumes;
}

std::vector<MountedVolume> ListRemovableVolumes() {
    if (g_list) return g_list();
    return RemovableVolumesInMountTable(ReadMountTable());
}

void SetVolumeListForTesting(VolumeListFunction function) { g_list = function; }
void SetVolumeLookForTesting(VolumeLookFunction function) { g_look = function ? function : &RealLook; }

// What a receiver's looks share with it: the receiver while its looks may
// still answer it, null from then on.
struct VolumeLooks::Gate {
    QObject* receiver = nullptr;  // under GateMutex()
};

VolumeLooks::VolumeLooks(QObject* receiver) : m_gate(std::make_shared<Gate>()) {
    m_gate->receiver = receiver;
    // The application object's end closes every gate before it takes down
    // what a queued answer would need.
    static std::once_flag routine;
    std::call_once(routine, [] { qAddPostRoutine(&ApplicationGoing); });
}

VolumeLooks::~VolumeLooks() {
    std::lock_guard<std::mutex> lock(GateMutex());
    m_gate->receiver = nullptr;
}

bool VolumeLooks::start(const QByteArray& rootPath, std::function<void(const VolumeDetails&)> answer) {
    const VolumeLookFunction look = g_look;
    std::shared_ptr<Gate> gate = m_gate;
    try {
        // A plain thread, detached: nothing joins it, so a look stuck in a
        // file system holds neither the window nor the program's end.  It
        // touches nothing but what it owns, the gate and the gate's mutex.
        std::thread([gate, look, rootPath, answer = std::move(answer)]() mutable {
            VolumeDetails details = look(rootPath);
            std::lock_guard<std::mutex> lock(GateMutex());
            if (!gate->receiver || g_applicationGoing) return;
            // Queued while the receiver lives; its end removes what is still queued.
            QMetaObject::invokeMethod(
                gate->receiver, [answer = std::move(answer), details = std::move(details)] { answer(details); },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}
