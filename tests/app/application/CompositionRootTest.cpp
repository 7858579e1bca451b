// The composition root: its steps make the game's process-wide objects in order and wire the controller to them;
// a step out of order makes nothing; shutdown destroys them, the controller before what it borrows. The shell's
// record a root takes over from the launch record, and its draw turns.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/CompositionRoot.h"
#include "board/headless/HeadlessBoardManager.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxSatchelPackageManager.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"
#include "game/rules/ContentCatalogue.h"
#include "io/StorageDirectory.h"
#include "screens/BaseViewController.h"
#include "screens/UIManager.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "tests/support/TempFolder.h"
#include "tests/uikit/foundation/PrefsTestDir.h"
#include "uikit/foundation/dClass.h"
#include "uikit/views/CRegistrator.h"

namespace {

using Qel::QuorvaneZerirad::CompositionRoot;
using Qel::QuorvaneZerirad::launchRecord;
using Qel::QuorvaneZerirad::ShellRecord;
using Qel::QuorvaneZerirad::shellRecord;
using Step = CompositionRoot::Step;

class CompositionRootTest : public PrefsTestDir {
protected:
    void SetUp() override {
        PrefsTestDir::SetUp();
        HeadlessScreenManager::resetForTests();
        ContentManager::destroy();
    }
    void TearDown() override {
        root.shutdown();
        GameController::resetForTests();
        PrefsTestDir::TearDown();
    }

    bool runAll() {
        return root.startEngine() && root.createController() && root.createScreens() && root.createScene() &&
               root.createContent(m_dir.c_str(), m_dir.c_str()) && root.initController();
    }

