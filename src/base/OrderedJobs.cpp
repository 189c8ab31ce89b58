/*
 * Lanes pull job numbers from a shared atomic counter and run each job with its log lines held in
 * that job's DeferredLog. Meanwhile the calling thread waits on each number in turn, replays its
 * lines, rethrows its fault or calls Finish. A fault stops new jobs, ends running ones through
 * StopAll and is raised after all threads are joined.
 */
#include "base/OrderedJobs.h"

#include "base/DeferredLog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwell {

std::size_t OrderedJobs::Run(int lanes, std::size_t count, const Job& job, const Finish& finish,
                             const Stopping& stopping, const StopAll& stopAll) {
    // At least one lane and no more lanes than jobs: 4 lanes and 3 jobs give 3, and no jobs give
    // no threads and a result of 0.
    const int laneCount = static_cast<int>(std::min<std::size_t>(std::max(lanes, 1), count));
    std::vector<DeferredLog> logs(count);
    std::vector<std::exception_ptr> faults(count);
    std::vector<char> done(count, 0);
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    int lanesLeft = laneCount;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> halted{false};
    const auto work = [&](int lane) {
        while (!halted.load() && !stopping()) {
            const std::size_t k = next.fetch_add(1);
            if (k >= count) {
                break;
            }
            {
                const DeferredLogScope held(&logs[k]);
                try {
                    job(lane, k);
                } catch (...) {
                    // The fault is kept for the job's turn, so its lane goes on with the next job.
                    faults[k] = std::current_exception();
                }
            }
            const std::lock_guard lock(doneMutex);
            done[k] = 1;
            doneChanged.notify_all();
        }
        const std::lock_guard lock(doneMutex);
        --lanesLeft;
        doneChanged.notify_all();
    };
    std::size_t finished = 0;
    std::exception_ptr fault;
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(laneCount));
        for (int lane = 0; lane < laneCount; ++lane) {
            threads.emplace_back(work, lane);
        }
        try {
            for (std::size_t k = 0; k < count; ++k) {
                std::unique_lock lock(doneMutex);
                doneChanged.wait(lock, [&] { return done[k] != 0 || lanesLeft == 0; });
                // All lanes ended before job k was done, so it and the jobs after it are neither
                // written nor finished.
                if (done[k] == 0) {
                    break;
                }
                lock.unlock();
                logs[k].Replay();
                if (faults[k]) {
                    std::rethrow_exception(faults[k]);
                }
                finish(k);
                ++finished;
            }
        } catch (...) {
            fault = std::current_exception();
            halted.store(true);
            stopAll();
        }
        // The threads are joined here, before the lines and results they write to go.
    }
    if (fault) {
        std::rethrow_exception(fault);
    }
    return finished;
}

} // namespace tarnwell
