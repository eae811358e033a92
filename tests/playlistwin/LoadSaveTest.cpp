// Opening, showing and saving playlists through the Playlist Manager: the
// text view keeps a loaded file's own text, a failed open changes nothing,
// Save replaces the file safely and refuses a read-only one, and the
// window's place in the program (registry, command line, settings).

#include "playlistwin/PlaylistWinSupport.h"

#include "foundation/SettingsStore.h"
#include "playlists/PlaylistFiles.h"
#include "playlists/PlaylistModel.h"
#include "shell/start/ui/StartHost.h"
#include "support/RealFileDialogs.h"
#include "support/ReplaceQuestion.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kPls =
    "[playlist]\r\nFile1=/m/a.mp3\r\nTitle1=Alpha\r\nLength1=61\r\nFile2=/m/b.mp3\r\nTitle2=Beta\r\nLength2=-1\r\n"
    "NumberOfEntries=2\r\nVersion=2\r\n";

class LoadSaveTest : public PlaylistWindowTest {
protected:
    void SetUp() override {
        PlaylistWindowTest::SetUp();
        OpenManager();
    }
    int Format() const { return manager->ComboPlaylistFormat->currentIndex(); }
    QString Text() const { return manager->PlaylistText(); }
};

TEST_F(LoadSaveTest, AnOpenedPlsFileShowsItsOwnTextAndSavesBackUnchanged) {
    const QString path = WriteText(QStringLiteral("list.pls"), kPls);
    manager->LoadPlaylist(path);
    EXPECT_EQ(Rows(), (QStringList{"61000|Alpha|/m/a.mp3", "-1000|Beta|/m/b.mp3"}));
    EXPECT_EQ(Format(), 1);
    // Not rebuilt: the file's own lines, every one ending with a line break.
    EXPECT_EQ(Text(), QString::fromLatin1(kPls).replace("\r\n", "\n"));
    EXPECT_EQ(manager->PlaylistFile(), path);
    EXPECT_EQ(manager->LoadedPlaylistFile(), path);
    EXPECT_EQ(Status(), path);
    // Missing files are red, and there are rows to tidy.
    EXPECT_TRUE(manager->Playlist()->isMissing(0));
    EXPECT_TRUE(manager->BtnAutoTidy->isEnabled());

    manager->mnuFileSave_Click();
    EXPECT_TRUE(dialogs.shown.empty());  // loaded here: Save asks nothing
    EXPECT_EQ(ReadBytes(path), kPls);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

// A B4S file as other programs write it (a BOM, references, CR LF inside a
// title); the Actions menu then sorts the list and the text it shows.
TEST_F(LoadSaveTest, AnOpenedB4SFileIsListedAndTheActionsMenuSortsIt) {
    const QByteArray b4s =
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\r\n<WinampXML>\r\n<!-- mine -->\r\n"
        "<playlist num_entries=\"4\" label=\"Mine\">\r\n"
        "<entry Playstring='/m/z.mp3'><Name>Caf\xC3\xA9 &lt;1&gt;</Name></entry>\r\n"
        "<entry Playstring=\"file:/m/b&amp;c.mp3\"><Name>beta</Name><Length>2000</Length></entry>\r\n"
        "<entry Playstring=\"file:/m/y.mp3\"><Name>beta</Name><Length>3000</Length></entry>\r\n"
        "<entry Playstring=\"file:/m/a.mp3\"><Name>Beta</Name><Length>1000</Length></entry>\r\n"
        "</playlist>\r\n</WinampXML>\r\n";
    const QString path = WriteText(QStringLiteral("mine.b4s"), b4s);
    manager->LoadPlaylist(path);
    EXPECT_EQ(Format(), 2);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("0|Caf\u00E9 <1>|/m/z.mp3"), "2000|beta|/m/b&c.mp3",
                                   "3000|beta|/m/y.mp3", "1000|Beta|/m/a.mp3"}));

    // By title: upper case first; the two equal titles end as the
    // long-standing exchange sort leaves them, the other way round.
    manager->mnuActionsSortPlaylistByTitle->trigger();
    EXPECT_EQ(Rows(), (QStringList{"1000|Beta|/m/a.mp3", QStringLiteral("0|Caf\u00E9 <1>|/m/z.mp3"),
                                   "3000|beta|/m/y.mp3", "2000|beta|/m/b&c.mp3"}));
    // The text shown (and saved) follows.
    EXPECT_TRUE(Text().indexOf("/m/a.mp3") < Text().indexOf("/m/y.mp3")) << Text().toStdString();
    EXPECT_TRUE(Text().indexOf("/m/y.mp3") < Text().indexOf("/m/b&amp;c.mp3")) << Text().toStdString();
    manager->mnuActionsSortPlaylistByFileName->trigger();
    EXPECT_EQ(EntryFiles(), (QStringList{"/m/a.mp3", "/m/b&c.mp3", "/m/y.mp3", "/m/z.mp3"}));
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

