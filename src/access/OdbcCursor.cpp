/*
 * Runs statements on one ODBC statement handle and hands their result sets out one row at a time.
 * Prepare or RunCatalog creates a fresh handle. Execute and ExecuteArray bind parameters through
 * binder_ and run SQLExecute inside a RunningStatement guard. AfterExecute then returns a row
 * count, or describes and binds the result columns. Fetch fills the bound column buffers one block
 * at a time and Cell reads the current row out of them. Columns from firstLong_ onward are read
 * with SQLGetData after each fetch, which limits a fetch to a single row.
 */
#include "access/OdbcCursor.h"

#include "access/DbError.h"
#include "access/NativeTypeMap.h"
#include "access/OdbcTransport.h"
#include "access/Param.h"

#include <algorithm>
#include <cstring>

namespace tarnwell::access {

namespace {

// Character and binary columns wider than this are read with SQLGetData instead of a buffer.
constexpr SQLULEN longColumnChars = 4000;
constexpr SQLULEN longColumnBytes = 8000;
// Long values are read in steps of 64 × 1024 = 65536 bytes, so a value's buffer grows by at most
// this much plus the terminator for each SQLGetData call.
constexpr SQLLEN getDataChunk = 64 * 1024;

} // namespace

// Unprepare runs first so the old handle, its bindings and its description are dropped, and the
// new statement is always described afresh on its first execution.
void OdbcCursor::Prepare(const QString& sql) {
    Unprepare();
    stmt_ = OdbcHandle(SQL_HANDLE_STMT, dbc_);
    stmt_.Check(SQLPrepareW(stmt_.Get(), Wide(sql), static_cast<SQLINTEGER>(sql.size())),
                "SQLPrepare");
    prepared_ = true;
}

void OdbcCursor::Unprepare() {
    stmt_.Reset();
    prepared_ = false;
    hasResultSet_ = false;
    described_ = false;
    columns_.clear();
    fields_.clear();
}

qint64 OdbcCursor::Execute(const std::vector<const Param*>& markers) {
    // An ODBC statement with an open cursor cannot be executed again, so any pending result set is
    // closed first.
    CloseResultSet();
    SQLHSTMT stmt = stmt_.Get();
    binder_.BindRow(stmt_, markers);
    SQLRETURN rc = SQL_SUCCESS;
    {
        // The guard lives only for SQLExecute itself, so it has ended before Check can throw.
        const OdbcTransport::RunningStatement running(transport_, stmt);
        rc = SQLExecute(stmt);
    }
    // Check throws on failure and otherwise returns rc, so AfterExecute can tell SQL_NO_DATA apart
    // from a success.
    return AfterExecute(stmt_.Check(rc, "SQLExecute"));
}

// Sends rows parameter sets at once. The result is NotSent when the binder refuses the block,
// SomeFailed when a row or the call failed but the connection is still usable, and AllWritten only
// when the driver confirms every row. EndBlock runs on every exit path after BindBlock.
Cursor::ArrayOutcome OdbcCursor::ExecuteArray(const std::vector<int>& markerParams,
                                              const Param* values, int stride, int rows) {
    CloseResultSet();
    SQLHSTMT stmt = stmt_.Get();
    const auto count = static_cast<std::size_t>(rows);
    if (!binder_.BindBlock(stmt_, markerParams, values, stride, rows)) {
        OdbcParamBinder::EndBlock(stmt_);
        return ArrayOutcome::NotSent;
    }
    // A driver that fills no status leaves this mark, which tells "not reported" apart from
    // every status a driver can give.
    constexpr SQLUSMALLINT unreported = 0xFFFF;
    arrayStatus_.assign(count, unreported);
    // All bits set, a value the driver overwrites if it reports a processed count, so "no count
    // reported" can be detected.
    constexpr SQLULEN unreportedCount = ~SQLULEN{0};
    SQLULEN processed = unreportedCount;
    // Column-wise binding with count parameter sets. Status and processed-count pointers are set
    // so the driver reports per row.
    stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_BIND_TYPE,
                               reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0),
                "SQLSetStmtAttr");
    stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE,
                               reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(count)), 0),
                "SQLSetStmtAttr");
    stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, arrayStatus_.data(), 0),
                "SQLSetStmtAttr");
    stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0),
                "SQLSetStmtAttr");
    SQLRETURN rc = SQL_SUCCESS;
    {
        const OdbcTransport::RunningStatement running(transport_, stmt);
        rc = SQLExecute(stmt);
    }
    try {
        stmt_.Check(rc, "SQLExecute");
    } catch (const DbError& error) {
        OdbcParamBinder::EndBlock(stmt_);
        // A lost connection or failed transaction leaves nothing to continue with, so it
        // propagates. Any other error becomes SomeFailed for the caller to handle.
        if (error.IsConnectionLost() || error.IsTransactionFailed()) {
            throw;
        }
        return ArrayOutcome::SomeFailed;
    }
    // Every row counts as written only when the driver says so: plain success with no row
    // reported otherwise, or success with information and every row reported a success.
    bool written = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
    const bool allowUnreported = rc == SQL_SUCCESS;
    // With a count reported it must equal the row count: processed 3 of count 5 means not written.
    // Without a count, only plain SQL_SUCCESS is accepted; SQL_SUCCESS_WITH_INFO with no count is
    // SomeFailed.
    if (processed != unreportedCount ? processed != count : !allowUnreported) {
        written = false;
    }
    // Stops at the first row that is not a success. For example, SQL_PARAM_ERROR on row 2 gives
    // SomeFailed. The unreported mark passes only after plain SQL_SUCCESS.
    for (std::size_t r = 0; written && r < count; ++r) {
        const SQLUSMALLINT status = arrayStatus_[r];
        written = status == SQL_PARAM_SUCCESS || status == SQL_PARAM_SUCCESS_WITH_INFO ||
                  (status == unreported && allowUnreported);
    }
    OdbcParamBinder::EndBlock(stmt_);
    return written ? ArrayOutcome::AllWritten : ArrayOutcome::SomeFailed;
}

