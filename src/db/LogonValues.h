#pragma once

#include "base/MyIniFile.h"
#include "base/SettingsStore.h"

#include <QString>

namespace tarnwell {

// The named values of one stored logon: a remembered logon's key of the user settings, or a
// logon section of an INI file. Logon options read and write their fields through it, so each
// field is handled once for both places; the few places where the two differ ask IsRegistry.
class LogonValues {
public:
    virtual ~LogonValues() = default;

    virtual bool IsRegistry() const = 0;
    // The file that holds the values.
    virtual QString FileName() const = 0;
    virtual bool Exists(const QString& name) const = 0;
    // A missing value reads as the default.
    virtual QString ReadString(const QString& name, const QString& defaultValue) const = 0;
    virtual int ReadInteger(const QString& name, int defaultValue) const = 0;
    virtual bool ReadBool(const QString& name, bool defaultValue) const = 0;
    virtual void WriteString(const QString& name, const QString& value) = 0;
    virtual void WriteInteger(const QString& name, int value) = 0;
    virtual void WriteBool(const QString& name, bool value) = 0;

    // A password pair: the flag says whether the value is cipher text.
    struct StoredPassword {
        QString Plain;
        bool Encrypted = false;
    };
    // The flag defaults to false; a non-empty value under a set flag is deciphered (a damaged
    // one fails with the cipher's message). An empty value under a set flag is looked up in the
    // keyring, where the place has one.
    StoredPassword ReadPassword(const QString& flagName, const QString& valueName) const;
    // Writes the flag as true and the value as cipher text, or empty when the password is empty
    // or is not to be kept. Where the place has a keyring that takes the password, the value is
    // written empty as well, so no cipher text of it stays in the file.
    void WritePassword(const QString& flagName, const QString& valueName, const QString& plain,
                       bool keep);

protected:
    // The keyring's key of a password value, or empty where passwords are not kept in the
    // keyring.
    virtual QString KeyringKey(const QString& valueName) const;

private:
    // True when the stored pair already holds this cipher text, so rewriting it would change
    // nothing but the letter case of its hexadecimal digits.
    bool HoldsPassword(const QString& flagName, const QString& valueName,
                       const QString& cipherText) const;
};

// A key of the user settings store.
class SettingsLogonValues : public LogonValues {
public:
    explicit SettingsLogonValues(QString key);

    bool IsRegistry() const override { return true; }
    QString FileName() const override { return registry_.FileName(); }
    bool Exists(const QString& name) const override;
    QString ReadString(const QString& name, const QString& defaultValue) const override;
    int ReadInteger(const QString& name, int defaultValue) const override;
    bool ReadBool(const QString& name, bool defaultValue) const override;
    void WriteString(const QString& name, const QString& value) override;
    void WriteInteger(const QString& name, int value) override;
    void WriteBool(const QString& name, bool value) override;

protected:
    QString KeyringKey(const QString& valueName) const override;

private:
    SettingsStore registry_;
    QString key_;
};

// A section of an INI file. A write leaves a key alone when it already reads back as the value
// being written, so saving a file made elsewhere (quoted values, "-1" for true, lowercase
// cipher text) changes only the lines of values that really changed.
class IniLogonValues : public LogonValues {
public:
    IniLogonValues(const QString& fileName, QString section);

    bool IsRegistry() const override { return false; }
    QString FileName() const override { return ini_.FileName(); }
    bool Exists(const QString& name) const override;
    QString ReadString(const QString& name, const QString& defaultValue) const override;
    int ReadInteger(const QString& name, int defaultValue) const override;
    bool ReadBool(const QString& name, bool defaultValue) const override;
    void WriteString(const QString& name, const QString& value) override;
    void WriteInteger(const QString& name, int value) override;
    void WriteBool(const QString& name, bool value) override;

private:
    TMyIniFile ini_;
    QString section_;
};

// Files that hold cipher text of passwords are created readable by their owner only; an existing
// file keeps its mode.
void CreatePrivateFile(const QString& fileName);

} // namespace tarnwell
