#include "db/SqliteDBHelper.h"

namespace tarnwell {

QString TSqliteDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                      const QStringList& values, const QStringList& columns,
                                      const QStringList& keyColumns,
                                      const QStringList& /*types*/) const {
    return OnConflictUpsertSql(schema, table, values, columns, keyColumns,
                               QStringLiteral("excluded"));
}

int TSqliteDBHelper::DecimalDigitsKept(const QString& declaredType) const {
    // SQLite's affinity rules: INT gives integer, CHAR, CLOB or TEXT text, BLOB or no type blob,
    // anything else numeric or real, which keep a decimal in a double: 15 digits for sure.
    const QString upper = declaredType.toUpper();
    if (upper.contains(QLatin1String("INT"))) {
        return 15;
    }
    if (upper.trimmed().isEmpty() || upper.contains(QLatin1String("CHAR")) ||
        upper.contains(QLatin1String("CLOB")) || upper.contains(QLatin1String("TEXT")) ||
        upper.contains(QLatin1String("BLOB"))) {
        return 0;
    }
    return 15;
}

} // namespace tarnwell
