#pragma once

#include "access/DbValue.h"
#include "access/FieldType.h"
#include "base/ClassRegistry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnwell {

// A source presented as rows numbered from 1, each a fixed list of columns whose values are
// handed out as text. The record loop opens the reader, reads GetFieldCount once, moves to row 1
// with GotoIndex(1), then for every row hands FilteredValue(i) (or NULL, see IsNull) of each
// column to the writer and calls Next, and closes the reader at the end.
class TDataReader : public TObject {
public:
    virtual QString ClassName() const { return QStringLiteral("TDataReader"); }

    virtual int GetIndex() const { return index_; }
    // " Row " and the index, for error messages.
    virtual QString GetPositionDesc() const;
    virtual bool HasHeader() const { return hasHeader_; }
    virtual QString GetDebugDesc() const;

    // Makes row 1 current and the column list and record count known.
    virtual void Open() = 0;
    // Releases the source and forgets the columns and the count.
    virtual void Close() = 0;
    virtual void OpenAll() { Open(); }
    // Opens for a preview of at most n rows; a reader may fetch fewer rows than the source has.
    virtual void OpenFirst(int /*rows*/) { Open(); }
    // Moves forward until row index is current; never moves backwards.
    virtual void GotoIndex(int index) = 0;
    // True while the current row exists.
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual QString GetFieldName(int column) const = 0;
    // The raw text of a column of the current row (shown and dumped).
    virtual QString GetValue(int column) const = 0;
    // The text handed to the writer.
    virtual QString FilteredValue(int column) const { return GetValue(column); }
    // True while FilteredValue gives GetValue's text for every column, so the record loop keeps
    // the value it handed over instead of reading it again; a reader whose filter changes texts
    // says false.
    virtual bool HandsRawValues() const { return true; }
    // The declared type of a column whose values the reader also hands out as the source holds
    // them (Cell), each standing for the same value as its text; ftUnknown: texts only.
    virtual TFieldType CellType(int /*column*/) const { return ftUnknown; }
    // The column's value in the current row as held, for a column with a CellType; a view valid
    // until the row moves.
    virtual access::CellView Cell(int column) const;
    // True when the column's value in the current row is an SQL NULL. Its texts are then empty,
    // and the writer is told NULL instead of a text, so that no NULL is ever loaded as a value.
    virtual bool IsNull(int /*column*/) const { return false; }
    // Rows the loop must read; negative when they could not be counted.
    virtual int GetRecordCount() = 0;
    virtual int GetFieldCount() const = 0;
    virtual bool IsUnbounded() const { return false; }
    // One line for the progress display.
    virtual QString GetDesc() const = 0;
    // The default path of the bad-row file of this source.
    virtual QString GetBadFileName() const = 0;

protected:
    void SetIndex(int index) { index_ = index; }

private:
    bool hasHeader_ = false;
    int index_ = 0;
};

// The first rows of a reader as texts, for the detection of date formats and the preview: the
// reader is opened for at most maxRows rows and closed again; the first `rows` rows are taken,
// and after them each row that gives a value to a column with fewer than `rows` values so far,
// so that a column whose early rows are NULL is judged by its values. The column names go to
// names when given.
QList<QStringList> ReadSampleRows(TDataReader& reader, QStringList* names = nullptr, int rows = 10,
                                  int maxRows = 1000);

} // namespace tarnwell
