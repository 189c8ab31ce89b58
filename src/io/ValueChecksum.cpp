/*
 * Turns each value into one canonical text per destination column kind and hashes it, so that
 * per-column hash sums taken from a source and from a destination can be compared.
 * TValueCanonicaliser is built from a prepared TSqlCreator and caches each column's type and kind.
 * FromSource runs the source reader's current row through the creator's own rules (NULL texts,
 * number parsing, booleans, date formats). FromTarget and TargetText normalise what the
 * destination reader returns. Both paths end in CanonicalText's helpers, so one value read on
 * either side yields one text; ValueHash then folds that text, with NULL kept apart as nullopt.
 */
#include "io/ValueChecksum.h"

#include "access/DbValue.h"
#include "access/FieldType.h"
#include "formats/NumberFormatParser.h"
#include "formats/ValueTextHelpers.h"
#include "io/DataReader.h"
#include "io/SqlCreator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <QCryptographicHash>
#include <QDate>

using namespace Qt::StringLiterals;

namespace tarnwell {

namespace {

// Seeds of the two kinds of value, and the odd multiplier of each step.
constexpr quint64 kNullSeed = 0x243F6A8885A308D3ULL;
constexpr quint64 kTextSeed = 0x13198A2E03707344ULL;
constexpr quint64 kStep = 0x9E3779B97F4A7C15ULL;

// XORs the word in, multiplies by the odd kStep so low bits carry upward, then folds the high half
// back down so the next XOR mixes with it.
quint64 Step(quint64 hash, quint64 word) {
    hash = (hash ^ word) * kStep;
    return hash ^ (hash >> 32);
}

// Only texts DecimalWithoutExponent accepts are rewritten; any other text comes back trimmed, so
// it never matches a number. Example: "-007.250" loses its sign, whole "007" becomes "7", fraction
// "250" becomes "25", giving "-7.25".
QString ExactText(QStringView text) {
    const QStringView trimmed = text.trimmed();
    const std::optional<QString> plain = DecimalWithoutExponent(trimmed);
    if (!plain) {
        return trimmed.toString();
    }
    QStringView digits = *plain;
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+')) {
        digits = digits.mid(1);
    }
    qsizetype point = digits.indexOf(u'.');
    QStringView whole = point < 0 ? digits : digits.left(point);
    QStringView fraction = point < 0 ? QStringView() : digits.mid(point + 1);
    // Keeps at least one digit, so "000" becomes "0" rather than empty.
    while (whole.size() > 1 && whole.front() == u'0') {
        whole = whole.mid(1);
    }
    while (!fraction.isEmpty() && fraction.back() == u'0') {
        fraction.chop(1);
    }
    // A value such as ".5" has no whole digits; the "0" makes ".5" and "0.5" give one text.
    if (whole.isEmpty()) {
        whole = u"0";
    }
    QString result;
    result.reserve(whole.size() + fraction.size() + 2);
    // A zero's sign is dropped, so "-0.00" and "0" both give "0".
    if (negative && !(whole == u"0" && fraction.isEmpty())) {
        result += u'-';
    }
    result += whole;
    if (!fraction.isEmpty()) {
        result += u'.';
        result += fraction;
    }
    return result;
}

// Seventeen significant digits in 'g' form tell every pair of distinct finite doubles apart, so
// two equal doubles give one text. NaN and the infinities get fixed words before any formatting.
QString FloatText(double value) {
    if (value == 0) {
        return u"0"_s; // -0 compares equal to 0
    }
    if (std::isnan(value)) {
        return u"NaN"_s;
    }
    if (std::isinf(value)) {
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    }
    return QString::number(value, 'g', 17);
}

QString FloatTextOf(QStringView text) {
    const QString trimmed = text.trimmed().toString();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (ok) {
        return FloatText(value);
    }
    const QString lower = trimmed.toLower();
    if (lower == u"nan"_s) {
        return FloatText(std::nan(""));
    }
    if (lower == u"infinity"_s || lower == u"inf"_s) {
        return FloatText(HUGE_VAL);
    }
    if (lower == u"-infinity"_s || lower == u"-inf"_s) {
        return FloatText(-HUGE_VAL);
    }
    return trimmed;
}

// Other text is decoded by DecodeHexText where it reads as pairs of hex digits, else its UTF-8
// bytes are taken; either way the bytes are re-encoded as upper-case hex, so both sides agree.
QString HexOfBytes(const QString& text) {
    // Readers hand binary values out in this form already: kept as they are, without a copy.
    const bool upperHex =
        text.size() % 2 == 0 && std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
        });
    if (upperHex) {
        return text;
    }
    const std::optional<QByteArray> bytes = DecodeHexText(text);
    return QString::fromLatin1((bytes ? *bytes : text.toUtf8()).toHex().toUpper());
}

