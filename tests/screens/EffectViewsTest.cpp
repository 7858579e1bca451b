// The animated effect views: fly-in texts and their event, the pulse that ends with its superview, the flare
// chain on the run loop's timers, the graphic pop's timing and the bid flare's flipbook from the pack.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "screens/FlareControl.h"
#include "screens/FlyInView.h"
#include "screens/UIManager.h"
#include "tests/screens/WidgetFixture.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace {

class Effects : public Testing::Widgets {
protected:
    void SetUp() override {
        Widgets::SetUp();
        m_root = View(0, 0, 1024, 600);
        FlareControl::enableFlares = true;
    }
    void TearDown() override {
        FlareControl::enableFlares = false;
        m_root->release();
        Widgets::TearDown();
    }
    // A fly-in view at (100, 100, 400, 200) (its centre (300, 200)) with two texts outside it, as its layout
    // makes it: the texts added, then myInit.
    template <class V>
    V* MakeFlyIn() {
        V* view = V::_alloc_impl();
        view->initWithFrame(CGRectMake(100, 100, 400, 200));
        UIView* a = View(-300, 20, 100, 40);
        UIView* b = View(600, 120, 100, 40);
        a->alpha = 0.3f;
        b->alpha = 0.8f;
        view->addSubviewNoRetain(a);
        view->addSubviewNoRetain(b);
        view->myInit();
        m_root->addSubviewNoRetain(view);
        return view;
    }
    FlareControl* MakeFlares(int count) {
        FlareControl* control = FlareControl::_alloc_impl();
        control->initWithFrame(CGRectMake(0, 0, 300, 300));
        for (int i = 0; i < count; ++i) control->addSubviewNoRetain(View(float(i) * 50, 0, 40, 40));
        control->hideSubviews();
        return control;
    }
    // The run-loop clock moved on a second at a time until the flare timer fires (at most 8 seconds).
    static bool UntilTheFlareTimerFires(FlareControl* control) {
        Kestrin::dTimer* pending = control->m_flareTimer;
        for (int s = 0; s < 8; ++s) {
            AdvanceClock(1.0);
            if (control->m_flareTimer != pending) return true;
        }
        return false;
    }
    static float AlphaOf(FlareControl* control, int i) { return control->subviewAt(i)->alpha; }
    UIView* m_root = nullptr;
};

TEST_F(Effects, FlyInTextsMeetAtTheCentreGrowFadeAndPostTheirEventOnceAtTwoSeconds) {
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    FlyInView* view = MakeFlyIn<FlyInView>();
    // Idle after myInit: hidden at half size where the layout put them, with their own alpha.
    for (int32_t i = 0; i < 2; ++i) {
        UIView* v = view->subviewAt(i);
        EXPECT_NE(int(v->hidden), 0);
        EXPECT_FLOAT_EQ(v->transform->a, 0.5f);
    }
    EXPECT_FLOAT_EQ(view->subviewAt(0)->center->x, -250);
    EXPECT_FLOAT_EQ(view->subviewAt(1)->alpha, 0.8f);
    for (int round = 0; round < 2; ++round) {  // a second play starts over from the recorded state
        while (manager->pendingEvents()) manager->processEvents();
        const float start = ticks;
        view->playAnimation();
        EXPECT_EQ(int(view->subviewAt(0)->hidden), 0);
        Frame();
        // Each starts from its recorded alpha towards 1, on its way to the container's centre.
        EXPECT_LT(view->subviewAt(0)->alpha, 0.5f);
        EXPECT_GT(view->subviewAt(1)->alpha, 0.75f);
        EXPECT_LT(view->subviewAt(0)->center->x, 0);
        float posted = -1;
        bool metAtCentre = false;
        while (ticks - start < 3.0f) {
            Frame();
            const float t = ticks - start;
            if (t > 0.55f && t < 0.6f) {
                metAtCentre = true;
                for (int32_t i = 0; i < 2; ++i) {
                    EXPECT_FLOAT_EQ(view->subviewAt(i)->center->x, 300) << i;
                    EXPECT_FLOAT_EQ(view->subviewAt(i)->center->y, 200) << i;
                    EXPECT_FLOAT_EQ(view->subviewAt(i)->alpha, 1.0f) << i;
                    EXPECT_LT(view->subviewAt(i)->transform->a, 0.6f) << i;
                }
            }
            if (posted < 0 && manager->pendingEvents() > 0) posted = t;
        }
        EXPECT_TRUE(metAtCentre);
        EXPECT_GE(posted, 2.0f - 1e-3f) << round;
        EXPECT_LE(posted, 2.1f) << round;
        ASSERT_EQ(manager->pendingEvents(), 1u) << round;
        EXPECT_EQ(manager->peekEvent()->id, 10398u);
        EXPECT_EQ(manager->peekEvent()->param, 0);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(view->subviewAt(i)->transform->a, 1.0f);
            EXPECT_FLOAT_EQ(view->subviewAt(i)->alpha, 0.0f);
        }
    }
    // A text added after myInit has no record: a reset leaves its place and alpha.
    UIView* late = View(10, 10, 20, 20);
    late->alpha = 0.4f;
    view->addSubviewNoRetain(late);
    view->resetView();
    EXPECT_FLOAT_EQ(late->center->x, 20);
    EXPECT_FLOAT_EQ(late->alpha, 0.4f);
    EXPECT_FLOAT_EQ(view->subviewAt(0)->center->x, -250);
    // updateStartingData takes the current state as the new start.
    view->subviewAt(0)->center = CGPointMake(5, 6);
    view->updateStartingData();
    view->subviewAt(0)->center = CGPointMake(50, 60);
    view->resetView();
    EXPECT_FLOAT_EQ(view->subviewAt(0)->center->x, 5);
}

