#include "io/SqlCreator.h"

#include "app/DBKinds.h"
#include "base/Exception.h"
#include "io/TableStruct.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

class SqlCreatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDatabaseKinds(); }

    // A destination S.T of the kind with the columns (name, type) and load type.
    void Describe(const QString& kind, const QList<std::pair<QString, TFieldType>>& columns,
                  LoadType loadType = LoadType::Append, const QString& key = QString()) {
        struct_.Clear();
        struct_.SetDBType(kind);
        struct_.SetSchema(u"S"_s);
        struct_.SetTable(u"T"_s);
        struct_.SetLoadType(loadType);
        struct_.SetUpdateKey(key);
        QStringList names;
        for (const auto& [name, type] : columns) {
            names.append(name);
            if (type != ftUnknown) {
                struct_.SetFieldType(name, type);
            }
        }
        struct_.SetFieldNames(names);
        creator_.SetTableStruct(&struct_);
    }

    TTableStruct struct_;
    TSqlCreator creator_;
};

TEST_F(SqlCreatorTest, StatementsOfEachLoadTypeAreSpelledExactly) {
    Describe(u"DB2"_s, {{u"ID"_s, ftUnknown}, {u"NAME"_s, ftUnknown}}, LoadType::Update, u"ID"_s);
    EXPECT_EQ(creator_.BuildStatement(), u"update \"S\".\"T\" set \"NAME\"=:p_NAME_0\r\n"
                                         u"where \"ID\"=:p_ID_0 "_s);
    struct_.SetLoadType(LoadType::Append);
    EXPECT_EQ(creator_.BuildStatement(), u"insert into \"S\".\"T\" (\"ID\",\"NAME\") \r\n"
                                         u"  values (:p_ID_0,:p_NAME_0) "_s);
    EXPECT_EQ(creator_.BuildTruncate(), u"truncate table \"S\".\"T\""_s);
    EXPECT_EQ(creator_.BuildDelete(), u"delete from \"S\".\"T\""_s);
}

TEST_F(SqlCreatorTest, UpdateKeyThatNamesNoColumnIsRefused) {
    for (const LoadType loadType : {LoadType::Update, LoadType::Upsert}) {
        Describe(u"DB2"_s, {{u"ID"_s, ftInteger}, {u"NAME"_s, ftString}}, loadType, u"CODE"_s);
        try {
            creator_.BuildStatement();
            ADD_FAILURE() << "no error for load type " << LoadTypeName(loadType).toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message().contains(u"\"CODE\""_s)) << error.Message().toStdString();
        }
    }
}

TEST_F(SqlCreatorTest, CompositeUpdateKeyMatchesEveryColumnItNames) {
    const QList<std::pair<QString, TFieldType>> columns = {
        {u"REGION"_s, ftString}, {u"ID"_s, ftInteger}, {u"AMOUNT"_s, ftInteger}};
    Describe(u"DB2"_s, columns, LoadType::Update, u"region, ID"_s);
    EXPECT_EQ(creator_.KeyColumns(), (QList<int>{0, 1}));
    EXPECT_EQ(creator_.BuildStatement(), u"update \"S\".\"T\" set \"AMOUNT\"=:p_AMOUNT_0\r\n"
                                         u"where \"REGION\"=:p_REGION_0 and \"ID\"=:p_ID_0 "_s);
    // The upsert takes the same keys and the destination's types.
    struct_.SetLoadType(LoadType::Upsert);
    struct_.DBTypes().SetValue(u"REGION"_s, u"char(2)"_s);
    struct_.DBTypes().SetValue(u"ID"_s, u"integer"_s);
    struct_.DBTypes().SetValue(u"AMOUNT"_s, u"integer"_s);
    const QString upsert = creator_.BuildStatement();
    EXPECT_TRUE(upsert.contains(u"\r\nON tab.\"REGION\" = src.\"REGION\" AND tab.\"ID\" = "
                                u"src.\"ID\"\r\n"_s))
        << upsert.toStdString();
    EXPECT_TRUE(upsert.contains(u"CAST(:p_ID_0 AS INTEGER)"_s)) << upsert.toStdString();

    // A column whose name holds a comma is one key, as before.
    Describe(u"DB2"_s, {{u"A,B"_s, ftString}, {u"C"_s, ftString}}, LoadType::Update, u"a,b"_s);
    EXPECT_EQ(creator_.BuildStatement(),
              u"update \"S\".\"T\" set \"C\"=:p_C_0\r\nwhere \"A,B\"=:p_A_B_0 "_s);

    // Each name of the key must be a column; a key that leaves nothing to update is refused.
    const struct {
        const char16_t* Key;
        const char16_t* Message;
    } refusals[] = {
        {u"region,code",
         u"The update key \"code\" is not a column of \"S\".\"T\": load type Update needs a key "
         u"column."},
        {u" , ",
         u"The update key \" , \" is not a column of \"S\".\"T\": load type Update needs a key "
         u"column."},
        {u"region,id,amount",
         u"Load type Update of \"S\".\"T\" has no column to update besides the key."},
    };
    for (const auto& refusal : refusals) {
        Describe(u"DB2"_s, columns, LoadType::Update, QString::fromUtf16(refusal.Key));
        try {
            creator_.BuildStatement();
            ADD_FAILURE() << "no error for the key "
                          << QString::fromUtf16(refusal.Key).toStdString();
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf16(refusal.Message));
        }
    }
}

