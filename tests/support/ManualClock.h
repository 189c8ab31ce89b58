#pragma once

#include "engine/TickClock.h"

namespace tarnwell::test {

// A clock that moves only when a test moves it.
class TManualClock : public TickClock {
public:
    double NowMs() const override { return now_; }
    void Set(double ms) { now_ = ms; }
    void Advance(double ms) { now_ += ms; }

private:
    double now_ = 1000;
};

} // namespace tarnwell::test
