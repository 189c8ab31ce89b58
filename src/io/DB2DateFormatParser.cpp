#include "io/DB2DateFormatParser.h"

#include "io/Pcre2Pattern.h"
#include "io/ValueTextHelpers.h"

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

// Keeps the part before the first word when the text ends with it ("... GMT").
void CutAtTrailingWord(QString& text, QStringView word) {
    if (text.endsWith(word)) {
        text.truncate(text.indexOf(word));
    }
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
    ReplaceFirst(result, u"T", u" ");
    RemoveTrailingZ(result);
    return result;
}

void TDB2DateFormatParser::NormalizeValue() {
    TranslateAmPmStep();
    TranslateMonthStep();
    ExtractIsoDateStep();
    QString& value = CurrentValue();
    if (ResolvedHasTimeZone() || ResolvedIsIsoDate()) {
        // Only the offset at the very end goes; the same digits earlier in the value stay.
        static const Pcre2Pattern offset(uR"re([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)re");
        Pcre2Pattern::Span span;
        if (offset.Match(value, &span)) {
            value.remove(span.Start, span.End - span.Start);
        }
        CutAtTrailingWord(value, u"GMT");
        CutAtTrailingWord(value, u"UTC");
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
