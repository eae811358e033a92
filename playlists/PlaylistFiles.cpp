#include "playlists/PlaylistFiles.h"

#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/JobHost.h"
#include "foundation/ListFiles.h"
#include "foundation/MessageUi.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/SettingsStore.h"
#include "playlists/B4SReading.h"
#include "playlists/PlaylistNumbers.h"
#include "scanning/engine/FileBytes.h"
#include "shell/start/VersionInfo.h"

#include <QXmlStreamReader>

#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kM3UHeader = QStringLiteral("#EXTM3U");
const QString kPLSHeader = QStringLiteral("[playlist]");
const QString kExtInf = QStringLiteral("#EXTINF:");

// ---- numbers ---------------------------------------------------------------------

// A length in milliseconds that fits an entry, or nothing.
std::optional<int32_t> Milliseconds(double value) {
    const double rounded = std::nearbyint(value);  // halves to even
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return std::nullopt;
    return int32_t(rounded);
}

// Seconds in M3U and PLS: milliseconds / 1000 rounded down.
int32_t WholeSeconds(int32_t milliseconds) {
    int32_t seconds = milliseconds / 1000;
    if (milliseconds % 1000 < 0) --seconds;
    return seconds;
}

// ---- M3U -------------------------------------------------------------------------

// The extended M3U body is read field by field: a field starts at the
// current position, skips leading blanks and ends at the next comma (which is
// consumed) or at the end of the line.  Only a field that begins with
// "#EXTINF:" means anything: it starts an entry whose title is the rest of
// its line (or, when the line has no comma, the whole next line) and whose
// path is the whole line after that.  `next` gives the lines after the
// first one, each valid until the following call.
template <typename NextLine>
void ParseM3UBody(NextLine next, PlaylistEntries& entries) {
    QStringView text;
    if (!next(text)) return;
    qsizetype pos = 0;
    for (;;) {
        qsizetype start = pos;
        while (start < text.size() && text[start] == QLatin1Char(' ')) ++start;
        const qsizetype comma = text.indexOf(QLatin1Char(','), start);
        const QStringView field = comma < 0 ? text.sliced(start) : text.sliced(start, comma - start);
        if (!field.startsWith(kExtInf)) {
            if (comma >= 0) {
                pos = comma + 1;
                continue;
            }
            if (!next(text)) return;
            pos = 0;
            continue;
        }
        PlaylistEntryInfo entry;
        const std::optional<int32_t> length = [&]() -> std::optional<int32_t> {
            try {
                return Milliseconds(LenientNumber(field.sliced(kExtInf.size()).toString()) * 1000.0);
            } catch (const SvError&) {
                return std::nullopt;
            }
        }();
        entry.Length = length.value_or(0);
        if (comma >= 0) {
            entry.Title = text.sliced(comma + 1).toString();
        } else {
            // The title is the next line.
            if (!next(text)) return;  // cut off: the entry is dropped
            entry.Title = text.toString();
        }
        if (!next(text)) return;  // cut off before its path
        entry.FileName = text.toString();
        entries.push_back(std::move(entry));
        if (!next(text)) return;
        pos = 0;
    }
}

// ---- PLS -------------------------------------------------------------------------

// A text value as the INI reader gives it: one leading and one trailing
// "%20" each read as a blank.
QString IniText(QStringView value) {
    if (!value.startsWith(QLatin1String("%20")) && !value.endsWith(QLatin1String("%20"))) return value.toString();
    return ConvertIniText(value.toString(), SettingType::String).toString();
}

// The keys of the section that are read.
enum class PLSKey { Other, File, Title, Length, Version, NumberOfEntries };

// Equal ignoring ASCII letter case; `name` is ASCII letters.
bool EqualsAsciiName(QStringView key, QLatin1String name) {
    if (key.size() != name.size()) return false;
    for (qsizetype i = 0; i < key.size(); ++i)
        if ((key[i].unicode() | 0x20) != (uchar(name.data()[i]) | 0x20)) return false;
    return true;
}

