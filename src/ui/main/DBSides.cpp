/*
 * Supplies a window's source and target database factories in two ways: AppDBSides forwards every
 * call to the application object, while OwnedDBSides holds two factories of its own and rebuilds
 * one when that side's kind changes. The kind last chosen for each side is read from and written
 * to the settings store under the product key. A stored kind that no logon form offers reads back
 * as empty.
 */
#include "ui/main/DBSides.h"

#include "app/App.h"
#include "base/SettingsStore.h"
#include "db/DBLogon.h"
#include "db/DBObjectFactory.h"
#include "ui/logon/LogonFormKinds.h"

namespace tarnwell {

namespace {

QString DBTypeValueName(LogonSide side) {
    return side == LogonSide::Source ? QStringLiteral("SourceDBType")
                                     : QStringLiteral("TargetDBType");
}

// Gives the source logon the role "Source" and the target logon "Dest". It does nothing when
// either factory is missing or both point to the same factory, so one factory never gets both
// roles.
void SetRoles(TDBObjectFactory* source, TDBObjectFactory* target) {
    if (source != nullptr && target != nullptr && source != target) {
        source->GetLogon()->SetRole(QStringLiteral("Source"));
        target->GetLogon()->SetRole(QStringLiteral("Dest"));
    }
}

} // namespace

const QStringList& DBSides::WindowDBTypes() {
    // Built from the logon form kinds on the first call and kept for the rest of the program's
    // life.
    static const QStringList kinds = LogonFormKinds::Kinds();
    return kinds;
}

QString DBSides::RememberedDBType(LogonSide side) {
    const QString kind =
        SettingsStore().ReadString(ProductRegistryKey(), DBTypeValueName(side)).trimmed();
    // The stored value is trimmed first, so surrounding blanks do not hide a valid kind. Any value
    // not in WindowDBTypes(), including an unset one, gives an empty string.
    return WindowDBTypes().contains(kind) ? kind : QString();
}

void DBSides::RememberDBType(LogonSide side, const QString& dbType) {
    SettingsStore().WriteString(ProductRegistryKey(), DBTypeValueName(side), dbType);
}

TDBObjectFactory* AppDBSides::Factory(LogonSide side) const {
    const TDBConvertApp& app = TDBConvertApp::Instance();
    return side == LogonSide::Source ? app.SourceDBObjectFactory() : app.TargetDBObjectFactory();
}

void AppDBSides::ChangeDBType(LogonSide side, const QString& dbType) {
    TDBConvertApp::Instance().ChangeDBType(side, dbType);
}

OwnedDBSides::OwnedDBSides(const QString& sourceDBType, const QString& targetDBType)
    : source_(std::make_unique<TDBObjectFactory>(sourceDBType, LogonSide::Source)),
      target_(std::make_unique<TDBObjectFactory>(targetDBType, LogonSide::Target)) {
    SetRoles(source_.get(), target_.get());
}

OwnedDBSides::~OwnedDBSides() = default;

TDBObjectFactory* OwnedDBSides::Factory(LogonSide side) const {
    return side == LogonSide::Source ? source_.get() : target_.get();
}

void OwnedDBSides::ChangeDBType(LogonSide side, const QString& dbType) {
    std::unique_ptr<TDBObjectFactory>& factory = side == LogonSide::Source ? source_ : target_;
    // The old factory is destroyed before the new one is built, so the two never exist together.
    // Whoever still held the old factory must have let go of it before this call.
    factory.reset();
    factory = std::make_unique<TDBObjectFactory>(dbType, side);
    // Roles are applied to the pair again, because SetRoles has not yet run on the newly built
    // factory.
    SetRoles(source_.get(), target_.get());
}

} // namespace tarnwell
