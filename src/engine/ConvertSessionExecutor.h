#pragma once

#include "base/ClassRegistry.h"
#include "engine/GridDataConverter.h"
#include "engine/RunSplit.h"
#include "engine/TickClock.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tarnwell {

class ItemLane;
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

// What one item of a run came to, for a report outside the log (the command line's standard
// error).
struct TItemOutcome {
    QString Source;
    QString Dest;
    QString State;
    // Rows in the destination: converted, or committed before the item failed.
    int Loaded = 0;
    // Rows refused, and how many of them were logged at level error.
    int Refused = 0;
    int RefusedLogged = 0;
    // Source rows the rows selection skipped before the first one it loads.
    int Skipped = 0;
    // The bad-row file holding the refused rows, when one was written.
    QString BadFile;
    // Why the item failed or stopped early.
    QString Error;
    // What the item left behind besides its rows (committed and in-doubt rows, an emptied
    // table).
    QString Note;
    // The line of the comparison of the item's source and destination, when one was asked for:
    // "Verified: ...", "Verification failed: ..." or "not verified: ...".
    QString Verification;
};

// Whether a run compares each item's destination with its source: not at all, after each load,
// or instead of the loads.
enum class VerifyMode { Off, AfterLoad, Only };

// Runs the items of a convert session one after the other through one record loop, judges each
// as "Success", "Partly" or "Failed" and ends with the totals.
class TConvertSessionExecutor : public TSessionExecutor {
public:
    explicit TConvertSessionExecutor(const TickClock& clock = TickClock::System());
    ~TConvertSessionExecutor() override;

    // The session must be a convert session; its item goes to the converter.
    void SetSession(TTaskSession* session) override;
    void SetBatchOutputer(TBatchOutputer* outputer) { batchOutputer_ = outputer; }
    // Whether errors logged during a run are shown through the error reporter at its end (a box
    // in the window); a caller that shows the run's outcome itself turns it off.
    void SetReportErrors(bool report) { reportErrors_ = report; }
    // Called on the run's thread each time an item is judged, with its position among the items
    // of the run, and again for that position when a later failure (the final commit of a shared
    // destination) changes the judgement.
    using ItemJudgedHandler = std::function<void(int index, const TItemOutcome& outcome)>;
    void SetItemJudged(ItemJudgedHandler handler) { itemJudged_ = std::move(handler); }
    // Overrides the session's own "Verify" setting for the next runs.
    void SetVerifyMode(std::optional<VerifyMode> mode) { verifyMode_ = mode; }
    // How many items run at a time, each over connections of its own. Items that share one
    // destination (many tables into one) run one after the other all the same. An item's lines
    // reach the log together, the items' in their order.
    void SetParallel(int lanes) { parallel_ = lanes < 1 ? 1 : lanes; }
    // The part of the session this run copies; the whole session by default.
    void SetShard(RunShard shard) { shard_ = shard; }
    bool Execute() override;
    void Stop() override;

    int ItemCount() const { return itemCount_; }
    int TotalConverted() const { return totalConverted_; }
    const QStringList& FailedItems() const { return failed_; }
    const QStringList& SucceededItems() const { return succeeded_; }
    // The judgement of every item of the last run, in order ("Success", "Partly", "Failed").
    const QStringList& ItemStates() const { return states_; }
    // The outcome of every item of the last run, in order.
    const std::vector<TItemOutcome>& ItemOutcomes() const { return outcomes_; }
    // Why the last run itself failed (outside its items); empty when it did not.
    const QString& RunError() const { return runError_; }
    // Every item of the last run was judged "Success" and the run itself did not fail.
    bool AllSucceeded() const;

protected:
    virtual void RunItems();

private:
    // Where an item runs: the session's own blocks, loop and outputer, or a lane's.
    struct ItemRun {
        TConvertSession& Session;
        TGridDataConverter& Converter;
        TOutputer& Outputer;
    };
    // What an item came to, recorded in the run's lists when the item's turn comes.
    struct ItemResult;

    void Output(TOutputer& outputer, const QString& text) const;
    void ReportFailed(TOutputer& outputer, const QString& location, const QString& message) const;
    void TellBatch(const ItemResult& result);
    // A shared destination left open by an item that did not reach its end is committed now.
    void FinishSharedDestination();
    void KeepSessionCopy();
    TConvertSession& ConvertSession() const;
    // The outcome of the item just judged; names that cannot be read become the item's index.
    TItemOutcome Outcome(const ItemRun& run, int index, const QString& state, int loaded,
                         const QString& error, bool ranLoop,
                         const QString& verification = QString()) const;
    // The mode of this run: the override, or the session's setting.
    VerifyMode EffectiveVerifyMode() const;
    // Runs the item at the position; touches nothing of the executor's lists.
    ItemResult RunOne(const ItemRun& run, int index) const;
    // A verify-only item: the comparison judges it.
    ItemResult VerifyOnly(const ItemRun& run, int index, const QString& name) const;
    // Puts an item's result in the run's lists, the outcome handler and the batch outputer.
    void Record(ItemResult result);
    // The positions of the items this run copies.
    std::vector<int> Positions(int itemCount) const;
    // Whether the items may run side by side: more than one lane and one item, and no shared
    // destination.
    bool SideBySide(int positions) const;
    // Runs the items parallel_ at a time; returns how many started.
    int RunSideBySide(const std::vector<int>& positions);
    void StopLanes();

    const TickClock& clock_;
    TGridDataConverter converter_;
    TConvertOutputer* convertOutputer_ = nullptr;
    TBatchOutputer* batchOutputer_ = nullptr;
    std::atomic<bool> stopRequested_{false};
    int itemCount_ = 0;
    int totalConverted_ = 0;
    bool runFailed_ = false;
    QString runError_;
    std::vector<TItemOutcome> outcomes_;
    ItemJudgedHandler itemJudged_;
    bool reportErrors_ = true;
    std::optional<VerifyMode> verifyMode_;
    QStringList failed_;
    QStringList succeeded_;
    QStringList states_;
    // The state position and name of the last item that reached the record loop.
    int lastRanState_ = -1;
    QString lastRanName_;
    int parallel_ = 1;
    RunShard shard_;
    bool keyShard_ = false;
    std::vector<int> positions_;
    // The lanes of items running side by side, for Stop.
    std::mutex lanesMutex_;
    std::vector<ItemLane*> lanes_;
};

} // namespace tarnwell
