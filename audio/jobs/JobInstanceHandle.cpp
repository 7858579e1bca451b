/*
 * Ties a job's pooled record to the done-list sequence read when the handle was made, so that a
 * handle goes stale by itself once the record moves on to another job. Dependencies, events and
 * waits all rest on that pair: a dependency first adds a hold to the dependent job, then parks a
 * waiter on the other job's start or done list. When that list runs, or at once if the moment has
 * passed, the waiter releases the hold, and the last release makes the job ready. Dependencies are
 * therefore added before the job can become ready.
 */
#include "audio/jobs/JobInstanceHandle.h"

#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobInstance.h"
#include "audio/jobs/JobSchedulerImpl.h"
#include "audio/jobs/Wait.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs {

using Detail::JobInstance;

const SyncObject::TypeDescriptor JobInstanceHandle::sTypeDesc = {&JobInstanceHandle::AddWaiterImpl};

namespace {

// Without a waiter the moment cannot be awaited: the job system then acts as if it had passed, so that no job is
// left waiting for ever.
void ReportNoWaiter() {
    Qel::Log::Error("jobs: no memory for a waiter; a dependency or event is settled at once");
}

const EntryPoint& EnablerEntryPoint() {
    static const EntryPoint e = [] {
        EntryPoint p;
        p.SetAffinity(0);
        p.SetPriority(0);
        return p;
    }();
    return e;
}

}  // namespace

// The waiter is laid over the raw chunk with no constructor call, so each field that Handler reads
// has to be set here.
JobInstanceHandle::BarrierSyncWaiter* JobInstanceHandle::BarrierSyncWaiter::Make(SyncWaiter* pChunk,
                                                                                 JobInstance* pTarget, uint64_t id) {
    auto* w = static_cast<BarrierSyncWaiter*>(pChunk);
    w->SetCallback(&Handler, pTarget);
    w->mId = id;
    return w;
}

void JobInstanceHandle::BarrierSyncWaiter::Handler(void* pUserData, SyncWaiter* pWaiter, SyncObject*) {
    const uint64_t id = static_cast<BarrierSyncWaiter*>(pWaiter)->mId;
    static_cast<JobInstance*>(pUserData)->ReleaseHold(id);
}

JobInstanceHandle::EventSyncWaiter* JobInstanceHandle::EventSyncWaiter::Make(SyncWaiter* pChunk,
                                                                             Detail::JobSchedulerImpl* pScheduler,
                                                                             const Event& event) {
    auto* w = static_cast<EventSyncWaiter*>(pChunk);
    w->SetCallback(&Handler, nullptr);
    w->mpScheduler = pScheduler;
    w->mEvent = event;
    return w;
}

void JobInstanceHandle::EventSyncWaiter::Handler(void*, SyncWaiter* pWaiter, SyncObject*) {
    // The event is copied to the stack first, so running it does not read the waiter's chunk.
    const Event event = static_cast<EventSyncWaiter*>(pWaiter)->mEvent;
    event.Run();
}

static_assert(sizeof(JobInstanceHandle::EventSyncWaiter) <= kSyncWaiterChunkSize);
static_assert(sizeof(JobInstanceHandle::BarrierSyncWaiter) <= kSyncWaiterChunkSize);

// The generation must be read before the job can complete. JobContext::Add builds its handle
// before AddReady for this reason: with immediate dispatch the job may finish inside that call,
// and a later reading would belong to the record's next use.
JobInstanceHandle::JobInstanceHandle(JobInstance* pInstance)
    : SyncObject(&sTypeDesc), mpInstance(pInstance), mGeneration(pInstance ? pInstance->GetGeneration() : 0) {}

bool JobInstanceHandle::IsDone() const {
    // A null handle counts as done. A handle made at sequence 7 is done as soon as the list shows
    // any other value.
    return !mpInstance || mGeneration != mpInstance->mDoneList.GetSequence();
}

uint64_t JobInstanceHandle::GetId() const {
    // Both lists show the same sequence until the job starts. The start list then moves on, so the
    // id is given only before the code is first entered, and 0 afterwards.
    if (!mpInstance || mGeneration != mpInstance->mStartList.GetSequence()) return 0;
    return mpInstance->LoadId();
}

JobParam& JobInstanceHandle::GetParamRef(int index) const {
    // Needs a non-null instance and an index from 0 to 3. The reference points into the pooled
    // record, whose parameters are overwritten by a continuation or by the next job.
    return mpInstance->mParams[index];
}

JobScheduler* JobInstanceHandle::GetOwner() const {
    return mpInstance->mpScheduler->GetOwner();
}

void JobInstanceHandle::Enable() const {
    // The barrier count is not consulted here. A job with holds reaches the same AddReady through
    // its last ReleaseHold, so this call is for a job that has none.
    mpInstance->mpScheduler->AddReady(mpInstance);
}

