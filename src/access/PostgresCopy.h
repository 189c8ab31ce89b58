#pragma once

#include <memory>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tarnwell::access {

class Connection;

// A link to a PostgreSQL server through PostgreSQL's own client library, for loading rows with
// COPY beside the ODBC connection, which has no way to send them. It is opened from the logon
// settings of a PostgreSQL connection (host, port, database, user, password, SSL mode) as
// keyword/value pairs, so no value can change the connection string; the session reads dates in
// the ISO style and talks UTF-8, as the ODBC driver's session does.
//
// Every failure raises DbError with the server's message and SQLSTATE (a lost link:
// ConnectionLost). Used by one thread at a time.
class PostgresCopy {
public:
    explicit PostgresCopy(const Connection& settings);
    ~PostgresCopy();
    PostgresCopy(const PostgresCopy&) = delete;
    PostgresCopy& operator=(const PostgresCopy&) = delete;

    // Runs statements that return no rows.
    void Exec(const QString& sql);
    // The rows of a query with text parameters ($1, $2, ...), each value as text (NULL: an empty
    // text).
    std::vector<QStringList> Rows(const QString& sql, const QStringList& params);
    // Runs "COPY ... FROM STDIN" with the data in the statement's text format; returns the rows
    // the server took. The data goes in pieces, so a block of any size needs no second copy.
    qint64 CopyIn(const QString& copySql, const QByteArray& data);
    // Whether a transaction is open (or failed and not yet ended) on the link.
    bool InTransaction() const;

private:
    struct ConnectionDeleter {
        void operator()(pg_conn* connection) const;
    };
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    // The error of a failed call: the result's when there is one, the link's otherwise.
    [[noreturn]] void Raise(const pg_result* result) const;
    // Raises unless the result has the expected status.
    Result Check(Result result, int expectedStatus) const;

    std::unique_ptr<pg_conn, ConnectionDeleter> connection_;
};

} // namespace tarnwell::access
