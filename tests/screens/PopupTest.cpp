// The popup list (the items' geometry by count, the choice and its highlight, dimmed items, the side it
// unfolds from, one popup open at a time) and the tip popup (its delayed show on the run loop's whole-second
// timers, cancelling it, and opening over an open list).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens/PopupList.h"
#include "screens/TipPopup.h"
#include "screens/vUILabel.h"
#include "tests/screens/WidgetFixture.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImageView.h"

namespace {

// The screen that owns a list: its action notes the index the list reports at the time of the call.
class ChoosingScreen : public UIViewController {
    D_DECLARE_CLASS(ChoosingScreen, UIViewController)

public:
    ChoosingScreen() = default;
    virtual Kestrin::dObject* popupItemChosen(Kestrin::dArray* arguments) {
        auto* list =
            arguments && arguments->count() > 0 ? Kestrin::dobj_cast<PopupList>(arguments->objectAtIndex(0)) : nullptr;
        m_chosen.push_back(list ? list->selectedIndex() : -100);
        return nullptr;
    }
    std::vector<int32_t> m_chosen;

protected:
    ~ChoosingScreen() override = default;
};
D_IMPLEMENT_CLASS(ChoosingScreen);
D_INSTALL_SELECTOR(ChoosingScreen, popupItemChosen);

class Popups : public Testing::Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        m_screen = ChoosingScreen::_alloc_impl();
        m_screen->init();
        m_root = View(0, 0, 1024, 600);
    }
    void TearDown() override {
        m_root->release();
        m_screen->release();
        Widgets::TearDown();
    }
    // A popup as a layout makes it: in the screen's view, its frame set, then _myInit again; hidden.
    PopupList* MakeList(float x = 100, float y = 100) {
        PopupList* list = PopupList::_alloc_impl();
        list->initWithFrame(CGRectMake(x, y, Testing::kPopupWidth, Testing::kPopupHeight));
        list->_myInit();
        list->hidden = 1;
        m_root->addSubviewNoRetain(list);
        return list;
    }
    static Kestrin::NSArray* Items(int n) {
        Kestrin::NSMutableArray* items = Kestrin::NSMutableArray::_alloc_impl()->initWithCapacity(n);
        for (int i = 0; i < n; ++i) items->insertObject(Testing::S(("item " + std::to_string(i)).c_str()), i);
        items->autorelease();
        return items;
    }
    void Configure(PopupList* list, int n, bool left = true) {
        list->configure(Items(n), "popupItemChosen", left, m_screen);
    }
    // A full open: animateIn and the frames of its block.
    static void Open(PopupList* list) {
        list->animateIn();
        Frames(20);
    }
    static void Tap(PopupList* list, int item) { list->m_buttons[size_t(item)]->m_button->doPerformControlEvents(64); }
    static bool HighlightShown(PopupList* list, int item) {
        return int(list->m_buttons[size_t(item)]->m_highlight->hidden) == 0;
    }
    static UIView* Container(PopupList* list) { return list->m_controller->m_container; }

    ChoosingScreen* m_screen = nullptr;
    UIView* m_root = nullptr;
};

