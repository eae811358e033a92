// Settings reaching real controls: a list's sort and columns, a font, a
// combo box's history, and the option dialogs whose controls have handlers
// that react to being set (a title's text ticks its check).

#include "windowsettings/SettingsFixture.h"

#include "foundation/ui/ListColumns.h"
#include "shell/ui/ControlSettingsUi.h"
#include "cataloguer/ui/CataloguerDialogSettingsUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTreeView>
#include <memory>

namespace {

using ControlBindingsTest = SettingsTest;

// A list of three columns and rows "c", "a", "b" in its first column.
struct TestList {
    // The object name is the section the settings go under, so two lists built in one test read
    // and write the same stored keys.
    TestList() {
        view.setObjectName("ListViewTest");
        model.setHorizontalHeaderLabels({"Name", "Size", "Kind"});
        // Rows go in as c, a, b so that any sort shows: ascending gives a, b, c, descending gives
        // c, b, a, and an unsorted read leaves c, a, b.
        for (const char* name : {"c", "a", "b"})
            model.appendRow({new QStandardItem(name), new QStandardItem("1"), new QStandardItem("x")});
        view.setModel(&model);
    }
    // Reads the model, not the view, so the expected orders below hold only because sorting the
    // view reorders the model's own rows.
    QStringList FirstColumn() const {
        QStringList names;
        for (int r = 0; r < model.rowCount(); ++r) names << model.index(r, 0).data().toString();
        return names;
    }
    QStandardItemModel model;
    QTreeView view;
};

}  // namespace

