// Touch dispatch by the screen rectangles of the last render, the open popups and the pass-through views.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/uikit/views/ViewFixture.h"
#include "uikit/foundation/dSet.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UITouch.h"

namespace {

// Feeds begins, moves and ends into small view trees and checks which views were asked, in what
// order, and what the root reported back. The probe views write to one shared call log, cleared
// before each test and again between phases or cases that need a clean one. For dispatch, a tree
// is built, rendered and then touched through its root. The hit-test checks near the end call
// hitTest directly and compare the view it returns.
std::vector<std::string> g_calls;

// Notes every touch it is offered; takes begins when told to, and can track like a control.
class TouchProbe : public UIView {
    D_DECLARE_CLASS(TouchProbe, UIView)

public:
    const char* name = "";
    bool takesBegin = false;
    bool touchesBegan(NSSet* touches, UIEvent* event) override {
        g_calls.push_back(std::string(name) + " began");
        // The base's answer is dropped, so takesBegin alone decides whether the probe takes the
        // touch.
        UIView::touchesBegan(touches, event);
        // A probe that refuses is not marked as tracking. The mark lives in the view, not in the
        // touch, so it carries over to a later Touch object.
        if (takesBegin) m_trackingTouch = true;
        return takesBegin;
    }
    bool touchesMoved(NSSet* touches, UIEvent* event) override {
        g_calls.push_back(std::string(name) + " moved");
        return UIView::touchesMoved(touches, event);
    }
    bool touchesEnded(NSSet* touches, UIEvent* event) override {
        g_calls.push_back(std::string(name) + " ended");
        // Cleared before the base runs, so the base already sees a view that no longer tracks.
        m_trackingTouch = false;
        return UIView::touchesEnded(touches, event);
    }
};
D_IMPLEMENT_CLASS(TouchProbe);

class PopupProbe : public UIView {
    D_DECLARE_CLASS(PopupProbe, UIView)

public:
    // Replaces the base's hiding without calling it: the flag and the log entry are all that
    // happens to the view itself.
    void hideImmediately() override {
        g_calls.push_back("popup hidden");
        hidden = 1;
    }
};
D_IMPLEMENT_CLASS(PopupProbe);

// The name is kept as a bare pointer, so pass a string literal. The caller owns the result; the
// tests hand it to a parent with addSubviewNoRetain and do not release it themselves.
TouchProbe* Probe(const char* name, float x, float y, float w, float h, bool takes) {
    auto* v = static_cast<TouchProbe*>(TouchProbe::_alloc_impl()->initWithFrame(CGRectMake(x, y, w, h)));
    v->name = name;
    v->takesBegin = takes;
    return v;
}

// One touch at (x, y) in a fresh set and event, autoreleased as the application makes them.
struct Touch {
    NSSet* set;
    UIEvent* event;
    // Needs a live autorelease pool, which the fixture provides. The set holds the touch after the
    // local reference is dropped, and the pool lets go of the set and event later, so a Touch may
    // leave scope without cleanup.
    Touch(int x, int y) {
        UITouch* touch = UITouch::_alloc_impl();
        touch->m_location = {x, y};
        set = NSSet::_alloc_impl();
        set->init();
        set->addObject(touch);
        touch->release();
        set->autorelease();
        event = UIEvent::_alloc_impl()->initWithTouches(set);
        event->autorelease();
    }
    UITouch* touch() const { return static_cast<UITouch*>(set->anyObject()); }
};

class Touches : public Testing::Views {
protected:
    void SetUp() override {
        Views::SetUp();
        // The log is a global and would otherwise carry entries over from the test before.
        g_calls.clear();
    }
};

}  // namespace

