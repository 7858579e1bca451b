// The tutorial overlay on its real layout: chains, the table-top tutorial 5, the text drag, page 8's event, the
// balloon's place, and the pointer: the tap path's press timing, a rotation's release and restart, the swipe of
// page 25, and records that have gone stale.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/rules/RulesPackContent.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxResourceManager.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "screens/IControllerServices.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/TipPopup.h"
#include "screens/deal/Build.h"
#include "screens/deal/Purchase.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/ingame/Tutorial.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "tests/screens/testing/QuietControllerServices.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "tests/support/LogCapture.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/ScreenRect.h"
#include "uikit/views/UIControl.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::RecordingQueue;

// A touch set of one touch at the window point, autoreleased.
NSSet* TouchAt(int x, int y) {
    UITouch* touch = UITouch::_alloc_impl();
    touch->m_location = {x, y};
    NSSet* set = NSSet::_alloc_impl();
    set->init();
    set->addObject(touch);
    touch->release();
    set->autorelease();
    return set;
}

struct Touch {
    double at;
    int32_t kind;
    int32_t point;
    bool pressed;
};

class TutorialScreen : public Testing::ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        Tutorial::m_LockOrientation = false;
    }
    void TearDown() override {
        Serve();
        for (RecordingQueue* q : {&ui, &game})
            for (RecordingQueue::Posted& p : q->posted) Free(p);
        m_manager->setFlags(0);
        ScreensHarness::TearDown();
    }

    Tutorial* Load(int width = 1024, int height = 768, int bits = pellix::OrientationLandscape) {
        SetScreen(width, height, bits);
        m_tutorial = Make<Tutorial>(UIManager::kSlotTutorial, "xibTutorial");
        m_tutorial->loadViews();
        m_tutorial->changeOrientation(bits == pellix::OrientationLandscape ? 3 : 1);
        return m_tutorial;
    }

    void Start(int32_t id, int32_t chained = 0, int32_t next = 0, intptr_t data = 0) {
        TutorialInit request;
        request.m_iTutorial = id;
        request.m_iChained = chained;
        request.m_iNextTutorial = next;
        request.m_pData = data;
        request.m_pHandler = &game;
        request.m_iEvent = 4242;
        m_tutorial->init(request, ScreenRequestTexts{});
    }

    // Frames, answering the pointer's requests as the screen manager (and, for the board, the controller) do.
    void Frames(double seconds) {
        const int frames = int(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) {
            Step(0.02);
            Serve();
        }
    }
    void Settle() {
        for (int i = 0; i < 200 && m_tutorial->isAnimating(); ++i) Frames(0.02);
    }
    void Tap() {
        m_tutorial->touchesBegan(nullptr, nullptr);
        m_tutorial->touchesEnded(nullptr, nullptr);
        Serve();
    }

    void Serve() {
        for (RecordingQueue* q : {&ui, &game}) {
            q->processEvents();
            size_t& served = q == &ui ? m_servedUI : m_servedGame;
            for (; served < q->posted.size(); ++served) {
                RecordingQueue::Posted& p = q->posted[served];
                if (p.id == 10016 && p.param) {
                    auto* record = reinterpret_cast<TutorialPointerAnimData*>(p.param);
                    p.param = 0;
                    m_asked.push_back(*record);
                    record->m_points[0] = m_target;
                    record->m_points[1] = m_second;
                    record->m_pointCount = m_count;
                    m_tutorial->passPointerData(record);
                } else if (p.id == 10021 && p.param) {
                    const auto* touch = reinterpret_cast<const TutorialFakeTouch*>(p.param);
                    m_touches.push_back({p.at, touch->m_step, touch->m_pointIndex, touch->m_pressed != 0});
                    Free(p);
                }
            }
        }
    }
    static void Free(RecordingQueue::Posted& p) {
        if (p.id == 10016) delete reinterpret_cast<TutorialPointerAnimData*>(p.param);
        if (p.id == 10021) delete reinterpret_cast<TutorialFakeTouch*>(p.param);
        p.param = 0;
    }
    std::vector<double> TimesOf(RecordingQueue& q, uint32_t id) const {
        q.processEvents();
        std::vector<double> at;
        for (const RecordingQueue::Posted& p : q.posted)
            if (p.id == id) at.push_back(p.at);
        return at;
    }
    int Count(RecordingQueue& q, uint32_t id) const { return int(TimesOf(q, id).size()); }

    Tutorial* m_tutorial = nullptr;
    CGPoint m_target = CGPointMake(500, 400);
    CGPoint m_second = CGPointMake(700, 300);
    int32_t m_count = 2;  // the points the screen manager finds
    std::vector<TutorialPointerAnimData> m_asked;
    std::vector<Touch> m_touches;
    size_t m_servedUI = 0, m_servedGame = 0;
};

// --- pages and chains ---

TEST_F(TutorialScreen, ChainsRunTheirTutorialsInOrderAndOnlyTheLastPageOfTheLastShowsClose) {
    struct Row {
        int32_t id, chained, next;
        std::vector<int32_t> runs;
    };
    const Row rows[] = {
        {6, 3, 7, {6, 7, 8, 9}}, {6, 2, 8, {6, 8, 9}},  {10, 2, 7, {10, 7, 8}},
        {10, 1, 8, {10, 8}},     {17, 1, 18, {17, 18}}, {9, 0, 0, {9}},
    };
    Load();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id * 100 + row.chained * 10 + row.next);
        game.posted.clear();
        Start(row.id, row.chained, row.next);
        Settle();
        std::vector<int32_t> runs;
        int pages = 0;
        for (int guard = 0; guard < 20 && m_tutorial->isVisible(); ++guard) {
            if (runs.empty() || runs.back() != m_tutorial->m_tutorialId) runs.push_back(m_tutorial->m_tutorialId);
            EXPECT_TRUE(Tutorial::m_LockOrientation) << "page " << m_tutorial->m_page;  // rotations wait
            ++pages;
            const Tutorial::TutorialRange& r = Tutorial::tutorialRange(m_tutorial->m_tutorialId);
            const bool lastPage = m_tutorial->m_page == r.firstPage + r.pageCount - 1;
            const bool last = lastPage && m_tutorial->m_chainCount == 0;
            EXPECT_EQ(float(m_tutorial->m_pNextIcon->alpha), last ? 0.0f : 1.0f) << "page " << m_tutorial->m_page;
            EXPECT_EQ(float(m_tutorial->m_pCloseIcon->alpha), last ? 1.0f : 0.0f) << "page " << m_tutorial->m_page;
            EXPECT_EQ(Count(game, 4242), 0);
            Tap();
            Settle();
        }
        EXPECT_EQ(runs, row.runs);
        EXPECT_FALSE(m_tutorial->isVisible());
        EXPECT_EQ(Count(game, 4242), 1);  // the answer, once, after the close
        EXPECT_FALSE(Tutorial::m_LockOrientation);
    }
}

TEST_F(TutorialScreen, TutorialFiveAtATableShowsTwoPagesAndClosesOnPageTwelve) {
    m_manager->setFlags(UIManager::FlagTabletop);
    Load();
    Start(5);
    Settle();
    EXPECT_EQ(m_tutorial->m_page, 11);
    EXPECT_EQ(float(m_tutorial->m_pNextIcon->alpha), 1.0f);
    Tap();
    Settle();
    EXPECT_EQ(m_tutorial->m_page, 12);
    EXPECT_EQ(float(m_tutorial->m_pCloseIcon->alpha), 1.0f);
    EXPECT_EQ(float(m_tutorial->m_pNextIcon->alpha), 0.0f);
    Tap();
    Settle();
    EXPECT_FALSE(m_tutorial->isVisible());
    EXPECT_EQ(Count(game, 4242), 1);
}

TEST_F(TutorialScreen, DraggingTheTextNeverTurnsThePageAndAFollowingTapDoes) {
    Load();
    Start(0);
    Settle();
    Frames(0.1);  // drawn: the text view has its place on the screen
    const CGRect r = m_tutorial->m_pTextView->m_screenRect;
    ASSERT_GT(r.size.width, 0);
    const int x = int(r.origin.x + r.size.width / 2), y = int(r.origin.y + r.size.height / 2);
    NSSet* inside = TouchAt(x, y);
    EXPECT_TRUE(m_tutorial->touchesBegan(inside, nullptr));
    EXPECT_FALSE(m_tutorial->touchesMoved(inside, nullptr));
    EXPECT_FALSE(m_tutorial->touchesEnded(inside, nullptr));
    Settle();
    EXPECT_EQ(m_tutorial->m_page, 0);
    EXPECT_TRUE(m_tutorial->touchesBegan(inside, nullptr));
    EXPECT_TRUE(m_tutorial->touchesEnded(inside, nullptr));
    Settle();
    EXPECT_EQ(m_tutorial->m_page, 1);
}