TEST_F(ControlBindingsTest, AListComesBackSortedAndWithItsColumnsAsLeft) {
    {
        TestList list;
        list.view.setProperty("Sorted", true);
        list.view.setProperty("SortKey", 0);
        // SortOrder 1 must come back as Qt::DescendingOrder, as the check on the header's
        // indicator expects.
        list.view.setProperty("SortOrder", 1);
        SetColumnWidthTwips(&list.view, 0, 1800);
        // A width of 0 hides the column, and the read must give back exactly 0 rather than a near
        // value.
        SetColumnWidthTwips(&list.view, 1, 0);
        SetColumnWidthTwips(&list.view, 2, 2400);
        WriteSortSettings(&list.view);
        WriteColumnSettings(&list.view);
    }
    TestList list;
    ReadSortSettings(&list.view);
    ReadColumnSettings(&list.view);
    // The rows are checked straight after the read with no user action, so reading the sort
    // settings must sort the list as well as mark its header.
    EXPECT_EQ(list.FirstColumn(), (QStringList{"c", "b", "a"}));  // sorted at once
    EXPECT_TRUE(list.view.header()->isSortIndicatorShown());
    EXPECT_EQ(list.view.header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(ColumnWidthTwips(&list.view, 1), 0);
    // The tolerance of 15 twips allows for rounding when twips become pixels and back.
    EXPECT_NEAR(ColumnWidthTwips(&list.view, 2), 2400, 15);
    EXPECT_NEAR(ColumnWidthTwips(&list.view, 0), 1800, 15);
}

TEST_F(ControlBindingsTest, AStoredSortColumnTheListNoLongerHasSortsByTheFirst) {
    Store("ListViewTest", "Sorted", "True");
    Store("ListViewTest", "SortKey", "9");
    TestList list;
    ReadSortSettings(&list.view);
    // Key 9 is past the list's three columns, so the read falls back to column 0, sorts ascending
    // by it, and still shows the user no message.
    EXPECT_EQ(list.view.property("SortKey").toInt(), 0);
    EXPECT_EQ(list.FirstColumn(), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(ui.shown.empty());
    // Unsorted: no mark, rows as they were, key and order still taken.
    Store("ListViewTest", "Sorted", "False");
    Store("ListViewTest", "SortKey", "2");
    TestList unsorted;
    // With Sorted false the stored key 2 is still taken onto the view, but no sort mark is shown
    // and the rows are not moved.
    ReadSortSettings(&unsorted.view);
    EXPECT_FALSE(unsorted.view.header()->isSortIndicatorShown());
    EXPECT_EQ(unsorted.FirstColumn(), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(unsorted.view.property("SortKey").toInt(), 2);
}

TEST_F(ControlBindingsTest, AFontComesBackAndAnEmptyStoreKeepsTheDesignedOne) {
    QTextEdit viewer;
    viewer.setObjectName("RichViewer");
    QFont designed("DejaVu Sans");
    designed.setPointSizeF(11);
    designed.setBold(true);
    viewer.setFont(designed);
    // Nothing is stored for RichViewer yet, so the designed family and size are kept, but bold is
    // cleared: the style flags apply even on an empty store.
    ReadFontSettings(&viewer);
    EXPECT_EQ(viewer.font().family(), designed.family());
    EXPECT_EQ(viewer.font().pointSizeF(), 11);
    EXPECT_FALSE(viewer.font().bold());  // the flags always apply

    QFont changed("DejaVu Serif");
    changed.setPointSizeF(8.25);
    changed.setItalic(true);
    viewer.setFont(changed);
    WriteFontSettings(&viewer);
    QTextEdit next;
    next.setObjectName("RichViewer");
    // The next viewer starts from the designed font, so the serif family, the 8.25 size and the
    // italic it ends with can only come from the store.
    next.setFont(designed);
    ReadFontSettings(&next);
    EXPECT_EQ(next.font().family(), "DejaVu Serif");
    EXPECT_EQ(next.font().pointSizeF(), 8.25);
    EXPECT_TRUE(next.font().italic());
    EXPECT_FALSE(next.font().bold());
}

TEST_F(ControlBindingsTest, AComboBoxKeepsItsTypedEntriesOnceEach) {
    auto makeBox = [] {
        auto box = std::make_unique<QComboBox>();
        box->setObjectName("ComboFileNameFormat");
        box->setEditable(true);
        // NoInsert stops the box from adding typed text itself; every new entry in these tests
        // comes from WriteComboBoxSettings.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItem("%N2 - :%T");
        return box;
    };
    auto box = makeBox();
    // The third argument is the text used when none is stored; with an empty store the list keeps
    // only its one designed entry.
    ReadComboBoxSettings(box.get(), 5, "%N2 - :%A: - %T");
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), "%N2 - :%A: - %T");
    // The typed text matches no item, so the write appends it at index 1 and records it in the
    // history.
    WriteComboBoxSettings(box.get(), 5);  // typed (matches no entry)
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), "%N2 - :%A: - %T");

    box = makeBox();
    // A fresh box reads back the stored entry next to the designed one, which is not listed twice,
    // giving 2 items.
    ReadComboBoxSettings(box.get(), 5, "");
    EXPECT_EQ(box->count(), 2);
    box->setCurrentIndex(0);  // picked
    WriteComboBoxSettings(box.get(), 5);
    // A picked entry is stored as the current text.
    EXPECT_EQ(Stored("ComboFileNameFormat", "Text"), "%N2 - :%T");
    box->setEditText("%N2 - :%A: - %T");  // typed again, already listed
    WriteComboBoxSettings(box.get(), 5);
    // Text typed again that is already listed is not appended a second time.
    EXPECT_EQ(box->count(), 2);

    box = makeBox();
    ReadComboBoxSettings(box.get(), 5, "");
    EXPECT_EQ(box->count(), 2);
    // The last write stored the typed text, so the next read shows it as current.
    EXPECT_EQ(box->currentText(), "%N2 - :%A: - %T");
}

