#pragma once

#include "db/access/Query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace tarnwell {

class TDbConnection;

// Named parameters of a catalog statement: name (without ":") and text value.
using TCatalogParams = QList<std::pair<QString, QString>>;

// What a catalog statement returned: its field names and every row, values as text (NULL as the
// empty text).
struct TCatalogResult {
    QStringList Fields;
    QList<QStringList> Rows;
};

// Runs the statements with which dictionaries read a database's own catalog views. Names from
// callers travel as parameters, never inside the text. Production runs a query on the
// connection; tests put a reader in its place that answers as an Oracle or DB2 server would.
class TCatalogReader {
public:
    virtual ~TCatalogReader() = default;
    // Raises the database's error when the statement fails or returns no result set.
    virtual TCatalogResult Run(const QString& sql, const TCatalogParams& params = {}) = 0;
};

// Runs catalog statements through one query on a connection, which keeps its statement prepared
// while the same text runs again.
class TQueryCatalogReader : public TCatalogReader {
public:
    explicit TQueryCatalogReader(TDbConnection* connection) : query_(connection) {}

    TCatalogResult Run(const QString& sql, const TCatalogParams& params = {}) override;

private:
    TDbQuery query_;
};

} // namespace tarnwell