Event JobInstanceHandle::AddBarrier() const {
    // The hold counts from now on, and only running the returned event gives it back.
    mpInstance->AddHolds(1);
    return Event(Event::kTypeReleaseBarrier, mpInstance, 0);
}

SyncWaiterList& JobInstanceHandle::ListOf(Event::When when) const {
    return when == Event::kWhenDone ? mpInstance->mDoneList : mpInstance->mStartList;
}

void JobInstanceHandle::AddEvent(const Event& event, Event::When when) const {
    if (!mpInstance) return;
    SyncWaiterList& list = ListOf(when);
    if (mGeneration != list.GetSequence()) {
        event.Run();
        return;
    }
    SyncWaiter* chunk = mpInstance->mpScheduler->AllocSyncWaiter();
    if (!chunk) {
        // No waiter to park the event on: run it now rather than lose it (the release it stands for still comes).
        ReportNoWaiter();
        event.Run();
        return;
    }
    SyncWaiter* w;
    // A barrier release gets its own waiter type so that the released job records this job's id as
    // its releaser.
    if (event.GetType() == Event::kTypeReleaseBarrier)
        w = BarrierSyncWaiter::Make(chunk, event.GetData<Event::ReleaseBarrierData>().mpInstance, mpInstance->LoadId());
    else
        w = EventSyncWaiter::Make(chunk, mpInstance->mpScheduler, event);
    // The job may pass the moment after the check above, so the list gets the generation too and
    // runs the waiter at once if it no longer matches.
    list.AddOrRunWaiter(w, mGeneration, const_cast<JobInstanceHandle*>(this));
}

// The caller has already added the hold. Each call leads to one release of it: by the parked
// waiter, at once if the moment has passed, or directly when no chunk is available.
void JobInstanceHandle::AddBarrierWaiter(JobInstance* pTarget, uint64_t id, const JobInstanceHandle& on,
                                         Event::When when) const {
    SyncWaiter* chunk = pTarget->mpScheduler->AllocSyncWaiter();
    if (!chunk) {
        ReportNoWaiter();
        pTarget->ReleaseHold(id);
        return;
    }
    on.ListOf(when).AddOrRunWaiter(BarrierSyncWaiter::Make(chunk, pTarget, id), on.mGeneration,
                                   const_cast<JobInstanceHandle*>(&on));
}

void JobInstanceHandle::DependsOn(JobInstanceHandle other, Event::When when) const {
    DependsOn(&other, when);
}

void JobInstanceHandle::DependsOn(const JobInstanceHandle* pOther, Event::When when) const {
    // No hold is taken here, so no release follows and this call does not make the job ready; the
    // array forms differ in this.
    if (!pOther->Valid()) return;
    // The hold comes before the waiter, which may run at once: a release from 0 would wrap to
    // 4294967295 and never be seen as the last one.
    mpInstance->AddHolds(1);
    AddBarrierWaiter(mpInstance, pOther->mpInstance->LoadId(), *pOther, when);
}

void JobInstanceHandle::DependsOn(JobContext& context) const {
    JobInstance* running = static_cast<Detail::JobContextImpl&>(context).GetCurrentInstance();
    mpInstance->AddHolds(1);
    SyncWaiter* chunk = mpInstance->mpScheduler->AllocSyncWaiter();
    if (!chunk) {
        ReportNoWaiter();
        mpInstance->ReleaseHold(0);
        return;
    }
    // Called from the running job's own code, so that job cannot have completed and a plain Add is
    // enough. The done list runs only after a dispatch without continuation, so the dependency
    // covers continuations as well.
    running->mDoneList.Add(BarrierSyncWaiter::Make(chunk, mpInstance, running->LoadId()));
}

void JobInstanceHandle::DependsOn(SyncObject* pObject) const {
    mpInstance->AddHolds(1);
    SyncWaiter* chunk = mpInstance->mpScheduler->AllocSyncWaiter();
    if (!chunk) {
        ReportNoWaiter();
        mpInstance->ReleaseHold(0);
        return;
    }
    pObject->AddWaiter(BarrierSyncWaiter::Make(chunk, mpInstance, 0));
}

void JobInstanceHandle::DependsOn(const JobInstanceHandle* pHandles, int count, Event::When when) const {
    if (count <= 0) return;
    // All holds are taken before any can be released. With three handles, the first already done,
    // the count goes from 3 to 2; adding them one by one would go from 0 to 1 to 0 and start the
    // job before the other two were looked at.
    mpInstance->AddHolds(static_cast<uint32_t>(count));
    const uint64_t ownId = mpInstance->LoadId();
    for (int i = 0; i < count; ++i) {
        if (!pHandles[i].Valid())
            mpInstance->ReleaseHold(ownId);
        else
            AddBarrierWaiter(mpInstance, ownId, pHandles[i], when);
    }
}

