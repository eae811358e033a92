#include "foundation/FileIdentity.h"

#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "foundation/OrderedWorkers.h"

#include <algorithm>
#include <deque>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

FileIdentity IdentityOf(const QString& path) { return path.isEmpty() ? FileIdentity{} : IdentityOf(NativePath(path)); }

FileIdentity IdentityOf(const QByteArray& nativePath) {
    struct stat st {};
    if (nativePath.isEmpty() || ::stat(nativePath.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return IdentityOf(st);
}

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

FileIdentity IdentityOf(const struct statx& st) {
    return {static_cast<uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor)), static_cast<uint64_t>(st.stx_ino),
            static_cast<int64_t>(st.stx_size),
            static_cast<int64_t>(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec,
            static_cast<int64_t>(st.stx_ctime.tv_sec) * 1000000000 + st.stx_ctime.tv_nsec};
}

// ---- many at once ---------------------------------------------------------------

namespace {
// Appends the file-system bytes of a name to `out`; false when the name
// holds a NUL, which no name on disk does.
bool AppendNameBytes(QAnyStringView name, std::string& out) {
    const size_t start = out.size();
    const bool ascii = name.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QLatin1StringView>) {
            for (const char c : view) {
                if (static_cast<unsigned char>(c) >= 0x80) return false;
                out.push_back(c);
            }
            return true;
        } else if constexpr (std::is_same_v<View, QStringView>) {
            for (const QChar c : view) {
                if (c.unicode() >= 0x80) return false;
                out.push_back(char(c.unicode()));
            }
            return true;
        } else {
            return false;
        }
    });
    if (!ascii) {
        out.resize(start);
        const QByteArray bytes = NativePath(name.toString());
        out.append(bytes.constData(), size_t(bytes.size()));
    }
    return out.find('\0', start) == std::string::npos;
}

bool StartsWithSlash(QAnyStringView text) {
    return text.visit([](auto view) { return !view.isEmpty() && view.front() == QLatin1Char('/'); });
}
bool EndsWithSlash(QAnyStringView text) {
    return text.visit([](auto view) { return !view.isEmpty() && view.back() == QLatin1Char('/'); });
}

// Looks files up by their full paths, the bytes of the last folder kept:
// a path looked up whole costs the system less than a folder opened for
// the few files it holds.
class FolderLookup {
public:
    FileIdentity identity(QAnyStringView folder, QAnyStringView name) {
        // The unusual joins are left to the one rule that knows them.
        if (folder.isEmpty() || EndsWithSlash(folder) || name.isEmpty() || StartsWithSlash(name))
            return IdentityOf(JoinPath(folder.toString(), name.toString()));
        if (m_folderBytes == 0 || folder != QAnyStringView(m_folder)) {
            m_folder = folder.toString();
            const QByteArray bytes = NativePath(m_folder);
            m_path.assign(bytes.constData(), size_t(bytes.size()));
            m_path.push_back('/');
            m_folderBytes = m_path.size();
        }
        m_path.resize(m_folderBytes);
        if (m_path.find('\0') != std::string::npos || !AppendNameBytes(name, m_path)) return {};
        struct statx st {};
        if (::statx(AT_FDCWD, m_path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS, &st) != 0 ||
            !S_ISREG(st.stx_mode))
            return {};
        return IdentityOf(st);
    }

private:
    QString m_folder;
    std::string m_path;        // the folder's bytes and "/", then the last name's
    size_t m_folderBytes = 0;  // of the folder and its "/"
};

// Lookups are handed to the workers from this many on; fewer are done by
// the one who takes them (a list of a few rows starts no thread).
constexpr int64_t kWorkersFrom = 256;
// Lookups a worker takes at once: the files of a folder or two.
constexpr int64_t kRun = 64;
// Lookups handed to the workers at once: waking them costs far more than a
// lookup, so they are woken for many runs at a time.
constexpr int64_t kHandOver = 1024;
// Lookups kept in one block of storage.
constexpr int64_t kBlock = 4096;
// Workers looking up at once: a few while the folders come from memory, and
// many more once one of them has had to read the disk, so that many reads
// are in flight on a cold disk.
constexpr int kActiveWorkers = 4;
constexpr int kWorkerCount = 16;
// Runs the workers may be ahead of the taker.
constexpr int kWindow = 256;

// Blocks this thread has read from disks so far.
long BlocksRead() {
    struct rusage usage {};
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : 0;
}
}  // namespace

