#pragma once

#include "db/DBHelper.h"

namespace tarnwell {

// PostgreSQL: standard double-quote quoting, INSERT ... ON CONFLICT (key) DO UPDATE for upserts
// and LIMIT for row limits. Dates travel as ISO texts, which the server reads by itself into the
// column's type, so no conversion function is wrapped around them.
class TPostgresDBHelper : public TDBHelper {
public:
    QString ClassName() const override { return QStringLiteral("TPostgresDBHelper"); }

    QString QuoteName(const QString& name) const override { return QuoteIdentifier(name); }
    // Every column but the keys is updated from the row that conflicted; a table whose only
    // columns are the keys does nothing on a conflict.
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                         const QStringList& columns, const QStringList& keyColumns,
                         const QStringList& types) const override;
    bool UpsertNeedsUniqueKey() const override { return true; }
    QString GetCurrentDateFunction() const override { return QStringLiteral("localtimestamp"); }
    bool NeedStringToDateFunction() const override { return false; }
    // The driver sends an array of parameter rows as one statement per row, so a block goes as
    // inserts of many rows each. The client library refuses a parameter description longer than
    // 30000 bytes (4 per parameter) as a lost connection, so statements stay well below it.
    int MultiRowInsertParams() const override { return 7000; }
    // COPY ... FROM STDIN over the client library: a fraction of the work of inserts.
    bool LoadsByCopy() const override { return true; }
    QString GetTestQuery() const override { return QStringLiteral("select 1"); }
    // NAMEDATALEN - 1: the server cuts a longer name silently.
    int MaxNameBytes(const QString& /*serverVersion*/) const override { return 63; }
    QString LimitRows(const QString& selectText, int rows) const override {
        return selectText + QStringLiteral(" LIMIT %1").arg(rows);
    }
    QString GetBlobTypeName() const override { return QStringLiteral("BYTEA"); }
    QString GetClobTypeName() const override { return QStringLiteral("TEXT"); }
    // Texts are valid UTF-8 without U+0000; float8 keeps the infinities and NaN, date and
    // timestamp "infinity", "-infinity" and BC dates; time stamps keep microseconds.
    // The ODBC driver drops a text's leading U+FEFF in UTF-8 and in UTF-16 alike.
    bool KeepsLeadingFeff() const override { return false; }
    bool HoldsInfinity() const override { return true; }
    bool HoldsNaN() const override { return true; }
    bool HoldsInfiniteAndBcDates() const override { return true; }
    int FractionDigitsKept() const override { return 6; }
    QString SpecialFloatLiteral(double value) const override {
        return value > 0   ? QStringLiteral("'Infinity'")
               : value < 0 ? QStringLiteral("'-Infinity'")
                           : QStringLiteral("'NaN'");
    }
    QString BinaryLiteral(const QByteArray& bytes) const override;
    QString ColumnsOnlySelect(const QString& selectText) const override;
    QString SelectWithServerText(const QString& selectText, const QStringList& names,
                                 const QList<bool>& serverText) const override;
};

} // namespace tarnwell
