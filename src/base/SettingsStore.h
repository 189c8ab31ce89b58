#pragma once

#include <QString>
#include <QStringList>

namespace tarnwell {

// The per-user settings store that stands in for the current user's registry hive. Keys keep
// their registry paths ("Software\Bramlock\Tarnwell"), names and value kinds (string or
// integer); names are compared without regard to case. The store is an INI file whose
// sections are the key paths; values are written "sz:" + text (with '%', CR, LF and trailing
// blanks percent-encoded, so every text survives) or "dword:" + decimal integer.
class SettingsStore {
public:
    // The store of the current user: $XDG_CONFIG_HOME/Tarnwell/settings.ini.
    SettingsStore();
    explicit SettingsStore(QString fileName);

    static QString DefaultFileName();
    const QString& FileName() const { return fileName_; }

    bool KeyExists(const QString& key) const;
    bool ValueExists(const QString& key, const QString& name) const;

    // A missing value reads as the default; an integer value reads as its decimal text.
    QString ReadString(const QString& key, const QString& name,
                       const QString& defaultValue = QString()) const;
    void WriteString(const QString& key, const QString& name, const QString& value);
    // A missing value or a text that is not an integer reads as the default.
    int ReadInteger(const QString& key, const QString& name, int defaultValue) const;
    void WriteInteger(const QString& key, const QString& name, int value);
    // Booleans are integers, non-zero meaning true.
    bool ReadBool(const QString& key, const QString& name, bool defaultValue) const;
    void WriteBool(const QString& key, const QString& name, bool value);

    // Direct subkeys of the key, in the order they were first written.
    QStringList GetKeyNames(const QString& key) const;
    QStringList GetValueNames(const QString& key) const;
    // Removes the key with its values and all its subkeys.
    void DeleteKey(const QString& key);
    void DeleteValue(const QString& key, const QString& name);

private:
    QString fileName_;
};

// Writes a string value of the current user's settings, creating the key when missing.
void WriteRegString(const QString& key, const QString& name, const QString& value);
// Reads a string value of the current user's settings; a value that does not exist is
// written as an empty string and read as empty text.
QString ReadRegString(const QString& key, const QString& name);

// The product's key.
inline const QString& ProductRegistryKey() {
    static const QString key = QStringLiteral("Software\\Bramlock\\Tarnwell");
    return key;
}

} // namespace tarnwell
