// The fixed-size allocator and the handle allocator over a general heap: core sizes, chunk linking, release of
// unused cores, handle locking, and random runs against a shadow model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "runtime/allocator/FixedAllocator.h"
#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/HandleAllocator.h"
#include "tests/runtime/allocator/ShadowModel.h"

using Qel::Allocator::FixedAllocator;
using Qel::Allocator::FixedAllocatorBase;
using Qel::Allocator::GeneralAllocator;
using Qel::Allocator::HandleAllocator;

namespace {

struct CoreLog {
    std::vector<size_t> requests;
    int frees = 0;
    bool fail = false;
    static void* Allocate(size_t size, void* context) {
        CoreLog* log = static_cast<CoreLog*>(context);
        log->requests.push_back(size);
        return log->fail ? nullptr : std::malloc(size);
    }
    static void Free(void* core, void* context) {
        ++static_cast<CoreLog*>(context)->frees;
        std::free(core);
    }
};

uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

size_t FreeCount(const FixedAllocatorBase& a) {
    size_t n = 0;
    for (void* p = a.GetFreeList(); p; p = *static_cast<void**>(p)) ++n;
    return n;
}

}  // namespace

TEST(FixedAllocator, ChunkSizesAndTheDefaultCore) {
    CoreLog log;
    // 8-byte chunks, 128 per core: 8 x 130 + 24 bytes (the header of three words), holding 130 chunks.
    FixedAllocatorBase fixed(3, 8, 0, nullptr, 0, CoreLog::Allocate, CoreLog::Free, &log);
    EXPECT_EQ(fixed.GetChunkSize(), 8u);
    ASSERT_EQ(log.requests, std::vector<size_t>({1064}));
    EXPECT_EQ(fixed.GetCoreBlockList()->mnChunkCount, 130u);
    EXPECT_EQ(FreeCount(fixed), 130u);
    std::vector<void*> chunks;
    for (int i = 0; i < 130; ++i) chunks.push_back(fixed.Malloc());
    EXPECT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(chunks[0], fixed.GetFirstChunk(fixed.GetCoreBlockList()));
    EXPECT_EQ(Addr(chunks[129]) + 8, Addr(fixed.GetCoreBlockList()) + 1064);  // the last chunk ends the block
    chunks.push_back(fixed.Malloc());                                         // a second core
    EXPECT_EQ(log.requests.size(), 2u);

    // Reset makes every chunk of both cores free; the newer core, all free, can then go back.
    fixed.Reset();
    EXPECT_EQ(FreeCount(fixed), 260u);
    fixed.FreeUnusedCore();
    EXPECT_EQ(log.frees, 1);
    EXPECT_EQ(FreeCount(fixed), 130u);
    fixed.FreeUnusedCore();  // the oldest always stays
    EXPECT_EQ(log.frees, 1);
    EXPECT_TRUE(fixed.ValidateHeap());

    // With cores in place, Init refuses and keeps the chunk layout, but takes the other parameters.
    EXPECT_FALSE(fixed.Init(64, 16, 7, nullptr, 0, nullptr, nullptr, &log));
    EXPECT_EQ(fixed.GetChunkSize(), 8u);
    EXPECT_EQ(fixed.GetAlignment(), 8u);
    EXPECT_EQ(fixed.GetChunksPerCore(), 7u);
    fixed.Shutdown();
    EXPECT_EQ(log.frees, 2);
    void* fresh = fixed.Malloc();
    EXPECT_EQ(fresh, fixed.GetFirstChunk(fixed.GetCoreBlockList()));
    EXPECT_EQ(log.requests.back(), 96u);  // a fresh default core of 8 x 9 + 24
    fixed.Shutdown();
    // A chunk size of 0 keeps the one there is.
    EXPECT_TRUE(fixed.Init(0, 0, 0, nullptr, 0, nullptr, nullptr, &log));
    EXPECT_EQ(fixed.GetChunkSize(), 8u);
}

