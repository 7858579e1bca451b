// The real board and scene layer under a game controller, without GL: square geometry and picking, lanes,
// touch routing, camera slots and the board's lifecycle over a catalogue without board files.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "board/ManageCamera.h"
#include "board/SceneManager.h"
#include "board/headless/HeadlessToken.h"
#include "content/models/CameraFlights.h"
#include "content/models/Keyframes.h"
#include "content/models/ModelWriter.h"
#include "content/models/Shapes.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxAnimatedCamera.h"
#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxCameraTransition.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/GameController.h"
#include "game/rules/RulePackHeader.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "services/util/PresentationUtils.h"
#include "services/util/Utils.h"
#include "tests/board/ControllerStandIn.h"
#include "tests/game/controller/GameControllerProbe.h"
#include "tests/support/TempFolder.h"
#include "tests/uikit/foundation/PrefsTestDir.h"
#include "tools/common/LandscapeScreen.h"

using namespace pellix;

namespace {

// A controller over the default rules with the real board and scene layer; the scene holds a camera above the
// board looking at its middle, on a 1024 x 601 landscape screen (an odd height, so that the middle row's ray is
// exactly level with a level camera).
class BoardFixture : public PrefsTestDir {
protected:
    void SetUp() override {
        PrefsTestDir::SetUp();
        screen.Install();
        resetProcess();
        PxUtil::seedRandom(7);
        graph.init();
        aim(PxVector3(0, 90, 30));
        graph.setCamera(&camera);
        layer = std::make_unique<SceneManager>(&graph);
        c = std::make_unique<GameController>();
        ui = HeadlessScreenManager::instantiate(nullptr, c.get());
        content = ContentManager::getInstance();
        ui->setContentManager(content);
        namespace rules = Quorvane::Content::Rules;
        pack = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
        RulePackHeader header;
        std::string error;
        ASSERT_TRUE(header.read(pack.data(), pack.size(), error)) << error;
        ASSERT_TRUE(c->getNetGame()->loadRuleSet(header.version,
                                                 reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                                                 pack.size() - header.ruleSetOffset));
        c->setPersistenceEnabled(false);
        c->init({ui, &board, layer.get(), content, &utils});
        layer->setController(c.get());
    }
    void TearDown() override {
        c.reset();
        board.shutdown();  // the board lets go of the layer before the layer goes
        layer.reset();
        resetProcess();
        PrefsTestDir::TearDown();
    }
    static void resetProcess() {
        GameController::resetForTests();
        HeadlessScreenManager::resetForTests();
        ContentManager::destroy();
        Utils::resetForTests();
    }

    void setUpGame(int players) {
        PlayerSelectData seats[4];
        for (int k = 0; k < 4; ++k) {
            seats[k].m_bActive = k < players;
            seats[k].m_bHuman = k == 0;
            seats[k].m_iToken = seats[k].m_iTokenActual = 100 + k;
        }
        c->commitPlayerSelect(seats, 0, false);
        c->setState(StateStartNewGame);
        c->startGame();
    }
    // Puts the test camera at the point looking at the board's middle; the node's frame is the view's (forward
    // its z axis, up its y axis), as the cameras of model files have it.
    void aim(const PxVector3& eye) {
        PxCamera* cam = camera.getCamera();
        PxVector3 forward(-eye.x, -eye.y, -eye.z);
        forward.normalize();
        PxVector3 up(0, 1, 0);
        up.addScaled(forward, -PxVector3::dotProduct(up, forward));
        if (up.length() < 1e-4f) up.set(0, 0, -1);
        up.normalize();
        cam->setScreenOrientation(OrientationLandscape);  // the camera was made before the screen was measured
        cam->setLocalPosition(eye);
        cam->setLocalRotation(PxMatrix44(up, forward));
        cam->setUp(up);
        cam->setTarget(0, 0, 0);
        camera.update(0);
    }
    // The screen point of a board point.
    void screenOf(float x, float z, int32_t& sx, int32_t& sy) {
        float fx = 0, fy = 0;
        camera.getRenderCamera()->getPointOnScreenFromPosition(PxVector3(x, 0, z), fx, fy);
        sx = static_cast<int32_t>(std::lround(fx));
        sy = static_cast<int32_t>(std::lround(fy));
    }

