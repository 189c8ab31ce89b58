/*
 * Reads and edits an INI file line by line, keeping each line's text beside its parsed kind, name
 * and value. Document holds both lists and does all searching and editing. TMyIniFile loads it
 * lazily for reads and caches it; each write reloads the file from disk, edits that fresh
 * Document, saves it at once and keeps it for later reads. A missing file reads as empty; an
 * unreadable one is empty for reads but an error for writes.
 */
#include "base/MyIniFile.h"

#include "base/Exception.h"
#include "base/TextFile.h"
#include "base/TextHelpers.h"

#include <atomic>
#include <optional>
#include <QFileInfo>
#include <QList>
#include <utility>

namespace tarnwell {

namespace {

struct IniLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QString name;  // section or key name without the blanks around it
    QString value; // key value without the blanks around it, quotes still on
};

IniLine ParseLine(const QString& line) {
    IniLine parsed;
    const QString trimmed = line.trimmed();
    // A line starting with '[' is a section only if a ']' follows: "[]" is a section with an empty
    // name, text after ']' is ignored, and "[a" is neither section nor key.
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            parsed.kind = IniLine::Kind::Section;
            parsed.name = trimmed.mid(1, close - 1).trimmed();
        }
        return parsed;
    }
    if (trimmed.startsWith(u';')) {
        return parsed;
    }
    // Split at the first '=': "a = b=c" gives name "a" and value "b=c", and "=x" is a key with an
    // empty name. Key lines before any section are parsed but never found, since lookups search
    // only inside sections.
    const qsizetype separator = trimmed.indexOf(u'=');
    if (separator >= 0) {
        parsed.kind = IniLine::Kind::Key;
        parsed.name = trimmed.left(separator).trimmed();
        parsed.value = trimmed.mid(separator + 1).trimmed();
    }
    return parsed;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString StripQuotes(const QString& value) {
    // Only matching outer quotes of the same kind are removed: double-quoted ab gives ab, two
    // quotes alone give an empty value, and a lone quote character or mismatched quotes stay
    // unchanged.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

[[noreturn]] void ThrowWriteError(const QString& fileName) {
    throw Exception(QStringLiteral("Unable to write to %1").arg(fileName));
}

std::atomic<quint64> parseCount{0};

} // namespace

// The lines of one INI file as read from disk, each with its parsed meaning.
class TMyIniFile::Document {
public:
    // The lines of a section: its header and the lines up to the next header.
    struct Section {
        // Index of the section's header line and one past its last line, which is the next header
        // or the line count; -1 for both when not found.
        qsizetype header = -1;
        qsizetype end = -1;
        bool Found() const { return header >= 0; }
    };

    Document() = default;

    // A missing file reads as empty; nullptr for one that exists but cannot be read.
    static std::unique_ptr<Document> Load(const QString& fileName) {
        if (!QFileInfo::exists(fileName)) {
            return std::make_unique<Document>();
        }
        ++parseCount;
        try {
            return std::make_unique<Document>(ReadTextFile(fileName));
        } catch (const InOutError&) {
            return nullptr;
        }
    }

    // lines_ and parsed_ stay the same length with matching indexes; every edit goes through
    // Insert, Replace or Remove to keep that.
    explicit Document(TextFileContent content)
        : lines_(SplitLines(content.Text)), encoding_(content.Encoding) {
        parsed_.reserve(lines_.size());
        for (const QString& line : std::as_const(lines_)) {
            parsed_.append(ParseLine(line));
        }
    }

    // Every line, the last included, ends in CR LF, and the file is written in the encoding it was
    // read with.
    void Save(const QString& fileName) const {
        QString text;
        for (const QString& line : lines_) {
            text += line;
            text += u"\r\n";
        }
        try {
            WriteTextFile(fileName, text, encoding_);
        } catch (const InOutError&) {
            ThrowWriteError(fileName);
        }
    }

