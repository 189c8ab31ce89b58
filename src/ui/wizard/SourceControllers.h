#pragma once

#include "ui/wizard/DataConvertController.h"

#include <functional>
#include <QStringList>

class QTableWidget;

namespace tarnwell {

class WizardObjectFactory;

class TDBDictionary;
class TDBObjectFactory;
class TQuerySourceOptions;
class TSourceOptions;
class TTableSourceOptions;

// What the wizard pages ask of the main window: show the rows of a statement on a side, or open
// a statement in a query window there and run it.
struct WizardWindowHooks {
    std::function<void(QWidget* parent, TDBObjectFactory* side, const QString& sql)> ShowData;
    std::function<void(QWidget* parent, TDBObjectFactory* side, const QString& sql)> RunQuery;
    std::function<void(QWidget* parent, const QString& file)> OpenFile;
};
WizardWindowHooks& WizardHooks();
// The rows of the statement on the side: through the hook when the main window set one,
// otherwise in a data window of its own, modally.
void ShowSideData(QWidget* parent, TDBObjectFactory* side, const QString& sql);

// Opens the file with the desktop's default application (through the hook when one is set).
void OpenWithDesktop(QWidget* parent, const QString& file);

// Fills a sample grid: row 0 the column names from column 1 on, column 0 the row numbers,
// the values below; widths by the font size per character, at most 200 pixels.
void FillSampleGrid(QTableWidget* grid, const QStringList& names, const QList<QStringList>& rows);
// Whether the database of the side has schemas: file databases (by provider name) do not.
bool SideHasSchemas(TDBObjectFactory* factory);

class TSourceSchemaView : public TDataConvertView {
public:
    TSourceSchemaView(TSourceSchemaUIPackage& package, TDBObjectFactory* side);
    void SelectSchema(const QString& schema);
    QString Schema() const;
    bool ShowViews() const;
    void SetShowViews(bool showViews);
    bool Validate() override;

private:
    TSourceSchemaUIPackage& package_;
};

class TSourceTableView : public TDataConvertView {
public:
    TSourceTableView(TSourceTableUIPackage& package, TDBObjectFactory* side);
    // A different schema or flag refills the list, keeping the text.
    void SetSchema(const QString& schema, bool showViews);
    void SelectTable(const QString& table);
    QString Table() const;
    bool ShowViews() const { return showViews_; }
    bool Validate() override;

private:
    void FillTables();

    TSourceTableUIPackage& package_;
    TDBObjectFactory* side_;
    QString schema_;
    bool showViews_ = false;
    bool filled_ = false;
};

class TSourceQueryView : public TDataConvertView {
public:
    TSourceQueryView(TSourceQueryUIPackage& package, TDBObjectFactory* side);
    bool Validate() override;
    TSourceQueryUIPackage& Package() const { return package_; }

private:
    TSourceQueryUIPackage& package_;
};

// The base of the controllers of one source block.
class TSourceController : public TDataConvertController {
public:
    virtual void SetSetType(const QString& setType) { setType_ = setType; }
    virtual void SetSourceItem(const QString& /*name*/) {}

protected:
    TSourceOptions& Source() const;

private:
    QString setType_ = QStringLiteral("SetType1To1");
};

class TSourceSchemaController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSourceSchemaController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
    TSourceSchemaView& SchemaView() const { return static_cast<TSourceSchemaView&>(*View()); }
};

class TSourceTableController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSourceTableController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
    TSourceTableView& TableView() const { return static_cast<TSourceTableView&>(*View()); }
};

class TTableSourceController : public TSourceController {
public:
    TTableSourceController();
    QString ClassName() const override { return QStringLiteral("TTableSourceController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void TableChanged(QObject* sender);

private:
    void SchemaChanged();

    TSourceSchemaController* schema_;
    TSourceTableController* table_;
};

class TSourceQueryController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSourceQueryController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
};

class TQuerySourceController : public TSourceController {
public:
    TQuerySourceController();
    QString ClassName() const override { return QStringLiteral("TQuerySourceController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;

private:
    TSourceQueryController* query_;
};

// The controller of a source kind's pages plus the grid of its sample rows.
class TShowDataSourceController : public TSourceController {
public:
    // The pages of the origin kind come from the window's factory.
    TShowDataSourceController(const WizardObjectFactory& windows, const QString& originKind);
    QString ClassName() const override { return QStringLiteral("TShowDataSourceController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    void LoadOptions() override;
    void FillGrid();

private:
    TSourceController* origin_;
    QTableWidget* grid_ = nullptr;
};

// The source set of a 1-to-1 session: the controller of its one source block.
class T1ItemSourceSetController : public TDataConvertController {
public:
    T1ItemSourceSetController(const WizardObjectFactory& windows, const QString& sourceKind)
        : windows_(&windows), kind_(sourceKind) {}
    QString ClassName() const override { return QStringLiteral("T1ItemSourceSetController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    const QString& SourceKind() const { return kind_; }

private:
    const WizardObjectFactory* windows_;
    QString kind_;
    TDataConvertController* source_ = nullptr;
};

} // namespace tarnwell
