#pragma once
// The new file name: the file-name mask worked out once per pattern of empty
// values and filled with a row's album, track, artist and title, and the
// checks and the shortening that make a plain file name of the result.  Its
// own file because it reads no part of a name: it only writes one, from
// values the derivation (NameDerivation.h, which includes this header)
// found.  Pure functions; a name that cannot be a file's raises error 52.

#include <QString>
#include <QStringView>
#include <array>
#include <vector>

// The new-file-name mask worked out for one pattern of empty values: the
// mask's own text (already without the "%" signs and the characters no file
// name may hold) and the places of the values.
struct MaskPlan {
    enum Slot { Album, Track, Artist, Title, None };
    struct Piece {
        QString literal;  // with slot None
        Slot slot = None;
        bool twoDigits = false;  // the track, padded to two digits
    };
    std::vector<Piece> pieces;
};

// The mask with its placeholders filled: "%L" album, "%N" and a width
// character the track ("2" pads one digit with a leading "0"; a bare "%N"
// counts as "%N1"), "%A" artist, "%T" title, each found ignoring case and
// filled once, in that order; a placeholder whose value is empty takes its
// section (from the ":" before it to the ":" after it) with it.  Only the
// mask's own text is read as mask: a value is never searched for
// placeholders or section marks, and keeps its "%" signs.  Then the
// characters no file name may hold (\ / : * ? " < > | and NUL) and the mask's
// own "%" signs are removed, every other control character (a TAB or a line
// break in a tag) becomes a blank, and blanks at both ends go.  The
// extension is not added here.
QString FillFileNameMask(const QString& mask, const QString& album, const QString& trackText, const QString& artist,
                         const QString& title);
// The same with the plans of a compiled mask.
QString FillFileNameMask(const std::array<MaskPlan, 16>& plans, const QString& album, const QString& trackText,
                         const QString& artist, const QString& title);
// The plans of `mask` (see DerivationSettings::maskPlans).
std::array<MaskPlan, 16> CompileMask(const QString& mask);

// True for a name a file can have in a folder: not empty, not "." or "..",
// no "/" or NUL, at most kNameMax bytes (foundation/NativePath.h).
bool IsPlainFileName(QStringView name);
// True for a name Apply may rename a file to: a plain name that does not
// start with "." (that would hide the file, from the program's own scan too)
// and holds no control character (a tab or a line break would split the
// name in every list that shows it).
bool IsPlainNewFileName(QStringView name);
// True when `name` holds a control character (U+0000 to U+001F, U+007F to
// U+009F).
bool HoldsControlCharacter(QStringView name);
// Raises error 52, naming the name, when it is not plain.
void RequirePlainFileName(const QString& name);

// `stem` "." `extension` as a plain file name; when the whole is too long,
// the stem is shortened at a character boundary (blanks at its new end
// removed).  Raises error 52 when no plain name comes of it.
QString PlainFileName(const QString& stem, const QString& extension);
