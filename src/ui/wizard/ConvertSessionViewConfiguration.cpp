/*
 * Creates the eight page controllers of one wizard from the factory and owns them. Each one is
 * registered with the form mapper in page order, so load, save and validation run from the source
 * set first to misc last. The constructor then points each controller at its option block in the
 * session and binds it to its UI package. Last, it chains change notifications between the pages.
 * Execution and stopping are passed on to the execute controller.
 */
#include "ui/wizard/ConvertSessionViewConfiguration.h"

#include "base/Exception.h"
#include "engine/ConvertSession.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertRowsSelectOptions.h"
#include "session/DestSetOptions.h"
#include "session/ItemMapOptions.h"
#include "session/SourceSetOptions.h"
#include "ui/wizard/DestControllers.h"
#include "ui/wizard/ExecuteControllers.h"
#include "ui/wizard/UIPackage.h"
#include "ui/wizard/WizardObjectFactory.h"

namespace tarnwell {

TConvertSessionViewConfiguration::TConvertSessionViewConfiguration(
    TConvertSession& session, TConvertUIPackage& package, const WizardObjectFactory& windows,
    const WizardSides& sides, TSessionManager& sessions)
    : agent_(mapper_, session, sessions) {
    const TConvertTypeOptions& type = session.ConvertTypeOptions();
    // Ownership stays in controllers_, while the mapper and the typed member get the raw pointer.
    // That pointer stays valid because only the unique_ptr is moved, not the controller it points
    // to.
    auto add = [this](auto controller) {
        auto* added = controller.get();
        mapper_.Add(added);
        controllers_.push_back(std::move(controller));
        return added;
    };
    sourceSet_ = add(windows.NewSourceSetController(type));
    destSet_ = add(windows.NewDestSetController(type));
    itemMap_ = add(windows.NewItemMapController(type));
    fieldMap_ = add(windows.NewFieldMapController(type));
    preview_ = add(windows.NewPreviewController(type));
    rows_ = add(std::make_unique<TConvertRowsSelectController>());
    execute_ = add(windows.NewExecuteController(type));
    misc_ = add(std::make_unique<TConvertMiscController>());

    TSourceSetOptions& sourceSet = session.SourceSet();
    TDestSetOptions& destSet = session.DestSet();
    sourceSet_->SetOptions(&sourceSet);
    destSet_->SetOptions(&destSet);
    destSet_->SetSourceSet(&sourceSet);
    itemMap_->SetOptions(&session.ItemMap());
    TSourceOptions* source = &sourceSet.Source().Block();
    TDestOptions* dest = &destSet.Dest();
    // Only the plain field map and grid preview controllers receive the source and destination
    // blocks. Other controller classes are not given them.
    if (auto* fieldMap = dynamic_cast<TPlainFieldMapController*>(fieldMap_)) {
        fieldMap->SetBlocks(source, dest);
    }
    if (auto* preview = dynamic_cast<TGridPreviewController*>(preview_)) {
        preview->SetBlocks(source, dest);
    }
    rows_->SetOptions(&session.RowsSelect());
    execute_->SetSession(&session);
    execute_->SetSides(sides);
    misc_->SetOptions(&session.Misc());

    sourceSet_->Init(&package.Source());
    destSet_->Init(&package.Dest());
    itemMap_->Init(&package.ItemMap());
    fieldMap_->Init(&package.FieldMap());
    preview_->Init(&package.Preview());
    rows_->Init(&package.RowsSelect());
    if (auto* items = dynamic_cast<TNItemConvertExecuteUIPackage*>(&package.Execute())) {
        // "Tables To Tables" shows the item results in the item-map grid.
        if (auto* map = dynamic_cast<TItemMapUIPackage*>(&package.ItemMap())) {
            items->grdTables = map->grdTables;
            items->GridColumns = map->ColumnConfig;
        }
    }
    execute_->Init(&package.Execute());
    misc_->Init(&package.Misc());

    // Edited runs before the refreshes, so OnEdited has already fired even if one of the refreshes
    // throws.
    sourceSet_->OnChange = [this](QObject*) {
        Edited();
        destSet_->SourceChanged();
        itemMap_->SourceChanged();
        fieldMap_->SourceChanged();
        preview_->SourceChanged();
    };
    destSet_->OnChange = [this](QObject*) {
        Edited();
        itemMap_->DestChanged();
        fieldMap_->DestChanged();
    };
    fieldMap_->OnChange = [this](QObject*) {
        Edited();
        preview_->FieldMapChanged();
    };
}

TConvertSessionViewConfiguration::~TConvertSessionViewConfiguration() {
    // A run still going ends before the controllers and the session it reads go.
    if (execute_->IsRunning()) {
        execute_->Stop();
    }
    // controllers_ is declared first, so by default it would be destroyed last. Clearing it here
    // destroys the controllers while the mapper, the agent and the typed pointers are still
    // members.
    controllers_.clear();
}

bool TConvertSessionViewConfiguration::Execute() {
    return execute_->Execute();
}

void TConvertSessionViewConfiguration::Stop() {
    execute_->Stop();
}

} // namespace tarnwell
