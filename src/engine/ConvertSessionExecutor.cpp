#include "engine/ConvertSessionExecutor.h"

#include "base/AppPaths.h"
#include "base/Exception.h"
#include "base/ExceptionStat.h"
#include "base/Interrupt.h"
#include "base/Logger.h"
#include "base/TextFile.h"
#include "engine/BadFileCreator.h"
#include "engine/BatchOutputer.h"
#include "engine/ConvertSession.h"
#include "engine/CopyVerifier.h"
#include "engine/Outputer.h"
#include "io/DataWriter.h"
#include "session/ConvertMiscOptions.h"
#include "session/ConvertTypeOptions.h"
#include "session/SourceOptions.h"

#include <QFile>

namespace tarnwell {

namespace {

const QString kSuccess = QStringLiteral("Success");
const QString kPartly = QStringLiteral("Partly");
const QString kFailed = QStringLiteral("Failed");

} // namespace

TConvertSessionExecutor::TConvertSessionExecutor(const TickClock& clock) : converter_(clock) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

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
    stopRequested_.store(true);
    converter_.Stop();
    if (Outputer() != nullptr) {
        Outputer()->Output(QStringLiteral("Stopped"));
    }
}

void TConvertSessionExecutor::KeepSessionCopy() {
    // Only the window reports errors with the debug log; the command line needs no copy.
    if (!TExceptionStat::IsStarted() || Session() == nullptr) {
        return;
    }
    TLogger& log = TLog::GetLogger();
    const QString file = GetAppDataFolder(QStringLiteral("Tarnwell")) + QStringLiteral("recent.") +
                         Session()->DefaultExt();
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

bool TConvertSessionExecutor::Execute() {
    KeepSessionCopy();
    bool result = false;
    runFailed_ = false;
    runError_.clear();
    states_.clear();
    outcomes_.clear();
    try {
        TConvertSession& session = ConvertSession();
        itemCount_ = session.ItemCount();
        if (batchOutputer_ != nullptr) {
            batchOutputer_->Clear();
            batchOutputer_->SetTotal(itemCount_);
        }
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
    if (reportErrors_) {
        TExceptionStat::ReportIfErrors(QStringLiteral("Convert Has Exception."));
    } else {
        TExceptionStat::Clear();
    }
    return result;
}

void TConvertSessionExecutor::Output(const QString& text) {
    Outputer()->Output(text);
    TLog::GetLogger().Debug(text);
}

void TConvertSessionExecutor::TellBatch(const QString& state, int rows) {
    if (batchOutputer_ == nullptr) {
        return;
    }
    TConvertSession& session = ConvertSession();
    batchOutputer_->SetSource(session.SourceItemName());
    batchOutputer_->SetState(state);
    if (state != kFailed) {
        batchOutputer_->SetCount(rows);
    }
    batchOutputer_->SetDest(session.DestItemName());
}

void TConvertSessionExecutor::ReportFailed(const QString& location, const QString& message) {
    Outputer()->Output(QStringLiteral("Convert Failed"));
    Outputer()->Output(QStringLiteral("ConvertSessionExecutor.Convert ") + location +
                       QStringLiteral(" Exception"));
    Outputer()->Output(message);
    if (message.trimmed() == QStringLiteral("I/O error 32")) {
        Outputer()->Output(
            QStringLiteral("Please close data file if it is opened in other application."));
    }
    try {
        TellBatch(kFailed, 0);
    } catch (const std::exception& e) {
        // The names of an item that could not be configured may not be readable.
        TLog::GetLogger().Debug(ExceptionMessage(e));
    }
    TLog::GetLogger().Error(QStringLiteral("In ") + location + QStringLiteral(", ") + message);
}

void TConvertSessionExecutor::AddOutcome(int index, const QString& state, int loaded,
                                         const QString& error, bool ranLoop,
                                         const QString& verification) {
    TItemOutcome outcome;
    outcome.Verification = verification;
    const QString fallback = QStringLiteral("Item on index: ") + QString::number(index);
    try {
        TConvertSession& session = ConvertSession();
        outcome.Source = session.SourceItemName();
        outcome.Dest = session.DestItemName();
    } catch (const std::exception& e) {
        TLog::GetLogger().Debug(ExceptionMessage(e));
    }
    if (outcome.Source.isEmpty()) {
        outcome.Source = fallback;
    }
    outcome.State = state;
    outcome.Loaded = loaded;
    outcome.Error = error;
    if (ranLoop) {
        const TConvertStatus& status = converter_.Status();
        outcome.Refused = status.ErrorCount;
        outcome.RefusedLogged = converter_.LoggedErrors();
        outcome.Note = status.Message;
        if (outcome.Error.isEmpty() && state != kSuccess) {
            outcome.Error = status.Message;
            outcome.Note.clear();
        }
        outcome.Skipped = ConvertSession().Item().SkippedRows();
        TBadFileCreator& badFile = ConvertSession().Item().BadFile();
        if (outcome.Refused > 0 && badFile.Written()) {
            outcome.BadFile = badFile.FileName();
        }
    }
    outcomes_.push_back(outcome);
    if (itemJudged_) {
        itemJudged_(static_cast<int>(outcomes_.size()) - 1, outcomes_.back());
    }
}

VerifyMode TConvertSessionExecutor::EffectiveVerifyMode() const {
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
        return compare();
    } catch (const std::exception& e) {
        return {TVerification::Result::Failed,
                QStringLiteral("Verification failed: ") + ExceptionMessage(e)};
    }
}

} // namespace

