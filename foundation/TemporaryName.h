#pragma once
// The start of the hidden name under which a new file is written beside its
// target before it is renamed into place.  Every writer of such a file
// (the atomic rewrite, Apply's tag rewrite, the encoder's LAME output) takes
// it from here, so the marks and random letters each adds after it always
// fit NAME_MAX (255 bytes), however long the target's name is.

#include <QByteArray>

// The most bytes of the target's name that a hidden temporary name keeps.
constexpr qsizetype kTemporaryNameKeeps = 100;

// ".<name>", `name` (file-system bytes) cut to at most kTemporaryNameKeeps
// bytes.  The cut falls at a character boundary, so the result is UTF-8
// whenever `name` is.
QByteArray HiddenTemporaryStem(const QByteArray& name);

// `bytes` cut to at most `most` bytes, at a UTF-8 character boundary: a cut
// that would fall inside a character falls before it instead.
QByteArray CutAtCharacter(const QByteArray& bytes, qsizetype most);
