#include "db/DB2DBLogonOption.h"

#include "base/Exception.h"
#include "base/NameValueList.h"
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
const QString kProtocol = QStringLiteral("Protocol");
const QString kServer = QStringLiteral("Server");
const QString kUseUnicode = QStringLiteral("UseUnicode");
const QString kCLIDriverFolder = QStringLiteral("CLIDriverFolder");

const LogonParam kUsernameParam{QStringLiteral("db2_username"), QStringLiteral("username"),
                                QStringLiteral("user name")};
const LogonParam kPasswordParam{QStringLiteral("db2_password"), QStringLiteral("password"),
                                QStringLiteral("password")};
const LogonParam kServerParam{QStringLiteral("db2_server"), QStringLiteral("server"),
                              QStringLiteral("database name")};
const LogonParam kProtocolParam{
    QStringLiteral("db2_protocol"), QStringLiteral("protocol"),
    QStringLiteral("Standard (catalogued on the client, the\ndefault) or TCPIP")};
const LogonParam kHostnameParam{QStringLiteral("db2_hostname"), QStringLiteral("hostname"),
                                QStringLiteral("host name of the server")};
const LogonParam kPortParam{QStringLiteral("db2_port"), QStringLiteral("port"),
                            QStringLiteral("port number of the server (always needed)")};
const LogonParam kUnicodeParam{QStringLiteral("db2_unicode"), QString(),
                               QStringLiteral("True or False (default False)")};

QString ListKey() {
    return TDB2DBLogonOption().GetRegistryKey();
}

} // namespace

bool TDB2DBLogonOption::Validate() {
    if (Username().isEmpty()) {
        return Fail(QStringLiteral("Please enter Username."));
    }
    if (Password().isEmpty()) {
        return Fail(QStringLiteral("Please enter Password."));
    }
    if (database_.isEmpty()) {
        return Fail(QStringLiteral("Please choose/enter Server."));
    }
    return true;
}

void TDB2DBLogonOption::LoadFromParams(const QStringList& params) {
    SetUsername(ParamValue(params, kUsernameParam));
    SetPassword(ParamValue(params, kPasswordParam));
    database_ = ParamValue(params, kServerParam);
    protocol_ = ParamValue(params, kProtocolParam);
    if (protocol_.isEmpty()) {
        protocol_ = Standard();
    }
    hostname_ = ParamValue(params, kHostnameParam);
    port_ = ParamValue(params, kPortParam);
    const QString unicode = ParamValue(params, kUnicodeParam).toLower();
    SetUseUnicode(unicode.isEmpty() ? QStringLiteral("False") : unicode);
}

QList<LogonParam> TDB2DBLogonOption::CmdLineParams() const {
    return {kUsernameParam, kPasswordParam, kServerParam, kProtocolParam,
            kHostnameParam, kPortParam,     kUnicodeParam};
}

QString TDB2DBLogonOption::GetCmdLineText() const {
    return CmdLineParam(kUsernameParam.name, Username()) +
           CmdLineParam(kPasswordParam.name, Password()) +
           CmdLineParam(kServerParam.name, database_) +
           CmdLineParam(kProtocolParam.name, protocol_) +
           CmdLineParam(kHostnameParam.name, hostname_) + CmdLineParam(kPortParam.name, port_) +
           CmdLineParam(kUnicodeParam.name, UseUnicode());
}

int TDB2DBLogonOption::PortNumber() const {
    return StrToInt(port_);
}

void TDB2DBLogonOption::ApplyToConnection(access::Connection& connection) const {
    // The protocol is not passed on: it only decides which fields the form shows and how the
    // logon is named.
    connection.SetServer(hostname_);
    connection.SetPort(PortNumber());
    connection.SetDatabase(database_);
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    connection.SetSpecificOption(kUseUnicode, UseUnicode());
    const QString library =
        FindCLIDriverLibrary(SettingsStore().ReadString(ListKey(), kCLIDriverFolder).trimmed());
    if (!library.isEmpty()) {
        connection.SetSpecificOption(QStringLiteral("Driver"), library);
    }
}

void TDB2DBLogonOption::LoadFromConnection(const access::Connection& connection) {
    SetUsername(connection.Username());
    SetPassword(connection.Password());
    SetUseUnicode(connection.SpecificOption(kUseUnicode));

    QString pairsText = connection.Server();
    pairsText.replace(QLatin1Char(';'), QLatin1Char('\n'));
    const NameValueList pairs = NameValueList::FromText(pairsText);
    if (connection.Server().contains(QLatin1Char('='))) {
        // A server text of name=value pairs names every field itself.
        database_ = pairs.Value(kDatabase);
        protocol_ = pairs.Value(kProtocol);
        hostname_ = pairs.Value(kHostname);
        port_ = pairs.Value(kPort);
        return;
    }
    // Otherwise the connection holds the fields as ApplyToConnection set them.
    hostname_ = connection.Server();
    port_ = connection.Port() > 0 ? QString::number(connection.Port()) : QString();
    database_ = connection.Database();
    protocol_ = hostname_.isEmpty() ? Standard() : TcpIp();
}

QString TDB2DBLogonOption::GetConnectionName(const access::Connection& /*connection*/) const {
    QString name = Username() + QLatin1Char('@');
    if (protocol_ != Standard()) {
        name += hostname_ + QLatin1Char(':') + port_ + QLatin1Char(':') + database_;
    } else {
        name += database_;
    }
    return name;
}

QString TDB2DBLogonOption::CLIDriverFolder() {
    CreatePrivateFile(SettingsStore::DefaultFileName());
    return ReadRegString(ListKey(), kCLIDriverFolder);
}

void TDB2DBLogonOption::SetCLIDriverFolder(const QString& folder) {
    if (folder.trimmed().isEmpty()) {
        throw Exception(QStringLiteral("Please enter DB2 CLI driver folder."));
    }
    CreatePrivateFile(SettingsStore::DefaultFileName());
    WriteRegString(ListKey(), kCLIDriverFolder, folder);
}

QString TDB2DBLogonOption::FindCLIDriverLibrary(const QString& folder) {
    if (folder.isEmpty()) {
        return QString();
    }
    const QDir lib(QDir(folder).filePath(QStringLiteral("lib")));
    for (const QString& name : {QStringLiteral("libdb2o.so"), QStringLiteral("libdb2.so")}) {
        const QString path = lib.filePath(name);
        if (QFileInfo(path).isFile()) {
            return QFileInfo(path).absoluteFilePath();
        }
    }
    return QString();
}

void TDB2DBLogonOption::LoadValues(const LogonValues& values) {
    TDBLogonOption::LoadValues(values);
    hostname_ = values.ReadString(kHostname, QString());
    port_ = values.ReadString(kPort, values.IsRegistry() ? QString() : QLatin1String(kDefaultPort));
    SetUsername(values.ReadString(kUsername, QString()));
    database_ = values.ReadString(kDatabase, QString());
    if (database_.isEmpty() && values.IsRegistry()) {
        // Older remembered logons kept the database as "Server".
        database_ = values.ReadString(kServer, QString());
    }
    protocol_ = values.ReadString(kProtocol, QString());
}

void TDB2DBLogonOption::SaveValues(LogonValues& values) const {
    TDBLogonOption::SaveValues(values);
    values.WriteString(kHostname, hostname_);
    values.WriteString(kPort, port_);
    values.WriteString(kUsername, Username());
    values.WriteString(kDatabase, database_);
    values.WriteString(kProtocol, protocol_);
}

} // namespace tarnwell
