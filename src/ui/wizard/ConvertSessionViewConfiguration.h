#pragma once

#include "ui/wizard/ConvertSessionSaveLoadAgent.h"
#include "ui/wizard/WizardSides.h"

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tarnwell {

class TConvertSession;
class TConvertSessionExecuteController;
class TConvertUIPackage;
class TDataConvertController;
class TDestSetController;
class TSessionManager;
class WizardObjectFactory;

// The page controllers of one open wizard over its session, wired together: a change of the
// source refreshes the destination, the maps and the preview; a change of the destination the
// maps; a change of the field map the preview. The controllers come from the window's factory,
// which outlives them.
class TConvertSessionViewConfiguration {
public:
    TConvertSessionViewConfiguration(TConvertSession& session, TConvertUIPackage& package,
                                     const WizardObjectFactory& windows, const WizardSides& sides,
                                     TSessionManager& sessions);
    ~TConvertSessionViewConfiguration();
    TConvertSessionViewConfiguration(const TConvertSessionViewConfiguration&) = delete;
    TConvertSessionViewConfiguration& operator=(const TConvertSessionViewConfiguration&) = delete;

    bool Validate() { return mapper_.IsValid(); }
    bool SaveSession(QWidget* parent) { return agent_.Save(parent); }
    bool CloseQuery(QWidget* parent) { return agent_.CloseQuery(parent); }
    void LoadSessionFile(const QString& fileName) { agent_.Load(fileName); }
    void SaveAll() { mapper_.SaveSessionOptions(); }
    bool Execute();
    void Stop();

    TDataConvertController& SourceSet() const { return *sourceSet_; }
    TDestSetController& DestSet() const { return *destSet_; }
    TDataConvertController& ItemMap() const { return *itemMap_; }
    TDataConvertController& FieldMap() const { return *fieldMap_; }
    TDataConvertController& Preview() const { return *preview_; }
    TConvertSessionExecuteController& Execution() const { return *execute_; }

    // Called after every change the user makes on the source, target or column map pages.
    std::function<void()> OnEdited;

private:
    void Edited() {
        if (OnEdited) {
            OnEdited();
        }
    }

    std::vector<std::unique_ptr<TDataConvertController>> controllers_;
    TConvertSessionFormMapper mapper_;
    TConvertSessionSaveLoadAgent agent_;
    TDataConvertController* sourceSet_;
    TDestSetController* destSet_;
    TDataConvertController* itemMap_;
    TDataConvertController* fieldMap_;
    TDataConvertController* preview_;
    TDataConvertController* rows_;
    TConvertSessionExecuteController* execute_;
    TDataConvertController* misc_;
};

} // namespace tarnwell
