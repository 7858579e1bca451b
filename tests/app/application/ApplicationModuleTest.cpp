// The game's application module with fake display, touch-screen and device modules and a recording root view:
// start-up and shutdown, the frame and focus, the frame time step, the tracked pointer and its dead zone, the
// orientation mappings, the hooks the libraries reach it through, and its registry entry.

#include <gtest/gtest.h>

#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "app/HeadlessRootScreens.h"
#include "engine/core/PxApplicationAllocator.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxEvents.h"
#include "engine/core/PxUtil.h"
#include "engine/hooks/ApplicationHooks.h"
#include "game/controller/GameController.h"
#include "game/controller/GameState.h"
#include "platform/core/MemoryLogger.h"
#include "platform/core/ModuleRegistry.h"
#include "runtime/allocator/SharedAllocator.h"
#include "runtime/trace/LogFilterGroupLevels.h"
#include "runtime/trace/LogReporter.h"
#include "runtime/trace/Server.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "screens/ingame/Tutorial.h"
#include "screens/vUILabel.h"
#include "tests/app/application/FakeModules.h"
#include "tests/platform/core/FakeSystem.h"
#include "tests/support/FakeClock.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dThread.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/ViewsReset.h"

using namespace Qel::QuorvaneZerirad;
using namespace Qel::Vimble;
using app_test::FakeDevice;
using app_test::FakeDisplay;
using app_test::FakeModuleManager;
using app_test::FakeTouchScreen;
using app_test::RecordingView;

namespace {

using qv_test::FakeClock;

// Each case runs one or more module lifetimes on fakes that belong to the fixture. start() puts
// the fakes into the manager, makes the module through its factory and initialises it; frame()
// moves the fake clock and runs one update; stop() shuts the module down and frees it. The fakes
// outlive the module, so a case can still read what they recorded after stop().
class ApplicationModule : public ::testing::Test {
protected:
    // The launch record is process-wide and has to be filled before start(), which is why it is
    // set here and put back in TearDown().
    void SetUp() override {
        // The module's own view and renderer need GL: the recording view stands in for them.
        launchRecord().makeRootView = false;
        system.moduleManager = &manager;
        system.lifeCycle = &lifeCycle;
    }
    // A case that stopped its module itself left app null, so the shutdown does not run twice. The
    // module goes first, while the fakes and the launch record it was started with are still as it
    // knew them. The rest undoes process-wide state: queued screen events, the time acceleration
    // and the launch record with its frame limit.
    void TearDown() override {
        if (app) stop();
        HeadlessScreenManager::getInstance()->discardEvents();
        pellix::PxUtil::setTimeAccel(1.0f);
        launchRecord() = ShellRecord{};
        // The module's shutdown ends the toolkit's class-wide state as at the program's exit: the next case
        // starts from a new process's.
        Kestrin::ResetViewsForTests();
    }

    // Starts the module on a display of that size; the other modules are those in the manager.
    GameApplication& start(unsigned width = 1024, unsigned height = 600) {
        // This destroys the display of an earlier start(), where the module was registered as
        // listener, so a case that starts again must call stop() first.
        display = std::make_unique<FakeDisplay>(width, height);
        manager.modules[kModuleTypeIdDisplay] = display.get();
        // The entries are added and not removed: clearing a flag after a first start() in the same
        // case would leave the earlier entry in the manager.
        if (withTouch) manager.modules[kModuleTypeIdTouchScreen] = &touch;
        if (withDevice) manager.modules[kModuleTypeIdDevice] = &device;
        // Taken before the module itself is allocated, so after stop() the live count has to come
        // back to exactly this number.
        baseline = system.allocator.live;
        app = static_cast<GameApplication*>(AllocGameApplicationModule(&system.allocator, &system));
        // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and this
        // function has to return a reference.
        EXPECT_TRUE(app->Init(&system, &info, &system.allocator));
        app->GetAppDelegate()->setClock(&FakeClock::Read, &clock);
        // The delegate measures a step from this stamp. Set to the fake clock's present time, it
        // makes the first frame as long as the test's own advance, not the distance between two
        // unrelated clocks.
        app->GetAppDelegate()->m_uLastTimeNs = clock.ns;
        // With makeRootView off the delegate has no view of its own, so it is set by hand before
        // the first frame. The view is the fixture's and keeps its records over several starts; a
        // case that loops has to clear them.
        app->GetAppDelegate()->m_pGLView = &view;
        return *app;
    }
    // Shutdown comes before the delete, and the block goes back to the allocator it came from.
    // Clearing app tells TearDown() that nothing is left to stop.
    void stop() {
        app->Shutdown();
        Module* module = app;
        SafeDelete(&system.allocator, module);
        app = nullptr;
    }
    // The clock moves first, so the update sees a step of this many seconds plus whatever earlier
    // updates left uncounted.
    void frame(double seconds) {
        clock.Advance(seconds);
        app->OnUpdate(app);
    }

