#include "db/DBObjectFactory.h"

#include "app/Exception.h"
#include "db/access/Connection.h"
#include "db/DBHelper.h"
#include "db/UniSqlExecutor.h"

namespace tarnwell {

QString ClassKindOf(const QString& dbType) {
    static const std::pair<const char*, const char*> kinds[] = {{"postgres", "Postgres"},
                                                                {"sql server", "MsSql"},
                                                                {"mysql", "Mysql"},
                                                                {"sqlite", "Sqlite"},
                                                                {"dbf", "DBF"}};
    const QString lower = dbType.toLower();
    for (const auto& [text, kind] : kinds) {
        if (lower.contains(QLatin1String(text))) {
            return QLatin1String(kind);
        }
    }
    return dbType;
}

QString ProviderNameOf(const QString& dbType) {
    static const std::pair<const char*, const char*> names[] = {{"MsSql", "SQL Server"},
                                                                {"Mysql", "MySQL"},
                                                                {"Postgres", "PostgreSQL"},
                                                                {"Sqlite", "SQLite"}};
    const QString kind = ClassKindOf(dbType);
    for (const auto& [from, to] : names) {
        if (kind == QLatin1String(from)) {
            return QLatin1String(to);
        }
    }
    return kind;
}

QString KindClassName(const QString& dbType, const QString& key) {
    const QString name = ClassKindOf(dbType) + key;
    return QLatin1Char('U') + name + QStringLiteral(".T") + name;
}

TDBObjectFactory::TDBObjectFactory(QString dbType)
    : dbType_(std::move(dbType)), connection_(CreateConnection(dbType_)),
      sqlExecutor_(CreateSqlExecutor(connection_.get())) {}

TDBObjectFactory::~TDBObjectFactory() = default;

std::unique_ptr<TDbConnection> TDBObjectFactory::CreateConnection(const QString& dbType) {
    return std::make_unique<TDbConnection>(ProviderNameOf(dbType));
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const QString& dbType) {
    return CreateByKey<TDBHelper>(dbType, QStringLiteral("DBHelper"), QStringLiteral("TDBHelper"));
}

std::unique_ptr<TSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TDbConnection* connection) {
    return std::make_unique<TUniSqlExecutor>(connection);
}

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
