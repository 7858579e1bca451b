// The root GL view and the root view controller with recording doubles: a renderer on the recording GL
// interface, a recording screen manager, recording layers of the view stack and the engine's touch queue.
// Staged loading runs over the built content pack (the pack is built with ALL).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/MainViewController.h"
#include "app/QuorvaneAppDelegate.h"
#include "app/QuorvaneEAGLView.h"
#include "app/RootScreens.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxLayer.h"
#include "engine/render/PxUISettings.h"
#include "engine/render/PxViewStack.h"
#include "engine/world/PxParticleSystem.h"
#include "game/controller/GameController.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "services/util/Utils.h"
#include "tests/engine/render/2d/Recording2D.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/foundation/PrefsTestDir.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/NSCoder.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/UITouch.h"

namespace {

using namespace Qel::QuorvaneZerirad;

// A screen controller whose answers a test sets, recording what it is asked.
class FakeScreen : public UIViewController {
public:
    static FakeScreen* make(std::vector<std::string>* log, int slot) {
        FakeScreen* s = new (std::calloc(1, sizeof(FakeScreen))) FakeScreen();
        s->init();
        s->m_log = log;
        s->m_slot = slot;
        return s;
    }
    bool touchesBegan(NSSet*, UIEvent*) override { return note("touch"); }
    bool touchesMoved(NSSet*, UIEvent*) override { return note("move"); }
    bool touchesEnded(NSSet*, UIEvent*) override { return note("end"); }
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation o, NSTimeInterval) override {
        m_log->push_back("rotate " + std::to_string(m_slot) + " " + std::to_string(o));
    }

    std::vector<std::string>* m_log = nullptr;
    int m_slot = 0;
    bool takes = true;
    bool visible = true;
    bool animating = false;

private:
    bool note(const char* what) {
        m_log->push_back(std::string(what) + " " + std::to_string(m_slot));
        return takes;
    }
};

// The screen manager as the root view drives it, writing down every call.
class RecordingScreens final : public RootScreens {
public:
    std::vector<std::string> calls;
    std::vector<std::string> touches;
    std::map<UIViewController*, int> slots;
    int32_t orientation = pellix::OrientationLandscape;
    bool tabletop = false;
    int32_t applied = -1;  // what updateRotationAndBounds answers; -1: the orientation asked

    void init() override { calls.push_back("init"); }
    void loadView(int slot) override { calls.push_back("loadView " + std::to_string(slot)); }
    void unloadViews(int slot) override { calls.push_back("unloadViews " + std::to_string(slot)); }
    void finishUIInit() override { calls.push_back("finishUIInit"); }
    void update(float) override { calls.push_back("update"); }
    void processEvents() override { calls.push_back("processEvents"); }
    void post(uint32_t event, intptr_t param) override {
        calls.push_back("post " + std::to_string(event) + " " + std::to_string(param));
    }
    int32_t getCurrentOrientation() override { return orientation; }
    void handleEventSetPermittedOrientations(int32_t, bool) override {}
    bool isTabletopMode() override { return tabletop; }
    int32_t updateRotationAndBounds(int32_t o) override { return applied < 0 ? o : applied; }
    void onApplicationResume() override {}
    UIViewController* getViewController(int) override { return nullptr; }
    int slotOf(UIViewController* screen) override {
        auto it = slots.find(screen);
        return it == slots.end() ? -1 : it->second;
    }
    bool isVisible(UIViewController* screen) override { return static_cast<FakeScreen*>(screen)->visible; }
    bool isAnimating(UIViewController* screen) override { return static_cast<FakeScreen*>(screen)->animating; }
    void hardwareKeyPressed(UIViewController* screen, int32_t key) override {
        calls.push_back("key " + std::to_string(static_cast<FakeScreen*>(screen)->m_slot) + " " + std::to_string(key));
    }

    // The calls since the last look, and forget them.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
};

// A layer of the view stack that takes what a test says and writes down what it is offered.
class RecordingLayer final : public pellix::PxLayer {
public:
    RecordingLayer(std::vector<std::string>* log, const char* name, bool takes)
        : m_log(log), m_name(name), m_takes(takes) {
        setVisible(true);
    }
    bool touchBegan(int32_t& result, const pellix::PxTouchArgs&) override { return offer("began", result); }
    bool touchMoved(int32_t& result, const pellix::PxTouchArgs&) override { return offer("moved", result); }
    bool touchEnded(int32_t& result, const pellix::PxTouchArgs&) override { return offer("ended", result); }
    void touchCancelled() override { m_log->push_back(m_name + " cancelled"); }
    void render() override { m_log->push_back(m_name + " render"); }
    void update(float) override {}

private:
    bool offer(const char* what, int32_t& result) {
        m_log->push_back(m_name + " " + what);
        result = 7;
        return m_takes;
    }
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_takes;
};

// A one-touch set in an event, in the current pool.
struct OneTouch {
    NSSet* set;
    UIEvent* event;
};
OneTouch oneTouch(int x, int y, int previousX, int previousY) {
    UITouch* t = UITouch::_alloc_impl();
    t->init();
    t->m_location = {x, y};
    t->m_previousLocation = {previousX, previousY};
    t->autorelease();
    Kestrin::dSet* set = Kestrin::dSet::_alloc_impl();
    set->init();
    set->addObject(t);
    set->autorelease();
    UIEvent* e = UIEvent::_alloc_impl();
    e->init();
    e->initWithTouches(set);
    e->autorelease();
    return {set, e};
}
OneTouch oneTouch(int x, int y) {
    return oneTouch(x, y, x, y);
}

