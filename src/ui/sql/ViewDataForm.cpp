/*
 * Shows the rows of one statement in a modal dialog, reading them through a SqlRunner on the
 * dialog's own worker thread. OpenData posts the open to the worker, and the result comes back as
 * a queued call that fills the model, the count label and the error label. Later blocks are
 * fetched the same way whenever the model asks for more. Each reply carries the generation_ it was
 * asked under, and OpenData and done raise that number, so replies that arrive after a new open or
 * a close are dropped.
 */
#include "ui/sql/ViewDataForm.h"

#include "db/DBObjectFactory.h"
#include "ui/sql/PanDBGrid.h"
#include "ui/sql/SqlResultModel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwell {

TViewDataForm::TViewDataForm(QWidget* parent)
    : QDialog(parent), workerContext_(new QObject), model_(new SqlResultModel(this)),
      grid_(new TPanDBGrid), count_(new QLabel), message_(new QLabel) {
    setObjectName(QStringLiteral("ViewDataForm"));
    setWindowTitle(QStringLiteral("View Data"));
    // Moving the context object to worker_ makes every lambda that Post queues on it run on the
    // worker thread.
    workerContext_->moveToThread(&worker_);
    grid_->SetResultModel(model_);
    count_->setObjectName(QStringLiteral("lblCount"));
    message_->setObjectName(QStringLiteral("lblMessage"));
    message_->setStyleSheet(QStringLiteral("color: red"));
    message_->setWordWrap(true);
    message_->hide();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Close"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(count_, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(message_);
    layout->addLayout(bottom);
    resize(720, 480);

    // The generation is read here on the dialog's thread and checked again when the block comes
    // back. For example, a block asked for under generation 3 is dropped once OpenData has raised
    // it to 4.
    model_->SetFetchRequest([this] {
        if (!runner_) {
            return;
        }
        const quint64 generation = generation_;
        SqlRunner* runner = runner_.get();
        Post([this, runner, generation] {
            bool eof = true;
            SqlRows rows = runner->Fetch(SqlRunner::kBlockRows, eof, [](const QString&) {});
            QMetaObject::invokeMethod(
                this,
                [this, generation, eof, rows = std::move(rows)]() mutable {
                    if (generation == generation_) {
                        model_->AppendRows(std::move(rows), eof);
                    }
                },
                Qt::QueuedConnection);
        });
    });
}

TViewDataForm::~TViewDataForm() {
    // The worker is stopped and joined before the context and the runner go, because queued work
    // holds a raw pointer to the runner.
    FinishWorker();
    delete workerContext_;
    runner_.reset();
}

void TViewDataForm::SetFactory(TDBObjectFactory* factory) {
    // The old runner is only dropped after the worker has ended. Without a connection, runner_
    // stays empty and OpenData just clears the dialog.
    FinishWorker();
    factory_ = factory;
    runner_.reset();
    if (factory_ != nullptr && factory_->GetConnection() != nullptr) {
        runner_ = std::make_unique<SqlRunner>(*factory_->GetConnection(), factory_->GetDBType());
    }
}

void TViewDataForm::Post(std::function<void()> work) {
    // FinishWorker quits the thread, so the next Post starts it again.
    if (!worker_.isRunning()) {
        worker_.start();
    }
    QMetaObject::invokeMethod(workerContext_, std::move(work), Qt::QueuedConnection);
}

void TViewDataForm::FinishWorker() {
    if (runner_) {
        runner_->Stop();
    }
    worker_.quit();
    worker_.wait();
}

QString TViewDataForm::CountText() const {
    return count_->text();
}

void TViewDataForm::OpenData(const QString& statement) {
    ++generation_;
    model_->Clear();
    count_->clear();
    message_->hide();
    if (!runner_) {
        return;
    }
    // A Stop left by an earlier FinishWorker is cleared before the work is queued, so the new open
    // is not cut short.
    runner_->ResetStop();
    SqlRunner* runner = runner_.get();
    const quint64 generation = generation_;
    Post([this, runner, statement, generation] {
        QString failure;
        SqlRunOutcome outcome =
            runner->Open(statement, [&failure](const QString& line) { failure = line; });
        QMetaObject::invokeMethod(
            this,
            [this, generation, failure, outcome = std::move(outcome)] {
                if (generation != generation_) {
                    return;
                }
                model_->SetResult(outcome.Columns, outcome.Rows, outcome.Eof);
                grid_->NarrowColumns();
                // When counting failed the label stays empty.
                if (outcome.RecordCount >= 0) {
                    count_->setText(QString::number(outcome.RecordCount) +
                                    QStringLiteral(" Records"));
                }
                if (!failure.isEmpty()) {
                    message_->setText(failure);
                    message_->show();
                }
                Q_EMIT Opened();
            },
            Qt::QueuedConnection);
    });
}

void TViewDataForm::ShowData(const QString& statement) {
    OpenData(statement);
    exec();
}

void TViewDataForm::done(int result) {
    // The rows are let go when the dialog closes; a running open is stopped first.
    FinishWorker();
    // The query is closed on this thread only after the worker has been joined, and the generation
    // bump then drops any reply already queued.
    if (runner_) {
        runner_->CloseQuery();
    }
    ++generation_;
    QDialog::done(result);
}

} // namespace tarnwell
