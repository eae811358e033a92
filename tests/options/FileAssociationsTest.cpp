// File associations as per-user desktop files: written into temporary XDG
// folders, found again, and removed without touching anything else.

#include "OptionsFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <string>

namespace {

// Returns an empty QString when the file cannot be opened, so a missing file reads the same as an
// empty one and the contains() checks on it simply fail.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// Creates the parent folders first, so tests can write into XDG folders the fixture has not made
// yet; the ASSERT_TRUE only returns from this helper, so the calling test keeps running after a
// failed open.
void WriteText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Reads the whole text token by token, because QXmlStreamReader reports a syntax error only once
// it reaches the bad token.
bool WellFormedXml(const QString& text) {
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) xml.readNext();
    return !xml.hasError();
}

// Same order as the dialog's four boxes and the four-entry found arrays below: scan results,
// simulate results, M3U, PLS.
const AssociatedType kAllTypes[] = {AssociatedType::ScanResults, AssociatedType::SimulateResults,
                                    AssociatedType::M3UPlaylist, AssociatedType::PLSPlaylist};

// Each test gets OptionsTest's fresh temporary home and a refresher that only counts its calls in
// refreshes. The program path starts at /opt/Sonivard/sonivard and is reset when the test ends.
class FileAssociationsTest : public OptionsTest {};

// Registers the four types one after another in one home, so the defaults list is checked while it
// also holds the earlier types' lines.
TEST_F(FileAssociationsTest, RegistrationWritesPackageDesktopEntryAndDefault) {
    // One row per type, holding what its MIME package, desktop entry and defaults-list lines must
    // contain.
    struct Case {
        AssociatedType type;
        const char* mime;
        const char* glob;
        const char* description;
        // True only for the two results types, whose package must declare text/plain as the parent
        // type; the playlist packages must not.
        bool subclassOfText;
        const char* desktopId;
    };
    // The desktopId column is both the entry's file name and the id that the mimeapps.list lines
    // name.
    const Case cases[] = {
        {AssociatedType::ScanResults, "application/x-sonivard-scan-results", "*.scn", "Scan Results File", true,
         "sonivard-scnfile.desktop"},
        {AssociatedType::SimulateResults, "application/x-sonivard-simulate-results", "*.sim", "Simulate Results File",
         true, "sonivard-simfile.desktop"},
        {AssociatedType::M3UPlaylist, "audio/x-mpegurl", "*.m3u", "M3U Playlist File", false,
         "sonivard-m3ufile.desktop"},
        {AssociatedType::PLSPlaylist, "audio/x-scpls", "*.pls", "PLS Playlist File", false, "sonivard-plsfile.desktop"},
    };
    // Registrations build on each other here, so a type that spoils another type's lines shows up
    // in a later pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glob);
        // Each type starts unassociated, so detection cannot report a type before it is
        // registered.
        EXPECT_FALSE(IsFileTypeAssociated(c.type));
        RegisterFileType(c.type);

        // Checks the package by exact spelling, not by XML meaning: a different quote style or a
        // non-self-closing glob element fails even though the XML is equivalent.
        const QString package = ReadText(AssociationMimePackage(c.type));
        EXPECT_TRUE(WellFormedXml(package)) << package.toStdString();
        EXPECT_TRUE(package.contains(QStringLiteral("<mime-type type=\"%1\">").arg(c.mime)));
        EXPECT_TRUE(package.contains(QStringLiteral("<comment>%1</comment>").arg(c.description)));
        EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"%1\"/>").arg(c.glob)));
        // Compared both ways, so a text/plain parent is required for the results types and
        // forbidden for the playlists.
        EXPECT_EQ(package.contains("<sub-class-of type=\"text/plain\"/>"), c.subclassOfText);

        const QString desktop = ReadText(AssociationDesktopFile(c.type));
        EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
        // The program path must be in double quotes and followed by the %f field code, which
        // passes a single file.
        EXPECT_TRUE(desktop.contains("\nExec=\"/opt/Sonivard/sonivard\" %f\n")) << desktop.toStdString();
        EXPECT_TRUE(desktop.contains(QStringLiteral("\nMimeType=%1;\n").arg(c.mime)));
        // The id in the defaults list must be this file's name, or the desktop would not find the
        // entry behind the default.
        EXPECT_EQ(QFileInfo(AssociationDesktopFile(c.type)).fileName(), c.desktopId);

        const QString defaults = ReadText(MimeAppsListPath());
        // The leading and trailing newlines anchor a whole line. For the scan row this is
        // "\napplication/x-sonivard-scan-results=sonivard-scnfile.desktop;\n", so a line with
        // extra ids does not match.
        const QString line = QStringLiteral("\n%1=%2;\n").arg(c.mime, c.desktopId);
        const qsizetype defaultSection = defaults.indexOf("[Default Applications]");
        const qsizetype addedSection = defaults.indexOf("[Added Associations]");
        ASSERT_GE(defaultSection, 0);
        ASSERT_GE(addedSection, 0);
        // The second search starts one past the first hit, so a second copy of the same line is
        // found only if the line is written twice.
        const qsizetype first = defaults.indexOf(line), second = defaults.indexOf(line, first + 1);
        // The first copy must sit inside [Default Applications], which must come before [Added
        // Associations].
        EXPECT_TRUE(first > defaultSection && first < addedSection) << defaults.toStdString();
        EXPECT_GT(second, addedSection);

        EXPECT_TRUE(IsFileTypeAssociated(c.type));
    }
    // One refresh per registration: four types give four refreshes.
    EXPECT_EQ(refreshes, 4);
}

