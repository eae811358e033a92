// The open playlist's entries: editing, the sort's exact order, the shuffle,
// titles and lengths from the files, and finding an entry's file.

#include "PlaylistTestSupport.h"
#include "foundation/Errors.h"
#include "scanjob/ScanJobSupport.h"
#include "foundation/FilePaths.h"
#include "foundation/NativePath.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ScanResultsModel.h"
#include "support/ScriptedUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// Titled numbers entries from 1, so {"a", "b"} gives {"/1.mp3", "a", 1} and {"/2.mp3", "b", 2};
// the path and the Length both carry the entry's starting place, so after a sort or an edit the
// tests can still tell which entry ended where.
PlaylistEntries Titled(std::initializer_list<const char*> titles) {
    PlaylistEntries entries;
    int n = 0;
    for (const char* t : titles) entries.push_back({QStringLiteral("/%1.mp3").arg(++n), QString::fromUtf8(t), n});
    return entries;
}

// Reduces entries to their paths in order, which is the form most order checks compare and which
// prints readably when an expectation fails.
QStringList FileNames(const PlaylistEntries& entries) {
    QStringList names;
    for (const PlaylistEntryInfo& e : entries) names << e.FileName;
    return names;
}

// ---- adding, inserting, editing, removing ------------------------------------------

TEST(PlaylistEdits, NewEntriesHaveNoLengthAndEditsKeepIt) {
    // Trace: inserting at 0 moves a and b to places 1 and 2; place 3 then equals the size, so that
    // insert appends after b; Add appends again; Edit at 1 replaces the old a's path and title.
    // The expected list shows new entries start with Length 0 and an edit keeps the Length (1) of
    // the entry it replaces.
    PlaylistEntries entries = Titled({"a", "b"});
    InsertPlaylistEntry(entries, 0, QStringLiteral("/new.mp3"), QStringLiteral("New"));
    InsertPlaylistEntry(entries, 3, QStringLiteral("/end.mp3"), QStringLiteral("End"));
    AddPlaylistEntry(entries, QStringLiteral("/added.mp3"), QStringLiteral("Added"));
    EditPlaylistEntry(entries, 1, QStringLiteral("/edited.mp3"), QStringLiteral("Edited"));
    const PlaylistEntries expected{{"/new.mp3", "New", 0},
                                   {"/edited.mp3", "Edited", 1},
                                   {"/2.mp3", "b", 2},
                                   {"/end.mp3", "End", 0},
                                   {"/added.mp3", "Added", 0}};
    EXPECT_EQ(entries, expected);
}

TEST(PlaylistEdits, RemovingKeepsTheOrderOfTheRest) {
    // Removing the only entry must leave an empty list, not fail.
    PlaylistEntries one = Titled({"only"});
    RemovePlaylistEntry(one, 0);
    EXPECT_TRUE(one.empty());

    PlaylistEntries three = Titled({"a", "b", "c"});
    // Removing the last place and then adding shows that Add appends after the entries that
    // remain.
    RemovePlaylistEntry(three, 2);
    AddPlaylistEntry(three, QStringLiteral("/d.mp3"), QStringLiteral("d"));
    EXPECT_EQ(three, (PlaylistEntries{{"/1.mp3", "a", 1}, {"/2.mp3", "b", 2}, {"/d.mp3", "d", 0}}));

    PlaylistEntries five = Titled({"a", "b", "c", "d", "e"});
    // The indices are unsorted, repeat 3 and include 99, past the end; the expected result removes
    // a (0) and d (3) once each and ignores 99 without raising, leaving b, c and e.
    RemovePlaylistEntries(five, {3, 0, 3, 99});
    EXPECT_EQ(FileNames(five), (QStringList{"/2.mp3", "/3.mp3", "/5.mp3"}));
    // An empty list of indices removes nothing.
    RemovePlaylistEntries(five, {});
    EXPECT_EQ(five.size(), 3u);
}

