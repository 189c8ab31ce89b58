#pragma once

#include <optional>
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace tarnwell {

// Small text steps shared by the date and number parsers.

// True for blanks and control characters (U+0000 to U+0020), the characters trimmed from values.
inline bool IsBlankOrControlChar(QChar c) {
    return c.unicode() <= 0x20;
}

// The text without leading and trailing blanks and control characters.
QStringView TrimBlanksAndControls(QStringView text);
// The same as a text; the text itself, without a copy, when there is nothing to trim.
QString TrimmedText(const QString& text);

// When text begins with quote: the text up to the closing quote, a doubled quote inside standing
// for one (without a closing quote, the rest of the text). Otherwise the text unchanged.
QString DequotedText(const QString& text, QChar quote);

// Every run of n lower-case "f" becomes "FF" + n, runs longer than 12 taken 12 at a time: the
// fraction digits of a format name as the databases write them ("fff" gives "FF3").
QString FractionRunsToFF(const QString& format);

// A plain decimal number: optional sign, digits with at most one "." (at least one digit), then
// an optional exponent ("e" or "E", optional sign, digits). Nothing else, not even blanks.
bool IsPlainDecimalNumber(QStringView text);

// A plain decimal number (see IsPlainDecimalNumber) with its exponent written out: "1.5e3" gives
// "1500", "-25E-3" gives "-0.025"; a number without exponent is returned as it is. Nothing for a
// text that is no plain decimal number or whose exponent would make it longer than 1000 digits.
std::optional<QString> DecimalWithoutExponent(QStringView number);

// Whether a double holds the plain decimal number (without exponent) exactly as it is written
// back in its shortest form: the number has no more significant digits than that form.
bool DoubleKeepsDecimal(QStringView number);

// The bytes written as hexadecimal digits, two per byte (either letter case), as readers hand out
// binary values; nothing when the text is not exactly that.
std::optional<QByteArray> DecodeHexText(QStringView text);

// The part between the first "(" and the next ")" (to the end without one): NumberInt(5) gives
// 5. The text itself when it has no "(".
QString InsideParentheses(const QString& text);

// A number with at least width digits, zero-padded.
void AppendPadded(QString& out, qint64 value, int width);

} // namespace tarnwell
