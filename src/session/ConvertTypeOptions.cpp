/*
 * Holds a conversion kind and its source and destination item kinds, with the fields that persist
 * them. When the item kinds are missing, they are derived from the kind's name by splitting it at
 * "To". Whether a kind is a set is decided by the text "Set", and the shape predicates declared
 * with the class rest on that test.
 */
#include "session/ConvertTypeOptions.h"

#include "session/SessionFileFrame.h"

namespace tarnwell {

namespace {

const QString kTo = QStringLiteral("To");

} // namespace

const OptionFields<TConvertTypeOptions>& TConvertTypeOptions::Fields() {
    // Built once, on the first call, and shared by every block; Describe lists the four fields in
    // this order.
    static const auto fields =
        OptionFields<TConvertTypeOptions>()
            .Text(QStringLiteral("ConvertType"), &TConvertTypeOptions::ConvertType)
            .Text(QStringLiteral("SourceType"), &TConvertTypeOptions::SourceType)
            .Text(QStringLiteral("DestType"), &TConvertTypeOptions::DestType)
            .Text(QStringLiteral("SourceStoreType"), &TConvertTypeOptions::SourceStoreType);
    return fields;
}

QString TConvertTypeOptions::Describe() const {
    return Fields().Describe(*this);
}

std::unique_ptr<TConvertTypeOptions>
TConvertTypeOptions::CreateFromConvertType(const QString& convertType) {
    auto block = std::make_unique<TConvertTypeOptions>();
    block->ConvertType = convertType;
    // Splits at the first "To": "TableSetToTableSet" gives SourceType "TableSet" and DestType
    // "TableSet". A name without "To" leaves both empty.
    const qsizetype to = convertType.indexOf(kTo);
    if (to >= 0) {
        block->SourceType = convertType.left(to);
        block->DestType = convertType.mid(to + kTo.size());
    }
    return block;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::TryLoad(const QString& fileName) {
    const QString section = DetectSection(fileName);
    if (section.isEmpty()) {
        return nullptr;
    }
    auto block = std::make_unique<TConvertTypeOptions>();
    block->LoadFromFile(fileName, section);
    // A section that lacks either item kind is not taken as a convert type block, so the caller
    // gets nothing.
    if (block->SourceType.isEmpty() || block->DestType.isEmpty()) {
        return nullptr;
    }
    return block;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone(const TConvertTypeOptions& block) {
    auto copy = std::make_unique<TConvertTypeOptions>(block);
    // Only the empty sides are taken from the kind name; a stored non-empty kind is kept even
    // where the name says otherwise.
    if (copy->SourceType.isEmpty() || copy->DestType.isEmpty()) {
        const auto derived = CreateFromConvertType(copy->ConvertType);
        if (copy->SourceType.isEmpty()) {
            copy->SourceType = derived->SourceType;
        }
        if (copy->DestType.isEmpty()) {
            copy->DestType = derived->DestType;
        }
    }
    return copy;
}

bool TConvertTypeOptions::IsSetType(const QString& type) {
    return type.contains(QStringLiteral("Set"));
}

QString TConvertTypeOptions::BaseType(const QString& type) {
    // E.g. "MongoCollectionSet" gives "MongoCollection".
    const qsizetype set = type.indexOf(QStringLiteral("Set"));
    return set < 0 ? type : type.left(set);
}

QString TConvertTypeOptions::ItemNoun(const QString& type) {
    if (type == QStringLiteral("TableSet")) {
        return QStringLiteral("tables");
    }
    if (type == QStringLiteral("MongoCollectionSet")) {
        return QStringLiteral("collections");
    }
    return QStringLiteral("files");
}

} // namespace tarnwell