TEST(FixedAllocator, CallerCoresAndExhaustion) {
    // The 24-byte header raised to the alignment of 16 takes 32 bytes.
    alignas(16) unsigned char core[32 + 4 * 32];
    // Declared before the allocator, which still reads its cores when it is destroyed.
    alignas(16) unsigned char more[32 + 2 * 32];
    FixedAllocator<char[20], 16> fixed(0, core, sizeof core, FixedAllocatorBase::NULLFixedAllocationFunction,
                                       FixedAllocatorBase::NULLFixedFreeFunction);
    EXPECT_EQ(fixed.GetChunkSize(), 32u);  // 20 raised to the alignment of 16
    EXPECT_EQ(fixed.GetCoreBlockList()->mnChunkCount, 4u);
    std::vector<void*> chunks;
    for (int i = 0; i < 4; ++i) {
        chunks.push_back(fixed.Malloc());
        ASSERT_NE(chunks.back(), nullptr);
        EXPECT_EQ(Addr(chunks.back()) % 16, 0u);
    }
    EXPECT_EQ(fixed.Malloc(), nullptr);  // exhausted, and the core function gives nothing
    fixed.Free(chunks[2]);
    EXPECT_EQ(fixed.Malloc(), chunks[2]);
    fixed.Free(nullptr);

    // A second caller core joins in front of the chunks already free.
    fixed.Free(chunks[0]);
    EXPECT_TRUE(fixed.AddCore(more, sizeof more));
    EXPECT_EQ(FreeCount(fixed), 3u);
    unsigned char tiny[24];
    const auto* blocks = fixed.GetCoreBlockList();
    EXPECT_FALSE(fixed.AddCore(tiny, sizeof tiny));  // holds no chunk, so it is not kept either
    EXPECT_EQ(fixed.GetCoreBlockList(), blocks);
    EXPECT_FALSE(fixed.AddCore(nullptr, FixedAllocatorBase::kNoCore));
    EXPECT_TRUE(fixed.ValidateHeap());
}

TEST(FixedAllocatorRandom, MillionOperationsAgainstShadowModel) {
    CoreLog log;
    FixedAllocatorBase fixed(40, 16, 64, nullptr, FixedAllocatorBase::kNoCore, CoreLog::Allocate, CoreLog::Free, &log);
    ASSERT_EQ(fixed.GetChunkSize(), 48u);
    std::mt19937_64 rng(0xF1ED);
    QvTest::ShadowModel shadow;
    size_t target = 1000;
    const size_t operations = QvTest::MillionOperations();
    for (size_t op = 0; op < operations; ++op) {
        if (op % 50000 == 0) target = 100 + rng() % 5000;
        const unsigned r = rng() % 1000;
        if (shadow.Empty() || (shadow.Size() < target ? r < 600 : r < 400)) {
            void* p = fixed.Malloc();
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(Addr(p) % 16, 0u);
            ASSERT_NE(fixed.FindCoreBlock(p), nullptr) << "op " << op;
            ASSERT_TRUE(shadow.Add(p, 48)) << "op " << op;
        } else if (r < 998) {
            const uintptr_t a = shadow.Pick(rng);
            ASSERT_TRUE(QvTest::ShadowModel::Intact(shadow.Get(a), 48)) << "op " << op;
            shadow.Remove(a);
            fixed.Free(reinterpret_cast<void*>(a));
        } else if (r < 999) {
            fixed.FreeUnusedCore();
        } else {
            fixed.Reset();
            shadow.Clear();
        }
        if (op % 20000 == 0) {
            ASSERT_TRUE(fixed.ValidateHeap()) << "op " << op;
            ASSERT_EQ(shadow.FirstDamaged(), 0u) << "op " << op;
        }
    }
    ASSERT_TRUE(fixed.ValidateHeap());
    ASSERT_EQ(shadow.FirstDamaged(), 0u);
    FixedAllocatorBase::CoreBlock* block = fixed.GetCoreBlockList();
    ASSERT_NE(block, nullptr);
    block->mnChunkCount += 1;  // one header word broken
    EXPECT_FALSE(fixed.ValidateHeap());
    block->mnChunkCount -= 1;
    EXPECT_TRUE(fixed.ValidateHeap());
}

