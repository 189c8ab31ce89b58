#include "db/UniDBDictionary.h"

#include "db/access/Connection.h"
#include "db/access/MetaData.h"
#include "db/LogonOption.h"

namespace tarnwell {

QString TUniDBDictionary::GetConnectionName() const {
    return ConnectionDisplayName(BoundConnection());
}

QStringList TUniDBDictionary::GetTables(const QString& schema) {
    return MetaData().Tables(MetaName(schema), access::TableKind::Table);
}

QStringList TUniDBDictionary::GetViews(const QString& schema) {
    return MetaData().Tables(MetaName(schema), access::TableKind::View);
}

} // namespace tarnwell
