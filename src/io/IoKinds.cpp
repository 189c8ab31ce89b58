/*
 * Registers, for each database kind, its writer class under "Writer" and its date parser class
 * under "DateFormatParser" in DBKinds. A helper template pairs these two registrations, so each
 * kind takes a single call.
 */
#include "io/IoKinds.h"

#include "db/DBKind.h"
#include "formats/DB2DateFormatParser.h"
#include "formats/OracleDateFormatParser.h"
#include "formats/PostgresDateFormatParser.h"
#include "formats/SqliteDateFormatParser.h"
#include "io/DB2Reader.h"
#include "io/DBWriter.h"

namespace tarnwell {

namespace {

template <class Writer, class DateParser> void AddWriterAndDateParser(const QString& kind) {
    DBKinds::AddClass<Writer>(kind, QStringLiteral("Writer"));
    DBKinds::AddClass<DateParser>(kind, QStringLiteral("DateFormatParser"));
}

} // namespace

void AddIoKindClasses() {
    AddWriterAndDateParser<TOracleWriter, TOracleDateFormatParser>(QStringLiteral("Oracle"));
    AddWriterAndDateParser<TDB2Writer, TDB2DateFormatParser>(QStringLiteral("DB2"));
    // DB2 is the only kind given its own "Reader" here.
    DBKinds::AddClass<TDB2Reader>(QStringLiteral("DB2"), QStringLiteral("Reader"));
    AddWriterAndDateParser<TSqliteWriter, TSqliteDateFormatParser>(QStringLiteral("SQLite"));
    AddWriterAndDateParser<TPostgresWriter, TPostgresDateFormatParser>(
        QStringLiteral("PostgreSQL"));
}

} // namespace tarnwell
