#pragma once

#include "io/ValueChecksum.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

namespace access {
class Connection;
} // namespace access
class TSqlCreator;

// The canonical values of one row, one per column; nothing for NULL.
using CanonicalRow = std::vector<std::optional<QString>>;
using CanonicalRowHandler = std::function<void(const CanonicalRow& row)>;

// The rows of a table and, per column, the sum of its values' hashes.
struct TTableChecksums {
    qint64 Rows = 0;
    TColumnChecksums Sums;
};

// The checksums of a destination table's first columns, in the canonical form of a
// canonicaliser: streamed through the client (the reference, and the way for every kind), or
// computed inside the database where its kind can: SQLite by a function the connection gets for
// the one statement, which turns each stored value into the reader's text and hashes it there;
// Oracle and DB2 by the statement of TChecksumSql, with the hash they have (MD5). PostgreSQL's
// hash functions give none of these hashes, so its rows are streamed.
class TTableChecksummer {
public:
    // The creator gives the table and its dialect; names are the compared columns, in order.
    TTableChecksummer(access::Connection& connection, const TSqlCreator& creator,
                      const QStringList& names, const TValueCanonicaliser& values);

    // The hash both sides of a comparison with this destination sum.
    ChecksumHash Hash() const { return hash_; }
    // Each row through the destination's reader, one at a time; the rows read.
    qint64 Stream(const CanonicalRowHandler& handle) const;
    TTableChecksums Streamed() const;
    // Nothing where the kind cannot, or a column has no declared type (its values' type would
    // be that of the first row the reader meets).
    std::optional<TTableChecksums> InDatabase() const;

private:
    access::Connection* connection_;
    const TSqlCreator* creator_;
    QStringList names_;
    const TValueCanonicaliser* values_;
    QString sql_;
    ChecksumHash hash_ = ChecksumHash::Own;
};

} // namespace tarnwell
