/*
 * Builds file error messages from the system's text for an error number, prefixed by what was
 * being done with the file.
 */
#include "base/FileError.h"

#include <cstring>

namespace tarnwell {

QString SystemErrorText(int errorCode) {
    return QString::fromLocal8Bit(std::strerror(errorCode)) +
           QStringLiteral(" (I/O error %1)").arg(errorCode);
}

FileError::FileError(int errorCode, const QString& what)
    : Exception(what + QStringLiteral(": ") + SystemErrorText(errorCode)), errorCode_(errorCode) {}

} // namespace tarnwell