TEST_F(Touches, BeginsGoToTheTopmostViewUnderTheFingerThatTakesThem) {
    struct Case {
        const char* name;
        int x, y;
        bool frontTakes;
        bool handled;
        std::vector<std::string> calls;
    };
    // Back covers 100 to 180 on both axes and front 140 to 200. So 150 lies in both, 110 in back
    // alone, and 200 is exactly front's far corner.
    const std::vector<Case> cases = {
        {"the overlap: the later view first", 150, 150, true, true, {"front began"}},
        {"the later view refuses: the earlier is asked", 150, 150, false, true, {"front began", "back began"}},
        {"the right and bottom edges are inside", 200, 200, true, true, {"front began"}},
        {"only the earlier view is under the finger", 110, 110, true, true, {"back began"}},
        {"outside the root: nothing is asked", 700, 700, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        UIView* root = View(0, 0, 600, 600);
        TouchProbe* back = Probe("back", 100, 100, 80, 80, true);
        TouchProbe* front = Probe("front", 140, 140, 60, 60, c.frontTakes);
        root->addSubviewNoRetain(back);
        // Added last, so it lies on top and is asked first.
        root->addSubviewNoRetain(front);
        root->Render();
        Touch t(c.x, c.y);
        EXPECT_EQ(root->touchesBegan(t.set, t.event), c.handled);
        EXPECT_EQ(g_calls, c.calls);
        // Every view that was offered the begin is in the touch's view set.
        EXPECT_EQ(t.touch()->m_views->count(), int32_t(c.calls.size()));
        root->release();
    }
}

TEST_F(Touches, MovesAndEndsGoToEveryVisibleViewUnlessATrackingOneLostTheFinger) {
    UIView* root = View(0, 0, 600, 600);
    TouchProbe* below = Probe("below", 0, 0, 50, 50, false);
    TouchProbe* hiddenView = Probe("hidden", 0, 0, 50, 50, false);
    TouchProbe* button = Probe("button", 100, 100, 50, 50, true);
    root->addSubviewNoRetain(below);
    root->addSubviewNoRetain(hiddenView);
    root->addSubviewNoRetain(button);
    // It shares its rectangle with "below", so its absence from the log can only come from the
    // flag.
    hiddenView->hidden = 1;
    root->Render();
    {
        Touch t(300, 300);  // far from every view, nothing tracks: all visible views hear it
        EXPECT_FALSE(root->touchesMoved(t.set, t.event));
        // The order is the reverse of adding: the button was added last and hears the move first.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"button moved", "below moved"}));
    }
    {
        Touch t(120, 120);
        // The button takes this begin and starts tracking; the next two blocks depend on that
        // state.
        EXPECT_TRUE(root->touchesBegan(t.set, t.event));
    }
    g_calls.clear();
    {
        Touch t(300, 300);  // the tracking button has lost the finger: it alone hears the move
        EXPECT_FALSE(root->touchesMoved(t.set, t.event));
        EXPECT_EQ(g_calls, (std::vector<std::string>{"button moved"}));
    }
    g_calls.clear();
    {
        Touch t(300, 300);
        EXPECT_FALSE(root->touchesEnded(t.set, t.event));
        // The end follows the same rule as the move, and the probe stops tracking as it handles
        // it.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"button ended"}));
    }
    root->release();
}

TEST_F(Touches, ABeginOutsideAnOpenPopupOnATagOneViewClosesThePopups) {
    struct Case {
        int tag;
        int x, y;
        bool handled;
        bool closed;
    };
    const Case cases[] = {
        {1, 400, 400, true, true},    // outside: closed, and reported handled though no view took it
        {1, 110, 110, true, false},   // inside the popup: it stays
        {0, 400, 400, false, false},  // only a view of tag 1 checks
    };
    for (const Case& c : cases) {
        g_calls.clear();
        UIView* root = View(0, 0, 600, 600);
        root->setTag(c.tag);
        UIView* popup = PopupProbe::_alloc_impl()->initWithFrame(CGRectMake(100, 100, 50, 50));
        popup->isPopup = 1;
        root->addSubviewNoRetain(popup);
        root->Render();
        // Pushed only after the views are built, because building a view empties this list. The
        // list holds plain pointers and does not keep the popup alive.
        UIView::m_visiblePopupLists.push_back(popup);
        Touch t(c.x, c.y);
        EXPECT_EQ(root->touchesBegan(t.set, t.event), c.handled) << c.tag << " " << c.x;
        EXPECT_EQ(UIView::m_visiblePopupLists.empty(), c.closed);
        // Only the popup writes to the log here, so any entry means that it was hidden.
        EXPECT_EQ(!g_calls.empty(), c.closed);
        // In the cases where the popup stays open its pointer is still listed; it is dropped
        // before the tree is released.
        UIView::m_visiblePopupLists.clear();
        root->release();
    }
}

TEST_F(Touches, AFreedPopupLeavesTheOpenList) {
    UIView* popup = PopupProbe::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 10, 10));
    UIView* other = PopupProbe::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 10, 10));
    // Both popups exist before the first push, since building the second one later would empty the
    // list again.
    UIView::m_visiblePopupLists.push_back(popup);
    UIView::m_visiblePopupLists.push_back(other);
    popup->release();  // freed while open
    // The freed view has to take its own pointer out, or hideAllPopups would call through a
    // dangling one.
    EXPECT_EQ(UIView::m_visiblePopupLists, std::vector<UIView*>{other});
    EXPECT_TRUE(UIView::hideAllPopups());  // calls only the live one
    EXPECT_EQ(g_calls, std::vector<std::string>{"popup hidden"});
    // The call before left nothing open, and the result tells whether there was something to hide.
    EXPECT_FALSE(UIView::hideAllPopups());
    other->release();
    // Building any view empties the list.
    UIView::m_visiblePopupLists.push_back(reinterpret_cast<UIView*>(0x10));
    // The listed pointer refers to no object, so the list must be emptied without following its
    // entries.
    View(0, 0, 1, 1)->release();
    EXPECT_TRUE(UIView::m_visiblePopupLists.empty());
}

