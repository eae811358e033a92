/*
 * Fixture support for the cataloguer window tests. SetUp opens the main window, installs first-run
 * HTML and text options, and swaps the folder browser and output name asker for lambdas that count
 * their calls and return the browsed and askedName fields. OpenCataloguer closes any earlier
 * window, loads a new one from the registry and pins its clock and locale, so built pages can
 * match golden files. TearDown closes it and clears both hooks before the main window's own
 * teardown. Build and Save press the window's buttons, and Bytes, Golden and FilesIn read back
 * what was written.
 */
#include "catwin/CatWinSupport.h"

#include "CatalogueFixtures.h"
#include "options/ProgramOptions.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/WindowServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

void CataloguerWindowTest::SetUp() {
    MainWindowTest::SetUp();
    OpenWindow();
    Options().CataloguerHTML = FirstRunHTMLOptions();
    Options().CataloguerText = FirstRunTextOptions();
    Options().Preferences.blnUseRecycleBin = false;
    // Save sets browsed before clicking, so the folder choice returns that folder; browses counts
    // the requests.
    SetFolderBrowser([this](QWidget*, const QString&) {
        ++browses;
        return browsed;
    });
    SetOutputNameAsker([this](QWidget*, const QString&, const QString&) {
        ++asks;
        return askedName;
    });
}

void CataloguerWindowTest::TearDown() {
    CloseCataloguer();
    DialogFind::Unload();
    SetFolderBrowser({});
    SetOutputNameAsker({});
    MainWindowTest::TearDown();
}

FormMusicCataloguer& CataloguerWindowTest::OpenCataloguer() {
    CloseCataloguer();
    RegisterMusicCataloguerWindow();
    // The cast gives null if the registry returns a window of another type, and the check reports
    // that.
    cataloguer = dynamic_cast<FormMusicCataloguer*>(WindowRegistry::Load(WindowNames::MusicCataloguer));
    EXPECT_TRUE(cataloguer);
    const CataloguePageContext fixed = FixedContext();
    cataloguer->clock = [now = fixed.now] { return now; };
    cataloguer->locale = fixed.locale;
    return *cataloguer;
}

void CataloguerWindowTest::CloseCataloguer() {
    if (!cataloguer) return;
    cataloguer->mnuFileExit_Click();
    Settle();
    delete cataloguer.data();
    Settle();
}

void CataloguerWindowTest::AddRows() { AddSampleRows(*window->ScanResults()); }

void CataloguerWindowTest::AddNumberedRows(int count) {
    ScanResultsModel& model = *window->ScanResults();
    for (int i = 0; i < count; ++i) {
        ScanRecord r;
        r.FolderListEntry.Folder = QStringLiteral("/music");
        r.FolderListEntry.FileName = QStringLiteral("Song %1.mp3").arg(i + 1, 4, 10, QLatin1Char('0'));
        r.ID3v1Tag.Title = QStringLiteral("Title %1").arg(i + 1);
        r.ID3v1Tag.Artist = QStringLiteral("Artist");
        model.appendRecord(r);
    }
}

void CataloguerWindowTest::Build(const QString& perPage) {
    cataloguer->TextEntriesPerPage->setText(perPage);
    cataloguer->BtnBuild_Click();
}

void CataloguerWindowTest::Save(const QString& folder) {
    browsed = folder;
    cataloguer->BtnSave_Click();
}

QByteArray CataloguerWindowTest::Bytes(const QString& path) {
    QFile file(path);
    // An unreadable file yields "<missing path>" instead of failing, so a comparison shows which
    // file was absent.
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing ") + path.toUtf8() + '>';
    return file.readAll();
}

QByteArray CataloguerWindowTest::Golden(const QString& name) {
    return Bytes(QStringLiteral(SV_TEST_DATA_DIR "/catalogue/") + name);
}

QStringList CataloguerWindowTest::FilesIn(const QString& folder) {
    // Hidden entries and folders are listed too, and the names are sorted for a stable comparison.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool CataloguerWindowTest::StatusIs(const QString& text) const {
    // False when no window is open or it has no status label.
    return cataloguer && cataloguer->LabelStatusBar && cataloguer->LabelStatusBar->text() == text;
}
