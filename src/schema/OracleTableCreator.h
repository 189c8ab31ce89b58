/*
 * Sets the Oracle limits the shared table builder asks for: 30-character names, upper-cased by
 * name cleaning, index names that get the table name appended, number(1) as the flag type, and no
 * identity clause.
 */
#pragma once

#include "schema/TableCreator.h"

namespace tarnwell {

// Oracle: names of at most 30 characters in upper case, index names unique per schema.
class TOracleTableCreator : public TTableCreator {
public:
    // Init runs in this constructor's body, so its virtual calls reach these overrides.
    TOracleTableCreator() { Init(); }

    std::unique_ptr<TDBHelper> CreateDialect() const override;
    QString CurrentValueExpression(const QString& type, CurrentValue which) const override;
    bool IsFlagType(const QString& type) const override { return type == u"number(1)"; }
    bool IsNumericType(const QString& type) const override;
    QString GetIdentityClause() const override { return QString(); }
    bool IndexNamesPerTable() const override { return false; }
    void FillTypeList() override;
    void FillLobTypeList() override;
    int MaxTableNameLength() const override { return 30; }
    int MaxFieldNameLength() const override { return 30; }
    QString AdjustName(const QString& name) const override { return name.toUpper(); }
};

} // namespace tarnwell
