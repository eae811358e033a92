// The File Information window: what it shows of a file, what OK writes,
// creates or removes, and the row that is read again afterwards.

#include "mainwin/MainWinSupport.h"

#include "apply/ApplySupport.h"
#include "playlists/PlaylistEntries.h"
#include "scanning/engine/FileBytes.h"
#include "scanning/engine/ID3v1.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/FileInfoDialog.h"
#include "scanning/ui/ScanResultsView.h"
#include "foundation/Errors.h"
#include "foundation/NativePath.h"
#include "foundation/ResourceStrings.h"
#include "foundation/RunRecord.h"
#include "foundation/StepHooks.h"
#include "foundation/StepReports.h"
#include "scanning/tagobject/ID3v2TagObject.h"
#include "support/Audio.h"
#include "support/FolderTree.h"
#include "support/SmallFileSystem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

class FileInfoWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = work.path() + QStringLiteral("/Music");
        Mp3Recipe tagged;
        tagged.v1 = true;
        tagged.v1Title = QStringLiteral("One");
        tagged.v1Artist = QStringLiteral("Band");
        tagged.v1Year = QStringLiteral("2001");
        tagged.v1Track = 3;
        tagged.v1Genre = 147;
        tagged.v2 = {{"TIT2", QStringLiteral("One v2")},
                     {"TPE1", QStringLiteral("Band v2")},
                     {"TCON", QStringLiteral("Chiptune Noise")},
                     {"TYER", QStringLiteral("2001")}};
        taggedPath = WriteFile(folder, QStringLiteral("tagged.mp3"), MakeMp3(tagged));
        barePath = WriteFile(folder, QStringLiteral("bare.mp3"), MakeMp3({}));
    }

    // Opens the window on `path`; `user` acts in it and must close it.
    bool Show(const QString& path, std::function<void(FormFileInfo&)> user) {
        bool ran = false;
        SetFileInfoDialogDriver([&](FormFileInfo& w) {
            ran = true;
            user(w);
        });
        const bool shown = DisplayFileInfoDialog(path);
        SetFileInfoDialogDriver({});
        EXPECT_EQ(ran, shown);
        return shown;
    }

    static ID3v1Tag V1(const QString& path, bool* has = nullptr) {
        ID3v1Tag tag;
        bool hasTag = false, filtered = false;
        ReadID3v1TagInfo(path, tag, hasTag, filtered, nullptr);
        if (has) *has = hasTag;
        return tag;
    }
    static ID3v2Tag V2(const QString& path, bool* has = nullptr) {
        ID3v2Tag tag;
        bool hasTag = false, filtered = false;
        ReadID3v2TagInfo(path, tag, hasTag, filtered, nullptr);
        if (has) *has = hasTag;
        return tag;
    }

    // `bytes` as "song.mp3" in a new folder of its own below the music folder.
    QString SongInAFolderOfItsOwn(const QByteArray& bytes) {
        return WriteFile(folder + QStringLiteral("/case %1").arg(++songFolders), QStringLiteral("song.mp3"), bytes);
    }

    QString folder, taggedPath, barePath;
    int songFolders = 0;
};

TEST_F(FileInfoWindowTest, ShowsBothTagsAndTheHeaderOfAFile) {
    Show(taggedPath, [](FormFileInfo& w) {
        EXPECT_EQ(w.windowTitle(), "File Information");
        EXPECT_TRUE(w.CheckID3v1Tag->isChecked());
        EXPECT_TRUE(w.TextID3v1Title->isEnabled());
        EXPECT_EQ(w.TextID3v1Title->text(), "One");
        EXPECT_EQ(w.TextID3v1Track->text(), "3");
        EXPECT_EQ(w.ComboID3v1Genre->currentText(), "Synthpop");
        EXPECT_TRUE(w.CheckID3v2Tag->isChecked());
        EXPECT_EQ(w.TextID3v2Title->text(), "One v2");
        // A genre outside the table is shown as stored.
        EXPECT_EQ(w.ComboID3v2Genre->currentText(), "Chiptune Noise");
        const QStringList lines = w.TextMPEGInfo->toPlainText().split('\n');
        ASSERT_EQ(lines.size(), 11);
        EXPECT_TRUE(lines[0].startsWith("Size: ")) << lines[0];
        EXPECT_EQ(lines[3], "MPEG 1.0 layer 3");
        EXPECT_EQ(lines[4].left(10), "128 kbps, ");
        EXPECT_TRUE(lines[5].startsWith("44100 Hz ")) << lines[5];
        w.BtnCancel_Click();
    });
}

TEST_F(FileInfoWindowTest, OKWithoutChangesLeavesTheFileUntouched) {
    // Comments whose line breaks or no-break spaces the comment box shows its
    // own way go back as they were stored.
    QStringList paths{taggedPath, barePath};
    const QString comments[] = {QStringLiteral("line one\r\nline two"), QStringLiteral("lone\rreturn"),
                                QString::fromUtf8("no\xC2\xA0"
                                                  "break")};
    for (const QString& comment : comments) {
        Mp3Recipe recipe;
        recipe.v2 = {{"TIT2", QStringLiteral("Title")}, {"COMM", comment}};
        paths << WriteFile(folder, QStringLiteral("comment%1.mp3").arg(paths.size()), MakeMp3(recipe));
    }
    for (const QString& path : paths) {
        const QByteArray before = ReadBytes(path);
        Show(path, [&](FormFileInfo& w) {
            if (path == barePath) {
                // No tag: both groups unticked, their boxes disabled.
                EXPECT_FALSE(w.CheckID3v1Tag->isChecked());
                EXPECT_FALSE(w.CheckID3v2Tag->isChecked());
                EXPECT_FALSE(w.TextID3v1Title->isEnabled());
                EXPECT_FALSE(w.BtnCopyToID3v1->isEnabled());
            }
            w.BtnOK_Click();
        });
        EXPECT_EQ(ReadBytes(path), before) << path;
    }
}

