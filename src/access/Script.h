#pragma once

#include "access/Query.h"
#include "access/ScriptSplitter.h"

#include <functional>
#include <memory>
#include <QList>
#include <QPair>
#include <QString>

namespace tarnwell {
class Exception;
} // namespace tarnwell

namespace tarnwell::access {

// Runs a text of several statements on one connection, cut by the rules of the connection's
// kind (ScriptSplitter), one after another and each committing by itself unless the caller
// holds a transaction, or the script is set to run as one transaction. Statements go to the
// database as written (no ":name" parameters).
//
// The result set of the last statement that returned rows stays open in the data set, a query
// the caller reads like any other.
class Script {
public:
    enum class ErrorAction {
        Fail,     // stop and raise ScriptError (the default without a handler)
        Abort,    // stop quietly; Execute returns false
        Continue, // go on with the next statement; Execute returns false at the end
    };
    // Called after every statement that ran; rowsAffected is -1 when the database does not tell.
    using TStatementDone =
        std::function<void(const StatementText& statement, qint64 rowsAffected, bool hasResultSet)>;
    using TErrorHandler =
        std::function<ErrorAction(const StatementText& statement, const Exception& error)>;

    explicit Script(access::Connection* connection = nullptr);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    access::Connection* Connection() const { return connection_; }
    void SetConnection(access::Connection* connection);

    const QString& SQL() const { return sql_; }
    void SetSQL(const QString& sql) { sql_ = sql; }

    // Macros "&name" of the text (see SqlParams); each is replaced by its value when the script
    // runs. Values are kept across SetSQL.
    QStringList MacroNames() const;
    void SetMacroValue(const QString& name, const QString& value);

    // As one transaction: started (or the caller's joined) before the first statement, committed
    // after the last when every statement succeeded, rolled back when one failed or an error
    // ends the run, so a failed script leaves neither its changes nor an open transaction.
    // Off by default: each statement's work stays done.
    bool InTransaction() const { return inTransaction_; }
    void SetInTransaction(bool on) { inTransaction_ = on; }

    void SetOnStatementDone(TStatementDone handler) { onStatementDone_ = std::move(handler); }
    void SetOnError(TErrorHandler handler) { onError_ = std::move(handler); }

    // The query that receives result sets: the script's own unless one is given (not owned; its
    // FetchRows, TrimFixedChar and QueryRecCount apply). nullptr returns to the script's own.
    Query& DataSet() { return *dataSet_; }
    void SetDataSet(Query* query);

    // Runs the script; true when every statement succeeded. Raises ScriptError on a failure
    // the error handler does not take (statements before it stay done).
    bool Execute();

private:
    QString ExpandedSql() const;

    access::Connection* connection_ = nullptr;
    QString sql_;
    QList<QPair<QString, QString>> macros_;
    TStatementDone onStatementDone_;
    TErrorHandler onError_;
    bool inTransaction_ = false;
    std::unique_ptr<Query> ownDataSet_;
    Query* dataSet_ = nullptr;
    std::unique_ptr<Query> work_;
};

} // namespace tarnwell::access
