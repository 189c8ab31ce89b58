#include "access/Connection.h"
#include "base/Exception.h"
#include "db/DB2DBHelper.h"
#include "db/OracleDBHelper.h"
#include "db/PostgresDBHelper.h"
#include "db/SqliteDBHelper.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

const QStringList kColumns = {u"ID"_s, u"NAME"_s, u"CREATED"_s};
const QStringList kValues = {u":p_ID_0"_s, u":p_NAME_0"_s, u"to_date('2024-01-02','yyyy-mm-dd')"_s};

TEST(DBHelperTest, OracleUpsertLeavesTheKeyOutOfTheUpdate) {
    const TOracleDBHelper oracle;
    EXPECT_EQ(oracle.GetUpsertSql(u"SCOTT"_s, u"EMP"_s, kValues, kColumns, {u"NAME"_s}, {}),
              u"MERGE INTO \"SCOTT\".\"EMP\" USING dual ON (\"NAME\"=:p_NAME_0)\r\n"
              "WHEN MATCHED THEN UPDATE SET "
              "\"ID\"=:p_ID_0,\"CREATED\"=to_date('2024-01-02','yyyy-mm-dd')\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\",\"CREATED\")\r\n"
              "VALUES (:p_ID_0,:p_NAME_0,to_date('2024-01-02','yyyy-mm-dd'))"_s);
    // The key last: the update list still has no trailing comma.
    EXPECT_EQ(
        oracle.GetUpsertSql(QString(), u"T"_s, {u"1"_s, u"2"_s}, {u"A"_s, u"K"_s}, {u"K"_s}, {}),
        u"MERGE INTO \"T\" USING dual ON (\"K\"=2)\r\n"
        "WHEN MATCHED THEN UPDATE SET \"A\"=1\r\n"
        "WHEN NOT MATCHED THEN INSERT (\"A\",\"K\")\r\n"
        "VALUES (1,2)"_s);
}

// Db2 for LUW SQL reference, MERGE statement: the source is a table-reference, here a VALUES
// row with a correlation name and column names; an untyped parameter marker is not allowed in
// such a VALUES row (its type comes from no context), so each is typed by CAST; MERGE is a
// reserved word ("Reserved schema names and reserved words"), so the row is called src; the
// columns of the ON condition are what matched and are not assigned in the update-operation.
// (This replaces the earlier text, which updated the key and named the row merge.)
TEST(DBHelperTest, DB2UpsertTypesEveryValueAndLeavesTheKeyOutOfTheUpdate) {
    const TDB2DBHelper db2;
    const QStringList lines =
        db2.GetUpsertSql(u" DB2INST1 "_s, u"EMP"_s, kValues, kColumns, {u"ID"_s},
                         {u"integer"_s, u"varchar(40)"_s, u"timestamp"_s})
            .split(u"\r\n"_s);
    EXPECT_EQ(lines, (QStringList{
                         u"MERGE INTO \"DB2INST1\".\"EMP\" AS tab"_s,
                         u"USING (VALUES"_s,
                         u"\t(CAST(:p_ID_0 AS INTEGER),CAST(:p_NAME_0 AS VARCHAR(32672)),"
                         "CAST(to_date('2024-01-02','yyyy-mm-dd') AS TIMESTAMP))"_s,
                         u") AS src (\"ID\",\"NAME\",\"CREATED\")"_s,
                         u"ON tab.\"ID\" = src.\"ID\""_s,
                         u"WHEN MATCHED THEN"_s,
                         u"\tUPDATE SET \"NAME\"=src.\"NAME\",\"CREATED\"=src.\"CREATED\""_s,
                         u"WHEN NOT MATCHED THEN"_s,
                         u"\tINSERT (\"ID\",\"NAME\",\"CREATED\")"_s,
                         u"\tVALUES (src.\"ID\",src.\"NAME\",src.\"CREATED\")"_s,
                     }));
}

