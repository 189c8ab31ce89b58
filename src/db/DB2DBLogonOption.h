#pragma once

#include "db/LogonOption.h"

namespace tarnwell {

// The logon of a DB2 database through the DB2 CLI driver: a database on a TCP/IP host and port
// ("TCPIP"), or a database catalogued on the client ("Standard").
class TDB2DBLogonOption : public TDBLogonOption {
public:
    static QString TcpIp() { return QStringLiteral("TCPIP"); }
    static QString Standard() { return QStringLiteral("Standard"); }
    static constexpr const char* kDefaultPort = "50000";

    TDB2DBLogonOption();
    // Stored: Hostname, Port, Username, Database (older remembered logons: Server), Protocol.
    // Parameters: "db2_username" or "username", "db2_password" or "password", "db2_server" or
    // "server" (the database), "db2_protocol" or "protocol" ("Standard" when missing),
    // "db2_hostname" or "hostname", "db2_port" or "port", "db2_unicode" (lowercased; "False"
    // when missing).
    static const LogonLayout& Layout();

    bool Validate() override;

    void LoadFromConnection(const access::Connection& connection) override;
    // Host, port (which must be a number), database, user, password, "UseUnicode", and the CLI
    // driver library as "Driver" when the CLI driver folder holds one.
    void ApplyToConnection(access::Connection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("DB2"); }
    // user@host:port:database, or user@database for "Standard".
    QString GetConnectionName(const access::Connection& connection) const override;

    // The port as a number; a text that is no integer fails with the conversion error.
    int PortNumber() const;

    const QString& Hostname() const;
    void SetHostname(const QString& hostname);
    const QString& Port() const;
    void SetPort(const QString& port);
    const QString& Database() const;
    void SetDatabase(const QString& database);
    const QString& Protocol() const;
    void SetProtocol(const QString& protocol);

    // Where the DB2 CLI driver is installed: "CLIDriverFolder" of the DB2 list key. Reading
    // creates the value empty when it is missing.
    static QString CLIDriverFolder();
    // Stores the folder; fails with "Please enter DB2 CLI driver folder." when it is blank.
    static void SetCLIDriverFolder(const QString& folder);
    // The driver library under <folder>/lib (libdb2o.so, made for ODBC driver managers, else
    // libdb2.so); empty when the folder is empty or holds neither.
    static QString FindCLIDriverLibrary(const QString& folder);
};

} // namespace tarnwell
