#pragma once

#include "access/DbValue.h"
#include "access/FieldType.h"
#include "access/Param.h"
#include "access/Transport.h"
#include "base/ClassRegistry.h"
#include "io/CopyRowFormat.h"
#include "io/DataWriter.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

class TDBHelper;
namespace access {
class Param;
class PostgresCopy;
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
    // See TDataWriter::TakesCells and SetCell.
    virtual bool TakesCells(int /*column*/, TFieldType /*sourceType*/) const { return false; }
    virtual bool SetCell(int /*column*/, const access::CellView& /*cell*/) { return false; }
    // Rows that are in the destination for good: written and committed.
    virtual int CommittedRows() const = 0;
    // See TDataWriter::UpdateOutcome.
    virtual std::optional<UpdateCounts> UpdateOutcome() const { return std::nullopt; }
    // Rows after the committed ones whose commit got no answer: the connection was lost while
    // they were being committed.
    virtual int InDoubtRows() const { return 0; }
    // Ends the work without committing: what was not committed is rolled back.
    virtual void Abandon() {}
    // Whether the rows go in transactions; an emptying given to SetEmptying then joins the first.
    virtual bool HoldsTransactions() const { return false; }
    // Statements that empty the table, run at the start of the first transaction (and again when
    // that transaction is rolled back before its commit), so the emptying is committed with the
    // first rows or not at all. When the first (the truncate) returns false, refused, the
    // transaction it spoilt is rolled back and the fallback (the delete) runs in a new one. Set
    // before Prepare.
    void SetEmptying(std::function<bool()> emptying, std::function<void()> fallback) {
        emptying_ = std::move(emptying);
        emptyingFallback_ = std::move(fallback);
    }
    // Whether rows are reported later than their Write.
    virtual bool DefersRows() const { return false; }
    // Rows given to Write whose outcome is not known yet.
    virtual int PendingRows() const { return 0; }
    // Settles them now.
    virtual void FlushRows() {}
    virtual void SetDataSet(access::Query* query) { query_ = query; }
    // Runs a statement of the load (the emptying) where the rows' transaction is held.
    virtual void ExecSql(const QString& sql);

    void SetFieldNames(const QStringList* names) { fieldNames_ = names; }
    void SetSqlCreator(TSqlCreator* creator) { creator_ = creator; }

protected:
    access::Query* query_ = nullptr;
    const QStringList* fieldNames_ = nullptr;
    TSqlCreator* creator_ = nullptr;
    std::function<bool()> emptying_;
    std::function<void()> emptyingFallback_;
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
    // Binary columns take the bytes of binary sources, integer and floating-point columns the
    // numbers of sources whose texts are numbers, each bound as its text would be; date and time
    // columns the values of date and time sources, read without a date format; character
    // columns the bytes of character sources that are no UTF-8 (kept or refused by the
    // destination). A column with a null text compares texts and takes none.
    bool TakesCells(int column, TFieldType sourceType) const override;
    bool SetCell(int column, const access::CellView& cell) override;
    int CommittedRows() const override { return committedRows_; }
    std::optional<UpdateCounts> UpdateOutcome() const override;
    int InDoubtRows() const override { return inDoubtRows_; }
    void Abandon() override;
    bool HoldsTransactions() const override { return UsesTransaction(); }

protected:
    void BindValue(int row, int column, const QString& text);
    // The row statement and the error, as a failed statement is reported.
    QString StatementError(const std::exception& error) const;
    // The number text of a numeric value; empty for a value that stands for NULL.
    QString NumberText(int column, const QString& text);
    bool UsesTransaction() const;
    // Binds NULL to the columns the current row gave nothing.
    void BindUnsetColumns();
    // Raises when a key column of an update or upsert is NULL: such a row matches nothing.
    void CheckKeyValues() const;
    // Opens the next transaction; the first one (until a commit held) starts with the emptying.
    virtual void BeginTransaction();
    // Commits the open transaction.
    virtual void CommitTransaction();
    // Whether the row statement is prepared at Prepare; otherwise at its first row.
    virtual bool PreparesRowStatement() const { return true; }
    // Commits the open transaction, which holds the rows up to `rows`, and opens the next one
    // when asked. A commit that got no answer because the connection was lost leaves those rows
    // in doubt.
    void CommitRows(int rows, bool continueAfter);

    std::unique_ptr<TDBHelper> dialect_;
    std::unique_ptr<access::TransactionGuard> transaction_;
    int commitInterval_ = 1000;
    int writtenRows_ = 0;
    int committedRows_ = 0;
    int inDoubtRows_ = 0;
    // A commit held since Prepare: the emptying is in the destination for good.
    bool committedOnce_ = false;
    bool useUnicode_ = false;
    std::vector<access::Param*> params_;
    std::vector<TFieldType> fieldTypes_;
    // The key columns of an update or upsert; none for an insert.
    QList<int> keyColumns_;
    // An update counts the rows it matched and the rows that matched none.
    bool countsMatches_ = false;
    UpdateCounts updateCounts_;
    // Per column the digits a decimal floating-point column keeps; 0 for other columns.
    std::vector<int> maxDigits_;
    // Columns given a value (or NULL) in the current row; the rest are bound NULL at Write, so
    // no value of an earlier row is ever written again.
    std::vector<char> bound_;
    // The date values of the current row, collected for the error log of the first rows only.
    QString dateLog_;
};

