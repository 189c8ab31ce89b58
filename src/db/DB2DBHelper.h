/*
 * Gives the shared SQL helper DB2's dialect: names quoted through QuoteIdentifier, upserts built
 * as MERGE, text turned into dates with TIMESTAMP_FORMAT, rows limited with FETCH FIRST, binary
 * literals wrapped in BLOB(...), and record counts not used on version 6 servers.
 */
#pragma once

#include "db/DBHelper.h"

namespace tarnwell {

class TDB2DBHelper : public TDBHelper {
public:
    QString ClassName() const override { return QStringLiteral("TDB2DBHelper"); }

    QString QuoteName(const QString& name) const override { return QuoteIdentifier(name); }
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                         const QStringList& columns, const QStringList& keyColumns,
                         const QStringList& types) const override;
    bool NeedStringToDateFunction() const override { return true; }
    // 128 whatever the server version.
    int MaxNameBytes(const QString& /*serverVersion*/) const override { return 128; }
    QString GetStringToDateFunction(TFieldType /*fieldType*/) const override {
        return QStringLiteral("TIMESTAMP_FORMAT");
    }
    // TIMESTAMP_FORMAT returns a TIMESTAMP: DATE(...) and TIME(...) make it the value of a DATE
    // or TIME column.
    QString ToColumnDateType(const QString& conversion, TFieldType fieldType) const override;
    QString GetTestQuery() const override {
        return QStringLiteral("select current time from (values 1) as test");
    }
    // For example "select * from t" with 10 gives "select * from t fetch first 10 rows only"; the
    // clause is appended, so it comes after any ORDER BY of the select.
    QString LimitRows(const QString& selectText, int rows) const override {
        return selectText + QStringLiteral(" fetch first %1 rows only").arg(rows);
    }
    bool CanUseRecordCount(const access::Connection& connection,
                           const QString& selectText) const override;
    QString BinaryLiteral(const QByteArray& bytes) const override;
};

} // namespace tarnwell
