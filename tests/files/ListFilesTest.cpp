// Scan- and simulate-results list files: exact bytes, round trips, the
// readers' tolerance (BOM, LF, CR, Windows-1252) and refusals.

#include "FilesTestSupport.h"
#include "foundation/Errors.h"
#include "foundation/ListFiles.h"
#include "foundation/NativePath.h"
#include "foundation/RunRecord.h"
#include "foundation/StepReports.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedUi.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace filetest;

namespace {

// One list line as the tests compare it: its check mark and its cell texts, and equality needs
// both to match, so EXPECT_EQ on row vectors checks every mark and every cell.
struct Row {
    bool checked = false;
    QStringList cells;
    bool operator==(const Row& o) const { return checked == o.checked && cells == o.cells; }
};

// An in-memory IListFileModel that the writer reads and the reader fills. It also notes whether
// rows arrive inside a load and counts loads, so a test can tell that a refused file never began
// one.
class VectorList final : public IListFileModel {
public:
    VectorList(QString name, int columns) : m_name(std::move(name)), m_columns(columns) {}
    QString listName() const override { return m_name; }
    int rowCount() const override { return int(rows.size()); }
    int columnCount() const override { return m_columns; }
    bool isChecked(int row) const override { return rows[size_t(row)].checked; }
    // QStringList::value returns an empty string for a column past a row's cells, so a row with
    // too few cells reads as padded with empty text.
    QString cellText(int row, int column) const override { return rows[size_t(row)].cells.value(column); }
    void clearRows() override { rows.clear(); }
    // Fails the test when a row comes outside beginLoad/endLoad or with a cell count other than
    // columnCount. The reader must therefore pad short lines and cut long ones to exactly
    // m_columns cells. Each view is copied into owned text before it is stored.
    void appendRow(bool checked, std::span<const QStringView> cells) override {
        EXPECT_TRUE(loading) << "rows arrive inside beginLoad/endLoad";
        EXPECT_EQ(int(cells.size()), m_columns);
        QStringList texts;
        for (QStringView cell : cells) texts << cell.toString();
        rows.push_back({checked, texts});
    }
    // Each load adds one: a file that is read gives 1, and a refused file leaves it at 0.
    void beginLoad() override {
        loading = true;
        ++loads;
    }
    void endLoad() override { loading = false; }

    // Public so tests can seed rows before a save or a load and inspect them afterwards.
    std::vector<Row> rows;
    bool loading = false;
    int loads = 0;

private:
    QString m_name;
    int m_columns;
};

// A three-column list under the scan-results name, holding the given rows.
VectorList ScanList(std::vector<Row> rows) {
    VectorList list(ListFileName::ScanResults, 3);
    list.rows = std::move(rows);
    return list;
}

// The text the reader is handed for its refusal box; the tests compare the shown prompt against
// it.
const QString kInvalidScan = QStringLiteral("This is not a valid Scan Results file.");

// ESC and two digits: an escape as a list file stores it.
QByteArray Esc(const char* digits) { return QByteArray("\x1b") + digits; }

// The UTF-8 encoding of U+FEFF, the byte-order mark.
const QByteArray kBom = "\xef\xbb\xbf";

// A save dialog's answer: `path`, where the user agreed to replace the file
// that stands there now.
ChosenFile Chosen(const QString& path) { return {path, IdentityOf(path)}; }

// Each test gets a fresh temporary folder and a ScriptedUi that records every box shown and gives
// scripted answers; path() names a file inside that folder.
class ListFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    ScriptedUi ui;
};

}  // namespace

