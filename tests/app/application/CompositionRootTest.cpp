// The composition root: its steps make the game's process-wide objects in order and wire the controller to them;
// a step out of order makes nothing; shutdown destroys them, the controller before what it borrows.

#include <gtest/gtest.h>

#include <string>

#include "app/CompositionRoot.h"
#include "app/content/ContentManager.h"
#include "board/headless/HeadlessBoardManager.h"
#include "engine/core/PxResourceManager.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"
#include "game/rules/ContentCatalogue.h"
#include "screens/BaseViewController.h"
#include "screens/UIManager.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "tests/uikit/foundation/PrefsTestDir.h"
#include "uikit/foundation/dClass.h"
#include "uikit/views/CRegistrator.h"

namespace {

using Qel::QuorvaneZerirad::CompositionRoot;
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
