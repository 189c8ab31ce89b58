#include "db/DB2DBHelper.h"

#include "access/Connection.h"

namespace tarnwell {

namespace {

// The correlation name of the row being merged; "merge" would be a reserved word.
const QString kSource = QStringLiteral("src");

// The type a value of the VALUES row is cast to, so that no parameter stays untyped there. A
// cast to a shorter string cuts it with no more than a warning, so strings and binary values are
// cast to the largest type of their kind and the column's own length is checked when the row is
// assigned; a large object would otherwise get the default length of 1 MB. Other types are the
// column's own.
QString CastType(const QString& type) {
    const QString lower = type.trimmed().toLower();
    const QString name = lower.section(QLatin1Char('('), 0, 0).trimmed();
    if (lower.contains(QStringLiteral("for bit data"))) {
        return QStringLiteral("VARCHAR(32672) FOR BIT DATA");
    }
    if (name == QLatin1String("binary") || name == QLatin1String("varbinary")) {
        return QStringLiteral("VARBINARY(32672)");
    }
    if (name == QLatin1String("char") || name == QLatin1String("character") ||
        name == QLatin1String("varchar") || name == QLatin1String("character varying")) {
        return QStringLiteral("VARCHAR(32672)");
    }
    if (name == QLatin1String("graphic") || name == QLatin1String("vargraphic")) {
        return QStringLiteral("VARGRAPHIC(16336)");
    }
    if (name == QLatin1String("clob") || name == QLatin1String("long varchar")) {
        return QStringLiteral("CLOB(2G)");
    }
    if (name == QLatin1String("dbclob") || name == QLatin1String("long vargraphic")) {
        return QStringLiteral("DBCLOB(1G)");
    }
    if (name == QLatin1String("blob")) {
        return QStringLiteral("BLOB(2G)");
    }
    return type.trimmed().toUpper();
}

} // namespace

QString TDB2DBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                   const QStringList& values, const QStringList& columns,
                                   const QStringList& keyColumns, const QStringList& types) const {
    const QList<qsizetype> keys = UpsertKeyIndexes(values, columns, keyColumns);
    QStringList typed;
    QStringList updates;
    QStringList merged;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString type = types.value(i).trimmed();
        // A column described without types (a script of a table not read from the database)
        // keeps its bare value: a literal has a type of its own.
        typed.append(type.isEmpty() ? values[i]
                                    : QStringLiteral("CAST(") + values[i] + QStringLiteral(" AS ") +
                                          CastType(type) + QLatin1Char(')'));
        const QString quoted = QuoteName(columns[i]);
        if (!keys.contains(i)) {
            updates.append(quoted + QLatin1Char('=') + kSource + QLatin1Char('.') + quoted);
        }
        merged.append(kSource + QLatin1Char('.') + quoted);
    }
    QStringList matches;
    for (const qsizetype key : keys) {
        const QString quoted = QuoteName(columns[key]);
        matches.append(QStringLiteral("tab.") + quoted + QStringLiteral(" = ") + kSource +
                       QLatin1Char('.') + quoted);
    }
    const QString names = QuotedNameList(columns);
    QStringList lines = {
        QStringLiteral("MERGE INTO ") + QualifiedName(schema, table) + QStringLiteral(" AS tab"),
        QStringLiteral("USING (VALUES"),
        QStringLiteral("\t(") + typed.join(QLatin1Char(',')) + QLatin1Char(')'),
        QStringLiteral(") AS ") + kSource + QStringLiteral(" (") + names + QLatin1Char(')'),
        QStringLiteral("ON ") + matches.join(QStringLiteral(" AND ")),
    };
    // The key columns are what matched: they are never updated, and a row of keys only is only
    // inserted when it is missing.
    if (!updates.isEmpty()) {
        lines << QStringLiteral("WHEN MATCHED THEN")
              << QStringLiteral("\tUPDATE SET ") + updates.join(QLatin1Char(','));
    }
    lines << QStringLiteral("WHEN NOT MATCHED THEN")
          << QStringLiteral("\tINSERT (") + names + QLatin1Char(')')
          << QStringLiteral("\tVALUES (") + merged.join(QLatin1Char(',')) + QLatin1Char(')');
    return lines.join(QStringLiteral("\r\n"));
}

QString TDB2DBHelper::ToColumnDateType(const QString& conversion, TFieldType fieldType) const {
    switch (fieldType) {
    case ftDate:
        return QStringLiteral("DATE(") + conversion + QLatin1Char(')');
    case ftTime:
        return QStringLiteral("TIME(") + conversion + QLatin1Char(')');
    default:
        return conversion;
    }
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
