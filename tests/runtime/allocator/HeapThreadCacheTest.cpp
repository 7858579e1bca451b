// The per-thread cache in front of a general heap, on private heaps: blocks freed by other threads than the ones
// that made them cross over in batches and the heap stays sound; a thread's blocks go back when it ends; cache
// objects come and go; a fork while threads allocate leaves a child that can allocate.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/HeapThreadCache.h"

using Qel::Allocator::GeneralAllocator;
using Qel::Allocator::HeapThreadCache;

namespace {

size_t AllocatedBlocks(GeneralAllocator& heap) {
    size_t count = 0;
    void* report = heap.ReportBegin(nullptr, GeneralAllocator::kBlockTypeAllocated, false);
    while (heap.ReportNext(report, GeneralAllocator::kBlockTypeAllocated)) ++count;
    heap.ReportEnd(report);
    return count;
}

}  // namespace

TEST(HeapThreadCache, ServesSmallBlocksAndPassesLargeOnes) {
    GeneralAllocator heap;
    HeapThreadCache cache(&heap);
    ASSERT_TRUE(cache.IsActive());
    for (size_t size : {0u, 1u, 24u, 25u, 200u, 1016u}) {
        SCOPED_TRACE(size);
        void* p = cache.Malloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_GE(heap.GetUsableSize(p), size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        // A batch came from the heap: the block goes back to the cache, the next request of the size reuses it.
        cache.Free(p);
        EXPECT_EQ(cache.Malloc(size), p);
        cache.Free(p);
    }
    void* large = cache.Malloc(1017);
    EXPECT_GE(heap.GetUsableSize(large), 1017u);
    const size_t before = cache.GetThreadBlockCount();
    cache.Free(large);
    EXPECT_EQ(cache.GetThreadBlockCount(), before);  // straight back to the heap
    // Blocks the heap made directly are cached by size when freed.
    void* direct = heap.Malloc(40);
    cache.Free(direct);
    EXPECT_EQ(cache.Malloc(40), direct);
    cache.Free(direct);
    cache.Free(nullptr);

    struct Case {
        size_t sizeClass, batch;
    } batches[] = {{0, 32}, {2, 32}, {6, 16}, {14, 8}, {30, 4}, {62, 4}};
    for (const Case& c : batches) EXPECT_EQ(HeapThreadCache::BatchSize(c.sizeClass), c.batch) << c.sizeClass;

    EXPECT_GT(cache.GetThreadBlockCount(), 0u);
    cache.FlushAll();
    EXPECT_EQ(cache.GetThreadBlockCount(), 0u);
    EXPECT_EQ(AllocatedBlocks(heap), 1u);  // this thread's cache record
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(HeapThreadCache, BatchesFromTheHeapAreOnePieceWhileTheTopHasRoom) {
    GeneralAllocator heap;
    // Free chunks of the size scattered through the heap, as ending threads leave them.
    std::vector<void*> spaced;
    for (int i = 0; i < 200; ++i) spaced.push_back(heap.Malloc(40));
    for (size_t i = 0; i < spaced.size(); i += 2) heap.Free(spaced[i]);
    HeapThreadCache cache(&heap);
    const size_t chunk = GeneralAllocator::GetChunkSizeFromDataSize(40);
    const size_t batch = HeapThreadCache::BatchSize(chunk / 16 - 2);
    std::vector<uintptr_t> got;
    for (size_t i = 0; i < batch; ++i) got.push_back(reinterpret_cast<uintptr_t>(cache.Malloc(40)));
    std::sort(got.begin(), got.end());
    for (size_t i = 1; i < got.size(); ++i) EXPECT_EQ(got[i] - got[i - 1], chunk) << i;
    EXPECT_GT(got.front(), reinterpret_cast<uintptr_t>(spaced.back()));  // none from the freed ones
    for (uintptr_t p : got) cache.Free(reinterpret_cast<void*>(p));
    cache.FlushAll();
    for (size_t i = 1; i < spaced.size(); i += 2) heap.Free(spaced[i]);
    EXPECT_TRUE(heap.ValidateHeap());
    EXPECT_EQ(AllocatedBlocks(heap), 1u);  // this thread's record of the cache
}

TEST(HeapThreadCache, BlocksFreedByAnotherThreadCrossOverAndKeepTheHeapSound) {
    GeneralAllocator heap;
    auto cache = std::make_unique<HeapThreadCache>(&heap);
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr int kBlocks = 500;
    // Each thread makes blocks that the next thread frees, round after round.
    std::vector<std::vector<unsigned char*>> handed(kThreads);
    std::barrier sync(kThreads);
    std::atomic<int> damaged{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(t);
            const int from = (t + kThreads - 1) % kThreads;
            for (int round = 0; round < kRounds; ++round) {
                for (int i = 0; i < kBlocks; ++i) {
                    const size_t size = 8 + rng() % 300;
                    unsigned char* p = static_cast<unsigned char*>(cache->Malloc(size));
                    if (!p) {
                        ++damaged;
                        continue;
                    }
                    p[0] = static_cast<unsigned char>(t);
                    p[size - 1] = static_cast<unsigned char>(round);
                    handed[t].push_back(p);
                }
                sync.arrive_and_wait();
                for (unsigned char* p : handed[from]) {
                    if (p[0] != from) ++damaged;
                    cache->Free(p);
                }
                handed[from].clear();
                sync.arrive_and_wait();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(damaged, 0);
    // Every thread has ended, so its cache went back; what the central lists and this thread keep goes now.
    cache->FlushAll();
    EXPECT_EQ(cache->GetCentralBlockCount(), 0u);
    EXPECT_LE(AllocatedBlocks(heap), 1u);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    cache.reset();
    EXPECT_EQ(AllocatedBlocks(heap), 0u);
}

TEST(HeapThreadCache, BlocksOfOneThreadReachAnotherThroughTheCentralLists) {
    GeneralAllocator heap;
    HeapThreadCache cache(&heap);
    std::vector<void*> blocks;
    std::set<void*> made;
    for (int i = 0; i < 1000; ++i) blocks.push_back(cache.Malloc(48));
    made.insert(blocks.begin(), blocks.end());
    std::atomic<bool> freed{false}, done{false};
    std::thread consumer([&] {
        for (void* p : blocks) cache.Free(p);
        freed = true;
        while (!done) std::this_thread::yield();  // its cache stays alive meanwhile
    });
    while (!freed) std::this_thread::yield();
    // All but what the consumer keeps for itself went to the central list.
    const size_t central = cache.GetCentralBlockCount();
    EXPECT_GE(central, 1000u - HeapThreadCache::kThreadBatches * HeapThreadCache::BatchSize(2));
    cache.FlushThread();  // this thread's spare blocks of the first batch go back to the heap
    // This thread, now without blocks of the size, gets exactly those the other one freed.
    size_t reused = 0;
    std::vector<void*> again;
    for (size_t i = 0; i < central; ++i) {
        again.push_back(cache.Malloc(48));
        reused += made.count(again.back());
    }
    EXPECT_EQ(reused, central);
    EXPECT_EQ(cache.GetCentralBlockCount(), 0u);
    done = true;
    consumer.join();
    for (void* p : again) cache.Free(p);
    cache.FlushAll();
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

TEST(HeapThreadCache, CachesComeAndGo) {
    GeneralAllocator heap;
    std::vector<std::unique_ptr<HeapThreadCache>> caches;
    for (size_t i = 0; i < HeapThreadCache::kMaxInstances; ++i)
        caches.push_back(std::make_unique<HeapThreadCache>(&heap));
    int active = 0;
    for (auto& c : caches) active += c->IsActive();
    EXPECT_LE(active, static_cast<int>(HeapThreadCache::kMaxInstances));
    HeapThreadCache overflow(&heap);  // no slot left: it passes everything to the heap
    EXPECT_FALSE(overflow.IsActive());
    void* p = overflow.Malloc(16);
    overflow.Free(p);
    EXPECT_EQ(overflow.GetThreadBlockCount(), 0u);

    // A slot given up and taken again: what this thread knew of the old cache is not used for the new one.
    void* q = caches[0]->Malloc(16);
    caches[0]->Free(q);
    caches[0].reset();
    caches[0] = std::make_unique<HeapThreadCache>(&heap);
    EXPECT_EQ(caches[0]->GetThreadBlockCount(), 0u);
    void* r = caches[0]->Malloc(16);
    EXPECT_GT(caches[0]->GetThreadBlockCount(), 0u);
    caches[0]->Free(r);
    caches.clear();
    EXPECT_EQ(AllocatedBlocks(heap), 0u);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}

#if !defined(QV_SANITIZER_THREAD)  // the thread sanitizer allows no threads after a multi-threaded fork
TEST(HeapThreadCache, ForkWhileOtherThreadsAllocate) {
    GeneralAllocator heap;
    HeapThreadCache cache(&heap);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // The workers allocate only through the cache: a lock of the C library's allocator (or a sanitizer's)
        // held by a worker at the fork would stay held in the child, which then hangs in its first malloc.
        threads.emplace_back([&] {
            std::array<void*, 301> mine;
            size_t n = 0;
            while (!stop) {
                mine[n] = cache.Malloc(16 + n % 200);
                if (++n == mine.size()) {
                    for (size_t k = 0; k < n; ++k) cache.Free(mine[k]);
                    n = 0;
                }
            }
            for (size_t k = 0; k < n; ++k) cache.Free(mine[k]);
        });
    }
    for (int i = 0; i < 20; ++i) {
        // The private heap has no fork handlers of its own: its lock is held across the fork, as the root
        // heap's handlers hold the root's; the cache's own locks are its handlers' business.
        heap.Lock(true);
        const pid_t child = fork();
        if (child != 0) heap.Lock(false);
        if (child == 0) {
            heap.ResetLockAfterFork();
            // Locks the parent's threads held are free here; allocate through every path once.
            static void* blocks[2000];
            for (int k = 0; k < 2000; ++k) blocks[k] = cache.Malloc(16 + k % 900);
            for (void* p : blocks) cache.Free(p);
            cache.FlushAll();
            _exit(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelBasic) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << i;
    }
    stop = true;
    for (auto& th : threads) th.join();
}
#endif
