#pragma once

#include "base/MyIniFile.h"
#include "base/TextHelpers.h"
#include "session/DataConvertModel.h"
#include "session/SessionFileFrame.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <type_traits>
#include <utility>

namespace tarnwell {

// How a boolean is written: "1"/"0" for the flags of the option blocks, "-1"/"0" for the flags
// inside list entries. Reading accepts either, and "True"/"False".
enum class BoolForm { OneZero, MinusOneZero };

// Splits a stored list: the whole value is trimmed and cut at every separator; the pieces stay
// as they are and the rest after the last separator is always an entry.
QStringList SplitStoredList(const QString& value, QChar separator);

// The fields of one option block, each declared once with its key, its type, its default and its
// rules; saving, loading, comparing and describing the block follow from the table.
//
//     static const OptionFields<TMyOptions> fields = OptionFields<TMyOptions>()
//         .Integer(u"ErrorsToAllow"_s, &TMyOptions::ErrorsToAllow, 50)
//         .Text(u"SourceSchema"_s, &TMyOptions::Schema).Legacy(u"Schema"_s);
//
// Fields are saved and loaded in declaration order. The modifiers after a field change that
// field: Legacy (keys read in turn while the value read is empty), Short (read at most the
// platform reader's 2,047 characters), WriteIf (the key is written only when the condition
// holds; loading still reads it), NotStored (compared but never in the file), NotCompared,
// NotDescribed, SameBy (a comparison of its own).
template <class Block> class OptionFields {
public:
    // Stored text of the field: nothing when the key is missing.
    using Stored = std::optional<QString>;

    OptionFields& Text(QString key, QString Block::*member, QString defaultValue = QString()) {
        return Add(
            std::move(key), [member](const Block& b) { return b.*member; },
            [member, defaultValue](Block& b, const Stored& s) {
                b.*member = s.value_or(defaultValue);
            },
            Equal(member), [member](const Block& b) { return b.*member; });
    }

    // Text that may hold line breaks: every CR LF is stored as "{<br>}".
    OptionFields& MultiLineText(QString key, QString Block::*member) {
        return Add(
            std::move(key), [member](const Block& b) { return EncodeLineBreaks(b.*member); },
            [member](Block& b, const Stored& s) {
                b.*member = DecodeLineBreaks(s.value_or(QString()));
            },
            Equal(member), [member](const Block& b) { return b.*member; });
    }

    // Decimal; the default when the stored text is missing or not an integer.
    OptionFields& Integer(QString key, int Block::*member, int defaultValue = 0) {
        Add(
            std::move(key), [member](const Block& b) { return QString::number(b.*member); },
            [member, defaultValue](Block& b, const Stored& s) {
                b.*member = ReadIntegerText(s.value_or(QString())).value_or(defaultValue);
            },
            Equal(member), [member](const Block& b) { return QString::number(b.*member); });
        return Short();
    }

    // Any integer (non-zero is true) or "True"/"False"; the default for anything else.
    OptionFields& Bool(QString key, bool Block::*member, bool defaultValue = false,
                       BoolForm form = BoolForm::OneZero) {
        return Add(
            std::move(key),
            [member, form](const Block& b) { return BoolStoredText(b.*member, form); },
            [member, defaultValue](Block& b, const Stored& s) {
                b.*member = s ? ReadBoolText(*s, defaultValue) : defaultValue;
            },
            Equal(member), [member](const Block& b) { return BoolFlagText(b.*member); });
    }

    // Entries joined by the separator. An empty stored value leaves the list as it is.
    OptionFields& List(QString key, QStringList Block::*member, QChar separator = u'|') {
        return Add(
            std::move(key),
            [member, separator](const Block& b) { return (b.*member).join(separator); },
            [member, separator](Block& b, const Stored& s) {
                if (s && !s->trimmed().isEmpty()) {
                    b.*member = SplitStoredList(*s, separator);
                }
            },
            Equal(member),
            [member, separator](const Block& b) { return (b.*member).join(separator); });
    }

    // Comma text: an entry with a blank, a comma, a quote or a control character is quoted;
    // on reading, unquoted blanks also separate entries.
    OptionFields& CommaList(QString key, QStringList Block::*member) {
        return Add(
            std::move(key), [member](const Block& b) { return ToCommaText(b.*member); },
            [member](Block& b, const Stored& s) {
                b.*member = FromCommaText(s.value_or(QString()));
            },
            Equal(member), [member](const Block& b) { return ToCommaText(b.*member); });
    }

    // A field whose stored form is the block's own: write gives the text to store, read takes
    // the stored text (nothing when missing), same compares two blocks.
    OptionFields& Custom(QString key, std::function<QString(const Block&)> write,
                         std::function<void(Block&, const Stored&)> read,
                         std::function<bool(const Block&, const Block&)> same) {
        auto describe = write;
        return Add(std::move(key), std::move(write), std::move(read), std::move(same),
                   std::move(describe));
    }

    // An owned option block whose keys go into the same section at this place of the order.
    // The member is the block itself or a pointer owning it.
    template <class Member> OptionFields& Part(Member Block::*member) {
        Field field;
        field.save = [member](const Block& b, TMyIniFile& ini, const QString& section) {
            PartOf(b.*member).SaveToIni(ini, section);
        };
        field.load = [member](Block& b, const TMyIniFile& ini, const QString& section) {
            PartOf(b.*member).LoadFromIni(ini, section);
        };
        field.same = [member](const Block& a, const Block& b) {
            return PartOf(a.*member).SameAs(PartOf(b.*member));
        };
        field.described = false;
        fields_.append(std::move(field));
        return *this;
    }

    OptionFields& Legacy(QString key) {
        Last().legacyKeys.append(std::move(key));
        return *this;
    }
    OptionFields& Short() {
        Last().limit = TMyIniFile::MaxShortValueLength;
        return *this;
    }
    OptionFields& WriteIf(std::function<bool(const Block&)> condition) {
        Last().writeIf = std::move(condition);
        return *this;
    }
    OptionFields& NotStored() {
        Last().stored = false;
        return *this;
    }
    OptionFields& NotCompared() {
        Last().same = nullptr;
        return *this;
    }
    OptionFields& NotDescribed() {
        Last().described = false;
        return *this;
    }
    OptionFields& SameBy(std::function<bool(const Block&, const Block&)> same) {
        Last().same = std::move(same);
        return *this;
    }

    void Save(const Block& block, TMyIniFile& ini, const QString& section) const {
        for (const Field& field : fields_) {
            if (field.save) {
                field.save(block, ini, section);
            } else if (field.stored && (!field.writeIf || field.writeIf(block))) {
                ini.WriteString(section, field.key, field.write(block));
            }
        }
    }

    void Load(Block& block, const TMyIniFile& ini, const QString& section) const {
        for (const Field& field : fields_) {
            if (field.load) {
                field.load(block, ini, section);
            } else if (field.stored) {
                Stored value = ini.ReadValue(section, field.key, field.limit);
                for (const QString& legacy : field.legacyKeys) {
                    if (value && !value->isEmpty()) {
                        break;
                    }
                    // A legacy key only replaces what the key gave when it is there itself.
                    if (Stored older = ini.ReadValue(section, legacy, field.limit)) {
                        value = std::move(older);
                    }
                }
                field.read(block, value);
            }
        }
    }

    bool Same(const Block& a, const Block& b) const {
        for (const Field& field : fields_) {
            if (field.same && !field.same(a, b)) {
                return false;
            }
        }
        return true;
    }

    // "Key: value" of every described field, joined by ", ".
    QString Describe(const Block& block) const {
        QStringList parts;
        for (const Field& field : fields_) {
            if (field.described) {
                parts.append(field.key + QStringLiteral(": ") + field.describe(block));
            }
        }
        return parts.join(QStringLiteral(", "));
    }

    QStringList Keys() const {
        QStringList keys;
        for (const Field& field : fields_) {
            if (!field.key.isEmpty()) {
                keys.append(field.key);
            }
        }
        return keys;
    }

private:
    struct Field {
        QString key;
        QStringList legacyKeys;
        qsizetype limit = TMyIniFile::MaxValueLength;
        bool stored = true;
        bool described = true;
        std::function<bool(const Block&)> writeIf;
        std::function<QString(const Block&)> write;
        std::function<void(Block&, const Stored&)> read;
        std::function<bool(const Block&, const Block&)> same;
        std::function<QString(const Block&)> describe;
        // Set for an owned block instead of write and read.
        std::function<void(const Block&, TMyIniFile&, const QString&)> save;
        std::function<void(Block&, const TMyIniFile&, const QString&)> load;
    };

    OptionFields& Add(QString key, std::function<QString(const Block&)> write,
                      std::function<void(Block&, const Stored&)> read,
                      std::function<bool(const Block&, const Block&)> same,
                      std::function<QString(const Block&)> describe) {
        Field field;
        field.key = std::move(key);
        field.write = std::move(write);
        field.read = std::move(read);
        field.same = std::move(same);
        field.describe = std::move(describe);
        fields_.append(std::move(field));
        return *this;
    }

    Field& Last() { return fields_.last(); }

    template <class T> static std::function<bool(const Block&, const Block&)> Equal(T Block::*m) {
        return [m](const Block& a, const Block& b) {
            return a.*m == b.*m;
        };
    }

    static QString BoolStoredText(bool value, BoolForm form) {
        if (!value) {
            return QStringLiteral("0");
        }
        return form == BoolForm::OneZero ? QStringLiteral("1") : QStringLiteral("-1");
    }

    template <class T> static T& PartOf(T& part) { return part; }
    template <class T> static const T& PartOf(const T& part) { return part; }
    template <class T> static T& PartOf(std::unique_ptr<T>& part) { return *part; }
    template <class T> static T& PartOf(const std::unique_ptr<T>& part) { return *part; }

    QList<Field> fields_;
};

// An option block whose fields are declared in a table: Block names itself and gives
//     static const OptionFields<Block>& Fields();
// Save, load, compare and describe then come from that table, after those of Base (an option
// block of the same kind, for blocks that extend another).
template <class Block, class Base = TDataConvertModel> class OptionBlock : public Base {
public:
    void SaveToIni(TMyIniFile& ini, const QString& section) const override {
        if constexpr (!kIsRoot) {
            Base::SaveToIni(ini, section);
        }
        Block::Fields().Save(Self(), ini, section);
    }

    void LoadFromIni(const TMyIniFile& ini, const QString& section) override {
        if constexpr (!kIsRoot) {
            Base::LoadFromIni(ini, section);
        }
        Block::Fields().Load(static_cast<Block&>(*this), ini, section);
    }

    bool SameAs(const TDataConvertModel& other) const override {
        const Block& typed = TDataConvertModel::template SameClass<Block>(other);
        if constexpr (!kIsRoot) {
            if (!Base::SameAs(other)) {
                return false;
            }
        }
        return Block::Fields().Same(Self(), typed);
    }

    // The text of Base, then CR LF and "Key: value" of every described field.
    QString Describe() const override {
        return Base::Describe() + QStringLiteral("\r\n") + Block::Fields().Describe(Self());
    }

protected:
    const Block& Self() const { return static_cast<const Block&>(*this); }

private:
    static constexpr bool kIsRoot = std::is_same_v<Base, TDataConvertModel>;
};

} // namespace tarnwell
