#pragma once

#include <memory>
#include <optional>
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
// An object parses the file once, at its first read, and answers every later read from that
// parse, so loading many keys reads the file once. A write reads the file as it is on disk,
// changes it and writes it back at once; the reads after it see that result. A change made by
// anyone else after the last read or write is seen by a new object.
class TMyIniFile {
public:
    // The longest value ReadString returns; longer values are cut to this length.
    static constexpr qsizetype MaxValueLength = 307200;
    // The longest value ReadShortString returns, the limit of the platform's own reader.
    static constexpr qsizetype MaxShortValueLength = 2047;

    explicit TMyIniFile(QString fileName);
    ~TMyIniFile();
    TMyIniFile(TMyIniFile&&) noexcept;
    TMyIniFile& operator=(TMyIniFile&&) noexcept;

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    QString ReadShortString(const QString& section, const QString& key,
                            const QString& defaultValue) const;
    // The value with its quotes removed, cut to the limit; nothing when the key is missing.
    std::optional<QString> ReadValue(const QString& section, const QString& key,
                                     qsizetype limit = MaxValueLength) const;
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

    // How many times any object has read and parsed a file since the program started; lets
    // callers check that a load parses its file once.
    static quint64 ParseCount();

private:
    class Document;
    // The parsed file, read at the first call.
    const Document& Parsed() const;
    // The file parsed afresh for a change; fails when an existing file cannot be read, so that
    // a write never replaces a file it could not read.
    Document& ForWriting();
    // Saves the changed document; a failed save forgets it.
    void Commit(const Document& document);

    QString fileName_;
    mutable std::unique_ptr<Document> document_;
};

} // namespace tarnwell
