// The special-purpose allocators, each on its own workload beside the C library's malloc, jemalloc and mimalloc
// (and, for the stack allocator, the standard monotonic buffer resource; for the handle allocator, the general
// heap it sits on). At the end the program prints each allocator's rate against its peers and the target it has.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory_resource>
#include <random>
#include <string>
#include <vector>

#include "bench/heap/PeerAllocators.h"
#include "runtime/allocator/FixedAllocator.h"
#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/HandleAllocator.h"
#include "runtime/allocator/NonLocalAllocator.h"
#include "runtime/allocator/SmallBlockAllocator.h"
#include "runtime/allocator/SmallObjectAllocator.h"
#include "runtime/allocator/StackAllocator.h"

using namespace Qel::Allocator;

namespace {

QvBench::PeerAllocator gPeers[3];

std::vector<uint32_t> Sequence(uint32_t seed, size_t n, uint32_t lo, uint32_t hi, bool logScale) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> v(n);
    for (auto& x : v) {
        if (logScale) {
            const double e = std::uniform_real_distribution<double>(std::log2(lo), std::log2(hi))(rng);
            x = static_cast<uint32_t>(std::exp2(e));
        } else {
            x = lo + rng() % (hi - lo + 1);
        }
    }
    return v;
}

constexpr size_t kLive = 10000;
constexpr size_t kSequence = 1 << 16;

// The operation trace of a churn, made before the timed loop: each step names the slot to free and the size to
// allocate in its place, packed in one word (slot in the low 14 bits, size above), so that the loop reads one
// sequential stream of 256 KiB and spends nothing on generating or unpacking steps beyond a shift and a mask.
constexpr unsigned kSlotBits = 14;
static_assert(kLive <= (1u << kSlotBits));

std::vector<uint32_t> ChurnTrace(size_t live, uint32_t lo, uint32_t hi, bool logScale) {
    const auto sizes = Sequence(17, kSequence, lo, hi, logScale);
    const auto picks = Sequence(91, kSequence, 0, static_cast<uint32_t>(live - 1), false);
    std::vector<uint32_t> trace(kSequence);
    for (size_t i = 0; i < kSequence; ++i) trace[i] = picks[i] | sizes[i] << kSlotBits;
    return trace;
}

