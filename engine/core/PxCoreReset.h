// The engine core's process-wide state put back as a new process has it: the resource cache, the file system
// with its search locations and packages, the touch tracker and the gesture cache, and the clock's acceleration.
// For tests, between cases: nothing may hold a cached resource across the call.
#pragma once

namespace pellix {

void PxResetCoreForTests();

}  // namespace pellix
