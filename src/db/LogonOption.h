#pragma once

#include "base/ClassRegistry.h"
#include "db/LogonLayout.h"
#include "db/SSHConnectionOption.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace tarnwell {

namespace access {
class Connection;
} // namespace access
class LogonValues;

// The name a connection is remembered and shown by: user@server:port:database with the empty
// parts left out; never ends with ":".
QString ConnectionDisplayName(const access::Connection& connection);

// Everything needed to open one database connection, moved between the logon form, the
// connection, the command line, the remembered logons of the user settings and the logon
// sections of session files. Passwords are plain text in memory and cipher text wherever they
// are stored.
class TLogonOption : public TObject {
public:
    ~TLogonOption() override;

    // The key of the user settings under which the logons of this kind are remembered.
    virtual QString GetRegistryKey() const = 0;
    // On failure ErrorMessage says why.
    virtual bool Validate() = 0;
    // A remembered logon by its name (as GetRecentLogons lists it). A damaged stored password
    // fails with the cipher's message.
    virtual void LoadFromRegistry(const QString& name);
    virtual void SaveToRegistry(const QString& name);
    // A logon section of an INI file (for example "SourceDB" of a session file). Missing keys
    // read as their defaults.
    virtual void LoadFromIni(const QString& fileName, const QString& section);
    virtual void SaveToIni(const QString& fileName, const QString& section);
    virtual QString GetTypeName() const = 0;
    // Command-line name=value parameters.
    virtual void LoadFromParams(const QStringList& params) = 0;
    // The parameters LoadFromParams reads; the usage text lists them, so a kind that reads a
    // parameter declares it here and reads it by this declaration.
    virtual QList<LogonParam> CmdLineParams() const { return {}; }
    // The logon as command-line parameters, each " name=\"value\"". It holds the password in
    // clear: show it masked and never log it.
    virtual QString GetCmdLineText() const = 0;
    // For the log; never holds a password.
    virtual QString GetDescription() const;

    // The names of the remembered logons of this kind.
    QStringList GetRecentLogons() const;
    // The logon last used in a role ("Source", "Dest" or empty); empty when none is recorded.
    QString ReadLastLogon(const QString& role) const;
    void WriteLastLogon(const QString& name, const QString& role);
    // The key of a remembered logon: the list key and the name with every backslash as "//".
    QString LogonKey(const QString& name) const;
    // Subkey names back to logon names: "//", and the older "_$slash$_", are backslashes.
    static QString DecodeLogonName(const QString& keyName);

    const QString& Password() const { return password_; }
    void SetPassword(const QString& password) { password_ = password; }
    bool SavePassword() const { return savePassword_; }
    void SetSavePassword(bool save) { savePassword_ = save; }
    // As read: whether the stored password was cipher text.
    bool PasswordEncrypted() const { return passwordEncrypted_; }
    void SetPasswordEncrypted(bool encrypted) { passwordEncrypted_ = encrypted; }
    // The message of the last failed Validate.
    const QString& ErrorMessage() const { return errorMessage_; }
    // "True" or "False" (any case); other texts count as false.
    const QString& UseUnicode() const { return useUnicode_; }
    void SetUseUnicode(const QString& useUnicode) { useUnicode_ = useUnicode; }

protected:
    TLogonOption() = default;

    // The stored values of each class level, read and written after those of its parent.
    virtual void LoadValues(const LogonValues& values);
    virtual void SaveValues(LogonValues& values) const;

    // Sets ErrorMessage; returns false for Validate to pass on.
    bool Fail(const QString& message);

    // The trimmed value of the long parameter name, or of the short one when the long one is
    // missing or empty.
    static QString ParamValue(const QStringList& params, const QString& longName,
                              const QString& shortName = QString());
    static QString ParamValue(const QStringList& params, const LogonParam& param) {
        return ParamValue(params, param.name, param.alias);
    }
    // " name=\"value\"", the value as it is.
    static QString CmdLineParam(const QString& name, const QString& value);

private:
    QString password_;
    bool savePassword_ = false;
    bool passwordEncrypted_ = false;
    QString errorMessage_;
    QString useUnicode_;
};

