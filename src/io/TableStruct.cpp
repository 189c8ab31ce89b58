/*
 * Holds one side of a conversion: its kind, table, ordered column names, field types keyed by
 * lower-cased name, and name-value lists of date formats, null texts and database types. SetDBType
 * swaps in the kind's own date parser. The sample readers use that parser to replace "Auto Detect"
 * formats or, for file output, to decide which columns are dates and which are numeric.
 * TDBTableStruct fills names and types from a connection by running a select that returns no rows.
 * InitFromFactory must come first, since the fill methods use the factory's dictionary and
 * connection.
 */
#include "io/TableStruct.h"

#include "access/FieldType.h"
#include "access/Query.h"
#include "base/Logger.h"
#include "db/DBDictionary.h"
#include "db/DBObjectFactory.h"
#include "formats/ValueTextHelpers.h"
#include "io/DBConvertObjectFactory.h"

namespace tarnwell {

namespace {

// Case is ignored, so "auto detect" also matches.
bool IsAutoDetect(const QString& format) {
    return format.compare(TDateFormatParser::AutoDetect(), Qt::CaseInsensitive) == 0;
}

// "N/A" in any case does not count as data when a column is judged numeric.
bool IsNotApplicable(const QString& text) {
    return text.compare(QStringLiteral("N/A"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Starts with the generic parser, the same one SetDBType gives for an empty kind.
TTableStruct::TTableStruct() : dateParser_(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

// Leaves dbType_ and the date parser untouched; only the table description is reset.
void TTableStruct::Clear() {
    schema_.clear();
    table_.clear();
    updateKey_.clear();
    loadType_ = tarnwell::LoadType::Replace;
    sourceNames_.clear();
    dbTypes_.Clear();
    fieldTypes_.clear();
    dateFormats_.Clear();
    nullTexts_.Clear();
    numericBySample_.clear();
    fieldNames_.clear();
}

// An unchanged kind keeps the current parser and whatever state it holds. An empty kind gets the
// generic parser; any other kind gets the one the factory makes for it.
void TTableStruct::SetDBType(const QString& kind) {
    if (kind == dbType_) {
        return;
    }
    dbType_ = kind;
    dateParser_.reset();
    dateParser_ = kind.isEmpty() ? std::make_unique<TDateFormatParser>()
                                 : TDBConvertObjectFactory::CreateDateFormatParser(kind);
}

// Linear search; when names differ only by case, the first match wins.
int TTableStruct::IndexOfField(const QString& name) const {
    for (qsizetype i = 0; i < fieldNames_.size(); ++i) {
        if (fieldNames_[i].compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// With columns "a,b" and "c", the key " a,b " gives ["a,b"], and "c, ,d" gives ["c", "d"] because
// the blank part is dropped. The split parts are not checked against the columns.
QStringList TTableStruct::SplitKeyNames(const QString& key, const QStringList& columns) {
    const QString whole = key.trimmed();
    if (columns.contains(whole, Qt::CaseInsensitive)) {
        return {whole};
    }
    QStringList names;
    for (const QString& part : key.split(QLatin1Char(','))) {
        if (!part.trimmed().isEmpty()) {
            names.append(part.trimmed());
        }
    }
    return names;
}

// Lower-casing the key makes lookups ignore case; a later type for the same name replaces the
// earlier one.
void TTableStruct::SetFieldType(const QString& column, TFieldType type) {
    fieldTypes_.insert(column.toLower(), type);
}

TFieldType TTableStruct::FieldType(const QString& column) const {
    return fieldTypes_.value(column.toLower(), ftUnknown);
}

QStringList TTableStruct::GetFieldTypeNames() const {
    QStringList lines;
    lines.reserve(fieldNames_.size());
    for (const QString& name : fieldNames_) {
        lines.append(name + QLatin1Char('=') + FieldTypeName(FieldType(name)));
    }
    return lines;
}

bool TTableStruct::IsDateField(const QString& column) const {
    return IsDateTimeType(FieldType(column));
}

// True when any listed format is Auto Detect, including one for a column that is not among
// FieldNames.
bool TTableStruct::NeedReadSourceSample() const {
    for (qsizetype i = 0; i < dateFormats_.Count(); ++i) {
        if (IsAutoDetect(dateFormats_.ValueAt(i))) {
            return true;
        }
    }
    return false;
}

// samples must not be empty, because front() is read, and column must index fieldNames_ for the
// message. Only the first row's width is checked: with 3 sample columns, column 3 raises because 3
// > 2.
int TTableStruct::CheckedSampleColumn(const QString& context, int column,
                                      const SampleRows& samples) const {
    // The samples come in the destination's column order (the source's chosen columns as read).
    const qsizetype count = samples.front().size();
    if (column > count - 1) {
        throw Exception(context + QStringLiteral(", FieldName: ") + fieldNames_[column] +
                        QStringLiteral(" FieldIndex: ") + QString::number(column) +
                        QStringLiteral(" >  Source Column Count: ") + QString::number(count) +
                        QStringLiteral(" - 1"));
    }
    return column;
}

// Does nothing when no formats are set or there are no samples. Each Auto Detect column gets the
// format the parser detects from that column across all samples; other columns keep theirs.
void TTableStruct::ReadSourceSample(const SampleRows& samples) {
    if (dateFormats_.Count() == 0 || samples.isEmpty()) {
        return;
    }
    for (int column = 0; column < fieldNames_.size(); ++column) {
        const QString& name = fieldNames_[column];
        if (!IsAutoDetect(dateFormats_.Value(name))) {
            continue;
        }
        const int index =
            CheckedSampleColumn(QStringLiteral("TTableStruct.ReadSourceSample"), column, samples);
        dateFormats_.SetValue(name, dateParser_->DetectFromSamples(samples, index));
    }
}

// Discards earlier formats and numeric columns, then decides every column afresh. Only the
// column's last non-empty value goes to the date detector, while the numeric test looks at every
// non-empty value other than N/A.
void TTableStruct::ReadSourceSampleForToFile(const SampleRows& samples) {
    dateFormats_.Clear();
    numericBySample_.clear();
    if (samples.isEmpty()) {
        return;
    }
    const TDateFormatDetector& detector = dateParser_->Detector();
    for (int column = 0; column < fieldNames_.size(); ++column) {
        const int index = CheckedSampleColumn(
            QStringLiteral("TTableStruct.ReadSourceSampleForToFile"), column, samples);
        QString lastValue;
        bool anyValue = false;
        bool allNumbers = true;
        for (const QStringList& row : samples) {
            // A row narrower than the index counts as an empty cell here.
            const QString text = index < row.size() ? row[index] : QString();
            if (text.isEmpty()) {
                continue;
            }
            lastValue = text;
            if (!IsNotApplicable(text)) {
                anyValue = true;
                allNumbers = allNumbers && IsPlainDecimalNumber(text);
            }
        }
        // A column whose cells are all empty cannot be detected.
        const QString format =
            lastValue.isEmpty() ? TDateFormatDetector::CannotDetect() : detector.Detect(lastValue);
        // Excel formats and the digit-only yyyymm and yymmdd patterns are not used as dates; such
        // a column may instead be judged numeric.
        const bool usable =
            format.compare(TDateFormatDetector::CannotDetect(), Qt::CaseInsensitive) != 0 &&
            !format.contains(QStringLiteral("EXCEL"), Qt::CaseInsensitive) &&
            format != QStringLiteral("yyyymm") && format != QStringLiteral("yymmdd");
        if (usable) {
            dateFormats_.SetValue(fieldNames_[column], dateParser_->ToDBFormat(format));
        } else if (anyValue && allNumbers) {
            numericBySample_.append(fieldNames_[column]);
        }
    }
}

void TDBTableStruct::InitFromFactory(TDBObjectFactory* factory) {
    factory_ = factory;
    SetDBType(factory->GetDBType());
}

// Database type names come from the dictionary, while names and field types come from the table's
// select-all with where 1=0, which returns no rows but still describes the columns.
void TDBTableStruct::FillStruct() {
    TLogger& log = TLog::GetLogger();
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, DBType: ") + DBType());
    TDBDictionary* dictionary = factory_->GetDictionary();
    DBTypes() = dictionary->GetDBFieldTypes(Schema(), Table());
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, GetFieldDBTypes: ") + Schema() +
             QLatin1Char('.') + Table());
    const QString statement =
        dictionary->GetSelectAllSql(Schema(), Table()) + QStringLiteral(" where 1=0");
    FillStructFromSql(statement);
    log.Info(QStringLiteral("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: ") + statement);
}

// SourceNames and FieldNames both receive the result's names in order, and field types are
// replaced rather than merged. Fetching one row and skipping the record count keeps this describe
// cheap.
void TDBTableStruct::FillStructFromSql(const QString& statement) {
    SourceNames().clear();
    QStringList names;
    ClearFieldTypes();
    access::Query query(factory_->GetConnection());
    query.SetQueryRecCount(false);
    query.SetFetchRows(1);
    query.SetSQL(statement);
    query.Open();
    for (int i = 0; i < query.FieldCount(); ++i) {
        const access::Field& field = query.Field(i);
        SourceNames().append(field.Name);
        names.append(field.Name);
        SetFieldType(field.Name, field.DataType);
    }
    SetFieldNames(names);
}

} // namespace tarnwell