TEST_F(Popups, SixItemsFillTheDesignedFrameAndOtherCountsGrowAboutTheSameCentre) {
    struct Case {
        int items;
        float top, height, arrowY;
    };
    // margin = 260 - 6 x 40 = 20; total = n x 40 + 20; top = 130 - total / 2; arrows at (total - 22) / 2.
    const Case cases[] = {{6, 0, 260, 119}, {8, -40, 340, 159}, {7, -20, 300, 139}, {2, 80, 100, 39}, {0, 120, 20, -1}};
    PopupList* list = MakeList();
    for (const Case& c : cases) {
        Configure(list, c.items);
        EXPECT_EQ(list->m_count, uint32_t(c.items));
        const CGRect f = Container(list)->frame;
        EXPECT_EQ(f.origin.y, c.top) << c.items;
        EXPECT_EQ(f.size.height, c.height) << c.items;
        EXPECT_EQ(f.origin.y + f.size.height / 2, Testing::kPopupHeight / 2) << c.items;
        EXPECT_EQ(f.origin.x, 20) << c.items;
        EXPECT_EQ(f.size.width, 160) << c.items;
        EXPECT_EQ(list->m_controller->m_imageLeft->frame->origin.y, c.arrowY) << c.items;
        EXPECT_EQ(list->m_controller->m_imageRight->frame->origin.y, c.arrowY) << c.items;
        // Each item below the last, from the marker, in the container; one subview each besides the marker.
        ASSERT_EQ(Container(list)->subviewCount(), c.items + 1) << c.items;
        for (int i = 0; i < c.items; ++i) {
            UIView* v = list->m_buttons[size_t(i)]->m_view;
            EXPECT_EQ(v->superview(), Container(list));
            EXPECT_EQ(v->frame->origin.x, 4);
            EXPECT_EQ(v->frame->origin.y, 10 + 40 * i);
            EXPECT_EQ(v->frame->size.width, 152);
            EXPECT_EQ(v->frame->size.height, 40);
            EXPECT_FALSE(HighlightShown(list, i));
            EXPECT_EQ(std::string(list->m_buttons[size_t(i)]->m_label->getText()->chars()),
                      "item " + std::to_string(i));
        }
    }
}

// The frame's middle band (side shadow, side edges, fill) takes the list's height and the bottom band comes under
// it, at every count and however often the list is configured: the fill never shows below the bottom edge.
TEST_F(Popups, TheFrameStretchesToTheItemsAndItsBottomEdgeFollows) {
    PopupList* list = MakeList();
    for (int n : {6, 2, 3, 2, 8}) {
        SCOPED_TRACE(n);
        Configure(list, n);
        const float total = float(n) * 40 + 20;  // the design's margin of 260 - 6 x 40
        UIView* middle = list->m_controller->m_middle;
        EXPECT_EQ(std::vector<float>({middle->frame->origin.y, middle->frame->size.height}),
                  std::vector<float>({0, total - 44}));
        ASSERT_EQ(middle->subviewCount(), 4);
        const float y[4] = {33.5f, 22, 22, 19.5f}, height[4] = {total - 51, total - 44, total - 44, total - 41};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(middle->subviewAt(i)->frame->origin.y, y[i]) << i;
            EXPECT_EQ(middle->subviewAt(i)->frame->size.height, height[i]) << i;
        }
        EXPECT_EQ(list->m_controller->m_bottom->frame->origin.y, total - 22);
        const CGRect fill = middle->subviewAt(3)->frame;
        EXPECT_LE(fill.origin.y + fill.size.height, total - 22 + 1);
    }
}

TEST_F(Popups, TheChoiceIsKeptAcrossConfigurationsAndItsHighlightUntilTheListOpensAgain) {
    PopupList* list = MakeList();
    Configure(list, 4);
    EXPECT_EQ(list->selectedIndex(), -1);
    Open(list);
    EXPECT_EQ(list->selectedIndex(), -1);
    // Touch down on item 1 highlights it alone; dragging out takes it back.
    list->m_buttons[1]->m_button->doPerformControlEvents(1);
    EXPECT_TRUE(HighlightShown(list, 1));
    list->m_buttons[1]->m_button->doPerformControlEvents(32);
    EXPECT_FALSE(HighlightShown(list, 1));
    Tap(list, 2);
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_EQ(m_screen->m_chosen, std::vector<int32_t>{2});
    list->animateOut();
    EXPECT_NE(int(list->hidden), 0);  // hidden at once
    for (int i = 0; i < 4; ++i) EXPECT_EQ(HighlightShown(list, i), i == 2) << i;
    Frames(20);
    EXPECT_FALSE(list->isAnimating());
    EXPECT_TRUE(HighlightShown(list, 2));
    // A new configuration keeps the index; opening again hides every highlight.
    Configure(list, 3);
    EXPECT_EQ(list->selectedIndex(), 2);
    Open(list);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(HighlightShown(list, i)) << i;
    // A sender that is no item performs nothing.
    UIButton* stranger = UIButton::_alloc_impl();
    stranger->initWithFrame(CGRectMake(0, 0, 10, 10));
    list->_buttonSelected(Kestrin::NSArray::arrayWithObject(stranger));
    stranger->release();
    EXPECT_EQ(m_screen->m_chosen.size(), 1u);
    EXPECT_EQ(list->selectedIndex(), 2);
}