// Characters a text view's plain text does not give back as they are: a
// no-break space, the line and paragraph separators, a byte-order mark
// inside a line, a TAB and characters beyond the BMP, in paths and titles.
struct Awkward {
    const char16_t* name;
    const char16_t* title;
};
const Awkward kAwkward[] = {
    {u"x\u00A0y.mp3", u"A\u00A0B"},
    {u"line\u2028sep.mp3", u"L\u2028S"},
    {u"para\u2029sep.mp3", u"P\u2029S"},
    {u"mark\uFEFFin.mp3", u"M\uFEFFI"},
    {u"tab\there.mp3", u"T\tB"},
    {u"smile \U0001F600.mp3", u"Gothic \U00010348 and \U0001F3B5"},
    {u"plain.mp3", u"Plain"},
};

// Saving writes every character of every entry as it was read or built:
// a loaded file saved at once is the same file, and each format's text,
// saved and read back, gives the same entries, still naming their files.
TEST_F(LoadSaveTest, SavingKeepsEveryCharacterOfEveryEntryInEveryFormat) {
    QByteArray m3u = "#EXTM3U\r\n";
    PlaylistEntries expected;
    int seconds = 0;
    for (const Awkward& a : kAwkward) {
        const QString path = WriteFile(music, QString::fromUtf16(a.name), "not really audio");
        const QString title = QString::fromUtf16(a.title);
        m3u += "#EXTINF:" + QByteArray::number(++seconds) + ',' + title.toUtf8() + "\r\n" + path.toUtf8() + "\r\n";
        expected.push_back({path, title, seconds * 1000});
    }
    const QString loaded = WriteText(QStringLiteral("awkward.m3u"), m3u);
    manager->LoadPlaylist(loaded);
    ASSERT_EQ(gPlaylistEntries, expected);
    for (int row = 0; row < int(expected.size()); ++row) EXPECT_FALSE(manager->Playlist()->isMissing(row)) << row;

    // Saved as it was loaded, without a change: the same bytes.
    const QString copy = work.path() + QStringLiteral("/copy.m3u");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(copy));
    manager->mnuFileSaveAs_Click();
    EXPECT_EQ(ReadBytes(copy), m3u);

    // Each format built from the entries (sorted by title, as a user would
    // before saving), saved, and read back.
    manager->mnuActionsSortPlaylistByTitle->trigger();
    const PlaylistEntries sorted = gPlaylistEntries;
    ASSERT_EQ(sorted.size(), expected.size());
    for (const int format : {0, 1, 2}) {
        SCOPED_TRACE(format);
        manager->ComboPlaylistFormat->setCurrentIndex(format);
        const QString saved =
            work.path() + QStringLiteral("/saved%1.").arg(format) + QStringList{"m3u", "pls", "b4s"}[format];
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(saved));
        manager->mnuFileSaveAs_Click();
        PlaylistEntries read;
        EXPECT_EQ(LoadPlaylistFile(saved, read, true), format);
        EXPECT_EQ(read, sorted) << ReadBytes(saved).constData();

        // Opened again, every entry still finds its file.
        manager->LoadPlaylist(saved);
        EXPECT_EQ(gPlaylistEntries, sorted);
        for (int row = 0; row < int(sorted.size()); ++row) EXPECT_FALSE(manager->Playlist()->isMissing(row)) << row;
    }
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

