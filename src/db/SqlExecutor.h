#pragma once

#include <QString>

namespace tarnwell {

// Runs an SQL script on one database side.
class TSqlExecutor {
public:
    virtual ~TSqlExecutor() = default;
    // True when every statement ran; raises the database's message on the first failure.
    virtual bool Execute(const QString& sql) = 0;
};

} // namespace tarnwell
