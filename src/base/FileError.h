#pragma once

#include "base/Exception.h"

namespace tarnwell {

// A named file that cannot be opened or written: what was being done with it, the system's
// message and the error number, "Cannot write "/var/log/run.log": No space left on device
// (I/O error 28)", so that a run that writes several files says which one failed and why.
class FileError : public Exception {
public:
    FileError(int errorCode, const QString& what);

    int ErrorCode() const noexcept { return errorCode_; }

private:
    int errorCode_;
};

// The system's message of an error number and the number: "File too large (I/O error 27)".
QString SystemErrorText(int errorCode);

} // namespace tarnwell
