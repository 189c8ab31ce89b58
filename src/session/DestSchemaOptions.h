#pragma once

#include "io/LoadType.h"
#include "session/OptionFields.h"

#include <optional>

namespace tarnwell {

// The schema of the destination table.
class TDestSchemaOptions : public OptionBlock<TDestSchemaOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TDestSchemaOptions"); }

    QString SchemaName;

    static const OptionFields<TDestSchemaOptions>& Fields();
};

// The destination table, how it is loaded, and the script file that may take the statements
// instead of the database. The schema name is a copy of the schema block's, which stores it.
class TDestTableOptions : public OptionBlock<TDestTableOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TDestTableOptions"); }

    QString SchemaName;
    QString TableName;
    // Saving turns a load type not chosen into "Replace", so a saved block equals the block
    // read back.
    mutable std::optional<LoadType> Load;
    // The key columns of "Update" and "Upsert".
    QString UpdateKey;
    // Empty when the rows go to the database.
    QString SqlFileName;
    QString SqlFileEncoding;

    // A stored load type that is none of them: the session is refused, since taking it for
    // "Append" would add the rows to a table the user meant to replace or update.
    [[noreturn]] static void RefuseLoadType(const QString& stored, const QString& validValues);
    // The load type is "Update" or "Upsert", which need the update key.
    bool NeedsUpdateKey() const;

    void CopySchema(const TDestSchemaOptions& schema) { SchemaName = schema.SchemaName; }

    static const OptionFields<TDestTableOptions>& Fields();
};

} // namespace tarnwell
