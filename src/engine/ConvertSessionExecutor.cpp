/*
 * Runs a convert session item by item and keeps a verdict for each one. Execute resets the run,
 * picks the positions this shard takes, attaches the convert outputer and calls RunItems. RunItems
 * either loops over the positions with the session's own converter, or, for an N-to-N conversion
 * with several lanes, hands them to OrderedJobs with one ItemLane per lane. RunOne configures,
 * converts, verifies and judges one item. Record folds each ItemResult into the succeeded and
 * failed lists, states_, outcomes_ and the batch outputer. In the loop, the shared destination's
 * final commit comes last and can turn the last item that ran into a failure.
 */
#include "engine/ConvertSessionExecutor.h"

#include "base/AppPaths.h"
#include "base/Exception.h"
#include "base/ExceptionStat.h"
#include "base/Interrupt.h"
#include "base/Logger.h"
#include "base/OrderedJobs.h"
#include "base/TextFile.h"
#include "engine/BadFileCreator.h"
#include "engine/BatchOutputer.h"
#include "engine/ConvertSession.h"
#include "engine/CopyVerifier.h"
#include "engine/ItemLane.h"
#include "engine/KeyRangeShard.h"
#include "engine/Outputer.h"
#include "io/DataWriter.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertShape.h"
#include "session/ConvertTypeOptions.h"
#include "session/SourceOptions.h"

#include <QFile>
#include <QTemporaryDir>

namespace tarnwell {

namespace {

// The three item states. Record puts any state but Success, including Partly, into the failed
// list.
const QString kSuccess = QStringLiteral("Success");
const QString kPartly = QStringLiteral("Partly");
const QString kFailed = QStringLiteral("Failed");

} // namespace

TConvertSessionExecutor::TConvertSessionExecutor(const TickClock& clock)
    : clock_(clock), converter_(clock) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

// The cast is checked before the base call, so a session of another kind throws and changes
// nothing. A null session is accepted and clears the converter's item.
void TConvertSessionExecutor::SetSession(TTaskSession* session) {
    auto* convertSession = dynamic_cast<TConvertSession*>(session);
    if (session != nullptr && convertSession == nullptr) {
        throw InvalidCastError();
    }
    TSessionExecutor::SetSession(session);
    converter_.SetItem(convertSession != nullptr ? &convertSession->Item() : nullptr);
}

TConvertSession& TConvertSessionExecutor::ConvertSession() const {
    auto* session = dynamic_cast<TConvertSession*>(Session());
    if (session == nullptr) {
        throw Exception(QStringLiteral("TConvertSessionExecutor: no convert session to run"));
    }
    return *session;
}

// A run that failed as a whole, or any state other than Success (Partly included), gives false. A
// run with no items and no run failure gives true.
bool TConvertSessionExecutor::AllSucceeded() const {
    if (runFailed_) {
        return false;
    }
    for (const QString& state : states_) {
        if (state != kSuccess) {
            return false;
        }
    }
    return true;
}

void TConvertSessionExecutor::Stop() {
    // The flag is read between items and by the lanes' stop check; RunItems clears it at its end.
    stopRequested_.store(true);
    converter_.Stop();
    StopLanes();
    if (Outputer() != nullptr) {
        Outputer()->Output(QStringLiteral("Stopped"));
    }
}

// Writes the session to "recent.<ext>" in the app data folder and copies its text into the debug
// log.
void TConvertSessionExecutor::KeepSessionCopy() {
    // Only the window reports errors with the debug log; the command line needs no copy.
    if (!TExceptionStat::IsStarted() || Session() == nullptr) {
        return;
    }
    TLogger& log = TLog::GetLogger();
    const QString file = GetAppDataFolder(QStringLiteral("Tarnwell")) + QStringLiteral("recent.") +
                         Session()->DefaultExt();
    // Creating and truncating the file first keeps a creation failure apart from a write failure;
    // on a creation failure nothing is written.
    try {
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw Exception(created.errorString());
        }
    } catch (const std::exception& e) {
        log.Debug(QStringLiteral("Cannot create template session file \"") + file +
                  QStringLiteral("\": ") + ExceptionMessage(e));
        return;
    }
    try {
        Session()->WriteToFile(file);
        log.Debug(ReadTextFile(file).Text);
    } catch (const std::exception& e) {
        log.Debug(QStringLiteral("Cannot dump session file: ") + ExceptionMessage(e));
    }
}