TEST_F(FileInfoWindowTest, OKCreatesWritesAndRemovesTags) {
    // A new ID3v1 tag: the typed title, no track, no genre.
    Show(barePath, [](FormFileInfo& w) {
        w.CheckID3v1Tag->click();
        EXPECT_TRUE(w.TextID3v1Title->isEnabled());
        w.TextID3v1Title->setText("Fresh");
        w.BtnOK_Click();
    });
    bool has = false;
    ID3v1Tag v1 = V1(barePath, &has);
    EXPECT_TRUE(has);
    EXPECT_EQ(v1.Title, "Fresh");
    EXPECT_EQ(v1.Track, 0);
    EXPECT_EQ(v1.Genre, 255);

    // The ID3v2 tag unticked on a file that has one: removed.  ID3v1 edited.
    Show(taggedPath, [](FormFileInfo& w) {
        w.CheckID3v2Tag->click();
        w.TextID3v1Artist->setText("Other Band");
        w.BtnOK_Click();
    });
    V2(taggedPath, &has);
    EXPECT_FALSE(has);
    EXPECT_EQ(V1(taggedPath).Artist, "Other Band");

    // Copy from ID3v1 makes the ID3v2 tag again from the ID3v1 boxes.
    Show(taggedPath, [](FormFileInfo& w) {
        EXPECT_FALSE(w.CheckID3v2Tag->isChecked());
        w.BtnCopyFromID3v1_Click();
        EXPECT_TRUE(w.CheckID3v2Tag->isChecked());
        EXPECT_EQ(w.ComboID3v2Genre->currentText(), "Synthpop");
        w.TextID3v2Comment->insertPlainText("Typed\nhere");  // as the user types
        w.BtnOK_Click();
    });
    const ID3v2Tag v2 = V2(taggedPath, &has);
    EXPECT_TRUE(has);
    EXPECT_EQ(v2.Title, "One");
    EXPECT_EQ(v2.Artist, "Other Band");
    EXPECT_EQ(v2.Genre, "Synthpop");
    EXPECT_EQ(v2.Track, "3");
    EXPECT_EQ(v2.Comment, "Typed\nhere");
}

// Texts longer than their boxes show their start, as read from the file and
// as copied from the other tag.
TEST_F(FileInfoWindowTest, LongTextsShowTheirStart) {
    const QString artist = QStringLiteral("The Sunday Afternoon Orchestra and Friends of the Late Evening Choir");
    Mp3Recipe tagged;
    tagged.v1 = true;
    tagged.v1Title = QStringLiteral("Short");
    tagged.v2 = {{"TPE1", artist},
                 {"TIT2", QStringLiteral("A Very Long Title That Runs On And On Past The End Of Its Box")},
                 {"TALB", QStringLiteral("Collected Recordings of the Nineteen-Seventies, Volume Seventeen")},
                 {"TCOM", QStringLiteral("Someone With A Name Longer Than Any Box Would Hold, Jr.")}};
    const QString path = WriteFile(folder, QStringLiteral("long.mp3"), MakeMp3(tagged));
    Show(path, [&](FormFileInfo& w) {
        const auto expectStarts = [&](const char* when) {
            SCOPED_TRACE(when);
            for (QLineEdit* box : w.findChildren<QLineEdit*>()) {
                if (box == w.TextFileName) continue;
                EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
            }
        };
        ASSERT_EQ(w.TextID3v2Artist->text(), artist);
        ASSERT_GT(w.TextID3v2Artist->fontMetrics().horizontalAdvance(artist), w.TextID3v2Artist->width());
        expectStarts("as read");
        w.BtnCopyToID3v1_Click();
        expectStarts("copied to ID3v1");
        w.BtnCopyFromID3v1_Click();
        expectStarts("copied to ID3v2");
        w.BtnCancel_Click();
    });
}

TEST_F(FileInfoWindowTest, CopyToID3v1FitsTheTextsToTheOldTag) {
    Show(taggedPath, [](FormFileInfo& w) {
        w.TextID3v2Title->setText(QString(40, 'x'));
        w.TextID3v2Year->setText("1999");
        w.BtnCopyToID3v1_Click();
        EXPECT_EQ(w.TextID3v1Title->text(), QString(30, 'x'));
        // A genre the table does not know becomes the empty entry.
        EXPECT_EQ(w.ComboID3v1Genre->currentText(), "");
        // Digit-only boxes drop what is not a digit, also when the program types.
        w.TextID3v1Year->setText("19a9");
        EXPECT_EQ(w.TextID3v1Year->text(), "199");
        w.BtnOK_Click();
    });
    const ID3v1Tag v1 = V1(taggedPath);
    EXPECT_EQ(v1.Title, QString(30, 'x'));
    EXPECT_EQ(v1.Year, "199");
    EXPECT_EQ(v1.Genre, 255);
}

// A tag object that finds a tag but fails to hand out its frames, and
// counts the removals asked of it.
class FramesFailTagObject final : public quillmark::_clsID3v2 {
public:
    quillmark::Status QueryInterface(const quillmark::Guid&, void**) noexcept override { return 1; }
    uint32_t AddRef() noexcept override { return 1; }
    uint32_t Release() noexcept override { return 1; }
    const quillmark::ErrorInfo& LastError() const noexcept override { return m_error; }
    bool HasTag() const noexcept override { return true; }
    quillmark::Status ReadTag(const std::string&) noexcept override { return quillmark::S_Ok; }
    quillmark::Status ReadTagFromBytes(const std::string&, const uint8_t*, size_t) noexcept override {
        return quillmark::S_Ok;
    }
    quillmark::Status WriteTag(const std::string&, bool) noexcept override { return quillmark::S_Ok; }
    quillmark::Status RenderTag(std::vector<uint8_t>&) noexcept override { return quillmark::S_Ok; }
    quillmark::Status RemoveTag(const std::string&, bool) noexcept override {
        ++removals;
        return quillmark::S_Ok;
    }
    quillmark::Status GetFrameValue(quillmark::eID3FrameIDs, std::string&) noexcept override { return -1; }
    quillmark::Status GetFrameValues(std::u16string&, std::array<size_t, quillmark::kFrameIdCount>&) noexcept override {
        return -1;
    }
    quillmark::Status SetFrameValue(quillmark::eID3FrameIDs, const std::string&) noexcept override {
        return quillmark::S_Ok;
    }
    int removals = 0;

private:
    quillmark::ErrorInfo m_error{ErrNo::ComponentErrorBase + 105, "clsID3v2", "The frame cannot be read."};
};

