/*
 * Runs posted jobs one at a time on a worker thread by queuing each to a QObject that lives there,
 * and hands results back by queuing calls to the owner. An atomic counter of unfinished jobs backs
 * Busy. Finish queues a quit behind the jobs and joins the thread.
 */
#include "ui/BackgroundWork.h"

#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>

namespace tarnwell {

BackgroundWork::BackgroundWork(QObject* owner) : owner_(owner), context_(new QObject) {
    // Queued calls to context_ run on thread_ once it starts.
    context_->moveToThread(&thread_);
}

BackgroundWork::~BackgroundWork() {
    Finish();
}

void BackgroundWork::Post(std::function<void()> job) {
    if (!thread_.isRunning()) {
        thread_.start();
    }
    // Counted before queuing, so Busy is true as soon as Post returns.
    ++pending_;
    QMetaObject::invokeMethod(
        context_.get(),
        [this, job = std::move(job)] {
            job();
            --pending_;
        },
        Qt::QueuedConnection);
}

void BackgroundWork::Deliver(std::function<void()> fn) const {
    QMetaObject::invokeMethod(owner_, std::move(fn), Qt::QueuedConnection);
}

void BackgroundWork::Finish(const std::function<void()>& whileWaiting) {
    if (!thread_.isRunning()) {
        return;
    }
    // Quitting from inside the queue lets the jobs before it run to their end.
    QMetaObject::invokeMethod(
        context_.get(), [this] { thread_.quit(); }, Qt::QueuedConnection);
    while (!thread_.wait(QDeadlineTimer(100))) {
        if (whileWaiting) {
            whileWaiting();
        }
    }
}

} // namespace tarnwell
