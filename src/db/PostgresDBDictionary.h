#pragma once

#include "db/UniDBDictionary.h"

namespace tarnwell {

// The PostgreSQL catalog, read by SQL from information_schema and pg_catalog with every name
// bound as a parameter. An empty schema is the current schema: the first schema of the user's
// search_path that exists, "public" when none does. Type texts are the catalog's type names with
// their length or precision: "character varying(40)" ("character varying()" without a limit),
// "numeric(38,9)" ("numeric(,)" without one), "timestamp without time zone", and the type's own
// name for arrays and user-defined types.
class TPostgresDBDictionary : public TUniDBDictionary {
public:
    // Indexes over expressions and partial indexes are left out: no column list describes
    // them. Included (non-key) columns are not index columns.
    void ReadIndexes(const QString& schema, const QString& table, TTableInfo& info) override;
    // Primary key columns "-1".
    void GetConstraints(const QString& schema, const QString& table, TTableInfo& info) override;
    // The user's schemas; the system schemas (pg_catalog, information_schema, pg_toast...) are
    // left out.
    QStringList GetSchemas() override;
    QString GetCurrentSchema() override;
    // Tables (partitioned ones too) and views (materialised ones too) of the schema.
    QStringList GetTables(const QString& schema) override;
    QStringList GetViews(const QString& schema) override;
    // From pg_constraint: the tables of every foreign key that points at the table.
    QStringList GetReferencingTables(const QString& schema, const QString& table) override;
    // pg_class.reltuples, which VACUUM and ANALYZE keep; -1 (never gathered) gives nothing.
    std::optional<qint64> EstimatedRowCount(const QString& schema, const QString& table) override;

protected:
    void ReadColumns(const QString& schema, const QString& table, TTableInfo& info,
                     TypeTextRule rule) override;
    // The schema as the catalog holds it: the current schema for an empty one.
    QString CatalogSchemaName(const QString& schema) override;

private:
    QStringList ObjectNames(const QString& schema, const QString& kinds);
};

// The type text of a column from its information_schema values.
QString PostgresTypeText(const QString& dataType, const QString& udtName, const QString& length,
                         const QString& precision, const QString& scale);

} // namespace tarnwell
