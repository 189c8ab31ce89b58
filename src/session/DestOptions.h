#pragma once

#include "base/NameValueList.h"
#include "session/DestSchemaOptions.h"
#include "session/OptionFields.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDataWriter;
class TDateFormatMatcher;
class TDBObjectFactory;
class TDBTableStruct;
class TSqlWriter;
class TUniDBWriter;

// One destination field: its name, date format ("auto detect", a format name, or empty), the
// source value loaded as NULL (or empty) and whether it is a key field.
struct TDestItemInfo {
    QString FieldName;
    QString DateFormat;
    QString NullIf;
    bool IsKey = false;
};

// Where the rows of one convert item go: the destination field list (entry k receives the k-th
// chosen source column) with date formats, NULLIF values and key fields, and the writer that
// takes the rows.
class TDestOptions : public OptionBlock<TDestOptions> {
public:
    TDestOptions();
    ~TDestOptions() override;
    TDestOptions(const TDestOptions&) = delete;
    TDestOptions& operator=(const TDestOptions&) = delete;

    QString ClassName() const override { return QStringLiteral("TDestOptions"); }

    QStringList DestFieldNames;
    // field name = date format, only for fields that have one.
    NameValueList DateFormats;
    // field name = NULLIF value, only for fields that have one.
    NameValueList NullIfs;
    QStringList KeyFields;

    // Set per item by the item map of a "Similar Tables To 1 Table" session: all its items go
    // through one writer, prepared by the first item and finished by the last.
    bool InSet = false;
    bool IsFirstItem = false;
    bool IsLastItem = false;

    virtual void CreateWriters() {}
    virtual void FreeWriters() { writer_ = nullptr; }
    // Picks and configures the writer of the conversion.
    virtual void ConfigWriter() = 0;
    virtual bool WritesData() const { return true; }
    virtual QString DestTitle() const = 0;
    virtual QString DestObjectName() const = 0;
    // One field entry per destination column.
    virtual void SetDefaultFieldInfos() = 0;

    void ClearFieldInfos();
    // Adds a field; its date format is kept only for a date or time field.
    void AddFieldInfo(const TDestItemInfo& info);
    // Adds a field read from a session file; its date format is kept whenever it is set.
    void AddLoadedFieldInfo(const TDestItemInfo& info);
    // Adds one field per name, in order, with "auto detect" for the date and time fields.
    void AddDefaultFieldInfos(const QStringList& names);
    QString FieldName(qsizetype k) const { return DestFieldNames.value(k); }
    QString DateFormat(qsizetype k) const { return DateFormats.Value(FieldName(k)); }
    QString NullIf(qsizetype k) const { return NullIfs.Value(FieldName(k)); }
    bool IsKey(qsizetype k) const;
    qsizetype FieldCount() const { return DestFieldNames.size(); }

    // Tells the date and time fields and detects their formats from sample rows.
    const TDateFormatMatcher& DateFormatMatcher() const { return *matcher_; }

    // Fills the destination structure and picks the writer.
    void PrepareConvert();
    // The writer picked by the last PrepareConvert; owned by this block, null before.
    TDataWriter* DataWriter() const { return writer_; }

    static const OptionFields<TDestOptions>& Fields();

protected:
    void SetWriter(TDataWriter* writer) { writer_ = writer; }
    // Tells the date and time fields; the base knows none.
    void SetDateFormatMatcher(std::unique_ptr<TDateFormatMatcher> matcher);

private:
    void AddField(const TDestItemInfo& info, bool keepDateFormat);

    TDataWriter* writer_ = nullptr;
    std::unique_ptr<TDateFormatMatcher> matcher_;
};

// A table of the destination database: schema and table block, the destination structure, the
// database writer of the destination kind and the SQL script writer.
class TTableDestOptions : public OptionBlock<TTableDestOptions, TDestOptions> {
public:
    // Without a factory the block stores and compares; Bind gives it the destination side.
    explicit TTableDestOptions(TDBObjectFactory* factory = nullptr);
    ~TTableDestOptions() override;

    QString ClassName() const override { return QStringLiteral("TTableDestOptions"); }

    // Binds the block to the destination side (not owned): the structure reads that side's
    // tables, the schema starts as its current schema, and the writers are made for its kind.
    void Bind(TDBObjectFactory* factory);
    TDBObjectFactory* Factory() const { return factory_; }

    const QString& SchemaName() const { return schema_->SchemaName; }
    // Sets the schema of the schema block and of the table block.
    void SetSchemaName(const QString& schema);
    const QString& TableName() const { return table_->TableName; }
    void SetTableName(const QString& table) { table_->TableName = table; }
    // As chosen; nothing when none was.
    const std::optional<LoadType>& Load() const { return table_->Load; }
    void SetLoad(std::optional<LoadType> load) { table_->Load = load; }
    // What the writer does: a load type not chosen appends.
    LoadType LoadToRun() const { return Load().value_or(LoadType::Append); }
    const QString& UpdateKey() const { return table_->UpdateKey; }
    void SetUpdateKey(const QString& key) { table_->UpdateKey = key; }
    const QString& SqlFileName() const { return table_->SqlFileName; }
    // The rows go to an SQL script file instead of the database.
    bool WritesScript() const { return !SqlFileName().trimmed().isEmpty(); }
    void SetSqlFileName(const QString& name) { table_->SqlFileName = name; }
    const QString& SqlFileEncoding() const { return table_->SqlFileEncoding; }
    void SetSqlFileEncoding(const QString& name) { table_->SqlFileEncoding = name; }
    TDBTableStruct& TableStruct() const { return *struct_; }
    // The structure's name=database-type list and all its field names, as last filled.
    const NameValueList& FieldDBTypes() const;
    QStringList AllFieldNames() const;

    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    // Fills the destination structure from the destination database.
    void AfterLoad() override;
    QString Describe() const override;

    void CreateWriters() override;
    void FreeWriters() override;
    void ConfigWriter() override;
    // False exactly for "Struct Only", which creates the table alone.
    bool WritesData() const override;
    QString DestTitle() const override;
    QString DestObjectName() const override { return TableName().trimmed(); }
    void SetDefaultFieldInfos() override;

    static const OptionFields<TTableDestOptions>& Fields();

private:
    // The "DestFields" value of the field lists.
    QString FieldsText() const;
    void ReadFieldsText(const QString& value);

    TDBObjectFactory* factory_ = nullptr;
    std::unique_ptr<TDestSchemaOptions> schema_;
    std::unique_ptr<TDestTableOptions> table_;
    std::unique_ptr<TDBTableStruct> struct_;
    std::unique_ptr<TUniDBWriter> dbWriter_;
    std::unique_ptr<TSqlWriter> sqlWriter_;
};

} // namespace tarnwell
