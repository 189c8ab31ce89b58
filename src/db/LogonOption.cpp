#include "db/LogonOption.h"

#include "base/NameValueList.h"
#include "base/SettingsStore.h"
#include "base/TextHelpers.h"
#include "db/access/Connection.h"
#include "db/LogonValues.h"

#include <QFileInfo>

namespace tarnwell {

namespace {

const QString kPasswordEncrypted = QStringLiteral("PasswordEncrypted");
const QString kPassword = QStringLiteral("Password");
const QString kUseUnicode = QStringLiteral("UseUnicode");
const QString kUseSSH = QStringLiteral("UseSSH");

// The user settings spell it with a blank, INI files without.
QString SavePasswordName(const LogonValues& values) {
    return values.IsRegistry() ? QStringLiteral("Save Password") : QStringLiteral("SavePassword");
}

QString LastLogonName(const QString& role) {
    return QStringLiteral("Last") + role + QStringLiteral("Server");
}

// Subkeys of a list key that are not remembered logons.
bool IsLogonKeyName(const QString& keyName) {
    return keyName.compare(QStringLiteral("LastTime"), Qt::CaseInsensitive) != 0;
}

} // namespace

TLogonOption::~TLogonOption() = default;

void TLogonOption::LoadFromRegistry(const QString& name) {
    LoadValues(SettingsLogonValues(LogonKey(name)));
}

void TLogonOption::SaveToRegistry(const QString& name) {
    SettingsLogonValues values(LogonKey(name));
    CreatePrivateFile(values.FileName());
    SaveValues(values);
}

void TLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    LoadValues(IniLogonValues(QFileInfo(fileName).absoluteFilePath(), section));
}

void TLogonOption::SaveToIni(const QString& fileName, const QString& section) {
    CreatePrivateFile(fileName);
    IniLogonValues values(fileName, section);
    SaveValues(values);
}

QString TLogonOption::GetDescription() const {
    return QString();
}

QStringList TLogonOption::GetRecentLogons() const {
    QStringList logons;
    const QStringList keyNames = SettingsStore().GetKeyNames(GetRegistryKey());
    for (const QString& keyName : keyNames) {
        if (IsLogonKeyName(keyName)) {
            logons.append(DecodeLogonName(keyName));
        }
    }
    return logons;
}

QString TLogonOption::ReadLastLogon(const QString& role) const {
    return SettingsStore().ReadString(GetRegistryKey(), LastLogonName(role));
}

void TLogonOption::WriteLastLogon(const QString& name, const QString& role) {
    SettingsStore registry;
    CreatePrivateFile(registry.FileName());
    registry.WriteString(GetRegistryKey(), LastLogonName(role), name);
}

QString TLogonOption::LogonKey(const QString& name) const {
    // A backslash would open a deeper key.
    QString keyName = name;
    keyName.replace(QLatin1Char('\\'), QStringLiteral("//"));
    return GetRegistryKey() + QLatin1Char('\\') + keyName;
}

QString TLogonOption::DecodeLogonName(const QString& keyName) {
    QString name = keyName;
    name.replace(QStringLiteral("//"), QStringLiteral("\\"));
    name.replace(QStringLiteral("_$slash$_"), QStringLiteral("\\"));
    return name;
}

void TLogonOption::LoadValues(const LogonValues& values) {
    savePassword_ = values.ReadBool(SavePasswordName(values), false);
    const LogonValues::StoredPassword password = values.ReadPassword(kPasswordEncrypted, kPassword);
    password_ = password.Plain;
    passwordEncrypted_ = password.Encrypted;
}

void TLogonOption::SaveValues(LogonValues& values) const {
    values.WriteBool(SavePasswordName(values), savePassword_);
    // A session file must carry the password to run unattended, whatever SavePassword says.
    values.WritePassword(kPasswordEncrypted, kPassword, password_,
                         savePassword_ || !values.IsRegistry());
}

