/*
 * Holds and checks the logon settings of a PostgreSQL connection and moves them to and from an
 * access::Connection. The layout names the stored fields and the command-line parameters that fill
 * them, and the accessors read and write those fields by name. ApplyToConnection fills host, port,
 * database, credentials and driver options, with an empty port replaced by the default.
 * LoadFromConnection reads them back. The ODBC driver comes from a saved setting, else from a
 * psqlodbcw.so found under the system library folders, else from the name the driver package
 * registers.
 */
#include "db/PostgresDBLogonOption.h"

#include "access/Connection.h"
#include "base/SettingsStore.h"
#include "base/TextHelpers.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwell {

namespace {

const QString kHostname = QStringLiteral("Hostname");
const QString kPort = QStringLiteral("Port");
const QString kUsername = QStringLiteral("Username");
const QString kDatabase = QStringLiteral("Database");
const QString kSslMode = QStringLiteral("SSLMode");
const QString kUseUnicode = QStringLiteral("UseUnicode");
const QString kDriver = QStringLiteral("Driver");
const QString kOdbcDriver = QStringLiteral("ODBCDriver");
const QString kDriverLibrary = QStringLiteral("psqlodbcw.so");
// The name Debian's odbc-postgresql package registers in odbcinst.ini.
const QString kRegisteredDriver = QStringLiteral("PostgreSQL Unicode");

// A default-constructed option supplies the settings key, so the driver setting is read and
// written under one key without needing a particular option.
QString ListKey() {
    return TPostgresDBLogonOption().GetRegistryKey();
}

// toInt fails on empty or non-numeric text; "0" and "70000" parse but are out of range and also
// give false.
bool IsPortNumber(const QString& port) {
    bool ok = false;
    const int number = port.toInt(&ok);
    return ok && number > 0 && number <= 65535;
}

} // namespace

const LogonLayout& TPostgresDBLogonOption::Layout() {
    // Password is filled from the command line but is not among the five stored fields; pg_sslmode
    // has no short name, and its value is lowered.
    static const LogonLayout layout{
        {{kHostname}, {kPort, QLatin1String(kDefaultPort)}, {kUsername}, {kDatabase}, {kSslMode}},
        {{{QStringLiteral("pg_hostname"), QStringLiteral("hostname"),
           QStringLiteral("server host name or address")},
          kHostname},
         {{QStringLiteral("pg_port"), QStringLiteral("port"),
           QStringLiteral("server port (default 5432)")},
          kPort},
         {{QStringLiteral("pg_database"), QStringLiteral("database"),
           QStringLiteral("database name")},
          kDatabase},
         {{QStringLiteral("pg_username"), QStringLiteral("username"), QStringLiteral("user name")},
          kUsername},
         {{QStringLiteral("pg_password"), QStringLiteral("password"), QStringLiteral("password")},
          QStringLiteral("Password")},
         {{QStringLiteral("pg_sslmode"), QString(),
           QStringLiteral("disable, allow, prefer, require, verify-ca\nor verify-full")},
          kSslMode,
          LogonLayout::Case::Lowered}}};
    return layout;
}

TPostgresDBLogonOption::TPostgresDBLogonOption() : TDBLogonOption(Layout()) {}

// clang-format off
const QString& TPostgresDBLogonOption::Hostname() const { return Field(kHostname); }
void TPostgresDBLogonOption::SetHostname(const QString& hostname) { SetField(kHostname, hostname); }
const QString& TPostgresDBLogonOption::Port() const { return Field(kPort); }
void TPostgresDBLogonOption::SetPort(const QString& port) { SetField(kPort, port); }
const QString& TPostgresDBLogonOption::Database() const { return Field(kDatabase); }
void TPostgresDBLogonOption::SetDatabase(const QString& database) { SetField(kDatabase, database); }
const QString& TPostgresDBLogonOption::SslMode() const { return Field(kSslMode); }
void TPostgresDBLogonOption::SetSslMode(const QString& sslMode) { SetField(kSslMode, sslMode); }
// clang-format on

