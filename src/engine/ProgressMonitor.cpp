/*
 * Formats run progress for a view. DurationText and RemainingTimeEstimate hold the shared
 * arithmetic. The GUI monitor keeps bar, status, percent and message as shown and pushes each
 * change to its view when one is attached. SetTotal decides whether the total is known, Progress
 * redraws on interval multiples, and Done settles the bar at the end.
 */
#include "engine/ProgressMonitor.h"

#include "engine/TickClock.h"

#include <algorithm>

namespace tarnwell {

double RemainingTimeEstimate(double elapsed, double done, double total) {
    if (done == 0.0 || total == 0.0) {
        return 0.0;
    }
    // Example: 30,000 ms with 250 of 1,000 done gives 30,000 / 0.25 - 30,000 = 90,000 ms.
    return elapsed / (done / total) - elapsed;
}

QString DurationText(double milliseconds) {
    const qint64 ms = milliseconds > 0 ? static_cast<qint64>(milliseconds) : 0;
    qint64 hours = ms / 3600000;
    qint64 minutes = ms % 3600000 / 60000;
    const qint64 rest = ms % 60000;
    qint64 seconds = rest / 1000;
    const qint64 fraction = rest % 1000;
    // Example: 1,500 ms has an odd second and rounds to 2, while 2,500 ms stays at 2. 59,600 ms
    // becomes 60 s and carries to 00:01:00.
    if (fraction > 500 || (fraction == 500 && seconds % 2 == 1)) {
        ++seconds;
    }
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    // Precision 2 on an integer pads it to at least two digits with zeros.
    return QString::asprintf("%.2lld:%.2lld:%.2lld", static_cast<long long>(hours),
                             static_cast<long long>(minutes), static_cast<long long>(seconds));
}

TProgressMonitor::TProgressMonitor(const TickClock& clock) : clock_(&clock) {}

void TProgressMonitor::StartTiming() {
    startTick_ = NowMs();
}

double TProgressMonitor::NowMs() const {
    return clock_->NowMs();
}

TGUIProgressMonitor::TGUIProgressMonitor(const TickClock& clock) : TProgressMonitor(clock) {}

void TGUIProgressMonitor::Attach(ProgressView* view) {
    view_ = view;
    SetUnit(QStringLiteral("records"));
    Reset();
}

void TGUIProgressMonitor::SetTotal(int total) {
    totalUnknown_ = total == -1;
    barMaximum_ = totalUnknown_ ? 0 : total;
    total_ = total;
    ShowBar();
}

void TGUIProgressMonitor::Progress(int done) {
    // The interval is at least 1, so the modulo is defined; with interval 3, done 4 draws nothing.
    if (done % UpdateInterval() != 0) {
        return;
    }
    SetBarPosition(done);
    QString totalText;
    // A total of 0 or an unknown total shows as "> done", with no percent.
    if (total_ <= 0) {
        totalText = QStringLiteral("> ") + QString::number(done);
    } else {
        ShowPercentOf(done);
        totalText = QString::number(total_);
    }
    const double elapsed = NowMs() - StartTick();
    const double remaining = total_ > 0 ? RemainingTimeEstimate(elapsed, done, total_) : 0;
    ShowStatus(QString::number(done) + QLatin1Char(' ') + Unit() + QStringLiteral(" / ") +
               totalText + QLatin1Char(' ') + Unit() + QStringLiteral("    Elapsed: ") +
               DurationText(elapsed) + QStringLiteral("    Remaining: ") + DurationText(remaining));
}

void TGUIProgressMonitor::Done(int done) {
    SetBarPosition(done);
    if (totalUnknown_) {
        // With an unknown total, the bar ends full at the final count.
        barMaximum_ = done;
        ShowBar();
    }
    if (total_ > 0) {
        ShowPercentOf(done);
    }
}

void TGUIProgressMonitor::Reset() {
    barPosition_ = 0;
    ShowBar();
    ShowStatus(QString());
    percent_.clear();
    if (view_ != nullptr) {
        view_->ShowPercent(percent_);
    }
    ShowMessage(QString());
}

void TGUIProgressMonitor::ShowMessage(const QString& text) {
    message_ = text;
    if (view_ != nullptr) {
        view_->ShowMessage(message_);
    }
}

void TGUIProgressMonitor::ShowStatus(const QString& text) {
    status_ = text;
    if (view_ != nullptr) {
        view_->ShowStatus(status_);
    }
}

void TGUIProgressMonitor::AppendStatus(const QString& text) {
    ShowStatus(status_ + QStringLiteral("    ") + text);
}

void TGUIProgressMonitor::SetBarPosition(int position) {
    if (totalUnknown_) {
        // One above the position keeps a bar of unknown length from looking full while rows still
        // come.
        barMaximum_ = position + 1;
    }
    barPosition_ = std::clamp(position, 0, std::max(barMaximum_, 0));
    ShowBar();
}

void TGUIProgressMonitor::ShowPercentOf(int done) {
    // Example: 2 of 3 gives 66.67, shown as "67 %".
    percent_ = QString::asprintf("%.0f %%", static_cast<double>(done) * 100.0 / total_);
    if (view_ != nullptr) {
        view_->ShowPercent(percent_);
    }
}

void TGUIProgressMonitor::ShowBar() {
    if (view_ != nullptr) {
        view_->ShowBar(barMaximum_, barPosition_);
    }
}

} // namespace tarnwell