// fractions is written as nine fractional digits with trailing zeros chopped: 500000000 gives
// ".5", 1500 gives "000001500" then ".0000015"; zero adds nothing.
void AppendFraction(QString& out, int fractions) {
    if (fractions == 0) {
        return;
    }
    QString digits = QString::number(fractions).rightJustified(9, u'0');
    while (digits.endsWith(u'0')) {
        digits.chop(1);
    }
    out += u'.';
    out += digits;
}

// Text ParseSqlTimeStamp cannot read stays trimmed. Only the DateTime kind uses an offset; Date
// and Time drop it.
QString StampText(CanonicalKind kind, QStringView text) {
    bool hasOffset = false;
    std::optional<access::SqlTimeStampOffset> parsed =
        access::ParseSqlTimeStamp(text.trimmed(), &hasOffset);
    if (!parsed) {
        return text.trimmed().toString();
    }
    access::SqlTimeStampOffset stamp = *parsed;
    // The date becomes a Julian day and the clock seconds, the offset is subtracted, and the total
    // is split back. Example: 01:30 at offset +02:00 gives 90 minutes minus 120, so the instant
    // falls 30 minutes before its day began: one day earlier at 23:30.
    if (hasOffset && kind == CanonicalKind::DateTime) {
        // The same instant written at two offsets is one value: both are moved to UTC.
        const qint64 offset = stamp.TimeZoneHour * 3600LL + stamp.TimeZoneMinute * 60LL;
        const qint64 day = QDate(stamp.Year, stamp.Month, stamp.Day).toJulianDay();
        qint64 seconds =
            day * 86400 + stamp.Hour * 3600LL + stamp.Minute * 60LL + stamp.Second - offset;
        // C++ division truncates toward zero, so a negative total needs the extra 86399 to round
        // down and leave seconds in 0..86399.
        const qint64 newDay = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
        seconds -= newDay * 86400;
        int year = 0;
        int month = 0;
        int dayOfMonth = 0;
        QDate::fromJulianDay(newDay).getDate(&year, &month, &dayOfMonth);
        stamp.Year = year;
        stamp.Month = month;
        stamp.Day = dayOfMonth;
        stamp.Hour = static_cast<int>(seconds / 3600);
        stamp.Minute = static_cast<int>(seconds / 60 % 60);
        stamp.Second = static_cast<int>(seconds % 60);
    }
    QString out;
    out.reserve(40);
    // The Time kind writes only the clock, Date returns after the calendar part, and DateTime
    // writes both with a space between.
    if (kind != CanonicalKind::Time) {
        AppendPadded(out, stamp.Year, 4);
        out += u'-';
        AppendPadded(out, stamp.Month, 2);
        out += u'-';
        AppendPadded(out, stamp.Day, 2);
    }
    if (kind == CanonicalKind::Date) {
        return out;
    }
    if (kind != CanonicalKind::Time) {
        out += u' ';
    }
    AppendPadded(out, stamp.Hour, 2);
    out += u':';
    AppendPadded(out, stamp.Minute, 2);
    out += u':';
    AppendPadded(out, stamp.Second, 2);
    AppendFraction(out, stamp.Fractions);
    // The 'Z' keeps a value moved to UTC apart from the same clock read without an offset.
    if (hasOffset && kind == CanonicalKind::DateTime) {
        out += u'Z';
    }
    return out;
}

} // namespace

