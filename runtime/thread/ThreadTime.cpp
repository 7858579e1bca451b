/*
 * Reads the present time, from which callers build absolute time-outs.
 */
#include "runtime/thread/ThreadTime.h"

namespace Qel::Thread {

ThreadTime GetThreadTime() {
    ThreadTime t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t;
}

}  // namespace Qel::Thread
