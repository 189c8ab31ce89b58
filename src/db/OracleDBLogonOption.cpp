#include "db/OracleDBLogonOption.h"

#include "base/Exception.h"
#include "base/TextHelpers.h"
#include "db/access/Connection.h"
#include "db/LogonValues.h"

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

const LogonParam kUsernameParam{QStringLiteral("oracle_username"), QStringLiteral("username"),
                                QStringLiteral("user name")};
const LogonParam kPasswordParam{QStringLiteral("oracle_password"), QStringLiteral("password"),
                                QStringLiteral("password")};
const LogonParam kDatabaseParam{
    QStringLiteral("oracle_database"), QStringLiteral("database"),
    QStringLiteral("net service name of the Oracle client,\nor host:port:sid for a direct "
                   "connection")};
const LogonParam kModeParam{QStringLiteral("oracle_mode"), QStringLiteral("mode"),
                            QStringLiteral("normal, sysdba or sysoper")};
const LogonParam kUnicodeParam{QStringLiteral("oracle_unicode"), QStringLiteral("unicode"),
                               QStringLiteral("True or False (default False)")};

// host:port:sid, the direct form, has at least two colons.
bool IsDirectServer(const QString& server) {
    return server.count(QLatin1Char(':')) >= 2;
}

} // namespace

bool TOracleDBLogonOption::Validate() {
    if (Username().isEmpty()) {
        return Fail(QStringLiteral("Please enter Username."));
    }
    if (Password().isEmpty()) {
        return Fail(QStringLiteral("Please enter Password."));
    }
    if (database_.isEmpty()) {
        return Fail(QStringLiteral("Please select or input Database"));
    }
    return true;
}

void TOracleDBLogonOption::LoadFromParams(const QStringList& params) {
    SetUsername(ParamValue(params, kUsernameParam));
    SetPassword(ParamValue(params, kPasswordParam));
    database_ = ParamValue(params, kDatabaseParam);
    // Without a protocol the database text is a client alias; server and port of an earlier
    // logon must not turn it into a host:port:alias text.
    protocol_ = OciConnect();

    // Only the long forms are lowercased.
    const QString longMode = ParamValue(params, kModeParam.name);
    mode_ = longMode.isEmpty() ? ParamValue(params, kModeParam.alias) : longMode.toLower();
    const QString longUnicode = ParamValue(params, kUnicodeParam.name);
    QString unicode =
        longUnicode.isEmpty() ? ParamValue(params, kUnicodeParam.alias) : longUnicode.toLower();
    SetUseUnicode(unicode.isEmpty() ? QStringLiteral("False") : unicode);
}

QList<LogonParam> TOracleDBLogonOption::CmdLineParams() const {
    return {kUsernameParam, kPasswordParam, kDatabaseParam, kModeParam, kUnicodeParam};
}

QString TOracleDBLogonOption::GetCmdLineText() const {
    return CmdLineParam(kUsernameParam.name, Username()) +
           CmdLineParam(kPasswordParam.name, Password()) +
           CmdLineParam(kDatabaseParam.name, BuildServer()) + CmdLineParam(kModeParam.name, mode_) +
           CmdLineParam(kUnicodeParam.name, UseUnicode());
}

QString TOracleDBLogonOption::BuildServer() const {
    if (protocol_ == TcpIpConnect()) {
        return server_ + QLatin1Char(':') + port_ + QLatin1Char(':') + database_;
    }
    return database_;
}

namespace {

// host, port and SID of a direct server text; empty when the text is a client alias.
QStringList DirectServerParts(const access::Connection& connection) {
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
    return StrToInt(DirectServerParts(connection)[1]);
}

void TOracleDBLogonOption::PointAtTunnel(access::Connection& connection, int localPort) const {
    const QStringList parts = DirectServerParts(connection);
    connection.SetServer(QStringLiteral("127.0.0.1:%1:%2").arg(localPort).arg(parts[2]));
}

void TOracleDBLogonOption::ApplyToConnection(access::Connection& connection) const {
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    connection.SetServer(IsDirectServer(database_) ? database_ : BuildServer());
    // Written either way, so a connection used for a direct logon before does not stay direct,
    // and the loader (which needs a client connection) sees "False".
    connection.SetSpecificOption(kDirect, connection.Server().count(QLatin1Char(':')) > 1
                                              ? QStringLiteral("True")
                                              : QStringLiteral("False"));
    connection.SetSpecificOption(kUseUnicode, UseUnicode());
    connection.SetSpecificOption(kCharLength, UseUnicode().toLower() == QStringLiteral("true")
                                                  ? QStringLiteral("0")
                                                  : QStringLiteral("1"));
    const QString mode = mode_.toLower();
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
    if (!server.contains(QLatin1Char(':'))) {
        protocol_ = OciConnect();
        database_ = server;
    } else {
        protocol_ = TcpIpConnect();
        const QStringList parts = server.split(QLatin1Char(':'));
        server_ = parts.value(0);
        port_ = parts.value(1);
        database_ = parts.value(2);
    }
    const QString connectMode = connection.SpecificOption(kConnectMode);
    if (connectMode == QStringLiteral("cmSysDBA")) {
        mode_ = QStringLiteral("sysdba");
    } else if (connectMode == QStringLiteral("cmSysOper")) {
        mode_ = QStringLiteral("sysoper");
    } else {
        mode_ = QStringLiteral("normal");
    }
    SetUseUnicode(connection.SpecificOption(kUseUnicode));
}

void TOracleDBLogonOption::LoadValues(const LogonValues& values) {
    TDBLogonOption::LoadValues(values);
    SetUsername(values.ReadString(kUsername, QString()));
    protocol_ = values.ReadString(kProtocol, QString());
    server_ = values.ReadString(kServer, QString());
    port_ = values.ReadString(kPort, values.IsRegistry() ? QString() : QLatin1String(kDefaultPort));
    database_ = values.ReadString(kDatabase, QString());
    mode_ = values.ReadString(kMode, QString());
}

void TOracleDBLogonOption::SaveValues(LogonValues& values) const {
    TDBLogonOption::SaveValues(values);
    values.WriteString(kUsername, Username());
    values.WriteString(kProtocol, protocol_);
    values.WriteString(kServer, server_);
    values.WriteString(kPort, port_);
    values.WriteString(kDatabase, database_);
    values.WriteString(kMode, mode_);
}

} // namespace tarnwell
