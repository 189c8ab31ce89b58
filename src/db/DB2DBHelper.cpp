#include "db/DB2DBHelper.h"

#include "db/access/Connection.h"

namespace tarnwell {

QString TDB2DBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                   const QStringList& values, const QStringList& columns,
                                   const QString& keyColumn) const {
    const qsizetype key = UpsertKeyIndex(values, columns, keyColumn);
    QStringList updates;
    QStringList merged;
    for (const QString& column : columns) {
        const QString quoted = QuoteName(column);
        updates.append(QStringLiteral("tab.") + quoted + QStringLiteral("=merge.") + quoted);
        merged.append(QStringLiteral("merge.") + quoted);
    }
    const QString quotedKey = QuoteName(columns[key]);
    const QString names = QuotedNameList(columns);
    const QStringList lines = {
        QStringLiteral("MERGE INTO ") + QualifiedName(schema, table) + QStringLiteral(" AS tab"),
        QStringLiteral("USING (VALUES"),
        QStringLiteral("\t(") + values.join(QLatin1Char(',')) + QLatin1Char(')'),
        QStringLiteral(") AS merge (") + names + QLatin1Char(')'),
        QStringLiteral("ON tab.") + quotedKey + QStringLiteral(" = merge.") + quotedKey,
        QStringLiteral("WHEN MATCHED THEN"),
        QStringLiteral("\tUPDATE SET ") + updates.join(QLatin1Char(',')),
        QStringLiteral("WHEN NOT MATCHED THEN"),
        QStringLiteral("\tINSERT (") + names + QLatin1Char(')'),
        QStringLiteral("\tVALUES (") + merged.join(QLatin1Char(',')) + QLatin1Char(')'),
    };
    return lines.join(QStringLiteral("\r\n"));
}

bool TDB2DBHelper::CanUseRecordCount(const access::Connection& connection,
                                     const QString& /*selectText*/) const {
    // Version 6 servers miscount; their rows are counted with a count query instead.
    return !connection.ServerVersion().trimmed().startsWith(QLatin1Char('6'));
}

QString TDB2DBHelper::BinaryLiteral(const QByteArray& bytes) const {
    return QStringLiteral("BLOB(") + TDBHelper::BinaryLiteral(bytes) + QLatin1Char(')');
}

} // namespace tarnwell