// Starts from a hand-made defaults list and another program's files, and checks that registering
// and then removing leaves them exactly as found.
TEST_F(FileAssociationsTest, OtherEntriesSurviveRegisteringAndRemoving) {
    // Holds a comment line, a default of another program for the scan type, an added association
    // with two other ids for M3U, and an unrelated [Removed Associations] section.
    const QString original =
        "# kept as it is\n"
        "[Default Applications]\n"
        "text/html=browser.desktop;\n"
        "application/x-sonivard-scan-results=editor.desktop;\n"
        "\n"
        "[Added Associations]\n"
        "audio/x-mpegurl=player.desktop;other.desktop;\n"
        "\n"
        "[Removed Associations]\n"
        "image/png=viewer.desktop;\n";
    // Written before any registration, so registering must merge into the list instead of creating
    // it.
    WriteText(MimeAppsListPath(), original);
    // Another program's desktop entry and MIME package sit in the same folders as ours; removal
    // must delete only our files.
    const QString otherDesktop = home.file("data/applications/player.desktop");
    WriteText(otherDesktop, "[Desktop Entry]\nExec=player %U\n");
    const QString otherPackage = home.file("data/mime/packages/player.xml");
    WriteText(otherPackage, "<mime-info/>\n");

    RegisterFileType(AssociatedType::ScanResults);
    RegisterFileType(AssociatedType::M3UPlaylist);
    const QString registered = ReadText(MimeAppsListPath());
    // Our id is put in front of the existing value, and the other program's id stays after it
    // instead of being replaced.
    EXPECT_TRUE(
        registered.contains("\napplication/x-sonivard-scan-results=sonivard-scnfile.desktop;editor.desktop;\n"));
    // The same prepending happens in [Added Associations]: ours first, then both existing ids in
    // their old order.
    EXPECT_TRUE(registered.contains("\naudio/x-mpegurl=sonivard-m3ufile.desktop;player.desktop;other.desktop;\n"));
    EXPECT_TRUE(registered.contains("\ntext/html=browser.desktop;\n"));
    EXPECT_TRUE(registered.contains("[Removed Associations]\nimage/png=viewer.desktop;\n"));
    // Registering again changes nothing.
    RegisterFileType(AssociatedType::ScanResults);
    // Byte-equal text after the second registration shows that an id already present is not added
    // again.
    EXPECT_EQ(ReadText(MimeAppsListPath()), registered);

    RemoveFileType(AssociatedType::ScanResults);
    RemoveFileType(AssociatedType::M3UPlaylist);
    // Removal restores the original text exactly. Our ids are stripped from shared lines, and a
    // line that held only our id is dropped whole, along with its key.
    EXPECT_EQ(ReadText(MimeAppsListPath()), original);
    EXPECT_FALSE(QFileInfo::exists(AssociationDesktopFile(AssociatedType::ScanResults)));
    EXPECT_FALSE(QFileInfo::exists(AssociationMimePackage(AssociatedType::M3UPlaylist)));
    // The other program's desktop entry and package in the same folders must survive our removal.
    EXPECT_TRUE(QFileInfo::exists(otherDesktop));
    EXPECT_TRUE(QFileInfo::exists(otherPackage));

    // Removing what is not registered is no error and changes nothing.
    RemoveFileType(AssociatedType::PLSPlaylist);
    EXPECT_EQ(ReadText(MimeAppsListPath()), original);
}

