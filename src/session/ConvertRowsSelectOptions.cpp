#include "session/ConvertRowsSelectOptions.h"

#include "base/MyIniFile.h"

namespace tarnwell {

namespace {

const QString kLoadRowsType = QStringLiteral("LoadRowsType");
const QString kLoadRows = QStringLiteral("LoadRows");
const QString kSkipRows = QStringLiteral("SkipRows");

} // namespace

void TConvertRowsSelectOptions::SaveToFile(const QString& fileName, const QString& section) const {
    TMyIniFile ini(fileName);
    ini.WriteString(section, kLoadRowsType, LoadRowsType);
    ini.WriteInteger(section, kLoadRows, LoadRows);
    ini.WriteInteger(section, kSkipRows, SkipRows);
}

void TConvertRowsSelectOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(LoadPath(fileName));
    LoadRowsType = ini.ReadShortString(section, kLoadRowsType, QString());
    LoadRows = ini.ReadInteger(section, kLoadRows, 0);
    SkipRows = ini.ReadInteger(section, kSkipRows, 0);
}

bool TConvertRowsSelectOptions::SameAs(const TDataConvertModel& other) const {
    const auto& o = SameClass<TConvertRowsSelectOptions>(other);
    return LoadRowsType == o.LoadRowsType && LoadRows == o.LoadRows && SkipRows == o.SkipRows;
}

QString TConvertRowsSelectOptions::Describe() const {
    return TDataConvertModel::Describe() +
           QStringLiteral("\r\nLoadRowsType: %1, LoadRows: %2, SkipRows: %3")
               .arg(LoadRowsType)
               .arg(LoadRows)
               .arg(SkipRows);
}

} // namespace tarnwell
