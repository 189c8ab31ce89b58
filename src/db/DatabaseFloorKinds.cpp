#include "db/DB2DBDictionary.h"
#include "db/DB2DBHelper.h"
#include "db/DB2DBLogonOption.h"
#include "db/DBKind.h"
#include "db/OracleDBDictionary.h"
#include "db/OracleDBHelper.h"
#include "db/OracleDBLogonOption.h"
#include "db/PostgresDBDictionary.h"
#include "db/PostgresDBHelper.h"
#include "db/PostgresDBLogonOption.h"
#include "db/SqliteDBDictionary.h"
#include "db/SqliteDBHelper.h"
#include "db/SqliteDBLogonOption.h"

namespace tarnwell {

namespace {

// The classes of the database floor that every usable kind has.
template <class LogonOption, class Dialect, class Dictionary>
std::vector<std::pair<QString, ClassRegistry::TCreator>> DatabaseClasses() {
    return {{QStringLiteral("DBLogonOption"), NewOf<LogonOption>()},
            {QStringLiteral("DBHelper"), NewOf<Dialect>()},
            {QStringLiteral("DBDictionary"), NewOf<Dictionary>()}};
}

} // namespace

// One descriptor per kind. Order matters where kind texts are matched: the first kind whose
// match text a text contains names it.
std::vector<DBKind> DatabaseFloorKinds() {
    return {
        {QStringLiteral("Oracle"), QStringLiteral("Oracle"), QString(), QStringLiteral("Oracle"),
         QStringLiteral("Oracle"), &TOracleDBLogonOption::Layout(),
         DatabaseClasses<TOracleDBLogonOption, TOracleDBHelper, TOracleDBDictionary>()},
        {QStringLiteral("DB2"), QStringLiteral("DB2"), QString(), QStringLiteral("DB2"),
         QStringLiteral("DB2"), &TDB2DBLogonOption::Layout(),
         DatabaseClasses<TDB2DBLogonOption, TDB2DBHelper, TDB2DBDictionary>()},
        {QStringLiteral("PostgreSQL"), QStringLiteral("Postgres"), QStringLiteral("postgres"),
         QStringLiteral("PostgreSQL"), QStringLiteral("Postgres"),
         &TPostgresDBLogonOption::Layout(),
         DatabaseClasses<TPostgresDBLogonOption, TPostgresDBHelper, TPostgresDBDictionary>()},
        // Known by name only: kind texts naming them normalise to their class kinds and provider
        // names, but the program has no classes for them.
        {QStringLiteral("SQL Server"), QStringLiteral("MsSql"), QStringLiteral("sql server"),
         QStringLiteral("SQL Server"), QStringLiteral("SqlServer")},
        {QStringLiteral("MySQL"), QStringLiteral("Mysql"), QStringLiteral("mysql"),
         QStringLiteral("MySQL"), QStringLiteral("MySQL")},
        {QStringLiteral("SQLite"), QStringLiteral("Sqlite"), QStringLiteral("sqlite"),
         QStringLiteral("SQLite"), QStringLiteral("Sqlite"), &TSqliteDBLogonOption::Layout(),
         DatabaseClasses<TSqliteDBLogonOption, TSqliteDBHelper, TSqliteDBDictionary>()},
        {QStringLiteral("DBF"), QStringLiteral("DBF"), QStringLiteral("dbf"), QStringLiteral("DBF"),
         QStringLiteral("DBF")},
    };
}

} // namespace tarnwell