bool TPostgresDBLogonOption::Validate() {
    // Checks run in this order, and the message of the first failure is the one reported.
    if (Username().isEmpty()) {
        return Fail(QStringLiteral("Please enter Username."));
    }
    if (Password().isEmpty()) {
        return Fail(QStringLiteral("Please enter Password."));
    }
    if (Hostname().isEmpty()) {
        return Fail(QStringLiteral("Please enter Hostname."));
    }
    // An empty port passes, because PortNumber and GetConnectionName use kDefaultPort for it.
    if (!Port().isEmpty() && !IsPortNumber(Port())) {
        return Fail(QStringLiteral("Please enter Port."));
    }
    if (Database().isEmpty()) {
        return Fail(QStringLiteral("Please enter Database."));
    }
    // Matched in any case, since ApplyToConnection lowers the mode: "Require" passes and is sent
    // as "require"; an empty mode passes and is sent empty.
    if (!SslMode().isEmpty() && !SslModes().contains(SslMode(), Qt::CaseInsensitive)) {
        return Fail(QStringLiteral("Please choose SSL Mode."));
    }
    return true;
}

const QStringList& TPostgresDBLogonOption::SslModes() {
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

void TPostgresDBLogonOption::LoadFromParams(const QStringList& params) {
    TDBLogonOption::LoadFromParams(params);
    // Logons from the command line always use Unicode, whatever the base class loaded.
    SetUseUnicode(QStringLiteral("True"));
}

int TPostgresDBLogonOption::PortNumber() const {
    return StrToInt(Port().isEmpty() ? QLatin1String(kDefaultPort) : Port());
}

void TPostgresDBLogonOption::ApplyToConnection(access::Connection& connection) const {
    connection.SetServer(Hostname());
    connection.SetPort(PortNumber());
    connection.SetDatabase(Database());
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    connection.SetSpecificOption(kSslMode, SslMode().toLower());
    connection.SetSpecificOption(kUseUnicode, UseUnicode());
    connection.SetSpecificOption(kDriver, FindOdbcDriver());
}

void TPostgresDBLogonOption::LoadFromConnection(const access::Connection& connection) {
    SetHostname(connection.Server());
    // A port of 0 or less is kept as empty, so the next ApplyToConnection sends the default port.
    SetPort(connection.Port() > 0 ? QString::number(connection.Port()) : QString());
    SetDatabase(connection.Database());
    SetUsername(connection.Username());
    SetPassword(connection.Password());
    SetSslMode(connection.SpecificOption(kSslMode));
    SetUseUnicode(connection.SpecificOption(kUseUnicode));
}

QString TPostgresDBLogonOption::GetConnectionName(const access::Connection& /*connection*/) const {
    // user@host:port/database, for example "app@db1:<kDefaultPort>/sales" when the port is empty.
    return Username() + QLatin1Char('@') + Hostname() + QLatin1Char(':') +
           (Port().isEmpty() ? QLatin1String(kDefaultPort) : Port()) + QLatin1Char('/') +
           Database();
}

// Roots are tried in order; within a root, first the odbc subfolder of each "*-linux-*" folder in
// name order, then root/odbc, so /usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so comes before
// /usr/lib/odbc/psqlodbcw.so. The first existing file wins, and an empty result means none was
// found. A missing root lists no folders, so only its odbc folder is tried.
QString TPostgresDBLogonOption::FindDriverLibrary(const QStringList& libraryRoots) {
    for (const QString& root : libraryRoots) {
        const QDir dir(root);
        QStringList folders;
        // Multiarch folders (x86_64-linux-gnu, aarch64-linux-gnu, ...) first.
        for (const QString& triplet : dir.entryList(
                 {QStringLiteral("*-linux-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            folders.append(dir.filePath(triplet + QStringLiteral("/odbc")));
        }
        folders.append(dir.filePath(QStringLiteral("odbc")));
        for (const QString& folder : folders) {
            const QFileInfo library(QDir(folder).filePath(kDriverLibrary));
            if (library.isFile()) {
                return library.absoluteFilePath();
            }
        }
    }
    return QString();
}

QString TPostgresDBLogonOption::FindOdbcDriver() {
    // A saved setting wins; a setting of only spaces counts as unset.
    const QString setting = SettingsStore().ReadString(ListKey(), kOdbcDriver).trimmed();
    if (!setting.isEmpty()) {
        return setting;
    }
    const QString library =
        FindDriverLibrary({QStringLiteral("/usr/lib"), QStringLiteral("/usr/local/lib")});
    // The full library path when one is found, else the registered driver name.
    return library.isEmpty() ? kRegisteredDriver : library;
}

void TPostgresDBLogonOption::SetOdbcDriverSetting(const QString& driver) {
    // Trimmed just as FindOdbcDriver trims on reading; an empty value hands the choice back to the
    // library search.
    WriteRegString(ListKey(), kOdbcDriver, driver.trimmed());
}

} // namespace tarnwell
