#pragma once

#include "access/FieldType.h"
#include "base/ClassRegistry.h"
#include "base/NameValueList.h"
#include "formats/DateFormatDetector.h"
#include "formats/DateLocaleTranslator.h"
#include "formats/LocaleNames.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

// Sample rows of a source: each row holds one text per source column.
using SampleRows = QList<QStringList>;

// Owns the date format vocabulary of one database kind: maps the detector's format names to the
// database's format strings, decides a column's format from sample rows, rewrites each value so
// that the database's conversion function can read it, and gives the expression that converts a
// bound text into a date. The base class is the neutral kind: formats and values pass unchanged.
class TDateFormatParser : public TObject {
public:
    // With the user's locale names.
    TDateFormatParser();
    explicit TDateFormatParser(const LocaleNames& names);
    TDateFormatParser(const TDateFormatParser&) = delete;
    TDateFormatParser& operator=(const TDateFormatParser&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TDateFormatParser"); }

    // The database format string of a detector format name.
    virtual QString ToDBFormat(const QString& format) const { return format; }
    // The database format of one text; the default format when nothing matches.
    virtual QString DetectDBFormat(const QString& text);
    // A bare format string, or an expression holding the word ParamName where the bound value
    // goes.
    virtual QString GetDateExpression(const QString& format, TFieldType /*fieldType*/) const {
        return format;
    }

    // Empties the caches of formats found to carry local month names or AM/PM designators.
    void ResetCaches();
    // ToDBFormat of "yyyy-mm-dd hh24:mi:ss".
    QString DefaultDBFormat() const { return ToDBFormat(QStringLiteral("yyyy-mm-dd hh24:mi:ss")); }
    // The format of a column from sample rows: the last row whose text has a detectable format
    // decides; the default format without one.
    QString DetectFromSamples(const SampleRows& samples, qsizetype column);
    // The text to bind or to quote for a value of a column with the given format ("detect per
    // record", a database format string or a detector format name).
    QString ConvertValue(const QString& value, const QString& format);

    // "Auto Detect" and then the database formats: the choices offered for a column.
    const QStringList& FormatChoices() const { return formatChoices_; }
    // Database format = detector format name, in detector order.
    const NameValueList& DBFormats() const { return dbFormats_; }
    const QStringList& SpecialFormats() const { return specialFormats_; }
    const TDateFormatDetector& Detector() const { return detector_; }
    const TDateLocaleTranslator& Translator() const { return translator_; }

    static const QString& AutoDetect();      // "Auto Detect"
    static const QString& DetectPerRecord(); // "detect per record"

protected:
    // For subclasses, whose constructors call Initialize once their own overrides are in place.
    struct DeferredInit {};
    TDateFormatParser(const LocaleNames& names, DeferredInit);
    // Fills the database format list (through ToDBFormat), the special formats (through
    // InitSpecialFormats) and the format choices, in this order.
    void Initialize();

    virtual void InitSpecialFormats() {}
    virtual void AdjustSpecialValue() {}
    virtual void NormalizeValue() {}

    void AddSpecialFormat(const QString& format) { specialFormats_.append(format); }

    // The conversion in progress.
    QString& CurrentValue() { return currentValue_; }
    const QString& CurrentFormat() const { return currentFormat_; }
    const QString& ResolvedFormat() const { return resolved_->Name; }
    bool ResolvedHasTimeZone() const { return resolved_->HasTzr; }
    bool ResolvedIsIsoDate() const { return resolved_->HasIsoDate; }
    bool ResolvedHasUtcOrGmt() const { return resolved_->HasUtcOrGmt; }
    bool ResolvedHasUnderscore() const { return resolved_->HasUnderscore; }
    bool ResolvedIsExcel() const { return resolved_->Excel; }

    // The steps that NormalizeValue is made of.
    void TranslateAmPmStep();
    void TranslateMonthStep();
    void ExtractIsoDateStep();

private:
    // What a resolved format asks for, worked out once per format.
    struct FormatInfo {
        QString Name;
        bool Special = false;
        bool Excel = false; // "Excel Date", "Excel Time" or "Excel DateTime"
        bool HasAm = false;
        bool HasMon = false;
        bool HasIsoDate = false;
        bool HasTzr = false;
        bool HasUtcOrGmt = false;   // a "UTC" or "GMT" zone name
        bool HasUnderscore = false; // "_" between elements
    };

    const FormatInfo& Resolve(const QString& format, const QString& value);
    const FormatInfo& InfoOf(const QString& resolvedName);
    void ConvertExcelSerial();

    TDateFormatDetector detector_;
    TDateLocaleTranslator translator_;
    QChar decimalSeparator_;
    NameValueList dbFormats_;
    QStringList specialFormats_;
    QStringList monthCache_;
    QStringList amPmCache_;
    QStringList formatChoices_;
    QString currentFormat_;
    QString currentValue_;
    const FormatInfo* resolved_ = nullptr;
    // Lookups done once per distinct format instead of once per value.
    QHash<QString, QString> resolvedByFormat_;
    QHash<QString, FormatInfo> infoByName_;
};

} // namespace tarnwell