    QvTest::FakeSystem system;
    QvTest::FixedLifeCycle lifeCycle;
    FakeModuleManager manager;
    ModuleInfo info{0, GameApplication::kModuleName, GameApplication::kModuleDescription,
                    GameApplication::kModuleTypeId, nullptr};
    // Held by pointer because its size is chosen at each start, which makes a new one with empty
    // records.
    std::unique_ptr<FakeDisplay> display;
    FakeTouchScreen touch;
    FakeDevice device;
    // Both flags are read in start(), so a case sets them before it.
    bool withTouch = true;
    bool withDevice = true;
    RecordingView view;
    FakeClock clock;
    // Null while no module is running; stop() and TearDown() rely on that.
    GameApplication* app = nullptr;
    long baseline = 0;  // the system's own blocks (its message server's)
};

TEST_F(ApplicationModule, StartsOnAPassThroughContextAndListensToItsModules) {
    GameApplication& a = start();
    // The whole list is compared, so an additional request or a changed order fails too.
    EXPECT_EQ(manager.requested, (std::vector<int>{100, 300, 400, 1000, 1700, 1800}));
    EXPECT_EQ(display->viewType, kNativeViewTypeOpenGLES20);
    EXPECT_EQ(display->requestedContext, kGraphicsImplementationOpenGLES20);
    EXPECT_STREQ(a.GetGraphicInterfaceName(), "Qel::Graphics::IOpenGLES20");
    EXPECT_EQ(display->listener, &a);
    EXPECT_EQ(touch.listener, &a);
    EXPECT_EQ(device.listener, &a);
    ASSERT_NE(a.GetAppDelegate(), nullptr);
    EXPECT_TRUE(a.GetAppDelegate()->m_bActive);
    EXPECT_NE(a.GetAppDelegate()->getGameController(), nullptr);
    EXPECT_EQ(GameApplication::GetInstance(), &a);
    // The running shell's record is its composition root's; the launch record again once the module is gone.
    EXPECT_EQ(&shellRecord(), &a.GetAppDelegate()->getCompositionRoot().shell());
    EXPECT_EQ(&a.Shell(), &shellRecord());

    // The frame count is printed during the shutdown, so the capture has to stay open until stop()
    // has returned. From there on the reference a names a deleted object, and the remaining checks
    // use the fakes and the records alone.
    testing::internal::CaptureStdout();
    frame(0.016);
    frame(0.016);
    stop();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("GameApplication: 2 frames"), std::string::npos) << log;
    // The view's release is the last thing it is asked for: no drawing or update follows it.
    EXPECT_EQ(view.calls.back(), "release");
    // Accelerometer and launchers were never there; the others go back in order.
    EXPECT_EQ(manager.released, (std::vector<int>{300, 400, 1000}));
    EXPECT_EQ(display->listener, nullptr);
    EXPECT_EQ(touch.listener, nullptr);
    EXPECT_EQ(device.listener, nullptr);
    EXPECT_EQ(system.allocator.live, baseline) << "the module's blocks outlive its shutdown";
    // Addresses are compared, not contents: the accessor has to point back at the launch record
    // once the composition root that owned the other one is gone.
    EXPECT_EQ(&shellRecord(), &launchRecord());
}

TEST_F(ApplicationModule, NaturalOrientationFollowsTheDisplaySize) {
    // Landscape needs a width greater than the height: 1024x600 is landscape, while the square
    // 800x800 counts as portrait.
    const struct {
        unsigned width, height;
        bool landscape;
        int32_t orientation;
    } rows[] = {{1024, 600, true, pellix::OrientationLandscape},
                {600, 1024, false, pellix::OrientationPortrait},
                {800, 800, false, pellix::OrientationPortrait}};
    // The orientation follows from the display met at start, so each size needs a module lifetime
    // of its own.
    for (const auto& row : rows) {
        GameApplication& a = start(row.width, row.height);
        EXPECT_EQ(a.IsNaturallyLandscape(), row.landscape) << row.width << "x" << row.height;
        EXPECT_EQ(pellix::PxDeviceInfo::getOrientation(), row.orientation) << row.width << "x" << row.height;
        stop();
    }
}

TEST_F(ApplicationModule, ShutdownWithoutSomeModulesReleasesTheRestInOrder) {
    // Without the device in the manager there is nothing to give back for it: the 300 of the full
    // list is absent and the other two keep their order.
    withDevice = false;
    start();
    stop();
    EXPECT_EQ(manager.released, (std::vector<int>{400, 1000}));
}

// The module's shutdown ends the toolkit's class-wide state as at the program's exit: each shared object it held
// loses the toolkit's reference (the test keeps one of its own to look at), and the caches are empty.
TEST_F(ApplicationModule, ShutdownReleasesTheToolkitsClassWideState) {
    start();
    // A shutdown leaves the shared colours null, so they are made here if an earlier case has
    // ended them; the check for null below would fail otherwise.
    if (!UIColor::blackColor) UIColor::_staticConstructor();
    // Puts an entry into the font cache, without which the check that it is empty after the
    // shutdown would prove nothing.
    UIFont::fontWithName(Kestrin::dString::stringWithCString("Quorvane Sans"), 18, 400);
    ASSERT_FALSE(UIFont::fonts().empty());
    Kestrin::dObject* held[] = {UIApplication::sharedApplication(), Kestrin::dBundle::mainBundle(),
                                Kestrin::dThread::mainThread(), UIColor::blackColor};
    int counts[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(held[i], nullptr) << i;
        // The test's own reference keeps the object alive over stop(), so its count can still be
        // read. With a single toolkit reference the count is 2 here, 1 after the shutdown, and the
        // release below ends the object.
        held[i]->retain();
        counts[i] = held[i]->retainCount;
    }
    stop();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(int(held[i]->retainCount), counts[i] - 1) << i;
        held[i]->release();
    }
    EXPECT_TRUE(UIFont::fonts().empty());
    EXPECT_TRUE(vUILabel::text_cache().empty());
    EXPECT_EQ(UIColor::blackColor, nullptr);
}

