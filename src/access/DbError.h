#pragma once

#include "base/Exception.h"

#include <exception>

namespace tarnwell::access {

// What a failed database call means for the caller that decides whether to go on.
enum class DbErrorKind {
    RejectedValue,     // the row's values were refused: constraint, conversion, too long, range
    ConnectionLost,    // the link to the database is gone or could not be made
    TransactionFailed, // the transaction did not commit, or the database rolled it back
    Other,
};

// An error reported by a database or its driver. The message holds the database's own text
// (for ODBC every diagnostic record, each with its SQLSTATE and native code); the first
// record's SQLSTATE and native code are kept, and the kind the engine branches on.
class DbError : public Exception {
public:
    // The kind follows from the SQLSTATE (KindOfSqlState).
    DbError(QString message, QString sqlState, int nativeError);
    DbError(QString message, QString sqlState, int nativeError, DbErrorKind kind);
    // The cause under another message: a caller that adds context keeps what the cause means.
    DbError(QString message, const DbError& cause);

    // Five characters such as "42S02". For ODBC the driver's; for SQLite the standard class
    // nearest to its result code; empty when there is none.
    const QString& SqlState() const noexcept { return sqlState_; }
    // The driver's native code; for SQLite the extended result code.
    int NativeError() const noexcept { return nativeError_; }
    DbErrorKind Kind() const noexcept { return kind_; }

    bool IsRejectedValue() const noexcept { return kind_ == DbErrorKind::RejectedValue; }
    bool IsConnectionLost() const noexcept { return kind_ == DbErrorKind::ConnectionLost; }
    bool IsTransactionFailed() const noexcept { return kind_ == DbErrorKind::TransactionFailed; }

    // Classes 22 (data exception) and 23 (integrity constraint): RejectedValue; class 08 and
    // the server's shutdown of the session: ConnectionLost; class 40 (the database rolled the
    // transaction back): TransactionFailed; anything else: Other.
    static DbErrorKind KindOfSqlState(const QString& sqlState);

private:
    QString sqlState_;
    int nativeError_;
    DbErrorKind kind_;
};

// A statement of a script failed; the message is the database's, the statement is kept apart.
class ScriptError : public DbError {
public:
    ScriptError(const Exception& cause, QString statement, int line);

    const QString& Statement() const noexcept { return statement_; }
    // 1-based line of the script on which the statement begins.
    int Line() const noexcept { return line_; }

private:
    QString statement_;
    int line_;
};

// The kind of any error: a DbError's own, Other for every other exception.
DbErrorKind ErrorKindOf(const std::exception& error) noexcept;

// Whether the error ends the work on its connection (a lost connection or a failed transaction)
// rather than refusing one statement.
bool EndsWork(const std::exception& error) noexcept;

// Raises an error with the given message in place of the cause: a DbError with the cause's
// kind, SQLSTATE and native code when the cause is one, a plain Exception otherwise. Callers
// that put context in front of a database message use it so the kind reaches their callers.
[[noreturn]] void ThrowWithMessage(const std::exception& cause, QString message);

} // namespace tarnwell::access
