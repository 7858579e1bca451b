/*
 * Runs a scheduler's worker threads, the sleep of an idle one and the signals that start and end
 * it. Start gives a thread slot its context and launches the thread, Run works in that context
 * until the end request is set, and WaitForEnd joins the thread and frees the slot for another
 * Start. The two sync objects change their state before they run their waiters, while adding a
 * waiter comes before testing the state, so a signal that falls in between is not lost.
 */
#include "audio/jobs/JobThread.h"

#include "audio/jobs/JobContext.h"
#include "audio/jobs/JobSchedulerImpl.h"

namespace Qel::Jobs::Detail {

const SyncObject::TypeDescriptor SyncEvent::sTypeDesc = {&SyncEvent::AddWaiterImpl};
const SyncObject::TypeDescriptor TerminationBarrier::sTypeDesc = {&TerminationBarrier::AddWaiterImpl};

void SystemEvent::Reset() {
    mMutex.Lock();
    mbPosted = false;
    mMutex.Unlock();
}

// The flag decides, not the wake-up: after an earlier Post this returns at once, and a wake-up
// without a Post waits on. The deadline is fixed once, so repeated wake-ups do not stretch the
// time-out.
void SystemEvent::Wait(unsigned timeoutMs) {
    const Thread::ThreadTime deadline = Thread::GetThreadTime() + static_cast<long long>(timeoutMs);
    mMutex.Lock();
    while (!mbPosted) {
        if (mCondition.Wait(&mMutex, deadline) != 0) break;
    }
    mMutex.Unlock();
}

void SystemEvent::Post() {
    mMutex.Lock();
    mbPosted = true;
    mCondition.Signal(true);
    mMutex.Unlock();
}

SyncEvent::SyncEvent() : SyncObject(&sTypeDesc), mbState(false) {
    mWaiters.Clear();
}

void SyncEvent::Set() {
    if (GetState()) return;
    __atomic_store_n(&mbState, true, __ATOMIC_RELEASE);
    mWaiters.Run(this);
}

void SyncEvent::Reset() {
    if (GetState()) __atomic_store_n(&mbState, false, __ATOMIC_RELEASE);
}

void SyncEvent::AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter) {
    auto* e = static_cast<SyncEvent*>(pObject);
    e->mWaiters.Add(pWaiter);
    // A Set that emptied the list just before the add has already stored the flag, so this test
    // finds it and runs the waiter on the adding thread.
    if (e->GetState()) e->mWaiters.Run(e);
}

TerminationBarrier::TerminationBarrier(unsigned initialCount) : SyncObject(&sTypeDesc), mActiveCount(initialCount) {
    mWaiters.Clear();
}

void TerminationBarrier::SetActive(bool bActive) {
    if (bActive) {
        mActiveCount.Increment();
    } else if (mActiveCount.Decrement() == 0) {
        mWaiters.Run(this);
    }
}

void TerminationBarrier::CheckWaiters() {
    if (IsTerminated()) mWaiters.Run(this);
}

void TerminationBarrier::AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter) {
    auto* b = static_cast<TerminationBarrier*>(pObject);
    b->mWaiters.Add(pWaiter);
    if (b->IsTerminated()) b->mWaiters.Run(b);
}

LocalJobThread::LocalJobThread() : mbInUse(false), mpImpl(nullptr), mpContext(nullptr) {}

LocalJobThread::~LocalJobThread() {
    if (mpContext && mpImpl) {
        mpImpl->FreeJobContext(mpContext);
        mpContext = nullptr;
        mpImpl = nullptr;
    }
}

bool LocalJobThread::Start(const JobThreadParameters& parameters, JobSchedulerImpl* pImpl) {
    mParameters = parameters;
    mpImpl = pImpl;
    // A slot started again keeps the context it had: contexts return to the pool only with the thread object.
    if (!mpContext) mpContext = pImpl->AllocJobContext();
    if (!mpContext) return false;
    mpContext->SetSystemEvent(&mSystemEvent);
    // A slot used before still has both events set from its last run. They are cleared before
    // Begin because the new thread may use them at once.
    mStarted.Reset();
    mEndRequest.Reset();
    Thread::ThreadParameters tp;
    tp.mnStackSize = parameters.mStackSize;
    tp.mnPriority = parameters.mThreadPriority;
    tp.mnProcessor = parameters.mProcessor;
    tp.mpName = parameters.mpName;
    mbInUse = true;
    if (mThread.Begin(this, nullptr, &tp, Thread::Thread::GetGlobalRunnableClassUserWrapper()) ==
        Thread::kThreadIdInvalid) {
        // RequestEnd and WaitForEnd now pass over the slot; its context stays for the next Start
        // or the destructor.
        mbInUse = false;
        return false;
    }
    return true;
}

int LocalJobThread::Run(void*) {
    mStarted.Set();
    mpContext->SetAffinity(mParameters.mAffinity);
    mpContext->RunUntil(&mEndRequest);
    return 0;
}

void LocalJobThread::WaitForStart() {
    if (!mStarted.GetState()) mpImpl->SleepOn(&mStarted);
}

void LocalJobThread::RequestEnd() {
    if (mbInUse) mEndRequest.Set();
}

void LocalJobThread::WaitForEnd() {
    if (!mbInUse) return;
    mThread.WaitForEnd(Thread::kTimeoutNone);
    mbInUse = false;
}

void LocalJobThread::WakeUp() {
    if (mpContext) mpContext->WakeUp();
}

void LocalJobThread::FlushMetrics() {
    if (mpContext) mpContext->FlushMetrics();
}

const char* LocalJobThread::GetContextCurrentInstanceName() const {
    return mpContext ? mpContext->GetCurrentInstanceName() : nullptr;
}

}  // namespace Qel::Jobs::Detail