TEST_F(ApplicationModule, AGateHoldsFramesAndPacedPointersComeOneAFrame) {
    GameApplication& a = start();
    // The shell's gate is a function with a context pointer. This pair lets the test open it
    // between frames by changing one field.
    struct Gate {
        bool open = false;
        static bool ask(void* gate) { return static_cast<Gate*>(gate)->open; }
    } gate;
    a.Shell().frameGate = {&Gate::ask, &gate};
    // The module takes the number of pointers down from the touch screen, so the fake has to
    // report one before a down is sent.
    touch.activePointers = 1;
    // A held frame still lets the clock run: these 0.016 seconds are not counted yet and turn up
    // in the first frame after the gate opens.
    frame(0.016);
    EXPECT_EQ(display->swaps, 0);
    EXPECT_TRUE(view.steps.empty());
    EXPECT_EQ(a.GetPresentedFrames(), 0u);
    // Held and not paced, a touch reaches the view at once.
    a.OnPointerDown(&touch, 0, 100, 100);
    a.OnPointerUp(&touch, 0, 100, 100);
    EXPECT_EQ(view.calls.size(), 2u);
    EXPECT_EQ(a.GetPointerReleases(), 1u);
    view.calls.clear();

    gate.open = true;
    a.SetPointerPacing(true);
    // The move goes 60 pixels, well past the 10 pixels of the dead zone, so it is passed on when
    // its turn comes. The release count stays at 1 until the queued up is delivered, not when it
    // arrives.
    a.OnPointerDown(&touch, 0, 200, 200);
    a.OnPointerMove(&touch, 0, 260, 200);
    a.OnPointerUp(&touch, 0, 260, 200);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(a.GetQueuedPointerEvents(), 3u);
    EXPECT_EQ(a.GetPointerReleases(), 1u);
    // Each frame takes one, before the game's update.
    for (int k = 0; k < 3; ++k) frame(0.016);
    // The first open frame covers the held 0.016 and its own 0.016, together 0.032, and is cut to
    // 0.02. The following two are plain 0.016 steps.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"began 200 200 from 200 200", "update 0.02", "moved 260 200 from 200 200",
                                        "update 0.016", "ended 260 200 from 260 200", "update 0.016"}));
    EXPECT_EQ(a.GetPointerReleases(), 2u);
    // The held frame was not presented and is not counted.
    EXPECT_EQ(a.GetPresentedFrames(), 3u);
    a.SetPointerPacing(false);
    // Stopped here and not in TearDown(), because the shell points to the gate, a local of this
    // case.
    stop();
}

TEST_F(ApplicationModule, NoFrameWorkWhileFocusIsLost) {
    GameApplication& a = start();
    frame(0.016);
    EXPECT_EQ(display->makeCurrent, 1);
    EXPECT_EQ(display->swaps, 1);

    // Focus lost and a pause both arrive, yet the single focus gained below is enough to bring the
    // frames back.
    a.OnLifeCycleFocusLost();
    a.OnLifeCyclePause();  // a pause after focus lost changes nothing more
    frame(0.016);
    frame(3.0);
    EXPECT_EQ(display->makeCurrent, 1);
    EXPECT_EQ(display->swaps, 1);
    EXPECT_EQ(view.steps.size(), 1u);
    EXPECT_EQ(a.GetPresentedFrames(), 1u);

    a.OnLifeCycleFocusGained();
    // The step since the last counted frame is 0.016 + 3.0 + 0.01 = 3.026 seconds, which the cap
    // turns into 0.02. Had the paused time been dropped, the view would get 0.01; the short frame
    // tells the two apart.
    frame(0.01);
    EXPECT_EQ(display->makeCurrent, 2);
    EXPECT_EQ(display->swaps, 2);
    // The paused time reaches the view, clamped.
    ASSERT_EQ(view.steps.size(), 2u);
    EXPECT_FLOAT_EQ(view.steps[1], 0.02f);
}

TEST_F(ApplicationModule, FrameStep) {
    GameApplication& a = start();
    QuorvaneAppDelegate& d = *a.GetAppDelegate();
    // The elapsed time is capped at 0.02 before the acceleration is applied, so an accelerated
    // view step may exceed the cap. At factor 2, 0.5 seconds give the engine 0.02, the view 0.02 *
    // 2 = 0.04 and the audio, which is not capped, 0.5 * 2 = 1.0. The engine's own step is
    // reported without the factor.
    const struct {
        float acceleration;
        double seconds;
        float engine, view, audio;
    } rows[] = {
        {1.0f, 0.5, 0.02f, 0.02f, 0.5f},      // a long frame: the game gets 0.02, the audio all of it
        {2.0f, 0.015, 0.015f, 0.03f, 0.03f},  // accelerated
        {2.0f, 0.5, 0.02f, 0.04f, 1.0f},
        {1.0f, 0.0, 0.0f, 0.0f, 0.0f},  // a clock that did not advance
    };
    for (const auto& row : rows) {
        pellix::PxUtil::setTimeAccel(row.acceleration);
        // The engine's total runs on through the whole process, so the difference is checked, with
        // a tolerance for the float subtraction.
        const float before = pellix::PxUtil::getTotalTime();
        clock.Advance(row.seconds);
        // The delegate is called directly, past the module's update, because the returned step is
        // what is checked.
        QuorvaneAppDelegate::FrameStep step = d.update();
        EXPECT_FLOAT_EQ(step.engine, row.engine) << row.seconds << " x" << row.acceleration;
        EXPECT_FLOAT_EQ(step.view, row.view) << row.seconds << " x" << row.acceleration;
        EXPECT_FLOAT_EQ(step.audio, row.audio) << row.seconds << " x" << row.acceleration;
        EXPECT_FLOAT_EQ(view.steps.back(), row.view);
        EXPECT_NEAR(pellix::PxUtil::getTotalTime() - before, row.engine, 1e-4);
        // The frame runs inside a pool of its own: what it autoreleased is released when it ends.
        ASSERT_FALSE(view.framesMade.empty());
        // One reference is left, the one kept for the test; a second would mean that the frame's
        // pool had not been drained.
        EXPECT_EQ(int(view.framesMade.back()->retainCount), 1);
    }
    // Gives back those kept references, then empties the list so that no pointer to a freed string
    // stays in it.
    for (Kestrin::dString* made : view.framesMade) made->release();
    view.framesMade.clear();
}

