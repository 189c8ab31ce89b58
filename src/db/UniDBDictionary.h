#pragma once

#include "db/DBDictionary.h"

namespace tarnwell {

// A dictionary that lists tables and views through the data-access layer's metadata and names
// its connection user@server:port:database. Schemas are the kinds' own business.
class TUniDBDictionary : public TDBDictionary {
public:
    QString GetConnectionName() const override;
    QStringList GetTables(const QString& schema) override;
    QStringList GetViews(const QString& schema) override;
};

} // namespace tarnwell