TEST_F(FileInfoWindowTest, AnID3v2TagThatCouldNotBeReadIsNeverRemoved) {
    // The tag was found but not read: the window shows nothing of it, so OK
    // (with its box unticked) must leave it alone.
    FramesFailTagObject failing;
    gobjID3v2Tag = ID3v2TagObject(&failing);
    Show(taggedPath, [](FormFileInfo& w) {
        EXPECT_FALSE(w.CheckID3v2Tag->isChecked());
        w.BtnOK_Click();
    });
    gobjID3v2Tag.reset();
    InitialiseQuillmarkClass();
    EXPECT_EQ(failing.removals, 0);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_TRUE(ui.shown[0].prompt.contains("The frame cannot be read.")) << Shown();
}

TEST_F(FileInfoWindowTest, TheRowIsReadAgainAfterTheWindowCloses) {
    OpenWindow();
    Scan(folder);
    ScanResultsModel& model = *window->ScanResults();
    const int row = RowOf(model, "tagged.mp3");
    ASSERT_GE(row, 0);
    model.setChecked(row, false);
    window->ListViewScanResults->setCurrentIndex(window->ListViewScanResults->model()->index(row, 0));
    SetFileInfoDialogDriver([](FormFileInfo& w) {
        w.TextID3v1Title->setText("Renamed");
        w.TextID3v2Artist->setText("Another");
        w.BtnOK_Click();
    });
    window->mnuActionsFileInfo_Click();
    EXPECT_EQ(model.text(row, ScanColumn::ID3v1Title), "Renamed");
    EXPECT_EQ(model.text(row, ScanColumn::ID3v2Artist), "Another");
    EXPECT_FALSE(model.isChecked(row));  // the check mark stays as it was
    EXPECT_EQ(model.text(row, ScanColumn::FileName), "tagged.mp3");
}

TEST_F(FileInfoWindowTest, ARowWhoseNameIsNotUtf8ReachesItsFile) {
    // A file named in Latin-1 bytes: the window, its OK, the row read again
    // and the drag data all reach that very file.
    const QByteArray real = QFile::encodeName(folder) + "/caf\xE9.mp3";
    ASSERT_EQ(::rename(QFile::encodeName(taggedPath).constData(), real.constData()), 0);
    OpenWindow();
    Scan(folder);
    ScanResultsModel& model = *window->ScanResults();
    ASSERT_EQ(model.rows(), 2);
    const int row = model.text(0, ScanColumn::FileName) == "bare.mp3" ? 1 : 0;
    EXPECT_EQ(model.text(row, ScanColumn::ID3v1Title), "One");
    window->ListViewScanResults->setCurrentIndex(window->ListViewScanResults->model()->index(row, 0));
    QString shownName, shownTitle;
    SetFileInfoDialogDriver([&](FormFileInfo& w) {
        shownName = w.TextFileName->text();
        shownTitle = w.TextID3v1Title->text();
        w.TextID3v1Title->setText("Written");
        w.BtnOK_Click();
    });
    window->mnuActionsFileInfo_Click();
    SetFileInfoDialogDriver({});
    EXPECT_EQ(shownName, folder + QStringLiteral("/caf\u00E9.mp3"));
    EXPECT_EQ(shownTitle, "One");
    EXPECT_EQ(V1(PathFromNative(real)).Title, "Written");
    EXPECT_EQ(model.text(row, ScanColumn::ID3v1Title), "Written");
    EXPECT_TRUE(ui.shown.empty()) << Shown();

    ScanResultsView* list = window->ListViewScanResults;
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    std::unique_ptr<QMimeData> data(ScanResultsView::FileListData([list] { return list->SelectedPaths(); }));
    ASSERT_EQ(data->urls().size(), 1);
    EXPECT_EQ(data->urls()[0].toEncoded(),
              "file://" + QFile::encodeName(folder).toPercentEncoding("/") + "/caf%E9.mp3");
    EXPECT_EQ(ScanResultsView::DroppedFiles(data.get()), QStringList{PathFromNative(real)});
}

// ---- tags and audio as other programs leave them --------------------------------

