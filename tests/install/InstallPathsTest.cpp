// The install check's path checker (scripts/check-install-paths.py) on a small
// install of its own, a library compiled here: a binary without debug
// information is left unchecked, and the check ends as skipped (77), only
// where the build compiles without it; what can still be checked in such a
// binary (the names in its data, its run paths) fails it all the same.

#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace {

const QString kScript = QStringLiteral(SV_TEST_DATA_DIR "/../../scripts/check-install-paths.py");
constexpr int kUnchecked = 77;

const char* const kPlainCode = "extern \"C\" int Plain(int x) { return x * 3 + 1; }\n";

struct Install {
    bool buildAsksForDebugInfo;  // a -g in the build's compile commands
    bool libraryHasDebugInfo;    // the installed library compiled with -g
    const char* code;
    const char* linkOption;  // "" for none
};

struct CheckRun {
    int exitCode = -1;
    std::string output;
};

// Lays out SOURCE/ with a header, its build folder SOURCE/build/ with its
// compile commands, and PREFIX/lib/libplant.so, and runs the checker on them.
CheckRun Check(const Install& install) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source");
    const QString build = source + "/build";
    const QString prefix = dir.filePath("prefix");
    WriteFile(source, "A.h", "");
    const QString code = WriteFile(dir.path(), "plant.cpp", install.code);
    const QString flags = install.buildAsksForDebugInfo ? "-O2 -g" : "-O2";
    WriteFile(build, "compile_commands.json",
              QStringLiteral("[{\"directory\": \"%1\", \"command\": \"c++ %2 -fPIC -c %3\", \"file\": \"%3\"}]\n")
                  .arg(build, flags, code)
                  .toUtf8());
    QDir().mkpath(prefix + "/lib");
    QProcess compile;
    compile.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{"-shared", "-fPIC", "-O2", "-o", prefix + "/lib/libplant.so", code};
    if (install.libraryHasDebugInfo) arguments << "-g";
    if (*install.linkOption) arguments << install.linkOption;
    compile.start("c++", arguments);
    EXPECT_TRUE(compile.waitForFinished(60000));
    EXPECT_EQ(compile.exitCode(), 0) << compile.readAll().toStdString();

    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start("python3", {kScript, source, build, prefix, source, build});
    EXPECT_TRUE(check.waitForFinished(60000));
    return {check.exitCode(), check.readAll().toStdString()};
}

}  // namespace

TEST(InstallPaths, LeavesTheNamesUncheckedOnlyInABuildWithoutDebugInformation) {
    const struct {
        const char* what;
        Install install;
        int exitCode;
        const char* expected;
    } cases[] = {
        {"a build that compiles without debug information",
         {false, false, kPlainCode, ""},
         kUnchecked,
         "not checked: the names of the files compiled into lib/libplant.so"},
        {"a build that compiles with it, whose library has none",
         {true, false, kPlainCode, ""},
         1,
         "no debug information, though the build compiles with it"},
        {"a build that compiles with it, whose library has it", {true, true, kPlainCode, ""}, 0, ""},
        {"a name from the build folder into the source folder, without debug information",
         {false, false, "extern \"C\" const char* Plant() { return \"../A.h\"; }\n", ""},
         1,
         "../A.h: leads from somewhere in the build folder into the source folder"},
        {"a run path out of the prefix, without debug information",
         {false, false, kPlainCode, "-Wl,-rpath,$ORIGIN/../.."},
         1,
         "a run path out of the install prefix: $ORIGIN/../.."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckRun run = Check(c.install);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
    }
}
