// Playlists that name their files by their very bytes, through the Playlist
// Manager: names that are not UTF-8 taken in by Read Scan Results or opened
// from an older playlist, saved in each format and opened again; names a
// format cannot hold (line breaks, characters XML cannot carry) left out of
// the saved file and named in a box, never written as other names; and the
// format a name's extension says.

#include "playlistwin/PlaylistWinSupport.h"

#include "foundation/NativePath.h"
#include "playlists/PlaylistFiles.h"
#include "playlists/PlaylistModel.h"
#include "playlists/ui/PlaylistEntryDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class ExactNamesTest : public PlaylistWindowTest {
protected:
    void SetUp() override {
        PlaylistWindowTest::SetUp();
        OpenWindow();
        OpenManager();
    }
    // Saves the open playlist in `format` through Save As under `name`.
    QString SaveAs(int format, const QString& name) {
        manager->ComboPlaylistFormat->setCurrentIndex(format);
        const QString path = work.path() + QLatin1Char('/') + name;
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(path));
        manager->mnuFileSaveAs_Click();
        return path;
    }
    std::vector<int> MissingRows() const {
        std::vector<int> rows;
        for (int r = 0; r < manager->Playlist()->rows(); ++r)
            if (manager->Playlist()->isMissing(r)) rows.push_back(r);
        return rows;
    }
};

// Files whose names are not UTF-8, taken in from the scan results, are saved
// by their very bytes in M3U and PLS and found again when the playlist is
// opened; B4S, which cannot hold them, leaves them out and says so.  A
// playlist opened and saved unedited is the same file.
TEST_F(ExactNamesTest, NamesNotUtf8FromTheScanResultsKeepTheirBytesInEveryFormatThatHoldsThem) {
    const QString bad = WriteNamed(music, "10 bad\xFF.mp3", MakeMp3({}));
    const QString cafe = WriteNamed(music, "caf\xE9.mp3", MakeMp3({}));
    const QString good = WriteNamed(music, "good.mp3", MakeMp3({}));
    Scan(music);
    manager->BtnRead_Click();
    ASSERT_EQ(EntryFiles(), (QStringList{bad, cafe, good}));
    ui.shown.clear();
    // Shown as every list shows such names; every file found.
    EXPECT_EQ(Rows()[0].section('|', 2), music + QStringLiteral("/10 bad\u00FF.mp3"));
    EXPECT_EQ(Rows()[1].section('|', 2), music + QStringLiteral("/caf\u00E9.mp3"));
    EXPECT_EQ(MissingRows(), std::vector<int>{});
    const PlaylistEntries read = gPlaylistEntries;

    for (const int format : {0, 1}) {
        SCOPED_TRACE(format);
        const QString saved = SaveAs(format, format == 0 ? QStringLiteral("list.m3u") : QStringLiteral("list.pls"));
        EXPECT_TRUE(ui.shown.empty()) << Shown();
        const QByteArray bytes = ReadBytes(saved);
        EXPECT_TRUE(bytes.contains(NativePath(bad) + "\r\n")) << bytes.constData();
        EXPECT_TRUE(bytes.contains(NativePath(cafe) + "\r\n")) << bytes.constData();

        manager->LoadPlaylist(saved);
        EXPECT_EQ(EntryFiles(), (QStringList{bad, cafe, good}));
        EXPECT_EQ(MissingRows(), std::vector<int>{});
        // Opened and saved without a change: the same bytes (every line
        // ending with a line break, the last one too).
        ASSERT_TRUE(QFile::remove(saved));
        manager->mnuFileSave_Click();
        EXPECT_EQ(ReadBytes(saved), bytes.endsWith("\r\n") ? bytes : bytes + "\r\n");
        // Chosen again for the next format.
        gPlaylistEntries = read;
        manager->UpdatePlaylistDisplay();
    }

    const QString b4s = SaveAs(2, QStringLiteral("list.b4s"));
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "Entries Left Out");
    EXPECT_EQ(ui.shown[0].prompt,
              b4s +
                  "\r\n\r\nThe playlist was saved without these entries: this playlist format cannot hold their "
                  "file names exactly, and under other names they would name other files.\r\n" +
                  music + QStringLiteral("/10 bad\u00FF.mp3\r\n") + music + QStringLiteral("/caf\u00E9.mp3"));
    PlaylistEntries back;
    EXPECT_EQ(LoadPlaylistFile(b4s, back, true), PlaylistFileFormat::B4S);
    EXPECT_EQ(back, PlaylistEntries{read[2]});
    // Each later save of that text says so again.
    ui.shown.clear();
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(b4s));
    ui.answers = {Mb::Yes};  // to the question before the file is replaced
    manager->mnuFileSave_Click();
    EXPECT_TRUE(WasShown("Entries Left Out"));
}

