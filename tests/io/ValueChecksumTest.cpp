#include "io/ValueChecksum.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

struct CanonicalCase {
    CanonicalKind Kind;
    const char16_t* Text;
    const char16_t* Canonical;
};

// One value written the ways the two sides hand it out reads as one canonical text; a text that
// is none of its kind stays as it is.
TEST(ValueChecksumTest, EachKindHasOneCanonicalText) {
    const CanonicalCase cases[] = {
        {CanonicalKind::Exact, u"+0012.500", u"12.5"},
        {CanonicalKind::Exact, u"-0.000", u"0"},
        {CanonicalKind::Exact, u"1.5e3", u"1500"},
        {CanonicalKind::Exact, u"12345678901234567890123456789012345678.0000000000",
         u"12345678901234567890123456789012345678"},
        {CanonicalKind::Exact, u"-.25", u"-0.25"},
        {CanonicalKind::Exact, u"12abc", u"12abc"},
        {CanonicalKind::Float, u"0.1", u"0.10000000000000001"},
        {CanonicalKind::Float, u"1.0e+300", u"1.0000000000000001e+300"},
        {CanonicalKind::Float, u"-0", u"0"},
        {CanonicalKind::Binary, u"00ff10", u"00FF10"},
        {CanonicalKind::Binary, u"abc", u"616263"},
        {CanonicalKind::DateTime, u"2024-02-29 13:45:59.123000", u"2024-02-29 13:45:59.123"},
        {CanonicalKind::DateTime, u"2024-02-29T13:45:59", u"2024-02-29 13:45:59"},
        {CanonicalKind::DateTime, u"2024-03-01 01:30:00+02:00", u"2024-02-29 23:30:00Z"},
        {CanonicalKind::DateTime, u"2024-02-29 23:30:00.5Z", u"2024-02-29 23:30:00.5Z"},
        {CanonicalKind::Date, u"2024-02-29 00:00:00", u"2024-02-29"},
        {CanonicalKind::Time, u"07:08:09.000001", u"07:08:09.000001"},
        {CanonicalKind::DateTime, u"infinity", u"infinity"},
        {CanonicalKind::FixedText, u"ab  ", u"ab"},
        {CanonicalKind::Text, u" ab ", u" ab "},
    };
    for (const CanonicalCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
        EXPECT_EQ(CanonicalText(c.Kind, QString::fromUtf16(c.Text)),
                  QString::fromUtf16(c.Canonical));
    }
}

// NULL and '' hash apart, texts that differ in one character hash apart, and a column's sum does
// not depend on the order of its rows.
TEST(ValueChecksumTest, NullIsNoEmptyTextAndTheSumIgnoresOrder) {
    EXPECT_NE(ValueHash(std::nullopt), ValueHash(QString()));
    EXPECT_NE(ValueHash(u"a"_s), ValueHash(u"b"_s));
    // Characters beyond the basic plane are hashed as their code points.
    EXPECT_NE(ValueHash(u"\U0001F600"_s), ValueHash(u"\U0001F601"_s));
    EXPECT_EQ(ValueHash(u"x"_s), ValueHash(u"x"_s));

    const std::optional<QString> values[] = {u"1"_s, std::nullopt, QString(), u"1"_s, u"z"_s};
    TColumnChecksums forward(1);
    TColumnChecksums backward(1);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        forward.Add(0, values[i]);
        backward.Add(0, values[std::size(values) - 1 - i]);
    }
    EXPECT_EQ(forward.Sum(0), backward.Sum(0));
    // One value changed changes the sum; one NULL turned into '' does as well.
    TColumnChecksums changed(1);
    TColumnChecksums emptied(1);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        changed.Add(0, i == 4 ? std::optional<QString>(u"y"_s) : values[i]);
        emptied.Add(0, i == 1 ? std::optional<QString>(QString()) : values[i]);
    }
    EXPECT_NE(changed.Sum(0), forward.Sum(0));
    EXPECT_NE(emptied.Sum(0), forward.Sum(0));
}

} // namespace
} // namespace tarnwell
