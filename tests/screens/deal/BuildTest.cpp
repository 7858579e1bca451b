// The build screen: the bank's stock (only the icons that change, counts outside the stock kept to it), the
// pending changes fading the arrows once and setting the accept and clear buttons, the tip that a press only
// dismisses, presses ignored while paused, the group of two properties, placing the groups and insight windows
// over their squares (and turned in a table-top game), the tutorial's hidden tests, the arrows' swing that ends
// once the screen is hidden, and the fade's end asking to be unloaded.

#include <cmath>
#include <random>
#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/IBoardManager.h"
#include "game/events/UIEventRecords.h"
#include "screens/QuorvaneButton.h"
#include "screens/TipPopup.h"
#include "screens/deal/Build.h"
#include "screens/ingame/InsightWindow.h"
#include "tests/screens/deal/DealFixture.h"
#include "tests/screens/deal/DealServices.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dSet.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UITouch.h"

#if QV_HAVE_GLM
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#endif

namespace {

using Testing::PrefixOf;
using Testing::TextOf;

// The board's scene layer as far as the build screen reads it: its primary camera controller, and the camera the
// scene is drawn through (the primary's unless another is given, as the board's overview or a transition does).
class CameraScene : public ISceneManager {
public:
    void* getScene() const override { return nullptr; }
    void* getPrimaryCamera() const override { return controller; }
    const pellix::PxCamera* getRenderCamera() const override {
        return drawn ? drawn : controller ? controller->getCamera() : nullptr;
    }
    void backupCamera() override {}
    void restoreCameraFromBackup(bool, float) override {}
    bool stepManageView(int direction) override {
        steps.push_back(direction);
        return true;
    }
    std::vector<int> steps;  // the arrows' presses
    pellix::PxCameraController* controller = nullptr;
    const pellix::PxCamera* drawn = nullptr;
};

class BuildScreen : public Testing::DealScreens {
protected:
    void SetUp() override {
        DealScreens::SetUp();
        manager = ManagerWithPack();
        manager->setControllerServices(&services);
        Testing::LoadPackStrings();
        camera.getCamera()->setLocalPosition(pellix::PxVector3(0, 0, 10));
        camera.getCamera()->setTarget(pellix::PxVector3(0, 0, 0));
        camera.getCamera()->update(0, pellix::PxGraphObject::UPDATE_ALL);
        scene.controller = &camera;
    }
    void TearDown() override {
        for (uint32_t id : {10362u})
            for (const EventHandler::Event& e : game.Events())
                if (e.id == id) delete reinterpret_cast<BuildParam*>(e.param);
        game.Clear();
        Testing::DropPackStrings();
        DealScreens::TearDown();
    }
    // Loaded and shown as event 10328 leaves it: the parts hidden at once.
    Build* Screen() {
        Build* build = Make<Build>("xibBuild", "xibBuildL", 21);
        build->show();
        build->showBuildUI(false, true);
        build->showInsightUI(false, true);
        return build;
    }
    static HouseInfo Stock(int houses, int hotels, bool pending = false) {
        HouseInfo info;
        info.m_iHousesInBank = houses;
        info.m_iHotelsInBank = hotels;
        info.m_iBuildCost = 300;
        info.m_bPendingChanges = pending;
        return info;
    }
    // The world point on the plane z = 0 that the camera shows at the screen point, refined through the
    // projection itself (the ray's screen mapping differs from the projection's by a fraction of a pixel).
    pellix::PxVector3 At(float x, float y) const {
        const pellix::PxCamera* cam = camera.getCamera();
        float sx = x, sy = y;
        pellix::PxVector3 p;
        for (int step = 0; step < 4; ++step) {
            pellix::PxVector3 origin, direction;
            cam->getRayFromScreenPoint(sx, sy, origin, direction);
            const float t = -origin.z / direction.z;
            p = pellix::PxVector3(origin.x + t * direction.x, origin.y + t * direction.y, 0);
            float px = 0, py = 0;
            cam->getPointOnScreenFromPosition(p, px, py);
            sx += x - px;
            sy += y - py;
        }
        return p;
    }
    BuildInit Group(int properties, int insights) {
        BuildInit init;
        init.m_iHouseCost = 150;
        init.m_iPropertyCount = properties;
        init.m_pScene = &scene;
        for (auto& p : init.m_aMarkerPos) p = At(300, 500);
        for (auto& p : init.m_aInsightPos) p = At(400, 600);
        init.m_iInsightCount = insights;
        for (InsightWindowParam& p : init.m_aInsight) p.m_cPlayers = 3;
        return init;
    }
    static bool Shown(UIView* view) { return view && int(view->hidden) == 0; }
    static void Press(QuorvaneButton* button) { button->doPerformControlEvents(UIControlEventTouchUpInside); }
    std::vector<BuildParam> Params() {
        std::vector<BuildParam> out;
        for (const EventHandler::Event& e : game.Events())
            if (e.id == 10362) out.push_back(*reinterpret_cast<BuildParam*>(e.param));
        return out;
    }
    void ClearGame() {
        for (const EventHandler::Event& e : game.Events())
            if (e.id == 10362) delete reinterpret_cast<BuildParam*>(e.param);
        game.Clear();
    }