TEST_F(ApplicationModule, FrameTimesAreNanosecondsOfA64BitClock) {
    // Half a second after the clock has passed 2^32 ns and then 2^63 ns: a 32-bit reading would wrap.
    GameApplication& a = start();
    QuorvaneAppDelegate& d = *a.GetAppDelegate();
    // The clock starts 0.25 seconds before the boundary and ends 0.25 seconds past it. For 2^32 it
    // runs from 4044967296 to 4544967296, a difference of 500000000 ns. At 2^63 a signed 64-bit
    // reading would change its sign in the middle of the step.
    for (uint64_t base : {uint64_t(1) << 32, uint64_t(1) << 63}) {
        clock.ns = base - 250000000;
        // Moved along with the clock, or the jump to the new base would count as frame time. The
        // audio step is the one checked because it is not capped: the others would show 0.02 for a
        // wrong difference as well.
        d.m_uLastTimeNs = clock.ns;
        clock.Advance(0.5);
        EXPECT_FLOAT_EQ(d.update().audio, 0.5f) << base;
    }
}

TEST_F(ApplicationModule, EndsAfterTheAskedNumberOfPresentedFrames) {
    // Set before start(), as the running shell has a record of its own that begins from the launch
    // record.
    launchRecord().frameLimit = 3;
    start();
    frame(0.016);
    frame(0.016);
    // The fake system's value while no exit has been asked for; the second frame must not end the
    // game, the third does.
    EXPECT_EQ(system.exitCode, -1);
    frame(0.016);
    EXPECT_EQ(system.exitCode, 0);
}

// Without a window (no display to open) the game says so and ends with status 1.
TEST_F(ApplicationModule, WithoutADisplayItEndsWithStatusOne) {
    // A display without a window reports this size. 0xFFFFFFFF is 4294967295 in decimal, the
    // number that must not show up in the output below.
    display = std::make_unique<FakeDisplay>(0xFFFFFFFFu, 0xFFFFFFFFu);
    display->noWindow = true;
    manager.modules[kModuleTypeIdDisplay] = display.get();
    baseline = system.allocator.live;
    qv_test::LogCapture log;
    testing::internal::CaptureStdout();
    // Written out instead of calling start(), which would put a display with a window in place and
    // go on to use the delegate. Setting app still lets TearDown() shut the module down.
    app = static_cast<GameApplication*>(AllocGameApplicationModule(&system.allocator, &system));
    app->Init(&system, &info, &system.allocator);
    // The log and the standard output are joined, so the check holds whichever of them carries the
    // message.
    const std::string out = log.text() + testing::internal::GetCapturedStdout();
    EXPECT_EQ(system.exitCode, 1);
    EXPECT_NE(out.find("ERROR:  GameApplication: there is no display"), std::string::npos) << out;
    EXPECT_EQ(out.find("4294967295"), std::string::npos) << out;
    // No graphics context was made on the missing window.
    EXPECT_EQ(display->contextType, kGraphicsImplementationNone);
}

