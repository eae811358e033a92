#pragma once
// The entries of a B4S document (XML whose root is WinampXML), read by two
// readers that give the same answer.
//
// ReadB4SXml is the reader of every document: Qt's stream reader decides
// what is well-formed XML; a document with a DTD is refused, so no entity,
// internal or external, is ever expanded or loaded.  The entries are the
// elements entry in a playlist in a WinampXML (at any depth; names matched
// exactly), in document order: the path is the attribute Playstring less one
// "file:" at its start (an entry without it is dropped), the title the text
// of the first Name child (the text of elements inside it included), the
// length the first Length child as a whole number (0 when it is none).
//
// ReadB4SQuickly reads the documents playlists are made of many times
// faster, and only vouches for a document it can check completely itself:
// valid UTF-8, without a DTD, CDATA sections or processing instructions but
// the XML declaration (version 1.0, UTF-8), with plain ASCII names without
// prefixes, the five predefined entities and character references only, and
// well-formed in every other respect.  For any other document it gives
// false and leaves the answer to ReadB4SXml; when it gives true, its entries
// are the ones ReadB4SXml takes from the same bytes.

#include "playlists/PlaylistEntries.h"

#include <QByteArrayView>

class QXmlStreamReader;

// False when the document is not well-formed, has a DTD or holds no entry
// element in a playlist in a WinampXML; otherwise true, with the entries
// appended to `found`.
bool ReadB4SXml(QXmlStreamReader& xml, PlaylistEntries& found);

// True, with the entries appended to `found`, for a well-formed document of
// the kind described above that holds an entry element in a playlist in a
// WinampXML; false, with nothing appended, for any other.
bool ReadB4SQuickly(QByteArrayView utf8, PlaylistEntries& found);