// What the user types into the text view is saved, and every character the
// edit did not touch stays as it was, on the edited line and on the others.
TEST_F(LoadSaveTest, AnEditInTheTextViewChangesOnlyWhatTheUserChanged) {
    const QByteArray m3u = QStringLiteral(
                               "#EXTM3U\r\n#EXTINF:1,A\u00A0B\r\n/m/x\u00A0y.mp3\r\n#EXTINF:2,P\u2029S\r\n"
                               "/m/para\u2029sep.mp3\r\n#EXTINF:3,L\u2028S\r\n/m/line\u2028sep.mp3\r\n")
                               .toUtf8();
    const QString path = WriteText(QStringLiteral("edit.m3u"), m3u);
    manager->LoadPlaylist(path);
    manager->ImagePlaylist_Click(2);
    QPlainTextEdit* const view = manager->RichPlaylist;
    view->setFocus();

    // A word typed after the first title, a line typed after the last
    // title, and the paragraph separator in the second title deleted.
    const auto placeAfter = [&](const char* line, int more) {
        QTextCursor cursor = view->document()->find(QString::fromLatin1(line), 0, QTextDocument::FindCaseSensitively);
        ASSERT_FALSE(cursor.isNull()) << line;
        cursor.clearSelection();
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, more);
        view->setTextCursor(cursor);
    };
    placeAfter("#EXTINF:1,", 3);
    QTest::keyClicks(view, " live");
    placeAfter("#EXTINF:3,", 3);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "#x");
    placeAfter("#EXTINF:2,", 1);
    QTest::keyClick(view, Qt::Key_Delete);

    manager->mnuFileSave_Click();
    EXPECT_EQ(ReadBytes(path),
              QStringLiteral("#EXTM3U\r\n#EXTINF:1,A\u00A0B live\r\n/m/x\u00A0y.mp3\r\n#EXTINF:2,PS\r\n"
                             "/m/para\u2029sep.mp3\r\n#EXTINF:3,L\u2028S\r\n#x\r\n/m/line\u2028sep.mp3\r\n")
                  .toUtf8());
}

// A B4S file crafted to make the reading's work grow with the square of its
// size is refused as no playlist at once (an element of 100,000
// attributes), or read at once (10,000 entries each inside the previous
// one's Name: each title is its own Name's text).
TEST_F(LoadSaveTest, CraftedB4SFilesAreRefusedOrReadAtOnce) {
    const QString good = WriteText(QStringLiteral("good.pls"), kPls);
    manager->LoadPlaylist(good);
    QByteArray attributes = "<?xml version=\"1.0\"?><WinampXML><playlist><entry";
    for (int i = 0; i < 100000; ++i) attributes += " a" + QByteArray::number(i) + "=\"x\"";
    attributes += " Playstring=\"file:/m/a.mp3\"><Name>A</Name></entry></playlist></WinampXML>";
    manager->LoadPlaylist(WriteText(QStringLiteral("attributes.b4s"), attributes));
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Invalid Playlist File");
    EXPECT_EQ(ui.shown[0].prompt, "This is not a valid playlist file.");
    EXPECT_EQ(manager->PlaylistFile(), good);
    EXPECT_EQ(gPlaylistEntries.size(), 2u);

    ui.shown.clear();
    QByteArray nested = "<?xml version=\"1.0\"?>";
    for (int i = 0; i < 10000; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(5, '0');
        nested += "<WinampXML><playlist><entry Playstring=\"file:/m/" + n + ".mp3\"><Name>Title " + n + " ";
    }
    for (int i = 0; i < 10000; ++i)
        nested += "</Name><Length>" + QByteArray::number(i) + "</Length></entry></playlist></WinampXML>";
    manager->LoadPlaylist(WriteText(QStringLiteral("nested.b4s"), nested));
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    const QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 10000);
    EXPECT_EQ(rows[0], "9999|Title 00000 |/m/00000.mp3");
    EXPECT_EQ(rows[9999], "0|Title 09999 |/m/09999.mp3");
}

