#pragma once

#include "schema/TableCreator.h"

namespace tarnwell {

// The embedded kind: names as given, index names unique per database file.
class TSqliteTableCreator : public TTableCreator {
public:
    TSqliteTableCreator() { Init(); }

    std::unique_ptr<TDBHelper> CreateDialect() const override;
    // Every type takes the current date or time; numbers are written as text.
    QString CurrentValueExpression(const QString& type, CurrentValue which) const override;
    bool IsFlagType(const QString& type) const override {
        return type.contains(QLatin1String("bool"));
    }
    QString GetIdentityClause() const override { return QString(); }
    bool IndexNamesPerTable() const override { return false; }
    void FillTypeList() override;
    void FillLobTypeList() override;
};

} // namespace tarnwell
