#pragma once
// Paths as texts and as the file system's bytes.  Names on this platform are
// UTF-8, but old disks and archives hold names that are not.  A byte that is
// not part of valid UTF-8 is kept in the text as the code U+DC00 + byte (a
// lone low surrogate, which no decoded text ever holds), so the text of such
// a name gives back the very bytes of the name: every path that reaches the
// file system goes through NativePath, every name read from it through
// PathFromNative, and a row, a dialog or a drag made from the text reaches
// the real file.  Where a path is shown, PathForDisplay puts the character
// each kept byte stands for in Windows-1252 in its place.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

// The file-system bytes of a path text.
QByteArray NativePath(QStringView path);
// The text of a path's bytes (valid UTF-8 reads as usual).
QString PathFromNative(const char* bytes, qsizetype length);
inline QString PathFromNative(const QByteArray& bytes) { return PathFromNative(bytes.constData(), bytes.size()); }
// A kept byte: the code that stands for byte `b` (0x80 to 0xFF) of a name
// that is not UTF-8, and back.
constexpr char16_t kKeptByteBase = 0xDC00;
constexpr bool IsKeptByte(char16_t c) { return c >= kKeptByteBase + 0x80 && c <= kKeptByteBase + 0xFF; }
constexpr char16_t KeptByteCode(unsigned char b) { return char16_t(kKeptByteBase + b); }
constexpr unsigned char KeptByteValue(char16_t c) { return static_cast<unsigned char>(c - kKeptByteBase); }

// The folder of a path in the file system's bytes ("." for a bare name, "/"
// for a name at the root), and its last part.
QByteArray NativeParent(const QByteArray& path);
QByteArray NativeName(const QByteArray& path);

// The number of bytes of NativePath(path), counted without making them: a
// name's length as its folder stores it (a kept byte takes one byte there,
// not the three its code would take in UTF-8).
qsizetype NativeLength(QStringView path);

// The longest name a folder holds, in the file system's bytes (NAME_MAX):
// the one limit every name the program makes keeps to.
constexpr qsizetype kNameMax = 255;
// `bytes` cut to at most `most` bytes, at a UTF-8 character boundary: a
// cut that would fall inside a character falls before it instead.  The one
// cut of names to fit a length.
QByteArray CutAtCharacter(const QByteArray& bytes, qsizetype most);
// The text of a name cut so that its file-system bytes (NativeLength) fit
// in `most`, by CutAtCharacter.
QString CutToNativeLength(const QString& name, qsizetype most);

// True when the text holds a kept byte (the name is not valid UTF-8).
bool HasRawBytes(QStringView path);
// The path as it is best shown: each kept byte as its Windows-1252 character.
QString PathForDisplay(const QString& path);

// A "file:" URL naming the very bytes of an absolute path, and the path of
// a local-file URL (bytes that are not UTF-8 kept as above).
QUrl FileUrlFromPath(const QString& path);
QString PathFromFileUrl(const QUrl& url);