TEST_F(LoadSaveTest, AFailedOpenLeavesTheOpenPlaylistItsViewsAndItsPath) {
    const QString good = WriteText(QStringLiteral("good.pls"), kPls);
    manager->LoadPlaylist(good);
    const QStringList rows = Rows();
    const QString text = Text();
    const struct {
        const char* what;
        QString path;
        QString title;  // of the box the user sees
    } cases[] = {
        {"a text file", WriteText(QStringLiteral("notes.m3u"), "just some words\r\n"), "Invalid Playlist File"},
        {"a missing file", work.path() + QStringLiteral("/gone.m3u"), "Critical Error"},
        {"an empty file", WriteText(QStringLiteral("empty.pls"), ""), "Invalid Playlist File"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        manager->LoadPlaylist(c.path);
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_EQ(ui.shown[0].title, c.title);
        EXPECT_EQ(gPlaylistEntries.size(), 2u);
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(manager->PlaylistFile(), good);
        EXPECT_EQ(Format(), 1);
    }
    EXPECT_EQ(ui.shown[0].prompt, "This is not a valid playlist file.");
}

TEST_F(LoadSaveTest, AnotherFormatRebuildsTheTextAndTheNextSaveAsksForTheNewName) {
    const QString path = WriteText(QStringLiteral("list.pls"), kPls);
    manager->LoadPlaylist(path);
    manager->RichPlaylist->setPlainText(QStringLiteral("hand edit"));
    manager->ComboPlaylistFormat->setCurrentIndex(0);
    EXPECT_EQ(Text(), QStringLiteral("#EXTM3U\n#EXTINF:61,Alpha\n/m/a.mp3\n#EXTINF:-1,Beta\n/m/b.mp3\n"));
    EXPECT_EQ(Status(), "Creation of playlist complete");
    const QString renamed = work.path() + QStringLiteral("/list.m3u");
    EXPECT_EQ(manager->PlaylistFile(), renamed);

    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(renamed));
    manager->mnuFileSave_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Save Playlist");
    EXPECT_EQ(dialogs.shown[0].filter, "M3U Playlist|*.m3u");
    EXPECT_EQ(dialogs.shown[0].fileName, renamed);
    EXPECT_EQ(ReadBytes(renamed), "#EXTM3U\r\n#EXTINF:61,Alpha\r\n/m/a.mp3\r\n#EXTINF:-1,Beta\r\n/m/b.mp3\r\n");
    EXPECT_EQ(ReadBytes(path), kPls);
    EXPECT_EQ(GetOptionSetting("Settings", "PlaylistsLocation", QString(), SettingType::String).toString(),
              work.path());
    // Saved under another name: the next Save asks again.
    manager->mnuFileSave_Click();
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

// A text rebuilt in another format takes that format's extension, so the
// next Save asks for the new name rather than writing it over the loaded file.
TEST_F(LoadSaveTest, ARebuiltTextTakesItsFormatsExtensionAndSaveAsksBeforeWriting) {
    const QByteArray m3u = "#EXTM3U\r\n#EXTINF:61,Alpha\r\n/m/a.mp3\r\n";
    const struct {
        const char* loaded;
        QByteArray content;
        int format;
        const char* renamed;
        const char* textStart;
    } cases[] = {
        {"list.pls", kPls, 2, "list.b4s", "<?xml"},
        {"list.m3u", m3u, 2, "list.b4s", "<?xml"},
        {"mix", m3u, 2, "mix.b4s", "<?xml"},
        {"list.pls", kPls, 0, "list.m3u", "#EXTM3U"},
        {"list.b4s.m3u", m3u, 1, "list.b4s.pls", "[playlist]"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loaded) + " as " + std::to_string(c.format));
        const QString folder = work.path() + QStringLiteral("/rebuilt%1").arg(++n);
        const QString loaded = WriteFile(folder, QString::fromLatin1(c.loaded), c.content);
        manager->LoadPlaylist(loaded);
        manager->ComboPlaylistFormat->setCurrentIndex(c.format);
        const QString renamed = folder + QLatin1Char('/') + QString::fromLatin1(c.renamed);
        EXPECT_EQ(manager->PlaylistFile(), renamed);

        dialogs.shown.clear();
        dialogs.answers.push_back([](CommonDialog&) { return true; });  // Enter
        manager->mnuFileSave_Click();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].fileName, renamed);
        EXPECT_TRUE(ReadBytes(renamed).startsWith(c.textStart)) << ReadBytes(renamed).constData();
        EXPECT_EQ(ReadBytes(loaded), c.content);
    }
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