// Each call gets the first position it must refuse: Insert takes 0 to size, so 2 is out for one
// entry; Edit, Remove and SyncTitleWithID3 take 0 to size - 1, so 1 is out.
TEST(PlaylistEdits, PositionsOutsideThePlaylistAreErrorsOnTheTrail) {
    PlaylistEntries entries = Titled({"a"});
    // The lambdas capture entries by reference, so a call that changed the list before raising
    // would show in the final comparison.
    const struct {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"InsertPlaylistEntry", [&] { InsertPlaylistEntry(entries, 2, QString(), QString()); }},
        {"EditPlaylistEntry", [&] { EditPlaylistEntry(entries, 1, QString(), QString()); }},
        {"RemovePlaylistEntry", [&] { RemovePlaylistEntry(entries, 1); }},
        {"SyncTitleWithID3", [&] { SyncTitleWithID3(entries, 1, true, QString()); }},
    };
    for (const auto& c : calls) {
        try {
            c.call();
            ADD_FAILURE() << c.name << " accepted a position after the last entry";
        } catch (const SvError& e) {
            EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange) << c.name;
            // The description must carry "|" + the call's name + ";", the mark each raising
            // function leaves on the error's trail.
            EXPECT_TRUE(e.description().contains(QLatin1String("|") + QLatin1String(c.name) + QLatin1Char(';')))
                << e.description().toStdString();
        }
    }
    // A refused position leaves the entries exactly as they were.
    EXPECT_EQ(entries, Titled({"a"}));
}

// ---- sorting ---------------------------------------------------------------------

// The long-standing exchange sort, literally: for each position, every later
// entry with a smaller key swaps places with it.
void ExchangeSort(PlaylistEntries& entries, int32_t key) {
    // Not stable: entry i swaps with any later entry whose key is strictly smaller, which can
    // carry an equal key past its twin. For B, B, A: at i = 0, A (/3) swaps with the first B,
    // giving A, B(/2), B(/1); the two Bs have changed places.
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j) {
            // a is the later entry's key and b the current position's; QString's < compares UTF-16
            // code units one by one, with no locale, so the order is by character code.
            const QString& a = key == PlaylistSortKey::Title ? entries[j].Title : entries[j].FileName;
            const QString& b = key == PlaylistSortKey::Title ? entries[i].Title : entries[i].FileName;
            if (a < b) std::swap(entries[i], entries[j]);
        }
}

// Each case is checked twice: against a written order and, entry by entry with lengths, against
// the literal exchange sort.
TEST(PlaylistSort, OrdersByCharacterCodeAndKeepsTheExchangeOrderOfEqualKeys) {
    const struct {
        const char* name;
        PlaylistEntries entries;
        QStringList order;  // file names after sorting by title
    } cases[] = {
        {"UpperCaseFirst", Titled({"b", "B", "a"}), {"/2.mp3", "/3.mp3", "/1.mp3"}},
        {"EqualTitlesSwapped", Titled({"B", "B", "A"}), {"/3.mp3", "/2.mp3", "/1.mp3"}},
        {"PrefixFirst", Titled({"ab", "a", "", "abc"}), {"/3.mp3", "/2.mp3", "/1.mp3", "/4.mp3"}},
        {"CodeUnitsNotLocale",
         Titled({"\xEF\xBC\x81", "\xF0\x9F\x8E\xB5", "\xC3\xA9", "z", "Z"}),  // U+FF01, U+1F3B5, é
         {"/5.mp3", "/4.mp3", "/3.mp3", "/2.mp3", "/1.mp3"}},
        {"AllEqualRotate", Titled({"x", "x", "x", "x"}), {"/1.mp3", "/2.mp3", "/3.mp3", "/4.mp3"}},
        {"EqualKeysAroundSmallerOnes",
         Titled({"b", "a", "b", "b", "a", "b"}),
         {"/2.mp3", "/5.mp3", "/3.mp3", "/4.mp3", "/1.mp3", "/6.mp3"}},
    };
    for (const auto& c : cases) {
        PlaylistEntries entries = c.entries;
        SortPlaylist(entries, PlaylistSortKey::Title);
        EXPECT_EQ(FileNames(entries), c.order) << c.name;
        // Matching by file names alone is not enough: the whole entries, lengths included, must
        // equal the literal sort's.
        PlaylistEntries literal = c.entries;
        ExchangeSort(literal, PlaylistSortKey::Title);
        EXPECT_EQ(entries, literal) << c.name;
    }
}

TEST(PlaylistSort, MatchesTheExchangeSortOnManyPlaylists) {
    // A fixed seed keeps every round the same from run to run, so a failing round can be
    // reproduced by its number.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 3000; ++round) {
        // Counts run from 0 to 39, so empty and one-entry playlists are among the rounds.
        const int count = int(random.bounded(0, 40));
        // Drawing from only 1 to 5 letters makes equal keys common, which is where a different
        // sort would part from the exchange order.
        const int keys = int(random.bounded(1, 6));
        PlaylistEntries entries;
        for (int i = 0; i < count; ++i) {
            const QString key(QChar(u'a' + random.bounded(keys)));
            // Title and path carry different keys, so each sort has its own ties.
            entries.push_back({QString(QChar(u'a' + random.bounded(keys))) + QStringLiteral("/%1").arg(i), key, i});
            // About one entry in three gets a bare one-letter path, so equal file-name keys occur
            // too.
            if (random.bounded(3) == 0) entries.back().FileName = QString(QChar(u'a' + random.bounded(keys)));
        }
        for (int32_t key : {PlaylistSortKey::FileName, PlaylistSortKey::Title}) {
            PlaylistEntries fast = entries, literal = entries;
            SortPlaylist(fast, key);
            ExchangeSort(literal, key);
            // ASSERT ends the test at the first mismatch; the message names the round and the key
            // to reproduce it.
            ASSERT_EQ(fast, literal) << "round " << round << " key " << key;
        }
    }
}

