// The stack allocator: block sizes and bounds, aligned allocations, bulk release by address, and a random run
// against a shadow model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/allocator/StackAllocator.h"
#include "tests/runtime/allocator/ShadowModel.h"

using Qel::Allocator::CoreAllocatorStack;
using Qel::Allocator::StackAllocator;

namespace {

// Block functions over malloc that record what was asked and can be told to fail.
struct BlockLog {
    std::vector<size_t> requests;
    std::vector<void*> blocks;
    std::vector<void*> freed;
    bool fail = false;

    static void* Allocate(size_t size, size_t* sizeOut, void* context) {
        BlockLog* log = static_cast<BlockLog*>(context);
        log->requests.push_back(size);
        void* p = log->fail ? nullptr : std::malloc(size);
        if (p) log->blocks.push_back(p);
        *sizeOut = p ? size : 0;
        return p;
    }
    static void Free(void* block, void* context) {
        static_cast<BlockLog*>(context)->freed.push_back(block);
        std::free(block);
    }
};

uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

TEST(StackAllocator, BlockSizesAndTheBoundsCheck) {
    BlockLog log;
    StackAllocator stack(nullptr, 0, BlockLog::Allocate, BlockLog::Free, &log);
    ASSERT_EQ(log.requests, std::vector<size_t>({8192}));
    const char* block = static_cast<const char*>(log.blocks[0]);
    EXPECT_EQ(stack.GetTop(), block + 16);

    char* one = static_cast<char*>(stack.Malloc(1));
    EXPECT_EQ(one, block + 16);
    EXPECT_EQ(Addr(one) % 16, 0u);
    EXPECT_EQ(stack.GetTop(), one + 16);
    EXPECT_EQ(stack.Malloc(0), one + 16);  // the top, which does not move
    EXPECT_EQ(stack.GetTop(), one + 16);
    stack.FreeObjectsEx(one);

    // 8192 - 16 - 32 = 8144 bytes fit in the first block; the second 8000 needs 8000 + 4096 + 16.
    void* first = stack.Malloc(8000);
    EXPECT_EQ(first, block + 16);
    EXPECT_EQ(log.requests.size(), 1u);
    void* second = stack.Malloc(8000);
    ASSERT_EQ(log.requests.size(), 2u);
    EXPECT_EQ(log.requests[1], 12112u);
    EXPECT_EQ(second, static_cast<char*>(log.blocks[1]) + 16);
    EXPECT_EQ(stack.GetMemoryUsage(), (8192u - 16) + 8000u);
    EXPECT_EQ(stack.CompareAddresses(second, first), 1);
    EXPECT_EQ(stack.CompareAddresses(first, second), -1);
    EXPECT_EQ(stack.CompareAddresses(first, first), 0);
    EXPECT_EQ(stack.CompareAddresses(&log, first), 1);  // an address in no block counts as the newest
    EXPECT_EQ(stack.ValidateAddress(first), first);
    EXPECT_EQ(stack.ValidateAddress(&log), nullptr);

    // Releasing from an address in the older block drops the newer block and hands that address out again.
    stack.FreeObjectsEx(first);
    EXPECT_EQ(log.freed, std::vector<void*>({log.blocks[1]}));
    EXPECT_EQ(stack.Malloc(64), first);
    EXPECT_TRUE(stack.ValidateHeap());

    // A failed block allocation leaves the allocator as it was.
    log.fail = true;
    const char* top = stack.GetTop();
    EXPECT_EQ(stack.Malloc(9000), nullptr);
    EXPECT_EQ(stack.MallocAligned(9000, 64, 0), nullptr);
    EXPECT_EQ(stack.GetTop(), top);
    log.fail = false;

    stack.Reset();
    EXPECT_EQ(stack.GetCurrentBlock(), nullptr);
    EXPECT_EQ(stack.GetMemoryUsage(), 0u);
    EXPECT_TRUE(stack.ValidateHeap());
    EXPECT_NE(stack.Malloc(10), nullptr);
    EXPECT_EQ(log.requests.back(), 8192u);  // a fresh block of at least the default size
}

TEST(StackAllocator, InitSizesAndCallerBuffers) {
    BlockLog log;
    StackAllocator none(nullptr, StackAllocator::kNoInitialBlock, BlockLog::Allocate, BlockLog::Free, &log);
    EXPECT_TRUE(log.requests.empty());
    none.Init(nullptr, 5, nullptr, nullptr, &log);
    EXPECT_EQ(log.requests, std::vector<size_t>({24}));  // a header and a word
    none.Init(nullptr, 100, nullptr, nullptr, &log);     // holds a block: ignored
    EXPECT_EQ(log.requests.size(), 1u);

    // A caller's buffer becomes the only block, and goes to the free function with the others.
    void* buffer = std::malloc(256);
    StackAllocator own(buffer, 256, BlockLog::Allocate, BlockLog::Free, &log);
    EXPECT_EQ(own.GetTop(), static_cast<char*>(buffer) + 16);
    EXPECT_EQ(own.Malloc(200), static_cast<char*>(buffer) + 16);
    EXPECT_NE(own.Malloc(100), nullptr);  // does not fit: a new block
    own.Shutdown();
    EXPECT_EQ(log.freed.back(), buffer);
}

TEST(StackAllocator, AlignedAllocationsAndRealloc) {
    StackAllocator stack;
    stack.Malloc(16);
    char* a = static_cast<char*>(stack.MallocAligned(16, 64, 0));
    EXPECT_EQ(Addr(a) % 64, 0u);
    char* b = static_cast<char*>(stack.MallocAligned(40, 256, 8));
    EXPECT_EQ((Addr(b) + 8) % 256, 0u);
    EXPECT_EQ(Addr(stack.Malloc(1)) % 16, 0u);  // an odd offset does not unalign what follows
    EXPECT_EQ(stack.MallocAligned(16, 48, 0), nullptr);

    char* p = static_cast<char*>(stack.Malloc(32));
    std::memcpy(p, "0123456789abcdef0123456789abcdef", 32);
    EXPECT_EQ(stack.Realloc(p, 0), nullptr);
    EXPECT_EQ(std::memcmp(p, "0123456789abcdef", 16), 0);
    char* q = static_cast<char*>(stack.Realloc(p, 20000));  // a new block, the bytes along
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::memcmp(q, "0123456789abcdef0123456789abcdef", 32), 0);
    char* r = static_cast<char*>(stack.Realloc(nullptr, 8));
    EXPECT_NE(r, nullptr);

