/*
 * Tests the date format detector and the locale translator. The detector prepares a text (trims
 * it, upper-cases ASCII letters and strips quotes) and returns the name of the first of its 88
 * ordered pattern entries that matches, or "Cannot Detect". QuickFormat recognises common ISO-like
 * texts without the table. These tests require it to agree with DetectByPatterns, the table-only
 * path, for every text it accepts. The translator rewrites a locale's month names and AM/PM
 * designators into the English forms the patterns expect.
 */
#include "formats/DateFormatDetector.h"

#include "formats/DateLocaleTranslator.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

// One text per entry that the entry matches and no earlier entry does; the test proves the
// patterns and their order together.
const QString kTextOfEntry[88] = {
    u"05/Jan/2014:10:11:12 +0800"_s,            // 1
    u"Jan 5 2014 10:11AM"_s,                    // 2
    u"01/05/2014"_s,                            // 3
    u"2014.01.05"_s,                            // 4
    u"13/01/2014"_s,                            // 5
    u"05.01.2014"_s,                            // 6
    u"05-01-2014"_s,                            // 7
    u"05 Jan 2014"_s,                           // 8
    u"Jan 5, 2014"_s,                           // 9
    u"10:11:12"_s,                              // 10
    u"Jan 5 2014 10:11:12:123AM"_s,             // 11
    u"01-13-2014"_s,                            // 12
    u"2014/01/05"_s,                            // 13
    u"20140105"_s,                              // 14
    u"20140105101112"_s,                        // 15
    u"05 Jan 2014 10:11:12:123"_s,              // 16
    u"10:11:12:123"_s,                          // 17
    u"10:11:12 AM"_s,                           // 18
    u"2014-01-05 10:11:12"_s,                   // 19
    u"2014-01-05 10:11"_s,                      // 20
    u"20140105 10:11:12"_s,                     // 21
    u"2014-01-05 10:11:12.1"_s,                 // 22
    u"2014-01-05 10:11:12.12"_s,                // 23
    u"2014-01-05 10:11:12.123"_s,               // 24
    u"2014-01-05T10:11:12.123"_s,               // 25
    u"2014/01/05 10:11:12.123"_s,               // 26
    u"2014 01 05 10:11:12"_s,                   // 27
    u"1/5/14"_s,                                // 28
    u"14.01.05"_s,                              // 29
    u"13/01/14"_s,                              // 30
    u"05.01.99"_s,                              // 31
    u"13-01-14"_s,                              // 32
    u"05 Jan 14"_s,                             // 33
    u"Jan 5, 14"_s,                             // 34
    u"01-13-14"_s,                              // 35
    u"99/01/05"_s,                              // 36
    u"140105"_s,                                // 37
    u"201401"_s,                                // 38
    u"2014-01"_s,                               // 39
    u"01/05/14 10:11:12 AM"_s,                  // 40
    u"2014-01-05"_s,                            // 41
    u"13/01/2014 10:11:12"_s,                   // 42
    u"01.05.2014 10.11.12"_s,                   // 43
    u"2014/01/05 10:11"_s,                      // 44
    u"13/01/2014 10:11"_s,                      // 45
    u"05-JAN-14"_s,                             // 46
    u"2014/01/05 AM 10:11:12"_s,                // 47
    u"2014-01-05 AM 10:11:12"_s,                // 48
    u"2014-01-05-10.11.12.123456"_s,            // 49
    u"2014-01-05 10:11:12.123456"_s,            // 50
    u"2014-01-05 10:11:12.7654321"_s,           // 51
    u"2014-01-05 10:11:12.123456789"_s,         // 52
    u"2014-01-05 10:11:12.7654321 +08:00"_s,    // 53
    u"2014-01-05 10:11:12.123456+08:00"_s,      // 54
    u"Sun, 05 Jan 2014"_s,                      // 55
    u"Sun, 05 Jan 2014 10:11:12 +0800"_s,       // 56
    u"Sun Jan 05 2014 10:11:12 GMT+0800"_s,     // 57
    u"Sun Jan 05 10:11:12 +0800 2014"_s,        // 58
    u"ISODate(\"2014-01-05T10:11:12.123Z\")"_s, // 59
    u"2014-01-05 10:11:12+08:00"_s,             // 60
    u"2014-01-05 10:11:12Z"_s,                  // 61
    u"2014-01-05T10:11:12Z"_s,                  // 62
    u"2014-01-05T10:11:12.123Z"_s,              // 63
    u"2014-01-05T10:11:12.123456Z"_s,           // 64
    u"2014-01-05T10:11:12.123456"_s,            // 65
    u"2014-01-05T10:11:12"_s,                   // 66
    u"2014-01-05T10:11:12+08:00"_s,             // 67
    u"2014-01-05T10:11:12.123+08:00"_s,         // 68
    u"05.01.2014."_s,                           // 69
    u"05.01.2014. 10:11:12"_s,                  // 70
    u"05.01.2014 10:11:12"_s,                   // 71
    u"2014/01/05 10:11:12"_s,                   // 72
    u"01/05/14 10:11:12"_s,                     // 73
    u"14-01-05 10:11"_s,                        // 74
    u"01/05/2014 10:11:12 AM"_s,                // 75
    u"13/01/2014 10:11:12 PM"_s,                // 76
    u"01/05/14 10:11 AM"_s,                     // 77
    u"13/01/2014 10.11"_s,                      // 78
    u"2014_01_05_10:11:12"_s,                   // 79
    u"2014_01_05 10:11:12"_s,                   // 80
    u"2014_01_05 10_11_12"_s,                   // 81
    u"2014:01:05"_s,                            // 82
    u"2014:01:05 10:11:12"_s,                   // 83
    u"2014:01:05 10:11:12+08:00"_s,             // 84
    u"2014-01-05 10:11:12 UTC"_s,               // 85
    u"0.5"_s,                                   // 86
    u"41000"_s,                                 // 87
    u"41000.25"_s,                              // 88
};

