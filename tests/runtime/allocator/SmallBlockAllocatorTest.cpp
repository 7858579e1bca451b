// The small-block allocator and its diagnostics: the derived size pools, waste and alignment rules, the two
// tiers of blocks, failure handling in Init, reports and dumps, validation, and random runs against a shadow model.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/SmallBlockAllocator.h"
#include "tests/runtime/allocator/ShadowModel.h"
#include "tests/support/Instrumentation.h"

using Qel::Allocator::GeneralAllocator;
using Qel::Allocator::SmallBlockAllocator;
using Pool = SmallBlockAllocator::Pool;

namespace {

uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// Core memory from a private heap; can fail from a given call on, and counts what is out.
struct CoreSource {
    GeneralAllocator heap;
    int calls = 0;
    int failFrom = -1;
    int live = 0;
    static void* Allocate(SmallBlockAllocator*, size_t size, size_t alignment, size_t offset, void* context) {
        CoreSource* s = static_cast<CoreSource*>(context);
        if (s->failFrom >= 0 && s->calls >= s->failFrom) return nullptr;
        ++s->calls;
        void* p = alignment > 16 ? s->heap.MallocAligned(size, alignment, offset) : s->heap.Malloc(size);
        if (p) ++s->live;
        return p;
    }
    static void Free(SmallBlockAllocator*, void* core, void* context) {
        CoreSource* s = static_cast<CoreSource*>(context);
        --s->live;
        s->heap.Free(core);
    }
};

struct Text {
    std::string all;
    std::vector<std::string> calls;
    static void Trace(const char* text, void* context) {
        Text* t = static_cast<Text*>(context);
        t->all += text;
        t->calls.push_back(text);
    }
};

}  // namespace

TEST(SmallBlockAllocator, DefaultPoolsAreDerivedFromTheCoreBlockSize) {
    CoreSource source;
    SmallBlockAllocator sba(SmallBlockAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source,
                            &source);
    ASSERT_TRUE(sba.IsInitialized());
    // U = 2048 - 48 = 2000, the largest small size U / 2, one table entry per 8 bytes.
    EXPECT_EQ(sba.GetLargestSmallSize(), 1000u);
    EXPECT_EQ(sba.GetSizeTableLength(), 125u);
    const std::vector<size_t> expected = {8,   16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120,
                                          128, 136, 152, 160, 176, 200, 216, 248, 280, 328, 400, 496, 664, 1000};
    std::vector<size_t> sizes;
    for (unsigned i = 0; i < sba.GetSizePoolCount(); ++i) sizes.push_back(sba.GetSizePool(i)->GetChunkSize());
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(sba.GetMaxAlignment(), 64u);
    EXPECT_EQ(sba.GetCoreBlockAddressMask(), 0u);
    // The CoreBlock pool took its first core block of 25 chunks of 2048 bytes in Init.
    ASSERT_NE(sba.GetCorePool()->GetFirstBlock(), nullptr);
    EXPECT_EQ(sba.GetCorePool()->GetFirstBlock()->mnChunkCount, 25u);

    struct Case {
        size_t size;
        size_t usable;  // 0: refused
    } cases[] = {
        {0, 8},   {1, 8},   {8, 8},      {9, 16},      {329, 400}, {400, 400}, {664, 664},
        {665, 0}, {743, 0}, {744, 1000}, {1000, 1000}, {1001, 0},  {129, 136}, {137, 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* p = sba.Malloc(c.size);
        if (!c.usable) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(sba.GetUsableSize(p), c.usable);
        sba.Free(p);
    }
    // Every request from 329 to 400 bytes shares the 400-byte pool: 5 chunks to a block, no waste.
    void* p = sba.Malloc(350);
    const auto* block = sba.GetNestedCoreBlockFromMem(p);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->mnChunkCount, 5u);
    EXPECT_EQ(block->GetWastedSpace(), 0u);
    EXPECT_FLOAT_EQ(sba.GetAllocationCost(p, 1 | 2 | 4), 400.0f + 48.0f / 5);
    sba.Free(p);
    EXPECT_TRUE(sba.Validate());
    sba.Shutdown();
    EXPECT_FALSE(sba.IsInitialized());
    EXPECT_EQ(source.live, 0);
    EXPECT_TRUE(sba.Validate());
}