// The kind of a key, and for "File<n>", "Title<n>" and "Length<n>" the
// entry number n (written without sign or leading zeros, at most ten
// digits).  Names ignore letter case as the INI reader compares them.
PLSKey KeyOf(QStringView key, int64_t& number) {
    static const std::pair<QLatin1String, PLSKey> prefixes[] = {{QLatin1String("File"), PLSKey::File},
                                                                {QLatin1String("Title"), PLSKey::Title},
                                                                {QLatin1String("Length"), PLSKey::Length}};
    const bool ascii = std::all_of(key.begin(), key.end(), [](QChar c) { return c.unicode() < 0x80; });
    for (const auto& [prefix, kind] : prefixes) {
        if (key.size() <= prefix.size()) continue;
        const QStringView head = key.first(prefix.size());
        if (ascii ? !EqualsAsciiName(head, prefix) : head.compare(prefix, Qt::CaseInsensitive) != 0) continue;
        const QStringView digits = key.sliced(prefix.size());
        if (digits.size() > 10 || digits.front() == QLatin1Char('0')) return PLSKey::Other;
        int64_t n = 0;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return PLSKey::Other;
            n = n * 10 + (c.unicode() - u'0');
        }
        number = n;
        return kind;
    }
    const auto is = [&](QLatin1String name) {
        return ascii ? EqualsAsciiName(key, name) : key.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (is(QLatin1String("Version"))) return PLSKey::Version;
    if (is(QLatin1String("NumberOfEntries"))) return PLSKey::NumberOfEntries;
    return PLSKey::Other;
}

// The title from a file's tags, else its base name.  A path that can name
// no file (a name or a path longer than the system takes) is titled like a
// missing file, so one such entry never costs the rest of the playlist.
void TitleFromFile(const QString& path, QString& title) {
    try {
        GetTitleFromID3(path, title, true);
    } catch (const SvError& error) {
        if (error.number() != ErrNo::BadFileNameOrNumber) throw;
        title = BaseNamePart(path);
    }
}

// The section "playlist" of a PLS file, read straight from its lines (those
// after its first line, "[playlist]") as the INI reader reads a section:
// a line of blanks or a comment (";") says nothing, a section header ends
// the section (a later "[playlist]" is a repeated section, which does not
// count), and a line "key = value" gives the value trimmed of blanks and
// TABs and of one pair of quotes around it, the first of keys equal
// ignoring letter case counting.  Only the keys of entries (their file,
// title and length), "Version" and "NumberOfEntries" are kept; an entry's
// values go straight into the entry, so a playlist costs one pass and the
// entries' own strings.
class PLSSection {
public:
    // Takes the next line; false once the section has ended.
    bool line(QStringView text) {
        if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
        const QStringView t = TrimBlanksView(text);
        if (t.isEmpty() || t.front() == QLatin1Char(';')) return true;
        if (t.front() == QLatin1Char('[')) return false;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        if (eq < 0) return true;
        int64_t number = 0;
        const PLSKey key = KeyOf(TrimBlanksView(t.first(eq)), number);
        if (key == PLSKey::Other) return true;
        const QStringView value = PlatformIniValue(TrimBlanksView(t.sliced(eq + 1)));
        switch (key) {
        case PLSKey::Version:
            if (!m_version) m_version = value.toString();
            return true;
        case PLSKey::NumberOfEntries:
            if (!m_count) m_count = value.toString();
            return true;
        default: break;
        }
        // Entries are kept in the order of their keys' first appearance; a
        // key of the entry just met (the usual order) joins it.
        if (m_partials.empty() || m_partials.back().number != number) {
            if (!m_partials.empty() && number < m_partials.back().number) m_inOrder = false;
            m_partials.push_back({number, {}, 0});
        }
        Partial& partial = m_partials.back();
        const uint8_t bit = key == PLSKey::File ? kFile : key == PLSKey::Title ? kTitle : kLength;
        if (partial.seen & bit) return true;  // the first of equal keys counts
        partial.seen |= bit;
        if (key == PLSKey::File) {
            partial.entry.FileName = IniText(value);
        } else if (key == PLSKey::Title) {
            partial.entry.Title = IniText(value);
        } else {
            // (Never beyond the range of a length, and none for a number that is none.)
            const std::optional<int32_t> seconds = IniWholeNumber(value);
            partial.entry.Length = seconds ? Milliseconds(double(*seconds) * 1000.0).value_or(0) : 0;
        }
        return true;
    }