TEST_F(TutorialScreen, TouchesWhileTheBalloonAnimatesChangeNothing) {
    Load();
    Start(0);
    EXPECT_TRUE(m_tutorial->isAnimating());
    EXPECT_FALSE(m_tutorial->touchesBegan(nullptr, nullptr));
    EXPECT_FALSE(m_tutorial->touchesEnded(nullptr, nullptr));
    Settle();
    EXPECT_EQ(m_tutorial->m_page, 0);
}

TEST_F(TutorialScreen, PageEightPostsItsEventEachTimeItIsShown) {
    Load();
    for (int showing = 1; showing <= 2; ++showing) {
        Start(4, 0, 0, 77);
        Settle();
        ASSERT_EQ(Count(game, 10017), showing);
        EXPECT_EQ(game.posted.back().param, 77);
        while (m_tutorial->isVisible()) {
            Tap();
            Settle();
        }
        EXPECT_EQ(Count(game, 10017), showing);  // pages 9 and 10 post none
    }
}

TEST_F(TutorialScreen, TheBalloonFollowsThePagesOffsetsInBothOrientations) {
    struct Row {
        int w, h, bits;
        CGPoint centre;
    };
    const Row rows[] = {{1024, 768, pellix::OrientationLandscape, {442, 394}},
                        {768, 1024, pellix::OrientationPortrait, {484, 237}}};
    m_count = 0;  // no control of the page found: no pointer for the guide to keep clear of
    for (const Row& row : rows) {
        SCOPED_TRACE(row.w);
        Load(row.w, row.h, row.bits);
        Start(6);
        Settle();
        EXPECT_EQ(m_tutorial->m_page, 14);
        const CGPoint c = m_tutorial->m_pHostGroup->center;
        EXPECT_FLOAT_EQ(c.x, row.centre.x);
        EXPECT_FLOAT_EQ(c.y, row.centre.y);
    }
}

TEST_F(TutorialScreen, TheGuideStandsClearOfTheControlsBelowAndOnlyShrinksWhereTheWholeFindsNoRoom) {
    // A screen below whose controls fill a 1024 x 600 screen but for one hole, the guide's design place (the
    // middle) covered. A hole the whole guide fits off the middle and the screen's edges; one only the balloon
    // fits, at four fifths of its size.
    struct Row {
        const char* what;
        CGRect hole;
        bool figure;
        float scale;
    };
    const Row rows[] = {{"room for the whole guide", CGRectMake(150, 100, 450, 340), true, 1.0f},
                        {"room for a smaller balloon", CGRectMake(600, 60, 320, 112), false, 0.8f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Load(1024, 600);
        m_manager->loadView(UIManager::kSlotPause);
        BaseViewController* below = m_manager->getScreen(UIManager::kSlotPause);
        ASSERT_NE(below, nullptr);
        for (int32_t i = 0; i < below->m_view->subviewCount(); ++i) below->m_view->subviewAt(i)->hidden = 1;
        const CGRect h = row.hole;
        const float right = h.origin.x + h.size.width, bottom = h.origin.y + h.size.height;
        std::vector<CGRect> bands = {CGRectMake(0, 0, 1024, h.origin.y), CGRectMake(0, bottom, 1024, 600 - bottom),
                                     CGRectMake(0, h.origin.y, h.origin.x, h.size.height),
                                     CGRectMake(right, h.origin.y, 1024 - right, h.size.height)};
        std::vector<UIView*> added;
        for (const CGRect& band : bands) {
            // Buttons side by side, each smaller than the screen's half: a touch catcher would not count.
            for (float x = band.origin.x; x < band.origin.x + band.size.width; x += 100) {
                const float w = std::min(100.0f, band.origin.x + band.size.width - x);
                UIView* control =
                    UIControl::_alloc_impl()->initWithFrame(CGRectMake(x, band.origin.y, w, band.size.height));
                below->m_view->addSubviewNoRetain(control);
                added.push_back(control);
            }
        }
        below->setVisible(true);
        below->m_view->Render();
        Start(0);
        Settle();
        Frames(0.6);  // the move to its place
        ASSERT_TRUE(m_tutorial->isVisible());
        EXPECT_EQ(int(m_tutorial->m_pHostImage->hidden) == 0, row.figure);
        const CGAffineTransform size = m_tutorial->m_pHostGroup->transform;
        EXPECT_FLOAT_EQ(size.a, row.scale);
        m_tutorial->m_view->Render();
        for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
            if (int(part->hidden) != 0) continue;
            const CGRect at = part->m_screenRect;
            EXPECT_TRUE(CGRectContainsRect(h, at))
                << at.origin.x << "," << at.origin.y << " " << at.size.width << "x" << at.size.height;
        }
        for (UIView* v : added) {
            v->removeFromSuperview();  // hands the view back to the caller
            v->release();
        }
        below->setVisible(false);
        m_tutorial->hide();
        Settle();
    }
}

// A tip that waits to open is hidden, so it has not been drawn where the screen put it: its last drawn rectangle
// is still its layout's. The guide keeps clear of where it will open, the middle of the screen here (the guide's
// design place), whatever its last drawn rectangle says.
TEST_F(TutorialScreen, TheGuideStandsClearOfWhereATipWaitingToOpenWillStand) {
    Load(1024, 600);
    m_manager->loadView(UIManager::kSlotPause);
    BaseViewController* below = m_manager->getScreen(UIManager::kSlotPause);
    ASSERT_NE(below, nullptr);
    for (int32_t i = 0; i < below->m_view->subviewCount(); ++i) below->m_view->subviewAt(i)->hidden = 1;
    const CGRect opens = CGRectMake(280, 260, 160, 60);
    TipPopup* tip = TipPopup::_alloc_impl();
    tip->initWithFrame(opens);
    tip->hidden = 1;
    below->m_view->addSubviewNoRetain(tip);
    tip->animateInDelay(60.0);
    ASSERT_TRUE(tip->m_showPending);
    below->setVisible(true);
    below->m_view->Render();
    tip->m_screenRect = CGRectMake(197, 712, 160, 60);  // where the layout had it, off this screen
    Start(0);
    Settle();
    Frames(0.6);  // the move to its place
    ASSERT_TRUE(m_tutorial->isVisible());
    m_tutorial->m_view->Render();
    for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
        if (int(part->hidden) != 0) continue;
        const CGRect at = part->m_screenRect;
        const bool meets =
            at.origin.x < opens.origin.x + opens.size.width && opens.origin.x < at.origin.x + at.size.width &&
            at.origin.y < opens.origin.y + opens.size.height && opens.origin.y < at.origin.y + at.size.height;
        EXPECT_FALSE(meets) << at.origin.x << "," << at.origin.y << " " << at.size.width << "x" << at.size.height;
    }
    tip->cancelShowTip();
    tip->removeFromSuperview();  // hands the view back to the caller
    tip->release();
    below->setVisible(false);
    m_tutorial->hide();
    Settle();
}