TEST(HandleAllocator, LockCountsAndAddresses) {
    GeneralAllocator heap;
    HandleAllocator handles(&heap);
    EXPECT_TRUE(handles.Init(&heap));  // already set
    void* h = handles.Malloc(100);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(handles.ValidateHandle(h));
    EXPECT_FALSE(handles.ValidateHandle(&heap));
    void* a = handles.Lock(h);
    EXPECT_EQ(handles.Lock(h), a);
    EXPECT_EQ(handles.GetLockCount(h), 2);
    EXPECT_FALSE(handles.CompactHandle(h, 3));
    handles.Unlock(h);
    handles.Unlock(h);
    EXPECT_EQ(handles.GetLockCount(h), 0);
    handles.Unlock(h);
    EXPECT_EQ(handles.GetLockCount(h), 0);
    EXPECT_TRUE(handles.CompactHandle(h, 3));
    EXPECT_EQ(handles.GetHandleFromAddress(a), h);
    int unknown = 0;
    EXPECT_EQ(handles.GetHandleFromAddress(&unknown), nullptr);

    // The handle stays across a resize that moves the memory (a block behind it keeps it from growing in place).
    void* behind = heap.Malloc(64);
    std::memset(a, 0x5A, 100);
    ASSERT_TRUE(handles.Realloc(h, 100000));
    void* moved = handles.Lock(h);
    EXPECT_NE(moved, a);
    EXPECT_EQ(static_cast<unsigned char*>(moved)[99], 0x5A);
    handles.Unlock(h);
    EXPECT_FALSE(handles.Realloc(h, ~size_t(0) / 2));  // refused: the handle keeps its memory
    EXPECT_EQ(handles.Lock(h), moved);
    handles.Unlock(h);

    void* aligned = handles.MallocAligned(64, 256, 16);
    ASSERT_NE(aligned, nullptr);
    const auto* info = static_cast<const HandleAllocator::HandleInfo*>(aligned);
    EXPECT_EQ((Addr(info->mpMemory) + 16) % 256, 0u);
    EXPECT_EQ(info->GetAlignment(), 0u);  // 256's low 7 bits
    EXPECT_EQ(info->GetAlignmentOffset(), 16u);
    void* zeroed = handles.Calloc(10, 10);
    const unsigned char* z = static_cast<unsigned char*>(handles.Lock(zeroed));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(z[i], 0);
    handles.Unlock(zeroed);

    // Without the lock it works the same.
    handles.SetOption(HandleAllocator::kOptionEnableThreadSafety, 0);
    void* unlocked = handles.Malloc(8);
    ASSERT_NE(unlocked, nullptr);
    handles.Free(unlocked);
    handles.SetOption(HandleAllocator::kOptionEnableThreadSafety, 1);
    handles.Compact(0, 3);
    handles.Free(h);
    heap.Free(behind);
    handles.Free(aligned);
    handles.Free(zeroed);
    EXPECT_TRUE(handles.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));

    HandleAllocator empty;
    EXPECT_EQ(empty.Malloc(8), nullptr);
    EXPECT_FALSE(empty.Init(nullptr));
    EXPECT_FALSE(empty.Realloc(nullptr, 8));
}

// A free record slot holds a free-list link (another slot's address, or null for the last) where a live record
// keeps its memory pointer: neither may be taken for a handle.
TEST(HandleAllocator, OnlyLiveRecordsAnswerAnAddress) {
    GeneralAllocator heap;
    HandleAllocator handles(&heap, 4);
    void* live = handles.Malloc(32);
    void* freed = handles.Malloc(32);
    ASSERT_NE(live, nullptr);
    ASSERT_NE(freed, nullptr);
    handles.Free(freed);
    // The freed record now links to the next free slot; the last slot's link is null.
    const void* link = static_cast<const HandleAllocator::HandleInfo*>(freed)->mpMemory;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(handles.GetHandleFromAddress(link), nullptr);
    EXPECT_EQ(handles.GetHandleFromAddress(nullptr), nullptr);
    // Every slot's own address, live or free, is what some free slot's link may hold.
    HandleAllocator::FixedAllocatorEx& records = handles.GetRecordAllocator();
    int slots = 0;
    records.BeginGetNext();
    while (HandleAllocator::HandleInfo* slot = records.GetNext()) {
        EXPECT_EQ(handles.GetHandleFromAddress(slot), nullptr) << "slot " << slots;
        ++slots;
    }
    records.EndGetNext();
    EXPECT_GE(slots, 4);
    void* memory = handles.Lock(live);
    EXPECT_EQ(handles.GetHandleFromAddress(memory), live);
    handles.Unlock(live);
    handles.Free(live);
    EXPECT_EQ(handles.GetHandleFromAddress(memory), nullptr);
}

