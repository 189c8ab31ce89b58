/*
 * Turns the item reports of a session into progress on a TGUIProgressMonitor. Clear restarts the
 * monitor and its counters, and SetTotal sets the range. SetState counts each item as done unless
 * it failed. Update moves the bar only while a source and a destination name are both known;
 * SetSource clears the destination, so an item shows progress only after its SetDest.
 */
#include "engine/BatchOutputer.h"

namespace tarnwell {

TProgressBatchOutputer::TProgressBatchOutputer(const TickClock& clock) : monitor_(clock) {}

void TProgressBatchOutputer::AttachView(ProgressView* view, const QString& unit) {
    monitor_.Attach(view);
    monitor_.SetUnit(unit);
    monitor_.SetUpdateInterval(1);
}

void TProgressBatchOutputer::SetSource(const QString& name) {
    source_ = name;
    dest_.clear();
    rowCount_ = 0;
}

void TProgressBatchOutputer::SetState(const QString& state) {
    // Only the exact text "Failed" is left out, so "Partly" items count as done.
    if (state != QLatin1String("Failed")) {
        ++doneCount_;
    }
    Update();
}

void TProgressBatchOutputer::SetCount(int rows) {
    rowCount_ = rows;
    Update();
}

void TProgressBatchOutputer::SetDest(const QString& name) {
    dest_ = name;
    Update();
}

void TProgressBatchOutputer::Clear() {
    monitor_.Reset();
    monitor_.StartTiming();
    source_.clear();
    dest_.clear();
    doneCount_ = 0;
    rowCount_ = 0;
    totalItems_ = 0;
}

void TProgressBatchOutputer::SetTotal(int items) {
    monitor_.SetTotal(items);
    totalItems_ = items;
}

void TProgressBatchOutputer::Finish(int totalRows) {
    monitor_.AppendStatus(QStringLiteral("Total Records: ") + QString::number(totalRows));
}

void TProgressBatchOutputer::ShowMessage(const QString& text) {
    monitor_.ShowMessage(text);
}

void TProgressBatchOutputer::Update() {
    if (!source_.isEmpty() && !dest_.isEmpty()) {
        monitor_.Progress(doneCount_);
    }
}

} // namespace tarnwell