void drainTouchQueue() {
    while (pellix::PxTouchInfo* info = pellix::PxTouchManager::popTouchInfo()) delete info;
}

class RootView : public PrefsTestDir {
protected:
    void SetUp() override {
        PrefsTestDir::SetUp();
        const char* build = std::getenv("QV_BINARY_DIR");
        ASSERT_NE(build, nullptr) << "QV_BINARY_DIR names the build folder";
        setenv("QUORVANE_APP_DIR", (std::string(build) + "/app/native/").c_str(), 1);
        HeadlessScreenManager::resetForTests();
        ContentManager::destroy();
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = &gl;
        values.width = 1024;
        values.height = 600;
        SetApplicationHookValues(values);
        // The main screen takes its size from the hook values when it is first made: one made by an earlier test
        // of this process would give the engine that test's screen.
        shutdown_UIScreen();
        renderer = new Testing::Recording2DRenderer();
        renderer->init();
        pellix::PxTouchManager::init();
        drainTouchQueue();
        RootScreens::install(&screens);
        view = QuorvaneEAGLView::_alloc_impl();
        view->init();
        view->setCompositionRoot(&root);
    }
    void TearDown() override {
        // The touches made here hold the views they were offered to: they go first, so the view's own release
        // is its last.
        pool->release();
        if (view) view->release();  // dealloc: the root's objects, the renderer and the touch manager
        root.shutdown();
        RootScreens::install(nullptr);
        pellix::PxRenderer::shutdown();
        drainTouchQueue();
        SetApplicationHookValues({});
        GameController::resetForTests();
        unsetenv("QUORVANE_APP_DIR");
        PrefsTestDir::TearDown();
    }

    // The engine, the controller and the screens, as the module and the delegate make them before the first frame.
    void launch(int width = 1024, int height = 600) {
        root.startEngine();
        pellix::PxDeviceInfo::initialize(width > height ? pellix::OrientationLandscape : pellix::OrientationPortrait,
                                         false);
        screenSize(width, height);
        root.createController();
        view->setGameController(root.getController());
    }
    void screenSize(int width, int height) {
        view->frame = CGRectMake(0, 0, float(width), float(height));
        (void)width, (void)height;
    }
    // Runs frames until loading is complete; each step's screen calls.
    std::map<int, std::vector<std::string>> loadAll() {
        std::map<int, std::vector<std::string>> perStep;
        for (int guard = 0; guard < 80 && !view->hasCompletedInitialLoading(); ++guard) {
            const int step = view->getLoadStep();
            view->initialLoad();
            perStep[step] = screens.take();
        }
        return perStep;
    }

    Kestrin::dAutoPool* pool = [] {
        Kestrin::dAutoPool* p = Kestrin::dAutoPool::_alloc_impl();
        p->init();
        return p;
    }();
    Testing::FakeGl gl;
    Testing::Recording2DRenderer* renderer = nullptr;
    RecordingScreens screens;
    CompositionRoot root;
    QuorvaneEAGLView* view = nullptr;
};

TEST_F(RootView, StagedLoadingCallsTheScreensStepByStep) {
    launch();
    qv_test::LogCapture log;
    const auto perStep = loadAll();
    ASSERT_TRUE(view->hasCompletedInitialLoading()) << view->getLoadStep();
    EXPECT_EQ(perStep.size(), 63u);

    // Nothing before the screen manager's first events; no progress before step 6.
    for (int step = -4; step <= 4; ++step) EXPECT_TRUE(perStep.at(step).empty()) << step;
    EXPECT_EQ(perStep.at(5), (std::vector<std::string>{"init"}));
    EXPECT_EQ(perStep.at(6), (std::vector<std::string>{"loadView 0", "post 10002 52", "post 10000 0", "post 10003 0",
                                                       "processEvents", "post 10003 0", "processEvents"}));
    const struct {
        int step;
        std::vector<std::string> calls;
    } rows[] = {
        {7, {"loadView 1", "unloadViews 1", "post 10003 1", "processEvents"}},
        {8, {"loadView 2", "post 10003 2", "processEvents"}},
        {9, {"loadView 3", "post 10003 3", "processEvents"}},
        {10, {"post 10003 4", "processEvents"}},  // slot 4 is not made
        {11, {"loadView 5", "unloadViews 5", "post 10003 5", "processEvents"}},
        {43, {"post 10003 37", "processEvents"}},  // nor slot 37
        {44, {"loadView 38", "unloadViews 38", "post 10003 38", "processEvents"}},
        {45, {"finishUIInit", "post 10003 39", "processEvents"}},
        {58, {"post 10003 52", "processEvents"}},
    };
    for (const auto& row : rows) EXPECT_EQ(perStep.at(row.step), row.calls) << "step " << row.step;

    // The progress values run from 0 (twice at step 6) to 52, one per step.
    std::vector<std::string> progress;
    for (const auto& [step, calls] : perStep)
        for (const std::string& c : calls)
            if (c.rfind("post 10003 ", 0) == 0) progress.push_back(c.substr(11));
    ASSERT_EQ(progress.size(), 54u);
    EXPECT_EQ(progress[0], "0");
    EXPECT_EQ(progress[1], "0");
    for (int k = 1; k <= 52; ++k) EXPECT_EQ(progress[size_t(k) + 1], std::to_string(k));

    // The controller was initialised, given its rule set and its first state; the splash image is gone.
    EXPECT_TRUE(root.hasRun(CompositionRoot::Step::ControllerInit));
    EXPECT_EQ(root.getController()->getState(), 1);
    EXPECT_NE(root.getController()->getSelectedRuleSet(), 0u);
    EXPECT_EQ(view->getSplashView(), nullptr);
    EXPECT_NE(view->getSceneGraph(), nullptr);
    EXPECT_NE(view->getSceneLayer(), nullptr);

    // With the counter at 59 a call only lets the screen manager drain its queue.
    view->initialLoad();
    EXPECT_EQ(screens.take(), (std::vector<std::string>{"processEvents"}));
    EXPECT_EQ(view->getLoadStep(), QuorvaneEAGLView::kLoadComplete);
}

