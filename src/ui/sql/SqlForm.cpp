/*
 * SQL query window: an editor with a tool bar, a result area that switches between an info memo
 * and a grid with a navigator, and a status bar. RunSql prepares the text on the GUI thread and
 * hands the run to a worker thread through Post. Replies come back as queued calls, ending in
 * Finish. RequestRows fetches further blocks the same way, and generation_ drops fetch replies for
 * an older result. Grid edits go out through PostEdits. running_ gates the actions, and
 * FinishWorker stops and joins the thread before the factory changes or the form closes or is
 * destroyed.
 */
#include "ui/sql/SqlForm.h"

#include "access/SqlParams.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/TextFile.h"
#include "db/DBObjectFactory.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlHighlighter.h"
#include "ui/sql/SqlResultModel.h"

#include <algorithm>
#include <QAction>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwell {

namespace {

const QString kSqlFilter = QStringLiteral("Sql file (*.sql)");

// Milliseconds shown as seconds with three decimals: 1234 gives "1.234".
QString Seconds(qint64 milliseconds) {
    return QString::number(static_cast<double>(milliseconds) / 1000.0, 'f', 3);
}

} // namespace

// workerContext_ gets no parent, because a QObject with a parent cannot be moved to another
// thread.
TSqlForm::TSqlForm(TDBObjectFactory* factory, QWidget* parent)
    : QWidget(parent), workerContext_(new QObject) {
    setObjectName(QStringLiteral("Query"));
    setWindowTitle(QStringLiteral("Query"));
    // Functors queued to this object run on worker_, which Post starts on first use.
    workerContext_->moveToThread(&worker_);
    // While running, each tick asks the runner to stop again. Stop starts the timer; Finish, the
    // post reply and FinishWorker stop it.
    stopRepeat_.setInterval(200);
    connect(&stopRepeat_, &QTimer::timeout, this, [this] {
        if (running_ && runner_) {
            runner_->Stop();
        }
    });
    // The default prompt asks for one macro's value. Cancel yields an empty value, and the run
    // still goes on.
    macroPrompt_ = [this](const QString& name) {
        bool ok = false;
        const QString value = QInputDialog::getText(this, QStringLiteral("Set Value"),
                                                    QStringLiteral("Enter value for \"") + name +
                                                        QStringLiteral("\""),
                                                    QLineEdit::Normal, QString(), &ok);
        return ok ? value : QString();
    };
    BuildControls();
    SetFactory(factory);
}

// The worker is joined before its context object and the runner are freed, because queued work
// holds a raw pointer to the runner.
TSqlForm::~TSqlForm() {
    // The grid may still hand a cell being typed into to the model while it goes.
    model_->disconnect(this);
    FinishWorker();
    delete workerContext_;
    runner_.reset();
}