QByteArray Be32(uint32_t v) {
    return QByteArray(1, char(v >> 24)) + char(v >> 16 & 255) + char(v >> 8 & 255) + char(v & 255);
}
// An ID3v2.3 frame with a plain size.
QByteArray Frame23(const QByteArray& id, const QByteArray& body) {
    return id + Be32(uint32_t(body.size())) + QByteArray(2, '\0') + body;
}
// An ID3v2.3 tag of `frames` and `padding` zeros, its size field saying
// `extra` bytes more than it holds.
QByteArray Tag23(const QByteArray& frames, int padding, int extra = 0) {
    const uint32_t size = uint32_t(frames.size() + padding + extra);
    QByteArray tag = QByteArray("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0}) tag += char(size >> shift & 0x7F);
    return tag + frames + QByteArray(padding, '\0');
}

// A text frame whose value holds NULs (several values, as some writers put
// them) shows the value without them; OK writes back, as it was, each frame
// the user left alone, the year too, whose box keeps digits only.
TEST_F(FileInfoWindowTest, ValuesWithNULsInsideShowWithoutThemAndGoBackAsTheyWere) {
    const QByteArray artists = QByteArray("\0Artist A\0Artist B", 18), years = QByteArray(
                                                                           "\0"
                                                                           "2009\0"
                                                                           "2010",
                                                                           10);
    const QByteArray bytes =
        Tag23(Frame23("TIT2", QByteArray("\0Title", 6)) + Frame23("TPE1", artists) + Frame23("TYER", years), 100) +
        MakeMp3({});
    const QString path = WriteFile(folder, QStringLiteral("values.mp3"), bytes);
    // Nothing changed: nothing written.
    Show(path, [](FormFileInfo& w) {
        EXPECT_EQ(w.TextID3v2Artist->text(), "Artist AArtist B");
        EXPECT_EQ(w.TextID3v2Year->text(), "2009201");  // 7 characters at most, digits only
        w.BtnOK_Click();
    });
    EXPECT_EQ(ReadBytes(path), bytes);
    // Another value changed: the frames the user left alone as they were.
    Show(path, [](FormFileInfo& w) {
        w.TextID3v2Title->setText("New title");
        w.BtnOK_Click();
    });
    const QByteArray written = ReadBytes(path);
    EXPECT_TRUE(written.contains(Frame23("TPE1", artists)));
    EXPECT_TRUE(written.contains(Frame23("TYER", years)));
    EXPECT_EQ(V2(path).Title, "New title");
    // A year typed in the box is the year written.
    Show(path, [](FormFileInfo& w) {
        w.TextID3v2Year->setText("1999");
        w.BtnOK_Click();
    });
    EXPECT_EQ(V2(path).Year, "1999");
    EXPECT_EQ(V2(path).Artist, "Artist AArtist B");
    EXPECT_TRUE(ui.shown.empty()) << Shown();

    // The scan's row shows the values as the window does.
    OpenWindow();
    Scan(folder);
    EXPECT_EQ(CellOf(*window->ScanResults(), QStringLiteral("values.mp3"), ScanColumn::ID3v2Artist),
              "Artist AArtist B");
}

// A tag whose frames the library cannot all read (its walk stops at a frame
// ID with a NUL among other bytes, where other readers read on) shows what
// was read, and OK leaves it as it is with the library's error.
TEST_F(FileInfoWindowTest, ATagNotReadWholeIsNeverWrittenBack) {
    const QByteArray bytes =
        Tag23(Frame23("TIT2", QByteArray("\0Title", 6)) + Frame23(QByteArray("AB\0\0", 4), QByteArray("xyz")) +
                  Frame23("TPE1", QByteArray("\0Artist", 7)),
              50) +
        MakeMp3({});
    const QString path = WriteFile(folder, QStringLiteral("partial.mp3"), bytes);
    Show(path, [](FormFileInfo& w) {
        EXPECT_EQ(w.TextID3v2Title->text(), "Title");
        w.TextID3v2Title->setText("New title");
        w.BtnOK_Click();
    });
    EXPECT_EQ(ReadBytes(path), bytes);
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "ID3v2 Tag Error");
    EXPECT_TRUE(ui.shown[0].prompt.endsWith("Cannot modify ID3v2 Tag. The frame header data is of an incorrect size."))
        << Shown();
}

// An ID3v2 tag that runs past the end of the file by less than 128 bytes is
// refused on opening; the ID3v1 tag that OK appends makes it reach into that
// tag, and it stays refused: the ID3v1 tag is written, the ID3v2 tag left.
// Afterwards every reader refuses it as the writer does, or its values would
// hold the ID3v1 tag's bytes: File Information, a scan, a playlist's titles.
TEST_F(FileInfoWindowTest, AnID3v2TagRunningPastTheEndStaysRefusedAfterTheID3v1Write) {
    const QByteArray audio = MakeMp3({});
    // A title frame whose size, like the tag's, says 20 bytes more than the
    // file holds: once the ID3v1 tag follows, its first 20 bytes would end
    // the title.
    const QByteArray title = QByteArray("\0Elevator Music Attempt #1", 26);
    const QByteArray titleFrame = Frame23("PRIV", QByteArray("owner\0", 6) + QByteArray(120, 'x')) +
                                  QByteArray("TIT2") + Be32(uint32_t(title.size() + 20)) + QByteArray(2, '\0') + title;
    const std::pair<QString, QByteArray> files[] = {
        {QStringLiteral("audio.mp3"),
         Tag23(Frame23("TIT2", QByteArray("\0Old", 4)), 60, int(audio.size()) + 4) + audio},
        {QStringLiteral("elevator.mp3"), Tag23(titleFrame, 0, 20)},
    };
    const QString cut = folder + QStringLiteral("/cut");
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        ui.shown.clear();
        const QString path = WriteFile(cut, name, bytes);
        const QString refused = "Cannot read ID3v2 Tag. The file " + path + " has an invalid file size.";
        Show(path, [&](FormFileInfo& w) {
            // Shown as a file without an ID3v2 tag: box unticked, its fields shut.
            EXPECT_FALSE(w.CheckID3v2Tag->isChecked());
            EXPECT_FALSE(w.TextID3v2Title->isEnabled());
            ASSERT_EQ(ui.shown.size(), 1u) << Shown();
            EXPECT_TRUE(ui.shown[0].prompt.endsWith(refused)) << Shown();
            w.CheckID3v1Tag->click();
            w.TextID3v1Title->setText("New");
            w.BtnCopyFromID3v1_Click();  // ticks the ID3v2 tag too
            w.BtnOK_Click();
        });
        const QByteArray written = ReadBytes(path);
        ASSERT_EQ(written.size(), bytes.size() + 128);
        EXPECT_EQ(written.left(bytes.size()), bytes);
        bool has = false;
        EXPECT_EQ(V1(path, &has).Title, "New");
        EXPECT_TRUE(has);
        // The ID3v2 write reads the file's tag first, which is refused.
        ASSERT_EQ(ui.shown.size(), 2u) << Shown();
        EXPECT_EQ(ui.shown[1].title, "ID3v2 Tag Error");
        EXPECT_TRUE(ui.shown[1].prompt.endsWith(refused)) << Shown();

        // Opened again: refused as before.
        ui.shown.clear();
        Show(path, [&](FormFileInfo& w) {
            EXPECT_FALSE(w.CheckID3v2Tag->isChecked());
            EXPECT_EQ(w.TextID3v2Title->text(), "");
            EXPECT_EQ(w.TextID3v1Title->text(), "New");
            w.BtnCancel_Click();
        });
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_TRUE(ui.shown[0].prompt.endsWith(refused)) << Shown();
        // A playlist's title: the ID3v1 tag's, the ID3v2 tag refused.
        ui.shown.clear();
        QString playlistTitle;
        EXPECT_TRUE(GetTitleFromID3(path, playlistTitle, true));
        EXPECT_EQ(playlistTitle, "New");
        ASSERT_EQ(ui.shown.size(), 1u) << Shown();
        EXPECT_TRUE(ui.shown[0].prompt.endsWith(refused)) << Shown();
    }
    // A scan reports each file and lists no row for it.
    ui.shown.clear();
    OpenWindow();
    Scan(cut);
    EXPECT_EQ(window->ScanResults()->rows(), 0);
    ASSERT_EQ(ui.shown.size(), 2u) << Shown();
    for (const ShownBox& box : ui.shown) EXPECT_TRUE(box.prompt.endsWith(" has an invalid file size.")) << Shown();
}

