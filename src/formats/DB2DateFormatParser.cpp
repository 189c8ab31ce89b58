#include "formats/DB2DateFormatParser.h"

#include "base/Logger.h"
#include "formats/Pcre2Pattern.h"
#include "formats/ValueTextHelpers.h"

#include <QRegularExpression>

namespace tarnwell {

namespace {

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

void ReplaceFirst(QString& text, QStringView from, QStringView to) {
    const qsizetype at = text.indexOf(from);
    if (at >= 0) {
        text.replace(at, from.size(), to.toString());
    }
}

void RemoveTrailingZ(QString& text) {
    if (text.endsWith(QLatin1Char('Z'))) {
        text.chop(1);
    }
}

bool IsBlank(QChar c) {
    return c.isSpace();
}

// Removes the time zone that follows the time of day: a signed offset (+08:00, -0500, +8),
// optionally after GMT or UTC, a "Z", a region (Europe/Berlin) or an abbreviation (UTC, CET),
// and, after a blank, an unsigned hh or hh:mm. Only what stands right after a time can be a
// zone, so a value without one keeps every digit of its date, time and fraction. When the zone
// stood between blanks (hh24:mi:ss TZR yyyy), one blank goes with it.
void RemoveTimeZone(QString& value) {
    static const Pcre2Pattern zone(
        // The time of day, with its fraction and designator.
        uR"re(\d:[0-5]?\d(?::[0-5]?\d)?(?:[.,]\d+)?(?:\s*[AP]M)?)re"
        // A signed offset, "Z", a region or an abbreviation, right after it or after blanks.
        uR"re((?:\s*\K(?:(?:GMT|UTC|UT)?[+-](?:2[0-4]|1\d|0?\d)(?::?[0-5]\d)?)re"
        uR"re(|Z|[A-Za-z]\w*(?:/[\w+\-]+)+|[A-Z]{3,5}))re"
        // An unsigned offset only after a blank, never hhmm (which a year would match).
        uR"re(|\s+\K(?:2[0-4]|1\d|0?\d)(?::[0-5]\d)?)re"
        // The zone ends the value or a word.
        uR"re()(?=\s|$))re");
    Pcre2Pattern::Span span;
    if (!zone.Match(value, &span)) {
        return;
    }
    qsizetype end = span.End;
    if (span.Start > 0 && IsBlank(value[span.Start - 1])) {
        while (end < value.size() && IsBlank(value[end])) {
            ++end;
        }
        if (end == value.size()) {
            end = span.End; // at the end: only the zone goes
        }
    }
    value.remove(span.Start, end - span.Start);
}

} // namespace

QString TDB2DateFormatParser::ToDBFormat(const QString& format) const {
    return FractionRunsToFF(format).toUpper();
}

QString TDB2DateFormatParser::GetDateExpression(const QString& format,
                                                TFieldType /*fieldType*/) const {
    QString result = ToDBFormat(format.contains(QStringLiteral("ISODATE"), Qt::CaseInsensitive)
                                    ? QStringLiteral("yyyy-mm-ddThh24:mi:ss.fffTZR")
                                    : format);
    result.replace(QStringLiteral("EXCEL DATETIME"), QStringLiteral("YYYY-MM-DD HH24:MI:SS"));
    result.replace(QStringLiteral("EXCEL DATE"), QStringLiteral("YYYY-MM-DD"));
    result.replace(QStringLiteral("EXCEL TIME"), QStringLiteral("HH24:MI:SS"));
    result.remove(QStringLiteral(" TZR"));
    result.remove(QStringLiteral("TZR"));
    // The values lose their zone names (NormalizeValue); left in the format, their letters would
    // be read as format elements ("UTC" would become "U C" below).
    for (const char* zone : {" UTC", "UTC", " GMT", "GMT"}) {
        result.remove(QLatin1String(zone));
    }
    ReplaceFirst(result, u"T", u" ");
    RemoveTrailingZ(result);
    // "_" separates nothing for TIMESTAMP_FORMAT: the values' "_" become "-" as well.
    result.replace(QLatin1Char('_'), QLatin1Char('-'));
    NoteLocaleElements(result);
    return result;
}

void TDB2DateFormatParser::NoteLocaleElements(const QString& format) {
    static const QRegularExpression twoDigitYear(QStringLiteral("(^|[^Y])YY([^Y]|$)"));
    QStringList notes;
    if (twoDigitYear.match(format).hasMatch()) {
        notes.append(QStringLiteral("YY takes the century of the server's current date"));
    }
    QStringList names;
    for (const char* element : {"MON", "AM", "DY"}) {
        if (format.contains(QLatin1String(element))) {
            names.append(QLatin1String(element));
        }
    }
    if (!names.isEmpty()) {
        notes.append(names.join(QLatin1Char('/')) +
                     QStringLiteral(" are read in the server's locale (values are sent with "
                                    "English names)"));
    }
    if (!notes.isEmpty()) {
        TLog::GetLogger().Info(QStringLiteral("Date format ") + format +
                               QStringLiteral(" on DB2: ") + notes.join(QStringLiteral("; ")));
    }
}

void TDB2DateFormatParser::NormalizeValue() {
    TranslateAmPmStep();
    TranslateMonthStep();
    ExtractIsoDateStep();
    QString& value = CurrentValue();
    if (ResolvedHasTimeZone() || ResolvedIsIsoDate() || ResolvedHasUtcOrGmt()) {
        RemoveTimeZone(value);
    }
    if (ResolvedHasUnderscore()) {
        value.replace(QLatin1Char('_'), QLatin1Char('-'));
    }
    // The ISO separator between date and time; a "T" inside a month or day name (OCT, TUE)
    // stays.
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == u'T' && IsAsciiDigit(value[i - 1]) && IsAsciiDigit(value[i + 1])) {
            value[i] = u' ';
            break;
        }
    }
    RemoveTrailingZ(value);
}

} // namespace tarnwell