// Since Detect returns the first match, entry i's text yielding FormatName(i) shows that the entry
// matches and that no earlier entry takes its text.
TEST(DateFormatDetectorTest, EveryEntryIsReachedInItsPlace) {
    const TDateFormatDetector detector;
    ASSERT_EQ(TDateFormatDetector::Count(), 88);
    for (qsizetype i = 0; i < 88; ++i) {
        EXPECT_EQ(detector.Detect(kTextOfEntry[i]), TDateFormatDetector::FormatName(i))
            << "entry " << (i + 1) << ": " << kTextOfEntry[i].toStdString();
    }
}

TEST(DateFormatDetectorTest, EntriesKeepTheirNamesAndPatterns) {
    EXPECT_EQ(TDateFormatDetector::FormatName(0), u"dd/mon/yyyy:hh24:mi:ss TZR"_s);
    EXPECT_EQ(TDateFormatDetector::FormatName(58), u"ISODate"_s);
    // The pattern is written in capitals because the subject is upper-cased before matching.
    EXPECT_EQ(TDateFormatDetector::Pattern(58), u"^ISODATE"_s);
    EXPECT_EQ(TDateFormatDetector::FormatName(87), u"Excel DateTime"_s);
    EXPECT_EQ(TDateFormatDetector::Pattern(25),
              u"^(\\d{4}).(1[0-2]|0?[0-9]).([1|2][0-9]|3[0-1]|0?[0-9])\\s+(2[0-4]|1[0-9]|0?[0-9]):"
              "([0-5]?[0-9]):(0?[0-9]|[1-5][0-9])\\.(\\d{3})$"_s);
    // No pattern occurs twice, letter case ignored.
    QStringList seen;
    for (qsizetype i = 0; i < TDateFormatDetector::Count(); ++i) {
        // Lower-casing before comparing catches patterns that differ only in letter case, which
        // would match the same upper-cased subjects.
        const QString pattern = TDateFormatDetector::Pattern(i).toLower();
        EXPECT_FALSE(seen.contains(pattern)) << pattern.toStdString();
        seen.append(pattern);
    }
}

struct TDetectCase {
    QString Text;
    QString Format;
};