// The build window comes once the board's camera has reached the group, after the manage tutorial's first page
// has taken its place: on a 1024 x 600 screen the design's, over the middle, where the window's hotel column and
// Apply button come to stand. Once the window is there and still, the guide moves off what it shows: its texts,
// its buttons and the bank's houses and hotels, on a wide screen and an upright one, the page's swipe beside it.
TEST_F(TutorialScreen, TheGuideStepsOffTheBuildWindowThatCameAfterThePage) {
    // The HUD's controls round the window as a game shows them: the player bar, the fast-forward buttons, the dock,
    // and the group's + and - pairs over the board below the window.
    // At a table the guide keeps its seat's place but for what it must not cover, the build window among them.
    struct Row {
        int width, height, bits;
        bool table;
        std::vector<CGRect> hud;
    };
    const Row rows[] = {{1024,
                         600,
                         pellix::OrientationLandscape,
                         false,
                         {CGRectMake(230, 0, 560, 80), CGRectMake(0, 0, 85, 52), CGRectMake(0, 80, 85, 52),
                          CGRectMake(312, 514, 320, 86), CGRectMake(526, 416, 126, 48), CGRectMake(656, 416, 126, 48)}},
                        {600, 1024, pellix::OrientationPortrait, false, {}},
                        {1024, 768, pellix::OrientationLandscape, true, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height) + (row.table ? " at a table" : ""));
        m_manager->setFlags(row.table ? uint32_t(UIManager::FlagTabletop) : 0u);
        Load(row.width, row.height, row.bits);
        m_count = 0;  // no pointer: the page alone
        m_manager->loadView(UIManager::kSlotPause);
        BaseViewController* hud = m_manager->getScreen(UIManager::kSlotPause);
        ASSERT_NE(hud, nullptr);
        for (int32_t i = 0; i < hud->m_view->subviewCount(); ++i) hud->m_view->subviewAt(i)->hidden = 1;
        std::vector<UIView*> added;
        for (const CGRect& r : row.hud) {
            UIView* control = UIControl::_alloc_impl()->initWithFrame(r);
            hud->m_view->addSubviewNoRetain(control);
            added.push_back(control);
        }
        hud->setVisible(true);
        hud->m_view->Render();
        m_manager->loadView(UIManager::kSlotBuild);
        m_manager->handleEvent(ScreenEvents::kManageShow, 0);  // the screen up, its window hidden
        auto* build = static_cast<Build*>(m_manager->getScreen(UIManager::kSlotBuild));
        ASSERT_NE(build, nullptr);
        ASSERT_TRUE(build->isVisible() && build->m_pWindow && build->m_pAcceptButton);
        // Frames as the game makes them: the screens drawn, then the guide's look at them (the screen manager's
        // update asks its own tutorial screen, this one the harness made).
        auto frames = [&](double seconds) {
            for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i) {
                Frames(0.02);
                build->m_view->Render();
                m_tutorial->followScreensBelow();
            }
        };
        Start(14);
        Settle();
        frames(0.6);
        ASSERT_EQ(m_tutorial->m_page, 25);
        const CGPoint before = m_tutorial->m_pHostGroup->center;
        m_manager->handleEvent(ScreenEvents::kShowBuildButtons, 0);  // the camera has arrived
        frames(1.0);  // the window's fade, a still frame and the guide's move
        const CGPoint after = m_tutorial->m_pHostGroup->center;
        EXPECT_TRUE(after.x != before.x || after.y != before.y);
        m_tutorial->m_view->Render();
        std::vector<std::pair<std::string, CGRect>> window;
        for (auto [name, view] : {std::pair{"Apply", static_cast<UIView*>(build->m_pAcceptButton)},
                                  {"Clear", build->m_pClearButton},
                                  {"the house caption", build->m_pHouseCostCaption},
                                  {"the house cost", build->m_pHouseCostLabel},
                                  {"the hotel caption", build->m_pHotelCostCaption},
                                  {"the hotel cost", build->m_pHotelCostLabel},
                                  {"the total", build->m_pTotalCostLabel},
                                  {"the title", build->m_pTitleLabel}})
            if (auto* label = Kestrin::dobj_cast<vUILabel>(view))
                window.emplace_back(name, RectOnScreen(view, label->textExtent().drawn));
            else
                window.emplace_back(name, view->m_screenRect);
        for (int i = 0; i < Build::kHouses; ++i)
            window.emplace_back("house " + std::to_string(i), build->m_apHouseImage[i]->m_screenRect);
        for (int i = 0; i < Build::kHotels; ++i)
            window.emplace_back("hotel " + std::to_string(i), build->m_apHotelImage[i]->m_screenRect);
        for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
            if (int(part->hidden) != 0) continue;
            const CGRect r = part->m_screenRect;
            for (const auto& [name, w] : window)
                EXPECT_FALSE(r.origin.x < w.origin.x + w.size.width && w.origin.x < r.origin.x + r.size.width &&
                             r.origin.y < w.origin.y + w.size.height && w.origin.y < r.origin.y + r.size.height)
                    << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height << " meets "
                    << name << " at " << w.origin.x << "," << w.origin.y << " " << w.size.width << "x" << w.size.height;
        }
        m_tutorial->hide();
        Settle();
        m_manager->handleEvent(ScreenEvents::kBuildClosed, 0);
        for (UIView* v : added) {
            v->removeFromSuperview();  // hands the view back to the caller
            v->release();
        }
        hud->setVisible(false);
    }
}

// The build window shown in the frame the manage tutorial is asked for has not been drawn where it stands: the
// guide's first place is taken without it. Once it has been drawn, the guide moves off it while the page still
// pops in, not only once the page has settled.
TEST_F(TutorialScreen, TheGuideStepsOffABuildWindowThatCameWithThePageBeforeThePageSettles) {
    Load(1024, 600);
    m_manager->loadView(UIManager::kSlotBuild);
    m_manager->handleEvent(ScreenEvents::kManageShow, 0);
    m_manager->handleEvent(ScreenEvents::kShowBuildButtons, 0);
    auto* build = static_cast<Build*>(m_manager->getScreen(UIManager::kSlotBuild));
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(build->isVisible() && build->m_pWindow && int(build->m_pWindow->hidden) == 0);
    Start(14);
    for (int i = 0; i < 30; ++i) {  // 0.6 s: the page settles at 0.7
        Frames(0.02);
        build->m_view->Render();
        m_tutorial->followScreensBelow();
    }
    ASSERT_TRUE(m_tutorial->isAnimating());
    m_tutorial->m_view->Render();
    std::vector<CGRect> window;
    for (UIImageView* icon : build->m_apHouseImage) window.push_back(icon->m_screenRect);
    for (UIImageView* icon : build->m_apHotelImage) window.push_back(icon->m_screenRect);
    for (vUILabel* label : {build->m_pTitleLabel, build->m_pHouseCostCaption, build->m_pHotelCostCaption,
                            build->m_pTotalCostLabel, build->m_pClearLabel, build->m_pAcceptLabel})
        window.push_back(RectOnScreen(label, label->textExtent().drawn));
    // The group's place (its parts at rest about it): the parts themselves are still growing.
    const CGPoint c = m_tutorial->m_pHostGroup->center;
    const CGRect group = m_tutorial->m_pHostGroup->bounds;
    const float scale = std::fabs(CGAffineTransform(m_tutorial->m_pHostGroup->transform).a);
    for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
        if (int(part->hidden) != 0) continue;
        const CGPoint pc = part->center;
        const CGRect b = part->bounds;
        const CGRect r = CGRectMake(c.x + (pc.x - b.size.width / 2 - group.size.width / 2) * scale,
                                    c.y + (pc.y - b.size.height / 2 - group.size.height / 2) * scale,
                                    b.size.width * scale, b.size.height * scale);
        for (const CGRect& w : window)
            EXPECT_FALSE(r.origin.x < w.origin.x + w.size.width && w.origin.x < r.origin.x + r.size.width &&
                         r.origin.y < w.origin.y + w.size.height && w.origin.y < r.origin.y + r.size.height)
                << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height << " meets "
                << w.origin.x << "," << w.origin.y << " " << w.size.width << "x" << w.size.height;
    }
    m_tutorial->hide();
    Settle();
    m_manager->handleEvent(ScreenEvents::kBuildClosed, 0);
}

// A page taller than the balloon shows the scroll arrows at its right: its text wraps short of them, and the page
// after, short again, has the label's whole width back.
TEST_F(TutorialScreen, APageThatScrollsWrapsItsTextShortOfTheScrollArrows) {
    Load(1024, 600);
    struct Row {
        const char* text;
        bool scrolls;
    };
    const Row rows[] = {
        {"Lancez les dés.", false},
        {"Achetez des cases, encaissez les loyers et soyez le dernier joueur à avoir de l'argent pour "
         "gagner la partie, même quand les autres ont tout acheté.",
         true},
        {"Touchez Commencer pour ouvrir l'échange avec ce joueur.", false},
    };
    Tutorial* t = m_tutorial;
    ScrollIndicatorController* arrows = t->m_pScrollIndicator->Controller();
    ASSERT_NE(arrows, nullptr);
    UIView* arrow = arrows->m_topArrow;
    ASSERT_NE(arrow, nullptr);
    const float arrowLeft =
        t->m_pScrollIndicator->frame->origin.x + arrow->superview()->frame->origin.x + arrow->frame->origin.x;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        t->m_pTextLabel->setText(Kestrin::dString::stringWithCString(row.text));
        t->fitTextClearOfArrows();
        t->m_pScrollIndicator->refresh(t->m_pTextView);
        EXPECT_EQ(int(t->m_pScrollIndicator->hidden) == 0, row.scrolls);
        const float labelRight =
            t->m_pTextView->frame->origin.x + t->m_pTextLabel->frame->origin.x + t->m_pTextLabel->frame->size.width;
        if (row.scrolls) {
            const vUILabel::TextExtent ink = t->m_pTextLabel->textExtent();
            EXPECT_LE(labelRight, arrowLeft);
            EXPECT_LE(t->m_pTextView->frame->origin.x + ink.drawn.origin.x + ink.drawn.size.width, arrowLeft);
            EXPECT_FALSE(ink.splitWord);
        } else {
            EXPECT_FLOAT_EQ(t->m_pTextLabel->frame->size.width, 307);
        }
    }
}

