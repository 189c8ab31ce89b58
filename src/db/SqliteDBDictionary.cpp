#include "db/SqliteDBDictionary.h"

#include <QHash>
#include <QSet>

namespace tarnwell {

QStringList TSqliteDBDictionary::GetSchemas() {
    // temp is left out, and seq puts main (0) first, then the attached databases in attachment
    // order.
    return FirstFields(
        QStringLiteral("select name from pragma_database_list where name <> 'temp' order by seq"));
}

QStringList TSqliteDBDictionary::GetTables(const QString& schema) {
    return ObjectNames(schema, QStringLiteral("table"));
}

QStringList TSqliteDBDictionary::GetViews(const QString& schema) {
    return ObjectNames(schema, QStringLiteral("view"));
}

QString TSqliteDBDictionary::CatalogSchemaName(const QString& schema) {
    const QString name = MetaName(schema);
    // Only a schema that is still empty after MetaName becomes "main".
    return name.isEmpty() ? QStringLiteral("main") : name;
}

// The escape makes the underscore literal: without it, "sqlite_%" would also hide a user table
// named "sqliteX"; with it, only internal tables such as sqlite_sequence are left out.
QStringList TSqliteDBDictionary::ObjectNames(const QString& schema, const QString& type) {
    // A schema is a name, not a value, so it is quoted into the text; the rest is bound.
    return FirstFields(QStringLiteral("select name from ") +
                           DBHelper().QuoteName(CatalogSchemaName(schema)) +
                           QStringLiteral(".sqlite_master where type = :TYPE and name not like "
                                          "'sqlite\\_%' escape '\\' order by name"),
                       {{QStringLiteral("TYPE"), type}});
}

QStringList TSqliteDBDictionary::GetReferencingTables(const QString& schema, const QString& table) {
    // distinct lists a table once, however many of its foreign keys name the target; the last
    // condition keeps a self-referencing table out of its own list.
    const auto rows = TableRows(
        QStringLiteral("select distinct m.name from ") +
            DBHelper().QuoteName(CatalogSchemaName(schema)) +
            QStringLiteral(".sqlite_master m join pragma_foreign_key_list(m.name, :SCHEMA_NAME) f "
                           "where m.type = 'table' and lower(f.\"table\") = lower(:TABLE_NAME) "
                           "and lower(m.name) <> lower(:TABLE_NAME) order by m.name"),
        schema, table);
    QStringList tables;
    for (const QStringList& row : rows) {
        tables.append(row.value(0));
    }
    return tables;
}

// cast(stat as integer) keeps the leading number of a stat text such as "1000 10 1", which is the
// row count 1000; when a table has several index rows, limit 1 takes one of them.
std::optional<qint64> TSqliteDBDictionary::EstimatedRowCount(const QString& schema,
                                                             const QString& table) {
    // The table's rows are the first number of any of its sqlite_stat1 rows; the statement
    // fails (nothing) where ANALYZE never ran and the table is missing.
    return StatisticsCount(QStringLiteral("select cast(stat as integer) from ") +
                               DBHelper().QuoteName(CatalogSchemaName(schema)) +
                               QStringLiteral(".sqlite_stat1 where lower(tbl) = lower(:TABLE_NAME) "
                                              "limit 1"),
                           {{QStringLiteral("TABLE_NAME"), MetaName(table)}});
}

void TSqliteDBDictionary::ReadIndexes(const QString& schema, const QString& table,
                                      TTableInfo& info) {
    // Each row holds the index name, UNIQUE or NON_UNIQUE, and the column name, ordered by seqno
    // so each index's column list is built in key order; an expression column arrives with an
    // empty name, and AddIndexRows drops that index.
    AddIndexRows(
        TableRows(QStringLiteral("select il.name, case when il.\"unique\" then 'UNIQUE' else "
                                 "'NON_UNIQUE' end, ii.name from "
                                 "pragma_index_list(:TABLE_NAME, :SCHEMA_NAME) il join "
                                 "pragma_index_info(il.name, :SCHEMA_NAME) ii "
                                 "order by il.name, ii.seqno"),
                  schema, table),
        info);
}

QList<QStringList> TSqliteDBDictionary::GetUniqueKeys(const QString& schema, const QString& table) {
    QList<QStringList> keys;
    // A rowid primary key has no index of its own: it comes from the column list.
    QStringList primary;
    // Ordering by pk gives the key's own column order: for primary key (b, a), b has pk 1 and a
    // has pk 2, so the list is b, a.
    for (const QStringList& row : TableRows(QStringLiteral("select name from pragma_table_info("
                                                           ":TABLE_NAME, :SCHEMA_NAME) where pk "
                                                           "> 0 order by pk"),
                                            schema, table)) {
        primary.append(row.value(0));
    }
    if (!primary.isEmpty()) {
        keys.append(primary);
    }
    // Reads only unique indexes without a WHERE clause, each with its columns in key order.
    const auto rows = TableRows(
        QStringLiteral("select il.name, ii.name from pragma_index_list(:TABLE_NAME, :SCHEMA_NAME) "
                       "il join pragma_index_info(il.name, :SCHEMA_NAME) ii where il.\"unique\" "
                       "and not il.partial order by il.name, ii.seqno"),
        schema, table);
    // indexes keeps the first-seen order, which is index name order, because QHash keeps no order.
    QStringList indexes;
    QHash<QString, QStringList> columns;
    QSet<QString> overExpressions;
    for (const QStringList& row : rows) {
        const QString index = row.value(0);
        if (!columns.contains(index)) {
            indexes.append(index);
        }
        columns[index].append(row.value(1));
        // A column without a name is an expression: no column list describes the index.
        if (row.value(1).isEmpty()) {
            overExpressions.insert(index);
        }
    }
    // An index is kept only when every one of its columns has a name.
    for (const QString& index : indexes) {
        if (!overExpressions.contains(index)) {
            keys.append(columns.value(index));
        }
    }
    return keys;
}

void TSqliteDBDictionary::GetConstraints(const QString& schema, const QString& table,
                                         TTableInfo& info) {
    // Every column whose pk is above 0 belongs to the primary key.
    const auto rows = TableRows(QStringLiteral("select name from pragma_table_info(:TABLE_NAME, "
                                               ":SCHEMA_NAME) where pk > 0 order by pk"),
                                schema, table);
    for (const QStringList& row : rows) {
        info.SetPrimaryKey(row.value(0), true);
    }
}

// The metadata keeps only a type's name and sizes; the table definition keeps the type as the
// user wrote it ("timestamp(6)", "number(10,2)"), which is what a description carries.
void TSqliteDBDictionary::ReadColumns(const QString& schema, const QString& table, TTableInfo& info,
                                      TypeTextRule /*rule*/) {
    // Each row holds the name, the declared type, notnull as 0 or 1, and the default's expression
    // text.
    const auto rows = TableRows(QStringLiteral("select name, type, \"notnull\", dflt_value from "
                                               "pragma_table_info(:TABLE_NAME, :SCHEMA_NAME) "
                                               "order by cid"),
                                schema, table);
    for (const QStringList& row : rows) {
        const QString column = row.value(0);
        info.Columns().append(column);
        // The declared type is trimmed and lowercased, so "NUMBER(10,2) " becomes "number(10,2)".
        info.Types().SetValue(column, row.value(1).trimmed().toLower());
        // Any value other than "0" reads as not null.
        info.SetNotNull(column, row.value(2) != QLatin1String("0"));
        // Every column starts with the index kind "No".
        info.IndexKinds().SetValue(column, QStringLiteral("No"));
        info.SetDefault(column, row.value(3));
    }
}

} // namespace tarnwell