TEST(HandleAllocator, ThreadsShareTheRecords) {
    GeneralAllocator heap;
    HandleAllocator handles(&heap, 16);
    std::vector<std::thread> threads;
    std::atomic<int> bad{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<void*> mine;
            for (int i = 0; i < 5000; ++i) {
                void* h = handles.Malloc(16 + i % 64);
                if (!h) {
                    bad++;
                    continue;
                }
                *static_cast<int*>(handles.Lock(h)) = t;
                handles.Unlock(h);
                mine.push_back(h);
                if (i % 3 == 0) {
                    void* old = mine[mine.size() / 2];
                    if (*static_cast<int*>(handles.Lock(old)) != t) bad++;
                    handles.Unlock(old);
                    handles.Free(old);
                    mine[mine.size() / 2] = mine.back();
                    mine.pop_back();
                }
            }
            for (void* h : mine) handles.Free(h);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, 0);
    EXPECT_TRUE(handles.ValidateHeap());
}

TEST(HandleAllocatorRandom, MillionOperationsAgainstShadowModel) {
    GeneralAllocator heap;
    HandleAllocator handles(&heap);
    std::mt19937_64 rng(0x4A4D);
    QvTest::ShadowModel shadow;  // by memory address
    std::map<uintptr_t, void*> handleOf;
    const size_t operations = QvTest::MillionOperations();
    size_t target = 2000;
    for (size_t op = 0; op < operations; ++op) {
        if (op % 100000 == 0) target = 100 + rng() % 4000;
        const unsigned r = rng() % 100;
        if (shadow.Empty() || (shadow.Size() < target ? r < 55 : r < 35)) {
            const size_t size = 1 + (rng() % 8 == 0 ? rng() % 5000 : rng() % 200);
            const unsigned kind = rng() % 10;
            size_t alignment = 16, offset = 0;
            void* h;
            if (kind < 7) {
                h = handles.Malloc(size);
            } else if (kind < 9) {
                alignment = size_t(32) << (rng() % 4);
                offset = 16 * (rng() % 2);
                h = handles.MallocAligned(size, alignment, offset);
            } else {
                h = handles.Calloc(1, size);
            }
            ASSERT_NE(h, nullptr);
            void* p = handles.Lock(h);
            handles.Unlock(h);
            ASSERT_EQ((Addr(p) + offset) % alignment, 0u) << "op " << op;
            ASSERT_GE(heap.GetUsableSize(p), size);
            ASSERT_EQ(handles.GetLockCount(h), 0);
            ASSERT_TRUE(shadow.Add(p, size)) << "op " << op;
            handleOf[Addr(p)] = h;
        } else if (r < 80) {
            const uintptr_t a = shadow.Pick(rng);
            const QvTest::ShadowBlock b = shadow.Get(a);
            ASSERT_TRUE(QvTest::ShadowModel::Intact(b, b.size)) << "op " << op;
            void* h = handleOf[a];
            shadow.Remove(a);
            handleOf.erase(a);
            handles.Free(h);
        } else {
            const uintptr_t a = shadow.Pick(rng);
            const QvTest::ShadowBlock b = shadow.Get(a);
            void* h = handleOf[a];
            const size_t size = rng() % 2 ? b.size + rng() % 3000 : 1 + rng() % b.size;
            ASSERT_TRUE(handles.Realloc(h, size));
            void* p = handles.Lock(h);
            handles.Unlock(h);
            ASSERT_TRUE(QvTest::ShadowModel::Intact({Addr(p), b.size, b.id}, size)) << "op " << op;
            ASSERT_GE(heap.GetUsableSize(p), size);
            shadow.Remove(a);
            handleOf.erase(a);
            ASSERT_TRUE(shadow.Add(p, size));
            handleOf[Addr(p)] = h;
        }
        if (op % 20000 == 0) {
            ASSERT_TRUE(handles.ValidateHeap()) << "op " << op;
            ASSERT_EQ(shadow.FirstDamaged(), 0u);
        }
    }
    ASSERT_TRUE(handles.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    ASSERT_EQ(shadow.FirstDamaged(), 0u);
    FixedAllocatorBase::CoreBlock* block = handles.GetRecordAllocator().GetCoreBlockList();
    const size_t size = block->mnSize;
    block->mnSize = 8;  // one header word of a record block broken
    EXPECT_FALSE(handles.ValidateHeap());
    block->mnSize = size;
    for (const auto& entry : handleOf) handles.Free(entry.second);
    EXPECT_TRUE(handles.ValidateHeap());
}
