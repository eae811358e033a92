#include "scanning/engine/FileReading.h"

#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "quillmark/AudioStart.h"
#include "scanning/engine/FileErrorReport.h"
#include "scanning/engine/GenreLookup.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/MPEGHeader.h"
#include "scanning/engine/RowStore.h"
#include "scanning/engine/ScanRules.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void FileReading::reset() {
    outcome = Outcome::Row;
    step = 0;
    error.reset();
    hasID3v1 = filteredID3v1 = hasID3v2 = filteredID3v2 = false;
    // The row is made whole again for the next outcome Row; until then its
    // old words stand (no use clearing what is written over).  A long one
    // (a long comment) is let go.
    constexpr size_t kKeptRowBytes = 4096;
    if (heldBytes() > kKeptRowBytes) std::vector<uint32_t>().swap(row);
}

FileReader::~FileReader() { closeFolder(); }

void FileReader::closeFolder() {
    if (m_folderFd >= 0) ::close(m_folderFd);
    m_folderFd = -1;
    m_folderBytes = 0;
}

void FileReader::setPath(const FolderListEntry& entry) {
    const QString& folder = entry.Folder;
    const QString& name = entry.FileName;
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('/'))) {
        // The unusual joins are left to the one place that knows them.
        closeFolder();
        const QByteArray path = NativePath(JoinPath(folder, name));
        m_path.assign(path.constData(), size_t(path.size()));
        return;
    }
    // The files of a folder come one after another: its bytes are made and
    // the folder opened once (entries of a walk share the folder's text).
    const bool same =
        m_folderBytes != 0 &&
        ((folder.constData() == m_folder.constData() && folder.size() == m_folder.size()) || folder == m_folder);
    if (!same) {
        closeFolder();
        const QByteArray bytes = NativePath(folder);
        m_path.assign(bytes.constData(), size_t(bytes.size()));
        m_folderFd = OpenPath(m_path.c_str(), O_PATH | O_DIRECTORY);
        m_path.push_back('/');
        m_folder = folder;
        m_folderBytes = m_path.size();
    }
    m_path.resize(m_folderBytes);
    const char16_t* text = reinterpret_cast<const char16_t*>(name.utf16());
    const qsizetype n = name.size();
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i) any |= text[i];
    if (any < 0x80) {
        for (qsizetype i = 0; i < n; ++i) m_path.push_back(char(text[i]));
    } else {
        const QByteArray bytes = NativePath(name);
        m_path.append(bytes.constData(), size_t(bytes.size()));
    }
}

void FileReader::readTag() {
    const QByteArrayView head = m_file.head();
    const auto* h = reinterpret_cast<const uint8_t*>(head.data());
    if (head.size() >= 10) {
        // A tag that does not end 128 bytes before the end of the first
        // block is read here with the 128 bytes after it, which show the
        // library that it ends before any ID3v1 tag; anything else (no tag,
        // a header that is none) the library takes from the first block,
        // reading on by itself where it finds more.  The tag's length is the
        // one the library reads, whether or not the search for the audio
        // starts after it.
        const int64_t total = int64_t(quillmark::ReadID3v2Extent(h).length);
        const int64_t wanted = std::min(total + kID3v1Size, m_file.size());
        constexpr int64_t kLargest = int64_t(64) << 20;
        // A tag the file does not hold is left to the library, which reports it.
        if (wanted > head.size() && total <= m_file.size() && total <= kLargest) {
            m_tagBytes.resize(size_t(wanted));
            const size_t got = m_file.readAt(0, m_tagBytes.data(), m_tagBytes.size());
            m_tag.ReadTagFromBytes(m_path, reinterpret_cast<const char*>(m_tagBytes.data()), qsizetype(got));
            if (m_tagBytes.size() > (size_t(1) << 20)) std::vector<uint8_t>().swap(m_tagBytes);
            return;
        }
    }
    m_tag.ReadTagFromBytes(m_path, head.data(), head.size());
}

void FileReader::makeRow(const FolderListEntry& entry, const uint8_t* id3v1, const MPEGInfo& mpeg, bool opened,
                         std::vector<uint32_t>& row) {
    ScanRowParts parts;
    parts.fileName = entry.FileName;
    parts.folder = entry.Folder;
    char16_t v1[kID3v1TextChars];
    if (id3v1) {
        int ends[5];
        DecodeID3v1Texts(id3v1, v1, ends);
        parts.id3v1Title = QStringView(v1, ends[0]);
        parts.id3v1Artist = QStringView(v1 + ends[0], ends[1] - ends[0]);
        parts.id3v1Album = QStringView(v1 + ends[1], ends[2] - ends[1]);
        parts.id3v1Year = QStringView(v1 + ends[2], ends[3] - ends[2]);
        parts.id3v1Comment = QStringView(v1 + ends[3], ends[4] - ends[3]);
        parts.id3v1Track = ID3v1BlockTrack(id3v1);
        parts.id3v1Genre = ID3v1BlockGenre(id3v1);
    }
    for (int i = 0; i < quillmark::kFrameIdCount; ++i) parts.id3v2[size_t(i)] = m_values.field(i);
    parts.mpeg = &mpeg;
    if (opened) {
        // The details as FileDetailsFromStatus gives them.
        const struct statx& status = m_file.status();
        const bool readOnly = !(status.stx_mode & S_IWUSR);
        const bool hidden = entry.FileName.startsWith(QLatin1Char('.'));
        static constexpr char16_t kLetters[] = u"RH";
        parts.attributes = QStringView(kLetters + (readOnly ? 0 : 1), (readOnly ? 1 : 0) + (hidden ? 1 : 0));
        m_times16.clear();
        size_t ends[3] = {0, 0, 0};
        if (status.stx_mask & STATX_BTIME) {
            const QStringView created = m_times.view(status.stx_btime.tv_sec);
            m_times16.append(reinterpret_cast<const char16_t*>(created.utf16()), size_t(created.size()));
        }
        ends[0] = m_times16.size();
        const QStringView modified = m_times.view(status.stx_mtime.tv_sec);
        m_times16.append(reinterpret_cast<const char16_t*>(modified.utf16()), size_t(modified.size()));
        ends[1] = m_times16.size();
        const QStringView accessed = m_times.view(status.stx_atime.tv_sec);
        m_times16.append(reinterpret_cast<const char16_t*>(accessed.utf16()), size_t(accessed.size()));
        ends[2] = m_times16.size();
        const char16_t* t = m_times16.data();
        parts.created = QStringView(t, qsizetype(ends[0]));
        parts.modified = QStringView(t + ends[0], qsizetype(ends[1] - ends[0]));
        parts.accessed = QStringView(t + ends[1], qsizetype(ends[2] - ends[1]));
    }
    ScanRowNumbers numbers;
    QStringView cells[kScanColumnCount];
    ScanRowCells(parts, numbers, cells);
    // The row keeps the identity of the file as read (the statx of the open
    // file), so a tool acting on the row later acts only on this file; its
    // folder and name cells spell the path opened.
    RowFileFacts file;
    if (opened) file.identity = IdentityOf(m_file.status());
    // The genre as the row shows it: a byte without a name shows none.
    file.id3v1Track = parts.id3v1Track;
    file.id3v1Genre = ScanGenreNameView(parts.id3v1Genre).isEmpty() ? uint8_t(255) : parts.id3v1Genre;
    RowStore::Encode(cells, row, file);
}