// Unprepare leaves prepared_ false, so the catalog result set is read without a prepared
// statement. AfterExecute describes it like a query's.
void OdbcCursor::RunCatalog(const std::function<SQLRETURN(SQLHSTMT)>& call, const char* operation) {
    Unprepare();
    stmt_ = OdbcHandle(SQL_HANDLE_STMT, dbc_);
    AfterExecute(stmt_.Check(call(stmt_.Get()), operation));
}

bool OdbcCursor::Fetch() {
    if (!hasResultSet_) {
        return false;
    }
    // current_ walks through the block already fetched. With 50 rows per block, the first call
    // fetches (current_ −1 → 0) and calls 2 to 50 only advance; the 51st fetches the next block.
    if (++current_ < static_cast<qsizetype>(fetched_)) {
        return true;
    }
    if (done_) {
        return false;
    }
    SQLRETURN rc = SQL_SUCCESS;
    {
        const OdbcTransport::RunningStatement running(transport_, stmt_.Get());
        rc = SQLFetch(stmt_.Get());
    }
    stmt_.Check(rc, "SQLFetch");
    // A success that delivered no rows also ends the result set, so later calls return false
    // without asking the driver again.
    if (rc == SQL_NO_DATA || fetched_ == 0) {
        done_ = true;
        fetched_ = 0;
        return false;
    }
    current_ = 0;
    // A value cut off by a bound buffer is reported only as information, so buffers are checked
    // only then.
    if (rc == SQL_SUCCESS_WITH_INFO) {
        CheckTruncation();
    }
    // Long columns are read for the one current row, under the guard again because SQLGetData also
    // talks to the server.
    if (firstLong_ < static_cast<qsizetype>(columns_.size())) {
        const OdbcTransport::RunningStatement running(transport_, stmt_.Get());
        ReadLongColumns();
    }
    return true;
}

