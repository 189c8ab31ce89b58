/*
 * Holds the Oracle logon fields and maps them to and from a connection. Layout names the stored
 * fields and the command-line parameters, Validate checks the required fields, and
 * ApplyToConnection and LoadFromConnection translate between the fields and the connection's
 * server text and specific options. The server text is either a client alias (OCI) or
 * "host:port:sid" (TCP/IP), and the number of colons decides which. SSH tunnelling relies on the
 * same rule: it replaces the host and port of the direct form with a local tunnel end and keeps
 * the SID.
 */
#include "db/OracleDBLogonOption.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "base/TextHelpers.h"

namespace tarnwell {

namespace {

const QString kUsername = QStringLiteral("Username");
const QString kProtocol = QStringLiteral("Protocol");
const QString kServer = QStringLiteral("Server");
const QString kPort = QStringLiteral("Port");
const QString kDatabase = QStringLiteral("Database");
const QString kMode = QStringLiteral("Mode");

const QString kDirect = QStringLiteral("Direct");
const QString kUseUnicode = QStringLiteral("UseUnicode");
const QString kCharLength = QStringLiteral("CharLength");
const QString kConnectMode = QStringLiteral("ConnectMode");

// host:port:sid, the direct form, has at least two colons.
bool IsDirectServer(const QString& server) {
    // E.g. "db:1521:ORCL" is direct, while "ORCL" and "db:1521" are not.
    return server.count(QLatin1Char(':')) >= 2;
}

} // namespace

const LogonLayout& TOracleDBLogonOption::Layout() {
    // The first list names the stored fields, with Port defaulting to kDefaultPort; the second
    // maps command-line parameters to fields, and Password and UseUnicode appear only there.
    static const LogonLayout layout{
        {{kUsername},
         {kProtocol},
         {kServer},
         {kPort, QLatin1String(kDefaultPort)},
         {kDatabase},
         {kMode}},
        {{{QStringLiteral("oracle_username"), QStringLiteral("username"),
           QStringLiteral("user name")},
          kUsername},
         {{QStringLiteral("oracle_password"), QStringLiteral("password"),
           QStringLiteral("password")},
          QStringLiteral("Password")},
         {{QStringLiteral("oracle_database"), QStringLiteral("database"),
           QStringLiteral("net service name of the Oracle client,\nor host:port:sid for a direct "
                          "connection")},
          kDatabase},
         {{QStringLiteral("oracle_mode"), QStringLiteral("mode"),
           QStringLiteral("normal, sysdba or sysoper")},
          kMode,
          LogonLayout::Case::LongLowered},
         {{QStringLiteral("oracle_unicode"), QStringLiteral("unicode"),
           QStringLiteral("True or False (default False)")},
          kUseUnicode,
          LogonLayout::Case::LongLowered,
          QStringLiteral("False")}}};
    return layout;
}

TOracleDBLogonOption::TOracleDBLogonOption() : TDBLogonOption(Layout()) {}

// Checks stop at the first empty field, so only one message is shown; server and port are not
// checked, even for TCP/IP.
bool TOracleDBLogonOption::Validate() {
    if (Username().isEmpty()) {
        return Fail(QStringLiteral("Please enter Username."));
    }
    if (Password().isEmpty()) {
        return Fail(QStringLiteral("Please enter Password."));
    }
    if (Database().isEmpty()) {
        return Fail(QStringLiteral("Please select or input Database"));
    }
    return true;
}

void TOracleDBLogonOption::LoadFromParams(const QStringList& params) {
    // The protocol is set after the base load so that it overrides any protocol restored there.
    TDBLogonOption::LoadFromParams(params);
    // Without a protocol the database text is a client alias; server and port of an earlier
    // logon must not turn it into a host:port:alias text.
    SetProtocol(OciConnect());
}

QString TOracleDBLogonOption::CmdLineValue(const LogonLayout::Param& row) const {
    // The database parameter carries the combined server text, so a TCP/IP logon writes
    // "host:port:sid", which ApplyToConnection later passes through unchanged as a direct server.
    return row.field == kDatabase ? BuildServer() : TDBLogonOption::CmdLineValue(row);
}

// clang-format off
const QString& TOracleDBLogonOption::Protocol() const { return Field(kProtocol); }
void TOracleDBLogonOption::SetProtocol(const QString& protocol) { SetField(kProtocol, protocol); }
const QString& TOracleDBLogonOption::Server() const { return Field(kServer); }
void TOracleDBLogonOption::SetServer(const QString& server) { SetField(kServer, server); }
const QString& TOracleDBLogonOption::Port() const { return Field(kPort); }
void TOracleDBLogonOption::SetPort(const QString& port) { SetField(kPort, port); }
const QString& TOracleDBLogonOption::Database() const { return Field(kDatabase); }
void TOracleDBLogonOption::SetDatabase(const QString& database) { SetField(kDatabase, database); }
const QString& TOracleDBLogonOption::Mode() const { return Field(kMode); }
void TOracleDBLogonOption::SetMode(const QString& mode) { SetField(kMode, mode); }
// clang-format on

QString TOracleDBLogonOption::BuildServer() const {
    // E.g. server "db", port "1521" and database "ORCL" give "db:1521:ORCL"; any other protocol
    // returns the database alone.
    if (Protocol() == TcpIpConnect()) {
        return Server() + QLatin1Char(':') + Port() + QLatin1Char(':') + Database();
    }
    return Database();
}

namespace {

// host, port and SID of a direct server text; empty when the text is a client alias.
QStringList DirectServerParts(const access::Connection& connection) {
    // Exactly three parts are needed: "ORCL", "db:1521" and "a:b:c:d" all throw.
    const QStringList parts = connection.Server().split(QLatin1Char(':'));
    if (parts.size() != 3) {
        throw Exception(QStringLiteral("An SSH tunnel needs a TCP/IP connection (host, port and "
                                       "SID), not the client alias \"%1\".")
                            .arg(connection.Server()));
    }
    return parts;
}

} // namespace

int TOracleDBLogonOption::TunnelDestinationPort(const access::Connection& connection) const {
    // The destination port is the middle part of "host:port:sid".
    return StrToInt(DirectServerParts(connection)[1]);
}

void TOracleDBLogonOption::PointAtTunnel(access::Connection& connection, int localPort) const {
    const QStringList parts = DirectServerParts(connection);
    connection.SetServer(QStringLiteral("127.0.0.1:%1:%2").arg(localPort).arg(parts[2]));
}

void TOracleDBLogonOption::ApplyToConnection(access::Connection& connection) const {
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    // A database already in host:port:sid form, as read from the command line, is used as it is;
    // otherwise BuildServer combines the fields.
    connection.SetServer(IsDirectServer(Database()) ? Database() : BuildServer());
    // Written either way, so a connection used for a direct logon before does not stay direct,
    // and the loader (which needs a client connection) sees "False".
    connection.SetSpecificOption(kDirect, connection.Server().count(QLatin1Char(':')) > 1
                                              ? QStringLiteral("True")
                                              : QStringLiteral("False"));
    connection.SetSpecificOption(kUseUnicode, UseUnicode());
    // Unicode "true", in any letter case, gives CharLength "0"; any other value gives "1".
    connection.SetSpecificOption(kCharLength, UseUnicode().toLower() == QStringLiteral("true")
                                                  ? QStringLiteral("0")
                                                  : QStringLiteral("1"));
    // An empty or unknown mode falls back to cmNormal.
    const QString mode = Mode().toLower();
    QString connectMode = QStringLiteral("cmNormal");
    if (mode == QStringLiteral("sysdba")) {
        connectMode = QStringLiteral("cmSysDBA");
    } else if (mode == QStringLiteral("sysoper")) {
        connectMode = QStringLiteral("cmSysOper");
    }
    connection.SetSpecificOption(kConnectMode, connectMode);
    // Numbers are read as text: the session's decimal character must be "." whatever the
    // client's or the database's NLS settings say.
    connection.SetSpecificOption(QStringLiteral("SessionSql"), OracleSessionSql());
}

QString TOracleDBLogonOption::OracleSessionSql() {
    return QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'");
}

void TOracleDBLogonOption::LoadFromConnection(const access::Connection& connection) {
    SetUsername(connection.Username());
    SetPassword(connection.Password());
    const QString server = connection.Server();
    // Any colon means TCP/IP; missing parts read as empty, e.g. "db:1521" leaves the database
    // empty.
    if (!server.contains(QLatin1Char(':'))) {
        SetProtocol(OciConnect());
        SetDatabase(server);
    } else {
        SetProtocol(TcpIpConnect());
        const QStringList parts = server.split(QLatin1Char(':'));
        SetServer(parts.value(0));
        SetPort(parts.value(1));
        SetDatabase(parts.value(2));
    }
    // Any other connect mode, a missing one included, reads back as "normal".
    const QString connectMode = connection.SpecificOption(kConnectMode);
    if (connectMode == QStringLiteral("cmSysDBA")) {
        SetMode(QStringLiteral("sysdba"));
    } else if (connectMode == QStringLiteral("cmSysOper")) {
        SetMode(QStringLiteral("sysoper"));
    } else {
        SetMode(QStringLiteral("normal"));
    }
    SetUseUnicode(connection.SpecificOption(kUseUnicode));
}

} // namespace tarnwell