// Db2 for LUW SQL reference, MERGE statement: the ON search-condition may compare several
// columns; the WHEN MATCHED and WHEN NOT MATCHED clauses are each optional, so a row of key
// columns only has a WHEN NOT MATCHED clause alone (an update-operation needs an assignment).
TEST(DBHelperTest, DB2UpsertMatchesEveryKeyColumn) {
    const TDB2DBHelper db2;
    const QStringList columns = {u"REGION"_s, u"ID"_s, u"AMOUNT"_s, u"NOTE"_s};
    const QStringList values = {u":p_REGION_0"_s, u":p_ID_0"_s, u":p_AMOUNT_0"_s, u":p_NOTE_0"_s};
    EXPECT_EQ(db2.GetUpsertSql(u"S"_s, u"SALES"_s, values, columns, {u"REGION"_s, u"ID"_s},
                               {u"char(2)"_s, u"integer"_s, u"decimal(10,2)"_s, u"clob"_s}),
              u"MERGE INTO \"S\".\"SALES\" AS tab\r\n"
              "USING (VALUES\r\n"
              "\t(CAST(:p_REGION_0 AS VARCHAR(32672)),CAST(:p_ID_0 AS INTEGER),"
              "CAST(:p_AMOUNT_0 AS DECIMAL(10,2)),CAST(:p_NOTE_0 AS CLOB(2G)))\r\n"
              ") AS src (\"REGION\",\"ID\",\"AMOUNT\",\"NOTE\")\r\n"
              "ON tab.\"REGION\" = src.\"REGION\" AND tab.\"ID\" = src.\"ID\"\r\n"
              "WHEN MATCHED THEN\r\n"
              "\tUPDATE SET \"AMOUNT\"=src.\"AMOUNT\",\"NOTE\"=src.\"NOTE\"\r\n"
              "WHEN NOT MATCHED THEN\r\n"
              "\tINSERT (\"REGION\",\"ID\",\"AMOUNT\",\"NOTE\")\r\n"
              "\tVALUES (src.\"REGION\",src.\"ID\",src.\"AMOUNT\",src.\"NOTE\")"_s);
    EXPECT_EQ(db2.GetUpsertSql(QString(), u"T"_s, values.mid(0, 2), columns.mid(0, 2),
                               {u"ID"_s, u"REGION"_s}, {u"char(2)"_s, u"integer"_s}),
              u"MERGE INTO \"T\" AS tab\r\n"
              "USING (VALUES\r\n"
              "\t(CAST(:p_REGION_0 AS VARCHAR(32672)),CAST(:p_ID_0 AS INTEGER))\r\n"
              ") AS src (\"REGION\",\"ID\")\r\n"
              "ON tab.\"ID\" = src.\"ID\" AND tab.\"REGION\" = src.\"REGION\"\r\n"
              "WHEN NOT MATCHED THEN\r\n"
              "\tINSERT (\"REGION\",\"ID\")\r\n"
              "\tVALUES (src.\"REGION\",src.\"ID\")"_s);
}

// Db2 for LUW SQL reference, "Casting between data types": a cast to a shorter character or
// binary string truncates with a warning only, and a LOB type without a length is 1M long. So
// strings are cast to the longest type of their kind and the column's own length is checked
// when the row is assigned (an error there, not a cut value); other types are the column's own.
TEST(DBHelperTest, DB2UpsertCastsStringsToTheLongestTypeOfTheirKind) {
    const TDB2DBHelper db2;
    const struct {
        const char16_t* Type;
        const char16_t* Value;
    } cases[] = {
        {u"varchar(40)", u"CAST(:p AS VARCHAR(32672))"},
        {u"CHARACTER(1)", u"CAST(:p AS VARCHAR(32672))"},
        {u"graphic", u"CAST(:p AS VARGRAPHIC(16336))"},
        {u"vargraphic(10)", u"CAST(:p AS VARGRAPHIC(16336))"},
        {u"clob", u"CAST(:p AS CLOB(2G))"},
        {u"clob(1048576)", u"CAST(:p AS CLOB(2G))"},
        {u"dbclob", u"CAST(:p AS DBCLOB(1G))"},
        {u"blob", u"CAST(:p AS BLOB(2G))"},
        {u"varbinary(8)", u"CAST(:p AS VARBINARY(32672))"},
        {u"char () for bit data", u"CAST(:p AS VARCHAR(32672) FOR BIT DATA)"},
        {u"decimal(31,4)", u"CAST(:p AS DECIMAL(31,4))"},
        {u"timestamp", u"CAST(:p AS TIMESTAMP)"},
        {u"decfloat", u"CAST(:p AS DECFLOAT)"},
        // A script of a table described without types: a literal types itself.
        {u"", u":p"},
    };
    for (const auto& c : cases) {
        const QString sql = db2.GetUpsertSql(QString(), u"T"_s, {u":p"_s}, {u"K"_s}, {u"K"_s},
                                             {QString::fromUtf16(c.Type)});
        EXPECT_EQ(sql.split(u"\r\n"_s).value(2), u"\t("_s + QString::fromUtf16(c.Value) + u")"_s)
            << QString::fromUtf16(c.Type).toStdString();
    }
}