TEST_F(Effects, APulseViewPulsesUntilItLeavesItsSuperview) {
    UIManager* manager = UIManager::instantiate(nullptr, nullptr);
    FlyInPulseView* view = MakeFlyIn<FlyInPulseView>();
    view->retain();
    view->playAnimation();
    Frames(30);  // 0.6 s: arrived, the first pulse waits its half second
    UIView* first = view->subviewAt(0);
    EXPECT_FLOAT_EQ(first->alpha, 1.0f);
    EXPECT_FLOAT_EQ(first->transform->a, 0.5f);
    // Pulses of 1.5 s follow one another: the first text at half size and alpha 1 at each start.
    int starts = 0;
    float last = 1.0f;
    for (int i = 0; i < 250; ++i) {  // 5 s
        Frame();
        const float a = first->alpha;
        if (a > last + 0.5f) ++starts;
        last = a;
    }
    EXPECT_GE(starts, 2);
    EXPECT_FLOAT_EQ(view->subviewAt(1)->transform->a, 0.5f);  // the others stay where the fly-in left them
    EXPECT_FLOAT_EQ(view->subviewAt(1)->alpha, 1.0f);
    view->removeFromSuperview();
    view->release();  // the reference the removal handed over
    Frames(100);      // the running pulse ends
    EXPECT_FALSE(UIView::IsAnimationRunning());
    EXPECT_EQ(manager->pendingEvents(), 0u);  // a pulse posts nothing
    view->release();
    // Without sub-views there is nothing to pulse and no block is made.
    FlyInPulseView* empty = FlyInPulseView::_alloc_impl();
    empty->initWithFrame(CGRectMake(0, 0, 100, 100));
    m_root->addSubviewNoRetain(empty);
    empty->playAnimation();
    Frames(40);
    EXPECT_FALSE(UIView::IsAnimationRunning());
}

TEST_F(Effects, FlaresLightInTurnOnTheRunLoopTimers) {
    struct Case {
        int flares;
        std::vector<uint32_t> order;
    };
    const Case cases[] = {{3, {1, 2, 0, 1, 2}}, {1, {0, 0, 0}}, {2, {1, 0, 1}}};
    for (const Case& c : cases) {
        FlareControl* control = MakeFlares(c.flares);
        EXPECT_NE(int(control->hidden), 0);
        EXPECT_TRUE(control->isAnimating());
        EXPECT_EQ(control->m_viewType, UIView::kViewTypeFlare);
        EXPECT_FLOAT_EQ(control->flareDelay, 3.5f);
        EXPECT_FLOAT_EQ(control->flareDuration, 1.5f);
        EXPECT_EQ(control->m_flareTimer, nullptr);  // not before it is in a superview
        m_root->addSubviewNoRetain(control);
        ASSERT_NE(control->m_flareTimer, nullptr);
        for (uint32_t expected : c.order) {
            const double before = Clock();
            ASSERT_TRUE(UntilTheFlareTimerFires(control)) << c.flares;
            // 3.5 to 5.6 seconds, of which the run loop keeps the whole ones.
            EXPECT_GE(Clock() - before, 3.0);
            EXPECT_LE(Clock() - before, 5.0);
            EXPECT_EQ(control->m_flareIndex, expected) << c.flares;
            ASSERT_NE(control->m_flareTimer, nullptr);  // the next pause runs while this flare plays
            EXPECT_EQ(InstalledTimers(), 1);
            // Fading in to 0.998 over 1.5 s, then out over 1.5 s.
            float peak = 0, peakAt = 0;
            const float start = ticks;
            while (ticks - start < 3.2f) {
                Frame();
                if (AlphaOf(control, int(expected)) > peak)
                    peak = AlphaOf(control, int(expected)), peakAt = ticks - start;
            }
            EXPECT_NEAR(peak, 0.998f, 1e-4f);
            EXPECT_NEAR(peakAt, 1.5f, 0.1f);  // within a few frames
            EXPECT_NEAR(AlphaOf(control, int(expected)), 0.0f, 1e-4f);
        }
        control->removeFromSuperview();
        EXPECT_EQ(control->m_flareTimer, nullptr);
        EXPECT_EQ(InstalledTimers(), 0);
        control->release();
    }
}

