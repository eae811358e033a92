#include "coordinator/FileNameMask.h"

#include "foundation/Errors.h"
#include "foundation/NativePath.h"
#include "foundation/StringUtils.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// ---- mask -----------------------------------------------------------------------

// Values stand in the mask being filled as one marker character each, so the
// filling is worked out once per pattern of empty values and never reads a
// value's text as mask text.
constexpr char16_t kSlotMarker = 0xE000;

// The mask being filled: its text and, per character, whether it is the
// mask's own text (true) or a value's marker (false).
struct MaskText {
    QString text;
    std::vector<bool> own;
    std::vector<bool> twoDigits;  // per marker of the track: padded to two digits

    qsizetype size() const { return text.size(); }
    bool isOwn(qsizetype i, QChar c) const { return i >= 0 && i < size() && own[size_t(i)] && text[i] == c; }

    // The index of the first own "%" followed by an own `letter` (either case).
    qsizetype find(QChar letter) const {
        const QChar lower = letter.toLower(), upper = letter.toUpper();
        for (qsizetype i = 0; i + 1 < size(); ++i)
            if (isOwn(i, QLatin1Char('%')) && own[size_t(i + 1)] && (text[i + 1] == lower || text[i + 1] == upper))
                return i;
        return -1;
    }

    // Keeps [0, keepTo) and [resumeAt, end), with a marker between when
    // `slot` is not None.
    void splice(qsizetype keepTo, MaskPlan::Slot slot, bool pad, qsizetype resumeAt) {
        resumeAt = std::min(resumeAt, size());
        QString t = text.left(keepTo);
        std::vector<bool> o(own.begin(), own.begin() + keepTo);
        std::vector<bool> d(twoDigits.begin(), twoDigits.begin() + keepTo);
        if (slot != MaskPlan::None) {
            t += QChar(char16_t(kSlotMarker + slot));
            o.push_back(false);
            d.push_back(pad);
        }
        t += QStringView(text).mid(resumeAt);
        o.insert(o.end(), own.begin() + resumeAt, own.end());
        d.insert(d.end(), twoDigits.begin() + resumeAt, twoDigits.end());
        text = std::move(t);
        own = std::move(o);
        twoDigits = std::move(d);
    }
};

// Fills the first placeholder "%" + `letter`: with the value's marker, or,
// when the value is empty, by removing the placeholder's section.  The track's
// placeholder takes the character after it as its width ("2": two digits).
void InsertNameIntoMask(MaskText& m, MaskPlan::Slot slot, bool empty, QChar letter) {
    const qsizetype p = m.find(letter);  // 0-based
    if (p < 0) return;
    // The section: from the last own ":" before the placeholder (kept) to
    // the first own ":" after it (removed with the section).
    qsizetype open = 0;  // characters kept before the section
    for (qsizetype i = p - 1; i >= 0; --i)
        if (m.isOwn(i, QLatin1Char(':'))) {
            open = i + 1;
            break;
        }
    qsizetype close = m.size();  // index after the section
    for (qsizetype i = p + 2; i < m.size(); ++i)
        if (m.isOwn(i, QLatin1Char(':'))) {
            close = i + 1;
            break;
        }
    if (empty) {
        m.splice(open, MaskPlan::None, false, close);
        return;
    }
    if (slot != MaskPlan::Track) {
        m.splice(p, slot, false, p + 2);
        return;
    }
    // A bare "%N" (at the end, or before a value) counts as "%N1".
    const bool hasWidth = p + 2 < m.size() && m.own[size_t(p + 2)];
    m.splice(p, slot, hasWidth && m.text[p + 2] == QLatin1Char('2'), p + (hasWidth ? 3 : 2));
}

bool IsForbiddenInFileName(QChar c) {
    switch (c.unicode()) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
    case u'\0': return true;
    default: return false;
    }
}

// A control character (a TAB or a line break in a tag, say) stands in a
// file name as a blank.
QChar FileNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) ? QLatin1Char(' ') : c;
}

void AppendFileNameCharacters(QString& out, QStringView text) {
    for (QChar c : text)
        if (!IsForbiddenInFileName(c)) out += FileNameCharacter(c);
}