// Returns true only when RunItems returns normally. Items that fail inside it still give true; any
// exception here is kept in runFailed_ and runError_ and reported instead.
bool TConvertSessionExecutor::Execute() {
    KeepSessionCopy();
    bool result = false;
    runFailed_ = false;
    runError_.clear();
    states_.clear();
    outcomes_.clear();
    try {
        TConvertSession& session = ConvertSession();
        positions_ = Positions(session.ItemCount());
        // One table is split by its key: every shard runs it, each over its own key range.
        keyShard_ = session.ItemCount() == 1 && !shard_.Whole();
        // This counts the positions this shard takes, not the session's items: 10 items with a
        // shard that takes 3 gives 3.
        itemCount_ = static_cast<int>(positions_.size());
        if (batchOutputer_ != nullptr) {
            batchOutputer_->Clear();
            batchOutputer_->SetTotal(itemCount_);
        }
        // An outputer of another kind throws, which marks the whole run as failed.
        convertOutputer_ = dynamic_cast<TConvertOutputer*>(Outputer());
        if (convertOutputer_ == nullptr) {
            throw InvalidCastError();
        }
        convertOutputer_->SetStatus(&converter_.Status());
        convertOutputer_->Attach();
        RunItems();
        result = true;
    } catch (const std::exception& e) {
        const QString message = ExceptionMessage(e);
        runFailed_ = true;
        runError_ = message;
        if (Outputer() != nullptr) {
            try {
                Outputer()->Output(message);
            } catch (const std::exception& outputError) {
                TLog::GetLogger().Error(ExceptionMessage(outputError));
            }
        }
        TLog::GetLogger().Error(QStringLiteral("In TConvertSessionExecutor.Execute, ") + message);
    }
    // Either way the exception statistics are left empty for the next run: they are reported, or
    // just cleared.
    if (reportErrors_) {
        TExceptionStat::ReportIfErrors(QStringLiteral("Convert Has Exception."));
    } else {
        TExceptionStat::Clear();
    }
    return result;
}

// The verdict RunOne gives for one item, which Record folds into the run's lists and callbacks.
struct TConvertSessionExecutor::ItemResult {
    // The name the lists of failed and succeeded items give the item.
    QString Name;
    // One of kSuccess, kPartly or kFailed.
    QString State;
    // Rows the item added to the destination.
    int Converted = 0;
    // The item reached the record loop: a shared destination's final commit is its own.
    bool Ran = false;
    TItemOutcome Outcome;
    // What the batch outputer is told, and whether before the outcome (a failure reported as it
    // happened); no names: nothing is told.
    bool BatchFirst = false;
    std::optional<std::pair<QString, QString>> BatchNames;
    // Set only when the item finishes normally; TellBatch sends it only for states other than
    // Failed.
    int BatchRows = 0;
};

void TConvertSessionExecutor::Output(TOutputer& outputer, const QString& text) const {
    outputer.Output(text);
    TLog::GetLogger().Debug(text);
}

namespace {

// The item's source and destination names for the batch outputer; none when the names of an
// item that could not be configured cannot be read.
std::optional<std::pair<QString, QString>> BatchNamesOf(const TConvertSession& session) {
    try {
        return std::pair(session.SourceItemName(), session.DestItemName());
    } catch (const std::exception& e) {
        TLog::GetLogger().Debug(ExceptionMessage(e));
        return std::nullopt;
    }
}

} // namespace