    // Appends the entries 1 to NumberOfEntries (0 when it is missing or no
    // number) that have a file, in the order of their numbers.  Titles come
    // from the file for version 2 (also when the version is missing or no
    // number), else from the files' tags.
    void finish(const QString& playlistFile, PlaylistEntries& entries) {
        const int32_t version = m_version ? IniWholeNumber(*m_version).value_or(2) : 2;
        const int64_t count = m_count ? std::max<int32_t>(IniWholeNumber(*m_count).value_or(0), 0) : 0;
        if (!m_inOrder) {
            // Keys of one entry apart from each other: gathered in file order.
            std::stable_sort(m_partials.begin(), m_partials.end(),
                             [](const Partial& a, const Partial& b) { return a.number < b.number; });
            size_t kept = 0;
            for (size_t i = 0; i < m_partials.size(); ++i) {
                if (kept > 0 && m_partials[kept - 1].number == m_partials[i].number) {
                    Partial& into = m_partials[kept - 1];
                    Partial& from = m_partials[i];
                    if ((from.seen & kFile) && !(into.seen & kFile))
                        into.entry.FileName = std::move(from.entry.FileName);
                    if ((from.seen & kTitle) && !(into.seen & kTitle)) into.entry.Title = std::move(from.entry.Title);
                    if ((from.seen & kLength) && !(into.seen & kLength)) into.entry.Length = from.entry.Length;
                    into.seen |= from.seen;
                } else {
                    if (kept != i) m_partials[kept] = std::move(m_partials[i]);
                    ++kept;
                }
            }
            m_partials.resize(kept);
        }
        for (Partial& partial : m_partials) {
            if (partial.number > count) break;
            if (!(partial.seen & kFile) || partial.entry.FileName.isEmpty()) continue;
            if (version != 2) {
                partial.entry.Title.clear();
                TitleFromFile(GetFullPathOfFileInPlaylist(playlistFile, partial.entry.FileName), partial.entry.Title);
            }
            entries.push_back(std::move(partial.entry));
        }
    }

private:
    enum : uint8_t { kFile = 1, kTitle = 2, kLength = 4 };
    struct Partial {
        int64_t number;
        PlaylistEntryInfo entry;
        uint8_t seen;
    };
    std::vector<Partial> m_partials;
    bool m_inOrder = true;
    std::optional<QString> m_version, m_count;
};

// ---- the file ----------------------------------------------------------------------

enum class Sniffed { M3U, PLS, Markup, Other };

bool FirstLineIs(QByteArrayView head, QByteArrayView text) {
    if (!head.startsWith(text)) return false;
    return head.size() == text.size() || head[text.size()] == '\r' || head[text.size()] == '\n';
}

// What a file can be by its start `head` (the whole file when `whole`):
// its first line, or its first character.  A start of nothing but blanks
// leaves the question to the rest of the file.
Sniffed Sniff(QByteArrayView head, bool whole) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return Sniffed::Markup;  // UTF-16
    if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
    if (FirstLineIs(head, "#EXTM3U")) return Sniffed::M3U;
    if (FirstLineIs(head, "[playlist]")) return Sniffed::PLS;
    const qsizetype first =
        std::find_if(head.begin(), head.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }) -
        head.begin();
    if (first == head.size()) return whole ? Sniffed::Other : Sniffed::Markup;
    return head[first] == '<' ? Sniffed::Markup : Sniffed::Other;
}

// The whole of an open file.
QByteArray ReadWholeFile(FileBytes& file) {
    if (file.size() > int64_t(std::numeric_limits<qsizetype>::max() / 2)) RaiseError(ErrNo::OutOfMemory);
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    bytes.resize(qsizetype(file.readAt(0, reinterpret_cast<uint8_t*>(bytes.data()), size_t(bytes.size()))));
    return bytes;
}

