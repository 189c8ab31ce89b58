/*
 * Moves the SSH part of a logon between this option, a SshSettings value and stored logon values
 * under the SSH* keys. Load and Save cover host, port, user name, the save-password flag and the
 * password; ToSettings and LoadFromSettings copy only host, port, user name and password, leaving
 * the flag and the stored password's encrypted state untouched.
 */
#include "db/SSHConnectionOption.h"

#include "db/LogonValues.h"

namespace tarnwell {

namespace {

// Load and Save both use these key names, so renaming one stops earlier stored logons from loading
// that value.
const QString kHost = QStringLiteral("SSHHost");
const QString kPort = QStringLiteral("SSHPort");
const QString kUserName = QStringLiteral("SSHUserName");
const QString kSavePassword = QStringLiteral("SSHSavePassword");
const QString kPasswordEncrypted = QStringLiteral("SSHPasswordEncrypted");
const QString kPassword = QStringLiteral("SSHPassword");

} // namespace

SshSettings TSSHConnectionOption::ToSettings() const {
    return SshSettings{host_, port_, userName_, password_};
}

void TSSHConnectionOption::LoadFromSettings(const SshSettings& settings) {
    host_ = settings.Host;
    port_ = settings.Port;
    userName_ = settings.UserName;
    password_ = settings.Password;
}

void TSSHConnectionOption::Load(const LogonValues& values) {
    host_ = values.ReadString(kHost, QString());
    // A logon stored without a port gets DefaultPort rather than zero.
    port_ = values.ReadInteger(kPort, DefaultPort);
    userName_ = values.ReadString(kUserName, QString());
    savePassword_ = values.ReadBool(kSavePassword, false);
    // The password is read from either key: Plain becomes the password and Encrypted is kept
    // alongside it.
    const LogonValues::StoredPassword password = values.ReadPassword(kPasswordEncrypted, kPassword);
    password_ = password.Plain;
    passwordEncrypted_ = password.Encrypted;
}

void TSSHConnectionOption::Save(LogonValues& values) const {
    values.WriteString(kHost, host_);
    values.WriteInteger(kPort, port_);
    values.WriteString(kUserName, userName_);
    values.WriteBool(kSavePassword, savePassword_);
    // A session file must carry the password to run unattended, whatever the flag says.
    values.WritePassword(kPasswordEncrypted, kPassword, password_,
                         savePassword_ || !values.IsRegistry());
}

} // namespace tarnwell
