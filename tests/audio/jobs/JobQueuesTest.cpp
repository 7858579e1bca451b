// The priority queue's slots and order, and the normal queues.
#include <gtest/gtest.h>

#include <vector>

#include "audio/jobs/AtomicAllocator.h"
#include "audio/jobs/JobInstance.h"
#include "audio/jobs/JobQueues.h"
#include "tests/audio/support/TestAllocator.h"

using namespace Qel::Jobs;
using Qel::Jobs::Detail::JobInstance;
using Qel::Jobs::Detail::NormalJobQueue;
using Qel::Jobs::Detail::PriorityJobQueue;

namespace {

JobInstance MakeInstance(uint16_t sequence, uint8_t priority, uint8_t affinity = 63) {
    JobInstance j{};
    j.mSequence = sequence;
    j.mPriority = priority;
    j.mAffinity = affinity;
    return j;
}

struct JobQueueFixture : ::testing::Test {
    QvTest::TestAllocator allocator;
    PriorityJobQueue queue;
};

}  // namespace

TEST_F(JobQueueFixture, JobQueuesHandOutTheLastSlotFirstAndRefuseWhenFull) {
    ASSERT_TRUE(queue.Initialize(128, 0, 20, &allocator));
    EXPECT_EQ(allocator.LastAlignment(), 16u);  // the element array; the entries are 128-aligned
    std::vector<JobInstance> jobs(129, MakeInstance(1, 1));
    EXPECT_EQ(queue.TryPushEntry(&jobs[0]), 127);
    EXPECT_EQ(queue.TryPushEntry(&jobs[1]), 126);
    for (int i = 2; i < 128; ++i) ASSERT_GE(queue.TryPushEntry(&jobs[i]), 0);
    EXPECT_EQ(queue.TryPushEntry(&jobs[128]), -1);
    EXPECT_EQ(queue.GetNumInFlight(), 128);
    queue.Destroy();
    EXPECT_FALSE(queue.IsInitialized());
    EXPECT_EQ(allocator.LiveBlocks(), 0);
}

TEST_F(JobQueueFixture, JobQueuesLayEnablableSlotsSixteenApart) {
    ASSERT_TRUE(queue.Initialize(4, 2, 20, &allocator));
    EXPECT_EQ(queue.GetSize(), 36);
    JobInstance a = MakeInstance(1, 1), b = MakeInstance(2, 1), c = MakeInstance(3, 1);
    EXPECT_EQ(queue.TryPushEnablableEntry(&a), 4);
    EXPECT_EQ(queue.TryPushEnablableEntry(&b), 20);
    EXPECT_EQ(queue.TryPushEnablableEntry(&c), -1);
    // Only indices 0 to 4 and 20 are examined: an instance planted at 5 is never found.
    JobInstance hidden = MakeInstance(0, 0);
    Detail::Word128 empty = queue.GetEntry(5).mWord;
    ASSERT_TRUE(queue.GetEntryRef(5).CompareExchange(empty, PriorityJobQueue::ConstructEntry(&hidden).mWord));
    EXPECT_EQ(Detail::FindHighestPriorityEntry(&queue.GetEntryRef(0), 4, 2, 63), 4);
}

TEST_F(JobQueueFixture, JobQueuesPopTheOldestSequenceThenTheLowerPriorityThenTheLowerIndex) {
    // A is pushed first and takes slot 7, B slot 6.
    struct Case {
        const char* name;
        uint16_t seqA;
        uint8_t priA;
        uint16_t seqB;
        uint8_t priB;
        bool bFirst;
    };
    const Case cases[] = {
        {"sequence 5 before 7 whatever the priority", 7, 0, 5, 200, true},
        {"same sequence: the lower priority value first", 9, 10, 9, 50, false},
        {"equal keys: the lower index first", 9, 10, 9, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriorityJobQueue q;
        ASSERT_TRUE(q.Initialize(8, 0, 20, &allocator));
        JobInstance a = MakeInstance(c.seqA, c.priA), b = MakeInstance(c.seqB, c.priB);
        EXPECT_EQ(q.TryPushEntry(&a), 7);
        EXPECT_EQ(q.TryPushEntry(&b), 6);
        EXPECT_EQ(q.TryPopEntry(), c.bFirst ? &b : &a);
        EXPECT_EQ(q.TryPopEntry(), c.bFirst ? &a : &b);
        EXPECT_EQ(q.TryPopEntry(), nullptr);
        q.Destroy();
    }
}

TEST_F(JobQueueFixture, JobQueuesNeverPopAffinityZeroAndReuseAFreedSlot) {
    ASSERT_TRUE(queue.Initialize(4, 0, 20, &allocator));
    JobInstance zero = MakeInstance(1, 1, 0), one = MakeInstance(2, 1, 1);
    queue.TryPushEntry(&zero);
    EXPECT_EQ(queue.TryPopEntry(), nullptr);
    EXPECT_EQ(queue.TryPopEntry(0xFF), nullptr);
    const int slot = queue.TryPushEntry(&one);
    EXPECT_EQ(queue.TryPopEntry(2), nullptr);  // no shared bit
    EXPECT_EQ(queue.TryPopEntry(), &one);      // without a mask: 63
    EXPECT_EQ(one.mQueueLink, 0u);
    JobInstance again = MakeInstance(3, 1);
    EXPECT_EQ(queue.TryPushEntry(&again), slot);
}

TEST(JobQueues, NormalQueueIsLastInFirstOut) {
    NormalJobQueue q;
    JobInstance a{}, b{}, c{};
    q.Push(&a);
    q.Push(&b);
    q.Push(&c);
    EXPECT_EQ(q.Pop(), &c);
    EXPECT_EQ(q.Pop(), &b);
    EXPECT_EQ(q.Pop(), &a);
    EXPECT_EQ(q.Pop(), nullptr);
    EXPECT_TRUE(q.IsEmpty());
}

namespace {
int gQueueWaiterRuns = 0;
void CountQueueWaiter(void*, SyncWaiter*, SyncObject*) {
    ++gQueueWaiterRuns;
}
}  // namespace

TEST(JobQueues, WaiterRunsWhenTheQueueReceivesAJobNotBefore) {
    QvTest::TestAllocator under;
    AtomicAllocator pool(&under, 4, 4, kSyncWaiterChunkSize, 16, SyncWaiter::kLinkPosition);
    gQueueWaiterRuns = 0;
    NormalJobQueue normal;
    PriorityJobQueue priority;
    ASSERT_TRUE(priority.Initialize(4, 0, 20, &under));
    SyncObject* queues[] = {&normal, &priority};
    for (SyncObject* q : queues) {
        auto* w = pool.Alloc<SyncWaiter>();
        w->SetAllocator(&pool);
        w->SetCallback(&CountQueueWaiter, nullptr);
        q->AddWaiter(w);
    }
    EXPECT_TRUE(normal.IsEmpty());
    EXPECT_TRUE(priority.IsEmpty());
    EXPECT_EQ(gQueueWaiterRuns, 0);
    JobInstance a = MakeInstance(1, 1), b = MakeInstance(2, 1);
    normal.Push(&a);
    EXPECT_EQ(gQueueWaiterRuns, 1);
    priority.TryPushEntry(&b);
    EXPECT_EQ(gQueueWaiterRuns, 2);
    EXPECT_EQ(pool.Used(), 0u);
}
