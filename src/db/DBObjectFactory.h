#pragma once

#include <QString>
#include <QStringList>

namespace tarnwell {

class TSqlExecutor;

// One database side: its kind and the objects that work on its connection.
class TDBObjectFactory {
public:
    explicit TDBObjectFactory(QString dbType);
    virtual ~TDBObjectFactory();
    TDBObjectFactory(const TDBObjectFactory&) = delete;
    TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

    virtual QString GetDBType() const { return dbType_; }
    virtual TSqlExecutor* GetSqlExecutor() { return nullptr; }

    // The command line's logon of this side: from name=value parameters, or from a section
    // of a session file. Each returns whether the connection is now open and raises the
    // logon's message when it fails.
    virtual bool LogonFromParams(const QStringList& params);
    virtual bool LogonFromIni(const QString& fileName, const QString& section);

private:
    QString dbType_;
};

} // namespace tarnwell
