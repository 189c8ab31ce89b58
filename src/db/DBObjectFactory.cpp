#include "db/DBObjectFactory.h"

#include "app/Exception.h"

namespace tarnwell {

TDBObjectFactory::TDBObjectFactory(QString dbType) : dbType_(std::move(dbType)) {}

TDBObjectFactory::~TDBObjectFactory() = default;

// The logon service of a side comes with the connectivity layer; until a kind provides it,
// a logon attempt fails with a message the command line logs.
bool TDBObjectFactory::LogonFromParams(const QStringList& /*params*/) {
    throw Exception(QStringLiteral("Can not logon %1 database: no logon service for this "
                                   "database kind.")
                        .arg(dbType_));
}

bool TDBObjectFactory::LogonFromIni(const QString& /*fileName*/, const QString& /*section*/) {
    throw Exception(QStringLiteral("Can not logon %1 database: no logon service for this "
                                   "database kind.")
                        .arg(dbType_));
}

} // namespace tarnwell