// The format is a header line with the list's name, then one line per row: '1' or '0', each cell
// followed by a TAB, and CR LF. Commas and non-ASCII text are stored as they are, while TAB, CR
// and LF inside a cell become ESC and two hex digits.
TEST_F(ListFiles, WriterProducesTheExactFormat) {
    const VectorList list = ScanList({
        {true, {"One, Two, Three.mp3", "/music/Björk", ""}},
        {true, {"b.mp3", "", "x"}},
        {false, {"c.mp3", "tab\there", "line\r\nbreak"}},
    });
    // "empty" is the box text for an empty list; it goes unused here because the list has rows.
    EXPECT_TRUE(SaveListViewToTextFile(
        list, [&] { return Chosen(path("out.scn")); }, "empty"));
    EXPECT_EQ(ReadBytes(path("out.scn")),
              "ListViewScanResults\r\n"
              "1One, Two, Three.mp3\t/music/Bj\xc3\xb6rk\t\t\r\n"
              "1b.mp3\t\tx\t\r\n"
              "0c.mp3\ttab" +
                  Esc("09") + "here\tline" + Esc("0D") + Esc("0A") + "break\t\r\n");
    // A save that succeeds shows no box.
    EXPECT_TRUE(ui.shown.empty());
}

// Reading a written file gives back the same rows, and writing those rows again gives the same
// bytes. This covers non-ASCII text, all-empty cells, edge spaces, semicolons and quotes.
TEST_F(ListFiles, RoundTripIsByteForByte) {
    const VectorList original = ScanList({
        {true, {"Jóga – live.mp3", "/music/Ünïcödé ✓", "1,234"}},
        {false, {"", "", ""}},
        {true, {"  spaced  ", "a;b", "\"quoted\""}},
    });
    WriteListFile(original, path("a.scn"));
    VectorList loaded(ListFileName::ScanResults, 3);
    LoadTextFileToListView(loaded, path("a.scn"), kInvalidScan);
    EXPECT_EQ(loaded.rows, original.rows);
    WriteListFile(loaded, path("b.scn"));
    EXPECT_EQ(ReadBytes(path("a.scn")), ReadBytes(path("b.scn")));

    // The simulate-results list uses the same format under its own name.
    VectorList sim(ListFileName::SimResults, 2);
    // Two columns, so each line has two TAB-ended cells.
    sim.rows = {{true, {"x", "Change"}}};
    WriteListFile(sim, path("s.sim"));
    EXPECT_TRUE(ReadBytes(path("s.sim")).startsWith("ListViewSimResults\r\n1x\tChange\t\r\n"));
}

