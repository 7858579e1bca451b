/*
 * Lends a fixed array of stream slots by priority and keeps the live pools in one list searched by
 * id. CreateInstance links a pool and takes a System reference, and Release undoes both. A handle
 * is the address of a slot, so the calls that take one check it with Owns and ignore a slot of
 * another pool or one that is not lent.
 */
#include "audio/decoders/StreamPool.h"

#include "audio/core/System.h"

namespace Qel::Audio::Core {

namespace {

ListDStack gInstanceList;

// The cast holds only while mLink stays the first member, at offset 0.
StreamPool* FromLink(ListDNode* n) {
    return reinterpret_cast<StreamPool*>(n);
}

}  // namespace

StreamPool* StreamPool::CreateInstance(uint32_t id, unsigned streamCount, System* system) {
    if (!system || streamCount == 0 || streamCount > kMaxStreams || GetInstance(id)) return nullptr;
    StreamPool* p = nullptr;
    system->New2(p, "Qel::Audio::Core::StreamPool", 0, 16);
    if (!p) return nullptr;
    p->mpSystem = system;
    p->mId = id;
    p->mStreamCount = streamCount;
    p->mFreeCount = streamCount;
    gInstanceList.Push(&p->mLink);
    system->AddRef();
    return p;
}

StreamPool* StreamPool::GetInstance(uint32_t id) {
    for (ListDNode* n = gInstanceList.GetHead(); n; n = n->GetNext())
        if (FromLink(n)->mId == id) return FromLink(n);
    return nullptr;
}

void StreamPool::Release() {
    for (unsigned i = 0; i < mStreamCount; ++i) {
        StreamDesc& s = mStreams[i];
        if (s.mbInUse && s.mpLost) s.mpLost(s.mpContext);
        s.mbInUse = false;
    }
    gInstanceList.Remove(&mLink);
    // Copied out because Delete ends this object; the reference is dropped last so that the System
    // outlives the memory it frees.
    System* system = mpSystem;
    system->Delete(this);
    system->DecRef();
}

StreamPool::StreamHandle StreamPool::AcquireStream(int32_t priority, LostCallback lost, void* context) {
    StreamDesc* chosen = nullptr;
    for (unsigned i = 0; i < mStreamCount && !chosen; ++i)
        if (!mStreams[i].mbInUse) chosen = &mStreams[i];
    if (!chosen) {
        // Both comparisons are strict: with holders at 3, 1 and 1, a request at 2 takes the first
        // holder at 1, while a request at 1 gets null.
        for (unsigned i = 0; i < mStreamCount; ++i)
            if (mStreams[i].mPriority < priority && (!chosen || mStreams[i].mPriority < chosen->mPriority))
                chosen = &mStreams[i];
        if (!chosen) return nullptr;
        // The holder learns of the loss before the stream changes hands, so it stops reading first.
        if (chosen->mpLost) chosen->mpLost(chosen->mpContext);
    } else {
        // A stream taken from a holder was already counted as lent, so only an idle slot lowers
        // the count.
        --mFreeCount;
    }
    chosen->mbInUse = true;
    chosen->mPriority = priority;
    chosen->mpLost = lost;
    chosen->mpContext = context;
    ++chosen->mUseCount;
    return chosen;
}

bool StreamPool::Owns(StreamHandle handle) const {
    return handle >= mStreams && handle < mStreams + mStreamCount && handle->mbInUse;
}

void* StreamPool::GetRwCoreStream(StreamHandle handle) const {
    return Owns(handle) ? handle->mpStream : nullptr;
}

void StreamPool::SetStreamPriority(StreamHandle handle, int32_t priority) {
    if (Owns(handle)) handle->mPriority = priority;
}

void StreamPool::ReleaseStream(StreamHandle handle) {
    if (!Owns(handle)) return;
    handle->mbInUse = false;
    handle->mpLost = nullptr;
    handle->mpContext = nullptr;
    handle->mPriority = 0;
    ++mFreeCount;
}

}  // namespace Qel::Audio::Core
