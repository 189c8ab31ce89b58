/*
 * Gives every option block saving and loading at file level: the session file is opened as an ini
 * file and handed to the block's own ini methods. Loading first makes the name absolute.
 */
#include "session/DataConvertModel.h"

#include "base/MyIniFile.h"

#include <QFileInfo>

namespace tarnwell {

QString TDataConvertModel::Describe() const {
    return QStringLiteral("DataConvertModel class ") + ClassName();
}

void TDataConvertModel::SaveToFile(const QString& fileName, const QString& section) const {
    TMyIniFile ini(fileName);
    SaveToIni(ini, section);
}

void TDataConvertModel::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(LoadPath(fileName));
    LoadFromIni(ini, section);
}

QString TDataConvertModel::LoadPath(const QString& fileName) {
    // An empty name stays empty rather than becoming the working directory.
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

} // namespace tarnwell
