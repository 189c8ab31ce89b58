#pragma once

#include <optional>
#include <QString>
#include <QStringList>

namespace tarnwell {

// An integer written as text: an optional sign, then decimal digits or hexadecimal digits after
// "0x" or "$". Blanks around it are ignored. Nothing when the text is not an integer or does not
// fit in 32 bits (hexadecimal up to 0xFFFFFFFF, which wraps to a negative number).
std::optional<int> ReadIntegerText(const QString& text);

// ReadIntegerText, raising "'<text>' is not a valid integer value" when the text is none.
int StrToInt(const QString& text);

// The value of a hexadecimal digit (either letter case); -1 for any other character.
int HexDigitValue(QChar c);

// A boolean stored as text: "-1"/"0" or any integer (non-zero is true), or "True"/"False" in any
// letter case. Any other text gives the default.
bool ReadBoolText(const QString& text, bool defaultValue = false);

// "True"/"False", the form of logon settings.
QString BoolText(bool value);

// "-1"/"0", the form of descriptions and session flags.
QString BoolFlagText(bool value);

// Joins items as comma text: an item that is empty or holds a blank, a comma, a double quote or a
// control character is enclosed in double quotes with inner quotes doubled.
QString ToCommaText(const QStringList& items);

// Splits comma text: items end at commas and at blanks or control characters outside quotes; a
// quoted item may hold them, and a doubled quote inside it stands for one quote.
QStringList FromCommaText(const QString& text);

// Makes every line break CR LF, whether it was CR LF, a lone CR or a lone LF.
QString NormalizeLineBreaks(const QString& text);

// Eight hexadecimal digits of the text's SHA-1: keeps two long names apart once both are cut.
QString ShortHash(const QString& text);

// The text cut at its end to at most maxBytes bytes of UTF-8, never inside a character; empty when
// maxBytes is not positive.
QString CutToUtf8Bytes(QString text, qsizetype maxBytes);

} // namespace tarnwell
