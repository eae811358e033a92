// Reading the INI files of others (skin schemes, PLS playlists).
#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"
#include "support/ScriptedUi.h"
#include "support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Truncate lets a shorter content fully replace what a test wrote before at the same path; QFile
// closes the file when f goes out of scope, before any read.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class Ini : public testing::Test {
protected:
    TempHome home;
    // Initialised after home because members are built in declaration order; declared before home,
    // path would call file on an unbuilt TempHome.
    QString path = home.file(QStringLiteral("Settings.ini"));
    // Reads a value as a String. The default <def> appears in no file, so a result of <def> means
    // the key was not found (or, with useDefaultIfEmpty, was empty).
    QString Text(const QString& section, const QString& key, const QString& def = QStringLiteral("<def>"),
                 bool useDefaultIfEmpty = false) {
        return LoadFromIni(section, key, def, SettingType::String, path, useDefaultIfEmpty).toString();
    }
};

}  // namespace

TEST_F(Ini, ReadsWithThePlatformRules) {
    const QByteArray longValue(3000, 'v');
    WriteAll(path,
             "; a comment\r\n"
             "orphan=before any section\r\n"
             "[ Colours ]\r\n"
             "  LabelForeColor  =   &H00C00000   \r\n"
             "Quoted=\"  kept inside  \"\r\n"
             "Single='x'\r\n"
             "Unbalanced=\"abc\r\n"
             "Empty=\r\n"
             ";Commented=1\r\n"
             "no equals sign here\r\n"
             "Dup=first\r\n"
             "DUP=second\r\n"
             "Long=" +
                 longValue +
                 "\r\n"
                 "Inline=value ; not a comment\r\n"
                 "[colours]\r\n"
                 "Later=in a repeated section\r\n"
                 "[Positions]\n"
                 "TitleFromLeft=120\n");
    // The header [ Colours ] and the padded key match ignoring case and outer blanks, the value is
    // trimmed, and &H00C00000 converts to 12582912 as a Long.
    EXPECT_EQ(LoadFromIni("COLOURS", "labelforecolor", "0", SettingType::Long, path, false), QVariant(12582912));
    EXPECT_EQ(Text("Colours", "Quoted"), QStringLiteral("  kept inside  "));
    EXPECT_EQ(Text("Colours", "Single"), QStringLiteral("x"));
    // Quotes are removed only as a pair; a lone opening quote stays part of the value.
    EXPECT_EQ(Text("Colours", "Unbalanced"), QStringLiteral("\"abc"));
    EXPECT_EQ(Text("Colours", "Commented"), QStringLiteral("<def>"));
    EXPECT_EQ(Text("Colours", "no equals sign here"), QStringLiteral("<def>"));
    // Of Dup and DUP, the first line wins.
    EXPECT_EQ(Text("Colours", "Dup"), QStringLiteral("first"));
    EXPECT_EQ(Text("Colours", "Long"), QString::fromLatin1(longValue));  // no 1023-character cut
    // A semicolon starts a comment only at the start of a line, as Commented shows; after a value
    // it is kept as text.
    EXPECT_EQ(Text("Colours", "Inline"), QStringLiteral("value ; not a comment"));
    // Later sits under a second header of the same name written in other case, and is not found.
    EXPECT_EQ(Text("Colours", "Later"), QStringLiteral("<def>"));
    // The Positions lines end in LF alone; the Single code still gives the double 120.0.
    EXPECT_EQ(LoadFromIni("Positions", "TitleFromLeft", "0", SettingType::Single, path, false), QVariant(120.0));
    // A key above every header is read with an empty section name.
    EXPECT_EQ(Text("", "orphan"), QStringLiteral("before any section"));
}