// An older playlist that wrote its names in Windows-1252: each entry finds
// the file its bytes name, else the file of the name they read as; the
// text view shows the names as the list does, and what the user changes
// there, or in the entry dialog, leaves every other byte as it was.
TEST_F(ExactNamesTest, AnOlderPlaylistInWindows1252FindsItsFilesAndKeepsItsBytesThroughEdits) {
    const QString cafe = WriteFile(music, QStringLiteral("caf\u00E9.mp3"), MakeMp3({}));
    const QString bad = WriteNamed(music, "10 bad\xFF.mp3", MakeMp3({}));
    const QByteArray folder = NativePath(music);
    const QByteArray m3u = "#EXTM3U\r\n#EXTINF:1,Caf\xE9\r\n" + folder + "/caf\xE9.mp3\r\n#EXTINF:2,Bad \x80\r\n" +
                           folder + "/10 bad\xFF.mp3\r\n";
    const QString list = WriteText(QStringLiteral("old.m3u"), m3u);
    manager->LoadPlaylist(list);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("1000|Caf\u00E9|") + cafe,
                                   QStringLiteral("2000|Bad \u20AC|") + music + QStringLiteral("/10 bad\u00FF.mp3")}));
    EXPECT_EQ(MissingRows(), std::vector<int>{});
    EXPECT_EQ(manager->RichPlaylist->toPlainText(), PathForDisplay(PathFromNative(m3u)).replace("\r\n", "\n"));

    // A word typed after the second title.
    manager->ImagePlaylist_Click(2);
    QPlainTextEdit* const view = manager->RichPlaylist;
    view->setFocus();
    QTextCursor cursor = view->document()->find(QStringLiteral("Bad \u20AC"));
    ASSERT_FALSE(cursor.isNull());
    cursor.clearSelection();
    view->setTextCursor(cursor);
    QTest::keyClicks(view, " live");
    manager->mnuFileSave_Click();
    QByteArray edited = m3u;
    edited.replace("Bad \x80", "Bad \x80 live");
    EXPECT_EQ(ReadBytes(list), edited);

    // The title of the second entry changed in the entry dialog: its path,
    // left as it was shown, keeps its bytes.
    manager->ImagePlaylist_Click(1);
    manager->SelectRow(1);
    SetPlaylistEntryDialogDriver([](DialogPlaylistEntry& d) {
        EXPECT_FALSE(HasRawBytes(d.TextFile->text()));  // shown as the list shows it
        d.TextTitle->setText(QStringLiteral("Renamed"));
        d.OKButton_Click();
    });
    manager->mnuActionsEditEntry_Click();
    EXPECT_EQ(EntryFiles()[1], bad);
    EXPECT_EQ(MissingRows(), std::vector<int>{});
    EXPECT_TRUE(PlaylistFileBytes(manager->PlaylistText()).contains("#EXTINF:2,Renamed\r\n" + NativePath(bad)));
}

