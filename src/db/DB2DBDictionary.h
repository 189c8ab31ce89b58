#pragma once

#include "db/UniDBDictionary.h"

#include <optional>

namespace tarnwell {

// DB2's catalog: schemas from SYSIBM.SYSSCHEMATA (else SYSCAT.SCHEMATA), the current schema, key
// and identity flags from SYSCAT.COLUMNS; columns and indexes through the metadata with exact
// (quoted) names.
class TDB2DBDictionary : public TUniDBDictionary {
public:
    // Primary key "-1"/"0" by KEYSEQ, identity "-1"/"0" by GENERATED "D", for every column.
    void GetConstraints(const QString& schema, const QString& table, TTableInfo& info) override;
    QString PrepareMetaName(const QString& name) const override;
    QStringList GetSchemas() override;
    QString GetCurrentSchema() override;
    // From SYSCAT.REFERENCES; without a schema, that of the current schema.
    QStringList GetReferencingTables(const QString& schema, const QString& table) override;
    // SYSCAT.TABLES.CARD, which RUNSTATS keeps; -1 (never gathered) gives nothing.
    std::optional<qint64> EstimatedRowCount(const QString& schema, const QString& table) override;
    // A Unicode database (code page 1208) of a server with string units (the STRING_UNITS
    // configuration parameter, from 10.5 on); false when the configuration cannot be read.
    // Read once.
    bool SizesTextInCharacters() override;

private:
    std::optional<bool> sizesTextInCharacters_;
};

} // namespace tarnwell
