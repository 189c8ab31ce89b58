/*
 * Implements the set-step controllers: the checked list of source items with the schema choice
 * that fills it, the N-item source and destination set controllers, and the destination schema
 * with its load type. Each set controller creates its one sub-controller through the window
 * factory on the first SetOptions and points it at the set's block on every call.
 * InitUIForSubControllers, which relies on that sub-controller already existing, initializes it
 * and forwards its changes through ViewChanged. LoadOptions copies the blocks into the widgets and
 * SaveOptions copies them back.
 */
#include "ui/wizard/SetControllers.h"

#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "session/DestOptions.h"
#include "session/DestSetOptions.h"
#include "session/SourceSetOptions.h"
#include "ui/wizard/WizardObjectFactory.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableWidget>

namespace tarnwell {

TSourceItemsView::TSourceItemsView(TSourceItemsUIPackage& package)
    : grid_(package.grdTableList != nullptr ? package.grdTableList : package.grdCollectionList) {
    if (grid_ != nullptr) {
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // A single loop wires both buttons; all is true only for Select All, so the lambda either
    // checks or unchecks every row.
    for (QAbstractButton* button : {package.btnSelectAll, package.btnSelectNone}) {
        const bool all = button == package.btnSelectAll;
        connect(button, &QAbstractButton::clicked, this, [this, all] {
            for (int r = 0; grid_ != nullptr && r < grid_->rowCount(); ++r) {
                grid_->item(r, 0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
            }
        });
    }
}

void TSourceItemsView::SetItems(const QStringList& names) {
    if (grid_ == nullptr) {
        return;
    }
    // setRowCount drops the rows beyond the names and the loop replaces every cell, so afterwards
    // the list holds exactly these names, all checked.
    grid_->setRowCount(static_cast<int>(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        auto* include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        include->setCheckState(Qt::Checked);
        grid_->setItem(r, 0, include);
        grid_->setItem(r, 1, new QTableWidgetItem(names[r]));
    }
}

void TSourceItemsView::CheckItems(const QStringList& names) {
    for (int r = 0; grid_ != nullptr && r < grid_->rowCount(); ++r) {
        // The match ignores case, so a saved "Orders" checks a listed "ORDERS"; saved names that
        // are not listed are dropped.
        const bool chosen = names.contains(grid_->item(r, 1)->text(), Qt::CaseInsensitive);
        grid_->item(r, 0)->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TSourceItemsView::CheckedItems() const {
    QStringList names;
    for (int r = 0; grid_ != nullptr && r < grid_->rowCount(); ++r) {
        if (grid_->item(r, 0)->checkState() == Qt::Checked) {
            names.append(grid_->item(r, 1)->text());
        }
    }
    return names;
}

bool TSourceItemsView::Validate() {
    if (CheckedItems().isEmpty()) {
        Refuse(grid_, QStringLiteral("Please select items."));
        return false;
    }
    return true;
}

void TSchemaChoiceController::InitUI() {
    auto& package = PackageAs<TSchemaChoiceUIPackage>(QStringLiteral("TSchemaChoiceUIPackage"));
    auto& choice = OptionsAs<TSchemaChoiceOptions>();
    schema_ = std::make_unique<TSourceSchemaView>(package.Schema, choice.Factory);
    items_ = std::make_unique<TSourceItemsView>(package.Items);
    // The list is refilled before the change is reported, so listeners see the new schema's items,
    // all checked again.
    schema_->OnChange = [this](QObject* sender) {
        FillItems();
        ViewChanged(sender);
    };
    FillItems();
}

void TSchemaChoiceController::FillItems() {
    auto& choice = OptionsAs<TSchemaChoiceOptions>();
    TDBDictionary* dictionary =
        choice.Factory != nullptr ? choice.Factory->GetDictionary() : nullptr;
    if (dictionary == nullptr) {
        return;
    }
    QString schema = schema_->Schema();
    // An empty choice on a side with schemas falls back to the dictionary's current schema; sides
    // without schemas are queried with an empty name.
    if (schema.isEmpty() && SideHasSchemas(choice.Factory)) {
        schema = dictionary->GetCurrentSchema();
    }
    QStringList names = dictionary->GetTables(schema);
    if (schema_->ShowViews()) {
        names += dictionary->GetViews(schema);
    }
    // Every listed name is stored, whether checked or not; the checked subset goes into
    // Chosen.Items on save.
    choice.Schema.TableNames = names;
    items_->SetItems(names);
}

void TSchemaChoiceController::LoadOptions() {
    auto& choice = OptionsAs<TSchemaChoiceOptions>();
    // Events are off while the saved schema and views flag are restored. FillItems then runs once,
    // and CheckItems reapplies the saved checks that the refill had reset.
    schema_->DisableEvents();
    schema_->SelectSchema(choice.Schema.SchemaName);
    schema_->SetShowViews(choice.Schema.ShowViews);
    schema_->EnableEvents();
    FillItems();
    items_->CheckItems(choice.Chosen.Items);
}

void TSchemaChoiceController::SaveOptions() {
    auto& choice = OptionsAs<TSchemaChoiceOptions>();
    choice.Schema.SchemaName = schema_->Schema();
    choice.Schema.ShowViews = schema_->ShowViews();
    choice.Chosen.Items = items_->CheckedItems();
}

bool TSchemaChoiceController::CheckOptions() {
    return schema_->Validate() && items_->Validate();
}

void TNItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    auto& set = OptionsAs<TNItemSourceSetOptions>();
    // The sub-controller is created only once; each later call just points it at the new set's
    // choice block.
    if (choice_ == nullptr) {
        choice_ = &AddSubController(windows_->NewSourceSetChoiceController(kind_));
    }
    choice_->SetOptions(&set.Choice());
}

void TNItemSourceSetController::InitUIForSubControllers() {
    auto& package = PackageAs<TNItemSourceSetUIPackage>(QStringLiteral("TNItemSourceSetUIPackage"));
    choice_->Init(&package.Choice());
    choice_->OnChange = [this](QObject* sender) {
        ViewChanged(sender);
    };
}

void TSchemaContainController::InitUI() {
    auto& package = PackageAs<TSchemaContainUIPackage>(QStringLiteral("TSchemaContainUIPackage"));
    auto& contain = OptionsAs<TSchemaContainOptions>();
    schema_ = std::make_unique<TDestSchemaView>(package.Schema, contain.Factory());
    schema_->OnChange = [this](QObject* sender) {
        ViewChanged(sender);
    };
    batch_ = &package.Batch;
    // A load-type radio reports through the schema view, so a load-type change reaches OnChange
    // the same way a schema change does. The off-toggle of the previous radio is ignored, which
    // gives one notice per switch.
    for (QRadioButton* radio : batch_->rgConvertType->findChildren<QRadioButton*>()) {
        QObject::connect(radio, &QRadioButton::toggled, schema_.get(), [this, radio](bool on) {
            if (on) {
                schema_->DoChange(radio);
            }
        });
    }
}

void TSchemaContainController::LoadOptions() {
    auto& contain = OptionsAs<TSchemaContainOptions>();
    schema_->DisableEvents();
    schema_->SelectSchema(contain.Schema.SchemaName);
    for (QRadioButton* radio : batch_->rgConvertType->findChildren<QRadioButton*>()) {
        radio->setChecked(contain.Batch.Load && radio->text() == LoadTypeName(*contain.Batch.Load));
    }
    schema_->EnableEvents();
}

void TSchemaContainController::SaveOptions() {
    auto& contain = OptionsAs<TSchemaContainOptions>();
    contain.Schema.SchemaName = schema_->Schema();
    // The load type is reset first, so a save with no radio checked stores no load type.
    contain.Batch.Load.reset();
    for (QRadioButton* radio : batch_->rgConvertType->findChildren<QRadioButton*>()) {
        if (radio->isChecked()) {
            contain.Batch.Load = LoadTypeOfName(radio->text());
        }
    }
}

void TNItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDestSetController::SetOptions(options);
    auto& set = OptionsAs<TNItemDestSetOptions>();
    if (contain_ == nullptr) {
        contain_ = &AddSubController(windows_->NewDestSetContainController(kind_));
    }
    contain_->SetOptions(&set.Contain());
}

void TNItemDestSetController::InitUIForSubControllers() {
    auto& package = PackageAs<TNItemDestSetUIPackage>(QStringLiteral("TNItemDestSetUIPackage"));
    contain_->Init(&package.Contain());
    contain_->OnChange = [this](QObject* sender) {
        ViewChanged(sender);
    };
}

void TNItemDestSetController::ViewDestination(QWidget* parent) {
    // Only a table destination that has a factory and a non-blank table name is shown; anything
    // else returns without a message.
    auto* dest = dynamic_cast<TTableDestOptions*>(&OptionsAs<TNItemDestSetOptions>().Dest());
    if (dest == nullptr || dest->Factory() == nullptr || dest->TableName().trimmed().isEmpty()) {
        return;
    }
    ShowSideData(parent, dest->Factory(),
                 dest->Factory()->GetDictionary()->GetSelectAllSql(dest->SchemaName(),
                                                                   dest->TableName().trimmed()));
}

} // namespace tarnwell
