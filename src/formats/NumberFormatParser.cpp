/*
 * Recognises how a number text is written and rewrites it as a plain number with a point as
 * decimal separator, working on the text alone. DetectFormat picks one layout by testing in a
 * fixed order. FormatNumber applies that layout's rewrite, passes the result through DequotedText
 * for both quote kinds and trims it. ReadBoolean chains the two, with an integer reader as a last
 * resort. The only state is the decimal separator given at construction, and it only decides
 * whether a comma before three digits is decimal.
 */
#include "formats/NumberFormatParser.h"

#include "base/Exception.h"
#include "base/TextHelpers.h"
#include "formats/LocaleNames.h"
#include "formats/ValueTextHelpers.h"

#include <cstdint>

namespace tarnwell {

namespace {

// The text equals the lower-case word in any letter case, compared without a lower-case copy.
bool EqualsLowerWord(QStringView text, QStringView word) {
    // Unequal lengths fail at once, so the loop may index both views alike. Only text is
    // lower-cased, so word must already be lower case.
    if (text.size() != word.size()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].toLower() != word[i]) {
            return false;
        }
    }
    return true;
}

// The yes/no words, trimmed text in any letter case.
bool IsBooleanWord(QStringView text) {
    static const QStringView words[] = {u"true", u"false", u"y", u"n", u"yes", u"no", u"是", u"否"};
    for (const QStringView word : words) {
        if (EqualsLowerWord(text, word)) {
            return true;
        }
    }
    return false;
}

bool IsTrueWord(QStringView text) {
    return EqualsLowerWord(text, u"true") || EqualsLowerWord(text, u"y") ||
           EqualsLowerWord(text, u"yes") || text == u"是";
}

// A plain decimal number (see IsPlainDecimalNumber) with a digit other than 0 before its
// exponent: read digit by digit, so that no size or precision limit makes it zero.
bool IsNonZeroDecimal(QStringView number) {
    // Digits after an exponent mark are ignored, so "0e7" and "0.00E5" read as zero while "0.001"
    // reads as non-zero.
    for (const QChar c : number) {
        if (c == u'e' || c == u'E') {
            break;
        }
        if (c >= u'1' && c <= u'9') {
            return true;
        }
    }
    return false;
}

// At least one letter A-F is required, so "1234" stays decimal. Lower-case letters, blanks and any
// other character reject the text, so "00FF" qualifies and " ff" does not.
bool IsUpperHexText(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    bool hasLetter = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'F') {
            hasLetter = true;
        } else if (u < u'0' || u > u'9') {
            return false;
        }
    }
    return hasLetter;
}

// The hexadecimal digits as a 64-bit integer (sixteen digits with the top bit set are negative)
// in decimal, exactly.
QString HexToDecimal(const QString& text) {
    const QStringView digits = TrimBlanksAndControls(text);
    std::uint64_t value = 0;
    qsizetype significant = 0;
    bool valid = !digits.isEmpty();
    for (const QChar c : digits) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            valid = false;
            break;
        }
        // Leading zeros are not counted, so any number of them may precede up to sixteen
        // significant digits.
        if (value != 0 || digit != 0) {
            ++significant;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    if (!valid || significant > 16) {
        throw Exception(QStringLiteral("'$") + text +
                        QStringLiteral("' is not a valid integer value"));
    }
    // The cast makes "FFFFFFFFFFFFFFFF" read as -1 and "7FFFFFFFFFFFFFFF" as the largest qint64.
    return QString::number(static_cast<qint64>(value));
}

// The part after the first occurrence of head, with one closing parenthesis removed; the text
// unchanged without head.
QString Unwrapped(const QString& text, QStringView head) {
    const qsizetype at = text.indexOf(head);
    if (at < 0) {
        return text;
    }
    QString inner = text.mid(at + head.size());
    // Trailing blanks are dropped first, so "NumberInt(42) " still loses its parenthesis and gives
    // "42". Anything before head is dropped too.
    while (!inner.isEmpty() && IsBlankOrControlChar(inner.back())) {
        inner.chop(1);
    }
    if (inner.endsWith(QLatin1Char(')'))) {
        inner.chop(1);
    }
    return inner;
}

// 1.234,5 as 1234.5; 12- as -12.
QString NormalizedCommaDecimal(const QString& text) {
    QString result = text;
    if (result.endsWith(QLatin1Char('-'))) {
        // The minus moves to the front, keeping the text before the first minus: "1.234,5-"
        // becomes "-1.234,5", then "-1234,5" and "-1234.5".
        result = QLatin1Char('-') + result.left(result.indexOf(QLatin1Char('-')));
    }
    result.remove(QLatin1Char('.'));
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

} // namespace

QString NumberFormatName(TNumberFormat format) {
    switch (format) {
    case TNumberFormat::nfUndefined:
        return QStringLiteral("nfUndefined");
    case TNumberFormat::nfNethedland:
        return QStringLiteral("nfNethedland");
    case TNumberFormat::nfBoolean:
        return QStringLiteral("nfBoolean");
    case TNumberFormat::nfHex:
        return QStringLiteral("nfHex");
    case TNumberFormat::nfDollar:
        return QStringLiteral("nfDollar");
    case TNumberFormat::nfNumberInt:
        return QStringLiteral("nfNumberInt");
    case TNumberFormat::nfNumberLong:
        return QStringLiteral("nfNumberLong");
    case TNumberFormat::nfNormal:
        return QStringLiteral("nfNormal");
    }
    return QString();
}

