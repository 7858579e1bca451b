// The non-local allocator over a space of plain memory (so that tests can fill blocks): low and high allocation,
// splits and merges, aligned placement, core growth and release, the map, reports, and random runs against a
// shadow model.
#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/allocator/NonLocalAllocator.h"
#include "tests/runtime/allocator/ShadowModel.h"

using Qel::Allocator::NonLocalAllocator;
using Node = NonLocalAllocator::Node;

namespace {

// Local memory from malloc, counted so that every record comes back.
struct Local {
    // Goes up only when Allocate gets past the fail check and down on each Free, so 0 after an
    // allocator is destroyed means that no record leaked.
    long live = 0;
    bool fail = false;
    static void* Allocate(NonLocalAllocator*, size_t size, void* context) {
        Local* local = static_cast<Local*>(context);
        if (local->fail) return nullptr;
        ++local->live;
        return std::malloc(size);
    }
    static void Free(NonLocalAllocator*, void* p, size_t, void* context) {
        --static_cast<Local*>(context)->live;
        std::free(p);
    }
};

// A managed space of real memory aligned to 64 KiB.
struct Space {
    // std::aligned_alloc wants a size that is a multiple of the alignment, so pass multiples of
    // 65536. Inside the initialisers, size is the parameter, so memory may be initialised before
    // the member size.
    explicit Space(size_t size) : memory(static_cast<unsigned char*>(std::aligned_alloc(65536, size))), size(size) {}
    ~Space() { std::free(memory); }
    // As the base is aligned to 64 KiB, an offset has the same remainder as its address for any
    // power of two up to 65536: At(272) is 16 past a 256-byte boundary.
    uintptr_t At(size_t offset) const { return reinterpret_cast<uintptr_t>(memory) + offset; }
    unsigned char* memory;
    size_t size;
};

// Records which cores are given back, in order. It frees nothing, since the memory belongs to
// Space.
struct Releases {
    std::vector<std::pair<uintptr_t, size_t>> cores;
    static void Release(NonLocalAllocator*, uintptr_t core, size_t size, void* context) {
        static_cast<Releases*>(context)->cores.push_back({core, size});
    }
};

// Collects the nodes of all cores, free and in use, by walking two rings: cores linked through
// mpNextFree and closed by the list head, and a core's nodes linked through mpNextNode and closed
// by the core itself. It takes no lock, so call it only while no other thread uses the allocator,
// and fetch the list again after a call that may split or merge nodes.
std::vector<const Node*> Nodes(const NonLocalAllocator& a) {
    std::vector<const Node*> nodes;
    const auto* head = a.GetCoreListHead();
    for (const Node* core = head->mpNextFree; core != head; core = core->mpNextFree)
        for (const Node* n = core->mpNextNode; n != core; n = n->mpNextNode) nodes.push_back(n);
    return nodes;
}

}  // namespace

TEST(NonLocalAllocator, LowAndHighFromOneCore) {
    Local local;
    Space space(65536);
    const uintptr_t a = space.At(0);
    NonLocalAllocator nla(Local::Allocate, Local::Free, &local, a, 4096, nullptr, nullptr, 0);
    EXPECT_EQ(nla.Malloc(1), a);
    auto nodes = Nodes(nla);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_FALSE(nodes[1]->IsInUse());
    // The request for 1 byte was rounded up to 16, which leaves 4096 - 16 = 4080.
    EXPECT_EQ(nodes[1]->GetSize(), 4080u);
    // Flag 1 takes the block from the top end of the free node: 4096 - 16 = 4080. The free middle
    // is then 4064 bytes.
    EXPECT_EQ(nla.Malloc(1, 1), a + 4080);
    EXPECT_EQ(nla.GetUsableSize(a), 16u);
    EXPECT_EQ(nla.GetLargestFreeBlock(), 4064u);
    EXPECT_EQ(nla.Malloc(5000), 0u);             // nothing fits: the null value
    EXPECT_EQ(nla.Malloc(~size_t(0) - 16), 0u);  // cannot be rounded
    EXPECT_EQ(nla.GetUsableSize(a + 16), NonLocalAllocator::kSizeNotFound);
    EXPECT_TRUE(nla.ValidateHeap());

    // Two neighbours freed leave one free node; a wholly free core can then go.
    nla.Free(a);
    // The first free joined 16 + 4064 = 4080 bytes; this one adds the last 16, so a single node
    // spans the core again.
    nla.Free(a + 4080);
    ASSERT_EQ(Nodes(nla).size(), 1u);
    EXPECT_EQ(Nodes(nla)[0]->GetSize(), 4096u);
    EXPECT_EQ(nla.TrimCore(0), 1u);
    EXPECT_TRUE(Nodes(nla).empty());
    EXPECT_TRUE(nla.ValidateHeap());
}

