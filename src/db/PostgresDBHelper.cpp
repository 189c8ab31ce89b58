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

} // namespace tarnwell