TEST_F(LoadSaveTest, SaveRenamesANewFileOverTheOldOneAndLeavesNoTemporaryFile) {
    const QString path = WriteText(QStringLiteral("list.pls"), kPls);
    const QString link = work.path() + QStringLiteral("/old-copy.pls");
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    manager->LoadPlaylist(path);
    manager->RichPlaylist->setPlainText(QStringLiteral("[playlist]\nNumberOfEntries=0\nVersion=2"));
    manager->mnuFileSave_Click();
    // A shorter text leaves only itself; the old file (still reachable
    // through its other name) was never written into.
    EXPECT_EQ(ReadBytes(path), "[playlist]\r\nNumberOfEntries=0\r\nVersion=2");
    EXPECT_EQ(ReadBytes(link), kPls);
    EXPECT_EQ(QDir(work.path()).entryList({"*list*"}, QDir::Files | QDir::Hidden), QStringList{"list.pls"});
}

TEST_F(LoadSaveTest, WithTheRecycleBinTheOldFileGoesToTheTrashOnlyWithTheNewOneInPlace) {
    Options().Preferences.blnUseRecycleBin = true;
    // A name of this run alone, so the trash holds one file of that name;
    // it holds a PLS text under the name of the format chosen.
    const QString name = QFileInfo(work.path()).fileName() + QStringLiteral(".b4s");
    const QString path = WriteText(name, kPls);
    manager->LoadPlaylist(path);
    manager->ComboPlaylistFormat->setCurrentIndex(2);
    // The B4S text is saved over the loaded file by the user's choice.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(path));
    ui.answers = {Mb::Yes};  // to the question before the file is replaced
    manager->mnuFileSaveAs_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    ASSERT_EQ(manager->PlaylistFile(), path);
    EXPECT_TRUE(ReadBytes(path).startsWith("<?xml")) << ReadBytes(path).constData();
    // The old text is in the trash, whole.
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    EXPECT_EQ(ReadBytes(trash + QStringLiteral("/files/") + name), kPls);
    QFile::remove(trash + QStringLiteral("/files/") + name);
    QFile::remove(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].prompt, path + " already exists.\r\nDo you want to replace it?");
}

TEST_F(LoadSaveTest, AReadOnlyPlaylistIsRefusedNotReplaced) {
    for (const bool recycle : {false, true}) {
        SCOPED_TRACE(recycle ? "recycle bin" : "no recycle bin");
        Options().Preferences.blnUseRecycleBin = recycle;
        const QString path = WriteText(QStringLiteral("locked.pls"), kPls);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        manager->LoadPlaylist(path);
        manager->RichPlaylist->setPlainText(QStringLiteral("new text"));
        ui.shown.clear();
        manager->mnuFileSave_Click();
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_EQ(ui.shown[0].title, "Path/File Access Error");
        EXPECT_EQ(ui.shown[0].prompt, path +
                                          "\r\n\r\nCannot save file. Path/File access error. A file of this name "
                                          "already exists and may be read-only.");
        EXPECT_EQ(ReadBytes(path), kPls);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::remove(path);
    }
}

TEST_F(LoadSaveTest, SaveAsAlwaysAsksAndACancelWritesNothing) {
    const QString path = WriteText(QStringLiteral("list.pls"), kPls);
    manager->LoadPlaylist(path);
    manager->RichPlaylist->setPlainText(QStringLiteral("changed"));
    dialogs.answers.push_back(ScriptedDialogs::Cancel());
    manager->mnuFileSaveAs_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].filter, "PLS Playlist|*.pls");
    EXPECT_EQ(ReadBytes(path), kPls);
    EXPECT_EQ(manager->PlaylistFile(), path);
}

