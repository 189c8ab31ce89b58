#pragma once

#include "db/LogonOption.h"

namespace tarnwell {

// The logon of an Oracle database: through an installed client and a net service name
// ("OCI Connect"), or directly to host, port and SID or service name ("TCP/IP Connect").
class TOracleDBLogonOption : public TDBLogonOption {
public:
    static QString OciConnect() { return QStringLiteral("OCI Connect"); }
    static QString TcpIpConnect() { return QStringLiteral("TCP/IP Connect"); }
    static constexpr const char* kDefaultPort = "1521";

    TOracleDBLogonOption();
    // Stored: Username, Protocol, Server, Port, Database, Mode. Parameters: "oracle_username" or
    // "username", "oracle_password" or "password", "oracle_database" or "database" (an alias,
    // or host:port:sid, written as the server text), "oracle_mode" or "mode", "oracle_unicode"
    // or "unicode" ("False" when missing; these two lowercased when given by the long name).
    static const LogonLayout& Layout();

    bool Validate() override;
    // The command line names no protocol, so the database is taken as a client alias; a
    // host:port:sid text still connects directly.
    void LoadFromParams(const QStringList& params) override;

    void LoadFromConnection(const access::Connection& connection) override;
    // Server text, "Direct" for a host:port:sid server, "UseUnicode", "CharLength",
    // "ConnectMode" and "SessionSql".
    void ApplyToConnection(access::Connection& connection) const override;
    // A direct connection names host, port and SID in its server text ("host:port:sid"): the
    // tunnel forwards to that port and the text becomes "127.0.0.1:<local port>:sid". A client
    // alias cannot be tunnelled.
    int TunnelDestinationPort(const access::Connection& connection) const override;
    void PointAtTunnel(access::Connection& connection, int localPort) const override;
    QString GetDBType() const override { return QStringLiteral("Oracle"); }

    // The statement each Oracle session runs first: "." as the decimal character and "," as the
    // group separator, so that numbers read as text do not depend on NLS settings.
    static QString OracleSessionSql();

    // The alias for "OCI Connect" (and any other protocol), else Server:Port:Database.
    QString BuildServer() const;

    const QString& Protocol() const;
    void SetProtocol(const QString& protocol);
    const QString& Server() const;
    void SetServer(const QString& server);
    const QString& Port() const;
    void SetPort(const QString& port);
    const QString& Database() const;
    void SetDatabase(const QString& database);
    // "normal", "sysdba" or "sysoper" in any case.
    const QString& Mode() const;
    void SetMode(const QString& mode);

protected:
    // The database parameter carries the server text.
    QString CmdLineValue(const LogonLayout::Param& row) const override;
};

} // namespace tarnwell
