/*
 * Each catalog read is handed unchanged to the connection's current transport, so sorting, name
 * matching and what an empty schema means all follow that transport.
 */
#include "access/MetaData.h"

#include "access/Connection.h"
#include "access/Transport.h"

namespace tarnwell::access {

QStringList MetaData::Tables(const QString& schema, TableKind kind) const {
    return connection_.Transport().Tables(schema, kind);
}

QList<ColumnInfo> MetaData::Columns(const QString& schema, const QString& table) const {
    return connection_.Transport().Columns(schema, table);
}

QList<IndexInfo> MetaData::Indexes(const QString& schema, const QString& table) const {
    return connection_.Transport().Indexes(schema, table);
}

QStringList MetaData::PrimaryKey(const QString& schema, const QString& table) const {
    return connection_.Transport().PrimaryKey(schema, table);
}

} // namespace tarnwell::access