// For each cell, the writer must produce the exact stored bytes, and the reader must give back the
// exact text. An ESC followed by two hex digits is an escape. An ESC without digits in an older
// file is read as it stands. A lone ESC is itself escaped as 1B, so ESC E9 in a name is not read
// back as the byte E9.
TEST_F(ListFiles, EveryCellReadsBackItsExactTextAndPlainListsKeepTheirBytes) {
    // Per case: a cell's text (as a folder walk makes it from a name's bytes)
    // and its stored bytes.  Cells without control characters or bytes that
    // are not UTF-8 are stored as they always were.
    struct Case {
        const char* what;
        QString text;
        QByteArray stored;
        // Read-only cases are never produced by the writer, so only the read direction is checked.
        bool written = true;  // false: only read (a file of an older version)
    };
    const std::vector<Case> cases = {
        {"plain", "song.mp3", "song.mp3"},
        {"UTF-8", PathFromNative("Bj\xc3\xb6rk \xe2\x80\x93 J\xc3\xb3ga \xf0\x9f\x8e\xb5.mp3"),
         "Bj\xc3\xb6rk \xe2\x80\x93 J\xc3\xb3ga \xf0\x9f\x8e\xb5.mp3"},
        {"Windows-1252 line of an older version", QStringLiteral("Caf\u00e9 \u201cLive\u201d.mp3"),
         "Caf\xe9 \x93Live\x94.mp3", false},
        {"TAB", "tab\tname.mp3", "tab" + Esc("09") + "name.mp3"},
        {"CR, LF and other control characters", PathFromNative(QByteArray("a\rb\nc\x01\x1f\x00", 8)),
         "a" + Esc("0D") + "b" + Esc("0A") + "c" + Esc("01") + Esc("1F") + Esc("00")},
        {"not UTF-8", PathFromNative("caf\xe9 \xff.mp3"), "caf" + Esc("E9") + " " + Esc("FF") + ".mp3"},
        {"not UTF-8 beside a character outside the BMP", PathFromNative("\xf0\x9f\x8e\xb5\xf0\x9f"),
         "\xf0\x9f\x8e\xb5" + Esc("F0") + Esc("9F")},
        {"the escape character itself", PathFromNative("a\x1b" + QByteArray("b.mp3")), "a" + Esc("1B") + "b.mp3"},
        {"the escape character before two digits", PathFromNative(Esc("E9") + ".mp3"), Esc("1B") + "E9.mp3"},
        {"an escape of an older file without digits", PathFromNative("a\x1bz"), "a\x1bz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A one-column line: check mark, the stored bytes, the cell's closing TAB, CR LF.
        const QByteArray line = "1" + c.stored + "\t\r\n";
        const QByteArray file = "ListViewScanResults\r\n" + line;
        if (c.written) {
            VectorList list(ListFileName::ScanResults, 1);
            list.rows = {{true, {c.text}}};
            EXPECT_EQ(ListFileBytes(list), file);
        }
        // Every case is read back from disk, whether or not it was written.
        WriteBytes(path("cell.scn"), file);
        VectorList loaded(ListFileName::ScanResults, 1);
        LoadTextFileToListView(loaded, path("cell.scn"), kInvalidScan);
        ASSERT_EQ(loaded.rows.size(), 1u);
        EXPECT_EQ(loaded.rows[0].cells[0], c.text);
        // Also compares the native bytes each text stands for, which is what a file-system name
        // needs.
        EXPECT_EQ(NativePath(loaded.rows[0].cells[0]), NativePath(c.text));
    }
}

TEST_F(ListFiles, ReaderAcceptsLineEndsBomAndShortOrLongLines) {
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<Row> rows;
    };
    // LF alone and CR alone both end lines, and a last line needs no line end. Only a mark at the
    // file's start is skipped. At a row's start it is the check mark, and since it is not '1' the
    // row is unchecked and "1a" becomes the first cell. A cell counts only with its closing TAB:
    // "1a\tb\tc" yields a, b and an empty third cell, because c has no TAB after it.
    const std::vector<Case> cases = {
        {"CR LF",
         "ListViewScanResults\r\n1a\tb\tc\t\r\n0d\te\tf\t\r\n",
         {{true, {"a", "b", "c"}}, {false, {"d", "e", "f"}}}},
        {"LF", "ListViewScanResults\n1a\tb\tc\t\n0d\te\tf\t\n", {{true, {"a", "b", "c"}}, {false, {"d", "e", "f"}}}},
        {"lone CR, no final line end",
         "ListViewScanResults\r1a\tb\tc\t\r0d\te\tf\t",
         {{true, {"a", "b", "c"}}, {false, {"d", "e", "f"}}}},
        {"BOM", "\xef\xbb\xbfListViewScanResults\r\n1a\tb\tc\t\r\n", {{true, {"a", "b", "c"}}}},
        // Past the start of the file U+FEFF is text: the check mark of a line
        // that starts with it.  A line of it alone is an empty line: no row.
        {"a BOM starting a row line is its check mark",
         "ListViewScanResults\r\n" + kBom + "1a\tb\tc\t\r\n",
         {{false, {"1a", "b", "c"}}}},
        {"a line that is only a BOM",
         kBom + "ListViewScanResults\r\n1a\tb\tc\t\r\n" + kBom + "\r\n0d\te\tf\t\r\n",
         {{true, {"a", "b", "c"}}, {false, {"d", "e", "f"}}}},
        {"a BOM inside a cell",
         "ListViewScanResults\r\n1" + kBom + "a\tb" + kBom + "\tc\t\r\n",
         {{true, {QStringLiteral("\uFEFFa"), QStringLiteral("b\uFEFF"), "c"}}}},
        {"blank lines are skipped", "ListViewScanResults\r\n\r\n1a\tb\tc\t\r\n\r\n\r\n", {{true, {"a", "b", "c"}}}},
        {"only a check mark", "ListViewScanResults\r\n1\r\n", {{true, {"", "", ""}}}},
        {"any other mark is unchecked", "ListViewScanResults\r\nXa\tb\tc\t\r\n", {{false, {"a", "b", "c"}}}},
        {"missing fields are empty", "ListViewScanResults\r\n1a\t\r\n", {{true, {"a", "", ""}}}},
        {"a field without its TAB is empty", "ListViewScanResults\r\n1a\tb\tc\r\n", {{true, {"a", "b", ""}}}},
        {"extra fields are ignored", "ListViewScanResults\r\n1a\tb\tc\td\te\t\r\n", {{true, {"a", "b", "c"}}}},
        {"no rows", "ListViewScanResults\r\n", {}},
    };
    for (const Case& c : cases) {
        WriteBytes(path("in.scn"), c.bytes);
        // Seeding an "old" row shows that a load clears the list before adding the file's rows.
        VectorList list = ScanList({{true, {"old", "old", "old"}}});
        LoadTextFileToListView(list, path("in.scn"), kInvalidScan);
        EXPECT_EQ(list.rows, c.rows) << c.what;
        // Exactly one beginLoad/endLoad pair wraps the rows, even for a file with no rows.
        EXPECT_EQ(list.loads, 1) << c.what;
        EXPECT_FALSE(list.loading) << c.what;
    }
    EXPECT_TRUE(ui.shown.empty());
}