// Every page of every tutorial fits its balloon in each language the game offers, its arguments the board's own
// names: a page that scrolls shows its first lines only, and read as a whole page it ends mid-sentence.
TEST_F(TutorialScreen, EveryPageFitsItsBalloonInEveryLanguage) {
    Load(1024, 768);
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    namespace rules = Quorvane::Content::Rules;
    const rules::RulesPackDescription pack = rules::defaultRulesPack();
    // The language list's values and the string tables they read.
    const std::pair<uint32_t, const char*> languages[] = {{0, "enUS"}, {1, "enUK"}, {2, "frFR"},
                                                          {3, "itIT"}, {4, "deDE"}, {5, "esES"}};
    for (const auto& [language, locale] : languages) {
        SCOPED_TRACE(locale);
        LanguageSelectionData record;
        record.m_uiLanguage = language;
        record.m_bAskLanguage = 0;
        UIManager::setLanguageData(&record);
        m_manager->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
        m_manager->processEvents();
        const auto names = rules::defaultRulesStrings(locale);
        auto named = [&](uint32_t id) {
            for (const auto& [key, text] : names)
                if (key == id) return text;
            return std::string();
        };
        // The arguments the controller sends: the group's name, square 24's name, the bail and a house's cost.
        const std::pair<int32_t, int32_t> groups[] = {{23, 4}, {24, 5}, {25, 8}, {26, 9}, {27, 1}, {28, 10}};
        for (int32_t tutorial = 0; tutorial < Tutorial::kTutorials; ++tutorial) {
            std::string first = "50 €", second;
            for (const auto& [id, group] : groups)
                if (id == tutorial) first = named(pack.ruleSet.groupNameIDs[group - 1]);
            if (tutorial == 24) second = named(pack.ruleSet.squares[24].nameID);
            if (tutorial == 27) second = "50 €";
            ScreenRequestTexts texts;
            texts.title = Kestrin::dString::stringWithCString(first.c_str());
            texts.body = second.empty() ? nullptr : Kestrin::dString::stringWithCString(second.c_str());
            TutorialInit request;
            request.m_iTutorial = tutorial;
            m_tutorial->init(request, texts);
            Settle();
            for (int32_t k = 0; k < Tutorial::tutorialRange(tutorial).pageCount; ++k) {
                Tutorial* t = m_tutorial;
                const float content = t->m_pTextView->m_contentSize.height;
                EXPECT_LE(content, t->m_pTextView->frame->size.height)
                    << "page " << t->m_page << ": " << t->m_pTextLabel->_get_text()->cString();
                EXPECT_NE(int(t->m_pScrollIndicator->hidden), 0) << "page " << t->m_page;
                Tap();
                Settle();
            }
            ASSERT_FALSE(m_tutorial->isVisible()) << tutorial;
        }
    }
    if (ownResources) pellix::PxResourceManager::destroy();
}

// The pointer is drawn under the guide: a guide whose design place lies over the pointer's path moves off it.
TEST_F(TutorialScreen, TheGuideStandsClearOfThePointerItShows) {
    Load(1024, 600);
    m_count = 0;  // first without the button: no pointer, the guide at its design place
    Start(2);     // page 4 points at the buy button
    Settle();
    Frames(0.6);
    const CGPoint design = m_tutorial->m_pHostGroup->center;
    m_tutorial->m_view->Render();
    const CGRect balloon = m_tutorial->m_pBalloon->m_screenRect;
    m_tutorial->hide();
    Settle();
    // The button now where the balloon stood: the pointer's picture would lie under it.
    m_count = 2;
    m_target = CGPointMake(balloon.origin.x + balloon.size.width / 2, balloon.origin.y + balloon.size.height / 2);
    Start(2);
    Settle();
    Frames(1.5);  // the pointer's record, the guide's move and the pointer's fade in
    ASSERT_EQ(m_asked.size(), 2u);
    // (The finger may show the other way about where the page's own would reach off the screen.)
    UIImageView* pointer = m_tutorial->m_activePointer;
    ASSERT_NE(pointer, nullptr);
    ASSERT_EQ(int(pointer->hidden), 0);
    const CGPoint at = m_tutorial->m_pHostGroup->center;
    EXPECT_TRUE(at.x != design.x || at.y != design.y);
    m_tutorial->m_view->Render();
    const CGRect finger = pointer->m_screenRect;
    for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
        if (int(part->hidden) != 0) continue;
        const CGRect r = part->m_screenRect;
        const bool meets =
            r.origin.x < finger.origin.x + finger.size.width && finger.origin.x < r.origin.x + r.size.width &&
            r.origin.y < finger.origin.y + finger.size.height && finger.origin.y < r.origin.y + r.size.height;
        EXPECT_FALSE(meets) << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
    }
}

// At a table the guide keeps its seat's place but for what it must not cover: the buy prompt's deed among it, which
// the page asks the player to decide on (the design's place stood over the deed's name and price).
TEST_F(TutorialScreen, AtATableTheBuyPagesGuideLeavesThePromptsDeedInSight) {
    m_manager->setFlags(UIManager::FlagTabletop);
    Load(1024, 768);
    m_manager->loadView(UIManager::kSlotPurchase);
    auto* request = new PurchaseInit;
    request->m_iPrice = 180;
    request->m_pDeedImage = "deed_18.png";
    m_manager->handleEvent(ScreenEvents::kPurchaseShow, reinterpret_cast<intptr_t>(request));
    auto* prompt = static_cast<Purchase*>(m_manager->getScreen(UIManager::kSlotPurchase));
    ASSERT_TRUE(prompt && prompt->isVisible() && prompt->m_pDeedImage && prompt->m_pPurchaseButton);
    // The harness has no rule pack in use: the deed's picture from the pack's board folder, as the game shows it.
    const std::string fonts = UIFont::GetDefaultFontPathC();  // ".../app/native/Fonts/"
    const std::string picture = fonts.substr(0, fonts.size() - std::string("Fonts/").size()) +
                                "Quorvane/content_full_zerirad/classic/rules/textures/boards/enUS/deed_18.png";
    prompt->m_pDeedImage->setImage(
        UIImage::imageWithContentsOfFile(Kestrin::dString::stringWithCString(picture.c_str())));
    for (int i = 0; i < 100 && prompt->isAnimating(); ++i) {
        Step(0.02);
        prompt->m_view->Render();
    }
    prompt->m_view->Render();
    const CGRect buy = prompt->m_pPurchaseButton->m_screenRect;
    m_target = CGPointMake(buy.origin.x + buy.size.width / 2, buy.origin.y + buy.size.height / 2);
    m_count = 1;
    Start(2);  // page 4 points at the buy button
    for (int i = 0; i < 100; ++i) {
        Frames(0.02);
        prompt->m_view->Render();
        m_tutorial->followScreensBelow();
    }
    ASSERT_EQ(m_tutorial->m_page, 4);
    m_tutorial->m_view->Render();
    const CGRect deed = prompt->m_pDeedImage->m_screenRect;
    for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
        if (int(part->hidden) != 0) continue;
        const CGRect r = part->m_screenRect;
        EXPECT_FALSE(r.origin.x < deed.origin.x + deed.size.width && deed.origin.x < r.origin.x + r.size.width &&
                     r.origin.y < deed.origin.y + deed.size.height && deed.origin.y < r.origin.y + r.size.height)
            << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height << " meets the deed at "
            << deed.origin.x << "," << deed.origin.y << " " << deed.size.width << "x" << deed.size.height;
    }
    m_tutorial->hide();
    Settle();
    m_manager->handleEvent(ScreenEvents::kPurchaseClose, 0);
}