// The application's settings file: the default section and those of the device's platform ("linux") and name
// ("test tablet"), device over platform over default; a file that is missing, empty or cut leaves the settings
// as they were and is named in the log.
TEST_F(ApplicationModule, SettingsFileAppliesItsSectionsAndADamagedOneIsNamed) {
    // In the whole file volume goes from 1 to 2 through the linux section and colour from red to
    // blue through the device's own. The section of another device adds nothing, so extra must
    // stay unknown.
    const std::string whole =
        "; settings\n[default]\nvolume = 1\ncolour = red\n[platform: linux, qnx]\nvolume = 2\n"
        "[device: test tablet]\ncolour = blue\n[device: other]\nextra = 9\n";
    // A null volume or colour means the property must be absent; a null error means the log must
    // not mention the file at all. The cut text loses just its final newline, yet none of its
    // settings apply: a damaged file is refused as a whole, not up to the damage.
    const struct {
        const char* name;
        std::string text;  // "-" for no file
        const char* volume;
        const char* colour;
        const char* error;
    } rows[] = {
        {"whole", whole, "2", "blue", nullptr},
        {"missing", "-", nullptr, nullptr, "GameApplication.ini cannot be read"},
        {"empty", "", nullptr, nullptr, "GameApplication.ini: the file is empty"},
        {"cut", whole.substr(0, whole.size() - 1), nullptr, nullptr, "GameApplication.ini: the last line has no end"},
    };
    for (const auto& row : rows) {
        qv_test::TempFolder folder("qv-app-settings");
        if (row.text != "-") {
            FILE* f = std::fopen((folder.path() + "/GameApplication.ini").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(row.text.data(), 1, row.text.size(), f);
            std::fclose(f);
        }
        // The folder is looked up during start(), so the variable is set just around that call and
        // does not reach other cases.
        setenv("QUORVANE_APP_DIR", folder.path().c_str(), 1);
        // Opened before start(), since the file is read and its errors are logged in there.
        qv_test::LogCapture log;
        GameApplication& a = start();
        unsetenv("QUORVANE_APP_DIR");
        const Properties& p = a.GetProperties();
        EXPECT_EQ(p.HasProperty("volume"), row.volume != nullptr) << row.name;
        if (row.volume) {
            EXPECT_STREQ(p.GetProperty("volume"), row.volume) << row.name;
        }
        if (row.colour) {
            EXPECT_STREQ(p.GetProperty("colour"), row.colour) << row.name;
        }
        EXPECT_FALSE(p.HasProperty("extra")) << row.name;
        if (row.error) {
            EXPECT_TRUE(log.contains(row.error)) << row.name << ": " << log.text();
        } else {
            EXPECT_FALSE(log.contains("GameApplication.ini")) << log.text();
        }
        stop();
    }
}

TEST_F(ApplicationModule, DisplayResizeDrawsTheViewOnce) {
    GameApplication& a = start();
    a.OnDisplayResize(display.get(), 600, 1024);
    // The resize draws through the view alone: it neither makes the context current nor swaps,
    // which remain the frame's work.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"render"}));
    EXPECT_EQ(display->makeCurrent, 0);
    EXPECT_EQ(display->swaps, 0);
}

// One tracked pointer: what the view receives for a sequence of pointer callbacks.
TEST_F(ApplicationModule, TrackedPointerAndDeadZone) {
    struct Event {
        char kind;  // d down, m move, u up, c cancel
        unsigned id;
        float x, y;
        // Given to the fake touch screen before a down, as the module asks there how many pointers
        // are down.
        unsigned active = 1;  // pointers down, the reported one included (downs only)
    };
    // Coordinates are cut to whole pixels, so a down at 100.7, 200.2 begins at 100 200. The dead
    // zone is a circle of 10 pixels round the latest down: a move by 6 and 8 is sqrt(36 + 64) = 10
    // away and still held back. An up inside the zone is reported at the point of the down, with
    // the last location passed on as the previous one, as in "ended 100 100 from 130 100".
    const struct {
        const char* name;
        std::vector<Event> events;
        std::vector<std::string> calls;
    } rows[] = {
        {"a tap that wobbles inside the dead zone ends where it began",
         {{'d', 0, 100.7f, 200.2f}, {'m', 0, 105.0f, 203.0f}, {'u', 0, 105.0f, 203.0f}},
         {"began 100 200 from 100 200", "ended 100 200 from 100 200"}},
        {"a move beyond the dead zone passes with the previous location",
         {{'d', 0, 100, 100}, {'m', 0, 120, 100}, {'u', 0, 121, 100}},
         {"began 100 100 from 100 100", "moved 120 100 from 100 100", "ended 121 100 from 120 100"}},
        {"exactly 10 pixels away is still inside",
         {{'d', 0, 100, 100}, {'m', 0, 106, 108}, {'m', 0, 110, 100}},
         {"began 100 100 from 100 100"}},
        {"coming back into the dead zone is held back again",
         {{'d', 0, 100, 100}, {'m', 0, 130, 100}, {'m', 0, 104, 100}, {'u', 0, 104, 100}},
         {"began 100 100 from 100 100", "moved 130 100 from 100 100", "ended 100 100 from 130 100"}},
        {"a second finger is passed to nobody, but moves the dead zone and ends it",
         {{'d', 0, 100, 100},
          {'d', 1, 300, 300, 2},
          {'m', 1, 310, 300},
          {'m', 0, 105, 100},  // 5 from its own down, far from the second finger's
          {'u', 1, 310, 300},
          {'m', 0, 106, 100},  // no pointer down: no dead zone
          {'u', 0, 106, 100}},
         {"began 100 100 from 100 100", "moved 105 100 from 100 100", "moved 106 100 from 105 100",
          "ended 106 100 from 106 100"}},
        {"after a cancel the next move comes from (-1, -1)",
         {{'d', 0, 100, 100}, {'c', 0, 100, 100}, {'m', 0, 150, 100}},
         {"began 100 100 from 100 100", "moved 150 100 from -1 -1"}},
        {"a cancel of another pointer changes nothing",
         {{'d', 3, 50, 50}, {'c', 0, 0, 0}, {'m', 3, 80, 50}},
         {"began 50 50 from 50 50", "moved 80 50 from 50 50"}},
    };
    // The tracked pointer and the dead zone belong to the module, so a new one per row keeps a row
    // that ends without an up from affecting the next.
    for (const auto& row : rows) {
        start();
        for (const Event& e : row.events) {
            switch (e.kind) {
                case 'd':
                    touch.activePointers = e.active;
                    app->OnPointerDown(&touch, e.id, e.x, e.y);
                    break;
                case 'm':
                    app->OnPointerMove(&touch, e.id, e.x, e.y);
                    break;
                case 'u':
                    app->OnPointerUp(&touch, e.id, e.x, e.y);
                    break;
                case 'c':
                    app->OnPointerCancel(&touch, e.id, e.x, e.y);
                    break;
            }
        }
        // Compared before stop(), which adds the view's release to the same list; the list is
        // cleared afterwards for the next row.
        EXPECT_EQ(view.calls, row.calls) << row.name;
        stop();
        view.calls.clear();
    }
}

TEST(OrientationMapping, BothNaturalOrientations) {
    // On a naturally landscape device 2 and 8 change places while 1 and 4 stay; on a portrait one
    // 1 pairs with 2 and 4 with 8. Either mapping applied twice gives the first value back.
    // Anything that is not exactly one of the four orientations gives 0, such as 3, which is 1 and
    // 2 together.
    const struct {
        int platform;
        int32_t landscape, portrait;
    } rows[] = {{1, 1, 2}, {2, 8, 1}, {4, 4, 8}, {8, 2, 4}, {0, 0, 0}, {3, 0, 0}, {16, 0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(OrientationToScreenOrientation(static_cast<Orientation>(row.platform), true), row.landscape)
            << row.platform;
        EXPECT_EQ(OrientationToScreenOrientation(static_cast<Orientation>(row.platform), false), row.portrait)
            << row.platform;
    }
}

TEST_F(ApplicationModule, DeviceRotationIsFollowedOnceTheFrontEndIsShown) {
    GameApplication& a = start(1024, 600);
    // Within this case the name hides the fixture's module manager.
    HeadlessScreenManager* manager = HeadlessScreenManager::getInstance();
    EventHandler* queue = manager;
    // Empties what the start may have queued, so the counts below begin at zero.
    queue->processEvents();
    // The rotation reaches the screen manager through the root view's screen calls.
    HeadlessRootScreens screens(manager);
    RootScreens::install(&screens);
    struct Uninstall {
        ~Uninstall() { RootScreens::install(nullptr); }
    } uninstall;
    // Before the front end is shown a rotation changes neither the display nor the event queue.
    a.OnDeviceOrientationChange(&device, kOrientationRotate90);
    EXPECT_TRUE(display->orientationsSet.empty());
    EXPECT_EQ(queue->pendingEvents(), 0u);

    a.mFrontEndShown = true;
    // The display gets 2 and 8 exchanged, as in the mapping for a landscape device, while the
    // event carries the device's value unchanged. Mixing the two up would pass for 4 and 1 but
    // fail for 2 and 8.
    const struct { int device, display; } rows[] = {{2, 8}, {8, 2}, {4, 4}, {1, 1}};
    for (const auto& row : rows) {
        display->orientationsSet.clear();
        a.OnDeviceOrientationChange(&device, static_cast<Orientation>(row.device));
        EXPECT_EQ(display->orientationsSet, (std::vector<int>{row.display})) << row.device;
        ASSERT_EQ(queue->pendingEvents(), 1u);
        EXPECT_EQ(queue->peekEvent()->id, 10325u);
        EXPECT_EQ(queue->peekEvent()->param, row.device);  // the device's orientation, not exchanged
        // Consumed here so that the next row again finds exactly one event.
        queue->processEvents();
    }
    display->orientationsSet.clear();
    // Lying face up says nothing about which way is up, so the display keeps its orientation and
    // no event is sent.
    a.OnDeviceOrientationChange(&device, kOrientationFaceUp);
    EXPECT_TRUE(display->orientationsSet.empty());
    EXPECT_EQ(queue->pendingEvents(), 0u);

    // While a tutorial is shown the display keeps its way up; once it has closed a rotation is followed again.
    Tutorial::m_LockOrientation = true;
    a.OnDeviceOrientationChange(&device, kOrientationRotate90);
    // The flag is class-wide: left set, it would hold the display still in later cases too.
    Tutorial::m_LockOrientation = false;
    EXPECT_TRUE(display->orientationsSet.empty());
    EXPECT_EQ(queue->pendingEvents(), 0u);
    a.OnDeviceOrientationChange(&device, kOrientationRotate90);
    EXPECT_EQ(display->orientationsSet, (std::vector<int>{kOrientationRotate270}));
    EXPECT_EQ(queue->pendingEvents(), 1u);
    queue->processEvents();
}

TEST_F(ApplicationModule, ForceOrientationRestoresTheNaturalOrientationWhenSupported) {
    start(1024, 600);
    // Set after start(), which makes a new display. The turned display is brought back to its
    // normal orientation.
    display->orientation = kOrientationRotate270;
    app->forceOrientation(0, false);
    EXPECT_EQ(display->orientationsSet, (std::vector<int>{kOrientationNormal}));
    stop();

    start(600, 1024);
    // A portrait device and other arguments lead to the same single request.
    app->forceOrientation(4, true);
    EXPECT_EQ(display->orientationsSet, (std::vector<int>{kOrientationNormal}));
    stop();

    start(1024, 600);
    // With the normal orientation missing from the supported set nothing is requested, and the
    // display stays as it was turned.
    display->supported = kOrientationRotate90 | kOrientationRotate270;
    display->orientation = kOrientationRotate90;
    app->forceOrientation(0, false);
    EXPECT_TRUE(display->orientationsSet.empty());
    EXPECT_EQ(display->orientation, kOrientationRotate90);
}

TEST_F(ApplicationModule, KeysEightAndSixteenPauseAGameOnlyOnceLoadingHasEnded) {
    GameApplication& a = start(1024, 600);
    CompositionRoot& root = a.GetAppDelegate()->getCompositionRoot();
    // The parts are built in this order and the chain ends at the first that fails; the controller
    // comes last.
    ASSERT_TRUE(root.createScreens() && root.createScene() && root.createContent("", "", false) &&
                root.initController());
    EventHandler* screens = root.getScreenPort()->getEventQueue();
    // A game has to be in progress for the keys to pause it. The change of state may queue events,
    // and handling those may queue more, so the loop runs until none is left.
    root.getController()->setState(StateRollDice);
    while (screens->pendingEvents()) screens->processEvents();
    for (int key : {8, 16}) {
        // The same key is sent twice, first while loading, where it must do nothing, then with
        // loading ended, where it queues one event.
        view.loaded = false;
        a.OnKeyDown(nullptr, static_cast<Key>(key));
        EXPECT_EQ(screens->pendingEvents(), 0u) << key;
        view.loaded = true;
        a.OnKeyDown(nullptr, static_cast<Key>(key));
        ASSERT_EQ(screens->pendingEvents(), 1u) << key;
        EXPECT_EQ(screens->peekEvent()->id, 10300u) << key;  // the pause screen opens
        // Consumed without a HUD (none is set outside a game's start).
        qv_test::LogCapture quiet;
        // Empties the queue for the next key; the capture above keeps this step's log messages out
        // of the test output.
        screens->processEvents();
    }
    // Another key, with loading ended, does not pause.
    a.OnKeyDown(nullptr, static_cast<Key>(65));
    EXPECT_EQ(screens->pendingEvents(), 0u);
    stop();
}

TEST_F(ApplicationModule, LibraryHooksAnswerThroughTheModule) {
    GameApplication& a = start(1280, 720);
    EXPECT_EQ(GameApplicationGetAllocator(), &system.allocator);
    // The engine, below the application, gets the same allocator through the hook the module installs.
    EXPECT_EQ(pellix::PxGetApplicationAllocator(), &system.allocator);
    EXPECT_EQ(GameApplicationGetWidth(), 1280.0f);
    EXPECT_EQ(GameApplicationGetHeight(), 720.0f);
    EXPECT_STREQ(GameApplicationGetPlatformName(), "linux");
    EXPECT_STREQ(GameApplicationGetName(), "test tablet");
    // Drops the requests made during the start, so the list below holds the hook's own.
    display->interfaceRequests.clear();
    // The fake display has no interface to give; what matters is that the name reaches it
    // unchanged.
    EXPECT_EQ(GameApplicationGetGraphicsInterface("Qel::Graphics::IOpenGLES20"), nullptr);
    EXPECT_EQ(display->interfaceRequests, (std::vector<std::string>{"Qel::Graphics::IOpenGLES20"}));
    (void)a;
    stop();
    // Without the module the hooks fall back to what a stand-in set.
    SetApplicationHookValues({});
    EXPECT_EQ(GameApplicationGetAllocator(), nullptr);
    EXPECT_EQ(pellix::PxGetApplicationAllocator(), nullptr);
    EXPECT_EQ(GameApplicationGetWidth(), 0.0f);
    EXPECT_EQ(GameApplicationGetName(), nullptr);
    // The text service ends with the module that made it.
    EXPECT_EQ(Qel::GetTextService(), nullptr);
}

TEST_F(ApplicationModule, TextServiceIsMadeOnceAndStartsOnlyOnAGles2Context) {
    // A context of another type: the service is made but not started, so it never asks for the GL interface.
    display = nullptr;
    manager.modules.erase(kModuleTypeIdDisplay);
    auto other = std::make_unique<FakeDisplay>(1024, 600);
    // The display answers with a context type other than the one it is asked for, and the module
    // goes by the answer.
    other->answeredContext = kGraphicsImplementationDSA;
    manager.modules[kModuleTypeIdDisplay] = other.get();
    baseline = system.allocator.live;
    app = static_cast<GameApplication*>(AllocGameApplicationModule(&system.allocator, &system));
    app->Init(&system, &info, &system.allocator);
    EXPECT_STREQ(app->GetGraphicInterfaceName(), "Qel::Vimble::kNativeViewTypeDSA");
    other->interfaceRequests.clear();
    // The total counts allocations ever made, not live blocks. It grows by one at the first
    // request and stays put at the second, which returns the same object.
    const long before = system.allocator.total;
    Qel::Text::TextService* service = Qel::GetTextService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(system.allocator.total, before + 1);
    EXPECT_TRUE(other->interfaceRequests.empty());
    EXPECT_EQ(Qel::GetTextService(), service);
    EXPECT_EQ(system.allocator.total, before + 1);
    // The display is a local of this case, so the module has to be gone before it is.
    stop();
    // The live count covers the text service as well: the shutdown has to free it together with
    // the module.
    EXPECT_EQ(system.allocator.live, baseline);
}

TEST(GraphicsInterfaceNames, ByImplementationType) {
    const struct {
        int type;
        const char* name;
    } rows[] = {{0, "Unknown"},
                {1, "Qel::Vimble::kNativeViewTypeDSA"},
                {2, "Qel::Graphics::IOpenGLES11"},
                {3, "Qel::Graphics::IOpenGLES11"},
                {4, "Qel::Graphics::IOpenGLES11"},
                {5, "Qel::Graphics::IOpenGLES20"},
                {6, "Qel::Graphics::IOpenGLES20"},
                {7, "Qel::Graphics::IOpenGLES2011"},
                {8, "Unknown"},
                {-1, "Unknown"}};
    for (const auto& row : rows) {
        // The conversion stores the name class-wide, and the getter reads it back without any
        // module running. Several types share a name, 5 and 6 for example, and values outside 1 to
        // 7 give "Unknown".
        GameApplication::GraphicImplementationToString(static_cast<GraphicsImplementationType>(row.type));
        EXPECT_STREQ(GameApplication::GetGraphicInterfaceName(), row.name) << row.type;
    }
}

TEST(ModuleRegistration, EntryAndFirstRegistrationKept) {
    QvTest::CountingAllocator allocator;
    ModuleRegistry::Init(&allocator);
    // Registered for use on request. The automatic registration that follows must leave both the
    // mode and the count of one entry as they are.
    RegisterGameApplicationModule(0);
    Qel::Vimble::Init();  // the entry's hook registers again, automatically: the first entry stays
    const ModuleRegistryEntry* entry = ModuleRegistry::GetEntry("GameApplication");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mFactory, &AllocGameApplicationModule);
    EXPECT_EQ(entry->mInfo.GetTypeId(), 1000000);
    EXPECT_STREQ(entry->mInfo.GetName(), "GameApplication");
    EXPECT_STREQ(entry->mInfo.GetDescription(), "Game Application");
    EXPECT_EQ(entry->mInstantiationMode, ModuleRegistryEntry::kInstantiationModeOnRequest);
    EXPECT_EQ(ModuleRegistry::GetEntryCount(), 1u);
    // Ends the first registry, so the second half shows the entry hook alone, which registers the
    // module as automatic. The old entry pointer must not be used beyond this point.
    ModuleRegistry::Shutdown();

    ModuleRegistry::Init(&allocator);
    Qel::Vimble::Init();
    entry = ModuleRegistry::GetEntry("GameApplication");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mInstantiationMode, ModuleRegistryEntry::kInstantiationModeAutomatic);
    ModuleRegistry::Shutdown();
}