TEST(DateFormatDetectorTest, DetectsTheDocumentedCases) {
    const TDateFormatDetector detector;
    // "05/01/2014" reads as mm/dd/yyyy because that entry comes before dd/mm/yyyy. dd/mm/yyyy
    // catches only a first number above 12, as "13/01/2014" does. Empty and blank texts give
    // "Cannot Detect", while a bare number such as "2014" reads as an Excel serial.
    const TDetectCase cases[] = {
        {u"2014-01-05"_s, u"yyyy-mm-dd"_s},
        {u"20140105"_s, u"yyyymmdd"_s},
        {u"2014-01-05 10:11:12"_s, u"yyyy-mm-dd hh24:mi:ss"_s},
        {u"13/01/2014"_s, u"dd/mm/yyyy"_s},
        {u"05/01/2014"_s, u"mm/dd/yyyy"_s},
        {u"1/5/14"_s, u"mm/dd/yy"_s},
        {u"2014-01-05T10:11:12.123Z"_s, u"yyyy-mm-ddThh24:mi:ss.fffZ"_s},
        {u"2014-01-05 10:11:12.7654321"_s, u"yyyy-mm-dd hh24:mi:ss.fffffff"_s},
        {u"2014-01-05 10:11:12+08:00"_s, u"yyyy-mm-dd hh24:mi:ssTZR"_s},
        {u"2014-01-05 10:11:12 UTC"_s, u"yyyy-mm-dd hh24:mi:ss UTC"_s},
        {u"Jan 5, 2014"_s, u"mon dd, yyyy"_s},
        {u"05-JAN-14"_s, u"dd-mon-yy"_s},
        {u"Sun, 05 Jan 2014"_s, u"dy, dd mon yyyy"_s},
        {u"201401"_s, u"yyyymm"_s},
        {u"41000.25"_s, u"Excel DateTime"_s},
        {u"0.5"_s, u"Excel Time"_s},
        {u"2014"_s, u"Excel Date"_s},
        {u"ISODate(\"2014-01-05T10:11:12Z\")"_s, u"ISODate"_s},
        {u"isodate(anything at all"_s, u"ISODate"_s},
        {u"hello"_s, u"Cannot Detect"_s},
        {QString(), u"Cannot Detect"_s},
        {u"   "_s, u"Cannot Detect"_s},
        // Subject preparation: trimmed, upper-cased a to z, one level of quotes removed.
        {u" \t2014-01-05\r\n"_s, u"yyyy-mm-dd"_s},
        {u"\"2014-01-05\""_s, u"yyyy-mm-dd"_s},
        {u"'2014-01-05'"_s, u"yyyy-mm-dd"_s},
        {u"2014-01-05t10:11:12z"_s, u"yyyy-mm-ddThh24:mi:ssZ"_s},
        // ASCII classes only: Arabic-Indic digits are no \d.
        {u"\u0662\u0660\u0661\u0664-01-05"_s, u"Cannot Detect"_s},
        // "[1|2]" also admits "|".
        {u"|5/01/2014"_s, u"dd/mm/yyyy"_s},
    };
    for (const TDetectCase& c : cases) {
        EXPECT_EQ(detector.Detect(c.Text), c.Format) << c.Text.toStdString();
    }
}

