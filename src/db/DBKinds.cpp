/*
 * Registers the helper classes of the Oracle, DB2 and SQLite kinds under their qualified class
 * names.
 */
#include "db/DBKinds.h"

#include "app/ClassRegistry.h"
#include "db/DB2DBHelper.h"
#include "db/OracleDBHelper.h"
#include "db/SqliteDBHelper.h"

#include <mutex>

namespace tarnwell {

void RegisterDatabaseKinds() {
    // call_once keeps repeated or concurrent calls from registering the classes twice.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterClass<TOracleDBHelper>(QStringLiteral("UOracleDBHelper.TOracleDBHelper"));
        RegisterClass<TDB2DBHelper>(QStringLiteral("UDB2DBHelper.TDB2DBHelper"));
        RegisterClass<TSqliteDBHelper>(QStringLiteral("USqliteDBHelper.TSqliteDBHelper"));
    });
}

} // namespace tarnwell
