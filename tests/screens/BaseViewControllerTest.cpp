// The screen base: the recorded frames of the main and alternate layouts applied by orientation, the show and
// hide styles and their timing, a rotation held back by an animation, and the screen manager creating screens
// by their class names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "screens/BaseViewController.h"
#include "screens/SpecialView.h"
#include "screens/UIManager.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UILabel.h"
#include "uikit/views/UIView.h"

namespace {

// A screen of the test's own, registered under a class name of the screen table (slot 31) so that the screen
// manager makes it; it counts its hooks and scales in and out.
class TestScreen : public BaseViewController {
    D_DECLARE_CLASS(TestScreen, BaseViewController)

public:
    TestScreen() = default;
    void postLoad() override {
        ++m_postLoads;
        m_animationType = m_style;
    }
    void changeOrientation(UIInterfaceOrientation orientation) override {
        m_turns.push_back(orientation);
        BaseViewController::changeOrientation(orientation);
    }
    static int32_t m_style;
    int m_postLoads = 0;
    std::vector<int> m_turns;

protected:
    ~TestScreen() override = default;
};
int32_t TestScreen::m_style = BaseViewController::kScreenAnimationScale;
D_IMPLEMENT_CLASS_WITH(
    TestScreen, "Pause", []() -> ::Kestrin::dObject* { return TestScreen::_alloc_impl(); }, nullptr, nullptr);

UIView* Tagged(UIView* parent, int tag, float x, float y, float w, float h) {
    UIView* v = UIView::_alloc_impl()->initWithFrame(CGRectMake(x, y, w, h));
    v->setTag(tag);
    parent->addSubviewNoRetain(v);
    return v;
}

UILabel* TaggedLabel(UIView* parent, int tag, float x, float y, int alignment) {
    UILabel* label = UILabel::_alloc_impl();
    label->initWithFrame(CGRectMake(x, y, 100, 20));
    label->setTag(tag);
    label->m_textAlignment = alignment;
    parent->addSubviewNoRetain(label);
    return label;
}

// The main layout: tag 1 a panel holding tag 2, a label (tag 3, left aligned), and tag 4 twice (the later one,
// inside the panel, is the one the screen keeps).
void* BuildMain(UIViewController*, UIView* root) {
    root->frame = CGRectMake(0, 0, 600, 1024);
    UIView* panel = Tagged(root, 1, 10, 10, 200, 100);
    Tagged(root, 4, 1, 1, 5, 5);
    Tagged(panel, 2, 5, 5, 50, 50);
    TaggedLabel(root, 3, 0, 300, 0);
    Tagged(panel, 4, 2, 2, 6, 6);
    return nullptr;
}
// The alternate layout: the same tags elsewhere, the label centred.
void* BuildAlternate(UIViewController*, UIView* root) {
    root->frame = CGRectMake(0, 0, 1024, 600);
    UIView* panel = Tagged(root, 1, 400, 20, 300, 80);
    Tagged(root, 4, 7, 7, 9, 9);
    Tagged(panel, 2, 15, 15, 40, 40);
    TaggedLabel(root, 3, 500, 100, 1);
    Tagged(panel, 4, 8, 8, 10, 10);
    return nullptr;
}
CRegistrator s_main("xibTestScreen", &BuildMain, "Pause", "UIView", 600, 1024);
CRegistrator s_alternate("xibTestScreenL", &BuildAlternate, "Pause", "UIView", 1024, 600);
CRegistrator s_pause("xibPause", &BuildMain, "Pause", "UIView", 600, 1024);

class ScreenBase : public Testing::Screens {
protected:
    void SetUp() override {
        Screens::SetUp();
        TestScreen::m_style = BaseViewController::kScreenAnimationScale;
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationPortrait);
    }
    void TearDown() override {
        for (TestScreen* s : m_made) s->release();
        m_made.clear();
        Screens::TearDown();
    }
    TestScreen* Make(const char* alternate = "xibTestScreenL") {
        TestScreen* screen = TestScreen::_alloc_impl();
        screen->init();
        EXPECT_EQ(screen->initWithNibName(Testing::S("xibTestScreen"), Testing::S(alternate), 31, nullptr, nullptr,
                                          nullptr, nullptr),
                  screen);
        m_made.push_back(screen);
        return screen;
    }
    static void Frame() {
        ticks += 0.02f;
        UIView::_ProcessAnimations();
    }
    static CGRect FrameOf(TestScreen* screen, int tag) { return screen->m_viewsByTag->at(uint32_t(tag))->m_frame; }
    std::vector<TestScreen*> m_made;
};

