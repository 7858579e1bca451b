#include "compat/clock/Clock.h"

#include <time.h>

namespace {
// Constant-initialised, so readers in early static initialisers of other libraries see it filled.
constexpr syspage_entry kSysPage = {{1000000000ull}};
}  // namespace

extern "C" {

const syspage_entry* _syspage_ptr = &kSysPage;

uint64_t ClockCycles(void) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The monotonic clock starts at boot; +1 keeps the reading away from 0, which stopwatches use as "stopped".
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec) + 1;
}

}  // extern "C"
