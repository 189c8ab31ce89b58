#pragma once

#include <functional>
#include <QString>

namespace tarnwell {

class TickClock;

// The progress record of one convert item. The record loop fills it and fires its events; the
// outputers read it. The events are plain callbacks run on the loop's thread: a window that
// runs the loop on a worker thread forwards them itself.
class TConvertStatus {
public:
    using Event = std::function<void(TConvertStatus&)>;

    explicit TConvertStatus(const TickClock& clock);

    // Rows the reader announced; -1 when they could not be counted.
    int TotalRows = 0;
    int ConvertedCount = 0;
    // Rows that failed so far.
    int ErrorCount = 0;
    double StartTick = 0;
    double EndTick = 0;
    // Why the item stopped early.
    QString Message;
    QString LastError;
    QString SourceDescription;
    QString DestDescription;

    Event OnStart;
    Event OnFinish;
    Event OnError;
    Event OnMessage;
    Event OnProgress;

    // Clears the counters and texts of the previous item and fires OnStart.
    void Start();
    void Finish();
    double ElapsedMs() const;
    // A reader that delivered another number of rows than it announced: the total becomes
    // what was converted, unless rows failed (then the two differ for that reason).
    void AdjustTotal();
    void FireError() { Fire(OnError); }
    void FireMessage() { Fire(OnMessage); }
    void FireProgress() { Fire(OnProgress); }

private:
    void Fire(const Event& event) {
        if (event) {
            event(*this);
        }
    }

    const TickClock* clock_;
};

} // namespace tarnwell
