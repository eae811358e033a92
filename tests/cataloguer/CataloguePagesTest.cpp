// Whole catalogue pages compared byte for byte with golden files, one set of
// options per case, and every HTML page put through an HTML checker.
//
// To make the golden files again after a deliberate change of the pages, run
// this program with SV_WRITE_GOLDEN=1 and read every changed file before
// committing it.

#include "CatalogueFixtures.h"
#include "cataloguer/Catalogue.h"
#include "cataloguer/HtmlCataloguePage.h"
#include "cataloguer/TextCataloguePage.h"
#include "scanning/engine/ScanResultsModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// SV_TEST_DATA_DIR is a string-literal macro, joined to the folder literal at compile time.
QString GoldenPath(const QString& name) { return QStringLiteral(SV_TEST_DATA_DIR "/catalogue/") + name; }

// One golden case. name prefixes its files, and perPage is the box text. options edits the
// first-run records before the build. pages lists the 1-based pages to render and compare.
struct PageSet {
    const char* name;
    CatalogueOutput output;
    TagPreference preference;
    const char* perPage;
    QString outputFileName;
    std::function<void(CataloguerHTMLOptions&, CataloguerTextOptions&)> options;
    std::vector<int> pages;
};

// Sets every HTML header switch at once; the bare set uses it to turn all of them off.
void AllHeaderOptions(CataloguerHTMLOptions& h, bool on) {
    h.blnHTMLHeaderTitle = h.blnHTMLCollectionProps = h.blnHTMLTotalNumFiles = h.blnHTMLTotalSizeFiles =
        h.blnHTMLTotalLengthFiles = h.blnHTMLListProps = h.blnHTMLListCreationDate = h.blnHTMLListCreationTime =
            h.blnHTMLNumPagesInList = h.blnHTMLColumnHeadings = on;
}
void AllHeaderOptions(CataloguerTextOptions& t, bool on) {
    t.blnHeaderTitle = t.blnCollectionProps = t.blnTotalNumFiles = t.blnTotalSizeFiles = t.blnTotalLengthFiles =
        t.blnListProps = t.blnListCreationDate = t.blnListCreationTime = t.blnNumPagesInList = t.blnColumnHeadings = on;
}

const QString kName = QStringLiteral("My Music Collection");

