/*
 * Runs each block's job on one reused worker thread, handing it over through job_, running_ and
 * failure_, which mutex_ guards and changed_ signals. Send stores the job and sets running_; Run
 * takes it, runs it without the lock, stores any exception and clears running_; Wait sleeps until
 * running_ clears and rethrows. Each Send must be matched by a Wait before the next Send.
 */
#include "io/BlockSender.h"

#include <utility>

namespace tarnwell {

BlockSender::~BlockSender() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waiting first lets a sent job finish before stopping_ ends the worker's loop; its
        // failure_ is never read.
        changed_.wait(lock, [this] { return !running_; });
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BlockSender::Send(std::function<void()> job) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job_ = std::move(job);
        failure_ = nullptr;
        running_ = true;
    }
    out_ = true;
    if (!thread_.joinable()) {
        // The first Send starts the thread; running_ is already set under the lock, so the thread
        // runs the job even though no notify reaches it.
        thread_ = std::thread([this] { Run(); });
    } else {
        changed_.notify_all();
    }
}

void BlockSender::Wait() {
    if (!out_) {
        return;
    }
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !running_; });
        // Exchanging clears the failure, so it is rethrown only once.
        failure = std::exchange(failure_, nullptr);
    }
    out_ = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void BlockSender::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return running_ || stopping_; });
        // running_ is checked first, so a sent job still runs; stopping_ alone ends the thread.
        if (!running_) {
            return;
        }
        std::function<void()> job = std::move(job_);
        // The lock is released while the job runs, so Wait can block on changed_ meanwhile.
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        running_ = false;
        changed_.notify_all();
    }
}

} // namespace tarnwell