// The memory logger's facade calls, in order: the call, whether it named the root heap, another heap or none,
// and its text.
std::vector<std::string> gLoggerCalls;
// The watcher is a plain function pointer and cannot carry a test's state, hence the global list.
// A call is kept as one line, such as "AddAllocator root" with a heap, "AddLabel
// GameApplication::Shutdown()" with a text, or just "Init".
void RecordLoggerCall(const char* call, const void* heap, const char* text) {
    std::string line = call;
    if (heap) line += heap == GetRootAllocator() ? " root" : " other";
    if (text) line += std::string(" ") + text;
    gLoggerCalls.push_back(line);
}

TEST(ProcessHooks, TheMemoryLoggerFollowsTheRootHeapFromPreInitToShutdown) {
    // The list is shared by the cases that watch the logger, so it is emptied before use.
    gLoggerCalls.clear();
    MemoryLogger::SetFacadeWatcher(&RecordLoggerCall);
    Qel::Vimble::PreInit();
    Qel::Vimble::Shutdown();
    MemoryLogger::SetFacadeWatcher(nullptr);
    // The logger encloses the heap: it is up before the root heap is added and goes down after the
    // heap is removed.
    EXPECT_EQ(gLoggerCalls,
              (std::vector<std::string>{"Init", "AddAllocator root", "RemoveAllocator root", "Shutdown"}));
}