void FileReader::read(const FolderListEntry& entry, const ScanningCentreOptions* filters, FileReading& out) {
    const QString& fileName = entry.FileName;
    const uint8_t* id3v1 = nullptr;  // the tag block, when the file has one
    m_values.clear();
    // The ID3v1 read is the first to touch the file: a file that cannot be
    // opened fails there.
    int32_t step = FileAction::ReadID3v1;
    try {
        setPath(entry);
        // A file gone since the walk reads as empty, as each reader leaves
        // its part of the record when there is no file.
        const bool opened = m_folderFd >= 0 ? m_file.open(m_path.c_str(), m_folderFd, m_path.c_str() + m_folderBytes)
                                            : m_file.open(m_path.c_str());
        if (opened) {
            const int64_t size = m_file.size();
            if (HasID3v1Tag(size, size > kID3v1Size ? m_file.tail() : QByteArrayView())) {
                out.hasID3v1 = true;
                out.filteredID3v1 = filters && !filters->blnIncFilesWithID3v1;
                id3v1 = reinterpret_cast<const uint8_t*>(m_file.tail().data());
            } else {
                out.filteredID3v1 = filters && !filters->blnIncFilesWithoutID3v1;
            }

            step = FileAction::ReadID3v2;
            readTag();
            out.hasID3v2 = m_tag.HasTag();
            if (out.hasID3v2) {
                out.filteredID3v2 = filters && !filters->blnIncFilesWithID3v2;
                m_values.fetch(m_tag);
            } else {
                out.filteredID3v2 = filters && !filters->blnIncFilesWithoutID3v2;
            }
        }
        if (filters) {
            // One passing filter is enough.
            if (out.filteredID3v1 && out.filteredID3v2) {
                out.outcome = FileReading::Outcome::Filtered;
                m_file.close();
                return;
            }
            step = 0;
            // The rules see the tags as records (a list holding only the
            // spare element has no rule to apply).
            if (filters->udtScanRules.size() > 1 &&
                !ApplyScanRules(filters->udtScanRules, id3v1 ? ParseID3v1Block(id3v1) : ID3v1Tag(),
                                out.hasID3v2 ? m_values.tag() : ID3v2Tag(), fileName)) {
                out.outcome = FileReading::Outcome::Filtered;
                m_file.close();
                return;
            }
        }
        MPEGInfo mpeg;
        if (opened) {
            // A failed header read keeps the row, with what it found so far.
            step = FileAction::ReadMPEG;
            mpeg.FileSize = m_file.size();
            try {
                bool found = false;
                mpeg = AnalyseMPEG(m_file, found);
            } catch (const ReadStopped&) {
                throw;
            } catch (...) {
                out.step = step;
                out.error = std::make_unique<SvError>(CurrentError());
            }
        }
        makeRow(entry, id3v1, mpeg, opened, out.row);
    } catch (...) {
        out.outcome = FileReading::Outcome::Failed;
        out.step = step;
        out.error = std::make_unique<SvError>(CurrentError());
    }
    m_file.close();
}

namespace {
// The trail entry of the reader that failed, as it would add it.
QString ReaderTrail(const FileReading& r, const QString& path) {
    switch (r.step) {
    case FileAction::ReadID3v1: return CallSite(QStringLiteral("ReadID3v1TagInfo"), path, r.hasID3v1, r.filteredID3v1);
    case FileAction::ReadID3v2: return CallSite(QStringLiteral("ReadID3v2TagInfo"), path, r.hasID3v2, r.filteredID3v2);
    default: return CallSite(QStringLiteral("ReadMPEGInfo"), path, false);
    }
}
}  // namespace

bool SettleReading(const FileReading& r, const FolderListEntry& entry) {
    if (r.error) {
        // A failing scan rule has its trail already.
        if (r.step == 0) throw *r.error;
        const QString path = JoinPath(entry.Folder, entry.FileName);
        if (!ReportReadFailure(path, r.step, *r.error)) {
            SvError error = *r.error;
            error.appendTrail(ReaderTrail(r, path));
            throw error;
        }
    }
    return r.outcome == FileReading::Outcome::Row;
}
