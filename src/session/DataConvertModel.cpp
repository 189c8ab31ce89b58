#include "session/DataConvertModel.h"

#include <QFileInfo>

namespace tarnwell {

QString TDataConvertModel::Describe() const {
    return QStringLiteral("DataConvertModel class ") + ClassName();
}

QString TDataConvertModel::LoadPath(const QString& fileName) {
    return fileName.isEmpty() ? fileName : QFileInfo(fileName).absoluteFilePath();
}

} // namespace tarnwell
