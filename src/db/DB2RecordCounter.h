#pragma once

#include "db/CatalogReader.h"

#include <memory>
#include <optional>
#include <QString>

namespace tarnwell {

namespace access {
class Connection;
} // namespace access

// The DB2 server's version and explicit row counts of queries, for servers whose own counts
// cannot be trusted (version 6).
class TDB2RecordCounter {
public:
    // Reads through one query on the connection (not owned).
    explicit TDB2RecordCounter(access::Connection* connection);
    explicit TDB2RecordCounter(std::unique_ptr<CatalogReader> reader);

    // VERSIONNUMBER of SYSIBM.SYSVERSIONS; read once. The empty text when it cannot be read.
    QString Version();
    bool IsVersion6() { return Version().startsWith(QLatin1Char('6')); }
    // The rows of the select; 0 when counting fails.
    qint64 Count(const QString& selectText);

private:
    std::unique_ptr<CatalogReader> reader_;
    std::optional<QString> version_;
};

} // namespace tarnwell
