#pragma once

#include "access/FieldType.h"
#include "base/ClassRegistry.h"
#include "base/NameValueList.h"
#include "formats/DateFormatParser.h"
#include "io/LoadType.h"

#include <memory>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBObjectFactory;

// One side of a conversion as the writer and the SQL builder see it: kind, schema, table, the
// columns in order with their field types and database type names, each column's date format
// and null text, the load type and the update key. Names are looked up without regard to case.
class TTableStruct : public TObject {
public:
    TTableStruct();
    ~TTableStruct() override;

    void Clear();

    const QString& DBType() const { return dbType_; }
    // A new kind replaces the date parser by the kind's own ("DateFormatParser" class).
    void SetDBType(const QString& kind);
    TDateFormatParser& DateParser() const { return *dateParser_; }

    const QString& Schema() const { return schema_; }
    void SetSchema(const QString& schema) { schema_ = schema; }
    const QString& Table() const { return table_; }
    void SetTable(const QString& table) { table_ = table; }
    tarnwell::LoadType LoadType() const { return loadType_; }
    void SetLoadType(tarnwell::LoadType loadType) { loadType_ = loadType; }
    const QString& UpdateKey() const { return updateKey_; }
    void SetUpdateKey(const QString& key) { updateKey_ = key; }
    // The key columns the update key names, as SplitKeyNames gives them for these columns.
    QStringList UpdateKeyNames() const { return SplitKeyNames(updateKey_, fieldNames_); }
    // The names of a key text: the text itself when it is one of the columns (a name that holds
    // a comma), otherwise its names separated by commas, each trimmed, empty ones left out.
    static QStringList SplitKeyNames(const QString& key, const QStringList& columns);

    // The columns to load, in order: the list that gives column indexes everywhere.
    const QStringList& FieldNames() const { return fieldNames_; }
    void SetFieldNames(const QStringList& names) { fieldNames_ = names; }
    // Position of the column among FieldNames (case ignored); -1 when missing.
    int IndexOfField(const QString& name) const;
    // The column names as fetched.
    QStringList& SourceNames() { return sourceNames_; }
    const QStringList& SourceNames() const { return sourceNames_; }

    // column = date format ("Auto Detect", "detect per record" or a database format).
    NameValueList& DateFormats() { return dateFormats_; }
    const NameValueList& DateFormats() const { return dateFormats_; }
    // column = the text that stands for NULL in that column.
    NameValueList& NullTexts() { return nullTexts_; }
    const NameValueList& NullTexts() const { return nullTexts_; }
    // column = database type name.
    NameValueList& DBTypes() { return dbTypes_; }
    const NameValueList& DBTypes() const { return dbTypes_; }
    // Columns judged numeric from samples (file output).
    QStringList& NumericBySample() { return numericBySample_; }
    const QStringList& NumericBySample() const { return numericBySample_; }

    bool HasFieldTypes() const { return !fieldTypes_.isEmpty(); }
    void SetFieldType(const QString& column, TFieldType type);
    // ftUnknown for a column without a type.
    TFieldType FieldType(const QString& column) const;
    void ClearFieldTypes() { fieldTypes_.clear(); }
    // "column=ftString" lines in column order.
    QStringList GetFieldTypeNames() const;
    bool IsDateField(const QString& column) const;

    // Some column's date format is "auto detect" (case ignored).
    bool NeedReadSourceSample() const;
    // Settles the "Auto Detect" columns' formats from the samples.
    void ReadSourceSample(const SampleRows& samples);
    // For script output: date formats and numeric columns decided from the samples alone.
    void ReadSourceSampleForToFile(const SampleRows& samples);

private:
    // The sample-row position of a column; raises "<context>, FieldName: … > Source Column
    // Count: …" when the rows are narrower.
    int CheckedSampleColumn(const QString& context, int column, const SampleRows& samples) const;

    QString dbType_;
    std::unique_ptr<TDateFormatParser> dateParser_;
    NameValueList dateFormats_;
    NameValueList nullTexts_;
    QStringList numericBySample_;
    QStringList sourceNames_;
    NameValueList dbTypes_;
    QHash<QString, TFieldType> fieldTypes_; // keys in lower case
    QStringList fieldNames_;
    QString schema_;
    QString table_;
    tarnwell::LoadType loadType_ = tarnwell::LoadType::Replace;
    QString updateKey_;
};

// A table structure filled from a live table or statement of a connection.
class TDBTableStruct : public TTableStruct {
public:
    // Keeps the factory (not owned) and takes its database kind.
    void InitFromFactory(TDBObjectFactory* factory);
    TDBObjectFactory* Factory() const { return factory_; }
    // Types and names of the table named by Schema and Table.
    void FillStruct();
    // Names and field types of the statement's result.
    void FillStructFromSql(const QString& statement);

private:
    TDBObjectFactory* factory_ = nullptr;
};

} // namespace tarnwell