// The logon option of a database: user name, the Unicode switch and an optional SSH tunnel,
// plus the fields of its kind, which its layout lists: they are stored, read from the command
// line and written as parameters here; the subclasses add what differs between kinds.
class TDBLogonOption : public TLogonOption {
public:
    // "Software\Bramlock\" + the list name the table of kinds gives the kind ("Postgres" for
    // "PostgreSQL"), or the kind itself.
    QString GetRegistryKey() const override;
    QString GetTypeName() const override { return GetDBType(); }
    // "DBType: <kind>, UseSSH: <-1 or 0>, UseUnicode: <text>".
    QString GetDescription() const override;
    // Each field of the layout from its parameters (see LogonLayout::Param).
    void LoadFromParams(const QStringList& params) override;
    QList<LogonParam> CmdLineParams() const override;
    // The layout's parameters with the values of their fields, one per field.
    QString GetCmdLineText() const override;

    virtual void LoadFromConnection(const access::Connection& connection) = 0;
    virtual void ApplyToConnection(access::Connection& connection) const = 0;
    virtual QString GetDBType() const = 0;
    // UseSSH from whether the tunnel is connected, the SSH settings from the tunnel, then
    // LoadFromConnection.
    virtual void LoadFromConnections(const access::Connection& connection,
                                     const SshSettings& tunnel, bool tunnelConnected);
    // The SSH settings into the tunnel, then ApplyToConnection.
    virtual void ApplyToConnections(access::Connection& connection, SshSettings& tunnel) const;
    // Run once when the logon service is built.
    virtual void InitConnection(access::Connection& connection);
    // Run after a logon from the command line or from a file.
    virtual void AfterConnect(access::Connection& connection);
    // user@server:port:database with the empty parts left out; never ends with ":".
    virtual QString GetConnectionName(const access::Connection& connection) const;
    // The database port an SSH tunnel forwards to, and how the connection is then pointed at
    // the tunnel's local end: by default the connection's port, then 127.0.0.1 and the local
    // port.
    virtual int TunnelDestinationPort(const access::Connection& connection) const;
    virtual void PointAtTunnel(access::Connection& connection, int localPort) const;

    bool UseSSH() const { return useSSH_; }
    void SetUseSSH(bool useSSH) { useSSH_ = useSSH; }
    TSSHConnectionOption& SSHOption() { return sshOption_; }
    const TSSHConnectionOption& SSHOption() const { return sshOption_; }
    const QString& Username() const { return username_; }
    void SetUsername(const QString& username) { username_ = username; }
    LogonSide Side() const { return side_; }
    void SetSide(LogonSide side) { side_ = side; }

protected:
    TDBLogonOption() = default;
    explicit TDBLogonOption(const LogonLayout& layout) : layout_(&layout) {}

    // The common fields, then the stored fields of the layout.
    void LoadValues(const LogonValues& values) override;
    void SaveValues(LogonValues& values) const override;

    // A field of the kind by its stored key; empty when it was never set.
    const QString& Field(const QString& key) const;
    void SetField(const QString& key, const QString& value);
    // The value a parameter of the layout is written with: its field's.
    virtual QString CmdLineValue(const LogonLayout::Param& row) const;

private:
    // Layout fields by name, the common ones ("Username", "Password", "UseUnicode") included.
    QString FieldValue(const QString& field) const;
    void SetFieldValue(const QString& field, const QString& value);
    bool Applies(const LogonParam& param) const;

    const LogonLayout* layout_ = nullptr;
    QMap<QString, QString> fields_;
    bool useSSH_ = false;
    TSSHConnectionOption sshOption_;
    QString username_;
    LogonSide side_ = LogonSide::None;
};

} // namespace tarnwell
