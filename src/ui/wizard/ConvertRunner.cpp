#include "ui/wizard/ConvertRunner.h"

#include "access/Connection.h"
#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/MyIniFile.h"
#include "db/DBObjectFactory.h"
#include "engine/BatchOutputer.h"
#include "engine/ConvertSession.h"
#include "engine/ConvertSessionExecutor.h"
#include "engine/Outputer.h"
#include "engine/TickClock.h"
#include "session/ConvertSessionObjectFactory.h"
#include "session/ConvertTypeOptions.h"
#include "session/SessionSides.h"

#include <algorithm>
#include <mutex>
#include <QEventLoop>
#include <QFile>
#include <QThread>

namespace tarnwell {

// Hands the monitor's display to the window as signals of the runner.
class RunProgressView : public ProgressView {
public:
    RunProgressView(ConvertRunner& runner, bool batch) : runner_(runner), batch_(batch) {}
    void ShowBar(int maximum, int position) override {
        batch_ ? Q_EMIT runner_.BatchBarChanged(maximum, position)
               : Q_EMIT runner_.BarChanged(maximum, position);
    }
    void ShowStatus(const QString& text) override {
        batch_ ? Q_EMIT runner_.BatchStatusChanged(text) : Q_EMIT runner_.StatusChanged(text);
    }
    void ShowPercent(const QString& text) override {
        batch_ ? Q_EMIT runner_.BatchPercentChanged(text) : Q_EMIT runner_.PercentChanged(text);
    }
    void ShowMessage(const QString& text) override {
        if (batch_) {
            Q_EMIT runner_.BatchMessageChanged(text);
            return;
        }
        // The convert step tells the errors in its own outcome line; the engine's pointer to
        // the log says less.
        const QString seeLog = TProgressConvertOutputer::SeeLogText();
        Q_EMIT runner_.MessageChanged(text.startsWith(seeLog) ? text.mid(seeLog.size()) : text);
    }

private:
    ConvertRunner& runner_;
    bool batch_;
};

class RunOutputArea : public OutputArea {
public:
    explicit RunOutputArea(ConvertRunner& runner) : runner_(runner) {}
    void AddLine(const QString& text) override { Q_EMIT runner_.LineAdded(text); }
    void Clear() override { Q_EMIT runner_.OutputCleared(); }

private:
    ConvertRunner& runner_;
};

// Turns the executor's judgement of each item into the convert step's result, on the worker;
// the first row error of the item comes from the outputer, which sees every one.
class RunItemRecorder {
public:
    explicit RunItemRecorder(ConvertRunner& runner) : runner_(runner) {}

    void Started() {
        const std::lock_guard<std::mutex> lock(mutex_);
        firstError_.clear();
    }
    void Error(const QString& text) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (firstError_.isEmpty()) {
            firstError_ = text;
        }
    }
    void Judged(int index, const TItemOutcome& outcome);

private:
    ConvertRunner& runner_;
    std::mutex mutex_;
    QString firstError_;
};

// The window's outputer. Its lines come from the worker and, for "Stopped", from the window's
// thread: one line is written at a time.
class WindowConvertOutputer : public TProgressConvertOutputer {
public:
    WindowConvertOutputer(const TickClock& clock, RunItemRecorder& recorder)
        : TProgressConvertOutputer(clock), recorder_(recorder) {}
    void Output(const QString& text) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        TProgressConvertOutputer::Output(text);
    }
    void HandleStart() override {
        recorder_.Started();
        TProgressConvertOutputer::HandleStart();
    }
    void HandleError() override {
        recorder_.Error(CurrentStatus().LastError);
        TProgressConvertOutputer::HandleError();
    }

private:
    RunItemRecorder& recorder_;
    std::mutex mutex_;
};