    Section FindSection(const QString& name, qsizetype from = 0) const {
        for (qsizetype i = from; i < parsed_.size(); ++i) {
            if (parsed_.at(i).kind == IniLine::Kind::Section &&
                SameName(parsed_.at(i).name, name)) {
                qsizetype end = i + 1;
                // Example: lines "[a]", "x=1", ";c", "[b]" give FindSection("A") = {0, 3};
                // comments and blank lines belong to the section before them.
                while (end < parsed_.size() && parsed_.at(end).kind != IniLine::Kind::Section) {
                    ++end;
                }
                return {i, end};
            }
        }
        return {};
    }

    qsizetype FindKey(const Section& section, const QString& key) const {
        for (qsizetype i = section.header + 1; i < section.end; ++i) {
            if (IsKey(i, key)) {
                return i;
            }
        }
        return -1;
    }

    std::optional<QString> RawValue(const QString& section, const QString& key) const {
        const Section found = FindSection(section);
        if (!found.Found()) {
            return std::nullopt;
        }
        const qsizetype index = FindKey(found, key);
        if (index < 0) {
            return std::nullopt;
        }
        return parsed_.at(index).value;
    }

    QStringList Names(IniLine::Kind kind, qsizetype from, qsizetype to) const {
        QStringList names;
        for (qsizetype i = from; i < to; ++i) {
            if (parsed_.at(i).kind == kind) {
                names.append(parsed_.at(i).name);
            }
        }
        return names;
    }

    qsizetype LineCount() const { return lines_.size(); }

    void SetValue(const QString& section, const QString& key, const QString& value) {
        const Section found = FindSection(section);
        if (!found.Found()) {
            Insert(lines_.size(), u'[' + section + u']');
            Insert(lines_.size(), key + u'=' + value);
            return;
        }
        qsizetype lastKey = found.header;
        for (qsizetype i = found.header + 1; i < found.end; ++i) {
            if (IsKey(i, key)) {
                // The key keeps the spelling it has in the file.
                Replace(i, parsed_.at(i).name + u'=' + value);
                return;
            }
            if (parsed_.at(i).kind == IniLine::Kind::Key) {
                lastKey = i;
            }
        }
        // After the last key, not at the section end: with "[s]", "a=1", a blank line, "[t]",
        // lastKey is 1 and the new key goes to index 2, ahead of the blank line. A section with no
        // keys gets it right after the header.
        Insert(lastKey + 1, key + u'=' + value);
    }

    // True when something was removed.
    bool RemoveSections(const QString& name) {
        bool removed = false;
        for (Section found = FindSection(name); found.Found();
             found = FindSection(name, found.header)) {
            Remove(found.header, found.end);
            removed = true;
        }
        return removed;
    }

    // True when something was removed.
    bool RemoveKey(const QString& section, const QString& key) {
        const Section found = FindSection(section);
        if (!found.Found()) {
            return false;
        }
        bool removed = false;
        // Walking backwards keeps the indexes still to visit valid after a removal, so found.end
        // needs no update.
        for (qsizetype i = found.end - 1; i > found.header; --i) {
            if (IsKey(i, key)) {
                Remove(i, i + 1);
                removed = true;
            }
        }
        return removed;
    }

private:
    bool IsKey(qsizetype index, const QString& key) const {
        return parsed_.at(index).kind == IniLine::Kind::Key &&
               SameName(parsed_.at(index).name, key);
    }

    void Insert(qsizetype index, const QString& line) {
        lines_.insert(index, line);
        parsed_.insert(index, ParseLine(line));
    }

    void Replace(qsizetype index, const QString& line) {
        lines_[index] = line;
        parsed_[index] = ParseLine(line);
    }

    void Remove(qsizetype from, qsizetype to) {
        lines_.remove(from, to - from);
        parsed_.remove(from, to - from);
    }

    QStringList lines_;
    QList<IniLine> parsed_;
    // Files Tarnwell creates are UTF-8 without BOM.
    TextEncoding encoding_ = TextEncoding::Utf8;
};

TMyIniFile::TMyIniFile(QString fileName) : fileName_(std::move(fileName)) {}
// Defined here, where Document is complete, since destroying or replacing the unique_ptr needs its
// full type.
TMyIniFile::~TMyIniFile() = default;
TMyIniFile::TMyIniFile(TMyIniFile&&) noexcept = default;
TMyIniFile& TMyIniFile::operator=(TMyIniFile&&) noexcept = default;

