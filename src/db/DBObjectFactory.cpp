#include "db/DBObjectFactory.h"

#include "base/Exception.h"
#include "db/access/Connection.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBLogon.h"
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
    : TDBObjectFactory(std::move(dbType), LogonSide::None) {}

TDBObjectFactory::TDBObjectFactory(QString dbType, LogonSide side)
    : dbType_(std::move(dbType)), logon_(std::make_unique<TDBLogon>(dbType_, side)),
      dictionary_(TDBDictionary::CreateDictionary(&logon_->Connection())),
      sqlExecutor_(CreateSqlExecutor(&logon_->Connection())) {}

// The SQL executor and the dictionary go before the logon service that owns the connection.
TDBObjectFactory::~TDBObjectFactory() {
    sqlExecutor_.reset();
    dictionary_.reset();
}

access::Connection* TDBObjectFactory::GetConnection() const {
    return &logon_->Connection();
}

std::unique_ptr<access::Connection> TDBObjectFactory::CreateConnection(const QString& dbType) {
    return std::make_unique<access::Connection>(ProviderNameOf(dbType));
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const QString& dbType) {
    return CreateByKey<TDBHelper>(dbType, QStringLiteral("DBHelper"), QStringLiteral("TDBHelper"));
}

std::unique_ptr<TSqlExecutor> TDBObjectFactory::CreateSqlExecutor(access::Connection* connection) {
    return std::make_unique<TUniSqlExecutor>(connection);
}

bool TDBObjectFactory::LogonFromParams(const QStringList& params) {
    return logon_->LogonFromParams(params);
}

bool TDBObjectFactory::LogonFromIni(const QString& fileName, const QString& section) {
    return logon_->LogonFromIni(fileName, section);
}

} // namespace tarnwell