void RunItemRecorder::Judged(int index, const TItemOutcome& outcome) {
    RunItemResult result;
    result.Index = index;
    result.Source = outcome.Source;
    result.Dest = outcome.Dest;
    result.State = outcome.State;
    result.Loaded = std::max(outcome.Loaded, 0);
    result.Refused = outcome.Refused;
    result.Skipped = outcome.Skipped;
    result.BadFile = outcome.BadFile;
    result.Verification = outcome.Verification;
    const bool failed = outcome.State == QLatin1String("Failed");
    // The engine words why a failed item ended; the window shows what any other item left
    // behind (its status message) as its note.
    result.Note = !failed && outcome.Note.isEmpty() ? outcome.Error : outcome.Note;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        result.FirstError = failed && !outcome.Error.isEmpty() ? outcome.Error : firstError_;
        firstError_.clear();
    }
    if (index >= 0 && index < runner_.results_.size()) {
        runner_.results_[index] = result;
    } else {
        runner_.results_.append(result);
    }
    Q_EMIT runner_.ItemReported(result);
}

// The item progress of a set run, and each item's result for an item grid.
class WindowBatchOutputer : public TProgressBatchOutputer {
public:
    WindowBatchOutputer(ConvertRunner& runner, const TickClock& clock)
        : TProgressBatchOutputer(clock), runner_(runner) {}
    void SetSource(const QString& name) override {
        TProgressBatchOutputer::SetSource(name);
        source_ = name;
        state_.clear();
        rows_ = -1;
        Tell(QString());
    }
    void SetState(const QString& state) override {
        TProgressBatchOutputer::SetState(state);
        state_ = state;
        Tell(QString());
    }
    void SetCount(int rows) override {
        TProgressBatchOutputer::SetCount(rows);
        rows_ = rows;
        Tell(QString());
    }
    void SetDest(const QString& name) override {
        TProgressBatchOutputer::SetDest(name);
        Tell(name);
    }

private:
    void Tell(const QString& dest) {
        Q_EMIT runner_.BatchItemChanged(source_, state_, rows_, dest);
    }

    ConvertRunner& runner_;
    QString source_;
    QString state_;
    int rows_ = -1;
};

ConvertRunner::ConvertRunner(QObject* parent) : QObject(parent) {}

QString ConvertRunner::OutcomeText() const {
    return RunOutcomeText(results_, Stopped(), failure_);
}

