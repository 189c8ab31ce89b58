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
    access::Connection* Connection() const { return connection_; }

private:
    access::Connection* connection_;
    bool success_ = false;
};

} // namespace tarnwell