// Items whose names could not be read are not told to the batch outputer at all.
void TConvertSessionExecutor::TellBatch(const ItemResult& result) {
    if (batchOutputer_ == nullptr || !result.BatchNames) {
        return;
    }
    batchOutputer_->SetSource(result.BatchNames->first);
    batchOutputer_->SetState(result.State);
    if (result.State != kFailed) {
        batchOutputer_->SetCount(result.BatchRows);
    }
    batchOutputer_->SetDest(result.BatchNames->second);
}

void TConvertSessionExecutor::ReportFailed(TOutputer& outputer, const QString& location,
                                           const QString& message) const {
    outputer.Output(QStringLiteral("Convert Failed"));
    outputer.Output(QStringLiteral("ConvertSessionExecutor.Convert ") + location +
                    QStringLiteral(" Exception"));
    outputer.Output(message);
    // Adds a hint only when the trimmed message is exactly this text.
    if (message.trimmed() == QStringLiteral("I/O error 32")) {
        outputer.Output(
            QStringLiteral("Please close data file if it is opened in other application."));
    }
    TLog::GetLogger().Error(QStringLiteral("In ") + location + QStringLiteral(", ") + message);
}

// Builds the outcome record for one item. If the names cannot be read, the source falls back to
// "Item on index: N" and the destination stays empty.
TItemOutcome TConvertSessionExecutor::Outcome(const ItemRun& run, int index, const QString& state,
                                              int loaded, const QString& error, bool ranLoop,
                                              const QString& verification) const {
    TItemOutcome outcome;
    outcome.Verification = verification;
    const QString fallback = QStringLiteral("Item on index: ") + QString::number(index);
    try {
        outcome.Source = run.Session.SourceItemName();
        outcome.Dest = run.Session.DestItemName();
    } catch (const std::exception& e) {
        TLog::GetLogger().Debug(ExceptionMessage(e));
    }
    if (outcome.Source.isEmpty()) {
        outcome.Source = fallback;
    }
    outcome.State = state;
    outcome.Loaded = loaded;
    outcome.Error = error;
    // The converter's status counts only when this item reached the record loop; otherwise it
    // would belong to an earlier item.
    if (ranLoop) {
        const TConvertStatus& status = run.Converter.Status();
        outcome.Refused = status.ErrorCount;
        outcome.RefusedLogged = run.Converter.LoggedErrors();
        outcome.Note = status.Message;
        // For a failed or partly done item with no error of its own, the status message becomes
        // the error instead of a note.
        if (outcome.Error.isEmpty() && state != kSuccess) {
            outcome.Error = status.Message;
            outcome.Note.clear();
        }
        outcome.Skipped = run.Session.Item().SkippedRows();
        TBadFileCreator& badFile = run.Session.Item().BadFile();
        // A bad-row file is named only when rows were refused and the file was actually written.
        if (outcome.Refused > 0 && badFile.Written()) {
            outcome.BadFile = badFile.FileName();
        }
    }
    return outcome;
}

VerifyMode TConvertSessionExecutor::EffectiveVerifyMode() const {
    // A mode set on the executor overrides the session's own Verify setting.
    if (verifyMode_) {
        return *verifyMode_;
    }
    return ConvertSession().Misc().Verify ? VerifyMode::AfterLoad : VerifyMode::Off;
}

namespace {

// A comparison that could not be made to the end (a side that cannot be read) failed: nothing
// was proven.
TVerification VerifySafely(const std::function<TVerification()>& compare) {
    try {
        // An exception becomes a Failed result carrying its message, so callers judge the item
        // rather than unwind.
        return compare();
    } catch (const std::exception& e) {
        return {TVerification::Result::Failed,
                QStringLiteral("Verification failed: ") + ExceptionMessage(e)};
    }
}

} // namespace

