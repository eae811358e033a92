// The PLS reader against the INI reader: on awkward PLS texts (duplicate
// keys and sections, names in any case, quotes, blanks, missing keys, counts
// that disagree with the keys, other versions, long paths, byte-order marks,
// bytes that are not UTF-8) and on many texts made from them, the entries
// the program reads from the file are those the whole section read by the
// INI reader gives (the first of equal keys counting, names ignoring case,
// values trimmed and unquoted), entry by entry, from the text whose lines
// that are not UTF-8 keep their bytes.

#include "PlaylistTestSupport.h"
#include "foundation/Errors.h"
#include "foundation/FileUtils.h"
#include "foundation/IniFile.h"
#include "foundation/ListFiles.h"
#include "foundation/SettingsStore.h"
#include "playlists/PlaylistFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// ---- the reference: the section read by the INI reader ---------------------------

std::optional<int32_t> ReferenceMilliseconds(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return std::nullopt;
    return int32_t(rounded);
}

std::optional<int32_t> ReferenceWholeNumber(const QString& text) {
    try {
        return ConvertIniText(text, SettingType::Long).toInt();
    } catch (const SvError&) {
        return std::nullopt;
    }
}

enum class Field { File, Title, Length };

// "File<n>", "Title<n>" or "Length<n>" (names ignoring case; n without sign
// or leading zeros, at most ten digits).
bool ReferenceEntryKey(const QString& key, Field& field, int64_t& number) {
    const std::pair<QLatin1String, Field> prefixes[] = {{QLatin1String("File"), Field::File},
                                                        {QLatin1String("Title"), Field::Title},
                                                        {QLatin1String("Length"), Field::Length}};
    for (const auto& [prefix, kind] : prefixes) {
        if (!key.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QString digits = key.mid(prefix.size());
        if (digits.isEmpty() || digits.size() > 10 || digits.front() == QLatin1Char('0')) return false;
        int64_t n = 0;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
            n = n * 10 + (c.unicode() - u'0');
        }
        field = kind;
        number = n;
        return true;
    }
    return false;
}

bool ReferencePLS(QByteArrayView bytes, const QString& playlistFile, PlaylistEntries& entries) {
    const QString text = DecodeTextFile(bytes, MarkOnlyLine::Empty, NotUtf8Line::KeptBytes);
    const qsizetype firstEnd = text.indexOf(QLatin1Char('\n'));
    if (QStringView(text).left(firstEnd < 0 ? text.size() : firstEnd) != QLatin1String("[playlist]")) return false;
    const IniDocument doc = IniDocument::parse(text, IniSyntax::Platform);
    struct Key {
        int64_t number;
        Field kind;
        QString value;
    };
    std::vector<Key> keys;
    std::optional<QString> version, count;
    // Every name a line of the text gives, once (ignoring case); the INI
    // reader says which of them the section holds, and their values.
    QSet<QString> names;
    // (Split without a regular expression, which matches nothing in a text
    // that holds kept bytes.)
    const QString lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        const QString key = line.left(equals).trimmed();
        if (names.contains(key.toCaseFolded())) continue;
        names.insert(key.toCaseFolded());
        const QString* value = doc.value(QStringLiteral("playlist"), key);
        if (!value) continue;
        Key k{0, Field::File, *value};
        if (ReferenceEntryKey(key, k.kind, k.number)) keys.push_back(k);
        else if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0) version = *value;
        else if (key.compare(QLatin1String("NumberOfEntries"), Qt::CaseInsensitive) == 0) count = *value;
    }
    const int32_t versionNumber = version ? ReferenceWholeNumber(*version).value_or(2) : 2;
    const int64_t entryCount = count ? std::max<int32_t>(ReferenceWholeNumber(*count).value_or(0), 0) : 0;
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.number < b.number; });
    const auto iniText = [](const QString& value) { return ConvertIniText(value, SettingType::String).toString(); };
    for (size_t i = 0; i < keys.size();) {
        const int64_t n = keys[i].number;
        if (n > entryCount) break;
        const QString *file = nullptr, *title = nullptr, *length = nullptr;
        for (; i < keys.size() && keys[i].number == n; ++i)
            (keys[i].kind == Field::File ? file : keys[i].kind == Field::Title ? title : length) = &keys[i].value;
        if (!file) continue;
        PlaylistEntryInfo entry;
        entry.FileName = iniText(*file);
        if (entry.FileName.isEmpty()) continue;
        if (length) {
            const std::optional<int32_t> seconds = ReferenceWholeNumber(*length);
            entry.Length = seconds ? ReferenceMilliseconds(double(*seconds) * 1000.0).value_or(0) : 0;
        }
        if (versionNumber == 2) {
            if (title) entry.Title = iniText(*title);
        } else {
            const QString path = GetFullPathOfFileInPlaylist(playlistFile, entry.FileName);
            try {
                GetTitleFromID3(path, entry.Title, true);
            } catch (const SvError& error) {
                if (error.number() != ErrNo::BadFileNameOrNumber) throw;
                entry.Title = BaseNamePart(path);
            }
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// ---- comparing ---------------------------------------------------------------------

struct Outcome {
    bool recognised = false;
    bool raised = false;
    PlaylistEntries entries;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << (o.raised ? "raised" : o.recognised ? "PLS" : "not PLS") << " ";
    ::testing::internal::UniversalPrint(o.entries, os);
}

template <typename Read>
Outcome ReadOutcome(Read read) {
    Outcome outcome;
    try {
        outcome.recognised = read(outcome.entries);
    } catch (const SvError&) {
        outcome.raised = true;
    }
    return outcome;
}

class PLSReading : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        playlist = dir.filePath(QStringLiteral("list.pls"));
    }
    // The reference's outcome and the program's reading of the bytes as a
    // playlist file.
    void ExpectSame(const QByteArray& bytes, const std::string& what) {
        Outcome expected = ReadOutcome([&](PlaylistEntries& e) { return ReferencePLS(bytes, playlist, e); });
        if (!expected.recognised) expected.entries.clear();
        QFile file(playlist);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const Outcome loaded = ReadOutcome([&](PlaylistEntries& e) {
            // A text that is no PLS may still be of another format.
            const int32_t format = LoadPlaylistFile(playlist, e, true);
            if (format != PlaylistFileFormat::PLS) e.clear();
            return format == PlaylistFileFormat::PLS;
        });
        ASSERT_EQ(loaded, expected) << what;
    }
    QTemporaryDir dir;
    QString playlist;
};

