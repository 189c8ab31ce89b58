/*
 * Starts a transaction on a connection, or joins the active one, for one scope; only the starting
 * guard commits or rolls back. Each guard registers through Attach and leaves through Detach.
 * ends_ records the connection's count of ended transactions at the start, so Active ignores a
 * transaction that was ended elsewhere.
 */
#include "access/TransactionGuard.h"

#include "access/Connection.h"
#include "base/Exception.h"
#include "base/Logger.h"

namespace tarnwell::access {

TransactionGuard::TransactionGuard(Connection& connection) : connection_(&connection) {
    if (!connection.InTransaction()) {
        connection.StartTransaction();
        owner_ = true;
        // Read after the start, so later ends can be told apart.
        ends_ = connection.TransactionEnds();
    }
    connection.Attach(this);
}

TransactionGuard::~TransactionGuard() {
    if (!connection_) {
        return;
    }
    connection_->Detach(this);
    // A joining guard, or one whose transaction already ended, only detaches.
    if (!Active()) {
        return;
    }
    // Every exception is swallowed, so the destructor never throws.
    try {
        connection_->Rollback();
    } catch (const std::exception& error) {
        try {
            TLog::GetLogger().Error(
                QStringLiteral("Rollback of an unfinished transaction failed: ") +
                ExceptionMessage(error));
        } catch (...) {
            // Nothing more can be done from a destructor.
        }
    } catch (...) {
    }
}

bool TransactionGuard::Active() const noexcept {
    return owner_ && connection_ && connection_->InTransaction() &&
           connection_->TransactionEnds() == ends_;
}

void TransactionGuard::Commit() {
    if (!owner_) {
        return;
    }
    if (!Active()) {
        throw Exception(QStringLiteral("No transaction is active"));
    }
    connection_->Commit();
}

void TransactionGuard::CommitAndContinue() {
    if (!owner_) {
        return;
    }
    Commit();
    // Commit has raised unless the transaction was active; ends_ is refreshed so that Active
    // follows the new transaction.
    connection_->StartTransaction();
    ends_ = connection_->TransactionEnds();
}

void TransactionGuard::Rollback() {
    if (Active()) {
        connection_->Rollback();
    }
}

} // namespace tarnwell::access
