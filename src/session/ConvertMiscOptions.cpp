#include "session/ConvertMiscOptions.h"

#include "base/MyIniFile.h"

namespace tarnwell {

namespace {

const QString kErrorsToAllow = QStringLiteral("ErrorsToAllow");
const QString kLogFile = QStringLiteral("LogFile");

} // namespace

void TConvertMiscOptions::SaveToFile(const QString& fileName, const QString& section) const {
    TMyIniFile ini(fileName);
    ini.WriteInteger(section, kErrorsToAllow, ErrorsToAllow);
    ini.WriteString(section, kLogFile, LogFile);
}

void TConvertMiscOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(LoadPath(fileName));
    ErrorsToAllow = ini.ReadInteger(section, kErrorsToAllow, kDefaultErrorsToAllow);
    LogFile = ini.ReadString(section, kLogFile, QString());
}

bool TConvertMiscOptions::SameAs(const TDataConvertModel& other) const {
    const auto& o = SameClass<TConvertMiscOptions>(other);
    return ErrorsToAllow == o.ErrorsToAllow && LogFile == o.LogFile;
}

QString TConvertMiscOptions::Describe() const {
    return TDataConvertModel::Describe() +
           QStringLiteral("\r\nErrorsToAllow: %1, LogFile: %2").arg(ErrorsToAllow).arg(LogFile);
}

} // namespace tarnwell
