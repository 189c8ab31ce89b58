#pragma once

#include <optional>
#include <QChar>
#include <QString>

namespace tarnwell {

// The layout of a number text. The names appear in the log.
enum class TNumberFormat {
    nfUndefined = 0,  // not yet detected
    nfNethedland = 1, // comma as decimal separator, dot as thousands separator, or trailing minus
    nfBoolean = 2,
    nfHex = 3,
    nfDollar = 4,
    nfNumberInt = 5,
    nfNumberLong = 6,
    nfNormal = 7,
};

// "nfNormal" for nfNormal.
QString NumberFormatName(TNumberFormat format);

// Classifies number texts (comma decimals, yes/no words, hexadecimal digits, dollar amounts,
// NumberInt(...)/NumberLong(...)) and rewrites them as plain numbers. Texts are handled as text
// throughout: no value passes through a floating-point number, so long integers and decimals
// keep every digit.
class TNumberFormatParser {
public:
    // With the decimal separator of the user's locale.
    TNumberFormatParser();
    explicit TNumberFormatParser(QChar decimalSeparator) : decimalSeparator_(decimalSeparator) {}

    QChar DecimalSeparator() const { return decimalSeparator_; }

    // Never nfUndefined.
    TNumberFormat DetectFormat(const QString& text) const;

    // The text rewritten by its format for target "SQL" (a literal in a statement) or "DB" (a
    // text the parameter layer turns into a number). Both targets get the same text: a plain
    // number with "." as its decimal point whatever the locale, since an SQL literal and the
    // exact text handed to the parameter layer both need that form. A hexadecimal text too
    // large for 64 bits raises "'$<text>' is not a valid integer value".
    QString FormatNumber(const QString& text, TNumberFormat format, const QString& target) const;

    // The value of a boolean column, the same for every writer: nothing (NULL) for an empty
    // value and the null words; a yes/no word (true, y, yes, 是 / false, n, no, 否, in any letter
    // case); for any number this parser reads (1.5, 2147483648, 1,5, NumberInt(0) ...) whether
    // it is non-zero. Any other text raises "'<text>' is not a valid integer value", so that no
    // unreadable text is ever loaded as false.
    std::optional<bool> ReadBoolean(const QString& text) const;

    // Exactly "null" or "(null)".
    static bool IsNullWord(const QString& text);
    // Empty, "-", "--", or "N/A" in any letter case.
    static bool IsEmptyValue(const QString& text);

private:
    bool IsCommaDecimal(const QString& text) const;

    QChar decimalSeparator_;
};

} // namespace tarnwell
