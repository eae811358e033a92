// The typed readers: every text in the store or an INI file is converted by a
// type code, the store leniently, INI files strictly.
#include "foundation/Errors.h"
#include "foundation/SettingsStore.h"
#include "support/ScriptedUi.h"

#include <QFile>
#include <QMetaType>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The outcome a row demands. With error set, the read must raise an SvError of that number and
// value is not looked at. Otherwise value is the result, and an invalid QVariant demands an
// invalid result rather than an empty text or a zero.
struct Expect {
    QVariant value;            // invalid: an empty value
    std::optional<int> error;  // error number raised instead
};
// Value and Error build the two kinds of Expect; Error leaves value invalid.
Expect Value(const QVariant& v) { return {v, std::nullopt}; }
Expect Error(int n) { return {QVariant(), n}; }

// One row of a table. type is a plain int rather than a SettingType member, so codes the readers
// do not know (0, 7, 9, 99) can be passed too.
struct Case {
    const char* text;
    int type;
    Expect expect;
};

// Runs read once and compares it with c. An expected error must arrive as an SvError with the same
// number, and a result must match in both type and value. An exception of any other type is not
// caught here, so gtest reports it as a failure of the whole test.
void Check(const std::function<QVariant()>& read, const Case& c) {
    // Names the row in every failure below, since each table runs many rows through one test.
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" type " << c.type);
    if (c.expect.error) {
        try {
            read();
            // Reached only when read returned normally although an error was expected; ADD_FAILURE
            // records it, and the return below still skips the value checks.
            ADD_FAILURE() << "no error raised";
        } catch (const SvError& e) {
            EXPECT_EQ(e.number(), *c.expect.error);
        }
        return;
    }
    const QVariant got = read();
    if (!c.expect.value.isValid()) {
        EXPECT_FALSE(got.isValid()) << got.toString().toStdString();
        return;
    }
    // The type id is checked on its own because QVariant equality compares numeric types by value:
    // an int 8 and a double 8.0 would pass the next line, but a row written Value(8) demands an
    // int back.
    EXPECT_EQ(got.typeId(), c.expect.value.typeId()) << got.typeName();
    EXPECT_EQ(got, c.expect.value) << got.toString().toStdString();
}

