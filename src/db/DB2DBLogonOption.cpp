/*
 * Maps DB2 logon fields to a connection and back: Layout declares the stored fields and the logon
 * parameters that fill them, and the accessors use the same key names. ApplyToConnection copies
 * the fields and adds a CLI driver library found under the folder kept in the settings store;
 * LoadFromConnection rebuilds the fields from a Server text of name=value pairs or from the
 * connection's server, port and database.
 */
#include "db/DB2DBLogonOption.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "base/NameValueList.h"
#include "base/SettingsStore.h"
#include "base/TextHelpers.h"
#include "db/LogonValues.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwell {

namespace {

// Field names shared by the layout, the accessors and the name=value pairs of LoadFromConnection,
// so renaming one changes what is stored and what is parsed.
const QString kHostname = QStringLiteral("Hostname");
const QString kPort = QStringLiteral("Port");
const QString kUsername = QStringLiteral("Username");
const QString kDatabase = QStringLiteral("Database");
const QString kProtocol = QStringLiteral("Protocol");
const QString kServer = QStringLiteral("Server");
const QString kUseUnicode = QStringLiteral("UseUnicode");
const QString kCLIDriverFolder = QStringLiteral("CLIDriverFolder");

// Builds a throwaway logon option on each call only to ask it for its registry key, under which
// the CLI folder setting is read and written.
QString ListKey() {
    return TDB2DBLogonOption().GetRegistryKey();
}

} // namespace

const LogonLayout& TDB2DBLogonOption::Layout() {
    // Built once on first use, as a function-local static, and shared by every instance through
    // the constructor.
    static const LogonLayout layout{
        {{kHostname},
         {kPort, QLatin1String(kDefaultPort)},
         {kUsername},
         {kDatabase, QString(), kServer},
         {kProtocol}},
        {{{QStringLiteral("db2_username"), QStringLiteral("username"), QStringLiteral("user name")},
          kUsername},
         {{QStringLiteral("db2_password"), QStringLiteral("password"), QStringLiteral("password")},
          QStringLiteral("Password")},
         {{QStringLiteral("db2_server"), QStringLiteral("server"), QStringLiteral("database name")},
          kDatabase},
         {{QStringLiteral("db2_protocol"), QStringLiteral("protocol"),
           QStringLiteral("Standard (catalogued on the client, the\ndefault) or TCPIP")},
          kProtocol,
          LogonLayout::Case::Kept,
          Standard()},
         {{QStringLiteral("db2_hostname"), QStringLiteral("hostname"),
           QStringLiteral("host name of the server")},
          kHostname},
         {{QStringLiteral("db2_port"), QStringLiteral("port"),
           QStringLiteral("port number of the server (always needed)")},
          kPort},
         {{QStringLiteral("db2_unicode"), QString(),
           QStringLiteral("True or False (default False)")},
          kUseUnicode,
          LogonLayout::Case::Lowered,
          QStringLiteral("False")}}};
    return layout;
}

TDB2DBLogonOption::TDB2DBLogonOption() : TDBLogonOption(Layout()) {}

bool TDB2DBLogonOption::Validate() {
    // Checked in this order and the first empty field decides the message; host, port and protocol
    // are not checked here.
    if (Username().isEmpty()) {
        return Fail(QStringLiteral("Please enter Username."));
    }
    if (Password().isEmpty()) {
        return Fail(QStringLiteral("Please enter Password."));
    }
    if (Database().isEmpty()) {
        return Fail(QStringLiteral("Please choose/enter Server."));
    }
    return true;
}

// clang-format off
const QString& TDB2DBLogonOption::Hostname() const { return Field(kHostname); }
void TDB2DBLogonOption::SetHostname(const QString& hostname) { SetField(kHostname, hostname); }
const QString& TDB2DBLogonOption::Port() const { return Field(kPort); }
void TDB2DBLogonOption::SetPort(const QString& port) { SetField(kPort, port); }
const QString& TDB2DBLogonOption::Database() const { return Field(kDatabase); }
void TDB2DBLogonOption::SetDatabase(const QString& database) { SetField(kDatabase, database); }
const QString& TDB2DBLogonOption::Protocol() const { return Field(kProtocol); }
void TDB2DBLogonOption::SetProtocol(const QString& protocol) { SetField(kProtocol, protocol); }
// clang-format on