// Step 52 makes the shared 3D particle system on the view's scene graph (and only step 52); leaving a game ends
// its running effects, and the view's teardown deletes it.
TEST_F(RootView, StepFiftyTwoStartsTheSharedParticleSystem) {
    launch();
    while (view->getLoadStep() < 52) view->initialLoad();
    EXPECT_EQ(Utils::getParticleSystem(), nullptr);
    view->initialLoad();
    pellix::PxParticleSystem* particles = Utils::getParticleSystem();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getCapacity(), 1024);
    EXPECT_EQ(particles->getEffectCount(), 32);
    EXPECT_NE(particles->getFlags() & pellix::PxParticleSystem::PSFlagUseIds, 0u);
    EXPECT_EQ(particles->getFlags() & pellix::PxParticleSystem::PSFlagDepthWrite, 0u);
    EXPECT_EQ(particles->getSceneGraph(), view->getSceneGraph());
    for (long slot = 0; slot < 32; ++slot) EXPECT_EQ(particles->getEffectId(slot), 0u) << slot;
    loadAll();
    EXPECT_EQ(Utils::getParticleSystem(), particles);  // made once
    // Leaving a game ends the effects still running on the board (here one of the empty first slot).
    ASSERT_NE(particles->startEffect(pellix::PxVector3(0, 0, 0), pellix::PxMatrix44::IDENTITY, 0, nullptr), nullptr);
    ASSERT_EQ(particles->getActiveEffects().getSize(), 1);
    root.getController()->exitGameToMainMenu();
    EXPECT_EQ(particles->getActiveEffects().getSize(), 0);
    EXPECT_EQ(particles->getEffectCount(), 32);
    Utils::shutdown();
    EXPECT_EQ(Utils::getParticleSystem(), nullptr);
    Utils::shutdown();  // nothing left to delete
}

TEST_F(RootView, StepFortySixWithoutARulesPackStopsLoadingWithOneErrorLine) {
    // An empty resource folder: no catalogue content at all.
    setenv("QUORVANE_APP_DIR", (m_dir + "/").c_str(), 1);
    static int status = -1;
    root.shell().fatal = [](int s) { status = s; };
    launch();
    {
        qv_test::LogCapture before;  // the empty folder has no shaders either: those lines are not this test's
        while (view->getLoadStep() < 46) view->initialLoad();
    }
    qv_test::LogCapture log;
    loadAll();
    EXPECT_TRUE(view->hasLoadFailed());
    EXPECT_EQ(view->getLoadStep(), 46);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(log.errors().size(), 1u) << log.text();
    EXPECT_NE(log.errors()[0].find("no rules pack is installed"), std::string::npos) << log.text();
}

TEST_F(RootView, SplashImageByScreenShape) {
    const struct {
        int width, height;
        const char* image;
    } rows[] = {
        {1024, 600, "qel_bg_landscape.png"}, {600, 1024, "qel_bg_portrait.png"}, {700, 700, "qel_bg_portrait.png"}};
    for (const auto& row : rows) {
        pellix::PxDeviceInfo::setScreenSize(pellix::OrientationNone, row.width, row.height);
        QuorvaneEAGLView* v = QuorvaneEAGLView::_alloc_impl();
        v->init();
        v->createAndInstallSplashView();
        UIImageView* splash = v->getSplashView();
        ASSERT_NE(splash, nullptr);
        UIImage* image = splash->image;
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->name(), row.image) << row.width << "x" << row.height;
        EXPECT_EQ(splash->tag(), QuorvaneEAGLView::kSplashTag);
        EXPECT_EQ(splash->superview(), v);
        const CGRect f = splash->frame;
        EXPECT_EQ(f.size.width, float(row.width));
        EXPECT_EQ(f.size.height, float(row.height));
        // A second call keeps the view it has.
        v->createAndInstallSplashView();
        EXPECT_EQ(v->getSplashView(), splash);
        EXPECT_EQ(v->subviewCount(), 1);
        // Step 58 takes it away.
        v->setLoadStep(58);
        v->initialLoad();
        EXPECT_EQ(v->getSplashView(), nullptr);
        EXPECT_EQ(v->subviewCount(), 0);
        v->release();
    }
}

TEST(RootViewLanguage, DeviceLanguageAndLocale) {
    const struct {
        const char* language;
        const char* locale;
        const char* chosenLanguage;
        const char* chosenLocale;
        bool restOfTheWorld;
    } rows[] = {
        {"fr", "fr_FR", "fr", "fr_FR", false}, {nullptr, nullptr, "en", "en_US", false}, {"", "", "en", "en_US", false},
        {"en", "en_GB", "en", "en_GB", true},  {"de", "", "de", "en_US", false},
    };
    for (const auto& row : rows) {
        pellix::PxUtil::isRestOfTheWorld = false;
        LanguageSelection::regionCode = 2;  // the choice sets the region the language lists offer
        const auto choice = QuorvaneEAGLView::chooseLanguage(row.language, row.locale);
        EXPECT_EQ(LanguageSelection::regionCode, 0);
        EXPECT_STREQ(choice.language, row.chosenLanguage);
        EXPECT_STREQ(choice.locale, row.chosenLocale);
        EXPECT_EQ(pellix::PxUtil::isRestOfTheWorld, row.restOfTheWorld) << row.chosenLocale;
    }
    // An empty locale leaves the flag as it was.
    pellix::PxUtil::isRestOfTheWorld = true;
    QuorvaneEAGLView::chooseLanguage("en", "");
    EXPECT_TRUE(pellix::PxUtil::isRestOfTheWorld);
    pellix::PxUtil::isRestOfTheWorld = false;
}