TEST_F(SqlCreatorTest, ParameterNamesAreCleanedAndMadeUnique) {
    const QString thirty = u"A23456789012345678901234567"_s; // "p_" + 27 + "_0" = 31 > 28 cut
    Describe(u"DB2"_s, {{u"Order Date"_s, ftUnknown},
                        {u"Order-Date"_s, ftUnknown},
                        {u"Order.Date"_s, ftUnknown},
                        {u"a/b"_s, ftUnknown},
                        {u"it's\r\n"_s, ftUnknown},
                        {u"a,b+c=d;e"_s, ftUnknown},
                        {thirty, ftUnknown},
                        {thirty + u"x"_s, ftUnknown},
                        {thirty + u"y"_s, ftUnknown}});
    creator_.Prepare();
    const QString head = (u"p_"_s + thirty).left(26);
    const QStringList expected = {u"p_Order_Date_0"_s,
                                  u"p_Order_Date_0_001"_s,
                                  u"p_Order_Date_0_001_001"_s,
                                  u"p_a_0"_s,
                                  u"p_it_s_0"_s,
                                  u"p_a_b_c_d_e_0"_s,
                                  (u"p_"_s + thirty).left(28) + u"_0"_s,
                                  head + u"_001"_s,
                                  head + u"_002"_s};
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(creator_.ParamNameOf(i), expected[i]) << i;
    }
}

TEST_F(SqlCreatorTest, DateExpressionsWrapTheParameter) {
    Describe(u"DB2"_s, {{u"X"_s, ftTimeStamp}, {u"Y"_s, ftDate}});
    struct_.DateFormats().SetValue(u"X"_s, u"YYYY-MM-DD HH24:MI:SS"_s);
    struct_.DateFormats().SetValue(u"Y"_s, u"YYYY'MM"_s);
    const QString statement = creator_.BuildStatement();
    EXPECT_TRUE(statement.contains(u"TIMESTAMP_FORMAT(:p_X_0,'YYYY-MM-DD HH24:MI:SS')"_s))
        << statement.toStdString();
    // The format stands in a string literal: its apostrophes are doubled.
    EXPECT_TRUE(statement.contains(u"TIMESTAMP_FORMAT(:p_Y_0,'YYYY''MM')"_s))
        << statement.toStdString();
    const QString nulled = creator_.SetValue(statement, 0, u"0000-00-00 00:00:00.0"_s);
    EXPECT_TRUE(nulled.contains(u"values (null,DATE(TIMESTAMP_FORMAT(:p_Y_0,"_s))
        << nulled.toStdString();
    const QString dated = creator_.SetValue(statement, 0, u"2024-02-29 13:14:15"_s);
    EXPECT_TRUE(
        dated.contains(u"TIMESTAMP_FORMAT('2024-02-29 13:14:15','YYYY-MM-DD HH24:MI:SS')"_s))
        << dated.toStdString();
}

