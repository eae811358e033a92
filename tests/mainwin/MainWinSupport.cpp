/*
 * Implements the shared fixture of the scanning-centre window tests, plus three lookups over the
 * results model by file name. SetUp puts the string table, arrays, rules and options into fixed
 * values before any window exists. OpenWindow closes any earlier window and makes sure the tag
 * object exists before it builds a new one. CloseWindow goes through File > Exit and then Settle,
 * which TearDown also relies on before it clears the injected drivers and empties the work folder.
 * Scan and ReloadNamingNoFile drive the window only through its button and menu handlers.
 */
#include "mainwin/MainWinSupport.h"

#include "foundation/Genres.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "codec/Cp1252.h"
#include "support/EmptyFolder.h"
#include "scanning/engine/ID3v2TagInfo.h"
#include "scanning/engine/ScanResultsModel.h"
#include "scanning/ui/FileInfoDialog.h"
#include "scanning/ui/FolderTree.h"
#include "scanning/ui/WindowServices.h"
#include "shell/start/StartProcedure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// Linear search on the file-name cell. With duplicate names the earliest row wins, and no match
// gives -1.
int RowOf(const ScanResultsModel& model, const QString& fileName) {
    for (int r = 0; r < model.rows(); ++r)
        if (model.text(r, ScanColumn::FileName) == fileName) return r;
    return -1;
}

QString CellOf(const ScanResultsModel& model, const QString& fileName, int column) {
    const int row = RowOf(model, fileName);
    // A missing row gives an empty string instead of a read at row -1.
    return row < 0 ? QString() : model.text(row, column);
}

QStringList FileNames(const ScanResultsModel& model) {
    QStringList names;
    for (int r = 0; r < model.rows(); ++r) names << model.text(r, ScanColumn::FileName);
    return names;
}

void MainWindowTest::SetUp() {
    ASSERT_TRUE(work.isValid());
    // The texts the tests expect are the US table's, whatever the desktop's
    // language; a test that looks at the UK texts picks that table itself.
    SetStringTableLanguage(StringTableLanguage::US);
    // The start's arrays step: the genre table and one empty rule of each kind.
    InitialiseArrays();
    ResetOptionRuleArrays();
    GeneralPreferences& preferences = Options().Preferences;
    preferences.blnUseSkins = false;
    preferences.strSkinScheme = QStringLiteral("Fun Blue");
    preferences.blnDisplayMessageBox = true;
    preferences.blnRetainWindows = false;
    preferences.blnUseRecycleBin = false;
    preferences.blnWriteReadOnly = false;
    ScanningCentreOptions& scanning = Options().ScanningCentre;
    scanning.blnClearResults = true;
    scanning.blnIncFilesWithID3v1 = scanning.blnIncFilesWithoutID3v1 = true;
    scanning.blnIncFilesWithID3v2 = scanning.blnIncFilesWithoutID3v2 = true;
    scanning.strScanFilter = QStringLiteral("*.mp3");
    // Creates the global tag object only when none is set, so one left by an earlier test is
    // reused.
    if (!gobjID3v2Tag.isSet()) InitialiseQuillmarkClass();
    // Empty drivers drop anything a previous test installed.
    SetFolderBrowser({});
    SetPlaylistFileReader({});
    SetFileInfoDialogDriver({});
}

void MainWindowTest::TearDown() {
    CloseWindow();
    SetFolderBrowser({});
    SetPlaylistFileReader({});
    SetFileInfoDialogDriver({});
    // Names that are not UTF-8 are beyond QTemporaryDir's own removal.
    EmptyFolder(work.path());
}

FormMP3ScanningCentre& MainWindowTest::OpenWindow() {
    CloseWindow();
    // The last window's end released the tag object, as the program's end does.
    if (!gobjID3v2Tag.isSet()) InitialiseQuillmarkClass();
    window = new FormMP3ScanningCentre;
    return *window;
}

void MainWindowTest::CloseWindow() {
    if (window) {
        // Cleared before File > Exit, so Exit runs as it would with no scan in progress.
        window->mblnProcessRunning = false;
        window->mnuFileExit_Click();
    }
    // Runs even with no window, so deletions queued earlier still happen.
    Settle();
}

void MainWindowTest::Settle() {
    QCoreApplication::processEvents();
    // processEvents alone does not deliver DeferredDelete events posted at the current loop level,
    // so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MainWindowTest::Scan(const QString& folder, bool subfolders) {
    window->FolderTreeview->SetSelectedFolder(folder);
    window->mcheckIncSubfolders.SetValue(subfolders ? 1 : 0);
    window->BtnScan_Click();
}

void MainWindowTest::ReloadNamingNoFile(const QString& folder, const QString& cut, const QString& away) {
    const QString file = work.path() + QStringLiteral("/reloaded.scn");
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    window->mnuFileSave_Click();
    QByteArray list = ReadBytes(file);
    // A checked row starts with CR LF and '1'. For cut "x.mp3" the pattern is "\r\n1x.mp3\t", so
    // the ASSERT fails if that row was saved unchecked.
    const QByteArray row = "\r\n1" + cut.toUtf8() + '\t';
    ASSERT_TRUE(list.contains(row));
    // QByteArray::replace rewrites every match, not only the first.
    list.replace(row, "\r\n1" + cut.toUtf8() + char(0x1B) + "00.bak\t");  // an escaped NUL
    const QString aside = work.path() + QStringLiteral("/aside");
    QDir().mkpath(aside);
    // Moved before the list is reopened, so its row names no file.
    ASSERT_TRUE(QFile::rename(folder + '/' + away, aside + '/' + away));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(list), list.size());
    out.close();
    dialogs.answers.push_back(ScriptedDialogs::ChooseFile(file));
    window->mnuFileOpen_Click();
    const ScanResultsModel& rows = *window->ScanResults();
    // Calls file() on each row only to force the lookup; the result is discarded.
    for (int r = 0; r < rows.rows(); ++r) rows.file(r);
}

QString MainWindowTest::Shown() const {
    QStringList texts;
    for (const ShownBox& box : ui.shown) texts << box.title + QStringLiteral(": ") + box.prompt;
    return texts.join(QLatin1Char('\n'));
}

bool MainWindowTest::WasShown(const QString& title) const {
    for (const ShownBox& box : ui.shown)
        if (box.title == title) return true;
    return false;
}
