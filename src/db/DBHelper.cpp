#include "db/DBHelper.h"

#include "base/Exception.h"

namespace tarnwell {

QString TDBHelper::EscapeString(const QString& text) const {
    QString escaped = text;
    return escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString TDBHelper::GetStringToDateFunction(TFieldType /*fieldType*/) const {
    if (NeedStringToDateFunction()) {
        throw Exception(QStringLiteral("Class: ") + ClassName() +
                        QStringLiteral(" Should implement GetStringToDateFunction"));
    }
    return QString();
}

QString TDBHelper::GetDateToCharExpr(const QString& column, const QString& /*format*/) const {
    return QuoteName(column);
}

QString TDBHelper::GetNumberToCharExpr(const QString& column, const QString& /*format*/) const {
    return QuoteName(column);
}

bool TDBHelper::CanUseLoader(const access::Connection& /*connection*/) const {
    return false;
}

bool TDBHelper::CanUseRecordCount(const access::Connection& /*connection*/,
                                  const QString& /*selectText*/) const {
    return true;
}

QString TDBHelper::QualifiedName(const QString& schema, const QString& table) const {
    const QString trimmedSchema = schema.trimmed();
    const QString quotedTable = QuoteName(table.trimmed());
    if (trimmedSchema.isEmpty()) {
        return quotedTable;
    }
    return QuoteName(trimmedSchema) + QLatin1Char('.') + quotedTable;
}

QString TDBHelper::QuotedNameList(const QStringList& names) const {
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& name : names) {
        quoted.append(QuoteName(name));
    }
    return quoted.join(QLatin1Char(','));
}

QString TDBHelper::OnConflictUpsertSql(const QString& schema, const QString& table,
                                       const QStringList& values, const QStringList& columns,
                                       const QString& keyColumn, const QString& excluded) const {
    const qsizetype key = UpsertKeyIndex(values, columns, keyColumn);
    QStringList updates;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i != key) {
            const QString quoted = QuoteName(columns[i]);
            updates.append(quoted + QLatin1Char('=') + excluded + QLatin1Char('.') + quoted);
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

qsizetype TDBHelper::UpsertKeyIndex(const QStringList& values, const QStringList& columns,
                                    const QString& keyColumn) {
    if (values.size() != columns.size()) {
        throw Exception(QStringLiteral("Upsert statement: %1 values for %2 columns.")
                            .arg(values.size())
                            .arg(columns.size()));
    }
    qsizetype index = columns.indexOf(keyColumn);
    for (qsizetype i = 0; index < 0 && i < columns.size(); ++i) {
        if (columns[i].compare(keyColumn, Qt::CaseInsensitive) == 0) {
            index = i;
        }
    }
    if (index < 0) {
        throw Exception(
            QStringLiteral("Upsert key column \"%1\" is not one of the columns.").arg(keyColumn));
    }
    return index;
}

namespace {

// True when the text is "..." with every inner double quote doubled.
bool IsQuotedIdentifier(const QString& name) {
    if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) || !name.endsWith(QLatin1Char('"'))) {
        return false;
    }
    for (qsizetype i = 1; i < name.size() - 1; ++i) {
        if (name[i] == QLatin1Char('"')) {
            if (i + 1 >= name.size() - 1 || name[i + 1] != QLatin1Char('"')) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

} // namespace

QString QuoteIdentifier(const QString& name) {
    if (IsQuotedIdentifier(name)) {
        return name;
    }
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString TDBHelper::BinaryLiteral(const QByteArray& bytes) const {
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
}

} // namespace tarnwell
