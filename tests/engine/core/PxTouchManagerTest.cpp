// The touch tracker fed with the toolkit's own views and touches: slots matched by position, ids, the queue,
// cancelling, and the classification of ends.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/PxTouchManager.h"
#include "uikit/views/UITouch.h"
#include "uikit/views/UIView.h"

using pellix::PxTouchInfo;
using pellix::PxTouchManager;

namespace {

// Feeds hand-made UITouch objects to PxTouchManager and checks the records that come out of its
// queue. The tracker is static state shared by the whole process, so the fixture sets ten slots
// and empties the queue before a test, then cancels and drains after it. Within a test feed() or
// begin() puts touches in, drain() takes the queued records out in order, and the slot queries
// show which touches are still held. The last test drives the separate PxGestureMgr from startup()
// to shutdown() and needs no view.
struct Record {
    pellix::PxTouchEventType type;
    int32_t id, x, y, prevX, prevY, gesture;
    double time;
};

// The caller owns each popped record, so its fields are copied out before the delete. The loop
// relies on popTouchInfo() giving null once the queue is empty.
std::vector<Record> drain() {
    std::vector<Record> out;
    while (PxTouchInfo* info = PxTouchManager::popTouchInfo()) {
        out.push_back({info->m_eventType, info->m_iTouchId, info->m_iX, info->m_iY, info->m_iPrevX, info->m_iPrevY,
                       info->m_iGesture, info->m_dTime});
        delete info;
    }
    return out;
}

// These two keep what the first init gave. They are written once, by whichever test of the fixture
// runs first, because a later init leaves other numbers; -1 means that SetUp has not called init.
int s_slotsAfterFirstInit = -1;
int s_queuedAfterFirstInit = -1;

class TouchTracker : public ::testing::Test {
protected:
    void SetUp() override {
        // A second init would cancel touches and leave 200 slots, so it is called here just once
        // per process.
        if (!PxTouchManager::isInited()) {
            PxTouchManager::init();
            s_slotsAfterFirstInit = PxTouchManager::getMaxTouches();
            s_queuedAfterFirstInit = PxTouchManager::getQueueSize();
        }
        // Needed before every test, since the one that calls init again leaves 200 slots behind.
        PxTouchManager::setMaxTouches(10);
        drain();
        // The view's origin is (0, 0), so the positions passed to feed() come out of the queue
        // unchanged.
        m_view = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 1024, 600));
    }
    void TearDown() override {
        m_view->release();
        // Frees slots that a test left held. Cancelling queues a record itself, so the drain has
        // to come after it.
        PxTouchManager::cancelAllTouches();
        drain();
    }

    // A touch as the application's pointer handlers make it: location, previous location, and (here only) a time
    // and a tap count, which on this platform stay 0.
    void feed(pellix::PxTouchEventType type, int x, int y, int prevX, int prevY, double time = 0, int taps = 0) {
        UITouch* touch = UITouch::_alloc_impl();
        touch->m_location = {x, y};
        touch->m_previousLocation = {prevX, prevY};
        touch->m_timestamp = time;
        touch->m_tapCount = taps;
        // The manager's begin, move and end calls are separate entry points; a type other than
        // these three feeds nothing.
        if (type == pellix::TouchBegan) PxTouchManager::processTouchBegan(m_view, touch);
        if (type == pellix::TouchMoved) PxTouchManager::processTouchMoved(m_view, touch);
        if (type == pellix::TouchEnded) PxTouchManager::processTouchEnded(m_view, touch);
        touch->release();
    }
    // The previous location stays (0, 0): a begin takes a free slot and does not have to match a
    // position.
    void begin(int x, int y, double time = 0) { feed(pellix::TouchBegan, x, y, 0, 0, time); }

    UIView* m_view = nullptr;
};

}  // namespace