TEST_F(TutorialScreen, AnIdOutsideTheTableStartsNothingAndAnswersAtOnce) {
    Load();
    for (int32_t id : {-1, 30, 1000}) {
        SCOPED_TRACE(id);
        qv_test::LogCapture log;
        game.posted.clear();
        Start(id);
        Frames(1.0);
        EXPECT_FALSE(m_tutorial->isVisible());
        EXPECT_FALSE(Tutorial::m_LockOrientation);
        EXPECT_EQ(game.ids(), std::vector<uint32_t>{4242});
        EXPECT_NE(log.text().find("tutorial"), std::string::npos);
    }
}

// --- the pointer ---

TEST_F(TutorialScreen, ATapPathPressesItsControlForOneAndAHalfSecondsOfEveryThree) {
    Load();
    Start(2);  // page 4: the buy button
    Settle();
    for (int i = 0; i < 200 && m_touches.empty(); ++i) Frames(0.02);
    ASSERT_EQ(m_touches.size(), 1u);
    // The fingertip, not the picture's centre, is on the control while it presses.
    const CGPoint c = m_tutorial->m_pPointerLowerLeft->center;
    EXPECT_FLOAT_EQ(c.x, m_target.x + m_tutorial->m_pointerOffsetX);
    EXPECT_FLOAT_EQ(c.y, m_target.y + m_tutorial->m_pointerOffsetY);
    Frames(10.0);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].m_step, 4);
    ASSERT_GE(m_touches.size(), 5u);
    for (size_t i = 0; i < m_touches.size(); ++i) {
        EXPECT_EQ(m_touches[i].pressed, i % 2 == 0) << i;
        EXPECT_EQ(m_touches[i].kind, 4);
        EXPECT_EQ(m_touches[i].point, 1);
    }
    // Each animation's end is seen at a frame (0.02 s): a period may run up to four frames long.
    for (size_t i = 0; i + 2 < m_touches.size(); i += 2) {
        EXPECT_NEAR(m_touches[i + 1].at - m_touches[i].at, 1.5, 0.05) << i;
        EXPECT_NEAR(m_touches[i + 2].at - m_touches[i].at, 3.0, 0.09) << i;
    }
}

// Page 26 points at the selected square's marker, whose place the controller finds: the fingertip comes to rest
// on that point, beside it only by the approach, never above it (raised by 125, it stood on the build window).
// Page 25 read at once, and read while its swipe waits to slide (two seconds after it faded in): either way the
// marker page's fingertip comes to the marker and stays there; the swipe still on its way once slid the pointer
// off to the swipe's point.
TEST_F(TutorialScreen, TheMarkerPageRestsItsFingertipOnTheMarker) {
    for (const double read : {0.0, 1.0}) {
        SCOPED_TRACE(read);
        Load(1024, 600);
        Start(14);  // pages 25, 26, 27
        Settle();
        Frames(read);
        Tap();
        Settle();
        ASSERT_EQ(m_tutorial->m_page, 26);
        UIImageView* pointer = m_tutorial->m_pPointerLowerLeft;
        Frames(0.6);  // from where page 25 left it
        bool on = false;
        for (int i = 0; i < 250; ++i) {
            Frames(0.02);
            if (int(pointer->hidden) != 0) continue;
            const CGPoint c = pointer->center;
            const float tx = c.x - m_tutorial->m_pointerOffsetX, ty = c.y - m_tutorial->m_pointerOffsetY;
            ASSERT_GE(tx, m_target.x - 0.01f) << i;
            ASSERT_LE(tx, m_target.x + 20.01f) << i;
            ASSERT_LE(ty, m_target.y + 0.01f) << i;
            ASSERT_GE(ty, m_target.y - 20.01f) << i;
            on = on || (std::fabs(tx - m_target.x) < 0.01f && std::fabs(ty - m_target.y) < 0.01f);
        }
        EXPECT_TRUE(on) << "the fingertip never reached the marker";
        ASSERT_FALSE(m_asked.empty());
        EXPECT_EQ(m_asked.back().m_step, 26);
        m_tutorial->hide();
        Settle();
    }
}

// The board square a page names, where the controller finds it on the screen.
class SquareServices final : public Testing::QuietControllerServices {
public:
    bool tutorialSquareOnScreen(int32_t page, CGRect& out) const override {
        if (page != m_page) return false;
        out = m_square;
        return true;
    }
    int32_t m_page = 53;
    CGRect m_square = CGRectMake(0, 0, 0, 0);
};

// "Harbour Row is the dearest" was drawn over Harbour Row: the square the page names, lying where the guide's
// design puts it, is left in sight, upright and at a table (where the guide otherwise keeps its design place).
TEST_F(TutorialScreen, TheGuideLeavesTheSquareItsPageNamesInSight) {
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table);
        m_manager->setFlags(table ? uint32_t(UIManager::FlagTabletop) : 0u);
        SquareServices services;
        m_manager->setControllerServices(&services);
        Load(1024, 768);
        Start(23);  // pages 53 and 54 of the group tutorials
        Settle();
        ASSERT_EQ(m_tutorial->m_page, 53);
        m_tutorial->m_view->Render();
        const CGRect figure = m_tutorial->m_pHostImage->m_screenRect;
        m_tutorial->hide();
        Settle();
        // The square under the figure as the design places it.
        services.m_square = CGRectInset(figure, 30, 60);
        Start(23);
        Settle();
        Frames(0.6);
        m_tutorial->m_view->Render();
        const CGRect sq = services.m_square;
        for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
            if (int(part->hidden) != 0) continue;
            const CGRect r = part->m_screenRect;
            const bool meets = r.origin.x < sq.origin.x + sq.size.width && sq.origin.x < r.origin.x + r.size.width &&
                               r.origin.y < sq.origin.y + sq.size.height && sq.origin.y < r.origin.y + r.size.height;
            EXPECT_FALSE(meets) << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height;
        }
        // The page that names none keeps the design's place.
        Tap();
        Settle();
        ASSERT_EQ(m_tutorial->m_page, 54);
        Frames(0.6);
        m_tutorial->m_view->Render();
        const CGRect back = m_tutorial->m_pHostImage->m_screenRect;
        EXPECT_NEAR(back.origin.x, figure.origin.x, 0.5);
        EXPECT_NEAR(back.origin.y, figure.origin.y, 0.5);
        m_tutorial->hide();
        Settle();
        m_manager->setControllerServices(nullptr);
    }
}

// Upright, the lower-left finger reaches up and to the right of its target: by the right edge of a 600 wide screen
// (the buy button, the board's marker) half of it stood off the screen. There the path takes a picture that lies
// whole on the screen, its fingertip still pressing the target; a page whose target leaves room shows the page's
// own picture again, and the one borrowed is hidden.
TEST_F(TutorialScreen, APointerByTheScreensEdgeTurnsToLieWholeOnTheScreen) {
    Load(600, 1024, pellix::OrientationPortrait);
    struct Case {
        CGPoint target;
        bool own;  // the page's lower-left picture
    } const cases[] = {{CGPointMake(590, 700), false}, {CGPointMake(300, 20), false}, {CGPointMake(300, 600), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.x);
        SCOPED_TRACE(c.target.y);
        m_target = c.target;
        m_touches.clear();
        Start(2);  // page 4: the buy button
        Settle();
        for (int i = 0; i < 200 && m_touches.empty(); ++i) Frames(0.02);
        ASSERT_EQ(m_touches.size(), 1u);
        UIImageView* shown = m_tutorial->m_activePointer;
        ASSERT_NE(shown, nullptr);
        const CGAffineTransform turn = shown->transform;
        EXPECT_EQ(shown == m_tutorial->m_pPointerLowerLeft && turn.a == 1 && turn.d == 1, c.own);
        for (UIImageView* p : {m_tutorial->m_pPointerLowerLeft, m_tutorial->m_pPointerUpRight})
            EXPECT_EQ(int(p->hidden) == 0, p == shown);
        const CGPoint centre = shown->center;
        const CGRect b = shown->bounds;
        EXPECT_GE(centre.x - b.size.width / 2, 0);
        EXPECT_GE(centre.y - b.size.height / 2, 0);
        EXPECT_LE(centre.x + b.size.width / 2, 600);
        EXPECT_LE(centre.y + b.size.height / 2, 1024);
        // The press is at the target itself.
        EXPECT_FLOAT_EQ(centre.x - m_tutorial->m_pointerOffsetX, c.target.x);
        EXPECT_FLOAT_EQ(centre.y - m_tutorial->m_pointerOffsetY, c.target.y);
        m_tutorial->hide();
        Settle();
    }
}

