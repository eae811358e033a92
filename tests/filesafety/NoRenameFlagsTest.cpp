// On a file system whose renameat2 takes no flags (FUSE file systems, some
// network shares: no exchange, no rename that refuses a name taken), a file
// another program saves at the path a step is about to place a file at is
// never replaced: where hard links work, the step places its file by a
// second name, which fails on a name taken.  The file system is the test's
// stand-in through the steps' replaceable rename and link
// (SetRenameFunctionForTesting, SetLinkFunctionForTesting): the other
// program saves its file just before the step's last rename or link onto a
// name the user sees.

#include "apply/ApplySupport.h"
#include "foundation/FileSteps.h"
#include "foundation/FileUtils.h"
#include "foundation/Genres.h"
#include "foundation/HiddenNames.h"
#include "foundation/ResourceStrings.h"
#include "support/FolderTree.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

const QByteArray kSaved = QByteArrayLiteral("saved by another program meanwhile");
QByteArray g_savedAt;  // where the other program saves, once; empty once it has

bool Hidden(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return HiddenNames::Parse(slash ? slash + 1 : path).has_value();
}

// The other program saves its file at `to` as programs do: a whole new file
// renamed over the path.
void SaveBefore(const char* to) {
    if (g_savedAt.isEmpty() || g_savedAt != to) return;
    g_savedAt.clear();
    const QByteArray temp = QByteArray(to) + ".saving";
    QFile file(QFile::decodeName(temp));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSaved);
    file.close();
    ASSERT_EQ(::rename(temp.constData(), to), 0);
}

int RenameWithoutFlags(const char* from, const char* to, unsigned flags) {
    if (flags != 0) return EINVAL;
    if (!Hidden(to)) SaveBefore(to);
    return ::rename(from, to) == 0 ? 0 : errno;
}

int LinkSavedMeanwhile(const char* from, const char* to) {
    if (!Hidden(to)) SaveBefore(to);
    return ::link(from, to) == 0 ? 0 : errno;
}

}  // namespace

TEST(NoRenameFlags, AFileSavedAtThePathMeanwhileIsNeverReplaced) {
    ASSERT_FALSE(LameAudio().isEmpty()) << "lame is not installed (scripts/install-deps.sh installs it)";
    ScanOptions options;
    InitialiseArrays();
    struct Case {
        const char* what;
        TestRow row;
        ApplySettings settings;
        QString savedAt;  // the path the other program saves at
        // What the folder holds afterwards besides the notes: by name, the
        // original song's bytes ("song") or the other program's.
        std::map<QString, QString> expected;
    };
    const std::vector<Case> cases = {
        {"a new tag written in place",
         {QStringLiteral("song.mp3"), {}, {}, {}, {}, QStringLiteral("New Title")},
         Switches(false, false, true),
         QStringLiteral("song.mp3"),
         {{QStringLiteral("song.mp3"), QStringLiteral("saved")},
          {QStringLiteral("song (2).mp3"), QStringLiteral("song")}}},
        {"a rename",
         {QStringLiteral("song.mp3"), QStringLiteral("New Name.mp3")},
         Switches(true, false, false),
         QStringLiteral("New Name.mp3"),
         {{QStringLiteral("song.mp3"), QStringLiteral("song")},
          {QStringLiteral("New Name.mp3"), QStringLiteral("saved")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        MusicFolder scratch;
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ID3v2Tag v2;
        v2.Title = QStringLiteral("Old Title");
        const QByteArray song = ReadBytes(scratch.mp3(QStringLiteral("song.mp3"), nullptr, &v2));
        WriteFile(root.path(), QStringLiteral("song.mp3"), song);
        WriteFile(root.path(), QStringLiteral("notes.txt"), QByteArrayLiteral("notes"));
        SimResultsModel table;
        AddRow(table, root.path(), c.row);

        // Asked whether to replace the file saved at the new name: no.
        ui.answers = {Mb::No};
        g_savedAt = QFile::encodeName(root.path() + QLatin1Char('/') + c.savedAt);
        SetRenameFunctionForTesting(&RenameWithoutFlags);
        SetLinkFunctionForTesting(&LinkSavedMeanwhile);
        RecordingHost host;
        EXPECT_EQ(ApplyChanges(table, c.settings, host).failed, 1);
        SetLinkFunctionForTesting(nullptr);
        SetRenameFunctionForTesting(nullptr);
        EXPECT_TRUE(g_savedAt.isEmpty()) << "the other program never saved";
        EXPECT_FALSE(ui.shown.empty());

        std::map<QString, QByteArray> expected{{QStringLiteral("notes.txt"), QByteArrayLiteral("notes")}};
        for (const auto& [name, what] : c.expected) expected[name] = what == QStringLiteral("song") ? song : kSaved;
        const std::map<QString, QByteArray> after = FolderTree(root.path());
        EXPECT_EQ(TreePaths(after), TreePaths(expected));
        EXPECT_TRUE(after == expected);
    }
}
