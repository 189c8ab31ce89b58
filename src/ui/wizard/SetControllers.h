#pragma once

#include "ui/wizard/DestControllers.h"
#include "ui/wizard/SourceControllers.h"

namespace tarnwell {

class WizardObjectFactory;

// The check list of the source items: column 0 the include box, column 1 the name.
class TSourceItemsView : public TDataConvertView {
public:
    explicit TSourceItemsView(TSourceItemsUIPackage& package);
    // One row per name, every row checked.
    void SetItems(const QStringList& names);
    // Checks exactly the rows of the names.
    void CheckItems(const QStringList& names);
    QStringList CheckedItems() const;
    bool Validate() override;

private:
    QTableWidget* grid_;
};

// The tables of one source schema: the schema and the ticked tables.
class TSchemaChoiceController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSchemaChoiceController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;
    bool CheckOptions() override;

private:
    // Lists every table (and view) of the schema shown, all ticked.
    void FillItems();

    std::unique_ptr<TSourceSchemaView> schema_;
    std::unique_ptr<TSourceItemsView> items_;
};

// The source set of the set conversions: the controller of its choice block.
class TNItemSourceSetController : public TDataConvertController {
public:
    TNItemSourceSetController(const WizardObjectFactory& windows, const QString& kind,
                              const QString& setType)
        : windows_(&windows), kind_(kind), setType_(setType) {}
    QString ClassName() const override { return QStringLiteral("TNItemSourceSetController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    TDataConvertController& Choice() const { return *choice_; }

private:
    const WizardObjectFactory* windows_;
    QString kind_;
    QString setType_;
    TDataConvertController* choice_ = nullptr;
};

// The destination schema of "Tables To Tables" and the load type of all its tables.
class TSchemaContainController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSchemaContainController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;

private:
    std::unique_ptr<TDestSchemaView> schema_;
    TDestBatchDBUIPackage* batch_ = nullptr;
};

class TNItemDestSetController : public TDestSetController {
public:
    TNItemDestSetController(const WizardObjectFactory& windows, const QString& kind)
        : windows_(&windows), kind_(kind) {}
    QString ClassName() const override { return QStringLiteral("TNItemDestSetController"); }
    void SetOptions(TDataConvertModel* options) override;
    void InitUIForSubControllers() override;
    // The rows of the table of the item that ran last.
    void ViewDestination(QWidget* parent) override;

private:
    const WizardObjectFactory* windows_;
    QString kind_;
    TDataConvertController* contain_ = nullptr;
};

} // namespace tarnwell
