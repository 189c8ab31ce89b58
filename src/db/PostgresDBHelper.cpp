#include "db/PostgresDBHelper.h"

namespace tarnwell {

QString TPostgresDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                        const QStringList& values, const QStringList& columns,
                                        const QString& keyColumn) const {
    const qsizetype key = UpsertKeyIndex(values, columns, keyColumn);
    QStringList updates;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i != key) {
            const QString quoted = QuoteName(columns[i]);
            updates.append(quoted + QStringLiteral("=EXCLUDED.") + quoted);
        }
    }
    const QString action = updates.isEmpty()
                               ? QStringLiteral("DO NOTHING")
                               : QStringLiteral("DO UPDATE SET ") + updates.join(QLatin1Char(','));
    return QStringLiteral("INSERT INTO ") + QualifiedName(schema, table) + QStringLiteral(" (") +
           QuotedNameList(columns) + QStringLiteral(")\r\nVALUES (") +
           values.join(QLatin1Char(',')) + QStringLiteral(")\r\nON CONFLICT (") +
           QuoteName(columns[key]) + QStringLiteral(") ") + action;
}

} // namespace tarnwell
