// The special container's hold counter and draw states, and the game button's press, pulse and turns, which
// bracket their animations for the container. (The capture into a framebuffer needs the GL ES 2.0 renderer;
// here the recording renderer stands in, so a pending capture goes straight to the cached state.)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/views/UIView.h"

namespace {

// The screen's action on a button, registered after the button's own: it notes whether the press was already
// taken back.
class PressListener : public UIResponder {
    D_DECLARE_CLASS(PressListener, UIResponder)

public:
    PressListener() = default;
    virtual Kestrin::dObject* pressed(Kestrin::dArray* arguments) {
        auto* button = arguments && arguments->count() > 0
                           ? Kestrin::dobj_cast<QuorvaneButton>(arguments->objectAtIndex(0))
                           : nullptr;
        m_highlightedAtAction.push_back(button ? button->m_highlighted : 9);
        return nullptr;
    }
    std::vector<int> m_highlightedAtAction;

protected:
    ~PressListener() override = default;
};
D_IMPLEMENT_CLASS(PressListener);
D_INSTALL_SELECTOR(PressListener, pressed);

// A popup that closes when asked.
class OpenPopup : public UIView {
    D_DECLARE_CLASS(OpenPopup, UIView)

public:
    OpenPopup() = default;
    void hideImmediately() override { ++m_closed; }
    int m_closed = 0;

protected:
    ~OpenPopup() override = default;
};
D_IMPLEMENT_CLASS(OpenPopup);

class Containers : public Testing::Screens {
protected:
    void TearDown() override {
        SpecialView::s_resetAllSpecialViews = false;
        for (UIView* v : m_made) v->release();
        m_made.clear();
        Screens::TearDown();
    }
    SpecialView* Container(int children) {
        SpecialView* c = SpecialView::_alloc_impl();
        c->initWithFrame(CGRectMake(0, 0, 200, 100));
        for (int i = 0; i < children; ++i)
            c->addSubviewNoRetain(UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 50, 50)));
        m_made.push_back(c);
        return c;
    }
    static void Frame() {
        ticks += 0.02f;
        UIView::_ProcessAnimations();
    }
    std::vector<UIView*> m_made;
};

TEST_F(Containers, TheHoldCounterDecidesWhenTheStateChanges) {
    struct Step {
        int state;      // given to setSpecialViewState
        int expected;   // the container's state after
        int holds;      // the hold count after
        bool draw;      // draw once after the step
        int afterDraw;  // the state after that draw
    };
    const std::vector<Step> steps = {
        {0, 0, 1, false, 0},    {0, 0, 2, false, 0},    {-1, 0, 1, true, 0},  // one hold left: live
        {-1, -1, 0, true, 1},                                                 // the last hold: capture, then cached
        {1, 1, 0, false, 1},    {0, 0, 1, false, 0},    {1, 0, 1, false, 0},  // 1 under a hold: ignored
        {-1, -1, 0, false, -1}, {-1, -1, 0, true, 1},                         // -1 with no hold: pending at once
        {0, 0, 1, false, 0},    {-1, -1, 0, false, -1}, {1, 1, 0, true, 1},   // 1 with no hold: the picture it has
    };
    SpecialView* c = Container(1);
    int k = 0;
    for (const Step& s : steps) {
        c->setSpecialViewState(s.state);
        EXPECT_EQ(c->getSpecialViewState(), s.expected) << "step " << k;
        EXPECT_EQ(c->holdCount(), s.holds) << "step " << k;
        if (s.draw) {
            c->Render();
            EXPECT_EQ(c->getSpecialViewState(), s.afterDraw) << "draw after step " << k;
        }
        ++k;
    }
}

TEST_F(Containers, OnlyAContainerOfOneSubviewCapturesAndResumeMakesEveryOneLive) {
    for (int children : {0, 2}) {
        SpecialView* c = Container(children);
        c->setSpecialViewState(-1);
        c->Render();
        EXPECT_EQ(c->getSpecialViewState(), -1) << children;  // never captures
        EXPECT_FALSE(c->m_captureBegun);
    }
    SpecialView* c = Container(1);
    c->setSpecialViewState(0);
    c->setSpecialViewState(1);  // ignored under the hold
    c->setSpecialViewState(-1);
    c->Render();
    ASSERT_EQ(c->getSpecialViewState(), 1);
    SpecialView::s_resetAllSpecialViews = true;
    c->Render();
    EXPECT_EQ(c->getSpecialViewState(), 0);
    EXPECT_TRUE(c->m_resetSeen);
    c->Render();  // the next frame's first container clears the reset
    EXPECT_FALSE(SpecialView::s_resetAllSpecialViews);
    EXPECT_EQ(c->getSpecialViewState(), 0);  // live until the next -1
    c->setSpecialViewState(-1);
    c->Render();
    EXPECT_EQ(c->getSpecialViewState(), 1);
}

TEST_F(Containers, TheStaticCallReachesTheNearestContainerFromTheViewUp) {
    SpecialView* outer = Container(0);
    SpecialView* inner = Container(1);
    outer->addSubview(inner);
    UIView* leaf = inner->subviewAt(0);
    SpecialView::setSpecialViewState(0, leaf);
    EXPECT_EQ(inner->holdCount(), 1);
    EXPECT_EQ(outer->holdCount(), 0);
    SpecialView::setSpecialViewState(0, outer);  // the container itself
    EXPECT_EQ(outer->holdCount(), 1);
    UIView* alone = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 1, 1));
    SpecialView::setSpecialViewState(0, alone);  // no container: nothing
    SpecialView::setSpecialViewState(0, nullptr);
    alone->release();
    inner->removeFromSuperview();
    inner->release();  // the reference the outer container held
}