// Db2 for LUW 11.5 SQL reference, TIMESTAMP_FORMAT: the result is a TIMESTAMP; the DATE and TIME
// scalar functions make it the value of a DATE or TIME column (assigning a timestamp to them is
// not portable). Time stamp columns take the function's result as it is.
TEST_F(SqlCreatorTest, DB2DateAndTimeColumnsTakeTheDateOrTimeOfTheTimestamp) {
    Describe(u"DB2"_s, {{u"D"_s, ftDate}, {u"T"_s, ftTime}, {u"S"_s, ftTimeStamp}});
    struct_.DateFormats().SetValue(u"D"_s, u"YYYY-MM-DD"_s);
    struct_.DateFormats().SetValue(u"T"_s, u"HH24:MI:SS"_s);
    struct_.DateFormats().SetValue(u"S"_s, u"YYYY-MM-DD HH24:MI:SS.FF3"_s);
    const QString statement = creator_.BuildStatement();
    EXPECT_TRUE(statement.contains(u"values (DATE(TIMESTAMP_FORMAT(:p_D_0,'YYYY-MM-DD')),"
                                   "TIME(TIMESTAMP_FORMAT(:p_T_0,'HH24:MI:SS')),"
                                   "TIMESTAMP_FORMAT(:p_S_0,'YYYY-MM-DD HH24:MI:SS.FF3'))"_s))
        << statement.toStdString();
}

// Oracle's current-date function, in any letter case, replaces the whole date expression; on
// every other kind it is a value like any other.
TEST_F(SqlCreatorTest, TheCurrentDateFunctionReplacesTheDateExpression) {
    for (const char* kind : {"Oracle", "DB2"}) {
        Describe(QLatin1String(kind), {{u"D"_s, ftDateTime}});
        struct_.DateFormats().SetValue(u"D"_s, u"YYYY-MM-DD HH24:MI:SS"_s);
        const QString statement = creator_.BuildStatement();
        const SqlLiteral now = creator_.LiteralOf(0, u" SysDate "_s);
        if (kind == std::string_view("Oracle")) {
            EXPECT_EQ(now.Text, u"sysdate"_s);
            EXPECT_TRUE(now.WholeExpression);
        } else {
            EXPECT_EQ(now.Text, u"' SysDate '"_s);
            EXPECT_FALSE(now.WholeExpression);
        }
    }
}

// PostgreSQL takes booleans as True and False, every other kind as 1 and 0.
TEST_F(SqlCreatorTest, BooleanLiteralsOfEachKind) {
    const struct {
        const char* Kind;
        QString True;
        QString False;
    } cases[] = {
        {"PostgreSQL", u"True"_s, u"False"_s}, {"SQLite", u"1"_s, u"0"_s}, {"DB2", u"1"_s, u"0"_s}};
    for (const auto& c : cases) {
        Describe(QLatin1String(c.Kind), {{u"F"_s, ftBoolean}});
        creator_.BuildStatement();
        EXPECT_EQ(creator_.LiteralOf(0, u"yes"_s).Text, c.True) << c.Kind;
        EXPECT_EQ(creator_.LiteralOf(0, u"0"_s).Text, c.False) << c.Kind;
    }
}

// One value of one column type and the literal that replaces its parameter.
struct TLiteralCase {
    TFieldType Type;
    QString Value;
    QString Literal;
};

