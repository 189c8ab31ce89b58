#include "ui/sql/SqlRunner.h"

#include "access/Script.h"
#include "access/SqlParams.h"
#include "access/TransactionGuard.h"
#include "base/Exception.h"
#include "db/DBDictionary.h"
#include "db/DBHelper.h"
#include "db/DBObjectFactory.h"
#include "db/TableInfo.h"

#include <algorithm>
#include <QRegularExpression>

namespace tarnwell {

namespace {

// The word of the SQL an error names: the token a syntax error stands at, or the table or
// column that does not exist, in the wordings of the databases' messages.
QString NamedWord(const QString& message) {
    // Takes the quoted word after near, relation or column, or the name after "no such table:" or
    // "no such column:". Example: column "qty" does not exist gives qty.
    static const QRegularExpression named(QStringLiteral(
        R"re((?:near|relation|column) "([^"]+)"|no such (?:table|column): ([\w.$]+))re"));
    const QRegularExpressionMatch match = named.match(message);
    if (!match.hasMatch()) {
        return {};
    }
    // Only one of the two groups can match.
    const QString word = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    // "schema.table" is written in the SQL as its last part at least.
    return word.section(QLatin1Char('.'), -1);
}

// The line of the text (counted from 0) where the error's word first stands as a whole word;
// -1 when the message names none or the text does not hold it.
int ErrorLine(const QString& text, const QString& message) {
    const QString word = NamedWord(message);
    if (word.isEmpty()) {
        return -1;
    }
    // A name stands alone, not inside a longer one; a token such as ";" needs no bounds.
    const auto isWordChar = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'$';
    };
    // Bounds only on the sides that are word characters: qty does not match inside qty2, while ";"
    // gets no bounds at all.
    const QString before = isWordChar(word.front()) ? QStringLiteral("(?<![\\w$])") : QString();
    const QString after = isWordChar(word.back()) ? QStringLiteral("(?![\\w$])") : QString();
    // The word is escaped so its punctuation is matched literally, and case is ignored.
    const QRegularExpression at(before + QRegularExpression::escape(word) + after,
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = at.match(text);
    if (!match.hasMatch()) {
        return -1;
    }
    // The count of line breaks before the match is the line: word x in "select\nfrom x" gives 1.
    return static_cast<int>(QStringView(text).left(match.capturedStart()).count(QLatin1Char('\n')));
}

// Thrown out of the script's statement handler to end the script after a Stop.
struct StopRequested {};

} // namespace

// Parameter checking is off and rows are fetched in kBlockRows blocks. When no helper is made,
// CanCountRecords is false and ApplyEdits throws.
SqlRunner::SqlRunner(const access::Connection& settings, const QString& dbType) : dbType_(dbType) {
    connection_.AssignSettings(settings);
    query_.SetConnection(&connection_);
    query_.SetParamCheck(false);
    query_.SetFetchRows(kBlockRows);
    try {
        helper_ = TDBObjectFactory::CreateDBHelper(dbType);
    } catch (const Exception&) {
        // A kind without a dialect counts no records.
    }
}

SqlRunner::~SqlRunner() = default;

void SqlRunner::Stop() {
    // Run and Open refuse to start once the flag is set, and the script handler checks it after
    // each statement; Cancel interrupts the statement running now.
    stop_ = true;
    connection_.Cancel();
}

// Errors go to onError rather than being thrown, so callers only test the result.
bool SqlRunner::EnsureOpen(const ErrorHandler& onError) {
    try {
        connection_.Open();
        return true;
    } catch (const Exception& error) {
        onError(error.Message());
        return false;
    }
}

SqlRunOutcome SqlRunner::Run(const QString& sql, const QList<QPair<QString, QString>>& macros,
                             const ProgressHandler& onProgress, const ErrorHandler& onError) {
    SqlRunOutcome outcome;
    // Any earlier result is closed first, so its rows are not read as this run's.
    query_.Close();
    if (stop_ || !EnsureOpen(onError)) {
        return outcome;
    }
    const bool countRecords = CanCountRecords(sql);
    // Example: "  SELECT 1" goes to RunQuery, while "with x as (...) select ..." or text starting
    // with a comment goes to the script.
    const QString head = sql.trimmed().toLower();
    if (!head.startsWith(QLatin1String("select")) && !head.startsWith(QLatin1String("pragma"))) {
        RunScript(sql, macros, countRecords, outcome, onProgress, onError);
    } else {
        // Macros are expanded here only on the query path; the script gets them through
        // SetMacroValue.
        const QString text = macros.isEmpty() ? sql : access::SqlParams::ExpandMacros(sql, macros);
        RunQuery(text, countRecords, outcome, onError);
    }
    return outcome;
}

SqlRunOutcome SqlRunner::Open(const QString& sql, const ErrorHandler& onError) {
    SqlRunOutcome outcome;
    query_.Close();
    if (!stop_ && EnsureOpen(onError)) {
        RunQuery(sql, CanCountRecords(sql), outcome, onError);
    }
    return outcome;
}

// Any error while asking turns counting off rather than failing the run.
bool SqlRunner::CanCountRecords(const QString& sql) const {
    try {
        return helper_ && helper_->CanUseRecordCount(connection_, sql);
    } catch (const Exception&) {
        return false;
    }
}

void SqlRunner::RunScript(const QString& sql, const QList<QPair<QString, QString>>& macros,
                          bool countRecords, SqlRunOutcome& outcome,
                          const ProgressHandler& onProgress, const ErrorHandler& onError) {
    access::Script script(&connection_);
    script.SetSQL(sql);
    for (const auto& macro : macros) {
        script.SetMacroValue(macro.first, macro.second);
    }
    query_.SetQueryRecCount(countRecords);
    // query_ is the script's data set; when it is still active afterwards, its rows are read as
    // this run's result.
    script.SetDataSet(&query_);
    QString resultStatement;
    script.SetOnStatementDone(
        [&](const access::StatementText& statement, qint64 rows, bool hasResultSet) {
            if (hasResultSet) {
                resultStatement = statement.Text;
            }
            if (!hasResultSet && rows > 0) {
                outcome.Affected += rows;
                if (outcome.Affected % 1000 == 0) {
                    onProgress(outcome.Affected);
                }
            }
            if (stop_) {
                throw StopRequested();
            }
        });
    bool failed = false;
    script.SetOnError([&](const access::StatementText& statement, const Exception& error) {
        const int at = ErrorLine(statement.Text, error.Message());
        outcome.ErrorLine = statement.Line - 1 + std::max(at, 0);
        onError(error.Message());
        onError(QString());
        failed = true;
        // Abort ends the script at the first failing statement.
        return access::Script::ErrorAction::Abort;
    });
    try {
        script.Execute();
    } catch (const StopRequested&) {
        // The statements before the Stop stay done.
    } catch (const Exception& error) {
        onError(error.Message());
        failed = true;
    }
    // Every provider but the one named DBF gets its connection closed and opened again.
    if (failed && connection_.ProviderName() != QLatin1String("DBF")) {
        // A fresh link after an error, so no half-done state of the failed statement lingers.
        connection_.Close();
        EnsureOpen(onError);
    }
    if (query_.Active()) {
        // When counting fails, counting is turned off and the count stays as it was.
        if (query_.QueryRecCount()) {
            try {
                outcome.RecordCount = query_.RecordCount();
            } catch (const Exception&) {
                query_.SetQueryRecCount(false);
            }
        }
        ReadResult(outcome, onError);
        // Uses the text of the last statement with a result set; when there was none, the empty
        // text gives nothing and the rows are read-only.
        FindEditTarget(resultStatement, outcome);
    }
}

void SqlRunner::RunQuery(const QString& sql, bool countRecords, SqlRunOutcome& outcome,
                         const ErrorHandler& onError) {
    const QString lower = sql.trimmed().toLower();
    if (lower.startsWith(QLatin1String("pragma")) || lower.contains(QLatin1String(" pivot"))) {
        countRecords = false;
    }
    bool reopened = false;
    for (;;) {
        query_.SetSQL(sql);
        query_.SetQueryRecCount(countRecords);
        try {
            query_.Open();
            outcome.RecordCount = countRecords ? query_.RecordCount() : -1;
            break;
        } catch (const Exception& error) {
            const QString message = error.Message();
            query_.Close();
            // The first "Invalid expression" error is retried once with the same text and
            // counting.
            if (!reopened && message.trimmed() == QLatin1String("Invalid expression")) {
                reopened = true;
                continue;
            }
            // A message starting with 23, or the count(*) typing message, is retried once without
            // counting; each retry sets a flag, so the loop opens the query at most three times.
            if (countRecords && (message.startsWith(QLatin1String("23")) ||
                                 message.startsWith(QLatin1String(
                                     "Cannot access field 'count(*)' as type Integer")))) {
                countRecords = false;
                continue;
            }
            outcome.QueryFailed = true;
            // The line is counted in the text actually run, which after macro expansion may differ
            // from the editor's.
            outcome.ErrorLine = ErrorLine(sql, message);
            onError(message);
            return;
        }
    }
    ReadResult(outcome, onError);
    FindEditTarget(sql, outcome);
}

void SqlRunner::FindEditTarget(const QString& sql, SqlRunOutcome& outcome) {
    const std::optional<SqlSourceTable> source = SingleSourceTable(sql);
    if (!source) {
        outcome.ReadOnlyReason = QStringLiteral("Read only: the rows are not those of one table.");
        return;
    }
    try {
        const std::unique_ptr<TDBDictionary> dictionary =
            TDBDictionary::CreateDictionary(&connection_);
        // With no schema written, the current schema is used where the database has schemas.
        const QString schema = source->Schema.isEmpty() && dictionary->HasSchemas()
                                   ? dictionary->GetCurrentSchema()
                                   : source->Schema;
        // An unquoted name is stored in the case the database folds it to.
        QStringList tables{source->Table};
        // Candidate spellings: Orders is tried as Orders, ORDERS and orders; the first spelling
        // with columns wins, and none leaves info empty, which FindEditTarget reports as not
        // found.
        for (const QString& folded : {source->Table.toUpper(), source->Table.toLower()}) {
            if (!tables.contains(folded)) {
                tables.append(folded);
            }
        }
        TTableInfo info;
        for (const QString& table : tables) {
            info = dictionary->GetTableInfo(schema, table);
            if (!info.Columns().isEmpty()) {
                break;
            }
        }
        // The unique index is looked up only for a found table, with the catalog's spelling.
        const QStringList unique =
            info.Columns().isEmpty()
                ? QStringList()
                : dictionary->GetUniqueIndexColumns(info.Schema(), info.TableName());
        SqlEditTargetOrReason found =
            tarnwell::FindEditTarget(*source, outcome.Columns.Names, info, unique);
        outcome.EditTarget = std::move(found.Target);
        outcome.ReadOnlyReason = found.Reason;
    } catch (const Exception& error) {
        // Any catalog error leaves the rows read-only, with its message as the reason.
        outcome.ReadOnlyReason = QStringLiteral("Read only: ") + error.Message();
    }
}

qint64 SqlRunner::ApplyEdits(const SqlEditTarget& target, const SqlResultColumns& columns,
                             const std::vector<SqlRowEdit>& edits) {
    // Errors are thrown here rather than passed to a handler; the guard rolls back when one leaves
    // the loop.
    connection_.Open();
    if (!helper_) {
        throw Exception(QStringLiteral("No dialect for ") + dbType_);
    }
    access::TransactionGuard transaction(connection_);
    access::Query update;
    update.SetConnection(&connection_);
    qint64 updated = 0;
    for (const SqlRowEdit& edit : edits) {
        if (edit.Changed.empty()) {
            continue;
        }
        update.SetSQL(RowUpdateSql(*helper_, target, edit));
        int index = 0;
        for (const auto& [column, value] : edit.Changed) {
            // index counts in the map's column order, the same order RowUpdateSql numbered p0, p1
            // ...; a column without a known type is bound as ftString.
            BindGridValue(update.ParamByName(QStringLiteral("p") + QString::number(index++)),
                          columns.Types.value(column, ftString), value,
                          target.TableColumns.at(column));
        }
        for (int i = 0; i < target.KeyColumns.size(); ++i) {
            const int column = target.KeyColumns[i];
            // The key value as read, so a key edited in the grid still finds its row by the old
            // value.
            const QVariant& key = edit.Original.at(column);
            // A NULL key can never match "= :k", so the row is refused.
            if (key.isNull()) {
                throw Exception(QStringLiteral("A row whose key ") +
                                target.TableColumns.at(column) +
                                QStringLiteral(" is NULL cannot be updated."));
            }
            BindGridValue(update.ParamByName(QStringLiteral("k") + QString::number(i)),
                          columns.Types.value(column, ftString), key,
                          target.TableColumns.at(column));
        }
        const qint64 rows = update.Execute();
        if (rows != 1) {
            // Rolled back by the guard: a key that finds no row, or several, changes nothing.
            throw Exception(QString::number(rows) +
                            QStringLiteral(" rows matched the key of an edited row; nothing was "
                                           "saved. Run the query again to see the rows as they "
                                           "are now."));
        }
        ++updated;
    }
    // Commits only after every row matched exactly once; the count excludes edits without changes.
    transaction.Commit();
    return updated;
}

void SqlRunner::ReadResult(SqlRunOutcome& outcome, const ErrorHandler& onError) {
    // Set even when the first fetch then fails, so the caller sees an opened result.
    outcome.Opened = true;
    for (int i = 0; i < query_.FieldCount(); ++i) {
        outcome.Columns.Names.append(query_.Field(i).Name);
        outcome.Columns.Types.append(query_.Field(i).DataType);
    }
    outcome.Rows = Fetch(kBlockRows, outcome.Eof, onError);
}

QVariant SqlRunner::Value(int field) const {
    if (query_.IsNull(field)) {
        return QVariant();
    }
    // Binary types stay bytes, which CellText shows as hexadecimal or "(BLOB)"; everything else,
    // numbers and dates included, reaches the grid as text.
    if (IsGridBinaryType(query_.Field(field).DataType)) {
        return query_.AsBytes(field);
    }
    return query_.AsString(field);
}

SqlRows SqlRunner::Fetch(int rows, bool& eof, const ErrorHandler& onError) {
    SqlRows block;
    try {
        const int fields = query_.FieldCount();
        // Stops after rows rows or at the end of the result; Next moves on only after the current
        // row is read.
        while (static_cast<int>(block.size()) < rows && query_.Active() && !query_.Eof()) {
            QVariantList row;
            row.reserve(fields);
            for (int i = 0; i < fields; ++i) {
                row.append(Value(i));
            }
            block.push_back(std::move(row));
            query_.Next();
        }
    } catch (const Exception& error) {
        onError(error.Message());
        // The rows read before the error are kept; closing the query makes eof true, so no further
        // block is fetched.
        query_.Close();
    }
    // eof is true when the query was closed or has no more rows.
    eof = !query_.Active() || query_.Eof();
    return block;
}

void SqlRunner::CloseQuery() {
    query_.Close();
}

} // namespace tarnwell
