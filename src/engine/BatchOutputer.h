#pragma once

#include "engine/ProgressMonitor.h"

#include <QString>

namespace tarnwell {

class TickClock;

// Reports the items of a session of several items: per item its source name, its state
// ("Success", "Partly", "Failed"), its row count and its destination name.
class TBatchOutputer {
public:
    TBatchOutputer() = default;
    virtual ~TBatchOutputer() = default;
    TBatchOutputer(const TBatchOutputer&) = delete;
    TBatchOutputer& operator=(const TBatchOutputer&) = delete;

    virtual void SetSource(const QString& name) = 0;
    virtual void SetState(const QString& state) = 0;
    virtual void SetCount(int rows) = 0;
    virtual void SetDest(const QString& name) = 0;
    virtual void Clear() = 0;
    virtual void SetTotal(int items) = 0;
    virtual void Finish(int totalRows) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};

// The item progress of a session: the bar moves once per item, when its destination name
// arrives; failed items do not advance it.
class TProgressBatchOutputer : public TBatchOutputer {
public:
    explicit TProgressBatchOutputer(const TickClock& clock);

    // The display (not owned; none to show nothing) and the unit of the items ("tables").
    void AttachView(ProgressView* view, const QString& unit);

    void SetSource(const QString& name) override;
    void SetState(const QString& state) override;
    void SetCount(int rows) override;
    void SetDest(const QString& name) override;
    void Clear() override;
    void SetTotal(int items) override;
    void Finish(int totalRows) override;
    void ShowMessage(const QString& text) override;

    TGUIProgressMonitor& Monitor() { return monitor_; }
    int DoneCount() const { return doneCount_; }
    int TotalItems() const { return totalItems_; }
    int RowCount() const { return rowCount_; }

private:
    void Update();

    TGUIProgressMonitor monitor_;
    QString source_;
    QString dest_;
    int doneCount_ = 0;
    int rowCount_ = 0;
    int totalItems_ = 0;
};

} // namespace tarnwell
