#pragma once

#include "engine/ConvertStatus.h"

#include <atomic>
#include <QLatin1StringView>
#include <QString>

namespace tarnwell {

class TickClock;

// The skeleton of a record loop: Init, StartConvert, one ConvertOneRecord per row while
// ShouldStop allows, EndConvert, and Cleanup whatever happened. Stop may be called from any
// thread; the loop ends before its next row.
class TIterativeConverter {
public:
    explicit TIterativeConverter(const TickClock& clock);
    virtual ~TIterativeConverter();
    TIterativeConverter(const TIterativeConverter&) = delete;
    TIterativeConverter& operator=(const TIterativeConverter&) = delete;

    // Converts one item; raises when a step outside the rows fails (after Cleanup).
    bool Execute();
    void Stop() { stopRequested_.store(true, std::memory_order_relaxed); }
    bool IsStopped() const { return stopRequested_.load(std::memory_order_relaxed); }

    TConvertStatus& Status() { return status_; }
    const TConvertStatus& Status() const { return status_; }
    int ErrorsToAllow() const { return errorsToAllow_; }
    int LoggedErrors() const { return loggedErrors_; }
    // Rows the loop went through in the current item.
    int ProcessedCount() const { return processedCount_; }
    // The loop step in progress, reported when the loop fails.
    QString Step() const { return step_; }

protected:
    virtual void Init() = 0;
    virtual void StartConvert();
    virtual void EndConvert() = 0;
    virtual void Cleanup() = 0;
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void ConvertOneRecord() = 0;
    virtual bool IsTotalUnknown() const { return status_.TotalRows == -1; }
    virtual void CalcTotalRows() = 0;
    // The current row number, 1 for the first row.
    virtual int RecordIndex() const = 0;

    void SetErrorsToAllow(int count) { errorsToAllow_ = count; }
    // More failed rows than allowed.
    bool ErrorLimitExceeded() const {
        return errorsToAllow_ > 0 && status_.ErrorCount > errorsToAllow_;
    }
    // Tells, once per item, that the error limit ends the item.
    void AnnounceErrorLimit();
    // The error-level log lines of row failures are limited per item.
    bool MayLogError() const { return loggedErrors_ <= 4; }
    void CountLoggedError() { ++loggedErrors_; }

private:
    void Loop();
    bool ShouldStop();

    TConvertStatus status_;
    std::atomic<bool> stopRequested_{false};
    int errorsToAllow_ = 0;
    int loggedErrors_ = 0;
    int processedCount_ = 0;
    bool limitAnnounced_ = false;
    QLatin1StringView step_;
};

} // namespace tarnwell