// Reads the file at `path` by what its start shows it can be; the whole
// file is read only then (an M3U file line by line).
int32_t ReadPlaylist(const QString& path, PlaylistEntries& entries) {
    FileBytes file;
    if (!file.open(path)) RaiseError(ErrNo::FileNotFound);
    const QByteArrayView head = file.head();
    switch (Sniff(head, head.size() == file.size())) {
    case Sniffed::M3U: {
        // The file already open, so nothing put at the path meanwhile is read.
        TextFileLines lines(::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0), NotUtf8Line::KeptBytes);
        QStringView first;
        if (!lines.next(first) || first != kM3UHeader) return PlaylistFileFormat::NotAPlaylist;
        ParseM3UBody([&](QStringView& view) { return lines.next(view); }, entries);
        return PlaylistFileFormat::M3U;
    }
    case Sniffed::PLS: {
        // Read line by line: the values kept go straight into the entries.
        TextFileLines lines(::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0), NotUtf8Line::KeptBytes);
        QStringView line;
        if (!lines.next(line) || line != kPLSHeader) return PlaylistFileFormat::NotAPlaylist;
        PLSSection section;
        while (lines.next(line) && section.line(line)) {
        }
        section.finish(path, entries);
        return PlaylistFileFormat::PLS;
    }
    case Sniffed::Markup:
        return ReadB4SText(ReadWholeFile(file), entries) ? PlaylistFileFormat::B4S : PlaylistFileFormat::NotAPlaylist;
    case Sniffed::Other: break;
    }
    return PlaylistFileFormat::NotAPlaylist;
}

// Appends `found` to `entries`, taking its strings.
void AppendEntries(PlaylistEntries& entries, PlaylistEntries& found) {
    if (entries.empty()) entries.swap(found);
    else entries.insert(entries.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

void ShowReadRefused(const QString& path, const SvError& error) {
    MsgBox(FileNamePart(path) + kCrLf + kCrLf + GetResourceString(TextId::Playlist::CannotLoadFile) +
               error.description() + GetResourceString(TextId::Common::FileMayBeLocked),
           Mb::OKOnly | Mb::Exclamation, GetResourceString(TextId::Common::PermissionDenied));
}

// ---- writing -----------------------------------------------------------------------

// A title on a line of its own: CR, LF and NUL become blanks.
void AppendLineSafe(QString& out, const QString& text) {
    const qsizetype start = out.size();
    out += text;
    for (QChar *c = out.data() + start, *const end = out.data() + out.size(); c < end; ++c)
        if (*c == QLatin1Char('\r') || *c == QLatin1Char('\n') || *c == QChar(0)) *c = QLatin1Char(' ');
}

// Text or an attribute value escaped for XML.  Characters XML 1.0 cannot
// carry (control characters but TAB, lone surrogates, U+FFFE and U+FFFF)
// become blanks, and so do CR and LF in text, as in the other formats; in
// an attribute (a path) TAB, CR and LF are written as references, so a
// reader makes none of them a blank, and so are U+2028 and U+2029, which
// XML 1.1 and many text readers take for line ends: the file then holds no
// line break of theirs, and the entry reads back with the very characters.
void AppendXmlEscaped(QString& out, const QString& text, bool attribute) {
    const QChar* const data = text.constData();
    const qsizetype n = text.size();
    qsizetype run = 0;  // start of the characters not yet copied
    const auto flush = [&](qsizetype upTo) {
        if (upTo > run) out.append(data + run, upTo - run);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        const bool plain = c >= 0x20 && c != u'&' && c != u'<' && c != u'>' && c != u'"' && !QChar::isSurrogate(c) &&
                           c < 0xFFFE && c != 0x2028 && c != 0x2029;
        if (plain) continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(data[i + 1].unicode())) {
            ++i;  // a pair stays as it is
            continue;
        }
        flush(i);
        run = i + 1;
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        case u'\t': out += attribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
        case u'\r': out += attribute ? QLatin1String("&#13;") : QLatin1String(" "); break;
        case u'\n': out += attribute ? QLatin1String("&#10;") : QLatin1String(" "); break;
        case 0x2028: out += QLatin1String("&#x2028;"); break;
        case 0x2029: out += QLatin1String("&#x2029;"); break;
        default: out += QLatin1Char(' '); break;
        }
    }
    flush(n);
}