// With a trace server, the set-up opens the unnamed group and the game's own on the debugger's reporter; without
// one (this system's case) it does nothing.
TEST(ProcessHooks, TraceSetUpOpensTheGameGroupsOnTheDebuggerReporter) {
    using namespace Qel::Trace;
    InitTrace();  // no server: nothing to do
    AutoRefCount<Server> server{new Server};
    auto* reporter = new LogReporterDebugger("AppDebugger");
    auto* levels = new LogFilterGroupLevels("AppDebugger", nullptr);
    // Starts the unnamed group at 4, so finding 1 afterwards shows that the set-up changed it.
    levels->AddGroupLevel("", 4);
    reporter->SetFilter(levels);
    ASSERT_TRUE(server->AddLogReporter(reporter));
    // AddRef() returns the count after adding, so one less is the count as it was; the release
    // after it restores that count. The same reading is taken again at the end.
    const int references = reporter->AddRef() - 1;
    reporter->Release();
    SetServer(server.get());
    InitTrace();
    // The global server is taken away before the checks, so it does not stay set for later cases.
    SetServer(nullptr);
    EXPECT_EQ(levels->GetDefaultLevel(), 1);
    EXPECT_EQ(levels->GetGroupLevel("GameApplication"), 1);
    EXPECT_EQ(reporter->AddRef() - 1, references);  // the look-up's reference went back
    reporter->Release();
}

