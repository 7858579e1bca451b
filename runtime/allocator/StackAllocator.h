// A stack allocator: memory is handed out by moving a pointer forward through large blocks and given back only in
// bulk, everything allocated after a given address or everything at once; a single free does nothing. The text
// engine builds all the tables of one font in one of these and resets it when the font goes.
//
// Layout on a 64-bit machine: each block starts with a 16-byte header (the next older block, the block's end);
// allocations follow from block + 16. Every size is raised to a multiple of 16, so every plain allocation is
// aligned as operator new aligns. 32 bytes at the end of every block stay free.
//
// Not thread-safe: a stack allocator belongs to one user at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace Allocator {

class StackAllocator {
public:
    // Returns a block of at least size bytes (reporting the size obtained through sizeOut) or null.
    typedef void* (*AllocationFunction)(size_t size, size_t* sizeOut, void* context);
    typedef void (*FreeFunction)(void* block, void* context);

    static constexpr size_t kDefaultBlockSize = 8192;
    static constexpr size_t kAlignment = 16;
    static constexpr size_t kBlockHeaderSize = 16;
    static constexpr size_t kBlockReserve = 32;  // left free at the end of every block
    static constexpr size_t kMinBlockSize = kBlockHeaderSize + sizeof(void*);
    // Passed as the first block's size, constructs the allocator without a block.
    static constexpr size_t kNoInitialBlock = ~size_t(0);

    // The first word of every block: the next older block; the second: the block's end.
    struct Block {
        Block* mpPrev;
        char* mpEnd;
    };
    static_assert(sizeof(Block) == kBlockHeaderSize, "block header size");

    // A saved position inside the allocator's own blocks. Nothing creates one; releases keep the list right.
    struct Bookmark {
        Bookmark* mpPrev;
        char* mpTop;
        char* mpObjectEnd;
    };

    explicit StackAllocator(void* buffer = nullptr, size_t size = 0, AllocationFunction allocationFunction = nullptr,
                            FreeFunction freeFunction = nullptr, void* context = nullptr);
    ~StackAllocator();
    StackAllocator(const StackAllocator&) = delete;
    StackAllocator& operator=(const StackAllocator&) = delete;

    // Only while the allocator holds no block. A size of 0 means the default block size; a given buffer becomes
    // the only block (its free function must accept it: releases hand every block to it).
    void Init(void* buffer = nullptr, size_t size = 0, AllocationFunction allocationFunction = nullptr,
              FreeFunction freeFunction = nullptr, void* context = nullptr);

    // With the bounds check, a new block is taken when the current one cannot hold the allocation (null when
    // that fails, the allocator unchanged). Without it, the caller guarantees that the current block holds it.
    void* Malloc(size_t size, bool boundsCheck = true) {
        if (size > kMaxRequest) return nullptr;
        size = (size + kAlignment - 1) & ~(kAlignment - 1);
        if (boundsCheck && static_cast<size_t>(mpBlockEnd - mpTop) < size + kBlockReserve && !AllocateNewBlock(size))
            return nullptr;
        char* p = mpTop;
        mpTop += size;
        mnObjectLength = 0;  // the allocation ends any object under construction
        return p;
    }
    // An address a with a + alignmentOffset a multiple of alignment (at least 16).
    void* MallocAligned(size_t size, size_t alignment, size_t alignmentOffset, bool boundsCheck = true);
    // Null address: Malloc. Size 0: null, and nothing is freed. Otherwise a new allocation holding the old bytes.
    void* Realloc(void* p, size_t size, bool boundsCheck = true);
    void Free(void*) {}  // A stack gives memory back only by FreeToMark and Reset.

    // Releases everything allocated at or after the address; an address in no block, or null, releases all.
    void FreeObjectsEx(const void* p);
    void Shutdown() { FreeObjectsEx(nullptr); }
    void Reset() { FreeObjectsEx(nullptr); }

    // The whole allocation area of every older block and the used part of the current one.
    size_t GetMemoryUsage() const;
    const void* ValidateAddress(const void* p, int addressType = 0) const;
    // 1 when a was allocated after b, 0 when equal, -1 when before.
    int CompareAddresses(const void* a, const void* b) const;
    const Block* GetBlockForAddress(const void* p) const;
    // The blocks' chain and headers, the current position and the bookmarks.
    bool ValidateHeap(int level = 1) const;

    const Block* GetCurrentBlock() const { return mpCurrentBlock; }
    const char* GetTop() const { return mpTop; }
    const char* GetBlockEnd() const { return mpBlockEnd; }
    size_t GetDefaultBlockSize() const { return mnDefaultBlockSize; }

    static void* DefaultStackAllocationFunction(size_t size, size_t* sizeOut, void* context);
    static void DefaultStackFreeFunction(void* block, void* context);
    static void* TrackedStackAllocationFunction(size_t size, size_t* sizeOut, void* context);
    static void TrackedStackFreeFunction(void* block, void* context);

private:
    static constexpr size_t kMaxRequest = size_t(1) << 48;

    bool AllocateNewBlock(size_t needed);
    void StartBlock(Block* block, size_t size);
    // The block's number counted from the newest (-1), or 0 when the address lies in no block.
    int GetBlockNumber(const void* p) const;

    size_t mnDefaultBlockSize = kDefaultBlockSize;
    Block* mpCurrentBlock = nullptr;
    char* mpBlockEnd = nullptr;
    char* mpTop = nullptr;
    // The end of the object under construction, kept as its distance from the top: 0 after every allocation,
    // and a store that an allocation need not repeat.
    size_t mnObjectLength = 0;
    AllocationFunction mpAllocationFunction;
    FreeFunction mpFreeFunction;
    void* mpContext = nullptr;
    Bookmark* mpBookmarks = nullptr;
};

// The core-allocator face of a stack allocator: allocations always use the bounds check; names and flags are
// not used; a free does nothing.
class CoreAllocatorStack : public ICoreAllocator {
public:
    explicit CoreAllocatorStack(StackAllocator* stackAllocator = nullptr) : mpStackAllocator(stackAllocator) {}

    void* Alloc(size_t size, const char* name, unsigned flags) override;
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned alignment, unsigned alignmentOffset) override;
    void Free(void* pointer, size_t size = 0) override;

    void SetStackAllocator(StackAllocator* stackAllocator) { mpStackAllocator = stackAllocator; }
    StackAllocator* GetStackAllocator() const { return mpStackAllocator; }

private:
    StackAllocator* mpStackAllocator;
};

}  // namespace Allocator
}  // namespace Qel