TEST_F(Popups, ADimmedItemCanStillBeChosenAndAnIndexPastTheItemsIsIgnored) {
    PopupList* list = MakeList();
    Configure(list, 3);
    list->setIndex(1, false);
    EXPECT_FLOAT_EQ(list->m_buttons[1]->m_button->alpha, 0.5f);
    EXPECT_FLOAT_EQ(list->m_buttons[0]->m_button->alpha, 1.0f);
    for (uint32_t past : {3u, 4u, 1000u, 0xffffffffu}) list->setIndex(past, false);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(list->m_buttons[size_t(i)]->m_button->alpha, i == 1 ? 0.5f : 1.0f);
    Open(list);
    Tap(list, 1);
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_EQ(m_screen->m_chosen, std::vector<int32_t>{1});
    list->setIndex(1, true);
    EXPECT_FLOAT_EQ(list->m_buttons[1]->m_button->alpha, 1.0f);
}

TEST_F(Popups, TheArrowAndTheUnfoldingFollowTheSide) {
    struct Case {
        bool left;
        float from;  // the container's centre x when the block starts
    };
    const Case cases[] = {{true, 0}, {false, Testing::kPopupWidth}};
    for (const Case& c : cases) {
        PopupList* list = MakeList();
        Configure(list, 6, c.left);
        EXPECT_EQ(int(list->m_controller->m_imageLeft->hidden) == 0, c.left);
        EXPECT_EQ(int(list->m_controller->m_imageRight->hidden) == 0, !c.left);
        list->animateIn();
        EXPECT_TRUE(list->isAnimating());
        EXPECT_EQ(int(list->hidden), 0);
        Frame();
        // Early in the block the container is still narrow, near its side's edge.
        const CGAffineTransform t = Container(list)->transform;
        EXPECT_LT(t.a, 0.5f) << c.left;
        EXPECT_FLOAT_EQ(t.d, 1.0f);
        EXPECT_LT(std::fabs(Container(list)->center->x - c.from), 40) << c.left;
        Frames(20);  // 0.25 s of blocks is 13 frames of 0.02
        EXPECT_FALSE(list->isAnimating());
        EXPECT_FLOAT_EQ(Container(list)->transform->a, 1.0f);
        EXPECT_FLOAT_EQ(Container(list)->center->x, Testing::kPopupWidth / 2);
        list->hideImmediately();
        // Closing folds it back to the same side, though the list is hidden at once.
        list->hidden = 0;
        list->animateOut();
        EXPECT_NE(int(list->hidden), 0);
        Frame();
        EXPECT_LT(std::fabs(Container(list)->center->x - Testing::kPopupWidth / 2), 40);
        Frames(20);
        EXPECT_FALSE(list->isAnimating());
        EXPECT_FLOAT_EQ(Container(list)->center->x, Testing::kPopupWidth / 2);
        EXPECT_FLOAT_EQ(Container(list)->transform->a, 1.0f);
    }
    // The left arrow moves up by the distance.
    PopupList* list = MakeList();
    Configure(list, 6);
    list->_reset_arrow(9);
    EXPECT_EQ(list->m_controller->m_imageLeft->frame->origin.y, 110);
    // A layout's second _myInit after a configuration takes the items out with their controllers.
    list->_myInit();
    EXPECT_EQ(list->m_count, 0u);
    EXPECT_TRUE(list->m_buttons.empty());
    EXPECT_EQ(Container(list)->subviewCount(), 1);  // the marker
    EXPECT_EQ(list->m_controller->m_view->superview(), list);
    EXPECT_EQ(list->subviewCount(), 1);  // the frame's view, added once
}

