/*
 * Checks the text helpers that parse integers and booleans, write booleans, join and split comma
 * lists, and turn line breaks into CR LF. Each test runs a table of inputs and expected results
 * through one loop. Failures print the input text so the failing row can be told apart. The comma
 * tables are run in both directions where they can be, so one row fixes both what the writer gives
 * and what the reader accepts.
 */
#include "base/TextHelpers.h"

#include <gtest/gtest.h>
#include <optional>

// gtest looks up PrintTo when it prints a QString in a failure message; this prints the string's
// UTF-8 text rather than an unreadable dump of the object.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// Rows show what the parser accepts: blanks around the number, a sign, and the hex prefixes 0x, 0X
// and $ with digits in either case. A hex value is read as 32 unsigned bits, so 0xFFFFFFFF gives
// -1, but 0x100000000 and decimal 2147483648 give nullopt. A prefix or sign with no digits,
// trailing text, an inner blank, a decimal point or a word also give nullopt.
TEST(TextHelpersTest, ReadIntegerText) {
    const struct {
        QString text;
        std::optional<int> value;
    } cases[] = {
        {u"0"_s, 0},
        {u"-1"_s, -1},
        {u"+7"_s, 7},
        {u" 42 "_s, 42},
        {u"2147483647"_s, 2147483647},
        {u"-2147483648"_s, -2147483647 - 1},
        {u"2147483648"_s, std::nullopt},
        {u"0x10"_s, 16},
        {u"0XfF"_s, 255},
        {u"$1F"_s, 31},
        {u"-0x10"_s, -16},
        {u"0xFFFFFFFF"_s, -1},
        {u"0x100000000"_s, std::nullopt},
        {u"0x"_s, std::nullopt},
        {u"$"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"-"_s, std::nullopt},
        {u"12abc"_s, std::nullopt},
        {u"1 2"_s, std::nullopt},
        {u"1.5"_s, std::nullopt},
        {u"True"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadIntegerText(c.text), c.value) << c.text.toStdString();
    }
}

// Integer text counts as true unless it is 0. True and False match in any case. Any other text,
// including the empty string, yields the default, which is false when no second argument is given.
TEST(TextHelpersTest, ReadBoolText) {
    const struct {
        QString text;
        bool whenDefaultFalse;
        bool whenDefaultTrue;
    } cases[] = {
        {u"-1"_s, true, true},      {u"0"_s, false, false},     {u"1"_s, true, true},
        {u"17"_s, true, true},      {u"True"_s, true, true},    {u"tRUE"_s, true, true},
        {u"False"_s, false, false}, {u"FALSE"_s, false, false}, {u""_s, false, true},
        {u"yes"_s, false, true},    {u"Truex"_s, false, true},  {u"0.0"_s, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadBoolText(c.text), c.whenDefaultFalse) << c.text.toStdString();
        EXPECT_EQ(ReadBoolText(c.text, true), c.whenDefaultTrue) << c.text.toStdString();
    }
}

// BoolText writes words and BoolFlagText writes -1/0. The default passed back is !value, so a row
// passes only if the text is actually parsed, not because the default happens to match.
TEST(TextHelpersTest, BoolTextsReadBack) {
    EXPECT_EQ(BoolText(true), u"True"_s);
    EXPECT_EQ(BoolText(false), u"False"_s);
    EXPECT_EQ(BoolFlagText(true), u"-1"_s);
    EXPECT_EQ(BoolFlagText(false), u"0"_s);
    for (const bool value : {true, false}) {
        EXPECT_EQ(ReadBoolText(BoolText(value), !value), value);
        EXPECT_EQ(ReadBoolText(BoolFlagText(value), !value), value);
    }
}

// Pairs a list with its comma text. The first table checks both directions and the second only
// reads.
struct CommaCase {
    QStringList items;
    QString text;
};

