#pragma once

#include "io/DataReader.h"

#include <QString>
#include <QStringList>

namespace tarnwell {

// A reader of a database source: a whole table ("Table") or the result of a query ("Query"),
// as the source options configure it before Open.
class TDBReader : public TDataReader {
public:
    QString ClassName() const override { return QStringLiteral("TDBReader"); }

    const QString& ReaderKind() const { return readerKind_; }
    void SetReaderKind(const QString& kind) { readerKind_ = kind; }
    // The statement that produces the rows.
    const QString& SQL() const { return sql_; }
    void SetSQL(const QString& sql) { sql_ = sql; }
    const QString& Schema() const { return schema_; }
    void SetSchema(const QString& schema) { schema_ = schema; }
    const QString& Table() const { return table_; }
    void SetTable(const QString& table) { table_ = table; }
    // The column names of the open result, in result order; empty when closed.
    const QStringList& FieldNames() const { return fieldNames_; }

    // A query source: kind "Query", no schema or table, the text trimmed with one trailing ";"
    // removed.
    void SetQuerySource(const QString& queryText);

    virtual void SetFetchRows(int rows) = 0;
    virtual int GetFetchRows() const = 0;

    // 0 when closed, -1 when the rows could not be counted.
    int GetRecordCount() override { return recordCount_; }
    int GetFieldCount() const override { return static_cast<int>(fieldNames_.size()); }
    // "From Table: " + [schema + "."] + table, or "From Query: " + SQL.
    QString GetDesc() const override;
    // "<table>_bad.csv" in lower case in the folder "Tarnwell" of the documents folder, which is
    // created when missing. The table name is made one harmless file-name component, so that
    // no name can place the file elsewhere.
    QString GetBadFileName() const override;

protected:
    // Counts beyond the 32-bit range are kept at its maximum.
    void SetRecordCount(qint64 count);
    QStringList& MutableFieldNames() { return fieldNames_; }

private:
    QString readerKind_;
    QString sql_;
    QString schema_;
    QString table_;
    int recordCount_ = 0;
    QStringList fieldNames_;
};

} // namespace tarnwell