TEST(SmallBlockAllocator, AlignmentWasteRealloc) {
    CoreSource source;
    SmallBlockAllocator sba(SmallBlockAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source,
                            &source);
    // Alignment 16 and size 24: the 24-byte pool does not divide, the 32-byte one does.
    void* a = sba.Malloc(24, 16, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Addr(a) % 16, 0u);
    EXPECT_EQ(sba.GetUsableSize(a), 32u);
    EXPECT_EQ(sba.Malloc(24, 16, 8), nullptr);   // an offset
    EXPECT_EQ(sba.Malloc(24, 128, 0), nullptr);  // above the maximum alignment
    void* b = sba.Malloc(40, 64, 0);             // raised inside a larger chunk
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Addr(b) % 64, 0u);
    EXPECT_GE(sba.GetUsableSize(b), 40u);

    // A pointer inside a chunk frees that chunk.
    char* c = static_cast<char*>(sba.Malloc(16));
    EXPECT_EQ(sba.ValidateAddress(c + 4, 1), nullptr);
    EXPECT_EQ(sba.ValidateAddress(c + 4, 0), c);
    EXPECT_EQ(sba.ValidateAddress(c, 1), c);
    EXPECT_EQ(sba.ValidateAddress(c + 4, -1), c + 4);
    sba.Free(c + 4);
    EXPECT_EQ(sba.ValidateAddress(c, 0), nullptr);  // free
    EXPECT_EQ(sba.Malloc(16), c);

    // 100 bytes sit in a 104-byte chunk: 20 stays (above 104 - 256), 104 moves (not below 104).
    void* r = sba.Malloc(100);
    EXPECT_EQ(sba.Realloc(r, 20), r);
    void* moved = sba.Realloc(r, 104);
    EXPECT_NE(moved, r);
    EXPECT_EQ(sba.GetUsableSize(moved), 104u);
    // A pointer raised inside a 200-byte chunk for alignment keeps its place only for what fits behind it.
    char* raised = static_cast<char*>(sba.Malloc(130, 64, 0));
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(Addr(raised) % 64, 0u);
    const size_t room = sba.GetUsableSize(raised);
    EXPECT_LT(room, 200u);
    EXPECT_EQ(sba.Realloc(raised, room), raised);
    std::memset(raised, 0x3C, room);
    char* grown = static_cast<char*>(sba.Realloc(raised, 199));
    EXPECT_NE(grown, raised);
    EXPECT_EQ(grown[room - 1], 0x3C);
    sba.Free(grown);
    int foreign[4] = {};
    EXPECT_EQ(sba.Realloc(foreign, 8), nullptr);  // not ours: refused, nothing touched
    EXPECT_FALSE(sba.FreeSafe(foreign));
    sba.Free(foreign);  // ignored
    EXPECT_TRUE(sba.FreeSafe(nullptr));
    EXPECT_TRUE(sba.FreeSafe(moved));
    EXPECT_EQ(sba.GetUsableSize(foreign), SmallBlockAllocator::kSizeNotFound);

    // No waste allowed: only exact fits.
    sba.SetOption(SmallBlockAllocator::kOptionMaxWaste, 0);
    EXPECT_EQ(sba.Malloc(7), nullptr);
    void* exact = sba.Malloc(8);
    EXPECT_NE(exact, nullptr);
    EXPECT_EQ(sba.Malloc(130), nullptr);
    sba.Free(exact);
    sba.Free(a);
    sba.Free(b);
    sba.Free(c);
    EXPECT_TRUE(sba.Validate());
}