// The ISO texts recognised without the table get the table's answer: every field at, inside and
// beyond the limits of its pattern, every fraction length, and other separators, one piece
// changed at a time and then in random mixtures.
TEST(DateFormatDetectorTest, IsoTextsRecognisedByHandGetTheTablesAnswer) {
    // The pieces joined in order make "2014-01-05 10:11:12.123456". Each row lists alternatives
    // at, inside and beyond the limits of the pattern, and the first alternative of each row is
    // the base.
    const TDateFormatDetector detector;
    const QList<QStringList> pieces = {
        {u"2014"_s, u"0000"_s, u"9999"_s, u"201"_s, u"20145"_s},                 // year
        {u"-"_s, u"/"_s, u"."_s},                                                // separator
        {u"01"_s, u"00"_s, u"09"_s, u"10"_s, u"12"_s, u"13"_s, u"1"_s, u"99"_s}, // month
        {u"-"_s, u"/"_s, u":"_s},                                                // separator
        {u"05"_s, u"00"_s, u"29"_s, u"31"_s, u"32"_s, u"3"_s, u"40"_s},          // day
        {u" "_s, u"  "_s, u"T"_s, u"\t"_s, u"-"_s, QString()},                   // date | time
        {u"10"_s, u"00"_s, u"19"_s, u"20"_s, u"24"_s, u"25"_s, u"2"_s},          // hour
        {u":"_s, u"."_s},                                                        // separator
        {u"11"_s, u"00"_s, u"59"_s, u"60"_s, u"5"_s},                            // minute
        {u":"_s, u"."_s, QString()},                                             // separator
        {u"12"_s, u"00"_s, u"59"_s, u"60"_s, u"7"_s, QString()},                 // second
        {u".123456"_s, QString(), u"."_s, u".1"_s, u".12"_s, u".123"_s, u".1234"_s, u".12345"_s,
         u".1234567"_s, u".12345678"_s, u".123456789"_s, u".1234567890"_s, u".12a"_s, u"Z"_s,
         u"+08:00"_s, u" UTC"_s}, // fraction or suffix
    };
    // Joins the first pieceCount pieces, each taking the alternative chosen for it.
    const auto text = [&](const QList<int>& choice, int pieceCount) {
        QString result;
        for (int i = 0; i < pieceCount; ++i) {
            result += pieces[i][choice[i]];
        }
        return result;
    };
    QStringList texts;
    const QList<int> base(pieces.size(), 0);
    // 5 pieces end at the day, 9 at the minute, 11 at the second, and 12 include the fraction or
    // suffix. Each prefix is tried with one piece changed at a time.
    for (int count : {5, 9, 11, 12}) { // date only, up to minutes, seconds, fraction
        for (int piece = 0; piece < count; ++piece) {
            for (int alternative = 0; alternative < pieces[piece].size(); ++alternative) {
                QList<int> choice = base;
                choice[piece] = alternative;
                texts.append(text(choice, count));
            }
        }
    }
    // A fixed seed gives the same 3000 mixtures on every run, so a failing text can be reproduced.
    std::mt19937 random(17);
    for (int i = 0; i < 3000; ++i) {
        QList<int> choice;
        for (const QStringList& alternatives : pieces) {
            // Every piece gets a random alternative. Empty alternatives also produce texts with
            // missing separators or fields.
            choice.append(static_cast<int>(random() % static_cast<unsigned>(alternatives.size())));
        }
        texts.append(text(choice, static_cast<int>(pieces.size())));
    }
    int quick = 0;
    for (const QString& t : texts) {
        const QString byTable = detector.DetectByPatterns(t);
        // Detect may use the quick path, but its result must equal the table-only answer for every
        // text.
        EXPECT_EQ(detector.Detect(t), byTable) << t.toStdString();
        if (const QString* format = TDateFormatDetector::QuickFormat(t)) {
            ++quick;
            EXPECT_EQ(*format, byTable) << t.toStdString();
        }
    }
    // Requiring at least one quick hit stops the test from passing when the quick path never
    // answers.
    EXPECT_GT(quick, 0);
    // The forms readers write are among those recognised by hand.
    for (const QString& t : {u"2014-01-05"_s, u"2014-01-05 10:11"_s, u"2014-01-05 10:11:12"_s,
                             u"2014-01-05 10:11:12.1"_s, u"2014-01-05 10:11:12.123"_s,
                             u"2014-01-05 10:11:12.123456"_s, u"2014-01-05 10:11:12.123456789"_s}) {
        const QString* format = TDateFormatDetector::QuickFormat(t);
        ASSERT_NE(format, nullptr) << t.toStdString();
        EXPECT_EQ(*format, detector.DetectByPatterns(t));
    }
}

TEST(DateFormatDetectorTest, PreparesTheSubject) {
    // Only ASCII letters are upper-cased: "ä" keeps its case. Inner tabs and spaces remain while
    // the outer ones are trimmed.
    EXPECT_EQ(TDateFormatDetector::PrepareSubject(u"  jan 5, 2014 \u00e4\t"_s),
              u"JAN 5, 2014 \u00e4"_s);
    // Inside quotes a doubled quote becomes one, and the text after the closing quote is dropped.
    EXPECT_EQ(TDateFormatDetector::PrepareSubject(u"\"a\"\"b\" rest"_s), u"A\"B"_s);
    EXPECT_EQ(TDateFormatDetector::PrepareSubject(u"'it''s'"_s), u"IT'S"_s);
    // A single-quoted text inside double quotes loses both layers of quotes.
    EXPECT_EQ(TDateFormatDetector::PrepareSubject(u"\"'x'\""_s), u"X"_s);
}

