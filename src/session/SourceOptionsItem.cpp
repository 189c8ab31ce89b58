/*
 * Forwards each item-view call to the owned source option block, so the sets and item maps read
 * and change the block's own fields. The schema, table and database type calls go through a
 * checked downcast to the table source block, and any other kind of block raises the invalid cast
 * error there. Field types are read only after the block refills its structure.
 */
#include "session/SourceOptionsItem.h"

#include "base/Exception.h"
#include "session/TableSourceOptions.h"

namespace tarnwell {

SourceOptionsItem::SourceOptionsItem(std::unique_ptr<TSourceOptions> options)
    : options_(std::move(options)) {
    // Refusing a null block here means every later use of options_ has a block behind it.
    if (!options_) {
        throw InvalidCastError();
    }
}

SourceOptionsItem::~SourceOptionsItem() = default;

void SourceOptionsItem::SetSetType(const QString& setType) {
    options_->SetType = setType;
}

bool SourceOptionsItem::MapColumns() const {
    return options_->MapColumns;
}

QStringList SourceOptionsItem::Columns() const {
    return options_->Columns;
}

QStringList SourceOptionsItem::OriginColumnNames() const {
    return options_->OriginColumnNames;
}

void SourceOptionsItem::ClearColumns() {
    options_->ClearColumns();
}

void SourceOptionsItem::AddColumn(int index, const QString& name) {
    options_->AddColumn(index, name);
}

void SourceOptionsItem::SelectAllColumns() {
    options_->SelectAllColumns();
}

QString SourceOptionsItem::DefaultDestTableName() const {
    return options_->DefaultDestTableName;
}

QString SourceOptionsItem::SourceTitle() const {
    return options_->SourceTitle();
}

void SourceOptionsItem::SetSourceObjectName(const QString& name) {
    options_->SetSourceObjectName(name);
}

// The block is reached through the owned pointer, so this const method can refill its structure.
// With no chosen column the field names are overridden by every origin name, so an item without a
// choice reports the types of all source columns.
QStringList SourceOptionsItem::SelectedFieldTypes() const {
    options_->FillTableStruct();
    TTableStruct& structure = options_->TableStruct();
    if (options_->Columns.isEmpty()) {
        structure.SetFieldNames(options_->OriginColumnNames);
    }
    return structure.GetFieldTypeNames();
}

TTableSourceOptions& SourceOptionsItem::Table() const {
    // Each table-only method below passes through this cast, so a query source raises instead of
    // returning empty names.
    auto* table = dynamic_cast<TTableSourceOptions*>(options_.get());
    if (table == nullptr) {
        throw InvalidCastError();
    }
    return *table;
}

bool SourceOptionsItem::IsTableSource() const {
    // Lets callers test the kind first, since the table methods raise for any other block.
    return dynamic_cast<const TTableSourceOptions*>(options_.get()) != nullptr;
}

QString SourceOptionsItem::SchemaName() const {
    return Table().SchemaName();
}

void SourceOptionsItem::SetSchemaName(const QString& schema) {
    Table().SetSchemaName(schema);
}

QString SourceOptionsItem::TableName() const {
    return Table().TableName();
}

void SourceOptionsItem::SetTableName(const QString& table) {
    Table().SetTableName(table);
}

QString SourceOptionsItem::SourceDBType() const {
    return Table().SourceDBType();
}

TDBObjectFactory* SourceOptionsItem::SourceFactory() const {
    return options_->SourceFactory();
}

} // namespace tarnwell
