#pragma once
// Reading one file for a scan, apart from showing anything: a FileReader
// opens the file once and makes its row (ID3v1, ID3v2, the include filters,
// the scan rules, the MPEG header, the file details), catching every failure
// as part of the result.  The scan's own thread then settles each result in
// walk order: a failure of the file is reported for that file (its name, the
// step, the system's text) and the file skipped; anything else (no tag
// object, a failing scan rule) goes up the error trail.  So readers can run
// on other threads while the rows, the reports and their order stay exactly
// those of reading the files one by one.
//
// The row comes packed (RowStore::Encode), made from what the reader holds:
// the path, the tag's values, the decoded texts and the packed row itself
// live in buffers the reader and the reading keep from one file to the next,
// so a typical file read from the page cache makes no string and no heap
// block.  Readers on other threads then cost little more CPU time than one
// reader, and the scan's thread only copies each row into the list.

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "scanning/engine/ScanningCentreOptions.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileTimeText.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/ScanRecord.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ID3v2TagObject;

struct FileReading {
    enum class Outcome {
        Row,       // the file gets a row
        Filtered,  // both tag filters or the scan rules keep it out
        Failed,    // a step failed: `error` and `step` say how
    };
    Outcome outcome = Outcome::Row;
    // The failed step (a FileAction code, 0 for the scan rules) and its error
    // (held apart: a read-ahead keeps thousands of readings, few with one).
    int32_t step = 0;
    std::unique_ptr<SvError> error;
    // The tag readers' flags, for the error trail.
    bool hasID3v1 = false, filteredID3v1 = false;
    bool hasID3v2 = false, filteredID3v2 = false;
    // The file's 40 cells packed as one RowStore block with the file's
    // facts (the identity from the statx of the open file, the ID3v1 track
    // and genre); only an outcome Row has one.
    std::vector<uint32_t> row;

    // A fresh reading again, keeping the row's storage when it is no larger
    // than a typical row's (a read-ahead slot reuses its reading from file
    // to file; thousands of them must not each keep the longest row they
    // ever held).
    void reset();
    // The bytes the reading holds on to.
    size_t heldBytes() const { return row.capacity() * sizeof(uint32_t); }
};

// One reader: its open file, its time formatter, the tag object it reads
// ID3v2 tags with, and its buffers.  Used by one thread at a time.
class FileReader {
public:
    explicit FileReader(ID3v2TagObject& tagObject) : m_tag(tagObject) {}
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Reads the file `entry` names into `out` (a fresh reading), filtered by
    // the include options and the scan rules of `filters`; with `filters`
    // null nothing is filtered (a row refresh).  A file that is gone, or is
    // no regular file any more, reads as an empty record.
    void read(const FolderListEntry& entry, const ScanningCentreOptions* filters, FileReading& out);
    // Whether each file's first block is asked of the page cache alone first,
    // and whether the file read last was not all there (FileBytes's probe).
    void setCacheProbe(bool on) { m_file.setCacheProbe(on); }
    bool missedCache() const { return m_file.missedCache(); }
    // A reader on another thread gives up the file in hand between two of
    // its reads once `stop` is set (FileBytes's stop flag): the reading then
    // fails, and whoever set the flag drops it unseen.
    void setStopFlag(const std::atomic<bool>* stop) { m_file.setStopFlag(stop); }

private:
    // Sets m_path to the file system's bytes of the entry's full path, and
    // m_folderFd to the entry's folder where the name is looked up in it.
    void setPath(const FolderListEntry& entry);
    void closeFolder();
    // Reads the open file's ID3v2 tag into the tag object: from the first
    // block when the tag fits in it, else the whole tag through the open file.
    void readTag();
    // Packs the row of the file read into `row`.
    void makeRow(const FolderListEntry& entry, const uint8_t* id3v1, const MPEGInfo& mpeg, bool opened,
                 std::vector<uint32_t>& row);

    ID3v2TagObject& m_tag;
    FileBytes m_file;
    FileTimeText m_times;
    std::string m_path;
    QString m_folder;          // the folder whose bytes m_path starts with
    size_t m_folderBytes = 0;  // their count, the "/" after them included
    // The folder opened (O_PATH), so each file's open looks up its name
    // alone rather than every folder of its path; -1 when it could not be.
    int m_folderFd = -1;
    std::vector<uint8_t> m_tagBytes;  // a tag longer than the first block
    ID3v2FrameValues m_values;
    std::u16string m_times16;  // the three time texts of the row
};

// Settles a reading of the file `entry` on the scan's thread: true when the
// file gets its row.  A failure of the file shows its warning (the
// reporter's box, or for failures the reporter does not know a "Path/File
// Access Error" box with the file's name, the step and the system's text)
// and gives false; a failure that is not the file's goes up the error trail.
bool SettleReading(const FileReading& reading, const FolderListEntry& entry);