    Quorvane::Tools::LandscapeScreen screen{1024, 601};
    PxSceneGraph graph;
    PxCameraController camera;
    PresentationUtils utils;
    BoardManager board;
    std::unique_ptr<SceneManager> layer;
    std::unique_ptr<GameController> c;
    HeadlessScreenManager* ui = nullptr;
    ContentManager* content = nullptr;
    std::vector<uint8_t> pack;
};

TEST_F(BoardFixture, AComputersRollInAHostedGameIsThrownByThePhysicsDice) {
    NetGame& g = *c->getNetGame();
    g.setNetGame(true);
    g.setServer(true);
    PlayerSelectData seats[4];
    for (int k = 0; k < 4; ++k) {
        seats[k].m_bActive = k < 2;
        seats[k].m_bHuman = 0;
        seats[k].m_iToken = seats[k].m_iTokenActual = 100 + k;
    }
    c->commitPlayerSelect(seats, 0, false);
    c->setState(StateStartNewGame);
    c->startGame();
    ASSERT_TRUE(g.isNetGame());
    ASSERT_FALSE(g.getCurrentPlayer()->isHuman());
    const DiceStats* stats = g.getCurrentDiceStats();
    const uint32_t before = stats->getTotalRolls(DiceStats::DiceTypeComputer);
    GameControllerProbe::doAIAction(*c, ActionRoll, 0);
    // No faces from the generator: the roll waits for the dice to come to rest.
    EXPECT_EQ(c->getState(), StateRollDice);
    EXPECT_EQ(stats->getTotalRolls(DiceStats::DiceTypeComputer), before);
    EXPECT_TRUE(board.isAnimating());
    float seconds = 0;
    while (board.getPhysicsRolls() == 0 && seconds < 10) {
        board.update(1.0f / 60);
        seconds += 1.0f / 60;
    }
    ASSERT_EQ(board.getPhysicsRolls(), 1u);
    EXPECT_GT(seconds, 1.0f);  // thrown, tumbling and a second at rest
    EXPECT_EQ(stats->getTotalRolls(DiceStats::DiceTypeComputer), before + 1);
    EXPECT_GE(g.getDie1(), 1);
    EXPECT_LE(g.getDie1(), 6);
}

TEST(BoardSquares, CentresAndSizesFollowTheCornersAndTheSideWidth) {
    struct Case {
        short square;
        float cx, cz, width, depth;
    };
    const Case cases[] = {
        {0, 21.5f, 21.5f, 6.667f, 6.667f},      {1, 16.13875f, 21.5f, 4.0929f, 6.667f},
        {5, -0.23285f, 21.5f, 4.0929f, 6.667f}, {9, -16.60445f, 21.5f, 4.0929f, 6.667f},
        {10, -21.5f, 21.5f, 6.667f, 6.667f},    {11, -21.5f, 16.13875f, 6.667f, 4.0929f},
        {20, -21.5f, -21.5f, 6.667f, 6.667f},   {21, -16.13875f, -21.5f, 4.0929f, 6.667f},
        {30, 21.5f, -21.5f, 6.667f, 6.667f},    {39, 21.5f, 16.60445f, 6.667f, 4.0929f},
    };
    for (const Case& k : cases) {
        PxRectF r;
        BoardManager::computeTileRect(k.square, r);
        EXPECT_NEAR(r.x + r.width / 2, k.cx, 1e-4) << k.square;
        EXPECT_NEAR(r.y + r.height / 2, k.cz, 1e-4) << k.square;
        EXPECT_NEAR(r.width, k.width, 1e-5) << k.square;
        EXPECT_NEAR(r.height, k.depth, 1e-5) << k.square;
    }
}

TEST(BoardSquares, BoardPointsPickSquares) {
    BoardManager b;
    float x = 0, z = 0;
    b.getSquareCoords(5, x, z);
    EXPECT_EQ(b.getTileAt(x, z), 5);
    // 0.2 outside the outer edge still picks the square; 0.25 outside does not.
    EXPECT_EQ(b.getTileAt(x, 21.5f + 3.3335f + 0.2f), 5);
    EXPECT_EQ(b.getTileAt(x, 21.5f + 3.3335f + 0.25f), -1);
    // On the shared edge of squares 5 and 6 the lower index wins.
    EXPECT_EQ(b.getTileAt(x - 4.0929f / 2, z), 5);
    EXPECT_EQ(b.getTileAt(0, 0), -1);

    // The nearest centre, strictly within the distance; a board without a game has no rules that would tell it
    // which squares are no properties.
    for (short square : {1, 0, 12, 39}) {
        b.getSquareCoords(square, x, z);
        EXPECT_EQ(b.getNearestTile(x, z, false, 7.0f), square);
        EXPECT_EQ(b.getNearestTile(x, z, true, 7.0f), square);
    }
    EXPECT_EQ(b.getNearestTile(0, 0, false, 7.0f), -1);
    b.getSquareCoords(3, x, z);
    EXPECT_EQ(b.getNearestTile(x, z, false, 0.0f), -1);  // strictly below the distance
}

TEST_F(BoardFixture, LanesSpreadThePlayersAcrossEachSquare) {
    // Offsets from the centre towards the outer edge, players 0 to n - 1.
    const std::vector<std::vector<float>> offsets = {
        {2.22233f}, {0.0f, 2.22233f}, {-0.74078f, 0.74078f, 2.22233f}, {-1.11117f, 0.0f, 1.11117f, 2.22233f}};
    for (int n = 1; n <= 4; ++n) {
        c->getNetGame()->setNumberOfPlayers(static_cast<int16_t>(n));
        for (short p = 0; p < n; ++p) {
            // One square per side: the outer edge is +z, -x, -z and +x.
            struct Side {
                short square;
                float dx, dz;
            };
            for (const Side& s : {Side{3, 0, 1}, Side{13, -1, 0}, Side{23, 0, -1}, Side{33, 1, 0}}) {
                float cx = 0, cz = 0, x = 99, z = 99;
                board.getSquareCoords(s.square, cx, cz);
                board.getLaneCoords(p, s.square, x, z);
                const float off = offsets[n - 1][p];
                EXPECT_NEAR(x, cx + s.dx * off, 1e-4) << n << " players, player " << p << ", square " << s.square;
                EXPECT_NEAR(z, cz + s.dz * off, 1e-4) << n << " players, player " << p << ", square " << s.square;
            }
        }
    }
}

TEST_F(BoardFixture, ScreenPickersFollowTheSceneCamera) {
    float x = 0, z = 0;
    int32_t sx = 0, sy = 0;
    for (short square : {1, 12, 25, 39}) {
        board.getSquareCoords(square, x, z);
        screenOf(x, z, sx, sy);
        EXPECT_EQ(board.getPropertyAt(sx, sy), square);
        EXPECT_EQ(board.getNearestProperty(sx, sy, false, 7.0f), square);
    }
    // A ray parallel to the board meets it nowhere.
    aim(PxVector3(0, 0, 60));
    EXPECT_EQ(board.getPropertyAt(200, 300), -1);
    EXPECT_EQ(board.getNearestProperty(200, 300, false, 1000.0f), -1);
}

// With its game's rules, properties only skips the corners, cards, taxes and utilities even on a direct hit.
TEST_F(BoardFixture, TheNearestPropertySkipsTheSquaresTheRulesGiveNoPropertyGroup) {
    float x = 0, z = 0;
    for (short square : {1, 5, 39}) {
        board.getSquareCoords(square, x, z);
        EXPECT_EQ(board.getNearestTile(x, z, true, 7.0f), square);
    }
    for (short skipped : {0, 2, 4, 7, 10, 12, 17, 20, 22, 28, 30, 33, 36, 38}) {
        board.getSquareCoords(skipped, x, z);
        const short found = board.getNearestTile(x, z, true, 7.0f);
        EXPECT_NE(found, skipped);
        EXPECT_GE(found, 0) << skipped;  // a neighbouring property instead
        EXPECT_EQ(board.getNearestTile(x, z, false, 7.0f), skipped);
    }
}

TEST_F(BoardFixture, TouchUpsBecomeSquareTapsOnlyWhileTheControllerTakesThem) {
    setUpGame(2);
    layer->setVisible(true);
    // The layer's controller answers whether taps count as a case sets it and writes down the taps.
    qv_test::ControllerStandIn standIn(*c->getGame());
    layer->setController(&standIn);
    float x = 0, z = 0;
    int32_t onSquare[2], farAway[2];
    board.getSquareCoords(6, x, z);
    screenOf(x, z, onSquare[0], onSquare[1]);
    screenOf(0, 0, farAway[0], farAway[1]);  // the board's middle: more than 7 units from every centre
    struct Case {
        bool counts;  // the controller takes square taps
        const int32_t* at;
        int32_t gesture;
        int16_t tapped;  // -1: the layer does not take the touch
    };
    const Case cases[] = {
        {true, onSquare, 0, 6}, {true, onSquare, 1, 6},   {true, onSquare, 2, -1},
        {true, farAway, 0, -1}, {false, onSquare, 0, -1}, {false, onSquare, 1, -1},
    };
    for (const Case& k : cases) {
        standIn.squareTaps = k.counts;
        standIn.taps.clear();
        PxTouchArgs touch;
        touch.x = touch.prevX = k.at[0];
        touch.y = touch.prevY = k.at[1];
        touch.gesture = k.gesture;
        int32_t id = -1;
        EXPECT_EQ(layer->touchEnded(id, touch), k.tapped >= 0) << k.counts << " gesture " << k.gesture;
        EXPECT_EQ(standIn.taps, k.tapped >= 0 ? std::vector<int16_t>{k.tapped} : std::vector<int16_t>{})
            << k.counts << " gesture " << k.gesture;
        EXPECT_EQ(id, -1);  // a tap travels as the square, never as a touch result
    }
    // An invisible layer takes nothing.
    standIn.squareTaps = true;
    standIn.taps.clear();
    layer->setVisible(false);
    PxTouchArgs touch;
    touch.x = onSquare[0];
    touch.y = onSquare[1];
    int32_t id = -1;
    EXPECT_FALSE(layer->touchEnded(id, touch));
    EXPECT_TRUE(standIn.taps.empty());
    layer->setController(c.get());
}

TEST_F(BoardFixture, ManageDragDeltasFollowTheOrientationInTableTopMode) {
    PxTouchArgs touch;
    touch.prevX = 100, touch.x = 130;  // +30 in x
    touch.prevY = 200, touch.y = 190;  // -10 in y
    struct Case {
        bool tabletop;
        ScreenOrientation orientation;
        float expected;
    };
    const Case cases[] = {
        {false, OrientationLandscape, 0.03f}, {false, OrientationPortraitUpsideDown, 0.03f},
        {true, OrientationPortrait, 0.03f},   {true, OrientationPortraitUpsideDown, -0.03f},
        {true, OrientationLandscape, -0.01f}, {true, OrientationLandscapeReversed, 0.01f},
    };
    for (const Case& k : cases) {
        c->getNetGame()->setTabletopMode(k.tabletop ? 1 : 0);
        PxDeviceInfo::setOrientation(k.orientation);
        EXPECT_NEAR(layer->calcManageDiff(0.001f, touch), k.expected, 1e-6) << k.tabletop << " " << k.orientation;
    }
}

TEST_F(BoardFixture, RefusedCameraChangesAreKeptAsTheBackup) {
    PxCameraController first, second;
    layer->setPrimaryCamera(&first, false, 0, nullptr, nullptr);
    EXPECT_EQ(graph.getCamera(), &first);
    Utils::setNetworkOverriding(true);
    Utils::setOverrideCallIsValid(false);
    layer->setPrimaryCamera(&second, false, 0, nullptr, nullptr);
    layer->setPrimaryCamera(&camera, false, 0, nullptr, nullptr);
    EXPECT_EQ(graph.getCamera(), &first);  // unchanged; only the last request is remembered
    EXPECT_EQ(layer->getBackupCamera(), &camera);
    Utils::setOverrideCallIsValid(true);  // a validated call goes through
    layer->setPrimaryCamera(&second, false, 0, nullptr, nullptr);
    EXPECT_EQ(graph.getCamera(), &second);
    Utils::setNetworkOverriding(false);
    layer->restoreCameraFromBackup(false, 0.5f);
    EXPECT_EQ(graph.getCamera(), &camera);
    EXPECT_EQ(layer->getBackupCamera(), nullptr);
    layer->restoreCameraFromBackup(false, 0.5f);  // nothing held: nothing happens
    EXPECT_EQ(graph.getCamera(), &camera);
    // A camera about to be deleted leaves every slot that holds it.
    layer->backupCamera();
    layer->forgetCamera(&camera);
    EXPECT_EQ(graph.getCamera(), nullptr);
    EXPECT_EQ(layer->getPrimaryCamera(), nullptr);
    EXPECT_EQ(layer->getBackupCamera(), nullptr);
}

TEST_F(BoardFixture, LifecycleWithoutBoardFiles) {
    // endGame before any start does nothing.
    board.endGame();
    EXPECT_FALSE(board.hasBoardStarted());
    EXPECT_FALSE(layer->isVisible());

    setUpGame(2);
    ASSERT_TRUE(board.hasBoardStarted());
    EXPECT_TRUE(layer->isVisible());
    ASSERT_NE(board.getToken(0), nullptr);
    ASSERT_NE(board.getToken(1), nullptr);
    EXPECT_EQ(board.getToken(2), nullptr);
    // Starting again rebuilds the tokens and hands them to the players.
    board.startGame();
    EXPECT_TRUE(board.hasBoardStarted());
    EXPECT_NE(board.getToken(1), nullptr);
    EXPECT_EQ(c->getNetGame()->getPlayer(0)->getToken(), board.getToken(0));
    // A resumed game shows no token of a player out of it.
    c->getNetGame()->getPlayer(1)->m_eliminatedFromGame = 1;
    board.startGame();
    auto* out = dynamic_cast<HeadlessToken*>(board.getToken(1));
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->isVisible());
    // Ending the game stops every camera on its way, also those the scene is not showing.
    layer->setPrimaryCamera(&board.getTokenFollowCamera(), true, 0.5f, PxCameraTransition::transitionAngle, nullptr);
    layer->setPrimaryCamera(&board.getLookAtCamera(), true, 0.5f, PxCameraTransition::transitionAngle, nullptr);
    ASSERT_TRUE(board.getTokenFollowCamera().isTransitioning() || board.getLookAtCamera().isTransitioning());
    board.endGame();
    EXPECT_FALSE(board.getTokenFollowCamera().isTransitioning());
    EXPECT_FALSE(board.getLookAtCamera().isTransitioning());
    EXPECT_FALSE(board.hasBoardStarted());
    EXPECT_FALSE(layer->isVisible());
    board.endGame();  // twice: nothing more
    EXPECT_FALSE(board.hasBoardStarted());
}