TEST(NonLocalAllocator, SplitSizeAlignedPlacementAndRealloc) {
    Local local;
    Space space(65536);
    {
        NonLocalAllocator nla(Local::Allocate, Local::Free, &local, 0, 0, nullptr, nullptr, 0);
        nla.SetOption(NonLocalAllocator::kOptionMinSplitSize, 64);
        ASSERT_TRUE(nla.AddCore(space.At(0), 64));
        const uintptr_t p = nla.Malloc(16);
        EXPECT_EQ(p, space.At(0));
        EXPECT_EQ(nla.GetUsableSize(p), 64u);  // the 48 bytes left are below the split size
        // A split size of 3 is not kept as given: it reads back as 16.
        nla.SetOption(NonLocalAllocator::kOptionMinSplitSize, 3);
        EXPECT_EQ(nla.GetOption(NonLocalAllocator::kOptionMinSplitSize), 16);
    }
    {
        // The core starts at offset 272, off any 256-byte boundary. The first boundary inside it
        // is 512, so aligned placement must split off a free node of 512 - 272 = 240 bytes in
        // front of the block, and another free node remains behind it.
        NonLocalAllocator nla(Local::Allocate, Local::Free, &local, space.At(256 + 16), 4096, nullptr, nullptr, 0);
        const uintptr_t p = nla.MallocAligned(16, 256, 0, 0);
        EXPECT_EQ(p, space.At(512));
        auto nodes = Nodes(nla);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_FALSE(nodes[0]->IsInUse());
        EXPECT_EQ(nodes[0]->GetSize(), 240u);
        const uintptr_t q = nla.MallocAligned(100, 64, 16, 1);  // high, with an offset
        EXPECT_EQ((q + 16) % 64, 0u);
        EXPECT_GE(q, space.At(2048));
        EXPECT_GE(nla.GetUsableSize(q), 100u);

        // Realloc: a smaller size keeps the address; a larger one moves the bytes and the carried word.
        std::memcpy(reinterpret_cast<void*>(p), "0123456789abcdef", 16);
        // 8 bytes round up to the 16 the block already has, so there is nothing to move.
        EXPECT_EQ(nla.Realloc(p, 8), p);
        // At least 1520 bytes behind p are free (528 up to 2048, below which q cannot lie), yet a
        // move is expected: Realloc does not grow into the free neighbour here.
        const uintptr_t moved = nla.Realloc(p, 1000);
        ASSERT_NE(moved, 0u);
        EXPECT_NE(moved, p);
        EXPECT_EQ(std::memcmp(reinterpret_cast<void*>(moved), "0123456789abcdef", 16), 0);
        EXPECT_EQ(nla.GetUsableSize(p), NonLocalAllocator::kSizeNotFound);
        EXPECT_EQ(nla.Realloc(space.At(8), 100), 0u);  // not a block
        EXPECT_EQ(nla.ReallocAligned(moved, 10, 64, 0), 0u);
        EXPECT_TRUE(nla.ValidateHeap());
    }
    // Checked only after both scopes have closed, because the allocators' destructors hand back
    // the records they still hold.
    EXPECT_EQ(local.live, 0);
}

