/*
 * Maps registry-style key paths onto sections of an INI file, building a new TMyIniFile on
 * fileName_ for every call, so the file name is the only state an object keeps. Keys lose their
 * outer backslashes first. A subkey is any section that extends the key by a backslash, which is
 * why KeyExists, GetKeyNames and DeleteKey scan every section name. Strings are stored behind
 * "sz:" with percent-encoding and integers behind "dword:"; ReadString strips either prefix, and
 * ReadInteger and ReadBool read through it.
 */
#include "base/SettingsStore.h"

#include "base/FileDescriptor.h"
#include "base/MyIniFile.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tarnwell {

namespace {

const QString kStringPrefix = QStringLiteral("sz:");
const QString kIntegerPrefix = QStringLiteral("dword:");
const QChar kSeparator = QLatin1Char('\\');

// Strips every leading and trailing backslash, so "\Software\X\" and "Software\X" name one
// section; inner separators stay as written.
QString NormalKey(const QString& key) {
    QString normal = key;
    while (normal.startsWith(kSeparator)) {
        normal.remove(0, 1);
    }
    while (normal.endsWith(kSeparator)) {
        normal.chop(1);
    }
    return normal;
}

// Percent-encodes what the INI reader would otherwise change: '%' itself, line breaks and
// trailing blanks.
QString EncodeStoredText(const QString& text) {
    QString out;
    out.reserve(text.size());
    // keepUntil stops at the first trailing blank: for "a b \t" it is 3, so the final space and
    // tab become %20 and %09 while the inner space stays.
    qsizetype keepUntil = text.size();
    while (keepUntil > 0 &&
           (text[keepUntil - 1] == QLatin1Char(' ') || text[keepUntil - 1] == QLatin1Char('\t'))) {
        --keepUntil;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('%') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            i >= keepUntil) {
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

QString DecodeStoredText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A '%' with two hex digits after it becomes that character; any other '%' is kept as it
        // is, which EncodeStoredText never produces because it always writes '%' as %25.
        if (text[i] == QLatin1Char('%') && i + 2 < text.size()) {
            bool ok = false;
            const int code = text.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// True for the section of the key itself and for those of its subkeys.
bool IsKeyOrSubkey(const QString& section, const QString& normalKey) {
    // The separator test keeps "Software\Tarn" from matching the section "Software\Tarnwell": a
    // longer section must have a backslash right after the key's length.
    return section.compare(normalKey, Qt::CaseInsensitive) == 0 ||
           (section.size() > normalKey.size() && section.at(normalKey.size()) == kSeparator &&
            section.startsWith(normalKey, Qt::CaseInsensitive));
}

} // namespace

SettingsStore::SettingsStore() : fileName_(DefaultFileName()) {}

SettingsStore::SettingsStore(QString fileName) : fileName_(std::move(fileName)) {}

QString SettingsStore::DefaultFileName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath() + QStringLiteral("/.config");
    }
    folder += QStringLiteral("/Tarnwell");
    QDir().mkpath(folder);
    const QString fileName = folder + QStringLiteral("/settings.ini");
    // The store holds enciphered passwords: only its owner may read it. Writes keep the mode
    // of the existing file.
    if (!QFileInfo::exists(fileName)) {
        // Opened only so the file exists with mode 0600, further narrowed by the umask, before
        // anything else writes it.
        const FileDescriptor created(
            ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    }
    return fileName;
}

bool SettingsStore::KeyExists(const QString& key) const {
    const QString normal = NormalKey(key);
    const QStringList sections = TMyIniFile(fileName_).ReadSections();
    return std::any_of(sections.begin(), sections.end(),
                       [&](const QString& section) { return IsKeyOrSubkey(section, normal); });
}

bool SettingsStore::ValueExists(const QString& key, const QString& name) const {
    return TMyIniFile(fileName_).ValueExists(NormalKey(key), name);
}

QString SettingsStore::ReadString(const QString& key, const QString& name,
                                  const QString& defaultValue) const {
    const std::optional<QString> stored = TMyIniFile(fileName_).ReadValue(NormalKey(key), name);
    if (!stored) {
        return defaultValue;
    }
    if (stored->startsWith(kStringPrefix)) {
        return DecodeStoredText(stored->mid(kStringPrefix.size()));
    }
    if (stored->startsWith(kIntegerPrefix)) {
        return stored->mid(kIntegerPrefix.size());
    }
    // A value with neither prefix comes back as stored, without percent-decoding.
    return *stored;
}

void SettingsStore::WriteString(const QString& key, const QString& name, const QString& value) {
    TMyIniFile(fileName_).WriteString(NormalKey(key), name,
                                      kStringPrefix + EncodeStoredText(value));
}

int SettingsStore::ReadInteger(const QString& key, const QString& name, int defaultValue) const {
    bool ok = false;
    // An integer stored as "dword:42" reaches here as "42"; a missing value comes back empty,
    // fails toInt and gives the default.
    const int value = ReadString(key, name).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

void SettingsStore::WriteInteger(const QString& key, const QString& name, int value) {
    TMyIniFile(fileName_).WriteString(NormalKey(key), name,
                                      kIntegerPrefix + QString::number(value));
}

bool SettingsStore::ReadBool(const QString& key, const QString& name, bool defaultValue) const {
    // The default travels as 1 or 0 and comes back unchanged, so a missing value keeps it; any
    // other stored integer, such as -1, is true.
    return ReadInteger(key, name, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::WriteBool(const QString& key, const QString& name, bool value) {
    WriteInteger(key, name, value ? 1 : 0);
}

QStringList SettingsStore::GetKeyNames(const QString& key) const {
    // Because the trailing backslash is part of the prefix, key "A" gives child "B" for both "A\B"
    // and "A\B\C", listed once, while the section "A" itself is skipped.
    const QString prefix = NormalKey(key) + kSeparator;
    QStringList names;
    const QStringList sections = TMyIniFile(fileName_).ReadSections();
    for (const QString& section : sections) {
        if (!section.startsWith(prefix, Qt::CaseInsensitive)) {
            continue;
        }
        const QString child = section.mid(prefix.size()).section(kSeparator, 0, 0);
        if (!child.isEmpty() && !names.contains(child, Qt::CaseInsensitive)) {
            names.append(child);
        }
    }
    return names;
}

QStringList SettingsStore::GetValueNames(const QString& key) const {
    return TMyIniFile(fileName_).ReadSection(NormalKey(key));
}

void SettingsStore::DeleteKey(const QString& key) {
    const QString normal = NormalKey(key);
    TMyIniFile ini(fileName_);
    const QStringList sections = ini.ReadSections();
    // Every section at or below the key is erased, working from a list taken before the first
    // erase.
    for (const QString& section : sections) {
        if (IsKeyOrSubkey(section, normal)) {
            ini.EraseSection(section);
        }
    }
}

void SettingsStore::DeleteValue(const QString& key, const QString& name) {
    TMyIniFile(fileName_).DeleteKey(NormalKey(key), name);
}

void WriteRegString(const QString& key, const QString& name, const QString& value) {
    SettingsStore().WriteString(key, name, value);
}

QString ReadRegString(const QString& key, const QString& name) {
    SettingsStore registry;
    // A first read of a missing value writes it as an empty string, so the key and the value exist
    // in the file afterwards.
    if (!registry.ValueExists(key, name)) {
        registry.WriteString(key, name, QString());
        return QString();
    }
    return registry.ReadString(key, name);
}

} // namespace tarnwell
