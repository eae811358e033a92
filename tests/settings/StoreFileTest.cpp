// The settings store file: names ignoring case, values kept exactly, every
// write atomic, other writers' changes seen.
#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/SettingsStore.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Writes bytes straight to disk, past the store, as a hand edit or another program would; Truncate
// makes each call replace the whole file.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Reads as a String with <missing> as the default, which tells an absent key apart from an empty
// value.
QString GetText(const QString& section, const QString& key, const QString& def = QStringLiteral("<missing>")) {
    return GetOptionSetting(section, key, def, SettingType::String).toString();
}

class Store : public testing::Test {
protected:
    TempHome home;
    // The folder holding the store file, listed to see what writes leave behind.
    QString folder() const { return QFileInfo(SettingsStorePath()).absolutePath(); }
};

}  // namespace

TEST_F(Store, LivesUnderTheConfigHome) {
    // The store path lies under the test's home, so each test starts without a store file.
    EXPECT_EQ(SettingsStorePath(), home.file(QStringLiteral("config/Sonivard/Sonivard.ini")));
    EXPECT_EQ(GetText(QStringLiteral("Nothing"), QStringLiteral("Here")), QStringLiteral("<missing>"));
    EXPECT_FALSE(QFile::exists(SettingsStorePath()));  // reading creates nothing
    SaveOptionSetting(QStringLiteral("Preferences"), QStringLiteral("UseSkins"), true, SettingType::Boolean);
    // The first save creates the file.
    EXPECT_TRUE(QFile::exists(SettingsStorePath()));
}

TEST_F(Store, NamesMatchIgnoringCaseAndKeepTheFirstSpelling) {
    SaveOptionSetting(QStringLiteral("ComboFilenameFormat"), QStringLiteral("ListIndex"), 3, SettingType::Integer);
    // Section and key differ from the first save only in case, so this overwrites the same entry.
    SaveOptionSetting(QStringLiteral("ComboFileNameFormat"), QStringLiteral("LISTINDEX"), 4, SettingType::Integer);
    EXPECT_EQ(GetOptionSetting(QStringLiteral("combofilenameformat"), QStringLiteral("listindex"), QStringLiteral("0"),
                               SettingType::Integer),
              QVariant(4));
    // The file keeps the spellings of the first save, writes the Integer as plain 4, and ends
    // lines with LF alone, with no blanks around =.
    EXPECT_EQ(ReadBytes(SettingsStorePath()), "[ComboFilenameFormat]\nListIndex=4\n");
}