    CoreAllocatorStack core(&stack);
    void* c = core.Alloc(24, "test", 0);
    void* d = core.Alloc(24, "test", 0, 128, 0);
    EXPECT_EQ(Addr(d) % 128, 0u);
    core.Free(c);  // nothing
    EXPECT_EQ(stack.CompareAddresses(d, c), 1);
    EXPECT_TRUE(stack.ValidateHeap());
}

TEST(StackAllocatorRandom, MillionOperationsAgainstShadowModel) {
    std::mt19937_64 rng(0x57AC);
    BlockLog log;
    StackAllocator stack(nullptr, 0, BlockLog::Allocate, BlockLog::Free, &log);
    QvTest::ShadowModel shadow;
    std::vector<uintptr_t> order;  // live blocks in allocation order, the order in which releases cut them
    const size_t operations = QvTest::MillionOperations();
    auto inSomeBlock = [&](uintptr_t p, size_t size) {
        const StackAllocator::Block* block = stack.GetBlockForAddress(reinterpret_cast<void*>(p));
        return block && p + size + StackAllocator::kBlockReserve <= Addr(block->mpEnd);
    };
    for (size_t op = 0; op < operations; ++op) {
        const unsigned r = rng() % 1000;
        if (r < 700 || (r >= 916 && !order.empty()) || order.empty()) {
            const size_t size = rng() % 8 == 0 ? rng() % 20000 : rng() % 300;
            const bool aligned = rng() % 4 == 0;
            const size_t alignment = size_t(16) << (rng() % 6);
            const size_t offset = aligned && rng() % 3 == 0 ? 16 * (rng() % 3) : 0;
            void* p = aligned ? stack.MallocAligned(size, alignment, offset) : stack.Malloc(size);
            ASSERT_NE(p, nullptr) << "op " << op;
            ASSERT_EQ((Addr(p) + offset) % (aligned ? alignment : 16), 0u) << "op " << op;
            ASSERT_TRUE(inSomeBlock(Addr(p), size)) << "op " << op;
            ASSERT_TRUE(shadow.Add(p, size)) << "op " << op;
            if (size) order.push_back(Addr(p));
        } else if (r < 900) {
            // Realloc: the new block holds the old bytes; the old one is the caller's no more.
            const uintptr_t old = order[rng() % order.size()];
            const QvTest::ShadowBlock before = shadow.Get(old);
            ASSERT_TRUE(QvTest::ShadowModel::Intact(before, before.size)) << "op " << op;
            const size_t size = 1 + rng() % 600;
            void* q = stack.Realloc(reinterpret_cast<void*>(old), size);
            ASSERT_NE(q, nullptr);
            ASSERT_TRUE(QvTest::ShadowModel::Intact({Addr(q), before.size, before.id}, size)) << "op " << op;
            shadow.Remove(old);
            order.erase(std::find(order.begin(), order.end(), old));
            ASSERT_TRUE(shadow.Add(q, size));
            order.push_back(Addr(q));
        } else if (r < 915) {
            // Release from a live block on: it and every later block go.
            const size_t i = rng() % order.size();
            const uintptr_t from = order[i];
            for (size_t j = i; j < order.size(); ++j) shadow.Remove(order[j]);
            order.resize(i);
            stack.FreeObjectsEx(reinterpret_cast<void*>(from));
            if (rng() % 2) {
                ASSERT_EQ(Addr(stack.Malloc(8)), from) << "the released address comes back, op " << op;
                shadow.Add(reinterpret_cast<void*>(from), 8);
                order.push_back(from);
            }
        } else {
            stack.Reset();
            shadow.Clear();
            order.clear();
            ASSERT_EQ(stack.GetCurrentBlock(), nullptr);
        }
        if (op % 4096 == 0) {
            ASSERT_TRUE(stack.ValidateHeap()) << "op " << op;
            ASSERT_EQ(shadow.FirstDamaged(), 0u) << "op " << op;
        }
    }
    ASSERT_TRUE(stack.ValidateHeap());
    ASSERT_EQ(shadow.FirstDamaged(), 0u);

    // One broken header word: the current block's end.
    ASSERT_NE(stack.Malloc(8), nullptr);
    StackAllocator::Block* current = const_cast<StackAllocator::Block*>(stack.GetCurrentBlock());
    current->mpEnd += 16;
    EXPECT_FALSE(stack.ValidateHeap());
    current->mpEnd -= 16;
    EXPECT_TRUE(stack.ValidateHeap());
    stack.Reset();
    EXPECT_EQ(log.freed.size(), log.blocks.size());
}
