/*
 * Checks how TNumberFormatParser detects a column's number format from one text, and how it
 * rewrites texts under a given format into plain numbers, for a decimal separator of '.' or ','.
 * One table drives both parts: each row is detected, then rewritten under its expected format for
 * three targets, which must agree. Further tests apply a format to texts that do not look like it,
 * check hexadecimal overflow and its error text, the null and empty words, boolean reading, the
 * format names, and the separator taken from the default QLocale.
 */
#include "formats/NumberFormatParser.h"

#include "base/Exception.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Short aliases keep each row of kCases and each later call on one line.
constexpr TNumberFormat nfNethedland = TNumberFormat::nfNethedland;
constexpr TNumberFormat nfBoolean = TNumberFormat::nfBoolean;
constexpr TNumberFormat nfHex = TNumberFormat::nfHex;
constexpr TNumberFormat nfDollar = TNumberFormat::nfDollar;
constexpr TNumberFormat nfNumberInt = TNumberFormat::nfNumberInt;
constexpr TNumberFormat nfNumberLong = TNumberFormat::nfNumberLong;
constexpr TNumberFormat nfNormal = TNumberFormat::nfNormal;

// One text under one decimal separator: its detected format and what both targets make of it.
struct TNumberCase {
    QChar Separator;
    QString Text;
    TNumberFormat Format;
    // Expected output of FormatNumber for each of the targets SQL, DB and other; a null QString
    // stays null.
    QString Result;
};

// The separator decides only ambiguous texts: under '.', "1,500" reads as a thousands group and
// becomes 1500, while under ',' it reads as a decimal and becomes 1.500; "0,500" and "1,5" are
// decimals under both. Hexadecimal texts give their signed 64-bit value, so 1E5 is 1*256 + 14*16 +
// 5 = 485 and sixteen F digits wrap to -1. Lower-case "abc" is detected as normal text and comes
// back unchanged.
const TNumberCase kCases[] = {
    {u'.', u"1,5"_s, nfNethedland, u"1.5"_s},
    {u',', u"1,5"_s, nfNethedland, u"1.5"_s},
    {u'.', u"1,500"_s, nfNormal, u"1500"_s},
    {u',', u"1,500"_s, nfNethedland, u"1.500"_s},
    {u'.', u"0,500"_s, nfNethedland, u"0.500"_s},
    {u',', u"0,500"_s, nfNethedland, u"0.500"_s},
    {u'.', u"9,876,543"_s, nfNormal, u"9876543"_s},
    {u',', u"9,876,543"_s, nfNormal, u"9876543"_s},
    {u'.', u"1.234,5"_s, nfNethedland, u"1234.5"_s},
    {u',', u"1.234,5"_s, nfNethedland, u"1234.5"_s},
    {u'.', u"12-"_s, nfNethedland, u"-12"_s},
    {u'.', u"1,5-"_s, nfNethedland, u"-1.5"_s},
    {u'.', u"-1,5"_s, nfNethedland, u"-1.5"_s},
    {u'.', u"1,"_s, nfNormal, u"1"_s},
    // A point after the comma: the comma groups thousands.
    {u'.', u"1,234.50"_s, nfNormal, u"1234.50"_s},
    {u',', u"1,234.50"_s, nfNormal, u"1234.50"_s},
    {u'.', u"US$1,234.50"_s, nfDollar, u"1,234.50"_s},
    {u'.', u"1E5"_s, nfHex, u"485"_s},
    {u'.', u"ABC"_s, nfHex, u"2748"_s},
    {u'.', u"abc"_s, nfNormal, u"abc"_s},
    {u'.', u"7FFFFFFFFFFFFFFF"_s, nfHex, u"9223372036854775807"_s},
    {u'.', u"FFFFFFFFFFFFFFFF"_s, nfHex, u"-1"_s},
    {u'.', u"00000000000000000ABC"_s, nfHex, u"2748"_s},
    {u'.', u"$1234.50"_s, nfDollar, u"1234.50"_s},
    {u'.', u"$1,234,500"_s, nfDollar, u"1,234,500"_s},
    {u'.', u" US$12"_s, nfDollar, u"12"_s},
    {u'.', u"NumberLong(42)"_s, nfNumberLong, u"42"_s},
    {u'.', u"NumberInt(5)"_s, nfNumberInt, u"5"_s},
    {u'.', u" NumberInt(-7) "_s, nfNumberInt, u"-7"_s},
    {u'.', u"true"_s, nfBoolean, u"1"_s},
    {u'.', u" YES "_s, nfBoolean, u"1"_s},
    {u'.', u"y"_s, nfBoolean, u"1"_s},
    {u'.', u"是"_s, nfBoolean, u"1"_s},
    {u'.', u"否"_s, nfBoolean, u"0"_s},
    {u'.', u"no"_s, nfBoolean, u"0"_s},
    {u'.', u"False"_s, nfBoolean, u"0"_s},
    {u'.', u"N"_s, nfBoolean, u"0"_s},
    {u'.', u"'12'"_s, nfNormal, u"12"_s},
    {u'.', u"\"12\""_s, nfNormal, u"12"_s},
    {u'.', u"'it''s'"_s, nfNormal, u"it's"_s},
    {u'.', u" 42\t"_s, nfNormal, u"42"_s},
    {u'.', QString(), nfNormal, QString()},
    // Decimal points stay "." in every locale: SQL literals and exact parameter texts need it.
    {u',', u"1.5"_s, nfNormal, u"1.5"_s},
    {u'.', u"-0.000001"_s, nfNormal, u"-0.000001"_s},
    // Long numbers keep every digit.
    {u'.', u"12345678901234567890.123456789"_s, nfNormal, u"12345678901234567890.123456789"_s},
    {u',', u"12345678901234567890.123456789"_s, nfNormal, u"12345678901234567890.123456789"_s},
    {u',', u"12345678901234567890,123456789"_s, nfNethedland, u"12345678901234567890.123456789"_s},
    {u'.', u"9223372036854775807"_s, nfNormal, u"9223372036854775807"_s},
    {u'.', u"-9223372036854775808"_s, nfNormal, u"-9223372036854775808"_s},
    {u'.', u"123456789012345678901234567890"_s, nfNormal, u"123456789012345678901234567890"_s},
};

