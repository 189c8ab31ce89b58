/*
 * Talks to a database through the ODBC API. The transport connects one environment and connection
 * handle when it is built, then serves server info, transaction control, cancellation and catalog
 * queries, and hands out OdbcCursor objects. A cursor prepares a statement on its own handle and
 * binds parameters either one row at a time or as a column-wise block of rows. It then describes
 * and binds the result set: short columns go into block buffers that each SQLFetch refills, and
 * from the first long column on, values are read piece by piece with SQLGetData. Blocking calls
 * run inside a RunningStatement, so Cancel on another thread can reach them.
 */
#include "db/access/OdbcTransport.h"

#include "base/Exception.h"
#include "db/access/Connection.h"
#include "db/access/DbError.h"
#include "db/access/NativeTypeMap.h"
#include "db/access/OdbcConnectionString.h"
#include "db/access/Param.h"
#include "db/access/SqliteTransport.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace tarnwell::access {

namespace {

// Texts longer than this go as long types; Oracle refuses longer VARCHAR parameters.
constexpr qsizetype longTextChars = 4000;
// Character and binary columns wider than this are read with SQLGetData instead of a buffer.
constexpr SQLULEN longColumnChars = 4000;
// The byte limit for binary columns, set beside the character limit above; a reported size of 0
// also makes a column long.
constexpr SQLULEN longColumnBytes = 8000;
// Bytes requested per SQLGetData call beyond what is already read, so a long value's buffer grows
// by at least this much per pass.
constexpr SQLLEN getDataChunk = 64 * 1024;

// Hands the QString's own UTF-16 storage to ODBC without a copy, so the text must stay alive and
// unchanged until the driver is done with it; this is why BoundParam keeps the parameter's
// QString.
SQLWCHAR* Wide(const QString& text) {
    return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(text.utf16()));
}

// Takes a length in UTF-16 units, so callers halve the byte counts that ODBC returns before
// calling.
QString FromWide(const SQLWCHAR* text, qsizetype chars) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), chars);
}

// Picks the SQL type a parameter is declared as from its field type. Small and unsigned integers
// widen (ftByte to SMALLINT, ftLongWord to BIGINT), every floating kind including currency goes as
// DOUBLE, and any type not listed, ftString among them, falls to VARCHAR. BindParam and
// BindArrayColumn then adjust the result to the value actually held.
SQLSMALLINT SqlTypeOf(TFieldType type) {
    switch (type) {
    case ftSmallint:
    case ftShortint:
    case ftByte:
        return SQL_SMALLINT;
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return SQL_INTEGER;
    case ftLargeint:
    case ftLongWord:
        return SQL_BIGINT;
    case ftFloat:
    case ftCurrency:
    case ftExtended:
    case ftSingle:
        return SQL_DOUBLE;
    case ftBCD:
    case ftFMTBcd:
        return SQL_DECIMAL;
    case ftBoolean:
        return SQL_BIT;
    case ftDate:
        return SQL_TYPE_DATE;
    case ftTime:
        return SQL_TYPE_TIME;
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
        return SQL_TYPE_TIMESTAMP;
    case ftBytes:
        return SQL_BINARY;
    case ftVarBytes:
        return SQL_VARBINARY;
    case ftBlob:
    case ftGraphic:
    case ftOraBlob:
    case ftTypedBinary:
        return SQL_LONGVARBINARY;
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
        return SQL_LONGVARCHAR;
    case ftWideMemo:
        return SQL_WLONGVARCHAR;
    case ftFixedChar:
        return SQL_CHAR;
    case ftFixedWideChar:
        return SQL_WCHAR;
    case ftWideString:
        return SQL_WVARCHAR;
    default:
        return SQL_VARCHAR;
    }
}