    Testing::DealServices services;
    UIManager* manager = nullptr;
    pellix::PxCameraController camera;
    CameraScene scene;
};

TEST_F(BuildScreen, TheStockShowsTheBanksHousesAndHotelsTouchingOnlyTheIconsThatChange) {
    Build* build = Screen();
    auto grey = [build](int houses, int hotels) {
        int h = 0, t = 0;
        for (UIImageView* icon : build->m_apHouseImage) h += icon->m_highlighted != 0;
        for (UIImageView* icon : build->m_apHotelImage) t += icon->m_highlighted != 0;
        return h == houses && t == hotels;
    };
    build->updateBuildInfo(Stock(32, 12));
    EXPECT_TRUE(grey(0, 0));
    build->updateBuildInfo(Stock(30, 0));
    EXPECT_TRUE(grey(2, 12));
    // A marker on icon 3: an update that leaves icon 3 as it is does not touch it.
    build->m_apHouseImage[3]->m_highlighted = 7;
    build->updateBuildInfo(Stock(29, 0));
    EXPECT_EQ(build->m_apHouseImage[3]->m_highlighted, 7);
    EXPECT_EQ(build->m_apHouseImage[29]->m_highlighted, 1);
    EXPECT_EQ(build->m_apHouseImage[28]->m_highlighted, 0);
    EXPECT_EQ(build->m_iHouseIconMask, (1u << 29) - 1);
    build->m_apHouseImage[3]->m_highlighted = 0;
    // All twelve hotels back in one update; counts outside the stock are kept to it.
    build->updateBuildInfo(Stock(0, 12));
    EXPECT_TRUE(grey(32, 0));
    build->updateBuildInfo(Stock(40, -3));
    EXPECT_TRUE(grey(0, 12));
    EXPECT_EQ(build->m_iHouseIconMask, 0xFFFFFFFFu);
    build->updateBuildInfo(Stock(-1, 99));
    EXPECT_TRUE(grey(32, 0));
    // Every update is answered.
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>(6, 10363));
    EXPECT_EQ(TextOf(build->m_pTotalCostLabel), PrefixOf(Build::kTotalTemplate) + "$300");
}

TEST_F(BuildScreen, PendingChangesFadeTheArrowsOutOnceAndTheControllersCountSetsAcceptAndClear) {
    Build* build = Screen();
    Seconds(0.2f);
    build->updateBuildInfo(Stock(30, 12, true));
    EXPECT_FALSE(build->m_bArrowsShown);
    EXPECT_EQ(build->m_pAcceptButton->m_enabled, 0);
    EXPECT_FLOAT_EQ(build->m_pClearButton->alpha, 0.2f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(build->m_pLeftArrow->alpha, 0.0f);
    EXPECT_FLOAT_EQ(build->m_pRightArrow->alpha, 0.0f);
    // A second such update starts no fade of its own: the arrows stay out.
    build->m_pLeftArrow->alpha = 0.5f;
    services.m_pending = 2;
    build->updateBuildInfo(Stock(29, 12, true));
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(build->m_pLeftArrow->alpha, 0.5f);
    EXPECT_EQ(build->m_pAcceptButton->m_enabled, 1);
    EXPECT_FLOAT_EQ(build->m_pAcceptButton->alpha, 1.0f);
    build->updateBuildInfo(Stock(29, 12, false));
    EXPECT_TRUE(build->m_bArrowsShown);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(build->m_pLeftArrow->alpha, 1.0f);
    EXPECT_FLOAT_EQ(build->m_pRightArrow->alpha, 1.0f);
}

TEST_F(BuildScreen, APressWhileTheTipShowsOnlyDismissesItAndTheNextNamesItsSlot) {
    Build* build = Screen();
    build->setInitData(Group(3, 0));
    SetClock(100);
    build->showBuildUI(true, false);
    build->showBuildUI(true, false);  // no second tip
    AdvanceClock(3.0);
    Frames(20);
    ASSERT_TRUE(Shown(build->m_pTipPopup));
    Press(build->m_apAddHouseButton[1]);
    EXPECT_TRUE(game.Ids().empty());
    EXPECT_FALSE(Shown(build->m_pTipPopup));
    Press(build->m_apAddHouseButton[1]);
    Press(build->m_apRemoveHouseButton[2]);
    const std::vector<BuildParam> params = Params();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].m_iIndex, 1);
    EXPECT_EQ(params[0].m_bAdd, 1);
    EXPECT_EQ(params[1].m_iIndex, 2);
    EXPECT_EQ(params[1].m_bAdd, 0);
    ClearGame();
    // Accept and clear send the tip away too, and are posted anyway.
    Press(build->m_pClearButton);
    Press(build->m_pAcceptButton);
    EXPECT_EQ(game.Ids(), (std::vector<uint32_t>{10346, 10339}));
    ClearGame();
    // Paused: the add and remove presses are ignored, the others are not.
    services.m_paused = true;
    Press(build->m_apAddHouseButton[0]);
    Press(build->m_apRemoveHouseButton[0]);
    Press(build->m_pAcceptButton);
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10339});
}

