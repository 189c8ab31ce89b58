/*
 * Supplies Oracle's SQL dialect for the shared TDBHelper interface. It builds MERGE statements for
 * upserts, ROWNUM row limits, to_char and to_date style conversions and HEXTORAW binary literals,
 * and decides from the server version, the connection's options and the environment whether long
 * names, the sqlldr loader and record counts apply. The methods keep no state: each builds its
 * text from its arguments and base-class helpers such as QuoteName, QualifiedName and
 * EscapeString. The values passed to GetUpsertSql are already SQL literal text and are inserted as
 * they are.
 */
#include "db/OracleDBHelper.h"

#include "access/Connection.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace tarnwell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString TOracleDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                      const QStringList& values, const QStringList& columns,
                                      const QStringList& keyColumns,
                                      const QStringList& /*types*/) const {
    // Positions in columns and values of the key columns; these same positions form the ON
    // condition and are left out of the update.
    const QList<qsizetype> keys = UpsertKeyIndexes(values, columns, keyColumns);
    QStringList matches;
    for (const qsizetype key : keys) {
        matches.append(QuoteName(columns[key]) + QLatin1Char('=') + values[key]);
    }
    // Columns of the ON condition cannot be updated; with nothing else to update the row is only
    // inserted when it is missing.
    QStringList updates;
    // E.g. columns ID,NAME with key ID and values 1,'x' give ON (ID=1), UPDATE SET NAME='x' and
    // INSERT (ID,NAME) VALUES (1,'x'), with names quoted by QuoteName.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!keys.contains(i)) {
            updates.append(QuoteName(columns[i]) + QLatin1Char('=') + values[i]);
        }
    }
    // When every column is a key, the WHEN MATCHED clause is left out entirely; Oracle's MERGE
    // accepts the insert clause alone.
    const QString matched = updates.isEmpty() ? QString()
                                              : QStringLiteral("WHEN MATCHED THEN UPDATE SET ") +
                                                    updates.join(QLatin1Char(',')) + kCrLf;
    // USING dual gives a one-row source, so the ON condition alone decides between update and
    // insert; kCrLf puts each clause on its own line.
    return QStringLiteral("MERGE INTO ") + QualifiedName(schema, table) +
           QStringLiteral(" USING dual ON (") + matches.join(QStringLiteral(" AND ")) +
           QLatin1Char(')') + kCrLf + matched + QStringLiteral("WHEN NOT MATCHED THEN INSERT (") +
           QuotedNameList(columns) + QLatin1Char(')') + kCrLf + QStringLiteral("VALUES (") +
           values.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Oracle's DATE holds both date and time, so date, time and datetime all use to_date; other field
// types get an empty name.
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
    // E.g. 10 rows give "select * from (<text>) where ROWNUM <= 10", so the inner ORDER BY is
    // applied before rows are counted.
    return QStringLiteral("select * from (") + selectText +
           QStringLiteral(") where ROWNUM <= %1").arg(rows);
}

QString TOracleDBHelper::LimitTableRows(const QString& schema, const QString& table,
                                        int rows) const {
    return QStringLiteral("select * from ") + QualifiedName(schema, table) +
           QStringLiteral(" where ROWNUM <= %1").arg(rows);
}

QString TOracleDBHelper::GetDateToCharExpr(const QString& column, const QString& format) const {
    const QString quoted = QuoteName(column);
    // "default" is matched in any letter case and, like an empty format, returns the bare column.
    if (format.isEmpty() || format.toLower() == QStringLiteral("default")) {
        return quoted;
    }
    // The alias repeats the quoted name so the converted column keeps its name in the result set.
    return QStringLiteral("to_char(%1,'%2') %1").arg(quoted, EscapeString(format));
}

QString TOracleDBHelper::GetNumberToCharExpr(const QString& column, const QString& format) const {
    const QString quoted = QuoteName(column);
    if (format.isEmpty()) {
        return quoted;
    }
    // ltrim removes the blank that to_char reserves for the sign of a positive number.
    return QStringLiteral("ltrim(to_char(%1,'%2')) %1").arg(quoted, EscapeString(format));
}

int TOracleDBHelper::MaxNameBytes(const QString& serverVersion) const {
    // The driver reports "19.00.0000" or "12.02.0001"; the release is its first two numbers.
    static const QRegularExpression release(QStringLiteral("(\\d+)\\.(\\d+)"));
    // The first "digits.digits" anywhere in the text is used, e.g. "19.00.0000" gives 19.0 and
    // 128, "12.01.0002" gives 12.1 and 30.
    const QRegularExpressionMatch match = release.match(serverVersion);
    if (!match.hasMatch()) {
        return 30;
    }
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    return major > 12 || (major == 12 && minor >= 2) ? 128 : 30;
}

bool TOracleDBHelper::CanUseLoader(const access::Connection& connection) const {
    // Only a "Direct" option equal to "false", in any letter case, allows the loader.
    if (connection.SpecificOption(QStringLiteral("Direct")).toLower() != QStringLiteral("false")) {
        return false;
    }
    QStringList folders;
    const QString oracleHome = qEnvironmentVariable("ORACLE_HOME");
    // ORACLE_HOME's bin folder and the home itself are searched first, then the PATH; finding
    // sqlldr in either is enough.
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
    // A case-insensitive text search for the word preceded by a space rules out statements with a
    // PIVOT or UNPIVOT clause.
    return !lower.contains(QStringLiteral(" pivot")) && !lower.contains(QStringLiteral(" unpivot"));
}

QString TOracleDBHelper::BinaryLiteral(const QByteArray& bytes) const {
    // E.g. bytes 0x0A 0xFF give HEXTORAW('0AFF'), and an empty array gives HEXTORAW('').
    return QStringLiteral("HEXTORAW('") + QString::fromLatin1(bytes.toHex().toUpper()) +
           QStringLiteral("')");
}

} // namespace tarnwell
