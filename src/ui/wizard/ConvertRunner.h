#pragma once

#include "io/DBConvertObjectFactory.h"
#include "ui/wizard/RunOutcome.h"

#include <atomic>
#include <memory>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

class QThread;

namespace tarnwell {

class TConvertSession;
class TConvertSessionExecutor;
class TConvertSessionObjectFactory;
class TDBObjectFactory;
class TTaskSession;
class WindowConvertOutputer;
class WindowBatchOutputer;
class RunProgressView;
class RunOutputArea;
class RunItemRecorder;

// Runs a copy of a wizard's session on a worker thread over connections of its own, opened with
// the settings of the window's connections (which lead through their SSH tunnels when the sides
// have them). Progress and output lines reach the window as queued signals, as often as the
// progress monitor redraws; Stop asks the executor to end after the current row. Nothing of the
// run is freed before its thread has ended.
class ConvertRunner : public QObject {
    Q_OBJECT

public:
    explicit ConvertRunner(QObject* parent = nullptr);
    // Stops a run still going and waits for its thread.
    ~ConvertRunner() override;

    // Starts the run; false when one is running already. The session, the factory and the
    // sides are only read here, on the window's thread.
    bool Start(TConvertSessionObjectFactory& factory, TTaskSession& session,
               TDBObjectFactory* source, TDBObjectFactory* target, const QString& logFile,
               bool batch);
    // Any time: the run ends after the row being converted.
    void Stop();
    bool IsRunning() const { return thread_ != nullptr; }
    // Keeps the window's events flowing until the run has ended and been cleaned up.
    void Wait();

    // The judgement of every item of the last run and its converted rows.
    const QStringList& ItemStates() const { return states_; }
    int TotalConverted() const { return totalConverted_; }
    bool Stopped() const { return stopRequested_.load(); }
    // The run in one sentence (see RunOutcomeText).
    QString OutcomeText() const;
    // The log file the last run wrote.
    const QString& LogFile() const { return logFile_; }

Q_SIGNALS:
    void BarChanged(int maximum, int position);
    void StatusChanged(const QString& text);
    void PercentChanged(const QString& text);
    void MessageChanged(const QString& text);
    void LineAdded(const QString& text);
    void OutputCleared();
    // The item progress of a set run.
    void BatchBarChanged(int maximum, int position);
    void BatchStatusChanged(const QString& text);
    void BatchPercentChanged(const QString& text);
    void BatchMessageChanged(const QString& text);
    void BatchItemChanged(const QString& source, const QString& state, int rows,
                          const QString& dest);
    // An item has ended (on the worker; delivered queued).
    void ItemReported(const tarnwell::RunItemResult& result);
    // A side could not be connected; the run did not start.
    void ConnectFailed(const QString& message);
    void Finished(bool ok);

private:
    friend class RunProgressView;
    friend class RunOutputArea;
    friend class WindowBatchOutputer;
    friend class RunItemRecorder;

    void Work();
    void OnThreadFinished();
    void FreeRun();

    QThread* thread_ = nullptr;
    std::atomic<bool> stopRequested_{false};
    bool ok_ = false;
    QTemporaryDir folder_;
    QString sessionCopy_;
    std::unique_ptr<TDBObjectFactory> source_;
    std::unique_ptr<TDBObjectFactory> target_;
    TDBConvertObjectFactory sourceConvert_;
    TDBConvertObjectFactory targetConvert_;
    std::unique_ptr<RunProgressView> progressView_;
    std::unique_ptr<RunOutputArea> outputArea_;
    std::unique_ptr<WindowConvertOutputer> outputer_;
    std::unique_ptr<RunProgressView> batchView_;
    std::unique_ptr<WindowBatchOutputer> batchOutputer_;
    std::unique_ptr<TTaskSession> session_;
    std::unique_ptr<TConvertSessionExecutor> executor_;
    std::unique_ptr<RunItemRecorder> recorder_;
    QStringList states_;
    int totalConverted_ = 0;
    QList<RunItemResult> results_;
    QString failure_;
    QString logFile_;
};

} // namespace tarnwell