TEST(NumberFormatParserTest, DetectsAndRewritesEachFormat) {
    for (const TNumberCase& c : kCases) {
        const TNumberFormatParser parser(c.Separator);
        // The rewrite below gets the expected format, not the detected one, so a wrong detection
        // fails here alone and does not also fail the three rewrites.
        const TNumberFormat format = parser.DetectFormat(c.Text);
        EXPECT_EQ(NumberFormatName(format), NumberFormatName(c.Format))
            << "'" << QString(c.Separator).toStdString() << "' " << c.Text.toStdString();
        // Every case must give the same text for all three targets.
        for (const QString& target : {u"SQL"_s, u"DB"_s, u"other"_s}) {
            EXPECT_EQ(parser.FormatNumber(c.Text, c.Format, target), c.Result)
                << "'" << QString(c.Separator).toStdString() << "' " << c.Text.toStdString()
                << " for " << target.toStdString();
        }
    }
}

TEST(NumberFormatParserTest, AFormatAppliesToLaterValuesOfTheColumn) {
    const TNumberFormatParser dot(u'.');
    // The column's format is detected once; each later value is rewritten by it.
    EXPECT_EQ(dot.FormatNumber(u"true"_s, nfBoolean, u"SQL"_s), u"1"_s);
    // Under nfBoolean, a text that is not a true word reads as 0, whereas ReadBoolean refuses
    // "maybe".
    EXPECT_EQ(dot.FormatNumber(u"maybe"_s, nfBoolean, u"SQL"_s), u"0"_s);
    // Under nfHex the digits are always hexadecimal, so "12" gives 0x12 = 18 although it looks
    // decimal.
    EXPECT_EQ(dot.FormatNumber(u"12"_s, nfHex, u"DB"_s), u"18"_s);
    EXPECT_EQ(dot.FormatNumber(u"ff"_s, nfHex, u"DB"_s), u"255"_s);
    // Under nfNormal the comma is dropped as a group mark, so "2,5" gives 25, not 2.5.
    EXPECT_EQ(dot.FormatNumber(u"2,5"_s, nfNormal, u"DB"_s), u"25"_s);
    // Under nfNethedland the points are dropped and the comma becomes the decimal point, whatever
    // the parser's own separator.
    EXPECT_EQ(dot.FormatNumber(u"1.000.000,25"_s, nfNethedland, u"DB"_s), u"1000000.25"_s);
    EXPECT_EQ(dot.FormatNumber(u"7"_s, nfNumberInt, u"DB"_s), u"7"_s);
    // nfUndefined leaves the text as it is.
    EXPECT_EQ(dot.FormatNumber(u"1.5"_s, TNumberFormat::nfUndefined, u"SQL"_s), u"1.5"_s);
}

TEST(NumberFormatParserTest, HexBeyondSixtyFourBitsRaises) {
    const TNumberFormatParser parser(u'.');
    // Seventeen hex digits exceed 64 bits, and "12.5" and "G1" hold characters that are not
    // hexadecimal digits; all three raise the same message.
    for (const QString& text : {u"1FFFFFFFFFFFFFFFF"_s, u"12.5"_s, u"G1"_s}) {
        try {
            parser.FormatNumber(text, nfHex, u"SQL"_s);
            // Reached only when no exception came; ADD_FAILURE lets the loop go on to the next
            // text.
            ADD_FAILURE() << text.toStdString();
        } catch (const Exception& error) {
            // The message quotes the text after a '$' sign, unlike the message from ReadBoolean.
            EXPECT_EQ(error.Message(), u"'$"_s + text + u"' is not a valid integer value"_s);
        }
    }
}

