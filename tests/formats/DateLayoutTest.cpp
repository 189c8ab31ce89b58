/*
 * Checks that a DateLayout built from a format string turns matching text into ISO date or
 * date-time text, and yields nothing for text that does not fit. The first test runs a table of
 * format/value pairs and also checks IsValid on two formats. The second test checks how two-digit
 * years map to a century relative to today's date.
 */
#include "formats/DateLayout.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDate>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

struct TLayoutCase {
    QString Format;
    QString Value;
    // Expected ISO text; nullopt means the value must be rejected.
    std::optional<QString> Iso;
};

TEST(DateLayoutTest, ReadsValuesElementByElement) {
    // Expected results show offsets like -05:30 or +0800 are dropped rather than applied, a
    // fraction keeps only its given digits (.5 stays .5), and a time without seconds gains :00. A
    // punctuation mark in the format accepts any punctuation but not a letter, so 2014a01a05
    // fails.
    const TLayoutCase cases[] = {
        {u"YYYY-MM-DD"_s, u"2014-01-05"_s, u"2014-01-05"_s},
        {u"yyyy-mm-dd"_s, u" 2014-1-5 "_s, u"2014-01-05"_s},
        {u"DD.MM.YYYY HH24:MI"_s, u"05.01.2014 10:11"_s, u"2014-01-05 10:11:00"_s},
        {u"YYYY-MM-DD HH24:MI:SS.FF3"_s, u"2014-01-05 10:11:12.5"_s, u"2014-01-05 10:11:12.5"_s},
        {u"yyyy-mm-dd hh24:mi:ss.fffffffff"_s, u"2014-01-05 10:11:12.123456789"_s,
         u"2014-01-05 10:11:12.123456789"_s},
        {u"YYYY-MM-DD\"T\"HH24:MI:SS\"Z\""_s, u"2014-01-05T10:11:12Z"_s, u"2014-01-05 10:11:12"_s},
        {u"YYYY-MM-DDTHH24:MI:SSTZH:TZM"_s, u"2014-01-05T10:11:12-05:30"_s,
         u"2014-01-05 10:11:12"_s},
        {u"DY, DD MON YYYY HH24:MI:SS TZR"_s, u"Sun, 05 jan 2014 10:11:12 +0800"_s,
         u"2014-01-05 10:11:12"_s},
        {u"YYYY-MM-DD HH24:MI:SS UTC"_s, u"2014-01-05 10:11:12 utc"_s, u"2014-01-05 10:11:12"_s},
        {u"HH:MI:SS AM"_s, u"12:00:01 AM"_s, u"00:00:01"_s},
        {u"HH:MI:SS A.M."_s, u"11:00:00 p.m."_s, u"23:00:00"_s},
        {u"HH:MI:SS AM"_s, u"11:00:00"_s, u"11:00:00"_s},
        {u"DD MONTH YYYY"_s, u"5 September 2014"_s, u"2014-09-05"_s},
        {u"DD MON YYYY"_s, u"5 Sept 2014"_s, u"2014-09-05"_s},
        {u"YYYYMMDD"_s, u"20140105"_s, u"2014-01-05"_s},
        {u"YYYY/MM/DD"_s, u"2014-01-05"_s, u"2014-01-05"_s}, // punctuation stands for any
        {u"YYYY0MM"_s, u"2014001"_s, u"2014-01-01"_s},
        // Values that do not fit.
        {u"YYYY-MM-DD"_s, u"2014-01-05 10:11"_s, std::nullopt},
        {u"YYYY-MM-DD"_s, u"14-01-05"_s, std::nullopt},
        {u"YYYY-MM-DD"_s, u"2014-13-05"_s, std::nullopt},
        {u"YYYY-MM-DD"_s, u"2014-02-29"_s, std::nullopt},
        {u"YYYY-MM-DD"_s, u"2016-02-29"_s, u"2016-02-29"_s},
        {u"YYYY-MM-DD"_s, u"0000-01-01"_s, std::nullopt},
        {u"YYYY/MM/DD"_s, u"2014a01a05"_s, std::nullopt},
        {u"HH24:MI:SS"_s, u"24:00:00"_s, std::nullopt},
        {u"HH24:MI:SS"_s, u"10:11:60"_s, std::nullopt},
        {u"HH:MI AM"_s, u"10:11 XM"_s, std::nullopt},
        {u"MM/DD/YYYY"_s, u"01/05/2014 x"_s, std::nullopt},
        {u"YYYY-MM-DD HH24:MI:SS.FF"_s, u"2014-01-05 10:11:12.1234567890"_s, std::nullopt},
        {u"DY"_s, u"Sun"_s, std::nullopt},
        {u"Cannot Detect"_s, u"2014-01-05"_s, std::nullopt},
        {QString(), QString(), std::nullopt},
    };
    for (const TLayoutCase& c : cases) {
        // The streamed format and value name the failing row, since all rows share one assertion.
        EXPECT_EQ(DateLayout(c.Format).ToIsoText(c.Value), c.Iso)
            << c.Format.toStdString() << " / " << c.Value.toStdString();
    }
    // An element the layout does not know, QQ here, makes the whole layout invalid.
    EXPECT_FALSE(DateLayout(u"YYYY-MM-DD QQ").IsValid());
    // Lowercase elements and a colon between date and time still form a valid layout.
    EXPECT_TRUE(DateLayout(u"dd/mon/yyyy:hh24:mi:ss TZR").IsValid());
}

TEST(DateLayoutTest, ReadsTwoDigitYearsNearTheCurrentYear) {
    const int year = QDate::currentDate().year();
    const auto text = [](int twoDigits) {
        // Pads to two digits, so 5 becomes "05".
        return u"01/05/%1"_s.arg(twoDigits % 100, 2, 10, QLatin1Char('0'));
    };
    const auto iso = [](int fullYear) {
        return u"%1-01-05"_s.arg(fullYear, 4, 10, QLatin1Char('0'));
    };
    const DateLayout layout(u"MM/DD/YY");
    EXPECT_EQ(layout.ToIsoText(text(year)), iso(year));
    EXPECT_EQ(layout.ToIsoText(text(year + 40)), iso(year + 40));
    // Sixty years ahead falls back a century: in 2025, "85" must read as 1985, not 2085. Forty
    // years ahead (2065) stays in the future.
    EXPECT_EQ(layout.ToIsoText(text(year + 60)), iso(year + 60 - 100));
    EXPECT_EQ(layout.ToIsoText(text(year - 40)), iso(year - 40));
}

} // namespace
} // namespace tarnwell
