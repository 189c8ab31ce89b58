#pragma once

#include "session/OptionFields.h"

namespace tarnwell {

// The schema a table source reads from, and whether its table list offers views as well.
class TSourceSchemaOptions : public OptionBlock<TSourceSchemaOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TSourceSchemaOptions"); }

    QString SchemaName;
    bool ShowViews = false;

    static const OptionFields<TSourceSchemaOptions>& Fields();
};

// The table of a table source. The schema name and ShowViews are copies of the schema block's,
// which stores them; this block stores and compares only the table name.
class TSourceTableOptions : public OptionBlock<TSourceTableOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TSourceTableOptions"); }

    QString TableName;
    QString SchemaName;
    bool ShowViews = false;

    void CopySchema(const TSourceSchemaOptions& schema) {
        SchemaName = schema.SchemaName;
        ShowViews = schema.ShowViews;
    }

    static const OptionFields<TSourceTableOptions>& Fields();
};

} // namespace tarnwell
