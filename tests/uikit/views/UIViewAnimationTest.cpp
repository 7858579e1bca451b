// View animation blocks stepped on the animation clock, as the root controller's render steps them (the
// application adds 0.02 to `ticks` before each frame).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uikit/views/ViewFixture.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIViewController.h"

namespace {

std::vector<std::string> g_stops;

class StopListener : public Kestrin::dObject {
    D_DECLARE_CLASS(StopListener, Kestrin::dObject)

public:
    Kestrin::dObject* didStop(Kestrin::dArray* arguments) {
        auto* name = static_cast<Kestrin::dString*>(arguments->objectAtIndex(0));
        auto* duration = static_cast<Kestrin::dNumber*>(arguments->objectAtIndex(1));
        g_stops.push_back(std::string(name->cString() ? name->cString() : "") + " " +
                          std::to_string(duration->floatValue()).substr(0, 4));
        return nullptr;
    }
    // The report's context, by its class.
    Kestrin::dObject* didStopWith(Kestrin::dArray* arguments) {
        g_stops.push_back(arguments->objectAtIndex(2)->runtimeClass()->name());
        return nullptr;
    }
};
D_IMPLEMENT_CLASS(StopListener);
D_INSTALL_SELECTOR(StopListener, didStop);
D_INSTALL_SELECTOR(StopListener, didStopWith);

Kestrin::dString* Name(const char* text) {
    return Kestrin::dString::stringWithCString(text);
}

class Animations : public Testing::Views {
protected:
    void SetUp() override {
        Views::SetUp();
        g_stops.clear();
    }
    // One frame: the clock moves, then the step.
    static void Frame() {
        ticks += 0.02f;
        UIView::_ProcessAnimations();
    }
};

}  // namespace

TEST_F(Animations, AThreeTenthsBlockMovesEightAFrameAndStopsInTheRemovingStep) {
    UIView* view = View(0, 0, 10, 10);
    StopListener* listener = StopListener::_alloc_impl();
    UIView::beginAnimations(Name("slide"), nullptr);
    UIView::setAnimationDuration(0.3);
    UIView::setAnimationDelegate(listener);
    UIView::setAnimationDidStopSelector("didStop");
    view->frame = CGRectMake(60, 0, 10, 10);
    UIView::commitAnimations();
    EXPECT_EQ(view->m_frame.origin.x, 60);  // the assignment takes effect at once
    // Below half a second the velocity is doubled (400 px/s, 8 a frame); the end value holds until the end time.
    const float shown[] = {0, 0, 8, 16, 24, 32, 40, 48, 56, 60, 60, 60, 60, 60, 60, 60};
    int frame = 0;
    for (float x : shown) {
        Frame();
        EXPECT_NEAR(view->m_frame.origin.x, x, 1e-3) << "frame " << frame;
        EXPECT_TRUE(g_stops.empty()) << "frame " << frame;
        ++frame;
    }
    // The clock started at the second step (0.04) and ends 0.3 later: the step at 0.34 removes the slice.
    Frame();
    EXPECT_EQ(view->m_frame.origin.x, 60);
    EXPECT_EQ(g_stops, std::vector<std::string>{"slide 0.30"});
    EXPECT_FALSE(UIView::IsAnimationRunning());
    listener->release();
    view->release();
}

TEST_F(Animations, DurationsDelaysAndNesting) {
    UIView* view = View(0, 0, 10, 10);
    StopListener* listener = StopListener::_alloc_impl();
    // Duration 0: the end value on the second step.
    UIView::beginAnimations(Name("now"), nullptr);
    UIView::setAnimationDuration(0);
    UIView::setAnimationDelegate(listener);
    UIView::setAnimationDidStopSelector("didStop");
    view->alpha = 0.0f;
    UIView::commitAnimations();
    Frame();
    EXPECT_EQ(float(view->alpha), 1.0f);  // back to the start
    EXPECT_TRUE(g_stops.empty());
    Frame();
    EXPECT_EQ(float(view->alpha), 0.0f);
    EXPECT_EQ(g_stops, std::vector<std::string>{"now 0.00"});

    // A nested block begun after setAnimationDuration(0.5) in the enclosing one takes 0.5; once the outer block
    // is committed a new block has 0.2 again.
    UIView::beginAnimations(Name("outer"), nullptr);
    UIView::setAnimationDuration(0.5);
    UIView::beginAnimations(Name("inner"), nullptr);
    EXPECT_DOUBLE_EQ(UIView::_allAnimations.back().m_duration, 0.5);
    EXPECT_EQ(UIView::_allAnimations.back().m_depth, 2);
    UIView::commitAnimations();
    UIView::commitAnimations();
    UIView::beginAnimations(Name("later"), nullptr);
    EXPECT_DOUBLE_EQ(UIView::_allAnimations.back().m_duration, 0.2);
    UIView::commitAnimations();
    EXPECT_FLOAT_EQ(UIView::GetLeftAnimationsTime(), 0.5f);
    // Blocks that recorded nothing end at the next step, with their selectors.
    Frame();
    EXPECT_FALSE(UIView::IsAnimationRunning());
    listener->release();
    view->release();
}

