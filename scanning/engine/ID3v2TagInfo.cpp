/*
 * Reads a file's ID3v2 tag into an ID3v2Tag record through a tag object, maps the record's twelve
 * fields to frame IDs through one table, and renders a tag from a record. Each read parses the
 * file into the object, either by path or from the first block of an open FileBytes, and then
 * TakeTag sets the has-tag and filter flags and copies the frames out. The object keeps that
 * file's frames, so a render belongs after a read of the same file on the same object. A failed
 * read is passed to ReportFileError, which either makes the read return false or sends the failure
 * up the trail.
 */
#include "scanning/engine/ID3v2TagInfo.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "scanning/engine/ScanningCentreOptions.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/FileErrorReport.h"
#include "scanning/tagobject/QuillmarkLoader.h"

// Default-constructed until InitialiseQuillmarkClass assigns the created object; the overloads
// that take no object read through this one.
ID3v2TagObject gobjID3v2Tag;

namespace {
using quillmark::eID3FrameIDs;

// What follows ReadTag: the has-tag flag, the filter and the fields.
void TakeTag(ID3v2TagObject& object, ID3v2Tag& tag, bool& hasTag, bool& filtered,
             const ScanningCentreOptions* include) {
    hasTag = object.HasTag();
    if (hasTag) {
        // Only ever sets filtered, so a flag the caller already set stays set.
        if (include && !include->blnIncFilesWithID3v2) filtered = true;
        FetchID3v2Frames(object, tag);
    } else {
        if (include && !include->blnIncFilesWithoutID3v2) filtered = true;
        // A file without a tag gets a fresh record, so no field survives from the caller's earlier
        // value.
        tag = ID3v2Tag();
    }
}

QString ReadTrail(const QString& path, bool hasTag, bool filtered) {
    // The trail shows the flags as they stood when the failure came, which are the caller's own
    // values if it came before TakeTag.
    return CallSite(QStringLiteral("ReadID3v2TagInfo"), path, hasTag, filtered);
}

// The record's fields and their frames, in the record's order.
struct FrameField {
    eID3FrameIDs frame;
    QString ID3v2Tag::*field;
};
// An entry's index is the field's place in the record, which field(index) and tag() use; the frame
// ID minus 1 picks the value's slot in m_text.
constexpr FrameField kRecordFields[] = {
    {quillmark::eTitle, &ID3v2Tag::Title},
    {quillmark::eArtist, &ID3v2Tag::Artist},
    {quillmark::eTrack, &ID3v2Tag::Track},
    {quillmark::eAlbum, &ID3v2Tag::Album},
    {quillmark::eYear, &ID3v2Tag::Year},
    {quillmark::eComment, &ID3v2Tag::Comment},
    {quillmark::eGenre, &ID3v2Tag::Genre},
    {quillmark::eComposer, &ID3v2Tag::Composer},
    {quillmark::eOrigArtist, &ID3v2Tag::OrigArtist},
    {quillmark::eCopyright, &ID3v2Tag::Copyright},
    {quillmark::eURL, &ID3v2Tag::URL},
    {quillmark::eEncodedBy, &ID3v2Tag::EncodedBy},
};
// The order a tag made from nothing holds its frames in: the track first,
// then the others in the record's order.
constexpr int kStoreOrder[] = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// kStoreOrder's indexes 0 to 11 and the loops up to kFrameIdCount rely on one entry for each frame
// ID.
static_assert(std::size(kRecordFields) == quillmark::kFrameIdCount);
}  // namespace

void ID3v2FrameValues::clear() {
    m_text.clear();
    // With every end at 0, each field reads as an empty view.
    m_ends.fill(0);
}

// Slot k's text runs from the previous slot's end (0 for slot 0) to m_ends[k]. With ends {5, 5, 9,
// ...}, slot 0 is characters 0 to 4, slot 1 is empty and slot 2 is characters 5 to 8. The view
// points into m_text, so it is only good until the next fetch or clear.
QStringView ID3v2FrameValues::field(int index) const {
    const size_t k = size_t(kRecordFields[index].frame - 1);
    const size_t start = k == 0 ? 0 : m_ends[k - 1];
    return QStringView(m_text.data() + start, qsizetype(m_ends[k] - start));
}