// Decides whether a NULL is bound with a binary or a wide-text C type.
bool IsBinarySqlType(SQLSMALLINT type) {
    return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// The column size a NULL of the SQL type is bound with: date and time types need their width,
// others keep the size given.
SQLULEN NullColumnSize(SQLSMALLINT sqlType, SQLULEN otherwise) {
    // The widths are the lengths of the ODBC literal forms: 19 for yyyy-mm-dd hh:mm:ss, 10 for a
    // date and 8 for a time.
    switch (sqlType) {
    case SQL_TYPE_TIMESTAMP:
        return 19;
    case SQL_TYPE_DATE:
        return 10;
    case SQL_TYPE_TIME:
        return 8;
    default:
        return otherwise;
    }
}

// Buffers of one bound parameter; they must live until SQLExecute returns.
struct BoundParam {
    // Byte length of the value, or SQL_NULL_DATA; the driver reads it at execute time through the
    // pointer given to SQLBindParameter.
    SQLLEN Indicator = 0;
    // Holds the parameter's one fixed-size value; only the member chosen by the value's kind is
    // written.
    union {
        SQLINTEGER Int32;
        SQLBIGINT Int64;
        double Real;
        unsigned char Bit;
        SQL_TIMESTAMP_STRUCT Stamp;
    } Fixed{};
    QString Text;     // shares the parameter's text, no copy
    QByteArray Bytes; // shares the parameter's bytes
};

// One marker's values of a block of rows, bound column-wise.
struct ArrayColumn {
    // Holds rows × element bytes, with row r's value at r × element.
    std::vector<char> Data;
    // One byte length or SQL_NULL_DATA per row.
    std::vector<SQLLEN> Indicators;
};

// One result column: its field description, its C type and its buffers. For a column before
// firstLong_, Data holds a whole block of ElementBytes per row and Indicators holds one length per
// row. From firstLong_ on, both hold the current row only.
struct BoundColumn {
    access::Field Field;
    SQLSMALLINT CType = SQL_C_WCHAR;
    // Bytes per row in Data, including room for the terminator when the column is text.
    SQLLEN ElementBytes = 0;
    bool Variable = false; // text or bytes whose length the indicator gives
    bool Long = false;     // too wide for a buffer: read with SQLGetData
    QByteArray Data;
    std::vector<SQLLEN> Indicators;
};

// Runs statements on a statement handle of its own. The call order is Prepare, then Execute or
// ExecuteArray, then Fetch and Cell while HasResultSet is true; each new execution closes the
// previous result set first. dbc_ refers to the transport's connection handle, so a cursor must
// not outlive its transport.
class OdbcCursor : public Cursor {
public:
    OdbcCursor(OdbcTransport* transport, const OdbcHandle& dbc)
        : transport_(transport), dbc_(dbc) {}

    // Each prepare drops the old handle and allocates a new one, so no attribute, binding or
    // description of the previous statement carries over.
    void Prepare(const QString& sql) override {
        Unprepare();
        stmt_ = OdbcHandle(SQL_HANDLE_STMT, dbc_);
        stmt_.Check(SQLPrepareW(stmt_.Get(), Wide(sql), static_cast<SQLINTEGER>(sql.size())),
                    "SQLPrepare");
        prepared_ = true;
    }

    // Clearing described_ forces the next result set to be described and bound again.
    void Unprepare() override {
        stmt_.Reset();
        prepared_ = false;
        hasResultSet_ = false;
        described_ = false;
        columns_.clear();
        fields_.clear();
    }

    bool Prepared() const override { return prepared_; }

    // params_ is sized before any binding, so its elements do not move while the driver holds
    // pointers into them up to SQLExecute. Markers are numbered from 1 in order. The result is the
    // affected row count, or 0 when a result set was opened.
    qint64 Execute(const std::vector<const Param*>& markers) override {
        CloseResultSet();
        SQLHSTMT stmt = stmt_.Get();
        params_.resize(markers.size());
        for (std::size_t i = 0; i < markers.size(); ++i) {
            BindParam(static_cast<SQLUSMALLINT>(i + 1), *markers[i], params_[i]);
        }
        SQLRETURN rc = SQL_SUCCESS;
        {
            // Registers the statement so that Cancel from another thread can interrupt this
            // SQLExecute; the registration ends with the block, before the return code is checked.
            const OdbcTransport::RunningStatement running(transport_, stmt);
            rc = SQLExecute(stmt);
        }
        return AfterExecute(stmt_.Check(rc, "SQLExecute"));
    }

    bool SupportsArrays() const override { return true; }

    // Sends several rows of parameter values in one SQLExecute; row r's value for marker m is
    // values[markerParams[m] + r × stride]. NotSent means nothing ran because some marker's values
    // cannot be bound as one column. SomeFailed means the driver ran the block but not every row
    // is known to be written.
    ArrayOutcome ExecuteArray(const std::vector<int>& markerParams, const Param* values, int stride,
                              int rows) override {
        CloseResultSet();
        SQLHSTMT stmt = stmt_.Get();
        const auto count = static_cast<std::size_t>(rows);
        // The block buffers are members, so they stay valid through SQLExecute.
        arrayColumns_.resize(markerParams.size());
        for (std::size_t m = 0; m < markerParams.size(); ++m) {
            if (!BindArrayColumn(static_cast<SQLUSMALLINT>(m + 1), values + markerParams[m], stride,
                                 rows, arrayColumns_[m])) {
                EndArray();
                return ArrayOutcome::NotSent;
            }
        }
        // A driver that fills no status leaves this mark, which tells "not reported" apart from
        // every status a driver can give.
        constexpr SQLUSMALLINT unreported = 0xFFFF;
        // One status per row; the driver overwrites the ones it reports.
        arrayStatus_.assign(count, unreported);
        // processed keeps this mark when the driver does not fill SQL_ATTR_PARAMS_PROCESSED_PTR.
        constexpr SQLULEN unreportedCount = ~SQLULEN{0};
        SQLULEN processed = unreportedCount;
        // Column-wise binding matches the layout built by BindArrayColumn, where each marker's
        // values lie in one contiguous array; PARAMSET_SIZE tells the driver how many rows those
        // arrays hold.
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
        // A lost link (SQLSTATE class 08), or whatever IsTransactionFailed flags, is rethrown
        // after the bindings are reset; any other error only marks the block as SomeFailed.
        try {
            stmt_.Check(rc, "SQLExecute");
        } catch (const DbError& error) {
            EndArray();
            if (error.IsConnectionLost() || error.IsTransactionFailed()) {
                throw;
            }
            return ArrayOutcome::SomeFailed;
        }
        // Every row counts as written only when the driver says so: plain success with no row
        // reported otherwise, or success with information and every row reported a success.
        bool written = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
        const bool allowUnreported = rc == SQL_SUCCESS;
        // Example with 3 rows. SQL_SUCCESS_WITH_INFO with processed 3 and statuses SUCCESS,
        // SUCCESS, ERROR gives SomeFailed at the third row. SQL_SUCCESS with neither processed nor
        // statuses reported gives AllWritten. SQL_SUCCESS_WITH_INFO with nothing reported gives
        // SomeFailed. A processed count of 2 gives SomeFailed in every case.
        if (processed != unreportedCount ? processed != count : !allowUnreported) {
            written = false;
        }
        for (std::size_t r = 0; written && r < count; ++r) {
            const SQLUSMALLINT status = arrayStatus_[r];
            written = status == SQL_PARAM_SUCCESS || status == SQL_PARAM_SUCCESS_WITH_INFO ||
                      (status == unreported && allowUnreported);
        }
        EndArray();
        return written ? ArrayOutcome::AllWritten : ArrayOutcome::SomeFailed;
    }

    // Runs a catalog function on this statement; its result set is read like a query's.
    void RunCatalog(const std::function<SQLRETURN(SQLHSTMT)>& call, const char* operation) {
        // A catalog function needs no Prepare. It runs on a fresh handle, and AfterExecute
        // describes and binds its result set like any query's.
        Unprepare();
        stmt_ = OdbcHandle(SQL_HANDLE_STMT, dbc_);
        AfterExecute(stmt_.Check(call(stmt_.Get()), operation));
    }

    bool HasResultSet() const override { return hasResultSet_; }
    const QList<access::Field>& Fields() const override { return fields_; }

    // The block size takes effect at the next execution, because AfterExecute rebinds when
    // boundRows_ differs from EffectiveRows().
    void SetFetchRows(int rows) override { fetchRows_ = std::max(rows, 1); }

    // Steps through the current block and calls SQLFetch only when the block is used up; the
    // driver writes the block's row count into fetched_. Example with 50-row blocks and 120 rows:
    // the blocks hold 50, 50 and 20 rows, then SQL_NO_DATA sets done_, and every later call
    // returns false without touching the driver.
    bool Fetch() override {
        if (!hasResultSet_) {
            return false;
        }
        // current_ is -1 after an execution, so the first call finds an empty block and fetches.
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
        // A block with no rows also counts as the end.
        if (rc == SQL_NO_DATA || fetched_ == 0) {
            done_ = true;
            fetched_ = 0;
            return false;
        }
        current_ = 0;
        // With information the driver may have cut a bound value; CheckTruncation turns that into
        // an error instead of handing out shortened data.
        if (rc == SQL_SUCCESS_WITH_INFO) {
            CheckTruncation();
        }
        // Long columns are read for the row just fetched, inside a RunningStatement so Cancel
        // reaches them; any long column makes the block one row, so current_ 0 is that row.
        if (firstLong_ < static_cast<qsizetype>(columns_.size())) {
            const OdbcTransport::RunningStatement running(transport_, stmt_.Get());
            ReadLongColumns();
        }
        return true;
    }

    // Returns a view into the cursor's buffers, valid until the next Fetch or execution; a NULL
    // gives a default CellView. Columns from firstLong_ on are always read from row 0, since
    // ReadLongColumns keeps only the current row.
    CellView Cell(int index) const override {
        const BoundColumn& column = columns_[static_cast<std::size_t>(index)];
        const std::size_t row = index >= firstLong_ ? 0 : static_cast<std::size_t>(current_);
        const SQLLEN indicator = column.Indicators[row];
        CellView cell;
        if (indicator == SQL_NULL_DATA) {
            return cell;
        }
        // Row r of a block column starts r × ElementBytes into Data.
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
            // The ODBC fraction field is passed on unchanged, in billionths of a second.
            cell.Stamp.Fractions = static_cast<int>(stamp.fraction);
            break;
        }
        case SQL_C_BINARY:
            cell.CellKind = CellView::Kind::Bytes;
            // For bytes the indicator is the value's length.
            cell.Bytes = QByteArrayView(data, indicator);
            break;
        default: {
            // The indicator counts bytes without the terminator, so it is halved to get UTF-16
            // units.
            const QStringView text(reinterpret_cast<const char16_t*>(data), indicator / 2);
            // Dates and times read as text: a text that is no ISO value ("infinity", a BC
            // date) stays a text.
            const TFieldType type = column.Field.DataType;
            if (type == ftTimeStampOffset || type == ftTime || type == ftDate ||
                type == ftDateTime || type == ftTimeStamp) {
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

    void CloseResultSet() override {
        if (hasResultSet_) {
            SQLFreeStmt(stmt_.Get(), SQL_CLOSE);
        }
        hasResultSet_ = false;
        fetched_ = 0;
        current_ = -1;
        done_ = false;
    }

private:
    // Finds out what the execution produced. With no result columns it returns the affected row
    // count: 0 for SQL_NO_DATA, otherwise SQLRowCount's value, which may be -1 when the driver
    // does not know it. With a result set it describes and binds only the first time or when the
    // block size changed, so a prepared statement executed again keeps its buffers.
    qint64 AfterExecute(SQLRETURN executed) {
        SQLHSTMT stmt = stmt_.Get();
        SQLSMALLINT count = 0;
        stmt_.Check(SQLNumResultCols(stmt, &count), "SQLNumResultCols");
        if (count == 0) {
            if (executed == SQL_NO_DATA) {
                return 0; // an UPDATE or DELETE that found no row
            }
            SQLLEN rows = -1;
            stmt_.Check(SQLRowCount(stmt, &rows), "SQLRowCount");
            return rows;
        }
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

    // Fetches one row at a time once any column is long, because SQLGetData reads the current row
    // only; otherwise it uses the requested block size.
    SQLULEN EffectiveRows() const {
        return firstLong_ < static_cast<qsizetype>(columns_.size())
                   ? 1
                   : static_cast<SQLULEN>(fetchRows_);
    }

    // Builds columns_ and fields_ from SQLDescribeCol and the driver's type name, lays out each
    // column, and sets firstLong_ to the first long column, or to count when there is none. Every
    // column from firstLong_ on is read with SQLGetData even when short, since under ODBC's
    // default rules SQLGetData only works on columns after the last bound one.
    void Describe(SQLSMALLINT count) {
        SQLHSTMT stmt = stmt_.Get();
        columns_.clear();
        columns_.resize(static_cast<std::size_t>(count));
        fields_.clear();
        firstLong_ = count;
        std::vector<SQLWCHAR> name(256);
        for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT sqlType = 0;
            SQLULEN size = 0;
            SQLSMALLINT digits = 0;
            SQLSMALLINT nullable = 0;
            const auto describe = [&] {
                return stmt_.Check(
                    SQLDescribeColW(stmt, i, name.data(), static_cast<SQLSMALLINT>(name.size()),
                                    &nameLength, &sqlType, &size, &digits, &nullable),
                    "SQLDescribeCol");
            };
            describe();
            // nameLength comes back in characters without the terminator, so a value as large as
            // the buffer means the name was cut; the buffer then grows to fit and the column is
            // described again.
            if (nameLength >= static_cast<SQLSMALLINT>(name.size())) {
                name.resize(static_cast<std::size_t>(nameLength) + 1);
                describe();
            }
            SQLWCHAR typeName[128] = {};
            SQLSMALLINT typeNameBytes = 0;
            // A failed type-name query only leaves TypeName empty; the length comes back in bytes
            // and is halved below.
            if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, i, SQL_DESC_TYPE_NAME, typeName,
                                                sizeof typeName, &typeNameBytes, nullptr))) {
                typeNameBytes = 0;
            }
            BoundColumn& column = columns_[i - 1];
            access::Field& field = column.Field;
            field.Name = FromWide(name.data(), nameLength);
            field.TypeName = FromWide(typeName, typeNameBytes / 2);
            field.DataType = NativeTypeMap::FromOdbc(sqlType, digits, field.TypeName);
            Layout(column, size, digits);
            // Only the first long column is recorded.
            if (column.Long && firstLong_ == count) {
                firstLong_ = i - 1;
            }
            fields_.append(field);
        }
        described_ = true;
    }

    // The C type and buffer of a column, from its field type.
    static void Layout(BoundColumn& column, SQLULEN size, SQLSMALLINT digits) {
        // Chooses how each field type is fetched: integers as 64-bit integers, floats as doubles,
        // booleans as bits, plain dates, times and timestamps as ODBC structures, and exact
        // decimals and offset timestamps as text. Everything else goes as UTF-16 text or bytes.
        // Long is set by a reported size of 0 or above the limits.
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
            // For numbers the driver's column size is the precision.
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
            // A binary column is long when its size is unknown (0) or above 8000 bytes; otherwise
            // each row gets exactly its size.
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
            // text(0) leaves a 2-byte element, which goes unused because the column is read with
            // SQLGetData.
            text(0);
            column.Long = true;
            break;
        default:
            // Example: VARCHAR(10) gives (10 × 2 + 1) × 2 = 42 bytes per row, of which
            // CheckTruncation accepts 40; a size of 0 or above 4000 makes the column long.
            text(size);
            column.Long = size == 0 || size > longColumnChars;
            field.Size = static_cast<int>(size);
            break;
        }
    }

    // Unbinds every column, then binds the columns before firstLong_ column-wise, each with a
    // block of EffectiveRows() elements, and points SQL_ATTR_ROWS_FETCHED_PTR at fetched_. It
    // relies on the layouts from Describe and runs again whenever the block size changes.
    void Bind() {
        SQLHSTMT stmt = stmt_.Get();
        const SQLULEN rows = EffectiveRows();
        stmt_.Check(SQLFreeStmt(stmt, SQL_UNBIND), "SQLFreeStmt");
        stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE,
                                   reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                    "SQLSetStmtAttr");
        stmt_.Check(
            SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
            "SQLSetStmtAttr");
        stmt_.Check(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0),
                    "SQLSetStmtAttr");
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            BoundColumn& column = columns_[i];
            if (static_cast<qsizetype>(i) >= firstLong_) {
                // Read with SQLGetData in column order after each fetch.
                column.Indicators.assign(1, SQL_NULL_DATA);
                // A fixed-size column read by SQLGetData gets a one-row buffer here; text and byte
                // columns grow theirs in ReadLongColumns.
                if (!column.Variable) {
                    column.Data.resize(column.ElementBytes);
                }
                continue;
            }
            // The buffer is sized before SQLBindCol because the driver keeps this pointer for
            // every later fetch.
            column.Data.resize(static_cast<qsizetype>(rows) * column.ElementBytes);
            column.Indicators.assign(rows, SQL_NULL_DATA);
            stmt_.Check(SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), column.CType,
                                   column.Data.data(), column.ElementBytes,
                                   column.Indicators.data()),
                        "SQLBindCol");
        }
        boundRows_ = rows;
    }

    // Scans the bound text and byte columns of the fetched block. An indicator of SQL_NO_TOTAL, or
    // one above the room (ElementBytes minus 2 terminator bytes for text), means the value did not
    // fit, and the error carries SQLSTATE 01004. Example: with 42-byte elements, a 21-unit value
    // has indicator 42, which is more than 40, so it fails.
    void CheckTruncation() const {
        for (qsizetype i = 0; i < firstLong_; ++i) {
            const BoundColumn& column = columns_[static_cast<std::size_t>(i)];
            if (!column.Variable) {
                continue;
            }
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

    // Reads the current row's columns from firstLong_ on in ascending order, as SQLGetData
    // requires. Fixed-size values come in one call. Text and bytes come in parts appended at
    // length, with Data grown by getDataChunk or, when the driver reports the full size, straight
    // to that size. The indicator ends as the total byte length or SQL_NULL_DATA.
    void ReadLongColumns() {
        SQLHSTMT stmt = stmt_.Get();
        for (std::size_t i = static_cast<std::size_t>(firstLong_); i < columns_.size(); ++i) {
            BoundColumn& column = columns_[i];
            const auto number = static_cast<SQLUSMALLINT>(i + 1);
            SQLLEN& indicator = column.Indicators[0];
            if (!column.Variable) {
                stmt_.Check(SQLGetData(stmt, number, column.CType, column.Data.data(),
                                       column.ElementBytes, &indicator),
                            "SQLGetData");
                continue;
            }
            const SQLLEN terminator = column.CType == SQL_C_WCHAR ? 2 : 0;
            SQLLEN length = 0;
            // Example, a 100000-byte text. The first pass makes room for 65538 bytes and gets
            // 65536 with part 100000, so length becomes 65536 and Data is resized to 100002. The
            // second pass grows Data to 131074 and gets the remaining 34464 with SQL_SUCCESS, so
            // length ends at 100000.
            for (;;) {
                SQLLEN wanted = length + getDataChunk + terminator;
                if (column.Data.size() < wanted) {
                    column.Data.resize(wanted);
                }
                const SQLLEN room = column.Data.size() - length;
                SQLLEN part = 0;
                const SQLRETURN rc =
                    stmt_.Check(SQLGetData(stmt, number, column.CType, column.Data.data() + length,
                                           room, &part),
                                "SQLGetData");
                // Nothing more is left to read; length keeps what earlier parts delivered.
                if (rc == SQL_NO_DATA) {
                    break;
                }
                if (part == SQL_NULL_DATA) {
                    length = SQL_NULL_DATA;
                    break;
                }
                // The part fit: either plain success, or a reported length within the room minus
                // the terminator.
                if (rc == SQL_SUCCESS || (part != SQL_NO_TOTAL && part <= room - terminator)) {
                    length += part;
                    break;
                }
                // More to come: this part filled the buffer up to the terminator.
                length += room - terminator;
                // A known total lets the buffer grow once to the whole value; with SQL_NO_TOTAL
                // the next pass grows it by another chunk.
                if (part != SQL_NO_TOTAL) {
                    column.Data.resize(length + (part - (room - terminator)) + terminator);
                }
            }
            indicator = length;
        }
    }

    // Back to one row per execution, with no buffer of the block bound any more.
    void EndArray() {
        SQLHSTMT stmt = stmt_.Get();
        // Return codes go unchecked, so this never throws and can run inside ExecuteArray's error
        // handling.
        SQLFreeStmt(stmt, SQL_RESET_PARAMS);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
        SQLSetStmtAttr(stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
    }

    // Binds one marker's values of every row as a column of equal elements, bound as
    // BindParam binds a single value of the same kind. False when the rows hold values of
    // different kinds (an integer column with a value beyond 32 bits), or bytes: such a block
    // goes row by row.
    bool BindArrayColumn(SQLUSMALLINT number, const Param* first, int stride, int rows,
                         ArrayColumn& column) {
        // Row r's value for this marker lies stride Params after row r − 1's.
        const auto at = [&](int row) -> const Param& {
            return first[static_cast<std::ptrdiff_t>(row) * stride];
        };
        // A NULL keeps its column's type while a value may carry the type it is bound as (a
        // date as text): the values decide the column's type, NULLs fit any.
        TFieldType dataType = at(0).DataType();
        bool typed = false;
        std::size_t kind = std::variant_npos;
        qsizetype maxChars = 0;
        int intDigits = 0;
        int scale = 0;
        int fractionDigits = 0;
        // The first pass requires every non-NULL value to share one field type and one variant
        // alternative. It also gathers the longest text, the widest integer part, the largest
        // decimal scale and the most fraction digits; these size the shared buffer and the
        // declared column.
        for (int r = 0; r < rows; ++r) {
            const Param& param = at(r);
            const Param::TValue& value = param.Value();
            if (std::holds_alternative<std::monostate>(value)) {
                continue;
            }
            if (!typed) {
                dataType = param.DataType();
                typed = true;
            } else if (param.DataType() != dataType) {
                return false;
            }
            if (kind != std::variant_npos && kind != value.index()) {
                return false;
            }
            kind = value.index();
            if (const auto* text = std::get_if<QString>(&value)) {
                maxChars = std::max(maxChars, text->size());
            } else if (const auto* decimal = std::get_if<Param::Decimal>(&value)) {
                maxChars = std::max(maxChars, decimal->Text.size());
                intDigits = std::max(intDigits, decimal->Precision - decimal->Scale);
                scale = std::max(scale, decimal->Scale);
            } else if (const auto* stamp = std::get_if<SqlTimeStamp>(&value)) {
                fractionDigits = std::max(fractionDigits, stamp->FractionDigits());
            } else if (std::holds_alternative<QByteArray>(value)) {
                return false;
            }
        }
        // The second pass starts every row as NULL, and fill writes only the non-NULL ones.
        const auto count = static_cast<std::size_t>(rows);
        column.Indicators.assign(count, SQL_NULL_DATA);
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLSMALLINT sqlType = SqlTypeOf(dataType);
        SQLULEN columnSize = 1;
        SQLSMALLINT digits = 0;
        SQLLEN element = 0;
        // Zeroes rows × element bytes and writes each value at row × element, storing the returned
        // byte length as that row's indicator.
        const auto fill = [&](auto write) {
            column.Data.assign(count * static_cast<std::size_t>(element), '\0');
            for (int r = 0; r < rows; ++r) {
                const Param::TValue& value = at(r).Value();
                if (!std::holds_alternative<std::monostate>(value)) {
                    column.Indicators[static_cast<std::size_t>(r)] =
                        write(value, column.Data.data() + static_cast<std::ptrdiff_t>(r) * element);
                }
            }
        };
        const auto fillText = [&](auto textOf) {
            // Every row gets room for the longest text, in UTF-16 units with no terminator, since
            // the indicators give the lengths. Example: "ab" and "abcde" give 10-byte elements,
            // indicators 4 and 10, and column size 5.
            element = static_cast<SQLLEN>(std::max<qsizetype>(maxChars, 1) * 2);
            fill([&](const Param::TValue& value, char* out) {
                const QString& text = textOf(value);
                std::memcpy(out, text.utf16(), static_cast<std::size_t>(text.size()) * 2);
                return static_cast<SQLLEN>(text.size() * 2);
            });
            columnSize = static_cast<SQLULEN>(std::max<qsizetype>(maxChars, 1));
        };
        // A number goes over as it is held: its C type has the same size.
        static_assert(sizeof(SQLINTEGER) == sizeof(qint32) && sizeof(SQLBIGINT) == sizeof(qint64));
        // Copies the alternative exactly as held, declaring the given C and SQL types.
        const auto fillNumber = [&](SQLSMALLINT numberCType, SQLSMALLINT numberSqlType, auto held) {
            using Held = decltype(held);
            cType = numberCType;
            sqlType = numberSqlType;
            element = sizeof(Held);
            fill([](const Param::TValue& value, char* out) {
                const Held copy = std::get<Held>(value);
                std::memcpy(out, &copy, sizeof copy);
                return static_cast<SQLLEN>(sizeof copy);
            });
        };
        switch (kind) {
        case std::variant_npos: // every row NULL
            // With every row NULL, the column gets zeroed 2-byte elements and the same NULL C type
            // and size BindParam would choose.
            cType = IsBinarySqlType(sqlType) ? SQL_C_BINARY : SQL_C_WCHAR;
            columnSize = NullColumnSize(sqlType, columnSize);
            element = 2;
            column.Data.assign(count * 2, '\0');
            break;
        case 1: { // QString
            // As in BindParam: ftString and ftFixedChar go as narrow SQL types and the rest as
            // wide ones, with long types above 4000 characters and fixed types kept for fixed
            // fields.
            const bool wide = dataType != ftString && dataType != ftFixedChar;
            if (wide) {
                sqlType = maxChars > longTextChars ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            } else {
                sqlType = maxChars > longTextChars ? SQL_LONGVARCHAR : SQL_VARCHAR;
            }
            if (dataType == ftFixedChar || dataType == ftFixedWideChar) {
                sqlType = dataType == ftFixedChar ? SQL_CHAR : SQL_WCHAR;
            }
            fillText([](const Param::TValue& value) -> const QString& {
                return std::get<QString>(value);
            });
            break;
        }
        case 2: // qint32
            fillNumber(SQL_C_SLONG, SQL_INTEGER, qint32{});
            break;
        case 3: // qint64
            fillNumber(SQL_C_SBIGINT, SQL_BIGINT, qint64{});
            break;
        case 4: // double
            fillNumber(SQL_C_DOUBLE, SQL_DOUBLE, double{});
            break;
        case 5: // bool
            cType = SQL_C_BIT;
            sqlType = SQL_BIT;
            element = 1;
            fill([](const Param::TValue& value, char* out) {
                *out = std::get<bool>(value) ? 1 : 0;
                return SQLLEN{1};
            });
            break;
        case 6: // Decimal
            fillText([](const Param::TValue& value) -> const QString& {
                return std::get<Param::Decimal>(value).Text;
            });
            sqlType = SQL_DECIMAL;
            // Room for the widest integer part and the longest fraction of the block.
            columnSize = static_cast<SQLULEN>(std::max(intDigits + scale, 1));
            // Example: 123.45 (precision 5, scale 2) and 1.2345 (precision 5, scale 4) give
            // intDigits 3 and scale 4, so the column is declared DECIMAL(7,4).
            digits = static_cast<SQLSMALLINT>(scale);
            break;
        case 7: // SqlTimeStamp
            cType = SQL_C_TYPE_TIMESTAMP;
            sqlType = SQL_TYPE_TIMESTAMP;
            element = sizeof(SQL_TIMESTAMP_STRUCT);
            fill([](const Param::TValue& value, char* out) {
                const SqlTimeStamp& stamp = std::get<SqlTimeStamp>(value);
                SQL_TIMESTAMP_STRUCT target{};
                target.year = static_cast<SQLSMALLINT>(stamp.Year);
                target.month = static_cast<SQLUSMALLINT>(stamp.Month);
                target.day = static_cast<SQLUSMALLINT>(stamp.Day);
                target.hour = static_cast<SQLUSMALLINT>(stamp.Hour);
                target.minute = static_cast<SQLUSMALLINT>(stamp.Minute);
                target.second = static_cast<SQLUSMALLINT>(stamp.Second);
                target.fraction = static_cast<SQLUINTEGER>(stamp.Fractions);
                std::memcpy(out, &target, sizeof target);
                return static_cast<SQLLEN>(sizeof target);
            });
            digits = static_cast<SQLSMALLINT>(fractionDigits);
            // Example: 3 fraction digits give 19 + 4 = 23, the length of yyyy-mm-dd hh:mm:ss.fff.
            columnSize = static_cast<SQLULEN>(19 + (digits > 0 ? digits + 1 : 0));
            break;
        // Any alternative not handled above cannot be bound as one column.
        default:
            return false;
        }
        // The pointers stay valid because arrayColumns_ is not resized again before the block's
        // SQLExecute.
        stmt_.Check(SQLBindParameter(stmt_.Get(), number, SQL_PARAM_INPUT, cType, sqlType,
                                     columnSize, digits, column.Data.data(), element,
                                     column.Indicators.data()),
                    "SQLBindParameter");
        return true;
    }

    // Binds one value to marker number, with the buffers kept in bound, which must outlive
    // SQLExecute. The SQL type starts from the field type and then follows the value held: text by
    // its length, numbers by their C type, a decimal as text declared DECIMAL(Precision, Scale),
    // and a timestamp with its fraction digits.
    void BindParam(SQLUSMALLINT number, const Param& param, BoundParam& bound) {
        SQLHSTMT stmt = stmt_.Get();
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLSMALLINT sqlType = SqlTypeOf(param.DataType());
        SQLULEN columnSize = 1;
        SQLSMALLINT digits = 0;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        // The indicator is the byte length, so no terminator is sent; an empty text is declared
        // with size 1.
        const auto text = [&](const QString& value, bool wide) {
            bound.Text = value;
            const qsizetype chars = bound.Text.size();
            if (wide) {
                sqlType = chars > longTextChars ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            } else {
                sqlType = chars > longTextChars ? SQL_LONGVARCHAR : SQL_VARCHAR;
            }
            columnSize = static_cast<SQLULEN>(std::max<qsizetype>(chars, 1));
            data = Wide(bound.Text);
            bufferLength = static_cast<SQLLEN>(chars * 2);
            bound.Indicator = bufferLength;
        };
        const auto fixed = [&](SQLSMALLINT c, SQLSMALLINT s, SQLLEN bytes) {
            cType = c;
            sqlType = s;
            data = &bound.Fixed;
            bufferLength = bytes;
            bound.Indicator = bytes;
        };
        const Param::TValue& value = param.Value();
        // data stays null with a buffer length of 0; only the indicator marks the NULL.
        if (std::holds_alternative<std::monostate>(value)) {
            cType = IsBinarySqlType(sqlType) ? SQL_C_BINARY : SQL_C_WCHAR;
            columnSize = NullColumnSize(sqlType, columnSize);
            bound.Indicator = SQL_NULL_DATA;
        } else if (const auto* string = std::get_if<QString>(&value)) {
            // A text is wide unless its field is ftString or ftFixedChar.
            text(*string, param.DataType() != ftString && param.DataType() != ftFixedChar);
            if (param.DataType() == ftFixedChar || param.DataType() == ftFixedWideChar) {
                sqlType = param.DataType() == ftFixedChar ? SQL_CHAR : SQL_WCHAR;
            }
        } else if (const auto* int32 = std::get_if<qint32>(&value)) {
            bound.Fixed.Int32 = *int32;
            fixed(SQL_C_SLONG, SQL_INTEGER, sizeof(SQLINTEGER));
        } else if (const auto* int64 = std::get_if<qint64>(&value)) {
            bound.Fixed.Int64 = *int64;
            fixed(SQL_C_SBIGINT, SQL_BIGINT, sizeof(SQLBIGINT));
        } else if (const auto* real = std::get_if<double>(&value)) {
            bound.Fixed.Real = *real;
            fixed(SQL_C_DOUBLE, SQL_DOUBLE, sizeof(double));
        } else if (const auto* boolean = std::get_if<bool>(&value)) {
            bound.Fixed.Bit = *boolean ? 1 : 0;
            fixed(SQL_C_BIT, SQL_BIT, 1);
        } else if (const auto* decimal = std::get_if<Param::Decimal>(&value)) {
            text(decimal->Text, false);
            sqlType = SQL_DECIMAL;
            columnSize = static_cast<SQLULEN>(decimal->Precision);
            digits = static_cast<SQLSMALLINT>(decimal->Scale);
        } else if (const auto* stamp = std::get_if<SqlTimeStamp>(&value)) {
            SQL_TIMESTAMP_STRUCT& target = bound.Fixed.Stamp;
            target.year = static_cast<SQLSMALLINT>(stamp->Year);
            target.month = static_cast<SQLUSMALLINT>(stamp->Month);
            target.day = static_cast<SQLUSMALLINT>(stamp->Day);
            target.hour = static_cast<SQLUSMALLINT>(stamp->Hour);
            target.minute = static_cast<SQLUSMALLINT>(stamp->Minute);
            target.second = static_cast<SQLUSMALLINT>(stamp->Second);
            target.fraction = static_cast<SQLUINTEGER>(stamp->Fractions);
            fixed(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT));
            digits = static_cast<SQLSMALLINT>(stamp->FractionDigits());
            // The declared size grows by the point and the digits, as in BindArrayColumn.
            columnSize = static_cast<SQLULEN>(19 + (digits > 0 ? digits + 1 : 0));
        } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            // Bytes go as binary only when the field type is binary.
            if (IsBinarySqlType(sqlType)) {
                bound.Bytes = *bytes;
                cType = SQL_C_BINARY;
                columnSize = static_cast<SQLULEN>(std::max<qsizetype>(bytes->size(), 1));
                data = const_cast<char*>(bound.Bytes.constData());
                bufferLength = static_cast<SQLLEN>(bytes->size());
                bound.Indicator = bufferLength;
            } else {
                // For other field types, such as memos, the parameter's TextValue() is sent as
                // wide text while the declared long SQL type is kept.
                const SQLSMALLINT lobType = sqlType;
                text(param.TextValue(), true);
                sqlType = lobType;
            }
        }
        stmt_.Check(SQLBindParameter(stmt, number, SQL_PARAM_INPUT, cType, sqlType, columnSize,
                                     digits, data, bufferLength, &bound.Indicator),
                    "SQLBindParameter");
    }

    OdbcTransport* transport_;
    const OdbcHandle& dbc_;
    OdbcHandle stmt_;
    bool prepared_ = false;
    bool hasResultSet_ = false;
    bool described_ = false;
    bool done_ = false;
    // Rows per SQLFetch block until SetFetchRows changes it.
    int fetchRows_ = 50;
    SQLULEN boundRows_ = 0;
    SQLULEN fetched_ = 0;
    qsizetype current_ = -1;
    // Index of the first column read with SQLGetData; equal to the column count when there is
    // none.
    qsizetype firstLong_ = 0;
    std::vector<BoundColumn> columns_;
    QList<access::Field> fields_;
    std::vector<BoundParam> params_;
    std::vector<ArrayColumn> arrayColumns_;
    std::vector<SQLUSMALLINT> arrayStatus_;
};

} // namespace

