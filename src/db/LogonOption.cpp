/*
 * Moves a logon's password, save flag and kind-specific fields between an option object and a
 * LogonValues store, which is either the user settings under the kind's list key or a section of
 * an INI file. The Load and Save wrappers build the store, create its file with owner-only
 * permissions when it does not exist yet, and call the virtual LoadValues or SaveValues, where
 * each class level handles its own values after its parent's. TDBLogonOption keeps the common
 * fields in members and every other field in a map. FieldValue and SetFieldValue send a layout
 * field name to either one, so stored keys, command-line parameters and written parameters all
 * share one path.
 */
#include "db/LogonOption.h"

#include "access/Connection.h"
#include "base/NameValueList.h"
#include "base/SettingsStore.h"
#include "base/TextHelpers.h"
#include "db/DBKind.h"
#include "db/LogonValues.h"

#include <QFileInfo>

namespace tarnwell {

namespace {

const QString kPasswordEncrypted = QStringLiteral("PasswordEncrypted");
const QString kPassword = QStringLiteral("Password");
const QString kUseUnicode = QStringLiteral("UseUnicode");
const QString kUseSSH = QStringLiteral("UseSSH");
const QString kUsername = QStringLiteral("Username");

// The user settings spell it with a blank, INI files without.
QString SavePasswordName(const LogonValues& values) {
    return values.IsRegistry() ? QStringLiteral("Save Password") : QStringLiteral("SavePassword");
}

QString LastLogonName(const QString& role) {
    return QStringLiteral("Last") + role + QStringLiteral("Server");
}

// Subkeys of a list key that are not remembered logons.
bool IsLogonKeyName(const QString& keyName) {
    // The comparison ignores case, so "lasttime" is skipped as well.
    return keyName.compare(QStringLiteral("LastTime"), Qt::CaseInsensitive) != 0;
}

} // namespace

TLogonOption::~TLogonOption() = default;

void TLogonOption::LoadFromRegistry(const QString& name) {
    LoadValues(SettingsLogonValues(LogonKey(name)));
}

void TLogonOption::SaveToRegistry(const QString& name) {
    SettingsLogonValues values(LogonKey(name));
    // The file is created before any value is written, so a settings file that does not exist yet
    // gets owner-only permissions before a password lands in it; an existing file keeps its mode.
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
    // Each subkey is decoded back to the name it was saved under: "srv//inst" is listed as
    // "srv\inst".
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
    // Same reason as in SaveToRegistry: the file exists with owner-only permissions before the
    // write.
    CreatePrivateFile(registry.FileName());
    registry.WriteString(GetRegistryKey(), LastLogonName(role), name);
}

QString TLogonOption::LogonKey(const QString& name) const {
    // A backslash would open a deeper key.
    QString keyName = name;
    // For example "srv\inst" becomes "srv//inst", so the key is the list key + "\srv//inst";
    // DecodeLogonName turns it back.
    keyName.replace(QLatin1Char('\\'), QStringLiteral("//"));
    return GetRegistryKey() + QLatin1Char('\\') + keyName;
}

QString TLogonOption::DecodeLogonName(const QString& keyName) {
    QString name = keyName;
    // Both spellings are turned back, so "a_$slash$_b" and "a//b" both give "a\b".
    name.replace(QStringLiteral("//"), QStringLiteral("\\"));
    name.replace(QStringLiteral("_$slash$_"), QStringLiteral("\\"));
    return name;
}

void TLogonOption::LoadValues(const LogonValues& values) {
    savePassword_ = values.ReadBool(SavePasswordName(values), false);
    // ReadPassword decrypts when the flag is set and text is stored, asks the keyring when the
    // flag is set and the text is empty, and otherwise returns the stored text as it is;
    // PasswordEncrypted keeps the flag as it was read.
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
    // The alias is tried only when the long name gives empty text, so "Server=" with "S=db1" still
    // yields "db1".
    QString value = CmdLineParamValue(params, longName);
    if (value.isEmpty() && !shortName.isEmpty()) {
        value = CmdLineParamValue(params, shortName);
    }
    return value;
}

QString TLogonOption::CmdLineParam(const QString& name, const QString& value) {
    // For example name "Server" and value "db1" give ` Server="db1"`, with the leading blank that
    // separates parameters when they are joined.
    return QLatin1Char(' ') + name + QStringLiteral("=\"") + value + QLatin1Char('"');
}

QString TDBLogonOption::GetRegistryKey() const {
    // An unknown kind has no entry, and the kind's own name is used instead, giving for example
    // "Software\Bramlock\<kind>List".
    const DBKind* kind = DBKinds::FindByName(GetDBType());
    return QStringLiteral("Software\\Bramlock\\") +
           (kind != nullptr ? kind->listName : GetDBType()) + QStringLiteral("List");
}

QString TDBLogonOption::GetDescription() const {
    return QStringLiteral("DBType: %1, UseSSH: %2, UseUnicode: %3")
        .arg(GetDBType(), BoolFlagText(useSSH_), UseUnicode());
}

void TDBLogonOption::LoadFromConnections(const access::Connection& connection,
                                         const SshSettings& tunnel, bool tunnelConnected) {
    // UseSSH follows whether the tunnel is connected now, not the stored flag.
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
    // This overwrites the port, so TunnelDestinationPort must be read from the connection before
    // this call.
    connection.SetServer(QStringLiteral("127.0.0.1"));
    connection.SetPort(localPort);
}

QString ConnectionDisplayName(const access::Connection& connection) {
    // Each non-empty part adds its separator, so only the part before the database can leave a
    // trailing ":". For example "scott", "db1", port 0 and no database give "scott@db1:", which is
    // chopped to "scott@db1"; adding port 5432 and "orcl" gives "scott@db1:5432:orcl".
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
    // The SSH settings are read only when UseSSH is set; otherwise sshOption_ keeps whatever it
    // held before.
    if (useSSH_) {
        sshOption_.Load(values);
    }
    if (layout_ == nullptr) {
        return;
    }
    // In an INI section a missing key reads as its iniDefault. In the user settings it reads as
    // empty, and an empty value falls back to olderKey when the row names one.
    for (const LogonLayout::Stored& stored : layout_->stored) {
        QString value =
            values.ReadString(stored.key, values.IsRegistry() ? QString() : stored.iniDefault);
        if (value.isEmpty() && values.IsRegistry() && !stored.olderKey.isEmpty()) {
            value = values.ReadString(stored.olderKey, QString());
        }
        // Through SetFieldValue, so a stored key "Username", "Password" or "UseUnicode" sets its
        // member, not the map.
        SetFieldValue(stored.key, value);
    }
}

void TDBLogonOption::SaveValues(LogonValues& values) const {
    TLogonOption::SaveValues(values);
    // The Unicode text is turned into a flag: "True" in any case is written as true, and any other
    // text as false.
    values.WriteBool(kUseUnicode, ReadBoolText(UseUnicode(), false));
    values.WriteBool(kUseSSH, useSSH_);
    if (!values.IsRegistry()) {
        // It names the kind of the section for whoever picks the kind; the option never reads it.
        values.WriteString(QStringLiteral("DBType"), GetDBType());
    }
    // When UseSSH is off, the SSH values are not written, so SSH values already in the store stay
    // where they are.
    if (useSSH_) {
        sshOption_.Save(values);
    }
    if (layout_ != nullptr) {
        for (const LogonLayout::Stored& stored : layout_->stored) {
            // A field that was never set is written as empty text.
            values.WriteString(stored.key, FieldValue(stored.key));
        }
    }
}

const QString& TDBLogonOption::Field(const QString& key) const {
    // A static empty string, so the returned reference stays valid when the key is missing.
    static const QString empty;
    const auto found = fields_.constFind(key);
    return found == fields_.constEnd() ? empty : *found;
}

void TDBLogonOption::SetField(const QString& key, const QString& value) {
    // Replaces any earlier value of the key.
    fields_.insert(key, value);
}

QString TDBLogonOption::FieldValue(const QString& field) const {
    if (field == kUsername) {
        return username_;
    }
    if (field == kPassword) {
        return Password();
    }
    if (field == kUseUnicode) {
        return UseUnicode();
    }
    return Field(field);
}

void TDBLogonOption::SetFieldValue(const QString& field, const QString& value) {
    if (field == kUsername) {
        username_ = value;
    } else if (field == kPassword) {
        SetPassword(value);
    } else if (field == kUseUnicode) {
        SetUseUnicode(value);
    } else {
        SetField(field, value);
    }
}

bool TDBLogonOption::Applies(const LogonParam& param) const {
    return param.side == LogonSide::None || param.side == side_;
}

void TDBLogonOption::LoadFromParams(const QStringList& params) {
    if (layout_ == nullptr) {
        return;
    }
    QStringList given;
    // First pass, in layout order: a row is skipped when its field was already given or when it is
    // for the other side. A non-empty value sets the field and marks it given, so later rows for
    // the same field are not read.
    for (const LogonLayout::Param& row : layout_->params) {
        if (given.contains(row.field) || !Applies(row.param)) {
            continue;
        }
        QString value;
        switch (row.textCase) {
        case LogonLayout::Case::Kept:
            value = ParamValue(params, row.param);
            break;
        case LogonLayout::Case::Lowered:
            value = ParamValue(params, row.param).toLower();
            break;
        case LogonLayout::Case::LongLowered:
            // Only the long name's value is lowercased; the alias is read as given.
            value = ParamValue(params, row.param.name).toLower();
            if (value.isEmpty() && !row.param.alias.isEmpty()) {
                value = ParamValue(params, row.param.alias);
            }
            break;
        }
        if (!value.isEmpty()) {
            SetFieldValue(row.field, value);
            given.append(row.field);
        }
    }
    // Second pass: every field that no row gave gets the whenMissing of its first row, including
    // fields whose rows all belong to the other side. Any value the field held before is replaced.
    // For example rows "Server" and "S" for Hostname with whenMissing "localhost" give "db1" for
    // "S=db1" and "localhost" when neither is given.
    for (const LogonLayout::Param& row : layout_->params) {
        if (!given.contains(row.field)) {
            SetFieldValue(row.field, row.whenMissing);
            given.append(row.field);
        }
    }
}

QList<LogonParam> TDBLogonOption::CmdLineParams() const {
    QList<LogonParam> params;
    if (layout_ != nullptr) {
        for (const LogonLayout::Param& row : layout_->params) {
            // Every row, whatever its side, so that the usage text lists all of them.
            params.append(row.param);
        }
    }
    return params;
}

QString TDBLogonOption::CmdLineValue(const LogonLayout::Param& row) const {
    // Subclasses may override this to write a value other than the field's.
    return FieldValue(row.field);
}

QString TDBLogonOption::GetCmdLineText() const {
    QString text;
    if (layout_ == nullptr) {
        return text;
    }
    QStringList written;
    // One parameter per field: the first row for it that applies to the side, under its long name,
    // in layout order, for example ` Server="db1" Port="5432"`.
    for (const LogonLayout::Param& row : layout_->params) {
        if (!written.contains(row.field) && Applies(row.param)) {
            text += CmdLineParam(row.param.name, CmdLineValue(row));
            written.append(row.field);
        }
    }
    return text;
}

} // namespace tarnwell