TEST_F(BoardFixture, AnEnvironmentTheCatalogueLacksMeansNoLevel) {
    c->getNetGame()->setCurrentLevel(0x7EADBEEF);
    std::vector<std::string> asked;
    board.setAssetRecorder([&](BoardManager::AssetKind, const char* path, bool) { asked.push_back(path); });
    setUpGame(2);
    EXPECT_TRUE(board.hasBoardStarted());
    EXPECT_FALSE(board.hasLevel());
    for (const std::string& path : asked) EXPECT_EQ(path.find("cubemap"), std::string::npos) << path;
}

TEST(BoardRuleSet, TheBoardBlockNeedsTwentyBytes) {
    BoardManager b;
    const float values[5] = {1.5f, -2, 3, 4, 0.25f};
    char bytes[20];
    std::memcpy(bytes, values, sizeof bytes);
    EXPECT_EQ(b.loadRuleSet(1, bytes, 19), 0u);
    EXPECT_EQ(b.getRuleSetParameter(0), 0.0f);  // nothing stored from a short block
    EXPECT_EQ(b.loadRuleSet(1, nullptr, 20), 0u);
    EXPECT_EQ(b.loadRuleSet(1, bytes, 20), 20u);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(b.getRuleSetParameter(k), values[k]);
}

}  // namespace

