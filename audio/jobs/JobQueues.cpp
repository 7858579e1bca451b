/*
 * Holds ready jobs in two kinds of lock-free queue. The priority queue is an array of 16-byte
 * entries: a push publishes an instance with its key word in a free slot, and a pop scans for the
 * smallest sort key whose affinity fits and claims it by compare and swap. The normal queue is a
 * stack linked through the instances themselves. In both, a push makes the job visible before it
 * checks for waiters.
 */
#include "audio/jobs/JobQueues.h"

#include <cstddef>
#include <cstdio>

#include "audio/jobs/JobInstance.h"
#include "audio/jobs/Wait.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs::Detail {

namespace {
constexpr uintptr_t kElementLinkPosition = offsetof(PriorityJobQueue::IndexListElement, mLink);
}

// Each constructor hands its descriptor to SyncObject, so a waiter added through a plain
// SyncObject pointer can reach the AddWaiterImpl of the right class, which casts the pointer back.
const SyncObject::TypeDescriptor PriorityJobQueue::sTypeDesc = {&PriorityJobQueue::AddWaiterImpl};
const SyncObject::TypeDescriptor NormalJobQueue::sTypeDesc = {&NormalJobQueue::AddWaiterImpl};

PriorityJobQueue::Entry PriorityJobQueue::ConstructEntry(const JobInstance* pInstance) {
    // Sequence 5, priority 2 and affinity 3 give 0x00050203. GetSortKey masks this to 0x00050200,
    // so the lower sequence goes first and the lower priority number decides between equal
    // sequences.
    const uint32_t key =
        uint32_t(pInstance->mAffinity) | (uint32_t(pInstance->mPriority) << 8) | (uint32_t(pInstance->mSequence) << 16);
    return Entry(Word128{reinterpret_cast<uint64_t>(pInstance), key});
}

PriorityJobQueue::PriorityJobQueue()
    : SyncObject(&sTypeDesc),
      mEntryCount(0),
      mpEntries(nullptr),
      mPlainSlots(-1),
      mEnablableGroups(0),
      mpElements(nullptr),
      mYieldTimeUs(1),
      mpAllocator(nullptr) {
    mWaiters.Clear();
}

PriorityJobQueue::~PriorityJobQueue() {
    if (IsInitialized()) Destroy();
}

bool PriorityJobQueue::Initialize(int plainSlots, int enablableGroups, unsigned yieldTimeUs,
                                  Allocator::ICoreAllocator* pAllocator) {
    if (plainSlots < 0) plainSlots = 0;
    if (enablableGroups < 0) enablableGroups = 0;
    const int size = plainSlots + 16 * enablableGroups;
    mpAllocator = pAllocator;
    Allocator::ICoreAllocator& a = *pAllocator;
    // At least one element is requested even when there are no slots, so a null result means a
    // refusal and not a size of zero.
    mpEntries = static_cast<Atomic128*>(
        a.Alloc(size_t(size > 0 ? size : 1) * sizeof(Atomic128), "Qel::Jobs::PriorityJobQueue::Entry", 1, 128, 0));
    mpElements =
        static_cast<IndexListElement*>(a.Alloc(size_t(plainSlots > 0 ? plainSlots : 1) * sizeof(IndexListElement),
                                               "Qel::Jobs::PriorityJobQueue::IndexListElement", 1, 16, 0));
    if (!mpEntries || !mpElements) {
        Qel::Log::Error("jobs: no memory for a priority queue of %d slots", size);
        if (mpEntries) a.Free(mpEntries, 0);
        if (mpElements) a.Free(mpElements, 0);
        mpEntries = nullptr;
        mpElements = nullptr;
        mPlainSlots = -1;
        return false;
    }
    for (int i = 0; i < size; ++i) mpEntries[i].Clear();
    mPlainSlots = plainSlots;
    mEnablableGroups = enablableGroups;
    mEntryCount = 0;
    mFreeSlots.Clear();
    // The stack hands back the last element pushed, so with 128 plain slots the first job goes
    // into slot 127.
    for (int i = 0; i < plainSlots; ++i) {
        mpElements[i].mIndex = i;
        mpElements[i].mLink = 0;
        mFreeSlots.Push(&mpElements[i], kElementLinkPosition);
    }
    mYieldTimeUs = yieldTimeUs;
    return true;
}

