#pragma once

#include "engine/IterativeConverter.h"
#include "io/DataWriter.h"

#include <exception>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

class RecordLoopItem;
class TBadFileCreator;
class TDataReader;
class TDataWriter;

// True when a failure while a row is read, set or written ends the whole item instead of
// rejecting that row: the connection is gone or a commit failed, so every further row would
// fail the same way and no row is to blame. Values the destination refused stay row failures.
bool FailureEndsItem(const std::exception& error);

// "N rows committed." or, with rows whose commit got no answer, which rows are in doubt.
QString CommittedRowsText(int committed, int inDoubt);

// The record loop of the engine: copies the rows of a convert item's reader into its writer,
// value by value as text. A row that cannot be read, set or written is counted, described,
// written to the bad-row file (unless it failed while being read) and skipped.
class TGridDataConverter : public TIterativeConverter {
public:
    explicit TGridDataConverter(const TickClock& clock);
    ~TGridDataConverter() override;

    // The item to convert next (not owned).
    void SetItem(RecordLoopItem* item) { item_ = item; }
    RecordLoopItem* Item() const { return item_; }
    int ColumnCount() const { return columnCount_; }
    // The last item ended on SIGINT or SIGTERM: its open block was rolled back.
    bool Interrupted() const { return interrupted_; }
    // The rows an item that failed or was interrupted left committed in the destination.
    int CommittedAtFailure() const { return committedAtFailure_; }

protected:
    void Init() override;
    void StartConvert() override;
    void EndConvert() override;
    void Cleanup() override;
    bool HasNext() override;
    void Next() override;
    void ConvertOneRecord() override;
    bool IsTotalUnknown() const override;
    void CalcTotalRows() override;
    int RecordIndex() const override;

private:
    enum class RowFailure { Read, SetValue, Write };

    void RecordRowError(RowFailure failure, int column, const QString& value,
                        const std::exception& error);
    // Inside the handler of a column's failure: rethrows one that ends the item, otherwise
    // records the row's error (after the rows before it are settled).
    void FailColumn(RowFailure failure, int column, const QString& value,
                    const std::exception& error);
    // The reader's text of the column, or the empty text when it cannot be read.
    QString TextOrEmpty(int column) const;
    // The columns whose values go from the reader to the writer as held, without their texts.
    void ChooseCellColumns();
    void RecordItemError(const QString& message);
    // Ends an interrupted item: the open block rolled back, the committed rows told.
    void EndInterrupted();
    // At the end of a destination: the rows a stop kept, and a table emptied on its own.
    void TellKeptRows();
    static QString EmptiedText(int loaded);
    // A failure that ends the item: recorded, and the rows already committed logged.
    void EndItemOnFailure(const std::exception& error);
    QString WriteErrorText() const;
    QString WriteErrorText(const QString& position, const QStringList& values) const;
    // Before a row's own failure is recorded, the rows before it still in the writer's block are
    // sent, so failures are recorded in row order. False when one of them ended the rows.
    bool SettleEarlierRows();
    // A row the writer sent later than its Write and the database refused.
    bool RecordLaterWriteError(int ordinal, const std::exception& error);
    // For an update: how this item's rows went, in the log and to the outputers.
    void ReportUpdateOutcome();
    // The writer's BeforeWork and AfterWork run once per destination.
    bool OpensDestination() const;
    bool ClosesDestination() const;

    RecordLoopItem* item_ = nullptr;
    TDataReader* reader_ = nullptr;
    TDataWriter* writer_ = nullptr;
    TBadFileCreator* badFile_ = nullptr;
    int columnCount_ = 0;

    // Rows given to a writer that reports refused rows later, kept until it has reported them:
    // what the bad-row file and the error text need of each.
    struct PendingRow {
        int Ordinal = 0;
        int Index = 0;
        QString Position;
        QStringList Values;
    };
    // The slot of the next pending row; its texts keep their storage from earlier blocks.
    PendingRow& NextPendingSlot();
    void ClearPending() { pendingCount_ = 0; }
    // Forgets the rows the writer has settled; keeps the ones it still holds.
    void DropSettledPending();

    bool laterFailures_ = false;
    bool rawValues_ = true;
    std::vector<char> cells_;
    int writeOrdinal_ = 0;
    // Slots reused from block to block; the first pendingCount_ are the pending rows.
    std::vector<PendingRow> pending_;
    std::size_t pendingCount_ = 0;
    // The writer's update counts before this item's rows (items of a set share the writer).
    std::optional<UpdateCounts> updateBase_;
    // The index of the row the loop handled last, and of the row at which a later-reported
    // failure ended the rows (-1: none).
    int lastRowIndex_ = -1;
    int settledIndex_ = -1;
    bool interrupted_ = false;
    // The writer's BeforeWork ran for this item and its AfterWork has not.
    bool destinationOpen_ = false;
    int committedAtFailure_ = 0;
};

} // namespace tarnwell