TEST(SmallBlockAllocator, BlocksMoveBetweenTheTiers) {
    CoreSource source;
    SmallBlockAllocator::Parameters parameters(2048, 2, 2);
    SmallBlockAllocator sba(parameters, CoreSource::Allocate, CoreSource::Free, &source, &source);
    const int first = source.live;
    Pool* core = sba.GetCorePool();
    // Two 1000-byte chunks per size pool block: three blocks take both CoreBlock chunks and one new core.
    std::vector<void*> big;
    for (int i = 0; i < 6; ++i) big.push_back(sba.Malloc(1000));
    EXPECT_EQ(source.live, first + 1);
    for (void* p : big) sba.Free(p);
    // Emptied size pool blocks stay until pools shrink.
    EXPECT_EQ(sba.GetPoolForSize(1000)->GetFirstBlock()->IsEmpty(), true);
    sba.ShrinkPools();
    EXPECT_EQ(sba.GetPoolForSize(1000)->GetFirstBlock(), nullptr);
    // The newer CoreBlock core emptied and, not being current, went back at once.
    EXPECT_EQ(source.live, first);
    // Before asking for memory, the CoreBlock pool takes back the empty blocks of the size pools.
    for (int i = 0; i < 4; ++i) big.push_back(sba.Malloc(1000));
    for (size_t i = 6; i < 10; ++i) sba.Free(big[i]);
    const int before = source.calls;
    void* small = sba.Malloc(8);
    void* small2 = sba.Malloc(16);
    EXPECT_EQ(source.calls, before);  // both came from reclaimed blocks
    EXPECT_TRUE(sba.Validate());
    sba.SetOption(SmallBlockAllocator::kOptionCoreBlockGrowCount, 0);
    std::vector<void*> many;
    for (int i = 0; i < 4; ++i) many.push_back(sba.Malloc(1000));
    EXPECT_EQ(sba.Malloc(1000), nullptr);  // the CoreBlock pool may not grow any more
    for (void* p : many) sba.Free(p);
    sba.Free(small);
    sba.Free(small2);
    EXPECT_TRUE(sba.Validate());
    EXPECT_EQ(core->GetChunkSize(), 2048u);
}

TEST(SmallBlockAllocator, InitFailuresGiveEverythingBack) {
    // Each of the pool record, the table and the pool array failing in turn.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        CoreSource source;
        source.failFrom = failAt == 1 ? 0 : failAt;  // the first core block is call 1 after the record
        SmallBlockAllocator sba;
        EXPECT_FALSE(
            sba.Init(SmallBlockAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source, &source));
        EXPECT_FALSE(sba.IsInitialized());
        EXPECT_EQ(source.live, 0);
        EXPECT_TRUE(sba.Validate());
        EXPECT_EQ(sba.Malloc(8), nullptr);
    }
    // Table steps hold a pointer-sized link: granularities become whole multiples of 8.
    EXPECT_EQ(SmallBlockAllocator::Parameters(2048, 25, 8, 4).mnSizeGranularity, 8);
    EXPECT_EQ(SmallBlockAllocator::Parameters(2048, 25, 8, 12).mnSizeGranularity, 16);
    CoreSource source;
    SmallBlockAllocator sba;
    SmallBlockAllocator::Parameters tiny(40);
    EXPECT_FALSE(sba.Init(tiny, CoreSource::Allocate, CoreSource::Free, &source, &source));
    const uint16_t descending[] = {32, 16, 0};
    SmallBlockAllocator::Parameters listed;
    listed.mpChunkSizeList = descending;
    EXPECT_FALSE(sba.Init(listed, CoreSource::Allocate, CoreSource::Free, &source, &source));
    EXPECT_EQ(source.live, 0);

    const uint16_t unaligned[] = {16, 40, 100, 0};  // a chunk of 100 bytes would leave its link word unaligned
    listed.mpChunkSizeList = unaligned;
    EXPECT_FALSE(sba.Init(listed, CoreSource::Allocate, CoreSource::Free, &source, &source));
    // An explicit list whose last size is no whole step of the table: sizes past the last step are refused.
    const uint16_t list[] = {16, 40, 104, 0};
    listed.mpChunkSizeList = list;
    listed.mnSizeGranularity = 16;
    ASSERT_TRUE(sba.Init(listed, CoreSource::Allocate, CoreSource::Free, &source, &source));
    EXPECT_EQ(sba.GetSizePoolCount(), 3u);
    EXPECT_EQ(sba.GetSizeTableLength(), 6u);
    void* p = sba.Malloc(96);
    EXPECT_EQ(sba.GetUsableSize(p), 104u);
    EXPECT_EQ(sba.Malloc(97), nullptr);
    EXPECT_EQ(sba.GetUsableSize(sba.Malloc(17)), 40u);
    // Init again replaces the set-up without losing the blocks of the first.
    ASSERT_TRUE(sba.Init(SmallBlockAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source, &source));
    sba.Shutdown();
    EXPECT_EQ(source.live, 0);
}