TEST_F(Popups, OpeningWithAnotherPopupOpenOnlyClosesIt) {
    struct Case {
        bool otherOpen;
        bool openedByFirstTap;
    };
    const Case cases[] = {{true, false}, {false, true}};
    for (const Case& c : cases) {
        PopupList* list = MakeList();
        PopupList* other = MakeList(400, 100);
        Configure(list, 3);
        Configure(other, 3);
        if (c.otherOpen) Open(other);
        list->animateIn();
        EXPECT_EQ(int(list->hidden) == 0, c.openedByFirstTap) << c.otherOpen;
        EXPECT_NE(int(other->hidden), 0) << c.otherOpen;
        Frames(20);
        if (!c.openedByFirstTap) {
            list->animateIn();
            EXPECT_EQ(int(list->hidden), 0);
            Frames(20);
        }
        EXPECT_EQ(UIView::m_visiblePopupLists, std::vector<UIView*>{list}) << c.otherOpen;
        // A point outside every item, asked explicitly, closes the open list and is claimed by it.
        EXPECT_EQ(list->hitTest(CGPointMake(-50, -50), nullptr), list);
        EXPECT_NE(int(list->hidden), 0);
        EXPECT_TRUE(UIView::m_visiblePopupLists.empty());
        Frames(20);
    }
}

class Tips : public Popups {
protected:
    TipPopup* MakeTip() {
        TipPopup* tip = TipPopup::_alloc_impl();
        tip->initWithFrame(CGRectMake(300, 40, 120, 30));
        tip->hidden = 1;
        m_root->addSubviewNoRetain(tip);
        return tip;
    }
};

TEST_F(Tips, ADelayedTipShowsThreeWholeRunLoopSecondsLaterWithOneTimer) {
    TipPopup* tip = MakeTip();
    tip->setText(Testing::S("Tap to build"));
    EXPECT_STREQ(tip->getText()->chars(), "Tap to build");
    EXPECT_EQ(tip->m_controller->m_label->getText(), tip->getText());
    EXPECT_EQ(tip->m_controller->m_view->superview(), tip);
    EXPECT_EQ(tip->m_controller->m_view->frame->size.width, 120);
    SetClock(0.4);
    tip->animateInDelay(3.0);
    tip->animateInDelay(3.0);  // pending: no second timer
    EXPECT_EQ(InstalledTimers(), 1);
    // The run loop counts whole seconds from the second the timer was installed in.
    struct Step {
        double to;
        bool shown;
    };
    const Step steps[] = {{1.0, false}, {2.0, false}, {2.99, false}, {3.0, true}};
    for (const Step& s : steps) {
        AdvanceClock(s.to - Clock());
        EXPECT_EQ(int(tip->hidden) == 0, s.shown) << s.to;
    }
    EXPECT_TRUE(tip->isAnimating());
    EXPECT_EQ(InstalledTimers(), 0);
    EXPECT_EQ(tip->m_timer, nullptr);  // the fired timer's reference is given up
    EXPECT_FLOAT_EQ(tip->transform->a, 1.0f);
    Frame();
    EXPECT_LT(tip->transform->a, 0.5f);  // it pops up from 0.01
    Frames(10);
    EXPECT_FALSE(tip->isAnimating());
    EXPECT_FLOAT_EQ(tip->transform->a, 1.0f);
    // Shown: animateIn does nothing; after hideImmediately it opens again from 0.01.
    tip->animateIn();
    EXPECT_FALSE(tip->isAnimating());
    tip->hideImmediately();
    tip->animateIn();
    EXPECT_TRUE(tip->isAnimating());
    // While it animates a delayed show makes no timer.
    tip->animateInDelay(3.0);
    EXPECT_EQ(InstalledTimers(), 0);
    Frame();
    EXPECT_LT(tip->transform->a, 0.5f);
    Frames(10);
    EXPECT_FALSE(tip->isAnimating());
    // Closing hides it at once; its block restores the size when it ends.
    tip->animateOut();
    EXPECT_NE(int(tip->hidden), 0);
    Frames(10);
    EXPECT_FLOAT_EQ(tip->transform->a, 1.0f);
}

