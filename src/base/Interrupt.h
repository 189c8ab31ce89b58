#pragma once

#include <memory>

namespace tarnwell {

// The signal (SIGINT or SIGTERM) that asked an unattended run to stop; 0 while none did. The
// record loop polls it before every row, so a run ends at a row boundary with its committed rows
// reported instead of dying in the middle of a block.
int InterruptSignal() noexcept;
// Forgets a signal taken (a new run in the same process starts without one).
void ClearInterrupt() noexcept;

// Takes SIGINT and SIGTERM while it lives: the first one is recorded for InterruptSignal, a
// second one ends the process at once as the signal's default would. The previous handlers come
// back when it goes.
class InterruptHandlers {
public:
    InterruptHandlers();
    ~InterruptHandlers();
    InterruptHandlers(const InterruptHandlers&) = delete;
    InterruptHandlers& operator=(const InterruptHandlers&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

} // namespace tarnwell
