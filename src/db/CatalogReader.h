#pragma once

#include "access/Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace tarnwell {

namespace access {
class Connection;
} // namespace access

// Named parameters of a catalog statement: name (without ":") and text value.
using CatalogParams = QList<std::pair<QString, QString>>;

// What a catalog statement returned: its field names and every row, values as text (NULL as the
// empty text).
struct CatalogResult {
    QStringList Fields;
    QList<QStringList> Rows;
};

// Runs the statements with which dictionaries read a database's own catalog views. Names from
// callers travel as parameters, never inside the text. Production runs a query on the
// connection; tests put a reader in its place that answers as an Oracle or DB2 server would.
class CatalogReader {
public:
    virtual ~CatalogReader() = default;
    // Raises the database's error when the statement fails or returns no result set.
    virtual CatalogResult Run(const QString& sql, const CatalogParams& params = {}) = 0;
};

// Runs catalog statements through one query on a connection, which keeps its statement prepared
// while the same text runs again.
class QueryCatalogReader : public CatalogReader {
public:
    explicit QueryCatalogReader(access::Connection* connection) : query_(connection) {}

    CatalogResult Run(const QString& sql, const CatalogParams& params = {}) override;

private:
    access::Query query_;
};

} // namespace tarnwell
