#include "db/PostgresDBHelper.h"

namespace tarnwell {

QString TPostgresDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                        const QStringList& values, const QStringList& columns,
                                        const QStringList& keyColumns,
                                        const QStringList& /*types*/) const {
    return OnConflictUpsertSql(schema, table, values, columns, keyColumns,
                               QStringLiteral("EXCLUDED"));
}

} // namespace tarnwell