CellView OdbcCursor::Cell(int index) const {
    const BoundColumn& column = columns_[static_cast<std::size_t>(index)];
    // Long columns hold just the current row at index 0; bound columns hold a whole block indexed
    // by current_.
    const std::size_t row = index >= firstLong_ ? 0 : static_cast<std::size_t>(current_);
    const SQLLEN indicator = column.Indicators[row];
    CellView cell;
    if (indicator == SQL_NULL_DATA) {
        // A NULL returns the CellView as it was default-constructed.
        return cell;
    }
    // Values lie back to back in the column buffer: with ElementBytes 8 and current_ 3, the value
    // starts at byte 24.
    const char* data = column.Data.constData() + static_cast<SQLLEN>(row) * column.ElementBytes;
    switch (column.CType) {
    case SQL_C_SBIGINT: {
        cell.CellKind = CellView::Kind::Integer;
        std::memcpy(&cell.Integer, data, sizeof(SQLBIGINT));
        break;
    }
    case SQL_C_DOUBLE:
        cell.CellKind = CellView::Kind::Float;
        std::memcpy(&cell.Float, data, sizeof(double));
        break;
    case SQL_C_BIT:
        cell.CellKind = CellView::Kind::Boolean;
        cell.Integer = *reinterpret_cast<const unsigned char*>(data) != 0 ? 1 : 0;
        break;
    case SQL_C_TYPE_DATE: {
        SQL_DATE_STRUCT date;
        std::memcpy(&date, data, sizeof date);
        cell.CellKind = CellView::Kind::Date;
        cell.Stamp.Year = date.year;
        cell.Stamp.Month = date.month;
        cell.Stamp.Day = date.day;
        break;
    }
    case SQL_C_TYPE_TIME: {
        SQL_TIME_STRUCT time;
        std::memcpy(&time, data, sizeof time);
        cell.CellKind = CellView::Kind::Time;
        cell.Stamp.Hour = time.hour;
        cell.Stamp.Minute = time.minute;
        cell.Stamp.Second = time.second;
        break;
    }
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT stamp;
        std::memcpy(&stamp, data, sizeof stamp);
        cell.CellKind = CellView::Kind::TimeStamp;
        cell.Stamp.Year = stamp.year;
        cell.Stamp.Month = stamp.month;
        cell.Stamp.Day = stamp.day;
        cell.Stamp.Hour = stamp.hour;
        cell.Stamp.Minute = stamp.minute;
        cell.Stamp.Second = stamp.second;
        cell.Stamp.Fractions = static_cast<int>(stamp.fraction);
        break;
    }
    case SQL_C_BINARY:
        cell.CellKind = CellView::Kind::Bytes;
        // For binary data the indicator is the byte length.
        cell.Bytes = QByteArrayView(data, indicator);
        break;
    default: {
        // The remaining C type is SQL_C_WCHAR, whose indicator counts bytes: 10 bytes are 5 UTF-16
        // units.
        const QStringView text(reinterpret_cast<const char16_t*>(data), indicator / 2);
        // Dates and times read as text: a text that is no ISO value ("infinity", a BC
        // date) stays a text.
        const TFieldType type = column.Field.DataType;
        if (type == ftTimeStampOffset || type == ftTime || type == ftDate || type == ftDateTime ||
            type == ftTimeStamp) {
            cell = DateCellOfText(text, type);
        } else {
            cell.CellKind = CellView::Kind::Text;
            cell.Text = text;
        }
        break;
    }
    }
    return cell;
}

void OdbcCursor::CloseResultSet() {
    if (hasResultSet_) {
        // SQL_CLOSE is sent only while a result set is open. The fetch state is reset in every
        // case, so Fetch returns false until AfterExecute opens a new one.
        SQLFreeStmt(stmt_.Get(), SQL_CLOSE);
    }
    hasResultSet_ = false;
    fetched_ = 0;
    current_ = -1;
    done_ = false;
}

qint64 OdbcCursor::AfterExecute(SQLRETURN executed) {
    SQLHSTMT stmt = stmt_.Get();
    SQLSMALLINT count = 0;
    stmt_.Check(SQLNumResultCols(stmt, &count), "SQLNumResultCols");
    // No result columns means a statement without a result set. Its affected row count is returned
    // instead; the driver may report −1 when the count is unknown.
    if (count == 0) {
        if (executed == SQL_NO_DATA) {
            return 0; // an UPDATE or DELETE that found no row
        }
        SQLLEN rows = -1;
        stmt_.Check(SQLRowCount(stmt, &rows), "SQLRowCount");
        return rows;
    }
    // Because Unprepare resets described_, a prepared statement executed again reuses its
    // bindings. They are rebuilt only on the first result set or when the rows per fetch changed
    // through SetFetchRows.
    if (!described_ || boundRows_ != EffectiveRows()) {
        Describe(count);
        Bind();
    }
    hasResultSet_ = true;
    fetched_ = 0;
    current_ = -1;
    done_ = false;
    return 0;
}

// SQLGetData reads only the current row, so any long column forces single-row fetches; otherwise
// FetchRows rows are fetched per block.
SQLULEN OdbcCursor::EffectiveRows() const {
    return firstLong_ < static_cast<qsizetype>(columns_.size()) ? 1
                                                                : static_cast<SQLULEN>(fetchRows_);
}

