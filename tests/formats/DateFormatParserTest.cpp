/*
 * Tests the date format parsers: the base parser and its Oracle, DB2 and SQLite kinds, each built
 * from a locale's names. The tests cover turning detector format names into each database's format
 * syntax and listing the formats a user can choose. They also cover detecting a column's format
 * from sample rows, rewriting values before they are bound, building SQL date expressions, and
 * looking up a parser by database kind. Values are rewritten for Excel serials, time zones, local
 * month and designator names, and the sysdate word. MakeParser and ExpectConversions let one table
 * of cases run several kinds, with a fresh parser for every case. The SQLite parser instead
 * rewrites values into ISO text and throws an Exception for a value that does not fit its format.
 */
#include "app/DBKinds.h"
#include "base/Exception.h"
#include "db/DBObjectFactory.h"
#include "formats/DB2DateFormatParser.h"
#include "formats/OracleDateFormatParser.h"
#include "formats/SqliteDateFormatParser.h"
#include "io/DateFormatMatcher.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

enum class Kind { Base, Oracle, DB2, Sqlite };

// Names the kind in failure messages so a failing case shows which parser produced it.
const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Base:
        return "base";
    case Kind::Oracle:
        return "Oracle";
    case Kind::DB2:
        return "DB2";
    case Kind::Sqlite:
        return "SQLite";
    }
    return "";
}

// Starts from the C locale's English names and lets a test change only the decimal separator.
LocaleNames EnglishNames(QChar decimalSeparator = u'.') {
    LocaleNames names = LocaleNames::FromLocale(QLocale::c());
    names.DecimalSeparator = decimalSeparator;
    return names;
}

