#pragma once

#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBObjectFactory;
class TSourceOptions;

// What the table sets and the item maps ask of the one source block that they point at each
// item in turn: the block itself (to load, save, compare and read its sample), its column
// choice, and for a table source its schema and table. A source option block is handed to a
// set block through this view.
class ItemSource {
public:
    virtual ~ItemSource() = default;

    virtual TSourceOptions& Block() = 0;
    virtual const TSourceOptions& Block() const = 0;

    // "SetType1To1", "SetTypeNTo1" or "SetTypeNToN".
    virtual void SetSetType(const QString& setType) = 0;
    virtual bool MapColumns() const = 0;
    // The chosen columns as decimal indexes into OriginColumnNames, in reading order.
    virtual QStringList Columns() const = 0;
    virtual QStringList OriginColumnNames() const = 0;
    virtual void ClearColumns() = 0;
    virtual void AddColumn(int index, const QString& name) = 0;
    virtual void SelectAllColumns() = 0;
    virtual QString DefaultDestTableName() const = 0;
    virtual QString SourceTitle() const = 0;
    virtual void SetSourceObjectName(const QString& name) = 0;
    // The structure's chosen fields as name=field type lines ("ID=ftInteger").
    virtual QStringList SelectedFieldTypes() const = 0;

    // A table source (the only kind a schema choice can point at an item).
    virtual bool IsTableSource() const = 0;
    virtual QString SchemaName() const = 0;
    virtual void SetSchemaName(const QString& schema) = 0;
    virtual QString TableName() const = 0;
    virtual void SetTableName(const QString& table) = 0;
    virtual QString SourceDBType() const = 0;
    virtual TDBObjectFactory* SourceFactory() const = 0;
};

} // namespace tarnwell