// Lenient reading as the store does it. A fraction rounds half to even (7.5 gives 8, 6.5 gives 6,
// -2.5 gives -2). The number ends at the first character that cannot continue it (12abc gives 12).
// Blanks, tabs and LFs inside are skipped but a CR ends it, and no number at all gives 0. A hex
// text of up to four digits is read as 16 bits, so &hffff is -1 even as Long, while &H10000 gives
// 65536. A result outside the type's range after rounding raises Overflow: 32767.4 gives 32767 but
// 32767.5 rounds to 32768. Strings stay as stored, %20 included.
const Case kStoreCases[] = {
    // rounding half to even, lenient reading
    {"7.5", SettingType::Integer, Value(8)},
    {"6.5", SettingType::Integer, Value(6)},
    {"-2.5", SettingType::Integer, Value(-2)},
    {"2.5", SettingType::Long, Value(2)},
    {"3.5", SettingType::Long, Value(4)},
    {"a", SettingType::Integer, Value(0)},
    {"", SettingType::Long, Value(0)},
    {"12abc", SettingType::Long, Value(12)},
    {"12e", SettingType::Long, Value(12)},
    {" 1 2\t3\n4", SettingType::Long, Value(1234)},
    {"1\r2", SettingType::Long, Value(1)},
    {"1.2.3", SettingType::Double, Value(1.2)},
    {".5", SettingType::Double, Value(0.5)},
    {"-1e3", SettingType::Double, Value(-1000.0)},
    {"2D2", SettingType::Double, Value(200.0)},
    {"1e-400", SettingType::Double, Value(0.0)},
    {"1e400", SettingType::Double, Error(ErrNo::Overflow)},
    {"--5", SettingType::Long, Value(0)},
    // hexadecimal and octal forms
    {"&HFFFF", SettingType::Integer, Value(-1)},
    {"&hffff", SettingType::Long, Value(-1)},
    {"&H00C00000", SettingType::Long, Value(12582912)},
    {"&H80000008", SettingType::Long, Value(-2147483640)},
    {"&H10000", SettingType::Long, Value(65536)},
    {"&HFFG", SettingType::Long, Value(255)},
    {"&H", SettingType::Long, Value(0)},
    {"&O17", SettingType::Integer, Value(15)},
    {"&o177777", SettingType::Integer, Value(-1)},
    {"&H123456789", SettingType::Long, Error(ErrNo::Overflow)},
    // ranges
    {"32767.4", SettingType::Integer, Value(32767)},
    {"32767.5", SettingType::Integer, Error(ErrNo::Overflow)},
    {"-32768.5", SettingType::Integer, Value(-32768)},
    {"2147483648", SettingType::Long, Error(ErrNo::Overflow)},
    {"255.4", SettingType::Byte, Value(255)},
    {"256", SettingType::Byte, Error(ErrNo::Overflow)},
    {"-1", SettingType::Byte, Error(ErrNo::Overflow)},
    {"&HFFFF", SettingType::Byte, Error(ErrNo::Overflow)},
    {"0.1", SettingType::Single, Value(static_cast<double>(0.1f))},
    {"1e39", SettingType::Single, Error(ErrNo::Overflow)},
    {"1.23456", SettingType::Currency, Value(1.2346)},
    {"1e19", SettingType::Currency, Error(ErrNo::Overflow)},
    {"42.5", SettingType::Decimal, Value(42.5)},
    {"1e29", SettingType::Decimal, Error(ErrNo::Overflow)},
    // the strict 16-bit code
    {" 7.5 ", SettingType::StrictInteger, Value(8)},
    {"a", SettingType::StrictInteger, Error(ErrNo::TypeMismatch)},
    {"12abc", SettingType::StrictInteger, Error(ErrNo::TypeMismatch)},
    {"&HFF", SettingType::StrictInteger, Value(255)},
    {"40000", SettingType::StrictInteger, Error(ErrNo::Overflow)},
    // Booleans
    {"True", SettingType::Boolean, Value(true)},
    {"fALSE", SettingType::Boolean, Value(false)},
    {"1", SettingType::Boolean, Value(true)},
    {"-1", SettingType::Boolean, Value(true)},
    {"0", SettingType::Boolean, Value(false)},
    {"0.5", SettingType::Boolean, Value(true)},
    {"yes", SettingType::Boolean, Error(ErrNo::TypeMismatch)},
    {"", SettingType::Boolean, Error(ErrNo::TypeMismatch)},
    // texts and unknown codes
    {"  x %20", SettingType::String, Value(QStringLiteral("  x %20"))},
    {"", SettingType::String, Value(QString())},
    {"5", 7, Value(QVariant())},
    {"5", 9, Value(QVariant())},
    {"5", 0, Value(QVariant())},
};

// Strict reading of INI values: the whole text must be one number. A trailing word, a second dot,
// a bad hex digit, a bare &H, an inner blank or an empty text raises TypeMismatch where the store
// reads what it can. Rounding and ranges follow the store (6.5 as Long gives 6, 300 as Byte
// overflows). A String value loses one %20 at each end but keeps one inside.
const Case kIniCases[] = {
    {"7.5", SettingType::Integer, Value(8)},
    {"6.5", SettingType::Long, Value(6)},
    {"42", SettingType::Byte, Value(42)},
    {"-3", SettingType::Long, Value(-3)},
    {"+3", SettingType::Long, Value(3)},
    {"1e3", SettingType::Double, Value(1000.0)},
    {"&HFF", SettingType::Long, Value(255)},
    {"&H00C00000", SettingType::Long, Value(12582912)},
    {"&HFFFF", SettingType::Integer, Value(-1)},
    {"abc", SettingType::Integer, Error(ErrNo::TypeMismatch)},
    {"12abc", SettingType::Long, Error(ErrNo::TypeMismatch)},
    {"1.2.3", SettingType::Double, Error(ErrNo::TypeMismatch)},
    {"&HFG", SettingType::Long, Error(ErrNo::TypeMismatch)},
    {"&H", SettingType::Long, Error(ErrNo::TypeMismatch)},
    {"", SettingType::Single, Error(ErrNo::TypeMismatch)},
    {"1 2", SettingType::Long, Error(ErrNo::TypeMismatch)},
    {"70000", SettingType::Integer, Error(ErrNo::Overflow)},
    {"300", SettingType::Byte, Error(ErrNo::Overflow)},
    {"1.5", SettingType::Single, Value(1.5)},
    {"2.71828", SettingType::Currency, Value(2.7183)},
    {"True", SettingType::Boolean, Value(true)},
    {"false", SettingType::Boolean, Value(false)},
    {"0", SettingType::Boolean, Value(false)},
    {"x", SettingType::Boolean, Error(ErrNo::TypeMismatch)},
    {"%20abc%20", SettingType::String, Value(QStringLiteral(" abc "))},
    {"%20%20", SettingType::String, Value(QStringLiteral("  "))},
    {"a%20b", SettingType::String, Value(QStringLiteral("a%20b"))},
    {"5", 99, Value(QVariant())},
};

