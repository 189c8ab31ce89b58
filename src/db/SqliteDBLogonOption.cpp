#include "db/SqliteDBLogonOption.h"

#include "db/access/Connection.h"
#include "db/LogonValues.h"

namespace tarnwell {

namespace {

const QString kUsername = QStringLiteral("Username");
const QString kDatabase = QStringLiteral("Database");
const LogonParam kSourceDatabaseParam{QStringLiteral("source_database"), QString(),
                                      QStringLiteral("database file when SQLite is the source"),
                                      LogonSide::Source};
const LogonParam kTargetDatabaseParam{QStringLiteral("target_database"), QString(),
                                      QStringLiteral("database file when SQLite is the target"),
                                      LogonSide::Target};
const LogonParam kDatabaseParam{
    QStringLiteral("sqlite_database"), QStringLiteral("database"),
    QStringLiteral("database file of either side when its own name\nis not given")};

} // namespace

bool TSqliteDBLogonOption::Validate() {
    if (database_.isEmpty()) {
        return Fail(QStringLiteral("Please enter Database."));
    }
    return true;
}

const LogonParam* TSqliteDBLogonOption::SideParam() const {
    switch (Side()) {
    case LogonSide::Source:
        return &kSourceDatabaseParam;
    case LogonSide::Target:
        return &kTargetDatabaseParam;
    case LogonSide::None:
        break;
    }
    return nullptr;
}

void TSqliteDBLogonOption::LoadFromParams(const QStringList& params) {
    database_.clear();
    if (const LogonParam* sideParam = SideParam()) {
        database_ = ParamValue(params, *sideParam);
    }
    if (database_.isEmpty()) {
        database_ = ParamValue(params, kDatabaseParam);
    }
}

QList<LogonParam> TSqliteDBLogonOption::CmdLineParams() const {
    return {kSourceDatabaseParam, kTargetDatabaseParam, kDatabaseParam};
}

QString TSqliteDBLogonOption::GetCmdLineText() const {
    const LogonParam* sideParam = SideParam();
    return CmdLineParam(sideParam != nullptr ? sideParam->name : kDatabaseParam.name, database_);
}

void TSqliteDBLogonOption::ApplyToConnection(access::Connection& connection) const {
    connection.SetDatabase(database_);
    connection.SetUsername(Username());
    connection.SetPassword(Password());
}

void TSqliteDBLogonOption::LoadFromConnection(const access::Connection& connection) {
    database_ = connection.Database();
    SetUsername(connection.Username());
    SetPassword(connection.Password());
}

void TSqliteDBLogonOption::LoadValues(const LogonValues& values) {
    TDBLogonOption::LoadValues(values);
    // A file needs no user; the inherited one is kept all the same, so nothing is lost.
    SetUsername(values.ReadString(kUsername, QString()));
    database_ = values.ReadString(kDatabase, QString());
}

void TSqliteDBLogonOption::SaveValues(LogonValues& values) const {
    TDBLogonOption::SaveValues(values);
    values.WriteString(kUsername, Username());
    values.WriteString(kDatabase, database_);
}

} // namespace tarnwell
