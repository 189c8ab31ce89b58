#pragma once

#include "db/SqlExecutor.h"

namespace tarnwell {

namespace access {
class Connection;
} // namespace access

// Runs an SQL script over one connection: statements are split by the connection's kind and
// run one after another; the first failure stops the script and raises the database's message,
// the statements before it stay done.
class TUniSqlExecutor : public TSqlExecutor {
public:
    explicit TUniSqlExecutor(access::Connection* connection) : connection_(connection) {}

    bool Execute(const QString& sql) override;
    bool Success() const { return success_; }
    // Runs each script as one transaction (see access::Script::SetInTransaction): a failure
    // then undoes the statements before it too. Off by default.
    void SetInTransaction(bool on) { inTransaction_ = on; }
    access::Connection* Connection() const { return connection_; }

private:
    access::Connection* connection_;
    bool success_ = false;
    bool inTransaction_ = false;
};

} // namespace tarnwell