// Whether the bytes of a path text read back as that very text: always for
// a text of characters alone; a lone surrogate, or kept bytes that are
// UTF-8 together, would read back as other characters.
bool BytesReadBackAsText(QStringView path) {
    if (std::none_of(path.begin(), path.end(), [](QChar c) { return c.isSurrogate(); })) return true;
    return PathFromNative(NativePath(path)) == path;
}

// A path on a line of its own reads back whole: the line holds no line end
// (nor a NUL, which no name holds), and is not a byte-order mark alone,
// which reads as an empty line.
bool LineHoldsPath(QStringView path) {
    for (const QChar c : path)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) return false;
    return path != QStringView(u"\uFEFF") && BytesReadBackAsText(path);
}

// The loop every builder shares: before entry i (from 1) of n, the status,
// progress and yield of the job (when there is one, at most about 30 times a
// second) and the stop check.  An entry whose path the format cannot hold
// is left out (its index goes to `leftOut`); the others are added, numbered
// from 1.  Returns the number of entries added.
template <typename AddEntry>
size_t BuildEntries(const PlaylistEntries& entries, JobHost* job, int32_t format, int32_t creatingText,
                    std::vector<size_t>* leftOut, AddEntry add) {
    const size_t count = entries.size();
    size_t added = 0;
    std::optional<YieldClock> clock;
    if (job) clock.emplace(job->YieldIntervalMs());
    for (size_t i = 0; i < count; ++i) {
        if (job) {
            if (clock->due()) {
                job->ShowProgress(int64_t(i + 1), int64_t(count + 1));
                job->ShowStatus(GetResourceString(creatingText) + QString::number(i + 1) +
                                GetResourceString(TextId::Playlist::Of) + QString::number(count) +
                                GetResourceString(TextId::Playlist::PleaseWait));
                job->Yield();
            }
            if (job->mblnStopAll) break;
        }
        if (!PlaylistFormatHoldsPath(format, entries[i].FileName)) {
            if (leftOut) leftOut->push_back(i);
            continue;
        }
        add(entries[i], ++added);
    }
    return added;
}

}  // namespace

// ---- reading ------------------------------------------------------------------------

bool ReadB4SText(QByteArrayView bytes, PlaylistEntries& entries) {
    PlaylistEntries found;
    // A document the quick reader vouches for (as playlists are written) is
    // read by it; for any other, Qt's XML reader decides.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && ReadB4SQuickly(bytes, found)) {
        AppendEntries(entries, found);
        return true;
    }
    // Qt's reader is given text decoded here, so that what it reads is the
    // very text checked against the limits of its work.
    std::optional<QString> text;
    if (utf16 || IsValidUtf8Text(bytes)) {
        // By the declaration (UTF-16 by its mark), as the reader decodes bytes.
        text = B4SDocumentText(bytes);
    } else {
        // Not UTF-8 although B4S declares it: a file of an older version
        // written in Windows-1252.  Decoded here line by line; a mark past
        // the start stays a character, as the XML reader of UTF-8 bytes
        // sees it.
        text = DecodeTextFile(bytes, MarkOnlyLine::Kept);
    }
    if (!text || !WithinXmlReaderLimits(*text)) return false;
    QXmlStreamReader xml;
    xml.addData(*text);
    text.reset();  // the reader holds its own copy
    if (!ReadB4SXml(xml, found)) return false;
    AppendEntries(entries, found);
    return true;
}

int32_t LoadPlaylistFile(const QString& path, PlaylistEntries& entries, bool clearFirst) {
    return WithTrail(CallSite(QStringLiteral("LoadPlaylistFile"), path), [&] {
        if (clearFirst) entries.clear();
        try {
            return ReadPlaylist(path, entries);
        } catch (...) {
            const SvError error = CurrentError();
            if (error.number() != ErrNo::PermissionDenied) throw;
            ShowReadRefused(path, error);
            return PlaylistFileFormat::NotAPlaylist;
        }
    });
}

