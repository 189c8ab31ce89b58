/*
 * Resolves the connection's database kind from its provider name, empty without a connection, and
 * reads the fetch buffer size from application settings.
 */
#include "db/DBConvertObjectFactory.h"

#include "app/AppSettings.h"
#include "db/access/Connection.h"
#include "db/DBObjectFactory.h"

namespace tarnwell {

QString TDBConvertObjectFactory::GetDBType() const {
    return connection_ != nullptr ? ClassKindOf(connection_->ProviderName()) : QString();
}

int TDBConvertObjectFactory::ReadBuffer() {
    return TAppSettings::ReadBuffer();
}

} // namespace tarnwell
