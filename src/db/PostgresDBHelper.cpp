#include "db/PostgresDBHelper.h"

namespace tarnwell {

QString TPostgresDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                        const QStringList& values, const QStringList& columns,
                                        const QStringList& keyColumns,
                                        const QStringList& /*types*/) const {
    return OnConflictUpsertSql(schema, table, values, columns, keyColumns,
                               QStringLiteral("EXCLUDED"));
}

QString TPostgresDBHelper::BinaryLiteral(const QByteArray& bytes) const {
    // The escape is a plain backslash in a standard string (standard_conforming_strings, on
    // since PostgreSQL 9.1).
    return QStringLiteral("'\\x") + QString::fromLatin1(bytes.toHex().toUpper()) +
           QStringLiteral("'::bytea");
}

QString TPostgresDBHelper::ColumnsOnlySelect(const QString& selectText) const {
    // The text stands on lines of its own, so that a comment ending it ends there.
    return QStringLiteral("select * from (\n") + selectText + QStringLiteral("\n) a limit 0");
}

QString TPostgresDBHelper::SelectWithServerText(const QString& selectText, const QStringList& names,
                                                const QList<bool>& serverText) const {
    // The columns are renamed c1, c2, ... inside, so that two of one name (a join's "id" twice)
    // can be told apart, and given their own names again outside. A date's text is at most 40
    // characters ("-infinity", "294276-12-31 23:59:59.999999+15:59:59", "... BC"); a bounded
    // varchar is read with the row, unlike a text, which the driver hands out as a long value.
    QStringList columns;
    QStringList inner;
    columns.reserve(names.size());
    inner.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString alias = QStringLiteral("c%1").arg(i + 1);
        inner.append(alias);
        columns.append(QStringLiteral("a.") + alias +
                       (serverText.value(i) ? QStringLiteral("::varchar(64)") : QString()) +
                       QStringLiteral(" as ") + QuoteName(names[i]));
    }
    return QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" from (\n") + selectText + QStringLiteral("\n) a(") +
           inner.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace tarnwell
