/*
 * Builds database errors whose kind is either derived from the SQLSTATE class or given explicitly.
 * Free helpers use dynamic_cast to tell a DbError from any other std::exception, so callers can
 * branch on the kind or rethrow under a new message without losing it.
 */
#include "access/DbError.h"

namespace tarnwell::access {

DbError::DbError(QString message, QString sqlState, int nativeError)
    : Exception(std::move(message)), sqlState_(std::move(sqlState)), nativeError_(nativeError),
      kind_(KindOfSqlState(sqlState_)) {}

DbError::DbError(QString message, QString sqlState, int nativeError, DbErrorKind kind)
    : Exception(std::move(message)), sqlState_(std::move(sqlState)), nativeError_(nativeError),
      kind_(kind) {}

// The explicit kind is copied, not re-derived, so a TransactionFailed raised for a "23xxx" state
// stays TransactionFailed.
DbError::DbError(QString message, const DbError& cause)
    : DbError(std::move(message), cause.sqlState_, cause.nativeError_, cause.kind_) {}

DbErrorKind DbError::KindOfSqlState(const QString& sqlState) {
    const QStringView state(sqlState);
    // Only the two-character class is tested: "23505" gives RejectedValue, "08006" ConnectionLost,
    // "40001" TransactionFailed, "42S02" and an empty state Other.
    if (state.startsWith(u"22") || state.startsWith(u"23")) {
        return DbErrorKind::RejectedValue;
    }
    // 57P01 to 57P03: the server ended the session (shutdown, crash, not accepting any).
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03") {
        return DbErrorKind::ConnectionLost;
    }
    if (state.startsWith(u"40")) {
        return DbErrorKind::TransactionFailed;
    }
    return DbErrorKind::Other;
}

namespace {

const DbError* AsDbError(const std::exception& cause) {
    return dynamic_cast<const DbError*>(&cause);
}

DbError WithStatement(const Exception& cause) {
    if (const DbError* error = AsDbError(cause)) {
        return DbError(cause.Message(), *error);
    }
    // A cause that is not a DbError gets an empty SQLSTATE, native code 0 and kind Other.
    return DbError(cause.Message(), QString(), 0, DbErrorKind::Other);
}

} // namespace

ScriptError::ScriptError(const Exception& cause, QString statement, int line)
    : DbError(WithStatement(cause)), statement_(std::move(statement)), line_(line) {}

DbErrorKind ErrorKindOf(const std::exception& error) noexcept {
    const DbError* dbError = AsDbError(error);
    return dbError ? dbError->Kind() : DbErrorKind::Other;
}

bool EndsWork(const std::exception& error) noexcept {
    const DbErrorKind kind = ErrorKindOf(error);
    // RejectedValue and Other refuse one statement only, so they return false.
    return kind == DbErrorKind::ConnectionLost || kind == DbErrorKind::TransactionFailed;
}

void ThrowWithMessage(const std::exception& cause, QString message) {
    if (const DbError* error = AsDbError(cause)) {
        throw DbError(std::move(message), *error);
    }
    throw Exception(std::move(message));
}

} // namespace tarnwell::access
