// The job system's building blocks: the tick clock, the lock-free stack, the chunk allocator, entry points,
// events and waiter lists.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "audio/jobs/AtomicAllocator.h"
#include "audio/jobs/AtomicStack.h"
#include "audio/jobs/EntryPoint.h"
#include "audio/jobs/Event.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/SyncWaiter.h"
#include "tests/audio/support/TestAllocator.h"
#include "tests/support/LogCapture.h"

using namespace Qel::Jobs;

TEST(JobClock, TicksAreMillisecondsInWrapping32BitArithmetic) {
    struct Case {
        uint64_t seconds, nanoseconds, ticks;
    };
    const Case cases[] = {
        {5, 123456789, 5123}, {0, 999999, 0}, {4294967, 296000000, 0},  // 2^32 ms wraps to 0
        {4294968, 0, 704},                                              // and keeps counting from there
        {1, 0, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(TicksFromTime(c.seconds, c.nanoseconds), c.ticks) << c.seconds;
    EXPECT_EQ(GetTicks() >> 32, 0u);
    // A reading after the wrap is smaller: the unsigned difference is close to 2^64.
    const uint64_t before = TicksFromTime(4294967, 295000000), after = TicksFromTime(4294967, 297000000);
    EXPECT_LT(after, before);
    EXPECT_GT(after - before, ~uint64_t(0) - (uint64_t(1) << 33));
}

TEST(JobClock, TicksToSecondsRoundsTheCountToFloatThenScalesByOneMillionth) {
    struct Case {
        uint64_t ticks;
        double expected;
    };
    const Case cases[] = {{1500, 0.0015}, {12000000, 12.0}, {4000000000ull, 4000.0}, {16777217, 16.777216}, {0, 0.0}};
    for (const Case& c : cases) EXPECT_EQ(TicksToSeconds(c.ticks), static_cast<float>(c.expected)) << c.ticks;
    EXPECT_EQ(WallClockGetFrequency(), 1u);
}

TEST(JobClock, SetAllocatorPtrAnswersThePreviousSetting) {
    QvTest::TestAllocator a, b;
    Qel::Allocator::ICoreAllocator* saved = SetAllocatorPtr(nullptr);
    EXPECT_EQ(SetAllocatorPtr(&a), nullptr);
    EXPECT_EQ(SetAllocatorPtr(&b), &a);
    EXPECT_EQ(GetAllocatorPtr(), &b);
    SetAllocator(a);
    EXPECT_EQ(&GetAllocator(), &a);
    SetAllocatorPtr(saved);
}

namespace {
struct Node {
    int mValue;
    uintptr_t mLink;
};
constexpr uintptr_t kNodeLink = offsetof(Node, mLink);
}  // namespace

TEST(JobAtomicStack, PeelOffDetachesTheChainNewestFirstAndPopClearsTheLink) {
    AtomicStack s;
    Node a{1, 0}, b{2, 0};
    s.Push(&a, kNodeLink);
    s.Push(&b, kNodeLink);
    const uint64_t counter = s.GetCounter();
    auto* top = static_cast<Node*>(s.PeelOff());
    ASSERT_EQ(top, &b);
    EXPECT_EQ(reinterpret_cast<Node*>(b.mLink), &a);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetCounter(), counter + 1);
    EXPECT_EQ(s.PeelOff(), nullptr);

    s.Push(&a, kNodeLink);
    s.Push(&b, kNodeLink);
    EXPECT_EQ(s.Pop(kNodeLink), &b);
    EXPECT_EQ(b.mLink, 0u);
    EXPECT_EQ(s.Pop(kNodeLink), &a);
    EXPECT_EQ(s.Pop(kNodeLink), nullptr);
}

// Threads push and pop their own nodes as fast as they can: the same node keeps coming back to the top, which a
// swap without the counter would take for an unchanged stack. Every node is accounted for at the end.
TEST(JobAtomicStack, ConcurrentPushAndPopLoseNothing) {
    constexpr int kThreads = 8, kNodes = 64, kRounds = 20000;
    std::vector<Node> nodes(kThreads * kNodes);
    AtomicStack s;
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i].mValue = static_cast<int>(i);
        nodes[i].mLink = 0;
        s.Push(&nodes[i], kNodeLink);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            void* held[4];
            for (int r = 0; r < kRounds; ++r) {
                int n = 0;
                for (; n < 4; ++n)
                    if (!(held[n] = s.Pop(kNodeLink))) break;
                for (int i = 0; i < n; ++i) s.Push(held[i], kNodeLink);
            }
        });
    }
    for (auto& t : threads) t.join();
    std::vector<int> seen(nodes.size(), 0);
    while (auto* n = static_cast<Node*>(s.Pop(kNodeLink))) ++seen[n->mValue];
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 1) << i;
}