// The odds view hides the build part: its tip, already up or still to come, goes with it, and comes back with it.
TEST_F(BuildScreen, TheTipLeavesWithTheBuildButtons) {
    Build* build = Screen();
    build->setInitData(Group(3, 0));
    SetClock(100);
    for (bool upFirst : {true, false}) {
        SCOPED_TRACE(upFirst ? "tip up" : "tip scheduled");
        build->showBuildUI(true, false);
        if (upFirst) {
            AdvanceClock(3.0);
            Frames(20);
            ASSERT_TRUE(Shown(build->m_pTipPopup));
        }
        build->showBuildUI(false, false);
        build->showInsightUI(true, false);
        AdvanceClock(3.0);
        Frames(20);
        EXPECT_FALSE(Shown(build->m_pTipPopup));
        build->showInsightUI(false, false);
    }
    build->showBuildUI(true, false);
    AdvanceClock(3.0);
    Frames(20);
    EXPECT_TRUE(Shown(build->m_pTipPopup));
}

TEST_F(BuildScreen, AGroupOfTwoNeverShowsItsThirdButtonsAndTheHiddenTestsFollowTheGroups) {
    Build* build = Screen();
    build->setInitData(Group(2, 0));
    EXPECT_FALSE(Shown(build->m_apButtonGroup[2]));
    for (bool immediately : {true, false}) {
        build->showBuildUI(true, immediately);
        Seconds(0.3f);
        EXPECT_TRUE(Shown(build->m_apButtonGroup[0]));
        EXPECT_TRUE(Shown(build->m_pWindow));
        EXPECT_FALSE(Shown(build->m_apButtonGroup[2]));
        EXPECT_TRUE(build->isAddHouseButtonHidden(2));
        build->showBuildUI(false, immediately);
        Seconds(0.3f);
        EXPECT_FALSE(Shown(build->m_apButtonGroup[0]));
        EXPECT_FALSE(Shown(build->m_pWindow));
    }
    EXPECT_TRUE(build->isRemoveHouseButtonHidden(0));  // its group is hidden, the button is not
    EXPECT_TRUE(Shown(build->m_apRemoveHouseButton[0]));
    EXPECT_TRUE(build->isRemoveHouseButtonHidden(5));
    EXPECT_TRUE(build->isAddHouseButtonHidden(-1));
    EXPECT_FLOAT_EQ(build->getAddHouseButtonPosition(3).x, 0);
    build->showBuildUI(true, true);
    EXPECT_FALSE(build->isRemoveHouseButtonHidden(1));

    Build* three = Screen();
    three->setInitData(Group(3, 0));
    three->showBuildUI(true, true);
    EXPECT_TRUE(Shown(three->m_apButtonGroup[2]));
    EXPECT_FLOAT_EQ(three->m_apButtonGroup[2]->alpha, 1.0f);
    // The tips' delayed shows hold their tips until their timers fire.
    AdvanceClock(3.5);
}

TEST_F(BuildScreen, GroupsAreCentredAndInsightWindowsStandOnTheirProjectedPoints) {
    Build* build = Screen();
    BuildInit init = Group(2, 2);
    init.m_aMarkerPos[0] = At(300.7f, 500.2f);
    init.m_aMarkerPos[1] = At(120.3f, 80.9f);
    init.m_aMarkerPos[2] = At(10, 10);
    init.m_aInsightPos[1] = At(400.4f, 600.4f);
    build->setInitData(init);
    const CGRect group = build->m_apButtonGroup[0]->frame;
    EXPECT_FLOAT_EQ(group.origin.x, 208);
    EXPECT_FLOAT_EQ(group.origin.y, 456);
    EXPECT_FLOAT_EQ(group.size.width, 184);
    EXPECT_FLOAT_EQ(build->m_apButtonGroup[1]->frame->origin.x, 120 - 92);
    // Slot 2 is not in use: it stays where the layout put it.
    EXPECT_FLOAT_EQ(build->m_apButtonGroup[2]->frame->origin.x, 21);
    EXPECT_FLOAT_EQ(build->m_apButtonGroup[2]->frame->origin.y, 687);
    const CGRect insight = build->m_apInsightWindow[1]->frame;
    EXPECT_FLOAT_EQ(insight.origin.x, 335.5f);
    EXPECT_FLOAT_EQ(insight.origin.y, 423);
    EXPECT_TRUE(Shown(build->m_apInsightWindow[1]));
    EXPECT_FALSE(Shown(build->m_apInsightWindow[2]));
    EXPECT_EQ(build->m_apInsightWindow[0]->getNumPlayers(), 3);
    EXPECT_EQ(build->nextPlayer(2), 0);
    EXPECT_EQ(build->nextPlayer(0), 1);
    // The add button right of the centre, the remove button left of it, 4 apart.
    EXPECT_FLOAT_EQ(build->m_apAddHouseButton[0]->frame->origin.x, 94);
    EXPECT_FLOAT_EQ(build->m_apRemoveHouseButton[0]->frame->origin.x, 29);
    // The right arrow's home mirrors the left one's.
    EXPECT_FLOAT_EQ(build->m_fRightArrowX, 768 - build->m_fLeftArrowX - 48);
}