// Compares source and destination without converting anything, so Loaded is 0 and no loop status
// is read. Any result other than Verified makes the item Failed.
TConvertSessionExecutor::ItemResult
TConvertSessionExecutor::VerifyOnly(const ItemRun& run, int index, const QString& name) const {
    TCopyVerifier verifier(run.Session.Item());
    const TVerification verification = VerifySafely([&verifier] { return verifier.Only(); });
    Output(run.Outputer, verification.Text);
    // Only a comparison that was made and held proves the copy.
    const bool verified = verification.Outcome == TVerification::Result::Verified;
    ItemResult result;
    result.Name = name;
    result.State = verified ? kSuccess : kFailed;
    result.Outcome = Outcome(run, index, result.State, 0, verified ? QString() : verification.Text,
                             false, verification.Text);
    result.BatchNames = BatchNamesOf(run.Session);
    return result;
}

void TConvertSessionExecutor::FinishSharedDestination() {
    TConvertItem& item = ConvertSession().Item();
    // Runs only when a destination is still open with a writer; otherwise there is no pending
    // final commit.
    if (!item.DestinationOpen() || item.Writer() == nullptr) {
        return;
    }
    // The destination is marked closed before AfterWork, so a throwing commit is not attempted
    // again.
    item.DestinationClosed();
    TLog::GetLogger().Debug(QStringLiteral("TConvertSessionExecutor DataWriter.AfterWork"));
    try {
        item.Writer()->AfterWork();
    } catch (const std::exception& e) {
        // The final commit failed: the item that ran last did not get its rows in.
        ReportFailed(*Outputer(), QStringLiteral("DataWriter.AfterWork"), ExceptionMessage(e));
        if (batchOutputer_ != nullptr) {
            ItemResult failure;
            failure.State = kFailed;
            failure.BatchNames = BatchNamesOf(ConvertSession());
            TellBatch(failure);
        }
        // A value of -1 means no item reached the record loop, so there is no item to blame. A
        // Partly item is already in failed_ and not in succeeded_: removeOne does nothing, and
        // contains() prevents a second entry.
        if (lastRanState_ >= 0) {
            if (states_[lastRanState_] != kFailed) {
                succeeded_.removeOne(lastRanName_);
                if (!failed_.contains(lastRanName_)) {
                    failed_.append(lastRanName_);
                }
            }
            states_[lastRanState_] = kFailed;
            if (static_cast<std::size_t>(lastRanState_) < outcomes_.size()) {
                TItemOutcome& outcome = outcomes_[static_cast<std::size_t>(lastRanState_)];
                outcome.State = kFailed;
                // Rows the writer reports as committed, or 0 when it cannot tell.
                outcome.Loaded = item.Writer()->CommittedRows().value_or(0);
                outcome.Error = ExceptionMessage(e);
                // The listener is called again with the same index, so it receives the corrected
                // verdict for an item it was already told about.
                if (itemJudged_) {
                    itemJudged_(lastRanState_, outcome);
                }
            }
        }
    }
}

