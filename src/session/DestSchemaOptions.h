#pragma once

#include "session/OptionFields.h"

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
    // "Append", "Replace", "Update", "Upsert" or "Struct Only". Saving turns an empty load type
    // into "Replace", so a saved block equals the block read back.
    mutable QString LoadType;
    // The key columns of "Update" and "Upsert".
    QString UpdateKey;
    // Empty when the rows go to the database.
    QString SqlFileName;
    QString SqlFileEncoding;

    static QString Append() { return QStringLiteral("Append"); }
    static QString Replace() { return QStringLiteral("Replace"); }
    static QString Update() { return QStringLiteral("Update"); }
    static QString Upsert() { return QStringLiteral("Upsert"); }
    static QString StructOnly() { return QStringLiteral("Struct Only"); }

    // The stored number of a load type: 0 "Append", 1 "Replace", 2 "Update", 3 "Upsert",
    // 4 "Struct Only" (letter case ignored); -1 for any other text.
    static int LoadTypeNumber(const QString& loadType);
    // The load type of a stored number; empty for a number without one.
    static QString LoadTypeOfNumber(int number);
    // A stored load type that is none of them: the session is refused, since taking it for
    // "Append" would add the rows to a table the user meant to replace or update.
    [[noreturn]] static void RefuseLoadType(const QString& stored, const QString& validValues);
    // The load type is "Update" or "Upsert", which need the update key.
    bool NeedsUpdateKey() const;

    void CopySchema(const TDestSchemaOptions& schema) { SchemaName = schema.SchemaName; }

    static const OptionFields<TDestTableOptions>& Fields();
};

} // namespace tarnwell