// One free and one allocation per step over a working set of live blocks; the allocator is given as two
// callables so that every allocator runs the very same loop over the very same trace.
template <typename Alloc, typename Release>
void Churn(benchmark::State& state, size_t live, uint32_t lo, uint32_t hi, bool logScale, Alloc alloc, Release release,
           bool touch = true) {
    const auto trace = ChurnTrace(live, lo, hi, logScale);
    const uint32_t* steps = trace.data();
    std::vector<void*> blocks(live);
    void** slots = blocks.data();
    for (size_t i = 0; i < live; ++i) slots[i] = alloc(steps[i] >> kSlotBits);
    size_t k = 0;
    for (auto _ : state) {
        const uint32_t step = steps[k++ & (kSequence - 1)];
        void*& slot = slots[step & ((1u << kSlotBits) - 1)];
        release(slot);
        void* p = alloc(step >> kSlotBits);
        if (touch) *static_cast<char*>(p) = 1;
        slot = p;
    }
    for (size_t i = 0; i < live; ++i) release(slots[i]);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void PeerChurn(benchmark::State& state, int peer, size_t live, uint32_t lo, uint32_t hi, bool logScale,
               bool touch = true) {
    const QvBench::PeerAllocator& a = gPeers[peer];
    if (!a.alloc) {
        state.SkipWithError("allocator not available");
        return;
    }
    Churn(state, live, lo, hi, logScale, a.alloc, a.release, touch);
}

// ---- Small requests: random 8 to 128 bytes, 10,000 live ----

void SmallChurnPeer(benchmark::State& state, int peer) {
    PeerChurn(state, peer, kLive, 8, 128, false);
}

// Core blocks of 128 KiB on their own size as alignment, so that a chunk's block is found by masking its address;
// blocks this large hold all of a size's 600-odd live chunks at once, so each pool keeps one block, which never
// changes places. The same with 32 KiB blocks, the largest a small-block allocator can have with its mask on, is a
// row of its own (no target): it shows what blocks that small cost the same allocator.
template <size_t kCore>
void* AlignedCore(SmallObjectAllocator*, size_t size, size_t, size_t offset, void*) {
    // Core blocks come with the header size as offset; the pool records, the size table and the run indexes are
    // ordinary memory.
    if (offset != SmallObjectAllocator::kCoreBlockHeaderSize) return std::malloc(size);
    return std::aligned_alloc(kCore, kCore * ((size + kCore - 1) / kCore));
}
void FreeCore(SmallObjectAllocator*, void* core, void*) {
    std::free(core);
}

template <size_t kCore>
void SmallObjectChurn(benchmark::State& state) {
    SmallObjectAllocator::Parameters parameters;
    for (unsigned i = 0; i < parameters.mnPoolCount; ++i) parameters.mnCoreBlockSize[i] = kCore;
    SmallObjectAllocator soa(parameters, AlignedCore<kCore>, FreeCore, nullptr);
    soa.SetOption(SmallObjectAllocator::kOptionCoreBlockAlignment, kCore);
    Churn(
        state, kLive, 8, 128, false, [&](size_t n) { return soa.Malloc(n); }, [&](void* p) { soa.Free(p); });
    if (!soa.GetAddressMask()) state.SkipWithError("the address mask went off");
}

void* SmallBlockCore(SmallBlockAllocator*, size_t size, size_t alignment, size_t offset, void* context) {
    return static_cast<GeneralAllocator*>(context)->MallocAligned(size, alignment, offset);
}
void SmallBlockFree(SmallBlockAllocator*, void* core, void* context) {
    static_cast<GeneralAllocator*>(context)->Free(core);
}

void SmallBlockChurn(benchmark::State& state) {
    GeneralAllocator heap;
    // Core blocks of 32 KiB with a maximum alignment of that size: the CoreBlock pool's chunks lie on 32 KiB, so
    // the mask is on, and each size pool needs only a few blocks for its 600-odd live chunks.
    const SmallBlockAllocator::Parameters parameters(32768, 8, 8, 8, 32768);
    SmallBlockAllocator sba(parameters, SmallBlockCore, SmallBlockFree, &heap, &heap);
    if (!sba.GetCoreBlockAddressMask()) state.SkipWithError("the address mask is off");
    Churn(
        state, kLive, 8, 128, false, [&](size_t n) { return sba.Malloc(n); }, [&](void* p) { sba.Free(p); });
}

// The standard pool resource, for comparison (no target): it needs the size back, which the block keeps in its
// second byte (the loop writes the first).
void SmallChurnPmrPool(benchmark::State& state) {
    std::pmr::unsynchronized_pool_resource pool;
    Churn(
        state, kLive, 8, 128, false,
        [&](size_t n) {
            auto* p = static_cast<unsigned char*>(pool.allocate(n, 8));
            p[1] = static_cast<unsigned char>(n);
            return static_cast<void*>(p);
        },
        [&](void* p) { pool.deallocate(p, static_cast<unsigned char*>(p)[1], 8); });
}

// No allocator, for reading the targets (no target of its own): the least that any allocator pays which keeps one
// header at the aligned start of each core block of the given size and reads and writes it on every malloc and
// free, here beside per-size free lists and nothing else. Every such header lies at the same offset in its page,
// so all of them compete for one set of the first-level cache: with a few dozen blocks in use they cannot all
// stay there. With kSideHeaders the words lie instead in one array beside the blocks, one per block, as if no
// header shared a cache set: the difference between the two rows is what the shared set costs.
template <size_t kBlock, bool kSideHeaders = false>
class HeaderFloor {
public:
    static constexpr size_t kClasses = 17, kRegion = size_t(8) << 20;
    static_assert(kRegion % kBlock == 0);
    HeaderFloor()
        : mArena(static_cast<char*>(std::aligned_alloc(kRegion, kClasses * kRegion))),
          mSide(kSideHeaders ? kClasses * kRegion / kBlock : 0) {}
    ~HeaderFloor() { std::free(mArena); }
    HeaderFloor(const HeaderFloor&) = delete;
    HeaderFloor& operator=(const HeaderFloor&) = delete;

    void* Malloc(size_t n) {
        const size_t c = (n + 7) / 8;
        void* p = mHeads[c];
        if (p) {
            mHeads[c] = *static_cast<void**>(p);
        } else {
            if (mUsed[c] % kBlock == 0) mUsed[c] += 64;  // room for the header
            if (mUsed[c] % kBlock + c * 8 > kBlock) mUsed[c] += kBlock - mUsed[c] % kBlock + 64;
            p = mArena + c * kRegion + mUsed[c];
            mUsed[c] += c * 8;
        }
        ++*Header(p);
        return p;
    }
    void Free(void* p) {
        const size_t c = static_cast<size_t>(static_cast<char*>(p) - mArena) / kRegion;
        --*Header(p);
        *static_cast<void**>(p) = mHeads[c];
        mHeads[c] = p;
    }

private:
    uint64_t* Header(void* p) {
        if (kSideHeaders) return &mSide[static_cast<size_t>(static_cast<char*>(p) - mArena) / kBlock];
        return reinterpret_cast<uint64_t*>(reinterpret_cast<uintptr_t>(p) & ~(kBlock - 1));
    }
    char* mArena;
    size_t mUsed[kClasses] = {};
    void* mHeads[kClasses] = {};
    std::vector<uint64_t> mSide;
};

template <size_t kBlock, bool kSideHeaders = false>
void SmallChurnHeaderFloor(benchmark::State& state) {
    HeaderFloor<kBlock, kSideHeaders> floor;
    Churn(
        state, kLive, 8, 128, false, [&](size_t n) { return floor.Malloc(n); }, [&](void* p) { floor.Free(p); });
}

// No allocator (the floor of the small-block and small-object targets, whose designs ask the same of a churn): the
// least the design itself asks, with nothing else. Each size has a pool record; each core block (32 KiB for the
// small-block allocator, 128 KiB for the small-object allocator as the bench sets it up) keeps its header at its
// aligned start (owning pool, the block's own free list, its free count, the block in front of it), found by masking
// the address. An allocation reads the size table, the pool's record and its current block's header, and pops that
// block's free list; a free masks the address, reads the owning pool from the header, pushes onto the block's list and
// raises its count, and reads the count of the block in front of it, the least look at the list's order a free can make
// (the design keeps the blocks sorted by free count). Blocks with free chunks are the pool's stack of current blocks.
// The headers share one cache set as the allocator's do. It makes the tests each call of the designs must make, and no
// more: a request above the largest chunk size goes elsewhere, a free of null or with the address mask off is not a
// chunk's, and a free that leaves its block empty hands the block back (counted here: a churn never empties one).
template <size_t kBlock, size_t kHeader>
class DesignFloor {
public:
    static constexpr size_t kClasses = 17, kRegion = size_t(8) << 20;
    static_assert(kRegion % kBlock == 0);

    DesignFloor() : mArena(static_cast<char*>(std::aligned_alloc(kRegion, kClasses * kRegion))) {
        for (size_t c = 1; c < kClasses; ++c) mPools[c] = {nullptr, nullptr, mArena + c * kRegion, uint32_t(c * 8)};
        for (size_t c = 0; c < kClasses; ++c) mTable[c] = static_cast<uint8_t>(c ? c : 1);
        // Set at run time in the allocators: the compiler must not fold the tests away.
        benchmark::DoNotOptimize(mLargest);
        benchmark::DoNotOptimize(mMask);
    }
    ~DesignFloor() {
        benchmark::DoNotOptimize(mCompared);
        benchmark::DoNotOptimize(mEmptied);
        std::free(mArena);
    }
    DesignFloor(const DesignFloor&) = delete;
    DesignFloor& operator=(const DesignFloor&) = delete;

    void* Malloc(size_t n) {
        if (n - 1 >= mLargest) return nullptr;
        Pool& pool = mPools[mTable[(n + 7) >> 3]];
        if (!pool.current) Grow(pool);
        Header* h = pool.current;
        void* p = h->free;
        h->free = *static_cast<void**>(p);
        if (--h->count == 0) pool.current = h->nextOpen;
        return p;
    }
    void Free(void* p) {
        if (!mMask || !p) return;
        auto* h = reinterpret_cast<Header*>(reinterpret_cast<uintptr_t>(p) & mMask);
        Pool& pool = *h->pool;
        *static_cast<void**>(p) = h->free;
        h->free = p;
        if (h->count++ == 0) {
            h->nextOpen = pool.current;
            pool.current = h;
        }
        if (h->count == h->chunks) ++mEmptied;
        if (h->front) mCompared += h->front->count >= h->count;
    }

private:
    struct Pool;
    struct Header {
        Pool* pool;
        void* free;
        Header* front;                       // the block made before it: the one whose count a free compares
        Header* nextOpen;                    // the next block of the pool with a free chunk
        uint32_t count;                      // free chunks
        uint32_t chunks;                     // all of them
        uint32_t spare[(kHeader - 40) / 4];  // the header's size in the allocator
    };
    static_assert(sizeof(Header) == kHeader);
    struct Pool {
        Header* current;
        Header* newest;
        char* next;  // where the pool's next block goes
        uint32_t chunk;
    };
    static void Grow(Pool& pool) {
        auto* h = reinterpret_cast<Header*>(pool.next);
        pool.next += kBlock;
        *h = {&pool, nullptr, pool.newest, nullptr, 0, 0, {}};
        pool.newest = h;
        char* const begin = reinterpret_cast<char*>(h) + kHeader;
        for (char* c = reinterpret_cast<char*>(h) + kBlock - pool.chunk; c >= begin; c -= pool.chunk) {
            *reinterpret_cast<void**>(c) = h->free;
            h->free = c;
            ++h->count;
        }
        h->chunks = h->count;
        pool.current = h;
    }
    char* mArena;
    Pool mPools[kClasses] = {};
    uint8_t mTable[kClasses];
    size_t mLargest = 128;
    uintptr_t mMask = ~uintptr_t(kBlock - 1);
    uint32_t mCompared = 0, mEmptied = 0;
};
using SmallBlockDesignFloor = DesignFloor<32768, 48>;

void SmallChurnDesignFloor(benchmark::State& state) {
    SmallBlockDesignFloor floor;
    Churn(
        state, kLive, 8, 128, false, [&](size_t n) { return floor.Malloc(n); }, [&](void* p) { floor.Free(p); });
}

// No allocator either (no target): one free list of 128-byte slots, so that every free and allocation is a
// push and a pop. What the loop itself costs (the trace, the slot table, the touch), in every row alike.
void SmallChurnHarness(benchmark::State& state) {
    std::vector<char> arena(2 * kLive * 128);
    void* head = nullptr;
    for (size_t i = 0; i < 2 * kLive; ++i) {
        *reinterpret_cast<void**>(&arena[i * 128]) = head;
        head = &arena[i * 128];
    }
    Churn(
        state, kLive, 8, 128, false,
        [&](size_t) {
            void* p = head;
            head = *static_cast<void**>(p);
            return p;
        },
        [&](void* p) {
            *static_cast<void**>(p) = head;
            head = p;
        });
}

// ---- Fixed-size: 64-byte blocks, 10,000 live ----

void FixedChurnPeer(benchmark::State& state, int peer) {
    PeerChurn(state, peer, kLive, 64, 64, false);
}

void FixedChurn(benchmark::State& state) {
    FixedAllocatorBase fixed(64, 16, 1024);
    Churn(
        state, kLive, 64, 64, false, [&](size_t) { return fixed.Malloc(); }, [&](void* p) { fixed.Free(p); });
}

// ---- Stack: 1,000 allocations of 8 to 128 bytes, then all of them at once ----
// Both the stack allocator and the monotonic resource start from a first block of 128 KiB that a round fills in
// part and keeps across the release: the stack allocator by releasing from the round's first address, the
// resource by release(), which keeps its initial buffer.

constexpr size_t kStackRound = 1000;
constexpr size_t kStackFirstBlock = 128 * 1024;

void StackReset(benchmark::State& state) {
    const auto sizes = Sequence(5, kStackRound, 8, 128, false);
    StackAllocator stack(nullptr, kStackFirstBlock);
    void* first = stack.Malloc(0);  // the round's first address
    for (auto _ : state) {
        for (uint32_t n : sizes) benchmark::DoNotOptimize(stack.Malloc(n));
        stack.FreeObjectsEx(first);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStackRound));
}