namespace {

TEST(BoardCameras, AModelCameraIsTurnedToTheGameAxesAndAimedByItsHeight) {
    PxGraphObject root;
    auto* camera = new PxCamera();
    camera->setName("CameraOverhead");
    camera->setLocalPosition(3, 10, 4);  // identity rotation: the model camera looks along its +z
    root.addChild(camera);
    EXPECT_EQ(BoardManager::addCameraFromRoot(&root, "CameraElsewhere"), nullptr);
    ASSERT_EQ(BoardManager::addCameraFromRoot(&root, "CameraOverhead"), camera);
    // +90 degrees about y then -90 about z: the camera now looks along +x, and its target lies the camera's
    // height (10) along that from where it stands.
    const PxVector3& forward = camera->getLocalForward();
    EXPECT_NEAR(forward.x, 1, 1e-5);
    EXPECT_NEAR(forward.y, 0, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
    EXPECT_NEAR(camera->getTarget().x, 13, 1e-4);
    EXPECT_NEAR(camera->getTarget().y, 10, 1e-4);
    EXPECT_NEAR(camera->getTarget().z, 4, 1e-4);
    EXPECT_NEAR(camera->getUp().y, 1, 1e-6);
}

}  // namespace

namespace {
namespace models = Quorvane::Content::Models;

// A camera model of the test's own: the camera node and a clip of the given length circling the board.
std::vector<uint8_t> flightModel(const char* name, uint32_t frames) {
    models::ModelFile f;
    models::Camera camera;
    camera.object.guid = camera.object.luid = 1;
    camera.object.name = name;
    f.Add(camera);
    models::Animation clip;
    clip.duration = frames;
    clip.objectLuid = 1;
    clip.channels.push_back(models::OrbitKeys(frames, {0, 0, 0}, 60, 50));
    f.Add(clip);
    return f.FileBytes();
}

// The board with every optional camera flight in its pack: intro and resume in the level's folder, go-to-jail
// and both manage cameras in the rule set's.
class FlightFixture : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, folder.path().c_str());
        c->getNetGame()->setCurrentLevel(ContentManager::getEnvPackForZeriradEnv(0));
        c->setSelectedRuleSet(ContentManager::kDefaultRulesId);
        ContentManager::Content_Environment* env = content->getEnvironment(c->getNetGame()->getCurrentLevel());
        ASSERT_NE(env, nullptr);
        env->m_folder = "classic/level";
        const std::string level = env->m_folder + "/models/", rules = "classic/rules/models/";
        write(level + "CameraIntro.pxs", flightModel("CameraIntro", 60));
        write(level + "CameraResume.pxs", flightModel("CameraResume", 60));
        write(rules + "CameraTabletopIntro.pxs", flightModel("CameraTabletop", 60));
        write(rules + "CameraGoToJail.pxs", flightModel("CameraGoToJail", 45));
        write(rules + "CameraManageVert.pxs", flightModel("CameraManageVert", 501));
        write(rules + "CameraManageHoriz.pxs", flightModel("CameraManageHoriz", 501));
        write(rules + "boardelements.pxs", boardElements().FileBytes());
    }
    // The overview cameras stand in the board's model.
    static models::ModelFile boardElements() {
        models::ModelFile elements;
        for (uint32_t id : {1u, 2u}) {
            models::Camera overview;
            overview.object.guid = overview.object.luid = id;
            overview.object.name = id == 1 ? "CameraOverhead" : "CameraTabletop";
            overview.object.t = {0, 70, 36};
            elements.Add(overview);
        }
        return elements;
    }
    void TearDown() override {
        BoardFixture::TearDown();
        PxFileManager::shutdown();
    }
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(folder.Write(relative, std::string(bytes.begin(), bytes.end()))) << relative;
    }
    // The scene's camera now, and the length of the blend into it.
    PxCameraController* shown() const { return graph.getCamera(); }
    float blendSeconds() const { return shown() ? shown()->getTransitionParams().m_fDuration : -1; }
    // The game's start plays the intro; the tests begin on the settled overview.
    void startOnTheOverview() {
        setUpGame(2);
        ASSERT_NE(board.getIntroCamera(), nullptr);
        ASSERT_NE(board.getOverviewCamera(), nullptr);
        board.getIntroCamera()->stop();
        layer->setPrimaryCamera(board.getOverviewCamera(), false, 0, PxCameraTransition::transitionAngle, nullptr);
        board.getOverviewCamera()->update(10);
        ASSERT_FALSE(board.isAnimating());
    }

    qv_test::TempFolder folder{"qv-flights"};
};

TEST_F(FlightFixture, TheIntroIsCancelledIntoTheOverviewAndJailReturnsInOneSecond) {
    setUpGame(2);
    ASSERT_NE(board.getIntroCamera(), nullptr);
    ASSERT_NE(board.getGoToJailCamera(), nullptr);
    ASSERT_NE(board.getManageCamera(true), nullptr);
    ASSERT_NE(board.getManageCamera(false), nullptr);
    ASSERT_NE(board.getResumeCam(), nullptr);

    board.startCinematicStartCam(IBoardManager::StartCamIntro);
    ASSERT_EQ(shown(), board.getIntroCamera());
    EXPECT_TRUE(board.getIntroCamera()->isPlaying());
    EXPECT_TRUE(board.isAnimating());  // the flight holds the game
    ASSERT_TRUE(board.cancelIntroResumeCam());
    EXPECT_FALSE(board.getIntroCamera()->isPlaying());
    EXPECT_EQ(shown(), board.getOverviewCamera());
    EXPECT_FLOAT_EQ(blendSeconds(), 0.5f);
    EXPECT_FALSE(board.cancelIntroResumeCam());  // nothing plays any more
    board.getOverviewCamera()->update(1);

    // The way back from jail takes 1.0 s, whatever is asked.
    board.startCinematicCam(IBoardManager::CinematicGoToJail);
    ASSERT_EQ(shown(), board.getGoToJailCamera());
    EXPECT_TRUE(board.getGoToJailCamera()->isPlaying());
    ASSERT_TRUE(board.lookAtCurrentPlayer(3.0f));
    EXPECT_EQ(shown(), board.getOverviewCamera());
    EXPECT_FLOAT_EQ(blendSeconds(), 1.0f);
}