// A name typed without a playlist extension is saved with the chosen
// format's, so that Open lists it: a dot inside the name or another
// extension ("Hits Vol. 2", "mylist.txt") is no playlist extension.
TEST_F(LoadSaveTest, ANameTypedWithoutAnExtensionIsSavedWithTheChosenFormatsSoThatOpenListsIt) {
    struct Case {
        int format;
        const char* typed;
        const char* saved;
        const char* textStart;
    };
    manager->LoadPlaylist(WriteText(QStringLiteral("list.pls"), kPls));
    for (const Case c :
         {Case{1, "mylist", "mylist.pls", "[playlist]"}, Case{0, "mylist", "mylist.m3u", "#EXTM3U"},
          Case{2, "mylist.", "mylist.b4s", "<?xml"}, Case{1, "v1.0/mylist", "v1.0/mylist.pls", "[playlist]"},
          Case{1, "mylist.txt", "mylist.txt.pls", "[playlist]"},
          Case{1, "Hits Vol. 2", "Hits Vol. 2.pls", "[playlist]"},
          Case{0, "Hits Vol. 2.", "Hits Vol. 2.m3u", "#EXTM3U"}, Case{1, "Mine.PLS", "Mine.PLS", "[playlist]"}}) {
        SCOPED_TRACE(std::string(c.typed) + " as " + std::to_string(c.format));
        const QString folder = work.path() + "/Saved";
        QDir().mkpath(folder + "/v1.0");
        manager->ComboPlaylistFormat->setCurrentIndex(c.format);
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(folder + "/" + c.typed));
        manager->mnuFileSaveAs_Click();
        EXPECT_TRUE(ReadBytes(folder + "/" + c.saved).startsWith(c.textStart)) << c.saved;
        EXPECT_EQ(manager->PlaylistFile(), folder + "/" + c.saved);
        if (QString::fromLatin1(c.typed) != QString::fromLatin1(c.saved)) {
            EXPECT_FALSE(QFileInfo::exists(folder + "/" + c.typed));
        }
        QDir(folder).removeRecursively();
    }
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

TEST_F(LoadSaveTest, AnExistingFileOfTheNameWithTheExtensionIsReplacedOnlyAfterYes) {
    manager->LoadPlaylist(WriteText(QStringLiteral("list.pls"), kPls));
    const QString typed = work.path() + "/mylist";
    const QString file = WriteText(QStringLiteral("mylist.pls"), "old");
    // No: the dialog comes again, with the name the question was about;
    // cancelled there, nothing is written.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(typed));
    ui.answers = {Mb::No};
    manager->mnuFileSaveAs_Click();
    ExpectReplaceDeclined(ui, dialogs, QStringLiteral("Save Playlist"), typed, file, "old");

    // Yes: the file of that name is replaced.
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(typed));
    ui.answers = {Mb::Yes};
    manager->mnuFileSaveAs_Click();
    EXPECT_EQ(ui.shown.size(), 2u) << Shown();
    EXPECT_EQ(ReadBytes(file), kPls);
    EXPECT_EQ(manager->PlaylistFile(), file);
}

