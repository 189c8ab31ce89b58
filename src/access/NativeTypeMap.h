#pragma once

#include "access/FieldType.h"

#include <QString>

namespace tarnwell::access {

// The one mapping from database column types to TFieldType, shared by both transports.
//
// ODBC SQL type (SQLDescribeCol / SQLColumns)        TFieldType
// -------------------------------------------------  -----------------------------------------
// SQL_CHAR                                           ftFixedChar
// SQL_WCHAR, DB2 GRAPHIC                             ftFixedWideChar
// SQL_VARCHAR                                        ftString
// SQL_WVARCHAR, DB2 VARGRAPHIC                       ftWideString
// SQL_LONGVARCHAR, DB2 CLOB                          ftMemo
// SQL_WLONGVARCHAR, DB2 DBCLOB, LONG VARGRAPHIC, XML ftWideMemo
// SQL_TINYINT, SQL_SMALLINT                          ftSmallint
// SQL_INTEGER                                        ftInteger
// SQL_BIGINT                                         ftLargeint
// SQL_REAL, SQL_FLOAT, SQL_DOUBLE                    ftFloat
// SQL_DECIMAL, SQL_NUMERIC, DB2 DECFLOAT             ftFMTBcd (any precision; see below)
// SQL_TYPE_DATE (a date without time)                ftDate
// SQL_TYPE_TIME                                      ftTime
// SQL_TYPE_TIMESTAMP with 0 fraction digits          ftDateTime (Oracle's DATE arrives so)
// SQL_TYPE_TIMESTAMP with 1..9 fraction digits       ftTimeStamp
// a time stamp whose type name carries a time zone   ftTimeStampOffset ("timestamptz",
//   ("...WITH TIME ZONE", "...TZ", datetimeoffset;     "TIMESTAMP WITH TIME ZONE", ...)
//   not "...WITHOUT TIME ZONE")
// SQL_BINARY                                         ftBytes
// SQL_VARBINARY                                      ftVarBytes
// SQL_LONGVARBINARY, DB2 BLOB                        ftBlob
// SQL_BIT, and a character type named BOOL...        ftBoolean
// SQL_GUID                                           ftGuid
// anything else                                      ftUnknown (values still read as text)
// Whatever the SQL type, a type name holding NCLOB or DBCLOB gives ftWideMemo, CLOB ftMemo and
// BLOB ftBlob: some drivers report large objects as short VARCHAR or BINARY columns, and reading
// them as large objects keeps long values whole.
//
// Exact numbers are always ftFMTBcd, never ftBCD: writers bind ftBCD values through a double,
// which would round a DECIMAL(20,2) such as 12345678901234567.89, while ftFMTBcd values travel
// as exact decimal text.
//
// SQLite declared type (first rule that matches)      TFieldType
// -------------------------------------------------  -----------------------------------------
// contains DATETIME                                  ftDateTime
// TIMESTAMP(n), n > 0 / TIMESTAMP                    ftTimeStamp / ftDateTime
// DATE / TIME                                        ftDate / ftTime
// contains BOOL                                      ftBoolean
// VARBINARY / BINARY                                 ftVarBytes / ftBytes
// GUID, UUID, UNIQUEIDENTIFIER                       ftGuid
// then SQLite's affinity rules, refined by name:
// contains INT: BIGINT, INT8, UNSIGNED BIG INT       ftLargeint
//               SMALLINT, TINYINT, INT2              ftSmallint
//               any other (INT, INTEGER, ...)        ftInteger
// contains CHAR, CLOB or TEXT: NCLOB, NTEXT          ftWideMemo
//               CLOB                                 ftMemo
//               NCHAR(n), NATIVE CHARACTER(n)        ftFixedWideChar
//               NVARCHAR, NCHAR without length ...   ftWideString
//               CHAR(n), CHARACTER(n)                ftFixedChar
//               VARCHAR, TEXT, CHAR without length   ftString
// contains BLOB                                      ftBlob
// contains REAL, FLOA or DOUB                        ftFloat
// DECIMAL, NUMERIC, NUMBER, MONEY                    ftFMTBcd
// any other name                                     ftString
//
// An SQLite column without a declared type (an expression) takes the type of the storage class
// of its first value: INTEGER ftLargeint, REAL ftFloat, TEXT ftString, BLOB ftBlob, and ftString
// when there is no row or the value is NULL.
class NativeTypeMap {
public:
    // typeName is the driver's name of the type (SQL_DESC_TYPE_NAME or SQLColumns TYPE_NAME);
    // decimalDigits is the fraction precision of time stamps.
    static TFieldType FromOdbc(int sqlType, int decimalDigits, const QString& typeName);

    // declaredType is the text of the column declaration, e.g. "varchar(20)"; it must not be
    // empty (see FromSqliteStorage).
    static TFieldType FromSqliteDeclared(const QString& declaredType);

    // storageClass is SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    static TFieldType FromSqliteStorage(int storageClass);
};

} // namespace tarnwell::access
