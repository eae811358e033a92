// The include check that CI runs on the source tree: on a small tree of its
// own, it passes a tree whose folders keep their order and names each include
// that breaks it, also when the include reaches another folder through an
// include folder or relative to the including file, and a loop among the
// units of foundation/'s file layer.

#include "support/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kScript = QStringLiteral(SV_TEST_DATA_DIR "/../../scripts/check-includes.sh");

using Tree = std::map<std::string, std::string>;  // path -> text

// The include folders as the real CMakeLists.txt gives them: the tag library
// sees its own folders and the codec's, the program the root, the tag
// library's public folder and the generated headers.
const char* const kCMakeLists =
    "target_include_directories(quillmark PUBLIC taglib/include PRIVATE taglib/src codec)\n"
    "target_include_directories(sonivard_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/taglib/include\n"
    "                           ${SV_GENERATED_DIR})\n";

// A tree that keeps every rule: each layer includes its own or lower ones.
Tree GoodTree() {
    return {
        {"CMakeLists.txt", kCMakeLists},
        {"codec/Cp1252.h", ""},
        {"taglib/include/quillmark/Quillmark.h", ""},
        {"taglib/src/TextCodec.h", "#include \"Cp1252.h\"\n#include \"quillmark/Quillmark.h\"\n"},
        {"foundation/Text.h", "#include \"codec/Cp1252.h\"\n#include \"resources/StringIds.h\"\n"},
        {"shell/ui/Window.h", "#include \"foundation/Text.h\"\n#include <QWidget>\n"},
        {"scanning/engine/ScanResultsSource.h", "#include \"quillmark/Quillmark.h\"\n"},
        {"scanning/ui/FileInfoDialog.h", "#include \"shell/ui/Window.h\"\n"},
        {"scanning/ui/ScanningCentre.h", "#include \"FileInfoDialog.h\"\n"},
        {"encoder/ui/EncoderDialog.h",
         "#include \"scanning/engine/ScanResultsSource.h\"\n#include \"scanning/ui/FileInfoDialog.h\"\n"},
        {"options/ui/OptionsDialog.h", "#include \"encoder/ui/EncoderDialog.h\"\n"},
        {"app/ui/main.cpp", "#include \"options/ui/OptionsDialog.h\"\n#include \"scanning/ui/ScanningCentre.h\"\n"},
    };
}

struct CheckRun {
    int exitCode = -1;
    std::string output;
};

CheckRun Check(const Tree& tree) {
    QTemporaryDir dir;
    for (const auto& [path, text] : tree) {
        const QString full = dir.filePath(QString::fromStdString(path));
        const int slash = full.lastIndexOf(QLatin1Char('/'));
        WriteFile(full.left(slash), full.mid(slash + 1), QByteArray::fromStdString(text));
    }
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(kScript, {dir.path()});
    EXPECT_TRUE(check.waitForFinished(60000));
    return {check.exitCode(), check.readAll().toStdString()};
}

}  // namespace

TEST(IncludeCheck, PassesATreeThatKeepsTheOrder) {
    const CheckRun run = Check(GoodTree());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("check-includes: OK"), std::string::npos) << run.output;
}

TEST(IncludeCheck, NamesEachIncludeThatBreaksTheOrder) {
    const struct {
        const char* what;
        Tree change;  // files added to the good tree or replacing its own
        std::vector<std::string> expected;
    } cases[] = {
        {"the tag library reaches foundation/ through an include folder",
         {{"CMakeLists.txt",
           "target_include_directories(quillmark PUBLIC taglib/include PRIVATE taglib/src foundation/codec)\n"
           "target_include_directories(sonivard_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/taglib/include)\n"},
          {"foundation/codec/Cp1252.h", ""}},
         {"taglib/src/TextCodec.h:1: #include \"Cp1252.h\" (taglib/ includes only taglib/ and codec/)"}},
        {"logic reaches a window relative to its own folder",
         {{"scanning/engine/Scan.cpp", "\n#include \"../ui/ScanningCentre.h\"\n"}},
         {"scanning/engine/Scan.cpp:2: #include \"../ui/ScanningCentre.h\" (only files in a ui/ folder include ui/ "
          "headers)"}},
        {"a lower layer includes a higher one, which closes a loop",
         {{"shell/ui/Window.cpp", "#include \"options/ui/OptionsDialog.h\"\n"}},
         {"shell/ui/Window.cpp:1: #include \"options/ui/OptionsDialog.h\" (shell/ includes only its own layer",
          "folder cycle: encoder -> scanning -> shell -> options -> encoder"}},
        {"two units of the file layer include each other, through a third",
         {{"foundation/RunRecord.h", ""},
          {"foundation/RunRecord.cpp", "#include \"foundation/RunRecord.h\"\n#include \"foundation/AtomicFile.h\"\n"},
          {"foundation/AtomicFile.h", ""},
          {"foundation/AtomicFile.cpp", "#include \"foundation/HiddenNames.h\"\n"},
          {"foundation/HiddenNames.h", "#include \"foundation/RunRecord.h\"\n"}},
         {"unit cycle in the file layer: foundation/AtomicFile -> foundation/HiddenNames -> foundation/RunRecord -> "
          "foundation/AtomicFile"}},
        {"a tool includes another tool",
         {{"playlists/ui/Playlists.cpp", "#include \"encoder/ui/EncoderDialog.h\"\n"}},
         {"playlists/ui/Playlists.cpp:1: #include \"encoder/ui/EncoderDialog.h\" (a tool includes no other tool)"}},
        {"a tool includes the main window",
         {{"ripper/ui/Ripper.cpp", "#include \"scanning/ui/ScanningCentre.h\"\n"}},
         {"ripper/ui/Ripper.cpp:1: #include \"scanning/ui/ScanningCentre.h\" (a tool reaches the main window only "
          "through scanning/engine/ScanResultsSource.h)"}},
        {"the program reaches into the tag library's own sources",
         {{"scanning/engine/Tags.cpp", "#include \"taglib/src/TextCodec.h\"\n"}},
         {"scanning/engine/Tags.cpp:1: #include \"taglib/src/TextCodec.h\" (the program sees the tag library only "
          "through taglib/include/)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tree tree = GoodTree();
        for (const auto& [path, text] : c.change) tree[path] = text;
        const CheckRun run = Check(tree);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        for (const std::string& line : c.expected) EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    }
}