// Sends the rows in blocks of the commit interval, each block in one call where the connection
// takes parameter arrays, and commits after each block.
//
// Where the dialect loads by COPY and every column's values arrive by it as the row statement
// writes them, the blocks go as COPY over a link of their own (access::PostgresCopy), which then
// holds the load's transactions, the emptying of a "Replace" included. A block is then bounded by
// rows and by bytes, apart from the commit interval: the commits still come every commit interval
// of rows given, each block after the first of a transaction behind a savepoint. A block the COPY
// refuses is undone to its savepoint, what the link holds is committed (the row statement's
// connection would wait for its locks), and the block goes row by row over the row statement as
// below, committed at its end. A block in which any row fails is rolled
// back and run again row by row as the one-row executor runs it, so each failed row is reported
// to the failure handler with its own error, in order, and the other rows are written; the
// handler's false ends the rows at that one, leaving the rows given after it unwritten. Where
// arrays cannot be used (no such call, a commit interval beyond kMaxBlockRows), it works as the
// one-row executor does.
//
// Where the dialect sends blocks as multi-row inserts, a full block goes out on a thread of its
// own while the next block is filled, so reading and the database's work overlap. The
// next block waits until that one is settled (written and committed, or run again row by row here),
// so blocks and their failures still come in order and at most two blocks are pending.
class TArrayExecutor : public TOneByOneExecutor {
public:
    // Ordinal: the row's place among the rows given to Write since Prepare, from 0.
    using FailureHandler = std::function<bool(int ordinal, const std::exception& error)>;
    static constexpr int kMaxBlockRows = 10000;
    // A COPY block ends at this estimate of its values' bytes, whatever its rows.
    static constexpr qsizetype kMaxBlockBytes = 8 * 1024 * 1024;

    explicit TArrayExecutor(FailureHandler handler);
    ~TArrayExecutor() override;

    void Prepare() override;
    void Finish() override;
    void Write(int row) override;
    void SetValue(int row, int column, const QString& text) override;
    bool DefersRows() const override { return arrays_; }
    int PendingRows() const override;
    void FlushRows() override;
    void Abandon() override;
    bool UsesArrays() const { return arrays_; }
    bool UsesMultiRowInserts() const { return multiRows_ > 0; }
    bool UsesCopy() const { return copy_ != nullptr; }
    void ExecSql(const QString& sql) override;

protected:
    void BeginTransaction() override;
    void CommitTransaction() override;
    // The statement waits for a block COPY refused: preparing it would take the table's lock on
    // its connection while the link's transaction may hold the emptying.
    bool PreparesRowStatement() const override { return !copy_; }

private:
    // A block of rows: the parameter values row after row, in the query's parameter order, with
    // each row's ordinal and date log.
    struct PendingBlock {
        std::vector<access::Param> Values;
        std::vector<int> Ordinals;
        std::vector<QString> DateLogs;
        int Rows = 0;
        // The estimated bytes of its values, and whether a commit follows it.
        qsizetype Bytes = 0;
        bool Commits = false;
    };
    // How the sending of a block went: the outcome of the statement that ended it, the rows
    // sent before that one, and whether the block was committed.
    struct TSent {
        access::Cursor::ArrayOutcome Outcome = access::Cursor::ArrayOutcome::AllWritten;
        int Rows = 0;
        bool Committed = false;
    };

    // Where the dialect asks for it, full blocks go as inserts of many rows each.
    void PrepareMultiRowInsert();
    // Rolls back to the last commit and opens the next transaction.
    void RestartTransaction();
    // Sends the block being filled: in the background (then returns at once) or here.
    void Flush(bool background);
    // Waits for the block sent in the background and settles it.
    void SettleSending();
    // Runs the statements of the block being sent; commits it when asked and all went in.
    TSent SendBlock(bool commit);
    // After SendBlock: rows that failed are run again row by row, and the block is committed.
    void SettleSent(const TSent& sent);
    void ExecuteRowByRow(const PendingBlock& block);
    // A refused COPY block's rows one at a time over the link, each in a savepoint of its own,
    // so the link's transaction (a Replace's emptying) is not committed before its first commit.
    void CopyRowByRow(const PendingBlock& block);
    // Tells the handler of the row's failure; false when the load is to end there.
    bool RowRefused(const PendingBlock& block, int row, const std::exception& error,
                    const QString& message);
    // Opens the COPY link where the dialect loads by COPY and the table's columns take it.
    void OpenCopy();
    // SendBlock over the COPY link: NotSent for a block with a value that has no COPY form,
    // SomeFailed (undone to the block's start) for one the server refused.
    TSent SendCopy(bool commit);
    // The statement that sent a block and the error, as a failed block is reported.
    QString BlockError(const std::exception& error) const;

    FailureHandler handler_;
    bool arrays_ = false;
    // The handler ended the rows: later rows are not sent.
    bool ended_ = false;
    int blockRows_ = 0;
    int stride_ = 0;
    int handedRows_ = 0;
    // Rows given since the last commit point; a block ends at the next one.
    int sinceCommit_ = 0;
    // The COPY link, its statement and row format; none where rows go as statements.
    std::unique_ptr<access::PostgresCopy> copy_;
    QString copySql_;
    CopyRowFormat copyFormat_;
    // Per column of the COPY, its parameter's place in a row of a block.
    std::vector<int> copyOrder_;
    // The link's transaction holds work (rows, the emptying) that a refused block must keep, and
    // whether a savepoint marks the start of the block being sent.
    bool copyHoldsWork_ = false;
    bool copySavepoint_ = false;
    PendingBlock filling_;
    PendingBlock sending_;
    // The insert of multiRows_ rows, or none.
    std::unique_ptr<access::Query> multiQuery_;
    int multiRows_ = 0;
    // The block going out in the background; declared last, so that it is waited for before
    // anything it uses goes.
    std::future<TSent> inFlight_;
};

} // namespace tarnwell
