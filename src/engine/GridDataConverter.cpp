#include "engine/GridDataConverter.h"

#include "access/DbError.h"
#include "base/Exception.h"
#include "base/FileError.h"
#include "base/Interrupt.h"
#include "base/Logger.h"
#include "engine/BadFileCreator.h"
#include "engine/RecordLoopItem.h"
#include "io/DataReader.h"
#include "io/DataWriter.h"

#include <algorithm>
#include <iterator>

namespace tarnwell {

namespace {

TLogger& Log() {
    return TLog::GetLogger();
}

void LogStep(const char* text) {
    Log().Debug(QString::fromLatin1(text));
}

bool DebugEnabled() {
    return Log().IsEnabled(static_cast<int>(LogLevel::Debug));
}

} // namespace

QString CommittedRowsText(int committed, int inDoubt) {
    if (inDoubt <= 0) {
        return QString::number(committed) + QStringLiteral(" rows committed.");
    }
    return QString::number(committed) + QStringLiteral(" rows committed; rows ") +
           QString::number(committed + 1) + QChar(0x2013) + QString::number(committed + inDoubt) +
           QStringLiteral(" in doubt: the connection was lost while they were being committed");
}

bool FailureEndsItem(const std::exception& error) {
    // A file that cannot be written (a script on a full disk) fails every row after it alike.
    if (dynamic_cast<const InOutError*>(&error) != nullptr ||
        dynamic_cast<const FileError*>(&error) != nullptr) {
        return true;
    }
    // The database error's classification is the one place that knows a lost connection or a
    // failed transaction; anything else that fails on a row is that row's failure.
    return access::EndsWork(error);
}

TGridDataConverter::TGridDataConverter(const TickClock& clock) : TIterativeConverter(clock) {}

TGridDataConverter::~TGridDataConverter() = default;

void TGridDataConverter::Init() {
    // An item that fails before its start must not show the counts of the item before it.
    Status().ConvertedCount = 0;
    Status().ErrorCount = 0;
    Status().Message.clear();
    reader_ = nullptr;
    writer_ = nullptr;
    badFile_ = nullptr;
    columnCount_ = 0;
    if (item_ == nullptr) {
        throw Exception(QStringLiteral("TGridDataConverter.Init: no convert item"));
    }
    LogStep("TGridDataConverter.Init ConvertItem.Prepare");
    item_->PrepareConvert();
    LogStep("TGridDataConverter.Init DataReader");
    reader_ = item_->Reader();
    LogStep("TGridDataConverter.Init DataWriter");
    writer_ = item_->Writer();
    if (reader_ == nullptr || writer_ == nullptr) {
        throw Exception(
            QStringLiteral("TGridDataConverter.Init: the item has no reader or writer"));
    }
    LogStep("TGridDataConverter.Init BadFileCreator");
    badFile_ = &item_->BadFile();
    laterFailures_ = false;
    writeOrdinal_ = 0;
    pending_.clear();
    pendingCount_ = 0;
    lastRowIndex_ = -1;
    settledIndex_ = -1;
    interrupted_ = false;
    destinationOpen_ = false;
    committedAtFailure_ = 0;
    SetErrorsToAllow(item_->ErrorsToAllow());
    Status().SourceDescription = reader_->GetDesc();
    Status().DestDescription = writer_->GetDesc();
    LogStep("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1");
    LogStep("TGridDataConverter.Init DataReader.Open");
    reader_->Open();
    LogStep("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen");
    item_->AfterReaderOpen();
    LogStep("TGridDataConverter.Init BadFileCreator.StartCreate");
    badFile_->StartCreate();
    columnCount_ = reader_->GetFieldCount();
    rawValues_ = reader_->HandsRawValues();
}

void TGridDataConverter::StartConvert() {
    TIterativeConverter::StartConvert();
    try {
        if (OpensDestination()) {
            // Rows may go in blocks only when one item has the destination to itself: a block
            // never holds rows of two items, whose bad-row files differ.
            laterFailures_ = !item_->InSet();
            if (laterFailures_) {
                writer_->SetRowFailureHandler([this](int ordinal, const std::exception& error) {
                    return RecordLaterWriteError(ordinal, error);
                });
            } else {
                writer_->SetRowFailureHandler(nullptr);
            }
            LogStep("TGridDataConverter.StartConvert DataWriter.BeforeWork");
            writer_->BeforeWork();
            destinationOpen_ = true;
            laterFailures_ = laterFailures_ && writer_->DefersRows();
            item_->DestinationOpened();
            if (const QString note = writer_->EmptyingNote(); !note.isEmpty()) {
                Status().Message = note;
                Status().FireMessage();
            }
        }
        updateBase_ = writer_->UpdateOutcome();
        ChooseCellColumns();
        LogStep("TGridDataConverter.StartConvert DataReader.GotoIndex");
        // Also when no row is announced: a row window stands before its skipped rows until it is
        // moved to its row 1, and the end guard counts from there; left unmoved, the loop would
        // copy the rows it was told to skip.
        if (!reader_->IsUnbounded()) {
            reader_->GotoIndex(1);
        }
        LogStep("TGridDataConverter.StartConvert Done");
    } catch (const std::exception& e) {
        RecordItemError(ExceptionMessage(e));
        if (writer_->EmptiedOnItsOwn()) {
            // The emptying was committed before the load failed to start.
            Status().Message = EmptiedText(0);
            Status().FireMessage();
        }
        throw;
    }
}

void TGridDataConverter::ChooseCellColumns() {
    cells_.assign(static_cast<std::size_t>(columnCount_), 0);
    for (int i = 0; i < columnCount_; ++i) {
        const TFieldType type = reader_->CellType(i);
        cells_[static_cast<std::size_t>(i)] = type != ftUnknown && writer_->TakesCells(i, type);
    }
}

void TGridDataConverter::EndConvert() {
    if (InterruptSignal() != 0) {
        EndInterrupted();
        return;
    }
    try {
        if (ClosesDestination()) {
            LogStep("TGridDataConverter.EndConvert DataWriter.AfterWork");
            // Closed whatever the commit's outcome: a failed one is not to be tried again.
            item_->DestinationClosed();
            destinationOpen_ = false;
            writer_->AfterWork();
            ClearPending();
            // The last block's refused rows are known only now.
            if (laterFailures_ && lastRowIndex_ >= 0) {
                // Counted as after the last row the loop handled, not the position past it.
                const int last = settledIndex_ >= 0 ? settledIndex_ : lastRowIndex_;
                const int converted = std::max(0, last - Status().ErrorCount);
                if (converted != Status().ConvertedCount) {
                    Status().ConvertedCount = converted;
                    Status().FireProgress();
                }
            }
        }
        LogStep("TGridDataConverter.EndConvert Done");
    } catch (const std::exception& e) {
        // The last commit failed: the rows of its block are not in the destination, so the
        // item must not end as if they were.
        EndItemOnFailure(e);
        throw;
    }
    ReportUpdateOutcome();
    // Closed here, so that rows it could not take are known before the item is judged.
    badFile_->Close();
    if (badFile_->Failed()) {
        // Logged at level error already; the log file gets it with the item.
        Status().LastError = badFile_->Failure();
        Status().FireError();
    } else if (badFile_->Written()) {
        RecordItemError(QStringLiteral("Please see the Bad File: ") + badFile_->FileName() +
                        QLatin1Char('.'));
    }
    if (ClosesDestination()) {
        TellKeptRows();
    }
    if (!IsStopped()) {
        Status().AdjustTotal();
    }
    Status().Finish();
}

void TGridDataConverter::TellKeptRows() {
    const std::optional<int> committed = writer_->CommittedRows();
    if (!committed) {
        return;
    }
    QString message;
    if (IsStopped()) {
        // The window's Stop: the rows kept, and where.
        message = QStringLiteral("Stopped: ") + QString::number(*committed) +
                  QStringLiteral(" rows committed. ") + writer_->GetDesc();
    }
    if (writer_->EmptiedOnItsOwn()) {
        message += (message.isEmpty() ? QString() : QStringLiteral(" ")) + EmptiedText(*committed);
    }
    if (!message.isEmpty()) {
        Status().Message = message;
        Status().FireMessage();
    }
}

QString TGridDataConverter::EmptiedText(int loaded) {
    return QStringLiteral("table emptied, ") + QString::number(loaded) +
           QStringLiteral(" rows loaded");
}

void TGridDataConverter::EndInterrupted() {
    // The open block is rolled back, not committed: the rows that stay are those committed
    // before the signal, and the log says how many.
    interrupted_ = true;
    item_->DestinationClosed();
    destinationOpen_ = false;
    writer_->AbandonWork();
    ClearPending();
    const int committed = writer_->CommittedRows().value_or(Status().ConvertedCount);
    committedAtFailure_ = committed;
    Status().ConvertedCount = committed;
    QString message =
        QStringLiteral("Interrupted: ") + CommittedRowsText(committed, writer_->InDoubtRows());
    if (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    if (writer_->EmptiedOnItsOwn()) {
        message += QStringLiteral("; ") + EmptiedText(committed);
    }
    Status().Message = message;
    Status().LastError = message;
    Status().FireMessage();
    Log().Info(message);
    Status().Finish();
}

void TGridDataConverter::Cleanup() {
    if (destinationOpen_ && !item_->InSet()) {
        // A failure ended the item before its last commit: the open block is rolled back now, so
        // the rows counted as committed are the ones that stay.
        destinationOpen_ = false;
        writer_->AbandonWork();
        committedAtFailure_ = writer_->CommittedRows().value_or(committedAtFailure_);
    }
    if (badFile_ != nullptr) {
        badFile_->Finish();
    }
    if (reader_ != nullptr) {
        reader_->Close();
    }
}

bool TGridDataConverter::HasNext() {
    return reader_->HasNext();
}

void TGridDataConverter::Next() {
    reader_->Next();
}

bool TGridDataConverter::IsTotalUnknown() const {
    // A count that failed leaves the total unknown: the rows are read to the reader's end
    // rather than none at all.
    return reader_->IsUnbounded() || Status().TotalRows < 0;
}

void TGridDataConverter::CalcTotalRows() {
    Status().TotalRows = reader_->GetRecordCount();
    Log().Debug(QStringLiteral("CalcTotalRows: ") + QString::number(Status().TotalRows));
}

int TGridDataConverter::RecordIndex() const {
    return settledIndex_ >= 0 ? settledIndex_ : reader_->GetIndex();
}

void TGridDataConverter::ConvertOneRecord() {
    lastRowIndex_ = reader_->GetIndex();
    writer_->StartRecord();
    // What the bad-row file needs of the row, kept while the writer may report it later.
    PendingRow* pending = laterFailures_ ? &NextPendingSlot() : nullptr;
    QString value;
    access::CellView cell;
    for (int i = 0; i < columnCount_; ++i) {
        bool isNull = false;
        bool hasCell = false;
        try {
            isNull = reader_->IsNull(i);
            hasCell = !isNull && cells_[static_cast<std::size_t>(i)] != 0;
            if (hasCell) {
                cell = reader_->Cell(i);
            }
        } catch (const std::exception& e) {
            FailColumn(RowFailure::Read, i, QString(), e);
            return;
        }
        if (hasCell) {
            bool taken = false;
            try {
                taken = writer_->SetCell(i, cell);
            } catch (const std::exception& e) {
                FailColumn(RowFailure::SetValue, i, TextOrEmpty(i), e);
                return;
            }
            if (taken) {
                if (pending != nullptr) {
                    pending->Values[i] = TextOrEmpty(i);
                }
                continue;
            }
        }
        try {
            if (isNull) {
                value.clear();
            } else {
                value = reader_->FilteredValue(i);
            }
            if (pending != nullptr && rawValues_) {
                pending->Values[i] = value;
            }
        } catch (const std::exception& e) {
            FailColumn(RowFailure::Read, i, QString(), e);
            return;
        }
        try {
            if (isNull) {
                writer_->SetNull(i);
            } else {
                writer_->SetValue(i, value);
            }
        } catch (const std::exception& e) {
            FailColumn(RowFailure::SetValue, i, value, e);
            return;
        }
    }
    if (pending != nullptr) {
        pending->Ordinal = writeOrdinal_;
        pending->Index = lastRowIndex_;
        pending->Position = reader_->GetPositionDesc();
        for (int i = 0; !rawValues_ && i < columnCount_; ++i) {
            pending->Values[i] = TextOrEmpty(i);
        }
        ++pendingCount_;
    }
    ++writeOrdinal_;
    try {
        writer_->Write();
        if (laterFailures_) {
            DropSettledPending();
        }
    } catch (const std::exception& e) {
        if (laterFailures_) {
            DropSettledPending();
        }
        if (FailureEndsItem(e)) {
            EndItemOnFailure(e);
            throw;
        }
        const int errors = Status().ErrorCount;
        if (errors < 20 && DebugEnabled()) {
            Log().Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write ") +
                        reader_->GetPositionDesc() + QStringLiteral(": ") + ExceptionMessage(e));
        } else if (errors == 20) {
            Log().Debug(QStringLiteral(
                "TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"));
        }
        RecordRowError(RowFailure::Write, -1, QString(), e);
    }
}

void TGridDataConverter::RecordRowError(RowFailure failure, int column, const QString& value,
                                        const std::exception& error) {
    TConvertStatus& status = Status();
    ++status.ErrorCount;
    QString text;
    switch (failure) {
    case RowFailure::Read:
        text = QStringLiteral("Read Data Error, at: ") + reader_->GetPositionDesc();
        break;
    case RowFailure::SetValue:
        badFile_->WriteRow();
        text = QStringLiteral("Set Value Error, at ") + reader_->GetPositionDesc() +
               QStringLiteral(", Col: ") + QString::number(column) + QStringLiteral(" [") +
               reader_->GetFieldName(column) + QStringLiteral("], Value: ") + value;
        break;
    case RowFailure::Write:
        badFile_->WriteRow();
        text = WriteErrorText();
        break;
    }
    const QString message = ExceptionMessage(error);
    status.LastError = text + QStringLiteral("\r\n") + message;
    status.FireError();
    if (MayLogError()) {
        Log().ErrorAt(reader_->GetPositionDesc().trimmed(), message);
        CountLoggedError();
    }
}

bool TGridDataConverter::SettleEarlierRows() {
    if (!laterFailures_ || writer_->PendingRows() == 0) {
        return true;
    }
    try {
        writer_->FlushRows();
    } catch (const std::exception& e) {
        EndItemOnFailure(e);
        throw;
    }
    ClearPending();
    if (settledIndex_ < 0) {
        return true;
    }
    // This row came after the one that ended the rows: the loop would have stopped before it.
    AnnounceErrorLimit();
    return false;
}

void TGridDataConverter::FailColumn(RowFailure failure, int column, const QString& value,
                                    const std::exception& error) {
    if (FailureEndsItem(error)) {
        EndItemOnFailure(error);
        throw; // the exception being handled
    }
    if (!SettleEarlierRows()) {
        return;
    }
    Log().Debug(
        (failure == RowFailure::Read
             ? QStringLiteral("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(")
             : QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(")) +
        QString::number(column) + QLatin1Char(')'));
    RecordRowError(failure, column, value, error);
}

QString TGridDataConverter::TextOrEmpty(int column) const {
    try {
        return reader_->GetValue(column);
    } catch (const std::exception&) {
        return QString(); // described as far as it can be read
    }
}

void TGridDataConverter::DropSettledPending() {
    // Rows are settled in the order they were written: the unsettled ones are the last.
    const auto keep = static_cast<std::size_t>(std::max(0, writer_->PendingRows()));
    if (keep == 0) {
        pendingCount_ = 0;
    } else if (pendingCount_ > keep) {
        // The settled slots move behind the pending ones, to be used again.
        const auto first = pending_.begin();
        std::rotate(first, first + static_cast<std::ptrdiff_t>(pendingCount_ - keep),
                    first + static_cast<std::ptrdiff_t>(pendingCount_));
        pendingCount_ = keep;
    }
}

TGridDataConverter::PendingRow& TGridDataConverter::NextPendingSlot() {
    if (pendingCount_ == pending_.size()) {
        pending_.emplace_back();
    }
    PendingRow& row = pending_[pendingCount_];
    row.Values.resize(columnCount_);
    return row;
}

bool TGridDataConverter::RecordLaterWriteError(int ordinal, const std::exception& error) {
    const auto end = pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_);
    auto row = pending_.begin();
    while (row != end && row->Ordinal != ordinal) {
        ++row;
    }
    if (row == end) {
        // Not a row of this item: counted and logged all the same, never lost silently.
        ++Status().ErrorCount;
        Status().LastError = ExceptionMessage(error);
        Status().FireError();
        Log().Error(ExceptionMessage(error));
        return !ErrorLimitExceeded();
    }
    TConvertStatus& status = Status();
    const int errors = status.ErrorCount;
    const QString message = ExceptionMessage(error);
    if (errors < 20 && DebugEnabled()) {
        Log().Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write ") +
                    row->Position + QStringLiteral(": ") + message);
    } else if (errors == 20) {
        Log().Debug(
            QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"));
    }
    ++status.ErrorCount;
    badFile_->WriteRow(row->Values);
    status.LastError =
        WriteErrorText(row->Position, row->Values) + QStringLiteral("\r\n") + message;
    status.FireError();
    if (MayLogError()) {
        Log().ErrorAt(row->Position.trimmed(), message);
        CountLoggedError();
    }
    if (!ErrorLimitExceeded()) {
        return true;
    }
    // The row-by-row loop would have stopped after this row: the rows after it count as never
    // read, and the limit is told here when there were such rows, as the loop would have.
    settledIndex_ = row->Index;
    if (std::next(row) != end) {
        AnnounceErrorLimit();
    }
    return false;
}

QString TGridDataConverter::WriteErrorText(const QString& position,
                                           const QStringList& values) const {
    QString text = QStringLiteral("Write Data Error, at: ") + position + QStringLiteral("\r\n");
    for (int i = 0; i < values.size(); ++i) {
        const QString value = values[i].trimmed();
        text += QStringLiteral("Col: ") + QString::number(i) + QStringLiteral("  Value: ") + value +
                QStringLiteral("  Length: ") + QString::number(value.size()) +
                QStringLiteral("\r\n");
    }
    return text;
}

QString TGridDataConverter::WriteErrorText() const {
    QString text = QStringLiteral("Write Data Error, at: ") + reader_->GetPositionDesc() +
                   QStringLiteral("\r\n");
    for (int i = 0; i < columnCount_; ++i) {
        QString value;
        try {
            value = reader_->GetValue(i).trimmed();
        } catch (const std::exception&) {
            // The row is described as far as it can be read; a failure here must not end the
            // item.
        }
        text += QStringLiteral("Col: ") + QString::number(i) + QStringLiteral("  Value: ") + value +
                QStringLiteral("  Length: ") + QString::number(value.size()) +
                QStringLiteral("\r\n");
    }
    return text;
}

void TGridDataConverter::ReportUpdateOutcome() {
    const std::optional<UpdateCounts> counts = writer_->UpdateOutcome();
    if (!counts) {
        return;
    }
    const UpdateCounts base = updateBase_.value_or(UpdateCounts{});
    const qint64 updated = counts->Updated - base.Updated;
    const qint64 changed = counts->RowsChanged - base.RowsChanged;
    // Rows that matched no row are no errors, but the user is told how many there were.
    QString text = QString::number(ProcessedCount()) + QStringLiteral(" rows read, ") +
                   QString::number(updated) + QStringLiteral(" updated");
    if (changed != updated) {
        text +=
            QStringLiteral(" (") + QString::number(changed) + QStringLiteral(" rows of the table)");
    }
    text += QStringLiteral(", ") + QString::number(counts->Unmatched - base.Unmatched) +
            QStringLiteral(" matched no row");
    Status().Message = text;
    Log().Info(text);
    Status().FireMessage();
}

void TGridDataConverter::EndItemOnFailure(const std::exception& error) {
    RecordItemError(ExceptionMessage(error));
    // The rows before the failure are not all lost: the user is told how many are in the
    // destination, in the log file and the window alike.
    if (const std::optional<int> committed = writer_->CommittedRows()) {
        committedAtFailure_ = *committed;
        QString message = CommittedRowsText(*committed, writer_->InDoubtRows());
        if (writer_->EmptiedOnItsOwn()) {
            message += QStringLiteral(" ") + EmptiedText(*committed);
        }
        Status().Message = message;
        Status().FireMessage();
    }
}

void TGridDataConverter::RecordItemError(const QString& message) {
    TConvertStatus& status = Status();
    const int index = reader_ != nullptr ? reader_->GetIndex() : 0;
    // Past the last row (the last commit), the failure is told as after that row, not at a row
    // the source does not have.
    const bool afterRows = lastRowIndex_ >= 0 && index > lastRowIndex_;
    status.LastError =
        (afterRows ? QStringLiteral("After record index ") + QString::number(lastRowIndex_)
                   : QStringLiteral("On record index ") + QString::number(index)) +
        QStringLiteral(", ") + message;
    status.FireError();
    Log().Error(message);
}

bool TGridDataConverter::OpensDestination() const {
    return !item_->InSet() || item_->IsFirstItem();
}

bool TGridDataConverter::ClosesDestination() const {
    // A stopped run starts no further item, so the shared destination is committed now.
    return !item_->InSet() || item_->IsLastItem() || IsStopped();
}

} // namespace tarnwell
