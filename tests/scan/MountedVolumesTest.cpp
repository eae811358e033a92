// The volumes the folder tree lists, read from the mount table alone: which
// mounts count, in what order, and their mount points' bytes.

#include "scanning/engine/MountedVolumes.h"

#include <QByteArrayList>
#include <gtest/gtest.h>

namespace {

QByteArrayList RootsOf(const QByteArray& table) {
    QByteArrayList roots;
    for (const MountedVolume& volume : RemovableVolumesInMountTable(table)) roots << volume.rootPath;
    return roots;
}

TEST(MountedVolumes, TheMountTableGivesTheVolumesUnderTheRemovablePlacesInItsOrder) {
    const QByteArray table =
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
        "60 27 8:17 / /media/alex/MUSIC rw,nosuid shared:40 - vfat /dev/sdb1 rw,uid=1000\n"
        "61 27 0:50 / /mnt/share rw,relatime shared:41 master:2 - nfs4 server:/export rw\n"
        "62 27 8:33 / /run/media/alex/Old\\040Songs rw - ext4 /dev/sdc1 rw\n"
        "63 27 8:34 / /media rw - ext4 /dev/sdc2 rw\n"           // the place itself
        "64 27 8:35 / /mediafiles/x rw - ext4 /dev/sdc3 rw\n"    // only looks like one
        "65 27 0:51 / /mnt/share rw - nfs4 server:/export rw\n"  // mounted again over it
        "66 27 0:52 / /mnt/boot rw - rootfs rootfs rw\n"
        "67 27 8:36 / /mnt/a\\134b\\011c\\012d rw - ext4 /dev/sdc4 rw\n"
        "68 27 8:37 / /mnt/\\377\\376 rw - ext4 /dev/sdc5 rw\n"  // no UTF-8
        "69 27 8:38 / /mnt/fuse rw - fuse.sshfs host: rw\n"
        "short line\n"
        "70 27 8:39 / /mnt/nodash rw ext4 /dev/sdc6 rw\n";
    EXPECT_EQ(RootsOf(table), (QByteArrayList{"/media/alex/MUSIC", "/mnt/share", "/run/media/alex/Old Songs",
                                              "/mnt/a\\b\tc\nd", "/mnt/\xff\xfe", "/mnt/fuse"}));
    EXPECT_TRUE(RootsOf("").isEmpty());
}

}  // namespace
