#pragma once

#include "schema/TableCreator.h"

namespace tarnwell {

// The embedded kind: names as given, index names unique per database file.
class TSqliteTableCreator : public TTableCreator {
public:
    TSqliteTableCreator() { Init(); }

    std::unique_ptr<TDBHelper> CreateDialect() const override;
    QString GetDefaultClause() const override;
    QString GetIdentityClause() const override { return QString(); }
    bool IndexNamesPerTable() const override { return false; }
    void FillTypeList() override;
    void FillLobTypeList() override;
};

} // namespace tarnwell