TEST(NumberFormatParserTest, NullWordsAndEmptyTokens) {
    // IsNullWord matches exactly, so case and surrounding spaces count: "NULL" and " null" are not
    // null words.
    EXPECT_TRUE(TNumberFormatParser::IsNullWord(u"null"_s));
    EXPECT_TRUE(TNumberFormatParser::IsNullWord(u"(null)"_s));
    EXPECT_FALSE(TNumberFormatParser::IsNullWord(u"NULL"_s));
    EXPECT_FALSE(TNumberFormatParser::IsNullWord(u" null"_s));
    // IsEmptyValue accepts a null text, one or two hyphens, and N/A in either case; a blank, three
    // hyphens, "NA" and "0" are values.
    for (const QString& text : {QString(), u"-"_s, u"--"_s, u"N/A"_s, u"n/a"_s}) {
        EXPECT_TRUE(TNumberFormatParser::IsEmptyValue(text)) << text.toStdString();
    }
    for (const QString& text : {u" "_s, u"---"_s, u"NA"_s, u"0"_s}) {
        EXPECT_FALSE(TNumberFormatParser::IsEmptyValue(text)) << text.toStdString();
    }
}

// What a boolean column receives for a text: true, false, NULL, or a refusal.
enum class TFlag { True, False, Null, Refused };

// Numbers are read by value, so every nonzero number is true whatever its size, sign or separator,
// even 1e-400 and a 26-digit number; only zero in any spelling is false.
TEST(NumberFormatParserTest, BooleansFromWordsAndAnyNumber) {
    const struct {
        QString Text;
        TFlag Expected;
    } cases[] = {
        {u"1"_s, TFlag::True},
        {u"0"_s, TFlag::False},
        {u"1.5"_s, TFlag::True},
        {u"0.5"_s, TFlag::True},
        {u"-1"_s, TFlag::True},
        {u"2147483648"_s, TFlag::True},
        {u"-2147483649"_s, TFlag::True},
        {u"99999999999999999999999999"_s, TFlag::True},
        {u"1e-400"_s, TFlag::True},
        {u"0.0"_s, TFlag::False},
        {u"-0"_s, TFlag::False},
        {u"0e5"_s, TFlag::False},
        {u" 1 "_s, TFlag::True},
        {u"1,5"_s, TFlag::True},
        {u"0,000"_s, TFlag::False},
        {u"NumberInt(0)"_s, TFlag::False},
        {u"NumberLong(7)"_s, TFlag::True},
        {u"$0"_s, TFlag::False},
        {u"0x1F"_s, TFlag::True},
        {u"'1'"_s, TFlag::True},
        {u"TRUE"_s, TFlag::True},
        {u"false"_s, TFlag::False},
        {u"yes"_s, TFlag::True},
        {u" Y "_s, TFlag::True},
        {u"No"_s, TFlag::False},
        {u"是"_s, TFlag::True},
        {u"否"_s, TFlag::False},
        {QString(), TFlag::Null},
        {u"N/A"_s, TFlag::Null},
        {u"--"_s, TFlag::Null},
        {u"null"_s, TFlag::Null},
        {u"(null)"_s, TFlag::Null},
        {u"maybe"_s, TFlag::Refused},
        {u"1.5.5"_s, TFlag::Refused},
        {u"on"_s, TFlag::Refused},
    };
    // Both separators must give the same answers, so "1,5" is true and "0,000" false under '.' as
    // well as under ','.
    for (const QChar separator : {u'.', u','}) {
        const TNumberFormatParser parser(separator);
        for (const auto& c : cases) {
            // Starts as Refused so that a thrown Exception leaves it there; the catch only checks
            // the message.
            TFlag got = TFlag::Refused;
            try {
                const std::optional<bool> flag = parser.ReadBoolean(c.Text);
                // An empty optional means NULL; otherwise the bool gives True or False.
                got = !flag ? TFlag::Null : *flag ? TFlag::True : TFlag::False;
            } catch (const Exception& error) {
                // A refusal names the text in quotes, with no '$' before it.
                EXPECT_EQ(error.Message(), u"'"_s + c.Text + u"' is not a valid integer value"_s);
            }
            EXPECT_EQ(got, c.Expected)
                << c.Text.toStdString() << " with " << static_cast<char>(separator.unicode());
        }
    }
}

TEST(NumberFormatParserTest, FormatNamesAndTheLocaleSeparator) {
    EXPECT_EQ(NumberFormatName(TNumberFormat::nfUndefined), u"nfUndefined"_s);
    EXPECT_EQ(NumberFormatName(nfNethedland), u"nfNethedland"_s);
    EXPECT_EQ(NumberFormatName(nfNumberLong), u"nfNumberLong"_s);
    EXPECT_EQ(NumberFormatName(nfNormal), u"nfNormal"_s);
    // Pins the enumerator's underlying value, so reordering TNumberFormat fails here.
    EXPECT_EQ(static_cast<int>(nfNormal), 7);
    // The default locale is saved here and set back at the end so later tests keep it. The checks
    // in between are EXPECTs, which never return early, so the restore always runs.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A parser made without a separator takes it from the default QLocale: ',' for German, '.' for
    // C.
    EXPECT_EQ(TNumberFormatParser().DecimalSeparator(), u',');
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(TNumberFormatParser().DecimalSeparator(), u'.');
    QLocale::setDefault(saved);
}

} // namespace
} // namespace tarnwell
