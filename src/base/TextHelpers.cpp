/*
 * Converts between values and the text forms that settings use: integers in decimal or hexadecimal
 * wrapped to 32 bits, booleans, comma lists with double-quote escaping, CR LF line breaks, short
 * SHA-1 tags and cuts by UTF-8 length. StrToInt and ReadBoolText both build on ReadIntegerText,
 * which reads every digit, decimal ones too, through HexDigitValue. ToCommaText quotes just the
 * items that FromCommaText would otherwise split, drop or misread, so a list comes back as it was
 * joined.
 */
#include "base/TextHelpers.h"

#include "base/Exception.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <QCryptographicHash>

namespace tarnwell {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Comma = u',';

// Blanks and control characters end an unquoted comma-text item.
bool IsBlankOrControl(QChar c) {
    // Code 0x20 and below: the space and the C0 controls, tab, CR and LF among them; other Unicode
    // blanks do not count.
    return c.unicode() <= 0x20;
}

} // namespace

int StrToInt(const QString& text) {
    if (const std::optional<int> value = ReadIntegerText(text)) {
        return *value;
    }
    // The message quotes the text as given, blanks included, not the trimmed form.
    throw Exception(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
}

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

std::optional<int> ReadIntegerText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+')) {
        negative = t.at(i) == u'-';
        ++i;
    }
    bool hex = false;
    // "0x" counts only when a digit follows, so "0x" alone is read as decimal and fails at 'x';
    // "$" alone fails the empty check below.
    if (t.mid(i, 1) == u"$") {
        hex = true;
        i += 1;
    } else if (t.mid(i, 2).compare(u"0x", Qt::CaseInsensitive) == 0 && t.size() > i + 2) {
        hex = true;
        i += 2;
    }
    if (i >= t.size()) {
        return std::nullopt;
    }
    // Decimal stops at 2147483647, or one more when negative so that -2147483648 fits; hexadecimal
    // goes to 0xFFFFFFFF with or without a sign. Checking after each digit keeps value far from
    // 64-bit overflow.
    const std::uint64_t limit =
        hex ? std::numeric_limits<std::uint32_t>::max()
            : static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    const int base = hex ? 16 : 10;
    std::uint64_t value = 0;
    for (; i < t.size(); ++i) {
        const int digit = HexDigitValue(t.at(i));
        if (digit < 0 || digit >= base) {
            return std::nullopt;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > limit) {
            return std::nullopt;
        }
    }
    // Two's complement in 32 bits: hexadecimal 0xFFFFFFFF is -1, and -2147483648 fits.
    auto bits = static_cast<std::uint32_t>(value);
    if (negative) {
        // Negation wraps in 32 bits: "-1" gives 0xFFFFFFFF, read as -1, and "-0xFFFFFFFF" gives 1.
        bits = 0u - bits;
    }
    return static_cast<int>(bits);
}

bool ReadBoolText(const QString& text, bool defaultValue) {
    // Integers are tried first, so "-1" and "2" are true and "0" is false before the words are
    // compared.
    if (const std::optional<int> number = ReadIntegerText(text)) {
        return *number != 0;
    }
    const QString t = text.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (t.compare(u"false", Qt::CaseInsensitive) == 0) {
        return false;
    }
    return defaultValue;
}

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString BoolFlagText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString ToCommaText(const QStringList& items) {
    QString text;
    for (qsizetype n = 0; n < items.size(); ++n) {
        if (n > 0) {
            text += Comma;
        }
        const QString& item = items.at(n);
        const bool needsQuotes =
            item.isEmpty() || std::any_of(item.begin(), item.end(), [](QChar c) {
                return IsBlankOrControl(c) || c == Comma || c == Quote;
            });
        if (!needsQuotes) {
            text += item;
            continue;
        }
        text += Quote;
        for (const QChar c : item) {
            // Inner quotes are doubled: the item say "hi" becomes "say ""hi""" in the text.
            if (c == Quote) {
                text += Quote;
            }
            text += c;
        }
        text += Quote;
    }
    return text;
}

QStringList FromCommaText(const QString& text) {
    QStringList items;
    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && IsBlankOrControl(text.at(i))) {
            ++i;
        }
    };
    skipBlanks();
    while (i < size) {
        QString item;
        if (text.at(i) == Quote) {
            // A quoted item runs to the next single quote; a doubled quote is one quote. An
            // unterminated item takes the rest of the text.
            ++i;
            while (i < size) {
                if (text.at(i) == Quote) {
                    if (i + 1 < size && text.at(i + 1) == Quote) {
                        item += Quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i);
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < size && !IsBlankOrControl(text.at(i)) && text.at(i) != Comma) {
                ++i;
            }
            // An unquoted item may be empty: "a,,b" gives "a", "" and "b".
            item = text.mid(start, i - start);
        }
        items.append(item);
        skipBlanks();
        // A blank with no comma also separates, so "a b" and "a , b" both give the two items "a"
        // and "b".
        if (i < size && text.at(i) == Comma) {
            ++i;
            // A comma at the very end still separates an empty last item.
            if (i == size) {
                items.append(QString());
            }
            skipBlanks();
        }
    }
    return items;
}

QString NormalizeLineBreaks(const QString& text) {
    QString result;
    // The extra sixteenth is room for lone CRs and LFs that grow into CR LF.
    result.reserve(text.size() + text.size() / 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < size && text.at(i + 1) == u'\n') {
                ++i;
            }
            result += u"\r\n";
        } else if (c == u'\n') {
            result += u"\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

QString ShortHash(const QString& text) {
    // toHex gives 40 lowercase digits; the first eight are the first four bytes of the digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

QString CutToUtf8Bytes(QString text, qsizetype maxBytes) {
    while (!text.isEmpty() && text.toUtf8().size() > maxBytes) {
        // A trailing low surrogate is chopped together with the character before it, so no half
        // pair is left; with maxBytes 0 or less the loop empties the text.
        text.chop(text.size() > 1 && text.back().isLowSurrogate() ? 2 : 1);
    }
    return text;
}

} // namespace tarnwell
