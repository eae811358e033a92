#pragma once
// The volumes mounted where removable media and shares go (/media, /mnt,
// /run/media), as the folder tree lists them.  The list comes from the mount
// table alone and calls into none of the volumes, so a volume that does not
// answer (a share whose server went away, a FUSE image whose daemon was
// stopped) never holds it.  What needs a call into a volume (whether it is
// ready and has a size, its label, whether its root is a folder) is its look,
// which may never return: VolumeLooks runs each look on a plain thread of its
// own that nothing waits for, not even the program's end, and hands the
// answer to its receiver, on the receiver's thread, only while the receiver
// lives and the application has not begun to go.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QObject;

struct MountedVolume {
    QByteArray rootPath;  // the mount point, as the mount table holds it
};

// The volumes of a mount table in /proc/self/mountinfo's form, in its order:
// mount points under /media, /mnt or /run/media, each once (its first entry),
// "rootfs" mounts left out.  Escaped characters in mount points are decoded.
std::vector<MountedVolume> RemovableVolumesInMountTable(const QByteArray& mountInfo);

// The volumes mounted now (this process's mount table; none when it cannot
// be read), or the test's list.
std::vector<MountedVolume> ListRemovableVolumes();

// What a look at a volume found.
struct VolumeDetails {
    bool shown = false;  // ready, with a size, its root a folder: the tree shows it
    QString label;       // its name; empty when it has none
};

// Tests replace the list and the look (a look they hold until they let it
// go, say); nullptr restores the real ones.  Set them before the tree is
// made: each look runs the function set when it started.
using VolumeListFunction = std::vector<MountedVolume> (*)();
using VolumeLookFunction = VolumeDetails (*)(const QByteArray& rootPath);
void SetVolumeListForTesting(VolumeListFunction function);
void SetVolumeLookForTesting(VolumeLookFunction function);

// The looks of one receiver.  start() runs a look on a thread of its own and
// queues `answer` with its result to `receiver`'s thread.  Once this object
// is gone (the receiver drops it first thing in its destructor), or the
// application object has begun to go, no answer is queued any more; a look
// still running then is left behind and its answer dropped.
class VolumeLooks {
public:
    explicit VolumeLooks(QObject* receiver);
    ~VolumeLooks();
    VolumeLooks(const VolumeLooks&) = delete;
    VolumeLooks& operator=(const VolumeLooks&) = delete;
    // False when no thread could be started (the volume then stays without
    // its details).
    bool start(const QByteArray& rootPath, std::function<void(const VolumeDetails&)> answer);

private:
    struct Gate;
    std::shared_ptr<Gate> m_gate;
};