void OdbcCursor::Describe(SQLSMALLINT count) {
    SQLHSTMT stmt = stmt_.Get();
    columns_.clear();
    columns_.resize(static_cast<std::size_t>(count));
    fields_.clear();
    // count means "no long column". The first long column lowers it, and Bind leaves every column
    // from that index on unbound, short ones included.
    firstLong_ = count;
    std::vector<SQLWCHAR> name(256);
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        const auto describe = [&] {
            return stmt_.Check(SQLDescribeColW(stmt, i, name.data(),
                                               static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                               &sqlType, &size, &digits, &nullable),
                               "SQLDescribeCol");
        };
        describe();
        // nameLength is in characters. A 300-character name fills the 256-unit buffer, so the
        // buffer becomes 301 units and the column is described again.
        if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
            name.resize(static_cast<std::size_t>(nameLength) + 1);
            describe();
        }
        SQLWCHAR typeName[128] = {};
        SQLSMALLINT typeNameBytes = 0;
        // The type name is optional; if the driver cannot give one, it stays empty.
        if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName,
                                            &typeNameBytes, nullptr))) {
            typeNameBytes = 0;
        }
        BoundColumn& column = columns_[i - 1];
        access::Field& field = column.Field;
        field.Name = FromWide(name.data(), nameLength);
        // The attribute length is in bytes, halved to get UTF-16 units.
        field.TypeName = FromWide(typeName, typeNameBytes / 2);
        field.DataType = NativeTypeMap::FromOdbc(sqlType, digits, field.TypeName);
        Layout(column, size, digits);
        if (column.Long && firstLong_ == count) {
            firstLong_ = i - 1;
        }
        fields_.append(field);
    }
    described_ = true;
}

void OdbcCursor::Layout(BoundColumn& column, SQLULEN size, SQLSMALLINT digits) {
    access::Field& field = column.Field;
    const auto text = [&](SQLULEN chars) {
        column.CType = SQL_C_WCHAR;
        column.Variable = true;
        // A character may take two UTF-16 units; one more for the terminator.
        column.ElementBytes = static_cast<SQLLEN>((chars * 2 + 1) * sizeof(SQLWCHAR));
    };
    switch (field.DataType) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        column.CType = SQL_C_SBIGINT;
        column.ElementBytes = sizeof(SQLBIGINT);
        field.Precision = static_cast<int>(size);
        break;
    case ftFloat:
        column.CType = SQL_C_DOUBLE;
        column.ElementBytes = sizeof(double);
        field.Precision = static_cast<int>(size);
        break;
    case ftBoolean:
        column.CType = SQL_C_BIT;
        column.ElementBytes = 1;
        break;
    case ftDate:
        column.CType = SQL_C_TYPE_DATE;
        column.ElementBytes = sizeof(SQL_DATE_STRUCT);
        break;
    case ftTime:
        if (digits > 0) {
            // The time structure has no fraction: a time with one is read as its text.
            text(32);
            field.Scale = digits;
            break;
        }
        column.CType = SQL_C_TYPE_TIME;
        column.ElementBytes = sizeof(SQL_TIME_STRUCT);
        break;
    case ftDateTime:
    case ftTimeStamp:
        column.CType = SQL_C_TYPE_TIMESTAMP;
        column.ElementBytes = sizeof(SQL_TIMESTAMP_STRUCT);
        field.Scale = digits;
        break;
    case ftFMTBcd:
        // Exact numbers as text: sign, point and exponent beside the digits.
        text(std::max<SQLULEN>(size, 40) + 8);
        field.Precision = static_cast<int>(size);
        field.Scale = digits;
        break;
    case ftTimeStampOffset:
        text(64);
        field.Scale = digits;
        break;
    case ftBytes:
    case ftVarBytes:
        column.CType = SQL_C_BINARY;
        column.Variable = true;
        // A size of 0 means the driver gave no length, so the column is treated as long, like one
        // over 8000 bytes.
        column.Long = size == 0 || size > longColumnBytes;
        column.ElementBytes = static_cast<SQLLEN>(size);
        field.Size = static_cast<int>(size);
        break;
    case ftBlob:
        column.CType = SQL_C_BINARY;
        column.Variable = true;
        column.Long = true;
        break;
    case ftMemo:
    case ftWideMemo:
        // Memos are always long. Their buffer is sized by ReadLongColumns, not here.
        text(0);
        column.Long = true;
        break;
    default:
        text(size);
        // Text of unknown size or over 4000 characters is read with SQLGetData.
        column.Long = size == 0 || size > longColumnChars;
        field.Size = static_cast<int>(size);
        break;
    }
}