TEST_F(ScreenBase, LandscapeOrientationsTakeTheAlternateFramesAndTheOthersTheMainOnes) {
    TestScreen* screen = Make();
    EXPECT_TRUE(screen->m_layoutsCached);
    EXPECT_TRUE(screen->areViewsLoaded());
    EXPECT_EQ(screen->m_postLoads, 1);
    ASSERT_NE(screen->m_viewsByTag, nullptr);
    EXPECT_EQ(screen->m_viewsByTag->size(), 4u);
    struct Case {
        int orientation;
        float panelX, innerX, labelX;
        int alignment;
    };
    const Case cases[] = {{3, 400, 15, 500, 1}, {1, 10, 5, 0, 0}, {4, 400, 15, 500, 1}, {2, 10, 5, 0, 0}};
    for (const Case& c : cases) {
        screen->changeOrientation(c.orientation);
        EXPECT_EQ(FrameOf(screen, 1).origin.x, c.panelX) << c.orientation;
        EXPECT_EQ(FrameOf(screen, 2).origin.x, c.innerX) << c.orientation;
        EXPECT_EQ(FrameOf(screen, 3).origin.x, c.labelX) << c.orientation;
        auto* label = static_cast<UILabel*>(screen->m_viewsByTag->at(3));
        EXPECT_EQ(label->m_textAlignment, c.alignment) << c.orientation;
    }
    // Tag 4 twice: the walk is depth first, so the panel's tag 4 comes before the root's; the dictionary keeps
    // the root's, and the last record of the tag decides its frame.
    UIView* kept = screen->m_viewsByTag->at(4);
    EXPECT_EQ(kept->superview(), screen->m_view);
    screen->changeOrientation(3);
    EXPECT_EQ(kept->m_frame.origin.x, 7);
    screen->changeOrientation(1);
    EXPECT_EQ(kept->m_frame.origin.x, 1);
    ASSERT_NE(screen->getLayoutForItem(4, true), nullptr);
    EXPECT_EQ(screen->getLayoutForItem(4, true)->m_frame.origin.x, 8);  // the first record of the tag
    EXPECT_EQ(screen->getLayoutForItem(9, false), nullptr);
}

TEST_F(ScreenBase, AnAlternateLayoutWithoutARegistrationMeansNone) {
    for (const char* alternate : {"", "xibNoSuchLayout"}) {
        TestScreen* screen = Make(alternate);
        EXPECT_TRUE(screen->m_layoutsCached) << alternate;
        EXPECT_EQ(screen->m_viewsByTag, nullptr) << alternate;
        EXPECT_EQ(screen->m_alternateController, nullptr) << alternate;
        EXPECT_EQ(screen->m_mainLayouts[0], nullptr) << alternate;
        screen->changeOrientation(3);  // nothing to move; the override still runs
        EXPECT_EQ(screen->m_turns.back(), 3);
    }
}

TEST_F(ScreenBase, UnloadingDropsTheTreesAndKeepsTheRecordsLoadingBuildsThemAgain) {
    TestScreen* screen = Make();
    screen->unloadViews();
    EXPECT_FALSE(screen->areViewsLoaded());
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(screen->m_alternateController, nullptr);
    EXPECT_TRUE(screen->m_viewsByTag->empty());
    ASSERT_NE(screen->m_alternateLayouts[0], nullptr);
    screen->loadViews();
    EXPECT_TRUE(screen->areViewsLoaded());
    EXPECT_EQ(screen->m_postLoads, 2);
    EXPECT_EQ(screen->m_view->m_hidden, 1);  // not visible
    EXPECT_EQ(screen->m_viewsByTag->size(), 4u);
    EXPECT_EQ(screen->m_view->m_frame.size.width, float(pellix::PxDeviceInfo::getScreenWidth()));
}