namespace {

// The SQLite ODBC driver reports every database error as the general "HY000" and puts SQLite's
// result code in the native code.
DbErrorKind SqliteDriverErrorKind(const QString& sqlState, int nativeError) {
    // S1000 is the ODBC 2 form of the general error. Only these two states are translated from the
    // native code through SqliteTransport::SqlStateOf; any other state is classified as reported.
    if (sqlState == QLatin1String("HY000") || sqlState == QLatin1String("S1000")) {
        return DbError::KindOfSqlState(SqliteTransport::SqlStateOf(nativeError));
    }
    return DbError::KindOfSqlState(sqlState);
}

} // namespace

// Connects at construction. The ODBC 3 version is set on the environment before the connection
// handle is allocated, then SQLDriverConnect runs with the built string and no prompt. The
// driver's name, version, escape and transaction abilities are read once and kept, and an SQLite
// driver gets SqliteDriverErrorKind as its error-kind rule.
OdbcTransport::OdbcTransport(const Connection& settings) : env_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
    env_.Check(SQLSetEnvAttr(env_.Get(), SQL_ATTR_ODBC_VERSION,
                             reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
               "SQLSetEnvAttr");
    dbc_ = OdbcHandle(SQL_HANDLE_DBC, env_.Get());
    const QString connectionString = OdbcConnectionString::Build(settings);
    dbc_.Check(SQLDriverConnectW(dbc_.Get(), nullptr, Wide(connectionString), SQL_NTS, nullptr, 0,
                                 nullptr, SQL_DRIVER_NOPROMPT),
               "SQLDriverConnect");
    dbc_.SetConnected();
    dbmsName_ = InfoText(SQL_DBMS_NAME);
    if (dbmsName_.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        dbc_.SetErrorKindRule(&SqliteDriverErrorKind);
    }
    dbmsVersion_ = InfoText(SQL_DBMS_VER);
    patternEscape_ = InfoText(SQL_SEARCH_PATTERN_ESCAPE);
    // With SQL_TC_NONE, StartTransaction refuses later.
    transactions_ = InfoShort(SQL_TXN_CAPABLE) != SQL_TC_NONE;
    // Records whether commit or rollback closes cursors and deletes prepared statements
    // (SQL_CB_DELETE).
    endDropsStatements_ = InfoShort(SQL_CURSOR_COMMIT_BEHAVIOR) == SQL_CB_DELETE ||
                          InfoShort(SQL_CURSOR_ROLLBACK_BEHAVIOR) == SQL_CB_DELETE;
}

