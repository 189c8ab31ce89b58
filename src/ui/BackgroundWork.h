#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <QThread>

class QObject;

namespace tarnwell {

// The window's one way to do slow work (a conversion run, a statement, a data view, a logon)
// without freezing: a worker thread owned by one window object, which runs the jobs posted to it
// one after another, in the order they came. A job hands its results to the window thread with
// Deliver; Qt drops what is still queued when the owner goes. The owner holds its BackgroundWork as
// a member, so the jobs end before the owner does. Finish (and the destructor) lets the
// posted jobs run to their end and joins the thread; the owner cancels what it wants cancelled
// first (and may keep cancelling while it waits, for a cancel that came too early).
class BackgroundWork {
public:
    explicit BackgroundWork(QObject* owner);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Runs the job on the worker thread after the jobs posted before it.
    void Post(std::function<void()> job);
    // Runs fn on the owner's thread, after what is queued there.
    void Deliver(std::function<void()> fn) const;
    // A posted job has not ended yet.
    bool Busy() const { return pending_.load() > 0; }
    // Waits until every posted job has ended and the thread has stopped; whileWaiting runs on the
    // calling thread every 100 ms until then.
    void Finish(const std::function<void()>& whileWaiting = {});

private:
    QObject* owner_;
    QThread thread_;
    // Lives on the worker thread: the jobs are queued to it.
    std::unique_ptr<QObject> context_;
    std::atomic<int> pending_{0};
};

} // namespace tarnwell