const QByteArray kLongName = "/m/" + QByteArray(300, 'n') + ".mp3";
const QByteArray kLongPath = "/m" + QByteArray("/dir").repeated(1100) + "/x.mp3";

// Awkward texts, each one thing at a time.
const char* const kAwkward[] = {
    "[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=A\r\nLength1=61\r\nFile2=/m/b.mp3\r\nTitle2=B\r\nLength2=-1\r\n"
    "NumberOfEntries=2\r\nVersion=2\r\n",
    // duplicates: keys, entries, counts, versions, sections
    "[playlist]\nFile1=/first.mp3\nFile1=/second.mp3\nfile1=/third.mp3\nNumberOfEntries=1\nVersion=2\n",
    "[playlist]\nTitle1=One\nTITLE1=Two\nFile1=/a.mp3\nLength1=3\nlength1=4\nNumberOfEntries=1\n",
    "[playlist]\nNumberOfEntries=1\nNumberOfEntries=2\nFile1=/1.mp3\nFile2=/2.mp3\n",
    "[playlist]\nVersion=2\nVersion=1\nFile1=/1.mp3\nTitle1=Own\nNumberOfEntries=1\n",
    "[playlist]\nVersion=1\nversion=2\nFile1=/m/1.mp3\nTitle1=Own\nNumberOfEntries=1\n",
    "[playlist]\nFile1=/1.mp3\nNumberOfEntries=2\n[playlist]\nFile2=/2.mp3\n",
    "[playlist]\nFile1=/1.mp3\n[other]\nFile2=/2.mp3\nNumberOfEntries=5\n[PLAYLIST]\nNumberOfEntries=2\n",
    "[playlist]\nFile1=/1.mp3\n[ playlist ]\nNumberOfEntries=1\n",
    "[playlist]\nNumberOfEntries=1\n[x\nFile1=/1.mp3\n",
    "[playlist]\nNumberOfEntries=1\n   [other]   \nFile1=/1.mp3\n",
    // names in any case, beyond ASCII too
    "[playlist]\nfIlE1=/a.mp3\ntItLe1=T\nlEnGtH1=9\nnumberOFentries=1\nVERSION=2\n",
    "[playlist]\nFile1=/a.mp3\nTitle1=T\nNumberOfEntries=1\nVer\xC5\xBFion=1\n",
    "[playlist]\nF\xC4\xB0LE1=/a.mp3\nNumberOfEntries=1\n",
    "[playlist]\n\xEF\xBC\xA6ile1=/a.mp3\nNumberOfEntries=1\n",
    // quotes
    "[playlist]\nFile1=\"/q a.mp3\"\nTitle1='single'\nLength1=\"5\"\nNumberOfEntries=\"1\"\nVersion='2'\n",
    "[playlist]\nFile1=\"/mixed.mp3'\nTitle1=\"\"inner\"\"\nNumberOfEntries=1\n",
    "[playlist]\nFile1=\"\"\nFile2=\"\nFile3='\nNumberOfEntries=3\n",
    "[playlist]\nFile1=  \"  /spaced.mp3  \"  \nNumberOfEntries=1\n",
    // blanks and what is no key
    "[playlist]\n  File1  =  /a.mp3  \n\tTitle1\t=\tT\t\nLength1 = 7 \nNumberOfEntries = 1 \n",
    "[playlist]\nFile 1=/a.mp3\nFile1 x=/b.mp3\nFile1=/c.mp3\nNumberOfEntries=1\n",
    "[playlist]\n;File1=/commented.mp3\n  ;File1=/also.mp3\nFile1=/a.mp3\n=/no key.mp3\nFile2\nNumberOfEntries=2\n",
    "[playlist]\nFile1=\nFile2=   \nFile3=%20\nTitle3=%20Edge%20\nFile4=/a=b=c.mp3\nNumberOfEntries=4\n",
    "[playlist]\n\n   \n\t\nFile1=/a.mp3\n\nNumberOfEntries=1\n\n",
    // missing keys
    "[playlist]\nFile1=/a.mp3\nTitle1=No count\n",
    "[playlist]\nFile1=/a.mp3\nTitle1=No version\nNumberOfEntries=1\n",
    "[playlist]\nTitle1=No file\nLength1=4\nNumberOfEntries=1\n",
    "[playlist]\nFile1=/a.mp3\nNumberOfEntries=\nVersion=\n",
    "[playlist]\nFile1=/a.mp3\nNumberOfEntries=1\nVersion=abc\nTitle1=Kept\n",
    "[playlist]",
    "[playlist]\n",
    // counts that disagree with the keys
    "[playlist]\nFile1=/1.mp3\nFile2=/2.mp3\nFile3=/3.mp3\nNumberOfEntries=2\n",
    "[playlist]\nFile3=/3.mp3\nFile1=/1.mp3\nFile7=/7.mp3\nNumberOfEntries=9\n",
    "[playlist]\nFile1=/1.mp3\nNumberOfEntries=-3\n",
    "[playlist]\nFile1=/1.mp3\nFile2=/2.mp3\nFile3=/3.mp3\nFile4=/4.mp3\nNumberOfEntries=3.5\n",
    "[playlist]\nFile1=/1.mp3\nFile2=/2.mp3\nNumberOfEntries=1e1\n",
    "[playlist]\nFile1=/1.mp3\nNumberOfEntries=-0\n",
    "[playlist]\nFile2147483647=/max.mp3\nFile2147483648=/beyond.mp3\nFile9999999999=/ten.mp3\n"
    "File10000000000=/eleven.mp3\nNumberOfEntries=2147483647\n",
    "[playlist]\nFile1=/1.mp3\nNumberOfEntries=99999999999\n",
    "[playlist]\nFile0=/zero.mp3\nFile01=/one.mp3\nFile+1=/plus.mp3\nFile-1=/minus.mp3\nFile1x=/x.mp3\n"
    "File\xEF\xBC\x91=/wide.mp3\nFile=/none.mp3\nNumberOfEntries=5\n",
    // lengths
    "[playlist]\nFile1=/1.mp3\nLength1=1e3\nFile2=/2.mp3\nLength2=0x10\nFile3=/3.mp3\nLength3=2147483\n"
    "File4=/4.mp3\nLength4=2147484\nFile5=/5.mp3\nLength5=-2147483\nFile6=/6.mp3\nLength6=-2147484\n"
    "File7=/7.mp3\nLength7=+5\nFile8=/8.mp3\nLength8=4.5\nFile9=/9.mp3\nLength9=\nNumberOfEntries=9\n",
    "[playlist]\nFile1=/1.mp3\nLength1= -1 \nFile2=/2.mp3\nLength2=5.5\nFile3=/3.mp3\nLength3=1,5\nNumberOfEntries=3\n",
    // other versions: titles from the files (here missing, so their base names)
    "[playlist]\nFile1=/m/gone one.mp3\nTitle1=Ignored\nFile2=rel/two.mp3\nNumberOfEntries=2\nVersion=1\n",
    "[playlist]\nFile1=/m/three.mp3\nNumberOfEntries=1\nVersion=3\n",
    "[playlist]\nFile1=/m/2.mp3\nNumberOfEntries=1\nVersion=2.4\n",
    "[playlist]\nFile1=/m/02.mp3\nNumberOfEntries=1\nVersion= 02 \n",
    "[playlist]\nFile1=/m/neg.mp3\nNumberOfEntries=1\nVersion=-2\n",
    // line ends, marks and bytes that are not UTF-8
    "[playlist]\rFile1=/cr.mp3\rNumberOfEntries=1\r",
    "[playlist]\r\nFile1=/a.mp3\r\r\nNumberOfEntries=1\r\n",
    "\xEF\xBB\xBF[playlist]\nFile1=/a.mp3\nNumberOfEntries=1\n",
    "[playlist]\n\xEF\xBB\xBF"
    "File1=/a.mp3\nFile2=/b.mp3\n\xEF\xBB\xBF\nNumberOfEntries=2\n",
    "[playlist]\nFile1=/caf\xE9.mp3\nTitle1=Caf\xE9 \x80\nFile2=/caf\xC3\xA9.mp3\nNumberOfEntries=2\n",
    "\xEF\xBB\xBF\xEF\xBB\xBF[playlist]\nFile1=/a.mp3\nNumberOfEntries=1\n",
    "[playlist] \nFile1=/a.mp3\nNumberOfEntries=1\n",
    "[Playlist]\nFile1=/a.mp3\nNumberOfEntries=1\n",
    " [playlist]\nFile1=/a.mp3\nNumberOfEntries=1\n",
    "",
};