// The list is written and compared as raw bytes, so any decoding and re-encoding of other
// programs' lines would show as a difference.
TEST_F(FileAssociationsTest, OtherProgramsLinesKeepTheirBytes) {
    // Lines of other programs in Latin-1 and broken UTF-8, a CRLF line end,
    // and a line of one of our types naming another program in Latin-1.
    const QByteArray original =
        "# r\xE9glages de l'utilisateur\n"
        "[Default Applications]\n"
        "text/html=navigateur-\xE9t\xE9.desktop;\r\n"
        "audio/x-mpegurl=lecteur-\xE9.desktop;\n"
        "image/png=\xC3(viewer.desktop;\n"
        "\n"
        "[Added Associations]\n"
        "text/plain=\351diteur.desktop;\xFF\n";
    // The folder is made here because the lambda below writes bytes directly and does not create
    // folders.
    const QString list = MimeAppsListPath();
    QDir().mkpath(QFileInfo(list).absolutePath());
    // Writes raw bytes rather than using WriteText, which would encode a QString as UTF-8 and
    // change the bytes that are not valid UTF-8.
    auto write = [&](const QByteArray& bytes) {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Returns the file's raw bytes as std::string for a byte-exact comparison; a file that cannot
    // be opened reads as empty.
    auto read = [&] {
        QFile file(list);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    };
    write(original);

    RegisterFileType(AssociatedType::M3UPlaylist);
    RegisterFileType(AssociatedType::ScanResults);
    // Our id goes in front of the existing M3U default, and the other program's id keeps its
    // bytes. The scan type, which had no line, gets one at the end of [Default Applications],
    // before the blank line. Both new added-association lines go after the last existing line in
    // registration order, and the CRLF line end is kept.
    EXPECT_EQ(read(),
              "# r\xE9glages de l'utilisateur\n"
              "[Default Applications]\n"
              "text/html=navigateur-\xE9t\xE9.desktop;\r\n"
              "audio/x-mpegurl=sonivard-m3ufile.desktop;lecteur-\xE9.desktop;\n"
              "image/png=\xC3(viewer.desktop;\n"
              "application/x-sonivard-scan-results=sonivard-scnfile.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "text/plain=\351diteur.desktop;\xFF\n"
              "audio/x-mpegurl=sonivard-m3ufile.desktop;\n"
              "application/x-sonivard-scan-results=sonivard-scnfile.desktop;\n");

    RemoveFileType(AssociatedType::M3UPlaylist);
    RemoveFileType(AssociatedType::ScanResults);
    // Removing in the same order as registering gives back the original bytes, CRLF included.
    EXPECT_EQ(read(), original.toStdString());
}

// Detection is decided by the Exec command in the main group of our desktop entry, compared with
// the configured program path.
TEST_F(FileAssociationsTest, DetectionComparesOnlyTheCommandIgnoringCase) {
    RegisterFileType(AssociatedType::SimulateResults);
    const QString desktop = AssociationDesktopFile(AssociatedType::SimulateResults);
    const QString text = ReadText(desktop);

    // Only the letter case of the path changes. Detection still succeeds because the comparison
    // ignores case, with "/OPT/SONIVARD/Sonivard" matching "/opt/Sonivard/sonivard".
    WriteText(desktop, QString(text).replace("/opt/Sonivard/sonivard", "/OPT/SONIVARD/Sonivard"));
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::SimulateResults));

    // The program has moved: its command no longer matches.
    WriteText(desktop, text);
    // The file is unchanged, but the configured path now differs, so the command no longer
    // matches.
    SetAssociationProgramPath("/usr/local/bin/sonivard");
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::SimulateResults));
    // Restored so the later steps compare against the command that was written.
    SetAssociationProgramPath("/opt/Sonivard/sonivard");

    // Another program's default for the type does not matter.
    WriteText(MimeAppsListPath(), "[Default Applications]\napplication/x-sonivard-simulate-results=other.desktop;\n");
    // Another program's default and a missing MIME package still leave detection true, so neither
    // changes the outcome.
    QFile::remove(AssociationMimePackage(AssociatedType::SimulateResults));
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::SimulateResults));

    // An Exec line outside the main group is not the command.
    WriteText(desktop, "[Desktop Action open]\nExec=\"/opt/Sonivard/sonivard\" %f\n");
    // The only Exec line now sits in an action group, and the main group is absent, so nothing
    // counts as the command.
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::SimulateResults));
    QFile::remove(desktop);
    // A missing desktop entry is reported as not associated, with no error.
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::SimulateResults));
}