TEST_F(RootView, FrameWithoutControllerOnlyTicksFollowsOrientationAndDeletesLayers) {
    std::vector<std::string> log;
    auto* doomed = new RecordingLayer(&log, "doomed", false);
    doomed->scheduleDelete();
    pellix::PxViewStack::scheduleDeletions(true);
    const float before = ticks;
    renderer->log.clear();
    view->update(0.016f);
    EXPECT_FLOAT_EQ(ticks, before + 0.02f);
    EXPECT_EQ(pellix::PxViewStack::getViewStackSize(), 0);
    EXPECT_EQ(view->getLoadStep(), QuorvaneEAGLView::kFirstLoadStep);  // no loading step
    EXPECT_TRUE(renderer->log.empty());                                // nothing drawn
    EXPECT_TRUE(screens.take().empty());
}

TEST_F(RootView, TouchesBeforeLoadingOrTakenByAScreenAreNotQueued) {
    launch();
    OneTouch t = oneTouch(10, 20);
    EXPECT_FALSE(view->touchesBegan(t.set, t.event));  // loading is not complete
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 0);

    view->setLoadStep(QuorvaneEAGLView::kLoadComplete);
    MainViewController* main = root.getMainViewController();
    ASSERT_NE(main, nullptr);
    std::vector<std::string> log;
    FakeScreen* screen = FakeScreen::make(&log, 5);
    screens.slots[screen] = 5;
    main->addSubController(screen);
    EXPECT_TRUE(view->touchesBegan(t.set, t.event));
    EXPECT_EQ(log, (std::vector<std::string>{"touch 5"}));
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 0);

    screen->takes = false;
    EXPECT_TRUE(view->touchesBegan(t.set, t.event));
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 1);
    main->removeSubController(screen);
    screen->release();
}

// A control the shell's own views show under the finger (the dock's icons) takes the touch whole: the dice's
// touch area may reach under the dock, and a throw started there would keep the release the button waits for.
TEST_F(RootView, ATouchAControlTakesIsNotTheScenes) {
    launch();
    view->setLoadStep(QuorvaneEAGLView::kLoadComplete);
    view->m_screenRect = CGRectMake(0, 0, 1024, 600);
    UIButton* button = static_cast<UIButton*>(UIButton::buttonWithType(0)->initWithFrame(CGRectMake(300, 520, 80, 70)));
    button->m_screenRect = CGRectMake(300, 520, 80, 70);
    view->addSubviewNoRetain(button);

    OneTouch down = oneTouch(340, 555);
    EXPECT_TRUE(view->touchesBegan(down.set, down.event));
    EXPECT_TRUE(button->m_trackingTouch);
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 0);
    OneTouch up = oneTouch(340, 555);
    EXPECT_TRUE(view->touchesEnded(up.set, up.event));
    EXPECT_FALSE(button->m_trackingTouch);  // the button had its release
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 0);

    OneTouch beside = oneTouch(500, 300);  // nothing there: the scene's
    EXPECT_TRUE(view->touchesBegan(beside.set, beside.event));
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 1);
    drainTouchQueue();
    button->removeFromSuperview();
}

// The screens are offered a touch from the front to the back, and a control of a screen in front takes the touch
// before a screen behind it that claims every touch (the manage view's, while its tip shows) is asked: the tap on
// the property card's Return, in front of the manage view, went to the view behind it, which only closed its tip.
TEST_F(RootView, AControlOfAScreenInFrontTakesATouchBeforeAScreenBehindIsAsked) {
    launch();
    view->setLoadStep(QuorvaneEAGLView::kLoadComplete);
    view->m_screenRect = CGRectMake(0, 0, 1024, 600);
    MainViewController* main = root.getMainViewController();
    ASSERT_NE(main, nullptr);
    std::vector<std::string> log;
    // A higher slot behind (loaded first) that claims every touch, a lower one in front whose views hold a button.
    FakeScreen* behind = FakeScreen::make(&log, 21);
    FakeScreen* front = FakeScreen::make(&log, 20);
    front->takes = false;
    UIButton* button = nullptr;
    for (FakeScreen* screen : {behind, front}) {
        screens.slots[screen] = screen->m_slot;
        main->addSubController(screen);
        UIView* rootView = UIView::_alloc_impl();
        rootView->initWithFrame(CGRectMake(0, 0, 1024, 600));
        rootView->m_screenRect = CGRectMake(0, 0, 1024, 600);
        screen->view = rootView;
        if (screen == front) {
            button = static_cast<UIButton*>(UIButton::buttonWithType(0)->initWithFrame(CGRectMake(300, 520, 80, 70)));
            button->m_screenRect = CGRectMake(300, 520, 80, 70);
            rootView->addSubview(button);  // the pool holds the made button's own reference
        }
        main->addSubview(rootView, screen->m_slot);
    }
    OneTouch down = oneTouch(340, 555);
    EXPECT_TRUE(view->touchesBegan(down.set, down.event));
    EXPECT_TRUE(button->m_trackingTouch) << "the front screen's button did not take the touch";
    EXPECT_EQ(std::count(log.begin(), log.end(), "touch 21"), 0) << "the screen behind was asked first";
    OneTouch up = oneTouch(340, 555);
    view->touchesEnded(up.set, up.event);
    EXPECT_FALSE(button->m_trackingTouch);
    // Beside the button the screens are asked as before, the one behind taking it.
    log.clear();
    OneTouch beside = oneTouch(500, 300);
    EXPECT_TRUE(view->touchesBegan(beside.set, beside.event));
    EXPECT_EQ(log, (std::vector<std::string>{"touch 20", "touch 21"}));
    for (FakeScreen* screen : {front, behind}) {
        main->removeSubController(screen);
        if (UIView* rootView = screen->view) {
            rootView->removeFromSuperview();
            screen->view = nullptr;
            rootView->release();  // the test's own, from its alloc
        }
        screen->release();
    }
}