TEST_F(Effects, FlaresOffEndTheChainAndTheFiredTimerIsForgotten) {
    FlareControl* control = MakeFlares(3);
    m_root->addSubviewNoRetain(control);
    FlareControl::enableFlares = false;
    ASSERT_TRUE(UntilTheFlareTimerFires(control));
    // Nothing lit, no new timer, and no pointer left to the freed one.
    EXPECT_EQ(control->m_flareTimer, nullptr);
    EXPECT_EQ(InstalledTimers(), 0);
    EXPECT_EQ(control->m_flareIndex, 0u);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(AlphaOf(control, i), 0.0f);
    FlareControl::enableFlares = true;
    AdvanceClock(10);
    EXPECT_EQ(control->m_flareIndex, 0u);  // until it is moved into a superview again
    // Taken out after its timer fired (ASan: no call reaches the freed timer), then back in: the chain restarts.
    control->removeFromSuperview();
    m_root->addSubview(control);
    control->release();
    ASSERT_TRUE(UntilTheFlareTimerFires(control));
    EXPECT_EQ(control->m_flareIndex, 1u);
}

TEST_F(Effects, ARemovedControlGetsNoTimerAndZeroDurationLightsAtOnceForGood) {
    FlareControl* control = MakeFlares(3);
    m_root->addSubviewNoRetain(control);
    control->removeFromSuperview();
    EXPECT_EQ(control->m_flareTimer, nullptr);
    EXPECT_EQ(InstalledTimers(), 0);
    AdvanceClock(20);
    EXPECT_EQ(control->m_flareIndex, 0u);
    control->flareDuration = 0.0f;
    m_root->addSubview(control);
    control->release();
    ASSERT_TRUE(UntilTheFlareTimerFires(control));
    EXPECT_FLOAT_EQ(AlphaOf(control, 1), 0.998f);  // at once, no block
    EXPECT_FALSE(UIView::IsAnimationRunning());
    ASSERT_TRUE(UntilTheFlareTimerFires(control));
    Frames(200);
    EXPECT_FLOAT_EQ(AlphaOf(control, 1), 0.998f);  // never faded
    EXPECT_FLOAT_EQ(AlphaOf(control, 2), 0.998f);
    // A flare fading in when its control leaves stays lit.
    control->flareDuration = 1.5f;
    ASSERT_TRUE(UntilTheFlareTimerFires(control));
    EXPECT_EQ(control->m_flareIndex, 0u);
    control->removeFromSuperview();
    Frames(200);
    EXPECT_NEAR(AlphaOf(control, 0), 0.998f, 1e-4f);
    control->release();
    // A control without flares lights nothing and keeps its chain.
    FlareControl* empty = MakeFlares(0);
    m_root->addSubviewNoRetain(empty);
    ASSERT_TRUE(UntilTheFlareTimerFires(empty));
    EXPECT_NE(empty->m_flareTimer, nullptr);
}