void TSqlForm::BuildControls() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action is also added to the form with a widget-with-children context, so F5 and F8 work
    // while the editor or the grid has focus, but not from other windows.
    const auto addButton = [this](QAction* action, const char* buttonName) {
        toolBar_->addAction(action);
        toolBar_->widgetForAction(action)->setObjectName(QLatin1String(buttonName));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    };
    actLoad_ = new QAction(style()->standardIcon(QStyle::SP_DialogOpenButton),
                           QStringLiteral("Open Sql File"), this);
    actLoad_->setObjectName(QStringLiteral("actLoad"));
    actSave_ = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton),
                           QStringLiteral("Save Sql"), this);
    actSave_->setObjectName(QStringLiteral("actSave"));
    actClear_ = new QAction(style()->standardIcon(QStyle::SP_DialogResetButton),
                            QStringLiteral("Clear"), this);
    actClear_->setObjectName(QStringLiteral("actClear"));
    actRun_ = new QAction(style()->standardIcon(QStyle::SP_MediaPlay), QStringLiteral("Run"), this);
    actRun_->setObjectName(QStringLiteral("actRun"));
    actRun_->setToolTip(QStringLiteral("Execute"));
    actRun_->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    actStop_ = new QAction(style()->standardIcon(QStyle::SP_MediaStop),
                           QStringLiteral("Stop Execute"), this);
    actStop_->setObjectName(QStringLiteral("actStopExecute"));
    actWrap_ = new QAction(QStringLiteral("Word Wrap"), this);
    actWrap_->setObjectName(QStringLiteral("actWordWrap"));
    actWrap_->setCheckable(true);
    addButton(actLoad_, "tbLoad");
    addButton(actSave_, "tbSave");
    toolBar_->addSeparator();
    addButton(actClear_, "tbClear");
    addButton(actRun_, "tbRun");
    addButton(actStop_, "tbBreak");
    toolBar_->addSeparator();
    addButton(actWrap_, "btnWrap");

    // No parent yet; the splitter takes ownership when the editor is added to it.
    edtSql_ = new QPlainTextEdit;
    edtSql_->setObjectName(QStringLiteral("edtSql"));
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    edtSql_->setFont(font);
    edtSql_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtSql_->setTabChangesFocus(false);
    // The highlighter is parented to the document, so it lives exactly as long as the document.
    new SqlHighlighter(edtSql_->document());
    // The mark of an error's line holds until the text changes.
    connect(edtSql_, &QPlainTextEdit::textChanged, this, [this] {
        // Extra selections are used only for the error mark, so a non-empty list means a mark is
        // shown.
        if (!edtSql_->extraSelections().isEmpty()) {
            MarkErrorLine(-1);
        }
    });
    edtSql_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edtSql_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu is rebuilt on each request. Cut and Copy are enabled only with a selection, and
        // Undo only when the document can undo.
        QMenu menu(this);
        const bool selected = edtSql_->textCursor().hasSelection();
        menu.addAction(QStringLiteral("Cut"), edtSql_, &QPlainTextEdit::cut)->setEnabled(selected);
        menu.addAction(QStringLiteral("Copy"), edtSql_, &QPlainTextEdit::copy)
            ->setEnabled(selected);
        menu.addAction(QStringLiteral("Paste"), edtSql_, &QPlainTextEdit::paste);
        menu.addAction(QStringLiteral("Undo"), edtSql_, &QPlainTextEdit::undo)
            ->setEnabled(edtSql_->document()->isUndoAvailable());
        menu.addAction(QStringLiteral("Select All"), edtSql_, &QPlainTextEdit::selectAll);
        menu.exec(edtSql_->viewport()->mapToGlobal(at));
    });

    model_ = new SqlResultModel(this);
    // The model calls this back when it wants the next block of rows.
    model_->SetFetchRequest([this] { RequestRows(); });
    pnlGrid_ = new QWidget;
    pnlGrid_->setObjectName(QStringLiteral("pnlGrid"));
    grid_ = new TPanDBGrid;
    grid_->SetResultModel(model_);
    navigator_ = new QToolBar;
    navigator_->setObjectName(QStringLiteral("dbnvgr1"));
    navigator_->setIconSize(QSize(16, 16));
    const auto addNavigatorButton = [this](QStyle::StandardPixmap icon, const QString& caption,
                                           const char* name) {
        QAction* action = navigator_->addAction(style()->standardIcon(icon), caption);
        navigator_->widgetForAction(action)->setObjectName(QLatin1String(name));
        return action;
    };
    actFirst_ =
        addNavigatorButton(QStyle::SP_MediaSkipBackward, QStringLiteral("First"), "nbFirst");
    actPrior_ =
        addNavigatorButton(QStyle::SP_MediaSeekBackward, QStringLiteral("Prior"), "nbPrior");
    actNext_ = addNavigatorButton(QStyle::SP_MediaSeekForward, QStringLiteral("Next"), "nbNext");
    actLast_ = addNavigatorButton(QStyle::SP_MediaSkipForward, QStringLiteral("Last"), "nbLast");
    navigator_->addSeparator();
    actPost_ = addNavigatorButton(QStyle::SP_DialogApplyButton, QStringLiteral("Post"), "nbPost");
    actCancel_ =
        addNavigatorButton(QStyle::SP_DialogCancelButton, QStringLiteral("Cancel"), "nbCancel");
    editState_ = new QLabel;
    editState_->setObjectName(QStringLiteral("lblEditState"));
    editState_->setContentsMargins(8, 0, 0, 0);
    navigator_->addWidget(editState_);
    auto* gridLayout = new QVBoxLayout(pnlGrid_);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(navigator_);
    gridLayout->addWidget(grid_, 1);
    connect(actFirst_, &QAction::triggered, this, [this] { MoveToRow(0); });
    // Prior and Next are relative to the current row, and MoveToRow clamps the result. With no
    // current cell the row is -1, so Next goes to row 0 and Prior to -2, clamped to 0.
    connect(actPrior_, &QAction::triggered, this,
            [this] { MoveToRow(grid_->currentIndex().row() - 1); });
    connect(actNext_, &QAction::triggered, this,
            [this] { MoveToRow(grid_->currentIndex().row() + 1); });
    connect(actLast_, &QAction::triggered, this, [this] {
        // The last row held; scrolling there asks for the next block, as the grid does.
        MoveToRow(model_->rowCount() - 1);
    });
    connect(actPost_, &QAction::triggered, this, &TSqlForm::PostEdits);
    connect(actCancel_, &QAction::triggered, this, &TSqlForm::CancelEdits);
    // Post and Cancel follow whether the model holds unposted edits.
    connect(model_, &SqlResultModel::EditsChanged, this, &TSqlForm::UpdateActions);

    pnlInfo_ = new QWidget;
    pnlInfo_->setObjectName(QStringLiteral("pnlInfo"));
    memInfo_ = new QTextEdit;
    memInfo_->setObjectName(QStringLiteral("memInfo"));
    memInfo_->setReadOnly(true);
    memInfo_->setAcceptRichText(false);
    auto* infoLayout = new QVBoxLayout(pnlInfo_);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(memInfo_);

    // Index 0 is the info memo and index 1 is the grid; ShowInfo and ShowGrid switch between them.
    results_ = new QStackedWidget;
    results_->addWidget(pnlInfo_);
    results_->addWidget(pnlGrid_);

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(edtSql_);
    splitter->addWidget(results_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    statusBar_ = new QStatusBar;
    statusBar_->setObjectName(QStringLiteral("SqlStatusBar"));
    statusBar_->setSizeGripEnabled(false);
    statusPanel_ = new QLabel;
    statusPanel_->setObjectName(QStringLiteral("SqlStatusPanel"));
    statusBar_->addWidget(statusPanel_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(toolBar_);
    layout->addWidget(splitter, 1);
    layout->addWidget(statusBar_);

    connect(actLoad_, &QAction::triggered, this, &TSqlForm::OpenSqlFile);
    connect(actSave_, &QAction::triggered, this, &TSqlForm::SaveSql);
    connect(actClear_, &QAction::triggered, edtSql_, &QPlainTextEdit::clear);
    connect(actRun_, &QAction::triggered, this, &TSqlForm::RunSql);
    connect(actStop_, &QAction::triggered, this, &TSqlForm::Stop);
    connect(actWrap_, &QAction::toggled, this, [this](bool on) {
        edtSql_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    });
    // Save is enabled only while the editor holds text.
    connect(edtSql_, &QPlainTextEdit::textChanged, this, &TSqlForm::UpdateActions);
    setFocusProxy(edtSql_);
    resize(760, 560);
    UpdateActions();
}

// The worker is joined before the runner is replaced, so no queued work still uses the old one. A
// runner exists only when the factory has a connection; without one, Run stays disabled.
void TSqlForm::SetFactory(TDBObjectFactory* factory) {
    FinishWorker();
    factory_ = factory;
    runner_.reset();
    model_->Clear();
    if (factory_ != nullptr && factory_->GetConnection() != nullptr) {
        runner_ = std::make_unique<SqlRunner>(*factory_->GetConnection(), factory_->GetDBType());
    }
    UpdateActions();
}

void TSqlForm::SetSqlText(const QString& text) {
    edtSql_->setPlainText(text);
}

QString TSqlForm::SqlText() const {
    return edtSql_->toPlainText();
}

void TSqlForm::LoadSqlFile(const QString& fileName) {
    SetSqlText(ReadTextFile(fileName).Text);
}

// While a run is in progress the editor is read-only and the grid, Load, Clear, Post and Cancel
// are off. Save depends only on the editor having text.
void TSqlForm::UpdateActions() {
    actRun_->setEnabled(!running_ && runner_ != nullptr);
    actStop_->setEnabled(running_);
    actLoad_->setEnabled(!running_);
    actClear_->setEnabled(!running_);
    actSave_->setEnabled(!edtSql_->document()->isEmpty());
    edtSql_->setReadOnly(running_);
    const bool rows = model_->rowCount() > 0;
    for (QAction* action : {actFirst_, actPrior_, actNext_, actLast_}) {
        action->setEnabled(rows);
    }
    actPost_->setEnabled(!running_ && model_->HasEdits());
    actCancel_->setEnabled(!running_ && model_->HasEdits());
    grid_->setEnabled(!running_);
}

void TSqlForm::MoveToRow(int row) {
    if (model_->rowCount() == 0) {
        return;
    }
    // Out-of-range rows are clamped: with 10 rows, 12 goes to row 9. A missing current column
    // becomes column 0.
    row = std::clamp(row, 0, model_->rowCount() - 1);
    const int column = std::max(grid_->currentIndex().column(), 0);
    grid_->setCurrentIndex(model_->index(row, column));
    grid_->scrollTo(grid_->currentIndex());
}

bool TSqlForm::ConfirmDiscardEdits() {
    // An open cell editor is committed first, so its text counts as an edit. Returns true when
    // nothing is pending or the user agrees to discard.
    grid_->CommitEditing();
    if (!model_->HasEdits()) {
        return true;
    }
    return QMessageBox::question(this, QStringLiteral("Tarnwell"),
                                 QStringLiteral("The changed rows were not posted. Discard the "
                                                "changes?")) == QMessageBox::Yes;
}

void TSqlForm::CancelEdits() {
    // The cell being typed into goes too.
    grid_->CommitEditing();
    model_->DiscardEdits();
}

void TSqlForm::PostEdits() {
    // editTarget_ comes from the last Finish; without it the result is not editable and nothing is
    // posted.
    if (running_ || !runner_ || !editTarget_) {
        return;
    }
    // A cell still being typed into belongs to the post.
    grid_->CommitEditing();
    if (!model_->HasEdits()) {
        return;
    }
    SqlResultColumns columns;
    columns.Names = model_->ColumnNames();
    for (int column = 0; column < model_->columnCount(); ++column) {
        columns.Types.append(model_->ColumnType(column));
    }
    // Set before posting so Run, Post and the grid stay disabled until the queued reply clears it.
    running_ = true;
    UpdateActions();
    runner_->ResetStop();
    SqlRunner* runner = runner_.get();
    // The lambda holds its own target, columns and edits, so the grid can change while the worker
    // applies them. The raw runner pointer stays valid because FinishWorker joins before runner_
    // is reset.
    Post([this, runner, target = *editTarget_, columns, edits = model_->Edits()] {
        qint64 updated = 0;
        QString failure;
        try {
            updated = runner->ApplyEdits(target, columns, edits);
        } catch (const Exception& error) {
            failure = error.Message();
        }
        // The outcome returns to the GUI thread as a queued call, so the model and widgets are
        // touched only there.
        QMetaObject::invokeMethod(
            this,
            [this, updated, failure] {
                // Stop may have started the repeat timer during the post.
                stopRepeat_.stop();
                running_ = false;
                if (failure.isEmpty()) {
                    model_->AcceptEdits();
                    statusPanel_->setText(QString::number(updated) +
                                          QStringLiteral(" row(s) updated"));
                } else {
                    // The changes stay in the grid, so the user can correct them.
                    statusPanel_->setText(failure);
                    QMessageBox::critical(this, QStringLiteral("Tarnwell"), failure);
                }
                UpdateActions();
            },
            Qt::QueuedConnection);
    });
}

void TSqlForm::Post(std::function<void()> work) {
    // The thread is started lazily. Functors queued to an object living in that thread run there,
    // one after another in posting order.
    if (!worker_.isRunning()) {
        worker_.start();
    }
    QMetaObject::invokeMethod(workerContext_, std::move(work), Qt::QueuedConnection);
}

// quit ends the worker's event loop. Stop is repeated every 100 ms until the thread has finished.
// When the thread never started, wait returns at once.
void TSqlForm::FinishWorker() {
    stopRepeat_.stop();
    worker_.quit();
    // A cancel that comes before the statement has started is lost: ask again until it ends.
    do {
        if (runner_) {
            runner_->Stop();
        }
    } while (!worker_.wait(QDeadlineTimer(100)));
    running_ = false;
}

void TSqlForm::ShowGrid() {
    results_->setCurrentWidget(pnlGrid_);
}

void TSqlForm::ShowInfo() {
    results_->setCurrentWidget(pnlInfo_);
}

// A new paragraph is started unless the memo is empty. Error lines are red and others black.
void TSqlForm::AddMemoLine(const QString& text, bool error) {
    QTextCursor cursor(memInfo_->document());
    cursor.movePosition(QTextCursor::End);
    if (!memInfo_->document()->isEmpty()) {
        cursor.insertBlock();
    }
    QTextCharFormat format;
    format.setForeground(error ? QColor(Qt::red) : QColor(Qt::black));
    cursor.insertText(text, format);
}

// line is a zero-based block number, and -1 clears the mark. The mark gives the whole line a light
// red background.
void TSqlForm::MarkErrorLine(int line) {
    QList<QTextEdit::ExtraSelection> marks;
    if (line >= 0) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(255, 220, 220));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(edtSql_->document()->findBlockByNumber(line));
        marks.append(mark);
    }
    edtSql_->setExtraSelections(marks);
}

