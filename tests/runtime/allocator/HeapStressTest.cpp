// Eight threads on one general heap, with blocks freed and resized by threads other than those that made them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"
#include "tests/support/Instrumentation.h"

using Qel::Allocator::GeneralAllocator;

TEST(GeneralAllocatorStress, EightThreadsShareOneHeap) {
    GeneralAllocator heap(nullptr, 0x100000);
    constexpr int kThreads = 8;
    // Memcheck runs the threads one at a time: a quarter of the operations still hands blocks across threads
    // thousands of times.
    const int kOperations = static_cast<int>(qv_test::OperationsFor(60000, 60000, 60000, 15000));
    struct Block {
        unsigned char* p;
        size_t size;
        unsigned char fill;
    };
    std::mutex exchangeLock;
    std::vector<Block> exchange;
    std::atomic<int> damaged{0};
    // Every byte holds the block's fill when the first does and each equals the next: one memcmp, which the
    // sanitizers check as a range, where a loop over the bytes in the unoptimised test code was most of the run.
    auto check = [&](const Block& b) {
        if (b.size != 0 && (b.p[0] != b.fill || std::memcmp(b.p, b.p + 1, b.size - 1) != 0)) ++damaged;
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(1000 + t);
            std::vector<Block> mine;
            for (int i = 0; i < kOperations; ++i) {
                const unsigned r = rng() % 100;
                if (mine.size() < 300 && r < 50) {
                    const size_t size = (rng() % 8 == 0) ? 1000 + rng() % 20000 : rng() % 200;
                    void* p = (rng() % 10 == 0) ? heap.MallocAligned(size, 64, 0) : heap.Malloc(size);
                    if (!p) {
                        ++damaged;
                        continue;
                    }
                    Block b{static_cast<unsigned char*>(p), size, static_cast<unsigned char>(rng())};
                    std::memset(b.p, b.fill, size);
                    mine.push_back(b);
                } else if (!mine.empty() && r < 80) {
                    const size_t k = rng() % mine.size();
                    Block b = mine[k];
                    mine[k] = mine.back();
                    mine.pop_back();
                    check(b);
                    if (r < 65) {
                        heap.Free(b.p);
                    } else {
                        std::lock_guard<std::mutex> lock(exchangeLock);
                        exchange.push_back(b);
                    }
                } else {
                    Block b{};
                    {
                        std::lock_guard<std::mutex> lock(exchangeLock);
                        if (exchange.empty()) continue;
                        b = exchange.back();
                        exchange.pop_back();
                    }
                    check(b);
                    const size_t size = rng() % 3000;
                    void* q = heap.Realloc(b.p, size);
                    if (!q) {
                        ++damaged;
                        continue;
                    }
                    b.p = static_cast<unsigned char*>(q);
                    const size_t kept = size < b.size ? size : b.size;
                    b.size = kept;
                    check(b);
                    b.size = size;
                    std::memset(b.p, b.fill, size);
                    mine.push_back(b);
                }
            }
            for (const Block& b : mine) {
                check(b);
                heap.Free(b.p);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    for (const Block& b : exchange) {
        check(b);
        heap.Free(b.p);
    }
    EXPECT_EQ(damaged.load(), 0);
    EXPECT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
}
