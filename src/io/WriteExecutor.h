#pragma once

#include "base/ClassRegistry.h"
#include "db/access/FieldType.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

class TDBHelper;
namespace access {
class Param;
class Query;
class TransactionGuard;
} // namespace access
class TSqlCreator;

// The way a database writer sends rows to the destination. The writer gives it the query, the
// field names and the SQL builder, calls Prepare, then per row StartRecord, SetValue or SetNull
// per column and Write with the number of rows written so far, and Finish at the end.
class TDBWriteExecutor : public TObject {
public:
    virtual void Prepare() = 0;
    virtual void Finish() = 0;
    virtual void Write(int row) = 0;
    virtual void SetValue(int row, int column, const QString& text) = 0;
    virtual void SetNull(int row, int column) = 0;
    virtual void StartRecord() {}
    // Rows that are in the destination for good: written and committed.
    virtual int CommittedRows() const = 0;
    virtual void SetDataSet(access::Query* query) { query_ = query; }

    void SetFieldNames(const QStringList* names) { fieldNames_ = names; }
    void SetSqlCreator(TSqlCreator* creator) { creator_ = creator; }

protected:
    access::Query* query_ = nullptr;
    const QStringList* fieldNames_ = nullptr;
    TSqlCreator* creator_ = nullptr;
};

// Prepares the row statement once, binds each row's values as typed parameters, executes once
// per row and commits every commit interval (1000) successful rows and at Finish. The
// transaction is held by a guard: an executor freed without a successful Finish rolls back the
// rows since the last commit instead of leaving them in an open transaction.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
    TOneByOneExecutor();
    ~TOneByOneExecutor() override;

    void SetDataSet(access::Query* query) override;
    void Prepare() override;
    void Finish() override;
    void StartRecord() override;
    void Write(int row) override;
    void SetValue(int row, int column, const QString& text) override;
    void SetNull(int row, int column) override;
    int CommittedRows() const override { return committedRows_; }

private:
    void BindValue(int row, int column, const QString& text);
    // The number text of a numeric value; empty for a value that stands for NULL.
    QString NumberText(int column, const QString& text);
    bool UsesTransaction() const;

    std::unique_ptr<TDBHelper> dialect_;
    std::unique_ptr<access::TransactionGuard> transaction_;
    int commitInterval_ = 1000;
    int writtenRows_ = 0;
    int committedRows_ = 0;
    bool useUnicode_ = false;
    std::vector<access::Param*> params_;
    std::vector<TFieldType> fieldTypes_;
    // Columns given a value (or NULL) in the current row; the rest are bound NULL at Write, so
    // no value of an earlier row is ever written again.
    std::vector<char> bound_;
    // The date values of the current row, collected for the error log of the first rows only.
    QString dateLog_;
};

} // namespace tarnwell