TEST_F(SqlCreatorTest, ValuesBecomeLiterals) {
    const TLiteralCase cases[] = {
        {ftString, u"O'Brien"_s, u"'O''Brien'"_s},
        {ftString, u"null"_s, u"null"_s},
        {ftString, u"x', (select 1)) --"_s, u"'x'', (select 1)) --'"_s},
        {ftString, u"a'&b"_s, u"'a''&b'"_s}, // every character is data, "'&" included
        {ftInteger, u"NumberInt(5)"_s, u"5"_s},
        {ftInteger, u"N/A"_s, u"null"_s},
        {ftInteger, u"--"_s, u"null"_s},
        {ftFloat, u"1,5"_s, u"1.5"_s},
        // SQLite reads a bare number as a double: more digits than it keeps go as text, which
        // a text column keeps whole, as it keeps the bound value.
        {ftBCD, u"12345678901234567890.123456789"_s, u"'12345678901234567890.123456789'"_s},
        {ftBCD, u"1.5e3"_s, u"1500"_s},
        {ftFloat, u"Infinity"_s, u"9e999"_s},
        {ftFloat, u"-inf"_s, u"-9e999"_s},
        {ftBlob, u"00FF"_s, u"X'00FF'"_s},
        {ftString, u"a"_s + QChar(0) + u"b'"_s, u"('a'||char(0)||'b''')"_s},
        {ftLargeint, u"9223372036854775807"_s, u"9223372036854775807"_s},
        // Never SQL: what is no number is quoted, so the database rejects it.
        {ftInteger, u"1); drop table t; --"_s, u"'-1); drop table t;'"_s},
        {ftBoolean, u"1"_s, u"1"_s},
        {ftBoolean, QString(), u"null"_s},
        // Any number, non-zero meaning true, as the database writer reads it.
        {ftBoolean, u"1.5"_s, u"1"_s},
        {ftBoolean, u"2147483648"_s, u"1"_s},
        {ftBoolean, u"0.0"_s, u"0"_s},
        {ftBoolean, u"yes"_s, u"1"_s},
        {ftBoolean, u"False"_s, u"0"_s},
        {ftBoolean, u"N/A"_s, u"null"_s},
        {ftBoolean, u"null"_s, u"null"_s},
        {ftDateTime, u"N/A"_s, u"null"_s},
        {ftDateTime, u"2024-01-02 03:04:05"_s, u"'2024-01-02 03:04:05'"_s},
    };
    for (const TLiteralCase& c : cases) {
        Describe(u"SQLite"_s, {{u"C"_s, c.Type}});
        const QString statement = creator_.BuildStatement();
        EXPECT_EQ(creator_.SetValue(statement, 0, c.Value),
                  u"insert into \"S\".\"T\" (\"C\") \r\n  values ("_s + c.Literal + u") "_s)
            << FieldTypeName(c.Type).toStdString() << " " << c.Value.toStdString();
    }
}