int TSqlForm::MarkedErrorLine() const {
    const QList<QTextEdit::ExtraSelection> marks = edtSql_->extraSelections();
    // The block of the first mark, or -1 when nothing is marked.
    return marks.isEmpty() ? -1 : marks.first().cursor.blockNumber();
}

// Replaces the text of the first memo line, the "Executing..." line, in black; used for progress
// counts from the worker.
void TSqlForm::SetFirstMemoLine(const QString& text) {
    QTextCursor cursor(memInfo_->document()->firstBlock());
    cursor.select(QTextCursor::LineUnderCursor);
    QTextCharFormat format;
    format.setForeground(QColor(Qt::black));
    cursor.insertText(text, format);
}

// Removes the first line together with its paragraph break. When it is the only block, NextBlock
// cannot move, so the selection runs to the end of that block instead.
void TSqlForm::RemoveFirstMemoLine() {
    QTextCursor cursor(memInfo_->document()->firstBlock());
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    if (!cursor.hasSelection() || cursor.position() == 0) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TSqlForm::RunSql() {
    if (running_ || !runner_ || !ConfirmDiscardEdits()) {
        return;
    }
    // The clock starts before macro prompting, so the elapsed time includes the time spent in the
    // prompts.
    started_.start();
    statusPanel_->clear();
    memInfo_->clear();
    AddMemoLine(QStringLiteral("Executing..."), false);

    QTextCursor selection = edtSql_->textCursor();
    QString sql = selection.hasSelection() ? selection.selectedText() : edtSql_->toPlainText();
    // A selection separates its lines by paragraph marks.
    sql.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    MarkErrorLine(-1);
    runFirstLine_ = selection.hasSelection()
                        ? edtSql_->document()->findBlock(selection.selectionStart()).blockNumber()
                        : 0;
    TLog::GetLogger().Debug(sql);
    ShowInfo();

    // Defined values are collected from the lines, substituted into the text, and their definition
    // lines removed. Macros are then looked for in what remains.
    definedValues_.Collect(SplitLines(sql));
    sql = TDefinedValuesParser::WithoutDefinitionLines(definedValues_.Substitute(sql));
    QList<QPair<QString, QString>> macros;
    for (const QString& name : access::SqlParams::MacroNames(sql)) {
        // Every macro is prompted for on the GUI thread before the worker starts, and its value is
        // paired with its name.
        macros.append({name, macroPrompt_ ? macroPrompt_(name) : QString()});
    }

    // Fetch replies carry the generation they were sent under; bumping it makes RequestRows drop
    // replies meant for the previous result.
    ++generation_;
    model_->Clear();
    running_ = true;
    UpdateActions();
    edtSql_->viewport()->setCursor(Qt::BusyCursor);
    runner_->ResetStop();
    SqlRunner* runner = runner_.get();
    Post([this, runner, sql, macros] {
        // Progress and error callbacks run on the worker thread, so they reach the widgets only
        // through queued calls.
        const auto onProgress = [this](qint64 affected) {
            QMetaObject::invokeMethod(
                this,
                [this, affected] {
                    SetFirstMemoLine(QStringLiteral("Executing... %1 Affected").arg(affected));
                },
                Qt::QueuedConnection);
        };
        const auto onError = [this](const QString& line) {
            QMetaObject::invokeMethod(
                this, [this, line] { AddMemoLine(line, true); }, Qt::QueuedConnection);
        };
        SqlRunOutcome outcome = runner->Run(sql, macros, onProgress, onError);
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { Finish(outcome); }, Qt::QueuedConnection);
    });
}

