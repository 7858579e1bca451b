// Timers: blocks of nodes and their defragmentation, callbacks that remove or pause their own timer.
#include <gtest/gtest.h>

#include <vector>

#include "tests/audio/support/CoreFixture.h"

using namespace Qel::Audio::Core;
using QvTest::AudioCoreFixture;

namespace {

struct Tick {
    int runs = 0;
    TimerHandle* self = nullptr;
    System* system = nullptr;
    bool removeSelf = false;
    bool pauseSelf = false;
    std::vector<int>* order = nullptr;
    int id = 0;
};

void OnTick(void* user, float) {
    auto* t = static_cast<Tick*>(user);
    ++t->runs;
    if (t->order) t->order->push_back(t->id);
    if (t->removeSelf) t->system->RemoveTimer(t->self);
    if (t->pauseSelf) t->system->PauseTimer(t->self);
}

}  // namespace

using AudioTimers = AudioCoreFixture;

TEST_F(AudioTimers, BlocksGrowFrom74To223AndTheOldestGoesBackAt149Live) {
    std::vector<TimerHandle> handles(223);
    std::vector<Tick> ticks(223);
    system->Lock();
    for (int i = 0; i < 74; ++i) ASSERT_EQ(system->AddTimer(&handles[i], &OnTick, &ticks[i], "t", 0, 0), 0);
    Collection& c = system->GetTimerManager().GetCollection(0);
    EXPECT_EQ(c.GetCapacity(), 74u);
    ASSERT_EQ(system->AddTimer(&handles[74], &OnTick, &ticks[74], "t", 0, 0), 0);
    EXPECT_EQ(c.GetCapacity(), 223u);
    EXPECT_EQ(c.GetBlockCount(), 2u);
    for (int i = 75; i < 150; ++i) ASSERT_EQ(system->AddTimer(&handles[i], &OnTick, &ticks[i], "t", 0, 0), 0);
    // 150 live: the second block (149 nodes) cannot take them all, so nothing moves.
    system->GetTimerManager().Defragment();
    EXPECT_EQ(c.GetBlockCount(), 2u);
    system->RemoveTimer(&handles[149]);
    // A paused timer that the defragmentation moves stays paused.
    system->PauseTimer(&handles[3]);
    system->Unlock();
    Drain();
    EXPECT_EQ(c.GetBlockCount(), 1u);
    EXPECT_EQ(c.GetCapacity(), 149u);
    EXPECT_EQ(c.GetItemCount(), 149u);
    for (int i = 0; i < 149; ++i) EXPECT_TRUE(c.Contains(&handles[i].mItemHandle)) << i;
    Drain();
    EXPECT_EQ(ticks[3].runs, 0);  // paused before the move, still paused after it
    EXPECT_EQ(ticks[4].runs, 2);
    system->Lock();
    for (int i = 0; i < 149; ++i) system->RemoveTimer(&handles[i]);
    system->Unlock();
}

TEST_F(AudioTimers, ASelfRemovingTimerDoesNotRunAgainAndTheNewestRunsFirst) {
    TimerHandle a, b, c;
    std::vector<int> order;
    Tick ta{0, &a, system, true, false, &order, 1};
    Tick tb{0, &b, system, false, true, &order, 2};
    Tick tc{0, &c, system, false, false, &order, 3};
    system->Lock();
    system->AddTimer(&a, &OnTick, &ta, "a", 1, 0);
    system->AddTimer(&b, &OnTick, &tb, "b", 1, 0);
    system->AddTimer(&c, &OnTick, &tc, "c", 1, 1);
    system->Unlock();
    Drain();
    Drain();
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 3}));
    EXPECT_EQ(a.GetStage(), kTimerStageNone);
    EXPECT_EQ(system->GetTimerManager().GetCollection(1).GetItemCount(), 2u);
    EXPECT_EQ(b.GetCpuTicks(), 0u);  // it paused itself
    c.mCpuTicks = 10;
    c.SetHiddenCpuTicks(4);
    EXPECT_EQ(c.GetCpuTicks(), 6u);
    // The iterator shows the enabled, visible timers only: c is hidden and b paused.
    TimerIterator it;
    it.Reset(system);
    EXPECT_EQ(it.GetTimer(), nullptr);
    system->Lock();
    system->RemoveTimer(&b);
    system->RemoveTimer(&c);
    system->RemoveTimer(&c);  // unregistered: nothing
    system->Unlock();
}