// Months, designators and the decimal separator of a German-like locale.
LocaleNames GermanLikeNames() {
    LocaleNames names;
    names.Am = u"vorm."_s;
    names.Pm = u"nachm."_s;
    names.ShortMonths = {u"Jan"_s, u"Feb"_s, u"Mär"_s, u"Apr"_s, u"Mai"_s, u"Jun"_s,
                         u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Dez"_s};
    names.DecimalSeparator = u',';
    return names;
}

// Builds a new parser each time, so per-format caches never carry from one case to the next.
std::unique_ptr<TDateFormatParser> MakeParser(Kind kind, const LocaleNames& names) {
    switch (kind) {
    case Kind::Base:
        return std::make_unique<TDateFormatParser>(names);
    case Kind::Oracle:
        return std::make_unique<TOracleDateFormatParser>(names);
    case Kind::DB2:
        return std::make_unique<TDB2DateFormatParser>(names);
    case Kind::Sqlite:
        return std::make_unique<TSqliteDateFormatParser>(names);
    }
    return nullptr;
}

// Oracle upper-cases the format. It quotes the literal letters T and Z, including the T of "GMT",
// and turns TZR into TZH:TZM and a run of f into FFn. Fifteen f become FF12FF3. DB2 upper-cases
// and keeps TZR and the bare letters, while the base parser returns the format unchanged.
TEST(DateFormatParserTest, ToDBFormatPerKind) {
    const TOracleDateFormatParser oracle(EnglishNames());
    const TDB2DateFormatParser db2(EnglishNames());
    const TDateFormatParser neutral(EnglishNames());
    struct Case {
        QString Format, Oracle, DB2;
    };
    const Case cases[] = {
        {u"yyyy-mm-dd hh24:mi:ss.fff"_s, u"YYYY-MM-DD HH24:MI:SS.FF3"_s,
         u"YYYY-MM-DD HH24:MI:SS.FF3"_s},
        {u"yyyy-mm-ddThh24:mi:ssTZR"_s, u"YYYY-MM-DD\"T\"HH24:MI:SSTZH:TZM"_s,
         u"YYYY-MM-DDTHH24:MI:SSTZR"_s},
        {u"Excel Date"_s, u"EXCEL DATE"_s, u"EXCEL DATE"_s},
        {u"Excel DateTime"_s, u"EXCEL DATETIME"_s, u"EXCEL DATETIME"_s},
        {u"yyyy-mm-dd hh24:mi:ss.fffffff TZR"_s, u"YYYY-MM-DD HH24:MI:SS.FF7 TZH:TZM"_s,
         u"YYYY-MM-DD HH24:MI:SS.FF7 TZR"_s},
        {u"yyyy-mm-ddThh24:mi:ss.fffZ"_s, u"YYYY-MM-DD\"T\"HH24:MI:SS.FF3\"Z\""_s,
         u"YYYY-MM-DDTHH24:MI:SS.FF3Z"_s},
        {u"dy mon dd yyyy hh24:mi:ss GMTTZR"_s, u"DY MON DD YYYY HH24:MI:SS GM\"T\"TZH:TZM"_s,
         u"DY MON DD YYYY HH24:MI:SS GMTTZR"_s},
        {u"yyyy-mm-dd hh24:mi:ss.fffffffffffffff"_s, u"YYYY-MM-DD HH24:MI:SS.FF12FF3"_s,
         u"YYYY-MM-DD HH24:MI:SS.FF12FF3"_s},
        {u"ISODate"_s, u"ISODATE"_s, u"ISODATE"_s},
        {u"CANNOT DETECT"_s, u"CANNOT DETECT"_s, u"CANNOT DETECT"_s},
        // Already a database format: Oracle's quoting does not double up.
        {u"YYYY-MM-DD\"T\"HH24:MI:SS"_s, u"YYYY-MM-DD\"T\"HH24:MI:SS"_s,
         u"YYYY-MM-DD\"T\"HH24:MI:SS"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(oracle.ToDBFormat(c.Format), c.Oracle) << c.Format.toStdString();
        EXPECT_EQ(db2.ToDBFormat(c.Format), c.DB2) << c.Format.toStdString();
        EXPECT_EQ(neutral.ToDBFormat(c.Format), c.Format);
    }
    // Oracle and DB2 give their default in upper case, while the base parser keeps the detector's
    // lower-case spelling.
    EXPECT_EQ(oracle.DefaultDBFormat(), u"YYYY-MM-DD HH24:MI:SS"_s);
    EXPECT_EQ(db2.DefaultDBFormat(), u"YYYY-MM-DD HH24:MI:SS"_s);
    EXPECT_EQ(neutral.DefaultDBFormat(), u"yyyy-mm-dd hh24:mi:ss"_s);
}

TEST(DateFormatParserTest, FormatListsFollowTheDetector) {
    for (const Kind kind : {Kind::Base, Kind::Oracle, Kind::DB2, Kind::Sqlite}) {
        const auto parser = MakeParser(kind, EnglishNames());
        // DBFormats maps each database format to the detector format it came from. The name is the
        // database form and the value the detector form.
        const NameValueList& formats = parser->DBFormats();
        // One entry per distinct database format, in detector order.
        EXPECT_EQ(formats.Name(0), parser->ToDBFormat(u"dd/mon/yyyy:hh24:mi:ss TZR"_s));
        EXPECT_EQ(formats.Value(parser->ToDBFormat(u"yyyy-mm-dd"_s)), u"yyyy-mm-dd"_s);
        EXPECT_EQ(formats.Value(parser->ToDBFormat(u"Excel Time"_s)), u"Excel Time"_s);
        const QStringList& choices = parser->FormatChoices();
        ASSERT_FALSE(choices.isEmpty());
        // The choices are "Auto Detect" followed by every database format name, in the same order.
        EXPECT_EQ(choices.front(), u"Auto Detect"_s);
        EXPECT_EQ(choices.mid(1), formats.Names()) << KindName(kind);
        EXPECT_EQ(choices.size(), 1 + formats.Count());
    }
    const TOracleDateFormatParser oracle(EnglishNames());
    // Oracle singles out the two formats with a seven-digit fraction, whose values are cut to six
    // digits on conversion.
    EXPECT_EQ(oracle.SpecialFormats(), (QStringList{u"yyyy-mm-dd hh24:mi:ss.fffffff"_s,
                                                    u"yyyy-mm-dd hh24:mi:ss.fffffff TZR"_s}));
    EXPECT_TRUE(TDB2DateFormatParser(EnglishNames()).SpecialFormats().isEmpty());
    // Names are looked up without regard to case.
    EXPECT_EQ(oracle.DBFormats().Value(u"yyyy-mm-dd hh24:mi:ss.ff3"_s),
              u"yyyy-mm-dd hh24:mi:ss.fff"_s);
}

TEST(DateFormatParserTest, DetectsTheDatabaseFormatOfOneText) {
    TDB2DateFormatParser db2(EnglishNames());
    TOracleDateFormatParser oracle(EnglishNames());
    EXPECT_EQ(db2.DetectDBFormat(u"2014-01-05 10:11:12.123"_s), u"YYYY-MM-DD HH24:MI:SS.FF3"_s);
    EXPECT_EQ(oracle.DetectDBFormat(u"2014-01-05T10:11:12"_s), u"YYYY-MM-DD\"T\"HH24:MI:SS"_s);
    // A text no entry matches, and an empty text, fall back to the kind's default format.
    EXPECT_EQ(db2.DetectDBFormat(u"hello"_s), u"YYYY-MM-DD HH24:MI:SS"_s);
    EXPECT_EQ(oracle.DetectDBFormat(QString()), u"YYYY-MM-DD HH24:MI:SS"_s);
}

// The second argument is the column index within each sample row.
TEST(DateFormatParserTest, DetectsTheFormatOfAColumnFromSamples) {
    TDB2DateFormatParser db2(EnglishNames());
    const SampleRows samples = {
        {u"1"_s, u"2014-01-05"_s},
        {u"2"_s, u"N/A"_s},
        {u"3"_s, QString()},
    };
    // Row 1 decides: "N/A" reads as no date, and the empty value is skipped.
    EXPECT_EQ(db2.DetectFromSamples(samples, 1), u"YYYY-MM-DD"_s);
    EXPECT_EQ(db2.DetectFromSamples({{u"x"_s, u"hello"_s}, {u"y"_s, u"n/a"_s}}, 1),
              u"YYYY-MM-DD HH24:MI:SS"_s);
    // The last usable row decides.
    EXPECT_EQ(db2.DetectFromSamples({{u"2014-01-05"_s}, {u"05/01/2014"_s}, {u"n/a"_s}}, 0),
              u"MM/DD/YYYY"_s);
    // A text that reads as no date ("-", a word) leaves the format of the values before it, so
    // that one odd value does not make every other value fail.
    EXPECT_EQ(db2.DetectFromSamples({{u"2014-01-05"_s}, {u"-"_s}}, 0), u"YYYY-MM-DD"_s);
    EXPECT_EQ(db2.DetectFromSamples({{u"2014-01-05"_s}, {u"unknown"_s}, {u"-"_s}}, 0),
              u"YYYY-MM-DD"_s);
    // With no rows, or no row long enough to hold the column, the default format is returned.
    EXPECT_EQ(db2.DetectFromSamples({}, 0), u"YYYY-MM-DD HH24:MI:SS"_s);
    EXPECT_EQ(db2.DetectFromSamples({{u"2014-01-05"_s}}, 1), u"YYYY-MM-DD HH24:MI:SS"_s);
    // A shorter later row says nothing about the column.
    EXPECT_EQ(db2.DetectFromSamples({{u"a"_s, u"2014-01-05"_s}, {u"b"_s}}, 1), u"YYYY-MM-DD"_s);
    TOracleDateFormatParser oracle(EnglishNames());
    EXPECT_EQ(oracle.DetectFromSamples({{u"2014-01-05T10:11:12.123Z"_s}}, 0),
              u"YYYY-MM-DD\"T\"HH24:MI:SS.FF3\"Z\""_s);
}

struct TConvertCase {
    Kind ParserKind;
    QString Value;
    QString Format;
    QString Expected;
};

// Each case gets its own parser, so a conversion never depends on values converted before it.
void ExpectConversions(const LocaleNames& names, std::initializer_list<TConvertCase> cases) {
    for (const TConvertCase& c : cases) {
        const auto parser = MakeParser(c.ParserKind, names);
        EXPECT_EQ(parser->ConvertValue(c.Value, c.Format), c.Expected)
            << KindName(c.ParserKind) << ": " << c.Value.toStdString() << " as "
            << c.Format.toStdString();
    }
}

TEST(DateFormatParserTest, ConvertsValuesForTheDatabase) {
    const QString perRecord = u"detect per record"_s;
    ExpectConversions(
        EnglishNames(),
        {
            {Kind::DB2, QString(), perRecord, QString()},
            {Kind::DB2, u"2014-01-05T10:11:12.000Z"_s, perRecord, u"2014-01-05 10:11:12.000"_s},
            {Kind::DB2, u"2014-01-05T10:11:12.000Z"_s, u"Detect Per Record"_s,
             u"2014-01-05 10:11:12.000"_s},
            {Kind::DB2, u"2014-01-05 10:11:12+08:00"_s, u"yyyy-mm-dd hh24:mi:ssTZR"_s,
             u"2014-01-05 10:11:12"_s},
            {Kind::DB2, u"2014-01-05 10:11:12+08:00"_s, u"YYYY-MM-DD HH24:MI:SSTZR"_s,
             u"2014-01-05 10:11:12"_s},
            {Kind::DB2, u"2014-01-05 10:11:12.7654321 +0800"_s, perRecord,
             u"2014-01-05 10:11:12.7654321 "_s},
            {Kind::DB2, u"Sun Jan 05 2014 10:11:12 GMT+0800"_s, perRecord,
             u"Sun jan 05 2014 10:11:12 "_s},
            {Kind::DB2, u"ISODate(\"2014-01-05T10:11:12.123Z\")"_s, perRecord,
             u"2014-01-05 10:11:12.123"_s},
            {Kind::DB2, u"ISODate(\"2014-01-05T10:11:12.123+08:00\")"_s, u"ISODATE"_s,
             u"2014-01-05 10:11:12.123"_s},
            {Kind::DB2, u"2014-01-05T10:11:12"_s, u"YYYY-MM-DD HH24:MI:SS"_s,
             u"2014-01-05 10:11:12"_s},
            {Kind::DB2, u"05 Jan 2014"_s, u"DD MON YYYY"_s, u"05 jan 2014"_s},
            // The zone name leaves the value as it leaves the format; "_" becomes the "-" that
            // the format holds in its place.
            {Kind::DB2, u"2014-01-05 10:11:12 UTC"_s, u"YYYY-MM-DD HH24:MI:SS UTC"_s,
             u"2014-01-05 10:11:12 "_s},
            {Kind::DB2, u"2014_01_05 10_11_12"_s, u"YYYY_MM_DD HH24_MI_SS"_s,
             u"2014-01-05 10-11-12"_s},
            {Kind::DB2, u"10:11:12 PM"_s, perRecord, u"10:11:12 PM"_s},
            {Kind::DB2, u"41000.5"_s, u"EXCEL DATETIME"_s, u"2012-04-01 12:00:00"_s},
            {Kind::DB2, u"41000"_s, u"EXCEL DATE"_s, u"2012-04-01"_s},
            {Kind::DB2, u"0.25"_s, u"EXCEL TIME"_s, u"06:00:00"_s},
            {Kind::DB2, u"41000.25"_s, perRecord, u"2012-04-01 06:00:00"_s},
            {Kind::DB2, u"2014"_s, perRecord, u"1905-07-06"_s},
            {Kind::Oracle, u"2014-01-05 10:11:12.7654321"_s, u"YYYY-MM-DD HH24:MI:SS.FF7"_s,
             u"2014-01-05 10:11:12.765432"_s},
            {Kind::Oracle, u"2014-01-05 10:11:12.7654321 +08:00"_s,
             u"YYYY-MM-DD HH24:MI:SS.FF7 TZH:TZM"_s, u"2014-01-05 10:11:12.765432 +08:00"_s},
            {Kind::Oracle, u"2014-01-05T10:11:12.000Z"_s, perRecord, u"2014-01-05T10:11:12.000Z"_s},
            {Kind::Oracle, u"ISODate(\"2014-01-05T10:11:12.123Z\")"_s, perRecord,
             u"2014-01-05T10:11:12.123Z"_s},
            {Kind::Oracle, u"41000.5"_s, u"EXCEL DATETIME"_s, u"2012-04-01 12:00:00"_s},
            {Kind::Base, u"2014-01-05T10:11:12Z"_s, perRecord, u"2014-01-05T10:11:12Z"_s},
            {Kind::Base, u"41000"_s, u"Excel Date"_s, u"2012-04-01"_s},
        });
}

// Faults of the straightforward reading, each of which would load a wrong value or fail good
// rows.
TEST(DateFormatParserTest, ConversionsKeepWhatTheyDoNotUnderstand) {
    // Only an offset at the end of the value is removed; the same digits inside the time stay.
    ExpectConversions(
        EnglishNames(),
        {
            // Only the offset at the end goes, not the same digits earlier in the value.
            {Kind::DB2, u"2014-01-05 08:00:12 08:00"_s, u"YYYY-MM-DD HH24:MI:SS TZR"_s,
             u"2014-01-05 08:00:12 "_s},
            {Kind::DB2, u"2012-01-05 10:11:12 12"_s, u"YYYY-MM-DD HH24:MI:SS TZR"_s,
             u"2012-01-05 10:11:12 "_s},
            // A serial that is no number stays as it is, so that the row fails visibly.
            {Kind::DB2, u"abc"_s, u"EXCEL DATE"_s, u"abc"_s},
            {Kind::DB2, u"99999999"_s, u"EXCEL DATE"_s, u"99999999"_s},
            // The "T" of a month or day name is no ISO separator.
            {Kind::DB2, u"05-OCT-14"_s, u"DD-MON-YY"_s, u"05-OCT-14"_s},
            {Kind::DB2, u"TUE, 05 Jan 2014"_s, u"DY, DD MON YYYY"_s, u"TUE, 05 jan 2014"_s},
            // Without a seven-digit fraction nothing is cut.
            {Kind::Oracle, u"2014-01-05 10:11:12"_s, u"YYYY-MM-DD HH24:MI:SS.FF7"_s,
             u"2014-01-05 10:11:12"_s},
            {Kind::Oracle, u"2014-01-05 10:11:12.123456"_s, u"YYYY-MM-DD HH24:MI:SS.FF7"_s,
             u"2014-01-05 10:11:12.123456"_s},
        });
}

// The DB2 parser removes a time zone only where one stands after the time; a value without one
// keeps every digit of its date, time and fraction.
TEST(DateFormatParserTest, DB2TimeZoneRemovalKeepsTheTime) {
    // A format with a spaced zone, one with the zone glued to the seconds, and one with a
    // six-digit fraction before the zone.
    const QString tzr = u"yyyy-mm-dd hh24:mi:ss TZR"_s;
    const QString glued = u"yyyy-mm-dd hh24:mi:ssTZR"_s;
    const QString fraction = u"yyyy-mm-dd hh24:mi:ss.ffffffTZR"_s;
    ExpectConversions(
        EnglishNames(),
        {
            // No zone: nothing goes.
            {Kind::DB2, u"2014-01-05 10:11:12"_s, tzr, u"2014-01-05 10:11:12"_s},
            {Kind::DB2, u"2014-01-05 10:11"_s, tzr, u"2014-01-05 10:11"_s},
            {Kind::DB2, u"2014-01-05"_s, tzr, u"2014-01-05"_s},
            {Kind::DB2, u"2014-01-05 10:11:12.123456"_s, fraction, u"2014-01-05 10:11:12.123456"_s},
            {Kind::DB2, u"ISODate(\"2014-01-05T10:11:12.123\")"_s, u"detect per record"_s,
             u"2014-01-05 10:11:12.123"_s},
            {Kind::DB2, u"2014-01-05 10:11:12 PM"_s, u"yyyy-mm-dd hh:mi:ss AM TZR"_s,
             u"2014-01-05 10:11:12 PM"_s},
            {Kind::DB2, u"Sun Jan 05 10:11:12 2014"_s, u"dy mon dd hh24:mi:ss TZR yyyy"_s,
             u"Sun jan 05 10:11:12 2014"_s},
            // A zone: only the zone goes.
            {Kind::DB2, u"2014-01-05 10:11:12.123456+05:30"_s, fraction,
             u"2014-01-05 10:11:12.123456"_s},
            {Kind::DB2, u"2014-01-05 10:11:12-0500"_s, glued, u"2014-01-05 10:11:12"_s},
            {Kind::DB2, u"2014-01-05 10:11:12+8"_s, glued, u"2014-01-05 10:11:12"_s},
            {Kind::DB2, u"2014-01-05 10:11:12Z"_s, glued, u"2014-01-05 10:11:12"_s},
            {Kind::DB2, u"2014-01-05 10:11:12 Europe/Berlin"_s, tzr, u"2014-01-05 10:11:12 "_s},
            {Kind::DB2, u"2014-01-05 10:11:12 America/Argentina/Buenos_Aires"_s, tzr,
             u"2014-01-05 10:11:12 "_s},
            {Kind::DB2, u"2014-01-05 10:11:12 UTC"_s, tzr, u"2014-01-05 10:11:12 "_s},
            {Kind::DB2, u"2014-01-05 10:11:12 CET"_s, tzr, u"2014-01-05 10:11:12 "_s},
            {Kind::DB2, u"2014-01-05 10:11:12 GMT-03:00"_s, tzr, u"2014-01-05 10:11:12 "_s},
            {Kind::DB2, u"2014-01-05 10:11:12 PM +08:00"_s, u"yyyy-mm-dd hh:mi:ss AM TZR"_s,
             u"2014-01-05 10:11:12 PM "_s},
            {Kind::DB2, u"Sun Jan 05 10:11:12 +0800 2014"_s, u"dy mon dd hh24:mi:ss TZR yyyy"_s,
             u"Sun jan 05 10:11:12 2014"_s},
            {Kind::DB2, u"ISODate(\"2014-01-05T10:11:12.123-08:00\")"_s, u"ISODATE"_s,
             u"2014-01-05 10:11:12.123"_s},
        });
}

TEST(DateFormatParserTest, ReadsSerialsWithEitherDecimalPoint) {
    ExpectConversions(
        GermanLikeNames(),
        {
            {Kind::DB2, u"41000,5"_s, u"EXCEL DATETIME"_s, u"2012-04-01 12:00:00"_s},
            {Kind::DB2, u"41000.5"_s, u"detect per record"_s, u"2012-04-01 12:00:00"_s},
            {Kind::DB2, u"0,75"_s, u"EXCEL TIME"_s, u"18:00:00"_s},
            {Kind::DB2, u"41.000,5"_s, u"EXCEL DATETIME"_s, u"41.000,5"_s},
        });
    ExpectConversions(
        EnglishNames(),
        {
            {Kind::DB2, u"41000,5"_s, u"EXCEL DATETIME"_s, u"41000,5"_s},
            // Rounded to the millisecond, then cut to the second.
            {Kind::DB2, u"41000.99999999"_s, u"EXCEL DATETIME"_s, u"2012-04-01 23:59:59"_s},
            {Kind::DB2, u"41000.999999999"_s, u"EXCEL DATETIME"_s, u"2012-04-02 00:00:00"_s},
        });
}

// A serial below 1 is still a date and time (0 is 1899-12-30), written in the same form as any
// other serial; a negative serial stays as it is, so that the row fails visibly.
TEST(DateFormatParserTest, SerialsBelowOneKeepTheirDate) {
    const QString dateTime = u"EXCEL DATETIME"_s;
    ExpectConversions(
        EnglishNames(),
        {
            {Kind::DB2, u"0"_s, dateTime, u"1899-12-30"_s},
            {Kind::DB2, u"0.0"_s, dateTime, u"1899-12-30 00:00:00"_s},
            {Kind::DB2, u"0.5"_s, dateTime, u"1899-12-30 12:00:00"_s},
            {Kind::DB2, u"0.99999999999"_s, dateTime, u"1899-12-31 00:00:00"_s},
            {Kind::DB2, u"1"_s, dateTime, u"1899-12-31"_s},
            {Kind::DB2, u"0"_s, u"EXCEL DATE"_s, u"1899-12-30"_s},
            {Kind::DB2, u"0.25"_s, u"EXCEL DATE"_s, u"1899-12-30 06:00:00"_s},
            {Kind::DB2, u"0"_s, u"detect per record"_s, u"1899-12-30"_s},
            {Kind::Oracle, u"0.75"_s, dateTime, u"1899-12-30 18:00:00"_s},
            {Kind::Base, u"0"_s, u"Excel DateTime"_s, u"1899-12-30"_s},
            {Kind::Sqlite, u"0.5"_s, dateTime, u"1899-12-30 12:00:00"_s},
            // A time column takes the time of day while the serial stays within its first day,
            // and the full value past it, which its format refuses instead of losing the days.
            {Kind::DB2, u"0.5"_s, u"detect per record"_s, u"12:00:00"_s},
            {Kind::DB2, u"0.99999999999"_s, u"EXCEL TIME"_s, u"1899-12-31 00:00:00"_s},
            {Kind::DB2, u"1.25"_s, u"EXCEL TIME"_s, u"1899-12-31 06:00:00"_s},
            // Negative serials are refused: they stay as written.
            {Kind::DB2, u"-1.5"_s, dateTime, u"-1.5"_s},
            {Kind::DB2, u"-0.5"_s, dateTime, u"-0.5"_s},
            {Kind::DB2, u"-1"_s, u"EXCEL DATE"_s, u"-1"_s},
            {Kind::Oracle, u"-0.25"_s, u"EXCEL TIME"_s, u"-0.25"_s},
        });
    // The SQLite parser refuses a negative serial by throwing instead of passing the text through.
    TSqliteDateFormatParser sqlite(EnglishNames());
    try {
        sqlite.ConvertValue(u"-1.5"_s, dateTime);
        ADD_FAILURE() << "a negative serial was loaded";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"'-1.5' is not a valid date for the format 'EXCEL DATETIME'"_s);
    }
}

TEST(DateFormatParserTest, TranslatesLocalMonthsAndDesignators) {
    ExpectConversions(GermanLikeNames(),
                      {
                          {Kind::DB2, u"05 Mär 2014"_s, u"DD MON YYYY"_s, u"05 mar 2014"_s},
                          {Kind::DB2, u"05-Okt-14"_s, u"detect per record"_s, u"05-oct-14"_s},
                          {Kind::DB2, u"2014/01/05 nachm. 10:11:12"_s, u"detect per record"_s,
                           u"2014/01/05 PM 10:11:12"_s},
                          {Kind::Oracle, u"01/05/2014 10:11:12 vorm."_s,
                           u"MM/DD/YYYY HH:MI:SS AM"_s, u"01/05/2014 10:11:12 AM"_s},
                          // A format without month names leaves the text alone.
                          {Kind::DB2, u"Mär 2014-01-05"_s, u"YYYY-MM-DD"_s, u"Mär 2014-01-05"_s},
                          {Kind::Sqlite, u"05 Mär 2014"_s, u"DD MON YYYY"_s, u"2014-03-05"_s},
                          {Kind::Sqlite, u"2014/01/05 nachm. 10:11:12"_s, u"detect per record"_s,
                           u"2014-01-05 22:11:12"_s},
                      });
}

TEST(DateFormatParserTest, CachesAreEmptiedOnRequest) {
    TDB2DateFormatParser db2(GermanLikeNames());
    EXPECT_EQ(db2.ConvertValue(u"05 Mär 2014"_s, u"DD MON YYYY"_s), u"05 mar 2014"_s);
    // The format is now known to carry local names; the next value still converts alike.
    EXPECT_EQ(db2.ConvertValue(u"06 Dez 2014"_s, u"DD MON YYYY"_s), u"06 dec 2014"_s);
    // Values still convert the same after the caches are emptied.
    db2.ResetCaches();
    EXPECT_EQ(db2.ConvertValue(u"07 Mai 2014"_s, u"DD MON YYYY"_s), u"07 may 2014"_s);
}

// Oracle replaces the word sysdate, in any letter case, with the current time written in the
// column's format. An empty format or per-record detection uses YYYY-MM-DD HH24:MI:SS.
TEST(DateFormatParserTest, OracleWritesSysdateInTheColumnFormat) {
    TOracleDateFormatParser oracle(EnglishNames());
    struct Case {
        QString Format;
        QString Pattern;
    };
    const Case cases[] = {
        {u"YYYY-MM-DD HH24:MI:SS"_s, u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s},
        {QString(), u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s},
        {u"detect per record"_s, u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"_s},
        {u"YYYY-MM-DD HH24:MI:SS.FF6"_s, u"^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{6}$"_s},
        {u"DD-MON-YYYY"_s, u"^\\d{2}-[A-Z]{3}-\\d{4}$"_s},
        {u"yyyy-mm-ddThh24:mi:ss.fffZ"_s,
         u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z$"_s},
        {u"MM/DD/YYYY HH:MI:SS AM"_s,
         u"^\\d{2}/\\d{2}/\\d{4} (0\\d|1[0-2]):\\d{2}:\\d{2} [AP]M$"_s},
    };
    for (const Case& c : cases) {
        const QString value = oracle.ConvertValue(u"SysDate"_s, c.Format);
        EXPECT_TRUE(QRegularExpression(c.Pattern).match(value).hasMatch())
            << c.Format.toStdString() << " gave " << value.toStdString();
    }
    // The value is the current time.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString now = oracle.ConvertValue(u"sysdate"_s, u"YYYY-MM-DD HH24:MI:SS"_s);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QDateTime read = QDateTime::fromString(now, u"yyyy-MM-dd HH:mm:ss"_s);
    EXPECT_TRUE(read >= before && read <= after) << now.toStdString();
    // Other kinds bind the word as it is.
    TDB2DateFormatParser db2(EnglishNames());
    // Only Oracle treats sysdate specially; DB2 passes the text through.
    EXPECT_EQ(db2.ConvertValue(u"sysdate"_s, u"YYYY-MM-DD HH24:MI:SS"_s), u"sysdate"_s);
}

TEST(DateFormatParserTest, DateExpressionsPerKind) {
    const TOracleDateFormatParser oracle(EnglishNames());
    const TDB2DateFormatParser db2(EnglishNames());
    struct Case {
        QString Format;
        TFieldType Type;
        QString Oracle;
        QString DB2;
    };
    // A DATE column with a fraction is read as a timestamp, written back without the fraction and
    // read as a date. ParamName stands where the bound value goes.
    const QString toDateOfTimestamp = u"TO_DATE(to_char(TO_TIMESTAMP(ParamName,"
                                      "'YYYY-MM-DD HH24:MI:SS.FF3'),'YYYY-MM-DD HH24:MI:SS'),"
                                      "'YYYY-MM-DD HH24:MI:SS')"_s;
    // A TIMESTAMP column keeps its FF3 format unwrapped, while a DATE column goes through the
    // wrapper.
    const Case cases[] = {
        {u"YYYY-MM-DD HH24:MI:SS"_s, ftDateTime, u"YYYY-MM-DD HH24:MI:SS"_s,
         u"YYYY-MM-DD HH24:MI:SS"_s},
        {u"YYYY-MM-DD HH24:MI:SS.FF3"_s, ftDateTime, toDateOfTimestamp,
         u"YYYY-MM-DD HH24:MI:SS.FF3"_s},
        {u"YYYY-MM-DD HH24:MI:SS.FF3"_s, ftTimeStamp, u"YYYY-MM-DD HH24:MI:SS.FF3"_s,
         u"YYYY-MM-DD HH24:MI:SS.FF3"_s},
        {u"EXCEL DATETIME"_s, ftDateTime, u"YYYY-MM-DD HH24:MI:SS"_s, u"YYYY-MM-DD HH24:MI:SS"_s},
        {u"EXCEL DATE"_s, ftDate, u"YYYY-MM-DD"_s, u"YYYY-MM-DD"_s},
        {u"EXCEL TIME"_s, ftTime, u"HH24:MI:SS"_s, u"HH24:MI:SS"_s},
        {u"YYYY-MM-DD HH24:MI:SSTZH:TZM"_s, ftDateTime,
         u"TO_DATE(to_char(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD HH24:MI:SSTZH:TZM'),"
         "'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')"_s,
         QString()},
        {u"YYYY-MM-DD HH24:MI:SSTZR"_s, ftTimeStamp,
         u"TO_TIMESTAMP(to_char(TO_TIMESTAMP_TZ(ParamName,'YYYY-MM-DD HH24:MI:SSTZH:TZM'),"
         "'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS.FF6')"_s,
         u"YYYY-MM-DD HH24:MI:SS"_s},
        {u"YYYY-MM-DD HH24:MI:SS TZR"_s, ftTimeStampOffset, u"YYYY-MM-DD HH24:MI:SS TZH:TZM"_s,
         u"YYYY-MM-DD HH24:MI:SS"_s},
        {u"ISODATE"_s, ftTimeStamp,
         u"TO_TIMESTAMP(to_char(TO_TIMESTAMP_TZ(ParamName,"
         "'YYYY-MM-DD\"T\"HH24:MI:SS.FF3TZH:TZM'),"
         "'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS.FF6')"_s,
         u"YYYY-MM-DD HH24:MI:SS.FF3"_s},
        {u"YYYY-MM-DDTHH24:MI:SS.FF3Z"_s, ftTimeStamp, u"YYYY-MM-DD\"T\"HH24:MI:SS.FF3\"Z\""_s,
         u"YYYY-MM-DD HH24:MI:SS.FF3"_s},
        {u"Auto Detect"_s, ftDateTime, u"AUTO DETECT"_s, u"AU O DETECT"_s},
        // Db2 for LUW 11.5 SQL reference, TIMESTAMP_FORMAT: the format string holds format
        // elements and the separators - . / , ' : ; and blank. Zone names are no elements (the
        // values lose them) and "_" is no separator (the values' "_" become "-").
        {u"yyyy-mm-dd hh24:mi:ss UTC"_s, ftTimeStamp, QString(), u"YYYY-MM-DD HH24:MI:SS"_s},
        {u"dy mon dd yyyy hh24:mi:ss GMTTZR"_s, ftTimeStamp, QString(),
         u"DY MON DD YYYY HH24:MI:SS"_s},
        {u"yyyy_mm_dd hh24_mi_ss"_s, ftTimeStamp, QString(), u"YYYY-MM-DD HH24-MI-SS"_s},
        {u"yyyy_mm_dd_hh24:mi:ss"_s, ftTimeStamp, QString(), u"YYYY-MM-DD-HH24:MI:SS"_s},
        // A quote in a format stays inside the SQL literal of the expression.
        {u"YYYY-MM-DD HH24:MI:SS.FF3 'x'"_s, ftDate,
         u"TO_DATE(to_char(TO_TIMESTAMP(ParamName,'YYYY-MM-DD HH24:MI:SS.FF3 ''X'''),"
         "'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')"_s,
         u"YYYY-MM-DD HH24:MI:SS.FF3 'X'"_s},
    };
    for (const Case& c : cases) {
        // An empty expected value marks the kind the case does not apply to; that kind is skipped.
        if (!c.Oracle.isEmpty()) { // empty: a DB2-only case
            EXPECT_EQ(oracle.GetDateExpression(c.Format, c.Type), c.Oracle)
                << c.Format.toStdString();
        }
        if (!c.DB2.isEmpty()) { // empty: an Oracle-only format
            EXPECT_EQ(db2.GetDateExpression(c.Format, c.Type), c.DB2) << c.Format.toStdString();
        }
    }
    const TDateFormatParser neutral(EnglishNames());
    // The base parser returns the format itself.
    EXPECT_EQ(neutral.GetDateExpression(u"yyyy-mm-dd"_s, ftDate), u"yyyy-mm-dd"_s);
    const TSqliteDateFormatParser sqlite(EnglishNames());
    // SQLite returns no expression for a date format.
    EXPECT_EQ(sqlite.GetDateExpression(u"YYYY-MM-DD"_s, ftDate), QString());
}

TEST(SqliteDateFormatParserTest, WritesIsoTextByTheFormat) {
    const QString perRecord = u"detect per record"_s;
    ExpectConversions(
        EnglishNames(),
        {
            {Kind::Sqlite, u"05/01/2014"_s, u"DD/MM/YYYY"_s, u"2014-01-05"_s},
            {Kind::Sqlite, u"05/01/2014"_s, perRecord, u"2014-05-01"_s},
            {Kind::Sqlite, u"2014-01-05 10:11:12"_s, u"YYYY-MM-DD HH24:MI:SS"_s,
             u"2014-01-05 10:11:12"_s},
            {Kind::Sqlite, u"2014-1-5 9:8:7"_s, u"YYYY-MM-DD HH24:MI:SS"_s,
             u"2014-01-05 09:08:07"_s},
            {Kind::Sqlite, u"2014-01-05T10:11:12.123456Z"_s, perRecord,
             u"2014-01-05 10:11:12.123456"_s},
            {Kind::Sqlite, u"2014-01-05 10:11:12.000"_s, u"YYYY-MM-DD HH24:MI:SS.FF3"_s,
             u"2014-01-05 10:11:12.000"_s},
            {Kind::Sqlite, u"2014-01-05 10:11:12+08:00"_s, perRecord, u"2014-01-05 10:11:12"_s},
            {Kind::Sqlite, u"Sun Jan 05 2014 10:11:12 GMT+0800"_s, perRecord,
             u"2014-01-05 10:11:12"_s},
            {Kind::Sqlite, u"ISODate(\"2014-01-05T10:11:12.123Z\")"_s, perRecord,
             u"2014-01-05 10:11:12.123"_s},
            {Kind::Sqlite, u"05-OCT-14"_s, u"DD-MON-YY"_s, u"2014-10-05"_s},
            {Kind::Sqlite, u"12/31/2014 12:00:00 AM"_s, perRecord, u"2014-12-31 00:00:00"_s},
            {Kind::Sqlite, u"12/31/2014 12:30:00 PM"_s, perRecord, u"2014-12-31 12:30:00"_s},
            {Kind::Sqlite, u"12/31/2014 01:30:00 PM"_s, perRecord, u"2014-12-31 13:30:00"_s},
            {Kind::Sqlite, u"10:11:12"_s, perRecord, u"10:11:12"_s},
            {Kind::Sqlite, u"201401"_s, perRecord, u"2014-01-01"_s},
            {Kind::Sqlite, u"20140105101112"_s, perRecord, u"2014-01-05 10:11:12"_s},
            {Kind::Sqlite, u"2014-01-05-10.11.12.123456"_s, perRecord,
             u"2014-01-05 10:11:12.123456"_s},
            {Kind::Sqlite, u"41000.5"_s, perRecord, u"2012-04-01 12:00:00"_s},
            {Kind::Sqlite, u"41000"_s, u"EXCEL DATE"_s, u"2012-04-01"_s},
            {Kind::Sqlite, u"2014-01-05"_s, u"Auto Detect"_s, u"2014-01-05"_s},
            {Kind::Sqlite, u"5 January 2014"_s, u"DD MONTH YYYY"_s, u"2014-01-05"_s},
        });
}

// A column without a format reads each value by the layout the detector finds for it. Values in
// the ISO layout skip the pattern table; a value that does not fit that layout goes through the
// whole detection. Either way the result is what translating, detecting by the table and reading
// by the found layout gives, or the same refusal; also for a locale whose month names are digits.
TEST(SqliteDateFormatParserTest, ValuesOfAColumnWithoutFormatReadAsByTheWholeDetection) {
    // Month names that are digits test that translating months cannot turn a plain ISO date into
    // something the quick path misreads.
    LocaleNames digitMonths = EnglishNames();
    digitMonths.ShortMonths = {u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s,
                               u"07"_s, u"08"_s, u"09"_s, u"10"_s, u"11"_s, u"12"_s};
    // The list mixes ISO texts the quick path may take, out-of-range dates and times, other
    // layouts, serials and a word. Each is compared with the reference pipeline.
    const QStringList values = {
        u"2014-01-05 10:11:12.123456"_s,
        u"2014-01-05 10:11:12.123"_s,
        u"2014-01-05"_s,
        u"13/01/2014"_s,
        u"05/01/2014"_s,
        u"2014-13-05 10:11:12"_s,
        u"2014-01-05 24:00:00"_s,
        u"2014-02-30"_s,
        u"2014-01-05T10:11:12Z"_s,
        u" 2014-01-05 10:11:12 "_s,
        u"2014-01-05 10:11:12.1234"_s,
        u"Jan 5, 2014"_s,
        u"20140105"_s,
        u"41000.5"_s,
        u"2014-01-05 10:11:12.12345678"_s,
        u"hello"_s,
    };
    for (const LocaleNames& names : {EnglishNames(), GermanLikeNames(), digitMonths}) {
        for (const QString& format : {QString(), u"Auto Detect"_s}) {
            TSqliteDateFormatParser parser(names);
            const TDateLocaleTranslator translator(names);
            for (const QString& value : values) {
                // The reference result translates the designators, then the months, then detects
                // by the table alone and reads the text by the found layout. nullopt means the
                // layout refuses the text.
                const QString translated =
                    translator.TranslateMonth(translator.TranslateAmPm(value));
                const std::optional<QString> expected =
                    DateLayout(parser.Detector().DetectByPatterns(translated))
                        .ToIsoText(translated);
                try {
                    const QString converted = parser.ConvertValue(value, format);
                    EXPECT_EQ(std::optional<QString>(converted), expected) << value.toStdString();
                } catch (const Exception&) {
                    // A thrown Exception is accepted only where the reference also refuses the
                    // value.
                    EXPECT_EQ(expected, std::nullopt) << value.toStdString();
                }
            }
        }
    }
    // The row that does not fit the ISO layout of its neighbours is read by its own layout.
    TSqliteDateFormatParser parser(EnglishNames());
    // A column that starts in ISO, then holds a dd/mm value, then ISO again, reads each row by its
    // own layout.
    EXPECT_EQ(parser.ConvertValue(u"2014-01-05 10:11:12.123456"_s, QString()),
              u"2014-01-05 10:11:12.123456"_s);
    EXPECT_EQ(parser.ConvertValue(u"13/01/2014"_s, QString()), u"2014-01-13"_s);
    EXPECT_EQ(parser.ConvertValue(u"2014-01-06 10:11:12.654321"_s, QString()),
              u"2014-01-06 10:11:12.654321"_s);
}

TEST(SqliteDateFormatParserTest, RefusesValuesThatDoNotFit) {
    // Each case must throw, and the message repeats the value and the format exactly as given.
    TSqliteDateFormatParser sqlite(EnglishNames());
    const struct {
        QString Value, Format;
    } cases[] = {
        {u"2014-02-30"_s, u"YYYY-MM-DD"_s},
        {u"2014-01-05 24:00:00"_s, u"YYYY-MM-DD HH24:MI:SS"_s},
        {u"2014-01-05 10:61:00"_s, u"YYYY-MM-DD HH24:MI:SS"_s},
        {u"2014-01-05 trailing"_s, u"YYYY-MM-DD"_s},
        {u"hello"_s, u"detect per record"_s},
        {u"abc"_s, u"EXCEL DATE"_s},
        {u"2014-01-05"_s, u"DD/MM/YYYY"_s},
        {u"05 Foo 2014"_s, u"DD MON YYYY"_s},
        {u"2014-01-05"_s, u"YYYY-MM-DD QQ"_s},
    };
    for (const auto& c : cases) {
        try {
            sqlite.ConvertValue(c.Value, c.Format);
            ADD_FAILURE() << c.Value.toStdString() << " as " << c.Format.toStdString();
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), u"'"_s + c.Value +
                                           u"' is not a valid date for the format '"_s + c.Format +
                                           u"'"_s);
        }
    }
}

// A matcher whose parser is set by the test and which treats only the column CREATED as a date.
class TTestMatcher : public TDateFormatMatcher {
public:
    explicit TTestMatcher(TDateFormatParser* parser) : parser_(parser) {}
    TDateFormatParser* DateFormatParser() const override { return parser_; }
    bool IsMatchEnabled() const override { return true; }
    bool IsDateField(const QString& columnName) const override {
        return columnName == u"CREATED"_s;
    }

private:
    TDateFormatParser* parser_;
};

TEST(DateFormatMatcherTest, ProposesFormatsForDateColumnsOnly) {
    TDB2DateFormatParser db2(EnglishNames());
    const SampleRows samples = {{u"1"_s, u"2014-01-05"_s}};
    // The base matcher proposes nothing.
    EXPECT_EQ(TDateFormatMatcher().Match(u"CREATED"_s, 1, samples), QString());
    EXPECT_EQ(TTestMatcher(&db2).Match(u"CREATED"_s, 1, samples), u"YYYY-MM-DD"_s);
    // A column that is not a date field gets no proposal.
    EXPECT_EQ(TTestMatcher(&db2).Match(u"ID"_s, 0, samples), QString());
    // Without a parser there is nothing to detect with, so the result is empty.
    EXPECT_EQ(TTestMatcher(nullptr).Match(u"CREATED"_s, 1, samples), QString());
}

TEST(DateFormatParserTest, KindsFindTheirParserByName) {
    // Registration must run first so that the factory knows each kind's parser class.
    RegisterDatabaseKinds();
    const struct {
        QString Kind, ClassName;
    } cases[] = {
        {u"Oracle"_s, u"TOracleDateFormatParser"_s},
        {u"DB2"_s, u"TDB2DateFormatParser"_s},
        {u"SQLite"_s, u"TSqliteDateFormatParser"_s},
    };
    for (const auto& c : cases) {
        // The kind names the database, the second argument names the role, and the third names the
        // class the result is created as.
        const auto parser = TDBObjectFactory::CreateByKey<TDateFormatParser>(
            c.Kind, u"DateFormatParser"_s, u"TDateFormatParser"_s);
        ASSERT_TRUE(parser);
        EXPECT_EQ(parser->ClassName(), c.ClassName);
        EXPECT_EQ(parser->FormatChoices().front(), u"Auto Detect"_s);
    }
}

} // namespace
} // namespace tarnwell