// A line that is not valid UTF-8 is decoded as Windows-1252, so E9 reads as é and 80 as €.
TEST_F(ListFiles, ReaderTakesNonUtf8LinesAsWindows1252) {
    // A file of an older version: Windows-1252 throughout.
    WriteBytes(path("old.scn"), "ListViewScanResults\r\n1Caf\xe9\t\x93Quoted\x94\t\x80 5\t\r\n");
    VectorList list(ListFileName::ScanResults, 3);
    LoadTextFileToListView(list, path("old.scn"), kInvalidScan);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].cells, (QStringList{"Café", "“Quoted”", "€ 5"}));

    // Mixed: each line is decoded on its own.
    WriteBytes(path("mixed.scn"), "ListViewScanResults\r\n1Bj\xc3\xb6rk\t\t\t\r\n0Bj\xf6rk\t\t\t\r\n");
    // Loading into the same list replaces its earlier row. Each line is decoded on its own, so a
    // UTF-8 line and a Windows-1252 line both give "Björk".
    LoadTextFileToListView(list, path("mixed.scn"), kInvalidScan);
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[0].cells[0], "Björk");
    EXPECT_EQ(list.rows[1].cells[0], "Björk");
}

TEST_F(ListFiles, WrongOrEmptyFileIsRefusedAndTheRowsStay) {
    // The header must equal the list's own name exactly, with case counted, so a simulate-results
    // file and a lower-case header are both refused. An empty file and a file holding only the
    // mark are refused too. A mark followed by a blank line leaves the first line empty instead of
    // the header.
    for (const QByteArray& bytes :
         {QByteArray("ListViewSimResults\r\n1a\tb\tc\t\r\n"), QByteArray("listviewscanresults\r\n1a\tb\tc\t\r\n"),
          QByteArray(""), kBom,
          // One mark starts the file; a second is part of the first line.
          kBom + kBom + "ListViewScanResults\r\n1a\tb\tc\t\r\n", kBom + "\r\nListViewScanResults\r\n1a\tb\tc\t\r\n"}) {
        WriteBytes(path("wrong.scn"), bytes);
        VectorList list = ScanList({{true, {"keep", "", ""}}});
        // Cleared on each pass so the count below is for this file alone.
        ui.shown.clear();
        LoadTextFileToListView(list, path("wrong.scn"), kInvalidScan);
        ASSERT_EQ(ui.shown.size(), 1u) << bytes.constData();
        EXPECT_EQ(ui.shown[0].prompt, kInvalidScan);
        EXPECT_EQ(ui.shown[0].title, "Invalid File");
        EXPECT_EQ(ui.shown[0].style, Mb::OKOnly | Mb::Exclamation);
        // Refusal leaves the rows in place, and no load ever begins.
        EXPECT_EQ(list.rows.size(), 1u);
        EXPECT_EQ(list.loads, 0);
    }
}