void JobInstanceHandle::DependsOn(const JobInstanceHandle* const* ppHandles, int count, Event::When when) const {
    if (count <= 0) return;
    mpInstance->AddHolds(static_cast<uint32_t>(count));
    const uint64_t ownId = mpInstance->LoadId();
    for (int i = 0; i < count; ++i) {
        // A null entry counts as settled and gives back its share of the holds.
        if (!ppHandles[i] || !ppHandles[i]->Valid())
            mpInstance->ReleaseHold(ownId);
        else
            AddBarrierWaiter(mpInstance, ownId, *ppHandles[i], when);
    }
}

void JobInstanceHandle::DependsOn(SyncObject* const* ppObjects, int count) const {
    if (count <= 0) return;
    mpInstance->AddHolds(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        SyncWaiter* chunk = mpInstance->mpScheduler->AllocSyncWaiter();
        if (!chunk) {
            ReportNoWaiter();
            // Only this object's hold is given back; the rest of the array is still waited for.
            mpInstance->ReleaseHold(0);
            continue;
        }
        ppObjects[i]->AddWaiter(BarrierSyncWaiter::Make(chunk, mpInstance, 0));
    }
}

// Returns true if a barrier waiter for this job is already parked on the chosen list, recognised
// by its callback and target. False covers both a newly added dependency and a job that is no
// longer valid.
bool JobInstanceHandle::UniqueDependsOn(JobInstanceHandle other, Event::When when) const {
    if (other.Valid()) {
        SyncWaiterList& list = other.ListOf(when);
        if (other.mGeneration == list.GetSequence()) {
            for (SyncWaiter* w = list.GetHead(); w; w = w->GetNext())
                if (w->GetCallback() == &BarrierSyncWaiter::Handler && w->GetUserData() == mpInstance) return true;
        }
    }
    DependsOn(&other, when);
    return false;
}

// Holds this job behind an empty one placed in the priority queue, and hands out the address of
// that entry's high key word with the value prepared for it. A null address means that no enabler
// was set up.
void JobInstanceHandle::GetEnabler(uint32_t*& address, uint32_t& value) const {
    Detail::JobSchedulerImpl* s = mpInstance->mpScheduler;
    const JobParam none[4] = {0, 0, 0, 0};
    JobInstance* enabler = s->Create(EnablerEntryPoint(), none);
    address = nullptr;
    value = 0;
    if (!enabler) return;
    mpInstance->AddHolds(1);
    SyncWaiter* chunk = s->AllocSyncWaiter();
    if (!chunk) {
        ReportNoWaiter();
        mpInstance->ReleaseHold(0);
        return;
    }
    // Attached before the enabler is queued, so its completion is certain to find the waiter.
    enabler->mDoneList.Add(BarrierSyncWaiter::Make(chunk, mpInstance, enabler->LoadId()));
    int index;
    while ((index = s->GetPriorityQueue().TryPushEnablableEntry(enabler)) < 0) Detail::ThreadYield(0);
    address = s->GetPriorityQueue().GetEntryRef(index).GetHiWordAddress();
    // The upper 24 bits stay those of the queued entry; only the low byte is replaced, by
    // kJobAffinityAll.
    value = (s->GetPriorityQueue().GetEntry(index).GetKeyWord() & ~0xFFu) | kJobAffinityAll;
}

void JobInstanceHandle::SleepOn() const {
    if (!mpInstance) return;
    mpInstance->mpScheduler->SleepOn(*this);
}

// Returning does not prove that the job is done, since the helper can end the wait first. With
// mbDeferred set, the waiting thread borrows a context and tries to run one queued job per pass,
// which may be any job, so a long one delays the next check.
void JobInstanceHandle::WaitOn(WaitOnControlFunction pControl, void* pContext, int sleepMs) const {
    if (!mpInstance) return;
    const uint64_t start = GetTicks();
    bool bContinue = true;
    bool bSkip = false;
    Detail::JobSchedulerImpl* s = mpInstance->mpScheduler;
    Detail::JobContextImpl* context = s->mbDeferred ? s->AllocJobContext() : nullptr;
    while (bContinue && !IsDone()) {
        if (context) context->RunOneJob();
        bContinue = Detail::WaitOnYieldHelper(pControl, pContext, sleepMs, start, bSkip);
    }
    if (context) s->FreeJobContext(context);
}

void JobInstanceHandle::AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter) {
    auto* h = static_cast<JobInstanceHandle*>(pObject);
    if (h->Valid())
        h->mpInstance->mDoneList.AddOrRunWaiter(pWaiter, h->mGeneration, h);
    else
        pWaiter->Run(pObject);
}

}  // namespace Qel::Jobs