TEST_F(Effects, APopGrowsFromThirteenPercentAtAlphaPointSixFiveUntilOnePointTwoSeconds) {
    UIImage* graphic = UIImage::initWithTransparentImage(64, 64);
    GraphicPop* pop = GraphicPop::_alloc_impl();
    pop->initWithFrame(CGRectMake(100, 100, 64, 64));
    m_root->addSubviewNoRetain(pop);
    for (int round = 0; round < 2; ++round) {  // start twice: again from 13 %
        pop->setGraphic(graphic);
        pop->start();
        EXPECT_EQ(pop->m_image, graphic);
        EXPECT_EQ(int(pop->hidden), 0);
        const float start = ticks;
        Frame();
        const CGAffineTransform t = pop->transform;
        const float scale = std::hypot(t.a, t.b);
        EXPECT_NEAR(scale, 0.13f, 0.03f) << round;
        const float tilt = std::atan2(t.b, t.a);
        EXPECT_GE(tilt, -1e-3f);
        EXPECT_LE(tilt, 0.8726646f + 1e-3f);
        struct Mark {
            float at, alpha;
        };
        const Mark marks[] = {{0.5f, 0.65f}, {1.18f, 0.65f}, {2.02f, 0.0f}};
        for (const Mark& m : marks) {
            while (ticks - start < m.at) Frame();
            EXPECT_NEAR(pop->alpha, m.alpha, 1e-4f) << m.at;
        }
        // Full size once the growth's block has run out.
        while (UIView::IsAnimationRunning() && ticks - start < 3.0f) Frame();
        const CGAffineTransform end = pop->transform;
        EXPECT_NEAR(std::hypot(end.a, end.b), 1.0f, 1e-4f);
        EXPECT_NEAR(std::hypot(end.c, end.d), 1.0f, 1e-4f);
    }
    pop->stop();
    EXPECT_NE(int(pop->hidden), 0);
    EXPECT_FLOAT_EQ(pop->alpha, 1.0f);
    EXPECT_TRUE(CGAffineTransformIsIdentity(pop->transform));
}

TEST_F(Effects, TheBidFlarePlaysThePacksThirtyFramesOnceThenHides) {
    ManagerWithPack();
    AuctionBidFlare* flare = AuctionBidFlare::_alloc_impl();
    flare->initWithFrame(CGRectMake(0, 0, 160, 80));
    m_root->addSubviewNoRetain(flare);
    Kestrin::NSArray* frames = flare->animationImages;
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->count(), 30);
    for (int i = 0; i < 30; ++i) {
        auto* image = Kestrin::dobj_cast<UIImage>(frames->objectAtIndex(i));
        ASSERT_NE(image, nullptr);
        char name[32];
        std::snprintf(name, sizeof name, "/auctionPanel_%03d.png", i);
        EXPECT_NE(image->path().find(name), std::string::npos) << image->path();
        EXPECT_EQ(image->GetSize()->width, 160);
    }
    // Half a second at any frame rate: at 60 frames a second each frame is drawn once, and the view hides at the
    // first frame at or past the end.
    for (double fps : {60.0, 24.0}) {
        SCOPED_TRACE(fps);
        flare->hidden = 1;
        flare->startAnimating();
        EXPECT_EQ(int(flare->hidden), 0);
        int drawn = 0;
        Kestrin::dObject* last = nullptr;
        for (; int(flare->hidden) == 0 && drawn < 2 * int(fps); ++drawn) {
            if (drawn > 0) AdvanceClock(1.0 / fps);
            m_root->Render();
            if (int(flare->hidden) == 0) last = flare->_get_image();
        }
        EXPECT_EQ(drawn - 1, int(std::ceil(0.5 * fps - 1e-9)));
        if (fps == 60.0) {
            EXPECT_EQ(last, frames->objectAtIndex(29));
        }
        EXPECT_FALSE(flare->isAnimating());
    }
}

TEST_F(Effects, LightBeamsRecordTheirTwoBeamsFromTheLayout) {
    struct Case {
        int beams;
        bool first, second;
    };
    const Case cases[] = {{2, true, true}, {1, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        // The layout's coder adds the beams before the view records them.
        struct Coder : NSCoder {
            int beams;
            void init(UIView* view) override {
                for (int i = 0; i < beams; ++i) {
                    UIImageView* beam = UIImageView::_alloc_impl();
                    beam->init();
                    view->addSubviewNoRetain(beam);
                }
            }
        } coder;
        coder.beams = c.beams;
        LightBeams* beams = LightBeams::_alloc_impl();
        beams->initWithCoder(&coder);
        EXPECT_TRUE(beams->m_active);
        EXPECT_EQ(beams->m_firstBeam != nullptr, c.first);
        EXPECT_EQ(beams->m_secondBeam != nullptr, c.second);
        if (c.first) {
            EXPECT_EQ(beams->m_firstBeam, beams->subviewAt(0));
        }
        m_root->addSubview(beams);
        beams->removeFromSuperview();
        EXPECT_FALSE(beams->m_active);
        beams->release();  // the reference the removal handed over
        beams->release();
    }
}

}  // namespace