TEST(SmallBlockAllocator, MaximumAlignmentAndTheAddressMask) {
    struct Case {
        size_t coreBlockSize, maxAlignment, expected;
    } cases[] = {{2048, 64, 64}, {2048, 2048, 2048}, {2000, 64, 16}, {2048, 100, 64}, {2052, 64, 0}, {1536, 1024, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coreBlockSize);
        EXPECT_EQ(SmallBlockAllocator::GetMaxAlignment(c.coreBlockSize, c.maxAlignment), c.expected);
    }
    CoreSource source;
    SmallBlockAllocator::Parameters parameters(2048, 25, 8, 8, 2048);
    SmallBlockAllocator sba(parameters, CoreSource::Allocate, CoreSource::Free, &source, &source);
    EXPECT_EQ(sba.GetCoreBlockAddressMask(), ~uintptr_t(2047));
    void* p = sba.Malloc(100);
    EXPECT_EQ(Addr(sba.GetNestedCoreBlockFromMem(p)) % 2048, 0u);
    EXPECT_EQ(Addr(sba.GetNestedCoreBlockFromMem(p)), Addr(p) & ~uintptr_t(2047));
    EXPECT_EQ(sba.Malloc(100, 512, 0), nullptr);  // only a chunk wasting more than 256 bytes could hold it
    sba.SetOption(SmallBlockAllocator::kOptionMaxWaste, 1000);
    void* q = sba.Malloc(100, 512, 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Addr(q) % 512, 0u);
    sba.Free(p);
    sba.Free(q);
    EXPECT_TRUE(sba.Validate());
}

