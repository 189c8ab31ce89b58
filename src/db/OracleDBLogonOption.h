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

    bool Validate() override;
    // "oracle_username" or "username", "oracle_password" or "password", "oracle_database" or
    // "database" (an alias, or host:port:sid), "oracle_mode" or "mode", "oracle_unicode" or
    // "unicode" ("False" when missing). The command line names no protocol, so the database is
    // taken as a client alias; a host:port:sid text still connects directly.
    void LoadFromParams(const QStringList& params) override;
    QList<LogonParam> CmdLineParams() const override;
    QString GetCmdLineText() const override;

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

    const QString& Protocol() const { return protocol_; }
    void SetProtocol(const QString& protocol) { protocol_ = protocol; }
    const QString& Server() const { return server_; }
    void SetServer(const QString& server) { server_ = server; }
    const QString& Port() const { return port_; }
    void SetPort(const QString& port) { port_ = port; }
    const QString& Database() const { return database_; }
    void SetDatabase(const QString& database) { database_ = database; }
    // "normal", "sysdba" or "sysoper" in any case.
    const QString& Mode() const { return mode_; }
    void SetMode(const QString& mode) { mode_ = mode; }

protected:
    void LoadValues(const LogonValues& values) override;
    void SaveValues(LogonValues& values) const override;

private:
    QString protocol_;
    QString server_;
    QString port_;
    QString database_;
    QString mode_;
};

} // namespace tarnwell
