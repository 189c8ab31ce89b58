/*
 * Drives the page controllers of one wizard as a group and links their state to a session file.
 * The mapper passes load, save and validation to its controllers in the order they were added. The
 * agent copies the pages into the session before it asks about saving or saves. When loading, it
 * fills the session from the file before the pages read it back.
 */
#include "ui/wizard/ConvertSessionSaveLoadAgent.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "session/TaskSession.h"
#include "ui/dialogs/SessionManager.h"
#include "ui/wizard/DataConvertController.h"

namespace tarnwell {

void TConvertSessionFormMapper::LoadSessionOptions() {
    for (TDataConvertController* controller : controllers_) {
        controller->LoadSessionOptions();
    }
}

void TConvertSessionFormMapper::SaveSessionOptions() {
    for (TDataConvertController* controller : controllers_) {
        controller->SaveSessionOptions();
    }
}

bool TConvertSessionFormMapper::IsValid() {
    for (TDataConvertController* controller : controllers_) {
        if (!controller->Validate()) {
            return false;
        }
    }
    return true;
}

bool TConvertSessionSaveLoadAgent::CloseQuery(QWidget* parent) {
    try {
        mapper_.SaveSessionOptions();
        if (!sessions_.AskSave(session_, parent)) {
            // When AskSave returns false, the wizard closes without validating or saving.
            return true;
        }
        if (!mapper_.IsValid()) {
            return false;
        }
        sessions_.SaveAs(session_, parent);
    } catch (const std::exception& e) {
        // Nothing that goes wrong here may keep the wizard open.
        TLog::GetLogger().Error(ExceptionMessage(e));
    }
    return true;
}

bool TConvertSessionSaveLoadAgent::Save(QWidget* parent) {
    if (!mapper_.IsValid()) {
        return false;
    }
    // This runs only after validation passes, so pages that fail validation never reach the
    // session.
    mapper_.SaveSessionOptions();
    return sessions_.SaveAs(session_, parent);
}

void TConvertSessionSaveLoadAgent::Load(const QString& fileName) {
    session_.LoadFromFile(fileName);
    mapper_.LoadSessionOptions();
}

} // namespace tarnwell
