/*
 * Reads the steady clock as fractional milliseconds. System() returns one shared instance, created
 * on the first call.
 */
#include "engine/TickClock.h"

#include <chrono>

namespace tarnwell {

double TickClock::NowMs() const {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

const TickClock& TickClock::System() {
    static const TickClock clock;
    return clock;
}

} // namespace tarnwell