// The program path is escaped for the Exec key, and the resulting entry must pass an external
// desktop-file validator.
TEST_F(FileAssociationsTest, ProgramPathIsQuotedForTheExecLine) {
    // Contains a space, double quotes, a dollar sign, a percent sign and a backslash.
    const QString path = QStringLiteral("/opt/My Music/\"q\"/$x/50%/c\\d/sonivard");
    SetAssociationProgramPath(path);
    EXPECT_EQ(AssociationCommand(),
              QStringLiteral("\"/opt/My Music/\\\\\"q\\\\\"/\\\\$x/50%%/c\\\\\\\\d/sonivard\" %f"));
    RegisterFileType(AssociatedType::ScanResults);
    // Detection must still recognise the entry after this escaping.
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::ScanResults));

    // The validator must be on PATH; without it the test fails rather than being skipped.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is not installed (scripts/install-deps.sh installs it)";
    QProcess check;
    check.start(validator, {AssociationDesktopFile(AssociatedType::ScanResults)});
    // Waits at most 20000 ms for the validator to finish.
    ASSERT_TRUE(check.waitForFinished(20000));
    // Standard output and standard error are joined, so an error message on either stream is
    // caught.
    const QString report = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << report.toStdString();
    // A report that mentions an error fails the test even when the exit code is zero.
    EXPECT_FALSE(report.contains("error", Qt::CaseInsensitive)) << report.toStdString();
}

// A mimeapps.list that is a symbolic link must be updated through the link, not replaced by a
// regular file.
TEST_F(FileAssociationsTest, SymlinkedDefaultsListStaysALink) {
    const QString real = home.file("dotfiles/mimeapps.list");
    WriteText(real, "[Default Applications]\ntext/plain=editor.desktop;\n");
    QDir().mkpath(QFileInfo(MimeAppsListPath()).absolutePath());
    // The defaults list becomes a link to a file in another folder of the temporary home.
    ASSERT_TRUE(QFile::link(real, MimeAppsListPath()));

    RegisterFileType(AssociatedType::PLSPlaylist);
    // The link is still a link after registering.
    EXPECT_TRUE(QFileInfo(MimeAppsListPath()).isSymLink());
    EXPECT_TRUE(ReadText(real).contains("audio/x-scpls=sonivard-plsfile.desktop;"));
}

TEST_F(FileAssociationsTest, UnwritableFolderRaisesWithTheProcedureName) {
    // A regular file takes the place of the applications folder, so no desktop entry can be
    // written under it.
    WriteText(home.file("data/applications"), "not a folder");
    // Same order as kAllTypes, so names[i] is the procedure expected for kAllTypes[i].
    const char* names[] = {"SetScanResultsFilesAssociation", "SetSimResultsFilesAssociation",
                           "SetM3UPlaylistFilesAssociation", "SetPLSPlaylistFilesAssociation"};
    for (int i = 0; i < 4; ++i) {
        try {
            RegisterFileType(kAllTypes[i]);
            ADD_FAILURE() << "no error for " << names[i];
        } catch (const SvError& e) {
            // The error number must be non-zero.
            EXPECT_NE(e.number(), 0);
            // The description must end in "|" followed by that type's procedure name.
            EXPECT_TRUE(e.description().endsWith(QLatin1Char('|') + QLatin1String(names[i])))
                << e.description().toStdString();
        }
    }
}

// ---- the Options dialog's boxes ------------------------------------------

