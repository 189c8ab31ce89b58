#pragma once

#include "db/DBHelper.h"

namespace tarnwell {

// The embedded kind: standard double-quote quoting, INSERT ... ON CONFLICT for upserts and
// LIMIT for row limits. Dates are stored as text, so no conversion function is needed.
class TSqliteDBHelper : public TDBHelper {
public:
    QString ClassName() const override { return QStringLiteral("TSqliteDBHelper"); }

    QString QuoteName(const QString& name) const override { return QuoteIdentifier(name); }
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& values,
                         const QStringList& columns, const QStringList& keyColumns,
                         const QStringList& types) const override;
    bool UpsertNeedsUniqueKey() const override { return true; }
    QString GetCurrentDateFunction() const override {
        return QStringLiteral("datetime('now','localtime')");
    }
    bool NeedStringToDateFunction() const override { return false; }
    QString GetTestQuery() const override { return QStringLiteral("select 1"); }
    QString LimitRows(const QString& selectText, int rows) const override {
        return selectText + QStringLiteral(" LIMIT %1").arg(rows);
    }
    QString GetClobTypeName() const override { return QStringLiteral("TEXT"); }
    // A text keeps whatever bytes it is given; a REAL keeps the infinities, while NaN is stored
    // as NULL.
    bool HoldsNulInText() const override { return true; }
    bool HoldsBytesInText() const override { return true; }
    bool HoldsInfinity() const override { return true; }
    // A column of text or blob affinity keeps a number's text; the others turn it into an
    // integer or a double.
    int DecimalDigitsKept(const QString& declaredType) const override;
    bool QuotesLongDecimals() const override { return true; }
    bool DatesKeepOffsets() const override { return true; }
    // SQLite reads a number beyond the double's range as an infinity.
    QString SpecialFloatLiteral(double value) const override {
        return value > 0   ? QStringLiteral("9e999")
               : value < 0 ? QStringLiteral("-9e999")
                           : QString();
    }
};

} // namespace tarnwell
