// Basic types of the job system.
#pragma once

#include <cstdint>

namespace Qel::Jobs {

class JobContext;
class JobScheduler;
class JobInstanceHandle;
class Job;
class EntryPoint;
class Event;
class SyncObject;
class SyncWaiter;
class AtomicAllocator;
struct JobMetrics;

namespace Detail {
struct JobInstance;
class JobSchedulerImpl;
class JobContextImpl;
}  // namespace Detail

// Lower values are more urgent; a job instance keeps 8 bits.
using JobPriority = int32_t;
// A job context may take a job from the priority queue only if its mask shares a bit with the job's; 63 allows
// all. A job instance keeps 8 bits.
using JobAffinity = uint32_t;
// There is one environment, 0: the local processor.
using JobEnvironment = int32_t;
// Job parameters are pointer-sized, so that a job can be handed the address of its data.
using JobParam = uintptr_t;

inline constexpr JobPriority kJobPriorityNormal = 128;
inline constexpr JobAffinity kJobAffinityAll = 63;
inline constexpr JobEnvironment kJobEnvironmentLocal = 0;

using LocalJobFunction = void (*)(JobParam, JobParam, JobParam, JobParam);
using LocalJobWithContextFunction = void (*)(JobContext&, JobParam, JobParam, JobParam, JobParam);
using ProfilingCallback = void (*)(const JobMetrics* metrics, int count, void* context);
using TimeOutCallback = bool (*)();
using SpuPrintCallback = void (*)(const char* text);

// The answer of a wait's control function.
enum WaitOnControl : int {
    kWaitOnControlStop = 0,      // end the wait
    kWaitOnControlContinue = 1,  // keep waiting
    kWaitOnControlYield = 2,     // keep waiting and give up the processor once more
};
using WaitOnControlFunction = WaitOnControl (*)(void* context);

// How a job context reacts when asked to run jobs with a wider affinity than its own.
enum JobAffinityErrorHandling : int32_t {
    kJobAffinityErrorIgnore = 0,
    kJobAffinityErrorWarn = 1,
    kJobAffinityErrorSilent = 2,
};

}  // namespace Qel::Jobs
