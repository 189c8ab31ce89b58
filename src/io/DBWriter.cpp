#include "io/DBWriter.h"

#include "base/Exception.h"
#include "base/Logger.h"
#include "db/access/Connection.h"
#include "db/access/DbError.h"
#include "db/access/Query.h"
#include "db/DBDictionary.h"
#include "io/SqlCreator.h"
#include "io/TableStruct.h"
#include "io/WriteExecutor.h"

namespace tarnwell {

TDBWriter::TDBWriter() : creator_(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* structure) {
    struct_ = structure;
    creator_->SetTableStruct(structure);
}

QString TDBWriter::GetLoadType() const {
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
    const QString loadType = GetLoadType().toLower();
    if (loadType != QStringLiteral("update") && loadType != QStringLiteral("upsert")) {
        return;
    }
    SqlCreator().KeyColumn();
}

void TUniDBWriter::CheckTableIsSafeToLoad() const {
    access::Connection* connection = query_->Connection();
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
    if (GetLoadType().toLower() != QStringLiteral("replace")) {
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

void TUniDBWriter::ClearTable() {
    try {
        query_->SetSQL(SqlCreator().BuildTruncate());
        query_->Execute();
        return;
    } catch (const std::exception&) {
        // Some databases refuse a plain truncate; deleting every row empties the table too.
    }
    const QString deleteSql = SqlCreator().BuildDelete();
    try {
        query_->SetSQL(deleteSql);
        query_->Execute();
    } catch (const std::exception& error) {
        access::ThrowWithMessage(error,
                                 deleteSql + QStringLiteral("\r\n") + ExceptionMessage(error));
    }
}

void TUniDBWriter::BeforeWork() {
    rowCount_ = 0;
    committedRows_ = 0;
    stopped_ = false;
    fieldNames_ = GetFieldNames();
    if (fieldNames_.isEmpty()) {
        throw Exception(QStringLiteral("FieldNames is not init."));
    }
    CheckUpdateKey();
    CheckTableIsSafeToLoad();
    CheckBeforeWork();
    if (stopped_) {
        return;
    }
    if (GetLoadType().toLower() == QStringLiteral("replace")) {
        ClearTable();
    }
    AfterTableCleared();
    PrepareConnection();
    ChooseExecutor();
    // Rows go in blocks only to a caller that takes failures reported later, and only for
    // inserts: an update or upsert of a row can depend on the rows before it in the block.
    const QString loadType = GetLoadType().toLower();
    if (failureHandler_ &&
        (loadType == QStringLiteral("append") || loadType == QStringLiteral("replace"))) {
        executor_ = std::make_unique<TArrayExecutor>(failureHandler_);
    } else {
        executor_ = std::make_unique<TOneByOneExecutor>();
    }
    executor_->SetSqlCreator(&SqlCreator());
    executor_->SetFieldNames(&fieldNames_);
    executor_->SetDataSet(query_.get());
    executor_->Prepare();
    if (const auto* blocks = dynamic_cast<const TArrayExecutor*>(executor_.get());
        blocks != nullptr && blocks->UsesArrays()) {
        executorKind_ =
            blocks->UsesMultiRowInserts() ? QStringLiteral("multi_row") : QStringLiteral("array");
    }
}

void TUniDBWriter::AfterWork() {
    const std::unique_ptr<TDBWriteExecutor> executor = std::move(executor_);
    if (executor) {
        try {
            executor->Finish();
        } catch (...) {
            committedRows_ = executor->CommittedRows();
            RestoreConnection();
            throw;
        }
        committedRows_ = executor->CommittedRows();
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

void TUniDBWriter::StartRecord() {
    executor_->StartRecord();
}

void TUniDBWriter::SetValue(int column, const QString& text) {
    CheckColumn(column, fieldNames_.size());
    executor_->SetValue(rowCount_, column, text);
}

void TUniDBWriter::SetNull(int column) {
    CheckColumn(column, fieldNames_.size());
    executor_->SetNull(rowCount_, column);
}

bool TUniDBWriter::TakesCells(int column, TFieldType sourceType) const {
    return executor_ && column >= 0 && column < fieldNames_.size() &&
           executor_->TakesCells(column, sourceType);
}

bool TUniDBWriter::SetCell(int column, const access::CellView& cell) {
    return executor_->SetCell(column, cell);
}

void TUniDBWriter::Write() {
    executor_->Write(rowCount_);
    ++rowCount_;
}

void TOracleWriter::CheckBeforeWork() {
    if (SqlCreator().HasDestType(QStringLiteral("BFILE"))) {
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
    if (connection == nullptr || connection->InTransaction()) {
        return;
    }
    if (JournalMode(*connection) == QStringLiteral("delete")) {
        journalTruncated_ =
            JournalMode(*connection, QStringLiteral("truncate")) == QStringLiteral("truncate");
    }
}

void TSqliteWriter::RestoreConnection() noexcept {
    if (!journalTruncated_) {
        return;
    }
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
