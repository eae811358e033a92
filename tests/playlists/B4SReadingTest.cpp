// The quick B4S reader against Qt's XML reader: on B4S texts as playlists
// are written and on many damaged or unusual ones made from them, whatever
// the quick reader vouches for, Qt's reader must take too, with the same
// entries; whatever Qt's reader refuses, the quick reader must not take.

#include "PlaylistTestSupport.h"
#include "foundation/ListFiles.h"
#include "playlists/B4SReading.h"
#include "playlists/PlaylistFiles.h"

#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What Qt's reader takes from the bytes; false when it refuses them.
bool ReadWithQt(const QByteArray& bytes, PlaylistEntries& entries) {
    QXmlStreamReader xml;
    xml.addData(bytes);
    return ReadB4SXml(xml, entries);
}

// Documents as playlists are written, and ones that use what else XML
// allows in them.
QList<QByteArray> Seeds() {
    PlaylistEntries entries = {
        {QStringLiteral("/music/a.mp3"), QStringLiteral("Artist - Song"), 215999},
        {QStringLiteral("rel/Tom & Jerry \"live\" <1>.mp3"), QStringLiteral("Tom & Jerry <live> 'q'"), -7},
        {QStringLiteral("/m/caf\u00E9 \u6771\u4EAC \U0001F3B5.mp3"),
         QStringLiteral("Caf\u00E9 \uFEFFx \uFFFD \u0085 \uFDD0"), 0},
        {QStringLiteral("/tab\there.mp3"), QString(), 1},
    };
    QList<QByteArray> seeds{PlaylistFileBytes(ConstructB4SPlaylist(entries))};
    seeds << QByteArray(
                 "<?xml version='1.0' encoding='utf-8'?>\r\n<!-- c -->\n<WinampXML ><playlist label='x' >"
                 "<entry Playstring = 'file:/a&#9;b&#x41;&#13;&#10;c&apos;&#65536;'><Name>A\r\nB\rC&#13;"
                 "<b>inner</b>&lt;&#x1F3B5;</Name><Name>second</Name><Length> 12 </Length></entry>"
                 "<entry Playstring=\"line\r\nend\ttab\nlf\rcr\"/><entry><Name/></entry>"
                 "<deep><WinampXML><playlist><entry Playstring=\"/nested\"><Length>3.5</Length></entry>"
                 "</playlist></WinampXML></deep></playlist ></WinampXML  >\n<!-- after -->\n")
          << QByteArray(
                 "\xEF\xBB\xBF<?xml version=\"1.0\" standalone=\"no\" ?><WinampXML><playlist>"
                 "<entry Playstring=\"file:file:/x\"><Name>\xEF\xBB\xBF"
                 "bom</Name><Length>-0</Length>"
                 "</entry><entry Playstring=\"\"><Length>007</Length></entry></playlist></WinampXML>")
          << QByteArray(
                 "<WinampXML><playlist><entry Playstring=\"/p\"><Name>a]b]]c</Name><Length>+5</Length>"
                 "<Length>6</Length></entry></playlist></WinampXML>");
    return seeds;
}

// Pieces that matter to an XML reader, to put into the seeds.
const char* const kPieces[] = {
    "<",
    ">",
    "&",
    ";",
    "\"",
    "'",
    "=",
    " ",
    "\r",
    "\n",
    "\t",
    "/",
    "-",
    "--",
    "]]>",
    "<!--",
    "-->",
    "<?",
    "?>",
    "<?pi x?>",
    "<![CDATA[x]]>",
    "<!DOCTYPE WinampXML>",
    "&amp;",
    "&#",
    "&#x",
    "&#0;",
    "&#9;",
    "&#xD800;",
    "&#xFFFE;",
    "&#x10FFFF;",
    "&#x110000;",
    "&#99999999999;",
    "&nbsp;",
    "&quot",
    "\xEF\xBB\xBF",
    "\xEF\xBF\xBE",
    "\xEF\xBF\xBF",
    "\xEF\xBF\xBD",
    "\xC2\x85",
    "\xEF\xB7\x90",
    "\xF4\x8F\xBF\xBF",
    "\xC3",
    "\x01",
    "\x0B",
    "\x7F",
    "\xED\xA0\x80",
    "\xC0\xAF",
    "\xF4\x90\x80\x80",
    "\xE9",
    "\x80",
    ":",
    "xmlns=\"u\"",
    " a:b=\"1\"",
    " Playstring=\"d\"",
    " x=\"1\"",
    "<a>",
    "</a>",
    "<a/>",
    "<Name>",
    "</Name>",
    "<Length>",
    "</Length>",
    "<entry Playstring=\"/new\">",
    "</entry>",
    "<playlist>",
    "</playlist>",
    "<WinampXML>",
    "</WinampXML>",
    "<?xml version=\"1.0\"?>",
    " encoding=\"ISO-8859-1\"",
    " version=\"1.1\"",
    "\xC3\xA9",
    "0",
    "-",
    "1",
    "9",
    "x",
    "X",
    "\x00",
};

