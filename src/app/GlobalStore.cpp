/*
 * Returns one process-wide store, built at first call and shared thereafter.
 */
#include "app/GlobalStore.h"

namespace tarnwell {

TGlobalStore& GlobalStore() {
    static TGlobalStore store;
    return store;
}

} // namespace tarnwell