// Oracle Database SQL Language Reference, MERGE: the ON condition may test several columns;
// a column referenced in the ON condition cannot be updated; merge_update_clause and
// merge_insert_clause are each optional, so with key columns only the insert clause stands alone.
TEST(DBHelperTest, OracleUpsertMatchesEveryKeyColumnAndNeverUpdatesOne) {
    const TOracleDBHelper oracle;
    const QStringList columns = {u"REGION"_s, u"ID"_s, u"AMOUNT"_s};
    const QStringList values = {u":p_REGION_0"_s, u":p_ID_0"_s, u":p_AMOUNT_0"_s};
    EXPECT_EQ(oracle.GetUpsertSql(u"S"_s, u"SALES"_s, values, columns, {u"REGION"_s, u"ID"_s}, {}),
              u"MERGE INTO \"S\".\"SALES\" USING dual ON (\"REGION\"=:p_REGION_0 AND "
              "\"ID\"=:p_ID_0)\r\n"
              "WHEN MATCHED THEN UPDATE SET \"AMOUNT\"=:p_AMOUNT_0\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"REGION\",\"ID\",\"AMOUNT\")\r\n"
              "VALUES (:p_REGION_0,:p_ID_0,:p_AMOUNT_0)"_s);
    EXPECT_EQ(oracle.GetUpsertSql(QString(), u"T"_s, values.mid(0, 2), columns.mid(0, 2),
                                  {u"region"_s, u"id"_s}, {}),
              u"MERGE INTO \"T\" USING dual ON (\"REGION\"=:p_REGION_0 AND \"ID\"=:p_ID_0)\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"REGION\",\"ID\")\r\n"
              "VALUES (:p_REGION_0,:p_ID_0)"_s);
}

TEST(DBHelperTest, OnConflictNamesEveryKeyColumn) {
    const TSqliteDBHelper sqlite;
    EXPECT_EQ(sqlite.GetUpsertSql(QString(), u"sales"_s, {u"?"_s, u"?"_s, u"?"_s},
                                  {u"region"_s, u"id"_s, u"amount"_s}, {u"region"_s, u"id"_s}, {}),
              u"INSERT INTO \"sales\" (\"region\",\"id\",\"amount\")\r\nVALUES (?,?,?)\r\n"
              "ON CONFLICT (\"region\",\"id\") DO UPDATE SET \"amount\"=excluded.\"amount\""_s);
    EXPECT_EQ(sqlite.GetUpsertSql(QString(), u"sales"_s, {u"?"_s, u"?"_s}, {u"region"_s, u"id"_s},
                                  {u"id"_s, u"region"_s}, {}),
              u"INSERT INTO \"sales\" (\"region\",\"id\")\r\nVALUES (?,?)\r\n"
              "ON CONFLICT (\"id\",\"region\") DO NOTHING"_s);
}

TEST(DBHelperTest, UpsertRefusesAKeyThatIsNoColumn) {
    const TOracleDBHelper oracle;
    const TDB2DBHelper db2;
    const TSqliteDBHelper sqlite;
    for (const TDBHelper* helper :
         {static_cast<const TDBHelper*>(&oracle), static_cast<const TDBHelper*>(&db2),
          static_cast<const TDBHelper*>(&sqlite)}) {
        EXPECT_THROW(helper->GetUpsertSql(QString(), u"T"_s, kValues, kColumns, {u"MISSING"_s}, {}),
                     Exception);
        EXPECT_THROW(helper->GetUpsertSql(QString(), u"T"_s, {u"1"_s}, kColumns, {u"ID"_s}, {}),
                     Exception);
        // No key, or one column named twice, is no key either.
        EXPECT_THROW(helper->GetUpsertSql(QString(), u"T"_s, kValues, kColumns, {}, {}), Exception);
        EXPECT_THROW(
            helper->GetUpsertSql(QString(), u"T"_s, kValues, kColumns, {u"ID"_s, u"id"_s}, {}),
            Exception);
        // A key spelled in another case still finds its column.
        EXPECT_TRUE(helper->GetUpsertSql(QString(), u"T"_s, kValues, kColumns, {u"id"_s}, {})
                        .contains(u"\"ID\""_s));
    }
}

