/*
 * Turns user date formats into Oracle format strings and conversion expressions, and prepares
 * value texts for parsing. ToDBFormat rewrites a format and GetDateExpression wraps it for the
 * field type. NormalizeValue runs the inherited AM/PM, month and ISO steps, then replaces a
 * "sysdate" value by the current time written in the column's format. The two seven-digit-fraction
 * formats are registered as special, and AdjustSpecialValue shortens such a fraction to six
 * digits.
 */
#include "formats/OracleDateFormatParser.h"

#include "formats/ValueTextHelpers.h"

#include <cstdlib>
#include <QDateTime>
#include <QLocale>

namespace tarnwell {

namespace {

const QString kSevenDigitFraction = QStringLiteral("yyyy-mm-dd hh24:mi:ss.fffffff");
const QString kSevenDigitFractionTz = QStringLiteral("yyyy-mm-dd hh24:mi:ss.fffffff TZR");

bool IsAsciiDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool StartsWithToken(QStringView format, qsizetype at, QStringView token) {
    return format.sliced(at).startsWith(token, Qt::CaseInsensitive);
}

// A month or day name in the letter case of the format element: "MON" gives JAN, "Mon" Jan,
// "mon" jan.
QString NameInCaseOf(const QString& name, QStringView element) {
    if (element.size() >= 2 && element[0].isUpper() && element[1].isUpper()) {
        return name.toUpper();
    }
    if (!element.isEmpty() && element[0].isUpper()) {
        return name.front().toUpper() + name.sliced(1).toLower();
    }
    return name.toLower();
}

// The time written in an Oracle date format, element by element, so that the database's own
// conversion function reads it back: the "sysdate" value of a column with that format.
QString FormatOracleDateTime(const QDateTime& time, QStringView format) {
    // The C locale gives English month and day names whatever the user's locale.
    static const QLocale english = QLocale::c();
    const QDate date = time.date();
    const QTime clock = time.time();
    QString out;
    out.reserve(format.size() + 8);
    bool twelveHour = false;
    // Any AM/PM marker anywhere in the format, in any case, makes HH and HH12 print 12-hour
    // values; HH24 stays 24-hour.
    for (const QStringView meridiem : {u"AM", u"PM", u"A.M.", u"P.M."}) {
        twelveHour = twelveHour || format.contains(meridiem, Qt::CaseInsensitive);
    }
    const int hour12 = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
    // Every branch advances i. Longer tokens are tried before their prefixes (YYYY before YY,
    // MONTH before MON before MM, DDD before DD, HH24 before HH, SSSSS before SS, TZR before TZH
    // before TZM), since a shorter match would leave the rest as literal text.
    for (qsizetype i = 0; i < format.size();) {
        const auto take = [&](QStringView token) {
            if (!StartsWithToken(format, i, token)) {
                return false;
            }
            i += token.size();
            return true;
        };
        // Taken before take advances i, so NameInCaseOf sees the letter case of the element's own
        // first characters.
        const QStringView element = format.sliced(i);
        // A double-quoted literal is copied without its quotes, so "T" gives T. An unclosed quote
        // copies the rest of the format.
        if (format[i] == u'"') {
            const qsizetype end = format.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.sliced(i + 1, stop - i - 1);
            i = end < 0 ? format.size() : end + 1;
        } else if (take(u"YYYY") || take(u"RRRR")) {
            AppendPadded(out, date.year(), 4);
        } else if (take(u"YY") || take(u"RR")) {
            AppendPadded(out, date.year() % 100, 2);
        } else if (take(u"MONTH")) {
            out += NameInCaseOf(english.monthName(date.month(), QLocale::LongFormat), element);
        } else if (take(u"MON")) {
            out += NameInCaseOf(english.monthName(date.month(), QLocale::ShortFormat), element);
        } else if (take(u"MM")) {
            AppendPadded(out, date.month(), 2);
        } else if (take(u"MI")) {
            AppendPadded(out, clock.minute(), 2);
        } else if (take(u"DAY")) {
            out += NameInCaseOf(english.dayName(date.dayOfWeek(), QLocale::LongFormat), element);
        } else if (take(u"DY")) {
            out += NameInCaseOf(english.dayName(date.dayOfWeek(), QLocale::ShortFormat), element);
        } else if (take(u"DDD")) {
            AppendPadded(out, date.dayOfYear(), 3);
        } else if (take(u"DD")) {
            AppendPadded(out, date.day(), 2);
        } else if (take(u"HH24")) {
            AppendPadded(out, clock.hour(), 2);
        } else if (take(u"HH12") || take(u"HH")) {
            AppendPadded(out, twelveHour ? hour12 : clock.hour(), 2);
        } else if (take(u"SSSSS")) {
            AppendPadded(out, clock.msecsSinceStartOfDay() / 1000, 5);
        } else if (take(u"SS")) {
            AppendPadded(out, clock.second(), 2);
        } else if (take(u"FF")) {
            // A digit 1-9 after FF sets the count; otherwise the count is six. Only milliseconds
            // are known, so msec 45 gives 045 for FF3, 045000 for FF6 and 045000000 for FF9.
            int digits = 6;
            if (i < format.size() && IsAsciiDigit(format[i]) && format[i] != u'0') {
                digits = format[i].unicode() - u'0';
                ++i;
            }
            QString fraction;
            AppendPadded(fraction, clock.msec(), 3);
            out += (fraction + QString(6, u'0')).left(digits);
        } else if (take(u"A.M.") || take(u"P.M.")) {
            out += clock.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M.");
        } else if (take(u"AM") || take(u"PM")) {
            out += clock.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        } else if (take(u"TZR") || take(u"TZH:TZM")) {
            // The offset is in whole minutes: UTC-03:30 is -210, written "-03:30". TZM alone
            // carries no sign.
            const int offset = time.offsetFromUtc() / 60;
            out += offset < 0 ? u'-' : u'+';
            AppendPadded(out, std::abs(offset) / 60, 2);
            out += u':';
            AppendPadded(out, std::abs(offset) % 60, 2);
        } else if (take(u"TZH")) {
            const int offset = time.offsetFromUtc() / 60;
            out += offset < 0 ? u'-' : u'+';
            AppendPadded(out, std::abs(offset) / 60, 2);
        } else if (take(u"TZM")) {
            AppendPadded(out, std::abs(time.offsetFromUtc() / 60) % 60, 2);
        } else {
            out += format[i++];
        }
    }
    return out;
}

} // namespace

QString TOracleDateFormatParser::ToDBFormat(const QString& format) const {
    QString result = format;
    // TZR becomes TZH:TZM before anything else, so the later lower-casing of TZ covers it too.
    result.replace(QStringLiteral("TZR"), QStringLiteral("TZH:TZM"));
    result = FractionRunsToFF(result);
    // Lower-cased so that the quoting of "T" below leaves them alone; upper case comes last.
    result.replace(QStringLiteral("TZ"), QStringLiteral("tz"));
    result.replace(QStringLiteral("Time"), QStringLiteral("time"));
    // Every other format has each upper-case T quoted as an ISO separator, so "ddThh24" gives
    // dd"T"hh24. An already quoted "T" first becomes ""T"" and is collapsed back.
    if (format != QStringLiteral("CANNOT DETECT")) {
        result.replace(QStringLiteral("T"), QStringLiteral("\"T\""));
        result.replace(QStringLiteral("\"\"T\"\""), QStringLiteral("\"T\""));
    }
    // Only a format ending in Z has its Z quoted. The time-zone elements were lower-cased above
    // and are not touched.
    if (result.endsWith(QLatin1Char('Z'))) {
        result.replace(QStringLiteral("Z"), QStringLiteral("\"Z\""));
    }
    return result.toUpper();
}

QString TOracleDateFormatParser::GetDateExpression(const QString& format,
                                                   TFieldType fieldType) const {
    QString text = format;
    // EXCEL formats skip ToDBFormat and get fixed formats below. ISODATE stands for a fixed ISO
    // pattern with milliseconds and offset.
    if (!format.contains(QStringLiteral("EXCEL"), Qt::CaseInsensitive)) {
        if (format.contains(QStringLiteral("ISODATE"), Qt::CaseInsensitive)) {
            text = QStringLiteral("yyyy-mm-ddThh24:mi:ss.fffTZR");
        }
        text = ToDBFormat(text);
    }
    text.replace(QStringLiteral("EXCEL DATETIME"), QStringLiteral("YYYY-MM-DD HH24:MI:SS"));
    text.replace(QStringLiteral("EXCEL DATE"), QStringLiteral("YYYY-MM-DD"));
    text.replace(QStringLiteral("EXCEL TIME"), QStringLiteral("HH24:MI:SS"));
    // Inside the expressions below the format is an SQL string literal.
    const auto literal = [&text] {
        QString quoted = text;
        // A single quote in the format is doubled so the literal stays closed.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + quoted + QLatin1Char('\'');
    };
    // Without a time zone, the format is returned bare, except that a fraction for a field other
    // than ftTimeStamp is read through TO_TIMESTAMP and re-read to whole seconds. With a time
    // zone, ftTimeStampOffset takes the format bare. Other fields read it with TO_TIMESTAMP_TZ,
    // keeping six fraction digits for ftTimeStamp and whole seconds otherwise. ParamName stays in
    // the text as written.
    if (!text.contains(QStringLiteral("TZH:TZM"))) {
        if (text.contains(QStringLiteral("FF")) && fieldType != ftTimeStamp) {
            return QStringLiteral("TO_DATE(to_char(TO_TIMESTAMP(ParamName,") + literal() +
                   QStringLiteral("),'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')");
        }
        return text;
    }
    if (fieldType == ftTimeStampOffset) {
        return text;
    }
    const QString inner =
        QStringLiteral("TO_TIMESTAMP_TZ(ParamName,") + literal() + QLatin1Char(')');
    if (fieldType == ftTimeStamp) {
        return QStringLiteral("TO_TIMESTAMP(to_char(") + inner +
               QStringLiteral(",'YYYY-MM-DD HH24:MI:SS.FF6'),'YYYY-MM-DD HH24:MI:SS.FF6')");
    }
    return QStringLiteral("TO_DATE(to_char(") + inner +
           QStringLiteral(",'YYYY-MM-DD HH24:MI:SS'),'YYYY-MM-DD HH24:MI:SS')");
}

void TOracleDateFormatParser::InitSpecialFormats() {
    AddSpecialFormat(kSevenDigitFraction);
    AddSpecialFormat(kSevenDigitFractionTz);
}

void TOracleDateFormatParser::AdjustSpecialValue() {
    // Seven fraction digits become six. Only a fraction of exactly seven digits is cut, so that
    // a value without one keeps its seconds.
    QString& value = CurrentValue();
    // With "2021-03-04 05:06:07.1234567" the run after the first point has seven digits and its
    // last one is removed, giving ".123456". Runs of six or eight digits are left alone.
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    if (point < 0) {
        return;
    }
    qsizetype end = point + 1;
    while (end < value.size() && IsAsciiDigit(value[end])) {
        ++end;
    }
    if (end - point - 1 == 7) {
        value.remove(end - 1, 1);
    }
}

void TOracleDateFormatParser::NormalizeValue() {
    TranslateAmPmStep();
    TranslateMonthStep();
    ExtractIsoDateStep();
    QString& value = CurrentValue();
    // Only a value equal to sysdate in any letter case is replaced, after the inherited steps have
    // run.
    if (value.compare(QStringLiteral("sysdate"), Qt::CaseInsensitive) != 0) {
        return;
    }
    const QString& format = CurrentFormat();
    // A blank, auto-detect or per-record format gives no pattern to write with, so DefaultDBFormat
    // is used; otherwise the column's format in its Oracle form is used. The value is the current
    // local time.
    const bool noFormat = format.trimmed().isEmpty() ||
                          format.compare(AutoDetect(), Qt::CaseInsensitive) == 0 ||
                          format.compare(DetectPerRecord(), Qt::CaseInsensitive) == 0;
    value = FormatOracleDateTime(QDateTime::currentDateTime(),
                                 noFormat ? DefaultDBFormat() : ToDBFormat(format));
}

} // namespace tarnwell