TEST_F(ApplicationModule, TheAudioHeapIsLoggedFromInitToShutdownAndShutdownLeavesALabel) {
    gLoggerCalls.clear();
    // Installed before start() and removed after stop(), since the heap is added in the first and
    // removed in the second. The heap is not the root one, and the label comes after its removal.
    MemoryLogger::SetFacadeWatcher(&RecordLoggerCall);
    start();
    EXPECT_EQ(gLoggerCalls, (std::vector<std::string>{"AddAllocator other"}));
    stop();
    MemoryLogger::SetFacadeWatcher(nullptr);
    EXPECT_EQ(gLoggerCalls, (std::vector<std::string>{"AddAllocator other", "RemoveAllocator other",
                                                      "AddLabel GameApplication::Shutdown()"}));
}

// The hooks take a va_list, which can be made only inside a variadic function. The result is held
// in n so that va_end runs before the return. Unit follows from the buffer: char, char16_t or
// unsigned int.
template <class Unit>
int print(int (*hook)(Unit*, size_t, const Unit*, va_list), Unit* buffer, size_t capacity, const Unit* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int n = hook(buffer, capacity, format, arguments);
    va_end(arguments);
    return n;
}

TEST(ProcessHooks, RootCoreAndPrintHooks) {
    // 16777216 is 16 * 1024 * 1024 bytes, 16 MiB.
    EXPECT_EQ(GetRootAllocatorInitialCoreSize(), 16777216u);
    char text[8];
    // The result counts the characters without the terminator: "x=42" is 4, though it takes 5 of
    // the 8 places.
    EXPECT_EQ(print(&Vsnprintf8, text, sizeof text, "x=%d", 42), 4);
    EXPECT_STREQ(text, "x=42");
    char16_t wide[8];
    // The capacity counts units, not bytes; sizeof wide would be 16 here, twice the room there is.
    EXPECT_EQ(print(&Vsnprintf16, wide, 8, u"%d!", 7), 2);
    EXPECT_EQ(std::u16string(wide), u"7!");
    // Filled with 7 so that a write by the hook would show.
    unsigned int buffer[4] = {7, 7, 7, 7};
    // Spelled out unit by unit, as no string literal has elements of type unsigned int.
    const unsigned int format[] = {'%', 'd', 0};
    EXPECT_EQ(print(&Vsnprintf32, buffer, 4, format, 5), 0);
    EXPECT_EQ(buffer[0], 7u);
}

}  // namespace
