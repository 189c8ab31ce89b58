#include "io/DataReader.h"

namespace tarnwell {

QString TDataReader::GetPositionDesc() const {
    return QStringLiteral(" Row ") + QString::number(GetIndex());
}

access::CellView TDataReader::Cell(int column) const {
    throw Exception(
        QStringLiteral("Column %1 of %2 is read as text only").arg(column + 1).arg(ClassName()));
}

QString TDataReader::GetDebugDesc() const {
    return QStringLiteral("DataReader class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
           GetDesc();
}

} // namespace tarnwell
