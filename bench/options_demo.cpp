// The Options dialog with a few sample options, for looking at its pages:
//   options_demo --screenshot FILE --page N [--no-skins]
// opens the dialog on page N (1 to 5) with settings kept in a scratch folder
// and saves a PNG of it (scripts/screenshot-options.sh runs it under Xvfb).

#include "foundation/Errors.h"
#include "foundation/FirstRun.h"
#include "options/ProgramOptions.h"
#include "foundation/ReadOptions.h"
#include "options/MainOptions.h"
#include "foundation/SettingsStore.h"
#include "foundation/Twips.h"
#include "options/FileAssociations.h"
#include "options/ui/OptionsDialog.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimer>

int main(int argc, char** argv) {
    HandDownOptionRecords();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("screenshot"), QStringLiteral("Save a PNG and quit."), QStringLiteral("file")});
    parser.addOption(
        {QStringLiteral("page"), QStringLiteral("Page 1 to 5."), QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("no-skins"), QStringLiteral("Skins off in the preferences.")});
    parser.process(app);

    // The scratch folder becomes both the config and data home, so every setting saved below and
    // read by the dialog stays inside it. The folder is removed when home goes out of scope at
    // exit.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    InitialiseTwipsPerPixel();
    ResumeNext([] {
        // The association refresher is a lambda that ignores its path and does nothing.
        SetAssociationRefresher([](const QString&) {});
        InitialiseFirstTimeOptions();
    });
    // Every sample value is saved as a string setting under the given section and key.
    auto store = [](const char* section, const char* key, const char* value) {
        SaveOptionSetting(QLatin1String(section), QLatin1String(key), QLatin1String(value), SettingType::String);
    };
    // With --no-skins, UseSkins is stored as "0"; otherwise it is "1".
    store("Preferences", "UseSkins", parser.isSet(QStringLiteral("no-skins")) ? "0" : "1");
    store("MusicCataloguerHTML", "NumColumnHeadings", "3");
    store("MusicCataloguerHTML", "ColumnHeading1", "Track");
    store("MusicCataloguerHTML", "ColumnHeading2", "Title");
    store("MusicCataloguerHTML", "ColumnHeading3", "Artist");
    store("MusicCataloguerHTML", "SortBy", "1");
    store("MusicCataloguerHTML", "SortKey", "Artist");
    store("MusicCataloguerHTML", "ListTextColour", "Navy");
    store("MusicCataloguerText", "NumColumnHeadings", "3");
    store("MusicCataloguerText", "ColumnHeading1", "Track");
    store("MusicCataloguerText", "ColumnHeadingWidth1", "4");
    store("MusicCataloguerText", "ColumnHeading2", "Title");
    store("MusicCataloguerText", "ColumnHeadingWidth2", "30");
    store("MusicCataloguerText", "ColumnHeading3", "Year");
    store("MusicCataloguerText", "ColumnHeadingWidth3", "7");
    store("SourceSeparator", "4", "1");
    store("SourceSeparator", "TextSourceSeparator1", "_");
    // The rule keys start with the rule's number (1, 2), matching the count stored in
    // NumScanRules.
    store("ScanRules", "NumScanRules", "2");
    store("ScanRules", "1Choice", "Don't include files");
    store("ScanRules", "1Scope", "containing");
    store("ScanRules", "1Filter", "demo");
    store("ScanRules", "1Target", "in File Name");
    store("ScanRules", "1CaseSensitive", "False");
    store("ScanRules", "2Choice", "Only include files");
    store("ScanRules", "2Scope", "greater than");
    store("ScanRules", "2Filter", "1990");
    store("ScanRules", "2Target", "in ID3v1 Year");
    store("ScanRules", "2CaseSensitive", "False");
    store("SimulateRules", "NumSimulateRules", "1");
    store("SimulateRules", "1Choice", "Don't include");
    store("SimulateRules", "1Range", "between");
    store("SimulateRules", "1Point", "separator");
    store("SimulateRules", "1Point1", "2");
    store("SimulateRules", "1Point2", "3");
    // Runs only after all the sample settings are stored, so the options it loads include them.
    ResumeNext([] { GetMainOptions(); });

    DialogOptions dialog;
    // The page comes from --page, which defaults to 5. A value that is not a number gives toInt's
    // 0.
    dialog.SelectTab(parser.value(QStringLiteral("page")).toInt());
    dialog.show();
    const QString file = parser.value(QStringLiteral("screenshot"));
    // Without --screenshot, the dialog stays open until it is closed by hand.
    if (file.isEmpty()) return app.exec();
    // After 800 ms, the dialog's own widget is grabbed, saved to the file and the loop is quit.
    // The save's result is not checked, so a failed save still ends with exec's 0.
    QTimer::singleShot(800, [&] {
        dialog.grab().save(file);
        app.quit();
    });
    return app.exec();
}