quint64 TMyIniFile::ParseCount() {
    return parseCount.load();
}

const TMyIniFile::Document& TMyIniFile::Parsed() const {
    // Loaded once per object; an unreadable file is cached as empty and not retried by this
    // object.
    if (!document_) {
        document_ = Document::Load(fileName_);
        if (!document_) {
            document_ = std::make_unique<Document>(); // an unreadable file reads as empty
        }
    }
    return *document_;
}

TMyIniFile::Document& TMyIniFile::ForWriting() {
    // A write starts from the file as it is on disk, so it never drops a line that someone else
    // wrote since this object read the file; its result then serves the reads that follow.
    std::unique_ptr<Document> current = Document::Load(fileName_);
    if (!current) {
        ThrowWriteError(fileName_);
    }
    // The fresh document replaces the cached one before it is changed; if the save then fails,
    // Commit drops it.
    document_ = std::move(current);
    return *document_;
}

void TMyIniFile::Commit(const Document& document) {
    try {
        document.Save(fileName_);
    } catch (...) {
        // The change never reached the file: later reads must not see it.
        document_.reset();
        throw;
    }
}

std::optional<QString> TMyIniFile::ReadValue(const QString& section, const QString& key,
                                             qsizetype limit) const {
    const std::optional<QString> value = Parsed().RawValue(section, key);
    if (!value) {
        return std::nullopt;
    }
    // Quotes are removed before the cut: a quoted value of six letters with a limit of 3 gives its
    // first three letters.
    return StripQuotes(*value).left(limit);
}

QString TMyIniFile::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    return ReadValue(section, key, MaxValueLength).value_or(defaultValue);
}

QString TMyIniFile::ReadShortString(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
    return ReadValue(section, key, MaxShortValueLength).value_or(defaultValue);
}

int TMyIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    // The text passes through ReadShortString, so at most 2047 characters are parsed; a missing
    // key yields an empty string, and the default is used when ReadIntegerText returns nothing.
    return ReadIntegerText(ReadShortString(section, key, QString())).value_or(defaultValue);
}

bool TMyIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    // The default travels as 1 or 0, so a missing key or a non-integer value gives back
    // defaultValue.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TMyIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Document& document = ForWriting();
    // Reading drops one pair of enclosing quotes; a value that has them of its own (a list of
    // one quoted name, say) gets another pair, so that it reads back as it was written.
    document.SetValue(section, key,
                      StripQuotes(value).size() != value.size() ? u'"' + value + u'"' : value);
    // The change is on disk before WriteString returns; WriteInteger and WriteBool go through here
    // too, so each write reads and rewrites the whole file.
    Commit(document);
}

void TMyIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TMyIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TMyIniFile::ReadSections() const {
    const Document& document = Parsed();
    return document.Names(IniLine::Kind::Section, 0, document.LineCount());
}

QStringList TMyIniFile::ReadSection(const QString& section) const {
    const Document& document = Parsed();
    const Document::Section found = document.FindSection(section);
    if (!found.Found()) {
        return {};
    }
    // Only the first section of that name is listed, and a key repeated in it appears each time.
    return document.Names(IniLine::Kind::Key, found.header + 1, found.end);
}

bool TMyIniFile::SectionExists(const QString& section) const {
    return Parsed().FindSection(section).Found();
}

bool TMyIniFile::ValueExists(const QString& section, const QString& key) const {
    return Parsed().RawValue(section, key).has_value();
}

void TMyIniFile::EraseSection(const QString& section) {
    Document& document = ForWriting();
    // Nothing is saved when nothing matched, though the cached document is still refreshed from
    // disk.
    if (document.RemoveSections(section)) {
        Commit(document);
    }
}

void TMyIniFile::DeleteKey(const QString& section, const QString& key) {
    Document& document = ForWriting();
    if (document.RemoveKey(section, key)) {
        Commit(document);
    }
}

} // namespace tarnwell