// Runs on the GUI thread once the worker's Run returns. It clears the busy state and the
// "Executing..." line, then shows either the grid or the info memo.
void TSqlForm::Finish(const SqlRunOutcome& outcome) {
    stopRepeat_.stop();
    running_ = false;
    edtSql_->viewport()->unsetCursor();
    UpdateActions();
    RemoveFirstMemoLine();
    const qint64 elapsed = started_.elapsed();
    // Stored for PostEdits; an empty target makes the grid read-only, and ReadOnlyReason is shown
    // in the navigator.
    editTarget_ = outcome.EditTarget;
    if (outcome.Opened) {
        model_->SetResult(outcome.Columns, outcome.Rows, outcome.Eof);
        model_->SetEditable(editTarget_.has_value());
        editState_->setText(editTarget_ ? QString() : outcome.ReadOnlyReason);
        ShowGrid();
        grid_->NarrowColumns();
        QString status;
        // A negative RecordCount leaves the count out. Otherwise the status reads like "120
        // record(s)  0.532 second(s)".
        if (outcome.RecordCount >= 0) {
            status = QString::number(outcome.RecordCount) + QStringLiteral(" record(s)  ");
        }
        statusPanel_->setText(status + Seconds(elapsed) + QStringLiteral(" second(s)"));
        // Called again after SetResult so the navigator buttons follow the new row count.
        UpdateActions();
    } else {
        ShowInfo();
        if (outcome.ErrorLine >= 0) {
            MarkErrorLine(runFirstLine_ + outcome.ErrorLine);
        }
        // A query that failed changed nothing: its error stands alone.
        if (!outcome.QueryFailed) {
            // Affected and elapsed lines are appended below any error lines the worker has already
            // queued.
            AddMemoLine(QString::number(outcome.Affected) + QStringLiteral(" Affected"), false);
        }
        AddMemoLine(Seconds(elapsed) + QStringLiteral(" seconds. "), false);
    }
    // Emitted for both an opened result and a statement run.
    Q_EMIT RunFinished();
}

