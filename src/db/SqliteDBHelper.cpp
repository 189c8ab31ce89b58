#include "db/SqliteDBHelper.h"

namespace tarnwell {

QString TSqliteDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                      const QStringList& values, const QStringList& columns,
                                      const QStringList& keyColumns,
                                      const QStringList& /*types*/) const {
    return OnConflictUpsertSql(schema, table, values, columns, keyColumns,
                               QStringLiteral("excluded"));
}

} // namespace tarnwell
