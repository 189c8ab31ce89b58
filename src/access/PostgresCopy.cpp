/*
 * Opens a libpq connection from the logon settings and uses it to run plain statements,
 * text-parameter queries and COPY FROM STDIN loads. Connection and result handles live in
 * unique_ptrs whose deleters call PQfinish and PQclear, so they are freed on every exit path,
 * thrown errors included. Each call passes its result through Check, which compares the status
 * with the expected one and otherwise goes to Raise. Raise builds a DbError from the result's
 * message and SQLSTATE, falls back to the connection's message, and marks a broken link as
 * ConnectionLost.
 */
#include "access/PostgresCopy.h"

#include "access/Connection.h"
#include "access/DbError.h"

#include <algorithm>
#include <libpq-fe.h>

namespace tarnwell::access {

namespace {

// Pieces of COPY data handed to the library at a time.
constexpr qsizetype kCopyPiece = 1 << 20;

} // namespace

void PostgresCopy::ConnectionDeleter::operator()(pg_conn* connection) const {
    PQfinish(connection);
}

void PostgresCopy::ResultDeleter::operator()(pg_result* result) const {
    PQclear(result);
}

PostgresCopy::PostgresCopy(const Connection& settings) {
    const QByteArray host = settings.Server().toUtf8();
    // A port of 0 or less gives an empty value, so the keyword is left out and libpq uses its
    // default.
    const QByteArray port =
        settings.Port() > 0 ? QByteArray::number(settings.Port()) : QByteArray();
    const QByteArray database = settings.Database().toUtf8();
    const QByteArray user = settings.Username().toUtf8();
    const QByteArray password = settings.Password().toUtf8();
    const QByteArray sslMode = settings.SpecificOption(QStringLiteral("SSLMode")).toUtf8();
    std::vector<const char*> keywords;
    std::vector<const char*> values;
    // Empty values are left out, so libpq falls back to its own defaults for them; the pointers
    // stay valid while the QByteArrays above live, which covers the connect call.
    const auto add = [&](const char* keyword, const QByteArray& value) {
        if (!value.isEmpty()) {
            keywords.push_back(keyword);
            values.push_back(value.constData());
        }
    };
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    add("password", password);
    add("sslmode", sslMode);
    add("client_encoding", QByteArrayLiteral("UTF8"));
    // Dates are written year first; the ODBC driver's session reads them in this style too.
    add("options", QByteArrayLiteral("-c DateStyle=ISO"));
    add("fallback_application_name", QByteArrayLiteral("tarnwell"));
    // libpq reads both arrays up to the first null keyword.
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 turns off treating dbname as a connection string, so a database name cannot
    // bring in other keywords.
    connection_.reset(PQconnectdbParams(keywords.data(), values.data(), 0));
    // A null handle means libpq could not allocate one; any other failure comes back as a handle
    // whose status is not CONNECTION_OK.
    if (!connection_) {
        throw DbError(QStringLiteral("Out of memory while connecting to PostgreSQL"),
                      QStringLiteral("08001"), 0, DbErrorKind::ConnectionLost);
    }
    if (PQstatus(connection_.get()) != CONNECTION_OK) {
        // The library's message names the server and the reason, never the password.
        throw DbError(QString::fromUtf8(PQerrorMessage(connection_.get())).trimmed(),
                      QStringLiteral("08001"), 0, DbErrorKind::ConnectionLost);
    }
    const QString session = settings.SpecificOption(QStringLiteral("SessionSql"));
    if (!session.isEmpty()) {
        // A failure here raises from the constructor; connection_ is already a built member, so
        // its deleter still closes the link.
        Exec(session);
    }
}

PostgresCopy::~PostgresCopy() = default;

void PostgresCopy::Raise(const pg_result* result) const {
    // A null result has no SQLSTATE and no message, so the connection's message is used instead.
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    QString message = QString::fromUtf8(result != nullptr ? PQresultErrorMessage(result) : "");
    if (message.trimmed().isEmpty()) {
        message = QString::fromUtf8(PQerrorMessage(connection_.get()));
    }
    message = message.trimmed();
    // With the link broken and no SQLSTATE from the server, 08006 is used so the error still
    // carries a connection-class code.
    if (PQstatus(connection_.get()) == CONNECTION_BAD) {
        throw DbError(message,
                      state != nullptr ? QString::fromLatin1(state) : QStringLiteral("08006"), 0,
                      DbErrorKind::ConnectionLost);
    }
    throw DbError(message, state != nullptr ? QString::fromLatin1(state) : QString(), 0);
}

PostgresCopy::Result PostgresCopy::Check(Result result, int expectedStatus) const {
    // A null result raises as well; Raise then takes the message from the connection.
    if (!result || PQresultStatus(result.get()) != expectedStatus) {
        Raise(result.get());
    }
    return result;
}

void PostgresCopy::Exec(const QString& sql) {
    // The Result that Check returns is dropped at once, which clears it.
    Check(Result(PQexec(connection_.get(), sql.toUtf8().constData())), PGRES_COMMAND_OK);
}

std::vector<QStringList> PostgresCopy::Rows(const QString& sql, const QStringList& params) {
    // Each UTF-8 copy stays alive in texts until PQexecParams has read it through the pointers in
    // values.
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(params.size()));
    std::vector<const char*> values;
    for (const QString& param : params) {
        texts.push_back(param.toUtf8());
        values.push_back(texts.back().constData());
    }
    // Null types let the server infer them, null lengths and formats mark every value as text, and
    // the last 0 asks for text results.
    const Result result = Check(Result(PQexecParams(connection_.get(), sql.toUtf8().constData(),
                                                    static_cast<int>(values.size()), nullptr,
                                                    values.data(), nullptr, nullptr, 0)),
                                PGRES_TUPLES_OK);
    std::vector<QStringList> rows;
    const int columns = PQnfields(result.get());
    for (int r = 0; r < PQntuples(result.get()); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            // PQgetvalue gives an empty string for NULL, which is why NULL and empty text read the
            // same.
            row.append(QString::fromUtf8(PQgetvalue(result.get(), r, c)));
        }
        rows.push_back(row);
    }
    return rows;
}

