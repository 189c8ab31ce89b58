#include "db/SqliteDBLogonOption.h"

#include "db/access/Connection.h"
#include "db/LogonValues.h"

namespace tarnwell {

namespace {

const QString kUsername = QStringLiteral("Username");
const QString kDatabase = QStringLiteral("Database");
const QString kSqliteDatabase = QStringLiteral("sqlite_database");

} // namespace

bool TSqliteDBLogonOption::Validate() {
    if (database_.isEmpty()) {
        return Fail(QStringLiteral("Please enter Database."));
    }
    return true;
}

QString TSqliteDBLogonOption::SideParamName() const {
    switch (Side()) {
    case LogonSide::Source:
        return QStringLiteral("source_database");
    case LogonSide::Target:
        return QStringLiteral("target_database");
    case LogonSide::None:
        break;
    }
    return QString();
}

void TSqliteDBLogonOption::LoadFromParams(const QStringList& params) {
    database_.clear();
    const QString sideName = SideParamName();
    if (!sideName.isEmpty()) {
        database_ = ParamValue(params, sideName);
    }
    if (database_.isEmpty()) {
        database_ = ParamValue(params, kSqliteDatabase, QStringLiteral("database"));
    }
}

QString TSqliteDBLogonOption::GetCmdLineText() const {
    const QString sideName = SideParamName();
    return CmdLineParam(sideName.isEmpty() ? kSqliteDatabase : sideName, database_);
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
