// What a job runs: a name (at most 15 characters), a priority, an affinity mask, a few switches and the entry
// function. Owners keep their entry points and pass them each time a job is created; the instance copies what it
// needs and keeps a pointer to the name, which must therefore stay in place while an instance bound to it lives.
#pragma once

#include "audio/jobs/JobTypes.h"

namespace Qel::Jobs {

class EntryPoint {
public:
    EntryPoint();
    explicit EntryPoint(int code);
    EntryPoint(JobEnvironment environment, const void* code, int size);
    explicit EntryPoint(LocalJobWithContextFunction code);
    explicit EntryPoint(LocalJobFunction code);
    EntryPoint(const char* name, LocalJobWithContextFunction code);
    EntryPoint(const char* name, LocalJobFunction code);
    EntryPoint(const char* name, JobEnvironment environment, const void* code, int size);

    // Environments other than 0 leave the code unchanged; the size is not used.
    void SetCode(JobEnvironment environment, const void* code, int size);
    void SetCode(LocalJobWithContextFunction code);
    void SetCode(LocalJobFunction code);
    void SetCode(int code);

    // Keeps at most 15 characters; null empties the name.
    void SetName(const char* name);
    const char* GetName() const { return mName; }

    void SetPriority(JobPriority priority) { mPriority = priority; }
    JobPriority GetPriority() const { return mPriority; }
    void SetAffinity(JobAffinity affinity) { mAffinity = affinity; }
    JobAffinity GetAffinity() const { return mAffinity; }
    void SetBreakOnEntry(bool b) { mbBreakOnEntry = b; }
    bool GetBreakOnEntry() const { return mbBreakOnEntry; }
    bool WantsContext() const { return mbWantsContext; }
    // Both give the code word; WantsContext tells its form.
    const void* GetLocalJob() const { return mpCode; }
    const void* GetLocalJobWithContext() const { return mpCode; }

    // High: affinity other than 63, or priority 127 or less. Low: affinity 63 and priority 129 or more.
    bool IsHighPriorityJob() const { return mAffinity != kJobAffinityAll || mPriority <= 127; }
    bool IsLowPriorityJob() const { return mAffinity == kJobAffinityAll && mPriority >= 129; }

    // Accepted and not stored: there is one environment, and sleeping on a job is always allowed.
    void SetKernelSwap(bool) {}
    void SetEnvironment(JobEnvironment) {}
    JobEnvironment GetEnvironment() const { return kJobEnvironmentLocal; }
    void SetAllowSleepOn(bool) {}
    bool GetAllowSleepOn() const { return true; }

private:
    void SetDefaults();

    char mName[16];
    JobPriority mPriority;
    JobAffinity mAffinity;
    bool mbBreakOnEntry;
    bool mbWantsContext;
    const void* mpCode;
};

}  // namespace Qel::Jobs