TConvertSessionExecutor::ItemResult TConvertSessionExecutor::RunOne(const ItemRun& run,
                                                                    int i) const {
    TConvertSession& session = run.Session;
    TGridDataConverter& converter = run.Converter;
    TConvertItem& item = session.Item();
    ItemResult result;
    // `location` follows the current step, so a failure names ConfigOne or KeyRangeShard.Apply.
    QString location =
        QStringLiteral("ConvertSession.ConfigOne(") + QString::number(i) + QLatin1Char(')');
    try {
        session.ConfigOne(i);
        if (keyShard_) {
            location = QStringLiteral("KeyRangeShard.Apply");
            const QString condition = KeyRangeShard::Apply(session, shard_);
            // The log names the rows, for a retry of a shard that failed midway.
            Output(run.Outputer, QStringLiteral("Rows of shard ") + shard_.Text() +
                                     QStringLiteral(": ") +
                                     (condition.isEmpty() ? QStringLiteral("all") : condition));
        }
    } catch (const std::exception& e) {
        ReportFailed(run.Outputer, location, ExceptionMessage(e));
        result.Name = QStringLiteral("Item on index: ") + QString::number(i);
        result.State = kFailed;
        result.BatchFirst = true;
        result.BatchNames = BatchNamesOf(session);
        result.Outcome = Outcome(run, i, kFailed, 0, ExceptionMessage(e), false);
        if (session.ItemCount() > 1) {
            // The destination a failed configuration leaves is an earlier item's, not this one's.
            result.Outcome.Dest.clear();
        }
        return result;
    }
    try {
        result.Name = session.CurrentSource().SourceTitle();
    } catch (const std::exception& e) {
        result.Name = QStringLiteral("Item on index: ") + QString::number(i);
        TLog::GetLogger().Debug(ExceptionMessage(e));
    }
    // Verify-only items return here, with no conversion and no AfterConvertOne.
    const VerifyMode verifyMode = EffectiveVerifyMode();
    if (verifyMode == VerifyMode::Only) {
        return VerifyOnly(run, i, result.Name);
    }
    // The verifier is made before conversion so that BeforeLoad can take its measure of the
    // destination before any rows arrive.
    TCopyVerifier verifier(item);
    // An item that writes no data is judged on its own, not by the last loop's status.
    int converted = 0;
    bool partly = false;
    // An item that writes no data skips conversion entirely: `converted` stays 0 and `partly`
    // stays false.
    if (session.WritesData()) {
        try {
            if (verifyMode == VerifyMode::AfterLoad) {
                verifier.BeforeLoad();
            }
            converter.Execute();
        } catch (const std::exception& e) {
            const QString message = ExceptionMessage(e);
            const QString step = converter.Step();
            TLog::GetLogger().Debug(QString::asprintf(
                "MaybeExceptReason: %s , DataIndex: %d. ",
                qUtf8Printable(step.isEmpty() ? message : step), converter.ProcessedCount()));
            ReportFailed(run.Outputer, QStringLiteral("GridDataConverter.Execute"), message);
            result.State = kFailed;
            result.Ran = true;
            result.BatchFirst = true;
            result.BatchNames = BatchNamesOf(session);
            // The rows committed before the failure are in the destination all the same.
            result.Converted = converter.CommittedAtFailure();
            result.Outcome =
                Outcome(run, i, kFailed, converter.CommittedAtFailure(), message, true);
            return result;
        }
        converted = converter.Status().ConvertedCount;
        // Partly when the converter stopped itself or refused any rows.
        partly = converter.IsStopped() || converter.Status().ErrorCount > 0;
        if (converter.Interrupted()) {
            // Stopped from outside: the open block was rolled back, the item did not finish.
            run.Outputer.Output(QStringLiteral("Convert Failed"));
            result.State = kFailed;
            result.Ran = true;
            result.BatchFirst = true;
            result.BatchNames = BatchNamesOf(session);
            result.Converted = converted;
            result.Outcome = Outcome(run, i, kFailed, converted, QString(), true);
            return result;
        }
    }
    try {
        // A failure here is only logged and does not change the item's state.
        session.AfterConvertOne(i);
    } catch (const std::exception& e) {
        TLog::GetLogger().Debug(QStringLiteral("ConvertSession.AfterConvertOne(") +
                                QString::number(i) + QStringLiteral("): ") + ExceptionMessage(e));
    }
    result.Ran = true;
    result.Converted = converted;
    // A refused row the bad-row file could not keep is lost: the item failed.
    const TBadFileCreator& badFile = item.BadFile();
    const bool lostRows = session.WritesData() && badFile.Failed();
    // Lost rows outrank refusals: 100 rows converted and 2 refused into a bad-row file that was
    // written gives Partly; the same with a failed bad-row file gives Failed.
    QString state = lostRows ? kFailed : partly ? kPartly : kSuccess;
    QString error = lostRows ? badFile.Failure() : QString();
    QString verification;
    // Only an item not already failed is verified. The refused count comes from the converter only
    // for items that wrote data, since others did not run it.
    if (verifyMode == VerifyMode::AfterLoad && state != kFailed) {
        const int refused = session.WritesData() ? converter.Status().ErrorCount : 0;
        const TVerification check = VerifySafely(
            [&verifier, converted, refused] { return verifier.AfterLoad(converted, refused); });
        verification = check.Text;
        Output(run.Outputer, verification);
        if (check.Outcome == TVerification::Result::Failed) {
            state = kFailed;
            error = verification;
        }
    }
    result.State = state;
    result.Outcome = Outcome(run, i, state, converted, error, session.WritesData(), verification);
    result.BatchNames = BatchNamesOf(session);
    result.BatchRows = converted;
    return result;
}

