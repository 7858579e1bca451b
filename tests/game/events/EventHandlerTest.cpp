// The event queue: first in, first out; a zero answer blocks the queue and the event is offered again first.

#include <gtest/gtest.h>

#include <vector>

#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"
#include "screens/headless/HeadlessScreenManager.h"

namespace {

class Script : public EventHandler {
public:
    std::vector<uint32_t> seen;
    uint32_t refuse = 0;  // answer 0 for this id while set
    int handleEvent(uint32_t id, intptr_t param) override {
        seen.push_back(id);
        if (id == refuse) return 0;
        if (id == 1 && param == 1) enqueueEvent(9, 0);  // posts to its own queue while handling
        return 1;
    }
};

TEST(EventHandlerTest, OrderBlockingAndSelfPosts) {
    Script h;
    h.enqueueEvent(1, 1);
    h.enqueueEvent(2, 0);
    h.enqueueEvent(3, 0);
    h.refuse = 2;
    h.processEvents();
    EXPECT_EQ(h.seen, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(h.pendingEvents(), 3u);  // 2 stays at the front, then 3 and the self-posted 9
    h.processEvents();
    EXPECT_EQ(h.seen, (std::vector<uint32_t>{1, 2, 2}));
    h.refuse = 0;
    h.processEvents();
    EXPECT_EQ(h.seen, (std::vector<uint32_t>{1, 2, 2, 2, 3, 9}));
    EXPECT_EQ(h.pendingEvents(), 0u);
    h.processEvents();  // an empty queue delivers nothing
    EXPECT_EQ(h.seen.size(), 6u);
}

TEST(EventHandlerTest, ScreenManagerIsTheScreenQueueAndFreesMoneyRecords) {
    HeadlessScreenManager* ui = HeadlessScreenManager::getInstance();
    ASSERT_EQ(ui, HeadlessScreenManager::getInstance());
    EXPECT_EQ(ScreenQueue::get(), ui);  // what the rules engine posts to
    ui->discardEvents();
    ScreenEvents::post<ScreenEvents::kSetPlayerMoney>(*ui, new EventSetPlayerMoney{2, 100});
    ui->enqueueEvent(12345, 0);
    ui->processEvents();  // frees the record; leak checkers catch a miss
    EXPECT_EQ(ui->pendingEvents(), 0u);
}

}  // namespace