int32_t ReadPlaylistFilePaths(const QString& path, QStringList& paths) {
    PlaylistEntries entries;
    const int32_t format = LoadPlaylistFile(path, entries, true);
    paths.clear();
    paths.reserve(qsizetype(entries.size()));
    for (const PlaylistEntryInfo& entry : entries) paths << GetFullPathOfFileInPlaylist(path, entry.FileName);
    return format;
}

// ---- building -----------------------------------------------------------------------

QString ConstructM3UPlaylist(const PlaylistEntries& entries, JobHost* job, std::vector<size_t>* leftOut) {
    return WithTrail(QStringLiteral("ConstructM3UPlaylist"), [&] {
        QString text;
        text.reserve(qsizetype(entries.size()) * 96 + 16);
        text += kM3UHeader;
        text += kCrLf;
        BuildEntries(entries, job, PlaylistFileFormat::M3U, TextId::Playlist::CreatingM3UEntry, leftOut,
                     [&](const PlaylistEntryInfo& entry, size_t) {
                         text += kExtInf;
                         text += QString::number(WholeSeconds(entry.Length));
                         text += QLatin1Char(',');
                         AppendLineSafe(text, entry.Title);
                         text += kCrLf;
                         text += entry.FileName;
                         text += kCrLf;
                     });
        return text;
    });
}

QString ConstructPLSPlaylist(const PlaylistEntries& entries, JobHost* job, std::vector<size_t>* leftOut) {
    return WithTrail(QStringLiteral("ConstructPLSPlaylist"), [&] {
        QString text;
        text.reserve(qsizetype(entries.size()) * 120 + 64);
        text += kPLSHeader;
        text += kCrLf;
        const size_t added = BuildEntries(entries, job, PlaylistFileFormat::PLS, TextId::Playlist::CreatingPLSEntry,
                                          leftOut, [&](const PlaylistEntryInfo& entry, size_t n) {
                                              const QString number = QString::number(n);
                                              text += QLatin1String("File");
                                              text += number;
                                              text += QLatin1Char('=');
                                              text += entry.FileName;
                                              text += kCrLf;
                                              text += QLatin1String("Title");
                                              text += number;
                                              text += QLatin1Char('=');
                                              AppendLineSafe(text, entry.Title);
                                              text += kCrLf;
                                              text += QLatin1String("Length");
                                              text += number;
                                              text += QLatin1Char('=');
                                              text += QString::number(WholeSeconds(entry.Length));
                                              text += kCrLf;
                                          });
        text += QLatin1String("NumberOfEntries=");
        text += QString::number(added);
        text += kCrLf;
        text += QLatin1String("Version=2");
        return text;
    });
}

QString ConstructB4SPlaylist(const PlaylistEntries& entries, JobHost* job, std::vector<size_t>* leftOut) {
    return WithTrail(QStringLiteral("ConstructB4SPlaylist"), [&] {
        QString text;
        text.reserve(qsizetype(entries.size()) * 180 + 256);
        text += QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n <WinampXML>\r\n");
        text += QLatin1String("<!-- Generated by: ");
        text += VersionInfo::CompanyName() + QLatin1Char(' ') + VersionInfo::Title() + QLatin1Char(' ') +
                VersionInfo::VersionText();
        text += QLatin1String(" -->\r\n  <playlist num_entries=\"");
        // Every entry the file will hold (a stop leaves fewer).
        const auto held = std::count_if(entries.begin(), entries.end(), [](const PlaylistEntryInfo& entry) {
            return PlaylistFormatHoldsPath(PlaylistFileFormat::B4S, entry.FileName);
        });
        text += QString::number(held);
        text += QLatin1String("\" label=\"Playlist 001\">");
        BuildEntries(entries, job, PlaylistFileFormat::B4S, TextId::Playlist::CreatingB4SEntry, leftOut,
                     [&](const PlaylistEntryInfo& entry, size_t) {
                         text += QLatin1String("\r\n    <entry Playstring=\"file:");
                         AppendXmlEscaped(text, entry.FileName, true);
                         text += QLatin1String("\">\r\n      <Name>");
                         // A title read from a file that is not UTF-8 as it is shown.
                         AppendXmlEscaped(text, PathForDisplay(entry.Title), false);
                         text += QLatin1String("</Name>\r\n      <Length>");
                         text += QString::number(entry.Length);
                         text += QLatin1String("</Length>\r\n    </entry>");
                     });
        text += QLatin1String("\r\n  </playlist>\r\n </WinampXML>\r\n");
        return text;
    });
}

