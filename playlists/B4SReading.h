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
// of the first Name child (the text of elements inside it included, but not
// that of an entry read inside it, which is that entry's alone), the length
// the first Length child as a whole number (0 when it is none).
//
// ReadB4SQuickly reads the documents playlists are made of many times
// faster, and only vouches for a document it can check completely itself:
// valid UTF-8, without a DTD, CDATA sections or processing instructions but
// the XML declaration (version 1.0, UTF-8), with plain ASCII names without
// prefixes, the five predefined entities and character references only, and
// well-formed in every other respect.  For any other document it gives
// false and leaves the answer to ReadB4SXml; when it gives true, its entries
// are the ones ReadB4SXml takes from the same bytes.
//
// Both readers do work and take memory in proportion to the document: each
// character of text goes to one title or length at most, and Qt's reader,
// whose checks of attributes and namespaces grow with the square of their
// number, is given only text that WithinXmlReaderLimits passed.

#include "playlists/PlaylistEntries.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

class QXmlStreamReader;

// False when the document is not well-formed, has a DTD or holds no entry
// element in a playlist in a WinampXML; otherwise true, with the entries
// appended to `found`.
bool ReadB4SXml(QXmlStreamReader& xml, PlaylistEntries& found);

// True, with the entries appended to `found`, for a well-formed document of
// the kind described above that holds an entry element in a playlist in a
// WinampXML; false, with nothing appended, for any other.
bool ReadB4SQuickly(QByteArrayView utf8, PlaylistEntries& found);

// The text of a document's bytes as Qt's reader decodes bytes: UTF-16 or
// UTF-32 by a byte-order mark or by how its first "<" is written, else
// UTF-8; then, when its XML declaration names another encoding, by that one.
// Nothing when the declaration names one the platform cannot decode (Qt's
// reader refuses such a document).
std::optional<QString> B4SDocumentText(QByteArrayView bytes);

// False for a document far beyond what a B4S file needs, whose reading
// would cost Qt's reader work that grows faster than the document: an
// element with more than 256 attributes, or more than 256 namespace
// declarations in force at once.  The check is one pass over the text; it
// stops (true) at a DTD or at the first thing no well-formed document holds,
// since Qt's reader goes no further either.
bool WithinXmlReaderLimits(QStringView text);