// The board's specular plane: the overlay's base material, then the plane's own material again under the
// overlay, so that the overlay's second pass (the added light) has a pass of the plane's own to draw in.
TEST_F(FlightFixture, TheSpecularPlaneDrawsItsOwnMaterialAgainUnderTheOverlay) {
    models::ModelFile elements = boardElements();
    models::Material own;
    own.guid = own.luid = 7;
    models::Pass pass;
    pass.properties.push_back(models::Property::Color(1, 200, 200, 200));
    own.passes.push_back(pass);
    elements.Add(own);
    models::SceneObject group;
    group.guid = group.luid = 3;
    group.name = "hiliplanegroup";
    elements.Add(group);
    models::Mesh plane = models::MeshOf(models::Quad(10, 10), models::SceneObject{});
    plane.object.guid = plane.object.luid = 4;
    plane.object.parent = 3;
    plane.object.name = "hiliplane";
    plane.materials = {7};
    elements.Add(plane);
    write("classic/rules/models/boardelements.pxs", elements.FileBytes());
    setUpGame(2);

    PxGraphObject* node = PxGraphObject::findByName(board.getBoardRoot(), "hiliplane");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getBaseMaterial(), nullptr);
    ASSERT_EQ(node->getModifierMaterialCount(), 3u);
    EXPECT_EQ(node->getModifierMaterial(0)->getPassCount(), 1u);  // the overlay's base
    EXPECT_EQ(node->getModifierMaterial(1), node->getBaseMaterial());
    EXPECT_EQ(node->getModifierMaterial(2)->getPassCount(), 2u);  // the overlay
}

// The shadows of the card stacks, the dice, the money stacks and the board wear the board's shadow materials,
// which the board takes back off them when it lets its materials go; the dice's go to the dice manager.
TEST_F(FlightFixture, TheShadowsWearTheBoardsShadowMaterialsUntilTheyAreReleased) {
    const char* const shadows[] = {"cardstackshadow00", "cardstackshadow01", "dieshadow01",
                                   "dieshadow02",       "moneyshadow00",     "moneyshadow01",
                                   "moneyshadow02",     "moneyshadow03",     "boardShadow"};
    models::ModelFile elements = boardElements();
    uint32_t id = 10;
    for (const char* name : shadows) {
        models::SceneObject node;
        node.guid = node.luid = id++;
        node.name = name;
        elements.Add(node);
    }
    write("classic/rules/models/boardelements.pxs", elements.FileBytes());
    // A level of the same names does not lend the dice its shadows.
    models::ModelFile level;
    models::SceneObject stray;
    stray.guid = stray.luid = 1;
    stray.name = "dieshadow01";
    level.Add(stray);
    const ContentManager::Content_Environment* env = content->getEnvironment(c->getNetGame()->getCurrentLevel());
    ASSERT_NE(env, nullptr);
    write(env->m_folder + "/models/" + env->m_model + ".pxs", level.FileBytes());
    setUpGame(2);
    ASSERT_TRUE(board.hasLevel());
    for (const char* name : shadows) {
        PxGraphObject* node = PxGraphObject::findByName(board.getBoardRoot(), name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->getModifierMaterialCount(), 1u) << name;
    }
    // The dice manager throws the shadows of the board's model.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(board.getDice().getDie(i)->getShadow(),
                  PxGraphObject::findByName(board.getBoardRoot(), shadows[2 + i]));
    board.releaseModifierMaterials();
    for (const char* name : shadows)
        EXPECT_EQ(PxGraphObject::findByName(board.getBoardRoot(), name)->getModifierMaterialCount(), 0u) << name;
}

TEST_F(FlightFixture, TheResumeFlightWaitsPausedUntilTheGameLooksAtThePlayer) {
    startOnTheOverview();
    board.startCinematicStartCam(IBoardManager::StartCamResume);
    auto* resume = static_cast<PxAnimatedCamera*>(board.getResumeCam());
    ASSERT_EQ(shown(), resume);
    EXPECT_FALSE(resume->isPlaying());
    EXPECT_TRUE(resume->wasPlayingAtPause());
    // The first look unpauses the flight and is refused; the flight then plays on.
    EXPECT_FALSE(board.lookAtCurrentPlayer(0.5f));
    EXPECT_TRUE(resume->isPlaying());
    EXPECT_TRUE(board.cancelIntroResumeCam());
    EXPECT_FALSE(resume->isPlaying());
}

TEST_F(FlightFixture, ManageViewsMoveByTheSeatAndSwapCamerasWhenTheDeviceTurns) {
    c->getNetGame()->setTabletopMode(1);
    startOnTheOverview();
    Player* current = c->getNetGame()->getCurrentPlayer();
    ASSERT_NE(current, nullptr);
    current->setScreenOrientation(OrientationPortraitUpsideDown);  // seat 8
    GameControllerProbe(*c).m_state = StateManage;  // the state alone, without the controller's own moves
    ui->setCurrentOrientation(2);
    // Square 1 is view 0: from the overview, seat 8 doubles the half second.
    ASSERT_TRUE(board.lookAtPropertyGroup(1, 0.5f));
    EXPECT_EQ(shown(), board.getManageCamera(true));
    EXPECT_EQ(board.getManageCam(), board.getManageCamera(true));
    EXPECT_FLOAT_EQ(blendSeconds(), 1.0f);
    EXPECT_EQ(board.getCurrentManageIndex(), 0);
    // While it moves no other view is taken, and the ownership views wait for it.
    EXPECT_FALSE(board.lookAtPropertyGroup(39, 0.5f));
    EXPECT_TRUE(board.isPropertyCamAnimating());
    shown()->update(2);
    EXPECT_FALSE(board.isPropertyCamAnimating());
    // A drag left unfinished when the view goes elsewhere holds nothing once the camera is not shown.
    board.getManageCam()->manageStartMovement();
    EXPECT_TRUE(board.isPropertyCamAnimating());
    layer->setPrimaryCamera(board.getOverviewCamera(), false, 0, PxCameraTransition::transitionAngle, nullptr);
    EXPECT_FALSE(board.isPropertyCamAnimating());
    layer->setPrimaryCamera(board.getManageCam(), false, 0, PxCameraTransition::transitionAngle, nullptr);
    // A landscape device swaps to the other manage camera at once, on the same view.
    PxDeviceInfo::setOrientation(OrientationLandscape);
    board.orientationChanged();
    EXPECT_EQ(shown(), board.getManageCamera(false));
    EXPECT_EQ(board.getManageCamera(false)->getManageIndex(), 0);
    EXPECT_FALSE(shown()->isTransitioning());
    // Outside table-top mode the same move keeps the half second.
    c->getNetGame()->setTabletopMode(0);
    board.lookAtCurrentPlayer(0.5f);
    shown()->update(5);
    ASSERT_TRUE(board.lookAtPropertyGroup(1, 0.5f));
    EXPECT_FLOAT_EQ(blendSeconds(), 0.5f);
}

