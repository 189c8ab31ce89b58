#pragma once

#include "session/ItemSource.h"

#include <memory>

namespace tarnwell {

class TTableSourceOptions;

// The item view of a source option block, which it owns: what the sets and item maps ask of it
// is answered by the block itself. The schema and table of a source that is not a table source
// are an invalid cast.
class SourceOptionsItem : public ItemSource {
public:
    explicit SourceOptionsItem(std::unique_ptr<TSourceOptions> options);
    ~SourceOptionsItem() override;

    TSourceOptions& Block() override { return *options_; }
    const TSourceOptions& Block() const override { return *options_; }

    void SetSetType(const QString& setType) override;
    bool MapColumns() const override;
    QStringList Columns() const override;
    QStringList OriginColumnNames() const override;
    void ClearColumns() override;
    void AddColumn(int index, const QString& name) override;
    void SelectAllColumns() override;
    QString DefaultDestTableName() const override;
    QString SourceTitle() const override;
    void SetSourceObjectName(const QString& name) override;
    // The structure filled for the chosen columns (all of them when none is chosen).
    QStringList SelectedFieldTypes() const override;

    bool IsTableSource() const override;
    QString SchemaName() const override;
    void SetSchemaName(const QString& schema) override;
    QString TableName() const override;
    void SetTableName(const QString& table) override;
    QString SourceDBType() const override;
    TDBObjectFactory* SourceFactory() const override;

private:
    TTableSourceOptions& Table() const;

    std::unique_ptr<TSourceOptions> options_;
};

} // namespace tarnwell