struct IdentityLookups::Lookup : FolderLookup {};

struct IdentityLookups::Workers {
    struct Run {
        const Item* first = nullptr;
        int64_t count = 0;
    };
    struct Identities {
        FileIdentity of[kRun];
        void reset() {}  // each is written anew
    };
    using Pool = OrderedWorkers<Run, Identities>;

    static std::vector<Pool::LinkedWork> Make() {
        std::vector<Pool::LinkedWork> work;
        for (int i = 0; i < kWorkerCount; ++i)
            work.push_back(
                [lookup = std::make_shared<FolderLookup>()](const Run& run, Identities& out, const Pool::Link& link) {
                    const bool watch = !link.allActive();
                    const long before = watch ? BlocksRead() : 0;
                    for (int64_t i = 0; i < run.count; ++i)
                        out.of[i] = lookup->identity(run.first[i].folder, run.first[i].name);
                    if (watch && BlocksRead() != before) link.activate();
                });
        return work;
    }

    Pool pool{Make(), kWindow, "sv-identity", INT64_MAX, kActiveWorkers};
    std::deque<int64_t> runEnds;  // the lookup after each run handed over and not yet taken
    int64_t nextRun = 0;          // the run taken from
    Identities* current = nullptr;
    int64_t currentFirst = 0;  // the lookup that is current's first
    bool full = false;         // no more fit: the rest are done by the taker
};

IdentityLookups::IdentityLookups() = default;

IdentityLookups::~IdentityLookups() {
    // The workers stop before the lookups they read go.
    m_workers.reset();
}

IdentityLookups::Item& IdentityLookups::item(int64_t index) {
    return m_blocks[size_t(index / kBlock - m_firstBlock)][size_t(index % kBlock)];
}

void IdentityLookups::add(QAnyStringView folder, QAnyStringView name) {
    if (m_added / kBlock - m_firstBlock == int64_t(m_blocks.size())) {
        // Room for a whole block, of which a list of a few rows touches a page.
        m_blocks.emplace_back();
        m_blocks.back().reserve(size_t(kBlock));
    }
    m_blocks.back().push_back({folder, name});
    ++m_added;
    if (m_workers ? m_added - m_handed >= kHandOver || m_added % kBlock == 0 : m_added - m_taken >= kWorkersFrom)
        handOver();
}

void IdentityLookups::handOver() {
    if (!m_workers) {
        m_workers = std::make_unique<Workers>();
        m_handed = m_taken;
    }
    Workers& w = *m_workers;
    while (m_handed < m_added && !w.full) {
        // A run never reaches into the next block.
        const int64_t end = std::min({m_handed + kRun, m_added, (m_handed / kBlock + 1) * kBlock});
        const Workers::Run run{&item(m_handed), end - m_handed};
        if (!w.pool.submit(&run, 1)) {
            w.full = true;
            break;
        }
        w.runEnds.push_back(end);
        m_handed = end;
    }
}

bool IdentityLookups::reachRun(int waitMs) {
    // The workers' run that holds the next lookup, handed over now if it is
    // not yet.
    if (m_workers && m_taken >= m_handed) handOver();
    if (!m_workers || m_taken >= m_handed) return false;
    Workers& w = *m_workers;
    if (!w.current) {
        w.current = w.pool.take(w.nextRun, waitMs);
        if (w.current) w.currentFirst = m_taken;
    }
    return true;
}

bool IdentityLookups::nextReady() { return !reachRun(0) || m_workers->current; }

FileIdentity IdentityLookups::take() {
    FileIdentity identity;
    if (reachRun(1000)) {
        Workers& w = *m_workers;
        while (!w.current) reachRun(1000);
        identity = w.current->of[m_taken - w.currentFirst];
        if (m_taken + 1 == w.runEnds.front()) {
            w.pool.release(w.nextRun++);
            w.runEnds.pop_front();
            w.current = nullptr;
        }
    } else {
        if (!m_own) m_own = std::make_unique<Lookup>();
        const Item& asked = item(m_taken);
        identity = m_own->identity(asked.folder, asked.name);
    }
    ++m_taken;
    // A block taken whole is let go.
    if (m_taken % kBlock == 0 && !m_blocks.empty() && m_taken / kBlock > m_firstBlock) {
        m_blocks.erase(m_blocks.begin());
        ++m_firstBlock;
    }
    return identity;
}