// gtest builds a new fixture, and so a new TempHome, for each test; the store and the INI file
// these tests use lie under it.
class Conversion : public testing::Test {
protected:
    TempHome home;
};

}  // namespace

TEST_F(Conversion, StoreColumnForStoredTextsAndDefaults) {
    int n = 0;
    for (const Case& c : kStoreCases) {
        // Each row gets its own key, K0, K1 and so on, so no row reads another's text.
        const QString key = QStringLiteral("K%1").arg(n++);
        const QString text = QString::fromUtf8(c.text);
        // Saved as a String so the text reaches the store as given; StoredTextOfValues below shows
        // that a QString is stored as its own text.
        SaveOptionSetting(QStringLiteral("Types"), key, text, SettingType::String);
        // The key exists, so the default 99 is not used; a read that fell back to it would give 99
        // and fail most rows.
        Check([&] { return GetOptionSetting(QStringLiteral("Types"), key, QStringLiteral("99"), c.type); }, c);
        // A missing key converts the default text the same way.
        Check([&] { return GetOptionSetting(QStringLiteral("Types"), QStringLiteral("Missing"), text, c.type); }, c);
    }
}

// Writes every row into one [Values] section with CRLF line ends, then reads each back with
// useDefaultIfEmpty false. The empty row therefore converts its empty text and raises instead of
// using the default 99.
TEST_F(Conversion, IniColumn) {
    const QString ini = home.file(QStringLiteral("conv.ini"));
    QByteArray content = "[Values]\r\n";
    int n = 0;
    for (const Case& c : kIniCases) content += "K" + QByteArray::number(n++) + "=" + c.text + "\r\n";
    QFile f(ini);
    // ASSERT ends the test here if the file cannot be created, before any read is checked.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing flushes the bytes, so LoadFromIni reads the whole file.
    f.close();
    // Reset so the keys read match the keys written.
    n = 0;
    for (const Case& c : kIniCases) {
        const QString key = QStringLiteral("K%1").arg(n++);
        Check([&] { return LoadFromIni(QStringLiteral("Values"), key, QStringLiteral("99"), c.type, ini, false); }, c);
    }
}

TEST_F(Conversion, ErrorCarriesTheCallSite) {
    try {
        // Sec has never been saved, so the default x is converted, and the strict 16-bit code
        // rejects it with TypeMismatch.
        GetOptionSetting(QStringLiteral("Sec"), QStringLiteral("Key"), QStringLiteral("x"), SettingType::StrictInteger);
        FAIL() << "no error";
    } catch (const SvError& e) {
        EXPECT_EQ(e.number(), ErrNo::TypeMismatch);
        // The description ends with the call after a bar: its name, section, key and default text,
        // then one more field, all joined by semicolons.
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("|GetOptionSetting;Sec;Key;x;36")))
            << e.description().toStdString();
    }
}

TEST_F(Conversion, StoredTextOfValues) {
    struct {
        QVariant value;
        const char* stored;
    } cases[] = {
        {true, "True"},
        {false, "False"},
        {42, "42"},
        {-7, "-7"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {1e20, "1e+20"},
        {-0.0, "0"},
        {QVariant(1.1f), "1.1"},
        {qint64(1) << 40, "1099511627776"},
        {QStringLiteral("text"), "text"},
        {QVariant(), ""},
    };
    // Each value is saved under the same key and read back as text with an empty default; since
    // the key then exists, the text read is the one written. Doubles take their shortest form
    // (0.1, 1e+20, and -0.0 as 0). A float 1.1f takes its float form rather than the longer double
    // it widens to. Booleans become True or False, and an invalid QVariant an empty text.
    for (const auto& c : cases) {
        SaveOptionSetting(QStringLiteral("S"), QStringLiteral("K"), c.value, SettingType::String);
        EXPECT_EQ(GetOptionSetting(QStringLiteral("S"), QStringLiteral("K"), QString(), SettingType::String).toString(),
                  QString::fromUtf8(c.stored));
    }
    // The stored text does not depend on the type code given with it.
    SaveOptionSetting(QStringLiteral("S"), QStringLiteral("K"), true, SettingType::Integer);
    // true saved with the Integer code is still stored as True, not as a number.
    EXPECT_EQ(GetOptionSetting(QStringLiteral("S"), QStringLiteral("K"), QString(), SettingType::String).toString(),
              QStringLiteral("True"));
}
