#pragma once
// The three playlist formats: extended M3U, PLS version 2 and B4S (XML whose
// root is WinampXML).  Reading decides the format by content, never by the
// file's extension; building turns entries into the whole text of a file;
// saving writes that text.
//
// Reading.  A file's bytes lose a UTF-8 byte-order mark at their start; a
// line of nothing but a mark further on is an empty line (anywhere else the
// mark is a character of its line); CR LF, LF and a lone CR each end a
// line.  M3U and PLS files name files by their bytes: a line that is not
// valid UTF-8 keeps each byte that is no part of UTF-8 in its text
// (foundation/NativePath.h), so an entry's path gives back the very bytes
// of the name and the text view's text, saved, the very bytes of the file;
// such a title is shown as Windows-1252.  A B4S file, XML, that is not
// UTF-8 although it says so is read as Windows-1252 (older versions).
// The reader of a file and the reader of its bytes take the same entries.
// A file is extended M3U when its first line is exactly "#EXTM3U", PLS when
// it is exactly "[playlist]" (its section read in one pass by the rules of
// other programs' INI files: names ignore case, values are trimmed and lose
// one pair of quotes, the first of equal keys counts, the next section
// header ends the section), and B4S when it is well-formed XML with at least
// one element entry in a playlist in a WinampXML.  A B4S file is read
// without a DTD: a document that has one is not taken, so no entity, internal
// or external, is ever expanded or loaded; nor is one with far more
// attributes on an element, or namespace declarations in force, than a B4S
// file needs (more than 256), so reading any playlist costs time and memory
// in proportion to its size.  A damaged entry never costs the
// rest of the file: an M3U file cut off after an "#EXTINF:" line loses only
// that last entry, and a number that is not a number, or is too large, reads
// as 0 (a length) and never ends the load.
//
// Writing.  The builders give the text with CR LF after every line (PLS ends
// with "Version=2" and no line end).  A path is written exactly or not at
// all: an entry whose path the format cannot hold (PlaylistFormatHoldsPath:
// a line break in M3U or PLS, a byte that is not UTF-8 in B4S, ...) is left
// out and reported to the caller, never written as a path that names
// another file.  A CR, LF or NUL in a title is written as a blank, so a tag
// can never add lines or entries to a playlist.  Every other character of a
// title or path is written as it is (U+00A0, U+FEFF, TAB and characters
// beyond the BMP alike; in M3U and PLS a kept byte as that byte), so the
// text read back gives the same entries, naming the same files.  U+2028 and
// U+2029 too: blanks would name other files, and a line of these files ends
// only at CR or LF, so they split no row for these readers; in B4S they are
// written as character references, so the XML text holds no line separator
// at all.  B4S texts are escaped for XML: a path's TAB, CR and LF as
// references, a title's characters XML cannot carry as blanks and its kept
// bytes as their Windows-1252 characters.  SavePlaylistFile writes UTF-8
// (kept bytes as themselves) with CR LF line ends through a temporary file
// beside the target that is renamed over it.  Lengths are whole seconds in
// M3U and PLS (milliseconds / 1000 rounded down: 215999 -> 215, -500 -> -1)
// and milliseconds in B4S.

#include "playlists/PlaylistEntries.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

class JobHost;

// The result of LoadPlaylistFile and the positions of the Playlist Manager's
// format list.
namespace PlaylistFileFormat {
constexpr int32_t M3U = 0;
constexpr int32_t PLS = 1;
constexpr int32_t B4S = 2;
constexpr int32_t NotAPlaylist = 3;
}  // namespace PlaylistFileFormat

// ---- reading ------------------------------------------------------------------