TEST_F(Tips, CancellingOrClosingDuringTheDelayLeavesItHidden) {
    enum Undo { Cancel, AnimateOut };
    for (Undo undo : {Cancel, AnimateOut}) {
        TipPopup* tip = MakeTip();
        SetClock(10);
        tip->animateInDelay(3.0);
        AdvanceClock(1);
        if (undo == Cancel)
            tip->cancelShowTip();
        else
            tip->animateOut();
        EXPECT_FALSE(tip->m_showPending);
        AdvanceClock(2);  // the timer fires and does nothing
        EXPECT_EQ(InstalledTimers(), 0);
        EXPECT_NE(int(tip->hidden), 0) << undo;
        AdvanceClock(5);
        EXPECT_NE(int(tip->hidden), 0) << undo;
        // A new delayed show works again.
        tip->animateInDelay(3.0);
        AdvanceClock(3);
        EXPECT_EQ(int(tip->hidden), 0) << undo;
        Frames(10);
        tip->hideImmediately();
    }
}

TEST_F(Tips, ATipClosesAnOpenListAndStillOpens) {
    // (Making any view empties the toolkit's list of open popups, so the tip is made first.)
    TipPopup* tip = MakeTip();
    PopupList* list = MakeList();
    Configure(list, 3);
    Open(list);
    tip->animateIn();
    EXPECT_NE(int(list->hidden), 0);
    EXPECT_EQ(int(tip->hidden), 0);
    EXPECT_EQ(UIView::m_visiblePopupLists, std::vector<UIView*>{tip});
    Frames(10);
    // Asked explicitly, a shown tip closes and claims the point.
    EXPECT_EQ(tip->hitTest(CGPointMake(5, 5), nullptr), tip);
    EXPECT_NE(int(tip->hidden), 0);
    Frames(10);
    EXPECT_FALSE(tip->isAnimating());
    EXPECT_FLOAT_EQ(tip->transform->a, 1.0f);
    EXPECT_EQ(tip->hitTest(CGPointMake(5, 5), nullptr), nullptr);
}

TEST_F(Tips, ATipFreedAfterItsDelayedShowGoesWithItsTimer) {
    // The timer's action holds the tip: a tip that kept the fired timer would never be freed (LeakSanitizer).
    TipPopup* tip = TipPopup::_alloc_impl();
    tip->initWithFrame(CGRectMake(0, 0, 120, 30));
    tip->hidden = 1;
    SetClock(0);
    tip->animateInDelay(1.0);
    EXPECT_EQ(int(tip->retainCount), 2);
    AdvanceClock(1);
    EXPECT_EQ(int(tip->hidden), 0);
    EXPECT_EQ(int(tip->retainCount), 1);
    Frames(10);
    tip->release();
    // A delayed show replaced after a cancel: the earlier timer ends, so it cannot open the tip early.
    TipPopup* other = MakeTip();
    other->animateInDelay(3.0);
    AdvanceClock(2);
    other->cancelShowTip();
    other->animateInDelay(3.0);
    EXPECT_EQ(InstalledTimers(), 1);
    AdvanceClock(1);
    EXPECT_NE(int(other->hidden), 0);
    AdvanceClock(2);
    EXPECT_EQ(int(other->hidden), 0);
    Frames(10);
}

}  // namespace