TEST_F(TouchTracker, InitGivesTenSlotsOnceAndTwoHundredLater) {
    // The values come from SetUp, so this holds in whatever order the tests run.
    EXPECT_EQ(s_slotsAfterFirstInit, 10);
    EXPECT_EQ(s_queuedAfterFirstInit, 0);
    begin(1, 1);
    PxTouchManager::init();  // a second init cancels every touch and leaves 200 slots
    EXPECT_EQ(PxTouchManager::getMaxTouches(), 200);
    const std::vector<Record> records = drain();
    // The begin was still queued when init ran. It is gone, and the single cancel record has taken
    // its place.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, pellix::TouchCancelled);
}

// Begin at (100, 100), end elsewhere with the begin as the previous location.
TEST_F(TouchTracker, EndsAreTapsSwipesOrDoubleTaps) {
    // x and y are where the touch ends, so the travel is x - 100 and y - 100. The end (140, 140)
    // is 40 right and 40 down, about 56.6 px: over the 48 px bound, and horizontal because the two
    // parts are equal. At (139, 140) the vertical part is larger, so it is a swipe down.
    struct Case {
        const char* what;
        int x, y;
        double beginTime, endTime;
        int taps;
        int32_t gesture;
    } cases[] = {
        {"right, 100 px in 0.2 s", 200, 100, 0, 0.2, 0, pellix::GestureSwipeRight},
        {"left", 0, 100, 0, 0.2, 0, pellix::GestureSwipeLeft},
        {"down", 100, 200, 0, 0.2, 0, pellix::GestureSwipeDown},
        {"up", 100, 0, 0, 0.2, 0, pellix::GestureSwipeUp},
        {"47 px is a tap however fast", 147, 100, 0, 0.01, 0, pellix::GestureTap},
        {"48 px is a swipe", 148, 100, 0, 0.2, 0, pellix::GestureSwipeRight},
        {"0.31 s is a tap however far", 400, 100, 0, 0.31, 0, pellix::GestureTap},
        {"exactly 0.3 s is still below the bound", 200, 100, 0, 0.3, 0, pellix::GestureSwipeRight},
        {"45 degrees counts as horizontal", 140, 140, 0, 0.1, 0, pellix::GestureSwipeRight},
        {"minus 45 degrees too", 60, 140, 0, 0.1, 0, pellix::GestureSwipeLeft},
        {"steeper is vertical", 139, 140, 0, 0.1, 0, pellix::GestureSwipeDown},
        {"tap count 2 without a swipe", 101, 100, 0, 0.1, 2, pellix::GestureDoubleTap},
        {"a swipe with tap count 2 stays a swipe", 200, 100, 0, 0.2, 2, pellix::GestureSwipeRight},
        {"time 0 at both ends (this platform): a tap at any distance", 900, 100, 0, 0, 0, pellix::GestureTap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin(100, 100, c.beginTime);
        // The previous location repeats the begin, which is how the end finds its slot.
        feed(pellix::TouchEnded, c.x, c.y, 100, 100, c.endTime, c.taps);
        const std::vector<Record> records = drain();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].type, pellix::TouchBegan);
        EXPECT_EQ(records[0].gesture, pellix::GestureNone);
        EXPECT_EQ(records[1].type, pellix::TouchEnded);
        EXPECT_EQ(records[1].id, records[0].id);
        EXPECT_EQ(records[1].gesture, c.gesture);
        EXPECT_FALSE(PxTouchManager::isTouchAlive(records[0].id));  // the end frees the slot
    }
}

