#include "db/PostgresDBHelper.h"

namespace tarnwell {

QString TPostgresDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                        const QStringList& values, const QStringList& columns,
                                        const QString& keyColumn) const {
    return OnConflictUpsertSql(schema, table, values, columns, keyColumn,
                               QStringLiteral("EXCLUDED"));
}

} // namespace tarnwell