ID3v2Tag ID3v2FrameValues::tag() const {
    ID3v2Tag tag;
    // toString copies each view, so the record does not depend on m_text.
    for (int i = 0; i < quillmark::kFrameIdCount; ++i) tag.*kRecordFields[i].field = field(i).toString();
    return tag;
}

void FetchID3v2Frames(ID3v2TagObject& object, ID3v2Tag& tag) {
    ID3v2FrameValues values;
    values.fetch(object);
    tag = values.tag();
}

void StoreID3v2Frames(ID3v2TagObject& object, const ID3v2Tag& tag) {
    // Track is stored first (index 2), then the rest in the record's order.
    for (int i : kStoreOrder) object.SetFrameValue(kRecordFields[i].frame, tag.*kRecordFields[i].field);
}

QByteArray RenderID3v2Tag(ID3v2TagObject& object, const ID3v2Tag& tag) {
    // Frames that the record does not name come from the object's last read into the rendered
    // bytes.
    StoreID3v2Frames(object, tag);
    return object.RenderTag();
}

void InitialiseQuillmarkClass() {
    WithTrail(QStringLiteral("InitialiseQuillmarkClass"), [] { gobjID3v2Tag = CreateQuillmarkTagObject(); });
}

void TerminateID3v2Class() {
    // After the reset, reads through the program's object meet an empty object.
    WithTrail(QStringLiteral("TerminateID3v2Class"), [] { gobjID3v2Tag.reset(); });
}

bool ReadID3v2TagInfo(const QString& path, ID3v2Tag& tag, bool& hasTag, bool& filtered,
                      const ScanningCentreOptions* include) {
    return ReadID3v2TagInfo(gobjID3v2Tag, path, tag, hasTag, filtered, include);
}

bool ReadID3v2TagInfo(ID3v2TagObject& object, const QString& path, ID3v2Tag& tag, bool& hasTag, bool& filtered,
                      const ScanningCentreOptions* include) {
    try {
        // A missing file returns true before the object is touched, leaving tag, hasTag and
        // filtered as the caller passed them.
        if (!FileExists(path)) return true;
        object.ReadTag(path);
        TakeTag(object, tag, hasTag, filtered, include);
        return true;
    } catch (...) {
        if (ReportFileError(path, FileAction::ReadID3v2)) return false;
        PropagateError(ReadTrail(path, hasTag, filtered));
    }
}

bool ReadID3v2TagInfo(FileBytes& file, const QString& path, ID3v2Tag& tag, bool& hasTag, bool& filtered,
                      const ScanningCentreOptions* include) {
    return ReadID3v2TagInfo(gobjID3v2Tag, file, path, tag, hasTag, filtered, include);
}

bool ReadID3v2TagInfo(ID3v2TagObject& object, FileBytes& file, const QString& path, ID3v2Tag& tag, bool& hasTag,
                      bool& filtered, const ScanningCentreOptions* include) {
    try {
        // A closed FileBytes falls back to the path read, which catches its own failures.
        if (!file.isOpen()) return ReadID3v2TagInfo(object, path, tag, hasTag, filtered, include);
        const QByteArrayView head = file.head();
        // Only the head's bytes go to the library, not the whole file.
        object.ReadTagFromBytes(path, head.data(), head.size());
        TakeTag(object, tag, hasTag, filtered, include);
        return true;
    } catch (...) {
        if (ReportFileError(path, FileAction::ReadID3v2)) return false;
        PropagateError(ReadTrail(path, hasTag, filtered));
    }
}

bool CompareID3v2(const ID3v2Tag& a, const ID3v2Tag& b) {
    // Plain QString equality of each field, so case and trailing blanks count.
    return a.Title == b.Title && a.Artist == b.Artist && a.Track == b.Track && a.Album == b.Album && a.Year == b.Year &&
           a.Comment == b.Comment && a.Genre == b.Genre && a.Composer == b.Composer && a.OrigArtist == b.OrigArtist &&
           a.Copyright == b.Copyright && a.URL == b.URL && a.EncodedBy == b.EncodedBy;
}
