#pragma once

#include "base/NameValueList.h"
#include "db/TableInfo.h"
#include "schema/DataFieldTypeMap.h"
#include "schema/TableCreator.h"
#include "schema/TableInfoMapper.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBDictionary;
class TSqlExecutor;

// Creates a missing destination table without asking: from a source table's description
// mapped to the destination, or from a query's column types. The table's indexes wait in the
// creator until the item's rows are loaded.
class TCreateDestTableCommand {
public:
    // A creator of the target kind ("TableCreator") bound to the target's executor (not owned).
    TCreateDestTableCommand(TSqlExecutor* executor, const QString& destDBType);
    ~TCreateDestTableCommand();
    TCreateDestTableCommand(const TCreateDestTableCommand&) = delete;
    TCreateDestTableCommand& operator=(const TCreateDestTableCommand&) = delete;

    // The dictionary of the source side (not owned), which describes source tables.
    void SetSourceDictionary(TDBDictionary* dictionary) { mapper_.SetSourceDictionary(dictionary); }
    // The dictionary of the target side (not owned), which tells how it sizes texts.
    void SetDestDictionary(TDBDictionary* dictionary) { mapper_.SetDestDictionary(dictionary); }

    // Creates the table from the mapped description of the source table; returns the
    // destination table name unchanged. The index statements stay for CreateIndexes.
    QString CreateFromSourceTable(const QString& sourceDBType, const QString& sourceSchema,
                                  const QString& destTable, const QString& destSchema,
                                  const QString& destDBType, const QString& sourceTable);
    // The indexes of the table CreateFromSourceTable created last; an index that cannot be
    // created is a warning in the log. Returns whether all were created.
    bool CreateIndexes();
    // Creates a table of column=type entries (an entry without "=" is a column of the default
    // type) with cleaned names; returns the cleaned table name.
    QString CreateFromColumns(const QString& destSchema, const QString& destTable,
                              const QStringList& columns);

private:
    TSqlExecutor* executor_;
    std::unique_ptr<TTableCreator> creator_;
    TTableInfoMapper mapper_;
    std::unique_ptr<TTableInfo> tableInfo_;
};

// Maps a query's column=field type list to column=destination type for a destination kind.
class TTableCreateHelper {
public:
    void MapColumns(const QStringList& columnFieldTypes, const QString& destDBType);

    const QStringList& Result() const { return result_; }
    QStringList& ColumnNames() { return columnNames_; }
    const QString& DestSchema() const { return destSchema_; }
    void SetDestSchema(const QString& schema) { destSchema_ = schema; }
    const QString& DestTable() const { return destTable_; }
    void SetDestTable(const QString& table) { destTable_ = table; }

private:
    TDataFieldTypeMap fieldTypeMap_;
    QStringList result_;
    QStringList columnNames_;
    QString destSchema_;
    QString destTable_;
};

// The table creator of a database kind, registered under the key "TableCreator".
std::unique_ptr<TTableCreator> CreateTableCreator(const QString& dbType);

} // namespace tarnwell
