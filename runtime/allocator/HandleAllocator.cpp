/*
 * Hands out handles, each the address of a small record that names one piece of heap memory and
 * counts its locks. An allocation takes memory from the general heap first, then a record under
 * mpMutex, and gives the memory back if no record can be had; freeing runs the other way round.
 * The record allocator draws its own blocks from the same heap through the two static callbacks.
 * Init has to set a heap before an allocation can succeed, and walks and lookups over the records
 * hold mpMutex.
 */
#include "runtime/allocator/HandleAllocator.h"

#include "runtime/allocator/GeneralAllocator.h"

namespace Qel {
namespace Allocator {

namespace {

// Range checks compare integers because C++ does not define an order between pointers into
// unrelated objects.
inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

constexpr int kCompactionStrategy = 3;

}  // namespace

// ---- Record walk ----

void HandleAllocator::FixedAllocatorEx::BeginGetNext() {
    // The walk's position lives in the allocator itself, so only one walk can run at a time and
    // the caller keeps the lock from here to EndGetNext, as Compact does.
    mpIterationBlock = mpCoreBlockList;
    mpIterationRecord = nullptr;
}

HandleAllocator::HandleInfo* HandleAllocator::FixedAllocatorEx::GetNext() {
    while (mpIterationBlock) {
        char* record = mpIterationRecord ? mpIterationRecord + mnChunkSize : GetFirstChunk(mpIterationBlock);
        // A slot counts only if it fits whole. With 16-byte slots, a first slot at offset 32 and a
        // block of 80 bytes, offsets 32, 48 and 64 are returned; 80 + 16 exceeds 80, so the walk
        // moves to the next block.
        if (Addr(record) + mnChunkSize <= Addr(mpIterationBlock) + mpIterationBlock->mnSize) {
            mpIterationRecord = record;
            return reinterpret_cast<HandleInfo*>(record);
        }
        mpIterationBlock = mpIterationBlock->mpNext;
        // Null makes the next pass start at the new block's first slot instead of stepping on from
        // the old block.
        mpIterationRecord = nullptr;
    }
    return nullptr;
}

void HandleAllocator::FixedAllocatorEx::EndGetNext() {
    mpIterationBlock = nullptr;
    mpIterationRecord = nullptr;
}

// Accepts any address past a block's header, including free slots and addresses inside a record,
// so true does not prove that a handle is live.
bool HandleAllocator::FixedAllocatorEx::ValidateAddress(const void* p) const {
    for (const CoreBlock* block = mpCoreBlockList; block; block = block->mpNext)
        if (Addr(p) >= Addr(block) + sizeof(CoreBlock) && Addr(p) < Addr(block) + block->mnSize) return true;
    return false;
}

HandleAllocator::HandleInfo* HandleAllocator::FixedAllocatorEx::FindHandleInfo(const void* memory) const {
    // A free slot keeps its free-list link where a live record keeps its memory: null for the last free slot,
    // else another slot. Live memory comes from the general heap, never from inside a record block, so neither
    // of those addresses can name a live record.
    if (!memory || ValidateAddress(memory)) return nullptr;
    for (const CoreBlock* block = mpCoreBlockList; block; block = block->mpNext) {
        const uintptr_t end = Addr(block) + block->mnSize;
        // Uses its own cursor, so a lookup leaves the BeginGetNext walk state alone. The cost
        // grows with the number of slots in all blocks.
        for (char* record = GetFirstChunk(block); Addr(record) + mnChunkSize <= end; record += mnChunkSize) {
            HandleInfo* info = reinterpret_cast<HandleInfo*>(record);
            if (info->mpMemory == memory) return info;
        }
    }
    return nullptr;
}

// ---- HandleAllocator ----

HandleAllocator::HandleAllocator(GeneralAllocator* heap, size_t recordsPerCore) {
    Init(heap, recordsPerCore);
}

HandleAllocator::~HandleAllocator() {
    Shutdown();
    // The record blocks go back to the heap while it is still known.
    if (mpGeneralAllocator) mHandleInfoAllocator.Shutdown();
}

bool HandleAllocator::Init(GeneralAllocator* heap, size_t recordsPerCore) {
    // A second call keeps the first heap and ignores both arguments.
    if (mpGeneralAllocator) return true;
    if (!heap) return false;
    mpGeneralAllocator = heap;
    if (!mpMutex) mpMutex = ZEMMutexCreate(mMutexData);
    // The callbacks get this object as their context and read mpGeneralAllocator from it, so the
    // heap is stored beforehand and the object must stay at its address.
    mHandleInfoAllocator.Init(recordsPerCore, nullptr, 0, CoreAllocationFunction, CoreFreeFunction, this);
    return true;
}

// The caller must hold the mutex, since it is unlocked here before being destroyed. mpMutex is
// cleared first, so it does not go on naming a destroyed mutex.
void HandleAllocator::DestroyLock() {
    ZEMMutex* mutex = mpMutex;
    if (!mutex) return;
    mpMutex = nullptr;
    ZEMMutexUnlock(mutex);
    ZEMMutexDestroy(mutex);
}

bool HandleAllocator::Shutdown() {
    if (!mpGeneralAllocator) return true;
    ZEMMutexLock(mpMutex);
    // With mnReleaseRecords at zero the record blocks stay allocated here and are left to the
    // destructor.
    if (mnReleaseRecords) {
        mHandleInfoAllocator.Shutdown();
        mnReleaseRecords = 0;
    }
    if (mpMutex) DestroyLock();
    return true;
}

void* HandleAllocator::Malloc(size_t size) {
    if (!mpGeneralAllocator) return nullptr;
    void* memory = mpGeneralAllocator->Malloc(size, 0);
    if (!memory) return nullptr;
    HandleInfo* info;
    {
        ZEMAutoMutex lock(mpMutex);
        info = static_cast<HandleInfo*>(mHandleInfoAllocator.Malloc());
    }
    if (!info) {
        mpGeneralAllocator->Free(memory);
        return nullptr;
    }
    info->mpMemory = memory;
    // A reused slot can still carry bits from its former handle; clearing them starts the lock
    // count at 0.
    info->mnBits = 0;
    return info;
}

void* HandleAllocator::MallocAligned(size_t size, size_t alignment, size_t alignmentOffset) {
    if (!mpGeneralAllocator) return nullptr;
    void* memory = mpGeneralAllocator->MallocAligned(size, alignment, alignmentOffset, 0);
    if (!memory) return nullptr;
    HandleInfo* info;
    {
        ZEMAutoMutex lock(mpMutex);
        info = static_cast<HandleInfo*>(mHandleInfoAllocator.Malloc());
    }
    if (!info) {
        mpGeneralAllocator->Free(memory);
        return nullptr;
    }
    info->mpMemory = memory;
    // Alignment 64 with offset 8 gives 0x200000 | 0x2000000 = 0x2200000. Bits 0 to 14 stay clear,
    // so the handle starts unlocked.
    info->mnBits = static_cast<uint32_t>(((alignment & 0x7F) << 15) | ((alignmentOffset & 0xFF) << 22));
    return info;
}

void* HandleAllocator::Calloc(size_t count, size_t size) {
    if (!mpGeneralAllocator) return nullptr;
    // Count and size are passed on separately, which leaves their product to the heap.
    void* memory = mpGeneralAllocator->Calloc(count, size, 0);
    if (!memory) return nullptr;
    HandleInfo* info;
    {
        ZEMAutoMutex lock(mpMutex);
        info = static_cast<HandleInfo*>(mHandleInfoAllocator.Malloc());
    }
    if (!info) {
        mpGeneralAllocator->Free(memory);
        return nullptr;
    }
    info->mpMemory = memory;
    info->mnBits = 0;
    return info;
}

// Does not look at the lock count, so after a success even the holder of a locked handle must
// fetch the address again.
bool HandleAllocator::Realloc(void* handle, size_t size) {
    if (!mpGeneralAllocator || !handle) return false;
    HandleInfo* info = static_cast<HandleInfo*>(handle);
    void* memory = mpGeneralAllocator->Realloc(info->mpMemory, size, 0);
    if (!memory) return false;
    info->mpMemory = memory;
    return true;
}

void HandleAllocator::Free(void* handle) {
    if (!handle || !mpGeneralAllocator) return;
    HandleInfo* info = static_cast<HandleInfo*>(handle);
    // Read before the record is freed, because a free slot's link overwrites mpMemory.
    void* memory = info->mpMemory;
    // The record goes back first, while the chunk header the heap reads next is being fetched: a freed handle's
    // memory is seldom in the cache, and this way the wait for it overlaps the record's lock. The record no
    // longer names the memory by the time the heap can hand it out again.
    __builtin_prefetch(static_cast<char*>(memory) - sizeof(size_t));
    {
        ZEMAutoMutex lock(mpMutex);
        mHandleInfoAllocator.Free(info);
    }
    mpGeneralAllocator->Free(memory);
}

// Needs a live, non-null handle. The count must not pass 16383, the largest value a signed 15-bit
// field holds.
void* HandleAllocator::Lock(void* handle) {
    HandleInfo* info = static_cast<HandleInfo*>(handle);
    if (info->GetLockCount() == 0) CompactHandle(handle, kCompactionStrategy);
    info->SetLockCount(info->GetLockCount() + 1);
    return info->mpMemory;
}

void HandleAllocator::Unlock(void* handle) {
    HandleInfo* info = static_cast<HandleInfo*>(handle);
    const int count = info->GetLockCount();
    // An unlock without a matching lock changes nothing; storing -1 would set all 15 count bits.
    if (count <= 0) return;
    info->SetLockCount(count - 1);
    // Only the last unlock gets here: after two locks the count goes 2, 1, 0, and the second
    // unlock makes the call.
    if (count == 1) CompactHandle(handle, kCompactionStrategy);
}

bool HandleAllocator::CompactHandle(void* handle, int) {
    return static_cast<HandleInfo*>(handle)->GetLockCount() == 0;
}

void HandleAllocator::Compact(int, int) {
    ZEMAutoMutex lock(mpMutex);
    mHandleInfoAllocator.BeginGetNext();
    while (HandleInfo* info = mHandleInfoAllocator.GetNext()) CompactHandle(info, kCompactionStrategy);
    mHandleInfoAllocator.EndGetNext();
}

bool HandleAllocator::ValidateHandle(const void* p) {
    ZEMAutoMutex lock(mpMutex);
    return mHandleInfoAllocator.ValidateAddress(p);
}

void* HandleAllocator::GetHandleFromAddress(const void* memory) {
    ZEMAutoMutex lock(mpMutex);
    return mHandleInfoAllocator.FindHandleInfo(memory);
}

bool HandleAllocator::ValidateHeap(int level) {
    bool records;
    {
        ZEMAutoMutex lock(mpMutex);
        records = mHandleInfoAllocator.ValidateHeap();
    }
    // The heap is checked after the record lock is released, and only if the records passed.
    // Without a heap the records alone decide.
    return records && (!mpGeneralAllocator || mpGeneralAllocator->ValidateHeap(level));
}

void HandleAllocator::SetOption(int option, int64_t value) {
    if (option != kOptionEnableThreadSafety) return;
    if (value) {
        if (!mpMutex) mpMutex = ZEMMutexCreate(mMutexData);
    } else if (mpMutex) {
        // DestroyLock unlocks the mutex, so it has to be taken first.
        ZEMMutexLock(mpMutex);
        DestroyLock();
    }
}

// Called from the record allocator's Malloc, this runs with mpMutex held, so the record lock comes
// before any lock the heap takes.
void* HandleAllocator::CoreAllocationFunction(size_t size, void* context) {
    return static_cast<HandleAllocator*>(context)->mpGeneralAllocator->Malloc(size, 0);
}

void HandleAllocator::CoreFreeFunction(void* core, void* context) {
    static_cast<HandleAllocator*>(context)->mpGeneralAllocator->Free(core);
}

}  // namespace Allocator
}  // namespace Qel
