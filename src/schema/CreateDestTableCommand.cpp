/*
 * Builds destination tables through a creator chosen by database kind, and maps query column types
 * to destination types. The command owns the table description it built last and gives the creator
 * a raw pointer to it. A creation from a source table leaves the indexes for CreateIndexes, while
 * a creation from columns runs the whole creator at once. The helper converts each column's field
 * type through the type map, then lets the destination's registered dialect adjust the list.
 */
#include "schema/CreateDestTableCommand.h"

#include "base/Logger.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"

namespace tarnwell {

std::unique_ptr<TTableCreator> CreateTableCreator(const QString& dbType) {
    // Looks up the creator class for this database kind by the "TableCreator" key.
    return TDBObjectFactory::CreateByKey<TTableCreator>(dbType, QStringLiteral("TableCreator"),
                                                        QStringLiteral("TTableCreator"));
}

TCreateDestTableCommand::TCreateDestTableCommand(TSqlExecutor* executor, const QString& destDBType)
    : executor_(executor), creator_(CreateTableCreator(destDBType)) {
    creator_->SetExecutor(executor_);
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

QString TCreateDestTableCommand::CreateFromSourceTable(
    const QString& sourceDBType, const QString& sourceSchema, const QString& destTable,
    const QString& destSchema, const QString& destDBType, const QString& sourceTable) {
    // Replacing tableInfo_ frees the previous description, so the creator is pointed at the new
    // one before it runs.
    tableInfo_ =
        mapper_.Map(sourceDBType, sourceSchema, destTable, destSchema, destDBType, sourceTable);
    creator_->SetTableInfo(tableInfo_.get());
    creator_->ExecuteTableOnly();
    return tableInfo_->TableName();
}

bool TCreateDestTableCommand::CreateIndexes() {
    // No table was created yet, so there are no indexes to fail.
    if (tableInfo_ == nullptr) {
        return true;
    }
    return creator_->ExecuteIndexes();
}

QString TCreateDestTableCommand::CreateFromColumns(const QString& destSchema,
                                                   const QString& destTable,
                                                   const QStringList& columns) {
    auto info = std::make_unique<TTableInfo>(destSchema, creator_->CleanTableName(destTable));
    for (const QString& entry : columns) {
        // For "id=integer" the name is "id" and the type "integer"; "note" alone gets an empty
        // type.
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString name = creator_->CleanFieldName(eq < 0 ? entry : entry.left(eq));
        info->Columns().append(name);
        info->Types().SetValue(name, eq < 0 ? QString() : entry.mid(eq + 1));
        // Every column is made nullable, outside the key, without identity and without an index.
        info->NotNull().SetValue(name, QStringLiteral("false"));
        info->PrimaryKey().SetValue(name, QStringLiteral("false"));
        info->Identity().SetValue(name, QStringLiteral("false"));
        info->IndexKinds().SetValue(name, QStringLiteral("no"));
    }
    tableInfo_ = std::move(info);
    creator_->SetTableInfo(tableInfo_.get());
    creator_->Execute();
    return tableInfo_->TableName();
}

void TTableCreateHelper::MapColumns(const QStringList& columnFieldTypes,
                                    const QString& destDBType) {
    fieldTypeMap_.SetDestDBType(destDBType);
    TLogger& log = TLog::GetLogger();
    log.Debug(QStringLiteral("Source DB Type: Query"));
    log.Debug(columnFieldTypes.join(QStringLiteral("\r\n")));
    result_.clear();
    for (const QString& entry : columnFieldTypes) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        const QString column = eq < 0 ? entry : entry.left(eq);
        // An entry without "=" is converted from an empty field type.
        result_.append(column + QLatin1Char('=') +
                       fieldTypeMap_.ConvertFieldType(eq < 0 ? QString() : entry.mid(eq + 1)));
    }
    const QString dialectName = KindClassName(destDBType, QStringLiteral("DBHelper"));
    // Only kinds with a registered dialect get their types adjusted; others keep the map's result
    // as is.
    if (ClassRegistry::IsRegistered(dialectName)) {
        TDBObjectFactory::CreateDBHelper(destDBType)->AdjustColumnTypes(result_);
    }
    log.Debug(QStringLiteral("Dest DB Type: ") + destDBType);
    log.Debug(result_.join(QStringLiteral("\r\n")));
}

} // namespace tarnwell
