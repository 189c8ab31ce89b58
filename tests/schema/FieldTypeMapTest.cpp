#include "app/DBKinds.h"
#include "base/AppSettings.h"
#include "schema/DataFieldTypeMap.h"
#include "schema/DBFieldTypeMap.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tarnwell {
namespace {

struct TTypeCase {
    const char* Source;
    const char* Destination;
};

void ExpectConversions(const QString& from, const QString& to,
                       std::initializer_list<TTypeCase> cases, bool characterUnits = false) {
    RegisterDatabaseKinds();
    TDBFieldTypeMap map;
    map.SetSourceDBType(from);
    map.SetDestDBType(to);
    map.SetDestCharacterUnits(characterUnits);
    for (const TTypeCase& c : cases) {
        EXPECT_EQ(map.ConvertType(QLatin1String(c.Source)), QLatin1String(c.Destination))
            << from.toStdString() << " " << c.Source << " => " << to.toStdString();
    }
}

// Every Oracle type keeps every value it can hold on DB2: integers wider than 64 bits, numbers
// of open precision and time stamps with their fractional digits included.
// - Db2 for LUW 11.5 SQL reference, CREATE TABLE: a BLOB, CLOB or DBCLOB declared without a
//   length holds at most 1M, so large objects are declared at their largest: 2G, and 1G
//   double-byte characters for DBCLOB.
// - Db2 for LUW 11.5 SQL reference, data types: string lengths count bytes; Oracle Database SQL
//   Language Reference, data types: VARCHAR2(n CHAR), CHAR(n CHAR) and the national types count
//   characters, so n characters are sized as 4n bytes (the longest UTF-8 character), a fixed
//   string beyond Db2's 254 bytes becomes a VARCHAR, a VARCHAR beyond 4000 bytes a CLOB of that
//   length.
// - Db2 for LUW 11.5 SQL reference, data types: DECIMAL holds up to 31 digits, DECFLOAT(34) 34;
//   Oracle NUMBER(p,s) with p up to 31 stays DECIMAL(p,s).
// - Oracle Database SQL Language Reference, FLOAT(p): p counts binary digits, 126 by default;
//   up to 53 they fit a DOUBLE, beyond it the values are decimals of up to 38 digits.
//   BINARY_DOUBLE and BINARY_FLOAT are IEEE doubles and singles: DOUBLE and REAL.
TEST(DBFieldTypeMapTest, OracleToDB2) {
    ExpectConversions(u"Oracle"_s, u"DB2"_s,
                      {{"number", "decfloat(34)"},
                       {"number(,)", "decfloat(34)"},
                       {"number(10)", "bigint"},
                       {"number(10,0)", "bigint"},
                       {"number(18,0)", "bigint"},
                       {"number(19,0)", "decimal(19,0)"},
                       {"number(31,0)", "decimal(31,0)"},
                       {"number(38)", "decfloat(34)"},
                       {"number(38,0)", "decfloat(34)"},
                       {"number(,0)", "decfloat(34)"},
                       {"number(10,2)", "decimal(10,2)"},
                       {"number(12,10)", "decimal(12,10)"},
                       {"number(31,2)", "decimal(31,2)"},
                       {"number(38,10)", "decfloat(34)"},
                       {"number(,2)", "decfloat(34)"},
                       {"number(3,5)", "decimal(5,5)"},
                       {"number(5,-2)", "bigint"},
                       {"float", "decfloat(34)"},
                       {"float(126)", "decfloat(34)"},
                       {"float(53)", "double"},
                       {"float(10)", "double"},
                       {"date", "timestamp"},
                       {"timestamp", "timestamp"},
                       {"timestamp(9)", "timestamp(9)"},
                       {"timestamp(6) with time zone", "varchar(40)"},
                       {"timestamp(3) with local time zone", "timestamp(3)"},
                       {"varchar2(1000 char)", "varchar(4000)"},
                       {"varchar2(20 char)", "varchar(80)"},
                       {"varchar2(20 byte)", "varchar(20)"},
                       {"varchar2(4000 char)", "clob(16000)"},
                       {"varchar2(4000)", "varchar(4000)"},
                       {"varchar2(4001)", "clob(4001)"},
                       {"varchar2", "varchar(255)"},
                       {"nvarchar2(50)", "varchar(200)"},
                       {"nvarchar2(2000)", "clob(8000)"},
                       {"char(10)", "character(10)"},
                       {"char(10 char)", "character(40)"},
                       {"char(100 char)", "varchar(400)"},
                       {"nchar(10)", "character(40)"},
                       {"char(2000)", "varchar(2000)"},
                       {"raw(16)", "varchar(16) for bit data"},
                       {"long raw", "blob(2G)"},
                       {"long", "clob(2G)"},
                       {"clob", "clob(2G)"},
                       {"nclob", "dbclob(1G)"},
                       {"blob", "blob(2G)"},
                       {"binary_double", "double"},
                       {"binary_float", "real"},
                       {"interval year(2) to month", "varchar(255)"},
                       {"interval day(2) to second(6)", "varchar(255)"},
                       {"urowid", "varchar(255)"},
                       {"rowid", "varchar(255)"},
                       {"xmltype", "clob(2G)"}});
}

// Db2 for LUW 11.5 SQL reference, data types and string units: in a Unicode database a length
// may count characters, "VARCHAR(n CODEUNITS32)", so Oracle's character lengths stay character
// lengths; CHAR holds 63 CODEUNITS32 at most and a VARCHAR of more than a 4 KB page's 4000 bytes
// becomes a CLOB of the same characters. Byte lengths keep their bytes.
TEST(DBFieldTypeMapTest, OracleToDB2UnicodeKeepsCharacterLengths) {
    ExpectConversions(u"Oracle"_s, u"DB2"_s,
                      {{"varchar2(20 char)", "varchar(20 codeunits32)"},
                       {"varchar2(1000 char)", "varchar(1000 codeunits32)"},
                       {"varchar2(1001 char)", "clob(1001 codeunits32)"},
                       {"nvarchar2(50)", "varchar(50 codeunits32)"},
                       {"char(10 char)", "character(10 codeunits32)"},
                       {"char(63 char)", "character(63 codeunits32)"},
                       {"char(64 char)", "varchar(64 codeunits32)"},
                       {"nchar(10)", "character(10 codeunits32)"},
                       {"varchar2(20 byte)", "varchar(20)"},
                       {"varchar2(20)", "varchar(20)"},
                       {"char(10)", "character(10)"}},
                      true);
}

TEST(DBFieldTypeMapTest, OracleToSqliteKeepsDecimalsAsText) {
    ExpectConversions(u"Oracle"_s, u"SQLite"_s,
                      {{"number", "text"},
                       {"number(10)", "bigint"},
                       {"number(10,2)", "text"},
                       {"number(38)", "text"},
                       {"number(,2)", "text"},
                       {"date", "datetime"},
                       {"timestamp(9)", "timestamp(9)"},
                       {"timestamp(6) with time zone", "varchar(40)"},
                       {"varchar2(4000 char)", "varchar(4000)"},
                       {"nvarchar2(50)", "nvarchar(50)"},
                       {"raw(16)", "blob"},
                       {"long raw", "blob"},
                       {"interval year(2) to month", "varchar(255)"},
                       {"xmltype", "text"}});
}

TEST(DBFieldTypeMapTest, OtherDirections) {
    ExpectConversions(u"DB2"_s, u"Oracle"_s,
                      {{"decimal(10,2)", "number(10,2)"},
                       {"varchar(3000)", "clob"},
                       {"vargraphic(3000)", "nclob"},
                       {"timestamp", "timestamp"},
                       {"smallint", "number"}});
    ExpectConversions(u"SQLite"_s, u"DB2"_s,
                      {{"varchar(50)", "varchar(50)"},
                       {"varchar(300)", "clob(2G)"},
                       {"integer", "bigint"},
                       {"text", "clob(2G)"}});
}

// The type texts of the PostgreSQL dictionary, both ways.
TEST(DBFieldTypeMapTest, PostgresRows) {
    ExpectConversions(u"PostgreSQL"_s, u"SQLite"_s,
                      {{"character varying(40)", "varchar(40)"},
                       {"character varying()", "varchar(255)"},
                       {"bigint", "bigint"},
                       {"integer", "integer"},
                       {"numeric(38,9)", "text"},
                       {"numeric(,)", "text"},
                       {"timestamp without time zone", "timestamp"},
                       {"bytea", "blob"},
                       {"text", "text"},
                       {"boolean", "boolean"},
                       {"uuid", "char(36)"},
                       {"_int4", "varchar(255)"}});
    ExpectConversions(u"SQLite"_s, u"PostgreSQL"_s,
                      {{"varchar(50)", "varchar(50)"},
                       {"varchar(300)", "text"},
                       {"integer", "bigint"},
                       {"text", "text"},
                       {"blob", "bytea"},
                       {"boolean", "boolean"},
                       {"timestamp", "timestamp"}});
    ExpectConversions(u"Oracle"_s, u"PostgreSQL"_s,
                      {{"number(10,2)", "numeric(10,2)"},
                       {"number(10)", "bigint"},
                       {"varchar2(4000 char)", "varchar(4000)"},
                       {"date", "timestamp"},
                       {"blob", "bytea"},
                       {"raw(16)", "bytea"},
                       {"clob", "text"}});
}

TEST(DBFieldTypeMapTest, UnknownKindGivesNothing) {
    TDBFieldTypeMap map;
    map.SetSourceDBType(u"Informix"_s);
    map.SetDestDBType(u"DB2"_s);
    EXPECT_EQ(map.ConvertType(u"integer"_s), QString());
}

TEST(DBFieldTypeMapTest, ConvertTypesLogsEachAndCopiesBetweenOneKind) {
    RegisterDatabaseKinds();
    TDBFieldTypeMap map;
    map.SetSourceDBType(u"Oracle"_s);
    map.SetDestDBType(u"DB2"_s);
    test::TLogCapture log;
    EXPECT_EQ(map.ConvertTypes(QStringList{u"A=number(10,2)"_s, u"B=date"_s}),
              (QStringList{u"A=decimal(10,2)"_s, u"B=timestamp"_s}));
    EXPECT_TRUE(log.Lines().join(u"\n"_s).contains(
        u"TDBFieldTypeMap.ConvertType: Oracle number(10,2) => DB2 "
        u"decimal(10,2)"_s));

    map.SetDestDBType(u"Oracle"_s);
    EXPECT_EQ(map.ConvertTypes(QStringList{u"A=number(,)"_s, u"B=varchar2(4000 char)"_s}),
              (QStringList{u"A=number"_s, u"B=varchar2(4000 char)"_s}));
}

class DataFieldTypeMapTest : public ::testing::Test {
protected:
    void TearDown() override { AppSettings::LoadConfig(dir_.filePath(u"none.ini"_s)); }