// A saved game loaded unloads the guide's views while a borrowed picture stands in for the page's own: the next
// page hid that picture through a freed view (the game ended there). With the views loaded again, the next page's
// pointer comes whole on the screen.
TEST_F(TutorialScreen, UnloadedViewsLeaveNoBorrowedPointerBehind) {
    Load(600, 1024, pellix::OrientationPortrait);
    m_target = CGPointMake(590, 700);
    Start(2);  // page 4: the buy button
    Settle();
    for (int i = 0; i < 200 && m_touches.empty(); ++i) Frames(0.02);
    ASSERT_EQ(m_touches.size(), 1u);
    ASSERT_NE(m_tutorial->m_activePointer, m_tutorial->m_pPointerLowerLeft);
    m_tutorial->hide();
    Settle();
    m_tutorial->unloadViews();
    EXPECT_EQ(m_tutorial->m_activePointer, nullptr);
    m_tutorial->loadViews();
    m_tutorial->changeOrientation(1);
    m_target = CGPointMake(300, 600);
    m_touches.clear();
    Start(2);
    Settle();
    for (int i = 0; i < 200 && m_touches.empty(); ++i) Frames(0.02);
    ASSERT_EQ(m_touches.size(), 1u);
    EXPECT_EQ(m_tutorial->m_activePointer, m_tutorial->m_pPointerLowerLeft);
    EXPECT_EQ(int(m_tutorial->m_pPointerLowerLeft->hidden), 0);
    EXPECT_NE(int(m_tutorial->m_pPointerUpRight->hidden), 0);
}

// Page 5 speaks of the pass button: when the screen manager finds no point for it (the control is not on the
// screen), the pointer leaves the buy button of page 4 instead of staying on it, and presses nothing.
TEST_F(TutorialScreen, APageWhoseControlIsNotThereShowsNoPointerRatherThanThePagesBefore) {
    Load();
    Start(2);  // page 4: the buy button
    Settle();
    for (int i = 0; i < 200 && m_touches.empty(); ++i) Frames(0.02);
    ASSERT_FALSE(m_touches.empty());
    UIImageView* pointer = m_tutorial->m_pPointerLowerLeft;
    ASSERT_EQ(float(pointer->alpha), 1.0f);
    m_count = 0;
    Tap();
    Settle();
    Frames(1.0);
    EXPECT_EQ(m_tutorial->m_page, 5);
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].m_step, 5);
    EXPECT_EQ(float(pointer->alpha), 0.0f);
    EXPECT_NE(int(pointer->hidden), 0);
    const size_t touches = m_touches.size();
    Frames(5.0);
    EXPECT_EQ(m_touches.size(), touches);
    EXPECT_FALSE(m_touches.back().pressed);
}

TEST_F(TutorialScreen, ARotationReleasesAPressedControlAtOnceAndRestartsWithAMove) {
    Load();
    Start(2);
    Settle();
    Frames(2.0);  // pressed since about 1.8 s after the balloon settled
    ASSERT_FALSE(m_touches.empty());
    ASSERT_TRUE(m_touches.back().pressed);
    const size_t before = m_touches.size();
    m_tutorial->orientationChange();
    Serve();
    ASSERT_EQ(m_touches.size(), before + 1);
    EXPECT_FALSE(m_touches.back().pressed);
    EXPECT_NEAR(m_touches.back().at, Now(), 1e-9);
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_EQ(m_asked[1].m_layoutCount, 1);
    // A move, not a fade: the pointer stays in sight, and the new path is the only one that presses.
    UIImageView* pointer = m_tutorial->m_pPointerLowerLeft;
    for (int i = 0; i < 25; ++i) {
        Frames(0.02);
        EXPECT_EQ(float(pointer->alpha), 1.0f);
    }
    Frames(6.0);
    for (size_t i = before + 1; i + 1 < m_touches.size(); ++i)
        EXPECT_NE(m_touches[i].pressed, m_touches[i + 1].pressed);
}

TEST_F(TutorialScreen, PageTwentyFiveSwipesEveryTwoPointThreeSecondsAndARotationKeepsTheSelection) {
    m_manager->setFlags(UIManager::FlagTabletop);
    Load();
    Start(14);  // page 25 first
    Settle();
    Frames(8.0);
    const std::vector<double> right = TimesOf(game, 10347), left = TimesOf(game, 10348);
    ASSERT_GE(right.size(), 2u);
    ASSERT_GE(left.size(), 1u);
    EXPECT_NEAR(left[0] - right[0], 2.3, 0.05);
    EXPECT_NEAR(right[1] - left[0], 2.3, 0.05);
    EXPECT_TRUE(m_touches.empty());
    // Run on to the selection moved forward, then turn the table.
    while (Count(game, 10347) <= Count(game, 10348)) Frames(0.02);
    ASSERT_TRUE(m_tutorial->m_fakeTouch.m_pressed);
    const int forward = Count(game, 10347), back = Count(game, 10348);
    m_tutorial->changeOrientation(2);
    m_tutorial->orientationChange();
    Frames(0.6);  // the move to the point reached, in the new orientation: silent
    EXPECT_EQ(Count(game, 10347), forward);
    EXPECT_EQ(Count(game, 10348), back);
    EXPECT_TRUE(m_touches.empty());
    Frames(2.4);
    EXPECT_EQ(Count(game, 10348), back + 1);
    EXPECT_EQ(Count(game, 10347), forward);
    // A page turn with the selection forward takes it back.
    while (Count(game, 10347) <= Count(game, 10348)) Frames(0.02);
    const int backBefore = Count(game, 10348);
    Tap();
    EXPECT_EQ(Count(game, 10348), backBefore + 1);
    EXPECT_FALSE(m_tutorial->m_fakeTouch.m_pressed);
}

TEST_F(TutorialScreen, AtATableTurnedHalfwayThePointerIsTurnedAndApproachesFromTheOtherSide) {
    m_manager->setFlags(UIManager::FlagTabletop);
    Load();
    m_tutorial->changeOrientation(2);
    Start(2);
    Settle();
    EXPECT_EQ(m_tutorial->m_orientation, 2);
    const CGRect f = m_tutorial->m_pPointerLowerLeft->frame;
    EXPECT_FLOAT_EQ(m_tutorial->m_approachDX, -20);
    EXPECT_FLOAT_EQ(m_tutorial->m_approachDY, 20);
    const CGAffineTransform t = m_tutorial->m_pPointerLowerLeft->transform;
    EXPECT_NEAR(t.a, -1.0f, 1e-5);
    EXPECT_NEAR(t.d, -1.0f, 1e-5);
    // The fade-in starts beside the control: the control plus the fingertip offset plus the approach.
    const CGPoint c = m_tutorial->m_pPointerLowerLeft->center;
    EXPECT_GT(f.size.width, 0);
    EXPECT_NEAR(c.x, m_target.x + m_tutorial->m_pointerOffsetX - 20, 0.01);
    EXPECT_NEAR(c.y, m_target.y + m_tutorial->m_pointerOffsetY + 20, 0.01);
}

TEST_F(TutorialScreen, StaleRecordsStartNothing) {
    Load();
    Start(10);  // page 20: two controls, then page 21 without a pointer
    Settle();
    Frames(4.0);
    struct Row {
        const char* name;
        int32_t kind, layoutCount;
    };
    const Row rows[] = {{"another page", 21, 0}, {"before the rotation", 20, -1}, {"a page far off", 4, 0}};
    const double from = Now();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* record = new TutorialPointerAnimData();
        record->m_step = row.kind;
        record->m_layoutCount = row.layoutCount;
        record->m_pointCount = 1;
        record->m_points[0] = CGPointMake(10, 10);
        const size_t posted = ui.posted.size();
        m_tutorial->passPointerData(record);  // taken, and freed
        EXPECT_EQ(ui.posted.size(), posted);
    }
    // Only the live path presses: one control every 4.5 s.
    Frames(9.0);
    int presses = 0;
    for (const Touch& t : m_touches)
        if (t.at > from && t.pressed) {
            ++presses;
            EXPECT_EQ(t.kind, 20);
        }
    EXPECT_EQ(presses, 2);
    // A page turned under a running path: its next step finds the record stale, and the pointer fades out.
    Tap();
    const double turned = Now();
    Settle();
    EXPECT_EQ(m_tutorial->m_page, 21);
    const size_t asked = m_asked.size();
    Frames(6.0);
    EXPECT_EQ(m_asked.size(), asked);
    for (const Touch& t : m_touches) {
        if (t.at > turned) {
            EXPECT_FALSE(t.pressed);
        }
    }
    EXPECT_NE(int(m_tutorial->m_pPointerLowerLeft->hidden), 0);
}

