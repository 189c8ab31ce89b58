#pragma once

#include "base/Exception.h"

namespace tarnwell::access {

// An error reported by a database or its driver. The message holds the database's own text
// (for ODBC every diagnostic record, each with its SQLSTATE and native code); the first
// record's SQLSTATE and native code are kept for callers that branch on them.
class DbError : public Exception {
public:
    DbError(QString message, QString sqlState, int nativeError);

    // Five characters such as "42S02"; empty when the transport has none (SQLite).
    const QString& SqlState() const noexcept { return sqlState_; }
    int NativeError() const noexcept { return nativeError_; }

    // SQLSTATE class 08: the link to the server is gone.
    bool IsConnectionLost() const { return sqlState_.startsWith(QLatin1String("08")); }

private:
    QString sqlState_;
    int nativeError_;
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

} // namespace tarnwell::access