TEST(NonLocalAllocator, NullValueCoreAtZeroAndFailureRetries) {
    Local local;
    Space space(1 << 20);
    {
        NonLocalAllocator nla;
        nla.SetLocalAllocationFunction(Local::Allocate, Local::Free, &local);
        // With a core at address 0, 0 is a valid block address, so failure needs another value.
        // Below, Malloc(16) returning 0 is a success, while Malloc(4000), too large for either
        // core, returns 0xFFFFFFFF. No memory backs these addresses, so nothing may be written to
        // them.
        nla.SetOption(NonLocalAllocator::kOptionNullValue, 0xFFFFFFFF);
        // A core at address 0 of a numbered space: its record is taken although its address is 0.
        ASSERT_TRUE(nla.AddCore(0, 512));
        ASSERT_TRUE(nla.AddCore(4096, 1024));
        EXPECT_EQ(Nodes(nla).size(), 2u);
        EXPECT_EQ(nla.Malloc(16), 0u);
        EXPECT_EQ(nla.Malloc(4000), 0xFFFFFFFFu);
        nla.Free(0xFFFFFFFF);
        EXPECT_EQ(nla.ValidateAddress(100, 1), 0xFFFFFFFFu);
        EXPECT_TRUE(nla.ValidateHeap());
    }
    {
        // The failure function runs without the lock and may add a core; the search then starts again.
        struct Grow {
            NonLocalAllocator* nla;
            uintptr_t next;
            int calls = 0;
            static bool Call(NonLocalAllocator* a, size_t requested, size_t searched, void* context) {
                Grow* g = static_cast<Grow*>(context);
                EXPECT_EQ(requested, 3000u);
                // The searched size is the request rounded up to a multiple of 16: 188 * 16 =
                // 3008.
                EXPECT_EQ(searched, 3008u);
                ++g->calls;
                // AddCore runs on a second thread, and the join waits for it. If the allocator
                // still held its lock here, the test would hang, whereas a call from this same
                // thread could pass with a recursive lock.
                std::thread([&] { EXPECT_TRUE(a->AddCore(g->next, 8192)); }).join();
                return true;
            }
        };
        NonLocalAllocator nla(Local::Allocate, Local::Free, &local, space.At(0), 1024, nullptr, nullptr, 0);
        Grow grow{&nla, space.At(65536)};
        nla.SetMallocFailureFunction(Grow::Call, &grow);
        EXPECT_EQ(nla.Malloc(3000), space.At(65536));
        EXPECT_EQ(grow.calls, 1);
        // With a function that never helps, the retry limit ends the attempts.
        nla.SetMallocFailureFunction([](NonLocalAllocator*, size_t, size_t, void*) { return true; }, nullptr);
        // Returning true asks for another attempt, so without a limit this request would have no
        // end.
        nla.SetOption(NonLocalAllocator::kOptionRetryLimit, 3);
        EXPECT_EQ(nla.Malloc(100000), 0u);
    }
    EXPECT_EQ(local.live, 0);
}

TEST(NonLocalAllocator, CoresGrowAndGoBack) {
    Local local;
    Space space(1 << 20);
    Releases releases;
    NonLocalAllocator nla(Local::Allocate, Local::Free, &local, space.At(0), 4096, Releases::Release, &releases, 100);
    EXPECT_EQ(nla.GetMap().GetBucketCount(), 4096u);
    EXPECT_FALSE(nla.ExtendCore(space.At(0), 8));
    // ExtendCore wants the exact start of a core; an address inside it is refused. TrimCore below
    // does accept an inner address such as At(10).
    EXPECT_FALSE(nla.ExtendCore(space.At(16), 16));
    ASSERT_TRUE(nla.ExtendCore(space.At(0), 4096));  // the free highest node grows
    EXPECT_EQ(Nodes(nla).size(), 1u);
    const uintptr_t top = nla.Malloc(16, 1);
    EXPECT_EQ(top, space.At(8192 - 16));
    // Afterwards the core holds 8176 free bytes, the 16 of top and 1024 new free bytes: three
    // nodes, 9216 bytes in all. The range is half open, so 9000 is found and 9216 is not.
    ASSERT_TRUE(nla.ExtendCore(space.At(0), 1024));  // the highest is in use: a new free node behind it
    EXPECT_EQ(Nodes(nla).size(), 3u);
    EXPECT_EQ(nla.FindCoreBlockForAddress(space.At(9000))->mnAddress, space.At(0));
    EXPECT_EQ(nla.FindCoreBlockForAddress(space.At(9216)), nullptr);
    ASSERT_TRUE(nla.AddCore(space.At(65536), 4096, Releases::Release, &releases));
    EXPECT_EQ(nla.FindCoreBlockForAddress(space.At(65536 + 10))->mnAddress, space.At(65536));
    EXPECT_EQ(nla.TrimCore(space.At(10)), 0u);  // still holds a block
    // Address 0 considers all cores. Only the second is wholly free, as the first still holds top.
    EXPECT_EQ(nla.TrimCore(0), 1u);
    ASSERT_EQ(releases.cores.size(), 1u);
    EXPECT_EQ(releases.cores[0], std::make_pair(space.At(65536), size_t(4096)));
    nla.Free(top);
    EXPECT_EQ(nla.TrimCore(space.At(10)), 1u);
    // The release function gets the grown size, 4096 + 4096 + 1024 = 9216, not the size the core
    // began with.
    EXPECT_EQ(releases.cores[1], std::make_pair(space.At(0), size_t(9216)));
    local.fail = true;
    EXPECT_FALSE(nla.AddCore(space.At(0), 4096));  // the embedded record is free, but no node can be had
    local.fail = false;
    EXPECT_TRUE(nla.ValidateHeap());
}

