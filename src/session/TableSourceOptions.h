#pragma once

#include "session/SourceOptions.h"
#include "session/SourceSchemaOptions.h"

#include <memory>

namespace tarnwell {

class TDBHelper;

// A table or view of the source database. Its SELECT names the chosen columns in their order,
// so the reader itself is what the record loop reads.
class TTableSourceOptions : public OptionBlock<TTableSourceOptions, TSourceOptions> {
public:
    TTableSourceOptions();
    ~TTableSourceOptions() override;

    QString ClassName() const override { return QStringLiteral("TTableSourceOptions"); }

    const TSourceTableOptions& TableOptions() const { return table_; }
    QString SchemaName() const { return schema_.SchemaName; }
    // Sets the schema block and the table block alike.
    void SetSchemaName(const QString& schema);
    bool ShowViews() const { return schema_.ShowViews; }
    void SetShowViews(bool showViews);
    QString TableName() const { return table_.TableName; }
    // Also sets SourceName and DefaultDestTableName.
    void SetTableName(const QString& table);
    // The source side's database kind.
    QString SourceDBType() const;
    // The schema block's table list, read afresh from the source dictionary.
    QStringList TableNames();

    void LoadFromIni(const TMyIniFile& ini, const QString& section) override;
    QString Describe() const override;

    void ConfigReaderForSample() override;
    void ConfigReaderForConvert() override;
    void FillTableStruct() override;
    TDataReader* DataReader() override { return &Reader(); }
    // "DB: " + the source logon's description + ", Table: " + [schema + "."] + table.
    QString SourceTitle() const override;
    QString SourceObjectName() const override { return TableName().trimmed(); }
    void SetSourceObjectName(const QString& name) override { SetTableName(name); }
    // "select " + the chosen names quoted by the dialect, joined by "," + " from " + the
    // qualified name, + " where " + the row condition when there is one.
    virtual QString SelectSql() const;
    // The dialect's quoted table, after the quoted schema and "." when there is a schema.
    QString QualifiedTableName() const;
    // The rows the copy reads: an SQL condition made by the program (never text from outside),
    // empty for every row. Not stored in the session file.
    void SetRowCondition(const QString& condition) { rowCondition_ = condition; }
    const QString& RowCondition() const { return rowCondition_; }
    // The dialect of the source side.
    const TDBHelper& Dialect() const;

    static const OptionFields<TTableSourceOptions>& Fields();

protected:
    std::unique_ptr<TTableStruct> CreateTableStruct() override;
    QString SourceErrorName() const override;

private:
    // Reader kind "Table", schema, table and the SQL given.
    void ConfigReader(const QString& sql);

    TSourceSchemaOptions schema_;
    TSourceTableOptions table_;
    mutable std::unique_ptr<TDBHelper> dialect_;
    QString rowCondition_;
};

} // namespace tarnwell
