/*
 * Binds an SQLite file's logon to the shared logon machinery. The static layout names the stored
 * fields and the command-line parameters that fill Database. The option copies the database, user
 * name and password to and from a connection.
 */
#include "db/SqliteDBLogonOption.h"

#include "access/Connection.h"

namespace tarnwell {

namespace {

const QString kUsername = QStringLiteral("Username");
const QString kDatabase = QStringLiteral("Database");

} // namespace

const LogonLayout& TSqliteDBLogonOption::Layout() {
    // Built once on first use and shared by every instance; all three parameter entries feed the
    // single Database field.
    static const LogonLayout layout{
        {{kUsername}, {kDatabase}},
        {{{QStringLiteral("source_database"), QString(),
           QStringLiteral("database file when SQLite is the source"), LogonSide::Source},
          kDatabase},
         {{QStringLiteral("target_database"), QString(),
           QStringLiteral("database file when SQLite is the target"), LogonSide::Target},
          kDatabase},
         {{QStringLiteral("sqlite_database"), QStringLiteral("database"),
           QStringLiteral("database file of either side when its own name\nis not given")},
          kDatabase}}};
    return layout;
}

TSqliteDBLogonOption::TSqliteDBLogonOption() : TDBLogonOption(Layout()) {}

bool TSqliteDBLogonOption::Validate() {
    // Only the file name is required; the user name and password may stay empty.
    if (Database().isEmpty()) {
        return Fail(QStringLiteral("Please enter Database."));
    }
    return true;
}

const QString& TSqliteDBLogonOption::Database() const {
    return Field(kDatabase);
}

void TSqliteDBLogonOption::SetDatabase(const QString& database) {
    SetField(kDatabase, database);
}

void TSqliteDBLogonOption::ApplyToConnection(access::Connection& connection) const {
    connection.SetDatabase(Database());
    connection.SetUsername(Username());
    connection.SetPassword(Password());
}

void TSqliteDBLogonOption::LoadFromConnection(const access::Connection& connection) {
    SetDatabase(connection.Database());
    SetUsername(connection.Username());
    SetPassword(connection.Password());
}

} // namespace tarnwell
