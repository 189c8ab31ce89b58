#pragma once

#include "session/OptionFields.h"

#include <memory>

namespace tarnwell {

// The conversion kind and the kinds of its source and destination items.
class TConvertTypeOptions : public OptionBlock<TConvertTypeOptions> {
public:
    QString ClassName() const override { return QStringLiteral("TConvertTypeOptions"); }

    QString ConvertType;
    QString SourceType;
    QString DestType;
    // How a file source is stored; empty for database sources.
    QString SourceStoreType;

    static const OptionFields<TConvertTypeOptions>& Fields();
    // Only the fields, without the class line: "ConvertType: %s, SourceType: %s, DestType: %s,
    // SourceStoreType: %s".
    QString Describe() const override;

    // SourceType is the text before the first "To", DestType the text after it.
    static std::unique_ptr<TConvertTypeOptions> CreateFromConvertType(const QString& convertType);
    // A block read from the file's detected section; nothing when no section is detected or
    // the source or destination kind comes back empty.
    static std::unique_ptr<TConvertTypeOptions> TryLoad(const QString& fileName);
    // A copy; an empty SourceType or DestType is filled from ConvertType.
    static std::unique_ptr<TConvertTypeOptions> Clone(const TConvertTypeOptions& block);

    // The type text contains "Set".
    static bool IsSetType(const QString& type);
    // The text before the first "Set" ("TableSet" gives "Table"); a type without "Set" as is.
    static QString BaseType(const QString& type);
    // "tables" for "TableSet", "collections" for "MongoCollectionSet", else "files".
    static QString ItemNoun(const QString& type);

    bool IsOneToOne() const { return !IsSetType(SourceType) && !IsSetType(DestType); }
    bool IsNToOne() const { return IsSetType(SourceType) && !IsSetType(DestType); }
    bool IsNToN() const { return IsSetType(SourceType) && IsSetType(DestType); }
};

} // namespace tarnwell