TEST_F(ScreenBase, ScaleShowsBounceInThreeTenthsAndHidesShrinkInOneAndAHalfTenths) {
    TestScreen* screen = Make();
    screen->show();
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isAnimating());
    EXPECT_EQ(screen->m_view->m_hidden, 0);
    screen->hide();  // ignored while the show runs
    screen->show();
    EXPECT_TRUE(screen->isVisible());
    float smallest = 10, largest = 0, seconds = 0;
    while (screen->isAnimating() && seconds < 2) {
        Frame();
        seconds += 0.02f;
        smallest = std::min(smallest, screen->m_view->m_transform.a);
        largest = std::max(largest, screen->m_view->m_transform.a);
    }
    EXPECT_NEAR(smallest, 0.1f, 0.05f);
    EXPECT_NEAR(largest, 1.2f, 1e-3f);
    EXPECT_NEAR(screen->m_view->m_transform.a, 1.0f, 1e-6f);
    // Two blocks of 0.15 s, each starting a frame late and ending in the step after its end time.
    EXPECT_GE(seconds, 0.3f);
    EXPECT_LE(seconds, 0.42f);

    screen->hide();
    EXPECT_TRUE(screen->isVisible());  // until the block ends
    seconds = 0;
    float faintest = 1;
    while (screen->isAnimating() && seconds < 2) {
        Frame();
        seconds += 0.02f;
        if (screen->isAnimating()) faintest = std::min(faintest, screen->m_view->m_alpha);
    }
    EXPECT_GE(seconds, 0.15f);
    EXPECT_LE(seconds, 0.24f);
    EXPECT_LT(faintest, 0.2f);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(screen->m_view->m_hidden, 1);
    // Put back for the next show.
    EXPECT_FLOAT_EQ(screen->m_view->m_alpha, 1.0f);
    EXPECT_NEAR(screen->m_view->m_transform.a, 1.0f, 1e-6f);
}

TEST_F(ScreenBase, FadeShowsStartFromNothingAndStyleNoneSwitchesAtOnce) {
    TestScreen::m_style = BaseViewController::kScreenAnimationFade;
    TestScreen* screen = Make();
    screen->m_view->alpha = 1.0f;
    screen->show();
    Frame();
    EXPECT_LT(screen->m_view->m_alpha, 0.01f);  // from nothing, though the view was opaque
    for (int i = 0; i < 30 && screen->isAnimating(); ++i) Frame();
    EXPECT_FALSE(screen->isAnimating());
    EXPECT_FLOAT_EQ(screen->m_view->m_alpha, 1.0f);

    TestScreen::m_style = BaseViewController::kScreenAnimationNone;
    TestScreen* plain = Make();
    plain->show();
    EXPECT_TRUE(plain->isVisible());
    EXPECT_FALSE(plain->isAnimating());
    plain->hide();
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(plain->m_view->m_hidden, 1);
}

TEST_F(ScreenBase, ATurnDuringTheScaleInWaitsForTheBounceAndTheNextUpdate) {
    UIManager::instantiate(nullptr, nullptr);
    TestScreen* screen = Make();
    screen->show();
    screen->willAnimateRotationToInterfaceOrientation(3, 0);  // landscape, while "scale_anim_in" runs
    EXPECT_TRUE(screen->m_rotationPending);
    EXPECT_TRUE(screen->m_turns.empty());
    screen->update();
    EXPECT_TRUE(screen->m_turns.empty());
    bool bounced = false;
    for (int i = 0; i < 40 && screen->isAnimating(); ++i) {
        Frame();
        bounced = bounced || screen->m_view->m_transform.a > 1.1f;
        screen->update();
        if (screen->isAnimating()) {
            EXPECT_TRUE(screen->m_turns.empty());
        }
    }
    EXPECT_TRUE(bounced);
    EXPECT_FALSE(screen->isAnimating());
    screen->update();
    EXPECT_EQ(screen->m_turns, std::vector<int>{3});
    EXPECT_EQ(FrameOf(screen, 1).origin.x, 400);
}

TEST_F(ScreenBase, TheManagerMakesTheScreensOfTheTableByClassName) {
    Testing::RecordingRootView root;
    UIManager* manager = UIManager::instantiate(&root, nullptr);
    EXPECT_EQ(UIManager::malloc_ClassFromString("NoSuchScreen"), nullptr);
    EXPECT_EQ(UIManager::malloc_ClassFromString("Chat"), nullptr);  // in the table, not linked in here
    manager->loadView(31);
    BaseViewController* pause = manager->getScreen(31);
    ASSERT_NE(pause, nullptr);
    EXPECT_STREQ(pause->runtimeClass()->name(), "Pause");
    EXPECT_EQ(pause->getType(), 31);
    EXPECT_EQ(pause->m_uiManager, manager);
    EXPECT_EQ(Testing::RecordingMainViewController::calls().back(), "addSubController");
    manager->loadView(37);
    EXPECT_EQ(manager->getScreen(37), nullptr);
    pause->loadViews();
    pause->show();
    manager->update(0.02f);
    manager->killSplashScreen();  // no splash screen here: nothing
    manager->onApplicationResume();
    EXPECT_TRUE(SpecialView::s_resetAllSpecialViews);
    SpecialView::s_resetAllSpecialViews = false;
    UIManager::destroy();
}

}  // namespace
