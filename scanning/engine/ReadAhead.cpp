#include "scanning/engine/ReadAhead.h"

#include "foundation/NativePath.h"
#include "scanning/tagobject/ID3v2TagObject.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
// Files read at once: several where the disk answers many requests at once,
// fewer where its heads serve them in turn.
constexpr int kReaders = 8;
constexpr int kRotationalReaders = 4;
// Readers that read while every file comes from the page cache.  There the
// reads cost CPU alone, and each reader beyond these adds more of it
// (sharing the folders, the cache lines and the kernel's structures) than
// it takes off the time: the rest stand by until a file has to come from
// the disk.
constexpr size_t kCachedReaders = 4;
// Files read ahead of the row being made.  Wide, so that readers seldom wait
// for room: on a busy machine the scan's thread is often off its core, and
// readers that had to wait for it would lose their turns too.  A reading in
// waiting holds its packed row (a few hundred bytes); rows longer than a few
// KiB (long comments) are held ahead up to a budget of bytes.
constexpr int kWindow = 16384;
constexpr int64_t kBytesAhead = int64_t(64) << 20;

// Whether the block device `dev` has rotating heads: 1 yes, 0 no, -1 when
// it cannot be told (no device of its own, no such information, or a virtual
// disk, whose driver reports rotation by default whatever the host keeps
// its data on).
int Rotational(dev_t dev) {
    const QString device = QStringLiteral("/sys/dev/block/%1:%2").arg(major(dev)).arg(minor(dev));
    const QString where = QFileInfo(device).canonicalFilePath();
    if (where.isEmpty() || where.contains(QLatin1String("/virtio")) || where.contains(QLatin1String("/xen"))) return -1;
    // A partition has no queue of its own: its disk's is one folder up.
    for (const char* flag : {"/queue/rotational", "/../queue/rotational"}) {
        QFile file(where + QLatin1String(flag));
        if (file.open(QIODevice::ReadOnly)) return file.readAll().trimmed() == "1" ? 1 : 0;
    }
    return -1;
}
}  // namespace

ReadPlan ScanReadPlan(const QString& folder) {
    struct stat st {};
    const bool rotational = ::stat(NativePath(folder).constData(), &st) == 0 && Rotational(st.st_dev) == 1;
    return ReadPlan{rotational ? kRotationalReaders : kReaders, kWindow};
}

namespace {
using Workers = OrderedWorkers<FolderListEntry, FileReading>;

// How long ending the readers waits for the reads in flight before it lets
// the readers still in one go: a disk that answers takes far less, and the
// window must answer soon after Stop however slow the disk is.
constexpr int kStopWaitMs = 100;

// One reader's own things, gone together once its worker ends: its tag
// object outlives the reader that uses it.
struct Reader {
    explicit Reader(std::shared_ptr<ID3v2TagObject> object) : tag(std::move(object)), file(*tag) {}
    std::shared_ptr<ID3v2TagObject> tag;
    FileReader file;
};

// The readers: one per tag object.
std::vector<Workers::LinkedWork> Readers(const ScanningCentreOptions& filters,
                                         std::span<const std::shared_ptr<ID3v2TagObject>> tagObjects) {
    std::vector<Workers::LinkedWork> readers;
    readers.reserve(tagObjects.size());
    for (const std::shared_ptr<ID3v2TagObject>& object : tagObjects)
        readers.push_back([reader = std::make_shared<Reader>(object), filters, started = false](
                              const FolderListEntry& entry, FileReading& reading, const Workers::Link& pool) mutable {
            FileReader& file = reader->file;
            if (!started) {
                // Each reader opens and closes its files as a process of its own would.
                ordered_workers::UseOwnFileState();
                // A stop waits for one read of the file in hand, not for the
                // rest of it: a file of zeros is searched for a frame to its
                // end, for seconds when it is large.
                file.setStopFlag(&pool.stopRequested());
                started = true;
            }
            // While readers stand by, each file is asked of the page cache
            // first: the first one that is not all there calls them in.
            const bool probe = !pool.allActive();
            file.setCacheProbe(probe);
            try {
                file.read(entry, &filters, reading);
            } catch (...) {
                reading.outcome = FileReading::Outcome::Failed;
                reading.step = 0;
                reading.error = std::make_unique<SvError>(CurrentError());
            }
            if (probe && file.missedCache()) pool.activate();
        });
    return readers;
}
}  // namespace

ReadAhead::ReadAhead(const ScanningCentreOptions& filters, std::span<std::shared_ptr<ID3v2TagObject>> tagObjects,
                     int window)
    : m_tagObjects(tagObjects),
      m_workers(Readers(filters, tagObjects), window, "scan reader", kBytesAhead, kCachedReaders) {}

ReadAhead::ReadAhead(const std::vector<FolderListEntry>& work, const ScanningCentreOptions& filters,
                     std::span<std::shared_ptr<ID3v2TagObject>> tagObjects, int window)
    : ReadAhead(filters, tagObjects, static_cast<int>(std::clamp<int64_t>(int64_t(work.size()), 1, window))) {
    append(work.data(), work.size());
    finish();
}

ReadAhead::~ReadAhead() {
    // Readers let go keep their tag objects until they end: the owner makes
    // new ones for the next readers.
    if (!m_workers.stopWithin(kStopWaitMs))
        for (std::shared_ptr<ID3v2TagObject>& object : m_tagObjects) object.reset();
}
