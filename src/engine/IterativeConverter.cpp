/*
 * Drives one item through Init, StartConvert, the row loop and EndConvert, and runs Cleanup on
 * success and on failure alike. After each row the loop keeps ConvertedCount and the step name
 * current and fires progress. Before every row, ShouldStop checks the stop flag, the interrupt
 * signal, the error limit and the known total.
 */
#include "engine/IterativeConverter.h"

#include "base/Exception.h"
#include "base/Interrupt.h"
#include "base/Logger.h"

#include <algorithm>

namespace tarnwell {

TIterativeConverter::TIterativeConverter(const TickClock& clock) : status_(clock) {}

TIterativeConverter::~TIterativeConverter() {
    Stop();
}

bool TIterativeConverter::Execute() {
    // Cleared here rather than when the rows start, so a stop requested while the item is being
    // prepared still ends it before its first row.
    stopRequested_.store(false, std::memory_order_relaxed);
    try {
        Init();
        StartConvert();
        Loop();
        EndConvert();
    } catch (...) {
        try {
            Cleanup();
        } catch (const std::exception& e) {
            // The step's failure is the one the caller needs to see.
            TLog::GetLogger().Error(ExceptionMessage(e));
        }
        throw;
    }
    // This call sits outside the try, so a failing Cleanup after a good run raises to the caller
    // unchanged.
    Cleanup();
    return true;
}

void TIterativeConverter::StartConvert() {
    // These counters are per item, so the log limit and the limit announcement start afresh for
    // each item.
    loggedErrors_ = 0;
    limitAnnounced_ = false;
    CalcTotalRows();
    status_.Start();
}

void TIterativeConverter::Loop() {
    processedCount_ = 0;
    step_ = QLatin1StringView("HasNext");
    while (HasNext() && !ShouldStop()) {
        step_ = QLatin1StringView("ConvertOneRecord");
        ConvertOneRecord();
        step_ = QLatin1StringView("DoAfterConvertOneRecord");
        // Row 10 with 3 failed rows gives 7; max keeps the count from going negative.
        status_.ConvertedCount = std::max(0, RecordIndex() - status_.ErrorCount);
        status_.FireProgress();
        step_ = QLatin1StringView("Next");
        Next();
        ++processedCount_;
        step_ = QLatin1StringView("HasNext");
    }
}

void TIterativeConverter::AnnounceErrorLimit() {
    if (limitAnnounced_) {
        return;
    }
    limitAnnounced_ = true;
    status_.Message = QStringLiteral("Maxinum error count (") + QString::number(errorsToAllow_) +
                      QStringLiteral(") exceeded. ");
    TLog::GetLogger().Info(status_.Message);
    status_.FireMessage();
}

bool TIterativeConverter::ShouldStop() {
    if (IsStopped() || InterruptSignal() != 0) {
        return true;
    }
    if (ErrorLimitExceeded()) {
        AnnounceErrorLimit();
        return true;
    }
    // With TotalRows 50, the loop ends once Next has moved RecordIndex to 51.
    return !IsTotalUnknown() && RecordIndex() > status_.TotalRows;
}

} // namespace tarnwell