TEST_F(Store, EveryTextRoundTripsThroughTheFile) {
    // Texts that a line-based file could split or misread: line ends of each kind, backslash
    // sequences, leading ; [ = and quotes, %20 escapes, control characters, lone surrogates, a
    // byte-order mark and a 5000-character value.
    const QString texts[] = {
        QString(),
        QStringLiteral(" lead"),
        QStringLiteral("trail "),
        QStringLiteral("  both  "),
        QStringLiteral(" "),
        QStringLiteral("a\r\nb\rc\nd"),
        QStringLiteral("\n"),
        QStringLiteral("back\\slash\\n and \\s and \\u0041"),
        QStringLiteral("trailing backslash\\"),
        QStringLiteral("; not a comment"),
        QStringLiteral("[not a section]"),
        QStringLiteral("=a=b="),
        QStringLiteral("\"quoted\""),
        QStringLiteral("%20x%20"),
        QStringLiteral("tab\there\t"),
        QString(QChar(0)) + QStringLiteral("nul") + QChar(0x7F) + QChar(0x1B),
        QString::fromUtf8("é ü 日本 😀 \u00A0nbsp\u00A0"),
        QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC00),
        QString(QChar(0xFEFF)) + QStringLiteral("bom"),
        QString(5000, QLatin1Char('x')),
    };
    // Keys holding =, brackets, a leading semicolon, outer blanks, a line feed and a leading
    // U+FEFF.
    const QString keys[] = {QStringLiteral("Plain"),
                            QStringLiteral("key=with=equals"),
                            QStringLiteral("[br]ackets"),
                            QStringLiteral(";semi"),
                            QStringLiteral(" spaced key "),
                            QStringLiteral("a\nb"),
                            QString(QChar(0xFEFF)) + QStringLiteral("bom")};
    // The section name itself holds ], [ and =.
    const QString section = QStringLiteral("Odd ] [ = section");
    // i numbers every key, so each of the 20 × 7 text and key pairs has a name of its own.
    int i = 0;
    // Keys outside any section come first in the file.
    SaveOptionSetting(QString(), QString(QChar(0xFEFF)) + QStringLiteral("first"), QStringLiteral("v"),
                      SettingType::String);
    for (const QString& t : texts)
        for (const QString& k : keys) SaveOptionSetting(section, k + QString::number(i++), t, SettingType::String);

    // Read back through the store and through a fresh parse of the file.
    const IniDocument doc = IniDocument::parse(QString::fromUtf8(ReadBytes(SettingsStorePath())), IniSyntax::Store);
    // Reset so the keys read match the keys saved.
    i = 0;
    for (const QString& t : texts) {
        for (const QString& k : keys) {
            const QString key = k + QString::number(i++);
            SCOPED_TRACE(key.toStdString());
            // Each text must come back exactly, both through the store's reader and through the
            // parse of the file's bytes.
            EXPECT_EQ(GetText(section, key), t);
            const QString* fromFile = doc.value(section, key);
            // ASSERT ends the whole test at the first key the parse does not find, before the null
            // pointer is read.
            ASSERT_NE(fromFile, nullptr);
            EXPECT_EQ(*fromFile, t);
        }
    }
    // One line per key: nothing the values hold splits a line.
    EXPECT_EQ(GetText(QString(), QString(QChar(0xFEFF)) + QStringLiteral("first")), QStringLiteral("v"));
    // That key comes first in the file and begins with U+FEFF, which could pass for a byte-order
    // mark; the parse must still find it under its full name.
    EXPECT_NE(doc.value(QString(), QString(QChar(0xFEFF)) + QStringLiteral("first")), nullptr);
    // 20 texts × 7 keys give 140 lines; the other 3 include the sectionless key and the section
    // header.
    EXPECT_EQ(ReadBytes(SettingsStorePath()).count('\n'), 3 + std::size(texts) * std::size(keys));
}

TEST_F(Store, DeletesKeysAndSections) {
    SaveOptionSetting(QStringLiteral("ScanRules"), QStringLiteral("Rule1"), QStringLiteral("a"), SettingType::String);
    SaveOptionSetting(QStringLiteral("ScanRules"), QStringLiteral("Rule2"), QStringLiteral("b"), SettingType::String);
    SaveOptionSetting(QStringLiteral("Other"), QStringLiteral("K"), QStringLiteral("c"), SettingType::String);
    // Names match ignoring case for deleting too.
    DeleteOptionSetting(QStringLiteral("scanrules"), QStringLiteral("rule1"));
    EXPECT_EQ(GetText(QStringLiteral("ScanRules"), QStringLiteral("Rule1")), QStringLiteral("<missing>"));
    EXPECT_EQ(GetText(QStringLiteral("ScanRules"), QStringLiteral("Rule2")), QStringLiteral("b"));
    // Without a key the whole section goes, and Other is left as it was.
    DeleteOptionSetting(QStringLiteral("SCANRULES"));
    EXPECT_EQ(GetText(QStringLiteral("ScanRules"), QStringLiteral("Rule2")), QStringLiteral("<missing>"));
    EXPECT_EQ(GetText(QStringLiteral("Other"), QStringLiteral("K")), QStringLiteral("c"));
    DeleteOptionSetting(QStringLiteral("NoSuchSection"), QStringLiteral("NoKey"));  // nothing to remove is fine
}

TEST_F(Store, WritesLeaveNoTemporaryFiles) {
    for (int i = 0; i < 20; ++i)
        SaveOptionSetting(QStringLiteral("S"), QStringLiteral("K%1").arg(i), i, SettingType::Integer);
    // QDir::Hidden also lists dot-named files, so a temporary file left by any of the twenty
    // saves, hidden or not, would show in the list.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Sonivard.ini")});
}