// Save As replaces only the file the user agreed to replace: while the
// question about the file is open, another program moves that file away
// and saves its own under the name.  That file is kept, with or without the
// recycle bin (nothing goes to the trash), and the box says so.
TEST_F(LoadSaveTest, SaveAsReplacesOnlyTheFileTheUserAgreedToReplace) {
    manager->LoadPlaylist(WriteText(QStringLiteral("list.pls"), kPls));
    // A name of this run alone: the trash may hold other runs' files.
    const QString name = QFileInfo(work.path()).fileName();
    const QString typed = work.path() + "/" + name;
    const QString file = typed + ".pls";
    const QString movedTo = work.path() + "/moved.txt";
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
    for (const bool recycle : {false, true}) {
        SCOPED_TRACE(recycle ? "recycle bin" : "no recycle bin");
        Options().Preferences.blnUseRecycleBin = recycle;
        QFile::remove(movedTo);
        WriteText(name + ".pls", "X");
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(typed));
        SaveAnotherWhileAsked(ui, [&] {
            ASSERT_TRUE(QFile::rename(file, movedTo));
            WriteText(name + ".pls", "Y");
        });
        manager->mnuFileSaveAs_Click();
        ExpectOtherFileKept(ui, "Save Playlist", file, "Y");
        EXPECT_EQ(ReadBytes(movedTo), "X");
        EXPECT_FALSE(QFileInfo::exists(trashed + "/" + name + ".pls"));
        EXPECT_EQ(QDir(work.path()).entryList({"*" + name + "*"}, QDir::Files | QDir::Hidden),
                  QStringList{name + ".pls"});
    }
}

// The file dialog asks nothing itself, and the program asks about the name
// it will write: a playlist saved as "Hits Vol. 2" (no extension) is no
// file of that name, so Save As M3U under "Hits Vol. 2" asks nothing and
// writes "Hits Vol. 2.m3u" beside it.  Once that stands, it is the one
// asked about, and a file saved at its name while the question is open is
// kept.
TEST_F(LoadSaveTest, SaveAsAsksAboutTheFileItWillWriteAndNoOther) {
    manager->LoadPlaylist(WriteText(QStringLiteral("list.pls"), kPls));
    const QString bare = WriteText(QStringLiteral("Hits Vol. 2"), "old");
    const QString file = work.path() + "/Hits Vol. 2.m3u";
    manager->ComboPlaylistFormat->setCurrentIndex(0);
    RealFileDialogs fileDialogs;
    fileDialogs.typed = {QStringLiteral("Hits Vol. 2")};
    manager->mnuFileSaveAs_Click();
    EXPECT_EQ(fileDialogs.asked, QStringList()) << "the file dialog asked itself";
    EXPECT_EQ(fileDialogs.shown, 1);
    EXPECT_TRUE(ui.shown.empty()) << Shown();
    EXPECT_EQ(ReadBytes(bare), "old");
    EXPECT_TRUE(ReadBytes(file).startsWith("#EXTM3U"));
    EXPECT_EQ(manager->PlaylistFile(), file);

    const QString movedTo = work.path() + "/moved.m3u";
    const auto saveAnother = [&] {
        ASSERT_TRUE(QFile::rename(file, movedTo));
        WriteText(QStringLiteral("Hits Vol. 2.m3u"), "Y");
    };
    fileDialogs.typed = {QStringLiteral("Hits Vol. 2")};
    fileDialogs.whileAsked = saveAnother;
    SaveAnotherWhileAsked(ui, saveAnother);
    manager->mnuFileSaveAs_Click();
    ExpectOtherFileKept(ui, "Save Playlist", file, "Y");
    EXPECT_EQ(fileDialogs.asked, QStringList()) << "the file dialog asked itself";
    EXPECT_EQ(fileDialogs.shown, 2);
    EXPECT_TRUE(ReadBytes(movedTo).startsWith("#EXTM3U"));
    EXPECT_EQ(ReadBytes(bare), "old");
}