void StackResetMonotonic(benchmark::State& state) {
    const auto sizes = Sequence(5, kStackRound, 8, 128, false);
    std::vector<unsigned char> buffer(kStackFirstBlock);
    std::pmr::monotonic_buffer_resource resource(buffer.data(), buffer.size());
    for (auto _ : state) {
        for (uint32_t n : sizes) benchmark::DoNotOptimize(resource.allocate(n, 16));
        resource.release();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStackRound));
}

void StackResetPeer(benchmark::State& state, int peer) {
    const QvBench::PeerAllocator& a = gPeers[peer];
    if (!a.alloc) {
        state.SkipWithError("allocator not available");
        return;
    }
    const auto sizes = Sequence(5, kStackRound, 8, 128, false);
    std::vector<void*> blocks(kStackRound);
    for (auto _ : state) {
        for (size_t i = 0; i < kStackRound; ++i) blocks[i] = a.alloc(sizes[i]);
        for (void* p : blocks) a.release(p);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kStackRound));
}

// ---- Non-local: ranges of 16 bytes to 64 KiB, 1,000 live, nodes from a fixed-size allocator ----

constexpr size_t kRanges = 1000;

void NonLocalChurnPeer(benchmark::State& state, int peer) {
    PeerChurn(state, peer, kRanges, 16, 65536, true, false);
}