TEST_F(PLSReading, AwkwardTextsGiveTheEntriesTheIniReaderGives) {
    std::vector<QByteArray> texts;
    for (const char* text : kAwkward) texts.push_back(QByteArray(text));
    // NULs in a value and on a line of their own.
    QByteArray nul = "[playlist]\nFile1=/a";
    nul += '\0';
    nul += "b.mp3\nNumberOfEntries=2\n";
    nul += '\0';
    nul += "\nFile2=/c.mp3\n";
    texts.push_back(nul);
    // Paths no file can have: a name and a path too long for the system.
    texts.push_back("[playlist]\nFile1=" + kLongName + "\nFile2=" + kLongPath + "\nTitle2=Own\nNumberOfEntries=2\n" +
                    "Version=1\n");
    texts.push_back("[playlist]\nFile1=" + kLongPath + "\nTitle1=Own\nNumberOfEntries=1\nVersion=2\n");
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.left(120).toStdString());
        ExpectSame(text, text.toStdString());
    }
}

// Pieces that matter to a PLS reader, to put into the texts.
const char* const kPieces[] = {
    "\n",
    "\r\n",
    "\r",
    "=",
    "[",
    "]",
    "[playlist]\n",
    "[PLAYLIST]\n",
    "[other]\n",
    "File1=",
    "file1=",
    "FILE2=",
    "File3=",
    "Title1=",
    "title2=",
    "Length1=",
    "LENGTH2=",
    "NumberOfEntries=",
    "numberofentries=3\n",
    "Version=1\n",
    "Version=2\n",
    "version=",
    "\"",
    "'",
    " ",
    "\t",
    ";",
    "%20",
    "-1",
    "0",
    "1",
    "2",
    "3",
    "9",
    "2147483647",
    "99999999999",
    "1e3",
    "2.5",
    "\xEF\xBB\xBF",
    "\xE9",
    "\xC3\xA9",
    "\xC5\xBF",
    "/m/x.mp3",
    "rel/y.mp3",
};