// The MPEG text describes the first frame that the next one confirms, not a
// header in the junk before the audio.
TEST_F(FileInfoWindowTest, TheMPEGTextDescribesTheFirstFrameTheNextOneConfirms) {
    QByteArray junk(200, char(0x55));
    junk.replace(30, 4, QByteArray("\xFF\xF2\x0B\x76", 4));  // MPEG-2, free format
    const QString path = WriteFile(folder, QStringLiteral("junk.mp3"), junk + MakeMp3({}));
    Show(path, [](FormFileInfo& w) {
        const QStringList lines = w.TextMPEGInfo->toPlainText().split('\n');
        ASSERT_EQ(lines.size(), 11);
        EXPECT_EQ(lines[1], "Header found at: 200 bytes");
        EXPECT_EQ(lines[3], "MPEG 1.0 layer 3");
        EXPECT_EQ(lines[4], "128 kbps, 12 frames");
        EXPECT_EQ(lines[5], "44100 Hz Joint-stereo");
        w.BtnCancel_Click();
    });
}

// A file of one header and zero bytes is described by that header; a file
// whose ID3v2 tag runs past its end holds no audio, whatever the tag's
// bytes read as.
TEST_F(FileInfoWindowTest, TheMPEGTextOfAFileOfOneHeaderAndOfATagRunningPastTheEnd) {
    auto utf16 = [](const QByteArray& id, const QString& text) {
        QByteArray body("\x01\xFF\xFE", 3);
        for (const QChar c : text) body += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
        return Frame23(id, body);
    };
    const QByteArray frames = utf16("TIT2", QStringLiteral("Elevator Music Attempt #1")) +
                              utf16("TPE1", QString::fromUtf8("\u0106ma")) +
                              utf16("TALB", QString::fromUtf8("\u0106wiczenia"));
    const struct {
        QString name;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {QStringLiteral("header.mp3"), QByteArray("\xFF\xFB\x90\x64", 4) + QByteArray(9996, '\0'),
         "Size: 10000 bytes\nHeader found at: 0 bytes\nLength: 0 seconds\nMPEG 1.0 layer 3\n128 kbps, 23 frames\n"
         "44100 Hz Joint-stereo\nPrivate: No\nCRCs: No\nCopyrighted: No\nOriginal: Yes\nEmphasis: None"},
        {QStringLiteral("crc.mp3"), QByteArray("\xFF\xFA\xB2\xC0", 4) + QByteArray(999996, '\0'),
         "Size: 1000000 bytes\nHeader found at: 0 bytes\nLength: 41 seconds\nMPEG 1.0 layer 3\n192 kbps, 1594 frames\n"
         "44100 Hz Mono\nPrivate: No\nCRCs: Yes\nCopyrighted: No\nOriginal: No\nEmphasis: None"},
        {QStringLiteral("past.mp3"), Tag23(frames, 40, 20), "No information available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = WriteFile(folder, c.name, c.bytes);
        Show(path, [&](FormFileInfo& w) {
            EXPECT_EQ(w.TextMPEGInfo->toPlainText(), c.text);
            w.BtnCancel_Click();
        });
    }
}

// ---- OK writes the file the window read, and no other ------------------------------

// What the user changes in the window before OK.
enum class Edit {
    GrownID3v2Title,  // an ID3v2 title longer than the tag's room
    ID3v1Title,       // the ID3v1 title alone
    ID3v2Removed,     // the ID3v2 tag unticked
};

void MakeEdit(FormFileInfo& w, Edit edit) {
    switch (edit) {
    case Edit::GrownID3v2Title: w.TextID3v2Title->setText(QString(400, QLatin1Char('t'))); break;
    case Edit::ID3v1Title: w.TextID3v1Title->setText(QStringLiteral("Edited")); break;
    case Edit::ID3v2Removed: w.CheckID3v2Tag->click(); break;
    }
}

// Another program's file, saved at the song's name: larger than an ID3v1
// tag, so that a write by the name would tag it too.
const QByteArray kOtherProgramsFile = QByteArray(1000, 'o');

// While set: the song's path, and where the other program moves the song
// before it saves its own file at that path.
QByteArray g_songPath, g_movedTo;

// The other program moves the song away and saves its own file at its name,
// once, when a step or an open of the program reaches that name.
void SaveAnotherFileAtTheSongsName(const QByteArray& path) {
    if (g_songPath.isEmpty() || path != g_songPath) return;
    g_songPath.clear();
    ASSERT_EQ(::rename(path.constData(), g_movedTo.constData()), 0);
    const QByteArray saving = NativeParent(path) + "/saving.tmp";
    ASSERT_FALSE(
        WriteFile(PathFromNative(NativeParent(path)), QStringLiteral("saving.tmp"), kOtherProgramsFile).isEmpty());
    ASSERT_EQ(::rename(saving.constData(), path.constData()), 0);
}
int SaveAnotherFileAsItOpens(const QByteArray& path, bool reading) {
    if (!reading) SaveAnotherFileAtTheSongsName(path);
    return 0;
}

// The window writes only the file it read, as it was then: a file changed
// since, or another program's file saved at its name meanwhile (as OK opens
// the file, while it copies the song, just before the new file takes its
// place, or just before an ID3v1 tag is written into the song) is left as it
// is, with the box Apply shows for such a file, saying what happened, and
// nothing of the program's is left beside it.
TEST_F(FileInfoWindowTest, OKWritesOnlyTheFileTheWindowRead) {
    enum class Meddling { RetaggedKeepingSizeAndTimes, SavedAtItsNameAsOKOpensIt, SavedAtItsNameBeforeItsPlace };
    struct Case {
        const char* name;
        Edit edit;
        Meddling meddling;
        int32_t text;
    };
    const Case cases[] = {
        {"a grown ID3v2 tag, the song retagged meanwhile", Edit::GrownID3v2Title, Meddling::RetaggedKeepingSizeAndTimes,
         TextId::Coordinator::FileChangedText},
        {"a grown ID3v2 tag, another file saved as OK opens the song", Edit::GrownID3v2Title,
         Meddling::SavedAtItsNameAsOKOpensIt, TextId::Coordinator::FileReplacedText},
        {"a grown ID3v2 tag, another file saved during the copy", Edit::GrownID3v2Title,
         Meddling::SavedAtItsNameBeforeItsPlace, TextId::Coordinator::FileReplacedText},
        {"the ID3v2 tag removed, another file saved during the copy", Edit::ID3v2Removed,
         Meddling::SavedAtItsNameBeforeItsPlace, TextId::Coordinator::FileReplacedText},
        {"the ID3v1 title, the song retagged meanwhile", Edit::ID3v1Title, Meddling::RetaggedKeepingSizeAndTimes,
         TextId::Coordinator::FileChangedText},
        {"the ID3v1 title, another file saved as OK opens the song", Edit::ID3v1Title,
         Meddling::SavedAtItsNameAsOKOpensIt, TextId::Coordinator::FileReplacedText},
        {"the ID3v1 title, another file saved just before its write", Edit::ID3v1Title,
         Meddling::SavedAtItsNameBeforeItsPlace, TextId::Coordinator::FileReplacedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        const QString path = SongInAFolderOfItsOwn(ReadBytes(taggedPath));
        const QString caseFolder = QFileInfo(path).path();
        const QString moved = caseFolder + QStringLiteral("/moved away.mp3");
        const QByteArray song = ReadBytes(path);
        QByteArray atTheName;
        Show(path, [&](FormFileInfo& w) {
            MakeEdit(w, c.edit);
            g_songPath = NativePath(path);
            g_movedTo = NativePath(moved);
            switch (c.meddling) {
            case Meddling::RetaggedKeepingSizeAndTimes:
                g_songPath.clear();
                ASSERT_TRUE(RetagInPaddingKeepingTimes(path, "TPE1", QStringLiteral("Retagged Meanwhile")));
                atTheName = ReadBytes(path);
                break;
            case Meddling::SavedAtItsNameAsOKOpensIt:
                SetFileFaultForTesting(&SaveAnotherFileAsItOpens);
                atTheName = kOtherProgramsFile;
                break;
            case Meddling::SavedAtItsNameBeforeItsPlace:
                SetFileStepHookForTesting(&SaveAnotherFileAtTheSongsName);
                atTheName = kOtherProgramsFile;
                break;
            }
            w.BtnOK_Click();
            SetFileFaultForTesting(nullptr);
            SetFileStepHookForTesting(nullptr);
        });
        const bool saved = c.meddling != Meddling::RetaggedKeepingSizeAndTimes;
        EXPECT_FALSE(saved && !g_songPath.isEmpty()) << "the other program never came to save its file";
        g_songPath.clear();
        EXPECT_EQ(ReadBytes(path), atTheName) << "the file at the song's name was written";
        QStringList names{QStringLiteral("song.mp3")};
        if (saved) {
            EXPECT_EQ(ReadBytes(moved), song) << "the song moved away was written";
            names << QStringLiteral("moved away.mp3");
        }
        names.sort();
        EXPECT_EQ(TreePaths(FolderTree(caseFolder)), names);
        if (ui.shown.size() != 1u) {
            ADD_FAILURE() << "not one box: " << Shown();
            continue;
        }
        EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Coordinator::FileSkipped));
        EXPECT_EQ(ui.shown[0].prompt, path + QStringLiteral("\r\n\r\n") + GetResourceString(c.text));
    }
}