struct NodeSource {
    FixedAllocatorBase nodes{sizeof(NonLocalAllocator::Node), 16, 4096};
    static void* Allocate(NonLocalAllocator*, size_t size, void* context) {
        NodeSource* s = static_cast<NodeSource*>(context);
        return size == sizeof(NonLocalAllocator::Node) ? s->nodes.Malloc() : std::malloc(size);
    }
    static void Free(NonLocalAllocator*, void* p, size_t size, void* context) {
        NodeSource* s = static_cast<NodeSource*>(context);
        if (size == sizeof(NonLocalAllocator::Node))
            s->nodes.Free(p);
        else
            std::free(p);
    }
};

void NonLocalChurn(benchmark::State& state) {
    NodeSource source;
    // The managed space is a range of numbers: nothing in it is touched.
    const uintptr_t space = uintptr_t(1) << 40;
    NonLocalAllocator nla(NodeSource::Allocate, NodeSource::Free, &source, space, 64 << 20, nullptr, nullptr, 4096);
    Churn(
        state, kRanges, 16, 65536, true, [&](size_t n) { return reinterpret_cast<void*>(nla.Malloc(n)); },
        [&](void* p) { nla.Free(reinterpret_cast<uintptr_t>(p)); }, false);
}

// ---- Handles over a general heap, against that heap alone: random 16 to 128 bytes, 10,000 live ----

void HandleChurnPeer(benchmark::State& state, int peer) {
    PeerChurn(state, peer, kLive, 16, 128, false, false);
}

void HandleChurn(benchmark::State& state) {
    GeneralAllocator heap;
    HandleAllocator handles(&heap);
    Churn(
        state, kLive, 16, 128, false, [&](size_t n) { return handles.Malloc(n); }, [&](void* h) { handles.Free(h); },
        false);
}

// For reading the handle target (no target of its own): the same with the allocator's lock switched off, which
// shows what its second lock per operation costs beside the heap's own.
void HandleChurnUnlocked(benchmark::State& state) {
    GeneralAllocator heap;
    HandleAllocator handles(&heap);
    handles.SetOption(HandleAllocator::kOptionEnableThreadSafety, 0);
    Churn(
        state, kLive, 16, 128, false, [&](size_t n) { return handles.Malloc(n); }, [&](void* h) { handles.Free(h); },
        false);
}

// For reading the handle target (no target of its own, and not the handle allocator): the same records and the
// same heap, but with the heap's lock taken once around both the heap's unlocked operations and the record, as a
// design that guards the records with the heap's lock instead of a lock of their own would do.
void HandleChurnOneLockModel(benchmark::State& state) {
    struct Record {
        void* mpMemory;
        uint32_t mnBits;
    };
    GeneralAllocator heap;
    FixedAllocatorBase records(
        sizeof(Record), 0, 512, nullptr, 0,
        [](size_t n, void* heap) { return static_cast<GeneralAllocator*>(heap)->Malloc(n); },
        [](void* p, void* heap) { static_cast<GeneralAllocator*>(heap)->Free(p); }, &heap);
    Churn(
        state, kLive, 16, 128, false,
        [&](size_t n) -> void* {
            heap.Lock(true);
            void* memory = heap.MallocInternal(n, 0);
            auto* record = static_cast<Record*>(records.Malloc());
            heap.Lock(false);
            record->mpMemory = memory;
            record->mnBits = 0;
            return record;
        },
        [&](void* h) {
            void* memory = static_cast<Record*>(h)->mpMemory;
            __builtin_prefetch(static_cast<char*>(memory) - sizeof(size_t));
            heap.Lock(true);
            records.Free(h);
            heap.FreeInternal(memory);
            heap.Lock(false);
        },
        false);
}

void HandleChurnHeapAlone(benchmark::State& state) {
    GeneralAllocator heap;
    Churn(
        state, kLive, 16, 128, false, [&](size_t n) { return heap.Malloc(n); }, [&](void* p) { heap.Free(p); }, false);
}

// No handle allocator (the floor of the handle target): the least the handle design asks beside the heap, written
// out by hand. The memory comes from the heap under the heap's lock; the record, 8 bytes among records kept back to
// back, is taken from a free list and given back under a second lock of the design's kind (the package's
// recursive POSIX mutex); a free reads the record to find the memory before the heap can start.
class HandleDesignFloor {
public:
    explicit HandleDesignFloor(GeneralAllocator& heap) : mHeap(heap), mRecords(2 * kLive + 512) {
        mMutex = ZEMMutexCreate(mMutexData);
        for (Record& r : mRecords) {
            r.memory = mFree;
            mFree = &r;
        }
    }
    ~HandleDesignFloor() { ZEMMutexDestroy(mMutex); }
    HandleDesignFloor(const HandleDesignFloor&) = delete;
    HandleDesignFloor& operator=(const HandleDesignFloor&) = delete;

