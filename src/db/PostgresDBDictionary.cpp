/*
 * Reads PostgreSQL schema, table, view, column, index and key metadata through catalog queries.
 * Names reach the queries as the bound parameters :SCHEMA_NAME and :TABLE_NAME, never as text in
 * the SQL. One index query text serves both index reading and primary-key reading, with a
 * different tail appended to each. Column types are assembled from information_schema values by
 * PostgresTypeText.
 */
#include "db/PostgresDBDictionary.h"

namespace tarnwell {

// Lowercases the data type, then adds length or precision by kind: ("NUMERIC", "", "", "38", "9")
// gives "numeric(38,9)", ("character varying", "", "40", "", "") gives "character varying(40)",
// and any other kind, such as "integer", comes back lowercased as it is.
QString PostgresTypeText(const QString& dataType, const QString& udtName, const QString& length,
                         const QString& precision, const QString& scale) {
    const QString type = dataType.toLower();
    if (type == QLatin1String("numeric") || type == QLatin1String("decimal")) {
        return type + QLatin1Char('(') + precision + QLatin1Char(',') + scale + QLatin1Char(')');
    }
    if (type == QLatin1String("character varying") || type == QLatin1String("character") ||
        type == QLatin1String("bit") || type == QLatin1String("bit varying")) {
        return type + QLatin1Char('(') + length + QLatin1Char(')');
    }
    if (type == QLatin1String("user-defined") || type == QLatin1String("array")) {
        return udtName.toLower(); // "_int4" for integer[]: a name the server takes back
    }
    return type;
}

QStringList TPostgresDBDictionary::GetSchemas() {
    // The escape makes the underscore literal: unescaped, 'pg_%' would also drop a schema such as
    // "pgdata", since _ matches any one character.
    return FirstFields(QStringLiteral(
        "select nspname from pg_catalog.pg_namespace where nspname not like 'pg\\_%' escape '\\' "
        "and nspname <> 'information_schema' order by nspname"));
}

QString TPostgresDBDictionary::GetCurrentSchema() {
    const QString schema = FirstFieldOrEmpty(QStringLiteral("select current_schema()"));
    return schema.isEmpty() ? QStringLiteral("public") : schema;
}

QString TPostgresDBDictionary::CatalogSchemaName(const QString& schema) {
    const QString name = MetaName(schema);
    // Only an empty result of MetaName falls back to the current schema.
    return name.isEmpty() ? GetCurrentSchema() : name;
}

QStringList TPostgresDBDictionary::GetTables(const QString& schema) {
    // relkind letters: r is an ordinary table, p a partitioned table.
    return ObjectNames(schema, QStringLiteral("rp"));
}

QStringList TPostgresDBDictionary::GetViews(const QString& schema) {
    // relkind letters: v is a view, m a materialised view.
    return ObjectNames(schema, QStringLiteral("vm"));
}

QStringList TPostgresDBDictionary::ObjectNames(const QString& schema, const QString& kinds) {
    // strpos is positive when the row's one-letter relkind is among the given letters, so one
    // query serves tables and views alike.
    return FirstFields(
        QStringLiteral("select c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace "
                       "n on n.oid = c.relnamespace where cast(n.nspname as text) = :SCHEMA_NAME "
                       "and strpos(cast(:KINDS as text), cast(c.relkind as text)) > 0 "
                       "order by c.relname"),
        {{QStringLiteral("SCHEMA_NAME"), CatalogSchemaName(schema)},
         {QStringLiteral("KINDS"), kinds}});
}

std::optional<qint64> TPostgresDBDictionary::EstimatedRowCount(const QString& schema,
                                                               const QString& table) {
    // The table name goes through MetaName; the schema does too, and it also gets the
    // current-schema default when empty.
    return StatisticsCount(
        QStringLiteral("select c.reltuples from pg_catalog.pg_class c join pg_catalog.pg_namespace "
                       "n on n.oid = c.relnamespace where cast(n.nspname as text) = :SCHEMA_NAME "
                       "and cast(c.relname as text) = :TABLE_NAME"),
        {{QStringLiteral("SCHEMA_NAME"), CatalogSchemaName(schema)},
         {QStringLiteral("TABLE_NAME"), MetaName(table)}});
}

QStringList TPostgresDBDictionary::GetReferencingTables(const QString& schema,
                                                        const QString& table) {
    // t is the referenced table matched by name, c the table that holds the key. Self-references
    // are dropped, and distinct keeps a table with several foreign keys to this one to a single
    // row.
    const auto rows = TableRows(
        QStringLiteral("select distinct cast(cn.nspname as text), cast(c.relname as text) "
                       "from pg_catalog.pg_constraint k "
                       "join pg_catalog.pg_class t on t.oid = k.confrelid "
                       "join pg_catalog.pg_namespace n on n.oid = t.relnamespace "
                       "join pg_catalog.pg_class c on c.oid = k.conrelid "
                       "join pg_catalog.pg_namespace cn on cn.oid = c.relnamespace "
                       "where k.contype = 'f' and k.conrelid <> k.confrelid and "
                       "cast(n.nspname as text) = :SCHEMA_NAME and "
                       "cast(t.relname as text) = :TABLE_NAME order by 1, 2"),
        schema, table);
    QStringList tables;
    for (const QStringList& row : rows) {
        // Each row becomes schema.table, such as "sales.orders".
        tables.append(row.value(0) + QLatin1Char('.') + row.value(1));
    }
    return tables;
}

void TPostgresDBDictionary::ReadColumns(const QString& schema, const QString& table,
                                        TTableInfo& info, TypeTextRule /*rule*/) {
    // The type text rule is unused: PostgresTypeText builds every type.
    const auto rows = TableRows(
        QStringLiteral("select column_name, data_type, udt_name, character_maximum_length, "
                       "numeric_precision, numeric_scale, is_nullable, column_default, "
                       "is_identity from information_schema.columns where "
                       "cast(table_schema as text) = :SCHEMA_NAME and "
                       "cast(table_name as text) = :TABLE_NAME order by ordinal_position"),
        schema, table);
    for (const QStringList& row : rows) {
        const QString column = row.value(0);
        info.Columns().append(column);
        info.Types().SetValue(column, PostgresTypeText(row.value(1), row.value(2), row.value(3),
                                                       row.value(4), row.value(5)));
        // information_schema answers with "YES"/"NO" text; only "NO" marks a column not null, and
        // only "YES" marks an identity.
        info.SetNotNull(column, row.value(6) == QLatin1String("NO"));
        info.IndexKinds().SetValue(column, QStringLiteral("No"));
        info.SetDefault(column, row.value(7));
        info.SetIdentity(column, row.value(8) == QLatin1String("YES"));
    }
}

namespace {

// The key columns of the table's indexes in key order, one row per column: index name, kind,
// column (empty for an expression).
const char* const kIndexColumnsSql =
    "select i.relname, case when ix.indisunique then 'UNIQUE' else 'NON_UNIQUE' end, a.attname "
    "from pg_catalog.pg_index ix "
    "join pg_catalog.pg_class t on t.oid = ix.indrelid "
    "join pg_catalog.pg_namespace n on n.oid = t.relnamespace "
    "join pg_catalog.pg_class i on i.oid = ix.indexrelid "
    "cross join lateral unnest(cast(ix.indkey as smallint[])) with ordinality k(attnum, pos) "
    "left join pg_catalog.pg_attribute a on a.attrelid = t.oid and a.attnum = k.attnum "
    "where cast(n.nspname as text) = :SCHEMA_NAME and cast(t.relname as text) = :TABLE_NAME "
    "and ix.indpred is null and k.pos <= ix.indnkeyatts ";

} // namespace

void TPostgresDBDictionary::ReadIndexes(const QString& schema, const QString& table,
                                        TTableInfo& info) {
    // The shared text ends with a space after its where clause, so the tail can start with "order
    // by" or "and". Unnesting indkey with ordinality gives key positions: k.pos <= indnkeyatts
    // drops included columns, indpred is null drops partial indexes, and an expression key (attnum
    // 0) finds no attribute. Ordering by index name, then position, hands AddIndexRows each
    // index's columns together and in key order.
    const auto rows =
        TableRows(QLatin1String(kIndexColumnsSql) + QStringLiteral("order by i.relname, k.pos"),
                  schema, table);
    AddIndexRows(rows, info);
}

void TPostgresDBDictionary::GetConstraints(const QString& schema, const QString& table,
                                           TTableInfo& info) {
    // Adding ix.indisprimary keeps only the primary key's index, so every returned row names a
    // primary key column.
    const auto rows = TableRows(QLatin1String(kIndexColumnsSql) +
                                    QStringLiteral("and ix.indisprimary order by k.pos"),
                                schema, table);
    for (const QStringList& row : rows) {
        info.SetPrimaryKey(row.value(2), true);
    }
}

} // namespace tarnwell
