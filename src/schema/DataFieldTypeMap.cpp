/*
 * Holds one fixed table per destination kind that maps a data-access field type to a column type,
 * and picks one for the destination. The tables are built once, on the first call of Tables, and
 * never change afterwards, so a pointer into them stays valid for the rest of the run.
 * SetDestDBType has to come before ConvertFieldType; until it finds a kind, every conversion gives
 * an empty text.
 */
#include "schema/DataFieldTypeMap.h"

#include "base/AppSettings.h"
#include "schema/DBFieldTypeMap.h"

#include <initializer_list>
#include <utility>

namespace tarnwell {

namespace {

using TypeTable = QHash<QString, QString>;

// Keys: integer, largeint, bytes, boolean, string, datetime, date, time, timestamp, float, blob,
// widestring, memo, unknown (and guid for SQL Server). A date-time keeps its time part, binary
// values go into binary columns and memo texts into text large objects.
TypeTable MakeTable(std::initializer_list<const char*> values) {
    // MakeTable pairs these fourteen keys, in this order, with the values it is given. Every list
    // passed in must therefore hold fourteen values in the same order. A list in another order
    // would give types to the wrong fields.
    static const char* const keys[] = {"integer",  "largeint",   "bytes", "boolean",   "string",
                                       "datetime", "date",       "time",  "timestamp", "float",
                                       "blob",     "widestring", "memo",  "unknown"};
    TypeTable table;
    auto value = values.begin();
    for (const char* key : keys) {
        table.insert(QLatin1String(key), QLatin1String(*value++));
    }
    return table;
}

const QHash<QString, TypeTable>& Tables() {
    // The lambda runs once, on the first call, and its result is kept in a function-local static.
    static const QHash<QString, TypeTable> tables = [] {
        QHash<QString, TypeTable> t;
        // Large objects at their largest: without a length Db2 allows 1M.
        t.insert(QStringLiteral("db2"),
                 MakeTable({"integer", "bigint", "blob(2G)", "smallint", "varchar(255)",
                            "timestamp", "date", "time", "timestamp", "double", "blob(2G)",
                            "vargraphic(255)", "clob(2G)", "varchar(255)"}));
        t.insert(QStringLiteral("oracle"),
                 MakeTable({"number", "number", "blob", "number(1)", "varchar2(255)", "date",
                            "date", "date", "timestamp", "number", "blob", "nvarchar2(255)", "clob",
                            "varchar2(255)"}));
        const auto sqlite = MakeTable({"integer", "bigint", "blob", "boolean", "varchar(255)",
                                       "datetime", "date", "time", "timestamp(9)", "double", "blob",
                                       "nvarchar(255)", "text", "varchar(255)"});
        t.insert(QStringLiteral("sqlite"), sqlite);
        // A dbf destination gets exactly the SQLite column types.
        t.insert(QStringLiteral("dbf"), sqlite);
        t.insert(QStringLiteral("postgres"),
                 MakeTable({"integer", "bigint", "bytea", "boolean", "varchar(255)", "timestamp",
                            "date", "time", "timestamp", "double precision", "bytea",
                            "varchar(255)", "text", "varchar(255)"}));
        TypeTable mssql =
            MakeTable({"int", "bigint", "varbinary(MAX)", "bit", "varchar(255)", "datetime2",
                       "date", "time", "datetime2", "float", "varbinary(MAX)", "nvarchar(255)",
                       "nvarchar(MAX)", "nvarchar(255)"});
        // Only the SQL Server table has a guid row. Elsewhere a guid field takes the unknown row,
        // for example varchar(255) for PostgreSQL.
        mssql.insert(QStringLiteral("guid"), QStringLiteral("uniqueidentifier"));
        t.insert(QStringLiteral("mssql"), mssql);
        t.insert(QStringLiteral("mysql"),
                 MakeTable({"int", "bigint", "longblob", "tinyint(1)", "varchar(255)",
                            "datetime(6)", "date", "time", "datetime(6)", "double", "longblob",
                            "varchar(255)", "longtext", "varchar(255)"}));
        t.insert(QStringLiteral("access"),
                 MakeTable({"integer", "numeric", "longbinary", "bit", "varchar(255)", "datetime",
                            "datetime", "datetime", "datetime", "double", "longbinary",
                            "varchar(255)", "longchar", "varchar(255)"}));
        return t;
    }();
    return tables;
}

} // namespace

void TDataFieldTypeMap::SetDestDBType(const QString& dbType) {
    // The kind name goes through TDBFieldTypeMap::KindKey, so "PostgreSQL" finds the postgres
    // table. A kind without a table sets the pointer to null, so later conversions give empty
    // texts.
    const auto found = Tables().constFind(TDBFieldTypeMap::KindKey(dbType));
    table_ = found == Tables().cend() ? nullptr : &found.value();
}

QString TDataFieldTypeMap::ConvertFieldType(const QString& fieldTypeName) const {
    if (table_ == nullptr) {
        return QString();
    }
    // Every "ft" is taken out of the lower-cased name. For example, "ftBoolean" gives "boolean",
    // which the oracle table turns into number(1).
    const QString key = fieldTypeName.toLower().remove(QLatin1String("ft"));
    // The setting is checked before the table is consulted, and only for plain strings. Widestring
    // and memo fields keep their table rows.
    if (key == QLatin1String("string") && !AppSettings::DefaultFieldType().isEmpty()) {
        return AppSettings::DefaultFieldType();
    }
    const auto found = table_->constFind(key);
    // A key without a row falls back to the kind's unknown row, a 255-character text type in every
    // table.
    return found == table_->cend() ? table_->value(QStringLiteral("unknown")) : found.value();
}

QString TDataFieldTypeMap::ConvertFieldType(TFieldType fieldType) const {
    return ConvertFieldType(FieldTypeName(fieldType));
}

} // namespace tarnwell
