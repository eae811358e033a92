#pragma once
// The identities (foundation/FileIdentity.h) of the files many rows of a
// list name, taken together once the rows are in: a list shows its rows
// before their files are looked up, and a row's identity is waited for only
// where something needs it.
//
// - PathLookup takes one file's identity by its folder and name as a row's
//   cells name them (the path is the two joined by JoinPath), keeping the
//   bytes of the last folder, so the files of one folder cost one
//   conversion of it.
// - IdentityLookups looks up files 0 to count - 1: a few hundred at once on
//   the caller's thread, more on worker threads from its making on (a few
//   while the folders come from memory, many more once one of them has had
//   to read the disk, so that many reads are in flight on a cold disk).
//   Each lookup puts its identity in its place itself; waitFor() says when
//   it has.
// - IdentitiesToCome numbers the files a list model asks for as it makes
//   its rows, and starts their lookups together when the model says its
//   rows are in (start()); identity(number) is the one way to a row's
//   identity before it is known to be in.
// Each identity is that of the file at the time it is taken, as IdentityOf
// would give it then.

#include "foundation/Errors.h"
#include "foundation/FileIdentity.h"

#include <QAnyStringView>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PathLookup {
public:
    FileIdentity identity(QAnyStringView folder, QAnyStringView name);

private:
    QString m_folder;
    std::string m_path;        // the folder's bytes and "/", then the last name's
    size_t m_folderBytes = 0;  // of the folder and its "/"
};

class IdentityLookups {
public:
    // Takes the identity of file `index` through `lookup` (the calling
    // thread's own) and puts it in its place: called once for each index,
    // on any thread, neighbours mostly one after another on one thread.
    using Look = std::function<void(int64_t index, PathLookup& lookup)>;
    IdentityLookups(int64_t count, Look look);
    // Stops the workers once the lookup each has in hand is done.
    ~IdentityLookups();
    IdentityLookups(const IdentityLookups&) = delete;
    IdentityLookups& operator=(const IdentityLookups&) = delete;

    // Waits until lookup `index` has put its identity, taking it (with its
    // neighbours) on this thread when no worker has begun it, and while a
    // worker has it in hand taking others nobody has begun; raises what it
    // raised.  One thread waits.
    void waitFor(int64_t index);
    void waitForAll();
    // Whether every lookup has put its identity (none raised).
    bool done() const;

private:
    struct Pool;
    std::unique_ptr<Pool> m_pool;
};

template <typename Item>
class IdentitiesToCome {
public:
    // The identity of the file `item` names, taken through `lookup`; called
    // on worker threads, once for each file.
    using Look = FileIdentity (*)(const Item& item, PathLookup& lookup);
    explicit IdentitiesToCome(Look look) : m_look(look) {}

    // Numbers one more file, named by `item`; its lookup begins at the next
    // start().
    int32_t ask(Item item) {
        if (m_next == INT32_MAX) RaiseError(ErrNo::Overflow);
        const size_t at = size_t(m_next) % kBlock;
        if (at == 0) m_blocks.push_back(std::make_unique_for_overwrite<Block>());
        m_blocks.back()->items[at] = std::move(item);
        return m_next++;
    }
    // The files asked for since the last start are looked up, together.
    void start() {
        if (m_started == m_next) return;
        Batch batch{m_started, m_next - m_started, {}, nullptr};
        m_started = m_next;
        // The workers reach the blocks through a list of their own, as more
        // blocks may come meanwhile.
        for (size_t b = size_t(batch.first) / kBlock; b <= size_t(m_next - 1) / kBlock; ++b)
            batch.blocks.push_back(m_blocks[b].get());
        batch.lookups = std::make_unique<IdentityLookups>(
            batch.count, [blocks = batch.blocks.data(), from = size_t(batch.first) % kBlock, look = m_look](
                             int64_t i, PathLookup& lookup) {
                const size_t at = from + size_t(i);
                Block& block = *blocks[at / kBlock];
                std::construct_at(&block.identities[at % kBlock].identity, look(block.items[at % kBlock], lookup));
            });
        m_batches.push_back(std::move(batch));
        dropDone();
    }
    // The identity of file `number`, waiting for it (its lookup started
    // first where it has not begun); raises what the lookup raised, as
    // often as it is asked.
    const FileIdentity& identity(int32_t number) {
        if (number >= m_doneBelow) {
            if (number >= m_started) start();
            for (Batch& b : m_batches)
                if (number < b.first + b.count) {
                    b.lookups->waitFor(number - b.first);
                    break;
                }
            dropDone();
        }
        return m_blocks[size_t(number) / kBlock]->identities[size_t(number) % kBlock].identity;
    }
    // Waits until every identity asked for is in.
    void waitForAll() {
        start();
        for (Batch& b : m_batches) b.lookups->waitForAll();
        dropDone();
    }
    // Stops every lookup once the file in hand is done, and forgets every
    // file asked for: the numbers start again.
    void clear() {
        m_batches.clear();
        m_blocks.clear();
        m_next = m_started = m_doneBelow = 0;
    }

private:
    // Files asked for are kept in blocks that never move: asking for many
    // costs no copies of those asked before, and the room for their
    // identities is touched only by the lookups that fill it.
    static constexpr size_t kBlock = 4096;
    struct Slot {
        Slot() {}  // written by its lookup before it is read
        union {
            FileIdentity identity;
        };
    };
    struct Block {
        Item items[kBlock];
        Slot identities[kBlock];
    };
    struct Batch {
        int32_t first = 0;  // the number of its first file
        int32_t count = 0;
        std::vector<Block*> blocks;  // from the one that holds its first file
        std::unique_ptr<IdentityLookups> lookups;
    };
    // Batches whose lookups are all done go, in order.
    void dropDone() {
        while (!m_batches.empty() && m_batches.front().lookups->done()) {
            m_doneBelow = m_batches.front().first + m_batches.front().count;
            m_batches.pop_front();
        }
    }

    Look m_look;
    std::vector<std::unique_ptr<Block>> m_blocks;  // by number
    int32_t m_next = 0;
    int32_t m_started = 0;        // every file numbered below it is in a batch
    int32_t m_doneBelow = 0;      // every file numbered below it is in
    std::deque<Batch> m_batches;  // started and not known to be done, in order
};