    void* Malloc(size_t n) {
        void* memory = mHeap.Malloc(n);
        ZEMMutexLock(mMutex);
        Record* r = mFree;
        mFree = static_cast<Record*>(r->memory);
        ZEMMutexUnlock(mMutex);
        r->memory = memory;
        r->bits = 0;
        return r;
    }
    void Free(void* h) {
        auto* r = static_cast<Record*>(h);
        void* memory = r->memory;
        __builtin_prefetch(static_cast<char*>(memory) - sizeof(size_t));
        ZEMMutexLock(mMutex);
        r->memory = mFree;
        mFree = r;
        ZEMMutexUnlock(mMutex);
        mHeap.Free(memory);
    }

private:
    struct Record {
        void* memory;
        uint32_t bits;
    };
    GeneralAllocator& mHeap;
    std::vector<Record> mRecords;
    Record* mFree = nullptr;
    alignas(8) char mMutexData[kZEMMutexStorageSize];
    ZEMMutex* mMutex;
};

void HandleChurnDesignFloor(benchmark::State& state) {
    GeneralAllocator heap;
    HandleDesignFloor floor(heap);
    Churn(
        state, kLive, 16, 128, false, [&](size_t n) { return floor.Malloc(n); }, [&](void* h) { floor.Free(h); },
        false);
}

// ---- Paired rows: ours and its peer in alternating bursts ----
// Rows that run one after the other see a shared machine's load change between them; here each timing loop step
// runs one burst of our allocator and one of its peer on the same operation sequence, and the row reports the
// median of the per-step time ratios (ours over the peer's), which the load moves far less.

constexpr size_t kBurst = 4096;

template <typename Alloc, typename Release>
struct BurstSide {
    Alloc alloc;
    Release release;
    std::vector<void*> blocks;
    size_t k = 0;
};

template <typename Side>
double RunBurst(Side& side, const std::vector<uint32_t>& sizes, const std::vector<uint32_t>& picks, bool touch) {
    const auto start = std::chrono::steady_clock::now();
    size_t k = side.k;
    void** blocks = side.blocks.data();
    for (size_t i = 0; i < kBurst; ++i, ++k) {
        const size_t slot = picks[k & (kSequence - 1)];
        side.release(blocks[slot]);
        void* p = side.alloc(sizes[k & (kSequence - 1)]);
        if (touch) *static_cast<char*>(p) = 1;
        blocks[slot] = p;
    }
    side.k = k;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename OursAlloc, typename OursRelease>
void PairedChurn(benchmark::State& state, size_t live, uint32_t lo, uint32_t hi, bool logScale, bool touch,
                 OursAlloc oursAlloc, OursRelease oursRelease, void* (*peerAlloc)(size_t), void (*peerRelease)(void*)) {
    const auto sizes = Sequence(17, kSequence, lo, hi, logScale);
    const auto picks = Sequence(91, kSequence, 0, static_cast<uint32_t>(live - 1), false);
    BurstSide<OursAlloc, OursRelease> ours{oursAlloc, oursRelease, std::vector<void*>(live)};
    BurstSide<void* (*)(size_t), void (*)(void*)> peer{peerAlloc, peerRelease, std::vector<void*>(live)};
    for (size_t i = 0; i < live; ++i) ours.blocks[i] = ours.alloc(sizes[i]);
    for (size_t i = 0; i < live; ++i) peer.blocks[i] = peer.alloc(sizes[i]);
    std::vector<double> ratios;
    for (auto _ : state) {
        const double a = RunBurst(ours, sizes, picks, touch);
        const double b = RunBurst(peer, sizes, picks, touch);
        ratios.push_back(a / b);
    }
    for (void* p : ours.blocks) ours.release(p);
    for (void* p : peer.blocks) peer.release(p);
    std::sort(ratios.begin(), ratios.end());
    state.counters["time_ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * kBurst));
}

// Ours, the design's floor and the peer in the same steps, the three in turn first: the floor's figure then comes
// from the very moments ours does, and ours against the floor is a ratio of its own (floor_ratio: the floor over
// the peer; ours_to_floor: ours over the floor), so that a shift of load between two rows cannot make the one look
// short of the other.
template <typename OursAlloc, typename OursRelease, typename FloorAlloc, typename FloorRelease>
void PairedChurnWithFloor(benchmark::State& state, size_t live, uint32_t lo, uint32_t hi, OursAlloc oursAlloc,
                          OursRelease oursRelease, FloorAlloc floorAlloc, FloorRelease floorRelease,
                          void* (*peerAlloc)(size_t), void (*peerRelease)(void*)) {
    const auto sizes = Sequence(17, kSequence, lo, hi, false);
    const auto picks = Sequence(91, kSequence, 0, static_cast<uint32_t>(live - 1), false);
    BurstSide<OursAlloc, OursRelease> ours{oursAlloc, oursRelease, std::vector<void*>(live)};
    BurstSide<FloorAlloc, FloorRelease> floor{floorAlloc, floorRelease, std::vector<void*>(live)};
    BurstSide<void* (*)(size_t), void (*)(void*)> peer{peerAlloc, peerRelease, std::vector<void*>(live)};
    for (size_t i = 0; i < live; ++i) ours.blocks[i] = ours.alloc(sizes[i]);
    for (size_t i = 0; i < live; ++i) floor.blocks[i] = floor.alloc(sizes[i]);
    for (size_t i = 0; i < live; ++i) peer.blocks[i] = peer.alloc(sizes[i]);
    std::vector<double> toPeer, floorToPeer, toFloor;
    unsigned turn = 0;
    for (auto _ : state) {
        double t[3];
        for (unsigned j = 0; j < 3; ++j) {
            const unsigned side = (turn + j) % 3;
            t[side] = side == 0   ? RunBurst(ours, sizes, picks, true)
                      : side == 1 ? RunBurst(floor, sizes, picks, true)
                                  : RunBurst(peer, sizes, picks, true);
        }
        ++turn;
        toPeer.push_back(t[0] / t[2]);
        floorToPeer.push_back(t[1] / t[2]);
        toFloor.push_back(t[0] / t[1]);
    }
    for (void* p : ours.blocks) ours.release(p);
    for (void* p : floor.blocks) floor.release(p);
    for (void* p : peer.blocks) peer.release(p);
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["time_ratio"] = median(toPeer);
    state.counters["floor_ratio"] = median(floorToPeer);
    state.counters["ours_to_floor"] = median(toFloor);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 3 * kBurst));
}