// Binary values, infinities, NaN, U+0000 and dates in each dialect's own form, or refused (an
// empty literal) where the dialect's database cannot keep the value.
TEST_F(SqlCreatorTest, EachDialectWritesItsOwnLiteralOrRefusesTheValue) {
    const struct {
        const char* Kind;
        TFieldType Type;
        QString Value;
        QString Literal;
    } cases[] = {
        {"SQLite", ftBlob, u"00ff80"_s, u"X'00FF80'"_s},
        {"PostgreSQL", ftBlob, u"00FF80"_s, u"'\\x00FF80'::bytea"_s},
        {"DB2", ftBlob, u"00FF80"_s, u"BLOB(X'00FF80')"_s},
        {"Oracle", ftBlob, u"00FF80"_s, u"HEXTORAW('00FF80')"_s},
        {"PostgreSQL", ftBlob, QString(), u"'\\x'::bytea"_s},
        {"PostgreSQL", ftFloat, u"inf"_s, u"'Infinity'"_s},
        {"PostgreSQL", ftFloat, u"-Infinity"_s, u"'-Infinity'"_s},
        {"PostgreSQL", ftFloat, u"NaN"_s, u"'NaN'"_s},
        {"SQLite", ftFloat, u"NaN"_s, QString()},
        {"DB2", ftFloat, u"inf"_s, QString()},
        {"Oracle", ftFloat, u"-inf"_s, QString()},
        {"PostgreSQL", ftString, u"nul"_s + QChar(0), QString()},
        {"DB2", ftString, u"nul"_s + QChar(0), QString()},
        {"PostgreSQL", ftString, QChar(0xFEFF) + u"bom"_s, QString()},
        {"SQLite", ftString, QChar(0xFEFF) + u"bom"_s, u"'"_s + QChar(0xFEFF) + u"bom'"_s},
        {"PostgreSQL", ftFMTBcd, u"6.384357909603948e+28"_s, u"63843579096039480000000000000"_s},
        {"PostgreSQL", ftFMTBcd, u"-25E-3"_s, u"-0.025"_s},
        // Dates: the instant kept by a column with a zone, cut (never rounded) to the digits the
        // database keeps, "infinity" and BC dates only where the database holds them.
        {"PostgreSQL", ftTimeStampOffset, u"2024-06-01T12:00:00-08:00"_s,
         u"'2024-06-01 12:00:00-08:00'"_s},
        {"PostgreSQL", ftTimeStamp, u"9999-12-31 23:59:59.999999999"_s,
         u"'9999-12-31 23:59:59.999999'"_s},
        {"SQLite", ftTimeStamp, u"9999-12-31 23:59:59.999999999"_s,
         u"'9999-12-31 23:59:59.999999999'"_s},
        {"SQLite", ftTimeStamp, u"2024-06-01 12:00:00+05:30"_s, u"'2024-06-01 12:00:00+05:30'"_s},
        {"PostgreSQL", ftTimeStamp, u"2024-06-01 12:00:00+05:30"_s, QString()},
        {"PostgreSQL", ftDate, u"infinity"_s, u"'infinity'"_s},
        {"PostgreSQL", ftDate, u"0044-03-15 BC"_s, u"'0044-03-15 BC'"_s},
        {"SQLite", ftDate, u"-infinity"_s, QString()},
        {"SQLite", ftDate, u"0044-03-15 BC"_s, QString()},
    };
    for (const auto& c : cases) {
        Describe(QLatin1String(c.Kind), {{u"C"_s, c.Type}});
        creator_.BuildStatement();
        const std::string name = std::string(c.Kind) + " " + c.Value.toStdString();
        if (c.Literal.isEmpty()) {
            EXPECT_THROW(creator_.LiteralOf(0, c.Value), Exception) << name;
            continue;
        }
        try {
            EXPECT_EQ(creator_.LiteralOf(0, c.Value).Text, c.Literal) << name;
        } catch (const Exception& error) {
            ADD_FAILURE() << name << ": " << error.Message().toStdString();
        }
    }
}

// A value with an offset into a column without a zone keeps its wall-clock time only where the
// column's date format names a zone element, with one warning line for the column.
TEST_F(SqlCreatorTest, AnOffsetIsDroppedOnlyWhereTheFormatNamesAZone) {
    Describe(u"PostgreSQL"_s, {{u"D"_s, ftTimeStamp}});
    struct_.DateFormats().SetValue(u"D"_s, u"YYYY-MM-DD HH24:MI:SSTZH:TZM"_s);
    creator_.BuildStatement();
    const test::TLogCapture log;
    EXPECT_EQ(creator_.LiteralOf(0, u"2024-06-01 12:00:00+05:30"_s).Text,
              u"'2024-06-01 12:00:00'"_s);
    EXPECT_EQ(creator_.LiteralOf(0, u"2024-06-02 12:00:00-01:00"_s).Text,
              u"'2024-06-02 12:00:00'"_s);
    EXPECT_EQ(log.Lines().filter(u"keeps no time zone"_s).size(), 1)
        << log.Lines().join(u'\n').toStdString();
}

TEST_F(SqlCreatorTest, ABooleanThatIsNoNumberOrWordIsRefused) {
    Describe(u"DB2"_s, {{u"F"_s, ftBoolean}});
    creator_.Prepare();
    for (const QString& text : {u"maybe"_s, u"1.5.5"_s}) {
        try {
            creator_.LiteralOf(0, text);
            ADD_FAILURE() << text.toStdString() << " accepted";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), u"'"_s + text + u"' is not a valid integer value"_s);
        }
    }
    struct_.NullTexts().SetValue(u"F"_s, u"none"_s);
    creator_.Prepare();
    EXPECT_EQ(creator_.LiteralOf(0, u"NONE"_s).Text, u"null"_s);
}

