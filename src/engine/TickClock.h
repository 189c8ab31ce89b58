#pragma once

namespace tarnwell {

// A millisecond tick count for elapsed times. The engine reads time only through it, so tests
// can run a conversion on a clock they move by hand.
class TickClock {
public:
    TickClock() = default;
    virtual ~TickClock() = default;
    TickClock(const TickClock&) = delete;
    TickClock& operator=(const TickClock&) = delete;

    // Milliseconds since an arbitrary fixed point; never goes backwards.
    virtual double NowMs() const;

    // The process's steady clock.
    static const TickClock& System();
};

} // namespace tarnwell