void FixedChurnPaired(benchmark::State& state) {
    FixedAllocatorBase fixed(64, 16, 1024);
    PairedChurn(
        state, kLive, 64, 64, false, true, [&](size_t) { return fixed.Malloc(); }, [&](void* p) { fixed.Free(p); },
        gPeers[0].alloc, gPeers[0].release);
}

void NonLocalChurnPaired(benchmark::State& state) {
    NodeSource source;
    const uintptr_t space = uintptr_t(1) << 40;
    NonLocalAllocator nla(NodeSource::Allocate, NodeSource::Free, &source, space, 64 << 20, nullptr, nullptr, 4096);
    PairedChurn(
        state, kRanges, 16, 65536, true, false, [&](size_t n) { return reinterpret_cast<void*>(nla.Malloc(n)); },
        [&](void* p) { nla.Free(reinterpret_cast<uintptr_t>(p)); }, gPeers[0].alloc, gPeers[0].release);
}

// The heap alone is the handle's peer; it is given as plain functions over one heap, like the C library's.
GeneralAllocator* gPairedHeap;
void* PairedHeapMalloc(size_t n) {
    return gPairedHeap->Malloc(n);
}
void PairedHeapFree(void* p) {
    gPairedHeap->Free(p);
}

void HandleChurnPaired(benchmark::State& state) {
    GeneralAllocator heap, alone;
    HandleAllocator handles(&heap);
    gPairedHeap = &alone;
    PairedChurn(
        state, kLive, 16, 128, false, false, [&](size_t n) { return handles.Malloc(n); },
        [&](void* h) { handles.Free(h); }, PairedHeapMalloc, PairedHeapFree);
    gPairedHeap = nullptr;
}

void HandleDesignFloorPaired(benchmark::State& state) {
    GeneralAllocator heap, alone;
    HandleDesignFloor floor(heap);
    gPairedHeap = &alone;
    PairedChurn(
        state, kLive, 16, 128, false, false, [&](size_t n) { return floor.Malloc(n); }, [&](void* h) { floor.Free(h); },
        PairedHeapMalloc, PairedHeapFree);
    gPairedHeap = nullptr;
}

// The small-request targets and their floors in bursts beside the C library's malloc.
template <size_t kCore>
void SmallObjectPaired(benchmark::State& state) {
    SmallObjectAllocator::Parameters parameters;
    for (unsigned i = 0; i < parameters.mnPoolCount; ++i) parameters.mnCoreBlockSize[i] = kCore;
    SmallObjectAllocator soa(parameters, AlignedCore<kCore>, FreeCore, nullptr);
    soa.SetOption(SmallObjectAllocator::kOptionCoreBlockAlignment, kCore);
    DesignFloor<kCore, SmallObjectAllocator::kCoreBlockHeaderSize> floor;
    PairedChurnWithFloor(
        state, kLive, 8, 128, [&](size_t n) { return soa.Malloc(n); }, [&](void* p) { soa.Free(p); },
        [&](size_t n) { return floor.Malloc(n); }, [&](void* p) { floor.Free(p); }, gPeers[0].alloc, gPeers[0].release);
}

void SmallBlockPaired(benchmark::State& state) {
    GeneralAllocator heap;
    const SmallBlockAllocator::Parameters parameters(32768, 8, 8, 8, 32768);
    SmallBlockAllocator sba(parameters, SmallBlockCore, SmallBlockFree, &heap, &heap);
    SmallBlockDesignFloor floor;
    PairedChurnWithFloor(
        state, kLive, 8, 128, [&](size_t n) { return sba.Malloc(n); }, [&](void* p) { sba.Free(p); },
        [&](size_t n) { return floor.Malloc(n); }, [&](void* p) { floor.Free(p); }, gPeers[0].alloc, gPeers[0].release);
}

// The small-object allocator's floor: one header per 128 KiB core block, read and written on every operation.
void HeaderFloorPaired(benchmark::State& state) {
    HeaderFloor<131072> floor;
    PairedChurn(
        state, kLive, 8, 128, false, true, [&](size_t n) { return floor.Malloc(n); }, [&](void* p) { floor.Free(p); },
        gPeers[0].alloc, gPeers[0].release);
}

// The fixed-size target's floor: a free list and nothing else, which is all the fixed-size allocator is, over
// 64-byte slots.
struct FreeListFloor {
    std::vector<char> arena = std::vector<char>(2 * kLive * 64);
    void* head = nullptr;
    FreeListFloor() {
        // Linked upwards from the lowest slot, as the fixed-size allocator links a core block.
        for (size_t i = 2 * kLive; i-- > 0;) {
            *reinterpret_cast<void**>(&arena[i * 64]) = head;
            head = &arena[i * 64];
        }
    }
    void* Malloc() {
        void* p = head;
        head = *static_cast<void**>(p);
        return p;
    }
    void Free(void* p) {
        *static_cast<void**>(p) = head;
        head = p;
    }
};

