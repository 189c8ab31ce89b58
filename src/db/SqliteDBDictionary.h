#pragma once

#include "db/UniDBDictionary.h"

namespace tarnwell {

// The embedded kind's catalog. A file database has no schemas of its own: the schema is the
// name of an attached database ("main" for the file itself), and an empty schema means "main".
// Everything is read by SQL from SQLite's own catalog, so the answers are the same in-process
// and through the SQLite ODBC driver. Column types are the declared types as written in the
// table's definition.
class TSqliteDBDictionary : public TUniDBDictionary {
public:
    // An index over an expression is left out: no column list describes it.
    void ReadIndexes(const QString& schema, const QString& table, TTableInfo& info) override;
    // Partial unique indexes left out: they cover only some rows.
    QList<QStringList> GetUniqueKeys(const QString& schema, const QString& table) override;
    // Primary key columns "-1".
    void GetConstraints(const QString& schema, const QString& table, TTableInfo& info) override;
    // "main" and the attached databases, in attachment order.
    QStringList GetSchemas() override;
    // Empty: names are left unqualified, as SQLite resolves them.
    QString GetCurrentSchema() override { return QString(); }
    // Read from the schema's own sqlite_master, which the ODBC driver's catalog ignores.
    QStringList GetTables(const QString& schema) override;
    QStringList GetViews(const QString& schema) override;
    // The tables of the schema whose declared foreign keys name the table (names compared as
    // SQLite does, without regard to case), whether or not the connection enforces them.
    QStringList GetReferencingTables(const QString& schema, const QString& table) override;
    // The first figure of sqlite_stat1, which ANALYZE writes; nothing before it ran.
    std::optional<qint64> EstimatedRowCount(const QString& schema, const QString& table) override;

protected:
    void ReadColumns(const QString& schema, const QString& table, TTableInfo& info,
                     TypeTextRule rule) override;
    // The schema as the catalog statements take it: "main" for an empty one.
    QString CatalogSchemaName(const QString& schema) override;

private:
    QStringList ObjectNames(const QString& schema, const QString& type);
};

} // namespace tarnwell
