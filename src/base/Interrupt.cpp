#include "base/Interrupt.h"

#include <atomic>
#include <csignal>

namespace tarnwell {

namespace {

std::atomic<int> signalTaken{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void TakeInterrupt(int signal) {
    int none = 0;
    if (!signalTaken.compare_exchange_strong(none, signal)) {
        // The second signal: whoever sends it wants the process gone now.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

} // namespace

int InterruptSignal() noexcept {
    return signalTaken.load();
}

void ClearInterrupt() noexcept {
    signalTaken.store(0);
}

struct InterruptHandlers::Saved {
    struct sigaction Int {};
    struct sigaction Term {};
};

InterruptHandlers::InterruptHandlers() : saved_(std::make_unique<Saved>()) {
    struct sigaction action {};
    action.sa_handler = TakeInterrupt;
    sigemptyset(&action.sa_mask);
    // Calls under way go on; the loop sees the flag at its next row.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &saved_->Int);
    sigaction(SIGTERM, &action, &saved_->Term);
}

InterruptHandlers::~InterruptHandlers() {
    sigaction(SIGINT, &saved_->Int, nullptr);
    sigaction(SIGTERM, &saved_->Term, nullptr);
}

} // namespace tarnwell
