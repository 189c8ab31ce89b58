#pragma once

#include "access/Connection.h"
#include "access/FieldType.h"
#include "access/Query.h"
#include "ui/sql/SqlResultEdits.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tarnwell {

class TDBHelper;

// The columns of a result and a block of its rows, each value as a QVariant (null for NULL,
// QByteArray for binary fields, text otherwise).
struct SqlResultColumns {
    QStringList Names;
    QList<TFieldType> Types;
};
using SqlRows = std::vector<QVariantList>;

// What one run of the SQL window gave.
struct SqlRunOutcome {
    // A result set is open: its columns and first rows follow.
    bool Opened = false;
    SqlResultColumns Columns;
    SqlRows Rows;
    bool Eof = true;
    // From the count query; -1 when records were not counted.
    qint64 RecordCount = -1;
    // Rows changed by the statements that returned no result set.
    qint64 Affected = 0;
    // The query could not be opened: its error is all there is to show.
    bool QueryFailed = false;
    // The line of the run's text (from 0) where the error stands: the word the database's
    // message names within the failed statement, else the statement's first line; -1 when no
    // statement failed or a failed query names nothing it holds.
    int ErrorLine = -1;
    // Where edited rows of the result go back; without one, ReadOnlyReason says why not.
    std::optional<SqlEditTarget> EditTarget;
    QString ReadOnlyReason;
};

// The database work of one SQL window, done on the window's worker thread over a connection of
// its own (opened with the settings of the side's connection), so the window never waits for
// the database and never shares a connection with the rest of the program. Only Stop may be
// called from another thread.
class SqlRunner {
public:
    using ProgressHandler = std::function<void(qint64 affected)>;
    using ErrorHandler = std::function<void(const QString& line)>;

    // Rows read at once for the grid.
    static constexpr int kBlockRows = 200;

    SqlRunner(const access::Connection& settings, const QString& dbType);
    ~SqlRunner();
    SqlRunner(const SqlRunner&) = delete;
    SqlRunner& operator=(const SqlRunner&) = delete;

    // Runs the SQL: a text that starts with "select" or "pragma" opens as a query (counting its
    // records when the dialect allows, and again without counting when counting fails); any
    // other text runs as a script, statement by statement, stopping at the first error. Error
    // texts go to onError as lines; after every statement that changed rows, onProgress hears
    // the running total whenever it is a multiple of 1000.
    SqlRunOutcome Run(const QString& sql, const QList<QPair<QString, QString>>& macros,
                      const ProgressHandler& onProgress, const ErrorHandler& onError);
    // Opens one statement as a query, counting its records when the dialect allows.
    SqlRunOutcome Open(const QString& sql, const ErrorHandler& onError);
    // The next rows of the open result; eof tells whether it is used up.
    SqlRows Fetch(int rows, bool& eof, const ErrorHandler& onError);
    void CloseQuery();
    // Writes the edited rows back to the target's table in one transaction: each row is found
    // by its key as read, and unless every update changes exactly one row nothing is kept.
    // Returns the rows updated; raises with the failing row's error otherwise.
    qint64 ApplyEdits(const SqlEditTarget& target, const SqlResultColumns& columns,
                      const std::vector<SqlRowEdit>& edits);

    // Any thread: asks the running statement to end and the script not to go on.
    void Stop();
    // Called before a run is handed to the worker, so a Stop that comes first is kept.
    void ResetStop() { stop_ = false; }

private:
    bool EnsureOpen(const ErrorHandler& onError);
    bool CanCountRecords(const QString& sql) const;
    void RunScript(const QString& sql, const QList<QPair<QString, QString>>& macros,
                   bool countRecords, SqlRunOutcome& outcome, const ProgressHandler& onProgress,
                   const ErrorHandler& onError);
    void RunQuery(const QString& sql, bool countRecords, SqlRunOutcome& outcome,
                  const ErrorHandler& onError);
    void ReadResult(SqlRunOutcome& outcome, const ErrorHandler& onError);
    void FindEditTarget(const QString& sql, SqlRunOutcome& outcome);
    QVariant Value(int field) const;

    QString dbType_;
    std::unique_ptr<TDBHelper> helper_;
    access::Connection connection_;
    access::Query query_;
    std::atomic<bool> stop_ = false;
};

} // namespace tarnwell