bool TLogonOption::Fail(const QString& message) {
    errorMessage_ = message;
    return false;
}

QString TLogonOption::ParamValue(const QStringList& params, const QString& longName,
                                 const QString& shortName) {
    QString value = CmdLineParamValue(params, longName);
    if (value.isEmpty() && !shortName.isEmpty()) {
        value = CmdLineParamValue(params, shortName);
    }
    return value;
}

QString TLogonOption::CmdLineParam(const QString& name, const QString& value) {
    return QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
}

QString TDBLogonOption::GetRegistryKey() const {
    static const std::pair<const char*, const char*> listNames[] = {
        {"PostgreSQL", "Postgres"}, {"SQL Server", "SqlServer"}, {"SQLite", "Sqlite"}};
    QString kind = GetDBType();
    for (const auto& [dbType, listName] : listNames) {
        if (kind == QLatin1String(dbType)) {
            kind = QLatin1String(listName);
            break;
        }
    }
    return QStringLiteral("Software\\Bramlock\\") + kind + QStringLiteral("List");
}

QString TDBLogonOption::GetDescription() const {
    return QStringLiteral("DBType: %1, UseSSH: %2, UseUnicode: %3")
        .arg(GetDBType(), BoolFlagText(useSSH_), UseUnicode());
}

void TDBLogonOption::LoadFromConnections(const access::Connection& connection,
                                         const SshSettings& tunnel, bool tunnelConnected) {
    useSSH_ = tunnelConnected;
    sshOption_.LoadFromSettings(tunnel);
    LoadFromConnection(connection);
}

void TDBLogonOption::ApplyToConnections(access::Connection& connection, SshSettings& tunnel) const {
    tunnel = sshOption_.ToSettings();
    ApplyToConnection(connection);
}

void TDBLogonOption::InitConnection(access::Connection& /*connection*/) {}

void TDBLogonOption::AfterConnect(access::Connection& /*connection*/) {}

QString TDBLogonOption::GetConnectionName(const access::Connection& connection) const {
    return ConnectionDisplayName(connection);
}

int TDBLogonOption::TunnelDestinationPort(const access::Connection& connection) const {
    return connection.Port();
}

void TDBLogonOption::PointAtTunnel(access::Connection& connection, int localPort) const {
    connection.SetServer(QStringLiteral("127.0.0.1"));
    connection.SetPort(localPort);
}

QString ConnectionDisplayName(const access::Connection& connection) {
    QString name;
    if (!connection.Username().isEmpty()) {
        name += connection.Username() + QLatin1Char('@');
    }
    if (!connection.Server().isEmpty()) {
        name += connection.Server() + QLatin1Char(':');
    }
    if (connection.Port() > 0) {
        name += QString::number(connection.Port()) + QLatin1Char(':');
    }
    name += connection.Database();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    return name;
}

void TDBLogonOption::LoadValues(const LogonValues& values) {
    TLogonOption::LoadValues(values);
    if (values.IsRegistry()) {
        // Older remembered logons lack the value; "0" counts as false.
        SetUseUnicode(values.Exists(kUseUnicode) ? BoolText(values.ReadBool(kUseUnicode, false))
                                                 : QStringLiteral("0"));
    } else {
        SetUseUnicode(BoolText(values.ReadBool(kUseUnicode, false)));
    }
    useSSH_ = values.ReadBool(kUseSSH, false);
    if (useSSH_) {
        sshOption_.Load(values);
    }
}

void TDBLogonOption::SaveValues(LogonValues& values) const {
    TLogonOption::SaveValues(values);
    values.WriteBool(kUseUnicode, ReadBoolText(UseUnicode(), false));
    values.WriteBool(kUseSSH, useSSH_);
    if (!values.IsRegistry()) {
        // It names the kind of the section for whoever picks the kind; the option never reads it.
        values.WriteString(QStringLiteral("DBType"), GetDBType());
    }
    if (useSSH_) {
        sshOption_.Save(values);
    }
}

} // namespace tarnwell