TEST_F(TutorialScreen, RecordsOnTheirWayWhenTheTutorialClosesAndUnloadsAreFreedAndPressNothing) {
    Load();
    Start(2);  // pages 4 and 5 both point
    Settle();
    Frames(2.0);
    ASSERT_TRUE(!m_touches.empty() && m_touches.back().pressed);
    // One record held by the running press, a fresh one queued by a rotation and not answered yet; the pages are
    // read to the end and the views unloaded under both.
    m_tutorial->orientationChange();
    for (int guard = 0; guard < 10 && m_tutorial->isVisible(); ++guard) {
        m_tutorial->touchesBegan(nullptr, nullptr);
        m_tutorial->touchesEnded(nullptr, nullptr);
        for (int i = 0; i < 200 && m_tutorial->isAnimating(); ++i) Step(0.02);
    }
    ASSERT_FALSE(m_tutorial->isVisible());
    m_tutorial->unloadViews();
    const size_t queued = m_asked.size();
    Serve();  // the queued records come back to a closed tutorial
    ASSERT_GT(m_asked.size(), queued);
    const size_t asked = m_asked.size(), touches = m_touches.size();
    Frames(6.0);
    EXPECT_EQ(m_asked.size(), asked);
    for (size_t i = touches; i < m_touches.size(); ++i) EXPECT_FALSE(m_touches[i].pressed) << i;
    EXPECT_EQ(Count(game, 4242), 1);
}

// --- what the finger and the guide leave in sight ---

// The alpha of a picture of the content, as libpng reads it, by its path.
struct Alpha {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
};
const Alpha& PictureAlpha(const std::string& path) {
    static std::map<std::string, Alpha> read;
    Alpha& a = read[path];
    if (!a.rgba.empty() || path.empty()) return a;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return a;
    image.format = PNG_FORMAT_RGBA;
    a.rgba.resize(PNG_IMAGE_SIZE(image));
    a.width = image.width, a.height = image.height;
    if (!png_image_finish_read(&image, nullptr, a.rgba.data(), 0, nullptr)) a.rgba.clear();
    return a;
}

// The share of a screen rectangle on which the view's picture is drawn at least half opaque (sampled every 2
// points), the point taken back through the view's last draw into its picture.
float OpaqueShare(UIImageView* view, const CGRect& r) {
    UIImage* picture = view ? static_cast<UIImage*>(view->image) : nullptr;
    if (!picture || int(view->hidden) != 0) return 0;
    const Alpha& alpha = PictureAlpha(picture->path());
    if (alpha.rgba.empty()) return 0;
    const CGAffineTransform back = CGAffineTransformInvert(view->m_screenTransform);
    const CGRect f = view->m_frame, b = view->bounds;
    int in = 0, all = 0;
    for (float x = r.origin.x + 1; x < r.origin.x + r.size.width; x += 2)
        for (float y = r.origin.y + 1; y < r.origin.y + r.size.height; y += 2) {
            ++all;
            const CGPoint p = CGPointApplyAffineTransform(CGPointMake(x, y), back);
            const float u = (p.x - f.origin.x) / b.size.width, v = (p.y - f.origin.y) / b.size.height;
            if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
            const unsigned px = unsigned(u * float(alpha.width)), py = unsigned(v * float(alpha.height));
            in += alpha.rgba[(size_t(py) * alpha.width + px) * 4 + 3] >= 128;
        }
    return all ? float(in) / float(all) : 0;
}

CGRect Inked(vUILabel* label) {
    return RectOnScreen(label, label->textExtent().drawn);
}

bool Inside(const CGRect& r, CGPoint p, float slack) {
    return p.x >= r.origin.x - slack && p.y >= r.origin.y - slack && p.x <= r.origin.x + r.size.width + slack &&
           p.y <= r.origin.y + r.size.height + slack;
}

// A screen below the guide made of the controls and texts a case needs (the pause screen's slot or another, its
// own views hidden).
class BelowTheGuide : public TutorialScreen {
protected:
    BaseViewController* Below(int slot = UIManager::kSlotPause) {
        m_manager->loadView(slot);
        BaseViewController* below = m_manager->getScreen(slot);
        for (int32_t i = 0; i < below->m_view->subviewCount(); ++i) below->m_view->subviewAt(i)->hidden = 1;
        below->setVisible(true);
        m_below = below;
        return below;
    }
    template <class V>
    V* Add(V* view) {
        m_below->m_view->addSubviewNoRetain(view);
        m_added.push_back(view);
        return view;
    }
    UIControl* Control(const CGRect& r) {
        UIControl* control = UIControl::_alloc_impl();
        control->initWithFrame(r);
        return Add(control);
    }
    vUILabel* Label(const CGRect& r, const char* text) {
        vUILabel* label = vUILabel::_alloc_impl();
        label->initWithFrame(r);
        label->font = UIFont::fontWithName(Kestrin::dString::stringWithCString("Quorvane Sans"), 16, 400);
        label->m_textAlignment = 1;
        label->setText(Kestrin::dString::stringWithCString(text));
        return Add(label);
    }
    void TearDown() override {
        for (UIView* v : m_added) {
            v->removeFromSuperview();  // hands the view back to the caller
            v->release();
        }
        m_added.clear();
        if (m_below) m_below->setVisible(false);
        TutorialScreen::TearDown();
    }
    // Frames until the page's pointer is at its control (pressing it, where its page presses), drawing the screens
    // as the game does; how far from the control the fingertip came to wait meanwhile.
    float UntilAt(const CGRect& target) {
        float beside = 0;
        CGPoint last = CGPointMake(-1, -1);
        for (int i = 0; i < 400; ++i) {
            m_below->m_view->Render();
            Frames(0.02);
            UIImageView* finger = m_tutorial->m_activePointer;
            if (!finger || int(finger->hidden) != 0 || float(finger->alpha) < 1) continue;
            const CGPoint c = finger->center;
            const CGPoint tip = CGPointMake(c.x - m_tutorial->m_pointerOffsetX, c.y - m_tutorial->m_pointerOffsetY);
            const float dx = std::max({target.origin.x - tip.x, tip.x - target.origin.x - target.size.width, 0.0f});
            const float dy = std::max({target.origin.y - tip.y, tip.y - target.origin.y - target.size.height, 0.0f});
            beside = std::max(beside, std::hypot(dx, dy));
            const bool still = c.x == last.x && c.y == last.y;
            last = c;
            if (dx == 0 && dy == 0 && still) break;
        }
        m_below->m_view->Render();
        m_tutorial->m_view->Render();
        return beside;
    }
    // The next case on a harness of its own.
    void Again() {
        TearDown();
        m_servedUI = m_servedGame = 0;
        m_asked.clear();
        m_touches.clear();
        m_below = nullptr;
        SetUp();
    }
    BaseViewController* m_below = nullptr;
    std::vector<UIView*> m_added;
};

