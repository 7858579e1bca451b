// A fixed-size chunk allocator whose free list is an AtomicStack and which grows by whole blocks taken from an
// ICoreAllocator. Allocation and release are a few atomic operations once it has grown; blocks go back to the
// underlying allocator only in FlushMemory (and the destructor). Any number of threads may allocate and free at
// once; two threads that find the list empty together may both add a block, and both are kept.
//
// In front of the shared list each thread keeps a short list of the chunks it freed, and hands them out again
// first: a worker that frees the records of the jobs it ran then touches no shared word, and a full list goes
// back to the shared one in a single swap. A thread that ends leaves its list to the next thread given the same
// slot.
//
// The shared counter counts the chunks taken out of the shared list, so that allocations and releases served by a
// thread's own list touch no word another core writes (one shared counter changed by every call moved its cache
// line between the allocating and the freeing thread twice per chunk). A thread with a list of its own counts its
// takes from the shared list and its returns to it in its list's line, and adds the balance to the shared counter
// once it reaches kCountBatch either way: every shared counter change is a locked instruction, which waits for the
// thread's stores still on their way to other cores. Chunks a thread holds in its list are free: Used subtracts
// them and adds the balances. The high-water mark is the shared counter's with the calling thread's balance: the
// most chunks ever out of the shared list at once, those in threads' lists included (at most kThreadListMax more
// than were in use, per thread) and other threads' balances not yet added (fewer than kCountBatch each).
//
// A block is alignment + count x stride + 8 bytes at the alignment: the 16 bytes just before offset alignment
// hold its header (the block's start, then the link of the block stack), the chunks begin at offset alignment,
// one every stride bytes. A new block's chunks are zero; a reused chunk keeps what its last user left in it,
// except its link word.
#pragma once

#include <cstdint>

#include "audio/jobs/AtomicStack.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Atomic.h"

namespace Qel::Jobs {

class AtomicAllocator {
public:
    using ExhaustionCallback = void (*)(void* context);

    AtomicAllocator(Allocator::ICoreAllocator* pAllocator, unsigned initialCount, unsigned growthCount,
                    unsigned chunkSize, unsigned alignment, uintptr_t linkPosition,
                    ExhaustionCallback pCallback = nullptr, void* pCallbackContext = nullptr);
    ~AtomicAllocator();
    AtomicAllocator(const AtomicAllocator&) = delete;
    AtomicAllocator& operator=(const AtomicAllocator&) = delete;

    // A chunk, or null when the underlying allocator could not supply a block.
    void* Alloc(bool = false);
    void* AllocWithoutUpdatingHighWaterMark(bool bGrowAtOnce);
    void Free(void* pChunk);
    void UpdateHighWaterMark();
    unsigned GetHighWaterMark() const { return mHighWaterMark.GetValue(); }
    // Chunks handed out and not freed; exact while no other thread allocates or frees.
    unsigned Used() const;

    // Adds a block of count chunks; false when the underlying allocator refused it, and (with a line) for an
    // alignment below kBlockHeaderSize or not a power of two, which has no room for the block's header.
    bool Grow(unsigned count);
    // Returns every block; chunks still handed out become invalid.
    void FlushMemory();
    void SetMemoryBlockAllocationTag(const char* pName) { mpBlockName = pName; }
    // Kept for the interface; no behaviour consults it.
    void SetAssertOnExhaustion(bool b) { mbAssertOnExhaustion = b; }

    unsigned GetStride() const { return mStride; }
    unsigned GetAlignment() const { return mAlignment; }

    template <typename T>
    T* Alloc() {
        return static_cast<T*>(Alloc(false));
    }
    template <typename T>
    void Free(T* p) {
        Free(static_cast<void*>(p));
    }

    // Where a block's header lies: the 16 bytes before the first chunk.
    static constexpr unsigned kBlockHeaderSize = 16;
    static constexpr uintptr_t kBlockLinkPosition = 8;

    // Threads that get a list of their own; later threads use the shared list only.
    static constexpr int kThreadSlots = 64;
    static constexpr unsigned kThreadListMax = 32;
    static constexpr int kCountBatch = 16;

private:
    struct alignas(64) ThreadList {
        void* mpHead;
        unsigned mCount;  // atomic: written by its thread, read by Used
        int mBalance;     // atomic: written by its thread, read by Used; takes minus returns, not yet counted
    };

    // Adds n to the thread's balance (or, without a list, to the shared counter).
    void CountShared(ThreadList* pList, int n);

    void* PopShared();

    // Every allocation and release on the shared list swaps this word: a line of its own, so that the fields
    // every call reads (the stride, the link position) do not move with it between the cores.
    alignas(64) AtomicStack mFreeChunks;
    alignas(64) AtomicStack mBlocks;
    Allocator::ICoreAllocator* mpAllocator;
    unsigned mStride;
    unsigned mAlignment;
    unsigned mGrowthCount;
    uintptr_t mLinkPosition;
    // The counters change with every allocation and release, on whichever thread makes them: a cache line of
    // their own, so that they do not drag the free list's word between cores as well.
    alignas(64) Thread::AtomicInt<unsigned> mHighWaterMark;
    Thread::AtomicInt<unsigned> mUsed;
    alignas(64) ExhaustionCallback mpCallback;
    void* mpCallbackContext;
    const char* mpBlockName;
    bool mbAssertOnExhaustion;
    ThreadList mThreadLists[kThreadSlots];
};

}  // namespace Qel::Jobs