// Instances still queued are neither run nor freed. The -1 keeps the destructor from destroying a
// second time, and the null mpEntries makes later pushes return -1 and pops return null.
void PriorityJobQueue::Destroy() {
    if (mpElements) mpAllocator->Free(mpElements, 0);
    if (mpEntries) mpAllocator->Free(mpEntries, 0);
    mpElements = nullptr;
    mpEntries = nullptr;
    mFreeSlots.Clear();
    mPlainSlots = -1;
}

int PriorityJobQueue::TryPushEntry(JobInstance* pInstance) {
    if (!mpEntries) return -1;
    auto* element = static_cast<IndexListElement*>(mFreeSlots.Pop(kElementLinkPosition));
    if (!element) {
        // No plain slot is free, so jobs are queued and due waiters can run; this instance is not
        // queued and stays with the caller.
        CheckWaiters();
        return -1;
    }
    const int index = element->GetIndex();
    const Entry entry = ConstructEntry(pInstance);
    Word128 seen = mpEntries[index].Load();
    // The slot is ours once its element is popped; the swap only publishes the entry.
    while (!mpEntries[index].CompareExchange(seen, entry.mWord)) {
    }
    mEntryCount.Increment();
    CheckWaiters();
    return index;
}

// Only the first slot of each group takes a job: with 4 plain slots and 2 groups, those are 4 and
// 20. They are not on the free stack; a null instance word alone marks them free, so one swap both
// claims the slot and publishes the entry. A lost swap moves on to the next group.
int PriorityJobQueue::TryPushEnablableEntry(JobInstance* pInstance) {
    if (!mpEntries) return -1;
    const Entry entry = ConstructEntry(pInstance);
    for (int g = 0; g < mEnablableGroups; ++g) {
        const int index = mPlainSlots + 16 * g;
        Word128 seen = mpEntries[index].Load();
        if (seen.lo != 0) continue;
        if (mpEntries[index].CompareExchange(seen, entry.mWord)) {
            mEntryCount.Increment();
            CheckWaiters();
            return index;
        }
    }
    return -1;
}