// Reads the playlist file at `path` and appends its entries to `entries`
// (after emptying it when `clearFirst` is set); returns its format, or
// NotAPlaylist (nothing appended).  A PLS file whose Version is not 2 takes
// its titles from the files' tags, finding relative entries beside `path`;
// an entry whose path can name no file (too long for the system) is kept
// with its base name.  A file that may not be read gives one
// "Permission Denied" warning and NotAPlaylist.  Other failures (a missing
// file, 53) travel up the trail with "LoadPlaylistFile;" and the path; the
// entries appended before stay.
int32_t LoadPlaylistFile(const QString& path, PlaylistEntries& entries, bool clearFirst);

// The B4S reader on the bytes of a file, appending what it finds.  False
// (nothing appended) when the bytes are not of its format.
bool ReadB4SText(QByteArrayView bytes, PlaylistEntries& entries);

// The Scanning Centre's Scan From Playlist: the paths of the playlist's
// entries, relative ones joined to the playlist's folder, and the format.
int32_t ReadPlaylistFilePaths(const QString& path, QStringList& paths);

// ---- building and saving ------------------------------------------------------

// True when a file of `format` holds `path` exactly: read back, it gives
// the very text (and so the very bytes).  M3U and PLS: no CR, LF or NUL,
// not a byte-order mark alone, and bytes that read back as the text; PLS
// besides, which trims its values and takes off a pair of quotes round them
// and a "%20" at either end, takes the path back whole (an empty one is no
// entry there).  B4S: only characters XML carries (TAB, CR and LF as
// references), so no byte that is not UTF-8, no other control character,
// no U+FFFE or U+FFFF.
bool PlaylistFormatHoldsPath(int32_t format, QStringView path);

// The whole text of a playlist file of `entries`.  An entry whose path the
// format cannot hold is left out and its index (into `entries`) appended to
// `leftOut`, when given.  With a job host the builders run as a long job's
// body: before entry i (from 1) of n they show "Creating <format> playlist
// entry i of n - Please wait..." and the progress i of n + 1 and yield (at
// most about 30 times a second), and they stop before the next entry once
// the host's stop flag is set: the entries added so far make the text (PLS
// counts them in NumberOfEntries; B4S still gives in num_entries all n it
// can hold).
QString ConstructM3UPlaylist(const PlaylistEntries& entries, JobHost* job = nullptr,
                             std::vector<size_t>* leftOut = nullptr);
QString ConstructPLSPlaylist(const PlaylistEntries& entries, JobHost* job = nullptr,
                             std::vector<size_t>* leftOut = nullptr);
QString ConstructB4SPlaylist(const PlaylistEntries& entries, JobHost* job = nullptr,
                             std::vector<size_t>* leftOut = nullptr);
// The builder of a format (M3U, PLS or B4S); an empty text for any other.
QString ConstructPlaylist(int32_t format, const PlaylistEntries& entries, JobHost* job = nullptr,
                          std::vector<size_t>* leftOut = nullptr);

// The format a playlist file's name says by its extension (".m3u", ".pls"
// or ".b4s", in any letter case), or NotAPlaylist for any other name.
int32_t PlaylistFormatOfName(const QString& playlistFile);

// The playlist path a format's text is saved under: the same folder and base
// name with ".m3u", ".pls" or ".b4s" (a path that names a folder becomes a
// file named after it, beside it); an empty path stays empty, and any other
// format leaves the path as it is.
QString PlaylistPathForFormat(const QString& playlistFile, int32_t format);

// The bytes SavePlaylistFile writes for `text`: UTF-8 (a byte kept in the
// text, foundation/NativePath.h, as that byte), every line end (CR LF, LF
// or a lone CR, as a text view gives them) written as CR LF, no byte-order
// mark, nothing added.
QByteArray PlaylistFileBytes(const QString& text);
// Writes PlaylistFileBytes(text) over `path` atomically (the old file stays
// whole until the new one is complete; its mode is kept).  Raises the
// numbered error of a failed step (70 permission denied, 75 path/file
// access, ...) and leaves the old file as it was.  It does not ask or check
// whether a read-only file may be replaced: that is the caller's.
void SavePlaylistFile(const QString& path, const QString& text);
