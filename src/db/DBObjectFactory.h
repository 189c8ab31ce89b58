#pragma once

#include "base/ClassRegistry.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBDictionary;
class TDBHelper;
class TDBLogon;
namespace access {
class Connection;
} // namespace access
class TSqlExecutor;
enum class LogonSide;

// The class kind of a database kind, used in class names, as the table of kinds gives it
// ("PostgreSQL" and "postgres 16" give "Postgres"); a text that names no kind stays as it is.
QString ClassKindOf(const QString& dbType);
// The provider name handed to the connection, as the table of kinds gives it ("Postgres" gives
// "PostgreSQL"); a text that names no kind stays as it is.
QString ProviderNameOf(const QString& dbType);
// "U" + K + S + ".T" + K + S for the class kind K of the database kind and the key S.
QString KindClassName(const QString& dbType, const QString& key);

// One database side: the kind, the logon service with its connection, and the objects that
// work on the connection. Per-kind classes are found by the naming rule and created through
// the class registry.
class TDBObjectFactory {
public:
    explicit TDBObjectFactory(QString dbType);
    TDBObjectFactory(QString dbType, LogonSide side);
    virtual ~TDBObjectFactory();
    TDBObjectFactory(const TDBObjectFactory&) = delete;
    TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

    virtual QString GetDBType() const { return dbType_; }
    virtual TDBDictionary* GetDictionary() const { return dictionary_.get(); }
    virtual TSqlExecutor* GetSqlExecutor() { return sqlExecutor_.get(); }
    virtual TDBLogon* GetLogon() const { return logon_.get(); }
    access::Connection* GetConnection() const;
    // A side of the same kind whose connection takes every setting of this one's, not opened:
    // work that runs beside this side's own gets a connection of its own.
    std::unique_ptr<TDBObjectFactory> NewSideLikeThis() const;

    // The command line's logon of this side through the logon service: from name=value
    // parameters, or from a section of a session file. Each returns whether the connection is
    // now open and raises the logon's message when it fails.
    virtual bool LogonFromParams(const QStringList& params);
    virtual bool LogonFromIni(const QString& fileName, const QString& section);

    // New objects of a kind, owned by the caller.
    static std::unique_ptr<access::Connection> CreateConnection(const QString& dbType);
    static std::unique_ptr<TDBHelper> CreateDBHelper(const QString& dbType);
    static std::unique_ptr<TSqlExecutor> CreateSqlExecutor(access::Connection* connection);

    // An object of the kind's class for the key, which must derive from T.
    template <class T>
    static std::unique_ptr<T> CreateByKey(const QString& dbType, const QString& key,
                                          const QString& expectedName) {
        return ClassRegistry::Create<T>(KindClassName(dbType, key), expectedName);
    }

private:
    QString dbType_;
    std::unique_ptr<TDBLogon> logon_;
    std::unique_ptr<TDBDictionary> dictionary_;
    std::unique_ptr<TSqlExecutor> sqlExecutor_;
};

} // namespace tarnwell
