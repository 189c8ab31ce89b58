#pragma once

#include <cstddef>
#include <functional>

namespace tarnwell {

// Runs numbered jobs a few at a time, each lane on a thread of its own, and finishes them on
// the calling thread in the order of their numbers: a job's log lines are held while it runs
// and written when its turn comes, so the log reads as if the jobs had run one after the other.
// Every thread has ended when Run returns.
class OrderedJobs {
public:
    // Runs job `index` on the thread of lane `lane` (0 .. lanes-1).
    using Job = std::function<void(int lane, std::size_t index)>;
    // On the calling thread, after the job's lines are written.
    using Finish = std::function<void(std::size_t index)>;
    // Asked before a lane takes another job: true stops taking them.
    using Stopping = std::function<bool()>;
    // Ends the jobs that are running (from the calling thread).
    using StopAll = std::function<void()>;

    // Returns how many jobs ran and were finished. An exception a job raises is raised again at
    // its turn, and so is one Finish raises: no job starts after it, the running ones are
    // stopped and waited for, and the lines of those after it are dropped.
    static std::size_t Run(int lanes, std::size_t count, const Job& job, const Finish& finish,
                           const Stopping& stopping, const StopAll& stopAll);
};

} // namespace tarnwell
