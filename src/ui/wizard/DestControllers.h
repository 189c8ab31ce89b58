#pragma once

#include "io/LoadType.h"
#include "ui/wizard/DataConvertController.h"

#include <functional>
#include <optional>

namespace tarnwell {

class WizardObjectFactory;

class TDBObjectFactory;
class TSourceOptions;
class TTableDestOptions;

// "Create New Table": the create-table dialog, filled with the source table's description
// mapped to the destination or the query's columns, named like the source's proposed
// destination. Returns the created table's name; empty when the user cancelled.
QString CreateDestTableFromSource(QWidget* parent, TDBObjectFactory* target, const QString& schema,
                                  TSourceOptions* source);

class TDestSchemaView : public TDataConvertView {
public:
    TDestSchemaView(TDestSchemaUIPackage& package, TDBObjectFactory* side);
    void SelectSchema(const QString& schema);
    QString Schema() const;

private:
    void FillTableGrid();

    TDestSchemaUIPackage& package_;
    TDBObjectFactory* side_;
};

class TDestTableView : public TDataConvertView {
public:
    TDestTableView(TDestTableUIPackage& package, TDBObjectFactory* side);
    void SetSchema(const QString& schema);
    const QString& Schema() const { return schema_; }
    // Selects the table (keeping a name the list does not hold as typed text) and refills the
    // update keys.
    void SelectTable(const QString& table);
    // Selects the table only when the list holds it; true when it did.
    bool SelectListedTable(const QString& table);
    void SelectLoad(std::optional<LoadType> load);
    void SetUpdateKey(const QString& key);
    QString Table() const;
    std::optional<LoadType> Load() const;
    QString UpdateKey() const;
    void RefreshTables();
    bool Validate() override;
    TDestTableUIPackage& Package() const { return package_; }
    TDBObjectFactory* Side() const { return side_; }

private:
    void FillTables();
    void FillUpdateKeys();
    void ShowUpdateKey();

    TDestTableUIPackage& package_;
    TDBObjectFactory* side_;
    QString schema_;
};

class TDestSchemaController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TDestSchemaController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
    TDestSchemaView& SchemaView() const { return static_cast<TDestSchemaView&>(*View()); }
};

class TDestTableController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TDestTableController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
    TDestTableView& TableView() const { return static_cast<TDestTableView&>(*View()); }
    // The source block, for proposing and creating tables.
    void SetSourceOptions(TSourceOptions* source) { source_ = source; }

private:
    void NewTable();

    TSourceOptions* source_ = nullptr;
};

// The base of the controllers of one destination block.
class TDestController : public TDataConvertController {
public:
    virtual void ViewDestination(QWidget* /*parent*/) {}
    void SetSourceOptions(TSourceOptions* source) { source_ = source; }
    TSourceOptions* SourceOptions() const { return source_; }

private:
    TSourceOptions* source_ = nullptr;
};

class TTableDestController : public TDestController {
public:
    TTableDestController();
    QString ClassName() const override { return QStringLiteral("TTableDestController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    // The table of the source block's proposed name, when the schema has it.
    void SourceChanged() override;
    // The rows of the destination table in a data window.
    void ViewDestination(QWidget* parent) override;

private:
    TDestSchemaController* schema_;
    TDestTableController* table_;
};

// The base of the destination set controllers.
class TDestSetController : public TDataConvertController {
public:
    virtual void SetSourceSet(TDataConvertModel* sourceSet) { sourceSet_ = sourceSet; }
    virtual void ViewDestination(QWidget* /*parent*/) {}

protected:
    TDataConvertModel* SourceSet() const { return sourceSet_; }

private:
    TDataConvertModel* sourceSet_ = nullptr;
};

// The destination set of a 1-to-1 or N-to-1 session: the controller of its one destination.
class T1ItemDestSetController : public TDestSetController {
public:
    T1ItemDestSetController(const WizardObjectFactory& windows, const QString& destKind)
        : windows_(&windows), kind_(destKind) {}
    QString ClassName() const override { return QStringLiteral("T1ItemDestSetController"); }
    void SetOptions(TDataConvertModel* options) override;
    void SetSourceSet(TDataConvertModel* sourceSet) override;
    void InitUIForSubControllers() override;
    void SourceChanged() override;
    void ViewDestination(QWidget* parent) override;

private:
    const WizardObjectFactory* windows_;
    QString kind_;
    TDestController* dest_ = nullptr;
};

// The field map of the target step. It takes the place of the column map page, which comes
// with the field mapping controllers; until then the blocks keep their column lists as
// loaded, and a session without lists copies the source's columns to the table's in order.
class TPlainFieldMapController : public TDataConvertController {
public:
    explicit TPlainFieldMapController(QString className) : className_(std::move(className)) {}
    QString ClassName() const override { return className_; }
    void SetBlocks(TSourceOptions* source, TDataConvertModel* dest) {
        source_ = source;
        SetOptions(dest);
    }

protected:
    TSourceOptions* Source() const { return source_; }

private:
    QString className_;
    TSourceOptions* source_ = nullptr;
};

} // namespace tarnwell
