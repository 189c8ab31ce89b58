/*
 * Registers the Oracle, DB2, SQLite and PostgreSQL table creators in the table of kinds. Each goes
 * under its kind name and the shared key "TableCreator".
 */
#include "schema/SchemaKinds.h"

#include "db/DBKind.h"
#include "schema/DB2TableCreator.h"
#include "schema/OracleTableCreator.h"
#include "schema/PostgresTableCreator.h"
#include "schema/SqliteTableCreator.h"

namespace tarnwell {

void AddSchemaKindClasses() {
    const QString key = QStringLiteral("TableCreator");
    DBKinds::AddClass<TOracleTableCreator>(QStringLiteral("Oracle"), key);
    DBKinds::AddClass<TDB2TableCreator>(QStringLiteral("DB2"), key);
    DBKinds::AddClass<TSqliteTableCreator>(QStringLiteral("SQLite"), key);
    DBKinds::AddClass<TPostgresTableCreator>(QStringLiteral("PostgreSQL"), key);
}

} // namespace tarnwell
