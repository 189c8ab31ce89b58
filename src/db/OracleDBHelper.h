#pragma once

#include "db/DBHelper.h"

namespace tarnwell {

class TOracleDBHelper : public TDBHelper {
public:
    QString ClassName() const override { return QStringLiteral("TOracleDBHelper"); }

    QString QuoteName(const QString& name) const override { return QuoteIdentifier(name); }
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                         const QStringList& columns, const QStringList& keyColumns,
                         const QStringList& types) const override;
    QString GetCurrentDateFunction() const override { return QStringLiteral("sysdate"); }
    bool NeedStringToDateFunction() const override { return true; }
    QString GetStringToDateFunction(TFieldType fieldType) const override;
    QString GetTestQuery() const override { return QStringLiteral("select sysdate from dual"); }
    // 128 bytes from release 12.2 on, 30 before (and when the version cannot be read).
    int MaxNameBytes(const QString& serverVersion) const override;
    // Any select text is limited from outside: ROWNUM in its own condition would limit before an
    // ORDER BY and cannot follow a text whose structure is unknown.
    QString LimitRows(const QString& selectText, int rows) const override;
    QString LimitTableRows(const QString& schema, const QString& table, int rows) const override;
    QString GetDateToCharExpr(const QString& column, const QString& format) const override;
    QString GetNumberToCharExpr(const QString& column, const QString& format) const override;
    bool CanUseLoader(const access::Connection& connection) const override;
    bool CanUseRecordCount(const access::Connection& connection,
                           const QString& selectText) const override;
    QString BinaryLiteral(const QByteArray& bytes) const override;
};

} // namespace tarnwell
