/*
 * Turns the type reports of both transports into TFieldType: ODBC SQL type codes with the driver's
 * type name, SQLite declared types, and SQLite storage classes for untyped columns. FromOdbc first
 * lets a large-object type name override the code, then switches on the code, and consults the
 * name only for booleans and time zones. FromSqliteDeclared tests the upper-cased,
 * whitespace-collapsed declaration against ordered rules, and the first rule that matches wins, so
 * changing their order changes results.
 */
#include "access/NativeTypeMap.h"

#include <optional>
#include <QRegularExpression>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

namespace tarnwell::access {

namespace {

// Type codes of DB2's call-level interface that plain ODBC headers do not define.
constexpr int db2Graphic = -95;
constexpr int db2VarGraphic = -96;
constexpr int db2LongVarGraphic = -97;
constexpr int db2Blob = -98;
constexpr int db2Clob = -99;
constexpr int db2DbClob = -350;
constexpr int db2DecFloat = -360;
constexpr int db2Xml = -370;
// A time stamp with its offset, as some drivers report it.
constexpr int timeStampOffset = -155;

// "WITHOUT" is checked first because "TIMESTAMP WITHOUT TIME ZONE" also contains "TIME ZONE";
// "timestamptz" matches by its "TZ" ending and "datetimeoffset" by "OFFSET".
bool NamesTimeZone(const QString& typeName) {
    const QString upper = typeName.toUpper();
    if (upper.contains(QLatin1String("WITHOUT"))) {
        return false;
    }
    return upper.contains(QLatin1String("TIME ZONE")) || upper.endsWith(QLatin1String("TZ")) ||
           upper.contains(QLatin1String("OFFSET"));
}

// Some drivers report large objects as short VARCHAR or BINARY columns; their type names still
// tell, and reading them as what they are keeps long values whole.
std::optional<TFieldType> LargeObjectByName(const QString& typeName) {
    const QString upper = typeName.toUpper();
    // NCLOB and DBCLOB must be tested before CLOB, since both names contain "CLOB" and would
    // otherwise become ftMemo.
    if (upper.contains(QLatin1String("NCLOB")) || upper.contains(QLatin1String("DBCLOB"))) {
        return ftWideMemo;
    }
    if (upper.contains(QLatin1String("CLOB"))) {
        return ftMemo;
    }
    if (upper.contains(QLatin1String("BLOB"))) {
        return ftBlob;
    }
    return std::nullopt;
}

// Some drivers hand booleans out as one-character texts but keep the type name.
bool NamesBoolean(const QString& typeName) {
    // A case-insensitive prefix test, so both "bool" and "BOOLEAN" match.
    return typeName.startsWith(QLatin1String("bool"), Qt::CaseInsensitive);
}

} // namespace

TFieldType NativeTypeMap::FromOdbc(int sqlType, int decimalDigits, const QString& typeName) {
    // The name is checked before the code, so a column reported as SQL_VARCHAR with type name
    // "CLOB" still becomes ftMemo.
    if (const auto lob = LargeObjectByName(typeName)) {
        return *lob;
    }
    switch (sqlType) {
    case SQL_CHAR:
        return NamesBoolean(typeName) ? ftBoolean : ftFixedChar;
    case SQL_WCHAR:
    case db2Graphic:
        return ftFixedWideChar;
    case SQL_VARCHAR:
        return NamesBoolean(typeName) ? ftBoolean : ftString;
    case SQL_WVARCHAR:
    case db2VarGraphic:
        return ftWideString;
    case SQL_LONGVARCHAR:
    case db2Clob:
        return ftMemo;
    case SQL_WLONGVARCHAR:
    case db2LongVarGraphic:
    case db2DbClob:
    case db2Xml:
        return ftWideMemo;
    case SQL_TINYINT:
    case SQL_SMALLINT:
        return ftSmallint;
    case SQL_INTEGER:
        return ftInteger;
    case SQL_BIGINT:
        return ftLargeint;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ftFloat;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case db2DecFloat:
        return ftFMTBcd;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ftDate;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        // No field type exists for a time of day with an offset, so a time with a time zone
        // becomes ftTimeStampOffset.
        return NamesTimeZone(typeName) ? ftTimeStampOffset : ftTime;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        if (NamesTimeZone(typeName)) {
            return ftTimeStampOffset;
        }
        // The fraction precision decides: a TIMESTAMP(6) reported with 6 digits gives ftTimeStamp,
        // while one with 0 digits gives ftDateTime.
        return decimalDigits > 0 ? ftTimeStamp : ftDateTime;
    case timeStampOffset:
        return ftTimeStampOffset;
    case SQL_BINARY:
        return ftBytes;
    case SQL_VARBINARY:
        return ftVarBytes;
    case SQL_LONGVARBINARY:
    case db2Blob:
        return ftBlob;
    case SQL_BIT:
        return ftBoolean;
    case SQL_GUID:
        return ftGuid;
    default:
        return ftUnknown;
    }
}

TFieldType NativeTypeMap::FromSqliteDeclared(const QString& declaredType) {
    // simplified() collapses inner runs of blanks so multi-word names such as "UNSIGNED BIG INT"
    // match; for "varchar(20)", paren is 7 and base is "VARCHAR".
    const QString upper = declaredType.simplified().toUpper();
    const qsizetype paren = upper.indexOf(QLatin1Char('('));
    const QString base = (paren < 0 ? upper : upper.left(paren)).trimmed();
    const auto has = [&](const char* part) {
        return upper.contains(QLatin1String(part));
    };

    // This is a contains test, so "DATETIME2" and "SMALLDATETIME" also give ftDateTime.
    if (has("DATETIME")) {
        return ftDateTime;
    }
    if (base == QLatin1String("TIMESTAMP")) {
        // The regex reads the digits inside the parentheses, compiled once: "TIMESTAMP(3)" gives 3
        // and ftTimeStamp, while "TIMESTAMP(0)" and a bare "TIMESTAMP" give ftDateTime.
        static const QRegularExpression digits(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const auto match = digits.match(upper);
        return match.hasMatch() && match.captured(1).toInt() > 0 ? ftTimeStamp : ftDateTime;
    }
    if (base == QLatin1String("DATE")) {
        return ftDate;
    }
    if (base == QLatin1String("TIME")) {
        return ftTime;
    }
    if (has("BOOL")) {
        return ftBoolean;
    }
    // These are exact base comparisons, so "BINARY(16)" gives ftBytes and "VARBINARY(200)" gives
    // ftVarBytes.
    if (base == QLatin1String("VARBINARY")) {
        return ftVarBytes;
    }
    if (base == QLatin1String("BINARY")) {
        return ftBytes;
    }
    if (base == QLatin1String("GUID") || base == QLatin1String("UUID") ||
        base == QLatin1String("UNIQUEIDENTIFIER")) {
        return ftGuid;
    }
    // Any name containing INT lands here, such as "INTEGER", "MEDIUMINT" or "INT4", before the
    // character rules are tried.
    if (has("INT")) {
        // "INT8" gives ftLargeint; "INT2" and "TINYINT" give ftSmallint; all other INT names give
        // ftInteger.
        if (has("BIGINT") || has("INT8") || has("UNSIGNED BIG INT")) {
            return ftLargeint;
        }
        if (has("SMALLINT") || has("TINYINT") || has("INT2")) {
            return ftSmallint;
        }
        return ftInteger;
    }
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        // NCLOB and NTEXT come before CLOB because "NCLOB" contains "CLOB".
        if (has("NCLOB") || has("NTEXT")) {
            return ftWideMemo;
        }
        if (has("CLOB")) {
            return ftMemo;
        }
        // The national test uses the base name, so "NVARCHAR(10)", "NCHAR(5)" and "NATIVE
        // CHARACTER(5)" count as wide.
        const bool national = base.startsWith(QLatin1Char('N'));
        const bool varying = has("VAR") || has("VARYING") || has("TEXT");
        // A fixed type needs a length and no varying marker: "CHAR(10)" gives ftFixedChar, a bare
        // "CHAR" gives ftString, and "NCHAR(5)" gives ftFixedWideChar.
        if (varying || paren < 0) {
            return national ? ftWideString : ftString;
        }
        return national ? ftFixedWideChar : ftFixedChar;
    }
    if (has("BLOB")) {
        return ftBlob;
    }
    // The name fragments follow SQLite's affinity rules, so "FLOAT", "FLOAT8" and "DOUBLE
    // PRECISION" all give ftFloat.
    if (has("REAL") || has("FLOA") || has("DOUB")) {
        return ftFloat;
    }
    // Only the base is compared, so "DECIMAL(10,2)" and "NUMERIC" give ftFMTBcd and travel as
    // exact decimal text.
    if (base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC") ||
        base == QLatin1String("NUMBER") || base == QLatin1String("MONEY")) {
        return ftFMTBcd;
    }
    return ftString;
}

TFieldType NativeTypeMap::FromSqliteStorage(int storageClass) {
    // SQLITE_TEXT, SQLITE_NULL and any other value fall to ftString.
    switch (storageClass) {
    case SQLITE_INTEGER:
        return ftLargeint;
    case SQLITE_FLOAT:
        return ftFloat;
    case SQLITE_BLOB:
        return ftBlob;
    default:
        return ftString;
    }
}

} // namespace tarnwell::access