int FindHighestPriorityEntry(const Atomic128* pEntries, int plainSlots, int enablableGroups, uint8_t mask) {
    const int end = plainSlots + 16 * enablableGroups;
    int best = -1;
    uint32_t bestKey = 0;
    // With 4 plain slots and 2 groups this visits 0, 1, 2, 3, 4 and 20. The entries are read one
    // after another, not as a snapshot, so the result is only a candidate that a pop must still
    // claim.
    for (int i = 0; i < end; i += (i < plainSlots ? 1 : 16)) {
        const PriorityJobQueue::Entry e(pEntries[i].Load());
        if (!e.GetInstance() || (e.GetAffinity() & mask) == 0) continue;
        const uint32_t key = e.GetSortKey();
        if (best < 0 || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

JobInstance* PriorityJobQueue::TryPopEntry(JobAffinity mask) {
    return TryPopEntryImpl(static_cast<uint8_t>(mask));
}

JobInstance* PriorityJobQueue::TryPopEntryImpl(uint8_t mask) {
    if (!mpEntries || mEntryCount.GetValue() == 0) return nullptr;
    for (;;) {
        const int index = FindHighestPriorityEntry(mpEntries, mPlainSlots, mEnablableGroups, mask);
        if (index < 0) return nullptr;
        // The slot may have been emptied or refilled since the scan, so instance and affinity are
        // checked again on this copy.
        Word128 seen = mpEntries[index].Load();
        const Entry copy(seen);
        JobInstance* instance = copy.GetInstance();
        if (!instance) continue;
        if ((copy.GetAffinity() & mask) != 0) {
            // Comparing all 16 bytes makes the swap fail if the slot now holds the same instance
            // under another key. Only the instance word is cleared, which is what marks the slot
            // free.
            if (mpEntries[index].CompareExchange(seen, {0, copy.mWord.hi})) {
                // Written only once this thread has won the entry: before the swap a losing thread would
                // overwrite the affinity of an instance another thread is already running.
                instance->mAffinity = copy.GetAffinity();
                // Must follow the swap: once the index is on the stack, a push may take the slot
                // and overwrite what is there.
                if (index < mPlainSlots) mFreeSlots.Push(&mpElements[index], kElementLinkPosition);
                mEntryCount.Decrement();
                StoreLink(instance, kJobInstanceLinkPosition, 0);
                return instance;
            }
        }
        ThreadYield(mYieldTimeUs);
    }
}

bool PriorityJobQueue::CheckWaiters() {
    if (mWaiters.IsEmpty() || mEntryCount.GetValue() == 0) return false;
    mWaiters.Run(this);
    return true;
}

bool PriorityJobQueue::IsEmpty() {
    CheckWaiters();
    return mEntryCount.GetValue() == 0;
}

void PriorityJobQueue::AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter) {
    auto* q = static_cast<PriorityJobQueue*>(pObject);
    // Added before the check: the other way round, a job pushed in between would leave this waiter
    // unrun until something checked again.
    q->mWaiters.Add(pWaiter);
    q->CheckWaiters();
}

int PriorityJobQueue::GetNumInFlight() const {
    int n = 0;
    for (int i = 0; i < GetSize(); ++i)
        if (mpEntries[i].LoadLo() != 0) ++n;
    return n;
}

void PriorityJobQueue::Print() const {
    // Only the plain slots are listed, and the number in brackets is the sequence held in the
    // entry.
    int n = 0;
    for (int i = 0; i < mPlainSlots; ++i) {
        const Entry e(mpEntries[i].Load());
        const JobInstance* j = e.GetInstance();
        if (!j) continue;
        Qel::Log::Note("%3d 0x%016llx 0x%016llx 0x%016llx 0x%016llx 0x%016llx 0x%016llx [%d]", ++n,
                       static_cast<unsigned long long>(j->mId), static_cast<unsigned long long>(uintptr_t(j->mpCode)),
                       static_cast<unsigned long long>(j->mParams[0]), static_cast<unsigned long long>(j->mParams[1]),
                       static_cast<unsigned long long>(j->mParams[2]), static_cast<unsigned long long>(j->mParams[3]),
                       int(e.GetSequence()));
    }
}

NormalJobQueue::NormalJobQueue() : SyncObject(&sTypeDesc) {
    mWaiters.Clear();
}

void NormalJobQueue::Push(JobInstance* pInstance) {
    // From here on another thread may pop and run the instance, so it is not touched again.
    mJobs.Push(pInstance, kJobInstanceLinkPosition);
    CheckWaiters();
}

JobInstance* NormalJobQueue::Pop() {
    return static_cast<JobInstance*>(mJobs.Pop(kJobInstanceLinkPosition));
}

bool NormalJobQueue::CheckWaiters() {
    if (mWaiters.IsEmpty() || mJobs.IsEmpty()) return false;
    mWaiters.Run(this);
    return true;
}

bool NormalJobQueue::IsEmpty() {
    CheckWaiters();
    return mJobs.IsEmpty();
}

void NormalJobQueue::AddWaiterImpl(SyncObject* pObject, SyncWaiter* pWaiter) {
    auto* q = static_cast<NormalJobQueue*>(pObject);
    q->mWaiters.Add(pWaiter);
    q->CheckWaiters();
}

void NormalJobQueue::Print() const {
    // Follows the links from the top, so the newest job is printed first.
    int n = 0;
    for (auto* j = static_cast<const JobInstance*>(mJobs.GetTop()); j;
         j = reinterpret_cast<const JobInstance*>(LoadLink(j, kJobInstanceLinkPosition))) {
        Qel::Log::Note("%3d 0x%016llx 0x%016llx 0x%016llx 0x%016llx 0x%016llx 0x%016llx", ++n,
                       static_cast<unsigned long long>(j->mId), static_cast<unsigned long long>(uintptr_t(j->mpCode)),
                       static_cast<unsigned long long>(j->mParams[0]), static_cast<unsigned long long>(j->mParams[1]),
                       static_cast<unsigned long long>(j->mParams[2]), static_cast<unsigned long long>(j->mParams[3]));
    }
}

}  // namespace Qel::Jobs::Detail