void FreeListFloorPaired(benchmark::State& state) {
    FreeListFloor floor;
    PairedChurn(
        state, kLive, 64, 64, false, true, [&](size_t) { return floor.Malloc(); }, [&](void* p) { floor.Free(p); },
        gPeers[0].alloc, gPeers[0].release);
}

#define QV_PEERS(fn, workload)                                      \
    BENCHMARK_CAPTURE(fn, glibc, 0)->Name(workload "/glibc");       \
    BENCHMARK_CAPTURE(fn, jemalloc, 1)->Name(workload "/jemalloc"); \
    BENCHMARK_CAPTURE(fn, mimalloc, 2)->Name(workload "/mimalloc")

BENCHMARK_TEMPLATE(SmallObjectChurn, 128 * 1024)->Name("SmallChurn/small_object");
BENCHMARK_TEMPLATE(SmallObjectChurn, 32 * 1024)->Name("SmallChurn/small_object_32k");
BENCHMARK(SmallBlockChurn)->Name("SmallChurn/small_block");
BENCHMARK(SmallChurnPmrPool)->Name("SmallChurn/pmr_pool");
BENCHMARK_TEMPLATE(SmallChurnHeaderFloor, 32768)->Name("SmallChurn/header_floor_32k");
BENCHMARK_TEMPLATE(SmallChurnHeaderFloor, 131072)->Name("SmallChurn/header_floor_128k");
BENCHMARK_TEMPLATE(SmallChurnHeaderFloor, 32768, true)->Name("SmallChurn/side_header_floor_32k");
BENCHMARK_TEMPLATE(SmallChurnHeaderFloor, 131072, true)->Name("SmallChurn/side_header_floor_128k");
BENCHMARK(SmallChurnDesignFloor)->Name("SmallChurn/design_floor");
BENCHMARK(SmallChurnHarness)->Name("SmallChurn/harness");
QV_PEERS(SmallChurnPeer, "SmallChurn");
BENCHMARK_TEMPLATE(SmallObjectPaired, 128 * 1024)->Name("SmallChurn/small_object_paired_with_glibc");
BENCHMARK(SmallBlockPaired)->Name("SmallChurn/small_block_paired_with_glibc");
BENCHMARK(HeaderFloorPaired)->Name("SmallChurn/header_floor_128k_paired_with_glibc");
BENCHMARK(FixedChurn)->Name("Fixed64Churn/fixed");
QV_PEERS(FixedChurnPeer, "Fixed64Churn");
BENCHMARK(FixedChurnPaired)->Name("Fixed64Churn/paired_with_glibc");
BENCHMARK(FreeListFloorPaired)->Name("Fixed64Churn/free_list_floor_paired_with_glibc");
BENCHMARK(StackReset)->Name("StackReset/stack");
BENCHMARK(StackResetMonotonic)->Name("StackReset/pmr_monotonic");
QV_PEERS(StackResetPeer, "StackReset");
BENCHMARK(NonLocalChurn)->Name("NonLocalChurn/non_local");
QV_PEERS(NonLocalChurnPeer, "NonLocalChurn");
BENCHMARK(NonLocalChurnPaired)->Name("NonLocalChurn/paired_with_glibc");
BENCHMARK(HandleChurn)->Name("HandleChurn/handle");
BENCHMARK(HandleChurnUnlocked)->Name("HandleChurn/handle_unlocked");
BENCHMARK(HandleChurnOneLockModel)->Name("HandleChurn/one_lock_model");
BENCHMARK(HandleChurnDesignFloor)->Name("HandleChurn/design_floor");
BENCHMARK(HandleChurnPaired)->Name("HandleChurn/paired_with_general_heap");
BENCHMARK(HandleDesignFloorPaired)->Name("HandleChurn/design_floor_paired_with_general_heap");
BENCHMARK(HandleChurnHeapAlone)->Name("HandleChurn/general_heap");
QV_PEERS(HandleChurnPeer, "HandleChurn");