// The finger of a size, lying the way that reached off the screen or over the deed the least, hid the caption of
// the button it pressed and of the one beside it ("Kaufen" and "Handeln" at 768 x 1024, the auction's "Bieten"), the
// trade's check box beside the one it pointed at (a picture four times the box's size over the board's corner), and
// the chance of landing it pointed at ("1 %"). It now presses its control, whole on the screen, and leaves those
// readable, also at a table's side seat by the screen's edge.
TEST_F(BelowTheGuide, TheFingerPressesItsControlAndLeavesItsCaptionAndWhatIsBesideItReadable) {
    struct Case {
        const char* what;
        int width, height, bits, tutorial, turns, seat;
        CGRect pressed;                // the control pressed (none: the text is pressed)
        std::vector<CGRect> controls;  // other controls
        std::vector<CGRect> captions;  // texts to be left readable, the first the pressed one's
        float nearSlack;               // how far beside the control the fingertip waits
    } const cases[] = {
        {"the buy button by the right edge below the deed, its caption and the trade button's below",
         768,
         1024,
         pellix::OrientationPortrait,
         2,
         0,
         1,
         CGRectMake(531, 707, 87, 73),
         {CGRectMake(408, 707, 87, 73), CGRectMake(285, 707, 87, 73)},
         {CGRectMake(520, 783, 110, 18), CGRectMake(397, 783, 110, 18), CGRectMake(274, 783, 110, 18),
          CGRectMake(270, 560, 230, 40), CGRectMake(270, 610, 230, 40), CGRectMake(270, 660, 230, 40)},
         30},
        {"a check box of the trade's board beside another",
         1024,
         768,
         pellix::OrientationLandscape,
         7,
         0,
         1,
         CGRectMake(376, 563, 33, 33),
         {CGRectMake(464, 475, 33, 33), CGRectMake(464, 409, 33, 33), CGRectMake(309, 563, 33, 33)},
         {},
         12},
        {"a chance of landing beside a player",
         768,
         1024,
         pellix::OrientationPortrait,
         29,
         1,
         1,
         CGRectZero,
         {CGRectMake(450, 455, 48, 48)},
         {CGRectMake(455, 505, 40, 18)},
         12},
        {"a button by the bottom edge at a side seat",
         1024,
         600,
         pellix::OrientationLandscape,
         2,
         0,
         3,
         CGRectMake(470, 540, 60, 56),
         {},
         {},
         30},
        {"a small check box by the bottom edge, another up to its right and a panel to its left",
         1024,
         600,
         pellix::OrientationLandscape,
         7,
         0,
         1,
         CGRectMake(500, 570, 15, 15),
         {CGRectMake(540, 530, 15, 15), CGRectMake(300, 340, 195, 215)},
         {},
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_manager->setFlags(c.seat != 1 ? uint32_t(UIManager::FlagTabletop) : 0u);
        Load(c.width, c.height, c.bits);
        if (c.seat != 1) m_tutorial->changeOrientation(UIInterfaceOrientation(c.seat));
        Below();
        UIControl* pressed = c.pressed.size.width > 0 ? Control(c.pressed) : nullptr;
        std::vector<UIControl*> others;
        for (const CGRect& r : c.controls) others.push_back(Control(r));
        std::vector<vUILabel*> texts;
        for (const CGRect& r : c.captions)
            texts.push_back(Label(r, texts.empty() && !pressed ? "1 %"
                                     : r.size.height > 20      ? "Mit 2 Häusern 60 €"
                                                               : "Kaufen"));
        m_below->m_view->Render();
        const CGRect target = pressed ? pressed->m_screenRect : Inked(texts[0]);
        m_target = CGPointMake(target.origin.x + target.size.width / 2, target.origin.y + target.size.height / 2);
        m_count = 1;
        Start(c.tutorial);
        Settle();
        for (int t = 0; t < c.turns; ++t) {
            Tap();
            Settle();
        }
        const float beside = UntilAt(target);
        UIImageView* finger = m_tutorial->m_activePointer;
        ASSERT_TRUE(finger && int(finger->hidden) == 0);
        const CGRect drawn = finger->m_screenRect;
        EXPECT_TRUE(drawn.origin.x >= -0.5f && drawn.origin.y >= -0.5f &&
                    drawn.origin.x + drawn.size.width <= float(c.width) + 0.5f &&
                    drawn.origin.y + drawn.size.height <= float(c.height) + 0.5f)
            << "not whole on the screen: " << drawn.origin.x << "," << drawn.origin.y << " " << drawn.size.width << "x"
            << drawn.size.height;
        // The press is on the control; waiting beside it, the fingertip stays close.
        const CGPoint centre = finger->center;
        const CGPoint tip =
            CGPointMake(centre.x - m_tutorial->m_pointerOffsetX, centre.y - m_tutorial->m_pointerOffsetY);
        EXPECT_TRUE(Inside(target, tip, 1)) << "the fingertip at " << tip.x << "," << tip.y;
        EXPECT_LE(beside, c.nearSlack);
        for (vUILabel* text : texts)
            EXPECT_LT(OpaqueShare(finger, Inked(text)), 0.10f) << "hides " << text->text->cString();
        for (UIControl* other : others) EXPECT_LT(OpaqueShare(finger, other->m_screenRect), 0.25f);
        m_tutorial->hide();
        Settle();
        Again();
    }
}

// A controller that says where the board's pieces a page speaks of stand on the screen.
class PieceServices final : public Testing::QuietControllerServices {
public:
    void tutorialPiecesOnScreen(int32_t page, std::vector<CGRect>& out) const override {
        if (page == m_page) out.push_back(m_piece);
    }
    int32_t m_page = 4;
    CGRect m_piece = CGRectZero;
};

// The guide stood over what the player must see at the moment: at a table (where it kept its seat's place but for
// the windows of a decision) over the keypad's keys and the tip's bar; upright over the token just landed on the
// square for sale and over the auction's players. It now keeps off them where the screen leaves it room.
TEST_F(BelowTheGuide, TheGuideKeepsOffWhatThePlayerMustSee) {
    struct Row {
        const char* what;
        bool table;
        int tutorial;
    } const rows[] = {{"the keypad at a table", true, 12},
                      {"a tip at a table", true, 0},
                      {"the token just moved", false, 2},
                      {"the auction's players", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_manager->setFlags(row.table ? uint32_t(UIManager::FlagTabletop) : 0u);
        Load(1024, 768);
        m_count = 0;  // no pointer: only what is below moves the guide
        // Where the guide stands with nothing below.
        Start(row.tutorial);
        Settle();
        Frames(0.6);
        m_tutorial->m_view->Render();
        const CGRect figure = m_tutorial->m_pHostImage->m_screenRect;
        m_tutorial->hide();
        Settle();
        // What the player must see, there.
        std::vector<CGRect> must;
        PieceServices services;
        TipPopup* tip = nullptr;
        if (std::string(row.what) == "the keypad at a table") {
            m_manager->loadView(UIManager::kSlotPinPad);
            BaseViewController* pad = m_manager->getScreen(UIManager::kSlotPinPad);
            ASSERT_NE(pad, nullptr);
            pad->setVisible(true);
            m_below = pad;
            pad->m_view->Render();
            std::vector<UIView*> stack{pad->m_view};
            while (!stack.empty()) {
                UIView* v = stack.back();
                stack.pop_back();
                if (Kestrin::dobj_cast<UIControl>(v) && int(v->hidden) == 0 &&
                    v->m_screenRect.size.width * v->m_screenRect.size.height < 1024 * 768 / 4)
                    must.push_back(v->m_screenRect);
                for (int32_t i = 0; i < v->subviewCount(); ++i) stack.push_back(v->subviewAt(i));
            }
            ASSERT_GE(must.size(), 10u);
        } else if (std::string(row.what) == "a tip at a table") {
            Below();
            tip = Add(TipPopup::_alloc_impl());
            tip->initWithFrame(CGRectInset(figure, 20, 80));
            m_below->m_view->Render();
            must.push_back(tip->m_screenRect);
        } else if (std::string(row.what) == "the token just moved") {
            Below();
            services.m_page = 4;
            services.m_piece = CGRectInset(figure, 50, 90);
            m_manager->setControllerServices(&services);
            must.push_back(services.m_piece);
        } else {
            Below(UIManager::kSlotAuction);
            auto* bar = Add(PlayerBar::_alloc_impl());
            bar->initWithFrame(CGRectInset(figure, 10, 60));
            UIImageView* token = UIImageView::_alloc_impl();
            token->initWithImage(m_tutorial->m_pHostImage->image);
            token->frame = CGRectMake(20, 20, 56, 56);
            bar->addSubviewNoRetain(token);
            m_below->m_view->Render();
            must.push_back(token->m_screenRect);
        }
        Start(row.tutorial);
        Settle();
        for (int i = 0; i < 60; ++i) {
            m_below->m_view->Render();
            Frames(0.02);
            m_tutorial->followScreensBelow();
        }
        m_tutorial->m_view->Render();
        for (UIView* part : {static_cast<UIView*>(m_tutorial->m_pHostImage), m_tutorial->m_pBalloon}) {
            if (int(part->hidden) != 0) continue;
            const CGRect r = part->m_screenRect;
            for (const CGRect& m : must)
                EXPECT_FALSE(r.origin.x < m.origin.x + m.size.width && m.origin.x < r.origin.x + r.size.width &&
                             r.origin.y < m.origin.y + m.size.height && m.origin.y < r.origin.y + r.size.height)
                    << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height << " meets "
                    << m.origin.x << "," << m.origin.y << " " << m.size.width << "x" << m.size.height;
        }
        m_tutorial->hide();
        Settle();
        m_manager->setControllerServices(nullptr);
        Again();
    }
}

}  // namespace
