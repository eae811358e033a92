#pragma once
// The first MPEG audio frame of a file: where it is, what its 4-byte header
// says, and the playing time and frame count that follow.  The search starts
// after the ID3v2 tag (cover pictures hold false syncs; a file whose tag runs
// past its end holds no audio) and takes the first MPEG-1, -2 or -2.5 header
// of layers I to III that the next frame confirms (junk before the audio
// holds false headers too); where no frame confirms another, the first valid
// header, and without one the first MPEG-1 Layer III header that fails only
// by its forbidden bit-rate index (it gives no bit rate and no length).
// Frame count and length come from a Xing/Info or VBRI frame when the first
// frame is one (and when that frame gives the byte count too, the bit rate is
// the stream's average: its first frame, at whatever rate, says nothing of
// the music), else from the audio bytes (first frame to the end, less a
// trailing ID3v1 tag).
//
// The analysis works on a ByteSource, so the folder scan can serve it from the
// file it already holds open; ReadMPEGInfo and GetMPEGHeader are the path-based
// forms for other callers.

#include "quillmark/AudioStart.h"
#include "scanning/engine/TagRecords.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

class ByteSource;

// The header found by the last successful GetMPEGHeader / ReadMPEGInfo, as 32
// characters "0"/"1", most significant bit of the first byte first.
extern QString gstrMPEGHeaderBits;

using BitrateTable = std::array<int32_t, 15>;

// True when the 4 bytes are a valid frame header: the 11-bit sync, and
// neither a reserved version, layer or sampling-rate code nor the forbidden
// bit-rate index (runs of 0xFF bytes are therefore never taken for a header).
// Free format (bit-rate index 0) is valid.
bool IsMPEGFrameHeader(const uint8_t* bytes);
// The length in bytes of the frame that a valid header starts, its padding
// slot included; 0 for free format (bit-rate index 0), whose header does not
// give the length.
int32_t MPEGFrameLength(const uint8_t* header);
// What a Xing/Info or VBRI frame says of its whole stream: the frame count
// and the byte count, 0 where the frame is none or leaves a count out.
// "Xing" and "VBRI" mark a variable rate; "Info" is the same frame in a file
// of constant rate.
struct MPEGStreamCounts {
    int64_t frames = 0;
    int64_t bytes = 0;
    bool variable = false;
};
// Reads those counts from the bytes of a Layer III stream's first frame
// (`frameBytes` of them from its header on); all 0 for other layers.
MPEGStreamCounts ReadMPEGStreamCounts(const uint8_t* frame, size_t frameBytes);
// The length of the ID3v2 tag that the 10 bytes at `header` open, its
// header and footer included, where every reader takes it alike; 0 when they
// open none.  A header is "ID3", a version and a revision below 0xFF, the
// flags, and the size in four bytes of 7 bits each (a byte with its top bit
// set makes the header none: the search for the audio starts before it); a
// version 4 tag with the footer flag has a 10-byte footer, no other has one.
// The tag library reads the tag by the same rule (quillmark/AudioStart.h).
int64_t ID3v2TagLength(const uint8_t* header);
// The length of the ID3v2 tag a write or removal replaces in a file that
// opens with `head`: the tag as the tag library reads it (any header of
// "ID3", its size bytes taken whole), 0 where there is none, and -1 where the
// first audio frame, as the search below finds it, starts inside that tag
// (only a header that not every reader takes alike is searched before): no
// write can tell that tag from the audio.
int64_t ReplacedID3v2Length(ByteSource& source, QByteArrayView head);
// Where the audio starts: the end of the ID3v2 tag (or stacked tags) at the
// start of the data, 0 when there is none.  A tag whose size runs past the end
// of the data counts as none.
int64_t ID3v2TagEnd(ByteSource& source);
// Where the search for the first frame starts: ID3v2TagEnd, or -1 when a tag
// there runs past the end of the data (nothing after it can be audio).
int64_t MPEGSearchStart(ByteSource& source);
// What the search for the first frame found: the offset of its header (-1
// when there is none) and whether the next frame confirmed it.
using MPEGHeaderFind = quillmark::mpeg::FrameFind;
// The search for the first frame at or after `start` (none from -1), with
// its 4 header bytes.  A valid header is confirmed where the next frame's header (the same
// version, layer and sampling rate) stands at the length it gives, or the
// data or its audio (the data less an ID3v1 tag at its end) ends exactly
// there; a free-format header, which gives no length, where another
// free-format header of the same stream follows.  The first confirmed header
// wins; where none is, the first valid header is taken, unconfirmed, and
// without one the first MPEG-1 Layer III header of the forbidden bit-rate
// index.  With `searchEnd` (not -1) only headers that start before it are
// looked at; the frame after one may lie beyond.
MPEGHeaderFind SearchMPEGHeader(ByteSource& source, int64_t start, uint8_t header[4], int64_t searchEnd = -1);
// The first confirmed frame alone: SearchMPEGHeader's offset where the next
// frame confirmed its header, else -1.
int64_t FindMPEGHeader(ByteSource& source, int64_t start, uint8_t header[4], int64_t searchEnd = -1);
// Whether the data holds MPEG audio: a confirmed first frame after the ID3v2
// tag, searched for as far as AnalyseMPEG searches.  A lone header is no
// proof: a picture or a text a few thousand bytes long holds one by chance.
bool HoldsMPEGAudio(ByteSource& source);
// Fills `info` from the frame at `info.HeaderPosition`: `frame` holds the bytes
// from the header on (as many as are at hand, at least 4), `audioEnd` the end
// of the audio (the file's size, less 128 when an ID3v1 tag ends it).
// `info.FileSize` and `info.HeaderPosition` must be set already.
void DecodeMPEGFrame(MPEGInfo& info, const uint8_t* frame, size_t frameBytes, int64_t audioEnd);
// The whole analysis on a source: FileSize, the search from `searchStart` (-1:
// MPEGSearchStart), the decoding.  `found` tells whether a header was found,
// confirmed or not; without one HeaderPosition is the data's size.
MPEGInfo AnalyseMPEG(ByteSource& source, bool& found, int64_t searchStart = -1);

// Reads the file's MPEG facts.  A missing file gives a fresh record and leaves
// `found` as passed.  Failures go to ReportFileError; when it showed its
// warning the record built so far is returned.
MPEGInfo ReadMPEGInfo(const QString& path, bool& found);
// The same on bytes the caller has open (the folder scan's file).
MPEGInfo ReadMPEGInfo(ByteSource& file, const QString& path, bool& found, int64_t searchStart = -1);
// The search alone: from `position` when it is above 0, else from
// MPEGSearchStart.  On a find `position` is the header's offset and
// gstrMPEGHeaderBits its bits; otherwise `position` is the file's length.
bool GetMPEGHeader(const QString& path, int64_t& position);
// The bit-rate table (kbit/s, index 0 to 14) of a version (1, 2, 25) and layer
// (1, 2, 3); False and `table` untouched for any other pair.
bool GetBitrateTable(int32_t version, int32_t layer, BitrateTable& table);
