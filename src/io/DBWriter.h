#pragma once

#include "io/DataWriter.h"
#include "io/LoadType.h"

#include <memory>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TDBWriteExecutor;
namespace access {
class Connection;
class Query;
} // namespace access
class TSqlCreator;

// A writer that loads a destination table described by a table structure, through the
// statements of its own SQL builder.
class TDBWriter : public TDataWriter {
public:
    TDBWriter();
    ~TDBWriter() override;
    QString ClassName() const override { return QStringLiteral("TDBWriter"); }

    // Keeps the structure (not owned) and gives it to the builder.
    void SetTableStruct(TTableStruct* structure);
    TTableStruct* TableStruct() const { return struct_; }
    TSqlCreator& SqlCreator() const { return *creator_; }
    LoadType GetLoadType() const;

    QStringList GetFieldNames() const override;
    QString GetDesc() const override;
    bool NeedInitBySourceTableStruct() const override { return false; }
    bool NeedReadSourceSample() const override;
    void ReadSourceSample(const SampleRows& samples) override;

private:
    TTableStruct* struct_ = nullptr;
    std::unique_ptr<TSqlCreator> creator_;
};

// Loads rows over a data-access connection through a write executor: empties the table first
// for "Replace", then binds and executes one statement per row.
class TUniDBWriter : public TDBWriter {
public:
    TUniDBWriter();
    ~TUniDBWriter() override;
    QString ClassName() const override { return QStringLiteral("TUniDBWriter"); }

    void SetConnection(access::Connection* connection);
    // Rows written successfully since BeforeWork; with rows sent in blocks, the rows given to
    // Write, refused ones included.
    int RowCount() const { return rowCount_; }
    const QString& ExecutorKind() const { return executorKind_; }

    void BeforeWork() override;
    void AfterWork() override;
    void StartRecord() override;
    void SetValue(int column, const QString& text) override;
    void SetNull(int column) override;
    bool TakesCells(int column, TFieldType sourceType) const override;
    bool SetCell(int column, const access::CellView& cell) override;
    void Write() override;
    std::optional<int> CommittedRows() const override;
    std::optional<UpdateCounts> UpdateOutcome() const override;
    int InDoubtRows() const override;
    void AbandonWork() override;
    bool EmptiedOnItsOwn() const override { return emptiedOnItsOwn_; }
    QString EmptyingNote() const override { return emptyingNote_; }
    void SetRowFailureHandler(RowFailureHandler handler) override {
        failureHandler_ = std::move(handler);
    }
    bool DefersRows() const override;
    int PendingRows() const override;
    void FlushRows() override;

protected:
    virtual void ChooseExecutor() { executorKind_ = QStringLiteral("one_by_one"); }
    virtual void CheckBeforeWork() {}
    virtual void AfterTableCleared() {}
    // Per-connection settings for the load, made before the first row and undone after the last
    // commit, whether it held or not.
    virtual void PrepareConnection() {}
    virtual void RestoreConnection() noexcept {}
    virtual void AfterWorkHook() {}
    void Stop() { stopped_ = true; }
    access::Query& Query() const { return *query_; }
    // Whether the emptying of a "Replace" can share the transaction of the first rows (a
    // transactional truncate or delete); otherwise it is committed on its own before them.
    virtual bool EmptiesInLoadTransaction() const { return true; }
    virtual QString TruncateStatement() const;
    // Empties the table in its own unit of work: the truncate, or the delete when the database
    // refuses the truncate with a reason (told by EmptyingNote).
    virtual void ClearTable();
    // Runs one statement of the emptying where the executor holds the transaction of the rows.
    virtual void RunStatement(const QString& sql);
    // Commits a unit of work that is open on the destination connection.
    virtual void CommitOpenWork();

private:
    // A key that names no column would update every row of the table: refused before anything
    // is changed.
    void CheckUpdateKey() const;
    // An upsert by a key that is no primary key or unique index would refuse every row: refused
    // once, before the first row.
    void CheckUpsertKey() const;
    // The truncate; false, with the reason noted, when the database refuses it.
    bool TryTruncate();
    void DeleteAll();
    void NoteRefusedTruncate(const QString& truncateSql, const std::exception& error);
    // Refuses, before anything is changed, a table name the destination would cut (its rows
    // would go to another table) and a "Replace" of a table that other tables reference: emptying
    // it would delete their rows (cascading keys) or leave them pointing at nothing.
    void CheckTableIsSafeToLoad() const;
    // The counts of an executor that goes, whether its last commit held or not.
    void KeepCounts(const TDBWriteExecutor& executor);

    std::unique_ptr<access::Query> query_;
    std::unique_ptr<TDBWriteExecutor> executor_;
    RowFailureHandler failureHandler_;
    QStringList fieldNames_;
    int rowCount_ = 0;
    // The executor's count when it went at AfterWork, whether its last commit held or not.
    int committedRows_ = 0;
    // The executor's update counts when it went at AfterWork.
    std::optional<UpdateCounts> updateCounts_;
    int inDoubtRows_ = 0;
    bool emptiedOnItsOwn_ = false;
    QString emptyingNote_;
    bool stopped_ = false;
    QString executorKind_;
};

// The writer of an Oracle destination; BFILE columns cannot be loaded.
class TOracleWriter : public TUniDBWriter {
public:
    QString ClassName() const override { return QStringLiteral("TOracleWriter"); }

protected:
    void CheckBeforeWork() override;
    // Oracle's truncate commits by itself.
    bool EmptiesInLoadTransaction() const override { return false; }
};

// The writer of a DB2 destination. Its truncate ("TRUNCATE TABLE ... IMMEDIATE") cannot share a
// unit of work with other statements, so a "Replace" empties the table in a unit of work of its
// own before the rows.
class TDB2Writer : public TUniDBWriter {
public:
    QString ClassName() const override { return QStringLiteral("TDB2Writer"); }

protected:
    bool EmptiesInLoadTransaction() const override { return false; }
    QString TruncateStatement() const override;
    void ClearTable() override;
};

// The writer of the embedded SQLite kind. A file in the rollback-journal mode "delete" is loaded
// with the journal truncated instead of deleted at each commit: the same atomicity and durability
// (the truncation is synced as the deletion was) without the folder update per commit. The mode
// belongs to the connection only and is set back when the load ends.
class TSqliteWriter : public TUniDBWriter {
public:
    QString ClassName() const override { return QStringLiteral("TSqliteWriter"); }

protected:
    void PrepareConnection() override;
    void RestoreConnection() noexcept override;

private:
    bool journalTruncated_ = false;
};

// The writer of a PostgreSQL destination.
class TPostgresWriter : public TUniDBWriter {
public:
    QString ClassName() const override { return QStringLiteral("TPostgresWriter"); }
};

} // namespace tarnwell