TEST_F(Store, AFailedWriteLeavesTheOldFile) {
    SaveOptionSetting(QStringLiteral("S"), QStringLiteral("Kept"), QStringLiteral("old"), SettingType::String);
    const QByteArray before = ReadBytes(SettingsStorePath());

    // Let no file grow past a small size: the write of the temporary file fails.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // 256 bytes hold the current file but not a 4000-character value.
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Stays 0 if no SvError is raised, and then fails the DiskFull check below.
    int number = 0;
    try {
        SaveOptionSetting(QStringLiteral("S"), QStringLiteral("Big"), QString(4000, QLatin1Char('y')),
                          SettingType::String);
    } catch (const SvError& e) {
        number = e.number();
    }
    // Both are restored right after the save and before any check or read, so nothing later in
    // this test runs under the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(number, ErrNo::DiskFull);
    // The old bytes are untouched, and the next check shows no temporary file was left.
    EXPECT_EQ(ReadBytes(SettingsStorePath()), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Sonivard.ini")});
    // Reads after the failure still see the old content.
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("Big")), QStringLiteral("<missing>"));
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("Kept")), QStringLiteral("old"));
}

TEST_F(Store, SeesChangesMadeByAnotherWriter) {
    SaveOptionSetting(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("mine"), SettingType::String);
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("mine"));
    // Another process replaces the file (same size, so only the inode and times differ).
    const QString other = SettingsStorePath() + QStringLiteral(".other");
    WriteAll(other, "[S]\nK=your\n");
    ASSERT_TRUE(QFile::remove(SettingsStorePath()));
    ASSERT_TRUE(QFile::rename(other, SettingsStorePath()));
    // The next read must see the new file's value rather than what the store read before.
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("your"));
    // ... and our next write keeps its keys.
    WriteAll(SettingsStorePath(), "; hand edited\n[S]\nK = spaced  \nExtra=1\n");
    // The file now holds a hand edit with a comment, blanks around = and after the value, and a
    // key the store never wrote. This save must start from that file as it now is, not from a copy
    // read earlier.
    SaveOptionSetting(QStringLiteral("S"), QStringLiteral("New"), 2, SettingType::Integer);
    // K = spaced reads as spaced: blanks around the name and after the value are dropped.
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("spaced"));
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("Extra")), QStringLiteral("1"));
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("New")), QStringLiteral("2"));
}

TEST_F(Store, FollowsASymbolicLinkAndKeepsIt) {
    // QFile::link needs the store's folder to exist.
    QDir().mkpath(folder());
    const QString real = home.file(QStringLiteral("dotfiles.ini"));
    WriteAll(real, "[S]\nK=1\n");
    ASSERT_TRUE(QFile::link(real, SettingsStorePath()));
    SaveOptionSetting(QStringLiteral("S"), QStringLiteral("K"), 5, SettingType::Integer);
    // The save writes through the link: the link is still there, and the file it points to holds
    // the new value.
    EXPECT_TRUE(QFileInfo(SettingsStorePath()).isSymLink());
    EXPECT_TRUE(ReadBytes(real).contains("K=5"));
}

TEST_F(Store, AnUnwritableFolderRaisesAndLosesNothing) {
    // The store's folder path is taken by a file: nothing can be written.
    QDir().mkpath(home.file(QStringLiteral("config")));
    WriteAll(home.file(QStringLiteral("config/Sonivard")), "not a folder");
    try {
        // The store's folder cannot be created because a file holds its name; the error raised is
        // PathNotFound.
        SaveOptionSetting(QStringLiteral("S"), QStringLiteral("K"), 1, SettingType::Integer);
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::PathNotFound);
        // The description holds the call after a bar: name, section, key, value and one more
        // field.
        EXPECT_TRUE(e.description().contains(QStringLiteral("|SaveOptionSetting;S;K;1;2")))
            << e.description().toStdString();
    }
    // The file in the folder's place is left as it was.
    EXPECT_EQ(ReadBytes(home.file(QStringLiteral("config/Sonivard"))), QByteArray("not a folder"));
    // Reading with no store folder raises nothing and gives the default.
    EXPECT_EQ(GetText(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("<missing>"));
}
