/*
 * Keeps one item's progress record, reading the clock at Start and Finish and firing the matching
 * events, whose handlers see counters already reset or the end time already set.
 */
#include "engine/ConvertStatus.h"

#include "engine/TickClock.h"

namespace tarnwell {

TConvertStatus::TConvertStatus(const TickClock& clock) : clock_(&clock) {}

void TConvertStatus::Start() {
    ConvertedCount = 0;
    ErrorCount = 0;
    Message.clear();
    LastError.clear();
    StartTick = clock_->NowMs();
    Fire(OnStart);
}

void TConvertStatus::Finish() {
    EndTick = clock_->NowMs();
    Fire(OnFinish);
}

double TConvertStatus::ElapsedMs() const {
    // Measured to the clock's current time, not to EndTick, so it keeps growing after Finish.
    return clock_->NowMs() - StartTick;
}

void TConvertStatus::AdjustTotal() {
    // E.g. 100 rows announced and 97 converted without errors make the total 97; with any error it
    // stays 100.
    if (ConvertedCount != TotalRows && ErrorCount == 0) {
        TotalRows = ConvertedCount;
    }
}

} // namespace tarnwell