TEST(NonLocalAllocator, LookupsReportsAndDescriptions) {
    Local local;
    Space space(65536);
    NonLocalAllocator nla(Local::Allocate, Local::Free, &local, space.At(0), 4096, nullptr, nullptr, 0);
    const uintptr_t a = nla.Malloc(32);
    const uintptr_t b = nla.Malloc(64);
    // The block behind a is in use, so its 32 bytes stay a node of their own. The checks below
    // rely on this layout: free 32, used 64 (b), free 4000.
    nla.Free(a);
    // The second argument sets how strict the lookup is. 1 accepts only the start of a block in
    // use; 0 accepts an address inside one and returns its start; 2 also resolves addresses in
    // free nodes; -1 returns an address within a core unchanged.
    EXPECT_EQ(nla.ValidateAddress(b, 1), b);
    EXPECT_EQ(nla.ValidateAddress(b + 8, 1), 0u);
    EXPECT_EQ(nla.ValidateAddress(b + 8, 0), b);
    EXPECT_EQ(nla.ValidateAddress(a + 8, 0), 0u);  // inside a free node
    EXPECT_EQ(nla.ValidateAddress(a + 8, 2), a);
    EXPECT_EQ(nla.ValidateAddress(a + 8, -1), a + 8);
    EXPECT_EQ(nla.ValidateAddress(space.At(8192), 0), 0u);

    const Node* freeNode = Nodes(nla)[0];
    EXPECT_EQ(nla.FindNodeInFreeList(freeNode), nla.GetBin(0));  // first of its bin
    const Node* allocated = Nodes(nla)[1];
    EXPECT_EQ(nla.FindNodeInFreeList(allocated), nullptr);

    NonLocalAllocator::ReportContext report;
    nla.ReportBegin(&report, NonLocalAllocator::kBlockTypeAll);
    std::vector<int> types;
    while (const auto* info = nla.ReportNext(&report)) types.push_back(info->mnBlockType);
    nla.ReportEnd(&report);
    // One entry for each node in address order: free, in use, free. The core itself gets no entry.
    EXPECT_EQ(types, std::vector<int>({4, 2, 4}));
    int seen = 0;
    // The callback returns true on its first call (1 < 2) and false on its second, which stops the
    // walk before the third node and makes ReportHeap return false.
    EXPECT_FALSE(
        nla.ReportHeap([](const NonLocalAllocator::BlockInfo*, void* c) { return ++*static_cast<int*>(c) < 2; }, &seen,
                       NonLocalAllocator::kBlockTypeAll));
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(nla.ReportHeap(nullptr, nullptr, NonLocalAllocator::kBlockTypeAll));

    char text[200];
    ASSERT_GT(nla.DescribeData(b, text, sizeof text), 0u);
    char expected[200];
    std::snprintf(expected, sizeof expected, "addr: 0x%08" PRIxPTR "\tsize: %10u (%8x)\t\n", b, 64u, 64u);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(nla.DescribeData(b + 16, text, sizeof text), 0u);
    EXPECT_LE(nla.DescribeData(b, text, 12), 11u);  // whole parts only

    std::vector<std::string> lines;
    nla.TraceAllocatedMemory([](const char* t, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(t); },
                             &lines, NonLocalAllocator::kBlockTypeAll);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("<space>"), std::string::npos);
    EXPECT_EQ(lines[1], expected);
    const char* name = "x";
    int line = 5;
    // The variables hold other values beforehand to show that a failed lookup resets them; a null
    // pointer is accepted for a result that is not wanted.
    EXPECT_FALSE(nla.GetMallocDebugInfo(b, &name, nullptr, &line));
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(nla.GetOption(2), 1);
    EXPECT_EQ(nla.GetOption(6), 0);
    EXPECT_EQ(nla.GetOption(99), 0);
}

