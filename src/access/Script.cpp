/*
 * Runs a text of several statements: macros are expanded first, ScriptSplitter then cuts one
 * statement at a time under rules picked from the connection's provider name, and each statement
 * runs on a private working query. A statement that leaves rows open hands them to the data set by
 * swap, so only the newest result stays readable. Errors go to the optional handler, whose answer
 * fails, stops or continues the run, and the optional transaction guard commits only when nothing
 * failed.
 */
#include "access/Script.h"

#include "access/Connection.h"
#include "access/DbError.h"
#include "access/SqlParams.h"
#include "access/TransactionGuard.h"
#include "base/Exception.h"

#include <optional>

namespace tarnwell::access {

Script::Script(access::Connection* connection)
    : ownDataSet_(std::make_unique<Query>()), dataSet_(ownDataSet_.get()),
      work_(std::make_unique<Query>()) {
    SetConnection(connection);
}

Script::~Script() = default;

// A data set given through SetDataSet is not touched here; Execute hands it the connection at the
// start of each run.
void Script::SetConnection(access::Connection* connection) {
    connection_ = connection;
    ownDataSet_->SetConnection(connection);
    work_->SetConnection(connection);
}

QStringList Script::MacroNames() const {
    return SqlParams::MacroNames(sql_);
}

void Script::SetMacroValue(const QString& name, const QString& value) {
    // Names compare case-insensitively: setting "id" after "ID" overwrites the value and keeps the
    // spelling "ID".
    for (auto& macro : macros_) {
        if (macro.first.compare(name, Qt::CaseInsensitive) == 0) {
            macro.second = value;
            return;
        }
    }
    macros_.append({name, value});
}

void Script::SetDataSet(Query* query) {
    dataSet_ = query ? query : ownDataSet_.get();
}

QString Script::ExpandedSql() const {
    // Without values nothing is replaced: the text is shared, not copied or read through.
    return macros_.isEmpty() ? sql_ : SqlParams::ExpandMacros(sql_, macros_);
}

bool Script::Execute() {
    if (!connection_) {
        throw Exception(QStringLiteral("Script has no connection"));
    }
    // Statements are cut one at a time, so a large script is not held a second time as a list.
    const QString sql = ExpandedSql();
    ScriptSplitter splitter(sql, ScriptSplitter::RulesOf(connection_->ProviderName()));
    Query& dataSet = *dataSet_;
    dataSet.SetConnection(connection_);
    // Closed first, so when no statement returns rows, no result set from an earlier run remains
    // readable.
    dataSet.Close();
    work_->SetParamCheck(false);
    // These settings follow the data set because every result set opened by the working query ends
    // up in the data set through Swap.
    work_->SetFetchRows(dataSet.FetchRows());
    work_->SetTrimFixedChar(dataSet.TrimFixedChar());
    work_->SetQueryRecCount(dataSet.QueryRecCount());

    std::optional<TransactionGuard> transaction;
    if (inTransaction_) {
        transaction.emplace(*connection_);
    }
    bool allDone = true;
    StatementText statement;
    while (splitter.Next(statement)) {
        qint64 rows = 0;
        bool hasResultSet = false;
        try {
            work_->SetSQL(statement.Text);
            rows = work_->Execute();
            hasResultSet = work_->Active();
            if (hasResultSet) {
                // The newest result set moves to the data set; the older one is ended.
                dataSet.Swap(*work_);
                work_->Close();
            }
        } catch (const Exception& error) {
            // With no handler set, any error fails the run.
            const ErrorAction action = onError_ ? onError_(statement, error) : ErrorAction::Fail;
            if (action == ErrorAction::Fail) {
                throw ScriptError(error, statement.Text, statement.Line);
            }
            allDone = false;
            if (action == ErrorAction::Abort) {
                break;
            }
            continue;
        }
        if (onStatementDone_) {
            onStatementDone_(statement, rows, hasResultSet);
        }
    }
    if (transaction) {
        // A run that passed over failures with Continue ends in a rollback, not a commit.
        allDone ? transaction->Commit() : transaction->Rollback();
    }
    return allDone;
}

} // namespace tarnwell::access