ConvertRunner::~ConvertRunner() {
    if (thread_ != nullptr) {
        Stop();
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    FreeRun();
}

bool ConvertRunner::Start(TConvertSessionObjectFactory& factory, TTaskSession& session,
                          TDBObjectFactory* source, TDBObjectFactory* target,
                          const QString& logFile, bool batch) {
    if (thread_ != nullptr) {
        return false;
    }
    FreeRun();
    stopRequested_ = false;
    ok_ = false;
    states_.clear();
    totalConverted_ = 0;
    results_.clear();
    failure_.clear();
    logFile_ = logFile;
    if (!folder_.isValid()) {
        throw Exception(QStringLiteral("Cannot create a folder for the running session"));
    }
    // The run reads its own copy of the session: the pages stay free to change meanwhile.
    sessionCopy_ = folder_.filePath(QStringLiteral("running.") + session.DefaultExt());
    // Written afresh: keys an earlier run wrote must not linger in the copy.
    QFile::remove(sessionCopy_);
    session.WriteToFile(sessionCopy_);

    auto side = [](TDBObjectFactory* window) -> std::unique_ptr<TDBObjectFactory> {
        return window != nullptr ? window->NewSideLikeThis() : nullptr;
    };
    source_ = side(source);
    target_ = source == target ? nullptr : side(target);
    TDBObjectFactory* runTarget = target_ ? target_.get() : source_.get();
    sourceConvert_.SetConnection(source_ ? source_->GetConnection() : nullptr);
    targetConvert_.SetConnection(runTarget != nullptr ? runTarget->GetConnection() : nullptr);

    const auto& convertSession = dynamic_cast<const TConvertSession&>(session);
    {
        // The blocks are made for the run's own sides while no connection is open yet: nothing
        // is read here.
        const SessionSides sides{
            .Source = source_.get(), .SourceConvert = &sourceConvert_, .Target = runTarget};
        session_ = factory.NewSession(convertSession.ConvertTypeOptions(), sides);
        std::unique_ptr<TObject> executor = factory.NewExecutor(QString());
        executor_.reset(dynamic_cast<TConvertSessionExecutor*>(executor.get()));
        if (!executor_) {
            throw InvalidCastError();
        }
        executor.release();
    }
    progressView_ = std::make_unique<RunProgressView>(*this, false);
    outputArea_ = std::make_unique<RunOutputArea>(*this);
    recorder_ = std::make_unique<RunItemRecorder>(*this);
    outputer_ = std::make_unique<WindowConvertOutputer>(TickClock::System(), *recorder_);
    outputer_->AttachView(progressView_.get(), outputArea_.get());
    outputer_->SetLogFile(logFile);
    executor_->SetSession(session_.get());
    executor_->SetOutputer(outputer_.get());
    executor_->SetParallel(AppSettings::Parallel());
    // The convert step tells the run's errors itself, without a box in between.
    executor_->SetReportErrors(false);
    executor_->SetItemJudged(
        [this](int index, const TItemOutcome& outcome) { recorder_->Judged(index, outcome); });
    // A set run shows the item progress and tells each item's state to the item grid.
    if (batch) {
        batchOutputer_ = std::make_unique<WindowBatchOutputer>(*this, TickClock::System());
        batchView_ = std::make_unique<RunProgressView>(*this, true);
        batchOutputer_->AttachView(
            batchView_.get(),
            TConvertTypeOptions::ItemNoun(convertSession.ConvertTypeOptions().SourceType));
        executor_->SetBatchOutputer(batchOutputer_.get());
    }

    thread_ = QThread::create([this] { Work(); });
    connect(thread_, &QThread::finished, this, &ConvertRunner::OnThreadFinished,
            Qt::QueuedConnection);
    thread_->start();
    return true;
}

void ConvertRunner::Work() {
    try {
        for (TDBObjectFactory* side : {source_.get(), target_.get()}) {
            if (side != nullptr && !side->GetConnection()->Connected()) {
                side->GetConnection()->Open();
            }
        }
    } catch (const std::exception& e) {
        failure_ = ExceptionMessage(e);
        Q_EMIT ConnectFailed(failure_);
        return;
    }
    if (stopRequested_) {
        return;
    }
    try {
        auto& session = dynamic_cast<TConvertSession&>(*session_);
        const TMyIniFile ini(sessionCopy_);
        for (qsizetype i = 0; i < session.BlockCount(); ++i) {
            session.Block(i).LoadFromIni(ini, session.Section());
            session.Block(i).AfterLoad();
        }
        outputer_->Clear();
        outputer_->Output(QStringLiteral("Converting..."));
        ok_ = executor_->Execute();
    } catch (const std::exception& e) {
        failure_ = ExceptionMessage(e);
        TLog::GetLogger().Error(failure_);
        try {
            outputer_->Output(ExceptionMessage(e));
        } catch (const std::exception& outputError) {
            TLog::GetLogger().Error(ExceptionMessage(outputError));
        }
    }
    states_ = executor_->ItemStates();
    totalConverted_ = executor_->TotalConverted();
    // A failure of the run itself (outside its items) is kept by the executor, not raised.
    if (failure_.isEmpty()) {
        failure_ = executor_->RunError();
    }
}

void ConvertRunner::Stop() {
    if (thread_ == nullptr) {
        return;
    }
    stopRequested_ = true;
    executor_->Stop();
}

void ConvertRunner::Wait() {
    if (thread_ == nullptr) {
        return;
    }
    QEventLoop loop;
    connect(this, &ConvertRunner::Finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void ConvertRunner::OnThreadFinished() {
    if (thread_ == nullptr) {
        return;
    }
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    FreeRun();
    Q_EMIT Finished(ok_);
}

void ConvertRunner::FreeRun() {
    // Users before what they use: the executor, the session, the outputers, then the sides.
    executor_.reset();
    session_.reset();
    batchOutputer_.reset();
    batchView_.reset();
    outputer_.reset();
    outputArea_.reset();
    progressView_.reset();
    recorder_.reset();
    sourceConvert_.SetConnection(nullptr);
    targetConvert_.SetConnection(nullptr);
    target_.reset();
    source_.reset();
}

} // namespace tarnwell
