/*
 * Builds one database side and resolves per-kind names through the table of kinds. The constructor
 * creates the logon, which owns the connection, then gives a pointer to that connection to a
 * dictionary and an SQL executor. The static creators make new objects of a kind for callers.
 */
#include "db/DBObjectFactory.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBKind.h"
#include "db/DBLogon.h"
#include "db/UniSqlExecutor.h"

namespace tarnwell {

// A text that names no kind passes through, so an unknown kind still yields a class name to look
// up.
QString ClassKindOf(const QString& dbType) {
    const DBKind* kind = DBKinds::Find(dbType);
    return kind != nullptr ? kind->classKind : dbType;
}

QString ProviderNameOf(const QString& dbType) {
    const DBKind* kind = DBKinds::Find(dbType);
    return kind != nullptr ? kind->provider : dbType;
}

// Example: "PostgreSQL" and "DBHelper" give "UPostgresDBHelper.TPostgresDBHelper".
QString KindClassName(const QString& dbType, const QString& key) {
    return QualifiedClassName(ClassKindOf(dbType), key);
}

TDBObjectFactory::TDBObjectFactory(QString dbType)
    : TDBObjectFactory(std::move(dbType), LogonSide::None) {}

// logon_ is declared before dictionary_ and sqlExecutor_, so the connection exists when they
// receive it.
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

// The copy has side None and a new logon option; only the connection's settings are copied.
std::unique_ptr<TDBObjectFactory> TDBObjectFactory::NewSideLikeThis() const {
    auto side = std::make_unique<TDBObjectFactory>(GetDBType());
    side->GetConnection()->AssignSettings(*GetConnection());
    return side;
}

std::unique_ptr<access::Connection> TDBObjectFactory::CreateConnection(const QString& dbType) {
    return std::make_unique<access::Connection>(ProviderNameOf(dbType));
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateDBHelper(const QString& dbType) {
    return CreateByKey<TDBHelper>(dbType, QStringLiteral("DBHelper"), QStringLiteral("TDBHelper"));
}

// Every kind gets the same executor class.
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