// Long keys that share long beginnings, so that they differ only far in, at
// or next to every multiple of four and eight characters; with characters
// below and above 0xFF (also NUL, the last code unit and half surrogate
// pairs), and keys that are the beginning of others.
TEST(PlaylistSort, MatchesTheExchangeSortOnLongKeysWithSharedBeginnings) {
    // The first four characters fit in a byte, which is all that narrow rounds draw from; the
    // others lie above 0xFF.
    const char16_t alphabet[] = {0, u'a', 0x80, 0xFF, 0x100, 0xD83C, 0xFFFF};
    QRandomGenerator random(7);
    // text draws each character from the first letters entries of alphabet.
    const auto text = [&](int length, int letters) {
        QString s;
        for (int k = 0; k < length; ++k) s += QChar(alphabet[random.bounded(letters)]);
        return s;
    };
    for (int round = 0; round < 1500; ++round) {
        // Narrow rounds use only the characters that fit a byte.
        const int letters = round % 3 == 0 ? 4 : 7;
        QStringList beginnings;
        // Three beginnings of 0 to 33 characters are shared among the entries, so most keys agree
        // for a long stretch.
        for (int b = 0; b < 3; ++b) beginnings << text(int(random.bounded(0, 34)), letters);
        const int count = int(random.bounded(0, 50));
        PlaylistEntries entries;
        for (int i = 0; i < count; ++i) {
            const QString& beginning = beginnings[random.bounded(beginnings.size())];
            // A title is a random prefix of a beginning plus up to two characters, sometimes from
            // only the first two letters, so titles often equal or begin one another.
            const QString title = beginning.left(int(random.bounded(beginning.size() + 1))) +
                                  text(int(random.bounded(0, 3)), random.bounded(2) ? 2 : letters);
            // A path is a whole beginning plus up to 17 more characters.
            entries.push_back({beginning + text(int(random.bounded(0, 18)), letters), title, i});
        }
        for (int32_t key : {PlaylistSortKey::FileName, PlaylistSortKey::Title}) {
            PlaylistEntries fast = entries, literal = entries;
            SortPlaylist(fast, key);
            ExchangeSort(literal, key);
            ASSERT_EQ(fast, literal) << "round " << round << " key " << key;
        }
    }
}

TEST(PlaylistSort, OtherKeysLeaveTheOrder) {
    // The test expects these three values to name no sort key and to leave the order as it was.
    for (int32_t key : {-1, 2, 99}) {
        PlaylistEntries entries = Titled({"c", "a", "b"});
        SortPlaylist(entries, key);
        EXPECT_EQ(entries, Titled({"c", "a", "b"})) << key;
    }
    PlaylistEntries empty;
    // Sorting an empty playlist must not fail.
    SortPlaylist(empty, PlaylistSortKey::Title);
    EXPECT_TRUE(empty.empty());
}

// ---- shuffling -------------------------------------------------------------------

TEST(PlaylistShuffle, EmptyIsLeftAloneAndOneStays) {
    // An empty playlist returns false, while a single entry returns true and keeps its one
    // possible order.
    PlaylistEntries empty;
    EXPECT_FALSE(RandomisePlaylist(empty));
    PlaylistEntries one = Titled({"only"});
    EXPECT_TRUE(RandomisePlaylist(one));
    EXPECT_EQ(one, Titled({"only"}));
}

