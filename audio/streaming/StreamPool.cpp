/*
 * Lends a fixed set of streams that share one memory block with the pool object, their descriptors
 * and their buffers. A use count per descriptor decides when a stream is free again, and
 * mFreeCount follows the in-use marks. A nonzero mFlags closes the pool to new requests while a
 * kill or release is under way. That work passes from the queued command to a timer, which either
 * reopens the pool or destroys it.
 */
#include "audio/streaming/StreamPool.h"

#include <cfloat>
#include <mutex>
#include <new>

#include "audio/core/Command.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/filesys/Stream.h"

namespace Qel::Audio::Core {

namespace {

using vx::core::filesys::Stream;

// Every pool, the most recent first. Pools are made and found from several threads.
ListDStack sInstanceList;
std::mutex sInstanceListMutex;

// The cast holds because the list contains nothing but Link nodes, whose mpPool is set before they
// are pushed.
StreamPool* FromLink(ListDNode* n) {
    return static_cast<StreamPool::Link*>(n)->mpPool;
}

}  // namespace

StreamPool* StreamPool::CreateInstance(uint32_t id, unsigned streamCount, unsigned bufferSize, unsigned extraRequests,
                                       System* system, Allocator::ICoreAllocator* allocator, unsigned readSize) {
    if (!system || streamCount == 0) return nullptr;
    size_t size = 0;
    // These sizes and alignments must match the LinearAlloc calls below, in the same order, or the
    // carved pieces would overrun the block.
    LinearAllocAddSize(size, sizeof(StreamPool), 16);
    LinearAllocAddSize(size, sizeof(StreamDesc) * streamCount, 8);
    LinearAllocAddSize(size, size_t(bufferSize) * streamCount, 16);
    StreamPool* p = nullptr;
    system->New2(p, "Qel::Audio::Core::StreamPool", size, 16, allocator);
    if (!p) return nullptr;
    char* cursor = reinterpret_cast<char*>(p);
    StreamPool* self;
    LinearAlloc(self, cursor, sizeof(StreamPool), 16);
    LinearAlloc(p->mpStreams, cursor, sizeof(StreamDesc) * streamCount, 8);
    unsigned char* buffers;
    LinearAlloc(buffers, cursor, size_t(bufferSize) * streamCount, 16);
    p->mpAllocator = allocator;
    p->mpSystem = system;
    p->mStreamCount = streamCount;
    p->mFreeCount = streamCount;
    p->mId = id;
    p->mFlags = 0;
    for (unsigned i = 0; i < streamCount; ++i) {
        StreamDesc* d = new (&p->mpStreams[i]) StreamDesc();
        // Buffers lie back to back: with a bufferSize of 65536, stream 2 starts 131072 bytes in.
        d->mpStream = Stream::Create(static_cast<int>(extraRequests + 3), buffers + size_t(i) * bufferSize,
                                     static_cast<int>(bufferSize), static_cast<int>(readSize), nullptr, nullptr, 1);
        if (!d->mpStream) {
            // Nothing half-made stays: the streams made so far go with the block.
            for (unsigned j = 0; j < i; ++j) p->mpStreams[j].mpStream->Destroy();
            system->Delete(p, allocator);
            return nullptr;
        }
    }
    p->mLink.mpPool = p;
    // Listing the pool comes last, so GetInstance on another thread cannot find one that is half
    // built.
    std::lock_guard<std::mutex> lock(sInstanceListMutex);
    sInstanceList.Push(&p->mLink);
    return p;
}

// The lock covers the search and no reference is taken, so the caller depends on the pool not
// being released while it uses the result.
StreamPool* StreamPool::GetInstance(uint32_t id) {
    std::lock_guard<std::mutex> lock(sInstanceListMutex);
    for (ListDNode* n = sInstanceList.GetHead(); n; n = n->GetNext())
        if (FromLink(n)->mId == id) return FromLink(n);
    return nullptr;
}

// Expects a free descriptor with a use count of 0, since the count is raised, not set. The time
// stored here settles later ties between holders of equal priority.
StreamPool::StreamDesc* StreamPool::AllocateStream(StreamDesc* d, float priority, LostStreamCallback lost, void* user) {
    d->mbInUse = 1;
    ++d->mUseCount;
    d->mPriority = priority;
    d->mpLost = lost;
    d->mpUser = user;
    d->mAcquisitionTime = mpSystem->GetTime();
    --mFreeCount;
    return d;
}

StreamPool::StreamDesc* StreamPool::AcquireStream(float priority, LostStreamCallback lost, void* user) {
    if (mFlags != 0) return nullptr;
    // A user that already holds a stream shares it and must release once per acquire; its priority
    // and callback stay as first given. A null user skips this and gets a stream of its own.
    if (user) {
        for (unsigned i = 0; i < mStreamCount; ++i) {
            StreamDesc& d = mpStreams[i];
            if (d.mbInUse && d.mpUser == user) {
                ++d.mUseCount;
                return &d;
            }
        }
    }
    for (unsigned i = 0; i < mStreamCount; ++i)
        if (!mpStreams[i].mbInUse) return AllocateStream(&mpStreams[i], priority, lost, user);
    // Finds the lowest priority, then the earliest acquisition. For a request of 50 against
    // holders of 30 (time 2.0), 30 (time 1.0) and 70, the second is chosen. A holder equal to the
    // request can become candidate too, but the test after the loop turns it down.
    StreamDesc* candidate = nullptr;
    float lowest = priority;
    double earliest = DBL_MAX;
    for (unsigned i = 0; i < mStreamCount; ++i) {
        StreamDesc& d = mpStreams[i];
        if (d.mPriority < lowest || (d.mPriority == lowest && d.mAcquisitionTime < earliest)) {
            candidate = &d;
            lowest = d.mPriority;
            earliest = d.mAcquisitionTime;
        }
    }
    if (!candidate || !(candidate->mPriority < priority) || !(candidate->mPriority < kUnstealablePriority))
        return nullptr;
    // The holder gives back every use it has before the stream changes hands.
    if (candidate->mpLost) candidate->mpLost(candidate->mpUser);
    // If the callback released the stream, ReleaseStream has already raised mFreeCount; doing it
    // here just for a stream still in use keeps the count right, as AllocateStream lowers it
    // again.
    if (candidate->mbInUse) {
        // A holder that kept its use loses it here: the stream is stopped for the new holder.
        candidate->mUseCount = 0;
        candidate->mbInUse = 0;
        candidate->mpStream->Kill();
        ++mFreeCount;
    }
    return AllocateStream(candidate, priority, lost, user);
}

// Null, free and already released descriptors are ignored. The last use kills the stream's work
// but keeps the stream object for the next holder.
void StreamPool::ReleaseStream(StreamDesc* d) {
    if (!d || !d->mbInUse || d->mUseCount == 0) return;
    if (--d->mUseCount != 0) return;
    d->mpStream->Kill();
    d->mbInUse = 0;
    ++mFreeCount;
}

void StreamPool::SetStreamPriority(StreamDesc* d, float priority) {
    if (d) d->mPriority = priority;
}

void StreamPool::QueueReleaseCommand() {
    mpSystem->SetHandler(&ReleaseHandler, this);
}

void StreamPool::Kill() {
    if (mFlags & kKillRequested) return;
    mFlags |= kKillRequested;
    QueueReleaseCommand();
}

// After a Kill no second command is queued: the flag set here makes the pending timer destroy the
// pool instead of reopening it.
void StreamPool::Release() {
    if (mFlags & kReleaseRequested) return;
    const bool queued = (mFlags & kKillRequested) != 0;
    mFlags |= kReleaseRequested;
    if (!queued) QueueReleaseCommand();
}

uint32_t StreamPool::ReleaseHandler(void* command) {
    StreamPool* p;
    CommandHeader* c;
    System::HandlerGetThis(command, p, c);
    // A Kill after a Release queues a second command; this stops it from telling the holders and
    // adding the timer again.
    if (p->mFlags & kCommandRun) return sizeof(CommandHeader);
    for (unsigned i = 0; i < p->mStreamCount; ++i) {
        StreamDesc& d = p->mpStreams[i];
        if (d.mbInUse && d.mpLost) d.mpLost(d.mpUser);
    }
    p->mpSystem->GetTimerManager().AddTimer(&p->mTimer, &TimerCallback, p, "StreamPool Release",
                                            kTimerStagePostCommands, kTimerHidden);
    p->mpSystem->AddRef();
    p->mFlags |= kCommandRun;
    return sizeof(CommandHeader);
}

void StreamPool::TimerCallback(void* pool, float) {
    auto* p = static_cast<StreamPool*>(pool);
    // Leaves the timer in place until no stream has work left, so the wait may span many calls.
    for (unsigned i = 0; i < p->mStreamCount; ++i)
        if (p->mpStreams[i].mpStream->GetState() != Stream::kIdle) return;
    // Kept in a local because the pool's memory is gone before the last calls on the System.
    System* system = p->mpSystem;
    if (p->mFlags & kReleaseRequested) {
        for (unsigned i = 0; i < p->mStreamCount; ++i) p->mpStreams[i].mpStream->Destroy();
        {
            std::lock_guard<std::mutex> lock(sInstanceListMutex);
            sInstanceList.Remove(&p->mLink);
        }
        // The timer handle lies inside the pool, so it is removed before the block is deleted.
        // DecRef comes last, as it may drop the reference that keeps the System alive.
        system->GetTimerManager().RemoveTimer(&p->mTimer);
        Allocator::ICoreAllocator* allocator = p->mpAllocator;
        system->Delete(p, allocator);
        system->DecRef();
        return;
    }
    for (unsigned i = 0; i < p->mStreamCount; ++i) p->mpStreams[i].mpStream->CloseFileHandle();
    // Clearing the flags lets AcquireStream lend again and makes IsKillComplete true.
    p->mFlags = 0;
    system->GetTimerManager().RemoveTimer(&p->mTimer);
    system->DecRef();
}

}  // namespace Qel::Audio::Core