void TConvertSessionExecutor::Record(ItemResult result) {
    // A failure reported as it happened reaches the batch outputer before the lists and the
    // listener; any other result reaches it afterwards.
    if (result.BatchFirst) {
        TellBatch(result);
    }
    (result.State != kSuccess ? failed_ : succeeded_).append(result.Name);
    if (result.Ran) {
        // The index this item's state is about to take in states_, so FinishSharedDestination can
        // rewrite it.
        lastRanState_ = static_cast<int>(states_.size());
        lastRanName_ = result.Name;
    }
    states_.append(result.State);
    totalConverted_ += result.Converted;
    outcomes_.push_back(std::move(result.Outcome));
    if (itemJudged_) {
        itemJudged_(static_cast<int>(outcomes_.size()) - 1, outcomes_.back());
    }
    if (!result.BatchFirst) {
        TellBatch(result);
    }
}

// With several items the shard chooses positions; a single item is always kept, and the key range
// splits it instead. Counts of 1 give [0]; 0 gives an empty list.
std::vector<int> TConvertSessionExecutor::Positions(int itemCount) const {
    std::vector<int> positions;
    // One table is split by its key, not by its position.
    const bool byPosition = itemCount > 1;
    for (int i = 0; i < itemCount; ++i) {
        if (!byPosition || shard_.TakesPosition(i)) {
            positions.push_back(i);
        }
    }
    return positions;
}

// Side by side needs at least 2 lanes, at least 2 positions and an N-to-N shape; a shape that
// cannot be read gives false.
bool TConvertSessionExecutor::SideBySide(int positions) const {
    if (parallel_ < 2 || positions < 2) {
        return false;
    }
    // Many tables into one share one writer.
    const std::optional<ConvertShape> shape = TryShapeOf(ConvertSession().ConvertTypeOptions());
    return shape == ConvertShape::NToN;
}

void TConvertSessionExecutor::StopLanes() {
    // lanes_ is filled and cleared under the same mutex, so Stop never walks a list that is being
    // changed.
    const std::lock_guard lock(lanesMutex_);
    for (ItemLane* lane : lanes_) {
        lane->Stop();
    }
}

