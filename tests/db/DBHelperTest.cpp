#include "base/Exception.h"
#include "db/access/Connection.h"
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
    EXPECT_EQ(oracle.GetUpsertSql(u"SCOTT"_s, u"EMP"_s, kValues, kColumns, u"NAME"_s),
              u"MERGE INTO \"SCOTT\".\"EMP\" USING dual ON (\"NAME\"=:p_NAME_0)\r\n"
              "WHEN MATCHED THEN UPDATE SET "
              "\"ID\"=:p_ID_0,\"CREATED\"=to_date('2024-01-02','yyyy-mm-dd')\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"ID\",\"NAME\",\"CREATED\")\r\n"
              "VALUES (:p_ID_0,:p_NAME_0,to_date('2024-01-02','yyyy-mm-dd'))"_s);
    // The key last: the update list still has no trailing comma.
    EXPECT_EQ(oracle.GetUpsertSql(QString(), u"T"_s, {u"1"_s, u"2"_s}, {u"A"_s, u"K"_s}, u"K"_s),
              u"MERGE INTO \"T\" USING dual ON (\"K\"=2)\r\n"
              "WHEN MATCHED THEN UPDATE SET \"A\"=1\r\n"
              "WHEN NOT MATCHED THEN INSERT (\"A\",\"K\")\r\n"
              "VALUES (1,2)"_s);
}

TEST(DBHelperTest, DB2UpsertUpdatesEveryColumnLineByLine) {
    const TDB2DBHelper db2;
    const QStringList lines =
        db2.GetUpsertSql(u" DB2INST1 "_s, u"EMP"_s, kValues, kColumns, u"ID"_s).split(u"\r\n"_s);
    EXPECT_EQ(
        lines,
        (QStringList{
            u"MERGE INTO \"DB2INST1\".\"EMP\" AS tab"_s,
            u"USING (VALUES"_s,
            u"\t(:p_ID_0,:p_NAME_0,to_date('2024-01-02','yyyy-mm-dd'))"_s,
            u") AS merge (\"ID\",\"NAME\",\"CREATED\")"_s,
            u"ON tab.\"ID\" = merge.\"ID\""_s,
            u"WHEN MATCHED THEN"_s,
            u"\tUPDATE SET tab.\"ID\"=merge.\"ID\",tab.\"NAME\"=merge.\"NAME\",tab.\"CREATED\"=merge.\"CREATED\""_s,
            u"WHEN NOT MATCHED THEN"_s,
            u"\tINSERT (\"ID\",\"NAME\",\"CREATED\")"_s,
            u"\tVALUES (merge.\"ID\",merge.\"NAME\",merge.\"CREATED\")"_s,
        }));
}

TEST(DBHelperTest, UpsertRefusesAKeyThatIsNoColumn) {
    const TOracleDBHelper oracle;
    const TDB2DBHelper db2;
    const TSqliteDBHelper sqlite;
    for (const TDBHelper* helper :
         {static_cast<const TDBHelper*>(&oracle), static_cast<const TDBHelper*>(&db2),
          static_cast<const TDBHelper*>(&sqlite)}) {
        EXPECT_THROW(helper->GetUpsertSql(QString(), u"T"_s, kValues, kColumns, u"MISSING"_s),
                     Exception);
        EXPECT_THROW(helper->GetUpsertSql(QString(), u"T"_s, {u"1"_s}, kColumns, u"ID"_s),
                     Exception);
        // A key spelled in another case still finds its column.
        EXPECT_TRUE(helper->GetUpsertSql(QString(), u"T"_s, kValues, kColumns, u"id"_s)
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
    EXPECT_EQ(TOracleDBHelper().LimitRows(u"select * from \"EMP\""_s, 10),
              u"select * from \"EMP\" where ROWNUM <= 10"_s);
    // A name holding "where" must not leave the text open.
    EXPECT_EQ(TOracleDBHelper().LimitRows(u"select * from \"NOWHERE\""_s, 5),
              u"select * from (select * from \"NOWHERE\") where ROWNUM <= 5"_s);
    EXPECT_EQ(TDB2DBHelper().LimitRows(u"select * from T"_s, 3),
              u"select * from T fetch first 3 rows only"_s);
    EXPECT_EQ(TSqliteDBHelper().LimitRows(u"select * from T"_s, 3), u"select * from T LIMIT 3"_s);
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
                         const QString&) const override {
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
    EXPECT_EQ(sqlite.GetUpsertSql(QString(), u"T"_s, {u"?"_s, u"?"_s}, {u"K"_s, u"V"_s}, u"K"_s),
              u"INSERT INTO \"T\" (\"K\",\"V\")\r\nVALUES (?,?)\r\n"
              "ON CONFLICT (\"K\") DO UPDATE SET \"V\"=excluded.\"V\""_s);
    EXPECT_EQ(sqlite.GetUpsertSql(QString(), u"T"_s, {u"1"_s}, {u"K"_s}, u"K"_s),
              u"INSERT INTO \"T\" (\"K\")\r\nVALUES (1)\r\nON CONFLICT (\"K\") DO NOTHING"_s);
}

} // namespace
} // namespace tarnwell