// Six sets: a first-run, a bare and a mixed or styled case for each output. The bare cases show
// every column on one page of 100.
const PageSet kSets[] = {
    {"html-first-run",
     CatalogueOutput::HTML,
     TagPreference::ID3v1,
     "3",
     kName,
     [](CataloguerHTMLOptions&, CataloguerTextOptions&) {},
     {1, 3}},
    {"html-bare",
     CatalogueOutput::HTML,
     TagPreference::ID3v1,
     "100",
     kName,
     [](CataloguerHTMLOptions& h, CataloguerTextOptions&) {
         AllHeaderOptions(h, false);
         h.lngPageLinksAppear = 2;
         h.blnHTMLSortBy = false;
         h.strListTextFont = QStringLiteral("Font: Default, Size Default, Colour Default");
         h.strListTextColour.clear();
         h.strHeaderFont.fill(QStringLiteral("Font: Default, Size Default, Colour Default"));
         h.strHeaderColour.fill(QString());
         h.strPageColour.fill(QString());
         // Every catalogue column, so the bare page shows all 27.
         h.strHTMLColumnHeadings = {CatalogueColumnNames().begin(), CatalogueColumnNames().end()};
         h.intHTMLNumColumnHeadings = int(h.strHTMLColumnHeadings.size());
     },
     {1}},
    {"html-styled",
     CatalogueOutput::HTML,
     TagPreference::ID3v2,
     "3",
     QStringLiteral("Mix & <Match> 100%"),
     [](CataloguerHTMLOptions& h, CataloguerTextOptions&) {
         // A descending size sort is used, and page 2 of three per page is rendered, so a middle
         // page with links is fixed.
         h.strHTMLSortKey = QStringLiteral("File Size");
         h.lngHTMLSortOrder = 1;
         h.lngPageLinksAppear = 1;
         h.blnHTMLTotalNumFiles = false;
         h.blnHTMLListCreationDate = false;
         h.blnHTMLColumnHeadings = false;
         h.strOutputExtension = QStringLiteral("htm");
         h.strPageTitle = QStringLiteral("<My> \"Music\" & Co");
         h.strPageDescription = QStringLiteral("Songs \"old\" & <new>");
         h.strPageKeywords = QStringLiteral("caf\u00e9, \u97f3\u697d");
         h.strBackgroundImage = QStringLiteral("pics/<b>&\"bg\".png");
         h.strHTMLTitleText =
             QStringLiteral("\u03a4\u03b1 \u03c4\u03c1\u03b1\u03b3\u03bf\u03cd\u03b4\u03b9\u03b1 \u03bc\u03bf\u03c5");
         h.strPageColour = {QStringLiteral("Default"), QStringLiteral("DEFAULT"), QStringLiteral("#1A2B3C"),
                            QStringLiteral("default"), QStringLiteral("Navy")};
         // Margins, fonts and colours here include empty entries, odd spacing and texts with
         // quotes and angle brackets. The golden file fixes their output and the checker must
         // still accept the page.
         h.strMargin = {QStringLiteral("10"), QStringLiteral("5\" onload=\"x"), QString(), QStringLiteral("0")};
         h.strHeaderFont = {QStringLiteral("Font: Verdana, Arial, Size -1, Colour Default, Italic"),
                            QStringLiteral("Font: Georgia, Size 5, Colour #FFCC00, Bold Italic Underline"),
                            QStringLiteral("Font: Default, Size Default, Colour  Underline"),
                            QStringLiteral("Font: Courier New, Size +1, Colour , Bold"),
                            QStringLiteral("Font: Default, Size Default, Colour Default")};
         h.strHeaderColour = {QStringLiteral("Default"), QStringLiteral("#000080"), QString(),
                              QStringLiteral("lime onclick=alert(1)"), QStringLiteral("silver")};
         h.strListTextFont = QStringLiteral("Font: \"Sans\" <b>, Size 2, Colour white, Italic");
         h.strListTextColour = QStringLiteral("#333333");
         // The column name that is not a real column reads as empty cells.
         SetHTMLColumns(h, {"Track", "Title", "Artist", "Genre", "<Bogus> & \"Column\"", "Path"});
     },
     {2}},
    {"text-first-run",
     CatalogueOutput::Text,
     TagPreference::ID3v1,
     "3",
     kName,
     [](CataloguerHTMLOptions&, CataloguerTextOptions&) {},
     {1, 3}},
    {"text-bare",
     CatalogueOutput::Text,
     TagPreference::ID3v1,
     "100",
     kName,
     [](CataloguerHTMLOptions&, CataloguerTextOptions& t) {
         AllHeaderOptions(t, false);
         t.blnSortBy = false;
         t.intNumColumnHeadings = int(CatalogueColumnNames().size());
         t.strColumnHeadings = {CatalogueColumnNames().begin(), CatalogueColumnNames().end()};
         // One width, 7, for each of the 27 columns.
         t.intColumnHeadingWidths.assign(t.strColumnHeadings.size(), 7);
         t.blnColumnHeadings = true;
     },
     {1}},
    {"text-mixed",
     CatalogueOutput::Text,
     TagPreference::ID3v2,
     "4",
     kName,
     [](CataloguerHTMLOptions&, CataloguerTextOptions& t) {
         t.blnHeaderTitle = false;
         t.blnTotalNumFiles = false;
         t.blnListCreationDate = false;
         t.strSortKey = QStringLiteral("Track");
         t.lngSortOrder = 1;
         // Tight widths, including 0 for Artist, fix how cells longer than their column are
         // written.
         SetTextColumns(t, {{"Track", 3}, {"Title", 6}, {"Artist", 0}, {"Bitrate", 3}, {"Path", 12}});
     },
     {1, 2}},
};