// Where the run's record cannot be kept (the state folder's disk full), OK
// refuses what Apply refuses: a new ID3v2 tag or its removal, whose new file
// changes places with the song, with Apply's box, the song as it was and
// nothing left beside it; the ID3v1 tag alone, written into the song itself,
// is written as Apply writes it.  Once the record can be kept, the same OK
// writes.
TEST_F(FileInfoWindowTest, OKIsRefusedAsApplyIsWhereTheRunsRecordCannotBeKept) {
    struct Case {
        const char* name;
        Edit edit;
        bool refused;
    };
    const Case cases[] = {
        {"a grown ID3v2 tag", Edit::GrownID3v2Title, true},
        {"the ID3v2 tag removed", Edit::ID3v2Removed, true},
        {"the ID3v1 title alone", Edit::ID3v1Title, false},
    };
    const auto written = [](const QString& path, Edit edit) {
        bool has = false;
        switch (edit) {
        case Edit::GrownID3v2Title: return V2(path).Title == QString(400, QLatin1Char('t'));
        case Edit::ID3v1Title: return V1(path).Title == QStringLiteral("Edited");
        case Edit::ID3v2Removed: V2(path, &has); return !has;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        const QString path = SongInAFolderOfItsOwn(ReadBytes(taggedPath));
        const QString caseFolder = QFileInfo(path).path();
        const QByteArray before = ReadBytes(path);
        RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return ENOSPC; });
        Show(path, [&](FormFileInfo& w) {
            MakeEdit(w, c.edit);
            w.BtnOK_Click();
        });
        const QString noRecordText = NoRecordText();
        RunRecord::SetRecordWriteFunctionForTesting(nullptr);
        EXPECT_EQ(TreePaths(FolderTree(caseFolder)), QStringList{QStringLiteral("song.mp3")});
        if (!c.refused) {
            EXPECT_TRUE(written(path, c.edit));
            EXPECT_TRUE(ui.shown.empty()) << Shown();
            continue;
        }
        EXPECT_EQ(ReadBytes(path), before);
        if (ui.shown.size() != 1u) {
            ADD_FAILURE() << "not one box: " << Shown();
            continue;
        }
        EXPECT_EQ(ui.shown[0].title, GetResourceString(TextId::Common::NoRunRecord));
        EXPECT_EQ(ui.shown[0].prompt, path + QStringLiteral("\r\n\r\n") + noRecordText);
        EXPECT_TRUE(noRecordText.contains(StandardErrorText(ErrnoToErrorNumber(ENOSPC, true)))) << noRecordText;

        ui.shown.clear();
        Show(path, [&](FormFileInfo& w) {
            MakeEdit(w, c.edit);
            w.BtnOK_Click();
        });
        EXPECT_TRUE(written(path, c.edit));
        EXPECT_TRUE(ui.shown.empty()) << Shown();
        EXPECT_EQ(TreePaths(FolderTree(caseFolder)), QStringList{QStringLiteral("song.mp3")});
    }
}