TEST(DBHelperTest, QuoteNameKeepsOneQuotedIdentifierAndEnclosesEverythingElse) {
    const TOracleDBHelper oracle;
    const std::pair<QString, QString> cases[] = {
        {u"EMP"_s, u"\"EMP\""_s},
        {u"My Table"_s, u"\"My Table\""_s},
        {u"\"Already\""_s, u"\"Already\""_s},
        {u"\"A\"\"B\""_s, u"\"A\"\"B\""_s},
        {u"T\";DROP TABLE \"X"_s, u"\"T\"\";DROP TABLE \"\"X\""_s},
        {u"\"S\".\"T\""_s, u"\"\"\"S\"\".\"\"T\"\"\""_s},
        {u"\""_s, u"\"\"\"\""_s},
    };
    for (const auto& [name, quoted] : cases) {
        EXPECT_EQ(oracle.QuoteName(name), quoted) << name.toStdString();
    }
    EXPECT_EQ(TDB2DBHelper().QuoteName(u"x"_s), u"\"x\""_s);
    EXPECT_EQ(oracle.QualifiedName(u"  "_s, u" T "_s), u"\"T\""_s);
    EXPECT_EQ(oracle.QuotedNameList({u"A"_s, u"B"_s}), u"\"A\",\"B\""_s);
    EXPECT_EQ(oracle.EscapeString(u"O'Brien"_s), u"O''Brien"_s);
}

TEST(DBHelperTest, LimitRowsPerDialect) {
    // Oracle Database SQL Language Reference, ROWNUM pseudocolumn: a condition ROWNUM <= n in
    // the query's own WHERE clause limits the rows of a table; a query of unknown structure is
    // limited from outside, as an inline view ("select * from (query) where ROWNUM <= n").
    // Db2 for LUW 11.5 SQL reference, fetch-clause: FETCH FIRST n ROWS ONLY ends a fullselect.
    // Tables are limited by their name, never by the letters "where" in it (a table NOWHERE, a
    // column WHEREABOUTS).
    struct Case {
        const TDBHelper& Dialect;
        QString Schema;
        QString Table;
        int Rows;
        QString Expected;
    };
    const TOracleDBHelper oracle;
    const TDB2DBHelper db2;
    const TSqliteDBHelper sqlite;
    const Case tables[] = {
        {oracle, u"S"_s, u"EMP"_s, 10, u"select * from \"S\".\"EMP\" where ROWNUM <= 10"_s},
        {oracle, u"S"_s, u"NOWHERE"_s, 5, u"select * from \"S\".\"NOWHERE\" where ROWNUM <= 5"_s},
        {oracle, QString(), u"WHEREABOUTS"_s, 5,
         u"select * from \"WHEREABOUTS\" where ROWNUM <= 5"_s},
        {db2, u"S"_s, u"NOWHERE"_s, 3,
         u"select * from \"S\".\"NOWHERE\" fetch first 3 rows only"_s},
        {sqlite, QString(), u"T"_s, 3, u"select * from \"T\" LIMIT 3"_s},
    };
    for (const Case& c : tables) {
        EXPECT_EQ(c.Dialect.LimitTableRows(c.Schema, c.Table, c.Rows), c.Expected)
            << c.Expected.toStdString();
    }
    const std::pair<QString, QString> oracleQueries[] = {
        {u"select \"WHEREABOUTS\" from \"S\".\"T\""_s,
         u"select * from (select \"WHEREABOUTS\" from \"S\".\"T\") where ROWNUM <= 5"_s},
        {u"select * from T where A = 1 order by B"_s,
         u"select * from (select * from T where A = 1 order by B) where ROWNUM <= 5"_s},
    };
    for (const auto& [query, expected] : oracleQueries) {
        EXPECT_EQ(oracle.LimitRows(query, 5), expected);
    }
    EXPECT_EQ(db2.LimitRows(u"select * from T"_s, 3), u"select * from T fetch first 3 rows only"_s);
    EXPECT_EQ(sqlite.LimitRows(u"select * from T"_s, 3), u"select * from T LIMIT 3"_s);
}