MaskPlan PlanFor(const QString& mask, unsigned emptyBits) {
    MaskText m{mask, std::vector<bool>(size_t(mask.size()), true), std::vector<bool>(size_t(mask.size()), false)};
    InsertNameIntoMask(m, MaskPlan::Album, emptyBits & 1, QLatin1Char('L'));
    InsertNameIntoMask(m, MaskPlan::Track, emptyBits & 2, QLatin1Char('N'));
    InsertNameIntoMask(m, MaskPlan::Artist, emptyBits & 4, QLatin1Char('A'));
    InsertNameIntoMask(m, MaskPlan::Title, emptyBits & 8, QLatin1Char('T'));
    MaskPlan plan;
    QString literal;
    for (qsizetype i = 0; i < m.size(); ++i) {
        const QChar c = m.text[i];
        if (m.own[size_t(i)]) {
            // The mask's own "%" signs go with the characters no name may hold.
            if (c != QLatin1Char('%') && !IsForbiddenInFileName(c)) literal += FileNameCharacter(c);
            continue;
        }
        if (!literal.isEmpty()) plan.pieces.push_back({std::exchange(literal, {}), MaskPlan::None, false});
        plan.pieces.push_back({QString(), MaskPlan::Slot(c.unicode() - kSlotMarker), m.twoDigits[size_t(i)]});
    }
    if (!literal.isEmpty()) plan.pieces.push_back({literal, MaskPlan::None, false});
    return plan;
}

}  // namespace

std::array<MaskPlan, 16> CompileMask(const QString& mask) {
    std::array<MaskPlan, 16> plans;
    for (unsigned bits = 0; bits < 16; ++bits) plans[bits] = PlanFor(mask, bits);
    return plans;
}

QString FillFileNameMask(const std::array<MaskPlan, 16>& plans, const QString& album, const QString& trackText,
                         const QString& artist, const QString& title) {
    const QString* values[] = {&album, &trackText, &artist, &title};
    unsigned bits = 0;
    for (unsigned i = 0; i < 4; ++i)
        if (values[i]->isEmpty()) bits |= 1u << i;
    QString out;
    out.reserve(album.size() + trackText.size() + artist.size() + title.size() + 16);
    for (const MaskPlan::Piece& piece : plans[bits].pieces) {
        if (piece.slot == MaskPlan::None) {
            out += piece.literal;
            continue;
        }
        const QString& value = *values[piece.slot];
        if (piece.twoDigits && value.size() < 2) out += QLatin1Char('0');
        AppendFileNameCharacters(out, value);
    }
    return TrimBlanks(out);
}

QString FillFileNameMask(const QString& mask, const QString& album, const QString& trackText, const QString& artist,
                         const QString& title) {
    return FillFileNameMask(CompileMask(mask), album, trackText, artist, title);
}

bool IsPlainFileName(QStringView name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(QLatin1Char('/')) &&
           !name.contains(QChar(0)) && NativeLength(name) <= kNameMax;
}

bool IsPlainNewFileName(QStringView name) {
    return IsPlainFileName(name) && !name.startsWith(QLatin1Char('.')) && !HoldsControlCharacter(name);
}

bool HoldsControlCharacter(QStringView name) {
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

void RequirePlainFileName(const QString& name) {
    if (!IsPlainFileName(name))
        RaiseError(ErrNo::BadFileNameOrNumber, QStringLiteral("Sonivard"),
                   StandardErrorText(ErrNo::BadFileNameOrNumber) + QStringLiteral(" (") + name + QLatin1Char(')'));
}

QString PlainFileName(const QString& stem, const QString& extension) {
    const auto bytes = NativeLength;
    QString name = stem + QLatin1Char('.') + extension;
    if (bytes(name) > kNameMax) {
        // Shorten the stem at a character boundary until the whole fits.
        const qsizetype room = kNameMax - bytes(extension) - 1;
        QString cut;
        if (room > 0) {
            cut = CutToNativeLength(stem, room);
            // Never inside a letter and its marks.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stem);
            finder.setPosition(cut.size());
            if (!finder.isAtBoundary()) cut.truncate(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
            while (!cut.isEmpty() && cut.back() == QLatin1Char(' ')) cut.chop(1);
        }
        if (!cut.isEmpty()) name = cut + QLatin1Char('.') + extension;
    }
    RequirePlainFileName(name);
    return name;
}
