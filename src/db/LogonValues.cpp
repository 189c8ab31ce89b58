/*
 * Reads and writes a logon's values in one of two stores: the user settings under a logon key, or
 * a section of an INI file. Passwords go to the desktop keyring when the store gives a keyring key
 * and a keyring takes them; otherwise they are kept as cipher text under a flag. Only the settings
 * store gives a keyring key, so INI sections always hold cipher text. The INI writers skip a write
 * when the same value is already stored, and CreatePrivateFile makes sure a store's file exists
 * with owner-only permissions before it is written.
 */
#include "db/LogonValues.h"

#include "base/TextHelpers.h"
#include "db/Keyring.h"
#include "db/PasswordCipher.h"

#include <QFile>

namespace tarnwell {

LogonValues::StoredPassword LogonValues::ReadPassword(const QString& flagName,
                                                      const QString& valueName) const {
    StoredPassword password;
    password.Encrypted = ReadBool(flagName, false);
    password.Plain = ReadString(valueName, QString());
    // Three cases: flag and text decrypt the text; flag without text asks the keyring; no flag
    // means the text was stored plain and is returned as it is.
    if (password.Encrypted && !password.Plain.isEmpty()) {
        password.Plain = DecryptPassword(password.Plain);
    } else if (password.Encrypted) {
        // Cipher text in the file wins over the keyring: it was written while no keyring ran.
        const QString key = KeyringKey(valueName);
        if (!key.isEmpty()) {
            // No keyring or no entry gives an empty password.
            password.Plain = Keyring::Read(key).value_or(QString());
        }
    }
    return password;
}

void LogonValues::WritePassword(const QString& flagName, const QString& valueName,
                                const QString& plain, bool keep) {
    const QString key = KeyringKey(valueName);
    if (!key.isEmpty()) {
        // In the keyring case the flag is set and the value is emptied, which is exactly what
        // ReadPassword takes as "ask the keyring".
        if (keep && !plain.isEmpty() && Keyring::Write(key, plain)) {
            WriteBool(flagName, true);
            WriteString(valueName, QString());
            return;
        }
        // A password no longer kept, or kept as cipher text, leaves no older copy behind.
        Keyring::Remove(key);
    }
    // An empty cipher text, when the password is not kept or is empty, clears the stored value.
    const QString cipherText = keep && !plain.isEmpty() ? EncryptPassword(plain) : QString();
    // Decided before the flag is written: a plain value under a false flag must be rewritten.
    const bool unchanged = HoldsPassword(flagName, valueName, cipherText);
    WriteBool(flagName, true);
    if (!unchanged) {
        WriteString(valueName, cipherText);
    }
}

bool LogonValues::HoldsPassword(const QString& flagName, const QString& valueName,
                                const QString& cipherText) const {
    // A missing value is never held, so it is written. An empty wanted value counts as held when
    // the stored one is empty, whatever the flag. Otherwise both the flag and the text (case
    // ignored) must match, so stored "ABC" under a false flag is rewritten.
    if (!Exists(valueName)) {
        return false;
    }
    const QString stored = ReadString(valueName, QString());
    if (cipherText.isEmpty()) {
        return stored.isEmpty();
    }
    return ReadBool(flagName, false) && stored.compare(cipherText, Qt::CaseInsensitive) == 0;
}

QString LogonValues::KeyringKey(const QString& /*valueName*/) const {
    // No keyring key: the password always stays in this store.
    return QString();
}

SettingsLogonValues::SettingsLogonValues(QString key) : key_(std::move(key)) {}

QString SettingsLogonValues::KeyringKey(const QString& valueName) const {
    // For example the logon key "...\PostgresList\prod" and "Password" give
    // "...\PostgresList\prod\Password".
    return key_ + QLatin1Char('\\') + valueName;
}

bool SettingsLogonValues::Exists(const QString& name) const {
    return registry_.ValueExists(key_, name);
}

QString SettingsLogonValues::ReadString(const QString& name, const QString& defaultValue) const {
    return registry_.ReadString(key_, name, defaultValue);
}

int SettingsLogonValues::ReadInteger(const QString& name, int defaultValue) const {
    return registry_.ReadInteger(key_, name, defaultValue);
}

bool SettingsLogonValues::ReadBool(const QString& name, bool defaultValue) const {
    return registry_.ReadBool(key_, name, defaultValue);
}

void SettingsLogonValues::WriteString(const QString& name, const QString& value) {
    registry_.WriteString(key_, name, value);
}

void SettingsLogonValues::WriteInteger(const QString& name, int value) {
    registry_.WriteInteger(key_, name, value);
}

void SettingsLogonValues::WriteBool(const QString& name, bool value) {
    registry_.WriteBool(key_, name, value);
}

IniLogonValues::IniLogonValues(const QString& fileName, QString section)
    : ini_(fileName), section_(std::move(section)) {}

bool IniLogonValues::Exists(const QString& name) const {
    return ini_.ValueExists(section_, name);
}

QString IniLogonValues::ReadString(const QString& name, const QString& defaultValue) const {
    return ini_.ReadString(section_, name, defaultValue);
}

int IniLogonValues::ReadInteger(const QString& name, int defaultValue) const {
    return ini_.ReadInteger(section_, name, defaultValue);
}

bool IniLogonValues::ReadBool(const QString& name, bool defaultValue) const {
    return ini_.ReadBool(section_, name, defaultValue);
}

void IniLogonValues::WriteString(const QString& name, const QString& value) {
    // The write is skipped when the same text is already stored.
    if (Exists(name) && ReadString(name, QString()) == value) {
        return;
    }
    ini_.WriteString(section_, name, value);
}

void IniLogonValues::WriteInteger(const QString& name, int value) {
    // Compared as integers, so a stored "05" counts as 5 and is not rewritten.
    if (Exists(name) && ReadIntegerText(ReadString(name, QString())) == value) {
        return;
    }
    ini_.WriteInteger(section_, name, value);
}

void IniLogonValues::WriteBool(const QString& name, bool value) {
    // Any non-zero integer reads as true, so "-1" stays when true is written.
    const std::optional<int> stored =
        Exists(name) ? ReadIntegerText(ReadString(name, QString())) : std::nullopt;
    if (stored && (*stored != 0) == value) {
        return;
    }
    ini_.WriteBool(section_, name, value);
}

void CreatePrivateFile(const QString& fileName) {
    QFile file(fileName);
    // NewOnly fails for an existing file, which keeps its mode; a failure to create is left to
    // the write that follows, which reports it with its own message.
    static_cast<void>(file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

} // namespace tarnwell