void TSqlForm::RequestRows() {
    // No fetch is sent during a run or without a runner.
    if (running_ || !runner_) {
        return;
    }
    const quint64 generation = generation_;
    SqlRunner* runner = runner_.get();
    Post([this, runner, generation] {
        bool eof = true;
        QString failure;
        // Reads up to SqlRunner::kBlockRows rows. An error line is kept as failure: the rows read
        // are still appended and the message goes to the status bar.
        SqlRows rows = runner->Fetch(SqlRunner::kBlockRows, eof,
                                     [&failure](const QString& line) { failure = line; });
        QMetaObject::invokeMethod(
            this,
            [this, generation, eof, failure, rows = std::move(rows)]() mutable {
                // The reply is dropped when a newer run has cleared the model in the meantime.
                if (generation != generation_) {
                    return;
                }
                model_->AppendRows(std::move(rows), eof);
                if (!failure.isEmpty()) {
                    statusPanel_->setText(failure);
                }
            },
            Qt::QueuedConnection);
    });
}

// Asks once now; the timer then repeats the request every 200 ms until the run's reply stops it.
void TSqlForm::Stop() {
    if (running_ && runner_) {
        runner_->Stop();
        // Repeated until the run ends, for a statement that had not started at the first ask.
        stopRepeat_.start();
    }
}

