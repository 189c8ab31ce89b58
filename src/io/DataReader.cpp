#include "io/DataReader.h"

namespace tarnwell {

QString TDataReader::GetPositionDesc() const {
    return QStringLiteral(" Row ") + QString::number(GetIndex());
}

QString TDataReader::GetDebugDesc() const {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
           GetDesc();
}

} // namespace tarnwell