QByteArray Mutate(QByteArray text, QRandomGenerator& random) {
    const int changes = int(random.bounded(1, 4));
    for (int k = 0; k < changes; ++k) {
        const int at = int(random.bounded(text.size() + 1));
        switch (random.bounded(4)) {
        case 0: text.remove(at, int(random.bounded(1, 6))); break;
        case 1: text.insert(at, kPieces[random.bounded(int(std::size(kPieces)))]); break;
        case 2: text.replace(at, int(random.bounded(1, 4)), kPieces[random.bounded(int(std::size(kPieces)))]); break;
        default: text.insert(at, text.mid(int(random.bounded(text.size() + 1)), int(random.bounded(1, 30)))); break;
        }
    }
    // Most texts stay PLS, to test what is read from them.
    if (random.bounded(8) != 0 && !text.startsWith("[playlist]\n")) text.prepend("[playlist]\n");
    return text;
}

TEST_F(PLSReading, TextsMadeFromThemGiveTheEntriesTheIniReaderGives) {
    QRandomGenerator random(53);
    std::vector<QByteArray> seeds;
    for (const char* text : kAwkward) seeds.push_back(QByteArray(text));
    for (int round = 0; round < 20000; ++round) {
        const QByteArray text = Mutate(seeds[size_t(round) % seeds.size()], random);
        ExpectSame(text, "round " + std::to_string(round) + ": " + text.toStdString());
        if (HasFatalFailure()) return;
    }
}

}  // namespace