TEST(NonLocalAllocator, ThreadsShareOneAllocator) {
    Local local;  // counted from several threads: the allocator's lock covers every call of it
    Space space(4 << 20);
    NonLocalAllocator nla(Local::Allocate, Local::Free, &local, space.At(0), 4 << 20, nullptr, nullptr, 0);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run; the rest is
        // shared by reference.
        threads.emplace_back([&, t] {
            std::vector<uintptr_t> mine;
            for (int i = 0; i < 5000; ++i) {
                // Sizes run from 16 to 215, and odd rounds allocate from the high end. Each thread
                // keeps about 2500 blocks of at most 224 bytes, some 2.24 million bytes for all
                // four, well within the 4 MiB core.
                const uintptr_t p = nla.Malloc(16 + (i * 37) % 200, i & 1);
                if (!p) {
                    bad++;
                    continue;
                }
                *reinterpret_cast<int*>(p) = t;
                mine.push_back(p);
                if (i % 2) {
                    const uintptr_t q = mine[mine.size() / 2];
                    // Each block starts with its owner's number, so a different number here means
                    // that the same memory was handed to two threads.
                    if (*reinterpret_cast<int*>(q) != t) bad++;
                    nla.Free(q);
                    // The last entry fills the gap, so removal costs the same at any length. With
                    // one entry left this assigns it to itself, then pops it.
                    mine[mine.size() / 2] = mine.back();
                    mine.pop_back();
                }
            }
            for (uintptr_t p : mine) nla.Free(p);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad, 0);
    EXPECT_TRUE(nla.ValidateHeap());
    EXPECT_EQ(Nodes(nla).size(), 1u);
}

TEST(NonLocalAllocatorRandom, MillionOperationsAgainstShadowModel) {
    Local local;
    const size_t coreSize = 8 << 20;
    Space space(3 * coreSize);
    // Held by pointer so that the allocator can be destroyed before the final count of local
    // memory. Local and Space are declared earlier, so they also outlive it when an ASSERT leaves
    // the test early.
    std::unique_ptr<NonLocalAllocator> owner(
        new NonLocalAllocator(Local::Allocate, Local::Free, &local, space.At(0), coreSize, nullptr, nullptr, 0));
    NonLocalAllocator& nla = *owner;
    // Starts 16 bytes past the end of the first core and ends exactly where the third begins, so
    // the run has cores with a gap between them and cores that touch.
    ASSERT_TRUE(nla.AddCore(space.At(coreSize + 16), coreSize - 16));
    ASSERT_TRUE(nla.AddCore(space.At(2 * coreSize), coreSize / 2));
    bool extended = false;
    // The seed is fixed and block choice depends on offsets within the space, so a failing op
    // number comes up again on the next run. An added or removed draw shifts the whole sequence
    // after it.
    std::mt19937_64 rng(0x70CA1);
    QvTest::ShadowModel shadow;
    size_t target = 2000;
    const size_t operations = QvTest::MillionOperations();
    // Tests an address the allocator returned against what was asked for. An ASSERT in here leaves
    // only the lambda, not the test. A block may end exactly at the core's end, hence LE.
    auto check = [&](uintptr_t p, size_t size, size_t alignment, size_t offset, size_t op) {
        ASSERT_NE(p, 0u) << "op " << op;
        ASSERT_EQ((p + offset) % alignment, 0u) << "op " << op;
        const auto* core = nla.FindCoreBlockForAddress(p);
        ASSERT_NE(core, nullptr) << "op " << op;
        ASSERT_LE(p + size, core->GetEnd()) << "op " << op;
        ASSERT_GE(nla.GetUsableSize(p), size) << "op " << op;
    };
    for (size_t op = 0; op < operations; ++op) {
        if (op % 100000 == 0) target = 100 + rng() % 3000;
        const unsigned r = rng() % 100;
        // Below the target, 55 of 100 operations allocate, 25 free and 20 reallocate; from the
        // target on it is 35, 45 and 20, so the number of live blocks drifts towards it. An empty
        // model must allocate, since Pick needs a live block.
        if (shadow.Empty() || (shadow.Size() < target ? r < 55 : r < 35)) {
            // Never 0: the model does not record empty blocks, so one would never be freed and its
            // core could not be trimmed at the end. The shrinking realloc also divides by the
            // recorded size.
            const size_t size = 1 + (rng() % 4 == 0 ? rng() % 65536 : rng() % 512);
            const int flags = rng() % 4 == 0 ? 1 : 0;
            size_t alignment = 16, offset = 0;
            uintptr_t p;
            if (rng() % 5 == 0) {
                alignment = size_t(16) << (rng() % 8);
                offset = rng() % 3 == 0 ? 16 * (rng() % 4) : 0;
                p = nla.MallocAligned(size, alignment, offset, flags);
            } else {
                p = nla.Malloc(size, flags);
            }
            // The bound allows for the worst padding. For size 100, alignment 64 and offset 16, a
            // null result is accepted only while the largest free block is below 196 bytes.
            if (!p) {
                // The space is full for this size: that is an answer, not a fault, as long as it is honest.
                ASSERT_LT(nla.GetLargestFreeBlock(), size + alignment + offset + 16) << "op " << op;
                continue;
            }
            check(p, size, alignment, offset, op);
            ASSERT_TRUE(shadow.Add(reinterpret_cast<void*>(p), size)) << "op " << op;
        } else if (r < 80) {
            const uintptr_t a = shadow.Pick(rng);
            ASSERT_TRUE(QvTest::ShadowModel::Intact(shadow.Get(a), shadow.Get(a).size)) << "op " << op;
            // The record has to go, or a later block at the same address would be reported as an
            // overlap.
            shadow.Remove(a);
            nla.Free(a);
        } else {
            const uintptr_t a = shadow.Pick(rng);
            const QvTest::ShadowBlock b = shadow.Get(a);
            const size_t size = rng() % 2 ? b.size + rng() % 20000 : 1 + rng() % b.size;
            const uintptr_t q = nla.Realloc(a, size);
            if (!q) continue;  // no room: the old block stays as it was
            check(q, size, 16, 0, op);
            // The old size must be passed along, because it decides which bytes of a large block
            // carry the pattern. A block of 1000 has it at 256, 317 and 378; checked as one of
            // 600, it would be read at 344, which was never filled.
            ASSERT_TRUE(QvTest::ShadowModel::Intact({q, b.size, b.id}, size)) << "op " << op;
            // Removed before Add, since the new block may have the old address. Add then writes a
            // fresh pattern for the new size and id.
            shadow.Remove(a);
            ASSERT_TRUE(shadow.Add(reinterpret_cast<void*>(q), size)) << "op " << op;
        }
        if (op == operations / 2 && !extended) {
            // Brings the third core to its full coreSize, up to the end of the space, while blocks
            // are live.
            ASSERT_TRUE(nla.ExtendCore(space.At(2 * coreSize), coreSize / 2));
            extended = true;
        }
        if (op % 10000 == 0) {
            ASSERT_TRUE(nla.ValidateHeap()) << "op " << op;
            ASSERT_EQ(shadow.FirstDamaged(), 0u) << "op " << op;
        }
    }
    ASSERT_TRUE(nla.ValidateHeap());
    ASSERT_EQ(shadow.FirstDamaged(), 0u);
    // One node word broken: a size.
    Node* node = const_cast<Node*>(Nodes(nla)[1]);
    // The node now claims 16 bytes beyond its real end, which ValidateHeap must notice. The size
    // is put back before the blocks are freed, as freeing and merging depend on it.
    node->mnSize += 16;
    EXPECT_FALSE(nla.ValidateHeap());
    node->mnSize -= 16;
    EXPECT_TRUE(nla.ValidateHeap());
    // Free does not touch the model, so its map can be walked meanwhile. Afterwards all three
    // cores are wholly free and can be trimmed.
    for (const auto& entry : shadow.Blocks()) nla.Free(entry.first);
    EXPECT_TRUE(nla.ValidateHeap());
    EXPECT_EQ(nla.TrimCore(0), 3u);
    // Destroys the allocator, which returns its remaining records; nla must not be used from here
    // on.
    owner.reset();
    EXPECT_EQ(local.live, 0);
}