TEST_F(RootView, QueuedTouchesReachTheFrontLayerAndCancelsReachEveryLayer) {
    launch();
    view->setLoadStep(QuorvaneEAGLView::kLoadComplete);
    std::vector<std::string> log;
    // Constructed later means nearer the front.
    RecordingLayer back(&log, "back", true);
    RecordingLayer hidden(&log, "hidden", true);
    hidden.setVisible(false);
    RecordingLayer front(&log, "front", true);

    OneTouch t = oneTouch(100, 100);
    view->touchesBegan(t.set, t.event);
    view->processTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"front began"}));
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 0);  // the record is deleted once offered

    log.clear();
    front.setVisible(false);
    view->touchesBegan(t.set, t.event);
    view->processTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"back began"}));  // the hidden layers are skipped

    log.clear();
    pellix::PxTouchManager::cancelAllTouches();
    view->processTouches();
    // Every layer, shown or not, front first; the scene layer is not one of these.
    EXPECT_EQ(log, (std::vector<std::string>{"front cancelled", "hidden cancelled", "back cancelled"}));
}

// A drag that went down where no screen took it (a person's finger on the dice) goes on to the scene move by
// move, while a screen starts an animation or would take what it is offered: the scene's touch manager finds a
// touch by where it last saw it, so a single move kept from it lost the touch and its release for good. Its end
// reaches the scene too, also while a screen animates (the animation swallowed a quick flick's release, and the
// throw was called off), unless a shown screen takes it (the drawn card goes at any touch's end): then the
// scene's touch is called off, never left held.
TEST_F(RootView, ATouchTheScreensLeftToTheSceneEndsOrIsCalledOffThere) {
    launch();
    view->setLoadStep(QuorvaneEAGLView::kLoadComplete);
    std::vector<std::string> log;
    RecordingLayer scene(&log, "scene", false);
    MainViewController* main = root.getMainViewController();
    ASSERT_NE(main, nullptr);
    std::vector<std::string> asked;
    FakeScreen* screen = FakeScreen::make(&asked, 5);
    screens.slots[screen] = 5;
    main->addSubController(screen);
    const std::vector<std::string> moved = {"scene began", "scene moved", "scene moved", "scene moved"};
    auto drag = [&](bool animating, bool taking, bool animatingAtTheEnd = false) {
        log.clear();
        asked.clear();
        screen->takes = false;
        screen->animating = false;
        OneTouch down = oneTouch(100, 300, 100, 300);
        view->touchesBegan(down.set, down.event);
        // While the finger moves a screen starts an animation (the dock slides away), or takes what it is offered.
        screen->animating = animating;
        screen->takes = taking;
        for (int k = 1; k <= 3; ++k) {
            OneTouch move = oneTouch(100, 300 - 10 * k, 100, 300 - 10 * (k - 1));
            view->touchesMoved(move.set, move.event);
        }
        view->processTouches();
        EXPECT_EQ(log, moved);
        screen->animating = animatingAtTheEnd;
        OneTouch up = oneTouch(100, 270, 100, 270);
        view->touchesEnded(up.set, up.event);
        log.clear();
        view->processTouches();
    };

    drag(true, false);
    EXPECT_EQ(log, (std::vector<std::string>{"scene ended"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"touch 5", "end 5"}));  // the moves were never theirs
    drag(false, true);
    EXPECT_EQ(log, (std::vector<std::string>{"scene cancelled"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"touch 5", "end 5"}));
    // A screen in an animation at the release is not asked: the end is the scene's.
    drag(false, false, true);
    EXPECT_EQ(log, (std::vector<std::string>{"scene ended"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"touch 5"}));
    screen->animating = false;

    // A touch a screen took stays with the screens, and the scene hears nothing of it.
    log.clear();
    asked.clear();
    screen->takes = true;
    OneTouch down = oneTouch(10, 20, 10, 20);
    view->touchesBegan(down.set, down.event);
    OneTouch up = oneTouch(10, 20, 10, 20);
    view->touchesEnded(up.set, up.event);
    view->processTouches();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(asked, (std::vector<std::string>{"touch 5", "end 5"}));
    main->removeSubController(screen);
    screen->release();
}

