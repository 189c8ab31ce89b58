/*
 * Loads rows into a destination table over a connection, for the base writer and its DB2, Oracle
 * and SQLite variants. BeforeWork resets the counts, refuses bad keys and unsafe tables, prepares
 * the connection and picks an executor: blocks for inserts when a failure handler is set, else one
 * row at a time. For Replace the table is emptied either inside the executor's first transaction
 * or on its own beforehand, by truncate with delete as fallback. Rows then pass through
 * StartRecord, SetValue, SetNull or SetCell and Write to the executor, and AfterWork or
 * AbandonWork keep its counts and restore the connection.
 */
#include "io/DBWriter.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/Query.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"
#include "io/WriteExecutor.h"

#include <algorithm>

namespace tarnwell {

// The SQL builder is owned here and lives as long as the writer; the table structure it is given
// later is not.
TDBWriter::TDBWriter() : creator_(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* structure) {
    struct_ = structure;
    creator_->SetTableStruct(structure);
}

// GetLoadType, NeedReadSourceSample and ReadSourceSample dereference the structure, so
// SetTableStruct must come first; GetFieldNames alone tolerates none.
LoadType TDBWriter::GetLoadType() const {
    return struct_->LoadType();
}

QStringList TDBWriter::GetFieldNames() const {
    return struct_ != nullptr ? struct_->FieldNames() : QStringList();
}

QString TDBWriter::GetDesc() const {
    return QStringLiteral("To Table: ") + creator_->GetQualifiedTableName();
}

bool TDBWriter::NeedReadSourceSample() const {
    return struct_->NeedReadSourceSample();
}

void TDBWriter::ReadSourceSample(const SampleRows& samples) {
    struct_->ReadSourceSample(samples);
}

TUniDBWriter::TUniDBWriter() : query_(std::make_unique<access::Query>()) {}

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SetConnection(access::Connection* connection) {
    query_->SetConnection(connection);
}

void TUniDBWriter::CheckUpdateKey() const {
    // The result is discarded; only a throw from KeyColumnsOfLoad matters here.
    SqlCreator().KeyColumnsOfLoad();
}

void TUniDBWriter::CheckTableIsSafeToLoad() const {
    access::Connection* connection = query_->Connection();
    // Without a live connection there is no dictionary to ask, so both checks are skipped rather
    // than failing.
    if (connection == nullptr || !connection->Connected()) {
        return;
    }
    const std::unique_ptr<TDBDictionary> dictionary = TDBDictionary::CreateDictionary(connection);
    const QString nameError =
        dictionary->DBHelper().NameLengthError(QStringLiteral("destination table name"),
                                               TableStruct()->Table(), connection->ServerVersion());
    if (!nameError.isEmpty()) {
        throw Exception(nameError);
    }
    // Only Replace empties the table, so only it needs the referencing-table check.
    if (GetLoadType() != LoadType::Replace) {
        return;
    }
    const QStringList others =
        dictionary->GetReferencingTables(TableStruct()->Schema(), TableStruct()->Table());
    if (!others.isEmpty()) {
        throw Exception(QStringLiteral("Replace refused: ") + SqlCreator().GetQualifiedTableName() +
                        QStringLiteral(" is referenced by the foreign keys of ") +
                        others.join(QStringLiteral(", ")) +
                        QStringLiteral("; emptying it would delete or orphan their rows."));
    }
}

void TUniDBWriter::CheckUpsertKey() const {
    if (GetLoadType() != LoadType::Upsert || !SqlCreator().Dialect().UpsertNeedsUniqueKey()) {
        return;
    }
    // KeyColumns holds indexes into fieldNames_, which BeforeWork fills before calling this.
    QStringList keys;
    for (const int key : SqlCreator().KeyColumns()) {
        keys.append(fieldNames_[key]);
    }
    // A unique key matches when it has exactly the upsert columns in any order, compared
    // case-insensitively; e.g. keys (ID, Code) match an index on (code, id) but not one on (id,
    // code, site).
    const auto sameColumns = [&keys](const QStringList& columns) {
        if (columns.size() != keys.size()) {
            return false;
        }
        return std::all_of(keys.begin(), keys.end(), [&columns](const QString& key) {
            return columns.contains(key, Qt::CaseInsensitive);
        });
    };
    const std::unique_ptr<TDBDictionary> dictionary =
        TDBDictionary::CreateDictionary(query_->Connection());
    const TTableStruct& table = *TableStruct();
    const QList<QStringList> uniqueKeys = dictionary->GetUniqueKeys(table.Schema(), table.Table());
    if (std::any_of(uniqueKeys.begin(), uniqueKeys.end(), sameColumns)) {
        return;
    }
    throw Exception(QStringLiteral("The upsert key \"") + keys.join(QLatin1Char(',')) +
                    QStringLiteral("\" is neither the primary key nor a unique index of ") +
                    SqlCreator().GetQualifiedTableName() +
                    QStringLiteral(", so no row can be merged by it; no row was loaded."));
}

void TUniDBWriter::RunStatement(const QString& sql) {
    // Where the executor's transaction is held: the emptying then shares it.
    if (executor_) {
        executor_->ExecSql(sql);
    } else {
        // Without an executor the statement runs directly on the connection, outside any executor
        // transaction.
        Query().Connection()->ExecSql(sql);
    }
}

void TUniDBWriter::CommitOpenWork() {
    access::Connection* connection = Query().Connection();
    // Commits only when a transaction is open, so in autocommit this does nothing.
    if (connection->InTransaction()) {
        connection->Commit();
    }
}

void TUniDBWriter::DeleteAll() {
    const QString deleteSql = SqlCreator().BuildDelete();
    try {
        RunStatement(deleteSql);
    } catch (const std::exception& error) {
        // Rethrows with the failing delete statement placed before the original message, separated
        // by CRLF.
        access::ThrowWithMessage(error,
                                 deleteSql + QStringLiteral("\r\n") + ExceptionMessage(error));
    }
}

void TUniDBWriter::NoteRefusedTruncate(const QString& truncateSql, const std::exception& error) {
    emptyingNote_ = QStringLiteral("The table was emptied with delete: ") + truncateSql +
                    QStringLiteral(" was refused: ") + ExceptionMessage(error);
}

void TUniDBWriter::ClearTable() {
    // Falls back to the delete only when TryTruncate reports a refusal; errors that end the work
    // propagate from it.
    if (!TryTruncate()) {
        DeleteAll();
    }
}

bool TUniDBWriter::TryTruncate() {
    const QString truncateSql = TruncateStatement();
    try {
        RunStatement(truncateSql);
        return true;
    } catch (const std::exception& error) {
        // A lost connection or a failed transaction is no refusal: it ends the load.
        if (access::EndsWork(error)) {
            throw;
        }
        if (EmptiesInLoadTransaction()) {
            // A kind without a truncate (SQLite) is no news for the log.
            TLog::GetLogger().Debug(QStringLiteral("Truncate refused, rows deleted instead: ") +
                                    ExceptionMessage(error));
        } else {
            // When the emptying is committed on its own, the refusal is kept for EmptyingNote so
            // the caller learns why the rows were deleted.
            NoteRefusedTruncate(truncateSql, error);
        }
        return false;
    }
}

QString TUniDBWriter::TruncateStatement() const {
    return SqlCreator().BuildTruncate();
}

void TUniDBWriter::BeforeWork() {
    // Every count and flag of a previous load is reset first, so one writer can run several loads
    // in turn.
    rowCount_ = 0;
    committedRows_ = 0;
    updateCounts_.reset();
    inDoubtRows_ = 0;
    emptiedOnItsOwn_ = false;
    emptyingNote_.clear();
    stopped_ = false;
    executor_.reset();
    fieldNames_ = GetFieldNames();
    if (fieldNames_.isEmpty()) {
        throw Exception(QStringLiteral("FieldNames is not init."));
    }
    // These checks run before PrepareConnection, so a refusal leaves both the table and the
    // connection's settings untouched.
    CheckUpdateKey();
    CheckUpsertKey();
    CheckTableIsSafeToLoad();
    CheckBeforeWork();
    // A CheckBeforeWork override may call Stop; the load then goes no further and no executor is
    // made.
    if (stopped_) {
        return;
    }
    const LoadType loadType = GetLoadType();
    PrepareConnection();
    try {
        // Rows go in blocks only to a caller that takes failures reported later, and only for
        // inserts: an update or upsert of a row can depend on the rows before it in the block.
        if (failureHandler_ && (loadType == LoadType::Append || loadType == LoadType::Replace)) {
            executor_ = std::make_unique<TArrayExecutor>(failureHandler_);
        } else {
            executor_ = std::make_unique<TOneByOneExecutor>();
        }
        executor_->SetSqlCreator(&SqlCreator());
        executor_->SetFieldNames(&fieldNames_);
        executor_->SetDataSet(query_.get());
        if (loadType == LoadType::Replace) {
            // Sharing needs both a transactional emptying and an executor that holds transactions;
            // otherwise the table is emptied and committed before any row, and EmptiedOnItsOwn
            // reports that.
            if (EmptiesInLoadTransaction() && executor_->HoldsTransactions()) {
                // Emptied and loaded in one transaction: a load that fails before its first
                // commit leaves the table as it was.
                executor_->SetEmptying([this] { return TryTruncate(); }, [this] { DeleteAll(); });
            } else {
                ClearTable();
                emptiedOnItsOwn_ = true;
            }
        }
        AfterTableCleared();
        ChooseExecutor();
        executor_->Prepare();
    } catch (...) {
        // Nothing of a load that could not start stays open.
        executor_.reset();
        RestoreConnection();
        throw;
    }
    // The kind set by ChooseExecutor is replaced only for a block executor that uses arrays, with
    // copy taking precedence over multi-row inserts over plain arrays.
    if (const auto* blocks = dynamic_cast<const TArrayExecutor*>(executor_.get());
        blocks != nullptr && blocks->UsesArrays()) {
        executorKind_ = blocks->UsesCopy()              ? QStringLiteral("copy")
                        : blocks->UsesMultiRowInserts() ? QStringLiteral("multi_row")
                                                        : QStringLiteral("array");
    }
}

void TUniDBWriter::AbandonWork() {
    // Moving the executor out leaves executor_ empty, so the count getters switch to the kept
    // values once this returns.
    const std::unique_ptr<TDBWriteExecutor> executor = std::move(executor_);
    if (executor) {
        executor->Abandon();
        KeepCounts(*executor);
    }
    RestoreConnection();
}

void TUniDBWriter::KeepCounts(const TDBWriteExecutor& executor) {
    committedRows_ = executor.CommittedRows();
    updateCounts_ = executor.UpdateOutcome();
    inDoubtRows_ = executor.InDoubtRows();
}

int TUniDBWriter::InDoubtRows() const {
    // While an executor exists the counts come live from it; afterwards the values KeepCounts
    // saved are returned.
    return executor_ ? executor_->InDoubtRows() : inDoubtRows_;
}

void TUniDBWriter::AfterWork() {
    const std::unique_ptr<TDBWriteExecutor> executor = std::move(executor_);
    if (executor) {
        // If Finish throws, the counts are still kept and the connection restored before
        // rethrowing, but AfterWorkHook is skipped.
        try {
            executor->Finish();
        } catch (...) {
            KeepCounts(*executor);
            RestoreConnection();
            throw;
        }
        KeepCounts(*executor);
    }
    RestoreConnection();
    AfterWorkHook();
}

bool TUniDBWriter::DefersRows() const {
    return executor_ && executor_->DefersRows();
}

int TUniDBWriter::PendingRows() const {
    return executor_ ? executor_->PendingRows() : 0;
}

void TUniDBWriter::FlushRows() {
    if (executor_) {
        executor_->FlushRows();
    }
}

std::optional<int> TUniDBWriter::CommittedRows() const {
    return executor_ ? executor_->CommittedRows() : committedRows_;
}

std::optional<UpdateCounts> TUniDBWriter::UpdateOutcome() const {
    return executor_ ? executor_->UpdateOutcome() : updateCounts_;
}

void TUniDBWriter::StartRecord() {
    executor_->StartRecord();
}

void TUniDBWriter::SetValue(int column, const QString& text) {
    CheckColumn(column, fieldNames_.size());
    // rowCount_ is passed as the row index, so each value lands in the row that Write will send
    // next.
    executor_->SetValue(rowCount_, column, text);
}

void TUniDBWriter::SetNull(int column) {
    CheckColumn(column, fieldNames_.size());
    executor_->SetNull(rowCount_, column);
}

bool TUniDBWriter::TakesCells(int column, TFieldType sourceType) const {
    // False rather than failing when no executor exists or the column is out of range, so a caller
    // can probe before BeforeWork.
    return executor_ && column >= 0 && column < fieldNames_.size() &&
           executor_->TakesCells(column, sourceType);
}

bool TUniDBWriter::SetCell(int column, const access::CellView& cell) {
    return executor_->SetCell(column, cell);
}

void TUniDBWriter::Write() {
    // rowCount_ grows only after Write returns, so a row the executor throws on is not counted.
    executor_->Write(rowCount_);
    ++rowCount_;
}

QString TDB2Writer::TruncateStatement() const {
    return QStringLiteral("TRUNCATE TABLE ") + SqlCreator().GetQualifiedTableName() +
           QStringLiteral(" IMMEDIATE");
}

void TDB2Writer::ClearTable() {
    // The truncate must be the first statement of its unit of work: what is open is committed
    // first, and the truncate (in autocommit) is its own unit of work.
    CommitOpenWork();
    TUniDBWriter::ClearTable();
}

void TOracleWriter::CheckBeforeWork() {
    if (SqlCreator().HasDestType(QStringLiteral("BFILE"))) {
        // Marks the load stopped and then throws, so a BFILE destination fails before the
        // connection is prepared or the table emptied.
        Stop();
        throw Exception(QStringLiteral("BFILE is not supported now."));
    }
}

namespace {

QString JournalMode(access::Connection& connection, const QString& mode = QString()) {
    access::Query query(&connection);
    query.SetSQL(QStringLiteral("pragma journal_mode") +
                 (mode.isEmpty() ? QString() : QLatin1Char('=') + mode));
    query.Open();
    return query.Eof() ? QString() : query.AsString(0).toLower();
}

} // namespace

void TSqliteWriter::PrepareConnection() {
    journalTruncated_ = false;
    access::Connection* connection = Query().Connection();
    // Inside an open transaction or without a connection the mode is left as it is.
    if (connection == nullptr || connection->InTransaction()) {
        return;
    }
    // Only the mode delete is switched, and journalTruncated_ is set only when SQLite reports
    // truncate back, so RestoreConnection undoes only a change that took.
    if (JournalMode(*connection) == QStringLiteral("delete")) {
        journalTruncated_ =
            JournalMode(*connection, QStringLiteral("truncate")) == QStringLiteral("truncate");
    }
}

void TSqliteWriter::RestoreConnection() noexcept {
    if (!journalTruncated_) {
        return;
    }
    // Cleared before the attempt, so a failed restore is not retried on a later call.
    journalTruncated_ = false;
    try {
        // Also removes the emptied journal file.
        JournalMode(*Query().Connection(), QStringLiteral("delete"));
    } catch (const std::exception& error) {
        // A lost connection takes its mode with it; the load's own error is the one to report.
        TLog::GetLogger().Debug(QStringLiteral("TSqliteWriter: journal mode not restored: ") +
                                ExceptionMessage(error));
    }
}

} // namespace tarnwell
