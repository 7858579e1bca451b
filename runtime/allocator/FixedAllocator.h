// Chunks of one fixed size from core blocks, the free ones kept in a singly linked list threaded through the
// chunks themselves. Allocation and free are a pop and a push.
//
// Layout on a 64-bit machine: a core block starts with a 24-byte header (the next older core block, the block's
// size, the number of chunks it holds); the first chunk follows at block + 24 raised to the alignment. A chunk
// holds at least a pointer (the free list's link). A core of the default size holds chunks-per-core + 2 chunks.
//
// Not thread-safe: its owner serialises all calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qel {
namespace Allocator {

class FixedAllocatorBase {
public:
    typedef void* (*CoreAllocationFunction)(size_t size, void* context);
    typedef void (*CoreFreeFunction)(void* core, void* context);

    struct CoreBlock {
        CoreBlock* mpNext;  // next older core block
        size_t mnSize;      // the whole block, header included
        size_t mnChunkCount;
    };

    static constexpr size_t kDefaultAlignment = 8;
    static constexpr size_t kDefaultChunksPerCore = 128;
    static constexpr size_t kMinChunkSize = sizeof(void*);
    // A free chunk's first word, the link to the next free chunk. Going through a type of its own tells the
    // compiler that writing a link never changes the allocator's own fields, so a caller's loop keeps the head of
    // the free list in a register instead of storing and reloading it around every link.
    struct FreeChunk {
        void* mpNext;
    };

    // Passed as the size of a missing first core: no core block now.
    static constexpr size_t kNoCore = ~size_t(0);

    explicit FixedAllocatorBase(size_t chunkSize = 0, size_t alignment = 0, size_t chunksPerCore = 0,
                                void* core = nullptr, size_t coreSize = 0,
                                CoreAllocationFunction allocationFunction = nullptr,
                                CoreFreeFunction freeFunction = nullptr, void* context = nullptr);
    ~FixedAllocatorBase();
    FixedAllocatorBase(const FixedAllocatorBase&) = delete;
    FixedAllocatorBase& operator=(const FixedAllocatorBase&) = delete;

    // An alignment or chunk size of 0 keeps the current one, a chunk size becomes at least a pointer's and a
    // multiple of the alignment; both keep their values while core blocks exist, since the chunks already handed
    // out have the old layout. False when core blocks exist (the other parameters still change); otherwise the
    // result of adding the given first core.
    bool Init(size_t chunkSize, size_t alignment = 0, size_t chunksPerCore = 0, void* core = nullptr,
              size_t coreSize = 0, CoreAllocationFunction allocationFunction = nullptr,
              CoreFreeFunction freeFunction = nullptr, void* context = nullptr);
    // A given block of the given size, or (core null) one of coreSize from the core allocation function, 0 meaning
    // the default size and kNoCore none at all. Its chunks join the free list in front of the ones already free.
    bool AddCore(void* core, size_t coreSize);

    // Null when the free list is empty and no default core block can be had.
    void* Malloc() {
        void* p = mpFreeList;
        if (!p) return MallocGrow();
        mpFreeList = static_cast<FreeChunk*>(p)->mpNext;
        return p;
    }
    void Free(void* p) {
        if (!p) return;
        static_cast<FreeChunk*>(p)->mpNext = mpFreeList;
        mpFreeList = p;
    }

    // Hands every core block to the core free function.
    bool Shutdown();
    // Makes every chunk of every core block free again.
    void Reset();
    // Gives back every core block but the oldest whose chunks are all free.
    void FreeUnusedCore();
    // The core list and its headers, and every free-list entry at a chunk start of some core block.
    bool ValidateHeap() const;

    size_t GetChunkSize() const { return mnChunkSize; }
    size_t GetAlignment() const { return mnAlignment; }
    size_t GetChunksPerCore() const { return mnChunksPerCore; }
    size_t GetDefaultCoreSize() const;
    CoreBlock* GetCoreBlockList() const { return mpCoreBlockList; }
    void* GetFreeList() const { return mpFreeList; }
    // The first chunk of a core block.
    char* GetFirstChunk(const CoreBlock* block) const;
    // The core block holding the address in its chunk area, or null.
    CoreBlock* FindCoreBlock(const void* p) const;

    static void* DefaultFixedAllocationFunction(size_t size, void* context);
    static void DefaultFixedFreeFunction(void* core, void* context);
    static void* NULLFixedAllocationFunction(size_t size, void* context);
    static void NULLFixedFreeFunction(void* core, void* context);

protected:
    // Links the block's chunks into a chain; false (and a chunk count of 0) when it holds none.
    bool LinkChunks(CoreBlock* block, void** head, void** tail);
    void* MallocGrow();
    size_t HeaderSize() const;

    size_t mnChunkSize = 0;
    size_t mnAlignment = kDefaultAlignment;
    size_t mnChunksPerCore = kDefaultChunksPerCore;
    CoreBlock* mpCoreBlockList = nullptr;
    void* mpFreeList = nullptr;
    CoreAllocationFunction mpCoreAllocationFunction = DefaultFixedAllocationFunction;
    CoreFreeFunction mpCoreFreeFunction = DefaultFixedFreeFunction;
    void* mpContext = nullptr;
};

// Chunks the size of T; an alignment of 0 keeps the default.
template <typename T, size_t kAlignmentOfT = 0>
class FixedAllocator : public FixedAllocatorBase {
public:
    explicit FixedAllocator(size_t chunksPerCore = 0, void* core = nullptr, size_t coreSize = 0,
                            CoreAllocationFunction allocationFunction = nullptr,
                            CoreFreeFunction freeFunction = nullptr, void* context = nullptr)
        : FixedAllocatorBase(sizeof(T), kAlignmentOfT, chunksPerCore, core, coreSize, allocationFunction, freeFunction,
                             context) {}

    bool Init(size_t chunksPerCore = 0, void* core = nullptr, size_t coreSize = 0,
              CoreAllocationFunction allocationFunction = nullptr, CoreFreeFunction freeFunction = nullptr,
              void* context = nullptr) {
        return FixedAllocatorBase::Init(sizeof(T), kAlignmentOfT, chunksPerCore, core, coreSize, allocationFunction,
                                        freeFunction, context);
    }
};

}  // namespace Allocator
}  // namespace Qel
