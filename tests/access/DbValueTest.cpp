/*
 * Tests the value types the database layer passes around. ParseSqlTimeStamp reads date, time and
 * timestamp texts with an optional fraction and zone offset. SqlTimeStamp and its offset variant
 * turn back into text and QDateTime. CellView converts a cell of each kind, including the null
 * cell, to text, numbers, booleans, bytes and timestamps.
 */
#include "access/DbValue.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace tarnwell {
namespace {

struct TStampCase {
    const char* Text;
    access::SqlTimeStampOffset Expected;
    bool HasOffset;
};

// Builds an expected stamp field by field; the zone hour and minute default to 0 for stamps
// without an offset.
access::SqlTimeStampOffset Stamp(int y, int mo, int d, int h, int mi, int s, int f, int zh = 0,
                                 int zm = 0) {
    access::SqlTimeStampOffset stamp;
    stamp.Year = y;
    stamp.Month = mo;
    stamp.Day = d;
    stamp.Hour = h;
    stamp.Minute = mi;
    stamp.Second = s;
    // Fractions are in nanoseconds, so .5 becomes 500000000 and .000001 becomes 1000.
    stamp.Fractions = f;
    stamp.TimeZoneHour = zh;
    stamp.TimeZoneMinute = zm;
    return stamp;
}

TEST(DbValueTest, ParsesTimeStampTexts) {
    // An offset's sign applies to both of its parts, so -05:30 gives -5 and -30; Z marks an offset
    // of zero; a time alone leaves the date fields at 0.
    const TStampCase cases[] = {
        {"2024-02-29", Stamp(2024, 2, 29, 0, 0, 0, 0), false},
        {"2024-01-02 03:04:05", Stamp(2024, 1, 2, 3, 4, 5, 0), false},
        {"2024-01-02T03:04", Stamp(2024, 1, 2, 3, 4, 0, 0), false},
        {"2024-01-02 03:04:05.5", Stamp(2024, 1, 2, 3, 4, 5, 500000000), false},
        {"2024-01-02 03:04:05.123456789", Stamp(2024, 1, 2, 3, 4, 5, 123456789), false},
        {"2024-01-02 03:04:05.000001+02", Stamp(2024, 1, 2, 3, 4, 5, 1000, 2, 0), true},
        {"2024-01-02 03:04:05-05:30", Stamp(2024, 1, 2, 3, 4, 5, 0, -5, -30), true},
        {"2024-01-02 03:04:05 +0100", Stamp(2024, 1, 2, 3, 4, 5, 0, 1, 0), true},
        {"2024-01-02 03:04:05Z", Stamp(2024, 1, 2, 3, 4, 5, 0), true},
        {"13:14:15", Stamp(0, 0, 0, 13, 14, 15, 0), false},
    };
    for (const TStampCase& entry : cases) {
        SCOPED_TRACE(entry.Text);
        // Starting hasOffset at the opposite of the expected value proves that the parser writes
        // it in every case.
        bool hasOffset = !entry.HasOffset;
        const auto parsed = access::ParseSqlTimeStamp(QString::fromLatin1(entry.Text), &hasOffset);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, entry.Expected);
        EXPECT_EQ(hasOffset, entry.HasOffset);
    }
    // These are rejected: a day past the month's end, unpadded fields, hour 24, a dot with no
    // digits, and text after the time.
    for (const char* bad : {"2024-02-30", "2024-1-2", "24:00:00", "2024-01-02 03:04:05.", "abc",
                            "2024-01-02 03:04:05 x"}) {
        // Here the offset flag is left out, so that argument is optional.
        EXPECT_FALSE(access::ParseSqlTimeStamp(QString::fromLatin1(bad)).has_value()) << bad;
    }
}