TEST(JobAtomicAllocator, StrideIsTheChunkSizeRoundedUpToTheAlignment) {
    QvTest::TestAllocator under;
    struct Case {
        unsigned size, alignment, stride;
    };
    const Case cases[] = {{88, 128, 128}, {64, 16, 64}, {80, 16, 80}, {72, 64, 128}, {1, 8, 8}};
    for (const Case& c : cases) {
        AtomicAllocator a(&under, 0, 1, c.size, c.alignment, 0);
        EXPECT_EQ(a.GetStride(), c.stride) << c.size << "/" << c.alignment;
    }
}

TEST(JobAtomicAllocator, GrowHandsOutTheNewestBlocksLastChunkFirst) {
    QvTest::TestAllocator under;
    AtomicAllocator a(&under, 0, 8, 64, 64, 0);
    ASSERT_TRUE(a.Grow(3));
    EXPECT_EQ(under.LastSize(), 64u + 192u + 8u);
    EXPECT_EQ(under.LastAlignment(), 64u);
    EXPECT_STREQ(under.LastName(), "Qel::Jobs::AtomicAllocator::(memory block)");
    char* c1 = static_cast<char*>(a.Alloc());
    char* c2 = static_cast<char*>(a.Alloc());
    char* c3 = static_cast<char*>(a.Alloc());
    // The block starts alignment bytes before the first chunk; the chunks come at offsets 192, 128 and 64.
    EXPECT_EQ(c1 - c3, 128);
    EXPECT_EQ(c2 - c3, 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c3) % 64, 0u);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(c1[i], 0);
    EXPECT_EQ(under.Allocs(), 1);
}

TEST(JobAtomicAllocator, UsedCountAndHighWaterMark) {
    QvTest::TestAllocator under;
    AtomicAllocator a(&under, 4, 4, 64, 16, 0);
    void* x = a.Alloc();
    a.Alloc();
    a.Free(x);
    a.Alloc();
    EXPECT_EQ(a.Used(), 2u);
    EXPECT_EQ(a.GetHighWaterMark(), 2u);
}

namespace {
int gExhaustionCalls = 0;
void CountExhaustion(void*) {
    ++gExhaustionCalls;
}
}  // namespace

TEST(JobAtomicAllocator, ExhaustionCallbackRunsOnceThenTheAllocatorGrows) {
    QvTest::TestAllocator under;
    gExhaustionCalls = 0;
    AtomicAllocator a(&under, 0, 2, 64, 16, 0, &CountExhaustion, nullptr);
    EXPECT_NE(a.Alloc(), nullptr);
    EXPECT_EQ(gExhaustionCalls, 1);
    EXPECT_EQ(under.Allocs(), 1);
}

// A block the underlying allocator refuses gives a null chunk, never a chunk of no block.
TEST(JobAtomicAllocator, RefusedBlockHandsOutNull) {
    QvTest::TestAllocator under;
    AtomicAllocator a(&under, 1, 4, 64, 16, 0);
    under.RefuseAll(true);
    EXPECT_NE(a.Alloc(), nullptr);
    EXPECT_EQ(a.Alloc(), nullptr);
    EXPECT_EQ(a.Used(), 1u);
    AtomicAllocator none(&under, 0, 0, 64, 16, 0);  // growth 0 adds nothing: null, not an endless loop
    under.RefuseAll(false);
    EXPECT_EQ(none.Alloc(), nullptr);
}