// A whole drag that comes between two frames: the scene is offered its beginning and moves before its end is
// given to anyone, so that the dice have taken the throw by the time its release is routed.
TEST_F(RootView, AWholeDragWithinAFrameReachesTheSceneBeforeItsEndIsRouted) {
    launch();
    view->setLoadStep(QuorvaneEAGLView::kLoadComplete);
    std::vector<std::string> log;
    RecordingLayer scene(&log, "scene", false);
    OneTouch down = oneTouch(100, 300, 100, 300);
    view->touchesBegan(down.set, down.event);
    OneTouch move = oneTouch(100, 250, 100, 300);
    view->touchesMoved(move.set, move.event);
    EXPECT_TRUE(log.empty());  // the frame offers them
    OneTouch up = oneTouch(100, 250, 100, 250);
    view->touchesEnded(up.set, up.event);
    EXPECT_EQ(log, (std::vector<std::string>{"scene began", "scene moved"}));
    view->processTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"scene began", "scene moved", "scene ended"}));
}

TEST_F(RootView, TheSceneLayerHearsACancelTwice) {
    launch();
    view->setLoadStep(QuorvaneEAGLView::kLoadComplete);
    std::vector<std::string> log;
    auto* scene = new RecordingLayer(&log, "scene", false);
    view->setSceneLayer(scene);
    RecordingLayer front(&log, "front", false);
    pellix::PxTouchManager::cancelAllTouches();
    view->processTouches();
    EXPECT_EQ(log, (std::vector<std::string>{"front cancelled", "scene cancelled", "scene cancelled"}));
}

TEST_F(RootView, DrawAndRenderTouchOnlyWhatTheyShould) {
    launch();
    renderer->log.clear();
    view->drawView();  // no scene graph yet
    EXPECT_TRUE(renderer->log.empty());

    // The scissor test off at entry stays off; on at entry comes back on.
    renderer->disableCap(pellix::PxRendererDefs::CapScissorTest);
    view->Render();
    EXPECT_FALSE(renderer->isCapEnabled(pellix::PxRendererDefs::CapScissorTest));
    renderer->enableCap(pellix::PxRendererDefs::CapScissorTest);
    view->Render();
    EXPECT_TRUE(renderer->isCapEnabled(pellix::PxRendererDefs::CapScissorTest));
    // The full screen as viewport and scissor, the projection pushed and popped.
    EXPECT_FALSE(renderer->Calls("setScissor 0 0 1024 600").empty());
    EXPECT_EQ(renderer->Calls("pushMatrix").size(), renderer->Calls("popMatrix").size());
}

// The shots list what a frame drew over the board: the screens' update and events come after the draw and may
// show, move or hide a screen (an auction shown, an announcement placed for its rise) in a frame already drawn,
// so the draw observer looks before them, once a drawn frame.
TEST_F(RootView, TheDrawObserverSeesTheFrameBeforeTheScreensUpdate) {
    launch();
    loadAll();
    ASSERT_TRUE(view->hasCompletedInitialLoading());
    screens.take();
    struct Seen {
        RecordingScreens* screens;
        static void drawn(void* seen, uint64_t frame) {
            static_cast<Seen*>(seen)->screens->calls.push_back("drawn " + std::to_string(frame));
        }
    } seen{&screens};
    ShellRecord& shell = root.shell();
    shell.drawObserver = {&Seen::drawn, &seen};
    shell.setDrawEvery(2);
    const uint64_t before = shell.counts.updatedFrames;
    std::vector<std::string> calls, expected;
    for (uint64_t k = 0; k < 2; ++k) {
        view->update(0.1f);
        const std::vector<std::string> frame = screens.take();
        calls.insert(calls.end(), frame.begin(), frame.end());
        // One of the two frames is drawn, and seen before the screens hear of it.
        if ((before + k) % 2 == 0) expected.push_back("drawn " + std::to_string(before + k + 1));
        expected.insert(expected.end(), {"update", "processEvents"});
    }
    shell.drawObserver = {};
    shell.setDrawEvery(1);
    EXPECT_EQ(calls, expected);
}

TEST_F(RootView, ARefusedOrientationIsNotTriedAgain) {
    launch();
    pellix::PxDeviceInfo::setOrientation(pellix::OrientationLandscape);
    screens.orientation = pellix::OrientationNone;  // one the engine refuses
    view->updateOrientation();
    EXPECT_EQ(view->getAppliedOrientation(), pellix::PxDeviceInfo::getOrientation());
    EXPECT_EQ(pellix::PxDeviceInfo::getOrientation(), pellix::OrientationLandscape);

    // An orientation the engine takes cancels the touches and tells the controller.
    screens.orientation = pellix::OrientationLandscapeReversed;
    drainTouchQueue();
    view->updateOrientation();
    EXPECT_EQ(view->getAppliedOrientation(), pellix::OrientationLandscapeReversed);
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 1);  // the cancelled record
    EXPECT_NE(root.getController()->getFlags() & FlagOrientationChanged, 0u);
    pellix::PxDeviceInfo::setOrientation(pellix::OrientationLandscape);
}

