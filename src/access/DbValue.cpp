#include "access/DbValue.h"

#include <cmath>
#include <limits>
#include <QLocale>
#include <QStringDecoder>

namespace tarnwell::access {

namespace {

// ToDateTime substitutes this fixed date for a stamp whose Year is 0, since QDate has no year 0.
const QDate zeroDate(1899, 12, 30);

// The text of UTF-8 bytes. A leading U+FEFF is a character of the value, which the plain
// conversion would take for a byte-order mark and drop.
QString Utf8Text(QByteArrayView bytes) {
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes);
    }
    // With this flag the decoder keeps the leading mark as a U+FEFF character instead of stripping
    // it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString DateText(const SqlTimeStamp& stamp) {
    return QStringLiteral("%1-%2-%3")
        .arg(stamp.Year, 4, 10, QLatin1Char('0'))
        .arg(TwoDigits(stamp.Month), TwoDigits(stamp.Day));
}

QString TimeText(const SqlTimeStamp& stamp) {
    QString text =
        QStringLiteral("%1:%2:%3")
            .arg(TwoDigits(stamp.Hour), TwoDigits(stamp.Minute), TwoDigits(stamp.Second));
    const int digits = stamp.FractionDigits();
    if (digits > 0) {
        // Fractions are nanoseconds, padded to nine digits and then stripped of trailing zeros:
        // 500000000 gives ".5", 120000 gives ".00012".
        QString fraction = QStringLiteral("%1").arg(stamp.Fractions, 9, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0'))) {
            fraction.chop(1);
        }
        text += QLatin1Char('.') + fraction;
    }
    return text;
}

QString OffsetText(int hour, int minute) {
    // One negative part makes the whole offset negative; both are printed without sign, so hour -1
    // and minute -30 give "-01:30".
    const bool negative = hour < 0 || minute < 0;
    return (negative ? QStringLiteral("-") : QStringLiteral("+")) + TwoDigits(std::abs(hour)) +
           QLatin1Char(':') + TwoDigits(std::abs(minute));
}

// Reads exactly `count` decimal digits at `pos`.
std::optional<int> Digits(QStringView text, qsizetype& pos, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i, ++pos) {
        // Fails when the text ends early or holds a non-digit, so "7" read with count 2 fails,
        // while "07" gives 7.
        if (pos >= text.size() || text[pos].unicode() < u'0' || text[pos].unicode() > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (text[pos].unicode() - '0');
    }
    return value;
}

bool Expect(QStringView text, qsizetype& pos, char16_t c) {
    if (pos < text.size() && text[pos] == QChar(c)) {
        ++pos;
        return true;
    }
    return false;
}

bool ParseTime(QStringView text, qsizetype& pos, SqlTimeStampOffset& stamp) {
    const auto hour = Digits(text, pos, 2);
    if (!hour || !Expect(text, pos, u':')) {
        return false;
    }
    const auto minute = Digits(text, pos, 2);
    if (!minute) {
        return false;
    }
    stamp.Hour = *hour;
    stamp.Minute = *minute;
    if (Expect(text, pos, u':')) {
        const auto second = Digits(text, pos, 2);
        if (!second) {
            return false;
        }
        stamp.Second = *second;
        if (Expect(text, pos, u'.')) {
            int digits = 0;
            int fraction = 0;
            while (pos < text.size() && text[pos].unicode() >= '0' && text[pos].unicode() <= '9') {
                // Digits past the ninth are consumed but dropped, so ".1234567891" keeps
                // 123456789. The padding loop below scales ".5" to 500000000 nanoseconds.
                if (digits < 9) {
                    fraction = fraction * 10 + (text[pos].unicode() - '0');
                    ++digits;
                }
                ++pos;
            }
            // A dot with no digit after it is rejected.
            if (digits == 0) {
                return false;
            }
            for (; digits < 9; ++digits) {
                fraction *= 10;
            }
            stamp.Fractions = fraction;
        }
    }
    // Seconds 60 and 61 pass. Hour and minute are checked after assignment, and a failure there
    // returns false even though the stamp is already partly written.
    return stamp.Hour < 24 && stamp.Minute < 60 && stamp.Second < 62;
}