// A missing file differs from a wrong one: no box is shown and the rows stay.
TEST_F(ListFiles, MissingFileDoesNothing) {
    VectorList list = ScanList({{true, {"keep", "", ""}}});
    LoadTextFileToListView(list, path("none.scn"), kInvalidScan);
    EXPECT_EQ(list.rows.size(), 1u);
    EXPECT_TRUE(ui.shown.empty());
}

// For an empty list the chooser is never called, a "List Empty" box shows the given text, and the
// save returns false.
TEST_F(ListFiles, EmptyListAndCancelWriteNothing) {
    VectorList empty = ScanList({});
    bool asked = false;
    EXPECT_FALSE(SaveListViewToTextFile(
        empty,
        [&] {
            asked = true;
            return Chosen(path("x.scn"));
        },
        "There are no Scan Results"));
    EXPECT_FALSE(asked) << "no dialog for an empty list";
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt, "There are no Scan Results");
    EXPECT_EQ(ui.shown[0].title, "List Empty");

    ui.shown.clear();
    const VectorList list = ScanList({{true, {"a", "b", "c"}}});
    // A default ChosenFile stands for a cancelled dialog: no box, false, and nothing is written.
    EXPECT_FALSE(SaveListViewToTextFile(
        list, [] { return ChosenFile{}; }, "empty"));
    EXPECT_TRUE(ui.shown.empty());
    // No entries at all, so not even a temporary file was created.
    EXPECT_TRUE(Names(dir.path()).isEmpty());
}

TEST_F(ListFiles, ReadOnlyTargetIsRefusedAndKept) {
    WriteBytes(path("locked.scn"), "previous");
    // Mode 0444 makes the existing target read-only.
    SetMode(path("locked.scn"), 0444);
    const VectorList list = ScanList({{true, {"a", "b", "c"}}});
    EXPECT_FALSE(SaveListViewToTextFile(
        list, [&] { return Chosen(path("locked.scn")); }, "empty"));
    ASSERT_EQ(ui.shown.size(), 1u);
    // The prompt is the path, two CR LF pairs, then the error text.
    EXPECT_EQ(ui.shown[0].prompt, path("locked.scn") + "\r\n\r\n" +
                                      "Cannot save file. Path/File access error. A file of this name already exists "
                                      "and may be read-only.");
    EXPECT_EQ(ui.shown[0].title, "Path/File Access Error");
    // A refused save leaves the old bytes intact.
    EXPECT_EQ(ReadBytes(path("locked.scn")), "previous");
}

TEST_F(ListFiles, ExistingFileIsReplacedWholeWithItsMode) {
    // 5000 bytes, far longer than the new content, so any old tail left after the write would show
    // in the comparison.
    WriteBytes(path("old.scn"), QByteArray(5000, 'z'));
    SetMode(path("old.scn"), 0640);
    const VectorList list = ScanList({{true, {"a", "b", "c"}}});
    EXPECT_TRUE(SaveListViewToTextFile(
        list, [&] { return Chosen(path("old.scn")); }, "empty"));
    // The file holds only the new content, so it was replaced whole and not written over in place.
    EXPECT_EQ(ReadBytes(path("old.scn")), "ListViewScanResults\r\n1a\tb\tc\t\r\n");
    // The replaced file keeps the old file's permission bits.
    EXPECT_EQ(ModeOf(path("old.scn")), 0640u);
    // Only the target remains, so no temporary file is left beside it.
    EXPECT_EQ(Names(dir.path()), QStringList{"old.scn"});
}