OdbcTransport::~OdbcTransport() = default;

// The buffer holds 256 UTF-16 units; the byte count is halved and capped at 255 because a longer
// answer is cut to fit with its terminator.
QString OdbcTransport::InfoText(SQLUSMALLINT type) const {
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT bytes = 0;
    dbc_.Check(SQLGetInfoW(dbc_.Get(), type, buffer, sizeof buffer, &bytes), "SQLGetInfo");
    return FromWide(buffer, std::min<qsizetype>(bytes / 2, 255));
}

SQLUSMALLINT OdbcTransport::InfoShort(SQLUSMALLINT type) const {
    SQLUSMALLINT value = 0;
    dbc_.Check(SQLGetInfoW(dbc_.Get(), type, &value, sizeof value, nullptr), "SQLGetInfo");
    return value;
}

// ODBC has no begin call: turning autocommit off starts the transaction, and EndTransaction turns
// it back on after SQLEndTran.
void OdbcTransport::StartTransaction() {
    if (!transactions_) {
        throw Exception(QStringLiteral("The database does not support transactions"));
    }
    dbc_.Check(SQLSetConnectAttrW(dbc_.Get(), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                  SQL_IS_UINTEGER),
               "SQLSetConnectAttr");
}

void OdbcTransport::EndTransaction(SQLSMALLINT completion) {
    dbc_.Check(SQLEndTran(SQL_HANDLE_DBC, dbc_.Get(), completion), "SQLEndTran");
    dbc_.Check(SQLSetConnectAttrW(dbc_.Get(), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER),
               "SQLSetConnectAttr");
}

