#include "db/OracleDBHelper.h"

#include "db/access/Connection.h"

#include <QStandardPaths>

namespace tarnwell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString TOracleDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                      const QStringList& values, const QStringList& columns,
                                      const QString& keyColumn) const {
    const qsizetype key = UpsertKeyIndex(values, columns, keyColumn);
    QStringList updates;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i != key) {
            updates.append(QuoteName(columns[i]) + QLatin1Char('=') + values[i]);
        }
    }
    return QStringLiteral("MERGE INTO ") + QualifiedName(schema, table) +
           QStringLiteral(" USING dual ON (") + QuoteName(columns[key]) + QLatin1Char('=') +
           values[key] + QLatin1Char(')') + kCrLf +
           QStringLiteral("WHEN MATCHED THEN UPDATE SET ") + updates.join(QLatin1Char(',')) +
           kCrLf + QStringLiteral("WHEN NOT MATCHED THEN INSERT (") + QuotedNameList(columns) +
           QLatin1Char(')') + kCrLf + QStringLiteral("VALUES (") + values.join(QLatin1Char(',')) +
           QLatin1Char(')');
}

QString TOracleDBHelper::GetStringToDateFunction(TFieldType fieldType) const {
    switch (fieldType) {
    case ftDate:
    case ftTime:
    case ftDateTime:
        return QStringLiteral("to_date");
    case ftTimeStamp:
        return QStringLiteral("to_timestamp");
    case ftTimeStampOffset:
        return QStringLiteral("to_timestamp_tz");
    default:
        return QString();
    }
}

QString TOracleDBHelper::LimitRows(const QString& selectText, int rows) const {
    if (selectText.toLower().contains(QStringLiteral("where"))) {
        // A condition, or a name holding those letters: limiting from outside is right in
        // both cases.
        return QStringLiteral("select * from (") + selectText +
               QStringLiteral(") where ROWNUM <= %1").arg(rows);
    }
    return selectText + QStringLiteral(" where ROWNUM <= %1").arg(rows);
}

QString TOracleDBHelper::GetDateToCharExpr(const QString& column, const QString& format) const {
    const QString quoted = QuoteName(column);
    if (format.isEmpty() || format.toLower() == QStringLiteral("default")) {
        return quoted;
    }
    return QStringLiteral("to_char(%1,'%2') %1").arg(quoted, EscapeString(format));
}

QString TOracleDBHelper::GetNumberToCharExpr(const QString& column, const QString& format) const {
    const QString quoted = QuoteName(column);
    if (format.isEmpty()) {
        return quoted;
    }
    return QStringLiteral("ltrim(to_char(%1,'%2')) %1").arg(quoted, EscapeString(format));
}

bool TOracleDBHelper::CanUseLoader(const access::Connection& connection) const {
    if (connection.SpecificOption(QStringLiteral("Direct")).toLower() != QStringLiteral("false")) {
        return false;
    }
    QStringList folders;
    const QString oracleHome = qEnvironmentVariable("ORACLE_HOME");
    if (!oracleHome.isEmpty()) {
        folders << oracleHome + QStringLiteral("/bin") << oracleHome;
    }
    const QString name = QStringLiteral("sqlldr");
    return !QStandardPaths::findExecutable(name, folders).isEmpty() ||
           !QStandardPaths::findExecutable(name).isEmpty();
}

bool TOracleDBHelper::CanUseRecordCount(const access::Connection& /*connection*/,
                                        const QString& selectText) const {
    const QString lower = selectText.toLower();
    return !lower.contains(QStringLiteral(" pivot")) && !lower.contains(QStringLiteral(" unpivot"));
}

QString TOracleDBHelper::BinaryLiteral(const QByteArray& bytes) const {
    return QStringLiteral("HEXTORAW('") + QString::fromLatin1(bytes.toHex().toUpper()) +
           QStringLiteral("')");
}

} // namespace tarnwell