TEST_F(Containers, APressGrowsAndShrinksTheButtonBeforeTheScreensAction) {
    SpecialView* box = Container(0);
    QuorvaneButton* button = QuorvaneButton::_alloc_impl();
    button->initWithFrame(CGRectMake(10, 10, 80, 30));
    box->addSubviewNoRetain(button);
    EXPECT_EQ(button->m_viewType, UIView::kViewTypeButton);
    PressListener* screen = PressListener::_alloc_impl();
    button->addTarget(screen, "pressed", UIControlEventTouchUpInside);

    button->doPerformControlEvents(UIControlEventTouchDown);
    EXPECT_EQ(button->m_highlighted, 1);
    EXPECT_EQ(box->holdCount(), 1);  // live while the button grows
    float largest = 0;
    for (int i = 0; i < 20; ++i) {
        Frame();
        largest = std::max(largest, button->m_transform.a);
    }
    EXPECT_NEAR(largest, 1.2f, 1e-3f);
    EXPECT_EQ(box->holdCount(), 0);  // released when the growth ended
    EXPECT_EQ(box->getSpecialViewState(), -1);

    button->doPerformControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(screen->m_highlightedAtAction, std::vector<int>{0});  // taken back before the screen's action
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_NEAR(button->m_transform.a, 1.0f, 1e-6f);
    screen->release();
}

TEST_F(Containers, APulseWaitsForOpenPopupsAndHiddenButtonsAndStopsAtOnce) {
    QuorvaneButton* button = QuorvaneButton::_alloc_impl();
    button->initWithFrame(CGRectMake(0, 0, 80, 30));
    m_made.push_back(button);
    OpenPopup* popup = OpenPopup::_alloc_impl();
    popup->init();
    UIView::m_visiblePopupLists.push_back(popup);
    button->setAnimating(1);
    EXPECT_EQ(popup->m_closed, 1);
    EXPECT_EQ(button->m_animating, 0);  // only the popup closed
    popup->release();
    button->hidden = 1;
    button->setAnimating(1);
    EXPECT_EQ(button->m_animating, 0);
    button->hidden = 0;
    button->setAnimating(1);
    EXPECT_EQ(button->m_animating, 1);
    EXPECT_TRUE(button->isAnimating());
    // It grows and shrinks for as long as it pulses.
    float largest = 0, smallest = 2;
    for (int i = 0; i < 60; ++i) {
        Frame();
        largest = std::max(largest, button->m_transform.a);
        if (i > 20) smallest = std::min(smallest, button->m_transform.a);
    }
    EXPECT_NEAR(largest, 1.2f, 1e-3f);
    EXPECT_LT(smallest, 1.05f);
    button->setAnimating(0);
    EXPECT_NEAR(button->m_transform.a, 1.0f, 1e-6f);
    EXPECT_FALSE(button->isAnimating());
}

TEST_F(Containers, TurnedButtonsScaleAboutTheirTurnAndQuarterTurnsExchangeSides) {
    RotatedQuorvaneButton90C* ninety = RotatedQuorvaneButton90C::_alloc_impl();
    ninety->init();
    ninety->frame = CGRectMake(100, 100, 200, 50);
    m_made.push_back(ninety);
    ninety->_Render(1.0f);
    const CGRect f = ninety->frame;
    EXPECT_FLOAT_EQ(f.origin.x, 175);
    EXPECT_FLOAT_EQ(f.origin.y, 25);
    EXPECT_FLOAT_EQ(f.size.width, 50);
    EXPECT_FLOAT_EQ(f.size.height, 200);
    EXPECT_NEAR(ninety->m_baseTransform.b, -1.0f, 1e-6f);
    ninety->highlight(nullptr);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_NEAR(ninety->m_transform.b, -1.2f, 1e-3f);  // the scale on top of the turn
    RotatedQuorvaneButton180* half = RotatedQuorvaneButton180::_alloc_impl();
    half->init();
    half->frame = CGRectMake(0, 0, 99, 21);
    m_made.push_back(half);
    half->_Render(1.0f);
    EXPECT_FLOAT_EQ(half->frame->size.width, 99);
    EXPECT_NEAR(half->m_baseTransform.a, -1.0f, 1e-6f);
}

TEST_F(Containers, ASheenRestsSweepsAndStopsCyclingOnceTakenOut) {
    UIView* parent = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 300, 100));
    m_made.push_back(parent);
    SheenView* sheen = SheenView::_alloc_impl();
    sheen->initWithFrame(CGRectMake(0, 0, 40, 100));
    EXPECT_TRUE(sheen->isAnimating());
    parent->addSubviewNoRetain(sheen);
    // Seconds after the sheen was added -> where its centre is (the left start -20 or beyond it) and its alpha.
    float t = 0, lastX = -20;
    bool movedBeforeRest = false, swept = false, restarted = false;
    while (t < 4.5f) {
        Frame();
        t += 0.02f;
        const float x = sheen->m_center.x;
        if (t < 2.45f && (x > -19.9f || sheen->m_alpha > 0.001f)) movedBeforeRest = true;
        if (x > 150) swept = true;
        if (swept && x < lastX - 100) restarted = true;  // back to the left for the next cycle
        lastX = x;
    }
    EXPECT_FALSE(movedBeforeRest);
    EXPECT_TRUE(swept);
    EXPECT_TRUE(restarted);
    sheen->retain();
    static_cast<UIView*>(sheen)->removeFromSuperview();  // through the base, as a parent's teardown removes it
    EXPECT_FALSE(sheen->m_active);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_FALSE(UIView::IsAnimationRunning());  // the running sweep ended, none followed
    sheen->release();
    sheen->release();  // the superview's reference the removal left with it
}

}  // namespace