// The finaliser of SplitMix64: every input bit reaches every output bit.
quint64 MixBits(quint64 value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

// Hashing the length first keeps "ab" apart from "ab" followed by a NUL unit, whose zero-filled
// tail words would otherwise match.
quint64 ValueHash(const std::optional<QString>& canonical) {
    if (!canonical) {
        return MixBits(kNullSeed);
    }
    // Four UTF-16 code units a step: a step per byte of the UTF-8 text took most of the
    // comparison's time on wide texts.
    const auto* units = canonical->utf16();
    const qsizetype size = canonical->size();
    quint64 hash = Step(kTextSeed, static_cast<quint64>(size));
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 word = 0;
        // Copies four 16-bit units into one 64-bit word in native byte order.
        std::memcpy(&word, units + i, sizeof word);
        hash = Step(hash, word);
    }
    // The last zero to three units are packed low to high into one word, zeros above; with 5
    // units, one full word is folded and the tail holds unit 4 in bits 0 to 15. The tail step runs
    // even when it is zero.
    quint64 tail = 0;
    for (int shift = 0; i < size; ++i, shift += 16) {
        tail |= static_cast<quint64>(units[i]) << shift;
    }
    return MixBits(Step(hash, tail));
}

quint64 ValueHash(ChecksumHash kind, const std::optional<QString>& canonical) {
    if (kind == ChecksumHash::Own) {
        return ValueHash(canonical);
    }
    // The tag byte alone stands for NULL, and 1 precedes any value, so NULL and the empty text
    // hash differently.
    QByteArray bytes(1, canonical ? '\x01' : '\x00');
    if (canonical) {
        bytes += canonical->toUtf8();
    }
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    quint64 hash = 0;
    // Shifts each digest byte in at the bottom, reading the first eight bytes big-endian.
    for (int i = 0; i < 8; ++i) {
        hash = (hash << 8) | static_cast<unsigned char>(digest[i]);
    }
    return hash;
}

CanonicalKind CanonicalKindOf(TFieldType type) {
    // Binary types are tested before the switch and always map to Binary. Any type the switch does
    // not list, text types included, falls to Text.
    if (IsBinaryType(type)) {
        return CanonicalKind::Binary;
    }
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return CanonicalKind::Exact;
    case ftFloat:
        return CanonicalKind::Float;
    case ftBoolean:
        return CanonicalKind::Boolean;
    case ftDate:
        return CanonicalKind::Date;
    case ftTime:
        return CanonicalKind::Time;
    case ftDateTime:
    case ftTimeStamp:
    case ftTimeStampOffset:
        return CanonicalKind::DateTime;
    case ftFixedChar:
    case ftFixedWideChar:
        return CanonicalKind::FixedText;
    default:
        return CanonicalKind::Text;
    }
}

QString CanonicalText(CanonicalKind kind, const QString& text) {
    switch (kind) {
    case CanonicalKind::Binary:
        return HexOfBytes(text);
    case CanonicalKind::Exact:
        return ExactText(text);
    case CanonicalKind::Float:
        return FloatTextOf(text);
    case CanonicalKind::Date:
    case CanonicalKind::Time:
    case CanonicalKind::DateTime:
        return StampText(kind, text);
    // Only trailing blanks go; leading blanks and other whitespace stay. The original is returned
    // when nothing was cut.
    case CanonicalKind::FixedText: {
        // The destination pads a fixed-width text with blanks.
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ') {
            --end;
        }
        return end == text.size() ? text : text.left(end);
    }
    // Booleans pass unchanged here; the canonicaliser's callers turn them into "1" or "0" through
    // ReadBoolean.
    case CanonicalKind::Boolean:
    case CanonicalKind::Text:
        break;
    }
    return text;
}

// Columns are taken in order from 0; later calls index kinds_ by column, so column must be below
// columns.
TValueCanonicaliser::TValueCanonicaliser(TSqlCreator& creator, int columns) : creator_(&creator) {
    types_.reserve(static_cast<std::size_t>(columns));
    kinds_.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        types_.push_back(creator.GetFieldType(i));
        kinds_.push_back(CanonicalKindOf(types_.back()));
    }
}

