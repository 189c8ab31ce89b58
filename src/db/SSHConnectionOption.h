#pragma once

#include <QString>

namespace tarnwell {

class LogonValues;

// What a logon hands to, and takes back from, its side's SSH tunnel.
struct SshSettings {
    QString Host;
    int Port = 0;
    QString UserName;
    QString Password;
};

// The SSH tunnel settings of a logon option. The password is plain text in memory and cipher
// text wherever it is stored.
class TSSHConnectionOption {
public:
    static constexpr int DefaultPort = 22;

    const QString& Host() const { return host_; }
    void SetHost(const QString& host) { host_ = host; }
    int Port() const { return port_; }
    void SetPort(int port) { port_ = port; }
    const QString& UserName() const { return userName_; }
    void SetUserName(const QString& userName) { userName_ = userName; }
    bool SavePassword() const { return savePassword_; }
    void SetSavePassword(bool save) { savePassword_ = save; }
    const QString& Password() const { return password_; }
    void SetPassword(const QString& password) { password_ = password; }
    // As read: whether the stored password was cipher text.
    bool PasswordEncrypted() const { return passwordEncrypted_; }
    void SetPasswordEncrypted(bool encrypted) { passwordEncrypted_ = encrypted; }

    SshSettings ToSettings() const;
    // Host, port, user and password; the flags stay as they are.
    void LoadFromSettings(const SshSettings& settings);

    // "SSHHost", "SSHPort", "SSHUserName", "SSHSavePassword", "SSHPasswordEncrypted",
    // "SSHPassword", in this order. In the user settings the password is kept only when
    // SavePassword is set; in a file it is kept whenever it is non-empty.
    void Load(const LogonValues& values);
    void Save(LogonValues& values) const;

private:
    QString host_;
    int port_ = DefaultPort;
    QString userName_;
    bool savePassword_ = false;
    QString password_;
    bool passwordEncrypted_ = false;
};

} // namespace tarnwell
