#pragma once

#include <QString>
#include <QStringList>

namespace tarnwell {

// An INI file read and written with the rules of the Windows profile-file functions, so that
// session files made on Windows load and stay intact:
// - a line "[name]" opens a section; "key=value" lines follow. Section and key names are found
//   without regard to case, and the first matching section and key win. Lines before any section,
//   comment lines starting with ';' and lines without '=' are not keys. Blanks around section
//   names, key names and values are dropped.
// - reading removes one pair of enclosing single or double quotes from a value; a missing file,
//   section or key reads as the default, never as an error.
// - writing updates a key where it stands and keeps every other line as it was; a new key goes
//   after the last key of its section, a new section at the end of the file. The file keeps its
//   encoding (a new file is UTF-8 without BOM); lines end in CR LF. Values are written as given.
// Every operation works on the file as it is on disk at that moment.
class TMyIniFile {
public:
    // The longest value ReadString returns; longer values are cut to this length.
    static constexpr qsizetype MaxValueLength = 307200;
    // The longest value ReadShortString returns, the limit of the platform's own reader.
    static constexpr qsizetype MaxShortValueLength = 2047;

    explicit TMyIniFile(QString fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    QString ReadShortString(const QString& section, const QString& key,
                            const QString& defaultValue) const;
    // Decimal, or hexadecimal after "0x" or "$"; the default when the value is not an integer.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // True for any non-zero integer; the default when the value is not an integer.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Writes fail with "Unable to write to <file name>" when the file cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // "1" or "0".
    void WriteBool(const QString& section, const QString& key, bool value);

    // Section names in file order.
    QStringList ReadSections() const;
    // Key names of the section in file order.
    QStringList ReadSection(const QString& section) const;
    // True when the file has a line opening the section, even one without keys.
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // Removes every section of that name with all its lines.
    void EraseSection(const QString& section);
    // Removes every line of the key in the section.
    void DeleteKey(const QString& section, const QString& key);

private:
    QString ReadLimited(const QString& section, const QString& key, const QString& defaultValue,
                        qsizetype limit) const;

    QString fileName_;
};

} // namespace tarnwell