QString ConstructPlaylist(int32_t format, const PlaylistEntries& entries, JobHost* job, std::vector<size_t>* leftOut) {
    switch (format) {
    case PlaylistFileFormat::M3U: return ConstructM3UPlaylist(entries, job, leftOut);
    case PlaylistFileFormat::PLS: return ConstructPLSPlaylist(entries, job, leftOut);
    case PlaylistFileFormat::B4S: return ConstructB4SPlaylist(entries, job, leftOut);
    default: return QString();
    }
}

bool PlaylistFormatHoldsPath(int32_t format, QStringView path) {
    switch (format) {
    case PlaylistFileFormat::M3U: return LineHoldsPath(path);
    case PlaylistFileFormat::PLS:
        // The value read back as the PLS reader reads it: trimmed, one pair
        // of quotes and an edge "%20" taken off; and an entry without a
        // file is none.
        return !path.isEmpty() && LineHoldsPath(path) && IniText(PlatformIniValue(TrimBlanksView(path))) == path;
    case PlaylistFileFormat::B4S:
        // As an attribute XML can carry it: TAB, CR and LF go in as
        // references; no other control character, no lone surrogate (a
        // byte that is not UTF-8 among them), no U+FFFE or U+FFFF.
        for (qsizetype i = 0; i < path.size(); ++i) {
            const char16_t c = path[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < path.size() && QChar::isLowSurrogate(path[i + 1].unicode())) {
                ++i;
                continue;
            }
            if ((c < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || QChar::isSurrogate(c) || c >= 0xFFFE)
                return false;
        }
        return true;
    default: return false;
    }
}

int32_t PlaylistFormatOfName(const QString& playlistFile) {
    static const QLatin1String extensions[] = {QLatin1String(".m3u"), QLatin1String(".pls"), QLatin1String(".b4s")};
    for (int32_t format = 0; format < 3; ++format)
        if (playlistFile.endsWith(extensions[format], Qt::CaseInsensitive)) return format;
    return PlaylistFileFormat::NotAPlaylist;
}

QString PlaylistPathForFormat(const QString& playlistFile, int32_t format) {
    static const char* const extensions[] = {".m3u", ".pls", ".b4s"};
    if (playlistFile.isEmpty() || format < 0 || format > 2) return playlistFile;
    return JoinPath(ParentFolder(playlistFile), BaseNamePart(playlistFile)) + QLatin1String(extensions[format]);
}

// ---- saving -------------------------------------------------------------------------

QByteArray PlaylistFileBytes(const QString& text) {
    const QByteArray utf8 = NativePath(text);
    const char* const begin = utf8.constData();
    const char* const end = begin + utf8.size();
    // Every LF without a CR before it, and every CR without an LF after it,
    // gains the missing half.
    qsizetype added = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '\n' && (p == begin || p[-1] != '\r')) ++added;
        else if (*p == '\r' && (p + 1 == end || p[1] != '\n')) ++added;
    }
    if (added == 0) return utf8;
    QByteArray out(utf8.size() + added, Qt::Uninitialized);
    char* o = out.data();
    for (const char* p = begin; p < end; ++p) {
        if (*p == '\n' && (p == begin || p[-1] != '\r')) *o++ = '\r';
        *o++ = *p;
        if (*p == '\r' && (p + 1 == end || p[1] != '\n')) *o++ = '\n';
    }
    return out;
}

void SavePlaylistFile(const QString& path, const QString& text) {
    WithTrail(CallSite(QStringLiteral("SavePlaylistFile"), path),
              [&] { WriteFileAtomically(path, PlaylistFileBytes(text)); });
}
