/*
 * Implements the shared text steps: trimming, dequoting, rewriting fraction runs, zero-padding,
 * and checking or converting decimal and hexadecimal texts. The number steps build on one another:
 * IsPlainDecimalNumber gates DecimalWithoutExponent, and DoubleKeepsDecimal compares SignificantOf
 * the written number with SignificantOf the expanded shortest text of the double it reads as. The
 * functions keep no state between calls.
 */
#include "formats/ValueTextHelpers.h"

#include "base/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tarnwell {

QStringView TrimBlanksAndControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControlChar(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankOrControlChar(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

QString TrimmedText(const QString& text) {
    const QStringView trimmed = TrimBlanksAndControls(text);
    // Trimming only shrinks the view, so an equal size means nothing was cut and the original
    // string is handed back without a copy.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString DequotedText(const QString& text, QChar quote) {
    if (text.isEmpty() || text.front() != quote) {
        return text;
    }
    QString inner;
    inner.reserve(text.size());
    // Starts after the opening quote; a lone quote ends the scan and drops what follows. With
    // quote ' the text 'a''b'c gives a'b.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                inner += quote;
                ++i;
                continue;
            }
            break;
        }
        inner += c;
    }
    return inner;
}

QString FractionRunsToFF(const QString& format) {
    if (!format.contains(QLatin1Char('f'))) {
        return format;
    }
    constexpr qsizetype longestRun = 12;
    QString out;
    out.reserve(format.size() + 4);
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] != QLatin1Char('f')) {
            out += format[i++];
            continue;
        }
        qsizetype run = 0;
        while (i + run < format.size() && format[i + run] == QLatin1Char('f')) {
            ++run;
        }
        i += run;
        // Whole twelves go first, then the remainder: a run of 25 "f" gives "FF12FF12FF1".
        for (; run >= longestRun; run -= longestRun) {
            out += QStringLiteral("FF12");
        }
        if (run > 0) {
            out += QStringLiteral("FF") + QString::number(run);
        }
    }
    return out;
}

void AppendPadded(QString& out, qint64 value, int width) {
    // The sign goes before the padding and the width counts digits only, so -5 with width 3 gives
    // "-005".
    if (value < 0) {
        out += QLatin1Char('-');
        value = -value;
    }
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i) {
        out += QLatin1Char('0');
    }
    out += digits;
}

bool IsPlainDecimalNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto isDigit = [&](qsizetype at) {
        return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9');
    };
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        ++i;
    }
    qsizetype digits = 0;
    for (; isDigit(i); ++i) {
        ++digits;
    }
    // Digits before and after the point count together, so ".5" and "5." pass but "." alone does
    // not.
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        for (; isDigit(i); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    // An exponent needs at least one digit after its optional sign: "1e" and "1e+" fail.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ++i;
        }
        if (!isDigit(i)) {
            return false;
        }
        while (isDigit(i)) {
            ++i;
        }
    }
    // Any leftover character, such as a blank or a second point, fails the whole text.
    return i == n;
}

std::optional<QByteArray> DecodeHexText(QStringView text) {
    // An odd length cannot pair into bytes, so it fails before any digit is read.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The first digit of each pair is the high half of the byte.
        bytes[i] = static_cast<char>((high << 4) | low);
    }
    return bytes;
}

QString InsideParentheses(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        return text;
    }
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    // Without a closing parenthesis everything after "(" is taken: "f(ab" gives "ab".
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