int TConvertSessionExecutor::RunSideBySide(const std::vector<int>& positions) {
    TConvertSession& session = ConvertSession();
    // Each lane reads its own copy of the session's blocks from the file written here.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        throw Exception(QStringLiteral("Cannot create a folder for the items run side by side"));
    }
    const QString copy = folder.filePath(QStringLiteral("items.") + session.DefaultExt());
    session.WriteToFile(copy);
    // Never more lanes than positions: 4 lanes with 3 positions gives 3.
    const int laneCount = std::min(parallel_, static_cast<int>(positions.size()));
    std::vector<std::unique_ptr<ItemLane>> lanes;
    for (int l = 0; l < laneCount; ++l) {
        lanes.push_back(std::make_unique<ItemLane>(session, copy, Outputer()->LogFile(), clock_));
    }
    {
        const std::lock_guard lock(lanesMutex_);
        for (const auto& lane : lanes) {
            lanes_.push_back(lane.get());
        }
    }
    // One slot per position: `run` fills slot k, and `record` moves it into Record.
    std::vector<std::optional<ItemResult>> results(positions.size());
    const auto run = [&](int lane, std::size_t k) {
        ItemLane& own = *lanes[static_cast<std::size_t>(lane)];
        results[k] = RunOne({own.Session(), own.Converter(), own.Outputer()}, positions[k]);
    };
    const auto record = [&](std::size_t k) {
        Record(std::move(*results[k]));
    };
    const auto stopping = [this] {
        return stopRequested_.load() || InterruptSignal() != 0;
    };
    const auto stopAll = [this] {
        stopRequested_.store(true);
        StopLanes();
    };
    std::size_t started = 0;
    try {
        // Returns how many positions were started, which the summary reports as converted.
        started = OrderedJobs::Run(laneCount, positions.size(), run, record, stopping, stopAll);
    } catch (...) {
        // lanes_ is cleared on both paths before the local lanes are destroyed, so StopLanes never
        // holds a pointer to a destroyed lane.
        const std::lock_guard lock(lanesMutex_);
        lanes_.clear();
        throw;
    }
    const std::lock_guard lock(lanesMutex_);
    lanes_.clear();
    return static_cast<int>(started);
}

void TConvertSessionExecutor::RunItems() {
    TConvertSession& session = ConvertSession();
    TConvertItem& item = session.Item();
    const QString noun = TConvertTypeOptions::ItemNoun(session.ConvertTypeOptions().SourceType);
    totalConverted_ = 0;
    failed_.clear();
    succeeded_.clear();
    states_.clear();
    // The lists and lastRanState_ are reset here, so FinishSharedDestination and the summary see
    // only this run's items.
    item.StartRun();
    lastRanState_ = -1;
    lastRanName_.clear();
    Output(*Outputer(), QStringLiteral("Start Convert"));
    int started = 0;
    if (SideBySide(static_cast<int>(positions_.size()))) {
        started = RunSideBySide(positions_);
    } else {
        const ItemRun run{session, converter_, *Outputer()};
        for (const int i : positions_) {
            // The stop check comes before each item, so a stop lets the current item finish and
            // starts no more.
            if (stopRequested_.load() || InterruptSignal() != 0) {
                break;
            }
            ++started;
            Record(RunOne(run, i));
        }
        // The last item that ran may not have reached the shared destination's final commit.
        FinishSharedDestination();
    }
    // Cleared so the next run does not stop at its first item.
    stopRequested_.store(false);

    Output(*Outputer(),
           QStringLiteral("Total Convert Records: ") + QString::number(totalConverted_));
    Output(*Outputer(), QStringLiteral("End Convert"));
    // The summary appears only when more than one position was taken. Succeeded is started minus
    // failed: 5 started with 2 in failed_ (Partly included) gives 3.
    if (itemCount_ > 1) {
        const QString tail = QLatin1Char(' ') + noun;
        Output(*Outputer(), QStringLiteral("Total ") + QString::number(itemCount_) + tail);
        Output(*Outputer(), QStringLiteral("Converted ") + QString::number(started) + tail);
        Output(*Outputer(),
               QStringLiteral("Succeeded ") + QString::number(started - failed_.size()) + tail);
        Output(*Outputer(),
               QStringLiteral("Failed (partly) ") + QString::number(failed_.size()) + tail);
        if (!failed_.isEmpty()) {
            Output(*Outputer(), QStringLiteral("Failed (partly) ") + noun + QLatin1Char(':'));
            for (const QString& failedName : failed_) {
                Output(*Outputer(), failedName);
            }
        }
    }
    if (batchOutputer_ != nullptr) {
        batchOutputer_->Finish(totalConverted_);
    }
    // The source set's hook for converted items does nothing in this product.
}

} // namespace tarnwell