// Db2 for LUW 11.5 SQL reference, TIMESTAMP_FORMAT returns a TIMESTAMP; the DATE and TIME scalar
// functions take its date or its time for a DATE or TIME column. Oracle's conversions already
// return the column's type.
TEST(DBHelperTest, DateConversionsTakeTheColumnsType) {
    const QString conversion = u"TIMESTAMP_FORMAT(?,'YYYY-MM-DD')"_s;
    const std::pair<TFieldType, QString> db2Cases[] = {
        {ftDate, u"DATE(TIMESTAMP_FORMAT(?,'YYYY-MM-DD'))"_s},
        {ftTime, u"TIME(TIMESTAMP_FORMAT(?,'YYYY-MM-DD'))"_s},
        {ftDateTime, conversion},
        {ftTimeStamp, conversion},
    };
    for (const auto& [type, expected] : db2Cases) {
        EXPECT_EQ(TDB2DBHelper().ToColumnDateType(conversion, type), expected);
    }
    EXPECT_EQ(TOracleDBHelper().ToColumnDateType(u"to_date(?,'x')"_s, ftDate), u"to_date(?,'x')"_s);
}

TEST(DBHelperTest, NameLimitsPerKindAndServerVersion) {
    const struct {
        const char* name;
        int limit;
        int expected;
    } cases[] = {
        {"PostgreSQL", TPostgresDBHelper().MaxNameBytes(u"16.4"_s), 63},
        {"DB2", TDB2DBHelper().MaxNameBytes(u"11.05.0900"_s), 128},
        {"Oracle 19c", TOracleDBHelper().MaxNameBytes(u"19.00.0000"_s), 128},
        {"Oracle 12.2", TOracleDBHelper().MaxNameBytes(u"12.02.0001"_s), 128},
        {"Oracle 12.1", TOracleDBHelper().MaxNameBytes(u"12.01.0002"_s), 30},
        {"Oracle 11g", TOracleDBHelper().MaxNameBytes(u"11.02.0004"_s), 30},
        {"Oracle, no version", TOracleDBHelper().MaxNameBytes(QString()), 30},
        {"SQLite", TSqliteDBHelper().MaxNameBytes(u"3.40.1"_s), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.limit, c.expected) << c.name;
    }

    const TPostgresDBHelper postgres;
    // 63 bytes pass; a 64th byte, or characters of two bytes each past 63 bytes, do not.
    EXPECT_EQ(postgres.NameLengthError(u"table name"_s, QString(63, u'a'), QString()), QString());
    EXPECT_EQ(postgres.NameLengthError(u"table name"_s, QString(64, u'a'), QString()),
              u"The table name "_s + QString(64, u'a') +
                  u" is 64 bytes long; the destination database keeps at most 63 bytes of a "
                  u"name, so it would cut the name or refuse it."_s);
    EXPECT_NE(postgres.NameLengthError(u"table name"_s, QString(32, QChar(0xe9)), QString()),
              QString());
    EXPECT_EQ(TSqliteDBHelper().NameLengthError(u"table name"_s, QString(500, u'a'), QString()),
              QString());
}

