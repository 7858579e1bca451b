// Seeded random differential run of the general heap against a shadow model: every live block carries a fill
// pattern derived from its id, sizes and alignments are checked at allocation, contents at every realloc and
// free, and the heap's own validation must stay sound throughout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"
#include "tests/support/Instrumentation.h"

using Qel::Allocator::GeneralAllocator;

namespace {

struct Block {
    unsigned char* p = nullptr;
    size_t size = 0;
    uint32_t id = 0;
};

unsigned char Pattern(uint32_t id, size_t i) {
    return static_cast<unsigned char>((id * 2654435761u) >> 24 ^ (i * 131));
}

// A block's pattern repeats every 256 bytes (the low byte of i * 131 does), so one period is made per block and
// copied or compared whole: the same bytes as a byte-by-byte loop, at memcpy's speed in the unoptimised test code
// and checked as ranges by the sanitizers, where the loop was most of the run.
constexpr size_t kPatternPeriod = 256;

struct PatternPeriod {
    unsigned char bytes[kPatternPeriod];
    size_t length;
};

PatternPeriod PeriodOf(uint32_t id, size_t n) {
    PatternPeriod period;
    period.length = std::min(n, kPatternPeriod);
    for (size_t i = 0; i < period.length; ++i) period.bytes[i] = Pattern(id, i);
    return period;
}

void Fill(const Block& b) {
    const PatternPeriod period = PeriodOf(b.id, b.size);
    for (size_t i = 0; i < b.size; i += kPatternPeriod)
        std::memcpy(b.p + i, period.bytes, std::min(kPatternPeriod, b.size - i));
}

bool Intact(const Block& b, size_t n) {
    const PatternPeriod period = PeriodOf(b.id, n);
    for (size_t i = 0; i < n; i += kPatternPeriod)
        if (std::memcmp(b.p + i, period.bytes, std::min(kPatternPeriod, n - i)) != 0) return false;
    return true;
}

// The offset of the first byte that is not zero, or n.
size_t FirstNonZero(const unsigned char* p, size_t n) {
    static const unsigned char kZeros[4096] = {};
    for (size_t i = 0; i < n; i += sizeof kZeros) {
        const size_t length = std::min(sizeof kZeros, n - i);
        if (std::memcmp(p + i, kZeros, length) == 0) continue;
        for (size_t k = i;; ++k)
            if (p[k] != 0) return k;
    }
    return n;
}

size_t RandomSize(std::mt19937_64& rng) {
    const unsigned r = rng() % 100;
    if (r < 60) return rng() % 160;           // fast-bin sizes
    if (r < 85) return 160 + rng() % 900;     // small bins
    if (r < 98) return 1024 + rng() % 30000;  // large bins
    return 32768 + rng() % 600000;            // beyond the trim threshold, sometimes beyond a core increment
}

void RunRandom(uint64_t seed, size_t operations, size_t validateEvery, int validateLevel, bool oneBigCore = false) {
    GeneralAllocator heap;
    if (oneBigCore)
        heap.AddCore(nullptr, 128 * 1024 * 1024);  // the low/high split stays on throughout
    else
        heap.SetOption(GeneralAllocator::kOptionCoreIncrementSize, 0x100000);  // more cores, more core paths
    std::mt19937_64 rng(seed);
    std::vector<Block> live;
    uint32_t nextId = 1;
    size_t target = 2000;

    for (size_t op = 0; op < operations; ++op) {
        if (op % 100000 == 0) target = 200 + rng() % 4000;
        const unsigned r = rng() % 100;
        const bool grow = live.size() < target;
        if (live.empty() || (grow && r < 55) || (!grow && r < 30)) {
            Block b;
            b.size = RandomSize(rng);
            b.id = nextId++;
            const unsigned kind = rng() % 10;
            size_t alignment = 16;
            if (kind < 6) {
                const int flags = (rng() % 16 == 0 ? GeneralAllocator::kAllocationFlagHigh : 0) |
                                  (rng() % 32 == 0 ? GeneralAllocator::kAllocationFlagTopFirst : 0);
                b.p = static_cast<unsigned char*>(heap.Malloc(b.size, flags));
            } else if (kind < 8) {
                size_t count = 1 + rng() % 8;
                size_t each = b.size / count;
                b.size = count * each;
                b.p = static_cast<unsigned char*>(heap.Calloc(count, each));
                ASSERT_NE(b.p, nullptr);
                ASSERT_EQ(FirstNonZero(b.p, b.size), b.size) << "calloc block not cleared, op " << op;
            } else {
                alignment = size_t(1) << (3 + rng() % 10);
                const size_t offset = (rng() % 4 == 0) ? 16 * (rng() % 4) : 0;
                // Now and then the address-ordered search, for the low or the high half.
                int flags = (rng() % 8 == 0)
                                ? (GeneralAllocator::kAllocationFlagEndFit | GeneralAllocator::kAllocationFlagBestFit)
                                : 0;
                if (rng() % 4 == 0) flags |= GeneralAllocator::kAllocationFlagHigh;
                if (rng() % 8 == 0) flags |= GeneralAllocator::kAllocationFlagLowestAddress;
                b.p = static_cast<unsigned char*>(heap.MallocAligned(b.size, alignment, offset, flags));
                ASSERT_NE(b.p, nullptr);
                const size_t effective = alignment < 32 && offset == 0 ? 16 : (alignment < 32 ? 32 : alignment);
                ASSERT_EQ((reinterpret_cast<uintptr_t>(b.p) + offset) % effective, 0u)
                    << "alignment " << alignment << " offset " << offset << " op " << op;
            }
            ASSERT_NE(b.p, nullptr) << "op " << op;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b.p) % 16, 0u);
            ASSERT_GE(heap.GetUsableSize(b.p), b.size);
            Fill(b);
            live.push_back(b);
        } else if (r < 75) {
            const size_t i = rng() % live.size();
            Block& b = live[i];
            ASSERT_TRUE(Intact(b, b.size)) << "block " << b.id << " damaged before free, op " << op;
            heap.Free(b.p);
            live[i] = live.back();
            live.pop_back();
        } else {
            const size_t i = rng() % live.size();
            Block& b = live[i];
            ASSERT_TRUE(Intact(b, b.size)) << "block " << b.id << " damaged before realloc, op " << op;
            const size_t newSize = (rng() % 2) ? b.size + rng() % 3000 : (b.size ? rng() % b.size : 0);
            unsigned char* q = static_cast<unsigned char*>(heap.Realloc(b.p, newSize));
            ASSERT_NE(q, nullptr);
            b.p = q;
            const size_t kept = newSize < b.size ? newSize : b.size;
            ASSERT_TRUE(Intact(b, kept)) << "realloc lost contents, op " << op;
            ASSERT_GE(heap.GetUsableSize(q), newSize);
            b.size = newSize;
            Fill(b);
        }
        if (validateEvery && op % validateEvery == 0) {
            ASSERT_TRUE(heap.ValidateHeap(validateLevel)) << "op " << op;
        }
    }
    ASSERT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    for (const Block& b : live) {
        ASSERT_TRUE(Intact(b, b.size));
        heap.Free(b.p);
    }
    ASSERT_TRUE(heap.ValidateHeap(GeneralAllocator::kHeapValidationLevelFull));
    // With every block freed the heap is back to its first core and one free chunk in it.
    heap.ClearCache();
    heap.TrimCore(0);
    EXPECT_TRUE(heap.GetCoreIsContiguous());
    if (oneBigCore) {
        EXPECT_NE(heap.GetHighFence(), nullptr);
    }
}

}  // namespace

// The runs are one thread's: ThreadSanitizer, which slows them some forty times, has nothing to find in them, and
// memcheck looks for reads of unset bytes, for which a run's first few thousand operations draw every kind of
// operation, size and alignment many times. Those builds run the start of the same sequences; the plain build
// runs all of them, and AddressSanitizer all but the million's last four fifths.
TEST(GeneralAllocatorRandom, MillionOperationsAgainstShadowModel) {
    const size_t operations = qv_test::OperationsFor(1000000, 200000, 50000, 50000);
    RunRandom(0x5EED1234, operations, 10000, GeneralAllocator::kHeapValidationLevelFull);
}

TEST(GeneralAllocatorRandom, DetailedValidationEveryFewOperations) {
    const size_t operations = qv_test::OperationsFor(30000, 30000, 5000, 5000);
    for (uint64_t seed : {1u, 2u, 3u}) RunRandom(seed, operations, 97, GeneralAllocator::kHeapValidationLevelDetail);
}

TEST(GeneralAllocatorRandom, LowAndHighHalvesOfOneCore) {
    RunRandom(77, qv_test::OperationsFor(200000, 200000, 25000, 25000), 5000,
              GeneralAllocator::kHeapValidationLevelFull, true);
}