// A block's header lies in the alignment's bytes before its first chunk. An alignment with no room for it (below
// 16 bytes, or no power of two) is refused with a line and nothing is written: not before the block either.
TEST(JobAtomicAllocator, AnAlignmentWithoutRoomForTheHeaderIsRefused) {
    // Hands out one block inside an arena whose other bytes are a known pattern.
    class Arena : public Qel::Allocator::ICoreAllocator {
    public:
        void* Alloc(size_t size, const char*, unsigned) override { return size <= 512 ? mBytes + 256 : nullptr; }
        void* Alloc(size_t size, const char* name, unsigned flags, unsigned, unsigned) override {
            return Alloc(size, name, flags);
        }
        void Free(void*, size_t) override {}
        bool Untouched(size_t from, size_t to) const {
            for (size_t i = from; i < to; ++i)
                if (mBytes[i] != 0xAB) return false;
            return true;
        }
        alignas(256) unsigned char mBytes[1024];
        Arena() { std::memset(mBytes, 0xAB, sizeof mBytes); }
    };
    struct Case {
        unsigned alignment;
        bool grows;
    } const cases[] = {{8, false}, {4, false}, {24, false}, {16, true}, {64, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.alignment);
        Arena arena;
        qv_test::LogCapture log;
        AtomicAllocator a(&arena, 0, 2, 32, k.alignment, 0);
        EXPECT_EQ(a.Grow(2), k.grows);
        EXPECT_TRUE(arena.Untouched(0, 256)) << "written before the block";
        EXPECT_EQ(a.Alloc() != nullptr, k.grows);
        EXPECT_EQ(log.errors().size(), k.grows ? 0u : 2u);  // the Grow asked for, and the one Alloc asked for
        if (!k.grows) {
            EXPECT_TRUE(arena.Untouched(256, 1024));
        }
        a.FlushMemory();
    }
}

// A thread keeps the chunks it frees for itself up to a short list; the rest go back where any thread finds them.
TEST(JobAtomicAllocator, ChunksFreedPastAThreadsListReachOtherThreads) {
    QvTest::TestAllocator under;
    AtomicAllocator a(&under, 100, 100, 64, 16, 0);
    std::vector<void*> chunks;
    for (int i = 0; i < 100; ++i) chunks.push_back(a.Alloc());
    for (void* c : chunks) a.Free(c);
    EXPECT_EQ(a.Used(), 0u);
    std::thread other([&] {
        for (unsigned i = 0; i < 100 - AtomicAllocator::kThreadListMax; ++i) ASSERT_NE(a.Alloc(), nullptr);
    });
    other.join();
    EXPECT_EQ(under.Allocs(), 1);  // no block was added for the other thread
    // This thread's own list hands out what it freed last first.
    EXPECT_EQ(a.Alloc(), chunks.back());
}

// Threads count their takes from the shared list and their returns to it in batches: what one thread took and another
// gave back counts exactly once all are quiet, whether or not a batch was full, and the threads that did it ended.
TEST(JobAtomicAllocator, UsedCountsEveryThreadsUnbatchedTakesAndReturns) {
    QvTest::TestAllocator under;
    AtomicAllocator a(&under, 200, 100, 64, 16, 0);
    std::vector<void*> chunks;
    const unsigned counts[] = {1, AtomicAllocator::kCountBatch - 1, AtomicAllocator::kCountBatch,
                               3 * AtomicAllocator::kCountBatch + 5};
    unsigned taken = 0;
    for (unsigned n : counts) {
        std::thread taker([&] {
            for (unsigned i = 0; i < n; ++i) chunks.push_back(a.Alloc());
        });
        taker.join();
        taken += n;
        EXPECT_EQ(a.Used(), taken) << n;
    }
    EXPECT_GE(a.GetHighWaterMark(), counts[3]);
    EXPECT_LE(a.GetHighWaterMark(), taken);
    // Freed on another thread, past what its own list keeps: most go back to the shared list.
    std::thread giver([&] {
        for (void* c : chunks) a.Free(c);
    });
    giver.join();
    EXPECT_EQ(a.Used(), 0u);
    for (unsigned i = 0; i < taken; ++i) ASSERT_NE(a.Alloc(), nullptr);
    EXPECT_EQ(a.Used(), taken);
    EXPECT_EQ(under.Allocs(), 1);
}