bool ParseOffset(QStringView text, qsizetype& pos, SqlTimeStampOffset& stamp) {
    if (Expect(text, pos, u'Z')) {
        return true;
    }
    // The sign is read before Expect consumes it, and it is applied to both parts: "-01:30" gives
    // hour -1 and minute -30.
    const bool negative = pos < text.size() && text[pos] == QLatin1Char('-');
    if (!Expect(text, pos, u'+') && !Expect(text, pos, u'-')) {
        return false;
    }
    const auto hour = Digits(text, pos, 2);
    if (!hour) {
        return false;
    }
    int minute = 0;
    // The minutes are optional only at the end of the text. "+05" gives minute 0, while "+05:" or
    // "+053" fails because exactly two digits must follow.
    if (pos < text.size()) {
        Expect(text, pos, u':');
        const auto minutes = Digits(text, pos, 2);
        if (!minutes) {
            return false;
        }
        minute = *minutes;
    }
    stamp.TimeZoneHour = negative ? -*hour : *hour;
    stamp.TimeZoneMinute = negative ? -minute : minute;
    return true;
}

} // namespace

SqlTimeStamp SqlTimeStamp::FromDateTime(const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    // Milliseconds become nanoseconds: 250 ms is stored as 250000000.
    return {date.year(),   date.month(),  date.day(),           time.hour(),
            time.minute(), time.second(), time.msec() * 1000000};
}

QDateTime SqlTimeStamp::ToDateTime() const {
    const QDate date = Year == 0 ? zeroDate : QDate(Year, Month, Day);
    // Nanoseconds are cut to whole milliseconds; 123456789 becomes 123 ms. The result is always in
    // UTC.
    return QDateTime(date, QTime(Hour, Minute, Second, Fractions / 1000000), Qt::UTC);
}

QString SqlTimeStamp::ToText() const {
    return DateText(*this) + QLatin1Char(' ') + TimeText(*this);
}

int SqlTimeStamp::FractionDigits() const {
    if (Fractions == 0) {
        return 0;
    }
    // Returns 3 for whole milliseconds, 6 for whole microseconds and 9 otherwise. TimeText uses
    // only whether the result is positive; the digits it prints come from trimming zeros.
    if (Fractions % 1000000 == 0) {
        return 3;
    }
    return Fractions % 1000 == 0 ? 6 : 9;
}

QString SqlTimeStampOffset::ToText() const {
    return SqlTimeStamp::ToText() + OffsetText(TimeZoneHour, TimeZoneMinute);
}

// Returns nullopt unless the trimmed text is consumed completely. When present, *hasOffset tells
// whether an offset was read; the date and time fields keep their defaults when absent.
std::optional<SqlTimeStampOffset> ParseSqlTimeStamp(QStringView text, bool* hasOffset) {
    text = text.trimmed();
    SqlTimeStampOffset stamp;
    qsizetype pos = 0;
    bool offset = false;
    // A colon as the third character marks text that holds a time only, such as "12:30:05".
    if (text.size() >= 3 && text[2] == QLatin1Char(':')) {
        if (!ParseTime(text, pos, stamp)) {
            return std::nullopt;
        }
    } else {
        const auto year = Digits(text, pos, 4);
        if (!year || !Expect(text, pos, u'-')) {
            return std::nullopt;
        }
        const auto month = Digits(text, pos, 2);
        if (!month || !Expect(text, pos, u'-')) {
            return std::nullopt;
        }
        const auto day = Digits(text, pos, 2);
        if (!day || !QDate::isValid(*year, *month, *day)) {
            return std::nullopt;
        }
        stamp.Year = *year;
        stamp.Month = *month;
        stamp.Day = *day;
        // Either a space or a "T" may separate the date from the time. Without a separator, a
        // following offset is read directly after the date.
        if (Expect(text, pos, u' ') || Expect(text, pos, u'T')) {
            if (!ParseTime(text, pos, stamp)) {
                return std::nullopt;
            }
        }
    }
    if (pos < text.size()) {
        // A single space may stand before the offset, as in "12:00 +02:00". Anything else left
        // over must parse as an offset, or the whole text is rejected.
        Expect(text, pos, u' ');
        if (!ParseOffset(text, pos, stamp)) {
            return std::nullopt;
        }
        offset = true;
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    if (hasOffset) {
        *hasOffset = offset;
    }
    return stamp;
}

QString CellView::ToText() const {
    switch (CellKind) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QString::number(Integer);
    case Kind::Float:
        // Finite values below 1e21 in magnitude use plain notation with the shortest digits that
        // round-trip, so 1e20 prints all 21 digits. Larger values, infinities and NaN use 'g'
        // notation.
        if (std::isfinite(Float) && std::fabs(Float) < 1e21) {
            return QString::number(Float, 'f', QLocale::FloatingPointShortest);
        }
        return QString::number(Float, 'g', QLocale::FloatingPointShortest);
    case Kind::Boolean:
        return Integer != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Text:
        return Text.toString();
    case Kind::Utf8:
    case Kind::Bytes:
        return Utf8Text(Bytes);
    case Kind::Date:
        return DateText(Stamp);
    case Kind::Time:
        return TimeText(Stamp);
    case Kind::TimeStamp:
        // Qualified so a TimeStamp cell prints without its offset.
        return Stamp.SqlTimeStamp::ToText();
    case Kind::TimeStampOffset:
        return Stamp.ToText();
    }
    return {};
}