TEST_F(FileAssociationsTest, DialogTicksWhatIsFoundAndAppliesOnlyChanges) {
    // First opening: nothing registered; the design ticks the list files.
    AssociationBoxes boxes = kAssociationBoxesDesign;
    // Detection fills found and ticks the boxes of the types it finds. With nothing found, the
    // boxes stay at the design state.
    FileAssociationFindings found = GetFileAssociations(boxes);
    // Entries follow kAllTypes order.
    EXPECT_EQ(found.found, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(boxes, kAssociationBoxesDesign);
    // Registers each type whose box is ticked and was not found. The design ticks the two results
    // types.
    SetFileAssociations(found, boxes);
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::ScanResults));
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::SimulateResults));
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::M3UPlaylist));
    // Two registrations give two refreshes.
    EXPECT_EQ(refreshes, 2);

    // Second opening: untick sim, tick pls, grey m3u.
    boxes = kAssociationBoxesDesign;
    found = GetFileAssociations(boxes);
    EXPECT_EQ(found.found, (std::array<bool, 4>{true, true, false, false}));
    // Box 1 is cleared, box 2 is greyed, and box 3 is ticked.
    boxes[1] = Qt::Unchecked;
    boxes[2] = Qt::PartiallyChecked;
    boxes[3] = Qt::Checked;
    // Reset so that only this apply is counted.
    refreshes = 0;
    SetFileAssociations(found, boxes);
    EXPECT_EQ(refreshes, 2);  // one removal, one registration; scn untouched
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::ScanResults));
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::SimulateResults));
    // Removing a type deletes its MIME package too, not only its desktop entry.
    EXPECT_FALSE(QFileInfo::exists(AssociationMimePackage(AssociatedType::SimulateResults)));
    // A greyed box leaves its type as it was, here not registered.
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::M3UPlaylist));
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::PLSPlaylist));

    // Third opening: found boxes show ticked; OK without changes does nothing.
    boxes = kAssociationBoxesDesign;
    found = GetFileAssociations(boxes);
    // Found types are shown ticked, and the others are cleared even where the design ticks them.
    EXPECT_EQ(boxes, (AssociationBoxes{Qt::Checked, Qt::Checked, Qt::Unchecked, Qt::Checked}));
    boxes[1] = Qt::Unchecked;  // sim was not found: clearing its box changes nothing
    refreshes = 0;
    SetFileAssociations(found, boxes);
    // Boxes that agree with the findings cause no registration, no removal and no refresh.
    EXPECT_EQ(refreshes, 0);
}

// After the program moves, the old entries no longer match, so the dialog treats all types as
// unregistered.
TEST_F(FileAssociationsTest, MovedProgramIsRegisteredAgainForTheListFilesOnly) {
    for (AssociatedType type : kAllTypes) RegisterFileType(type);
    // Every entry written above names the old path, so none matches any more.
    SetAssociationProgramPath("/home/me/apps/sonivard");

    AssociationBoxes boxes = kAssociationBoxesDesign;
    const FileAssociationFindings found = GetFileAssociations(boxes);
    // All four are reported as not found.
    EXPECT_EQ(found.found, (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(boxes, kAssociationBoxesDesign);
    // With the design boxes, only the two design-ticked types are registered again, under the new
    // path.
    SetFileAssociations(found, boxes);
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::ScanResults));
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::SimulateResults));
    // M3U's old entry is still on disk but names the old path, so it does not count.
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::M3UPlaylist));
    // The rewritten entry names the new path.
    EXPECT_TRUE(ReadText(AssociationDesktopFile(AssociatedType::ScanResults)).contains("/home/me/apps/sonivard"));
}

TEST_F(FileAssociationsTest, FailedChangeIsReportedAndTheOtherTypesStillChange) {
    // A folder where M3U's desktop entry belongs: its registration cannot
    // be written; PLS's can.
    ASSERT_TRUE(QDir().mkpath(AssociationDesktopFile(AssociatedType::M3UPlaylist) + "/blocked"));
    // Empty findings mean every type counts as unregistered, so the ticked M3U and PLS boxes are
    // both registered.
    AssociationBoxes boxes = {Qt::Unchecked, Qt::Unchecked, Qt::Checked, Qt::Checked};
    // Returns false when any change failed.
    EXPECT_FALSE(SetFileAssociations(FileAssociationFindings{}, boxes));
    ASSERT_EQ(ui.shown.size(), 1u);
    // The message names the inner procedure and then the caller, separated by "|".
    EXPECT_TRUE(ui.shown[0].prompt.contains("SetM3UPlaylistFilesAssociation|SetFileAssociations"))
        << ui.shown[0].prompt.toStdString();
    // PLS is registered even though M3U failed before it.
    EXPECT_TRUE(IsFileTypeAssociated(AssociatedType::PLSPlaylist));

    // Removing a type whose entry cannot be deleted is reported too.
    ui.shown.clear();
    FileAssociationFindings found;
    // Both playlists are reported as registered, so clearing their boxes removes both.
    found.found = {false, false, true, true};
    boxes = {Qt::Unchecked, Qt::Unchecked, Qt::Unchecked, Qt::Unchecked};
    // M3U's desktop entry path is a folder with contents, so its removal fails.
    EXPECT_FALSE(SetFileAssociations(found, boxes));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].prompt.contains("SetFileAssociations"));
    // PLS is still removed after M3U's removal failed.
    EXPECT_FALSE(IsFileTypeAssociated(AssociatedType::PLSPlaylist));
}

}  // namespace
