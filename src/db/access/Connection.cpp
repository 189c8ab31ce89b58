/*
 * Owns a connection's transport and its transaction state. Open builds the transport, which
 * connects. The SQLite transport is chosen when the provider option "Transport" names SQLite, or,
 * with no such option, when the provider itself is SQLite; the ODBC transport is chosen otherwise.
 * Transaction calls check inTransaction_ before going to the transport, and transactionEnds_
 * counts every commit or rollback, including one done by Close. Close releases the cursors of
 * attached queries before the transport goes, and destruction leaves those queries without a
 * connection.
 */
#include "db/access/Connection.h"

#include "base/Exception.h"
#include "db/access/OdbcTransport.h"
#include "db/access/Query.h"
#include "db/access/SqliteTransport.h"

#include <algorithm>

namespace tarnwell {

TDbConnection::TDbConnection() = default;

TDbConnection::TDbConnection(QString providerName) : providerName_(std::move(providerName)) {}

// Close runs first, so an open transaction is rolled back while the transport still exists; only
// then does every attached query lose its pointer to this connection.
TDbConnection::~TDbConnection() {
    Close();
    for (TDbQuery* query : queries_) {
        query->connection_ = nullptr;
    }
}

bool TDbConnection::UsesSqliteTransport() const {
    const QString transport = SpecificOption(QStringLiteral("Transport"));
    if (!transport.isEmpty()) {
        return transport.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
    }
    return providerName_.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}

// Does nothing while a transport exists; a reopen after Close starts with no transaction.
void TDbConnection::Open() {
    if (transport_) {
        return;
    }
    if (UsesSqliteTransport()) {
        transport_ = std::make_unique<TSqliteTransport>(*this);
    } else {
        transport_ = std::make_unique<TOdbcTransport>(*this);
    }
    inTransaction_ = false;
}

void TDbConnection::Close() {
    if (!transport_) {
        return;
    }
    // Cursors are released before the transport they run on is destroyed.
    for (TDbQuery* query : queries_) {
        query->ReleaseCursor();
    }
    if (inTransaction_) {
        try {
            transport_->Rollback();
        } catch (const Exception&) {
            // The link may be broken already; disconnecting ends the transaction anyway.
        }
        inTransaction_ = false;
        ++transactionEnds_;
    }
    transport_.reset();
}

QString TDbConnection::DbmsName() const {
    return Transport().DbmsName();
}

QString TDbConnection::ServerVersion() const {
    return Transport().ServerVersion();
}

void TDbConnection::StartTransaction() {
    if (inTransaction_) {
        throw Exception(QStringLiteral("A transaction is already active"));
    }
    Transport().StartTransaction();
    inTransaction_ = true;
}

void TDbConnection::Commit() {
    if (!inTransaction_) {
        throw Exception(QStringLiteral("No transaction is active"));
    }
    Transport().Commit();
    inTransaction_ = false;
    ++transactionEnds_;
}

void TDbConnection::Rollback() {
    if (!inTransaction_) {
        throw Exception(QStringLiteral("No transaction is active"));
    }
    // Whatever the outcome, the transaction is over: a failed rollback means a broken link.
    inTransaction_ = false;
    ++transactionEnds_;
    Transport().Rollback();
}

qint64 TDbConnection::ExecSql(const QString& sql) {
    TDbQuery query(this);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    return query.Execute();
}

// Every call that needs the server passes through here, and it throws when Open has not run or
// Close has.
TDbTransport& TDbConnection::Transport() const {
    if (!transport_) {
        throw Exception(QStringLiteral("Connection is not open"));
    }
    return *transport_;
}

void TDbConnection::Attach(TDbQuery* query) {
    queries_.push_back(query);
}

void TDbConnection::Detach(TDbQuery* query) {
    queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}

} // namespace tarnwell