QByteArray Mutate(QByteArray text, QRandomGenerator& random) {
    const int changes = int(random.bounded(1, 3));
    for (int k = 0; k < changes; ++k) {
        // Now and then at either end, before and after the root.
        const int where = int(random.bounded(text.size() + 9));
        const int at = where <= text.size() ? where : where % 2 ? 0 : int(text.size());
        switch (random.bounded(4)) {
        case 0: text.remove(at, int(random.bounded(1, 4))); break;
        case 1: {
            const char* piece = kPieces[random.bounded(int(std::size(kPieces)))];
            text.insert(at, piece, *piece ? qsizetype(std::strlen(piece)) : 1);
            break;
        }
        case 2: {
            const char* piece = kPieces[random.bounded(int(std::size(kPieces)))];
            text.replace(at, int(random.bounded(1, 3)), *piece ? QByteArray(piece) : QByteArray(1, '\0'));
            break;
        }
        default: {
            const int length = int(random.bounded(1, 40));
            text.insert(at, text.mid(int(random.bounded(text.size() + 1)), length));
            break;
        }
        }
    }
    return text;
}

TEST(B4SReading, TheQuickReaderTakesWhatPlaylistsAreMadeOf) {
    for (const QByteArray& seed : Seeds()) {
        PlaylistEntries quick, qt;
        ASSERT_TRUE(ReadWithQt(seed, qt)) << seed.toStdString();
        EXPECT_TRUE(ReadB4SQuickly(seed, quick)) << seed.toStdString();
        EXPECT_EQ(quick, qt) << seed.toStdString();
    }
}

