#pragma once

#include "access/DbError.h"
#include "db/CatalogReader.h"
#include "support/LogCapture.h"

#include <memory>
#include <ostream>
#include <QMap>

namespace tarnwell::test {

// One statement as the dictionary handed it to its catalog reader.
struct TCatalogCall {
    QString Sql;
    CatalogParams Params;
    bool operator==(const TCatalogCall&) const = default;
};

inline void PrintTo(const TCatalogCall& call, std::ostream* os) {
    *os << '"' << call.Sql.toStdString() << '"';
    for (const auto& [name, value] : call.Params) {
        *os << " :" << name.toStdString() << "='" << value.toStdString() << '\'';
    }
}

// A database server's catalog as the tests describe it: the result of each statement text, and
// every statement asked for. A statement without a result fails as a missing view does.
struct TFakeCatalog {
    QMap<QString, CatalogResult> Results;
    QList<TCatalogCall> Calls;
};

class TFakeCatalogReader : public CatalogReader {
public:
    explicit TFakeCatalogReader(std::shared_ptr<TFakeCatalog> catalog)
        : catalog_(std::move(catalog)) {}

    CatalogResult Run(const QString& sql, const CatalogParams& params) override {
        catalog_->Calls.append({sql, params});
        const auto found = catalog_->Results.constFind(sql);
        if (found == catalog_->Results.cend()) {
            throw access::DbError(QStringLiteral("table or view does not exist"),
                                  QStringLiteral("42S02"), 942);
        }
        return *found;
    }

private:
    std::shared_ptr<TFakeCatalog> catalog_;
};

} // namespace tarnwell::test