TEST(DbValueTest, TimeStampTextAndDateTimeKeepEveryDigit) {
    const access::SqlTimeStampOffset stamp = Stamp(2024, 1, 2, 3, 4, 5, 120000000, -5, -30);
    // Qualifying with the base class calls the ToText that leaves out the offset; trailing zeros
    // of the fraction are dropped, so 120000000 prints as .12.
    EXPECT_EQ(stamp.access::SqlTimeStamp::ToText(), QStringLiteral("2024-01-02 03:04:05.12"));
    EXPECT_EQ(stamp.ToText(), QStringLiteral("2024-01-02 03:04:05.12-05:30"));
    EXPECT_EQ(Stamp(2024, 1, 2, 3, 4, 5, 7).access::SqlTimeStamp::ToText(),
              QStringLiteral("2024-01-02 03:04:05.000000007"));
    // Only the digits needed are counted, up to nine: 7 ns needs all nine, while 7000 ns needs
    // six.
    EXPECT_EQ(Stamp(2024, 1, 2, 3, 4, 5, 7).FractionDigits(), 9);
    EXPECT_EQ(Stamp(2024, 1, 2, 3, 4, 5, 7000).FractionDigits(), 6);

    // QDateTime holds milliseconds, so .12 reads as .120 and converts back to exactly 120000000.
    const QDateTime dateTime = stamp.ToDateTime();
    EXPECT_EQ(dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
              QStringLiteral("2024-01-02 03:04:05.120"));
    EXPECT_EQ(access::SqlTimeStamp::FromDateTime(dateTime).Fractions, 120000000);
    // NULL and time-only values lie on the zero date.
    EXPECT_EQ(access::SqlTimeStamp().ToDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
              QStringLiteral("1899-12-30 00:00:00"));
}

TEST(DbValueTest, CellConversions) {
    access::CellView integer;
    integer.CellKind = access::CellView::Kind::Integer;
    integer.Integer = 9007199254740993; // 2^53 + 1: no double can hold it
    EXPECT_EQ(integer.ToText(), QStringLiteral("9007199254740993"));
    // The value reads back exactly, both as text and as an integer.
    EXPECT_EQ(integer.ToInt64(), 9007199254740993);

    access::CellView real;
    real.CellKind = access::CellView::Kind::Float;
    real.Float = 0.1;
    EXPECT_EQ(real.ToText(), QStringLiteral("0.1"));
    real.Float = 1e20;
    // A float prints without an exponent, even at 1e20.
    EXPECT_EQ(real.ToText(), QStringLiteral("100000000000000000000"));
    real.Float = -2.5;
    EXPECT_EQ(real.ToInt64(), -3); // rounded half away from zero

    const QString decimal = QStringLiteral("12345678901234567.89");
    access::CellView text;
    text.CellKind = access::CellView::Kind::Text;
    text.Text = decimal;
    // Text is returned as stored, so a decimal beyond double precision keeps every digit, and its
    // bytes are its UTF-8.
    EXPECT_EQ(text.ToText(), decimal);
    EXPECT_EQ(text.ToBytes(), decimal.toUtf8());
    EXPECT_FALSE(text.ToTimeStamp().has_value());

    const QString yes = QStringLiteral("TRUE");
    text.Text = yes;
    // TRUE converts to true, while yes gives no value, and neither does an integer conversion of
    // it.
    EXPECT_EQ(text.ToBoolean(), true);
    const QString word = QStringLiteral("yes");
    text.Text = word;
    EXPECT_FALSE(text.ToBoolean().has_value());
    EXPECT_FALSE(text.ToInt64().has_value());

    access::CellView null;
    // A default CellView is null, and its conversions give empty text, 0 and a default stamp
    // rather than no value.
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.ToText(), QString());
    EXPECT_EQ(null.ToInt64(), 0);
    EXPECT_EQ(null.ToTimeStamp(), access::SqlTimeStampOffset());

    access::CellView boolean;
    boolean.CellKind = access::CellView::Kind::Boolean;
    // A boolean cell keeps its value in Integer and prints it as True.
    boolean.Integer = 1;
    EXPECT_EQ(boolean.ToText(), QStringLiteral("True"));

    access::CellView date;
    date.CellKind = access::CellView::Kind::Date;
    // A date cell prints only its date part.
    date.Stamp = Stamp(2024, 3, 4, 0, 0, 0, 0);
    EXPECT_EQ(date.ToText(), QStringLiteral("2024-03-04"));
}

} // namespace
} // namespace tarnwell
