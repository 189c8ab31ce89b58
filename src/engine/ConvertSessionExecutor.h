#pragma once

#include "base/ClassRegistry.h"
#include "engine/GridDataConverter.h"
#include "engine/TickClock.h"

#include <atomic>
#include <QString>
#include <QStringList>

namespace tarnwell {

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TOutputer;
class TTaskSession;

// Runs a whole session and reports through an outputer.
class TSessionExecutor : public TObject {
public:
    TSessionExecutor() = default;
    TSessionExecutor(const TSessionExecutor&) = delete;
    TSessionExecutor& operator=(const TSessionExecutor&) = delete;

    virtual void SetSession(TTaskSession* session) { session_ = session; }
    // True when the run got through all its items, whatever their results.
    virtual bool Execute() = 0;
    // Callable from another thread.
    virtual void Stop() = 0;

    void SetOutputer(TOutputer* outputer) { outputer_ = outputer; }
    TOutputer* Outputer() const { return outputer_; }
    TTaskSession* Session() const { return session_; }
    void SetCmdLine(bool cmdLine) { cmdLine_ = cmdLine; }
    bool CmdLine() const { return cmdLine_; }

private:
    TTaskSession* session_ = nullptr;
    TOutputer* outputer_ = nullptr;
    bool cmdLine_ = false;
};

// Runs the items of a convert session one after the other through one record loop, judges each
// as "Success", "Partly" or "Failed" and ends with the totals.
class TConvertSessionExecutor : public TSessionExecutor {
public:
    explicit TConvertSessionExecutor(const TickClock& clock = TickClock::System());
    ~TConvertSessionExecutor() override;

    // The session must be a convert session; its item goes to the converter.
    void SetSession(TTaskSession* session) override;
    void SetBatchOutputer(TBatchOutputer* outputer) { batchOutputer_ = outputer; }
    bool Execute() override;
    void Stop() override;

    int ItemCount() const { return itemCount_; }
    int TotalConverted() const { return totalConverted_; }
    const QStringList& FailedItems() const { return failed_; }
    const QStringList& SucceededItems() const { return succeeded_; }
    // The judgement of every item of the last run, in order ("Success", "Partly", "Failed").
    const QStringList& ItemStates() const { return states_; }
    // Every item of the last run was judged "Success" and the run itself did not fail.
    bool AllSucceeded() const;

protected:
    virtual void RunItems();

private:
    void Output(const QString& text);
    void ReportFailed(const QString& location, const QString& message);
    void TellBatch(const QString& state, int rows);
    // A shared destination left open by an item that did not reach its end is committed now.
    void FinishSharedDestination();
    void KeepSessionCopy();
    TConvertSession& ConvertSession() const;

    TGridDataConverter converter_;
    TConvertOutputer* convertOutputer_ = nullptr;
    TBatchOutputer* batchOutputer_ = nullptr;
    std::atomic<bool> stopRequested_{false};
    int itemCount_ = 0;
    int totalConverted_ = 0;
    bool runFailed_ = false;
    QStringList failed_;
    QStringList succeeded_;
    QStringList states_;
    // The state position and name of the last item that reached the record loop.
    int lastRanState_ = -1;
    QString lastRanName_;
};

} // namespace tarnwell
