/*
 * Connects to a database through ODBC and records, once, what the driver reports about itself,
 * including its name, its version, its search pattern escape and how transactions affect cursors.
 * Transactions are made by turning autocommit off, then ending the transaction and turning
 * autocommit back on. Cancel reaches another thread's statement through the handle a
 * RunningStatement registers, under runningMutex_.
 */
#include "access/OdbcTransport.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/NativeTypeMap.h"
#include "access/OdbcConnectionString.h"
#include "access/OdbcCursor.h"
#include "access/SqliteTransport.h"
#include "base/Exception.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace tarnwell::access {

namespace {

// The SQLite ODBC driver reports every database error as the general "HY000" and puts SQLite's
// result code in the native code.
DbErrorKind SqliteDriverErrorKind(const QString& sqlState, int nativeError) {
    // "S1000" is the ODBC 2 name of the general error "HY000". Both mean the real cause is in
    // SQLite's native result code.
    if (sqlState == QLatin1String("HY000") || sqlState == QLatin1String("S1000")) {
        return DbError::KindOfSqlState(SqliteTransport::SqlStateOf(nativeError));
    }
    return DbError::KindOfSqlState(sqlState);
}

} // namespace

OdbcTransport::OdbcTransport(const Connection& settings) : env_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
    // The ODBC version must be set before any connection handle can be allocated under the
    // environment.
    env_.Check(SQLSetEnvAttr(env_.Get(), SQL_ATTR_ODBC_VERSION,
                             reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
               "SQLSetEnvAttr");
    dbc_ = OdbcHandle(SQL_HANDLE_DBC, env_.Get());
    const QString connectionString = OdbcConnectionString::Build(settings);
    dbc_.Check(SQLDriverConnectW(dbc_.Get(), nullptr, Wide(connectionString), SQL_NTS, nullptr, 0,
                                 nullptr, SQL_DRIVER_NOPROMPT),
               "SQLDriverConnect");
    // Marked right after connecting. If a later step in this constructor throws, the member's
    // destructor then disconnects before freeing the handle.
    dbc_.SetConnected();
    dbmsName_ = InfoText(SQL_DBMS_NAME);
    if (dbmsName_.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        // Set before any other call can fail, so errors from a SQLite driver are classified by
        // their native code from here on.
        dbc_.SetErrorKindRule(&SqliteDriverErrorKind);
    }
    dbmsVersion_ = InfoText(SQL_DBMS_VER);
    patternEscape_ = InfoText(SQL_SEARCH_PATTERN_ESCAPE);
    transactions_ = InfoShort(SQL_TXN_CAPABLE) != SQL_TC_NONE;
    // Either way of ending a transaction that deletes cursors counts, because callers cannot know
    // in advance which one will end it.
    endDropsStatements_ = InfoShort(SQL_CURSOR_COMMIT_BEHAVIOR) == SQL_CB_DELETE ||
                          InfoShort(SQL_CURSOR_ROLLBACK_BEHAVIOR) == SQL_CB_DELETE;
}

OdbcTransport::~OdbcTransport() = default;

QString OdbcTransport::InfoText(SQLUSMALLINT type) const {
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT bytes = 0;
    dbc_.Check(SQLGetInfoW(dbc_.Get(), type, buffer, sizeof buffer, &bytes), "SQLGetInfo");
    // bytes counts bytes, so half of it is the number of characters. The cap of 255 keeps a
    // truncated answer inside the 256-character buffer.
    return FromWide(buffer, std::min<qsizetype>(bytes / 2, 255));
}

SQLUSMALLINT OdbcTransport::InfoShort(SQLUSMALLINT type) const {
    SQLUSMALLINT value = 0;
    dbc_.Check(SQLGetInfoW(dbc_.Get(), type, &value, sizeof value, nullptr), "SQLGetInfo");
    return value;
}

void OdbcTransport::StartTransaction() {
    if (!transactions_) {
        throw Exception(QStringLiteral("The database does not support transactions"));
    }
    // With autocommit off, the next statement begins a transaction implicitly.
    dbc_.Check(SQLSetConnectAttrW(dbc_.Get(), SQL_ATTR_AUTOCOMMIT,
                                  reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF),
                                  SQL_IS_UINTEGER),
               "SQLSetConnectAttr");
}

void OdbcTransport::EndTransaction(SQLSMALLINT completion) {
    // If SQLEndTran throws, autocommit is not switched back on.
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

void OdbcTransport::Cancel() {
    // Holding the lock keeps the RunningStatement from clearing running_ while SQLCancel is using
    // it.
    const std::lock_guard lock(runningMutex_);
    if (running_ != SQL_NULL_HANDLE) {
        // Its own result does not matter: the statement reports whether it was ended.
        SQLCancel(running_);
    }
}

OdbcTransport::RunningStatement::RunningStatement(OdbcTransport* transport, SQLHSTMT stmt)
    : transport_(transport) {
    const std::lock_guard lock(transport_->runningMutex_);
    // Registered for the lifetime of this object only, and cleared by its destructor under the
    // same lock.
    transport_->running_ = stmt;
}

OdbcTransport::RunningStatement::~RunningStatement() {
    const std::lock_guard lock(transport_->runningMutex_);
    transport_->running_ = SQL_NULL_HANDLE;
}

} // namespace tarnwell::access