TEST_F(TouchTracker, TenFingersAreHeldAndTheEleventhIsDropped) {
    // Each finger gets its own x, 0 to 100 in steps of 10, because slots are told apart by
    // position.
    for (int i = 0; i < 11; ++i) begin(10 * i, 5);
    std::vector<Record> records = drain();
    ASSERT_EQ(records.size(), 10u);
    const int32_t firstId = records[0].id;
    for (size_t i = 1; i < records.size(); ++i) EXPECT_EQ(records[i].id, firstId + int32_t(i));  // never reused
    // Asking for id -1 looks for a free slot: -1 while all ten are held, 0 once they have been
    // cancelled.
    EXPECT_EQ(PxTouchManager::getIndexForTouchID(-1), -1);                                       // no free slot
    EXPECT_EQ(PxTouchManager::getIndexForTouchCoords(100, 5), -1);  // the eleventh holds none

    // Cancelling with records queued leaves exactly one record, and every slot free.
    feed(pellix::TouchMoved, 0, 6, 0, 5);
    feed(pellix::TouchMoved, 10, 6, 10, 5);
    feed(pellix::TouchEnded, 20, 6, 20, 5);
    // Two moves and one end, so the cancel below has both held slots and waiting records to clear.
    EXPECT_EQ(PxTouchManager::getQueueSize(), 3);
    PxTouchManager::cancelAllTouches();
    records = drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, pellix::TouchCancelled);
    // The cancel record carries id 0 and no position. It stands for all touches at once, so a
    // reader cannot match it to a single finger.
    EXPECT_EQ(records[0].id, 0);
    EXPECT_EQ(records[0].x, 0);
    for (int32_t id = firstId; id < firstId + 10; ++id) EXPECT_FALSE(PxTouchManager::isTouchAlive(id));
    EXPECT_EQ(PxTouchManager::getIndexForTouchID(-1), 0);
    EXPECT_EQ(PxTouchManager::popTouchInfo(), nullptr);
    begin(1, 1);
    EXPECT_EQ(drain().size(), 1u);  // new touches are taken again
}

// Slots are found by position: a move or end is the touch whose last seen position is the previous location.
TEST_F(TouchTracker, MovesAndEndsFindTheirSlotByPosition) {
    // All slots are free here, so this touch takes slot 0, the index read back below.
    begin(50, 50);
    feed(pellix::TouchMoved, 60, 55, 50, 50);  // matches
    feed(pellix::TouchMoved, 70, 60, 50, 50);  // the slot has moved on: dropped
    feed(pellix::TouchMoved, 70, 60, 60, 55);
    float prevX = 0, prevY = 0, x = 0, y = 0;
    // The outputs are previous x and y, then current x and y. They show the last accepted move,
    // (60, 55) to (70, 60); the dropped one left no trace.
    PxTouchManager::getTouchInfoByIndex(0, prevX, prevY, x, y);
    EXPECT_EQ(prevX, 60);
    EXPECT_EQ(prevY, 55);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 60);
    feed(pellix::TouchEnded, 70, 60, 1, 1);  // previous matches nothing, current does: accepted
    begin(5, 5);
    // Neither (8, 8) nor (9, 9) is the held position (5, 5), so both lookups fail.
    feed(pellix::TouchEnded, 9, 9, 8, 8);  // matches nothing: dropped, and the slot stays held
    const std::vector<Record> records = drain();
    // Seven calls give five records, because the two dropped ones queue nothing.
    ASSERT_EQ(records.size(), 5u);
    const pellix::PxTouchEventType types[] = {pellix::TouchBegan, pellix::TouchMoved, pellix::TouchMoved,
                                              pellix::TouchEnded, pellix::TouchBegan};
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].type, types[i]) << i;
    EXPECT_EQ(records[1].prevX, 50);
    EXPECT_EQ(records[2].x, 70);
    EXPECT_EQ(records[3].gesture, pellix::GestureTap);
    EXPECT_TRUE(PxTouchManager::isTouchAlive(records[4].id));
    // Held info exists while the touch is alive: found for the last begin, null for the first
    // touch, which has ended.
    EXPECT_NE(PxTouchManager::getHeldTouchInfoForTouchID(records[4].id), nullptr);
    EXPECT_EQ(PxTouchManager::getHeldTouchInfoForTouchID(records[0].id), nullptr);

    // Every field gets a different value, so two fields swapped in the copy would show.
    const pellix::PxTouchArgs args = [] {
        PxTouchInfo info;
        info.m_iTouchId = 7;
        info.m_iX = 1;
        info.m_iY = 2;
        info.m_iPrevX = 3;
        info.m_iPrevY = 4;
        info.m_dTime = 0.5;
        info.m_iGesture = 5;
        return PxTouchManager::makeArgsForTouchInfo(info);
    }();
    EXPECT_EQ(args.touchId, 7);
    // One decimal digit per field: 1 + 20 + 300 + 4000 = 4321.
    EXPECT_EQ(args.x + args.y * 10 + args.prevX * 100 + args.prevY * 1000, 4321);
    EXPECT_EQ(args.gesture, 5);
}