void OdbcTransport::Commit() {
    EndTransaction(SQL_COMMIT);
}

void OdbcTransport::Rollback() {
    EndTransaction(SQL_ROLLBACK);
}

std::unique_ptr<Cursor> OdbcTransport::NewCursor() {
    return std::make_unique<OdbcCursor>(this, dbc_);
}

// Meant for another thread. It holds the same mutex as RunningStatement, so it sees the handle
// registered at that moment, and it does nothing when no statement runs.
void OdbcTransport::Cancel() {
    const std::lock_guard lock(runningMutex_);
    if (running_ != SQL_NULL_HANDLE) {
        // Its own result does not matter: the statement reports whether it was ended.
        SQLCancel(running_);
    }
}

// A scope guard: the statement counts as running from construction to destruction.
OdbcTransport::RunningStatement::RunningStatement(OdbcTransport* transport, SQLHSTMT stmt)
    : transport_(transport) {
    const std::lock_guard lock(transport_->runningMutex_);
    transport_->running_ = stmt;
}

OdbcTransport::RunningStatement::~RunningStatement() {
    const std::lock_guard lock(transport_->runningMutex_);
    transport_->running_ = SQL_NULL_HANDLE;
}

// Catalog functions take schema and table names as search patterns, in which _ and % are
// wildcards. Each such character, and each character of the escape itself, is prefixed with the
// driver's escape; with escape \, MY_TAB becomes MY\_TAB. Without an escape the name passes
// unchanged, wildcards included.
QString OdbcTransport::Pattern(const QString& name) const {
    if (patternEscape_.isEmpty()) {
        return name;
    }
    QString pattern;
    for (const QChar c : name) {
        if (c == QLatin1Char('_') || c == QLatin1Char('%') || patternEscape_.contains(c)) {
            pattern += patternEscape_;
        }
        pattern += c;
    }
    return pattern;
}