TEST(SmallBlockAllocator, ReportsDumpsAndValidation) {
    CoreSource source;
    SmallBlockAllocator sba(SmallBlockAllocator::Parameters(), CoreSource::Allocate, CoreSource::Free, &source,
                            &source);
    EXPECT_TRUE(sba.Validate());
    Text text;
    SmallBlockAllocator::TraceCallback callback;
    callback.SetTraceFunction(Text::Trace, &text);

    // A pool without blocks: no memory lines, and statistics of zero.
    Pool* pool = sba.GetPoolForSize(24);
    pool->TraceMemory(&callback, 2 | 4 | 8);
    EXPECT_TRUE(text.calls.empty());
    pool->TraceStats(&callback);
    EXPECT_EQ(text.all,
              "Pool stats (24 byte Chunks)\n  Num CoreBlocks = 0 (0 bytes)\n  Total Chunks = 0 (0 bytes)\n  Free "
              "Chunks = 0 (0 bytes)\n  Total Waste = 0 bytes\n  Avg Overhead per Chunk = 0.00 bytes ((Total Waste + "
              "CoreBlock overhead)/Total Chunks)\n");

    // Two blocks of the 1000-byte pool: the current one is marked.
    void* a = sba.Malloc(1000);
    void* b = sba.Malloc(1000);
    void* c = sba.Malloc(1000);
    Pool* big = sba.GetPoolForSize(1000);
    text = Text();
    big->TraceMemory(&callback, 2);
    ASSERT_EQ(text.calls.size(), 4u);  // summary header, two block lines, closing line feed
    EXPECT_EQ(text.calls[0], "  CoreBlock Summary:\n");
    EXPECT_EQ(text.calls[3], "\n");
    const auto* current = big->GetCurrentBlock();
    for (int i = 1; i <= 2; ++i) {
        const bool marked = text.calls[i].find("*\n") != std::string::npos;
        char begin[32];
        std::snprintf(begin, sizeof begin, "[0x%08" PRIxPTR " to", Addr(current));
        EXPECT_EQ(marked, text.calls[i].find(begin) != std::string::npos) << text.calls[i];
    }
    text = Text();
    big->TraceMemory(&callback, 4);
    EXPECT_EQ(text.calls[0], "Chunk dump:\nAddress\t\tSize\tRealSize\tName\tGroup\tCaller\n");
    EXPECT_EQ(text.calls.size(), 5u);  // header, three allocated chunks, line feed

    // A report begun for allocated and free chunks, continued for allocated ones, yields only those.
    SmallBlockAllocator::ReportContext report;
    sba.ReportBegin(&report, 2 | 4 | 8);
    int allocated = 0, others = 0;
    while (const void* record = sba.ReportNext(&report, 4)) {
        (report.mnRecordType == 4 ? allocated : others)++;
        EXPECT_EQ(static_cast<const SmallBlockAllocator::ChunkInfo*>(record)->mnRequestedSize,
                  static_cast<const SmallBlockAllocator::ChunkInfo*>(record)->mnChunkSize);
    }
    sba.ReportEnd(&report);
    EXPECT_EQ(allocated, 3);
    EXPECT_EQ(others, 0);
    int pools = 0;
    sba.ReportBegin(&report, 1);
    while (sba.ReportNext(&report, 1)) ++pools;
    EXPECT_EQ(pools, 29);

    // The whole dump, whose summary alone is longer than 512 characters, reaches the trace function whole.
    text = Text();
    sba.DumpPools(&callback, 2);
    const size_t summary = text.all.find("\nSummary (based on current snapshot of all pools):\n Total Chunks = 4 ");
    ASSERT_NE(summary, std::string::npos);
    EXPECT_NE(text.all.find("[these are incuded in the Unused chunks count]\n", summary), std::string::npos);
    EXPECT_GT(text.calls.back().size(), 512u);
    EXPECT_EQ(callback.Tracef("%s", std::string(3000, 'x').c_str()), 3000);
    EXPECT_EQ(text.calls.back().size(), 3000u);

    // One broken header word is found and counted.
    SmallBlockAllocator::CoreBlock* block = big->GetFirstBlock();
    block->mnFreeCount += 1;
    int errors = 0;
    EXPECT_FALSE(sba.Validate(&errors));
    EXPECT_GT(errors, 0);
    block->mnFreeCount -= 1;
    EXPECT_TRUE(sba.Validate());
    EXPECT_EQ(sba.Audit(0, nullptr, nullptr), 0);
    sba.Free(a);
    sba.Free(b);
    sba.Free(c);
    EXPECT_TRUE(sba.Validate());
}

