#include "app/DBKinds.h"

#include "db/DBKind.h"
#include "io/IoKinds.h"
#include "schema/SchemaKinds.h"

#include <mutex>

namespace tarnwell {

void RegisterDatabaseKinds() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The database floor's part of each kind is in the table from its first use.
        DBKinds::All();
        AddSchemaKindClasses();
        AddIoKindClasses();
    });
}

} // namespace tarnwell