// Runs call on a fresh cursor and returns all its rows, each cell turned to text with ToText, so
// callers address columns by their catalog result position.
QList<QStringList> OdbcTransport::CatalogRows(const std::function<SQLRETURN(SQLHSTMT)>& call,
                                              const char* operation) {
    OdbcCursor cursor(this, dbc_);
    cursor.RunCatalog(call, operation);
    QList<QStringList> rows;
    const auto columns = static_cast<int>(cursor.Fields().size());
    while (cursor.Fetch()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            row.append(cursor.Cell(i).ToText());
        }
        rows.append(row);
    }
    return rows;
}

namespace {

// A catalog argument: nullptr for "any" when empty.
struct CatalogArg {
    // Keeps the text alive for as long as a driver call uses Data(); an empty value passes a null
    // pointer with length 0.
    explicit CatalogArg(const QString& value) : Text(value) {}
    SQLWCHAR* Data() const { return Text.isEmpty() ? nullptr : Wide(Text); }
    SQLSMALLINT Length() const {
        return Text.isEmpty() ? 0 : static_cast<SQLSMALLINT>(Text.size());
    }
    QString Text;
};

} // namespace

// Column 2 of SQLTables' result is TABLE_NAME. Names from every schema matching the pattern are
// merged and sorted, so a name found in two schemas appears twice.
QStringList OdbcTransport::Tables(const QString& schema, TableKind kind) {
    const CatalogArg schemaArg(Pattern(schema));
    const CatalogArg typeArg(kind == TableKind::View ? QStringLiteral("VIEW")
                                                     : QStringLiteral("TABLE"));
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLTablesW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(), nullptr, 0,
                              typeArg.Data(), typeArg.Length());
        },
        "SQLTables");
    QStringList names;
    for (const QStringList& row : rows) {
        names.append(row.value(2));
    }
    names.sort();
    return names;
}