TEST(JobAtomicAllocator, FlushMemoryReturnsEveryBlock) {
    QvTest::TestAllocator under;
    {
        AtomicAllocator a(&under, 2, 2, 64, 16, 0);
        for (int i = 0; i < 9; ++i) a.Alloc();
        EXPECT_EQ(under.LiveBlocks(), 5);
    }
    EXPECT_EQ(under.LiveBlocks(), 0);
    EXPECT_EQ(under.BadFrees(), 0);
}

TEST(JobEntryPoint, NameKeepsAtMostFifteenCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"AudCorPreMixJob", "AudCorPreMixJob"},
                          {"AudCorPostMixJob", "AudCorPostMixJo"},
                          {nullptr, ""},
                          {"", ""},
                          {"a much longer name than that", "a much longer n"}};
    for (const Case& c : cases) {
        EntryPoint e;
        e.SetName(c.in);
        EXPECT_STREQ(e.GetName(), c.out) << (c.in ? c.in : "(null)");
    }
}

TEST(JobEntryPoint, PriorityAndAffinityClassifyTheJob) {
    struct Case {
        JobPriority priority;
        JobAffinity affinity;
        bool high, low;
    };
    const Case cases[] = {{128, 63, false, false}, {0, 63, true, false},   {127, 63, true, false},
                          {200, 63, false, true},  {129, 63, false, true}, {200, 1, true, false},
                          {-5, 63, true, false}};
    for (const Case& c : cases) {
        EntryPoint e;
        e.SetPriority(c.priority);
        e.SetAffinity(c.affinity);
        EXPECT_EQ(e.IsHighPriorityJob(), c.high) << c.priority << "/" << c.affinity;
        EXPECT_EQ(e.IsLowPriorityJob(), c.low) << c.priority << "/" << c.affinity;
    }
    EntryPoint d;
    EXPECT_EQ(d.GetPriority(), 128);
    EXPECT_EQ(d.GetAffinity(), 63u);
    EXPECT_EQ(d.GetLocalJob(), nullptr);
    EXPECT_TRUE(d.GetAllowSleepOn());
    EXPECT_EQ(d.GetEnvironment(), 0);
}

namespace {
void PlainJob(JobParam, JobParam, JobParam, JobParam) {}
void ContextJob(JobContext&, JobParam, JobParam, JobParam, JobParam) {}
}  // namespace

TEST(JobEntryPoint, CodeFormsAndForeignEnvironments) {
    EntryPoint plain("p", &PlainJob);
    EXPECT_FALSE(plain.WantsContext());
    EXPECT_EQ(plain.GetLocalJob(), reinterpret_cast<const void*>(&PlainJob));
    EntryPoint withContext("c", &ContextJob);
    EXPECT_TRUE(withContext.WantsContext());
    withContext.SetCode(1, reinterpret_cast<const void*>(&PlainJob), 0);  // environment 1 leaves the code
    EXPECT_EQ(withContext.GetLocalJob(), reinterpret_cast<const void*>(&ContextJob));
    EntryPoint none(0);
    EXPECT_EQ(none.GetLocalJob(), nullptr);
}

namespace {
int gCallbackRuns = 0;
void CountCallback(void* p) {
    ++gCallbackRuns;
    *static_cast<int*>(p) += 1;
}
}  // namespace

TEST(JobEvent, SharedCountLetsOnlyTheLastEventAct) {
    uint32_t count = 3;
    uint32_t out[3] = {0, 0, 0};
    Event e0(Event::kTypeWriteUint, 10u, &out[0], &count);
    Event e1(Event::kTypeWriteUint, 11u, &out[1], &count);
    Event e2(Event::kTypeWriteUint, 12u, &out[2], &count);
    e0.Run();
    e1.Run();
    EXPECT_EQ(out[0] + out[1] + out[2], 0u);
    e2.Run();
    EXPECT_EQ(out[2], 12u);
    EXPECT_EQ(count, 0u);
    e0.Run();  // a count already at 0 lets every event act
    EXPECT_EQ(out[0], 10u);
}