// An item is quoted only when it is empty or holds a blank, comma, quote or tab, and inner quotes
// are doubled, so say "hi" becomes "say ""hi""". Apostrophes, ;, |, = and non-ASCII letters stay
// bare.
TEST(TextHelpersTest, ToCommaTextQuotesOnlyWhereNeeded) {
    const CommaCase cases[] = {
        {{}, u""_s},
        {{u"a"_s}, u"a"_s},
        {{u"a"_s, u"b"_s, u"c"_s}, u"a,b,c"_s},
        {{QString()}, u"\"\""_s},
        {{u"a"_s, QString(), u"b"_s}, u"a,\"\",b"_s},
        {{u"two words"_s}, u"\"two words\""_s},
        {{u"x,y"_s}, u"\"x,y\""_s},
        {{u"say \"hi\""_s}, u"\"say \"\"hi\"\"\""_s},
        {{u"tab\there"_s}, u"\"tab\there\""_s},
        {{u"it's"_s, u"a;b|c=d"_s}, u"it's,a;b|c=d"_s},
        {{u"é€"_s}, u"é€"_s},
    };
    for (const CommaCase& c : cases) {
        EXPECT_EQ(ToCommaText(c.items), c.text);
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text.toStdString();
    }
}

// Commas and runs of blanks, CR LF included, split items outside quotes, and blanks around items
// are dropped. Two commas in a row give an empty item, and so does a final comma, but a comma
// followed only by blanks adds nothing. Text straight after a closing quote starts a new item. An
// unclosed quote runs to the end with doubled quotes undoubled. Only blanks gives an empty list.
TEST(TextHelpersTest, FromCommaTextSplitsAtBlanksOutsideQuotes) {
    const CommaCase cases[] = {
        {{u"a"_s, u"b"_s}, u"a b"_s},
        {{u"a"_s, u"b"_s}, u"  a ,  b  "_s},
        {{u"a"_s, u"b"_s}, u"a\r\nb"_s},
        {{u"a"_s, QString(), u"b"_s}, u"a,,b"_s},
        {{u"a"_s, QString()}, u"a,"_s},
        {{u"a"_s}, u"a, "_s},
        {{u"x y"_s, u"z"_s}, u"\"x y\" z"_s},
        {{u"ab"_s, u"cd"_s}, u"\"ab\"cd"_s},
        {{u"open, \"rest"_s}, u"\"open, \"\"rest"_s},
        {{}, u"   "_s},
    };
    for (const CommaCase& c : cases) {
        EXPECT_EQ(FromCommaText(c.text), c.items) << c.text.toStdString();
    }
}

// _s takes the literal's full length, so the NUL item keeps its NUL and the text after it. Each
// list must come back unchanged from its own comma text.
TEST(TextHelpersTest, CommaTextRoundTrips) {
    const QStringList lists[] = {
        {QString()},
        {QString(), QString()},
        {u" lead"_s, u"trail "_s, u"\"\""_s, u","_s},
        {u"line\r\nbreak"_s, u"nul\0inside"_s, u"\x7F"_s},
        {u"Owner.Table"_s, u"\"quoted\""_s, u"a\"b"_s},
    };
    for (const QStringList& items : lists) {
        EXPECT_EQ(FromCommaText(ToCommaText(items)), items) << ToCommaText(items).toStdString();
    }
}

// Each lone CR and each lone LF becomes CR LF, while an existing CR LF stays one break. So LF CR
// is two breaks, and CR CR LF LF is three: a lone CR, a pair, then a lone LF.
TEST(TextHelpersTest, NormalizeLineBreaks) {
    const struct {
        QString text;
        QString normalized;
    } cases[] = {
        {u""_s, u""_s},
        {u"a"_s, u"a"_s},
        {u"a\r\nb"_s, u"a\r\nb"_s},
        {u"a\nb\rc"_s, u"a\r\nb\r\nc"_s},
        {u"a\n\rb"_s, u"a\r\n\r\nb"_s},
        {u"\r\r\n\n"_s, u"\r\n\r\n\r\n"_s},
        {u"end\n"_s, u"end\r\n"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeLineBreaks(c.text), c.normalized);
    }
}

} // namespace
} // namespace tarnwell