void TConvertSessionExecutor::VerifyOnly(int index, const QString& name) {
    TCopyVerifier verifier(ConvertSession().Item());
    const TVerification verification = VerifySafely([&verifier] { return verifier.Only(); });
    Output(verification.Text);
    // Only a comparison that was made and held proves the copy.
    const bool verified = verification.Outcome == TVerification::Result::Verified;
    const QString& state = verified ? kSuccess : kFailed;
    (verified ? succeeded_ : failed_).append(name);
    states_.append(state);
    AddOutcome(index, state, 0, verified ? QString() : verification.Text, false, verification.Text);
    TellBatch(state, 0);
}

void TConvertSessionExecutor::FinishSharedDestination() {
    TConvertItem& item = ConvertSession().Item();
    if (!item.DestinationOpen() || item.Writer() == nullptr) {
        return;
    }
    item.DestinationClosed();
    TLog::GetLogger().Debug(QStringLiteral("TConvertSessionExecutor DataWriter.AfterWork"));
    try {
        item.Writer()->AfterWork();
    } catch (const std::exception& e) {
        // The final commit failed: the item that ran last did not get its rows in.
        ReportFailed(QStringLiteral("DataWriter.AfterWork"), ExceptionMessage(e));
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
                outcome.Loaded = item.Writer()->CommittedRows().value_or(0);
                outcome.Error = ExceptionMessage(e);
                if (itemJudged_) {
                    itemJudged_(lastRanState_, outcome);
                }
            }
        }
    }
}

