/*
 * Lets audio blocks be pinned for use while a replacement block waits to be swapped in. Pin count,
 * flags and generation share one register, changed by compare-and-set loops, so a count and its
 * flags change together. SetPending offers a block, the last Unpin or a direct DoSwap installs it,
 * and ClearPending then collects the old one. BufferManager adds a gate between clients and
 * defragmentation, and a wait for a running copy.
 */
#include "audio/core/BufferReference.h"

namespace Qel::Audio::Core {

void BufferReference::Init(BufferManager* manager) {
    mRefCount.store(0);
    mpManager = manager;
    Clear();
}

void BufferReference::Clear() {
    mBuffer.store(nullptr);
    mPending.store(nullptr);
    mPinRegister.store(kCleared);
    mDesc = BufferDesc();
}

void* BufferReference::Pin(BufferHandle* handle) {
    uint32_t updated;
    for (;;) {
        const uint32_t r = mPinRegister.load();
        if (r & kBusy) continue;
        if (r & kCopyInProgress) {
            if (mpManager) mpManager->WaitOnCopy(this);
            continue;
        }
        // A pin on a writable buffer marks it dirty in the same step, as the holder may write;
        // DoSwap then refuses until ClearDirty.
        updated = (r + 1) | ((r & kWritable) ? kDirty : 0u);
        if (SetPinRegisterConditional(updated, r)) break;
    }
    void* block = mBuffer.load();
    const uint16_t generation = static_cast<uint16_t>(GenerationOf(updated));
    // Two swaps can bring the same block back, so the address alone does not show a change; the
    // generation does.
    if (handle && (handle->GetBuffer() != block || handle->GetGeneration() != generation))
        handle->Refresh(block, generation);
    return block;
}

void BufferReference::Unpin() {
    uint32_t r;
    uint32_t updated;
    do {
        r = mPinRegister.load();
        // The mask keeps the borrow out of the flag bits. Each call needs its own earlier Pin,
        // since a count of 0 would wrap to the full mask.
        updated = (r & ~kPinCountMask) | (((r & kPinCountMask) - 1u) & kPinCountMask);
    } while (!SetPinRegisterConditional(updated, r));
    if ((updated & kPinCountMask) != 0) return;
    if (r & kSwapPending) DoSwap();
    if ((r & kWakeRequested) && mpManager) mpManager->WakeOnUnpinned(this);
}

int BufferReference::DoSwap() {
    const uint32_t r = mPinRegister.load();
    if ((r & kPinCountMask) != 0 || !(r & kSwapPending) || (r & kDirty) || (r & kBusy)) return -1;
    if (!SetPinRegisterConditional(r | kBusy, r)) return -1;
    void* replacement = mPending.load();
    // The old block goes to mPending for ClearPending to take. kBusy makes Pin spin meanwhile, so
    // no new pin sees the new block with the old generation.
    mPending.store(mBuffer.exchange(replacement));
    for (;;) {
        const uint32_t now = mPinRegister.load();
        const uint32_t generation = ((GenerationOf(now) + 1u) & 0x3FFu) << kGenerationShift;
        const uint32_t updated = (now & ~(kBusy | kSwapPending | kGenerationMask)) | generation;
        if (SetPinRegisterConditional(updated, now)) return 0;
    }
}

int BufferReference::SetPending(void* p) {
    // Stored before the flag is set, so a DoSwap that sees kSwapPending finds the block.
    mPending.store(p);
    for (;;) {
        const uint32_t r = mPinRegister.load();
        if ((r & kDirty) || ((r & kWritable) && (r & kPinCountMask) != 0)) break;
        if (SetPinRegisterConditional(r | kSwapPending, r)) return 0;
    }
    mPending.store(nullptr);
    return -1;
}

bool BufferReference::IsPendingComplete() const {
    const uint32_t r = mPinRegister.load();
    return !(r & kSwapPending) || (r & kDirty);
}

int BufferReference::ClearPending(void** out) {
    uint32_t r;
    for (;;) {
        r = mPinRegister.load();
        if (r & kBusy) continue;
        if (SetPinRegisterConditional(r | kBusy, r)) break;
    }
    void* taken = mPending.exchange(nullptr);
    for (;;) {
        const uint32_t now = mPinRegister.load();
        if (SetPinRegisterConditional(now & ~(kBusy | kSwapPending), now)) break;
    }
    *out = taken;
    // -1 means the swap had not happened and the block taken is the unused replacement; 0 means it
    // is the block swapped out, or null.
    return (r & kSwapPending) ? -1 : 0;
}

void BufferReference::SetReadOnly() {
    for (;;) {
        const uint32_t r = mPinRegister.load();
        if (!(r & kWritable)) return;
        if (SetPinRegisterConditional((r & ~kWritable) | kDirty, r)) return;
    }
}

void BufferReference::SetWritable() {
    for (;;) {
        const uint32_t r = mPinRegister.load();
        if ((r & ~kWritable) != 0) return;
        if (SetPinRegisterConditional(r | kWritable | kDirty, r)) return;
    }
}

int BufferReference::ClearDirty() {
    for (;;) {
        const uint32_t r = mPinRegister.load();
        if ((r & kPinCountMask) != 0 && (r & kWritable)) return -1;
        if (!(r & kDirty)) return 0;
        if (SetPinRegisterConditional(r & ~kDirty, r)) return 0;
    }
}

BufferManager::BufferManager() = default;

void BufferManager::PinAllBuffers() {
    mMutex.Lock();
    // Counted before the wait, so a client held up by one defragmentation keeps the next from
    // starting until it has unpinned.
    ++mClients;
    while (mbDefragmenting) mResume.Wait(&mMutex);
    mMutex.Unlock();
}

void BufferManager::UnpinAllBuffers() {
    mMutex.Lock();
    if (--mClients == 0) mIdle.Signal(false);
    mMutex.Unlock();
}

uint32_t BufferManager::GetNumClientsWaiting() {
    mMutex.Lock();
    const uint32_t n = mClients;
    mMutex.Unlock();
    return n;
}

bool BufferManager::IsHalted() {
    mMutex.Lock();
    const bool halted = mbDefragmenting == 0;
    mMutex.Unlock();
    return halted;
}

void BufferManager::BeginDefragmentation() {
    mMutex.Lock();
    while (mClients != 0) mIdle.Wait(&mMutex);
    mbDefragmenting = 1;
    mMutex.Unlock();
}

void BufferManager::EndDefragmentation() {
    mMutex.Lock();
    mbDefragmenting = 0;
    mResume.Signal(true);
    mMutex.Unlock();
}

void BufferManager::BeginSyncCopy(BufferReference* ref) {
    mMutex.Lock();
    mpCopyTarget = ref;
    mMutex.Unlock();
}

void BufferManager::EndSyncCopy(BufferReference*) {
    mMutex.Lock();
    mpCopyTarget = nullptr;
    mCopyDone.Signal(true);
    mMutex.Unlock();
}

void BufferManager::WaitOnCopy(BufferReference* ref) {
    mMutex.Lock();
    while (mpCopyTarget == ref) mCopyDone.Wait(&mMutex);
    mMutex.Unlock();
}

void BufferHandle::SetReference(BufferReference* ref, ReferenceCountBehavior behavior) {
    if (mpReference) mpReference->RemoveRef();
    // With no block recorded, the next Pin sees a difference for any non-null block and refreshes
    // the handle.
    mpBuffer = nullptr;
    mpReference = ref;
    mGeneration = 255;
    if (ref && behavior != kDoNotAddRef) ref->AddRef();
}

void BufferHandle::Pin() {
    // Only the first of nested pins reaches the reference: three calls on one handle raise the
    // register's count by 1.
    if (mPinCount == 0 && mpReference) mpReference->Pin(this);
    ++mPinCount;
}

void BufferHandle::Unpin() {
    if (mPinCount == 1 && mpReference) mpReference->Unpin();
    --mPinCount;
}

}  // namespace Qel::Audio::Core
