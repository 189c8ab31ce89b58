/*
 * Builds each exception's message and keeps its UTF-8 encoding, made once at construction.
 */
#include "app/Exception.h"

namespace tarnwell {

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

// The code appears in the message, e.g. 5 gives "I/O error 5".
EInOutError::EInOutError(int errorCode)
    : Exception(QStringLiteral("I/O error %1").arg(errorCode)), errorCode_(errorCode) {}

EInvalidCast::EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}

} // namespace tarnwell