// Odds windows of squares closer on screen than a window's width are shrunk together, their bottoms kept on their
// squares, so that none covers its neighbour's figures; apart they keep their size.
TEST_F(BuildScreen, OddsWindowsCloserThanTheirWidthShrinkToTheirPitch) {
    struct Case {
        const char* name;
        std::vector<CGPoint> points;
        float scale;
    } const cases[] = {
        {"apart", {{200, 600}, {400, 600}, {600, 600}}, 1.0f},
        {"a window's width apart", {{200, 600}, {331, 600}}, 1.0f},
        {"100 apart", {{100, 600}, {200, 600}, {300, 600}, {400, 600}}, 100.0f / 131},
        {"narrowest pair counts", {{100, 600}, {220, 600}, {300, 600}}, 80.0f / 131},
        {"too close: the smallest size", {{300, 600}, {330, 600}}, 0.6f},
        {"in two rows", {{300, 300}, {350, 600}}, 1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build* build = Screen();
        BuildInit init = Group(3, int(k.points.size()));
        for (size_t i = 0; i < k.points.size(); ++i) init.m_aInsightPos[i] = At(k.points[i].x, k.points[i].y);
        build->setInitData(init);
        for (size_t i = 0; i < k.points.size(); ++i) {
            UIView* window = build->m_apInsightWindow[i];
            const CGAffineTransform t = window->transform;
            EXPECT_NEAR(t.a, k.scale, 1e-3) << i;
            EXPECT_NEAR(t.d, k.scale, 1e-3) << i;
            // Drawn about the frame's centre, the transform's move scaled with it.
            const CGRect f = window->frame;
            const float cx = f.origin.x + f.size.width / 2, cy = f.origin.y + f.size.height / 2;
            EXPECT_NEAR(cy + t.d * (f.size.height / 2 + t.ty), k.points[i].y, 1.0f) << i;
            EXPECT_NEAR(cx + t.a * t.tx, k.points[i].x, 1.0f) << i;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(BuildScreen, InATableTopGameTheOrientationTurnsGroupsAndWindows) {
    services.m_tabletop = true;
    const float pi = 3.14159265f;
    struct Case {
        int orientation;
        float angle;   // none: NAN
        float tx, ty;  // of the insight windows, in units of their height
    };
    const Case cases[] = {{8, pi, 0, -1}, {1, -pi / 2, 0.5f, -0.5f}, {4, pi / 2, -0.5f, -0.5f}, {2, NAN, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        Build* build = Screen();
        manager->changeOrientation(c.orientation);
        build->setInitData(Group(3, 4));
        const CGAffineTransform g = build->m_apButtonGroup[2]->transform;
        const CGAffineTransform w = build->m_apInsightWindow[3]->transform;
        if (std::isnan(c.angle)) {
            EXPECT_FLOAT_EQ(g.a, 1);
            EXPECT_FLOAT_EQ(g.b, 0);
            EXPECT_FLOAT_EQ(w.a, 1);
            EXPECT_FLOAT_EQ(w.ty, 0);
            continue;
        }
        EXPECT_NEAR(g.a, std::cos(c.angle), 1e-6f);
        EXPECT_NEAR(g.b, std::sin(c.angle), 1e-6f);
        EXPECT_FLOAT_EQ(g.tx, 0);
        EXPECT_NEAR(w.a, std::cos(c.angle), 1e-6f);
        EXPECT_NEAR(w.b, std::sin(c.angle), 1e-6f);
        EXPECT_FLOAT_EQ(w.tx, c.tx * 177);
        EXPECT_FLOAT_EQ(w.ty, c.ty * 177);
    }
    manager->changeOrientation(2);
}

TEST_F(BuildScreen, TheArrowsSwingWhileTheScreenShowsAndStopOnceItIsHidden) {
    Build* build = Screen();
    const float home = build->m_fLeftArrowX;
    EXPECT_FLOAT_EQ(home, (768 - 48) * 0.05f);
    EXPECT_FLOAT_EQ(build->m_pLeftArrow->frame->origin.y, (1024 - 78) * 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(build->m_pLeftArrow->frame->origin.x, home + 15, 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(build->m_pLeftArrow->frame->origin.x, home, 0.5f);
    EXPECT_NEAR(build->m_pRightArrow->frame->origin.x, build->m_fRightArrowX, 0.5f);
    // Hidden: the inward half ends and no outward one follows.
    build->setVisible(false);
    Seconds(1.2f);
    const float stopped = build->m_pLeftArrow->frame->origin.x;
    EXPECT_NEAR(stopped, home + 15, 0.5f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(build->m_pLeftArrow->frame->origin.x, stopped);
}

// One touch beginning at (x, y) on the screen.
bool TouchAt(Build* build, float x, float y) {
    UITouch* touch = UITouch::_alloc_impl();
    touch->m_location = {int32_t(x), int32_t(y)};
    NSSet* set = NSSet::_alloc_impl();
    set->init();
    set->addObject(touch);
    touch->release();
    set->autorelease();
    UIEvent* event = UIEvent::_alloc_impl()->initWithTouches(set);
    event->autorelease();
    return build->touchesBegan(set, event);
}

TEST_F(BuildScreen, TheArrowsTurnTheViewAGroupEachWayUnlessChangesWait) {
    Build* build = Screen();
    build->setInitData(Group(3, 0));
    auto middle = [](UIView* v) {
        const CGRect f = v->frame;
        return CGPointMake(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
    };
    const CGPoint left = middle(build->m_pLeftArrow), right = middle(build->m_pRightArrow);
    EXPECT_TRUE(TouchAt(build, right.x, right.y));
    EXPECT_TRUE(TouchAt(build, left.x, left.y));
    EXPECT_TRUE(TouchAt(build, right.x, right.y));
    // The board's order runs leftwards across the screen: right is the view before.
    EXPECT_EQ(scene.steps, (std::vector<int>{-1, 1, -1}));
    // Between the arrows the touch is the board's.
    EXPECT_FALSE(TouchAt(build, 384, right.y));
    // While changes wait the arrows are out, and a press there is the board's too.
    build->updateBuildInfo(Stock(30, 12, true));
    Seconds(0.6f);
    EXPECT_FALSE(TouchAt(build, right.x, right.y));
    EXPECT_EQ(scene.steps.size(), 3u);
}

TEST_F(BuildScreen, TheFadesEndAsksTheScreenManagerToUnloadAndTheButtonsFollowTheBuildingsAnimation) {
    Build* build = Screen();
    Settle(build);
    build->enableImprovementsButtons(false);
    EXPECT_EQ(build->m_apAddHouseButton[2]->m_enabled, 0);
    EXPECT_FLOAT_EQ(build->m_apRemoveHouseButton[0]->alpha, 0.3f);
    build->enableImprovementsButtons(true);
    EXPECT_EQ(build->m_apAddHouseButton[2]->m_enabled, 1);
    EXPECT_FLOAT_EQ(build->m_apRemoveHouseButton[0]->alpha, 1.0f);
    build->hide();
    Settle(build);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10337});
    EXPECT_FALSE(build->isVisible());
    // Not visible: the buttons keep their last state.
    build->enableImprovementsButtons(false);
    EXPECT_EQ(build->m_apAddHouseButton[2]->m_enabled, 1);
    build->unloadViews();
    EXPECT_EQ(build->m_pHouseIcons, nullptr);
    EXPECT_EQ(build->m_pLeftArrow, nullptr);
}

// Managing left and entered again within the fade: the screen fades back in and keeps answering its bank
// lines, where an unload at the fade's end would leave the game waiting on a 10363 for ever. At rest the
// request changes nothing.
TEST_F(BuildScreen, AskedBackWhileFadingOutItShowsAgainInsteadOfAskingToBeUnloaded) {
    Build* build = Screen();
    Settle(build);
    build->showAgainAfterHide();
    build->hide();
    Settle(build);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10337});
    ui.Clear();
    build->show();
    Settle(build);
    // The bank-line window's own fade, begun just before, ends first: the screen still fades out, and a second
    // hide meanwhile starts no fade-out of its own (whose end hid the screen again once it was back).
    build->showBuildUI(true, true);
    build->showBuildUI(false, false);
    Frame();
    Frame();
    build->hide();
    for (int i = 0; i < 100 && !build->m_pWindow->hidden; ++i) Frame();
    ASSERT_TRUE(build->isHiding() && build->isVisible() && build->isAnimating());
    build->hide();
    build->showAgainAfterHide();
    for (int i = 0; i < 100 && build->isHiding(); ++i) Frame();
    Settle(build);
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(build->isVisible());
    game.Clear();
    build->updateBuildInfo(HouseInfo{});
    EXPECT_EQ(game.Ids(), std::vector<uint32_t>{10363});
    build->hide();
    Settle(build);
    EXPECT_EQ(ui.Ids(), std::vector<uint32_t>{10337});
}

TEST_F(BuildScreen, OutsideTableTopARotationCentresTheWindowAQuarterDownAndTableTopTurnsTheLayer) {
    SetScreen(1024, 768);
    Build* build = Screen();
    build->changeOrientation(3);
    const CGRect window = build->m_pWindow->frame;
    EXPECT_FLOAT_EQ(window.size.width, 570);
    EXPECT_FLOAT_EQ(window.origin.x, (1024 - 570) * 0.5f);
    EXPECT_FLOAT_EQ(window.origin.y, (768 - 358) * 0.25f);
    EXPECT_FLOAT_EQ(build->m_pBuildView->frame->size.width, 1024);
    manager->setFlags(manager->getFlags() | UIManager::FlagTabletop);
    build->changeOrientation(2);
    EXPECT_NEAR(static_cast<CGAffineTransform>(build->m_pBuildView->transform).a, -1, 1e-6f);
    build->changeOrientation(7);  // no orientation: left as it was
    EXPECT_NEAR(static_cast<CGAffineTransform>(build->m_pBuildView->transform).a, -1, 1e-6f);
    manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
}

#if QV_HAVE_GLM

glm::dmat4 GlmOf(const pellix::PxMatrix44& m) {
    glm::dmat4 g;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) g[c][r] = m(r, c);
    return g;
}

// The buttons float over the squares where the board is drawn: while another camera than the primary one draws
// the scene (the board's overview), they follow that one.
TEST_F(BuildScreen, GroupsFollowTheCameraTheSceneIsDrawnThroughNotThePrimaryOne) {
    pellix::PxCamera overview;
    overview.setLocalPosition(pellix::PxVector3(6, 12, 6));
    overview.setTarget(pellix::PxVector3(0, 0, 0));
    overview.update(0, pellix::PxGraphObject::UPDATE_ALL);
    scene.drawn = &overview;
    BuildInit init;
    init.m_pScene = &scene;
    init.m_iPropertyCount = 3;
    init.m_aMarkerPos[0] = pellix::PxVector3(-1, 0, 1);
    init.m_aMarkerPos[1] = pellix::PxVector3(0.5f, 0, -1);
    init.m_aMarkerPos[2] = pellix::PxVector3(1.5f, 0, 0.5f);
    Build* build = Screen();
    build->setInitData(init);
    for (int i = 0; i < 3; ++i) {
        float x = 0, y = 0, px = 0, py = 0;
        overview.getPointOnScreenFromPosition(init.m_aMarkerPos[i], x, y);
        camera.getCamera()->getPointOnScreenFromPosition(init.m_aMarkerPos[i], px, py);
        const CGRect f = build->m_apButtonGroup[i]->frame;
        EXPECT_FLOAT_EQ(f.origin.x, std::trunc(x) - f.size.width / 2) << i;
        EXPECT_FLOAT_EQ(f.origin.y, std::trunc(y) - f.size.height / 2) << i;
        // The primary camera would have put them elsewhere.
        EXPECT_GT(std::fabs(px - x) + std::fabs(py - y), 10) << i;
    }
}

// A pair the camera puts under the window's dock goes down to just below it, and pairs over each other are moved
// apart in their order: they hid the dock's captions and each other.
TEST_F(BuildScreen, PairsKeepClearOfTheWindowsDockAndOfEachOther) {
    Build* build = Screen();
    build->showBuildUI(true, true);
    BuildInit init;
    init.m_pScene = &scene;
    init.m_iPropertyCount = 3;
    build->setInitData(init);  // the window where the screen puts it
    const CGRect window = build->m_pWindow->frame;
    const float dockBottom = window.origin.y + Build::kWindowDockBottom;
    init.m_aMarkerPos[0] = At(window.origin.x + 100, dockBottom - 10);
    init.m_aMarkerPos[1] = At(300, 800);
    init.m_aMarkerPos[2] = At(340, 800);
    build->setInitData(init);
    const CGRect a = build->m_apButtonGroup[0]->frame, b = build->m_apButtonGroup[1]->frame,
                 c = build->m_apButtonGroup[2]->frame;
    float ax = 0, ay = 0;
    camera.getCamera()->getPointOnScreenFromPosition(init.m_aMarkerPos[0], ax, ay);
    EXPECT_FLOAT_EQ(a.origin.y, dockBottom + 4);
    EXPECT_FLOAT_EQ(a.origin.x, std::trunc(ax) - a.size.width / 2);
    // The buttons' edges, not the pairs' wider frames, keep 4 apart.
    auto leftEdge = [build](int i) {
        return CGRect(build->m_apButtonGroup[i]->frame).origin.x +
               CGRect(build->m_apRemoveHouseButton[i]->frame).origin.x;
    };
    auto rightEdge = [build](int i) {
        const CGRect add = build->m_apAddHouseButton[i]->frame;
        return CGRect(build->m_apButtonGroup[i]->frame).origin.x + add.origin.x + add.size.width;
    };
    EXPECT_FLOAT_EQ(b.origin.x, 300 - b.size.width / 2);  // where the camera puts it
    EXPECT_FLOAT_EQ(leftEdge(2), rightEdge(1) + 4);
    EXPECT_FLOAT_EQ(c.origin.y, b.origin.y);
    // Squares seen close up, 140 apart: the frames (184 wide) meet, the buttons do not, and each pair stays over
    // its square.
    init.m_aMarkerPos[1] = At(300, 800);
    init.m_aMarkerPos[2] = At(440, 800);
    build->setInitData(init);
    EXPECT_FLOAT_EQ(build->m_apButtonGroup[1]->frame->origin.x, 300 - b.size.width / 2);
    EXPECT_FLOAT_EQ(build->m_apButtonGroup[2]->frame->origin.x, 440 - c.size.width / 2);
    // Pushed past the screen's right edge, the row goes back left as far as it went over.
    init.m_aMarkerPos[1] = At(600, 800);
    init.m_aMarkerPos[2] = At(640, 800);
    build->setInitData(init);
    EXPECT_FLOAT_EQ(rightEdge(2), 768);
    EXPECT_FLOAT_EQ(leftEdge(2), rightEdge(1) + 4);
}

// The tip goes below the + and - pairs it would hide, by what they show: a pair's frame reaches 30 below its
// buttons, and kept below the frames, on a display 600 high the tip lay over the top of the HUD's dock (87 high at
// the bottom edge). Clear of a pair's buttons it stays; over none it stays where it was.
TEST_F(BuildScreen, TheTipGoesJustBelowThePairsButtonsAndAboveTheHudsDock) {
    Build* build = Screen();
    BuildInit init = Group(3, 0);
    build->setInitData(init);
    const CGRect w = build->m_pWindow->frame;
    build->m_pWindow->frame = CGRectMake(w.origin.x, 60.5f, w.size.width, w.size.height);  // as at 1024x600
    const float half = CGRect(build->m_pTipPopup->frame).size.height / 2;
    const float buttons =
        float(build->m_apAddHouseButton[0]->frame->origin.y + build->m_apAddHouseButton[0]->frame->size.height);
    const float pairs[] = {634, 378, 248};
    for (int g = 0; g < 3; ++g) {
        const CGRect f = build->m_apButtonGroup[g]->frame;
        build->m_apButtonGroup[g]->frame = CGRectMake(pairs[g], 350.5f, f.size.width, f.size.height);
    }
    const CGPoint at = build->tipCentre(1024, 600);
    EXPECT_FLOAT_EQ(at.y - half, 350.5f + buttons + 4);
    EXPECT_LE(at.y + half, 600 - 87);
    // Pairs well below the tip's place leave it there.
    for (int g = 0; g < 3; ++g) {
        const CGRect f = build->m_apButtonGroup[g]->frame;
        build->m_apButtonGroup[g]->frame = CGRectMake(f.origin.x, 500, f.size.width, f.size.height);
    }
    EXPECT_FLOAT_EQ(build->tipCentre(1024, 600).y, 60.5f + Build::kWindowDockBottom + 8 + half);
}

// In a game the group comes while the window is hidden (the screen comes up without it, the arrows hide it between
// groups) and the window shows after: the pairs placed then kept to their squares, over the dock's captions.
TEST_F(BuildScreen, PairsPlacedWhileTheWindowIsHiddenKeepClearOfTheDockOnceItShows) {
    Build* build = Screen();
    const CGRect window = build->m_pWindow->frame;
    const float dockBottom = window.origin.y + Build::kWindowDockBottom;
    for (const bool immediately : {true, false}) {
        SCOPED_TRACE(immediately ? "shown at once" : "faded in");
        build->showBuildUI(false, true);
        BuildInit init;
        init.m_pScene = &scene;
        init.m_iPropertyCount = 3;
        for (int i = 0; i < 3; ++i) init.m_aMarkerPos[i] = At(window.origin.x + 100 + 190 * float(i), dockBottom - 30);
        build->setInitData(init);
        EXPECT_LT(CGRect(build->m_apButtonGroup[0]->frame).origin.y, dockBottom);  // over the dock while it is away
        build->showBuildUI(true, immediately);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(CGRect(build->m_apButtonGroup[i]->frame).origin.y, dockBottom + 4);
    }
}

// The group often comes at the start of the camera's way to it: placed then, the buttons and the odds windows stood
// where the squares were seen from the start (the windows of a group at the board's middle, one over the other).
// Each frame they move on with the camera the board is drawn through; a window hidden stays hidden.
TEST_F(BuildScreen, ButtonsAndWindowsMoveWithTheCameraTheBoardIsDrawnThrough) {
    pellix::PxCamera moving;
    moving.setLocalPosition(pellix::PxVector3(6, 12, 6));
    moving.setTarget(pellix::PxVector3(0, 0, 0));
    moving.update(0, pellix::PxGraphObject::UPDATE_ALL);
    scene.drawn = &moving;
    BuildInit init;
    init.m_pScene = &scene;
    init.m_iPropertyCount = 2;
    init.m_iInsightCount = 2;
    init.m_aMarkerPos[0] = init.m_aInsightPos[0] = pellix::PxVector3(-1, 0, 1);
    init.m_aMarkerPos[1] = init.m_aInsightPos[1] = pellix::PxVector3(1.5f, 0, 0.5f);
    Build* build = Screen();
    build->setVisible(true);
    build->setInitData(init);
    // One window hidden meanwhile.
    build->m_apInsightWindow[1]->hidden = 1;
    moving.setLocalPosition(pellix::PxVector3(-4, 10, 8));
    moving.update(0, pellix::PxGraphObject::UPDATE_ALL);
    build->followCamera();
    for (int i = 0; i < 2; ++i) {
        float x = 0, y = 0;
        moving.getPointOnScreenFromPosition(init.m_aMarkerPos[i], x, y);
        const CGRect group = build->m_apButtonGroup[i]->frame, window = build->m_apInsightWindow[i]->frame;
        EXPECT_FLOAT_EQ(group.origin.x, std::trunc(x) - group.size.width / 2) << i;
        EXPECT_FLOAT_EQ(group.origin.y, std::trunc(y) - group.size.height / 2) << i;
        EXPECT_FLOAT_EQ(window.origin.x, std::trunc(x) - window.size.width / 2) << i;
        EXPECT_FLOAT_EQ(window.origin.y, std::trunc(y) - window.size.height) << i;
        EXPECT_EQ(Shown(build->m_apInsightWindow[i]), i == 0) << i;
    }
}

// 1,000 seeded cameras, each with three property markers and four insight markers in front of it, half of them
// in table-top mode (the camera's post-orientation applied, a quarter turn; a camera that ignores the device's
// orientation maps over the screen as it stands, the others over the native one turned by the orientation): the
// groups' and windows' origins equal the rule applied to glm::project's points (glm::lookAt and glm::frustum from
// the camera's inputs, y from the top). Points whose truncation a rounding difference could flip are left out.
TEST_F(BuildScreen, PlacementEqualsTheRuleOnGlmsProjectionOfRandomCamerasAndMarkers) {
    std::mt19937 rng(76);
    std::uniform_real_distribution<float> unit(-1, 1), fovs(0.25f, 0.6f), nears(0.5f, 3);
    const double sw = pellix::PxDeviceInfo::getNativeScreenWidth(), sh = pellix::PxDeviceInfo::getNativeScreenHeight();
    int mismatches = 0, compared = 0, skipped = 0;
    for (int n = 0; n < 1000; ++n) {
        const bool tabletop = n % 2 == 1;
        manager->setFlags(tabletop ? manager->getFlags() | UIManager::FlagTabletop
                                   : manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
        pellix::PxCameraController controller;
        pellix::PxCamera* cam = controller.getCamera();
        const pellix::PxVector3 eye(20 * unit(rng), 20 + 10 * unit(rng), 20 * unit(rng));
        const pellix::PxVector3 target(5 * unit(rng), 0, 5 * unit(rng));
        cam->setProjectionParams(fovs(rng), nears(rng), 500);
        if (tabletop) {
            cam->setIgnoresOrientationChanges(true);
            cam->setPostOrientation(3.14159265f / 2);
        }
        cam->setLocalPosition(eye);
        cam->setTarget(target);
        cam->update(0, pellix::PxGraphObject::UPDATE_ALL);
        CameraScene cameraScene;
        cameraScene.controller = &controller;

        BuildInit init;
        init.m_pScene = &cameraScene;
        init.m_iPropertyCount = 3;
        init.m_iInsightCount = 4;
        for (auto& p : init.m_aMarkerPos) p = pellix::PxVector3(target.x + 4 * unit(rng), 0, target.z + 4 * unit(rng));
        for (auto& p : init.m_aInsightPos) p = pellix::PxVector3(target.x + 4 * unit(rng), 0, target.z + 4 * unit(rng));
        Build* build = Make<Build>("xibBuild", "xibBuildL", 21);
        build->m_pWindow->hidden = 1;  // no dock for the pairs to keep clear of
        build->setInitData(init);

        const glm::dvec3 ge(eye.x, eye.y, eye.z), gt(target.x, target.y, target.z);
        const pellix::PxVector3& up = cam->getUp();
        const glm::dmat4 view = glm::lookAt(ge, gt, glm::dvec3(up.x, up.y, up.z));
        const double nh = cam->getNearPlaneDist() * std::tan(double(cam->getFOV()));
        const double nw = nh * cam->getAspect();
        const glm::dmat4 proj = glm::frustum(-nw, nw, -nh, nh, double(cam->getNearPlaneDist()), 500.0);
        const glm::dmat4 shown = tabletop ? GlmOf(cam->getPostOrientation()) * view : view;
        const double w = tabletop ? pellix::PxDeviceInfo::getScreenWidth() : sw;
        const double h = tabletop ? pellix::PxDeviceInfo::getScreenHeight() : sh;
        auto ruled = [&](const pellix::PxVector3& p, UIView* v) {
            const glm::dvec3 win = glm::project(glm::dvec3(p.x, p.y, p.z), shown, proj, glm::dvec4(0, 0, w, h));
            const CGRect f = v->frame;
            return CGRectMake(float(std::trunc(win.x) - f.size.width / 2),
                              float(std::trunc(h - win.y) - f.size.height / 2), f.size.width, f.size.height);
        };
        // Pairs the rule puts over each other are moved apart (a test of its own): such a camera's are left out.
        auto apart = [&](int i) {
            const CGRect a = ruled(init.m_aMarkerPos[i], build->m_apButtonGroup[i]);
            for (int k = 0; k < Build::kSlots; ++k) {
                const CGRect b = ruled(init.m_aMarkerPos[k], build->m_apButtonGroup[k]);
                if (k != i && a.origin.x < b.origin.x + b.size.width + 4 &&
                    b.origin.x < a.origin.x + a.size.width + 4 && a.origin.y < b.origin.y + b.size.height &&
                    b.origin.y < a.origin.y + a.size.height)
                    return false;
            }
            return true;
        };
        auto expect = [&](const pellix::PxVector3& p, UIView* v, bool bottom) {
            const glm::dvec3 win = glm::project(glm::dvec3(p.x, p.y, p.z), shown, proj, glm::dvec4(0, 0, w, h));
            const double x = win.x, y = h - win.y;
            const double fx = x - std::floor(x), fy = y - std::floor(y);
            if (fx < 1e-3 || fx > 1 - 1e-3 || fy < 1e-3 || fy > 1 - 1e-3) {
                ++skipped;
                return;
            }
            const CGRect f = v->frame;
            const double ox = std::trunc(x) - f.size.width / 2;
            const double oy = std::trunc(y) - (bottom ? f.size.height : f.size.height / 2);
            ++compared;
            if (std::fabs(f.origin.x - ox) > 1e-3 || std::fabs(f.origin.y - oy) > 1e-3) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "camera " << n << ": (" << f.origin.x << ", " << f.origin.y << ") for (" << ox
                                  << ", " << oy << ")";
            }
        };
        const bool allApart = apart(0) && apart(1) && apart(2);
        for (int i = 0; i < Build::kSlots; ++i)
            if (tabletop || allApart) expect(init.m_aMarkerPos[i], build->m_apButtonGroup[i], false);
        for (int i = 0; i < Build::kInsightWindows; ++i)
            expect(init.m_aInsightPos[i], build->m_apInsightWindow[i], true);
        // One screen at a time: each camera's is given back before the next.
        m_made.pop_back();
        build->release();
    }
    manager->setFlags(manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
    std::printf("1000 cameras, %d origins compared (%d near a whole pixel left out), mismatches %d\n", compared,
                skipped, mismatches);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(compared, 5000);
}

#endif

}  // namespace