// Collects the rates beside the usual output and ends with the targets.
class TargetReporter : public benchmark::ConsoleReporter {
public:
    TargetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Repetitions (interleaved or not) each count; the aggregates are left out and the median taken at
        // the end, so that one disturbed repetition on a busy machine does not decide a target.
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) mSamples[run.run_name.str()].push_back(it->second.value);
            auto ratio = run.counters.find("time_ratio");
            if (ratio != run.counters.end()) mRatioSamples[run.run_name.str()].push_back(ratio->second.value);
            // A row that ran the floor in its own steps gives the floor's ratio and ours against it.
            auto floor = run.counters.find("floor_ratio");
            if (floor != run.counters.end())
                mRatioSamples[run.run_name.str() + "#floor"].push_back(floor->second.value);
            auto toFloor = run.counters.find("ours_to_floor");
            if (toFloor != run.counters.end())
                mRatioSamples[run.run_name.str() + "#to_floor"].push_back(toFloor->second.value);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (auto& [name, samples] : mSamples) {
            std::sort(samples.begin(), samples.end());
            const size_t n = samples.size();
            mRates[name] = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
        }
        for (auto& [name, samples] : mRatioSamples) {
            std::sort(samples.begin(), samples.end());
            mRatios[name] = samples[samples.size() / 2];
        }
        std::printf(
            "\nTargets: ours against the peer in paired bursts (the median of the bursts' time ratios), the rows run\n"
            "one after the other in brackets; where a design sets a floor, the floor's model against the same peer\n"
            "(bench/allocators/README.md):\n");
        Verdict("small-object churn", "SmallChurn/small_object_paired_with_glibc", "SmallChurn/small_object",
                "SmallChurn/glibc", "glibc", 3.0, false, "SmallChurn/small_object_paired_with_glibc",
                "the design's floor");
        Verdict("small-block churn", "SmallChurn/small_block_paired_with_glibc", "SmallChurn/small_block",
                "SmallChurn/glibc", "glibc", 3.0, false, "SmallChurn/small_block_paired_with_glibc",
                "the design's floor");
        Verdict("fixed-size 64-byte churn", "Fixed64Churn/paired_with_glibc", "Fixed64Churn/fixed",
                "Fixed64Churn/glibc", "glibc", 5.0, false, "Fixed64Churn/free_list_floor_paired_with_glibc",
                "a bare free list");
        Verdict("stack with bulk reset", nullptr, "StackReset/stack", "StackReset/pmr_monotonic",
                "the monotonic resource", 1.0, false, nullptr, nullptr);
        Verdict("non-local ranges", "NonLocalChurn/paired_with_glibc", "NonLocalChurn/non_local", "NonLocalChurn/glibc",
                "glibc", 1.0, false, nullptr, nullptr);
        Verdict("handle allocation", "HandleChurn/paired_with_general_heap", "HandleChurn/handle",
                "HandleChurn/general_heap", "the general heap", 1.5, true,
                "HandleChurn/design_floor_paired_with_general_heap", "the design's floor");
        if (mRates.count("HandleChurn/one_lock_model") && mRates.count("HandleChurn/general_heap"))
            std::printf("  (handle one-lock model, not the design: %.2fx the time of the general heap)\n",
                        mRates["HandleChurn/general_heap"] / mRates["HandleChurn/one_lock_model"]);
        for (const char* peer : {"jemalloc", "mimalloc"}) {
            const std::string name = std::string("SmallChurn/") + peer;
            if (mRates.count(name) && mRates.count("SmallChurn/small_block"))
                std::printf("  (small-block churn against %s: %.2fx)\n", peer,
                            mRates["SmallChurn/small_block"] / mRates[name]);
        }
    }

private:
    // A rate ratio (ours over the peer's, the target a least) or a time ratio (ours over the peer's, the target a
    // most), from the paired row when it ran, else from the sequential rows. A floor row, when given, is the
    // design's least against the same peer: a target beyond it is out of the design's reach, and the verdict says
    // where ours stands against the floor instead.
    void Verdict(const char* what, const char* pairedRow, const std::string& ours, const std::string& peerRow,
                 const char* peer, double target, bool timeRatio, const char* floorRow, const char* floorName) {
        // Everything as a time ratio against the peer (lower is better).
        double sequential = 0, paired = 0, floor = 0;
        if (mRates.count(ours) && mRates.count(peerRow)) sequential = mRates[peerRow] / mRates[ours];
        if (pairedRow && mRatios.count(pairedRow)) paired = mRatios[pairedRow];
        double toFloor = 0;  // ours over the floor, where the two ran in the same steps
        if (floorRow && mRatios.count(std::string(floorRow) + "#floor")) {
            floor = mRatios[std::string(floorRow) + "#floor"];
            toFloor = mRatios[std::string(floorRow) + "#to_floor"];
        } else if (floorRow && mRatios.count(floorRow)) {
            floor = mRatios[floorRow];
        }
        const double time = paired > 0 ? paired : sequential;
        if (time <= 0) {
            std::printf("  %-26s not measured\n", what);
            return;
        }
        auto shown = [&](double t) { return timeRatio ? t : 1.0 / t; };
        const double goal = timeRatio ? target : 1.0 / target;  // as a time ratio
        char figure[160];
        if (timeRatio)
            std::snprintf(figure, sizeof figure, "%.2fx the time of %s", time, peer);
        else
            std::snprintf(figure, sizeof figure, "%.2fx %s's rate", 1.0 / time, peer);
        char brackets[48] = "";
        if (paired > 0 && sequential > 0) std::snprintf(brackets, sizeof brackets, " [%.2fx]", shown(sequential));
        char floorText[120] = "";
        if (floor > 0)
            std::snprintf(floorText, sizeof floorText, ", %s %.2fx", floorName ? floorName : "floor", shown(floor));
        const char* sense = timeRatio ? "at most" : "at least";
        if (time <= goal) {
            std::printf("  %-26s %s%s (target %s %.1fx%s): met\n", what, figure, brackets, sense, target, floorText);
        } else if (floor > goal) {
            std::printf("  %-26s %s%s (target %s %.1fx, beyond %s %.2fx): ours %.2fx the floor's time\n", what, figure,
                        brackets, sense, target, floorName, shown(floor), toFloor > 0 ? toFloor : time / floor);
        } else if (toFloor > 0) {
            // The floor reaches the target: say how far ours is from it as well.
            std::printf("  %-26s %s%s (target %s %.1fx%s): missed, ours %.2fx the floor's time\n", what, figure,
                        brackets, sense, target, floorText, toFloor);
        } else {
            std::printf("  %-26s %s%s (target %s %.1fx%s): missed\n", what, figure, brackets, sense, target, floorText);
        }
    }
    std::map<std::string, std::vector<double>> mRatioSamples;
    std::map<std::string, double> mRatios;
    std::map<std::string, std::vector<double>> mSamples;
    std::map<std::string, double> mRates;
};

}  // namespace

int main(int argc, char** argv) {
    QvBench::ReexecForPeers(argv);
    gPeers[0] = QvBench::Glibc();
    gPeers[1] = QvBench::LoadJemalloc();
    gPeers[2] = QvBench::LoadMimalloc();
    benchmark::Initialize(&argc, argv);
    TargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