std::optional<QString> TValueCanonicaliser::FromSource(int column,
                                                       const TDataReader& source) const {
    // The source reader's own NULL is checked before any text rule.
    if (source.IsNull(column)) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(column);
    const CanonicalKind kind = kinds_[index];
    // A date or time cell bound for a date or time column, where the column has no NULL text,
    // skips the text path: its cell text goes through ConvertTypedDateValue, then CanonicalText.
    // Every other value goes through FilteredValue and SourceText.
    const TFieldType sourceType = source.CellType(column);
    if ((kind == CanonicalKind::Date || kind == CanonicalKind::Time ||
         kind == CanonicalKind::DateTime) &&
        IsDateTimeType(sourceType) && !creator_->HasNullText(column)) {
        // A value the source holds as a date or time is read without a date format.
        const access::CellView cell = source.Cell(column);
        using Kind = access::CellView::Kind;
        if (cell.CellKind == Kind::Date || cell.CellKind == Kind::Time ||
            cell.CellKind == Kind::TimeStamp || cell.CellKind == Kind::TimeStampOffset) {
            return CanonicalText(kind, creator_->ConvertTypedDateValue(column, cell.ToText()));
        }
    }
    return SourceText(column, source.FilteredValue(column));
}

std::optional<QString> TValueCanonicaliser::SourceText(int column, const QString& text) const {
    // A NULL word or the column's NULL text gives nothing before any kind rule runs.
    if (TNumberFormatParser::IsNullWord(text) || creator_->MatchesNullText(column, text)) {
        return std::nullopt;
    }
    const CanonicalKind kind = kinds_[static_cast<std::size_t>(column)];
    switch (kind) {
    case CanonicalKind::Binary:
        return HexOfBytes(text);
    case CanonicalKind::Exact:
    // After trimming, an empty value is NULL. Only the text inside the first parentheses is
    // parsed, with the "DB" setting; an empty parse is NULL. Float goes through ReadFloat and
    // FloatText, Exact through ExactDecimal and ExactText.
    case CanonicalKind::Float: {
        const QString value = text.trimmed();
        if (TNumberFormatParser::IsEmptyValue(value)) {
            return std::nullopt;
        }
        const QString number =
            creator_->ParseNumber(column, InsideParentheses(value), u"DB"_s).trimmed();
        if (number.isEmpty()) {
            return std::nullopt;
        }
        if (kind == CanonicalKind::Float) {
            return FloatText(creator_->ReadFloat(number));
        }
        return ExactText(creator_->ExactDecimal(column, number));
    }
    case CanonicalKind::Boolean: {
        // A text ReadBoolean cannot read is NULL; true and false become "1" and "0", as in
        // TargetText.
        const std::optional<bool> flag = creator_->ReadBoolean(text);
        if (!flag) {
            return std::nullopt;
        }
        return *flag ? u"1"_s : u"0"_s;
    }
    case CanonicalKind::Date:
    case CanonicalKind::Time:
    case CanonicalKind::DateTime: {
        const QString value = text.trimmed();
        if (TSqlCreator::IsDateNullToken(value)) {
            return std::nullopt;
        }
        return CanonicalText(kind, creator_->ConvertDateValue(column, value));
    }
    case CanonicalKind::FixedText:
    case CanonicalKind::Text:
        // CheckText may raise for a text the writer refuses; the text itself passes on unchanged.
        creator_->CheckText(text);
        return CanonicalText(kind, text);
    }
    return text;
}

std::optional<QString> TValueCanonicaliser::FromTarget(int column,
                                                       const TDataReader& target) const {
    if (target.IsNull(column)) {
        return std::nullopt;
    }
    return TargetText(column, target.GetValue(column));
}

QString TValueCanonicaliser::TargetText(int column, const QString& text) const {
    const CanonicalKind kind = kinds_[static_cast<std::size_t>(column)];
    // A boolean text ReadBoolean cannot read is kept as it is, so it compares unequal rather than
    // as NULL.
    if (kind == CanonicalKind::Boolean) {
        const std::optional<bool> flag = creator_->ReadBoolean(text);
        return flag ? (*flag ? u"1"_s : u"0"_s) : text;
    }
    return CanonicalText(kind, text);
}

} // namespace tarnwell