// Every order of a short playlist is about equally likely, two entries
// included (the old shuffle never swapped those).  The generator's seed is
// fixed, so the counts are the same on every run.
TEST(PlaylistShuffle, EveryOrderEquallyLikely) {
    // Each size gets its own fixed seed, so the counts, and the verdict, are the same on every
    // run.
    for (int count : {2, 3, 4}) {
        QRandomGenerator random(7 + count);
        std::vector<const char*> titles{"a", "b", "c", "d"};
        titles.resize(size_t(count));
        PlaylistEntries start;
        // Path and title are the same letter, so joining the paths spells the order, such as
        // "bac".
        for (const char* t : titles) start.push_back({QString::fromLatin1(t), QString::fromLatin1(t), 0});
        std::map<QString, int> seen;
        int orders = 1;
        // orders is count factorial: 2, 6 and 24; draws is 2000 per order, so 4000, 12000 and
        // 48000 shuffles.
        for (int i = 2; i <= count; ++i) orders *= i;
        const int draws = 2000 * orders;
        for (int d = 0; d < draws; ++d) {
            PlaylistEntries entries = start;
            // This overload takes the generator, so the draws come from the seeded one above.
            ASSERT_TRUE(RandomisePlaylist(entries, random));
            ++seen[FileNames(entries).join(QString())];
        }
        // Every permutation must have come up at least once before the counts are judged.
        ASSERT_EQ(int(seen.size()), orders) << count;
        // Chi-square against the uniform expectation; 0.1% critical values.
        double chi = 0;
        // Sums (n - 2000)^2 / 2000 over the orders; there are orders - 1 degrees of freedom, 1, 5
        // and 23, whose 0.1% critical values are 10.83, 20.52 and 49.73.
        for (const auto& [order, n] : seen) chi += (n - 2000.0) * (n - 2000.0) / 2000.0;
        const double critical = count == 2 ? 10.83 : count == 3 ? 20.52 : 49.73;
        EXPECT_LT(chi, critical) << count;
    }
}

