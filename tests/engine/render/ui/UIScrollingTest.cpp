// Kinetic scrolling, driven as the game would drive it: touches through a scrolling container's entry points and
// frames through its update. Touch times are real here (the platform's own are 0).

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/render/ui/TestElements.h"

namespace {

using pellix::PxTouchArgs;
using pellix::PxUIElement;
using qvtest::TestContainer;

// Holds one vertically scrolling box of 200 by 200 and counts its scroll callbacks. The position
// is 0 at the start of the content and goes negative as later content comes into view.
struct Scroll : testing::Test {
    TestContainer box;
    int32_t response = -1;
    int began = 0, ended = 0;

    void SetUp() override {
        box.setLocalBounds(0, 0, 200, 200);
        box.m_iScrollDirection = 0;
        box.setScrollCB(PxUIElement::SCROLL_BEGAN, &Scroll::countBegan, this);
        box.setScrollCB(PxUIElement::SCROLL_ENDED, &Scroll::countEnded, this);
    }
    static void countBegan(PxUIElement*, void* self) { ++static_cast<Scroll*>(self)->began; }
    static void countEnded(PxUIElement*, void* self) { ++static_cast<Scroll*>(self)->ended; }

    // x stays at 50, inside the box, so just y and time drive the scroll. Time is in seconds, and
    // prevY is the y of the touch before.
    static PxTouchArgs At(int32_t y, double time, int32_t prevY) {
        PxTouchArgs a;
        a.x = a.prevX = 50;
        a.y = y;
        a.prevY = prevY;
        a.time = time;
        return a;
    }
    // A press at y0 at time 0 dragged to y1 at time t.
    void drag(int32_t y0, int32_t y1, double t) {
        // A failed ASSERT in a helper leaves the helper alone and the test body carries on, so the
        // tests check the position or velocity again afterwards.
        ASSERT_TRUE(box.touchBegan(response, At(y0, 0, y0)));
        ASSERT_TRUE(box.touchMoved(response, At(y1, t, y0)));
    }
    // prevY equals y, so lifting the finger adds no movement of its own.
    void release(int32_t y, double time) { ASSERT_TRUE(box.touchEnded(response, At(y, time, y))); }
    int32_t P() const { return box.position(); }
};

TEST_F(Scroll, FreeCoastingSlowsByTheFrictionAndEndsOnce) {
    box.m_bFreeScrolling = true;
    // 100 px in 0.1 s gives a position of 100 and a velocity of 1000 px/s.
    drag(50, 150, 0.1);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(P(), 100);
    EXPECT_FLOAT_EQ(box.getScrollVelocity(), 1000.0f);
    release(150, 0.1);
    EXPECT_FLOAT_EQ(box.getScrollVelocity(), 1000.0f) << "no pause: the momentum stays";
    // The frame moves with the velocity it starts with, 1000 * 0.1 = 100 px, and then slows it by
    // 150 * 0.1 = 15.
    box.update(0.1f);
    EXPECT_EQ(P(), 200);
    EXPECT_NEAR(box.getScrollVelocity(), 985.0f, 1e-3);
    for (int frame = 2; frame <= 10; ++frame) box.update(0.1f);
    EXPECT_NEAR(box.getScrollVelocity(), 850.0f, 1e-2) << "150 px/s less every second";
    // After 66 frames 1000 - 66 * 15 = 10 px/s are left. The next frame would give -5, which has
    // to become 0 rather than send the content backwards.
    for (int frame = 11; frame <= 66; ++frame) box.update(0.1f);
    EXPECT_EQ(ended, 0);
    EXPECT_GT(box.getScrollVelocity(), 0.0f);
    box.update(0.1f);  // 1000 / 150 = 6.67 s: the velocity crosses 0 in frame 67
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(box.getScrollVelocity(), 0.0f);
    const int32_t rest = P();
    for (int frame = 0; frame < 20; ++frame) box.update(0.1f);
    EXPECT_EQ(P(), rest);
    EXPECT_EQ(ended, 1);
}

// The finger lifts 0.25 s after its last move, so the velocity of 1000 is dropped and the scroll
// ends in the release itself. Free scrolling keeps the content at 100 instead of springing back.
TEST_F(Scroll, AFingerRestingBeforeItLiftsLeavesNoMomentum) {
    box.m_bFreeScrolling = true;
    drag(50, 150, 0.1);
    release(150, 0.35);
    EXPECT_EQ(box.getScrollVelocity(), 0.0f);
    EXPECT_EQ(ended, 1);
    box.update(0.1f);
    EXPECT_EQ(P(), 100);
    EXPECT_EQ(ended, 1);
}

TEST_F(Scroll, ContentDraggedPastTheStartSpringsBackToTheEdgeExactly) {
    // The content is now 40 px past its start. The release comes 0.4 s after the last move, so no
    // drag momentum mixes with the spring.
    drag(100, 140, 0.1);
    ASSERT_EQ(P(), 40);
    release(140, 0.5);
    EXPECT_EQ(box.getScrollPhase(), PxUIElement::ScrollSpringingBack);
    EXPECT_EQ(box.getScrollVelocity(), -250.0f) << "the slowest spring-back start";
    // First frame: 781.25 / 7200 - 250 / 60 + 40 = 35.94, which is cut to 35.
    const float dt = 1.0f / 60;
    box.update(dt);
    // a = 250^2 / (2 * 40): the vertex of the parabola lies on the edge.
    EXPECT_EQ(P(), int32_t(781.25f * dt * dt / 2 - 250 * dt + 40));
    int32_t last = P();
    int frames = 1;
    // The frame limit turns a spring that never settles into a failed check instead of an endless
    // loop. On the way back the position must neither turn round nor pass the edge.
    while (box.getScrollPhase() != PxUIElement::ScrollFree && frames < 200) {
        box.update(dt);
        EXPECT_LE(P(), last);
        EXPECT_GE(P(), 0);
        last = P();
        ++frames;
    }
    EXPECT_EQ(P(), 0);
    EXPECT_EQ(ended, 1);
    EXPECT_NEAR(frames * dt, 0.32f, 2 * dt) << "250 / 781.25 s";
}

TEST_F(Scroll, CoastingOutOfRangeOvershootsThenSpringsBack) {
    // The first frame covers 1000 / 60 = 16.7 px and already leaves the range at 0.
    box.setScrollVelocity(-1000);
    box.update(1.0f / 60);
    EXPECT_EQ(box.getScrollPhase(), PxUIElement::ScrollOvershootStarting) << "in the frame it leaves its range";
    int32_t furthest = 0;
    int frames = 0;
    while (box.getScrollPhase() != PxUIElement::ScrollFree && frames < 600) {
        box.update(1.0f / 60);
        furthest = std::min(furthest, P());
        ++frames;
    }
    // The content has to travel on beyond the 16 px of the first frame before it turns, which
    // tells an overshoot from an immediate spring-back.
    EXPECT_LT(furthest, -16);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(P(), 0);
    EXPECT_EQ(ended, 1);
}

TEST_F(Scroll, ShortContentReleasedAtTheEdgeStopsThereAtOnce) {
    // Shorter than the box: not scrollable, so the press goes to the (absent) children, but the release still
    // ends the scroll; at P = 0 the content counts as past its end, 0 from the edge.
    box.content().height = 100;
    EXPECT_FALSE(box.touchBegan(response, At(50, 0, 50)));
    release(50, 0.1);
    EXPECT_EQ(box.getScrollPhase(), PxUIElement::ScrollFree);
    EXPECT_EQ(box.getScrollVelocity(), 0.0f);
    EXPECT_EQ(ended, 1);
    // Further frames must not end the scroll a second time or move the content.
    for (int frame = 0; frame < 10; ++frame) box.update(0.1f);
    EXPECT_EQ(P(), 0);
    EXPECT_EQ(ended, 1);
}

// Content of 400 in a box of 200 can lie between 0 and -200. The second drag goes 50 - 290, that
// is -240, 40 px past the end, and has to return to -200 rather than to 0.
TEST_F(Scroll, LongContentReleasedOutsideItsRangeWithoutVelocitySpringsBack) {
    struct Case {
        const char* what;
        int32_t from, to;
        int32_t dragged, edge;
    };
    const Case cases[] = {
        {"before the start", 100, 140, 40, 0},
        {"past the end", 190, -50, -240, -200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestContainer list;
        list.setLocalBounds(0, 0, 200, 200);
        list.m_iScrollDirection = 0;
        list.content().height = 400;
        ASSERT_TRUE(list.touchBegan(response, At(c.from, 0, c.from)));
        list.touchMoved(response, At(c.to, 0.1, c.from));
        ASSERT_EQ(list.position(), c.dragged);
        // The release has the same time as the last move, so the drag's velocity would survive it.
        // Setting it to 0 leaves the position as the one reason to spring back.
        list.setScrollVelocity(0);
        list.touchEnded(response, At(c.to, 0.1, c.to));
        EXPECT_EQ(list.getScrollPhase(), PxUIElement::ScrollSpringingBack);
        for (int frame = 0; frame < 300 && list.getScrollPhase() != PxUIElement::ScrollFree; ++frame) {
            list.update(1.0f / 60);
        }
        EXPECT_EQ(list.position(), c.edge);
    }
}

TEST_F(Scroll, WithoutBouncesADragStaysInRange) {
    box.m_bBounces = false;
    box.content().height = 400;
    ASSERT_TRUE(box.touchBegan(response, At(100, 0, 100)));
    struct Step {
        int32_t y;
        int32_t expected;
    };
    // The offset is measured from the press at y 100, not added up move by move: y 0 gives -100,
    // although the move before it was held at 0 from y 150, and y 60 gives -40 right after the end
    // at -200.
    const Step steps[] = {{150, 0}, {0, -100}, {-200, -200}, {-900, -200}, {60, -40}};
    double t = 0;
    int32_t prev = 100;
    for (const Step& s : steps) {
        // Each move needs a later time than the one before, or the content would not follow it.
        t += 0.1;
        box.touchMoved(response, At(s.y, t, prev));
        prev = s.y;
        EXPECT_EQ(P(), s.expected) << "to y " << s.y;
    }
}

TEST_F(Scroll, TheVelocityIsClamped) {
    // The limit is 5000 px/s in both directions, with the sign kept; 120 lies within it and passes
    // unchanged.
    const float cases[][2] = {{9000, 5000}, {-9000, -5000}, {120, 120}};
    for (const auto& c : cases) {
        box.setScrollVelocity(c[0]);
        EXPECT_EQ(box.getScrollVelocity(), c[1]);
    }
}

TEST_F(Scroll, AutoPanEasesOutToItsTargetInOneSecond) {
    // At a constant speed each of the eight frames would cover 37.5 px. Easing out covers more
    // than that in the first one and then keeps slowing.
    box.autoPanToPosition(-300);
    box.update(0.125f);
    EXPECT_LT(P(), -300 / 8) << "faster than linear at the start";
    int32_t last = P();
    for (int frame = 2; frame <= 7; ++frame) {
        box.update(0.125f);
        EXPECT_LT(P(), last);
        last = P();
    }
    EXPECT_TRUE(box.isAutoPanning());
    // The eighth frame completes the second: the pan lands on its target exactly and clears its
    // own state.
    box.update(0.125f);
    EXPECT_EQ(P(), -300);
    EXPECT_FALSE(box.isAutoPanning());
}

TEST_F(Scroll, ATouchStopsAPanWhereItIs) {
    box.autoPanToPosition(-300);
    box.update(0.25f);
    const int32_t at = P();
    // The press cancels the pan without jumping to the target or back to the start, and the later
    // frame does not resume it.
    ASSERT_TRUE(box.touchBegan(response, At(50, 1.0, 50)));
    EXPECT_FALSE(box.isAutoPanning());
    EXPECT_EQ(P(), at);
    box.update(0.25f);
    EXPECT_EQ(P(), at);
}

TEST_F(Scroll, NothingMovesWhileAFingerIsDown) {
    box.m_bFreeScrolling = true;
    ASSERT_TRUE(box.touchBegan(response, At(50, 0, 50)));
    // Set after the press, so there is momentum while the finger is down. The frames must apply
    // neither the movement nor the friction, hence the exact 1000 at the end.
    box.setScrollVelocity(1000);
    for (int frame = 0; frame < 10; ++frame) box.update(0.1f);
    EXPECT_EQ(P(), 0);
    EXPECT_EQ(box.getScrollVelocity(), 1000.0f);
    EXPECT_EQ(ended, 0);
}

TEST_F(Scroll, ATouchWithoutLaterTimesMovesNothing) {
    // The platform's touch times are all 0: the content does not follow and gains no momentum.
    box.m_bFreeScrolling = true;
    ASSERT_TRUE(box.touchBegan(response, At(50, 0, 50)));
    // 70 px in 0 s has no usable velocity, so the move is ignored as a whole, position included.
    box.touchMoved(response, At(120, 0, 50));
    EXPECT_EQ(P(), 0);
    EXPECT_EQ(box.getScrollVelocity(), 0.0f);
}

}  // namespace
