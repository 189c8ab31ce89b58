#pragma once

#include "db/DefinedValuesParser.h"
#include "ui/sql/SqlMruList.h"
#include "ui/sql/SqlRunner.h"

#include <functional>
#include <memory>
#include <optional>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QStatusBar;
class QTextEdit;
class QToolBar;

namespace tarnwell {

class SqlResultModel;
class TDBObjectFactory;
class TPanDBGrid;

// The SQL query window ("Query"): an SQL editor, and below it either the result grid or the
// messages of the last run. It runs on the database of the factory it is bound to, over a
// connection of its own on a worker thread, so a long statement never freezes it; "Stop
// Execute" cancels the running statement. Closing the window stops a run and waits for it to
// end before anything is freed.
class TSqlForm : public QWidget {
    Q_OBJECT

public:
    // Asked for the value of each "&name" macro; the empty text when the user cancels.
    using MacroPrompt = std::function<QString(const QString& name)>;

    explicit TSqlForm(TDBObjectFactory* factory = nullptr, QWidget* parent = nullptr);
    ~TSqlForm() override;

    // Binds the window to the side's database (the factory is not owned); the window connects
    // with the settings of the factory's connection when it first runs.
    void SetFactory(TDBObjectFactory* factory);
    TDBObjectFactory* Factory() const { return factory_; }
    void SetSqlText(const QString& text);
    QString SqlText() const;
    // Loads the file into the editor; raises when it cannot be read.
    void LoadSqlFile(const QString& fileName);
    // "Open Sql File": asks for a file ("Sql file (*.sql)"), loads it and puts it at the top of
    // the SQL file list; false when none was chosen or it could not be read (then said so).
    bool OpenSqlFile();
    // Runs the editor's selection, or its whole text without one.
    void RunSql();
    // As a normal centred dialog: runs the SQL and shows the window modally.
    void RunModal();
    // Cancels the running statement and ends the script.
    void Stop();
    bool IsRunning() const { return running_; }
    // The navigator's Post: writes the edited rows back to their table; Cancel drops them.
    void PostEdits();
    void CancelEdits();

    void SetMacroPrompt(MacroPrompt prompt) { macroPrompt_ = std::move(prompt); }
    // The editor's line (from 0) marked as where the last run's error stands; -1 when none.
    int MarkedErrorLine() const;
    TSqlMruList& SqlMruList() { return mruList_; }

Q_SIGNALS:
    // A run ended and its outcome is shown.
    void RunFinished();
    // A file was opened or saved; it is at the top of the SQL file list now.
    void SqlFileUsed(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void UpdateActions();
    void SaveSql();
    void ShowGrid();
    void ShowInfo();
    void AddMemoLine(const QString& text, bool error);
    // Marks one line of the editor (from 0) as the error's; -1 removes the mark.
    void MarkErrorLine(int line);
    void SetFirstMemoLine(const QString& text);
    void RemoveFirstMemoLine();
    void Finish(const SqlRunOutcome& outcome);
    void RequestRows();
    void MoveToRow(int row);
    // True when there are no edits that were not posted, or the user lets them go.
    bool ConfirmDiscardEdits();
    void FinishWorker();
    // Runs the work on the worker thread; the result comes back to the window's thread.
    void Post(std::function<void()> work);

    TDBObjectFactory* factory_ = nullptr;
    TDefinedValuesParser definedValues_;
    TSqlMruList mruList_;
    MacroPrompt macroPrompt_;
    QThread worker_;
    QTimer stopRepeat_;
    QObject* workerContext_ = nullptr; // lives on the worker thread
    std::unique_ptr<SqlRunner> runner_;
    SqlResultModel* model_ = nullptr;
    QElapsedTimer started_;
    bool running_ = false;
    quint64 generation_ = 0; // tells rows of an earlier result from those of the current one
    // The editor's line the running SQL begins on: an error's line is counted from there.
    int runFirstLine_ = 0;
    std::optional<SqlEditTarget> editTarget_;

    QToolBar* toolBar_ = nullptr;
    QAction* actLoad_ = nullptr;
    QAction* actSave_ = nullptr;
    QAction* actClear_ = nullptr;
    QAction* actRun_ = nullptr;
    QAction* actStop_ = nullptr;
    QAction* actWrap_ = nullptr;
    QPlainTextEdit* edtSql_ = nullptr;
    QStackedWidget* results_ = nullptr;
    QWidget* pnlGrid_ = nullptr;
    QToolBar* navigator_ = nullptr;
    QAction* actFirst_ = nullptr;
    QAction* actPrior_ = nullptr;
    QAction* actNext_ = nullptr;
    QAction* actLast_ = nullptr;
    QAction* actPost_ = nullptr;
    QAction* actCancel_ = nullptr;
    QLabel* editState_ = nullptr;
    TPanDBGrid* grid_ = nullptr;
    QWidget* pnlInfo_ = nullptr;
    QTextEdit* memInfo_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusPanel_ = nullptr;
};

} // namespace tarnwell