TEST_F(Touches, BlockingAndNonInteractiveViews) {
    UIView* root = View(0, 0, 600, 600);
    TouchProbe* back = Probe("back", 0, 0, 100, 100, true);
    UIView* glass = View(0, 0, 100, 100);
    root->addSubviewNoRetain(back);
    root->addSubviewNoRetain(glass);
    root->Render();
    // Changed after the render and still effective: the flag is read when the touch arrives, not
    // when the view is drawn.
    glass->m_userInteractionEnabled = 0;  // does not shield the view below
    {
        Touch t(50, 50);
        EXPECT_TRUE(root->touchesBegan(t.set, t.event));
    }
    EXPECT_EQ(g_calls, std::vector<std::string>{"back began"});
    glass->m_userInteractionEnabled = 1;
    glass->m_blocksTouches = true;  // swallows the begin
    g_calls.clear();
    {
        Touch t(50, 50);
        // Reported as handled although no probe was asked: the blocking view on top ends the
        // search.
        EXPECT_TRUE(root->touchesBegan(t.set, t.event));
    }
    EXPECT_TRUE(g_calls.empty());
    root->release();
}

namespace {

class GhostListener : public GhostViewDelegate {
public:
    std::vector<UIView*> told;
    void ghostViewWasTouched(UIView* view) override { told.push_back(view); }
};

// A view that claims every point inside its bounds.
class Claimer : public UIView {
    D_DECLARE_CLASS(Claimer, UIView)

public:
    // The point is in the view's own coordinates, and the far edges count as inside. The hidden
    // flag is not looked at here, so skipping hidden views is left to the caller.
    UIView* hitTest(CGPoint p, UIEvent*) override {
        const CGRect b = bounds;
        return p.x >= 0 && p.y >= 0 && p.x <= b.size.width && p.y <= b.size.height ? this : nullptr;
    }
};
D_IMPLEMENT_CLASS(Claimer);

}  // namespace

TEST_F(Touches, AGhostViewPassesTouchesThroughAndTellsItsDelegate) {
    GhostView* ghost = static_cast<GhostView*>(GhostView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 600, 600)));
    // Lives on the stack and is called through a pointer, so it must outlast the ghost view, which
    // is released at the end of the test.
    GhostListener listener;
    ghost->setGhostViewDelegate(&listener);
    UIView* a = Claimer::_alloc_impl()->initWithFrame(CGRectMake(100, 100, 100, 100));
    UIView* b = Claimer::_alloc_impl()->initWithFrame(CGRectMake(150, 150, 100, 100));
    UIView* hiddenClaimer = Claimer::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 600, 600));
    ghost->addSubviewNoRetain(a);
    ghost->addSubviewNoRetain(b);
    ghost->addSubviewNoRetain(hiddenClaimer);
    // It would claim all the points below; the null result at (10, 10) shows that the ghost view
    // passes it over.
    hiddenClaimer->hidden = 1;
    struct Case {
        float x, y;
        UIView* hit;
    };
    // In the ghost's coordinates a covers 100 to 200 and b 150 to 250. At 160 both claim the point
    // and b wins as the later one; 240 is inside b alone, at 90 in its own coordinates.
    const Case cases[] = {{10, 10, nullptr}, {120, 120, a}, {160, 160, b}, {240, 240, b}};
    for (const Case& c : cases) EXPECT_EQ(ghost->hitTest(CGPointMake(c.x, c.y), nullptr), c.hit) << c.x;
    // The delegate is told once per hitTest, whether or not a subview claimed the point.
    EXPECT_EQ(listener.told, std::vector<UIView*>(4, ghost));
    // The dispatch does not ask hitTest: a ghost view's begin is the plain view's.
    ghost->Render();
    Touch t(10, 10);
    EXPECT_FALSE(ghost->touchesBegan(t.set, t.event));
    EXPECT_EQ(listener.told.size(), 4u);
    ghost->release();
}

TEST_F(Touches, ACustomHitTestViewAsksItsDelegate) {
    struct Claim : CustomHitViewDelegate {
        bool answer = true;
        bool hitTestOnCustomHitTestView(UIView*, CGPoint) override { return answer; }
    } delegate;
    auto* v = static_cast<CustomHitTestView*>(CustomHitTestView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 9, 9)));
    EXPECT_EQ(v->hitTest(CGPointMake(1, 1), nullptr), nullptr);  // no delegate: a plain view
    v->setCustomHitViewDelegate(&delegate);
    EXPECT_EQ(v->hitTest(CGPointMake(1, 1), nullptr), v);
    // The delegate is asked afresh on each call, so a changed answer counts at once.
    delegate.answer = false;
    EXPECT_EQ(v->hitTest(CGPointMake(1, 1), nullptr), nullptr);
    v->release();
}
