#pragma once

#include "db/DBDictionary.h"

namespace tarnwell {

// A dictionary that lists tables and views through the data-access layer's metadata and names
// its connection user@server:port:database. Schemas are the kinds' own business.
class TUniDBDictionary : public TDBDictionary {
public:
    QString GetConnectionName() const override;
    QStringList GetTables(const QString& schema) override;
    QStringList GetViews(const QString& schema) override;

protected:
    // The schema as the kind's catalog statements bind it; MetaName by default.
    virtual QString CatalogSchemaName(const QString& schema);
    // The statement's rows with the schema bound as :SCHEMA_NAME (CatalogSchemaName) and the
    // table as :TABLE_NAME (MetaName).
    QList<QStringList> TableRows(const QString& sql, const QString& schema, const QString& table);
    // Index rows of (index name, "UNIQUE" or "NON_UNIQUE", column) in key order. A column without
    // a name is an expression: a unique index over (a, lower(b)) must not pass for a unique
    // index on a, so such an index is left out as a whole.
    static void AddIndexRows(const QList<QStringList>& rows, TTableInfo& info);
};

} // namespace tarnwell