namespace {

void RunSmallBlockRandom(uint64_t seed, bool mask) {
    CoreSource source;
    SmallBlockAllocator::Parameters parameters(2048, 25, 8, 8, mask ? 2048 : 64);
    SmallBlockAllocator sba(parameters, CoreSource::Allocate, CoreSource::Free, &source, &source);
    ASSERT_EQ(sba.GetCoreBlockAddressMask() != 0, mask);
    std::mt19937_64 rng(seed);
    QvTest::ShadowModel shadow;
    size_t target = 3000;
    const size_t operations = QvTest::MillionOperations();
    for (size_t op = 0; op < operations; ++op) {
        if (op % 100000 == 0) target = 200 + rng() % 8000;
        const unsigned r = rng() % 100;
        if (shadow.Empty() || (shadow.Size() < target ? r < 55 : r < 35)) {
            const size_t size = 1 + (rng() % 4 == 0 ? rng() % 660 : rng() % 128);
            const size_t alignment = rng() % 8 == 0 ? size_t(8) << (rng() % 4) : 0;
            void* p = alignment ? sba.Malloc(size, alignment, 0) : sba.Malloc(size);
            if (!p && alignment) continue;  // an aligned request may find no chunk within the waste allowed
            ASSERT_NE(p, nullptr) << "op " << op;
            if (alignment) {
                ASSERT_EQ(Addr(p) % alignment, 0u) << "op " << op;
            }
            ASSERT_GE(sba.GetUsableSize(p), size) << "op " << op;
            ASSERT_NE(sba.ValidateAddress(p, 0), nullptr) << "op " << op;
            ASSERT_TRUE(shadow.Add(p, size)) << "op " << op;
        } else if (r < 85) {
            const uintptr_t a = shadow.Pick(rng);
            ASSERT_TRUE(QvTest::ShadowModel::Intact(shadow.Get(a), shadow.Get(a).size)) << "op " << op;
            shadow.Remove(a);
            if (rng() % 2)
                sba.Free(reinterpret_cast<void*>(a));
            else
                ASSERT_TRUE(sba.FreeSafe(reinterpret_cast<void*>(a)));
        } else if (r < 99) {
            const uintptr_t a = shadow.Pick(rng);
            const QvTest::ShadowBlock b = shadow.Get(a);
            const size_t size = 1 + rng() % 600;
            void* q = sba.Realloc(reinterpret_cast<void*>(a), size);
            ASSERT_NE(q, nullptr) << "op " << op;
            ASSERT_TRUE(QvTest::ShadowModel::Intact({Addr(q), b.size, b.id}, size)) << "op " << op;
            ASSERT_GE(sba.GetUsableSize(q), size);
            shadow.Remove(a);
            ASSERT_TRUE(shadow.Add(q, size)) << "op " << op;
        } else {
            sba.ShrinkPools();
        }
        if (op % 10000 == 0) {
            int errors = 0;
            ASSERT_TRUE(sba.Validate(&errors)) << "op " << op << ", " << errors << " errors";
            ASSERT_EQ(shadow.FirstDamaged(), 0u);
        }
    }
    ASSERT_TRUE(sba.Validate());
    SmallBlockAllocator::CoreBlock* block = sba.GetSizePool(3)->GetFirstBlock();
    ASSERT_NE(block, nullptr);
    const auto saved = block->mpPrev;
    block->mpPrev = block;  // one header word broken: a link
    EXPECT_FALSE(sba.Validate());
    block->mpPrev = saved;
    EXPECT_TRUE(sba.Validate());
    for (const auto& entry : shadow.Blocks()) sba.Free(reinterpret_cast<void*>(entry.first));
    sba.ShrinkPools();
    EXPECT_TRUE(sba.Validate());
    sba.Shutdown();
    EXPECT_EQ(source.live, 0);
}

}  // namespace