TNumberFormatParser::TNumberFormatParser()
    : TNumberFormatParser(LocaleNames::System().DecimalSeparator) {}

bool TNumberFormatParser::IsNullWord(const QString& text) {
    return text == QStringLiteral("null") || text == QStringLiteral("(null)");
}

bool TNumberFormatParser::IsEmptyValue(const QString& text) {
    return text.isEmpty() || text == QStringLiteral("-") || text == QStringLiteral("--") ||
           text.compare(QStringLiteral("N/A"), Qt::CaseInsensitive) == 0;
}

bool TNumberFormatParser::IsCommaDecimal(const QString& text) const {
    // A trailing minus alone marks the layout, whatever the separators.
    if (text.endsWith(QLatin1Char('-'))) {
        return true;
    }
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || comma + 1 >= text.size()) {
        return false;
    }
    const QStringView after = QStringView(text).sliced(comma + 1);
    // A point after the comma makes the comma a thousands separator (1,234.50), never a
    // decimal one.
    if (after.contains(QLatin1Char('.'))) {
        return false;
    }
    // Three digits after the comma are ambiguous. "1,234" is a thousands group unless the integer
    // part is exactly "0" ("0,125") or the locale writes decimals with a comma.
    if (after.size() == 3) {
        return QStringView(text).first(comma) == u"0" || decimalSeparator_ == u',';
    }
    // Any other length is decimal ("1,5", "3,14159") unless a second comma follows, as in
    // "1,2,3,4".
    return !after.contains(QLatin1Char(','));
}

TNumberFormat TNumberFormatParser::DetectFormat(const QString& text) const {
    // The order settles overlapping cases: a trailing minus or a comma decimal wins over every
    // other layout. Hexadecimal is tested on the untrimmed text, unlike the tests after it.
    if (IsCommaDecimal(text)) {
        return TNumberFormat::nfNethedland;
    }
    const QStringView trimmed = TrimBlanksAndControls(text);
    if (IsBooleanWord(trimmed)) {
        return TNumberFormat::nfBoolean;
    }
    if (IsUpperHexText(text)) {
        return TNumberFormat::nfHex;
    }
    if (trimmed.startsWith(u"$") || trimmed.startsWith(u"US$")) {
        return TNumberFormat::nfDollar;
    }
    if (trimmed.startsWith(u"NumberInt")) {
        return TNumberFormat::nfNumberInt;
    }
    if (trimmed.startsWith(u"NumberLong")) {
        return TNumberFormat::nfNumberLong;
    }
    return TNumberFormat::nfNormal;
}

QString TNumberFormatParser::FormatNumber(const QString& text, TNumberFormat format,
                                          const QString& /*target*/) const {
    QString result;
    switch (format) {
    case TNumberFormat::nfNethedland:
        result = NormalizedCommaDecimal(text);
        break;
    case TNumberFormat::nfBoolean:
        result =
            IsTrueWord(TrimBlanksAndControls(text)) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case TNumberFormat::nfHex:
        result = HexToDecimal(text);
        break;
    case TNumberFormat::nfDollar:
        // Everything after the first dollar sign is kept, so "US$12" and "$12" both give "12".
        result = text.mid(text.indexOf(QLatin1Char('$')) + 1);
        break;
    case TNumberFormat::nfNumberInt:
        result = Unwrapped(text, u"NumberInt(");
        break;
    case TNumberFormat::nfNumberLong:
        result = Unwrapped(text, u"NumberLong(");
        break;
    case TNumberFormat::nfNormal:
    case TNumberFormat::nfUndefined:
        result = text;
        // Commas here are thousands separators: "1,234.50" becomes "1234.50".
        result.remove(QLatin1Char(','));
        break;
    }
    result = DequotedText(result, QLatin1Char('\''));
    result = DequotedText(result, QLatin1Char('"'));
    return TrimmedText(result);
}

std::optional<bool> TNumberFormatParser::ReadBoolean(const QString& text) const {
    const QString trimmed = TrimmedText(text);
    if (IsEmptyValue(trimmed) || IsNullWord(trimmed)) {
        return std::nullopt;
    }
    // Yes/no words are checked before numbers, so "y" or "no" never reach the number rewrites.
    if (IsBooleanWord(trimmed)) {
        return IsTrueWord(trimmed);
    }
    if (IsPlainDecimalNumber(trimmed)) {
        return IsNonZeroDecimal(trimmed);
    }
    // Other spellings of a number: comma decimals, hexadecimal digits, $, NumberInt(...).
    const QString number = FormatNumber(trimmed, DetectFormat(trimmed), QStringLiteral("DB"));
    if (IsPlainDecimalNumber(number)) {
        return IsNonZeroDecimal(number);
    }
    if (const std::optional<int> integer = ReadIntegerText(trimmed)) {
        return *integer != 0; // 0x1F and $1F
    }
    // The message quotes the text as given, before trimming.
    throw Exception(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
}

} // namespace tarnwell
