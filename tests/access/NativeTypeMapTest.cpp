/*
 * Tests NativeTypeMap, which turns a driver's column description into a TFieldType. It covers
 * three inputs: ODBC SQL type codes with their decimal digits and the driver's type name, SQLite
 * declared column types, and SQLite storage classes. The ODBC cases show the name overriding the
 * code, as when a timestamp named with a time zone or a large object reported as a short column
 * gets its own type.
 */
#include "access/NativeTypeMap.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

namespace tarnwell {
namespace {

struct TOdbcCase {
    int SqlType;
    int Digits;
    const char* TypeName;
    TFieldType Expected;
};

TEST(FieldTypeMapTest, OdbcTypes) {
    // For SQL_TYPE_TIMESTAMP, 0 digits gives ftDateTime, 6 gives ftTimeStamp, and a name with a
    // time zone gives ftTimeStampOffset. DECIMAL and NUMERIC map to ftFMTBcd whatever their
    // digits, a VARCHAR named bool becomes ftBoolean, and SQL_INTERVAL_DAY has no type, so it maps
    // to ftUnknown.
    const TOdbcCase cases[] = {
        {SQL_CHAR, 0, "CHAR", ftFixedChar},
        {SQL_WCHAR, 0, "NCHAR", ftFixedWideChar},
        {SQL_VARCHAR, 0, "VARCHAR2", ftString},
        {SQL_WVARCHAR, 0, "NVARCHAR2", ftWideString},
        {SQL_LONGVARCHAR, 0, "CLOB", ftMemo},
        {SQL_WLONGVARCHAR, 0, "NCLOB", ftWideMemo},
        {SQL_SMALLINT, 0, "SMALLINT", ftSmallint},
        {SQL_TINYINT, 0, "TINYINT", ftSmallint},
        {SQL_INTEGER, 0, "INTEGER", ftInteger},
        {SQL_BIGINT, 0, "BIGINT", ftLargeint},
        {SQL_REAL, 0, "REAL", ftFloat},
        {SQL_FLOAT, 0, "FLOAT", ftFloat},
        {SQL_DOUBLE, 0, "DOUBLE", ftFloat},
        {SQL_DECIMAL, 2, "DECIMAL", ftFMTBcd},
        {SQL_NUMERIC, 0, "NUMBER", ftFMTBcd},
        {SQL_TYPE_DATE, 0, "DATE", ftDate},
        {SQL_TYPE_TIME, 0, "TIME", ftTime},
        {SQL_TYPE_TIMESTAMP, 0, "DATE", ftDateTime},
        {SQL_TYPE_TIMESTAMP, 6, "TIMESTAMP", ftTimeStamp},
        {SQL_TYPE_TIMESTAMP, 6, "timestamptz", ftTimeStampOffset},
        {SQL_TYPE_TIMESTAMP, 6, "TIMESTAMP WITH TIME ZONE", ftTimeStampOffset},
        {-155, 7, "datetimeoffset", ftTimeStampOffset},
        {SQL_BINARY, 0, "BINARY", ftBytes},
        {SQL_VARBINARY, 0, "RAW", ftVarBytes},
        {SQL_LONGVARBINARY, 0, "BLOB", ftBlob},
        {SQL_BIT, 0, "BIT", ftBoolean},
        {SQL_VARCHAR, 0, "bool", ftBoolean},
        {SQL_GUID, 0, "uniqueidentifier", ftGuid},
        {-99, 0, "CLOB", ftMemo},
        {-98, 0, "BLOB", ftBlob},
        {-350, 0, "DBCLOB", ftWideMemo},
        {-96, 0, "VARGRAPHIC", ftWideString},
        {SQL_INTERVAL_DAY, 0, "INTERVAL DAY", ftUnknown},
        {SQL_TYPE_TIMESTAMP, 6, "timestamp without time zone", ftTimeStamp},
        // Large objects reported as short columns are known by their names.
        {SQL_VARCHAR, 0, "clob", ftMemo},
        {SQL_WVARCHAR, 0, "NCLOB", ftWideMemo},
        {SQL_BINARY, 0, "BLOB", ftBlob},
    };
    for (const TOdbcCase& entry : cases) {
        // The trace names the code and type name of the failing entry.
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(entry.SqlType)
                         .arg(QLatin1String(entry.TypeName))
                         .toStdString());
        EXPECT_EQ(access::NativeTypeMap::FromOdbc(entry.SqlType, entry.Digits,
                                                  QLatin1String(entry.TypeName)),
                  entry.Expected);
    }
}

struct TSqliteCase {
    const char* Declared;
    TFieldType Expected;
};

TEST(FieldTypeMapTest, SqliteDeclaredTypes) {
    // A length in parentheses is ignored, but TIMESTAMP with 0 digits or none gives ftDateTime and
    // with 6 gives ftTimeStamp. N-prefixed and NATIVE character types become wide, and a name with
    // no match, like JSON, falls back to ftString.
    const TSqliteCase cases[] = {
        {"INTEGER", ftInteger},
        {"int", ftInteger},
        {"BIGINT", ftLargeint},
        {"UNSIGNED BIG INT", ftLargeint},
        {"smallint", ftSmallint},
        {"TINYINT", ftSmallint},
        {"VARCHAR(40)", ftString},
        {"TEXT", ftString},
        {"CHARACTER(20)", ftFixedChar},
        {"NCHAR(55)", ftFixedWideChar},
        {"NVARCHAR(100)", ftWideString},
        {"NATIVE CHARACTER(70)", ftFixedWideChar},
        {"CLOB", ftMemo},
        {"NCLOB", ftWideMemo},
        {"BLOB", ftBlob},
        {"REAL", ftFloat},
        {"DOUBLE PRECISION", ftFloat},
        {"FLOAT", ftFloat},
        {"DECIMAL(20,2)", ftFMTBcd},
        {"NUMERIC", ftFMTBcd},
        {"BOOLEAN", ftBoolean},
        {"DATE", ftDate},
        {"DATETIME", ftDateTime},
        {"TIMESTAMP", ftDateTime},
        {"TIMESTAMP(0)", ftDateTime},
        {"TIMESTAMP(6)", ftTimeStamp},
        {"TIME", ftTime},
        {"VARBINARY(16)", ftVarBytes},
        {"BINARY(16)", ftBytes},
        {"GUID", ftGuid},
        {"JSON", ftString},
        // SQLite's own rule: a name containing INT has integer affinity.
        {"POINT", ftInteger},
    };
    for (const TSqliteCase& entry : cases) {
        SCOPED_TRACE(entry.Declared);
        EXPECT_EQ(access::NativeTypeMap::FromSqliteDeclared(QLatin1String(entry.Declared)),
                  entry.Expected);
    }
}

TEST(FieldTypeMapTest, SqliteStorageClasses) {
    // A storage class gives only the broad type: any integer is ftLargeint, and a NULL, which has
    // no type of its own, is treated as text.
    EXPECT_EQ(access::NativeTypeMap::FromSqliteStorage(SQLITE_INTEGER), ftLargeint);
    EXPECT_EQ(access::NativeTypeMap::FromSqliteStorage(SQLITE_FLOAT), ftFloat);
    EXPECT_EQ(access::NativeTypeMap::FromSqliteStorage(SQLITE_TEXT), ftString);
    EXPECT_EQ(access::NativeTypeMap::FromSqliteStorage(SQLITE_BLOB), ftBlob);
    EXPECT_EQ(access::NativeTypeMap::FromSqliteStorage(SQLITE_NULL), ftString);
}

} // namespace
} // namespace tarnwell