TEST_F(TouchTracker, LocationsAreReadInTheViewTheTouchHappenedIn) {
    UIView* panel = UIView::_alloc_impl()->initWithFrame(CGRectMake(5, 5, 400, 300));
    UIView* button = UIView::_alloc_impl()->initWithFrame(CGRectMake(10, 20, 100, 40));
    m_view->addSubview(panel);
    panel->addSubview(button);
    UITouch* touch = UITouch::_alloc_impl();
    // The location is in window coordinates. The button's origin there is (5 + 10, 5 + 20) = (15,
    // 25), so the record must read (85, 75).
    touch->m_location = {100, 100};
    PxTouchManager::processTouchBegan(button, touch);
    PxTouchManager::processTouchBegan(nullptr, touch);  // no view: dropped
    touch->release();
    const std::vector<Record> records = drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].x, 85);
    EXPECT_EQ(records[0].y, 75);
    panel->release();
    button->release();
}

TEST_F(TouchTracker, IgnoringTouchesCancelsThem) {
    begin(1, 1);
    PxTouchManager::ignoreTouchesForTimePeriod(0);  // nothing
    EXPECT_EQ(PxTouchManager::getQueueSize(), 1);
    // Any queued begin is replaced by a cancel at once, and the next begin is still accepted
    // without waiting for the period to pass.
    PxTouchManager::ignoreTouchesForTimePeriod(1);
    begin(2, 2);  // taken at once
    const std::vector<Record> records = drain();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, pellix::TouchCancelled);
    EXPECT_EQ(records[1].type, pellix::TouchBegan);
}

TEST(PxGestureMgr, RecordsOneTouchUntilTheCacheIsFull) {
    EXPECT_FALSE(pellix::PxGestureMgr::isActive());  // nothing in the game turns it on
    // Room for three points: the begin (x = 1), the move (x = 2) and the first end (x = 3) fill
    // it, so the second end is dropped.
    pellix::PxGestureMgr::startup(3);
    pellix::PxUITouch t;
    t.x = 1;
    pellix::PxGestureMgr::touchBegan(4, t);
    pellix::PxGestureMgr::touchBegan(5, t);  // one touch at a time
    t.x = 2;
    pellix::PxGestureMgr::touchMoved(5, t);  // not the tracked one
    pellix::PxGestureMgr::touchMoved(4, t);
    t.x = 3;
    pellix::PxGestureMgr::touchEnded(4, t);
    pellix::PxGestureMgr::touchEnded(4, t);  // the cache is full
    ASSERT_EQ(pellix::PxGestureMgr::getPointCount(), 3);
    EXPECT_EQ(pellix::PxGestureMgr::getPoints()[2].x, 3);
    // With true the stored points are zeroed as well as the count, which the read of point 0 below
    // checks.
    pellix::PxGestureMgr::clear(true);
    EXPECT_EQ(pellix::PxGestureMgr::getPointCount(), 0);
    EXPECT_EQ(pellix::PxGestureMgr::getPoints()[0].x, 0);
    pellix::PxGestureMgr::shutdown();
}
