#include "base/Exception.h"

namespace tarnwell {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

InOutError::InOutError(int errorCode)
    : Exception(QStringLiteral("I/O error %1").arg(errorCode)), errorCode_(errorCode) {}

QString ExceptionMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Exception*>(&e)) {
        return own->Message();
    }
    return QString::fromLocal8Bit(e.what());
}

InvalidCastError::InvalidCastError() : Exception(QStringLiteral("Invalid class typecast")) {}

} // namespace tarnwell