// A new ID3v2 tag, one that outgrows the tag's room and one that fits in
// it, and the tag's removal, read back by an independent reader: every frame
// that no box sets goes back as it was, a picture and a private frame among
// them, the ID3v1 tag and the audio stay the same bytes, and nothing is left
// beside the song.
TEST_F(FileInfoWindowTest, OKKeepsEveryFrameNoBoxSetsAndTheAudio) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(OracleAvailable()) << "python3-mutagen is not installed (scripts/install-deps.sh installs it)";
    const QByteArray picture = QByteArray("\0image/png\0\3\0", 13) + QByteArray(3000, '\x89');
    const QByteArray privateData = QByteArray("sonivard.test\0", 14) + QByteArray(200, '\x01');
    const QByteArray userText = QByteArray("\0MOOD\0calm", 10);
    // The frames no box sets, and the tag with them and some a box sets.
    const std::vector<std::pair<QByteArray, QByteArray>> untouched = {
        {"APIC", picture},
        {"TXXX", userText},
        {"COMM", CommentBody("other", "second comment")},
        {"PRIV", privateData},
    };
    const std::vector<std::pair<QByteArray, QByteArray>> frames = {
        {"TIT2", TextBody("Old Title")},
        untouched[0],
        {"TPE1", TextBody("Band")},
        untouched[1],
        {"COMM", CommentBody("", "first comment")},
        untouched[2],
        untouched[3],
    };
    Mp3Recipe v1Only;
    v1Only.v1 = true;
    v1Only.v1Title = QStringLiteral("One");
    v1Only.frames = 0;
    const QByteArray v1Block = MakeMp3(v1Only);
    ASSERT_EQ(v1Block.size(), 128);
    const QByteArray audio = LameAudio() + v1Block;
    struct Case {
        const char* name;
        QString title;  // empty: the tag removed
    };
    const Case cases[] = {
        {"a title that outgrows the tag's room", QString(3000, QLatin1Char('T'))},
        {"a title that fits in the tag's room", QStringLiteral("New")},
        {"the tag removed", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        const QString path = SongInAFolderOfItsOwn(ID3v23Tag(frames, 600) + audio);
        const QString caseFolder = QFileInfo(path).path();
        Show(path, [&](FormFileInfo& w) {
            ASSERT_EQ(w.TextID3v2Comment->toPlainText(), "first comment");
            if (c.title.isEmpty()) w.CheckID3v2Tag->click();
            else w.TextID3v2Title->setText(c.title);
            w.BtnOK_Click();
        });
        EXPECT_TRUE(ui.shown.empty()) << Shown();
        EXPECT_EQ(TreePaths(FolderTree(caseFolder)), QStringList{QStringLiteral("song.mp3")});
        const QByteArray bytes = ReadBytes(path);
        EXPECT_TRUE(bytes.endsWith(audio)) << "the audio or the ID3v1 tag changed";
        const QJsonObject tags = OracleRead(path);
        EXPECT_EQ(tags["v1"].toObject()["title"].toString(), "One");
        if (c.title.isEmpty()) {
            EXPECT_EQ(bytes, audio);
            // The reader gives a file without an ID3v2 tag the ID3v1 tag's values.
            EXPECT_EQ(tags["version"].toString(), "1.1");
            continue;
        }
        EXPECT_EQ(tags["version"].toString(), "2.3");
        const QJsonObject v2 = tags["v2"].toObject();
        EXPECT_EQ(v2["TIT2"].toString(), c.title);
        EXPECT_EQ(v2["TPE1"].toString(), "Band");
        EXPECT_EQ(v2["TXXX"].toString(), "calm");
        EXPECT_EQ(tags["pictures"].toInt(), 1);
        for (const auto& [id, body] : untouched) {
            EXPECT_TRUE(bytes.contains(id + QByteArray(1, '\0') + char(body.size() >> 16) + char(body.size() >> 8) +
                                       char(body.size()) + QByteArray(2, '\0') + body))
                << id.constData() << " is not as it was";
        }
    }
}