// Builds a fresh sample list and catalogue for each page, so cases share no state. Options start
// from the first run, and the set's edits are applied on top.
QString Render(const PageSet& set, int page) {
    ScanResultsModel model;
    AddSampleRows(model);
    CataloguerHTMLOptions html = FirstRunHTMLOptions();
    CataloguerTextOptions text = FirstRunTextOptions();
    set.options(html, text);
    JobHost job;
    const Catalogue catalogue =
        BuildCatalogue(model, {set.output, QString::fromUtf8(set.perPage), set.preference}, html, text, job);
    CataloguePageContext context = FixedContext(set.preference);
    // The fixed context is kept, but the set's own output name is used.
    context.outputFileName = set.outputFileName;
    if (set.output == CatalogueOutput::HTML) return HtmlCataloguePage(catalogue, html, context).page(page, job);
    return TextCataloguePage(catalogue, text, context).page(page, job);
}

// For example "html-first-run-1.html". The extension depends only on the output type, not on the
// extension option.
QString FileName(const PageSet& set, int page) {
    return QString::fromUtf8(set.name) + QLatin1Char('-') + QString::number(page) +
           (set.output == CatalogueOutput::HTML ? QStringLiteral(".html") : QStringLiteral(".txt"));
}

TEST(CataloguePages, EveryPageEqualsItsGoldenFile) {
    // Any value of the variable turns on write mode.
    const bool write = qEnvironmentVariableIsSet("SV_WRITE_GOLDEN");
    for (const PageSet& set : kSets) {
        for (const int page : set.pages) {
            const QString name = FileName(set, page);
            const QByteArray made = Render(set, page).toUtf8();
            QFile file(GoldenPath(name));
            if (write) {
                QDir().mkpath(QFileInfo(file).absolutePath());
                ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
                file.write(made);
                // In write mode nothing is compared, so the test passes whatever the pages
                // contain.
                continue;
            }
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray golden = file.readAll();
            if (made == golden) continue;
            // Name the first line that differs.
            const QList<QByteArray> a = made.split('\n'), b = golden.split('\n');
            qsizetype line = 0;
            while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
            ADD_FAILURE() << name.toStdString() << " differs at line " << line + 1
                          << ":\n  made:   " << (line < a.size() ? a[line].toStdString() : "<end>")
                          << "\n  golden: " << (line < b.size() ? b[line].toStdString() : "<end>");
        }
    }
}

// The HTML checker's verdict on `page`: its messages when it finds errors,
// empty when it finds none.
QString CheckerErrors(const QString& page) {
    // The temporary folder and its file are removed when dir goes out of scope. The page is
    // written as UTF-8 and closed before the checker reads it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(page.toUtf8());
    file.close();
    QProcess tidy;
    // Errors only: the pages use the presentational markup of their time,
    // which the checker warns about.
    tidy.start(QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-utf8"),
                                        QStringLiteral("--show-warnings"), QStringLiteral("no"), path});
    // Waits up to 30 seconds for the checker to finish.
    tidy.waitForFinished(30000);
    const QString messages = QString::fromUtf8(tidy.readAllStandardError());
    // Exit code 0 means clean and 1 means warnings only; 2 or more means errors. Only errors
    // count, returned with the exit code appended.
    return tidy.exitCode() >= 2 ? messages + QStringLiteral("(exit ") + QString::number(tidy.exitCode()) + ")"
                                : QString();
}

TEST(CataloguePages, HtmlPagesPassTheChecker) {
    // A missing checker fails the test rather than skipping it, so HTML pages are never passed
    // unchecked.
    if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty())
        GTEST_FAIL() << "the HTML checker tidy is missing: run scripts/install-deps.sh";
    for (const PageSet& set : kSets) {
        if (set.output != CatalogueOutput::HTML) continue;
        for (const int page : set.pages)
            EXPECT_EQ(CheckerErrors(Render(set, page)), QString()) << FileName(set, page).toStdString();
    }
}

}  // namespace
