/*
 * Holds the settings of one database link, builds a transport for it on Open (in-process SQLite or
 * ODBC, chosen by UsesSqliteTransport) and drops it on Close. It tracks whether a transaction is
 * open and counts every transaction end. The queries and transaction guards that attach themselves
 * are held as raw pointers: Close ends their cursors first, and the destructor clears their
 * back-pointers. Open, Close and Cancel share cancelMutex_ around transport_, so Cancel may come
 * from another thread while the link is replaced.
 */
#include "access/Connection.h"

#include "access/DbError.h"
#include "access/OdbcTransport.h"
#include "access/Query.h"
#include "access/SqliteTransport.h"
#include "access/TransactionGuard.h"
#include "base/Exception.h"

#include <algorithm>

namespace tarnwell::access {

Connection::Connection() = default;

Connection::Connection(QString providerName) : providerName_(std::move(providerName)) {}

// Close runs first, so attached queries release their cursors while the transport still exists.
// The back-pointers are cleared afterwards, so queries and guards that outlive this object no
// longer hold its address.
Connection::~Connection() {
    Close();
    for (Query* query : queries_) {
        query->connection_ = nullptr;
    }
    for (TransactionGuard* guard : guards_) {
        guard->connection_ = nullptr;
    }
}

// Copies only settings. The transport, the transaction state and the attached queries and guards
// stay with each object.
void Connection::AssignSettings(const Connection& other) {
    providerName_ = other.providerName_;
    server_ = other.server_;
    port_ = other.port_;
    database_ = other.database_;
    username_ = other.username_;
    password_ = other.password_;
    specificOptions_ = other.specificOptions_;
}

// The "Transport" option wins over the kind. Provider "SQLite" with Transport "ODBC" gives false,
// and any other non-empty Transport value also selects ODBC.
bool Connection::UsesSqliteTransport() const {
    const QString transport = SpecificOption(QStringLiteral("Transport"));
    if (!transport.isEmpty()) {
        return transport.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
    }
    return providerName_.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0;
}

void Connection::Open() {
    if (transport_) {
        return;
    }
    // The transport is built outside the lock and only the pointer swap is guarded, so Cancel
    // waits only for the swap. The constructors receive *this and read the current settings.
    std::unique_ptr<access::Transport> transport;
    if (UsesSqliteTransport()) {
        transport = std::make_unique<SqliteTransport>(*this);
    } else {
        transport = std::make_unique<OdbcTransport>(*this);
    }
    {
        const std::lock_guard lock(cancelMutex_);
        transport_ = std::move(transport);
        inTransaction_ = false;
    }
    // The session settings that every statement of this connection relies on; a connection
    // whose session cannot be set up is not used.
    const QString session = SpecificOption(QStringLiteral("SessionSql"));
    if (!session.isEmpty()) {
        try {
            // ExecSql goes through Transport(), so transport_ must already be set here. On failure
            // the link is closed again before the session error is rethrown.
            ExecSql(session);
        } catch (...) {
            Close();
            throw;
        }
    }
}

void Connection::Close() {
    if (!transport_) {
        return;
    }
    // Cursors are released while the transport they belong to still exists.
    for (Query* query : queries_) {
        query->ReleaseCursor();
    }
    if (inTransaction_) {
        try {
            transport_->Rollback();
        } catch (const Exception&) {
            // The link may be broken already; disconnecting ends the transaction anyway.
        }
        inTransaction_ = false;
        // Counted like any other end, so queries learn that their prepared statements may be gone.
        ++transactionEnds_;
    }
    // Only the reset is locked; the rollback above runs unlocked, so a Cancel can still reach the
    // live transport meanwhile.
    const std::lock_guard lock(cancelMutex_);
    transport_.reset();
}

void Connection::Cancel() {
    // Holding the lock keeps Open and Close from replacing or destroying the transport during the
    // Cancel call.
    const std::lock_guard lock(cancelMutex_);
    if (transport_) {
        transport_->Cancel();
    }
}

QString Connection::DbmsName() const {
    return Transport().DbmsName();
}

QString Connection::ServerVersion() const {
    return Transport().ServerVersion();
}

void Connection::StartTransaction() {
    if (inTransaction_) {
        throw Exception(QStringLiteral("A transaction is already active"));
    }
    // inTransaction_ is set only after the transport succeeds, so a failed start leaves no
    // transaction recorded.
    Transport().StartTransaction();
    inTransaction_ = true;
}

void Connection::Commit() {
    if (!inTransaction_) {
        throw Exception(QStringLiteral("No transaction is active"));
    }
    // On any throw the flag and the end counter stay unchanged, so the caller can still call
    // Rollback.
    try {
        Transport().Commit();
    } catch (const DbError& error) {
        // The rows of the transaction did not reach the database; only a lost link says more.
        if (error.IsConnectionLost()) {
            throw;
        }
        // For example, a "23505" raised at commit becomes TransactionFailed, keeping its SQLSTATE
        // and native code.
        throw DbError(error.Message(), error.SqlState(), error.NativeError(),
                      DbErrorKind::TransactionFailed);
    }
    inTransaction_ = false;
    ++transactionEnds_;
}

void Connection::Rollback() {
    if (!inTransaction_) {
        throw Exception(QStringLiteral("No transaction is active"));
    }
    // Whatever the outcome, the transaction is over: a failed rollback means a broken link.
    inTransaction_ = false;
    ++transactionEnds_;
    Transport().Rollback();
}

qint64 Connection::ExecSql(const QString& sql) {
    // The query attaches itself to this connection for its lifetime. Parameter checking is off
    // because the statement is given no parameters.
    Query query(this);
    query.SetParamCheck(false);
    query.SetSQL(sql);
    return query.Execute();
}

access::Transport& Connection::Transport() const {
    if (!transport_) {
        throw Exception(QStringLiteral("Connection is not open"));
    }
    return *transport_;
}

bool Connection::HasOpenQueryBesides(const Query* query) const {
    // The calling query itself is excluded. Passing nullptr asks whether any attached query is
    // active.
    return std::any_of(queries_.begin(), queries_.end(),
                       [query](const Query* other) { return other != query && other->Active(); });
}

void Connection::Attach(Query* query) {
    queries_.push_back(query);
}

void Connection::Detach(Query* query) {
    // Removes every occurrence of the pointer; a pointer that was never attached leaves the list
    // unchanged.
    queries_.erase(std::remove(queries_.begin(), queries_.end(), query), queries_.end());
}

void Connection::Attach(TransactionGuard* guard) {
    guards_.push_back(guard);
}

void Connection::Detach(TransactionGuard* guard) {
    guards_.erase(std::remove(guards_.begin(), guards_.end(), guard), guards_.end());
}

} // namespace tarnwell::access