// A read-only song is written only where the preference says so: then its
// owner's write permission comes back; otherwise OK refuses with the box
// of a read-only file, whoever runs the program, and the song stays as it was.
TEST_F(FileInfoWindowTest, AReadOnlySongIsWrittenOnlyWhereThePreferenceSaysSo) {
    const struct {
        const char* name;
        Edit edit;
        const char* refusal;
    } cases[] = {
        {"the ID3v1 title", Edit::ID3v1Title, "Cannot modify ID3v1 Tag. "},
        {"a grown ID3v2 tag", Edit::GrownID3v2Title, "Cannot modify ID3v2 Tag. "},
    };
    for (const auto& c : cases) {
        for (const bool writeReadOnly : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (writeReadOnly ? ", read-only files written" : ""));
            ui.shown.clear();
            const QString path = SongInAFolderOfItsOwn(ReadBytes(taggedPath));
            const QString caseFolder = QFileInfo(path).path();
            SetMode(path, 0444);
            const QByteArray before = ReadBytes(path);
            Options().Preferences.blnWriteReadOnly = writeReadOnly;
            Show(path, [&](FormFileInfo& w) {
                MakeEdit(w, c.edit);
                w.BtnOK_Click();
            });
            EXPECT_EQ(TreePaths(FolderTree(caseFolder)), QStringList{QStringLiteral("song.mp3")});
            if (writeReadOnly) {
                EXPECT_NE(ReadBytes(path), before);
                EXPECT_EQ(ModeOf(path) & 0777, 0644u);
                EXPECT_TRUE(ui.shown.empty()) << Shown();
                continue;
            }
            EXPECT_EQ(ReadBytes(path), before);
            EXPECT_EQ(ModeOf(path) & 0777, 0444u);
            if (ui.shown.size() != 1u) {
                ADD_FAILURE() << "not one box: " << Shown();
                continue;
            }
            EXPECT_EQ(ui.shown[0].title, "Path/File Access Error");
            EXPECT_TRUE(ui.shown[0].prompt.startsWith(QStringLiteral("song.mp3\r\n\r\n") + c.refusal)) << Shown();
            EXPECT_TRUE(ui.shown[0].prompt.endsWith(" The file may be read-only.")) << Shown();
        }
    }
}

// OK through a link writes the file the link leads to; the link stays a
// link, and nothing is left beside either.
TEST_F(FileInfoWindowTest, OKThroughALinkWritesTheFileItLeadsTo) {
    for (const Edit edit : {Edit::GrownID3v2Title, Edit::ID3v1Title}) {
        SCOPED_TRACE(edit == Edit::ID3v1Title ? "the ID3v1 title" : "a grown ID3v2 tag");
        ui.shown.clear();
        const QString songs = folder + QStringLiteral("/songs %1").arg(int(edit));
        const QString links = folder + QStringLiteral("/links %1").arg(int(edit));
        const QString song = WriteFile(songs, QStringLiteral("song.mp3"), ReadBytes(taggedPath));
        ASSERT_TRUE(QDir().mkpath(links));
        const QString link = links + QStringLiteral("/link.mp3");
        ASSERT_TRUE(QFile::link(song, link));
        Show(link, [&](FormFileInfo& w) {
            MakeEdit(w, edit);
            w.BtnOK_Click();
        });
        EXPECT_TRUE(ui.shown.empty()) << Shown();
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), song);
        if (edit == Edit::ID3v1Title) EXPECT_EQ(V1(song).Title, "Edited");
        else EXPECT_EQ(V2(song).Title, QString(400, QLatin1Char('t')));
        EXPECT_EQ(TreePaths(FolderTree(songs)), QStringList{QStringLiteral("song.mp3")});
        EXPECT_EQ(TreePaths(FolderTree(links)), QStringList{QStringLiteral("link.mp3")});
    }
}

// On a disk with no room for the song's new copy, OK fails with the disk's
// error and leaves the song as it was, with nothing beside it: no copy of
// it half written.
TEST_F(FileInfoWindowTest, OKOnAFullDiskLeavesTheSongAsItWas) {
    SmallFileSystem disk("1m");
    ASSERT_TRUE(disk.mounted()) << "no small file system to fill: " << disk.reason;
    const QString path = WriteFile(disk.path(), QStringLiteral("song.mp3"), ReadBytes(taggedPath));
    const QByteArray before = ReadBytes(path);
    ASSERT_TRUE(disk.fill(QStringLiteral("filler")));
    Show(path, [&](FormFileInfo& w) {
        MakeEdit(w, Edit::GrownID3v2Title);
        w.BtnOK_Click();
    });
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(TreePaths(FolderTree(disk.path())), QStringList({QStringLiteral("filler"), QStringLiteral("song.mp3")}));
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_TRUE(ui.shown[0].prompt.contains(StandardErrorText(ErrNo::DiskFull))) << Shown();
}

TEST_F(FileInfoWindowTest, AMissingFileIsReportedAndItsRowKept) {
    OpenWindow();
    Scan(folder);
    ScanResultsModel& model = *window->ScanResults();
    const int row = RowOf(model, "bare.mp3");
    const QStringList before = model.rowTexts(row);
    QFile::remove(barePath);
    window->ListViewScanResults->setCurrentIndex(window->ListViewScanResults->model()->index(row, 0));
    window->ActionsMenuRootSelect();
    EXPECT_FALSE(window->mnuActionsFileInfo->isEnabled());
    EXPECT_FALSE(window->mnuActionsPlay->isEnabled());
    SetFileInfoDialogDriver([](FormFileInfo& w) { w.BtnCancel_Click(); });
    window->mnuActionsFileInfo_Click();
    ASSERT_EQ(ui.shown.size(), 1u) << Shown();
    EXPECT_EQ(ui.shown[0].title, "File Missing");
    EXPECT_EQ(ui.shown[0].prompt, "The file '" + barePath + "' no longer exists.");
    EXPECT_EQ(model.rowTexts(row), before);
}

}  // namespace
