#include "session/SourceSchemaOptions.h"

namespace tarnwell {

const OptionFields<TSourceSchemaOptions>& TSourceSchemaOptions::Fields() {
    // Older sessions stored the schema under "Schema".
    static const auto fields =
        OptionFields<TSourceSchemaOptions>()
            .Text(QStringLiteral("SourceSchema"), &TSourceSchemaOptions::SchemaName)
            .Legacy(QStringLiteral("Schema"))
            .Bool(QStringLiteral("ShowViews"), &TSourceSchemaOptions::ShowViews);
    return fields;
}

const OptionFields<TSourceTableOptions>& TSourceTableOptions::Fields() {
    // Older sessions stored the table under "Table".
    static const auto fields =
        OptionFields<TSourceTableOptions>()
            .Text(QStringLiteral("SourceTable"), &TSourceTableOptions::TableName)
            .Legacy(QStringLiteral("Table"));
    return fields;
}

} // namespace tarnwell