// Texts at the edges of what the quick reader checks itself, each well-formed
// or not for one reason only.
TEST(B4SReading, TheQuickReaderLeavesWhatItDoesNotCheckToQt) {
    const auto doc = [](const char* prolog, const char* entryAttributes, const char* name, const char* epilog) {
        return QByteArray(prolog) + "<WinampXML><playlist><entry Playstring=\"/a\"" + entryAttributes + "><Name>" +
               name + "</Name></entry></playlist></WinampXML>" + epilog;
    };
    const struct {
        const char* why;
        QByteArray text;
        bool qtTakes;
    } cases[] = {
        {"plain", doc("", "", "x", ""), true},
        {"version 1.1", doc("<?xml version=\"1.1\"?>", "", "x", ""), false},
        {"other encoding", doc("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "", "x", ""), true},
        {"declaration after a blank", doc(" <?xml version=\"1.0\"?>", "", "x", ""), false},
        {"processing instruction after", doc("", "", "x", "<?pi x?>"), true},
        {"processing instruction inside", doc("", "", "x<?pi x?>y", ""), true},
        {"CDATA", doc("", "", "<![CDATA[a<b]]>", ""), true},
        {"DTD", doc("<!DOCTYPE WinampXML>", "", "x", ""), false},
        {"second root", doc("", "", "x", "<WinampXML/>"), false},
        {"text after the root", doc("", "", "x", "junk"), false},
        {"undeclared prefix", doc("", " a:b=\"1\"", "x", ""), false},
        {"default namespace", doc("", " xmlns=\"u\"", "x", ""), true},
        {"xml:lang", doc("", " xml:lang=\"en\"", "x", ""), true},
        {"name beginning with xml", doc("", "", "<xmlx/>x", ""), true},
        {"duplicate attribute", doc("", " Playstring=\"/b\"", "x", ""), false},
        {"reference to NUL", doc("", "", "&#0;", ""), false},
        {"reference to a surrogate", doc("", "", "&#xD800;", ""), false},
        {"reference to U+FFFE", doc("", "", "&#xFFFE;", ""), false},
        {"reference beyond Unicode", doc("", "", "&#x110000;", ""), false},
        {"undeclared entity", doc("", "", "&nbsp;", ""), false},
        {"U+FFFF", doc("", "", "\xEF\xBF\xBF", ""), false},
        {"control character", doc("", "", "\x01", ""), false},
        {"]]> in text", doc("", "", "a]]>b", ""), false},
        {"comment with --", doc("<!-- a -- b -->", "", "x", ""), false},
    };
    for (const auto& c : cases) {
        PlaylistEntries quick, qt;
        const bool qtTook = ReadWithQt(c.text, qt);
        EXPECT_EQ(qtTook, c.qtTakes) << c.why;
        if (ReadB4SQuickly(c.text, quick)) {
            EXPECT_TRUE(qtTook) << c.why;
            EXPECT_EQ(quick, qt) << c.why;
        }
    }
}

// Bytes that are not UTF-8 are read as Windows-1252 (by ReadB4SText), never
// by the quick reader.
TEST(B4SReading, TheQuickReaderTakesNothingButUtf8) {
    for (const char* bytes : {"caf\xE9", "\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        const QByteArray text = QByteArray("<WinampXML><playlist><entry Playstring=\"/a\"><Name>") + bytes +
                                "</Name></entry></playlist></WinampXML>";
        PlaylistEntries quick;
        EXPECT_FALSE(ReadB4SQuickly(text, quick)) << QByteArray(bytes).toHex().constData();
        EXPECT_TRUE(quick.empty());
        const QByteArray comment =
            QByteArray("<!--") + bytes + "--><WinampXML><playlist><entry/></playlist></WinampXML>";
        EXPECT_FALSE(ReadB4SQuickly(comment, quick)) << QByteArray(bytes).toHex().constData();
    }
}

// A Length is a whole number as the INI reader reads one (0 when it is
// none), whichever reader reads it; nine characters that are no digits are
// no number either, however large their codes.
TEST(B4SReading, LengthsAreWholeNumbersOrNothing) {
    const struct {
        const char* text;
        int32_t length;
    } cases[] = {
        {"123456789", 123456789},
        {"-123456789", -123456789},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"007", 7},
        {"-0", 0},
        {"+7", 7},
        {" 12 ", 12},
        {"\t5\r\n", 5},
        {"2.5", 2},
        {"3.5", 4},
        {"1e3", 1000},
        {"", 0},
        {"abc", 0},
        {"99999999\xEF\xBF\xBD", 0},
        {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\xEF\xBC\x96\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x99",
         0},  // full-width digits
        {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         0},
    };
    for (const auto& c : cases) {
        const QByteArray text = QByteArray("<WinampXML><playlist><entry Playstring=\"/a\"><Length>") + c.text +
                                "</Length></entry></playlist></WinampXML>";
        PlaylistEntries quick, qt;
        ASSERT_TRUE(ReadB4SQuickly(text, quick)) << c.text;
        ASSERT_TRUE(ReadWithQt(text, qt)) << c.text;
        EXPECT_EQ(quick.at(0).Length, c.length) << c.text;
        EXPECT_EQ(qt.at(0).Length, c.length) << c.text;
    }
}

TEST(B4SReading, WhatTheQuickReaderTakesQtsReaderTakesTheSame) {
    QRandomGenerator random(39);
    const QList<QByteArray> seeds = Seeds();
    int vouched = 0, refusedByBoth = 0;
    for (int round = 0; round < 60000; ++round) {
        const QByteArray text = Mutate(seeds[round % seeds.size()], random);
        PlaylistEntries quick{{QStringLiteral("/open.mp3"), QStringLiteral("Open"), 1}};
        PlaylistEntries qt = quick;
        const bool quickTook = ReadB4SQuickly(text, quick);
        const bool qtTook = ReadWithQt(text, qt);
        if (quickTook) {
            ++vouched;
            ASSERT_TRUE(IsValidUtf8Text(text)) << "round " << round << ": " << text.toStdString();
            ASSERT_TRUE(qtTook) << "round " << round << ": " << text.toStdString();
            ASSERT_EQ(quick, qt) << "round " << round << ": " << text.toStdString();
        } else {
            ASSERT_EQ(quick.size(), 1u) << "round " << round << ": appended although it declined";
            refusedByBoth += !qtTook;
        }
    }
    // Both kinds of text were among them.
    EXPECT_GT(vouched, 3000);
    EXPECT_GT(refusedByBoth, 3000);
}

// ---- work in proportion to the file ------------------------------------------------

// The cost of loading a file, measured in a child process of its own: the
// processor time the load took and how far it raised the peak memory.
struct LoadCost {
    int32_t format = -1;
    size_t entries = 0;
    QString firstTitle, lastTitle;
    double cpuSeconds = 0;
    int64_t peakGrowth = 0;  // bytes
};

// How many times a load's peak memory grows in this build for every time it
// grows in the program as shipped: AddressSanitizer gives every block guard
// zones and keeps freed blocks out of use for a while (about 2.2 times here).
#ifdef __SANITIZE_ADDRESS__
constexpr int64_t kBuildMemoryFactor = 3;
#else
constexpr int64_t kBuildMemoryFactor = 1;
#endif

double CpuSeconds(const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

LoadCost LoadInChild(const QString& path) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit cpu{60, 60};  // a runaway load ends here, not in the test's timeout
        ::setrlimit(RLIMIT_CPU, &cpu);
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        PlaylistEntries entries;
        int32_t format = -2;
        try {
            format = LoadPlaylistFile(path, entries, true);
        } catch (...) {
        }
        ::getrusage(RUSAGE_SELF, &after);
        QByteArray bytes;
        QDataStream put(&bytes, QIODevice::WriteOnly);
        put << format << quint64(entries.size()) << (entries.empty() ? QString() : entries.front().Title)
            << (entries.empty() ? QString() : entries.back().Title) << CpuSeconds(after) - CpuSeconds(before)
            << qint64(after.ru_maxrss - before.ru_maxrss) * 1024;
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0) break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the load did not end by itself";
    LoadCost cost;
    QDataStream get(bytes);
    quint64 entries = 0;
    qint64 growth = 0;
    get >> cost.format >> entries >> cost.firstTitle >> cost.lastTitle >> cost.cpuSeconds >> growth;
    cost.entries = size_t(entries);
    cost.peakGrowth = growth;
    return cost;
}