    CompositionRoot root;
};

TEST_F(CompositionRootTest, StepsMakeTheProcessWideObjectsAndWireTheController) {
    ASSERT_TRUE(runAll());
    for (int k = 0; k < static_cast<int>(Step::Count); ++k) EXPECT_TRUE(root.hasRun(static_cast<Step>(k))) << k;
    EXPECT_NE(pellix::PxResourceManager::getInstance(), nullptr);
    EXPECT_EQ(ContentManager::getInstance(), root.getContent());
    EXPECT_EQ(ContentCatalogue::get(), root.getContent());
    EXPECT_EQ(HeadlessScreenManager::getInstance(), root.getScreens());
    EXPECT_EQ(ScreenQueue::get(), root.getScreens());
    GameController* controller = root.getController();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(root.getScreens()->getGameController(), controller);
    // The controller reaches the board it was handed, and posts to the screen manager made here.
    EXPECT_EQ(controller->getBoard(), root.getBoard());
    const size_t before = root.getScreens()->pendingEvents();
    controller->generateAndSendShowHeatmap();
    EXPECT_EQ(root.getScreens()->pendingEvents(), before + 1);
    // The double's trade screen pauses the game from its show to its hide, as the drawn one does.
    root.getScreens()->enqueueEvent(ScreenEvents::kTradeShow, reinterpret_cast<intptr_t>(new TradeData()));
    root.getScreens()->processEvents();
    EXPECT_TRUE(controller->isPaused());
    root.getScreens()->enqueueEvent(ScreenEvents::kTradeHide, 0);
    root.getScreens()->processEvents();
    EXPECT_FALSE(controller->isPaused());
}

// The engine's start loads both resource packages from the search locations there are; the game has none yet
// then, so a location a tool added before shows that both were asked for.
TEST_F(CompositionRootTest, EngineStartLoadsBothResourcePackages) {
    qv_test::TempFolder folder("qv-packages");
    const std::string pack = Qel::Vimble::GetAppBundledResourceDirectory().c_str();
    for (const char* name : {"r03.sca", "r04.sca"}) std::filesystem::copy_file(pack + name, folder.path() + "/" + name);
    pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
    files->addSearchLocation(pellix::PxFileManager::FolderLocation, folder.path().c_str());
    ASSERT_TRUE(root.startEngine());
    ASSERT_NE(files->getPackageManager(), nullptr);
    const std::string tables = "Quorvane/content_full_zerirad/classic/rules/strings/";
    EXPECT_TRUE(files->getPackageManager()->doesFileExist((tables + "strings_enUS.dat").c_str()));       // r03
    EXPECT_TRUE(files->getPackageManager()->doesFileExist((tables + "help/strings_enUS.dat").c_str()));  // r04
    pellix::PxFileManager::shutdown();
}

TEST_F(CompositionRootTest, AStepOutOfOrderOrTwiceMakesNothing) {
    EXPECT_FALSE(root.createController());  // before the engine
    EXPECT_FALSE(root.initController());
    EXPECT_EQ(root.getController(), nullptr);
    ASSERT_TRUE(root.startEngine());
    EXPECT_FALSE(root.startEngine());
    EXPECT_FALSE(root.createScreens());  // before the controller
    EXPECT_EQ(root.getScreens(), nullptr);
    ASSERT_TRUE(root.createController());
    EXPECT_FALSE(root.createController());
    EXPECT_FALSE(root.initController());
    EXPECT_FALSE(root.hasRun(Step::ControllerInit));
}

TEST_F(CompositionRootTest, ShutdownDestroysEverythingAndTheRootStartsAgain) {
    ASSERT_TRUE(runAll());
    // A trade screen still shown goes with the screens, after the controller it paused.
    root.getScreens()->enqueueEvent(ScreenEvents::kTradeShow, reinterpret_cast<intptr_t>(new TradeData()));
    root.getScreens()->processEvents();
    root.shutdown();
    for (int k = 0; k < static_cast<int>(Step::Count); ++k) EXPECT_FALSE(root.hasRun(static_cast<Step>(k))) << k;
    EXPECT_EQ(root.getController(), nullptr);
    EXPECT_EQ(root.getBoard(), nullptr);
    EXPECT_EQ(pellix::PxResourceManager::getInstance(), nullptr);
    EXPECT_EQ(ContentCatalogue::get(), nullptr);
    EXPECT_EQ(ScreenQueue::get(), nullptr);
    // A second start-up on the same root, as a restarted game would do.
    EXPECT_TRUE(runAll());
}

TEST_F(CompositionRootTest, ShutdownPartWayDestroysOnlyWhatWasMade) {
    ASSERT_TRUE(root.startEngine() && root.createController() && root.createScreens());
    root.shutdown();
    EXPECT_EQ(root.getController(), nullptr);
    EXPECT_EQ(pellix::PxResourceManager::getInstance(), nullptr);
    EXPECT_FALSE(root.hasRun(Step::Engine));
}

// A new root starts from what the program asked, but counts its own frames: a second game in the same process
// once took up the first one's step count and draw request.
TEST(ShellRecordTest, ARootTakesOverTheAsksOfTheLaunchRecordButNotItsCounts) {
    struct Reset {
        ~Reset() { launchRecord() = ShellRecord{}; }
    } reset;
    static int called = 0;
    launchRecord().frameLimit = 7;
    launchRecord().screensDrawn = false;
    launchRecord().setDrawEvery(4);
    launchRecord().gameHold = {[](void*) { return ++called > 0; }, &called};
    launchRecord().counts.gameSteps = 12;
    launchRecord().requestDraw();
    EXPECT_EQ(&shellRecord(), &launchRecord());  // no shell runs

    CompositionRoot root;
    const ShellRecord& taken = root.shell();
    EXPECT_EQ(taken.frameLimit, 7u);
    EXPECT_FALSE(taken.screensDrawn);
    EXPECT_EQ(taken.getDrawEvery(), 4u);
    ASSERT_TRUE(taken.gameHold);
    EXPECT_TRUE(taken.gameHold.fn(taken.gameHold.context));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(taken.counts.gameSteps, 0u);
    // The launch record's request stays with it: the root's first frame draws on its own turn.
    ShellRecord& mine = root.shell();
    EXPECT_TRUE(mine.takeDrawTurn());
    EXPECT_FALSE(mine.takeDrawTurn());
    // Changes to one record leave the other alone.
    mine.frameLimit = 9;
    EXPECT_EQ(launchRecord().frameLimit, 7u);
}

TEST(ShellRecordTest, DrawTurnsFollowEveryKthFrameAndARequest) {
    const struct {
        uint32_t every;
        int requestAt;  // -1: none
        const char* drawn;
    } rows[] = {
        {1, -1, "111111"}, {0, -1, "111111"},  // 0 means every frame
        {3, -1, "100100"}, {3, 1, "110100"},   // the request draws that frame and leaves the turns as they were
        {3, 3, "100100"},                      // a request on a frame that draws anyway is used up there
        {7, -1, "100000"},
    };
    for (const auto& row : rows) {
        ShellRecord record;
        record.setDrawEvery(row.every);
        std::string drawn;
        for (int frame = 0; frame < 6; ++frame) {
            if (frame == row.requestAt) record.requestDraw();
            const bool draws = record.takeDrawTurn();
            drawn += draws ? '1' : '0';
            EXPECT_EQ(record.counts.drewLastFrame, draws);
            EXPECT_EQ(record.counts.skippedLastDraw, !draws);
        }
        EXPECT_EQ(drawn, row.drawn) << row.every << " " << row.requestAt;
        EXPECT_EQ(record.counts.updatedFrames, 6u);
    }
}

// The game program links every screen: each slot of the screen table makes a controller of the class it names,
// and every layout the table names is registered but the local-network menu's landscape one, which no layout has.
TEST(ScreenTable, EverySlotMakesItsScreenAndEveryLayoutItNamesIsRegistered) {
    for (const UIManager::ViewControllerName& row : UIManager::m_aViewControllerNames) {
        BaseViewController* screen = UIManager::malloc_ClassFromString(row.className);
        ASSERT_NE(screen, nullptr) << row.className;
        EXPECT_STREQ(screen->runtimeClass()->name(), row.className);  // the screen itself, not a double
        screen->release();
        for (const char* layout : {row.nibName, row.alternateNibName}) {
            if (*layout && std::string(layout) != "xibWiFiMenuL") {
                EXPECT_NE(CRegistrator::GetReg(layout), nullptr) << row.className << " " << layout;
            }
        }
    }
    EXPECT_EQ(CRegistrator::GetReg("xibWiFiMenuL"), nullptr);
    EXPECT_EQ(UIManager::checkLayouts(), 0);
}

}  // namespace
