#pragma once

#include "db/TableInfo.h"
#include "session/SourceOptions.h"
#include "session/SourceQueryOptions.h"

namespace tarnwell {

// The result of one SQL query of the source database. The query is never rewritten for a
// column choice: the column-picking reader of the base picks the columns.
class TQuerySourceOptions : public OptionBlock<TQuerySourceOptions, TSourceOptions> {
public:
    TQuerySourceOptions();

    QString ClassName() const override { return QStringLiteral("TQuerySourceOptions"); }

    const QString& Sql() const { return query_.Sql; }
    void SetSql(const QString& sql) { query_.Sql = sql; }

    QString Describe() const override;

    void ConfigReaderForConvert() override;
    void FillTableStruct() override;
    // The query's columns, the chosen ones in the reader's order, with the types the source
    // database gives them as its catalog writes them ("numeric(10,2)"); a column the database
    // gives no declared type (an expression) has no type entry.
    TTableInfo DescribeColumns();
    // The query text when shorter than 85 characters, else its first 80 and " ...".
    QString SourceTitle() const override { return query_.Title(); }
    QString SourceObjectName() const override { return SourceName; }
    void SetSourceObjectName(const QString& name) override { SourceName = name; }

    static const OptionFields<TQuerySourceOptions>& Fields();

protected:
    std::unique_ptr<TTableStruct> CreateTableStruct() override;
    QString SourceErrorName() const override { return QStringLiteral("query"); }

private:
    TSourceQueryOptions query_;
};

} // namespace tarnwell
