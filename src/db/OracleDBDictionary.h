#pragma once

#include "db/UniDBDictionary.h"

namespace tarnwell {

// Oracle's catalog read by SQL from the ALL_ views, which show every owner's tables the logon may
// read: a blank schema stands for the session's current schema. Names are looked up as stored: a
// quoted name by the text between its quotes. Character columns declared in characters read
// "varchar2(n char)".
class TOracleDBDictionary : public TUniDBDictionary {
public:
    QStringList GetSchemas() override;
    QString GetCurrentSchema() override;
    // column=DATA_TYPE as the catalog stores it (upper case, no length).
    NameValueList GetDBFieldTypes(const QString& schema, const QString& table) override;
    TTableInfo GetTableInfo(const QString& schema, const QString& table) override;
    // The tables of the foreign keys (ALL_CONSTRAINTS type "R") that point at the table's
    // primary or unique keys; without a schema, those of the current schema. Only tables the
    // user may see are listed.
    QStringList GetReferencingTables(const QString& schema, const QString& table) override;
    // ALL_TABLES.NUM_ROWS, which the optimizer statistics keep.
    std::optional<qint64> EstimatedRowCount(const QString& schema, const QString& table) override;

private:
    void ReadOracleColumns(const QString& owner, const QString& tableName, TTableInfo& info);
    void ReadOracleIndexes(const QString& owner, const QString& tableName, TTableInfo& info);
    void ReadOraclePrimaryKey(const QString& owner, const QString& tableName, TTableInfo& info);
};

} // namespace tarnwell
