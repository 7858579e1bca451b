// The engine's event queue: delivery order, the ring's wrap and a full queue.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/PxEvents.h"

using namespace pellix;

namespace {

// Recorder handlers append (handler name, event id) pairs to a log owned by the test, so a single
// vector shows which handler ran and in what order. The tests post events, call processQueue to
// deliver them and compare the log. Queue and handler list are static state shared by the tests,
// so the fixture clears both after each one.
struct Recorder : PxEventHandler {
    Recorder(int name_, std::vector<std::pair<int, int>>* log_) : name(name_), log(log_) {}
    void receiveEvent(PxEventData* event) override { log->push_back({name, event->id}); }
    int name;
    std::vector<std::pair<int, int>>* log;
};

class PxEventsTest : public ::testing::Test {
protected:
    void TearDown() override {
        PxEvents::processQueue();
        PxEvents::removeAll();
    }
};

}  // namespace

TEST_F(PxEventsTest, NewestHandlerFirstAndTheQueueDrains) {
    std::vector<std::pair<int, int>> log;
    Recorder h1(1, &log), h2(2, &log);
    PxEvents::processQueue();  // empty: nobody is called
    PxEvents::addEventHandler(&h1);
    PxEvents::addEventHandler(&h2);
    PxEvents::processQueue();
    EXPECT_TRUE(log.empty());

    int head = PxEvents::getQueueHead();
    ASSERT_TRUE(PxEvents::postEvent(42, nullptr));
    ASSERT_TRUE(PxEvents::postEvent(43, nullptr));
    PxEvents::processQueue();
    // Event 42 reaches both handlers before 43 reaches either, and h2 comes first because it was
    // added last.
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{2, 42}, {1, 42}, {2, 43}, {1, 43}}));
    EXPECT_EQ(PxEvents::getQueueSize(), 0);
    // Compared with the head read before posting, since it need not start at 0: from 15, two
    // events end at 1.
    EXPECT_EQ(PxEvents::getQueueHead(), (head + 2) % 16);

    PxEvents::removeEventHandler(&h2);
    log.clear();
    PxEvents::postEvent(7, nullptr);
    PxEvents::processQueue();
    EXPECT_EQ(log, (std::vector<std::pair<int, int>>{{1, 7}}));
}

TEST_F(PxEventsTest, TheRingWrapsAndASeventeenthEventIsRefused) {
    std::vector<std::pair<int, int>> log;
    Recorder h(1, &log);
    PxEvents::addEventHandler(&h);
    // Bring the head to 15, then one event more takes it to 0.
    while (PxEvents::getQueueHead() != 15) {
        // Each post and drain moves the head one slot, so from 0 this takes 15 rounds.
        PxEvents::postEvent(0, nullptr);
        PxEvents::processQueue();
    }
    log.clear();
    PxEvents::postEvent(1, nullptr);
    PxEvents::processQueue();
    EXPECT_EQ(PxEvents::getQueueHead(), 0);

    log.clear();
    // All 16 slots hold events, none is kept free to tell full from empty.
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(PxEvents::postEvent(100 + i, nullptr));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PxEvents::postEvent(999, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR:  ", 0), 0u);
    PxEvents::processQueue();
    ASSERT_EQ(log.size(), 16u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(log[i].second, 100 + i);  // in posting order, the refused one absent
}
