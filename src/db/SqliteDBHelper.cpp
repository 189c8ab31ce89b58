#include "db/SqliteDBHelper.h"

namespace tarnwell {

QString TSqliteDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                      const QStringList& values, const QStringList& columns,
                                      const QString& keyColumn) const {
    return OnConflictUpsertSql(schema, table, values, columns, keyColumn,
                               QStringLiteral("excluded"));
}

} // namespace tarnwell
