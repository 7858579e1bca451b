// Polling waits over job handles and jobs. They run queued jobs themselves while they wait when the owner's
// deferred switch is on, ask the caller's control function, sleep or yield, and check the time-out callback.
#pragma once

#include <cstdint>

#include "audio/jobs/JobTypes.h"

namespace Qel::Jobs {

// The test comes at the end of each pass: even a wait whose items are already done runs one queued job and asks
// the helper once. A null pointer item neither satisfies WaitOnAny nor holds up WaitOnAll. Count 0: WaitOnAny
// waits until the helper ends the wait, WaitOnAll returns after one pass.
void WaitOnAny(const JobInstanceHandle* pHandles, int count, WaitOnControlFunction pControl, void* pContext,
               int sleepMs);
void WaitOnAny(const JobInstanceHandle* const* ppHandles, int count, WaitOnControlFunction pControl, void* pContext,
               int sleepMs);
void WaitOnAny(const Job* pJobs, int count, WaitOnControlFunction pControl, void* pContext, int sleepMs);
void WaitOnAny(const Job* const* ppJobs, int count, WaitOnControlFunction pControl, void* pContext, int sleepMs);
void WaitOnAll(const JobInstanceHandle* pHandles, int count, WaitOnControlFunction pControl, void* pContext,
               int sleepMs);
void WaitOnAll(const JobInstanceHandle* const* ppHandles, int count, WaitOnControlFunction pControl, void* pContext,
               int sleepMs);
void WaitOnAll(const Job* pJobs, int count, WaitOnControlFunction pControl, void* pContext, int sleepMs);
void WaitOnAll(const Job* const* ppJobs, int count, WaitOnControlFunction pControl, void* pContext, int sleepMs);

namespace Detail {

// True to go on waiting. Asks the control function (none acts as kWaitOnControlYield; Stop ends the wait),
// sleeps sleepMs when it is 0 or more (0 yields), yields on kWaitOnControlYield, and ends the wait when more than
// 8.0 converted seconds have passed since start and a time-out callback declines to go on.
bool WaitOnYieldHelper(WaitOnControlFunction pControl, void* pContext, int sleepMs, uint64_t startTicks,
                       bool& bSkipTimeOut);
// Gives up the processor once; the argument is not used.
void ThreadYield(unsigned microseconds);

}  // namespace Detail
}  // namespace Qel::Jobs
