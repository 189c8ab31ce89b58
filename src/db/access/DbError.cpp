/*
 * Builds database errors. A ScriptError takes its cause's message and, only when the cause is
 * itself a DbError, that error's SQLSTATE and native code; otherwise the state is empty and the
 * code is 0.
 */
#include "db/access/DbError.h"

namespace tarnwell::access {

DbError::DbError(QString message, QString sqlState, int nativeError)
    : Exception(std::move(message)), sqlState_(std::move(sqlState)), nativeError_(nativeError) {}

namespace {

const DbError* AsDbError(const Exception& cause) {
    return dynamic_cast<const DbError*>(&cause);
}

} // namespace

ScriptError::ScriptError(const Exception& cause, QString statement, int line)
    : DbError(cause.Message(), AsDbError(cause) ? AsDbError(cause)->SqlState() : QString(),
              AsDbError(cause) ? AsDbError(cause)->NativeError() : 0),
      statement_(std::move(statement)), line_(line) {}

} // namespace tarnwell::access
