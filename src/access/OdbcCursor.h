#pragma once

#include "access/OdbcHandle.h"
#include "access/OdbcParamBinder.h"
#include "access/Transport.h"

#include <algorithm>
#include <functional>
#include <QByteArray>
#include <vector>

namespace tarnwell::access {

class OdbcTransport;

// One statement handle of an ODBC connection. Result sets are fetched in blocks of FetchRows
// rows into column buffers bound once per statement (SQL_ATTR_ROW_ARRAY_SIZE); large objects
// and texts too long for a buffer are read with SQLGetData instead, one row at a time. The
// parameters are OdbcParamBinder's.
class OdbcCursor : public Cursor {
public:
    OdbcCursor(OdbcTransport* transport, const OdbcHandle& dbc)
        : transport_(transport), dbc_(dbc) {}
    void Prepare(const QString& sql) override;
    void Unprepare() override;
    bool Prepared() const override { return prepared_; }
    qint64 Execute(const std::vector<const Param*>& markers) override;
    bool SupportsArrays() const override { return true; }
    ArrayOutcome ExecuteArray(const std::vector<int>& markerParams, const Param* values, int stride,
                              int rows) override;
    // Runs a catalog function on this statement; its result set is read like a query's.
    void RunCatalog(const std::function<SQLRETURN(SQLHSTMT)>& call, const char* operation);
    bool HasResultSet() const override { return hasResultSet_; }
    const QList<access::Field>& Fields() const override { return fields_; }
    void SetFetchRows(int rows) override { fetchRows_ = std::max(rows, 1); }
    bool Fetch() override;
    CellView Cell(int index) const override;
    void CloseResultSet() override;

private:
    struct BoundColumn {
        access::Field Field;
        SQLSMALLINT CType = SQL_C_WCHAR;
        SQLLEN ElementBytes = 0;
        bool Variable = false; // text or bytes whose length the indicator gives
        bool Long = false;     // too wide for a buffer: read with SQLGetData
        QByteArray Data;
        std::vector<SQLLEN> Indicators;
    };

    qint64 AfterExecute(SQLRETURN executed);
    SQLULEN EffectiveRows() const;
    void Describe(SQLSMALLINT count);
    // The C type and buffer of a column, from its field type.
    static void Layout(BoundColumn& column, SQLULEN size, SQLSMALLINT digits);
    void Bind();
    void CheckTruncation() const;
    void ReadLongColumns();

    OdbcTransport* transport_;
    const OdbcHandle& dbc_;
    OdbcHandle stmt_;
    bool prepared_ = false;
    bool hasResultSet_ = false;
    bool described_ = false;
    bool done_ = false;
    int fetchRows_ = 50;
    SQLULEN boundRows_ = 0;
    SQLULEN fetched_ = 0;
    qsizetype current_ = -1;
    qsizetype firstLong_ = 0;
    std::vector<BoundColumn> columns_;
    QList<access::Field> fields_;
    OdbcParamBinder binder_;
    std::vector<SQLUSMALLINT> arrayStatus_;
};

} // namespace tarnwell::access
