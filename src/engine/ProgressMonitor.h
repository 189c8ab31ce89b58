#pragma once

#include <QString>

namespace tarnwell {

class TickClock;

// A duration in milliseconds as "hh:mm:ss", the seconds rounded to the nearest whole second
// (halves to the even one) and carried into the minutes and hours; more hour digits above 99.
QString DurationText(double milliseconds);

// From elapsed time x and progress a of b: x / (a / b) - x; 0 when a or b is 0.
double RemainingTimeEstimate(double elapsed, double done, double total);

// Where a progress monitor shows itself: a bar and three labels. The window implements it with
// its own controls; each call shows the new state at once.
class ProgressView {
public:
    ProgressView() = default;
    virtual ~ProgressView() = default;
    ProgressView(const ProgressView&) = delete;
    ProgressView& operator=(const ProgressView&) = delete;

    virtual void ShowBar(int maximum, int position) = 0;
    virtual void ShowStatus(const QString& text) = 0;
    virtual void ShowPercent(const QString& text) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};

// Formats the progress of a run: counts, percentages and times.
class TProgressMonitor {
public:
    explicit TProgressMonitor(const TickClock& clock);
    virtual ~TProgressMonitor() = default;
    TProgressMonitor(const TProgressMonitor&) = delete;
    TProgressMonitor& operator=(const TProgressMonitor&) = delete;

    virtual void SetTotal(int total) = 0;
    virtual void Progress(int done) = 0;
    virtual void Done(int done) = 0;
    virtual void Reset() = 0;
    virtual void ShowMessage(const QString& text) = 0;
    virtual void ShowStatus(const QString& text) = 0;

    // Progress redraws only on multiples of the interval; 0 counts as 1.
    void SetUpdateInterval(int interval) { updateInterval_ = interval > 0 ? interval : 1; }
    int UpdateInterval() const { return updateInterval_; }
    // The start of timing becomes now.
    void StartTiming();
    double StartTick() const { return startTick_; }
    void SetUnit(QString unit) { unit_ = std::move(unit); }
    const QString& Unit() const { return unit_; }

protected:
    double NowMs() const;

private:
    const TickClock* clock_;
    double startTick_ = 0;
    int updateInterval_ = 1;
    QString unit_;
};

// The monitor of the window's progress display: keeps the bar, status, percent and message as
// they are shown and hands every change to its view, when it has one.
class TGUIProgressMonitor : public TProgressMonitor {
public:
    explicit TGUIProgressMonitor(const TickClock& clock);

    // Shows itself through the view (not owned; none to show nothing); the unit becomes
    // "records" and the display is reset.
    void Attach(ProgressView* view);

    // -1: the total is not known; the bar then grows with the rows.
    void SetTotal(int total) override;
    void Progress(int done) override;
    void Done(int done) override;
    void Reset() override;
    void ShowMessage(const QString& text) override;
    void ShowStatus(const QString& text) override;
    void AppendStatus(const QString& text);

    int Total() const { return total_; }
    bool TotalUnknown() const { return totalUnknown_; }
    int BarMaximum() const { return barMaximum_; }
    int BarPosition() const { return barPosition_; }
    const QString& StatusText() const { return status_; }
    const QString& PercentText() const { return percent_; }
    const QString& MessageText() const { return message_; }

private:
    void SetBarPosition(int position);
    void ShowPercentOf(int done);
    void ShowBar();

    ProgressView* view_ = nullptr;
    int total_ = 0;
    bool totalUnknown_ = false;
    int barMaximum_ = 0;
    int barPosition_ = 0;
    QString status_;
    QString percent_;
    QString message_;
};

// A monitor that shows nothing, where there is no window.
class TMockProgressMonitor : public TProgressMonitor {
public:
    using TProgressMonitor::TProgressMonitor;

    void SetTotal(int) override {}
    void Progress(int) override {}
    void Done(int) override {}
    void Reset() override {}
    void ShowMessage(const QString&) override {}
    void ShowStatus(const QString&) override {}
};

} // namespace tarnwell