    void UseDefaultFieldType(const QByteArray& type) {
        const QString file = dir_.filePath(u"config.ini"_s);
        test::WriteBytes(file, "[DBImport]\r\nDefaultFieldType=" + type + "\r\n");
        AppSettings::LoadConfig(file);
    }

    QTemporaryDir dir_;
};

TEST_F(DataFieldTypeMapTest, QueryFieldTypesOnDB2AndOracle) {
    AppSettings::LoadConfig(dir_.filePath(u"none.ini"_s));
    TDataFieldTypeMap map;
    EXPECT_EQ(map.ConvertFieldType(ftString), QString());
    const struct {
        TFieldType Type;
        const char* DB2;
        const char* Oracle;
    } cases[] = {
        {ftString, "varchar(255)", "varchar2(255)"},
        {ftSmallint, "varchar(255)", "varchar2(255)"},
        {ftInteger, "integer", "number"},
        {ftLargeint, "bigint", "number"},
        {ftDateTime, "timestamp", "date"},
        {ftDate, "date", "date"},
        {ftTimeStamp, "timestamp", "timestamp"},
        // Db2 for LUW 11.5 SQL reference, CREATE TABLE: a LOB without a length holds 1M.
        {ftMemo, "clob(2G)", "clob"},
        {ftBytes, "blob(2G)", "blob"},
        {ftWideString, "vargraphic(255)", "nvarchar2(255)"},
        {ftFMTBcd, "varchar(255)", "varchar2(255)"},
    };
    for (const auto& c : cases) {
        map.SetDestDBType(u"DB2"_s);
        EXPECT_EQ(map.ConvertFieldType(c.Type), QLatin1String(c.DB2)) << c.DB2;
        map.SetDestDBType(u"Oracle"_s);
        EXPECT_EQ(map.ConvertFieldType(c.Type), QLatin1String(c.Oracle)) << c.Oracle;
    }
}

TEST_F(DataFieldTypeMapTest, DefaultFieldTypeReplacesStringOnly) {
    UseDefaultFieldType("varchar(4000)");
    TDataFieldTypeMap map;
    map.SetDestDBType(u"DB2"_s);
    EXPECT_EQ(map.ConvertFieldType(u"ftString"_s), u"varchar(4000)"_s);
    EXPECT_EQ(map.ConvertFieldType(u"ftSmallint"_s), u"varchar(255)"_s);
    EXPECT_EQ(map.ConvertFieldType(u"ftWideString"_s), u"vargraphic(255)"_s);
}

} // namespace
} // namespace tarnwell