// A save replaces only the file the user agreed to replace.  The name is
// typed without its extension, so the program asks about "scan1.scn"; while
// that question is open another program moves the file away and saves its
// own under the name: that file is kept, and the box says so.  A file moved
// away with nothing put in its place leaves the name free for the save.
TEST_F(ListFiles, ASaveReplacesOnlyTheFileTheUserAgreedToReplace) {
    const QString file = path("scan1.scn");
    const QString movedTo = path("moved.scn");
    const VectorList list = ScanList({{true, {"a", "b", "c"}}});
    // Runs once with a stranger's file put in the freed name and once with the name left free.
    for (const bool anotherPutThere : {true, false}) {
        SCOPED_TRACE(anotherPutThere ? "another file put there" : "the file moved away");
        // Each pass starts from the same state: "X" at scan1.scn and nothing at moved.scn.
        QFile::remove(file);
        QFile::remove(movedTo);
        WriteBytes(file, "X");
        ScriptedDialogs dialogs;
        // The typed name has no extension; with the filter below, the question names "scan1.scn".
        dialogs.answers.push_back(ScriptedDialogs::ChooseFile(path("scan1")));
        CommonDialog dialog;
        // This flag makes the dialog ask before replacing an existing file, which is the box the
        // hook below acts during.
        dialog.Flags = Cdl::OFNOverwritePrompt;
        dialog.Filter = QStringLiteral("Scan Results (*.scn)|*.scn");
        ui.shown.clear();
        // The user answers Yes to the replace question.
        ui.answers = {Mb::Yes};
        // Runs while a box is open, so moving the file here happens after the user agreed but
        // before the save writes.
        ui.whileShown = [&](const ShownBox&) {
            if (ui.shown.size() > 1) return;  // the question alone
            ASSERT_TRUE(QFile::rename(file, movedTo));
            if (anotherPutThere) WriteBytes(file, "Y");
        };
        const bool saved = SaveListViewToTextFile(
            list, [&] { return dialog.ChooseSavePath(); }, "empty");
        // Clears the hook so it cannot run during a later box.
        ui.whileShown = nullptr;

        ASSERT_GE(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].prompt, file + " already exists.\r\nDo you want to replace it?");
        // The file the user agreed to replace is never touched once it has moved away.
        EXPECT_EQ(ReadBytes(movedTo), "X");
        // With another file in the name, the save is refused, the newcomer's "Y" stays, and a
        // second box explains why. With the name free, the save writes there and shows only the
        // question.
        if (anotherPutThere) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(ReadBytes(file), "Y");
            ASSERT_EQ(ui.shown.size(), 2u);
            EXPECT_EQ(ui.shown[1].prompt, file +
                                              "\r\n\r\nCannot save file. File already exists. Another file has "
                                              "taken this name since it was chosen, and that file was kept.");
            EXPECT_EQ(ui.shown[1].title, "File Already Exists");
            EXPECT_EQ(ui.shown[1].style, Mb::OKOnly | Mb::Exclamation);
        } else {
            EXPECT_TRUE(saved);
            EXPECT_EQ(ReadBytes(file), "ListViewScanResults\r\n1a\tb\tc\t\r\n");
            EXPECT_EQ(ui.shown.size(), 1u);
        }
        QStringList names = Names(dir.path());
        names.sort();
        // Exactly the moved file and the target remain, in either pass.
        EXPECT_EQ(names, (QStringList{"moved.scn", "scan1.scn"})) << "no temporary file left";
    }
}

TEST_F(ListFiles, WriteFailuresAreReportedOrPassedUp) {
    const VectorList list = ScanList({{true, {"a", "b", "c"}}});
    // A folder in the target's place cannot be replaced by a file, so the save must report an
    // access error.
    QDir(dir.path()).mkdir("folder.scn");
    EXPECT_FALSE(SaveListViewToTextFile(
        list, [&] { return Chosen(path("folder.scn")); }, "empty"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].prompt,
              path("folder.scn") + "\r\n\r\nCannot save file. Path/File access error. The file may be read-only.");
    EXPECT_EQ(ui.shown[0].title, "Path/File Access Error");
    // The failed save leaves no temporary file behind.
    EXPECT_EQ(Names(dir.path()), QStringList{"folder.scn"}) << "no temporary file left";

    // A missing folder is not turned into a box: the save throws an SvError.
    try {
        SaveListViewToTextFile(
            list, [&] { return Chosen(path("missing/x.scn")); }, "empty");
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "other errors go up the error trail";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::FileNotFound);
        // The error trail ends with the function's name, the list's name and the empty-list text,
        // joined by semicolons.
        EXPECT_TRUE(e.description().endsWith("|SaveListViewToTextFile;ListViewScanResults;empty"));
    }
}

