/*
 * Builds the product's exceptions and turns any std::exception into user text, marking internal
 * faults as such.
 */
#include "base/Exception.h"

namespace tarnwell {

// utf8_ is declared after message_, so it is encoded from the stored message; what() points into
// it for the exception's whole life.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

InOutError::InOutError(int errorCode)
    : Exception(QStringLiteral("I/O error %1").arg(errorCode)), errorCode_(errorCode) {}

InternalError::InternalError(QString message) : Exception(std::move(message)) {}

QString ExceptionMessage(const std::exception& e) {
    // Tested before Exception because InternalError and InvalidCastError derive from it and would
    // otherwise lose the note.
    if (const auto* internal = dynamic_cast<const InternalError*>(&e)) {
        return internal->Message() +
               QStringLiteral(" (an internal fault of Tarnwell, not of the input: please report "
                              "it)");
    }
    if (const auto* own = dynamic_cast<const Exception*>(&e)) {
        return own->Message();
    }
    return QString::fromLocal8Bit(e.what());
}

InvalidCastError::InvalidCastError() : InternalError(QStringLiteral("Invalid class typecast")) {}

} // namespace tarnwell
