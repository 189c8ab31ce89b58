#pragma once

#include <QString>

namespace tarnwell {

// Recognises the layout of one date or time text and names it in the program's format
// vocabulary ("yyyy-mm-dd hh24:mi:ss", "Excel Date", ...). The 88 patterns are tried in a fixed
// order and the first match decides, since they overlap. They are compiled once per process and
// shared by every detector.
class TDateFormatDetector {
public:
    // "Cannot Detect": no pattern matched.
    static const QString& CannotDetect();

    // The format name of text, or "Cannot Detect". Never fails. The ISO layouts that readers
    // write are recognised without a regular expression; everything else goes through the
    // pattern table.
    QString Detect(const QString& text) const;
    // The same through the pattern table alone, for every text.
    QString DetectByPatterns(const QString& text) const;
    // The format name of an ISO date or time stamp the table would give it, recognised by hand
    // ("yyyy-mm-dd", "yyyy-mm-dd hh24:mi", "yyyy-mm-dd hh24:mi:ss" and its fractions of 1, 2,
    // 3, 6, 7 or 9 digits, two digits per field, within the ranges the patterns admit). Nothing
    // for any other text, which then needs the table.
    static const QString* QuickFormat(QStringView text);

    // The entries in their order.
    static qsizetype Count();
    static const QString& FormatName(qsizetype index);
    static const QString& Pattern(qsizetype index);

    // The text the patterns see: blanks and control characters trimmed, a to z upper-cased, then
    // one level of double and then of single quotes removed.
    static QString PrepareSubject(const QString& text);
};

} // namespace tarnwell