namespace {

// The significant digits of a plain decimal number without exponent (no leading or trailing
// zeros) and the power of ten of the first of them: 120.5 gives "1205" and 2.
struct Significant {
    std::string Digits;
    int Exponent = 0;
};

Significant SignificantOf(QStringView number) {
    std::string all;
    all.reserve(static_cast<std::size_t>(number.size()));
    int integerDigits = 0;
    bool point = false;
    for (const QChar c : number) {
        if (c == u'.') {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            all += static_cast<char>(c.unicode());
            // Leading zeros count as integer digits here, and the exponent then subtracts them:
            // "0.05" gives all "005", integerDigits 1, first 2, so Exponent is 1 - 1 - 2 = -2 and
            // Digits "5".
            integerDigits += point ? 0 : 1;
        }
    }
    Significant out;
    const std::size_t first = all.find_first_not_of('0');
    // A number made only of zeros keeps empty Digits and Exponent 0.
    if (first == std::string::npos) {
        return out;
    }
    out.Digits = all.substr(first, all.find_last_not_of('0') - first + 1);
    out.Exponent = integerDigits - 1 - static_cast<int>(first);
    return out;
}

} // namespace

std::optional<QString> DecimalWithoutExponent(QStringView number) {
    if (!IsPlainDecimalNumber(number)) {
        return std::nullopt;
    }
    // At most one marker passed IsPlainDecimalNumber, and indexOf gives -1 for the other, so the
    // larger index is the marker.
    const qsizetype e = std::max(number.indexOf(u'e'), number.indexOf(u'E'));
    if (e < 0) {
        return number.toString();
    }
    bool ok = false;
    const int exponent = number.sliced(e + 1).toInt(&ok);
    constexpr int longest = 1000;
    // The bound keeps the zero padding below at most about 1000 characters.
    if (!ok || exponent > longest || exponent < -longest) {
        return std::nullopt;
    }
    QStringView mantissa = number.first(e);
    QString sign;
    if (mantissa.startsWith(u'-') || mantissa.startsWith(u'+')) {
        if (mantissa.startsWith(u'-')) {
            sign = QStringLiteral("-");
        }
        mantissa = mantissa.sliced(1);
    }
    const qsizetype point = mantissa.indexOf(u'.');
    QString digits = point < 0
                         ? mantissa.toString()
                         : mantissa.first(point).toString() + mantissa.sliced(point + 1).toString();
    // The point stands after `at` digits.
    const qsizetype at = (point < 0 ? mantissa.size() : point) + exponent;
    // "-25E-3": digits "25", at = 2 - 3 = -1, so "0." plus one zero plus "25" gives "0.025", then
    // the sign makes "-0.025".
    if (at <= 0) {
        digits = QStringLiteral("0.") + QString(-at, u'0') + digits;
    } else if (at >= digits.size()) {
        digits += QString(at - digits.size(), u'0');
    } else {
        // "12.5e-1": digits "125", at = 2 - 1 = 1, giving "1.25".
        digits.insert(at, u'.');
    }
    // Leading zeros of the integer part go, one before the point stays.
    qsizetype zeros = 0;
    // The last character is never removed, so "000e0" gives "0", and "00.5e0" gives "0.5".
    while (zeros + 1 < digits.size() && digits[zeros] == u'0' && digits[zeros + 1] != u'.') {
        ++zeros;
    }
    return sign + digits.sliced(zeros);
}

bool DoubleKeepsDecimal(QStringView number) {
    const Significant written = SignificantOf(number);
    if (written.Digits.size() <= 15) {
        return true; // every decimal of up to 15 digits survives a double
    }
    const QByteArray text = number.toLatin1();
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) {
        return false;
    }
    char buffer[64];
    // Scientific: a fixed form of a large double writes its exact binary value, not the
    // shortest digits that read back to it.
    const auto [last, failed] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (failed != std::errc()) {
        return false;
    }
    // The shortest scientific text is expanded so SignificantOf can read it: "0.10000000000000001"
    // reads as the double of 0.1, whose shortest text "1e-01" has Digits "1", so the digits differ
    // and the result is false.
    const std::optional<QString> plain =
        DecimalWithoutExponent(QString::fromLatin1(buffer, static_cast<qsizetype>(last - buffer)));
    if (!plain) {
        return false;
    }
    const Significant shortest = SignificantOf(*plain);
    // The exponent is compared too, so equal digits at a different power of ten still fail.
    return shortest.Digits == written.Digits && shortest.Exponent == written.Exponent;
}

} // namespace tarnwell
