#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tarnwell {

// Sends one block of rows at a time on a thread of its own while the writer fills the next. The
// thread is started by the first block and kept for the rest of the load, not made per block.
// While a block is out (from Send until Wait returns) the job is the only user of what it sends
// with: its statement, its connection and transaction, and the block's values; the owner touches
// none of them until Wait. Wait gives the job's failure back to the owner's thread. The
// destructor waits for a block still out and drops its failure (the owner's transaction guard
// rolls back what was not committed).
class BlockSender {
public:
    BlockSender() = default;
    ~BlockSender();
    BlockSender(const BlockSender&) = delete;
    BlockSender& operator=(const BlockSender&) = delete;

    // Starts the job on the sender's thread; a block must not be out.
    void Send(std::function<void()> job);
    // A block is out: sent and not yet waited for.
    bool Out() const { return out_; }
    // Waits until the block's job has ended and takes it back; rethrows what the job threw.
    // Returns at once when no block is out.
    void Wait();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    std::exception_ptr failure_;
    bool running_ = false;
    bool stopping_ = false;
    // Only the owner's thread reads and writes it.
    bool out_ = false;
    std::thread thread_;
};

} // namespace tarnwell