// Reads SQLColumns' result by position: 3 name, 4 SQL type, 5 type name, 6 column size, 8 decimal
// digits, 10 nullability and 12 default. The size becomes Length for text, binary and GUID
// columns, and Precision for numbers.
QList<ColumnInfo> OdbcTransport::Columns(const QString& schema, const QString& table) {
    const CatalogArg schemaArg(Pattern(schema));
    const CatalogArg tableArg(Pattern(table));
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLColumnsW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(),
                               tableArg.Data(), tableArg.Length(), nullptr, 0);
        },
        "SQLColumns");
    QList<ColumnInfo> columns;
    for (const QStringList& row : rows) {
        ColumnInfo column;
        column.Name = row.value(3);
        column.TypeName = row.value(5);
        const int size = row.value(6).toInt();
        const int digits = row.value(8).toInt();
        column.DataType = NativeTypeMap::FromOdbc(row.value(4).toInt(), digits, column.TypeName);
        switch (column.DataType) {
        case ftFixedChar:
        case ftFixedWideChar:
        case ftString:
        case ftWideString:
        case ftBytes:
        case ftVarBytes:
        case ftGuid:
            column.Length = size;
            break;
        case ftSmallint:
        case ftInteger:
        case ftLargeint:
        case ftFloat:
        case ftFMTBcd:
            column.Precision = size;
            column.Scale = digits;
            break;
        case ftDateTime:
        case ftTimeStamp:
        case ftTimeStampOffset:
            column.Scale = digits;
            break;
        default:
            break;
        }
        // NULLABLE 0 is SQL_NO_NULLS, so an unknown nullability (2) counts as nullable.
        column.Nullable = row.value(10) != QLatin1String("0");
        column.DefaultValue = row.value(12);
        columns.append(column);
    }
    return columns;
}

