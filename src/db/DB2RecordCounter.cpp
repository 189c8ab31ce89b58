/*
 * Reads the DB2 server version once and counts a select's rows by wrapping it in a count query,
 * both through one CatalogReader that is either a query on a connection or one passed in.
 */
#include "db/DB2RecordCounter.h"

#include "base/Exception.h"

namespace tarnwell {

namespace {

// The first field of the first row; nothing when the statement fails or has no rows.
std::optional<QString> FirstValue(CatalogReader& reader, const QString& sql) {
    try {
        const CatalogResult result = reader.Run(sql);
        if (!result.Rows.isEmpty()) {
            return result.Rows.first().value(0);
        }
    } catch (const Exception&) {
    }
    return std::nullopt;
}

} // namespace

TDB2RecordCounter::TDB2RecordCounter(access::Connection* connection)
    : reader_(std::make_unique<QueryCatalogReader>(connection)) {}

TDB2RecordCounter::TDB2RecordCounter(std::unique_ptr<CatalogReader> reader)
    : reader_(std::move(reader)) {}

QString TDB2RecordCounter::Version() {
    // A failed read is cached as the empty text and not retried.
    if (!version_) {
        version_ =
            FirstValue(*reader_, QStringLiteral("select VERSIONNUMBER from sysibm.sysversions"))
                .value_or(QString());
    }
    return *version_;
}

qint64 TDB2RecordCounter::Count(const QString& selectText) {
    // For example "select * from t" is run as "select count(1) from (select * from t)".
    const auto count =
        FirstValue(*reader_, QStringLiteral("select count(1) from (") + selectText + u')');
    bool ok = false;
    const qint64 rows = count ? count->trimmed().toLongLong(&ok) : 0;
    return ok ? rows : 0;
}

} // namespace tarnwell
