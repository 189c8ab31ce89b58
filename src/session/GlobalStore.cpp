/*
 * One process-wide GlobalValues, built on first call and never replaced.
 */
#include "session/GlobalStore.h"

namespace tarnwell {

GlobalValues& GlobalStore() {
    static GlobalValues store;
    return store;
}

} // namespace tarnwell
