#include "io/ValueTextHelpers.h"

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
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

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

} // namespace tarnwell