TEST(DBHelperTest, DateFunctionsAndTestQueries) {
    const TOracleDBHelper oracle;
    const std::pair<TFieldType, QString> oracleCases[] = {
        {ftDate, u"to_date"_s},
        {ftTime, u"to_date"_s},
        {ftDateTime, u"to_date"_s},
        {ftTimeStamp, u"to_timestamp"_s},
        {ftTimeStampOffset, u"to_timestamp_tz"_s},
        {ftString, QString()},
    };
    for (const auto& [type, function] : oracleCases) {
        EXPECT_EQ(oracle.GetStringToDateFunction(type), function);
    }
    EXPECT_EQ(TDB2DBHelper().GetStringToDateFunction(ftString), u"TIMESTAMP_FORMAT"_s);
    EXPECT_EQ(TSqliteDBHelper().GetStringToDateFunction(ftDate), QString());
    EXPECT_EQ(oracle.GetTestQuery(), u"select sysdate from dual"_s);
    EXPECT_EQ(TDB2DBHelper().GetTestQuery(), u"select current time from (values 1) as test"_s);
    EXPECT_EQ(oracle.GetCurrentDateFunction(), u"sysdate"_s);
    EXPECT_EQ(TDB2DBHelper().GetCurrentDateFunction(), QString());

    EXPECT_EQ(oracle.GetDateToCharExpr(u"HIRED"_s, u"DEFAULT"_s), u"\"HIRED\""_s);
    EXPECT_EQ(oracle.GetDateToCharExpr(u"HIRED"_s, QString()), u"\"HIRED\""_s);
    EXPECT_EQ(oracle.GetDateToCharExpr(u"HIRED"_s, u"yyyy-mm-dd"_s),
              u"to_char(\"HIRED\",'yyyy-mm-dd') \"HIRED\""_s);
    EXPECT_EQ(oracle.GetNumberToCharExpr(u"SAL"_s, u"999.99"_s),
              u"ltrim(to_char(\"SAL\",'999.99')) \"SAL\""_s);
    EXPECT_EQ(TDB2DBHelper().GetNumberToCharExpr(u"SAL"_s, u"999"_s), u"\"SAL\""_s);
}

// A dialect that needs a conversion function but does not name one.
class TIncompleteHelper : public TDBHelper {
public:
    QString ClassName() const override { return u"TIncompleteHelper"_s; }
    QString GetUpsertSql(const QString&, const QString&, const QStringList&, const QStringList&,
                         const QStringList&, const QStringList&) const override {
        return QString();
    }
    bool NeedStringToDateFunction() const override { return true; }
};

TEST(DBHelperTest, MissingDateFunctionOverrideIsReported) {
    try {
        TIncompleteHelper().GetStringToDateFunction(ftDate);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  u"Class: TIncompleteHelper Should implement GetStringToDateFunction"_s);
    }
}

TEST(DBHelperTest, RecordCountAndLoaderRules) {
    access::Connection connection(u"Oracle"_s);
    const TOracleDBHelper oracle;
    EXPECT_TRUE(oracle.CanUseRecordCount(connection, u"select * from t"_s));
    EXPECT_FALSE(oracle.CanUseRecordCount(connection, u"select * from t PIVOT (x)"_s));
    EXPECT_FALSE(oracle.CanUseRecordCount(connection, u"select * from t unpivot (x)"_s));
    // Without "Direct=false" the loader is never used.
    EXPECT_FALSE(oracle.CanUseLoader(connection));
    EXPECT_FALSE(TDB2DBHelper().CanUseLoader(connection));
    EXPECT_EQ(TDB2DBHelper().GetCommitInterval(), 1000);
    EXPECT_TRUE(TDB2DBHelper().UseTransaction());
    EXPECT_EQ(oracle.GetParamName(u"p_A_0"_s), u":p_A_0"_s);
    EXPECT_EQ(oracle.GetBlobTypeName(), u"BLOB"_s);
    EXPECT_EQ(oracle.GetClobTypeName(), u"CLOB"_s);
}

TEST(DBHelperTest, SqliteUpsertUsesOnConflict) {
    const TSqliteDBHelper sqlite;
    EXPECT_EQ(
        sqlite.GetUpsertSql(QString(), u"T"_s, {u"?"_s, u"?"_s}, {u"K"_s, u"V"_s}, {u"K"_s}, {}),
        u"INSERT INTO \"T\" (\"K\",\"V\")\r\nVALUES (?,?)\r\n"
        "ON CONFLICT (\"K\") DO UPDATE SET \"V\"=excluded.\"V\""_s);
    EXPECT_EQ(sqlite.GetUpsertSql(QString(), u"T"_s, {u"1"_s}, {u"K"_s}, {u"K"_s}, {}),
              u"INSERT INTO \"T\" (\"K\")\r\nVALUES (1)\r\nON CONFLICT (\"K\") DO NOTHING"_s);
}

} // namespace
} // namespace tarnwell
