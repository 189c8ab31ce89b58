#pragma once

#include "access/FieldType.h"

#include <QHash>
#include <QString>

namespace tarnwell {

// Destination column types for the data-access field types of a query's result, which has no
// catalog types. One table per destination kind, keyed by the field type name lower-cased
// without "ft" ("ftString" gives "string"); a field type without a row takes the "unknown" row.
// A non-empty "DefaultFieldType" setting replaces the type of string fields.
class TDataFieldTypeMap {
public:
    void SetDestDBType(const QString& dbType);
    // Empty when no table is chosen.
    QString ConvertFieldType(const QString& fieldTypeName) const;
    QString ConvertFieldType(TFieldType fieldType) const;

private:
    const QHash<QString, QString>* table_ = nullptr;
};

} // namespace tarnwell