qint64 PostgresCopy::CopyIn(const QString& copySql, const QByteArray& data) {
    pg_conn* connection = connection_.get();
    // The statement must put the link into COPY IN state; any other status raises before data is
    // sent.
    Check(Result(PQexec(connection, copySql.toUtf8().constData())), PGRES_COPY_IN);
    bool sent = true;
    // Example: 2.5 MiB of data goes as 1 MiB, 1 MiB and 0.5 MiB; a failed put stops the loop and
    // skips the end marker. No piece exceeds kCopyPiece, so the int cast keeps its value. Empty
    // data sends only the end marker.
    for (qsizetype at = 0; sent && at < data.size(); at += kCopyPiece) {
        const qsizetype piece = std::min(kCopyPiece, data.size() - at);
        sent = PQputCopyData(connection, data.constData() + at, static_cast<int>(piece)) == 1;
    }
    if (sent) {
        sent = PQputCopyEnd(connection, nullptr) == 1;
    }
    // The outcome of the COPY, then whatever follows until the link is ready again.
    Result outcome(PQgetResult(connection));
    // libpq must be drained until PQgetResult returns null before the link takes another command;
    // each extra result is freed at once.
    while (Result(PQgetResult(connection))) {
    }
    // A failed send still reaches Raise, with the outcome's message or, when there is none, the
    // connection's.
    if (!sent || !outcome || PQresultStatus(outcome.get()) != PGRES_COMMAND_OK) {
        Raise(outcome.get());
    }
    // PQcmdTuples gives the row count of the "COPY n" tag as text.
    return QByteArray(PQcmdTuples(outcome.get())).toLongLong();
}

bool PostgresCopy::InTransaction() const {
    // Active, open, failed and unknown states all count as in a transaction.
    return PQtransactionStatus(connection_.get()) != PQTRANS_IDLE;
}

} // namespace tarnwell::access
