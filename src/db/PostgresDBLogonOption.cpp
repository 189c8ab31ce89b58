#include "db/PostgresDBLogonOption.h"

#include "base/SettingsStore.h"
#include "base/TextHelpers.h"
#include "db/access/Connection.h"
#include "db/LogonValues.h"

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

const LogonParam kHostnameParam{QStringLiteral("pg_hostname"), QStringLiteral("hostname"),
                                QStringLiteral("server host name or address")};
const LogonParam kPortParam{QStringLiteral("pg_port"), QStringLiteral("port"),
                            QStringLiteral("server port (default 5432)")};
const LogonParam kDatabaseParam{QStringLiteral("pg_database"), QStringLiteral("database"),
                                QStringLiteral("database name")};
const LogonParam kUsernameParam{QStringLiteral("pg_username"), QStringLiteral("username"),
                                QStringLiteral("user name")};
const LogonParam kPasswordParam{QStringLiteral("pg_password"), QStringLiteral("password"),
                                QStringLiteral("password")};
const LogonParam kSslModeParam{QStringLiteral("pg_sslmode"), QString(),
                               QStringLiteral("disable, allow, prefer, require, verify-ca\nor "
                                              "verify-full")};

QString ListKey() {
    return TPostgresDBLogonOption().GetRegistryKey();
}

bool IsPortNumber(const QString& port) {
    bool ok = false;
    const int number = port.toInt(&ok);
    return ok && number > 0 && number <= 65535;
}

} // namespace

bool TPostgresDBLogonOption::Validate() {
    if (Username().isEmpty()) {
        return Fail(QStringLiteral("Please enter Username."));
    }
    if (Password().isEmpty()) {
        return Fail(QStringLiteral("Please enter Password."));
    }
    if (hostname_.isEmpty()) {
        return Fail(QStringLiteral("Please enter Hostname."));
    }
    if (!port_.isEmpty() && !IsPortNumber(port_)) {
        return Fail(QStringLiteral("Please enter Port."));
    }
    if (database_.isEmpty()) {
        return Fail(QStringLiteral("Please enter Database."));
    }
    if (!sslMode_.isEmpty() && !SslModes().contains(sslMode_, Qt::CaseInsensitive)) {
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
    hostname_ = ParamValue(params, kHostnameParam);
    port_ = ParamValue(params, kPortParam);
    database_ = ParamValue(params, kDatabaseParam);
    SetUsername(ParamValue(params, kUsernameParam));
    SetPassword(ParamValue(params, kPasswordParam));
    sslMode_ = ParamValue(params, kSslModeParam).toLower();
    // The driver always talks Unicode.
    SetUseUnicode(QStringLiteral("True"));
}

QList<LogonParam> TPostgresDBLogonOption::CmdLineParams() const {
    return {kHostnameParam, kPortParam,     kDatabaseParam,
            kUsernameParam, kPasswordParam, kSslModeParam};
}

QString TPostgresDBLogonOption::GetCmdLineText() const {
    return CmdLineParam(kHostnameParam.name, hostname_) + CmdLineParam(kPortParam.name, port_) +
           CmdLineParam(kDatabaseParam.name, database_) +
           CmdLineParam(kUsernameParam.name, Username()) +
           CmdLineParam(kPasswordParam.name, Password()) +
           CmdLineParam(kSslModeParam.name, sslMode_);
}

int TPostgresDBLogonOption::PortNumber() const {
    return StrToInt(port_.isEmpty() ? QLatin1String(kDefaultPort) : port_);
}

void TPostgresDBLogonOption::ApplyToConnection(access::Connection& connection) const {
    connection.SetServer(hostname_);
    connection.SetPort(PortNumber());
    connection.SetDatabase(database_);
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    connection.SetSpecificOption(kSslMode, sslMode_.toLower());
    connection.SetSpecificOption(kUseUnicode, UseUnicode());
    connection.SetSpecificOption(kDriver, FindOdbcDriver());
}

void TPostgresDBLogonOption::LoadFromConnection(const access::Connection& connection) {
    hostname_ = connection.Server();
    port_ = connection.Port() > 0 ? QString::number(connection.Port()) : QString();
    database_ = connection.Database();
    SetUsername(connection.Username());
    SetPassword(connection.Password());
    sslMode_ = connection.SpecificOption(kSslMode);
    SetUseUnicode(connection.SpecificOption(kUseUnicode));
}

QString TPostgresDBLogonOption::GetConnectionName(const access::Connection& /*connection*/) const {
    return Username() + QLatin1Char('@') + hostname_ + QLatin1Char(':') +
           (port_.isEmpty() ? QLatin1String(kDefaultPort) : port_) + QLatin1Char('/') + database_;
}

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
    const QString setting = SettingsStore().ReadString(ListKey(), kOdbcDriver).trimmed();
    if (!setting.isEmpty()) {
        return setting;
    }
    const QString library =
        FindDriverLibrary({QStringLiteral("/usr/lib"), QStringLiteral("/usr/local/lib")});
    return library.isEmpty() ? kRegisteredDriver : library;
}

void TPostgresDBLogonOption::SetOdbcDriverSetting(const QString& driver) {
    WriteRegString(ListKey(), kOdbcDriver, driver.trimmed());
}

void TPostgresDBLogonOption::LoadValues(const LogonValues& values) {
    TDBLogonOption::LoadValues(values);
    hostname_ = values.ReadString(kHostname, QString());
    port_ = values.ReadString(kPort, values.IsRegistry() ? QString() : QLatin1String(kDefaultPort));
    SetUsername(values.ReadString(kUsername, QString()));
    database_ = values.ReadString(kDatabase, QString());
    sslMode_ = values.ReadString(kSslMode, QString());
}

void TPostgresDBLogonOption::SaveValues(LogonValues& values) const {
    TDBLogonOption::SaveValues(values);
    values.WriteString(kHostname, hostname_);
    values.WriteString(kPort, port_);
    values.WriteString(kUsername, Username());
    values.WriteString(kDatabase, database_);
    values.WriteString(kSslMode, sslMode_);
}

} // namespace tarnwell