TEST_F(SqlCreatorTest, NullTextInAnyCaseGivesNullForEveryKindOfColumn) {
    Describe(u"DB2"_s, {{u"D"_s, ftTimeStamp}, {u"N"_s, ftInteger}, {u"S"_s, ftString}});
    struct_.DateFormats().SetValue(u"D"_s, u"YYYY-MM-DD HH24:MI:SS"_s);
    for (const QString& column : {u"D"_s, u"N"_s, u"S"_s}) {
        struct_.NullTexts().SetValue(column, u"none"_s);
    }
    const TSqlCreator::Template statement(creator_, creator_.BuildStatement());
    const QString filled =
        statement.Fill({creator_.LiteralOf(0, u"NONE"_s), creator_.LiteralOf(1, u"None"_s),
                        creator_.LiteralOf(2, u"none"_s)});
    EXPECT_EQ(filled,
              u"insert into \"S\".\"T\" (\"D\",\"N\",\"S\") \r\n  values (null,null,null) "_s);
    EXPECT_TRUE(creator_.MatchesNullText(u"s"_s, u"NoNe"_s));
    EXPECT_FALSE(creator_.MatchesNullText(u"S"_s, u"no"_s));
}

TEST_F(SqlCreatorTest, OnePassKeepsAValueHoldingAnotherParameterInsideItsQuotes) {
    Describe(u"SQLite"_s, {{u"A"_s, ftString}, {u"B"_s, ftString}, {u"C"_s, ftString}});
    const TSqlCreator::Template statement(creator_, creator_.BuildStatement());
    // C has no value (the reader has fewer columns): null, never a leftover marker.
    const QString filled =
        statement.Fill({creator_.LiteralOf(0, u":p_B_0"_s), creator_.LiteralOf(1, u"b"_s)});
    EXPECT_EQ(filled,
              u"insert into \"S\".\"T\" (\"A\",\"B\",\"C\") \r\n  values (':p_B_0','b',null) "_s);
    EXPECT_EQ(statement.Fill({creator_.LiteralOf(0, std::nullopt), creator_.LiteralOf(1, u""_s),
                              creator_.LiteralOf(2, u"c"_s)}),
              u"insert into \"S\".\"T\" (\"A\",\"B\",\"C\") \r\n  values (null,'','c') "_s);
}

TEST_F(SqlCreatorTest, QuotedNamesAndPutInValuesAreNeverTakenForParameters) {
    // A column whose name holds another column's parameter.
    Describe(u"SQLite"_s, {{u"note:p_B_0"_s, ftString}, {u"B"_s, ftString}});
    const QString statement = creator_.BuildStatement();
    const QString hostile = u"x\") select 1; drop table t; --"_s;
    EXPECT_EQ(TSqlCreator::Template(creator_, statement)
                  .Fill({creator_.LiteralOf(0, u"a"_s), creator_.LiteralOf(1, hostile)}),
              u"insert into \"S\".\"T\" (\"note:p_B_0\",\"B\") \r\n"
              u"  values ('a','x\") select 1; drop table t; --') "_s);
    // Column by column: a value holding the next column's parameter stays text.
    Describe(u"SQLite"_s, {{u"A"_s, ftString}, {u"B"_s, ftString}});
    const QString first = creator_.SetValue(creator_.BuildStatement(), 0, u":p_B_0"_s);
    EXPECT_EQ(creator_.SetValue(first, 1, u"x'); drop table t; --"_s),
              u"insert into \"S\".\"T\" (\"A\",\"B\") \r\n"
              u"  values (':p_B_0','x''); drop table t; --') "_s);
}

