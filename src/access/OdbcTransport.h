#pragma once

#include "access/OdbcHandle.h"
#include "access/Transport.h"

#include <functional>
#include <memory>
#include <mutex>

namespace tarnwell::access {

class Connection;

// A database reached through the unixODBC driver manager with the wide-character API, so
// Unicode text passes unchanged. The connection string is built by OdbcConnectionString; what
// the driver can do is asked once when connecting.
//
// Result sets are fetched in blocks of FetchRows rows into column buffers bound once per
// statement (SQL_ATTR_ROW_ARRAY_SIZE); large objects and texts too long for a buffer are read
// with SQLGetData instead, one row at a time. Exact numbers and time stamps with a time zone
// travel as text, the others in their binary C types.
class OdbcTransport : public Transport {
public:
    explicit OdbcTransport(const Connection& settings);
    ~OdbcTransport() override;

    QString DbmsName() const override { return dbmsName_; }
    QString ServerVersion() const override { return dbmsVersion_; }
    bool SupportsTransactions() const override { return transactions_; }
    bool TransactionEndDropsStatements() const override { return endDropsStatements_; }

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

    std::unique_ptr<Cursor> NewCursor() override;
    // SQLCancel on the statement handle that is executing or fetching right now.
    void Cancel() override;

    QStringList Tables(const QString& schema, TableKind kind) override;
    QList<ColumnInfo> Columns(const QString& schema, const QString& table) override;
    QList<IndexInfo> Indexes(const QString& schema, const QString& table) override;
    QStringList PrimaryKey(const QString& schema, const QString& table) override;

    const OdbcHandle& ConnectionHandle() const { return dbc_; }

    // The statement handle a cursor is executing or fetching on, so that Cancel can reach it
    // from another thread. A cursor registers its handle only for the length of a call, so the
    // handle is never freed while registered.
    class RunningStatement {
    public:
        RunningStatement(OdbcTransport* transport, SQLHSTMT stmt);
        ~RunningStatement();
        RunningStatement(const RunningStatement&) = delete;
        RunningStatement& operator=(const RunningStatement&) = delete;

    private:
        OdbcTransport* transport_;
    };

private:
    QString InfoText(SQLUSMALLINT type) const;
    SQLUSMALLINT InfoShort(SQLUSMALLINT type) const;
    void EndTransaction(SQLSMALLINT completion);
    // Rows of a catalog function run on a fresh statement, every value as text.
    QList<QStringList> CatalogRows(const std::function<SQLRETURN(SQLHSTMT)>& call,
                                   const char* operation);
    // A name as a search pattern argument: "_" and "%" escaped, so they match only themselves.
    QString Pattern(const QString& name) const;

    OdbcHandle env_;
    OdbcHandle dbc_;
    QString dbmsName_;
    QString dbmsVersion_;
    QString patternEscape_;
    bool transactions_ = false;
    bool endDropsStatements_ = false;
    std::mutex runningMutex_;
    SQLHSTMT running_ = SQL_NULL_HANDLE;
};

} // namespace tarnwell::access
