#include "audio/jobs/JobInstance.h"

#include <csignal>
#include <cstring>

#include "audio/jobs/EntryPoint.h"
#include "audio/jobs/JobSchedulerImpl.h"

namespace Qel::Jobs::Detail {

void JobInstance::Init(JobSchedulerImpl* pScheduler, const EntryPoint& entryPoint, const JobParam params[4]) {
    // Written only when it changes (never, for a pool's records after their first use), so that threads holding
    // old handles may read it while the record is set up again.
    if (mpScheduler != pScheduler) mpScheduler = pScheduler;
    SetBarrierCount(0);
    Bind(entryPoint, params);
}

void JobInstance::SetPriorityProperties(const EntryPoint& entryPoint) {
    mPriority = static_cast<uint8_t>(entryPoint.GetPriority());
    mAffinity = static_cast<uint8_t>(entryPoint.GetAffinity());
    mSequence = static_cast<uint16_t>(mpScheduler->NextSequence());
}

void JobInstance::Bind(const EntryPoint& entryPoint, const JobParam params[4]) {
    // The name lies on a line of the record of its own, which the thread that runs the job only reads: a pool's
    // records are mostly bound to the same entry points again, and an unchanged name leaves that line shared in
    // both caches instead of moving it between them with every job.
    if (const char* name = entryPoint.GetName(); mpName != name) mpName = name;
    SetPriorityProperties(entryPoint);
    mpCode = entryPoint.GetLocalJob();
    uint32_t flags = entryPoint.WantsContext() ? kFlagWantsContext : 0u;
    if (entryPoint.GetBreakOnEntry()) flags |= kFlagBreakOnEntry;
    if (entryPoint.IsHighPriorityJob()) flags |= kFlagHighPriority;
    if (entryPoint.IsLowPriorityJob()) flags |= kFlagLowPriority;
    mFlags = flags;
    for (int i = 0; i < 4; ++i) mParams[i] = params[i];
}

void JobInstance::Run(JobContext& context) {
    if (mDoneList.GetSequence() == mStartList.GetSequence()) mStartList.Run(nullptr);
    if (mFlags & kFlagBreakOnEntry) std::raise(SIGTRAP);
    if (!mpCode) return;
    if (mFlags & kFlagWantsContext) {
        reinterpret_cast<LocalJobWithContextFunction>(const_cast<void*>(mpCode))(context, mParams[0], mParams[1],
                                                                                 mParams[2], mParams[3]);
    } else {
        reinterpret_cast<LocalJobFunction>(const_cast<void*>(mpCode))(mParams[0], mParams[1], mParams[2], mParams[3]);
    }
}

void JobInstance::GetEntryPoint(EntryPoint* pOut) const {
    pOut->SetAffinity(mAffinity);
    pOut->SetBreakOnEntry((mFlags & kFlagBreakOnEntry) != 0);
    if (mFlags & kFlagWantsContext)
        pOut->SetCode(reinterpret_cast<LocalJobWithContextFunction>(const_cast<void*>(mpCode)));
    else
        pOut->SetCode(reinterpret_cast<LocalJobFunction>(const_cast<void*>(mpCode)));
    pOut->SetKernelSwap((mFlags & kFlagKernelSwap) != 0);
    pOut->SetName(mpName);
    pOut->SetPriority(mPriority);
}

void JobInstance::ReleaseHold(uint64_t releasedById) {
    if (RemoveHold() != 0) return;
    mReleasedById = releasedById;
    mpScheduler->AddReady(this);
}

}  // namespace Qel::Jobs::Detail
