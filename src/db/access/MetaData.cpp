/*
 * TDbMetaData answers catalog questions by handing them to the connection's current transport:
 * tables of a kind, columns, indexes and the primary key. Each call throws through Transport()
 * when the connection is not open, and it returns whatever that transport returns.
 */
#include "db/access/MetaData.h"

#include "db/access/Connection.h"
#include "db/access/Transport.h"

namespace tarnwell {

QStringList TDbMetaData::Tables(const QString& schema, TDbTableKind kind) const {
    return connection_.Transport().Tables(schema, kind);
}

QList<TDbColumnInfo> TDbMetaData::Columns(const QString& schema, const QString& table) const {
    return connection_.Transport().Columns(schema, table);
}

QList<TDbIndexInfo> TDbMetaData::Indexes(const QString& schema, const QString& table) const {
    return connection_.Transport().Indexes(schema, table);
}

QStringList TDbMetaData::PrimaryKey(const QString& schema, const QString& table) const {
    return connection_.Transport().PrimaryKey(schema, table);
}

} // namespace tarnwell