void OdbcCursor::Bind() {
    SQLHSTMT stmt = stmt_.Get();
    const SQLULEN rows = EffectiveRows();
    // Earlier bindings are dropped first, because the row count or the layout may have changed.
    stmt_.Check(SQLFreeStmt(stmt, SQL_UNBIND), "SQLFreeStmt");
    stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE,
                               reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                "SQLSetStmtAttr");
    stmt_.Check(
        SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
        "SQLSetStmtAttr");
    // The driver writes the number of rows each fetch delivered into fetched_; Fetch and
    // CheckTruncation read it.
    stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0), "SQLSetStmtAttr");
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        BoundColumn& column = columns_[i];
        if (static_cast<qsizetype>(i) >= firstLong_) {
            // Read with SQLGetData in column order after each fetch.
            column.Indicators.assign(1, SQL_NULL_DATA);
            if (!column.Variable) {
                column.Data.resize(column.ElementBytes);
            }
            continue;
        }
        // rows values of ElementBytes each, with one indicator per row.
        column.Data.resize(static_cast<qsizetype>(rows) * column.ElementBytes);
        column.Indicators.assign(rows, SQL_NULL_DATA);
        stmt_.Check(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), column.CType,
                               column.Data.data(), column.ElementBytes, column.Indicators.data()),
                    "SQLBindCol");
    }
    // Kept so AfterExecute can detect a changed rows-per-fetch and rebind.
    boundRows_ = rows;
}

void OdbcCursor::CheckTruncation() const {
    for (qsizetype i = 0; i < firstLong_; ++i) {
        const BoundColumn& column = columns_[static_cast<std::size_t>(i)];
        if (!column.Variable) {
            continue;
        }
        // Wide text needs 2 bytes for its terminator. With ElementBytes 402, room is 400, so an
        // indicator of 402 or SQL_NO_TOTAL throws with SQLSTATE 01004.
        const SQLLEN room = column.ElementBytes - (column.CType == SQL_C_WCHAR ? 2 : 0);
        for (SQLULEN row = 0; row < fetched_; ++row) {
            const SQLLEN indicator = column.Indicators[row];
            if (indicator == SQL_NO_TOTAL || indicator > room) {
                throw DbError(QStringLiteral("The value of field '%1' is longer than the "
                                             "driver reported")
                                  .arg(column.Field.Name),
                              QStringLiteral("01004"), 0);
            }
        }
    }
}

void OdbcCursor::ReadLongColumns() {
    SQLHSTMT stmt = stmt_.Get();
    for (std::size_t i = static_cast<std::size_t>(firstLong_); i < columns_.size(); ++i) {
        BoundColumn& column = columns_[i];
        const auto number = static_cast<SQLUSMALLINT>(i + 1);
        SQLLEN& indicator = column.Indicators[0];
        // Fixed-size values are read in a single call into their one-value buffer.
        if (!column.Variable) {
            stmt_.Check(SQLGetData(stmt, number, column.CType, column.Data.data(),
                                   column.ElementBytes, &indicator),
                        "SQLGetData");
            continue;
        }
        const SQLLEN terminator = column.CType == SQL_C_WCHAR ? 2 : 0;
        SQLLEN length = 0;
        for (;;) {
            // The buffer always has at least 65536 bytes free beyond what was read, plus the
            // terminator.
            SQLLEN wanted = length + getDataChunk + terminator;
            if (column.Data.size() < wanted) {
                column.Data.resize(wanted);
            }
            const SQLLEN room = column.Data.size() - length;
            SQLLEN part = 0;
            const SQLRETURN rc = stmt_.Check(
                SQLGetData(stmt, number, column.CType, column.Data.data() + length, room, &part),
                "SQLGetData");
            if (rc == SQL_NO_DATA) {
                break;
            }
            if (part == SQL_NULL_DATA) {
                length = SQL_NULL_DATA;
                break;
            }
            // Finished when the driver reports success, or when the remaining length it reported
            // fit into this part.
            if (rc == SQL_SUCCESS || (part != SQL_NO_TOTAL && part <= room - terminator)) {
                length += part;
                break;
            }
            // More to come: this part filled the buffer up to the terminator.
            length += room - terminator;
            if (part != SQL_NO_TOTAL) {
                column.Data.resize(length + (part - (room - terminator)) + terminator);
            }
        }
        // The byte length, or SQL_NULL_DATA, which Cell reads from Indicators[0].
        indicator = length;
    }
}

} // namespace tarnwell::access