namespace {

// The run index (which finds a freed chunk's block its place at once, and lets Malloc and Free skip their
// neighbours' headers) must not change what the allocator does: an allocator without the index (its memory refused
// in Init) walks the list as described, and both must hand out the same chunks and keep their blocks in the same
// order over one random sequence.
void RunIndexedAgainstWalking(uint64_t seed, bool mask) {
    // Calls before the run index: the pool record, the first core block, the size table and the pool array. The
    // CoreBlock pool of either never grows later, so the two stay in one core block each.
    constexpr int kCallsBeforeIndex = 4;
    CoreSource walkSource, indexSource;
    walkSource.failFrom = kCallsBeforeIndex;
    indexSource.failFrom = kCallsBeforeIndex + 1;
    const SmallBlockAllocator::Parameters parameters(2048, 400, 8, 8, mask ? 2048 : 64);
    SmallBlockAllocator walking(parameters, CoreSource::Allocate, CoreSource::Free, &walkSource, &walkSource);
    SmallBlockAllocator indexed(parameters, CoreSource::Allocate, CoreSource::Free, &indexSource, &indexSource);
    ASSERT_TRUE(walking.IsInitialized());
    ASSERT_TRUE(indexed.IsInitialized());
    ASSERT_EQ(indexSource.calls, kCallsBeforeIndex + 1);
    const uintptr_t walkBase = Addr(walking.GetCorePool()->GetFirstBlock());
    const uintptr_t indexBase = Addr(indexed.GetCorePool()->GetFirstBlock());
    auto offset = [](const void* p, uintptr_t base) { return p ? Addr(p) - base : ~uintptr_t(0); };

    std::mt19937_64 rng(seed);
    std::vector<std::pair<void*, void*>> live;  // (walking, indexed)
    size_t target = 300;
    // Under memcheck, three of the targets: its checks of every access want no more, at a hundred times the cost.
    const size_t operations = qv_test::OperationsFor(200000, 200000, 200000, 60000);
    for (size_t op = 0; op < operations; ++op) {
        if (op % 20000 == 0) target = 20 + rng() % 1200;
        const unsigned r = rng() % 100;
        if (live.empty() || (live.size() < target ? r < 60 : r < 40)) {
            // Mostly a few sizes, so that pools hold several blocks that change places.
            const size_t size = 1 + (rng() % 3 ? rng() % 48 : rng() % 600);
            const size_t alignment = rng() % 8 == 0 ? size_t(16) << (rng() % 3) : 0;
            void* w = alignment ? walking.Malloc(size, alignment, 0) : walking.Malloc(size);
            void* i = alignment ? indexed.Malloc(size, alignment, 0) : indexed.Malloc(size);
            ASSERT_EQ(offset(w, walkBase), offset(i, indexBase)) << "op " << op << " size " << size;
            if (w) live.emplace_back(w, i);
        } else if (r < 97) {
            const size_t k = rng() % live.size();
            walking.Free(live[k].first);
            indexed.Free(live[k].second);
            live[k] = live.back();
            live.pop_back();
        } else if (r < 99) {
            const size_t k = rng() % live.size();
            const size_t size = 1 + rng() % 300;
            void* w = walking.Realloc(live[k].first, size);
            void* i = indexed.Realloc(live[k].second, size);
            ASSERT_EQ(offset(w, walkBase), offset(i, indexBase)) << "op " << op;
            if (w) live[k] = {w, i};
        } else {
            walking.ShrinkPools();
            indexed.ShrinkPools();
        }
        if (op % 5000 == 0) {
            ASSERT_TRUE(indexed.Validate()) << "op " << op;
            for (unsigned k = 0; k < indexed.GetSizePoolCount(); ++k) {
                const SmallBlockAllocator::CoreBlock* a = walking.GetSizePool(k)->GetFirstBlock();
                const SmallBlockAllocator::CoreBlock* b = indexed.GetSizePool(k)->GetFirstBlock();
                for (; a && b; a = a->mpNext, b = b->mpNext) {
                    ASSERT_EQ(offset(a, walkBase), offset(b, indexBase)) << "op " << op << " pool " << k;
                    ASSERT_EQ(a->mnFreeCount, b->mnFreeCount) << "op " << op << " pool " << k;
                }
                ASSERT_EQ(a == nullptr, b == nullptr) << "op " << op << " pool " << k;
                ASSERT_EQ(offset(walking.GetSizePool(k)->GetCurrentBlock(), walkBase),
                          offset(indexed.GetSizePool(k)->GetCurrentBlock(), indexBase))
                    << "op " << op << " pool " << k;
            }
        }
    }
    for (const auto& [w, i] : live) {
        walking.Free(w);
        indexed.Free(i);
    }
    EXPECT_TRUE(walking.Validate());
    EXPECT_TRUE(indexed.Validate());
}

}  // namespace

TEST(SmallBlockAllocatorRandom, RunIndexChangesNothing) {
    RunIndexedAgainstWalking(0x5B3, true);
    RunIndexedAgainstWalking(0x5B4, false);
}

TEST(SmallBlockAllocatorRandom, MillionOperationsAgainstShadowModel) {
    RunSmallBlockRandom(0x5B1, false);
}

TEST(SmallBlockAllocatorRandom, MillionOperationsWithTheAddressMask) {
    RunSmallBlockRandom(0x5B2, true);
}