TEST_F(Ini, EmptyValuesAndMissingFiles) {
    WriteAll(path, "[S]\nEmpty=\n");
    // An empty value is still a value: without useDefaultIfEmpty the empty text is returned, not
    // def.
    EXPECT_EQ(Text("S", "Empty", "def", false), QString());
    EXPECT_EQ(Text("S", "Empty", "def", true), QStringLiteral("def"));
    EXPECT_EQ(Text("S", "Missing", "def", false), QStringLiteral("def"));
    EXPECT_EQ(LoadFromIni("S", "Empty", "7", SettingType::Integer, path, true), QVariant(7));
    // With useDefaultIfEmpty false the empty text itself is converted, and an empty text is no
    // Integer.
    EXPECT_THROW(LoadFromIni("S", "Empty", "7", SettingType::Integer, path, false), SvError);
    const QString nowhere = home.file(QStringLiteral("no/such/file.ini"));
    // A missing file gives the default, converted like a file value, so its leading %20 becomes a
    // blank.
    EXPECT_EQ(LoadFromIni("S", "K", "%20d", SettingType::String, nowhere, false), QVariant(QStringLiteral(" d")));
    // home.path() names a folder, which reads as no file at all.
    EXPECT_EQ(LoadFromIni("S", "K", "d", SettingType::String, home.path(), false), QVariant(QStringLiteral("d")));
}

TEST_F(Ini, DecodesTheFileEncodings) {
    WriteAll(path, "[S]\r\nName=Caf\xE9 \x80\r\n");  // Windows-1252
    // Without a byte-order mark, bytes that are not valid UTF-8 are read as Windows-1252.
    EXPECT_EQ(Text("S", "Name"), QString::fromUtf8("Café €"));
    WriteAll(path, "\xEF\xBB\xBF[S]\nName=Caf\xC3\xA9\n");  // UTF-8 with BOM
    // The UTF-8 mark is dropped, so the first line is still read as the [S] header.
    EXPECT_EQ(Text("S", "Name"), QString::fromUtf8("Café"));
    QByteArray utf16("\xFF\xFE");
    const QString text = QStringLiteral("[S]\r\nName=\u65E5\u672C\r\n");
    // Appends the raw UTF-16 code units of text after the FF FE mark, two bytes per QChar.
    utf16 += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    WriteAll(path, utf16);
    EXPECT_EQ(Text("S", "Name"), QString::fromUtf8("日本"));
}

// An 8-bit file is decoded line by line, and each line keeps its own end.
TEST_F(Ini, EachLineReadsInItsOwnEncodingAndLineEnd) {
    auto utf16 = [](const QString& text) {
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    // Each row is a whole file and one key to read. A UTF-8 line and a Windows-1252 line in one
    // file each decode on their own. B=x\r\r with no LF after it reads as x\r: one CR is taken as
    // the line end and the other stays in the value. Mixed LF and CRLF lines, and UTF-16 text with
    // both line ends, read too.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* key;
        QString value;
    } cases[] = {
        {"a UTF-8 line after a Windows-1252 line", "[S]\r\nName=Caf\xE9\r\nTitle=\xC3\xA9t\xC3\xA9\r\n", "Title",
         QString::fromUtf8("été")},
        {"a Windows-1252 line after a UTF-8 line", "[S]\nName=Caf\xC3\xA9\nTitle=\xE9t\xE9\n", "Title",
         QString::fromUtf8("été")},
        {"a value ending in CR on an unterminated last line", "[S]\nA=1\nB=x\r\r", "B", QStringLiteral("x\r")},
        {"LF and CRLF lines in one file", "[S]\r\nA=1\nB=2\r\n", "A", QStringLiteral("1")},
        {"UTF-16 lines", utf16(QStringLiteral("[S]\r\nA=1\nB=\u65E5")), "B", QStringLiteral("\u65E5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(path, c.bytes);
        EXPECT_EQ(Text("S", c.key), c.value);
    }
}

TEST(EdgeEscapes, AStoredTextReadsOneEscapedBlankAtEachEnd) {
    struct {
        const char* stored;
        const char* read;
    } cases[] = {
        {"%20 ab%20", "  ab "}, {"%20", " "},           {"", ""},       {"ab", "ab"},
        {"%20a", " a"},         {"a%20", "a "},         {"a b", "a b"}, {"%20%20", "  "},
        {"a%20b", "a%20b"},     {"%20%20%20", " %20 "}, {" %20", "  "}, {"%2", "%2"},
    };
    // Exactly one %20 is decoded at each end, and any inside is kept: %20%20%20 reads as blank,
    // %20, blank. A lone %20 serves both ends and gives one blank. A real blank before a final %20
    // stays, so " %20" gives two blanks, and an incomplete %2 stays as written.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertIniText(QString::fromUtf8(c.stored), SettingType::String).toString(),
                  QString::fromUtf8(c.read))
            << c.stored;
}