TEST_F(ControlBindingsTest, RemoveFromListTakesEveryEqualEntry) {
    struct Case {
        QStringList entries;
        QString text;
        QStringList left;
    };
    // Matching is exact and case-sensitive ("title" removes nothing from "Title"), every copy
    // goes, not just the first, and an empty list is left empty.
    const Case cases[] = {
        {{"Artist", "Title", "Title", "Year"}, "Title", {"Artist", "Year"}},
        {{"Title", "Artist", "Title"}, "Title", {"Artist"}},
        {{"Title"}, "title", {"Title"}},
        {{}, "Title", {}},
    };
    for (const Case& c : cases) {
        QListWidget list;
        list.setObjectName("ListNotIncludedHTML");
        list.addItems(c.entries);
        RemoveFromList(&list, c.text);
        QStringList left;
        for (int i = 0; i < list.count(); ++i) left << list.item(i)->text();
        EXPECT_EQ(left, c.left) << c.text.toStdString();
    }
}

// ---- header dialogs ---------------------------------------------------------------------

namespace {

// The controls of a header dialog with its handlers: a title's edit ticks
// the title check, the title check enables the title box.
struct HeaderDialog {
    HeaderDialog() {
        // Pointers to the controls' pointer fields let one loop create each check box and store it
        // into the controls struct.
        QCheckBox** checks[] = {&c.CheckTitle,
                                &c.CheckCollectionProperties,
                                &c.CheckTotalNumFiles,
                                &c.CheckTotalSizeFiles,
                                &c.CheckTotalLengthFiles,
                                &c.CheckListProperties,
                                &c.CheckListCreationDate,
                                &c.CheckListCreationTime,
                                &c.CheckNumPagesInList,
                                &c.CheckColumnHeadings};
        for (QCheckBox** check : checks) {
            *check = new QCheckBox(&window);
            (*check)->setChecked(true);
        }
        c.TextTitle = new QLineEdit("My Music Collection", &window);
        // The check box is the connection's context, so the handler stops when it is destroyed;
        // setting the title text always re-ticks the title check.
        QObject::connect(c.TextTitle, &QLineEdit::textChanged, c.CheckTitle,
                         [this] { c.CheckTitle->setChecked(true); });
        // Through toggled, only a change of the check enables or disables the title box; all
        // checks start ticked, so only an untick changes it.
        QObject::connect(c.CheckTitle, &QCheckBox::toggled, c.TextTitle, &QLineEdit::setEnabled);
        c.ComboPageLinks = new QComboBox(&window);
        c.ComboPageLinks->addItems({"top and bottom of each page", "top of each page", "bottom of each page"});
        for (int n = 0; n < 5; ++n) {
            c.LabelFont[n] = new QLabel(&window);
            c.ComboFill[n] = new QComboBox(&window);
            c.ComboFill[n]->setEditable(true);
        }
        // Records the index each time the hook runs, so a test can see which fill boxes were
        // handled and in what order.
        c.ComboFill_LostFocus = [this](int n) { repainted << n; };
    }
    QWidget window;
    HTMLCataloguerHeaderControls c;
    QList<int> repainted;
};

}  // namespace

TEST_F(ControlBindingsTest, AStoredUntickedTitleComesBackUnticked) {
    for (const char* check : {"0", "1"}) {
        // The same stored values are read for the HTML and the text cataloguer, once with the
        // title unticked and once ticked.
        Store("MusicCataloguerHTML", "HeaderTitle", check);
        Store("MusicCataloguerHTML", "TitleText", "Jazz and Blues");
        Store("MusicCataloguerText", "HeaderTitle", check);
        Store("MusicCataloguerText", "TitleText", "Jazz and Blues");
        const bool ticked = QString(check) == "1";

        HeaderDialog html;
        HTMLCataloguerHeaderSettings s = TakeHTMLHeaderSettings(html.c);
        s.Read();
        // Showing sets the title text, whose handler ticks the check, so a stored "0" survives
        // only if the check is set after the text or held against the handler.
        ShowHTMLHeaderSettings(s, html.c);
        EXPECT_EQ(html.c.CheckTitle->isChecked(), ticked) << check;
        EXPECT_EQ(html.c.TextTitle->text(), "Jazz and Blues");
        EXPECT_EQ(html.c.TextTitle->isEnabled(), ticked);
        // Showing the settings must run the fill hook once for each of the five fill boxes, from 0
        // to 4.
        EXPECT_EQ(html.repainted, (QList<int>{0, 1, 2, 3, 4}));

        HeaderDialog text;
        TextCataloguerHeaderSettings t = TakeTextHeaderSettings(text.c);
        t.Read();
        ShowTextHeaderSettings(t, text.c);
        EXPECT_EQ(text.c.CheckTitle->isChecked(), ticked) << check;
    }
}