// Turns the form into an application-modal dialog centred on the primary screen and runs the SQL
// at once. A local loop waits until the window is hidden; the QPointer becomes null if the form is
// deleted while the loop runs.
void TSqlForm::RunModal() {
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    const QPointer<TSqlForm> self(this);
    show();
    RunSql();
    QEventLoop loop;
    while (self && self->isVisible()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void TSqlForm::closeEvent(QCloseEvent* event) {
    // Unposted edits are confirmed only when no run is in progress; during a run the grid is
    // disabled.
    if (!running_ && !ConfirmDiscardEdits()) {
        event->ignore();
        return;
    }
    // A running statement is stopped and its end awaited before the window may go.
    if (running_) {
        FinishWorker();
        edtSql_->viewport()->unsetCursor();
        UpdateActions();
    }
    if (runner_) {
        // The open query is closed only after the worker has been joined, so no fetch is using it.
        runner_->CloseQuery();
    }
    model_->Clear();
    event->accept();
}

// Returns true only when a file was chosen and read. Read errors are shown from the Exception
// message, and only a successful load updates the recent list and emits SqlFileUsed.
bool TSqlForm::OpenSqlFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Sql File"), QString(), kSqlFilter);
    if (file.isEmpty()) {
        return false;
    }
    try {
        LoadSqlFile(file);
    } catch (const Exception& error) {
        QMessageBox::critical(this, QStringLiteral("Tarnwell"), error.Message());
        return false;
    }
    mruList_.Add(file);
    Q_EMIT SqlFileUsed(file);
    return true;
}

void TSqlForm::SaveSql() {
    if (edtSql_->document()->isEmpty()) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Save Sql"), QString(), kSqlFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The sql suffix is added when the typed name has none.
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString file = dialog.selectedFiles().constFirst();
    try {
        QString text = edtSql_->toPlainText();
        // Saved with CRLF line ends, as UTF-8.
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        WriteTextFile(file, text, TextEncoding::Utf8);
    } catch (const Exception& error) {
        QMessageBox::critical(this, QStringLiteral("Tarnwell"), error.Message());
        return;
    }
    mruList_.Add(file);
    Q_EMIT SqlFileUsed(file);
    QMessageBox::information(this, QStringLiteral("Tarnwell"),
                             QStringLiteral("Sql File \"") + file + QStringLiteral("\" Saved"));
}

} // namespace tarnwell
