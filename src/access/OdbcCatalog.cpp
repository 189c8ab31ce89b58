// The catalog functions of an ODBC connection: tables, columns, indexes and primary keys.
#include "access/NativeTypeMap.h"
#include "access/OdbcCursor.h"
#include "access/OdbcTransport.h"

#include <map>

namespace tarnwell::access {

// Escapes each '_', '%' and escape character with the driver's escape text, so a name is matched
// literally in pattern arguments; with escape "\", "MY_TAB" becomes "MY\_TAB". With no escape, the
// name is passed as it is.
QString OdbcTransport::Pattern(const QString& name) const {
    if (patternEscape_.isEmpty()) {
        return name;
    }
    QString pattern;
    for (const QChar c : name) {
        if (c == QLatin1Char('_') || c == QLatin1Char('%') || patternEscape_.contains(c)) {
            pattern += patternEscape_;
        }
        pattern += c;
    }
    return pattern;
}

QList<QStringList> OdbcTransport::CatalogRows(const std::function<SQLRETURN(SQLHSTMT)>& call,
                                              const char* operation) {
    // Runs the catalog call on a fresh cursor over this connection and renders every cell through
    // CellView::ToText, so NULLs become empty text and numbers become decimal text. The column
    // count is read once, after RunCatalog has described the result.
    OdbcCursor cursor(this, dbc_);
    cursor.RunCatalog(call, operation);
    QList<QStringList> rows;
    const auto columns = static_cast<int>(cursor.Fields().size());
    while (cursor.Fetch()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            row.append(cursor.Cell(i).ToText());
        }
        rows.append(row);
    }
    return rows;
}

namespace {

// A catalog argument: nullptr for "any" when empty.
struct CatalogArg {
    explicit CatalogArg(const QString& value) : Text(value) {}
    // An empty argument is passed as a null pointer with length 0, which the catalog functions
    // take as "any".
    SQLWCHAR* Data() const { return Text.isEmpty() ? nullptr : Wide(Text); }
    SQLSMALLINT Length() const {
        // The length counts UTF-16 code units of the text.
        return Text.isEmpty() ? 0 : static_cast<SQLSMALLINT>(Text.size());
    }
    QString Text;
};

} // namespace

QStringList OdbcTransport::Tables(const QString& schema, TableKind kind) {
    // The schema is a pattern argument of SQLTables and is escaped; catalog and table name are
    // left open, so every table of the matching schemas is listed.
    const CatalogArg schemaArg(Pattern(schema));
    const CatalogArg typeArg(kind == TableKind::View ? QStringLiteral("VIEW")
                                                     : QStringLiteral("TABLE"));
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLTablesW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(), nullptr, 0,
                              typeArg.Data(), typeArg.Length());
        },
        "SQLTables");
    QStringList names;
    for (const QStringList& row : rows) {
        // TABLE_NAME is the third result column. Sorting does not merge equal names from different
        // schemas.
        names.append(row.value(2));
    }
    names.sort();
    return names;
}

QList<ColumnInfo> OdbcTransport::Columns(const QString& schema, const QString& table) {
    const CatalogArg schemaArg(Pattern(schema));
    const CatalogArg tableArg(Pattern(table));
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLColumnsW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(),
                               tableArg.Data(), tableArg.Length(), nullptr, 0);
        },
        "SQLColumns");
    QList<ColumnInfo> columns;
    for (const QStringList& row : rows) {
        ColumnInfo column;
        column.Name = row.value(3);
        column.TypeName = row.value(5);
        // In the SQLColumns result, index 4 is DATA_TYPE, 5 TYPE_NAME, 6 COLUMN_SIZE and 8
        // DECIMAL_DIGITS; an empty (NULL) cell reads as 0.
        const int size = row.value(6).toInt();
        const int digits = row.value(8).toInt();
        column.DataType = NativeTypeMap::FromOdbc(row.value(4).toInt(), digits, column.TypeName);
        // COLUMN_SIZE goes to Length or Precision depending on the type: VARCHAR(20) gives Length
        // 20, while DECIMAL(10,2) gives Precision 10 and Scale 2. Time stamps keep only their
        // fraction digits as Scale.
        switch (column.DataType) {
        case ftFixedChar:
        case ftFixedWideChar:
        case ftString:
        case ftWideString:
        case ftBytes:
        case ftVarBytes:
        case ftGuid:
            column.Length = size;
            break;
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
        case ftFloat:
        case ftFMTBcd:
            column.Precision = size;
            column.Scale = digits;
            break;
        case ftDateTime:
        case ftTimeStamp:
        case ftTimeStampOffset:
            column.Scale = digits;
            break;
        default:
            break;
        }
        // Only NULLABLE 0 (no nulls) marks a column as not nullable; an unknown nullability counts
        // as nullable.
        column.Nullable = row.value(10) != QLatin1String("0");
        column.DefaultValue = row.value(12);
        columns.append(column);
    }
    return columns;
}

QList<IndexInfo> OdbcTransport::Indexes(const QString& schema, const QString& table) {
    // SQLStatistics takes plain names rather than patterns, so schema and table are not escaped
    // here, nor in PrimaryKey.
    const CatalogArg schemaArg(schema);
    const CatalogArg tableArg(table);
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLStatisticsW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(),
                                  tableArg.Data(), tableArg.Length(), SQL_INDEX_ALL, SQL_QUICK);
        },
        "SQLStatistics");
    // Index name -> (unique, ordinal -> column)
    std::map<QString, std::pair<bool, std::map<int, QString>>> found;
    for (const QStringList& row : rows) {
        // SQL_TABLE_STAT rows describe the table itself rather than an index, and rows without an
        // INDEX_NAME (index 5) belong to no index, so both are skipped.
        if (row.value(6).toInt() == SQL_TABLE_STAT || row.value(5).isEmpty()) {
            continue;
        }
        // The std::map keeps indexes sorted by name. NON_UNIQUE "0" means unique; ORDINAL_POSITION
        // (index 7) orders the columns, so rows may arrive in any order.
        auto& index = found[row.value(5)];
        index.first = row.value(3) == QLatin1String("0");
        index.second[row.value(7).toInt()] = row.value(8);
    }
    QList<IndexInfo> indexes;
    for (const auto& [name, index] : found) {
        IndexInfo info;
        info.Name = name;
        info.Unique = index.first;
        for (const auto& [ordinal, column] : index.second) {
            info.Columns.append(column);
        }
        indexes.append(info);
    }
    return indexes;
}

QStringList OdbcTransport::PrimaryKey(const QString& schema, const QString& table) {
    const CatalogArg schemaArg(schema);
    const CatalogArg tableArg(table);
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLPrimaryKeysW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(),
                                   tableArg.Data(), tableArg.Length());
        },
        "SQLPrimaryKeys");
    std::map<int, QString> columns;
    for (const QStringList& row : rows) {
        // KEY_SEQ (index 4) orders the columns: rows (seq 2, "b") and (seq 1, "a") give ["a",
        // "b"].
        columns[row.value(4).toInt()] = row.value(3);
    }
    QStringList names;
    for (const auto& [sequence, name] : columns) {
        names.append(name);
    }
    return names;
}

} // namespace tarnwell::access