std::optional<qint64> CellView::ToInt64() const {
    switch (CellKind) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
    case Kind::Boolean:
        return Integer;
    case Kind::Float:
        // 2^63 itself is out of range, hence the strict bound.
        if (!std::isfinite(Float) || std::fabs(Float) >= 9223372036854775808.0) {
            return std::nullopt;
        }
        // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(Float);
    case Kind::Text:
    case Kind::Utf8: {
        const QString text = ToText().trimmed();
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        // Whole-number text is taken exactly. Anything else, such as "1e3" or "2.5", is read as a
        // C-locale double and then rounded through the Float case, giving 1000 and 3.
        if (ok) {
            return value;
        }
        CellView number;
        number.CellKind = Kind::Float;
        const auto real = ToDouble();
        if (!real) {
            return std::nullopt;
        }
        number.Float = *real;
        return number.ToInt64();
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> CellView::ToDouble() const {
    switch (CellKind) {
    case Kind::Null:
        return 0.0;
    case Kind::Integer:
    case Kind::Boolean:
        return static_cast<double>(Integer);
    case Kind::Float:
        return Float;
    case Kind::Text:
    case Kind::Utf8: {
        bool ok = false;
        // Uses the C locale, so the decimal separator is always a dot whatever the user's locale.
        const double value = QLocale::c().toDouble(ToText().trimmed(), &ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> CellView::ToBoolean() const {
    switch (CellKind) {
    case Kind::Null:
        return false;
    case Kind::Integer:
    case Kind::Boolean:
        return Integer != 0;
    case Kind::Float:
        return Float != 0;
    case Kind::Text:
    case Kind::Utf8: {
        const QString text = ToText().trimmed();
        // "true" and "false" match in any case. Any other text is read as a number, so "0.0" is
        // false and "2" is true.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            return false;
        }
        const auto number = ToDouble();
        return number ? std::optional<bool>(*number != 0) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QByteArray CellView::ToBytes() const {
    switch (CellKind) {
    case Kind::Null:
        return {};
    case Kind::Utf8:
    case Kind::Bytes:
        return Bytes.toByteArray();
    default:
        // Every other kind is converted to its text and then encoded as UTF-8.
        return ToText().toUtf8();
    }
}

std::optional<SqlTimeStampOffset> CellView::ToTimeStamp() const {
    switch (CellKind) {
    case Kind::Null:
        // A null cell gives a default-constructed stamp, not nullopt.
        return SqlTimeStampOffset{};
    case Kind::Date:
    case Kind::Time:
    case Kind::TimeStamp:
    case Kind::TimeStampOffset:
        return Stamp;
    case Kind::Text:
        return ParseSqlTimeStamp(Text);
    case Kind::Utf8: {
        const QString text = QString::fromUtf8(Bytes);
        return ParseSqlTimeStamp(text);
    }
    default:
        return std::nullopt;
    }
}

CellView DateCellOfText(QStringView text, TFieldType type) {
    CellView cell;
    cell.CellKind = CellView::Kind::Text;
    cell.Text = text;
    bool hasOffset = false;
    // When the text is not a valid timestamp, the cell stays Text and keeps its original
    // characters. Otherwise the field type picks the kind, and every type other than time, date
    // and offset timestamp yields TimeStamp.
    if (const auto stamp = ParseSqlTimeStamp(text, &hasOffset)) {
        cell.CellKind = type == ftTime              ? CellView::Kind::Time
                        : type == ftDate            ? CellView::Kind::Date
                        : type == ftTimeStampOffset ? CellView::Kind::TimeStampOffset
                                                    : CellView::Kind::TimeStamp;
        cell.Stamp = *stamp;
    }
    return cell;
}

} // namespace tarnwell::access