// Runs as a child of the test below: prints one shuffle from the default
// generator.
TEST(PlaylistShuffleChild, PrintOneShuffle) {
    // A plain test run has no such variable and skips this; only the parent test below sets it.
    if (qEnvironmentVariableIsEmpty("SV_PRINT_SHUFFLE")) GTEST_SKIP() << "only run by DiffersFromRunToRun";
    PlaylistEntries entries =
        Titled({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"});
    // The overload without a generator uses the default one; with 20 entries there are 20! orders,
    // so two runs agreeing by chance is vanishingly unlikely.
    RandomisePlaylist(entries);
    printf("SHUFFLE %s\n", qPrintable(FileNames(entries).join(QLatin1Char(','))));
}

// Each shuffle comes from a fresh process, so the check shows whether the default generator starts
// differently per run; two calls in one process could differ even if every run began alike.
TEST(PlaylistShuffle, DiffersFromRunToRun) {
    QStringList orders;
    for (int run = 0; run < 2; ++run) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SV_PRINT_SHUFFLE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // The child is this same test binary, filtered down to the one printing test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=PlaylistShuffleChild.PrintOneShuffle")});
        // The child gets 60 seconds; a hung or failed start ends this test.
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const qsizetype at = out.indexOf(QLatin1String("SHUFFLE "));
        ASSERT_GE(at, 0) << out.toStdString();
        // Skips the 8 characters of "SHUFFLE " and keeps the rest of that line, ignoring the other
        // output of the test framework.
        orders << out.mid(at + 8).section(QLatin1Char('\n'), 0, 0);
    }
    EXPECT_NE(orders[0], orders[1]);
}

// ---- finding an entry's file --------------------------------------------------------

TEST(PlaylistPaths, RelativeEntriesAreFoundBesideThePlaylist) {
    // A relative entry is joined to the playlist's folder with "/" and its ".." is kept; absolute
    // paths, URLs and empty entries pass unchanged; a drive-letter path counts as relative here; a
    // playlist path with no folder, or none at all, leaves the entry as written.
    const struct {
        const char* playlist;
        const char* entry;
        const char* full;
    } cases[] = {
        {"/lists/mix.m3u", "song.mp3", "/lists/song.mp3"},
        {"/lists/mix.m3u", "sub/song.mp3", "/lists/sub/song.mp3"},
        {"/lists/mix.m3u", "../other/song.mp3", "/lists/../other/song.mp3"},
        {"/lists/mix.m3u", "/music/song.mp3", "/music/song.mp3"},
        {"/lists/mix.m3u", "http://radio.example/stream", "http://radio.example/stream"},
        {"/lists/mix.m3u", "C:\\Music\\song.mp3", "/lists/C:\\Music\\song.mp3"},
        {"/lists/mix.m3u", "", ""},
        {"/mix.m3u", "song.mp3", "/song.mp3"},
        {"mix.m3u", "song.mp3", "song.mp3"},
        {"", "song.mp3", "song.mp3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetFullPathOfFileInPlaylist(QString::fromUtf8(c.playlist), QString::fromUtf8(c.entry)),
                  QString::fromUtf8(c.full))
            << c.playlist << " + " << c.entry;
}

TEST(PlaylistPaths, ExistenceIsJudgedBesideThePlaylistNotInTheWorkingFolder) {
    MusicFolder lists, elsewhere;
    lists.write(QStringLiteral("near.mp3"), "x");
    lists.write(QStringLiteral("sub/deep.mp3"), "x");
    // A folder named like a song must not count as an existing file.
    QDir().mkpath(lists.file(QStringLiteral("folder.mp3")));
    elsewhere.write(QStringLiteral("only-here.mp3"), "x");
    const QString playlist = lists.file(QStringLiteral("mix.m3u"));
    const QString previous = QDir::currentPath();
    // With the working folder set elsewhere, a lookup relative to it would find only-here.mp3; the
    // test expects that lookup to fail.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const bool near = FileInPlaylistExists(playlist, QStringLiteral("near.mp3"));
    const bool deep = FileInPlaylistExists(playlist, QStringLiteral("sub/deep.mp3"));
    const bool cwdOnly = FileInPlaylistExists(playlist, QStringLiteral("only-here.mp3"));
    const bool folder = FileInPlaylistExists(playlist, QStringLiteral("folder.mp3"));
    const bool absolute = FileInPlaylistExists(playlist, elsewhere.file(QStringLiteral("only-here.mp3")));
    // The working folder is restored before any expectation runs, so tests that follow start where
    // they expect.
    QDir::setCurrent(previous);
    EXPECT_TRUE(near);
    EXPECT_TRUE(deep);
    EXPECT_FALSE(cwdOnly);
    EXPECT_FALSE(folder);
    EXPECT_TRUE(absolute);
}

// Entries of playlists made on other systems name their folders with
// backslashes; the entry as written comes first, and only a relative one is
// read the other way.
TEST(PlaylistPaths, ABackslashEntryThatNamesNoFileIsTriedWithFolderSeparators) {
    MusicFolder root;
    root.write(QStringLiteral("lists/sub/b.mp3"), "x");
    root.write(QStringLiteral("lists/sub/deeper/c.mp3"), "x");
    root.write(QStringLiteral("other/d.mp3"), "x");
    // On Linux a backslash is an ordinary character in a file name, so this file's name holds one.
    root.write(QStringLiteral("lists/odd\\name.mp3"), "x");  // a backslash in a Linux name
    root.write(QStringLiteral("lists/odd/name.mp3"), "x");
    root.write(QStringLiteral("sub/root.mp3"), "x");
    QDir().mkpath(root.file(QStringLiteral("lists/sub/folder.mp3")));
    const QString lists = root.file(QStringLiteral("lists"));
    const QString playlist = lists + QStringLiteral("/mix.m3u");
    const struct {
        const char* entry;
        QString full;
        bool exists;
    } cases[] = {
        {"sub\\b.mp3", lists + "/sub/b.mp3", true},
        {"sub\\deeper\\c.mp3", lists + "/sub/deeper/c.mp3", true},
        {"sub/deeper\\c.mp3", lists + "/sub/deeper/c.mp3", true},
        {"..\\other\\d.mp3", lists + "/../other/d.mp3", true},
        {"odd\\name.mp3", lists + "/odd\\name.mp3", true},
        {"sub\\gone.mp3", lists + "/sub\\gone.mp3", false},
        {"sub\\folder.mp3", lists + "/sub\\folder.mp3", false},
        {"\\sub\\root.mp3", lists + "/\\sub\\root.mp3", false},
        {"C:\\sub\\b.mp3", lists + "/C:\\sub\\b.mp3", false},
    };
    for (const auto& c : cases) {
        const QString entry = QString::fromUtf8(c.entry);
        EXPECT_EQ(GetFullPathOfFileInPlaylist(playlist, entry), c.full) << c.entry;
        EXPECT_EQ(FileInPlaylistExists(playlist, entry), c.exists) << c.entry;
    }
}

// An entry of bytes that are not UTF-8 names the file of those very bytes;
// where none stands there, the file its bytes name read as Windows-1252 (as
// older playlists wrote their names), absolute or relative, backslashes and
// all; the stored path stays as written.
TEST(PlaylistPaths, AnEntryNotUtf8IsItsBytesElseItsWindows1252Name) {
    MusicFolder root;
    // Two files here differ only in how that one name is encoded; the test expects the one with
    // the raw bytes to be chosen.
    root.writeNative("lists/raw\xE9.mp3", "x");
    root.write(QStringLiteral("lists/raw\u00E9.mp3"), "x");  // both: the bytes win
    root.write(QStringLiteral("lists/caf\u00E9.mp3"), "x");
    root.write(QStringLiteral("lists/sub/na\u00EFve.mp3"), "x");
    const QString lists = root.file(QStringLiteral("lists"));
    const QString playlist = lists + QStringLiteral("/mix.m3u");
    const struct {
        QString entry;
        QString full;
        bool exists;
    } cases[] = {
        {PathFromNative("raw\xE9.mp3"), lists + PathFromNative("/raw\xE9.mp3"), true},
        {PathFromNative("caf\xE9.mp3"), lists + QStringLiteral("/caf\u00E9.mp3"), true},
        {PathFromNative(NativePath(lists) + "/caf\xE9.mp3"), lists + QStringLiteral("/caf\u00E9.mp3"), true},
        {PathFromNative("sub\\na\xEFve.mp3"), lists + QStringLiteral("/sub/na\u00EFve.mp3"), true},
        {PathFromNative("gone\xE9.mp3"), lists + PathFromNative("/gone\xE9.mp3"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFullPathOfFileInPlaylist(playlist, c.entry), c.full) << c.entry.toStdString();
        EXPECT_EQ(FileInPlaylistExists(playlist, c.entry), c.exists) << c.entry.toStdString();
    }
}

// ---- titles and lengths from the files ---------------------------------------------

class PlaylistTitles : public ::testing::Test {
protected:
    void SetUp() override {
        // Without lame no MP3s can be made; an ASSERT in SetUp stops the test before its body.
        ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    }
    // An MP3 with the tags given; a null pointer is no tag of that kind.
    QString song(const QString& name, const char* v1Artist, const char* v1Title, const char* v2Artist,
                 const char* v2Title) {
        // Each tag is filled only when its artist pointer is set, and the title is set together
        // with it; a missing tag is passed on as a null pointer.
        ID3v1Tag v1;
        ID3v2Tag v2;
        if (v1Artist) v1.Artist = QString::fromUtf8(v1Artist), v1.Title = QString::fromUtf8(v1Title);
        if (v2Artist) v2.Artist = QString::fromUtf8(v2Artist), v2.Title = QString::fromUtf8(v2Title);
        return folder.mp3(name, v1Artist ? &v1 : nullptr, v2Artist ? &v2 : nullptr);
    }
    ScanOptions options;
    MusicFolder folder;
};

TEST_F(PlaylistTitles, ArtistAndTitleFromTheTags) {
    const struct {
        const char* name;
        const char* v1Artist;
        const char* v1Title;
        const char* v2Artist;
        const char* v2Title;
        bool found;
        const char* title;      // with the file-name fallback
        const char* untouched;  // without it, from the title "Kept"
    } cases[] = {
        {"both.mp3", "Old", "Old Song", "\xC3\x84rtist", "\xE6\x9D\xB1\xE4\xBA\xAC", true,
         "\xC3\x84rtist - \xE6\x9D\xB1\xE4\xBA\xAC", "\xC3\x84rtist - \xE6\x9D\xB1\xE4\xBA\xAC"},
        {"v1-artist.mp3", "One", "Ignored", "", "Two", true, "One - Two", "One - Two"},
        {"v1-both.mp3", "One", "Song", "", "", true, "One - Song", "One - Song"},
        {"only-v1.mp3", "Solo", "Tune", nullptr, nullptr, true, "Solo - Tune", "Solo - Tune"},
        {"artist-only.mp3", nullptr, nullptr, "Just Artist", "", true, "Just Artist", "Just Artist"},
        {"title-only.mp3", "", "Just Title", nullptr, nullptr, true, "Just Title", "Just Title"},
        {"untagged.song.mp3", nullptr, nullptr, nullptr, nullptr, false, "untagged.song", "Kept"},
        {"empty-tags.mp3", "", "", "", "", false, "empty-tags", "Kept"},
    };
    for (const auto& c : cases) {
        const QString path = song(QString::fromUtf8(c.name), c.v1Artist, c.v1Title, c.v2Artist, c.v2Title);
        QString withName = QStringLiteral("Kept"), without = QStringLiteral("Kept");
        EXPECT_EQ(GetTitleFromID3(path, withName, true), c.found) << c.name;
        EXPECT_EQ(GetTitleFromID3(path, without, false), c.found) << c.name;
        EXPECT_EQ(withName, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(without, QString::fromUtf8(c.untouched)) << c.name;
    }
    // A missing file also returns false, yet with the fallback the title still comes from its
    // name.
    QString missing = QStringLiteral("Kept");
    EXPECT_FALSE(GetTitleFromID3(folder.file(QStringLiteral("gone.mp3")), missing, true));
    EXPECT_EQ(missing, QStringLiteral("gone"));
}

TEST_F(PlaylistTitles, ARelativeEntryIsTitledFromTheFileBesideThePlaylist) {
    song(QStringLiteral("tagged.mp3"), nullptr, nullptr, "Artist", "Song");
    // The entry's path is relative; it must be found beside list.pls, not in the working folder,
    // and the Length of 1234 must be left as it is.
    PlaylistEntries entries{{"tagged.mp3", "Old", 1234}};
    EXPECT_TRUE(SyncTitleWithID3(entries, 0, false, folder.file(QStringLiteral("list.pls"))));
    EXPECT_EQ(entries[0], (PlaylistEntryInfo{"tagged.mp3", "Artist - Song", 1234}));
}

TEST_F(PlaylistTitles, AnAddedFileBringsItsTitleAndLength) {
    const QString mp3 = song(QStringLiteral("tone.mp3"), nullptr, nullptr, "Artist", "Tone");
    const PlaylistEntryInfo entry = PlaylistEntryForFile(mp3);
    EXPECT_EQ(entry.FileName, mp3);
    EXPECT_EQ(entry.Title, QStringLiteral("Artist - Tone"));
    // 600 ms of audio; the encoder pads it by a frame or two.
    EXPECT_GE(entry.Length, 590);
    EXPECT_LE(entry.Length, 700);

    // A file that holds no audio still becomes an entry: title from its name, Length 0.
    const QString text = folder.write(QStringLiteral("notes.txt"), "not audio at all");
    EXPECT_EQ(PlaylistEntryForFile(text), (PlaylistEntryInfo{text, "notes", 0}));
}

// Counts the opens of FileBytes and keeps the path bytes of the last one.
int gOpens = 0;
// gOpened holds the path bytes of the last counted open.
QByteArray gOpened;
// Counts only calls whose reading flag is false, and keeps the path of each counted one.
int CountOpens(const QByteArray& nativePath, bool reading) {
    if (!reading) {
        ++gOpens;
        gOpened = nativePath;
    }
    return 0;
}

// Turns each box into one "title / style / prompt" line, so two lists of reports compare as text
// and print readably on failure.
QString ShownText(const std::vector<ShownBox>& shown) {
    QString text;
    for (const ShownBox& box : shown)
        text += QStringLiteral("%1 / %2 / %3\n").arg(box.title).arg(box.style).arg(box.prompt);
    return text;
}

TEST_F(PlaylistTitles, AResultsRowsFileOpenedOnceGivesTheEntryAndTheReportsOfItsPathText) {
    // The audio bytes come from a plain MP3 and are then wrapped in tags by hand, so each case's
    // file is built byte by byte.
    const QByteArray audio = ReadBytes(folder.mp3(QStringLiteral("plain.mp3")));
    const QByteArray v2 = ID3v23Tag({{"TPE1", TextBody("V2 Artist")}, {"TIT2", TextBody("V2 Song")}});
    ID3v1Tag v1Tag;
    v1Tag.Artist = QStringLiteral("V1 Artist");
    v1Tag.Title = QStringLiteral("V1 Song");
    ID3v1Block block = NewID3v1Block();
    FillID3v1Block(block, v1Tag);
    // The ID3v1 block is kID3v1Size bytes, appended after the audio in the cases below.
    const QByteArray v1(reinterpret_cast<const char*>(block.data()), kID3v1Size);

    const struct {
        const char* name;  // under the folder, as the file system's bytes
        QByteArray bytes;  // null: no file; "folder": a folder
        const char* title;
        bool audio;  // a length is found
        bool unreadable;
    } cases[] = {
        {"both.mp3", v2 + audio + v1, "V2 Artist - V2 Song", true, false},
        {"v1-only.mp3", audio + v1, "V1 Artist - V1 Song", true, false},
        {"v2-only.mp3", v2 + audio, "V2 Artist - V2 Song", true, false},
        {"v2-artist.mp3", ID3v23Tag({{"TPE1", TextBody("V2 Artist")}}) + audio + v1, "V2 Artist - V1 Song", true,
         false},
        {"untagged.song.mp3", audio, "untagged.song", true, false},
        // The title lies past the first block of the open file.
        {"long-tag.mp3",
         ID3v23Tag({{"COMM", CommentBody("", QByteArray(6000, 'c'))}, {"TIT2", TextBody("Far Title")}}) + audio,
         "Far Title", true, false},
        {"empty.mp3", QByteArray(""), "empty", false, false},
        {"notes.txt", QByteArray("not audio at all"), "notes", false, false},
        // A name that is not UTF-8: its bytes are kept in the row's text.
        {"caf\xE9 \xFF.mp3", v2 + audio, "V2 Artist - V2 Song", true, false},
        {"latin1 \xE9/t\xEAte.mp3", audio + v1, "V1 Artist - V1 Song", true, false},
        {"gone.mp3", QByteArray(), "gone", false, false},
        {"a-folder.mp3", QByteArray("folder"), "a-folder", false, false},
        {"locked.mp3", v2 + audio + v1, "locked", false, true},
    };
    ScanResultsModel results;
    for (const auto& c : cases) {
        const QByteArray name(c.name);
        // The name goes through PathFromNative so names that are not UTF-8 keep their bytes;
        // writeNative then creates the file under those exact bytes.
        QString path = folder.file(PathFromNative(name));
        // The text "folder" marks a case that makes a directory, and null bytes mark one with no
        // file at all.
        if (c.bytes == "folder") QDir().mkpath(path);
        else if (!c.bytes.isNull()) path = folder.writeNative(name, c.bytes);
        QStringList cells;
        // Only the folder and file-name columns are filled; the rest stay empty.
        for (int column = 0; column < kScanColumnCount; ++column) cells << QString();
        cells[ScanColumn::Folder] = ParentFolder(path);
        cells[ScanColumn::FileName] = FileNamePart(path);
        results.appendRow(true, cells);
    }
    // Rows were appended in case order, so row i matches cases[i] below.
    ASSERT_EQ(results.rows(), int(std::size(cases)));

    bool lockedReadable = false;
    for (int row = 0; row < results.rows(); ++row) {
        const auto& c = cases[row];
        const QString path = results.fullPath(row);
        const RowFile file = results.file(row);
        // The row's path must be the folder's bytes, "/", then the raw name, for names that are
        // not UTF-8 too.
        ASSERT_EQ(file.path, folder.path().toUtf8() + '/' + c.name) << c.name;
        if (c.unreadable) SetMode(path, 0);
        ScriptedUi ui;
        PlaylistEntryInfo byText, byRow;
        int rowOpens = 0;
        size_t textShown = 0;
        {
            // Permission bits count even for root (it gives up its file
            // rights here)...
            WithoutFileRights rights;
            if (c.unreadable) {
                // Probes the locked file; if it still opens, this case is skipped and the whole
                // test is marked skipped at the end.
                const int fd = ::open(file.path.constData(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    // ...unless privileges it cannot give up read it anyway.
                    ::close(fd);
                    lockedReadable = true;
                    continue;
                }
            }
            // The path-only call runs first; textShown marks where its reports end and the row
            // call's begin.
            byText = PlaylistEntryForFile(path);
            textShown = ui.shown.size();
            // The counter is reset just before the row call, so only that call's opens are counted
            // while counted is in scope.
            gOpens = 0;
            FileFault counted(CountOpens);
            byRow = PlaylistEntryForFile(path, file);
            rowOpens = gOpens;
        }
        const std::vector<ShownBox> textReports(ui.shown.begin(), ui.shown.begin() + std::ptrdiff_t(textShown));
        const std::vector<ShownBox> rowReports(ui.shown.begin() + std::ptrdiff_t(textShown), ui.shown.end());
        // The two overloads must agree on the entry and on every report they show.
        EXPECT_EQ(byRow, byText) << c.name;
        EXPECT_EQ(byRow.FileName, path) << c.name;
        EXPECT_EQ(byRow.Title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(byRow.Length > 0, c.audio) << c.name;
        EXPECT_EQ(ShownText(rowReports), ShownText(textReports)) << c.name;
        if (c.unreadable) {
            // The three readers each report the file, as by its text.
            EXPECT_EQ(ui.shown.size(), 6u) << ShownText(ui.shown).toStdString();
            for (const ShownBox& box : rowReports) EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("locked.mp3")));
        } else {
            EXPECT_TRUE(ui.shown.empty()) << c.name << ShownText(ui.shown).toStdString();
        }
        // A file that is there is opened once, by the row's bytes.
        if (!c.bytes.isNull() && c.bytes != "folder" && !c.unreadable) {
            EXPECT_EQ(rowOpens, 1) << c.name;
            EXPECT_EQ(gOpened, file.path) << c.name;
        }
    }
    // Runs after every row, so the other cases are still checked when the locked file could be
    // read.
    if (lockedReadable) GTEST_SKIP() << "an unreadable file could still be read: that case was not checked";
}

}  // namespace