// A root view built from a layout (this game builds none) makes the engine's renderer, the buffer allocator and
// the touch manager itself, lets the layout build its contents and starts loading one step later.
TEST_F(RootView, ALayoutBuiltRootViewMakesTheRendererAndStartsAtStepMinusThree) {
    struct Coder final : NSCoder {
        UIView* built = nullptr;
        void init(UIView* v) override { built = v; }
    } coder;
    pellix::PxRenderer::shutdown();  // the fixture's; the view makes its own
    renderer = nullptr;
    pellix::PxUISettings::m_bAlternateButtonFunctionality = false;
    QuorvaneEAGLView* built = QuorvaneEAGLView::_alloc_impl();
    ASSERT_EQ(built->initWithCoder(&coder), built);
    EXPECT_EQ(coder.built, built);
    EXPECT_EQ(built->getLoadStep(), -3);
    EXPECT_NE(dynamic_cast<pellix::PxGLES20Renderer*>(pellix::PxRenderer::getInstance()), nullptr);
    EXPECT_NE(pellix::PxBufferAllocator::getInstance(), nullptr);
    EXPECT_TRUE(pellix::PxUISettings::m_bAlternateButtonFunctionality);
    EXPECT_EQ(built->getGameController(), nullptr);
    EXPECT_EQ(built->getSceneGraph(), nullptr);
    built->release();  // dealloc: the renderer, the allocator and the touch manager go with it
    EXPECT_EQ(pellix::PxRenderer::getInstance(), nullptr);
    EXPECT_EQ(pellix::PxBufferAllocator::getInstance(), nullptr);
    pellix::PxUISettings::m_bAlternateButtonFunctionality = false;
    pellix::PxTouchManager::init();  // the fixture's view releases it again
}

// The application counts as in use from start-up and from every touch that begins until 180 seconds of frames pass
// without one.
TEST_F(RootView, TheApplicationIsInUseUntil180SecondsPassWithoutATouch) {
    UIApplication* application = UIApplication::sharedApplication();
    application->m_activityFlag = 0;
    QuorvaneAppDelegate delegate;
    delegate.performInitialization();
    EXPECT_EQ(application->m_activityFlag, 1);
    delegate.dealloc();
    for (float seconds : {60.0f, 60.0f, 59.5f}) view->update(seconds);
    EXPECT_EQ(application->m_activityFlag, 1);
    view->update(0.5f);
    EXPECT_EQ(application->m_activityFlag, 0);
    OneTouch t = oneTouch(100, 100);
    view->touchesBegan(t.set, t.event);  // before loading has ended too
    EXPECT_EQ(application->m_activityFlag, 1);
    view->update(179.0f);
    EXPECT_EQ(application->m_activityFlag, 1);
}

TEST_F(RootView, ActivityHandlersWithAndWithoutController) {
    QuorvaneAppDelegate delegate;
    drainTouchQueue();
    delegate.applicationWillResignActive(nullptr);  // no controller: only the touches are cancelled
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 1);
    drainTouchQueue();

    delegate.performInitialization();
    delegate.applicationDidFinishLaunching(nullptr);
    GameController* controller = delegate.getGameController();
    ASSERT_NE(controller, nullptr);
    delegate.applicationWillResignActive(nullptr);
    EXPECT_TRUE(controller->isAppSleeping());
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 1);
    drainTouchQueue();
    delegate.applicationDidBecomeActive(nullptr);
    EXPECT_FALSE(controller->isAppSleeping());
    EXPECT_EQ(pellix::PxTouchManager::getQueueSize(), 1);
    delegate.dealloc();
}

// --- the root view controller ---

class RootController : public ::testing::Test {
protected:
    void SetUp() override {
        pellix::PxDeviceInfo::setScreenSize(pellix::OrientationNone, 1024, 600);
        RootScreens::install(&screens);
        main = MainViewController::_alloc_impl();
        main->init();
        main->initWithNibName(nullptr, nullptr);
        root = main->view;
    }
    void TearDown() override {
        for (FakeScreen* s : made) {
            main->removeSubController(s);
            s->release();
        }
        main->release();
        RootScreens::install(nullptr);
        pool->release();
    }

    FakeScreen* screen(int slot, bool withView = true) {
        FakeScreen* s = FakeScreen::make(&log, slot);
        screens.slots[s] = slot;
        made.push_back(s);
        main->addSubController(s);
        if (withView) {
            UIView* v = UIView::_alloc_impl();
            v->initWithFrame(CGRectMake(0, 0, 10, 10));
            v->setTag(slot);
            s->_set_view(v);  // the controller's reference
            // The screen's root view joins the main view, which takes over the maker's reference.
            main->addSubview(v, slot);
        }
        return s;
    }
    std::vector<int> stacking() {
        std::vector<int> tags;
        for (int32_t i = 0; i < root->subviewCount(); ++i) tags.push_back(root->subviewAt(i)->tag());
        return tags;
    }

    Kestrin::dAutoPool* pool = [] {
        Kestrin::dAutoPool* p = Kestrin::dAutoPool::_alloc_impl();
        p->init();
        return p;
    }();
    RecordingScreens screens;
    MainViewController* main = nullptr;
    UIView* root = nullptr;
    std::vector<std::string> log;
    std::vector<FakeScreen*> made;
};

TEST_F(RootController, TheSplashScreenGoesToTheBottomEveryOtherToTheTop) {
    ASSERT_NE(root, nullptr);
    EXPECT_NE(Kestrin::dobj_cast<GhostView>(root), nullptr);
    screen(5);
    screen(30);
    screen(0);  // after the others: still beneath them
    screen(2);  // a lower slot after higher ones: on top
    EXPECT_EQ(stacking(), (std::vector<int>{0, 5, 30, 2}));
}

