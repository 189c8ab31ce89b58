/*
 * Forwards one side's queries to the factory that DBSides holds for it; every call looks the
 * factory up afresh, so the facade keeps no state beyond the side.
 */
#include "ui/main/DBFacade.h"

#include "db/DBDictionary.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "ui/main/DBSides.h"

namespace tarnwell {

TDBObjectFactory* TDBFacade::Factory() const {
    return sides_.Factory(side_);
}

bool TDBFacade::IsConnected() const {
    return Factory()->GetLogon()->IsConnected();
}

bool TDBFacade::LogOff() {
    Factory()->GetLogon()->LogOff();
    // Success is read back from the logon after the call, not assumed.
    return !IsConnected();
}

QString TDBFacade::ConnectionName() const {
    return Factory()->GetDictionary()->GetConnectionName();
}

QString TDBFacade::ProviderName() const {
    return ProviderNameOf(Factory()->GetDBType());
}

QString TDBFacade::SideWord() const {
    return side_ == LogonSide::Source ? QStringLiteral("Source") : QStringLiteral("Target");
}

} // namespace tarnwell
