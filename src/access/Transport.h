#pragma once

#include "access/DbValue.h"
#include "access/FieldType.h"
#include "access/MetaData.h"

#include <memory>
#include <QList>
#include <QString>
#include <vector>

namespace tarnwell::access {

class Param;

// A column of a result set.
struct Field {
    QString Name;
    TFieldType DataType = ftUnknown;
    QString TypeName;  // the database's own name of the type, e.g. "VARCHAR", "numeric"
    int Size = 0;      // characters or bytes of character and binary types
    int Precision = 0; // digits of numbers
    int Scale = 0;     // digits after the point, or fraction digits of time stamps
};

// One statement of a transport: prepared once, executed many times, reading its result set
// forward only. The query (Query) holds one and does everything that is alike for all
// transports; a cursor only talks to its database.
class Cursor {
public:
    virtual ~Cursor() = default;

    // sql uses "?" markers. Forgets an earlier statement and its result set.
    virtual void Prepare(const QString& sql) = 0;
    virtual void Unprepare() = 0;
    virtual bool Prepared() const = 0;

    // Runs the prepared statement with one parameter per marker. Returns the number of rows
    // changed (-1 when the database does not tell). A statement that returns rows leaves its
    // result set open, before its first row.
    virtual qint64 Execute(const std::vector<const Param*>& markers) = 0;
    // How a block of parameter rows went.
    enum class ArrayOutcome {
        AllWritten, // every row was executed successfully
        SomeFailed, // a row failed; which rows took effect is not known, so the caller rolls back
        NotSent,    // nothing was executed: the transport or these values take no array
    };
    // Runs the prepared statement once for each of `rows` parameter rows in one call. values
    // holds the rows one after the other, `stride` parameters each; marker m takes the
    // parameter at markerParams[m] of each row. A lost connection raises.
    virtual ArrayOutcome ExecuteArray(const std::vector<int>& /*markerParams*/,
                                      const Param* /*values*/, int /*stride*/, int /*rows*/) {
        return ArrayOutcome::NotSent;
    }
    virtual bool SupportsArrays() const { return false; }
    virtual bool HasResultSet() const = 0;
    virtual const QList<Field>& Fields() const = 0;
    // Rows the transport fetches from the server in one round trip; set before Execute.
    virtual void SetFetchRows(int rows) = 0;
    // Moves to the next row; false after the last one.
    virtual bool Fetch() = 0;
    // Column i of the current row; valid until the next Fetch.
    virtual CellView Cell(int column) const = 0;
    // Ends the result set, keeping the statement prepared.
    virtual void CloseResultSet() = 0;
};

// An open link to one database. Everything that differs between in-process SQLite and ODBC
// lives behind this interface.
class Transport {
public:
    virtual ~Transport() = default;

    virtual QString DbmsName() const = 0;
    virtual QString ServerVersion() const = 0;
    virtual bool SupportsTransactions() const = 0;
    // True when committing or rolling back drops prepared statements, so that the query must
    // prepare again after the transaction ends.
    virtual bool TransactionEndDropsStatements() const = 0;

    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    virtual std::unique_ptr<Cursor> NewCursor() = 0;

    // Asks the database to end the statement running on this link now; the statement then
    // fails with the database's error. The one operation that may be called from another thread
    // while a statement runs; it does nothing when none runs.
    virtual void Cancel() = 0;

    // Catalog reads; an empty schema means the connection's default (ODBC: every schema).
    virtual QStringList Tables(const QString& schema, TableKind kind) = 0;
    virtual QList<ColumnInfo> Columns(const QString& schema, const QString& table) = 0;
    virtual QList<IndexInfo> Indexes(const QString& schema, const QString& table) = 0;
    virtual QStringList PrimaryKey(const QString& schema, const QString& table) = 0;
};

} // namespace tarnwell::access
