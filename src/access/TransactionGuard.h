#pragma once

#include <QtGlobal>

namespace tarnwell::access {

class Connection;

// Holds a transaction for one scope. It starts a transaction on the connection, or joins the
// one that is active already. A guard that started its transaction rolls it back when it goes
// away uncommitted, so an error between the start and the commit never leaves a transaction
// open; a joining guard leaves commit and rollback to the one that started it.
//
// The destructor never throws: a failed rollback is logged (the link is usually gone then,
// which ends the transaction anyway). A guard outliving its connection does nothing.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // True when this guard started the transaction.
    bool OwnsTransaction() const noexcept { return owner_; }
    // True while the transaction this guard started is open.
    bool Active() const noexcept;

    // Commits the transaction this guard started; a joining guard does nothing. A failed commit
    // (DbErrorKind::TransactionFailed) leaves the transaction to the guard's rollback.
    void Commit();
    // Commits and starts the next transaction, for work committed in blocks.
    void CommitAndContinue();
    // Rolls back the transaction this guard started, at once.
    void Rollback();

private:
    friend class Connection;

    Connection* connection_;
    bool owner_ = false;
    // The connection's count of ended transactions when this guard's began: a transaction that
    // ended some other way (Close, a rollback elsewhere) is no longer this guard's.
    quint64 ends_ = 0;
};

} // namespace tarnwell::access
