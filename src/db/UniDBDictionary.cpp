/*
 * Default catalog reading shared by the database kinds: table and view names come from the
 * connection's metadata, and catalog SQL runs through RunCatalog with SCHEMA_NAME and TABLE_NAME
 * bound. Derived kinds override CatalogSchemaName to change the schema that the catalog queries
 * receive.
 */
#include "db/UniDBDictionary.h"

#include "access/Connection.h"
#include "access/MetaData.h"
#include "db/LogonOption.h"

#include <QSet>

namespace tarnwell {

QString TUniDBDictionary::GetConnectionName() const {
    return ConnectionDisplayName(BoundConnection());
}

QStringList TUniDBDictionary::GetTables(const QString& schema) {
    return MetaData().Tables(MetaName(schema), access::TableKind::Table);
}

QStringList TUniDBDictionary::GetViews(const QString& schema) {
    return MetaData().Tables(MetaName(schema), access::TableKind::View);
}

QString TUniDBDictionary::CatalogSchemaName(const QString& schema) {
    return MetaName(schema);
}

QList<QStringList> TUniDBDictionary::TableRows(const QString& sql, const QString& schema,
                                               const QString& table) {
    // The schema goes through the virtual CatalogSchemaName, so a derived dictionary's mapping
    // applies here too.
    return RunCatalog(sql, {{QStringLiteral("SCHEMA_NAME"), CatalogSchemaName(schema)},
                            {QStringLiteral("TABLE_NAME"), MetaName(table)}})
        .Rows;
}

void TUniDBDictionary::AddIndexRows(const QList<QStringList>& rows, TTableInfo& info) {
    // Rows hold the index name, the index kind and the column name; the first pass marks any index
    // with an unnamed column, so the second pass skips all of that index's rows, not just the
    // unnamed one.
    QSet<QString> withExpressions;
    for (const QStringList& row : rows) {
        if (row.value(2).isEmpty()) {
            withExpressions.insert(row.value(0));
        }
    }
    for (const QStringList& row : rows) {
        const QString index = row.value(0);
        if (withExpressions.contains(index)) {
            continue;
        }
        info.IndexKinds().SetValue(index, row.value(1));
        info.AddIndexColumn(index, row.value(2));
    }
}

} // namespace tarnwell