TEST_F(FlightFixture, ManageDragsFlingsAndArrowsMoveTheViewFromTheChosenGroup) {
    startOnTheOverview();
    layer->setVisible(true);
    GameControllerProbe(*c).m_state = StateManage;
    // The player chose square 1: the manage view opens on group 1's view.
    ASSERT_TRUE(board.lookAtPropertyGroup(1, 0.5f));
    ManageCamera* manage = board.getManageCam();
    ASSERT_NE(manage, nullptr);
    shown()->update(1);
    ASSERT_EQ(shown(), manage);
    auto settle = [&] {
        for (int f = 0; f < 60 && manage->isUpdating(); ++f) manage->update(1.0f / 30);
    };
    auto move = [&](int32_t dx) {
        PxTouchArgs t;
        t.prevX = 400, t.x = 400 + dx, t.prevY = t.y = 300;
        int32_t id = -1;
        layer->touchMoved(id, t);
        return t;
    };
    int32_t id = -1;
    PxTouchArgs down;
    down.x = down.prevX = 400, down.y = down.prevY = 300;
    layer->touchBegan(id, down);
    // Each move runs the loop by its pixels / 1000 seconds: 300 pixels, 9 frames.
    move(300);
    EXPECT_NEAR(manage->getFrame(), 9, 0.01f);
    move(300);
    EXPECT_NEAR(manage->getFrame(), 18, 0.01f);
    // Nearer the first station's view: the board and the game hear of it before the finger lifts.
    manage->update(0);
    EXPECT_EQ(manage->getManageIndex(), 8);
    EXPECT_EQ(board.getCurrentManageIndex(), 8);
    // The fling only settles it, on that view; no square is picked.
    PxTouchArgs up = move(20);
    up.gesture = 2;
    EXPECT_FALSE(layer->touchEnded(id, up));
    settle();
    EXPECT_FLOAT_EQ(manage->getFrame(), 19);
    // A cancelled drag settles too, back on the nearest view.
    layer->touchBegan(id, down);
    move(-200);
    layer->touchCancelled();
    settle();
    EXPECT_FLOAT_EQ(manage->getFrame(), 19);
    // The arrows: one view along the loop each way, across its end, never while a drag holds.
    layer->touchBegan(id, down);
    move(0);
    EXPECT_FALSE(layer->stepManageView(1));
    layer->touchEnded(id, move(0));
    settle();
    const struct {
        int direction;
        int index;
        float frame;
    } steps[] = {{1, 1, 34}, {-1, 8, 19}, {-1, 0, 0}, {-1, 7, 412}, {1, 0, 0}};
    for (const auto& step : steps) {
        ASSERT_TRUE(layer->stepManageView(step.direction)) << step.index;
        EXPECT_FALSE(layer->stepManageView(step.direction)) << "a second press while it moves";
        bool roundTheBoard = false;  // through the views between the first corner's and the last
        for (int f = 0; f < 60 && manage->isUpdating(); ++f) {
            manage->update(1.0f / 30);
            roundTheBoard |= manage->getFrame() > 40 && manage->getFrame() < 400;
        }
        EXPECT_EQ(manage->getManageIndex(), step.index);
        EXPECT_EQ(board.getCurrentManageIndex(), step.index);
        EXPECT_FLOAT_EQ(manage->getFrame(), step.frame);
        // Across the loop's end the view goes the short way, through frames 412 to 501.
        EXPECT_FALSE(roundTheBoard) << step.index;
    }
    // Outside managing the arrows do nothing.
    GameControllerProbe(*c).m_state = StateAwaitAction;
    EXPECT_FALSE(layer->stepManageView(1));
}

// The same board with the default pack's own flights in place of the test's circles.
class PackFlightFixture : public FlightFixture {
protected:
    void SetUp() override {
        FlightFixture::SetUp();
        for (const auto& [name, bytes] : models::LevelCameraFiles())
            write("classic/level/models/" + name + ".pxs", bytes);
        for (const auto& [name, bytes] : models::RulesCameraFiles())
            write("classic/rules/models/" + name + ".pxs", bytes);
    }
    // Where a flight's camera stands and looks once the frame it shows is applied.
    static PxVector3 eyeOf(PxCameraController* flight) {
        PxCamera* cam = flight->getCamera();
        cam->update(0, PxGraphObject::UPDATE_ALL);
        return cam->getWorldPosition();
    }
    static PxVector3 lookOf(PxCameraController* flight) {
        PxVector3 d = flight->getCamera()->getTarget();
        d.subtract(eyeOf(flight));
        d.normalize();
        return d;
    }
    static float degreesBetween(const PxVector3& unit, PxVector3 v) {
        v.normalize();
        return std::acos(std::fmin(1.0f, unit.x * v.x + unit.y * v.y + unit.z * v.z)) * 57.29578f;
    }
    // Plays a flight from its start at 30 frames a second until it stops; the frame steps it took (a clip of N
    // frames runs N - 1 of them).
    static int playOut(PxAnimatedCamera* flight) {
        flight->play(0, 0, false);
        int frames = 0;
        while (flight->isPlaying() && frames < 1000) {
            flight->update(1.0f / 30);
            ++frames;
        }
        return frames;
    }
};

