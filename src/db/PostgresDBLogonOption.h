#pragma once

#include "db/LogonOption.h"

namespace tarnwell {

// The logon of a PostgreSQL database: host, port, database, user, password and SSL mode, reached
// through the PostgreSQL ODBC driver without a DSN.
class TPostgresDBLogonOption : public TDBLogonOption {
public:
    static constexpr const char* kDefaultPort = "5432";

    TPostgresDBLogonOption();
    // Stored: Hostname, Port, Username, Database, SSLMode. Parameters: "pg_hostname" or
    // "hostname", "pg_port" or "port", "pg_database" or "database", "pg_username" or
    // "username", "pg_password" or "password", "pg_sslmode" (lowercased).
    static const LogonLayout& Layout();

    // First failure wins: user name, password, host name, a port that is no number, database, an
    // SSL mode the driver does not know.
    bool Validate() override;
    // The layout's parameters; the driver always talks Unicode.
    void LoadFromParams(const QStringList& params) override;

    void LoadFromConnection(const access::Connection& connection) override;
    // Host, port (5432 when empty; a text that is no integer fails with the conversion error),
    // database, user, password, "SSLMode" and the ODBC driver as "Driver".
    void ApplyToConnection(access::Connection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("PostgreSQL"); }
    // user@host:port/database: the logon's own host and port, also while the connection runs
    // through an SSH tunnel.
    QString GetConnectionName(const access::Connection& connection) const override;

    // The port as a number: 5432 for an empty port, the conversion error for a text that is no
    // integer.
    int PortNumber() const;

    // The SSL modes of the driver, "disable" to "verify-full"; an empty mode leaves the driver's
    // default.
    static const QStringList& SslModes();

    // The ODBC driver: the "ODBCDriver" value of the PostgreSQL list key (a driver name
    // registered with the driver manager, or the path of the driver library) when set; else the
    // Unicode driver library where Debian installs it; else the name under which Debian's
    // package registers that driver.
    static QString FindOdbcDriver();
    static void SetOdbcDriverSetting(const QString& driver);
    // The Unicode driver library in the given library folders (each searched in its
    // <triplet>/odbc and odbc subfolders); empty when none holds it.
    static QString FindDriverLibrary(const QStringList& libraryRoots);

    const QString& Hostname() const;
    void SetHostname(const QString& hostname);
    const QString& Port() const;
    void SetPort(const QString& port);
    const QString& Database() const;
    void SetDatabase(const QString& database);
    const QString& SslMode() const;
    void SetSslMode(const QString& sslMode);
};

} // namespace tarnwell
