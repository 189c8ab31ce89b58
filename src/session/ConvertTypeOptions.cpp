#include "session/ConvertTypeOptions.h"

#include "base/MyIniFile.h"
#include "session/SessionFileFrame.h"

namespace tarnwell {

namespace {

const QString kConvertType = QStringLiteral("ConvertType");
const QString kSourceType = QStringLiteral("SourceType");
const QString kDestType = QStringLiteral("DestType");
const QString kSourceStoreType = QStringLiteral("SourceStoreType");
const QString kTo = QStringLiteral("To");

} // namespace

void TConvertTypeOptions::SaveToFile(const QString& fileName, const QString& section) const {
    TMyIniFile ini(fileName);
    ini.WriteString(section, kConvertType, ConvertType);
    ini.WriteString(section, kSourceType, SourceType);
    ini.WriteString(section, kDestType, DestType);
    ini.WriteString(section, kSourceStoreType, SourceStoreType);
}

void TConvertTypeOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(LoadPath(fileName));
    ConvertType = ini.ReadString(section, kConvertType, QString());
    SourceType = ini.ReadString(section, kSourceType, QString());
    DestType = ini.ReadString(section, kDestType, QString());
    SourceStoreType = ini.ReadString(section, kSourceStoreType, QString());
}

bool TConvertTypeOptions::SameAs(const TDataConvertModel& other) const {
    const auto& o = SameClass<TConvertTypeOptions>(other);
    return ConvertType == o.ConvertType && SourceType == o.SourceType && DestType == o.DestType &&
           SourceStoreType == o.SourceStoreType;
}

QString TConvertTypeOptions::Describe() const {
    return QStringLiteral("ConvertType: %1, SourceType: %2, DestType: %3, SourceStoreType: %4")
        .arg(ConvertType, SourceType, DestType, SourceStoreType);
}

std::unique_ptr<TConvertTypeOptions>
TConvertTypeOptions::CreateFromConvertType(const QString& convertType) {
    auto block = std::make_unique<TConvertTypeOptions>();
    block->ConvertType = convertType;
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
    if (block->SourceType.isEmpty() || block->DestType.isEmpty()) {
        return nullptr;
    }
    return block;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone(const TConvertTypeOptions& block) {
    auto copy = std::make_unique<TConvertTypeOptions>(block);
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