int TDB2DBLogonOption::PortNumber() const {
    return StrToInt(Port());
}

void TDB2DBLogonOption::ApplyToConnection(access::Connection& connection) const {
    // The protocol is not passed on: it only decides which fields the form shows and how the
    // logon is named.
    connection.SetServer(Hostname());
    // PortNumber raises for a port that is no integer, so nothing after this line is applied then.
    connection.SetPort(PortNumber());
    connection.SetDatabase(Database());
    connection.SetUsername(Username());
    connection.SetPassword(Password());
    connection.SetSpecificOption(kUseUnicode, UseUnicode());
    const QString library =
        FindCLIDriverLibrary(SettingsStore().ReadString(ListKey(), kCLIDriverFolder).trimmed());
    // Without a library the Driver option is not touched, so the connection keeps whatever driver
    // it had.
    if (!library.isEmpty()) {
        connection.SetSpecificOption(QStringLiteral("Driver"), library);
    }
}

void TDB2DBLogonOption::LoadFromConnection(const access::Connection& connection) {
    SetUsername(connection.Username());
    SetPassword(connection.Password());
    SetUseUnicode(connection.SpecificOption(kUseUnicode));

    QString pairsText = connection.Server();
    // Semicolons become line breaks so a text such as "Database=SAMPLE;Hostname=db1;Port=50000"
    // parses as three name=value lines.
    pairsText.replace(QLatin1Char(';'), QLatin1Char('\n'));
    const NameValueList pairs = NameValueList::FromText(pairsText);
    // A single "=" anywhere in the server text switches to the pair form, and then the
    // connection's own Port and Database are ignored.
    if (connection.Server().contains(QLatin1Char('='))) {
        // A server text of name=value pairs names every field itself.
        SetDatabase(pairs.Value(kDatabase));
        SetProtocol(pairs.Value(kProtocol));
        SetHostname(pairs.Value(kHostname));
        SetPort(pairs.Value(kPort));
        return;
    }
    // Otherwise the connection holds the fields as ApplyToConnection set them.
    SetHostname(connection.Server());
    // A port of 0 or less means none was set and gives the empty text.
    SetPort(connection.Port() > 0 ? QString::number(connection.Port()) : QString());
    SetDatabase(connection.Database());
    // The protocol is not kept on the connection, so it is inferred: a host means TCPIP, none
    // means Standard.
    SetProtocol(Hostname().isEmpty() ? Standard() : TcpIp());
}

QString TDB2DBLogonOption::GetConnectionName(const access::Connection& /*connection*/) const {
    QString name = Username() + QLatin1Char('@');
    // Any protocol other than exactly "Standard", an empty one included, takes the host form, e.g.
    // "user@db1:50000:SAMPLE"; Standard gives "user@SAMPLE".
    if (Protocol() != Standard()) {
        name += Hostname() + QLatin1Char(':') + Port() + QLatin1Char(':') + Database();
    } else {
        name += Database();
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
    // For example folder "/opt/clidriver" is searched as "/opt/clidriver/lib/libdb2o.so", then
    // "/opt/clidriver/lib/libdb2.so".
    const QDir lib(QDir(folder).filePath(QStringLiteral("lib")));
    for (const QString& name : {QStringLiteral("libdb2o.so"), QStringLiteral("libdb2.so")}) {
        const QString path = lib.filePath(name);
        // Only a regular file counts, and the path is returned absolute so a relative folder still
        // gives a usable library path.
        if (QFileInfo(path).isFile()) {
            return QFileInfo(path).absoluteFilePath();
        }
    }
    return QString();
}

} // namespace tarnwell