// Where the run's record cannot be kept (the state folder's disk full), a
// save over a file the user agreed to replace is refused, the old file kept;
// the box puts the record's text and the read-only ending together with one
// full stop between them, as it does the standard text's.
TEST_F(ListFiles, ASaveTheRecordCannotNoteEndsItsBoxWithOneFullStop) {
    VectorList list(ListFileName::SimResults, 3);
    list.rows = {{true, {"a", "b", "c"}}};
    WriteBytes(path("old.sim"), "previous");
    // Every write of the run's record now fails with ENOSPC.
    RunRecord::SetRecordWriteFunctionForTesting([](int, const QByteArray&) { return ENOSPC; });
    const bool saved = SaveListViewToTextFile(
        list, [&] { return Chosen(path("old.sim")); }, "empty");
    // The no-record text is read while the failing write function is still set.
    const QString noRecordText = NoRecordText();
    // Puts back the real record write so later tests are unaffected.
    RunRecord::SetRecordWriteFunctionForTesting(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(path("old.sim")), "previous");
    ASSERT_EQ(ui.shown.size(), 1u);
    ASSERT_TRUE(noRecordText.endsWith("too."));
    // The record's text ends in "too.", so only a space separates it from the read-only ending.
    EXPECT_EQ(ui.shown[0].prompt,
              path("old.sim") + "\r\n\r\nCannot save file. " + noRecordText + " The file may be read-only.");
    EXPECT_EQ(ui.shown[0].title, "Path/File Access Error");
    // The refused save leaves only the old file.
    EXPECT_EQ(Names(dir.path()), QStringList{"old.sim"}) << "no temporary file left";
}

// ItemModelListFile takes a row's check state from the item in column 0 and each cell's text from
// that row's items.
TEST_F(ListFiles, ItemModelAdapterReadsAndFillsCheckStateInColumnZero) {
    QStandardItemModel model(0, 3);
    auto addRow = [&](bool checked, QStringList cells) {
        QList<QStandardItem*> items;
        for (const QString& c : cells) items << new QStandardItem(c);
        // Only column 0 carries a check state; the writer turns it into '1' or '0'.
        items[0]->setCheckable(true);
        items[0]->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        model.appendRow(items);
    };
    addRow(true, {"a.mp3", "/m", "x"});
    addRow(false, {"b.mp3", "/m", "y"});
    // The adapter names the list, so the file gets the scan-results header.
    ItemModelListFile adapter(model, ListFileName::ScanResults);
    WriteListFile(adapter, path("m.scn"));
    EXPECT_EQ(ReadBytes(path("m.scn")), "ListViewScanResults\r\n1a.mp3\t/m\tx\t\r\n0b.mp3\t/m\ty\t\r\n");

    QStandardItemModel other(0, 3);
    ItemModelListFile target(other, ListFileName::ScanResults);
    // A stale row that the load must clear.
    other.appendRow({new QStandardItem("stale"), new QStandardItem, new QStandardItem});
    LoadTextFileToListView(target, path("m.scn"), kInvalidScan);
    // Exactly the file's two rows, so the stale row is gone, and the check state is restored on
    // column 0.
    ASSERT_EQ(other.rowCount(), 2);
    EXPECT_EQ(other.item(0, 0)->text(), "a.mp3");
    EXPECT_EQ(other.item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(other.item(1, 2)->text(), "y");
    EXPECT_EQ(other.item(1, 0)->checkState(), Qt::Unchecked);
}

// Every line ends in CR LF, including a last line that had none. LF alone and CR alone both become
// CR LF, a trailing blank line stays, a leading mark is dropped and non-UTF-8 text reads as
// Windows-1252. "a\rb\r\n\r\n" gives "a\r\nb\r\n\r\n". An empty file gives empty text.
TEST_F(ListFiles, WholeFileTextEndsEveryLineWithCrLf) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    for (const Case& c :
         {Case{"a\r\nb", "a\r\nb\r\n"}, Case{"a\nb\n", "a\r\nb\r\n"}, Case{"a\rb\r\n\r\n", "a\r\nb\r\n\r\n"},
          Case{"", ""}, Case{"\xef\xbb\xbfx", "x\r\n"}, Case{"caf\xe9", "café\r\n"}}) {
        WriteBytes(path("t.txt"), c.bytes);
        EXPECT_EQ(GetTextFromFile(path("t.txt")), c.text) << c.bytes.constData();
    }
    try {
        GetTextFromFile(path("none.txt"));
        ADD_FAILURE() << "a missing file raises";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::FileNotFound);
        // A missing file raises FileNotFound, with a trail naming the function and the path.
        EXPECT_TRUE(e.description().endsWith("|GetTextFromFile;" + path("none.txt")));
    }
}