// A locale that writes months and designators differently from English.
LocaleNames GermanLikeNames() {
    LocaleNames names;
    names.Am = u"vorm."_s;
    names.Pm = u"nachm."_s;
    names.ShortMonths = {u"Jan"_s, u"Feb"_s, u"Mär"_s, u"Apr"_s, u"Mai"_s, u"Jun"_s,
                         u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Okt"_s, u"Nov"_s, u"Dez"_s};
    names.DecimalSeparator = u',';
    return names;
}

TEST(DateLocaleTranslatorTest, TranslatesLocalMonthsAndDesignators) {
    const TDateLocaleTranslator translator(GermanLikeNames());
    // Month names are found case-sensitively; the upper-cased "MÄR" is not this locale's name.
    EXPECT_TRUE(translator.HasLocalMonth(u"05 Mär 2014"_s));
    EXPECT_FALSE(translator.HasLocalMonth(u"05 MÄR 2014"_s)); // case-sensitive
    // TranslateMonth writes the English abbreviation in lower case. MonthToNumber writes the month
    // number without a leading zero, so March becomes "3".
    EXPECT_EQ(translator.TranslateMonth(u"05 Mär 2014"_s), u"05 mar 2014"_s);
    EXPECT_EQ(translator.MonthToNumber(u"05 Mär 2014"_s), u"05 3 2014"_s);
    EXPECT_EQ(translator.MonthToNumber(u"Dez-Okt"_s), u"12-10"_s);
    // Only the first occurrence of each name.
    EXPECT_EQ(translator.TranslateMonth(u"Mai Mai"_s), u"may Mai"_s);
    EXPECT_TRUE(translator.HasLocalAmPm(u"10:11 nachm."_s));
    EXPECT_EQ(translator.TranslateAmPm(u"10:11 vorm. / 11:12 nachm."_s), u"10:11 AM / 11:12 PM"_s);
    EXPECT_EQ(translator.TranslateAmPm(u"10:11:12"_s), u"10:11:12"_s);
    // Text already in English designators holds no local designator.
    EXPECT_FALSE(translator.HasLocalAmPm(u"10:11 AM"_s));
}

TEST(DateLocaleTranslatorTest, EmptyLocaleNamesAreNeverFound) {
    LocaleNames names;
    names.ShortMonths = {u"Jan"_s};
    const TDateLocaleTranslator translator(names);
    // An empty designator would be found in any text, so empty names are never reported or
    // replaced.
    EXPECT_FALSE(translator.HasLocalAmPm(u"10:11"_s));
    EXPECT_EQ(translator.TranslateAmPm(u"10:11"_s), u"10:11"_s);
    // "Feb" is not in this one-entry month list, so it is not a local month.
    EXPECT_FALSE(translator.HasLocalMonth(u"05 Feb 2014"_s));
    // A local name that equals the English one is still rewritten to lower case.
    EXPECT_EQ(translator.TranslateMonth(u"05 Jan 2014"_s), u"05 jan 2014"_s);
}

TEST(DateLocaleTranslatorTest, TakesTheNamesFromALocale) {
    const LocaleNames c = LocaleNames::FromLocale(QLocale::c());
    EXPECT_EQ(c.Am, u"AM"_s);
    EXPECT_EQ(c.Pm, u"PM"_s);
    EXPECT_EQ(c.ShortMonths.size(), 12);
    EXPECT_EQ(c.ShortMonths.front(), u"Jan"_s);
    EXPECT_EQ(c.ShortMonths.back(), u"Dec"_s);
    EXPECT_EQ(c.DecimalSeparator, u'.');

    const LocaleNames german = LocaleNames::FromLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(german.DecimalSeparator, u',');
    ASSERT_EQ(german.ShortMonths.size(), 12);
    const QString march = german.ShortMonths[2];
    // The German March abbreviation differs from "mar". This is asserted, so the translation
    // checks below cannot pass by leaving the text unchanged.
    ASSERT_NE(march.toLower(), u"mar"_s);
    const TDateLocaleTranslator translator(german);
    EXPECT_EQ(translator.TranslateMonth(u"5 "_s + march + u" 2014"_s), u"5 mar 2014"_s);
    EXPECT_EQ(translator.MonthToNumber(u"5 "_s + march + u" 2014"_s), u"5 3 2014"_s);
}

} // namespace
} // namespace tarnwell
