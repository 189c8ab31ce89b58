#pragma once

#include "access/DbValue.h"
#include "access/Transport.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace tarnwell::access {

class Connection;

// In-process SQLite. The database file is the connection's Database; ":memory:" gives a private
// in-memory database. Values are read as SQLite stores them (dates as the text they were
// written as) and field types come from the declared column types (NativeTypeMap).
class SqliteTransport : public Transport {
public:
    explicit SqliteTransport(const Connection& settings);
    ~SqliteTransport() override;

    QString DbmsName() const override;
    QString ServerVersion() const override;
    bool SupportsTransactions() const override { return true; }
    bool TransactionEndDropsStatements() const override { return false; }

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;

    std::unique_ptr<Cursor> NewCursor() override;
    void Cancel() override;

    QStringList Tables(const QString& schema, TableKind kind) override;
    QList<ColumnInfo> Columns(const QString& schema, const QString& table) override;
    QList<IndexInfo> Indexes(const QString& schema, const QString& table) override;
    QStringList PrimaryKey(const QString& schema, const QString& table) override;

    sqlite3* Handle() const { return db_.get(); }
    // A value as the connection's cursors give it: a cell of a column whose declared type is
    // boolean holds an integer as a boolean. The cell points into the value.
    static CellView CellOfValue(sqlite3_value* value, bool boolean);
    // SQLite has result codes only; the SQLSTATE of the nearest standard class lets callers
    // branch on SQLite and ODBC errors alike. Codes without a fitting class get none.
    static QString SqlStateOf(int resultCode);

    // Raises the connection's last error as DbError.
    [[noreturn]] void Fail() const;

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };

    void Exec(const char* sql);
    // Rows of a catalog statement, every value as text.
    QList<QStringList> Rows(const QString& sql, const QStringList& args);

    std::unique_ptr<sqlite3, Closer> db_;
};

} // namespace tarnwell::access
