#pragma once

#include "access/DbValue.h"
#include "access/FieldType.h"
#include "base/ClassRegistry.h"
#include "formats/DateFormatParser.h"

#include <functional>
#include <optional>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TTableStruct;

// How the rows of an update went: the rows that updated at least one row, the rows those
// updated in all (more where a key names several rows), and the rows whose key matched none.
struct UpdateCounts {
    qint64 Updated = 0;
    qint64 RowsChanged = 0;
    qint64 Unmatched = 0;
};

// Where the rows of a conversion go. The record loop calls, in this order:
// NeedInitBySourceTableStruct (and InitBySourceTableStruct), NeedReadSourceSample (and
// ReadSourceSample), BeforeWork, then per row StartRecord, SetValue or SetNull for every column
// from the first to the last, and Write (skipped when a value failed), and AfterWork (not after
// a failed BeforeWork).
class TDataWriter : public TObject {
public:
    virtual QString ClassName() const { return QStringLiteral("TDataWriter"); }

    virtual QStringList GetFieldNames() const = 0;
    virtual void BeforeWork() {}
    virtual void AfterWork() {}
    virtual void StartRecord() {}
    virtual void SetValue(int /*column*/, const QString& /*text*/) {}
    // The column's value is an SQL NULL (as opposed to a text, even an empty one).
    virtual void SetNull(int /*column*/) {}
    virtual void Write() {}
    virtual QString GetDesc() const { return QString(); }
    // Rows committed to a database so far; none for a writer that does not commit.
    virtual std::optional<int> CommittedRows() const { return std::nullopt; }
    // For an update: how its rows went since BeforeWork; none for other loads.
    virtual std::optional<UpdateCounts> UpdateOutcome() const { return std::nullopt; }
    // Rows after the committed ones whose commit was sent but never answered: the connection was
    // lost while they were being committed, so they may or may not be in the destination.
    virtual int InDoubtRows() const { return 0; }
    // Ends the work instead of AfterWork without committing: the rows since the last commit are
    // rolled back. The committed rows stay as CommittedRows tells.
    virtual void AbandonWork() {}
    // A "Replace" whose emptying was committed on its own, before the rows: a load that fails
    // after it leaves the table emptied.
    virtual bool EmptiedOnItsOwn() const { return false; }
    // What BeforeWork has to tell about how the table was emptied (a refused truncate); empty
    // when nothing.
    virtual QString EmptyingNote() const { return QString(); }
    // A writer may send rows to the database in blocks, later than Write returns. It then reports
    // each row of a block that the database refused to this handler, in row order: the row's
    // ordinal among the rows given to Write since BeforeWork (from 0) and the row's error. The
    // handler's false ends the block there; the rows given after that one are not written. Set
    // before BeforeWork; without a handler every row is written or refused within Write.
    using RowFailureHandler = std::function<bool(int ordinal, const std::exception& error)>;
    virtual void SetRowFailureHandler(RowFailureHandler /*handler*/) {}
    // Whether, after BeforeWork, rows may be reported later than their Write.
    virtual bool DefersRows() const { return false; }
    // Rows given to Write whose outcome the writer has not reported yet.
    virtual int PendingRows() const { return 0; }
    // Sends those rows now and reports their failures before returning.
    virtual void FlushRows() {}
    // Whether the column takes the values of a source column of this declared type as cells
    // (SetCell) with the outcome their texts would have. Asked once per column after BeforeWork.
    virtual bool TakesCells(int /*column*/, TFieldType /*sourceType*/) const { return false; }
    // Sets a column that TakesCells from the source's cell; false when this value is to come as
    // its text after all (a kind of value the column does not take as it is).
    virtual bool SetCell(int /*column*/, const access::CellView& /*cell*/) { return false; }
    virtual bool NeedInitBySourceTableStruct() const { return true; }
    virtual void InitBySourceTableStruct(const TTableStruct& /*source*/) {}
    virtual bool NeedReadSourceSample() const { return false; }
    virtual void ReadSourceSample(const SampleRows& /*samples*/) {}

    // Raises when a row hands over more columns than the writer has, naming both counts.
    static void CheckColumn(int column, qsizetype columnCount) {
        if (column < 0 || column >= columnCount) {
            throw Exception(QStringLiteral("Column %1 is beyond the %2 columns of the destination")
                                .arg(column + 1)
                                .arg(columnCount));
        }
    }

    // Logged before a conversion starts.
    QString GetDebugDesc() const {
        return QStringLiteral("DataWriter class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
               GetDesc();
    }
};

} // namespace tarnwell