TEST_F(ControlBindingsTest, AHeaderDialogComesBackAsItWasConfirmed) {
    {
        HeaderDialog dialog;
        HTMLCataloguerHeaderSettings first = TakeHTMLHeaderSettings(dialog.c);
        first.Read();
        ShowHTMLHeaderSettings(first, dialog.c);
        dialog.c.ComboPageLinks->setCurrentIndex(1);
        dialog.c.TextTitle->setText("Vinyl");
        dialog.c.CheckTitle->setChecked(false);
        dialog.c.CheckListCreationTime->setChecked(false);
        dialog.c.LabelFont[2]->setText("Font: Tahoma, Size Default, Colour lime");
        dialog.c.ComboFill[4]->setEditText("darkgreen");
        // The settings are taken again from the controls after the edits, so Write stores what the
        // dialog shows, not the first read.
        TakeHTMLHeaderSettings(dialog.c).Write();
    }
    HeaderDialog dialog;
    HTMLCataloguerHeaderSettings s = TakeHTMLHeaderSettings(dialog.c);
    ReadThenShow([&] { s.Read(); }, [&] { ShowHTMLHeaderSettings(s, dialog.c); });
    EXPECT_EQ(dialog.c.ComboPageLinks->currentIndex(), 1);
    EXPECT_EQ(dialog.c.TextTitle->text(), "Vinyl");
    EXPECT_FALSE(dialog.c.CheckTitle->isChecked());
    EXPECT_FALSE(dialog.c.CheckListCreationTime->isChecked());
    // A check left untouched keeps its ticked state across the round trip.
    EXPECT_TRUE(dialog.c.CheckListCreationDate->isChecked());
    EXPECT_EQ(dialog.c.LabelFont[2]->text(), "Font: Tahoma, Size Default, Colour lime");
    // A label never set shows the description of all-default font values.
    EXPECT_EQ(dialog.c.LabelFont[0]->text(), "Font: Default, Size Default, Colour Default");
    EXPECT_EQ(dialog.c.ComboFill[4]->currentText(), "darkgreen");
}

// ---- override tool ----------------------------------------------------------------------

TEST_F(ControlBindingsTest, TheFontEditorsHistoryGrowsByTypedCombinations) {
    Store("ComboFontCombination", "Text", "Default");
    // Key 1 holds the newest entry and key 2 an older one.
    Store("ComboFontCombination", "1", "Arial, Helvetica, sans-serif");
    Store("ComboFontCombination", "2", "Courier New, Courier, mono");
    auto makeBox = [] {
        auto box = std::make_unique<QComboBox>();
        box->setObjectName("ComboFontCombination");
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    auto box = makeBox();
    ReadHTMLFontSettings(box.get());
    ASSERT_EQ(box->count(), 2);
    // The history is listed oldest first, so the older entry, key 2, comes before the newer one.
    EXPECT_EQ(box->itemText(0), "Courier New, Courier, mono");
    EXPECT_EQ(box->currentText(), "Default");

    // A single face with no comma is not stored: the list does not grow and the stored text stays
    // as it was.
    box->setEditText("Tahoma");  // one face: nothing stored
    WriteHTMLFontSettings(box.get());
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(Stored("ComboFontCombination", "Text"), "Default");

    box->setEditText("Verdana, Geneva, sans-serif");
    WriteHTMLFontSettings(box.get());
    // A comma-separated list of faces is appended and written, and a new box reads it back at
    // index 2.
    EXPECT_EQ(box->count(), 3);
    box = makeBox();
    ReadHTMLFontSettings(box.get());
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(2), "Verdana, Geneva, sans-serif");
}
