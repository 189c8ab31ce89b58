#include "formats/DateFormatParser.h"

#include "formats/ValueTextHelpers.h"

#include <cmath>
#include <QDate>
#include <QLocale>

namespace tarnwell {

namespace {

const QString kExcelDateTime = QStringLiteral("Excel DateTime");
const QString kExcelDate = QStringLiteral("Excel Date");
const QString kExcelTime = QStringLiteral("Excel Time");
const QString kIsoDate = QStringLiteral("ISODate");

constexpr qint64 kMsPerDay = 86400000;
// Serials run from 0 (1899-12-30) up to, not including, 10000-01-01. A negative serial has no
// agreed meaning (days before 1899-12-30, or that day's date with a positive time of day), so it
// is never turned into a date.
constexpr double kEndSerial = 2958466;

void AppendDate(QString& out, const QDate& date) {
    AppendPadded(out, date.year(), 4);
    out += QLatin1Char('-');
    AppendPadded(out, date.month(), 2);
    out += QLatin1Char('-');
    AppendPadded(out, date.day(), 2);
}

void AppendTime(QString& out, qint64 msOfDay) {
    const qint64 seconds = msOfDay / 1000;
    AppendPadded(out, seconds / 3600, 2);
    out += QLatin1Char(':');
    AppendPadded(out, seconds / 60 % 60, 2);
    out += QLatin1Char(':');
    AppendPadded(out, seconds % 60, 2);
}

} // namespace

const QString& TDateFormatParser::AutoDetect() {
    static const QString text = QStringLiteral("Auto Detect");
    return text;
}

const QString& TDateFormatParser::DetectPerRecord() {
    static const QString text = QStringLiteral("detect per record");
    return text;
}

TDateFormatParser::TDateFormatParser() : TDateFormatParser(LocaleNames::System()) {}

TDateFormatParser::TDateFormatParser(const LocaleNames& names)
    : TDateFormatParser(names, DeferredInit{}) {
    Initialize();
}

TDateFormatParser::TDateFormatParser(const LocaleNames& names, DeferredInit)
    : translator_(names), decimalSeparator_(names.DecimalSeparator) {}

void TDateFormatParser::Initialize() {
    for (qsizetype i = 0; i < TDateFormatDetector::Count(); ++i) {
        const QString& name = TDateFormatDetector::FormatName(i);
        dbFormats_.SetValue(ToDBFormat(name), name);
    }
    InitSpecialFormats();
    formatChoices_ = QStringList{AutoDetect()} + dbFormats_.Names();
}

void TDateFormatParser::ResetCaches() {
    monthCache_.clear();
    amPmCache_.clear();
}

QString TDateFormatParser::DetectDBFormat(const QString& text) {
    ResetCaches();
    const QString format = ToDBFormat(detector_.Detect(text));
    if (format.compare(QStringLiteral("CANNOT DETECT"), Qt::CaseInsensitive) == 0) {
        return DefaultDBFormat();
    }
    return format;
}

QString TDateFormatParser::DetectFromSamples(const SampleRows& samples, qsizetype column) {
    const QString defaultFormat = DefaultDBFormat();
    if (samples.isEmpty() || column < 0 || column >= samples.front().size()) {
        return defaultFormat;
    }
    QString result = defaultFormat;
    for (const QStringList& row : samples) {
        // Rows are as wide as the first one; a shorter row has nothing to say about the column.
        if (column >= row.size()) {
            continue;
        }
        const QString& text = row[column];
        if (text.isEmpty() || text.compare(QStringLiteral("N/A"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        ResetCaches();
        // An odd value among the samples says nothing about the column's format: it is refused
        // with its row when it is loaded, and the values that read as dates decide.
        const QString detected = detector_.Detect(text);
        if (detected.compare(TDateFormatDetector::CannotDetect(), Qt::CaseInsensitive) != 0) {
            result = detected;
        }
    }
    return result == defaultFormat ? result : ToDBFormat(result);
}

const TDateFormatParser::FormatInfo& TDateFormatParser::InfoOf(const QString& resolvedName) {
    auto it = infoByName_.constFind(resolvedName);
    if (it != infoByName_.constEnd()) {
        return *it;
    }
    FormatInfo info;
    info.Name = resolvedName;
    info.Special = specialFormats_.contains(resolvedName);
    info.Excel =
        resolvedName == kExcelDateTime || resolvedName == kExcelDate || resolvedName == kExcelTime;
    info.HasAm = resolvedName.contains(QStringLiteral("AM"));
    info.HasMon = resolvedName.contains(QStringLiteral("MON"), Qt::CaseInsensitive);
    info.HasIsoDate = resolvedName.contains(kIsoDate);
    info.HasTzr = resolvedName.contains(QStringLiteral("TZR"));
    info.HasUtcOrGmt =
        resolvedName.contains(QLatin1String("UTC")) || resolvedName.contains(QLatin1String("GMT"));
    info.HasUnderscore = resolvedName.contains(QLatin1Char('_'));
    return *infoByName_.insert(resolvedName, info);
}

const TDateFormatParser::FormatInfo& TDateFormatParser::Resolve(const QString& format,
                                                                const QString& value) {
    if (format.compare(DetectPerRecord(), Qt::CaseInsensitive) == 0) {
        return InfoOf(detector_.Detect(value));
    }
    auto it = resolvedByFormat_.constFind(format);
    if (it == resolvedByFormat_.constEnd()) {
        const qsizetype index = dbFormats_.IndexOfName(format);
        it = resolvedByFormat_.insert(format, index >= 0 ? dbFormats_.ValueAt(index) : format);
    }
    return InfoOf(*it);
}

QString TDateFormatParser::ConvertValue(const QString& value, const QString& format) {
    if (value.isEmpty()) {
        return value;
    }
    currentFormat_ = format;
    currentValue_ = value;
    // Points into infoByName_, which does not change again before this conversion ends.
    resolved_ = &Resolve(format, value);
    if (resolved_->Special) {
        AdjustSpecialValue();
    } else if (resolved_->Excel) {
        ConvertExcelSerial();
    }
    NormalizeValue();
    return currentValue_;
}

void TDateFormatParser::ConvertExcelSerial() {
    // A serial is days since 1899-12-30. It is read with the locale's decimal separator, and
    // with ".", the form the detector recognises as a serial. A text that is no number, or a
    // serial out of range, stays as it is, so that the row fails visibly instead of loading a
    // date nobody wrote.
    const QChar separator = decimalSeparator_;
    QString text = TrimmedText(currentValue_);
    const bool hasFraction =
        text.contains(QLatin1Char('.')) || (separator != u'.' && text.contains(separator));
    if (separator != u'.') {
        text.replace(separator, QLatin1Char('.'));
    }
    static const QLocale plain = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    bool ok = false;
    const double serial = plain.toDouble(text, &ok);
    if (!ok || !std::isfinite(serial) || serial < 0 || serial >= kEndSerial) {
        return;
    }
    const auto totalMs = static_cast<qint64>(std::llround(serial * static_cast<double>(kMsPerDay)));
    const qint64 days = totalMs / kMsPerDay;
    const qint64 msOfDay = totalMs % kMsPerDay;
    QString out;
    out.reserve(19);
    // Every serial is a date and time. Only a column read as a time of day takes the time alone,
    // and only while the serial stays within its first day; past it the full value goes, which
    // the time format then refuses rather than losing the days.
    if (resolved_->Name == kExcelTime && days == 0) {
        AppendTime(out, msOfDay);
    } else {
        AppendDate(out, QDate(1899, 12, 30).addDays(days));
        if (hasFraction) {
            out += QLatin1Char(' ');
            AppendTime(out, msOfDay);
        }
    }
    currentValue_ = out;
}

void TDateFormatParser::TranslateAmPmStep() {
    bool apply = amPmCache_.contains(resolved_->Name);
    if (!apply && resolved_->HasAm && translator_.HasLocalAmPm(currentValue_)) {
        amPmCache_.append(resolved_->Name);
        apply = true;
    }
    if (apply) {
        currentValue_ = translator_.TranslateAmPm(currentValue_);
    }
}

void TDateFormatParser::TranslateMonthStep() {
    bool apply = monthCache_.contains(resolved_->Name);
    if (!apply && resolved_->HasMon && translator_.HasLocalMonth(currentValue_)) {
        monthCache_.append(resolved_->Name);
        apply = true;
    }
    if (apply) {
        currentValue_ = translator_.TranslateMonth(currentValue_);
    }
}

void TDateFormatParser::ExtractIsoDateStep() {
    if (!resolved_->HasIsoDate) {
        return;
    }
    // ISODate("2014-01-05T10:11:12.123Z"): the text between the parenthesised quotes.
    static const QString opening = QStringLiteral("ISODate(\"");
    const qsizetype start = currentValue_.indexOf(opening, 0, Qt::CaseInsensitive);
    if (start < 0) {
        return;
    }
    const qsizetype begin = start + opening.size();
    const qsizetype end = currentValue_.indexOf(QStringLiteral("\")"), begin);
    currentValue_ = end < 0 ? currentValue_.mid(begin) : currentValue_.mid(begin, end - begin);
}

} // namespace tarnwell