TEST_F(SqlCreatorTest, ALaterNumberThatReadsDifferentlyIsRefusedNotRewritten) {
    // The first value, then later values with what they become ("!" for refused).
    const struct {
        QString First;
        QList<std::pair<QString, QString>> Later;
    } cases[] = {
        {u"1,5"_s, {{u"2,5"_s, u"2.5"_s}, {u"100"_s, u"100"_s}, {u"1234.56"_s, u"!"_s}}},
        {u"7FFF"_s, {{u"A0"_s, u"160"_s}, {u"100"_s, u"!"_s}}},
        {u"5"_s, {{u"1,5"_s, u"!"_s}, {u"x)"_s, u"'x)'"_s}}},
    };
    for (const auto& c : cases) {
        Describe(u"DB2"_s, {{u"N"_s, ftFloat}});
        creator_.Prepare();
        creator_.LiteralOf(0, c.First);
        for (const auto& [value, expected] : c.Later) {
            if (expected == u"!"_s) {
                EXPECT_THROW(creator_.LiteralOf(0, value), Exception) << value.toStdString();
            } else {
                EXPECT_EQ(creator_.LiteralOf(0, value).Text, expected) << value.toStdString();
            }
        }
    }
}

// Once a column reads as plain numbers, later plain numbers pass as they are and everything else
// still goes through the detection and the rewriting: for a parameter and for a literal.
TEST_F(SqlCreatorTest, NumbersAfterAPlainFirstValueReadAsOnTheirOwn) {
    const struct {
        QString Value;
        QString ForParameter; // "!" for refused
    } cases[] = {
        {u"-7"_s, u"-7"_s},
        {u"+3.25"_s, u"+3.25"_s},
        {u".5"_s, u".5"_s},
        {u"5."_s, u"5."_s},
        {u"12345678901234567890123456789.123456789"_s,
         u"12345678901234567890123456789.123456789"_s},
        {u"1,234"_s, u"1234"_s},
        {u" 42 "_s, u"42"_s},
        {u"'12'"_s, u"12"_s},
        {u"1E5"_s, u"!"_s}, // hexadecimal on its own: 485
        {u"1,5"_s, u"!"_s}, // a decimal comma on its own: 1.5
        {u"12-"_s, u"!"_s}, // a trailing minus on its own: -12
        {u"1.2.3"_s, u"1.2.3"_s},
        {u"abc"_s, u"abc"_s},
    };
    Describe(u"DB2"_s, {{u"N"_s, ftFloat}});
    creator_.Prepare();
    ASSERT_EQ(creator_.ParseNumber(0, u"100.5"_s, u"DB"_s), u"100.5"_s);
    for (const auto& c : cases) {
        if (c.ForParameter == u"!"_s) {
            EXPECT_THROW(creator_.ParseNumber(0, c.Value, u"DB"_s), Exception)
                << c.Value.toStdString();
        } else {
            EXPECT_EQ(creator_.ParseNumber(0, c.Value, u"DB"_s), c.ForParameter)
                << c.Value.toStdString();
        }
    }
}

TEST_F(SqlCreatorTest, ColumnsThatDifferOnlyInCaseAreRefused) {
    Describe(u"DB2"_s, {{u"Id"_s, ftInteger}, {u"ID"_s, ftString}}, LoadType::Update, u"ID"_s);
    try {
        creator_.BuildStatement();
        ADD_FAILURE() << "case twins accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), u"Columns \"Id\" and \"ID\" of \"S\".\"T\" differ only in "
                                   u"letter case and cannot be told apart."_s);
    }
}

TEST_F(SqlCreatorTest, DateNullTokens) {
    for (const QString& token : {u""_s, u"-"_s, u"--"_s, u"null"_s, u"n/a"_s, u"N/A"_s,
                                 u"1899-12-31"_s, u"1900-01-01 00:00:00"_s,
                                 u"0000-00-00 00:00:00.0"_s, u"00-00-0000"_s, u"0/0/0 0:0:0.0"_s}) {
        EXPECT_TRUE(TSqlCreator::IsDateNullToken(token)) << token.toStdString();
    }
    for (const QString& value : {u"NULL"_s, u"1899-12-30 00:00:00"_s, u" -"_s}) {
        EXPECT_FALSE(TSqlCreator::IsDateNullToken(value)) << value.toStdString();
    }
}

} // namespace
} // namespace tarnwell
