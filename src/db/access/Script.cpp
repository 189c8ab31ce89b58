/*
 * Runs a multi-statement SQL script on one connection. Macros in the text are expanded, and the
 * text is split into statements using rules chosen by the connection's provider name. Each
 * statement runs on a private work query, and any result set it leaves open is swapped into the
 * data set, which is either an owned query or one the caller supplied.
 */
#include "db/access/Script.h"

#include "base/Exception.h"
#include "db/access/Connection.h"
#include "db/access/DbError.h"
#include "db/access/SqlParams.h"

namespace tarnwell {

// dataSet_ starts as the owned query until SetDataSet redirects it.
TDbScript::TDbScript(TDbConnection* connection)
    : ownDataSet_(std::make_unique<TDbQuery>()), dataSet_(ownDataSet_.get()),
      work_(std::make_unique<TDbQuery>()) {
    SetConnection(connection);
}

TDbScript::~TDbScript() = default;

void TDbScript::SetConnection(TDbConnection* connection) {
    connection_ = connection;
    // A caller-supplied data set is not touched here; Execute gives it the connection instead.
    ownDataSet_->SetConnection(connection);
    work_->SetConnection(connection);
}

QStringList TDbScript::MacroNames() const {
    return TSqlParams::MacroNames(sql_);
}

void TDbScript::SetMacroValue(const QString& name, const QString& value) {
    for (auto& macro : macros_) {
        // Names match case-insensitively, so setting "Id" after "ID" replaces the value rather
        // than adding a second entry.
        if (macro.first.compare(name, Qt::CaseInsensitive) == 0) {
            macro.second = value;
            return;
        }
    }
    macros_.append({name, value});
}

void TDbScript::SetDataSet(TDbQuery* query) {
    // Passing null switches back to the owned query.
    dataSet_ = query ? query : ownDataSet_.get();
}

QString TDbScript::ExpandedSql() const {
    // Text without macros is returned unchanged, skipping expansion.
    return TSqlParams::MacroNames(sql_).isEmpty() ? sql_ : TSqlParams::ExpandMacros(sql_, macros_);
}

QList<TSqlStatementText> TDbScript::Statements() const {
    // Without a connection, an empty provider name selects the splitting rules.
    const QString provider = connection_ ? connection_->ProviderName() : QString();
    return TSqlScriptSplitter::Split(ExpandedSql(), TSqlScriptSplitter::RulesOf(provider));
}

bool TDbScript::Execute() {
    if (!connection_) {
        throw Exception(QStringLiteral("Script has no connection"));
    }
    const QList<TSqlStatementText> statements = Statements();
    TDbQuery& dataSet = *dataSet_;
    dataSet.SetConnection(connection_);
    // Closing first means a script that produces no result set leaves the data set closed.
    dataSet.Close();
    work_->SetParamCheck(false);
    // The work query takes the data set's fetch settings, so swapped-in result sets behave as if
    // opened on the data set.
    work_->SetFetchRows(dataSet.FetchRows());
    work_->SetTrimFixedChar(dataSet.TrimFixedChar());
    work_->SetQueryRecCount(dataSet.QueryRecCount());

    bool allDone = true;
    for (const TSqlStatementText& statement : statements) {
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
            // Without a handler every failure is fatal. Fail rethrows with the statement's text
            // and line, Abort stops the loop, and any other action moves on to the next statement;
            // the done callback is skipped for the failed statement.
            const TErrorAction action = onError_ ? onError_(statement, error) : TErrorAction::Fail;
            if (action == TErrorAction::Fail) {
                throw EDbScriptError(error, statement.Text, statement.Line);
            }
            allDone = false;
            if (action == TErrorAction::Abort) {
                break;
            }
            continue;
        }
        if (onStatementDone_) {
            onStatementDone_(statement, rows, hasResultSet);
        }
    }
    // False if any statement failed without being fatal.
    return allDone;
}

} // namespace tarnwell