void TConvertSessionExecutor::RunItems() {
    TConvertSession& session = ConvertSession();
    TConvertItem& item = session.Item();
    const QString noun = TConvertTypeOptions::ItemNoun(session.ConvertTypeOptions().SourceType);
    totalConverted_ = 0;
    failed_.clear();
    succeeded_.clear();
    states_.clear();
    item.StartRun();
    lastRanState_ = -1;
    lastRanName_.clear();
    Output(QStringLiteral("Start Convert"));
    int started = 0;
    for (int i = 0; i < itemCount_ && !stopRequested_.load() && InterruptSignal() == 0; ++i) {
        ++started;
        try {
            session.ConfigOne(i);
        } catch (const std::exception& e) {
            ReportFailed(QStringLiteral("ConvertSession.ConfigOne(") + QString::number(i) +
                             QLatin1Char(')'),
                         ExceptionMessage(e));
            failed_.append(QStringLiteral("Item on index: ") + QString::number(i));
            states_.append(kFailed);
            AddOutcome(i, kFailed, 0, ExceptionMessage(e), false);
            continue;
        }
        QString name;
        try {
            name = session.CurrentSource().SourceTitle();
        } catch (const std::exception& e) {
            name = QStringLiteral("Item on index: ") + QString::number(i);
            TLog::GetLogger().Debug(ExceptionMessage(e));
        }
        const VerifyMode verifyMode = EffectiveVerifyMode();
        if (verifyMode == VerifyMode::Only) {
            VerifyOnly(i, name);
            continue;
        }
        TCopyVerifier verifier(item);
        // An item that writes no data is judged on its own, not by the last loop's status.
        int converted = 0;
        bool partly = false;
        if (session.WritesData()) {
            try {
                if (verifyMode == VerifyMode::AfterLoad) {
                    verifier.BeforeLoad();
                }
                converter_.Execute();
            } catch (const std::exception& e) {
                const QString message = ExceptionMessage(e);
                const QString step = converter_.Step();
                TLog::GetLogger().Debug(QString::asprintf(
                    "MaybeExceptReason: %s , DataIndex: %d. ",
                    qUtf8Printable(step.isEmpty() ? message : step), converter_.ProcessedCount()));
                ReportFailed(QStringLiteral("GridDataConverter.Execute"), message);
                failed_.append(name);
                lastRanState_ = static_cast<int>(states_.size());
                lastRanName_ = name;
                states_.append(kFailed);
                // The rows committed before the failure are in the destination all the same.
                totalConverted_ += converter_.CommittedAtFailure();
                AddOutcome(i, kFailed, converter_.CommittedAtFailure(), message, true);
                continue;
            }
            converted = converter_.Status().ConvertedCount;
            partly = converter_.IsStopped() || converter_.Status().ErrorCount > 0;
            if (converter_.Interrupted()) {
                // Stopped from outside: the open block was rolled back, the item did not finish.
                Outputer()->Output(QStringLiteral("Convert Failed"));
                TellBatch(kFailed, 0);
                failed_.append(name);
                lastRanState_ = static_cast<int>(states_.size());
                lastRanName_ = name;
                states_.append(kFailed);
                totalConverted_ += converted;
                AddOutcome(i, kFailed, converted, QString(), true);
                continue;
            }
        }
        try {
            session.AfterConvertOne(i);
        } catch (const std::exception& e) {
            TLog::GetLogger().Debug(QStringLiteral("ConvertSession.AfterConvertOne(") +
                                    QString::number(i) + QStringLiteral("): ") +
                                    ExceptionMessage(e));
        }
        lastRanState_ = static_cast<int>(states_.size());
        lastRanName_ = name;
        totalConverted_ += converted;
        // A refused row the bad-row file could not keep is lost: the item failed.
        const TBadFileCreator& badFile = item.BadFile();
        const bool lostRows = session.WritesData() && badFile.Failed();
        QString state = lostRows ? kFailed : partly ? kPartly : kSuccess;
        QString error = lostRows ? badFile.Failure() : QString();
        QString verification;
        if (verifyMode == VerifyMode::AfterLoad && state != kFailed) {
            const int refused = session.WritesData() ? converter_.Status().ErrorCount : 0;
            const TVerification result = VerifySafely(
                [&verifier, converted, refused] { return verifier.AfterLoad(converted, refused); });
            verification = result.Text;
            Output(verification);
            if (result.Outcome == TVerification::Result::Failed) {
                state = kFailed;
                error = verification;
            }
        }
        (state != kSuccess ? failed_ : succeeded_).append(name);
        states_.append(state);
        AddOutcome(i, state, converted, error, session.WritesData(), verification);
        TellBatch(state, converted);
    }
    // The last item that ran may not have reached the shared destination's final commit.
    FinishSharedDestination();
    stopRequested_.store(false);

    Output(QStringLiteral("Total Convert Records: ") + QString::number(totalConverted_));
    Output(QStringLiteral("End Convert"));
    if (itemCount_ > 1) {
        const QString tail = QLatin1Char(' ') + noun;
        Output(QStringLiteral("Total ") + QString::number(itemCount_) + tail);
        Output(QStringLiteral("Converted ") + QString::number(started) + tail);
        Output(QStringLiteral("Succeeded ") + QString::number(started - failed_.size()) + tail);
        Output(QStringLiteral("Failed (partly) ") + QString::number(failed_.size()) + tail);
        if (!failed_.isEmpty()) {
            Output(QStringLiteral("Failed (partly) ") + noun + QLatin1Char(':'));
            for (const QString& failedName : failed_) {
                Output(failedName);
            }
        }
    }
    if (batchOutputer_ != nullptr) {
        batchOutputer_->Finish(totalConverted_);
    }
    // The source set's hook for converted items does nothing in this product.
}

} // namespace tarnwell