// Crafted files of about a megabyte that once cost Qt's reader work growing
// with the square of their size (an element of 100,000 attributes, tens of
// thousands of namespace declarations in force), or the titles memory
// growing so (10,000 entries each in the previous one's Name): each is
// refused or read with a fraction of a second of work and a few times its
// size in memory.
TEST(B4SReading, CraftedFilesCostWorkAndMemoryInProportionToTheirSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray attributes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<WinampXML><playlist><entry";
    for (int i = 0; i < 100000; ++i) attributes += " a" + QByteArray::number(i) + "=\"x\"";
    attributes += " Playstring=\"file:/m/a.mp3\"><Name>A</Name></entry></playlist></WinampXML>\r\n";
    QByteArray nested = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    for (int i = 0; i < 10000; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(5, '0');
        nested += "<WinampXML><playlist><entry Playstring=\"file:/m/" + n + ".mp3\"><Name>Title " + n + " ";
    }
    for (int i = 0; i < 10000; ++i) nested += "</Name></entry></playlist></WinampXML>";
    QByteArray namespaces = "<WinampXML xmlns:p=\"u\"><playlist><entry Playstring=\"/a\"><Name>A</Name></entry>";
    for (int i = 0; i < 40000; ++i) namespaces += "<p:x xmlns:q" + QByteArray::number(i) + "=\"u\">";
    for (int i = 0; i < 40000; ++i) namespaces += "</p:x>";
    namespaces += "</playlist></WinampXML>";
    const struct {
        const char* what;
        QByteArray bytes;
        int32_t format;
        size_t entries;
        const char* firstTitle;
        const char* lastTitle;
    } cases[] = {
        {"100,000 attributes", attributes, PlaylistFileFormat::NotAPlaylist, 0, "", ""},
        {"10,000 entries nested in names", nested, PlaylistFileFormat::B4S, 10000, "Title 00000 ", "Title 09999 "},
        {"40,000 namespace declarations in force", namespaces, PlaylistFileFormat::NotAPlaylist, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 1000000);
        const QString path = dir.filePath(QStringLiteral("crafted.b4s"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const LoadCost cost = LoadInChild(path);
        EXPECT_EQ(cost.format, c.format);
        EXPECT_EQ(cost.entries, c.entries);
        EXPECT_EQ(cost.firstTitle, QLatin1String(c.firstTitle));
        EXPECT_EQ(cost.lastTitle, QLatin1String(c.lastTitle));
        // Each takes well under a tenth of a second here; each took 14 s
        // or more when the work grew with the square of the size.
        EXPECT_LT(cost.cpuSeconds, 2.0);
        EXPECT_LT(cost.peakGrowth, 16 * kBuildMemoryFactor * c.bytes.size());
    }
}

// Where Qt's reader's work stops growing in proportion: elements of up to
// 256 attributes and up to 256 namespace declarations in force are read.
TEST(B4SReading, QtsReaderIsGivenNoElementOfManyAttributesOrNamespaces) {
    const auto attributes = [](int n, const char* prefix) {
        QString text;
        for (int i = 0; i < n; ++i) text += QStringLiteral(" %1%2='v'").arg(QLatin1String(prefix)).arg(i);
        return text;
    };
    const struct {
        const char* what;
        QString text;
        bool within;
    } cases[] = {
        {"256 attributes", "<a" + attributes(256, "a") + ">", true},
        {"257 attributes", "<a" + attributes(257, "a") + "/>", false},
        {"257 attributes on an inner element", "<r><a" + attributes(257, "a") + "></a></r>", false},
        {"256 declarations", "<a" + attributes(256, "xmlns:n") + "/>", true},
        {"declarations on nested elements",
         "<a" + attributes(200, "xmlns:n") + "><b" + attributes(57, "xmlns:m") + "/></a>", false},
        {"the default namespace counts",
         "<a" + attributes(200, "xmlns:n") + "><b xmlns='u'" + attributes(56, "xmlns:m") + "><c/></b></a>", false},
        {"declarations of elements that ended",
         "<r><a" + attributes(200, "xmlns:n") + "></a><b" + attributes(200, "xmlns:m") + "/></r>", true},
        {"markup-like text in comments, values, CDATA and instructions",
         "<r><!-- <a" + attributes(300, "a") + "> --><b v='>" + attributes(300, "a") + "'/><![CDATA[<c" +
             attributes(300, "a") + ">]]><?p <d" + attributes(300, "a") + ">?></r>",
         true},
        {"a DTD ends the reading", "<!DOCTYPE r><r" + attributes(300, "a") + "/>", true},
        {"so does what is not well-formed", "<r><a b></a><c" + attributes(300, "a") + "/></r>", true},
    };
    for (const auto& c : cases) EXPECT_EQ(WithinXmlReaderLimits(c.text), c.within) << c.what;
}

// Qt's reader is given text decoded by the same rules it decodes bytes by,
// so ReadB4SText takes from a file what Qt's reader takes from its bytes.
TEST(B4SReading, TextDecodedForQtsReaderReadsAsItsBytes) {
    const QString body = QStringLiteral(
        "<WinampXML><playlist><entry Playstring=\"/caf\u00E9.mp3\"><Name>\u6771 \U0001F3B5</Name>"
        "</entry></playlist></WinampXML>");
    const auto encoded = [&](QStringConverter::Encoding encoding, const QString& declaration, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        return QByteArray(encoder.encode(declaration + body));
    };
    const QString latin1 = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    const struct {
        const char* what;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"UTF-8 with a mark", encoded(QStringConverter::Utf8, QString(), true), true},
        {"UTF-16LE with a mark", encoded(QStringConverter::Utf16LE, QString(), true), true},
        {"UTF-16BE with a mark", encoded(QStringConverter::Utf16BE, QString(), true), true},
        {"UTF-32LE with a mark", encoded(QStringConverter::Utf32LE, QString(), true), true},
        {"UTF-8 declaring ISO-8859-1", encoded(QStringConverter::Utf8, latin1, false), true},
        {"ISO-8859-1 it declares", encoded(QStringConverter::Latin1, latin1, false), true},
        {"an encoding unknown", encoded(QStringConverter::Utf8, "<?xml version='1.0' encoding='x-none'?>", false),
         false},
        {"UTF-16 declared in UTF-8", encoded(QStringConverter::Utf8, "<?xml version='1.0' encoding='UTF-16'?>", false),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlaylistEntries ours, qt;
        EXPECT_EQ(ReadWithQt(c.bytes, qt), c.read);
        EXPECT_EQ(ReadB4SText(c.bytes, ours), c.read);
        EXPECT_EQ(ours, qt);
    }
}

}  // namespace