TEST_F(PackFlightFixture, TheIntroResumeAndTableTopFlightsLandOnTheirOverviews) {
    setUpGame(2);
    // The board model's overview camera.
    const PxVector3 overviewEye(models::kOverviewEye[0], models::kOverviewEye[1], models::kOverviewEye[2]);
    const PxVector3 overviewTarget(models::kOverviewTarget[0], models::kOverviewTarget[1], models::kOverviewTarget[2]);
    struct Case {
        PxAnimatedCamera* flight;
        PxVector3 eye, target;
        int frames;
    } const cases[] = {
        {board.getIntroCamera(), overviewEye, overviewTarget, 120},
        {static_cast<PxAnimatedCamera*>(board.getResumeCam()), overviewEye, overviewTarget, 75},
    };
    for (const Case& k : cases) {
        ASSERT_NE(k.flight, nullptr);
        k.flight->play(0, 0, false);
        k.flight->update(0);
        // Each begins well away from where it ends, so that it is a flight.
        PxVector3 start = eyeOf(k.flight);
        start.subtract(k.eye);
        EXPECT_GT(start.length(), 20) << k.frames;
        EXPECT_NEAR(playOut(k.flight), k.frames - 1, 1);
        PxVector3 end = eyeOf(k.flight);
        end.subtract(k.eye);
        EXPECT_LT(end.length(), 0.05f) << k.frames;
        PxVector3 aim = k.target;
        aim.subtract(k.eye);
        EXPECT_LT(degreesBetween(lookOf(k.flight), aim), 0.5f) << k.frames;
    }
    // The flight to jail ends looking down onto the jail's corner from outside the board.
    PxAnimatedCamera* jail = board.getGoToJailCamera();
    ASSERT_NE(jail, nullptr);
    EXPECT_NEAR(playOut(jail), 44, 1);
    const PxVector3 eye = eyeOf(jail);
    EXPECT_LT(eye.x, -21.5f);
    EXPECT_GT(eye.z, 21.5f);
    PxVector3 corner(-21.5f, 0.317f, 21.5f);
    corner.subtract(eye);
    EXPECT_LT(degreesBetween(lookOf(jail), corner), 1.0f);
}

TEST_F(PackFlightFixture, TheTableTopIntroComesDownOntoTheTableTopOverview) {
    c->getNetGame()->setTabletopMode(1);
    setUpGame(2);
    PxAnimatedCamera* intro = board.getIntroCamera();
    ASSERT_NE(intro, nullptr);
    EXPECT_NEAR(playOut(intro), 119, 1);
    PxVector3 eye = eyeOf(intro);
    EXPECT_NEAR(eye.x, 0, 0.05f);
    EXPECT_NEAR(eye.y, 165, 0.05f);  // the table-top overview's height
    EXPECT_NEAR(eye.z, 0.5f, 0.05f);
    EXPECT_LT(lookOf(intro).y, -0.99f);
}

// The board's overview at every display the game runs on: each square's tile between the normal HUD's player bar
// along the top edge (92 high from y -1) and its dock along the bottom (87 high), and within the display's sides,
// so that the squares' names and prices read. The camera's opening follows the display's shape, narrower on a
// squarer display: as the board model's camera gives it the board reached under the bar and the dock at 1024 x 768
// (its top row's names from row 59, its near row down to 710), and the board widens the opening there; where the
// board fits already (1024 x 600, the portrait displays) it stays as large as the camera gives it.
TEST_F(PackFlightFixture, TheOverviewShowsEverySquareBetweenTheHudsBarAndDockAtEveryDisplay) {
    models::ModelFile elements;
    models::Camera overview;
    overview.object.guid = overview.object.luid = 1;
    overview.object.name = "CameraOverhead";
    overview.object.t = {models::kOverviewEye[0], models::kOverviewEye[1], models::kOverviewEye[2]};
    overview.object.r = models::CameraRotation(models::kOverviewEye, models::kOverviewTarget);
    overview.fov = 24;
    overview.nearPlane = 10;
    elements.Add(overview);
    write("classic/rules/models/boardelements.pxs", elements.FileBytes());
    startOnTheOverview();
    PxCameraController* camera = board.getOverviewCamera();
    ASSERT_NE(camera, nullptr);
    constexpr float kBarBottom = 91, kDockDepth = 87;
    struct Display {
        int w, h;
        bool portrait;
    };
    for (const Display& d :
         {Display{1024, 600, false}, Display{1024, 768, false}, Display{600, 1024, true}, Display{768, 1024, true}}) {
        SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h));
        // The device's native screen is upright: a landscape display is it turned.
        Quorvane::Tools::LandscapeScreen display(std::max(d.w, d.h), std::min(d.w, d.h));
        display.Install();
        const ScreenOrientation o = d.portrait ? OrientationPortrait : OrientationLandscape;
        PxDeviceInfo::setOrientation(o);
        camera->getCamera()->setScreenOrientation(o);
        camera->update(0);
        board.update(0);
        const PxCamera* lens = camera->getRenderCamera();
        float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f;
        for (short q = 0; q < BoardManager::kSquares; ++q) {
            PxRectF r;
            board.getTileRect(q, r);
            for (const auto& [x, z] : {std::pair{r.x, r.y}, std::pair{r.x + r.width, r.y},
                                       std::pair{r.x, r.y + r.height}, std::pair{r.x + r.width, r.y + r.height}}) {
                float sx = 0, sy = 0;
                ASSERT_TRUE(lens->getPointOnScreenFromPosition(PxVector3(x, 0, z), sx, sy)) << q;
                top = std::min(top, sy), bottom = std::max(bottom, sy);
                left = std::min(left, sx), right = std::max(right, sx);
            }
        }
        EXPECT_GE(top, kBarBottom + 4) << "the board's far row under the player bar";
        EXPECT_LE(bottom, float(d.h) - kDockDepth - 4) << "the board's near row under the dock";
        EXPECT_GE(left, 4) << "the board past the display's left edge";
        EXPECT_LE(right, float(d.w) - 4) << "the board past the display's right edge";
        // On a landscape display the board fills the height between the bars (a portrait one's width limits it).
        if (!d.portrait) {
            EXPECT_LT(std::min(top - (kBarBottom + 4), float(d.h) - kDockDepth - 4 - bottom), 2.0f)
                << "the board drawn smaller than the room between the bars";
        }
    }
    screen.Install();
}

