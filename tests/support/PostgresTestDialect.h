#pragma once

#include "base/ClassRegistry.h"
#include "db/SqliteDBHelper.h"
#include "io/DateFormatParser.h"
#include "io/DBWriter.h"

namespace tarnwell::test {

// The PostgreSQL server of the tests is no kind of the product; it speaks the quoting and the
// upsert of the embedded kind, and a current-date function of its own.
class TPostgresTestDBHelper : public TSqliteDBHelper {
public:
    QString ClassName() const override { return QStringLiteral("TPostgresDBHelper"); }
    QString GetCurrentDateFunction() const override { return QStringLiteral("localtimestamp"); }
};

// Dates are bound as the ISO texts the server reads by itself.
class TPostgresTestDateFormatParser : public TDateFormatParser {
public:
    QString ClassName() const override { return QStringLiteral("TPostgresDateFormatParser"); }
};

class TPostgresTestWriter : public TUniDBWriter {
public:
    QString ClassName() const override { return QStringLiteral("TPostgresWriter"); }
};

// Registers the dialect, the date parser and the writer under the names the kind "PostgreSQL" looks
// up.
inline void RegisterPostgresTestDialect() {
    RegisterClass<TPostgresTestDBHelper>(QStringLiteral("UPostgresDBHelper.TPostgresDBHelper"));
    RegisterClass<TPostgresTestWriter>(QStringLiteral("UPostgresWriter.TPostgresWriter"));
    RegisterClass<TPostgresTestDateFormatParser>(
        QStringLiteral("UPostgresDateFormatParser.TPostgresDateFormatParser"));
}

} // namespace tarnwell::test
