/*
 * Text helpers for reading values: trimming blanks and control characters, undoing doubled-quote
 * escapes, rewriting runs of 'f' in a format, zero-padding numbers, checking plain decimal syntax,
 * decoding hex pairs and taking text inside parentheses. Each function works on its arguments
 * alone and keeps no state.
 */
#include "io/ValueTextHelpers.h"

#include "base/TextHelpers.h"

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
    // When every character is trimmed, begin equals end and the view is empty.
    return text.sliced(begin, end - begin);
}

QString TrimmedText(const QString& text) {
    const QStringView trimmed = TrimBlanksAndControls(text);
    // The same QString is returned when nothing was trimmed.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

// Only text starting with quote is dequoted. A doubled quote inside stands for one quote, the
// first lone quote ends the value and what follows is dropped, and without a closing quote the
// rest is kept: 'it''s'x gives it's.
QString DequotedText(const QString& text, QChar quote) {
    if (text.isEmpty() || text.front() != quote) {
        return text;
    }
    QString inner;
    inner.reserve(text.size());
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

// Each run of 'f' becomes "FF" plus its length, and runs of twelve or more are split: fourteen f's
// give "FF12FF2", "ss.fff" gives "ss.FF3".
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
        for (; run >= longestRun; run -= longestRun) {
            out += QStringLiteral("FF12");
        }
        if (run > 0) {
            out += QStringLiteral("FF") + QString::number(run);
        }
    }
    return out;
}

// The sign is written before the padding and width counts digits only: -5 at width 3 gives "-005".
void AppendPadded(QString& out, qint64 value, int width) {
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

// Accepts an optional sign, digits, an optional point with digits, at least one digit overall, and
// an optional exponent with at least one digit. "5." and ".5" pass; "." and "1e" fail.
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
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        for (; isDigit(i); ++i) {
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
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
    return i == n;
}

std::optional<QByteArray> DecodeHexText(QStringView text) {
    // Odd length or any character HexDigitValue rejects gives nothing; empty text gives an empty
    // array.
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
        bytes[i] = static_cast<char>((high << 4) | low);
    }
    return bytes;
}

// Takes the text after the first '(' up to the next ')', or to the end when there is none; without
// '(' the whole text is returned. "(12.5)" gives "12.5".
QString InsideParentheses(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        return text;
    }
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

} // namespace tarnwell