TEST_F(PackFlightFixture, EachManageViewFramesItsSquaresAndTheLoopRunsWithoutAJump) {
    setUpGame(2);
    static const std::vector<int> kViewSquares[12] = {{1, 3},       {6, 8, 9},    {11, 13, 14}, {16, 18, 19},
                                                      {21, 23, 24}, {26, 27, 29}, {31, 32, 34}, {37, 39},
                                                      {5},          {15},         {25},         {35}};
    for (bool vertical : {true, false}) {
        ManageCamera* manage = board.getManageCamera(vertical);
        ASSERT_NE(manage, nullptr);
        for (int view = 0; view < 12; ++view) {
            manage->setup(view);
            const PxVector3 eye = eyeOf(manage), look = lookOf(manage);
            for (int square : kViewSquares[view]) {
                float x = 0, z = 0;
                board.getSquareCoords(static_cast<short>(square), x, z);
                PxVector3 to(x, 0.317f, z);
                to.subtract(eye);
                // Within the picture's height (24 degrees either side), from outside the board on that side.
                EXPECT_LT(degreesBetween(look, to), 20) << vertical << " view " << view << " square " << square;
                const float outward = square < 10 ? eye.z : square < 20 ? -eye.x : square < 30 ? -eye.z : eye.x;
                EXPECT_GT(outward, 21.5f) << vertical << " view " << view;
            }
        }
        // Half a frame at a time round the whole loop and back onto frame 0: the camera never leaps.
        manage->setFrame(0);
        PxVector3 last = eyeOf(manage);
        float longest = 0;
        for (int half = 1; half <= 2 * 501; ++half) {
            manage->setFrame(half == 2 * 501 ? 0 : half * 0.5f);
            const PxVector3 eye = eyeOf(manage);
            PxVector3 step = eye;
            step.subtract(last);
            longest = std::fmax(longest, step.length());
            last = eye;
        }
        EXPECT_LT(longest, 1.5f) << vertical;
    }
}

TEST(BoardCameras, TheTableTopDiceReturnFollowsHeightAndTurn) {
    PxCamera from, to;
    to.setLocalPosition(0, 80.317f, 0);
    to.setTarget(0, 0, 0);
    to.setIgnoresOrientationChanges(true);
    to.setPostOrientation(3.1415927f);
    PxCameraTransition::CamTransParams p;
    p.m_vFromPosition = PxVector3(0, 40.317f, 20);
    p.m_vFromTarget = PxVector3(0, 0, 8);
    p.m_fFromPostAngle = 0;
    p.m_fDuration = 0.5f;
    p.m_pToCamera = &to;
    PxCamera moving;
    moving.setIgnoresOrientationChanges(true);
    struct Case {
        float elapsed, y, z, targetZ, angle;
    } const cases[] = {{0, 40.317f, 20, 8, 0}, {0.25f, 60.317f, 10, 4, 1.5707964f}, {0.5f, 80.317f, 0, 0, 3.1415927f}};
    for (const Case& k : cases) {
        p.m_fElapsed = k.elapsed;
        BoardManager::tableTopDiceTransition(&moving, &p);
        EXPECT_NEAR(moving.getLocalPosition().y, k.y, 1e-4) << k.elapsed;
        EXPECT_NEAR(moving.getLocalPosition().z, k.z, 1e-4) << k.elapsed;
        EXPECT_NEAR(moving.getTarget().z, k.targetZ, 1e-4) << k.elapsed;
        EXPECT_NEAR(moving.getPostAngle(), k.angle, 1e-5) << k.elapsed;
        EXPECT_NEAR(moving.getFOV(), std::atan2(37.108f, k.y - 0.317f), 1e-5) << k.elapsed;
    }
}

// The colour-group tutorial's page over the board the pack writes, from a person's turn: the page that says "these
// squares make up one colour group" lights the group's square another player holds, leaves the person's own as
// it is and dims every other square, the corners, cards and taxes too; its close clears every highlight.
TEST_F(FlightFixture, TheColourGroupPageLightsTheGroupAndDimsEveryOtherSquare) {
    std::ifstream model(QV_TEST_BINARY_DIR
                        "/app/native/Quorvane/content_full_zerirad/classic/rules/models/"
                        "boardelements.pxs",
                        std::ios::binary);
    ASSERT_TRUE(model) << "the content pack is not written";
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(model)), std::istreambuf_iterator<char>());
    write("classic/rules/models/boardelements.pxs", bytes);
    setUpGame(2);
    NetGame& g = *c->getNetGame();
    g.setGenericTutorialsEnabled(1);
    g.setTutorialDisplayed(0, 1);  // the welcome was read before
    g.setPlayerAsPropertyOwner(0, 1);
    g.setPlayerAsPropertyOwner(1, 3);
    // The person's turn comes to him: its entry looks at his groups.
    g.m_currentPlayer = 0;
    c->setState(StateAwaitAction);
    ui->processEvents();
    const TutorialInit* shown = ui->getShownTutorial();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->m_iTutorial, 4);
    c->enqueueEvent(ControllerEvents::kEventTutorialFocusGroup, shown->m_pData);  // the page as it is set up
    c->processEvents();
    for (short s = 0; s < BoardManager::kSquares; ++s) {
        PxGraphObject* node = board.getHighlightNode(s);
        ASSERT_NE(node, nullptr) << "square " << s << " has no highlight";
        if (s == 1) {
            EXPECT_FALSE(node->isEnabled()) << "the person's own square of the group";
            continue;
        }
        ASSERT_TRUE(node->isEnabled()) << s;
        EXPECT_EQ(node->getModifierMaterial(0), board.getHighlightMaterial(s == 3 ? 2 : 1)) << s;
    }
    ASSERT_TRUE(ui->dismissTutorial());
    c->processEvents();
    for (short s = 0; s < BoardManager::kSquares; ++s) EXPECT_FALSE(board.getHighlightNode(s)->isEnabled()) << s;
}

TEST_F(FlightFixture, SeatTurnsFollowTheScreensOrientationOnlyAtTheTable) {
    setUpGame(2);
    PxCamera cam;
    cam.setIgnoresOrientationChanges(true);
    ui->setCurrentOrientation(1);
    board.rotateCameraToCurrentOrientation(&cam, true);
    EXPECT_FLOAT_EQ(cam.getPostAngle(), 0);  // not a table-top game: left alone
    c->getNetGame()->setTabletopMode(1);
    struct Case {
        int32_t orientation;
        bool flag;
        float angle;
    } const cases[] = {
        {1, true, 1.5707964f}, {1, false, -1.5707964f}, {4, true, 4.712389f}, {8, false, -3.1415927f}, {2, true, 0}};
    for (const Case& k : cases) {
        ui->setCurrentOrientation(k.orientation);
        board.rotateCameraToCurrentOrientation(&cam, k.flag);
        EXPECT_FLOAT_EQ(cam.getPostAngle(), k.angle) << k.orientation;
    }
}

}  // namespace
