#include "app/DBKinds.h"

#include "base/ClassRegistry.h"
#include "db/DB2DBDictionary.h"
#include "db/DB2DBHelper.h"
#include "db/DB2DBLogonOption.h"
#include "db/OracleDBDictionary.h"
#include "db/OracleDBHelper.h"
#include "db/OracleDBLogonOption.h"
#include "db/SqliteDBDictionary.h"
#include "db/SqliteDBHelper.h"
#include "db/SqliteDBLogonOption.h"
#include "io/DB2DateFormatParser.h"
#include "io/DBWriter.h"
#include "io/OracleDateFormatParser.h"
#include "io/SqliteDateFormatParser.h"
#include "schema/DB2TableCreator.h"
#include "schema/OracleTableCreator.h"
#include "schema/SqliteTableCreator.h"

#include <mutex>

namespace tarnwell {

void RegisterDatabaseKinds() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterClass<TOracleDBHelper>(QStringLiteral("UOracleDBHelper.TOracleDBHelper"));
        RegisterClass<TDB2DBHelper>(QStringLiteral("UDB2DBHelper.TDB2DBHelper"));
        RegisterClass<TSqliteDBHelper>(QStringLiteral("USqliteDBHelper.TSqliteDBHelper"));
        RegisterClass<TOracleDBDictionary>(
            QStringLiteral("UOracleDBDictionary.TOracleDBDictionary"));
        RegisterClass<TDB2DBDictionary>(QStringLiteral("UDB2DBDictionary.TDB2DBDictionary"));
        RegisterClass<TSqliteDBDictionary>(
            QStringLiteral("USqliteDBDictionary.TSqliteDBDictionary"));
        RegisterClass<TOracleDBLogonOption>(
            QStringLiteral("UOracleDBLogonOption.TOracleDBLogonOption"));
        RegisterClass<TDB2DBLogonOption>(QStringLiteral("UDB2DBLogonOption.TDB2DBLogonOption"));
        RegisterClass<TSqliteDBLogonOption>(
            QStringLiteral("USqliteDBLogonOption.TSqliteDBLogonOption"));
        RegisterClass<TOracleDateFormatParser>(
            QStringLiteral("UOracleDateFormatParser.TOracleDateFormatParser"));
        RegisterClass<TDB2DateFormatParser>(
            QStringLiteral("UDB2DateFormatParser.TDB2DateFormatParser"));
        RegisterClass<TSqliteDateFormatParser>(
            QStringLiteral("USqliteDateFormatParser.TSqliteDateFormatParser"));
        RegisterClass<TOracleWriter>(QStringLiteral("UOracleWriter.TOracleWriter"));
        RegisterClass<TDB2Writer>(QStringLiteral("UDB2Writer.TDB2Writer"));
        RegisterClass<TSqliteWriter>(QStringLiteral("USqliteWriter.TSqliteWriter"));
        RegisterClass<TOracleTableCreator>(
            QStringLiteral("UOracleTableCreator.TOracleTableCreator"));
        RegisterClass<TDB2TableCreator>(QStringLiteral("UDB2TableCreator.TDB2TableCreator"));
        RegisterClass<TSqliteTableCreator>(
            QStringLiteral("USqliteTableCreator.TSqliteTableCreator"));
    });
}

} // namespace tarnwell
