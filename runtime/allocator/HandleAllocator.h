// Handles: small records that point at memory of a general heap and carry a lock count, so that memory could be
// moved while no user holds it locked. Memory is never moved here: locking a handle only counts and answers its
// address. A handle is the address of its record.
//
// Thread safety: the records are guarded by the allocator's lock (on by default); the general heap has its own
// lock, so memory is allocated and freed outside this one. One handle is locked and unlocked by one user at a
// time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/allocator/FixedAllocator.h"
#include "runtime/allocator/Zemalloc.h"

namespace Qel {
namespace Allocator {

class GeneralAllocator;

class HandleAllocator {
public:
    // 16 bytes on a 64-bit machine: the memory pointer and a word with the lock count (signed 15 bits, bits 0 to
    // 14), the alignment of an aligned allocation (its low 7 bits, bits 15 to 21), the alignment offset (its low 8
    // bits, bits 22 to 29) and two flag bits that stay 0.
    struct HandleInfo {
        void* mpMemory;
        uint32_t mnBits;

        int GetLockCount() const { return static_cast<int>(static_cast<int32_t>(mnBits << 17) >> 17); }
        void SetLockCount(int count) { mnBits = (mnBits & ~0x7FFFu) | (static_cast<uint32_t>(count) & 0x7FFFu); }
        unsigned GetAlignment() const { return (mnBits >> 15) & 0x7F; }
        unsigned GetAlignmentOffset() const { return (mnBits >> 22) & 0xFF; }
    };

    // The record allocator, with a walk over every record slot of every core block (free slots included).
    class FixedAllocatorEx : public FixedAllocator<HandleInfo> {
    public:
        static constexpr size_t kRecordsPerCore = 512;

        FixedAllocatorEx() : FixedAllocator<HandleInfo>(kRecordsPerCore, nullptr, kNoCore) {}

        void BeginGetNext();
        HandleInfo* GetNext();
        void EndGetNext();
        bool ValidateAddress(const void* p) const;
        HandleInfo* FindHandleInfo(const void* memory) const;

    private:
        CoreBlock* mpIterationBlock = nullptr;
        char* mpIterationRecord = nullptr;
    };

    enum Option { kOptionEnableThreadSafety = 1 };

    explicit HandleAllocator(GeneralAllocator* heap = nullptr, size_t recordsPerCore = 0);
    ~HandleAllocator();
    HandleAllocator(const HandleAllocator&) = delete;
    HandleAllocator& operator=(const HandleAllocator&) = delete;

    // True at once when a heap is set; false for a null heap.
    bool Init(GeneralAllocator* heap, size_t recordsPerCore = 0);
    bool Shutdown();

    // Null without a heap, or when the memory or a record cannot be had.
    void* Malloc(size_t size);
    void* MallocAligned(size_t size, size_t alignment, size_t alignmentOffset);
    void* Calloc(size_t count, size_t size);
    // Resizes the memory; the handle stays, its address may change. False (handle unchanged) on failure.
    bool Realloc(void* handle, size_t size);
    void Free(void* handle);

    // Raises the lock count and answers the memory's address.
    void* Lock(void* handle);
    void Unlock(void* handle);
    int GetLockCount(const void* handle) const { return static_cast<const HandleInfo*>(handle)->GetLockCount(); }
    // Whether the handle could be moved (its lock count is 0); nothing is ever moved.
    bool CompactHandle(void* handle, int strategy);
    void Compact(int level, int strategy);

    bool ValidateHandle(const void* p);
    void* GetHandleFromAddress(const void* memory);
    // The record blocks and the general heap.
    bool ValidateHeap(int level = 1);
    void SetOption(int option, int64_t value);

    GeneralAllocator* GetGeneralAllocator() const { return mpGeneralAllocator; }
    FixedAllocatorEx& GetRecordAllocator() { return mHandleInfoAllocator; }

    static void* CoreAllocationFunction(size_t size, void* context);
    static void CoreFreeFunction(void* core, void* context);

private:
    void DestroyLock();

    int mnReleaseRecords = 0;
    FixedAllocatorEx mHandleInfoAllocator;
    GeneralAllocator* mpGeneralAllocator = nullptr;
    ZEMMutex* mpMutex = nullptr;
    alignas(16) unsigned char mMutexData[kZEMMutexStorageSize];
};

}  // namespace Allocator
}  // namespace Qel
