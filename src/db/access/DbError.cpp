#include "db/access/DbError.h"

namespace tarnwell {

EDbError::EDbError(QString message, QString sqlState, int nativeError)
    : Exception(std::move(message)), sqlState_(std::move(sqlState)), nativeError_(nativeError) {}

namespace {

const EDbError* AsDbError(const Exception& cause) {
    return dynamic_cast<const EDbError*>(&cause);
}

} // namespace

EDbScriptError::EDbScriptError(const Exception& cause, QString statement, int line)
    : EDbError(cause.Message(), AsDbError(cause) ? AsDbError(cause)->SqlState() : QString(),
               AsDbError(cause) ? AsDbError(cause)->NativeError() : 0),
      statement_(std::move(statement)), line_(line) {}

} // namespace tarnwell
