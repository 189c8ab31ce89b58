/*
 * Checks small text and type helpers. They cover which field types count as LOBs, dates and
 * numbers, and which tokens mean null or empty. They also cover how a column name becomes a
 * parameter name, how milliseconds become an elapsed-time text, when the remaining-time estimate
 * is zero, how date placeholders in file names are filled, and how short kind names expand.
 */
#include "db/DBTextHelpers.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

TEST(DBTextHelpersTest, TypeGroups) {
    for (TFieldType t : {ftVarBytes, ftBlob, ftGraphic, ftOraBlob}) {
        // The binary and text LOB groups never overlap, and both count for IsLobType.
        EXPECT_TRUE(IsBinaryLobType(t) && IsLobType(t) && !IsTextLobType(t)) << t;
    }
    for (TFieldType t : {ftMemo, ftFmtMemo, ftOraClob, ftWideMemo}) {
        EXPECT_TRUE(IsTextLobType(t) && IsLobType(t) && !IsBinaryLobType(t)) << t;
    }
    // ftBytes is not a LOB, although ftVarBytes is.
    EXPECT_FALSE(IsLobType(ftBytes));
    for (TFieldType t : {ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset}) {
        EXPECT_TRUE(IsDateTimeType(t)) << t;
    }
    EXPECT_FALSE(IsDateTimeType(ftOraTimeStamp));
    for (TFieldType t : {ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc,
                         ftLargeint, ftShortint}) {
        EXPECT_TRUE(IsNumberType(t)) << t;
    }
    // ftFMTBcd, ftLongWord, ftByte, ftExtended and ftSingle are pinned as non-numbers, although
    // ftBCD and ftWord are numbers.
    for (TFieldType t : {ftFMTBcd, ftLongWord, ftByte, ftExtended, ftSingle, ftString}) {
        EXPECT_FALSE(IsNumberType(t)) << t;
    }
}

TEST(DBTextHelpersTest, TokensAndTypeTexts) {
    EXPECT_TRUE(IsNullWord(u"null"_s));
    EXPECT_TRUE(IsNullWord(u"(null)"_s));
    // The match is case-sensitive: upper-case NULL is no null word.
    EXPECT_FALSE(IsNullWord(u"NULL"_s));
    for (const QString& t : {u""_s, u"-"_s, u"--"_s, u"N/A"_s, u"n/a"_s}) {
        EXPECT_TRUE(IsEmptyToken(t)) << t.toStdString();
    }
    EXPECT_FALSE(IsEmptyToken(u"---"_s));
    EXPECT_FALSE(IsEmptyToken(u" "_s));
    EXPECT_TRUE(IsVarcharTypeText(u"varchar2(20)"_s));
    EXPECT_FALSE(IsVarcharTypeText(u"VARCHAR(20)"_s));
    // Only lower-case type texts with a length in parentheses count as varchar.
    EXPECT_FALSE(IsVarcharTypeText(u"varchar"_s));
}

TEST(DBTextHelpersTest, ColumnParamNames) {
    // Every name gets "p_". Punctuation and blanks become "_", line breaks are dropped, and text
    // from "/" on is cut. The result is kept to 28 characters before "_0" is added: "p_" plus 26
    // letters fills them, so "0123" is lost. The punctuation case ends "m_" plus "_0", giving the
    // double underscore.
    const std::pair<QString, QString> cases[] = {
        {u"NAME"_s, u"p_NAME_0"_s},
        {u"First Name"_s, u"p_First_Name_0"_s},
        {u"a.b-c:d\"e\\f?g|h`i~j!k@l#m$n%o^p&q*r(s)t[u]v<w>x'y"_s,
         u"p_a_b_c_d_e_f_g_h_i_j_k_l_m__0"_s},
        {u"line\r\nbreak"_s, u"p_linebreak_0"_s},
        {u"before/after"_s, u"p_before_0"_s},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s, u"p_ABCDEFGHIJKLMNOPQRSTUVWXYZ_0"_s},
    };
    for (const auto& [column, param] : cases) {
        EXPECT_EQ(ColumnParamName(column), param) << column.toStdString();
    }
}

TEST(DBTextHelpersTest, ElapsedTimeRoundsSecondsWithoutCarrying) {
    // The input is milliseconds: 3725000 ms is 3725 s, which is 1 h 2 min 5 s.
    EXPECT_EQ(ElapsedTimeText(3725000), u"01:02:05"_s);
    // 59600 ms rounds to 60 s without carrying into the minutes, hence "00:00:60".
    EXPECT_EQ(ElapsedTimeText(59600), u"00:00:60"_s);
    EXPECT_EQ(ElapsedTimeText(0), u"00:00:00"_s);
    // 400000000 ms is 400000 s, which is 111 h 6 min 40 s, so hours may take more than two digits.
    EXPECT_EQ(ElapsedTimeText(400000000), u"111:06:40"_s);
    EXPECT_DOUBLE_EQ(RemainingTimeEstimate(10.0, 1.0, 4.0), 30.0);
    // A zero in either of the last two arguments gives an estimate of 0.
    EXPECT_DOUBLE_EQ(RemainingTimeEstimate(10.0, 0.0, 4.0), 0.0);
    EXPECT_DOUBLE_EQ(RemainingTimeEstimate(10.0, 1.0, 0.0), 0.0);
}

TEST(DBTextHelpersTest, DatePlaceholdersAndKindNames) {
    EXPECT_EQ(ReplaceDatePlaceholders(u"plain.sql"_s), u"plain.sql"_s);
    // #YYYY#, #mm#, #dd#, #hh#, #MI# and #ss# become digits of the current date and time. Only the
    // shape and the year are checked, since the time moves.
    const QString replaced = ReplaceDatePlaceholders(u"out_#YYYY##mm##dd#_#hh##MI##ss#.sql"_s);
    EXPECT_TRUE(QRegularExpression(u"^out_\\d{8}_\\d{6}\\.sql$"_s).match(replaced).hasMatch())
        << replaced.toStdString();
    EXPECT_TRUE(replaced.startsWith(u"out_"_s + QString::number(QDate::currentDate().year())));
    EXPECT_EQ(LongKindName(u"Ora"_s), u"Oracle"_s);
    EXPECT_EQ(LongKindName(u"PG"_s), u"Postgres"_s);
    EXPECT_EQ(LongKindName(u"Mdb"_s), u"Access"_s);
    // A name with no longer form, such as DB2, comes back unchanged.
    EXPECT_EQ(LongKindName(u"DB2"_s), u"DB2"_s);
}

} // namespace
} // namespace tarnwell