TEST_F(Animations, ADelayHoldsTheStartForAboutFiveFrames) {
    UIView* view = View(0, 0, 10, 10);
    UIView::beginAnimations(Name("late"), nullptr);
    UIView::setAnimationDuration(1.0);
    UIView::setAnimationDelay(0.1);
    UIView::setAnimationCurve(UIViewAnimationCurveLinear);
    view->frame = CGRectMake(100, 0, 10, 10);
    UIView::commitAnimations();
    // The clock starts at the second step; 0.1 s later (five frames) the view moves at 100 px/s, 2 a frame.
    for (int frame = 1; frame <= 6; ++frame) {
        Frame();
        EXPECT_EQ(view->m_frame.origin.x, 0) << frame;
    }
    Frame();
    Frame();
    EXPECT_GT(view->m_frame.origin.x, 1.9f);
    EXPECT_LT(view->m_frame.origin.x, 4.1f);
    view->release();
}

TEST_F(Animations, RemovingByNameDropsEveryRecordOfThatName) {
    UIView* view = View(0, 0, 10, 10);
    for (const char* name : {"popupInAnim", "popupInAnim", "other"}) {
        UIView::beginAnimations(Name(name), nullptr);
        view->alpha = 0.5f;
        UIView::commitAnimations();
    }
    UIView::removeAnimation(Name("popupInAnim"));
    ASSERT_EQ(UIView::_allAnimations.size(), 1u);
    EXPECT_STREQ(UIView::_allAnimations[0].m_name, "other");
    UIView::removeAnimation(nullptr);
    EXPECT_EQ(UIView::_allAnimations.size(), 1u);
    view->release();
}

TEST_F(Animations, SlicesOfOneViewAndOfAFreedView) {
    UIView* view = View(0, 0, 10, 10);
    UIView* other = View(0, 0, 10, 10);
    UIView::beginAnimations(Name("two"), nullptr);
    view->frame = CGRectMake(20, 0, 10, 10);
    view->alpha = 0.5f;                   // the same view, another member: a copy of the frame slice
    other->center = CGPointMake(50, 50);  // never assigned before: it starts from (0, 0)
    UIView::commitAnimations();
    ASSERT_EQ(UIView::_allAnimations[0].m_slices.size(), 3u);
    EXPECT_EQ(UIView::_allAnimations[0].m_slices[1].m_member, UIView::AnimAlpha);
    Frame();
    EXPECT_EQ(other->center->x, 0);
    other->release();  // its slice goes with it
    EXPECT_EQ(UIView::_allAnimations[0].m_slices.size(), 2u);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(view->m_frame.origin.x, 20);
    EXPECT_EQ(float(view->alpha), 0.5f);
    EXPECT_FALSE(UIView::IsAnimationRunning());
    view->release();
}

TEST_F(Animations, AControllerFreedBeforeItsBlockEndsHearsNothingAndTheViewStillMoves) {
    UIView* view = View(0, 0, 10, 10);
    auto* controller = UIViewController::_alloc_impl();
    controller->Kestrin::dObject::init();
    UIView::beginAnimations(Name("bounce"), nullptr);
    UIView::setAnimationDuration(0.1);
    UIView::setAnimationDelegate(controller);
    UIView::setAnimationDidStopSelector("animationDidStop");
    view->frame = CGRectMake(20, 0, 10, 10);
    UIView::commitAnimations();
    Frame();
    controller->release();  // freed while its block runs: the block's report must not reach it
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(view->m_frame.origin.x, 20);
    EXPECT_FALSE(UIView::IsAnimationRunning());
    view->release();
}

TEST_F(Animations, AViewGivenAsContextAndFreedBeforeTheEndReachesTheReportAsNoContext) {
    UIView* view = View(0, 0, 10, 10);
    UIView* context = View(0, 0, 10, 10);
    StopListener* listener = StopListener::_alloc_impl();
    for (bool freed : {false, true}) {
        UIView::beginAnimations(nullptr, context);
        UIView::setAnimationDuration(0.1);
        UIView::setAnimationDelegate(listener);
        UIView::setAnimationDidStopSelector("didStopWith");
        context->alpha = freed ? 0.5f : 0.25f;
        view->alpha = freed ? 0.5f : 0.25f;
        UIView::commitAnimations();
        Frame();
        if (freed) context->release();  // the flare taken away while it fades
        for (int i = 0; i < 10; ++i) Frame();
    }
    EXPECT_EQ(g_stops, (std::vector<std::string>{"UIView", "dNull"}));
    listener->release();
    view->release();
}