TEST(JobEvent, CallbacksPointersAndDefaults) {
    int argument = 0;
    gCallbackRuns = 0;
    Event cb(Event::kTypeCallback, &CountCallback, &argument, nullptr);
    cb.Run();
    cb.Run();
    EXPECT_EQ(gCallbackRuns, 2);
    EXPECT_EQ(argument, 2);
    void* slot = nullptr;
    Event wp(Event::kTypeWritePointer, static_cast<void*>(&argument), &slot, nullptr);
    Event copy = wp;
    copy.Run();
    EXPECT_EQ(slot, &argument);
    Event none;
    none.Run();
    Event nullCallback(Event::kTypeCallback, static_cast<Event::CallbackFunction>(nullptr), nullptr, nullptr);
    nullCallback.Run();
    EXPECT_EQ(gCallbackRuns, 2);
}

namespace {

// Waiter records that a test hands out from its own pool, with a log of the callbacks that ran.
struct WaiterFixture {
    struct Tag {
        WaiterFixture* mpFixture;
        int mId;
    };
    QvTest::TestAllocator under;
    AtomicAllocator pool{&under, 8, 8, kSyncWaiterChunkSize, 16, SyncWaiter::kLinkPosition};
    std::vector<int> log;
    Tag tags[16];

    static void Record(void* user, SyncWaiter*, SyncObject*) {
        auto* tag = static_cast<Tag*>(user);
        tag->mpFixture->log.push_back(tag->mId);
    }
    SyncWaiter* Make(int id) {
        auto* w = pool.Alloc<SyncWaiter>();
        w->SetAllocator(&pool);
        tags[id] = {this, id};
        w->SetCallback(&Record, &tags[id]);
        return w;
    }
};

}  // namespace

TEST(JobWaiters, ListRunsTheMostRecentFirstAndAdvancesItsSequenceOnce) {
    WaiterFixture f;
    SyncWaiterList list;
    list.Clear();
    list.Add(f.Make(1));
    list.Add(f.Make(2));
    list.Add(f.Make(3));
    list.Run(nullptr);
    EXPECT_EQ(f.log, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.GetSequence(), 1u);
    EXPECT_EQ(f.pool.Used(), 0u);
    list.Run(nullptr);  // an empty list still advances
    EXPECT_EQ(list.GetSequence(), 2u);
}

TEST(JobWaiters, AddOrRunAfterTheMomentRunsAtOnceAndReturnsToThePool) {
    WaiterFixture f;
    SyncWaiterList list;
    list.Clear();
    list.Run(nullptr);
    list.AddOrRunWaiter(f.Make(7), 0, nullptr);
    EXPECT_EQ(f.log, (std::vector<int>{7}));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(f.pool.Used(), 0u);
    list.AddOrRunWaiter(f.Make(8), 1, nullptr);  // before the moment: kept
    EXPECT_EQ(f.log.size(), 1u);
    list.Run(nullptr);
    EXPECT_EQ(f.log, (std::vector<int>{7, 8}));
}

TEST(JobWaiters, ConditionalRunClaimsAndTheLaterDispatchOnlyFrees) {
    WaiterFixture f;
    SyncWaiterList list;
    list.Clear();
    SyncWaiter* w = f.Make(4);
    const uint32_t armed = w->GetState() & ~1u;
    list.Add(w);
    w->Run(armed, nullptr);
    EXPECT_EQ(f.log, (std::vector<int>{4}));
    EXPECT_EQ(w->GetState() & 1u, 1u);
    list.Run(nullptr);
    EXPECT_EQ(f.log, (std::vector<int>{4}));
    EXPECT_EQ(f.pool.Used(), 0u);
    // The dispatch cleared bit 0 and advanced the count by 2; a conditional run armed before it does nothing.
    EXPECT_EQ(w->GetState(), armed + 2);
    w->Run(armed, nullptr);
    EXPECT_EQ(f.log, (std::vector<int>{4}));
}

TEST(JobWaiters, DispatchRunAdvancesAnUnclaimedStateByTwo) {
    WaiterFixture f;
    SyncWaiter* w = f.Make(5);
    const uint32_t before = w->GetState();
    ASSERT_EQ(before & 1u, 0u);
    w->Run(nullptr);
    EXPECT_EQ(w->GetState(), before + 2);
    EXPECT_EQ(f.log, (std::vector<int>{5}));
    // The state survives the pool: the same chunk comes back with its count.
    SyncWaiter* again = f.pool.Alloc<SyncWaiter>();
    EXPECT_EQ(again, w);
    EXPECT_EQ(again->GetState(), before + 2);
    f.pool.Free(again);
}