TEST_F(RootController, TouchesGoFrontToBackAndTheSplashScreenIsNeverAsked) {
    FakeScreen* splash = screen(0);
    FakeScreen* menu = screen(3);
    FakeScreen* dialog = screen(36);
    OneTouch t = oneTouch(1, 1);

    // The screen list is walked by slot from the top: the dialog first.
    EXPECT_TRUE(main->touchesBegan(t.set, t.event));
    EXPECT_EQ(log, (std::vector<std::string>{"touch 36"}));

    log.clear();
    dialog->takes = false;
    EXPECT_TRUE(main->touchesMoved(t.set, t.event));
    EXPECT_EQ(log, (std::vector<std::string>{"move 36", "move 3"}));

    log.clear();
    dialog->visible = false;
    menu->takes = false;
    EXPECT_FALSE(main->touchesEnded(t.set, t.event));
    EXPECT_EQ(log, (std::vector<std::string>{"end 3"}));  // never the splash screen
    (void)splash;

    // A screen in an animation swallows every touch, shown or not, and nobody is asked.
    log.clear();
    dialog->animating = true;
    EXPECT_TRUE(main->touchesBegan(t.set, t.event));
    EXPECT_TRUE(main->touchesMoved(t.set, t.event));
    EXPECT_TRUE(main->touchesEnded(t.set, t.event));
    EXPECT_TRUE(log.empty());
}

TEST_F(RootController, ARebuildOfAllScreensLeavesOnlyTheNewControllers) {
    std::vector<FakeScreen*> first;
    for (int slot = 0; slot < MainViewController::kSlots; ++slot) first.push_back(screen(slot, false));
    EXPECT_EQ(main->getSubControllerCount(), 39);
    // The screen manager releases its screens and makes all 39 anew.
    std::vector<FakeScreen*> second;
    for (int slot = 0; slot < MainViewController::kSlots; ++slot) second.push_back(screen(slot, false));
    EXPECT_EQ(main->getSubControllerCount(), 39);
    for (int slot = 0; slot < MainViewController::kSlots; ++slot)
        EXPECT_EQ(main->getSubController(slot), second[size_t(slot)]) << slot;
    // The old ones may go now: the touches reach the new ones only.
    OneTouch t = oneTouch(1, 1);
    for (FakeScreen* s : second) s->takes = false;
    main->touchesBegan(t.set, t.event);
    EXPECT_EQ(log.size(), 38u);
    for (const std::string& line : log) EXPECT_NE(line, "touch 0");
}

TEST_F(RootController, RotationsSkipAHiddenMainMenuOrTradeScreen) {
    FakeScreen* menu = screen(3, false);
    FakeScreen* trade = screen(23, false);
    FakeScreen* other = screen(12, false);
    menu->visible = trade->visible = other->visible = false;
    main->willAnimateRotationToInterfaceOrientation(1, 0.3);  // interface 1: engine portrait (2) -> 1 back
    EXPECT_EQ(log, (std::vector<std::string>{"rotate 12 1"}));
    log.clear();
    menu->visible = true;
    screens.applied = pellix::OrientationLandscape;  // the manager keeps landscape: interface 3
    main->willAnimateRotationToInterfaceOrientation(1, 0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"rotate 3 3", "rotate 12 3"}));

    EXPECT_TRUE(main->shouldAutorotateToInterfaceOrientation(2));
    screens.tabletop = true;
    for (int o = 1; o <= 4; ++o) EXPECT_FALSE(main->shouldAutorotateToInterfaceOrientation(o));
}

TEST_F(RootController, KeysGoToTheFrontScreenUnlessAPopupIsOpenOrNoneShows) {
    main->hardwareKeyPressed(8);  // nothing above the bottom: dropped
    screen(0);
    main->hardwareKeyPressed(8);  // only the bottom view: dropped
    EXPECT_TRUE(screens.take().empty());

    FakeScreen* menu = screen(3);
    main->hardwareKeyPressed(16);
    EXPECT_EQ(screens.take(), (std::vector<std::string>{"key 3 16"}));

    // An open popup takes the key for itself: it closes and nothing more happens.
    UIView* popup = UIView::_alloc_impl();
    popup->initWithFrame(CGRectMake(0, 0, 5, 5));
    UIView::m_visiblePopupLists.push_back(popup);
    main->hardwareKeyPressed(16);
    EXPECT_TRUE(screens.take().empty());
    EXPECT_TRUE(UIView::m_visiblePopupLists.empty());
    popup->release();

    menu->animating = true;
    main->hardwareKeyPressed(16);
    EXPECT_TRUE(screens.take().empty());
    menu->animating = false;
    menu->m_view->hidden = 1;  // every view above the bottom hidden
    main->hardwareKeyPressed(16);
    EXPECT_TRUE(screens.take().empty());
}

TEST(ViewBase, TranslatePointByOrientation) {
    pellix::PxDeviceInfo::initialize(pellix::OrientationPortrait, false);
    const float W = float(pellix::PxDeviceInfo::getUnscaledNativeScreenWidth());
    const float H = float(pellix::PxDeviceInfo::getUnscaledNativeScreenHeight());
    ViewBase* v = ViewBase::_alloc_impl();
    v->init();
    const struct {
        int32_t orientation;
        float x, y;
    } rows[] = {
        {pellix::OrientationPortrait, 30, 40},
        {pellix::OrientationLandscape, 40, W - 30},
        {pellix::OrientationLandscapeReversed, H - 40, 30},
        {pellix::OrientationPortraitUpsideDown, W - 30, H - 40},
    };
    for (const auto& row : rows) {
        pellix::PxDeviceInfo::setOrientation(row.orientation);
        const CGPoint p = v->translatePoint(CGPointMake(30, 40));
        EXPECT_FLOAT_EQ(p.x, row.x) << row.orientation;
        EXPECT_FLOAT_EQ(p.y, row.y) << row.orientation;
    }
    EXPECT_FALSE(v->isLandscape());
    v->rotateToLandscape();
    EXPECT_TRUE(v->isLandscape());
    v->release();
    pellix::PxDeviceInfo::setOrientation(pellix::OrientationPortrait);
}

}  // namespace