// Enter in the Save dialog takes the proposed name: it carries the chosen
// format's extension, so no file of another format is offered for the text.
TEST_F(LoadSaveTest, SaveAsProposesTheNameWithTheChosenFormatsExtension) {
    const QByteArray m3u = "#EXTM3U\r\n#EXTINF:61,Alpha\r\n/m/a.mp3\r\n";
    const struct {
        const char* loaded;
        QByteArray content;
        int format;  // chosen before Save As (-1: as loaded)
        const char* proposed;
        const char* textStart;
    } cases[] = {
        {"all.pls", kPls, 2, "all.b4s", "<?xml"},
        {"all.pls", kPls, 0, "all.m3u", "#EXTM3U"},
        {"all.pls", kPls, -1, "all.pls", "[playlist]"},
        {"mix.txt", m3u, -1, "mix.m3u", "#EXTM3U"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.loaded) + " as " + std::to_string(c.format));
        const QString folder = work.path() + QStringLiteral("/case%1").arg(++n);
        const QString loaded = WriteFile(folder, QString::fromLatin1(c.loaded), c.content);
        manager->LoadPlaylist(loaded);
        if (c.format >= 0) manager->ComboPlaylistFormat->setCurrentIndex(c.format);
        dialogs.shown.clear();
        dialogs.answers.push_back([](CommonDialog&) { return true; });  // Enter
        const QString proposed = folder + QLatin1Char('/') + QString::fromLatin1(c.proposed);
        // The loaded file itself is replaced after the question.
        const bool replaces = QFileInfo::exists(proposed);
        ui.shown.clear();
        if (replaces) ui.answers = {Mb::Yes};
        manager->mnuFileSaveAs->trigger();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].fileName, proposed);
        if (replaces) {
            ASSERT_EQ(ui.shown.size(), 1u) << Shown();
            EXPECT_EQ(ui.shown[0].prompt, proposed + " already exists.\r\nDo you want to replace it?");
        } else {
            EXPECT_TRUE(ui.shown.empty()) << Shown();
        }
        EXPECT_TRUE(ReadBytes(proposed).startsWith(c.textStart)) << ReadBytes(proposed).constData();
        if (proposed != loaded) {
            EXPECT_EQ(ReadBytes(loaded), c.content);
        }
        EXPECT_EQ(manager->PlaylistFile(), proposed);
    }
}

TEST_F(LoadSaveTest, FileOpenStartsInTheLastFolderAndRemembersTheChosenOneEvenForABadFile) {
    QDir().mkpath(music);
    SaveOptionSetting("Settings", "PlaylistsLocation", music, SettingType::String);
    const QString bad = WriteFile(work.path() + QStringLiteral("/other"), QStringLiteral("bad.m3u"), "nothing");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(bad));
    manager->mnuFileOpen_Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Open Playlist");
    EXPECT_EQ(dialogs.shown[0].filter, "Playlist Files (*.m3u,*.pls,*.b4s)|*.m3u;*.pls;*.b4s");
    EXPECT_EQ(dialogs.shown[0].initDir, music);
    EXPECT_TRUE(WasShown("Invalid Playlist File"));
    EXPECT_EQ(GetOptionSetting("Settings", "PlaylistsLocation", QString(), SettingType::String).toString(),
              work.path() + QStringLiteral("/other"));
}

TEST_F(LoadSaveTest, TheRegistryAndTheCommandLineReachTheRealWindowAndItRemembersItsChoices) {
    CloseManager();
    RegisterPlaylistManagerWindow();
    const QString path = WriteText(QStringLiteral("cmd.m3u"), "#EXTM3U\r\n#EXTINF:3,Song\r\n/x/song.mp3\r\n");
    StartHost host;
    host.LoadPlaylist(path);
    manager = WindowRegistry::FindAs<FormPlaylistManager>(WindowNames::PlaylistManager);
    ASSERT_TRUE(manager);
    EXPECT_EQ(Rows(), QStringList{"3000|Song|/x/song.mp3"});
    // No saved choices: M3U and file names.
    EXPECT_EQ(Format(), 0);
    EXPECT_TRUE(manager->moptionFileInfo.Value());

    manager->ComboPlaylistFormat->setCurrentIndex(2);
    manager->OptionShow_Click(0);
    CloseManager();
    // The open playlist outlives the window; the choices come back.
    EXPECT_EQ(gPlaylistEntries.size(), 1u);
    OpenManager();
    EXPECT_EQ(Format(), 2);
    EXPECT_TRUE(manager->moptionTitleInfo.Value());
    EXPECT_FALSE(manager->moptionFileInfo.Value());
    EXPECT_EQ(Rows().size(), 0);  // shown only once loaded, read or dropped
    EXPECT_TRUE(Text().startsWith("<?xml")) << Text();
}

}  // namespace