// Names no playlist format can hold exactly: a line format cannot hold a
// line break, XML cannot hold VT, ESC or U+FFFE.  The entries dropped on the
// list are saved in each format but those, which a box names (at most 20,
// then their number), and the file read back names every other file.
TEST_F(ExactNamesTest, NamesAFormatCannotHoldAreLeftOutAndNamedInABox) {
    QStringList dropped;
    for (int i = 0; i < 21; ++i)
        dropped << WriteNamed(music, "line\n" + QByteArray::number(i).rightJustified(2, '0') + ".mp3", "x");
    dropped << WriteNamed(music, "cr\rname.mp3", "x") << WriteNamed(music, "v\x0Btab.mp3", "x")
            << WriteNamed(music, "esc\x1B.mp3", "x") << WriteNamed(music, "\xEF\xBF\xBE.mp3", "x")
            << WriteNamed(music, "plain.mp3", "x");
    manager->ListViewPlaylist_OLEDragDrop(dropped);
    ASSERT_EQ(EntryFiles(), dropped);
    EXPECT_EQ(MissingRows(), std::vector<int>{});

    const QString crPicture = music + QStringLiteral("/cr\u240Dname.mp3");
    const struct {
        int format;
        const char* name;
        QStringList named;  // in the box, after its text
        qsizetype heldFrom, heldTo;
    } cases[] = {
        {0, "list.m3u", {}, 22, 26},
        {1, "list.pls", {}, 22, 26},
        {2,
         "list.b4s",
         {music + QStringLiteral("/v\u240Btab.mp3"), music + QStringLiteral("/esc\u241B.mp3"),
          music + QStringLiteral("/\uFFFE.mp3")},
         0,
         26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        const QString saved = SaveAs(c.format, QString::fromLatin1(c.name));
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        QStringList lines = ui.shown[0].prompt.split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.takeFirst(), saved);
        EXPECT_EQ(lines.takeFirst(), QString());
        lines.removeFirst();  // the text
        QStringList named = c.named;
        if (c.format != 2) {
            for (int i = 0; i < 20; ++i)
                named << music + QStringLiteral("/line\u240A%1.mp3").arg(i, 2, 10, QLatin1Char('0'));
            named << QStringLiteral("More entries left out: 2");
        }
        EXPECT_EQ(lines, named);
        if (c.format != 2) {
            // The entries left out beyond the twentieth are not named but counted.
            EXPECT_FALSE(ui.shown[0].prompt.contains(crPicture));
        }

        // Every other entry, read back, names its very file.
        manager->LoadPlaylist(saved);
        QStringList held = dropped.mid(c.heldFrom, c.heldTo - c.heldFrom);
        if (c.format == 2) held = dropped.mid(0, 22) << dropped.last();
        EXPECT_EQ(EntryFiles(), held);
        EXPECT_EQ(MissingRows(), std::vector<int>{});
        gPlaylistEntries.clear();
        manager->ListViewPlaylist_OLEDragDrop(dropped);
    }
}

// A name typed with another playlist format's extension takes that format:
// the text is built in it and the file is what its name says.  Any other
// name gets the chosen format's extension.
TEST_F(ExactNamesTest, ANameWithAnotherPlaylistExtensionTakesThatFormat) {
    gPlaylistEntries = {{"/m/a.mp3", "Alpha", 61000}};
    manager->UpdatePlaylistDisplay();
    const struct {
        int chosen;
        const char* name;
        int written;
        const char* textStart;
        const char* savedAs = nullptr;  // when not the name as typed
    } cases[] = {
        {0, "a.pls", 1, "[playlist]"},
        {0, "b.B4S", 2, "<?xml"},
        {1, "c.m3u", 0, "#EXTM3U"},
        {2, "d.Pls", 1, "[playlist]"},
        {1, "e.pls", 1, "[playlist]"},
        {0, "f.txt", 0, "#EXTM3U", "f.txt.m3u"},
        {2, "g.m3u.txt", 2, "<?xml", "g.m3u.txt.b4s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = SaveAs(c.chosen, QString::fromLatin1(c.name));
        const QString saved = c.savedAs ? work.path() + QLatin1Char('/') + QString::fromLatin1(c.savedAs) : typed;
        EXPECT_EQ(manager->ComboPlaylistFormat->currentIndex(), c.written);
        EXPECT_EQ(manager->PlaylistFile(), saved);
        EXPECT_TRUE(manager->PlaylistText().startsWith(QString::fromLatin1(c.textStart))) << manager->PlaylistText();
        EXPECT_TRUE(ReadBytes(saved).startsWith(c.textStart)) << ReadBytes(saved).constData();
        PlaylistEntries back;
        EXPECT_EQ(LoadPlaylistFile(saved, back, true), c.written);
        EXPECT_EQ(back.size(), 1u);
    }
    EXPECT_TRUE(ui.shown.empty()) << Shown();
}

}  // namespace