// SQLStatistics takes plain names, not patterns, so schema and table pass unescaped. Rows
// describing the table itself, and rows without an index name, are skipped. The rest are grouped
// by index name (3 NON_UNIQUE, 5 name, 7 ordinal, 8 column), with columns ordered by ordinal and
// indexes by name. A column without a name stays as an empty string.
QList<IndexInfo> OdbcTransport::Indexes(const QString& schema, const QString& table) {
    const CatalogArg schemaArg(schema);
    const CatalogArg tableArg(table);
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLStatisticsW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(),
                                  tableArg.Data(), tableArg.Length(), SQL_INDEX_ALL, SQL_QUICK);
        },
        "SQLStatistics");
    // Index name -> (unique, ordinal -> column)
    std::map<QString, std::pair<bool, std::map<int, QString>>> found;
    for (const QStringList& row : rows) {
        if (row.value(6).toInt() == SQL_TABLE_STAT || row.value(5).isEmpty()) {
            continue;
        }
        auto& index = found[row.value(5)];
        // Each row of the index sets the flag again; NON_UNIQUE "0" means unique.
        index.first = row.value(3) == QLatin1String("0");
        index.second[row.value(7).toInt()] = row.value(8);
    }
    QList<IndexInfo> indexes;
    for (const auto& [name, index] : found) {
        IndexInfo info;
        info.Name = name;
        info.Unique = index.first;
        for (const auto& [ordinal, column] : index.second) {
            info.Columns.append(column);
        }
        indexes.append(info);
    }
    return indexes;
}

// Also takes plain names. Column 3 is COLUMN_NAME and column 4 is KEY_SEQ; the map puts the key
// columns in key order whatever order the driver returns them in.
QStringList OdbcTransport::PrimaryKey(const QString& schema, const QString& table) {
    const CatalogArg schemaArg(schema);
    const CatalogArg tableArg(table);
    const auto rows = CatalogRows(
        [&](SQLHSTMT stmt) {
            return SQLPrimaryKeysW(stmt, nullptr, 0, schemaArg.Data(), schemaArg.Length(),
                                   tableArg.Data(), tableArg.Length());
        },
        "SQLPrimaryKeys");
    std::map<int, QString> columns;
    for (const QStringList& row : rows) {
        columns[row.value(4).toInt()] = row.value(3);
    }
    QStringList names;
    for (const auto& [sequence, name] : columns) {
        names.append(name);
    }
    return names;
}

} // namespace tarnwell::access
