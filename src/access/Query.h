#pragma once

#include "access/DbValue.h"
#include "access/Param.h"
#include "access/SqlParams.h"
#include "access/Transport.h"

#include <deque>
#include <memory>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <span>
#include <vector>

namespace tarnwell::access {

class Connection;

// A statement with named parameters (":name") and its forward-only result set.
//
// Execute (or Open) runs the statement; a statement that returns rows stands on its first row
// afterwards, like a data set: read the fields, Next, until Eof. The statement is prepared at
// the first run and kept prepared until the SQL text changes, so executing it again with new
// parameter values only binds and runs.
//
// Reading a NULL gives the empty text, 0, false, empty bytes, the zero date-time (1899-12-30
// 00:00:00) or the all-zero time stamp; IsNull tells NULLs apart.
class Query {
public:
    explicit Query(access::Connection* connection = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    access::Connection* Connection() const { return connection_; }
    void SetConnection(access::Connection* connection);

    const QString& SQL() const { return sql_; }
    // Closes the query and reads the parameters anew; a parameter whose name is still used keeps
    // its data type and value.
    void SetSQL(const QString& sql);
    // With ParamCheck off (scripts, DDL) the text goes to the database as it is, ":name" and all.
    bool ParamCheck() const { return paramCheck_; }
    void SetParamCheck(bool check);
    // Rows fetched from the server in one round trip (default 50).
    int FetchRows() const { return fetchRows_; }
    void SetFetchRows(int rows);
    // Cut trailing blanks of ftFixedChar and ftFixedWideChar texts (default off).
    bool TrimFixedChar() const { return trimFixedChar_; }
    void SetTrimFixedChar(bool trim) { trimFixedChar_ = trim; }
    // RecordCount by a count query instead of the rows read so far (default off).
    bool QueryRecCount() const { return queryRecCount_; }
    void SetQueryRecCount(bool on) { queryRecCount_ = on; }

    // Parameters, one per distinct name, in order of first occurrence.
    int ParamCount() const { return static_cast<int>(params_.size()); }
    access::Param& Param(int index);
    access::Param* FindParam(const QString& name);
    // Raises "Parameter '<name>' not found" when the statement has no such parameter.
    access::Param& ParamByName(const QString& name);

    void Prepare();
    void Unprepare();
    bool Prepared() const { return prepared_; }

    // Runs the statement; returns the rows changed (-1 when the database does not tell, 0 for a
    // query). Rows of a result set are read from the first one on.
    qint64 Execute();
    // True when ExecuteArray sends a block of rows in one call on this connection.
    bool SupportsArrays();
    // Runs the statement (which must return no rows) once per row of values: `rows` rows of
    // ParamCount() parameters each, in the order of Param(i). See Cursor::ExecuteArray.
    Cursor::ArrayOutcome ExecuteArray(std::span<const access::Param> values, int rows);
    // Execute for a statement that must return rows; raises "Query returned no result set"
    // otherwise.
    void Open();
    // Ends the result set; the statement stays prepared.
    void Close();
    bool Active() const { return active_; }
    qint64 RowsAffected() const { return rowsAffected_; }

    int FieldCount() const;
    const access::Field& Field(int index) const;
    // -1 when no field has this name (case ignored).
    int FindField(const QString& name) const;

    bool Eof() const { return eof_; }
    // 1-based number of the current row; 0 when the result set is empty or closed.
    qint64 RecNo() const { return recNo_; }
    void Next();

    // With QueryRecCount: the count query's result (run once per open; its errors raise).
    // Without: the rows read so far, which is all of them once Eof (drivers do not reliably
    // know the size of a result set before it is read). 0 when closed.
    qint64 RecordCount();
    // Runs "select count(*) from (<sql>) q" with the same parameters.
    qint64 CountRecords();

    bool IsNull(int field) const;
    QString AsString(int field) const;
    qint64 AsLargeInt(int field) const;
    qint32 AsInteger(int field) const;
    double AsFloat(int field) const;
    bool AsBoolean(int field) const;
    QByteArray AsBytes(int field) const;
    // The value as the transport holds it: a view valid until the cursor moves.
    CellView Cell(int field) const { return CellOf(field); }
    // A wall-clock value held as UTC (see SqlTimeStamp::ToDateTime).
    QDateTime AsDateTime(int field) const;
    SqlTimeStamp AsSqlTimeStamp(int field) const;
    // Offset 00:00 when the value carries none.
    SqlTimeStampOffset AsSqlTimeStampOffset(int field) const;

private:
    friend class Connection;
    friend class Script;
    // The connection closes or goes away: drop the cursor that belongs to its transport.
    void ReleaseCursor();
    void Swap(Query& other);
    void EnsurePrepared();
    const std::vector<const access::Param*>& Markers() const;
    CellView CellOf(int field) const;
    [[noreturn]] void ConversionError(int field, const char* type) const;

    access::Connection* connection_ = nullptr;
    QString sql_;
    bool paramCheck_ = true;
    int fetchRows_ = 50;
    bool trimFixedChar_ = false;
    bool queryRecCount_ = false;

    SqlParamText parsed_;
    std::deque<access::Param> params_;          // stable addresses for the marker list
    std::vector<const access::Param*> markers_; // the parameter of each marker, in order
    std::vector<int> markerParams_;             // the same as places in params_
    std::unique_ptr<Cursor> cursor_;
    bool prepared_ = false;       // Prepare was called
    bool cursorPrepared_ = false; // the cursor holds the current text
    quint64 preparedAtTransactionEnds_ = 0;

    bool active_ = false;
    bool eof_ = true;
    qint64 recNo_ = 0;
    qint64 rowsAffected_ = 0;
    qint64 recordCount_ = -1;
};

} // namespace tarnwell::access