// Splitting the whole-file text at LF gives the same lines the line reader gives, BOM handling
// included.
TEST_F(ListFiles, TheWholeFileDecoderReadsAsTheLineReader) {
    for (const QByteArray& bytes :
         {kBom + kBom + "a\r\nb", "a\r\n" + kBom + "\r\n" + kBom + "b\n", "caf\xe9\r\n" + kBom + "\r\n" + kBom + "x\r",
          kBom + "\r\n\r\nc", QByteArray("\r\n")}) {
        WriteBytes(path("t.txt"), bytes);
        QStringList lines;
        TextFileLines reader(path("t.txt"));
        for (QStringView line; reader.next(line);) lines << line.toString();
        // Text ending in a line end splits with one more, empty piece, hence the "" added for
        // those inputs.
        EXPECT_EQ(DecodeTextFile(bytes).split(QLatin1Char('\n')),
                  lines + (bytes.endsWith('\n') || bytes.endsWith('\r') ? QStringList{""} : QStringList{}))
            << bytes.toHex().constData();
    }
}

// Reads are in 1 MiB pieces, so the first line's CR must sit exactly at the end of the first
// piece.
TEST_F(ListFiles, LinesLongerThanTheReadBufferAndLineEndsAcrossIt) {
    // The reader reads in pieces of 1 MiB: put a CR LF exactly across the first
    // boundary, then a line of 3 MiB.
    const qsizetype boundary = 1 << 20;
    // 22 bytes: the 19-byte name, CR LF and the check mark.
    QByteArray first = "ListViewScanResults\r\n1";
    // Adds boundary - 24 'a's so that, with the TAB, the bytes up to the CR total boundary - 1.
    first += QByteArray(boundary - 1 - first.size() - 1, 'a');
    first += '\t';
    // So the CR is the first piece's last byte and the LF the next piece's first.
    ASSERT_EQ(first.size(), boundary - 1);
    // A 3 MiB cell spans several reads.
    const QByteArray longCell(3 << 20, 'b');
    // The last line ends in a lone CR with nothing after it.
    const QByteArray bytes = first + "\r\n0" + longCell + "\t\r\n1c\t\r";
    WriteBytes(path("big.scn"), bytes);

    VectorList list(ListFileName::ScanResults, 1);
    LoadTextFileToListView(list, path("big.scn"), kInvalidScan);
    ASSERT_EQ(list.rows.size(), 3u);
    // The first cell is exactly the boundary - 24 'a's, with no CR left on it.
    EXPECT_EQ(list.rows[0].cells[0].size(), boundary - 24);
    EXPECT_EQ(list.rows[1].cells[0].size(), longCell.size());
    EXPECT_EQ(list.rows[2], (Row{true, {"c"}}));

    const QString text = GetTextFromFile(path("big.scn"));
    // Four line ends: the header, the two long rows and the final lone CR.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 4) << "a CR LF split by the buffer is one line end";
    // All bytes are ASCII and only the final lone CR grows into CR LF, hence one character more
    // than the bytes.
    EXPECT_EQ(text.size(), bytes.size() + 1);
}
