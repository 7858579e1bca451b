// The board's props under a game controller: the building slots of a square through previews, commits and their
// animations, built from the content's own house and hotel models.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "board/Building.h"
#include "board/JailBars.h"
#include "board/SceneManager.h"
#include "content/models/BoardLayout.h"
#include "content/models/BoardPieces.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/world/Px3DFile.h"
#include "engine/world/PxCameraController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxSceneGraph.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/rules/RulePackHeader.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "services/util/PresentationUtils.h"
#include "services/util/Utils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/uikit/foundation/PrefsTestDir.h"

using namespace pellix;

namespace {

namespace models = Quorvane::Content::Models;

// A four-player game under a controller with the real board; the props' models are written by the content's own
// writers into a folder the file manager searches.
class PiecesFixture : public PrefsTestDir {
protected:
    void SetUp() override {
        PrefsTestDir::SetUp();
        // The controller, screens, content and utilities live for the whole process, so what an
        // earlier test left is dropped before anything new is made, and again in TearDown.
        resetProcess();
        for (const auto& [name, bytes] : models::BuildingModelFiles()) write("models/" + name + ".pxs", bytes);
        // The jail models go below rules/, matching the "rules" folder that the jail bars test
        // passes to JailBars::init.
        for (const auto& [name, bytes] : models::JailModelFiles()) write("rules/models/" + name + ".pxs", bytes);
        if (!PxResourceManager::getInstance()) PxResourceManager::instantiate();
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, folder.path().c_str());
        graph.init();
        graph.setCamera(&camera);
        layer = std::make_unique<SceneManager>(&graph);
        // The screen manager is made with the controller's address, so the controller has to exist
        // first. Both have to exist before c->init, which is given the screens, the board and the
        // layer together.
        c = std::make_unique<GameController>();
        ui = HeadlessScreenManager::instantiate(nullptr, c.get());
        ui->setContentManager(ContentManager::getInstance());
        namespace rules = Quorvane::Content::Rules;
        pack = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
        RulePackHeader header;
        std::string error;
        ASSERT_TRUE(header.read(pack.data(), pack.size(), error)) << error;
        ASSERT_TRUE(c->getNetGame()->loadRuleSet(header.version,
                                                 reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                                                 pack.size() - header.ruleSetOffset));
        c->setPersistenceEnabled(false);
        c->init({ui, &board, layer.get(), ContentManager::getInstance(), &utils});
        // The layer and the controller know each other: the controller received the layer in init
        // above, and the layer gets the controller here.
        layer->setController(c.get());
        PlayerSelectData seats[4];
        for (int k = 0; k < 4; ++k) {
            seats[k].m_bActive = true;
            // Only seat 0 is a person; seats 1 to 3 are played by the computer. The stamp and
            // purchase tests depend on this difference.
            seats[k].m_bHuman = k == 0;
            seats[k].m_iToken = seats[k].m_iTokenActual = 100 + k;
        }
        c->commitPlayerSelect(seats, 0, false);
        c->setState(StateStartNewGame);
        c->startGame();
        game = c->getNetGame();
        // The parent under which the tests hang buildings, markers, the stamp and the jail bars.
        lights = new PxGraphObject();
        graph.getRoot()->addChild(lights);
    }
    void TearDown() override {
        // The controller goes first because it was given the board, the layer and the screens. The
        // file and resource managers go last, after the board has let go of its models.
        c.reset();
        board.shutdown();
        layer.reset();
        resetProcess();
        PxFileManager::shutdown();
        PxResourceManager::destroy();
        PrefsTestDir::TearDown();
    }
    static void resetProcess() {
        GameController::resetForTests();
        HeadlessScreenManager::resetForTests();
        ContentManager::destroy();
        Utils::resetForTests();
    }
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(folder.Write(relative, std::string(bytes.begin(), bytes.end()))) << relative;
    }

    // The slots of every square that takes buildings, from the content's models.
    void buildSlots() {
        // setBuildingScene takes the six files by position: standing, build and destroy for the
        // house, then the same three for the hotel. Calling this helper again gives a test new
        // slots to start from.
        static const char* kNames[6] = {"house_static", "housebuild", "housedestroy",
                                        "hotel_static", "hotelbuild", "hoteldestroy"};
        Px3DFile* files[6];
        for (int i = 0; i < 6; ++i) files[i] = PxG3DUtil::loadModel((std::string("models/") + kNames[i]).c_str());
        board.setBuildingScene(lights, files);
        board.createBuildingSlots();
        board.initBuildingNodes();
    }
    // The rules' level of a square and, when it differs, a pending build to another level.
    void level(short square, int houses, int pendingTo) {
        // Level 0 to 4 counts houses, 5 is a hotel and -1 a mortgaged square. The pending change
        // is stored as a difference: from 4 to 1 it is -3. With equal levels it is 0 and no build
        // is in progress.
        game->m_propertyHouses[square] = static_cast<int16_t>(houses);
        game->m_housesBeingBuilt[square] = static_cast<int16_t>(pendingTo - houses);
        game->m_buildInProgress = pendingTo != houses ? 1 : 0;
    }
    int8_t state(short square, int slot) { return board.getBuilding(square, slot)->m_cState; }
    std::string states(short square) {
        // One digit for each slot, slot 0 first: 0 empty, 1 about to be added, 2 about to be
        // removed, 3 standing. "32220" is one house that stays, three to be sold and no hotel.
        std::string s;
        for (int j = 0; j < BoardManager::kBuildingSlots; ++j) s += static_cast<char>('0' + state(square, j));
        return s;
    }
    // The commit of a square's pending change, the rules' level then at the new one, and board steps of 1/30 s
    // until no slot animates (at most ten seconds of the game's time): the order in which slots started to rise
    // ("r<slot>") and to fall ("f<slot>"), the commit's own starts first.
    std::string commitAndRun(short square, int newLevel) {
        std::string order;
        int8_t before[BoardManager::kBuildingSlots];
        for (int j = 0; j < BoardManager::kBuildingSlots; ++j) before[j] = state(square, j);
        board.processBuildingChanges(square);
        // The rules' level takes its new value before the first board step, so the steps run with
        // no change pending, as after a real commit.
        level(square, newLevel, newLevel);
        // Round -1 takes no step and only reads what the commit itself started. The others advance
        // 1/30 s each, so 300 of them make ten seconds.
        for (int frame = -1; frame < 300; ++frame) {
            if (frame >= 0) board.updateBuildings(1.0f / 30);
            for (int j = 0; j < BoardManager::kBuildingSlots; ++j) {
                // Only a change of state is noted, so a slot that rises for many steps appears in
                // the order once.
                const int8_t now = state(square, j);
                if (now != before[j] && now == Building::BuildingRising) order += "r" + std::to_string(j);
                if (now != before[j] && now == Building::BuildingFalling) order += "f" + std::to_string(j);
                before[j] = now;
            }
            // Stillness counts only from round 1 on, so at least two steps run even when the
            // commit started nothing.
            if (!board.areBuildingsAnimating() && frame > 0) break;
        }
        return order;
    }

    // Without a renderer the meshes get no vertex buffers and say so; the slots work the same.
    qv_test::LogCapture quiet;
    // Marker, highlight and mortgage nodes on every property square, the stamp, and the marker materials.
    void markSquares() {
        for (short s = 0; s < BoardManager::kSquares; ++s) {
            // Squares outside a property group get no nodes; asking the board for their marker
            // position later fails, as for Go.
            if (game->getPropertyGroupID(s) <= 0) continue;
            PxGraphObject* nodes[3];
            for (PxGraphObject*& n : nodes) {
                n = new PxGraphObject();
                // The nodes start switched off, so a node found enabled in a test was switched on
                // by the board.
                n->enable(0);
                lights->addChild(n);
            }
            board.setMarkerNodes(s, nodes[0], nodes[1], nodes[2]);
        }
        stamp = new PxGraphObject();
        lights->addChild(stamp);
        board.setStampNode(stamp);
        board.makeMarkerMaterials();
        board.setGameState(StateAwaitAction);
    }
    void own(std::initializer_list<short> squares, int16_t player) {
        // Writes the rules' table directly and tells the board nothing. A test has to call
        // setPropertyOwners, or the like, before the markers follow. Player -1 means that nobody
        // owns the square.
        for (short s : squares) game->m_propertyOwner[s] = player;
    }
    // Index 0 is the uppermost material; higher indexes reach those below it.
    PxMaterial* top(PxGraphObject* node, uint32_t index = 0) { return node->getModifierMaterial(index); }

    PxGraphObject* stamp = nullptr;
    qv_test::TempFolder folder{"qv-pieces"};
    PxSceneGraph graph;
    PxCameraController camera;
    PresentationUtils utils;
    BoardManager board;
    // Held by pointer so that SetUp can make them once the graph has its camera, and TearDown can
    // drop the controller before the board and the layer.
    std::unique_ptr<SceneManager> layer;
    std::unique_ptr<GameController> c;
    HeadlessScreenManager* ui = nullptr;
    // Belongs to the controller, so it must not be used after `c` is reset.
    NetGame* game = nullptr;
    PxGraphObject* lights = nullptr;
    std::vector<uint8_t> pack;
};

TEST_F(PiecesFixture, SlotsStandOnTheSquaresThatTakeBuildingsAlongTheirInnerEdge) {
    buildSlots();
    EXPECT_EQ(board.getBuilding(0, 0), nullptr);  // Go
    EXPECT_EQ(board.getBuilding(5, 0), nullptr);  // a station
    ASSERT_NE(board.getBuilding(1, 0), nullptr);
    ASSERT_NE(board.getBuilding(39, 4), nullptr);
    PxRectF r;
    board.getTileRect(1, r);
    // Four houses share the row, so each has about 1.0232 of its length and stands in the middle
    // of its share. Slot 3 is 3.5 steps along, about 3.58 from the start.
    const float step = 4.0929f / 4;
    struct Case {
        short square;
        int slot;
        float x, z;
    };
    PxRectF r21, r11, r31;
    board.getTileRect(21, r21);
    board.getTileRect(11, r11);
    board.getTileRect(31, r31);
    // On squares 1 and 11 the slots count upwards along the row. On 21 and 31 they count
    // backwards: slot 0 stands at 3.5 steps and slot 3 at 0.5. The 0.66 is the distance from the
    // square's inner edge, which lies on a different side in each of the four rows.
    const Case cases[] = {
        {1, 0, r.x + step * 0.5f, r.y + 0.66f},
        {1, 3, r.x + step * 3.5f, r.y + 0.66f},
        {1, 4, r.x + r.width / 2, r.y + 0.66f},  // the hotel in the middle of the row
        {11, 1, r11.x + r11.width - 0.66f, r11.y + step * 1.5f},
        {21, 0, r21.x + step * 3.5f, r21.y + r21.height - 0.66f},  // numbered from the other end
        {31, 3, r31.x + 0.66f, r31.y + step * 0.5f},
    };
    for (const Case& k : cases) {
        const PxVector3& p = board.getBuilding(k.square, k.slot)->m_pRootNode->getLocalPosition();
        EXPECT_NEAR(p.x, k.x, 1e-4f) << k.square << "/" << k.slot;
        EXPECT_NEAR(p.y, BoardManager::kSurfaceHeight, 1e-6f);
        EXPECT_NEAR(p.z, k.z, 1e-4f) << k.square << "/" << k.slot;
    }
}

TEST_F(PiecesFixture, HousesPerHotelIsKeptWithinTheFiveSlots) {
    // The number asked for is held between 1 and 4: 7 becomes 4, and 0 and -3 become 1. The upper
    // limit leaves the fifth slot for the hotel.
    for (auto [asked, kept] : {std::pair{4, 4}, {1, 1}, {7, 4}, {0, 1}, {-3, 1}}) {
        game->m_housesPerHotel = static_cast<int16_t>(asked);
        EXPECT_EQ(board.housesPerHotel(), kept) << asked;
    }
    // 9 is held to 4 as well, so slots 0 to 3 are houses and slot 4 is the hotel.
    game->m_housesPerHotel = 9;
    buildSlots();  // every slot index stays inside the square's five
    EXPECT_TRUE(board.getBuilding(1, 4)->m_bHotel);
    EXPECT_FALSE(board.getBuilding(1, 3)->m_bHotel);
}

TEST_F(PiecesFixture, PreviewsCommitsAndAnimationsOfABuildChange) {
    struct Case {
        const char* what;
        int from, to;
        const char* preview;  // states of slots 0 to 4
        const char* order;    // rises and falls in the order they start
        const char* after;
    };
    // Building a hotel clears the four houses already in the preview, and only the hotel rises.
    // Selling it down to two drops the hotel first, then raises houses 0 and 1; slots 2 and 3 are
    // previewed as going but never fall, as the order shows. Plain sales take the highest house
    // first.
    const Case cases[] = {
        {"first house", 0, 1, "10000", "r0", "30000"},
        {"hotel over four houses", 4, 5, "00001", "r4", "00003"},
        {"hotel sold down to two houses", 5, 2, "11222", "f4r0r1", "33000"},
        {"three of four houses sold", 4, 1, "32220", "f3f2f1", "30000"},
        {"nothing pending", 2, 2, "33000", "", "33000"},
    };
    for (const Case& k : cases) {
        // New slots for each case, so that states left by the case before do not leak into this
        // one.
        buildSlots();
        const short square = 1;
        level(square, k.from, k.from);
        // The square is first brought to rest at its old level. The sync takes the level over and
        // a step of zero seconds applies it without moving any animation on. Only then is the
        // change made pending.
        board.syncBuildings();
        board.updateBuildings(0);
        level(square, k.from, k.to);
        board.buildHouses(square);
        EXPECT_EQ(states(square), k.preview) << k.what;
        EXPECT_EQ(commitAndRun(square, k.to), k.order) << k.what;
        EXPECT_EQ(states(square), k.after) << k.what;
        EXPECT_FALSE(board.areBuildingsAnimating()) << k.what;
    }
}

TEST_F(PiecesFixture, AFirstHouseIsTintedThenRisesWithItsEffectsAndStands) {
    buildSlots();
    level(1, 0, 1);
    board.buildHouses(1);
    Building& house = *board.getBuilding(1, 0);
    ASSERT_EQ(house.m_cState, Building::BuildingToAdd);
    ASSERT_GE(house.m_pStaticNode->getModifierMaterialCount(), 1u);
    // The tint is the uppermost modifier of the standing model; the moving copy is not shown until
    // the commit.
    EXPECT_EQ(house.m_pStaticNode->getModifierMaterial(0), board.getPendingAddMaterial());
    EXPECT_TRUE(house.m_pRootNode->isEnabled());
    board.processBuildingChanges(1);
    EXPECT_EQ(house.m_cState, Building::BuildingRising);
    EXPECT_EQ(house.m_lastEffect, Building::kEffectRise);
    EXPECT_TRUE(house.m_pAnimNode->isEnabled());
    EXPECT_NE(house.m_pAnimNode->getFirstChild(), nullptr);  // the moving copy hangs in the group
    EXPECT_FALSE(house.m_pStaticNode->isEnabled());
    // The rules now hold the one house with nothing pending, so the steps below finish the rise
    // and do not begin another change.
    level(1, 1, 1);
    // Ends as soon as the house stands, and after 300 steps, ten seconds, at the latest. The
    // checks after the loop then fail instead of the test hanging.
    for (int frame = 0; frame < 300 && house.m_cState != Building::BuildingStanding; ++frame)
        board.updateBuildings(1.0f / 30);
    EXPECT_EQ(house.m_lastEffect, Building::kEffectRisen);
    EXPECT_EQ(house.m_cState, Building::BuildingStanding);
    EXPECT_TRUE(house.m_pStaticNode->isEnabled());
    EXPECT_FALSE(house.m_pAnimNode->isEnabled());
}

TEST_F(PiecesFixture, SellingTakesTheGreyTintAndAMortgageHidesEverything) {
    buildSlots();
    // From two houses to one, the house in slot 1 is the one to go, so that is where the grey tint
    // is expected.
    level(3, 2, 1);
    board.buildHouses(3);
    EXPECT_EQ(board.getBuilding(3, 1)->m_pStaticNode->getModifierMaterial(0), board.getPendingRemovalMaterial());
    // -1 marks the square as mortgaged, and giving it twice leaves no change pending. The sync
    // then drops the half-made sale above.
    level(3, -1, -1);
    board.syncBuildings();
    board.updateBuildings(0);
    EXPECT_EQ(states(3), "00000");
    for (int j = 0; j < BoardManager::kBuildingSlots; ++j)
        EXPECT_FALSE(board.getBuilding(3, j)->m_pRootNode->isEnabled()) << j;
    EXPECT_FALSE(board.showsMarkerOrBuilding(3));
}

TEST_F(PiecesFixture, AHotelLevelShowsOnlyTheHotelAfterASync) {
    buildSlots();
    level(6, 5, 5);
    board.syncBuildings();
    // Three steps are far too few for a rise, so the hotel has to stand at once: a sync shows the
    // level without playing the build.
    for (int frame = 0; frame < 3; ++frame) board.updateBuildings(1.0f / 30);
    EXPECT_EQ(states(6), "00003");
    EXPECT_TRUE(board.showsMarkerOrBuilding(6));
}

TEST_F(PiecesFixture, TheScreensHearOnceWhenTheBuildingsStopAnimating) {
    buildSlots();
    // From four houses to one: slots 3, 2 and 1 fall in turn, so there are moments when one fall
    // ends and the next is due. The screens must not be told then.
    level(1, 4, 1);
    board.buildHouses(1);
    board.processBuildingChanges(1);
    level(1, 1, 1);
    // Earlier events are worked off first, so that the count afterwards grows only by what the
    // buildings send. The loop below does not process events, and so they pile up where they can
    // be counted.
    ui->processEvents();
    const size_t before = ui->pendingEvents();
    int animatingSteps = 0;
    for (int frame = 0; frame < 300; ++frame) {
        board.updateBuildings(1.0f / 30);
        if (board.areBuildingsAnimating()) ++animatingSteps;
        if (ui->pendingEvents() > before) break;
    }
    EXPECT_GT(animatingSteps, 3);  // three falls, one after another
    ASSERT_EQ(ui->pendingEvents(), before + 1);
    // Ten more steps at rest would reveal a message that is sent on each still step.
    for (int frame = 0; frame < 10; ++frame) board.updateBuildings(1.0f / 30);
    EXPECT_EQ(ui->pendingEvents(), before + 1);  // and only once
    EXPECT_EQ(states(1), "30000");
}

TEST_F(PiecesFixture, TheBuildScreensButtonsAreToldWhereTheGroupsMarkersStand) {
    markSquares();
    for (short s : {1, 3}) {
        board.getPropMarker(s)->enable(1);  // an owned square's marker shows
        board.getPropMarker(s)->setLocalPosition(PxVector3(float(s), 0.2f, 21.5f));
    }
    // Runs after the markers were enabled and moved, and before the board is asked for their
    // positions.
    graph.getRoot()->update(0, 0xFFFFFFFFu);
    // An unlikely starting value shows whether the call wrote to the point: it becomes 3 for
    // square 3 and stays 7 when the call fails.
    PxVector3 at(7, 7, 7);
    ASSERT_TRUE(board.getSquareMarkerPosition(3, false, at));
    EXPECT_EQ(at.x, 3.0f);
    at = PxVector3(7, 7, 7);
    EXPECT_FALSE(board.getSquareMarkerPosition(0, false, at)) << "Go has no marker";
    // Squares run from 0 to 39, so 40 is the first number beyond the board.
    EXPECT_FALSE(board.getSquareMarkerPosition(40, false, at));
    EXPECT_EQ(at.x, 7.0f) << "the point is left as it was";
    // The first colour group wholly the person's: the build screen's record stands its buttons on the markers.
    own({1, 3}, 0);
    game->m_currentPlayer = 0;
    ui->hideAll();  // nothing over the manage view
    struct Seen {
        bool got = false;
        PxVector3 markers[3];
    } seen;
    // The lambda captures nothing and gets `seen` through the context pointer. It copies the
    // positions at once instead of keeping the record's address for later.
    ui->setEventObserver(
        [](void* context, uint32_t id, intptr_t param) {
            if (id != ScreenEvents::kBuildInit || !param) return;
            auto* s = static_cast<Seen*>(context);
            s->got = true;
            for (int k = 0; k < 3; ++k) s->markers[k] = reinterpret_cast<const BuildInit*>(param)->m_aMarkerPos[k];
        },
        &seen);
    c->setState(StateManage);
    // Screens and controller pass events to each other, so the change of state gets several rounds
    // to lead to the build screen's record.
    for (int k = 0; k < 4; ++k) {
        ui->processEvents();
        c->processEvents();
    }
    // The observer points at a local variable, so it is removed before that variable goes out of
    // scope.
    ui->setEventObserver(nullptr, nullptr);
    ASSERT_TRUE(seen.got);
    EXPECT_EQ(seen.markers[0].x, 1.0f);
    EXPECT_EQ(seen.markers[1].x, 3.0f);
    EXPECT_EQ(seen.markers[1].z, 21.5f);
}

TEST_F(PiecesFixture, AHumansPurchaseIsRevealedJustAfterTheCameraArrives) {
    markSquares();
    // Frames shorter than the reveal's 0.05 s, and a slow machine's (or a fixed step's) longer ones.
    for (const float dt : {0.01f, 0.1f}) {
        SCOPED_TRACE(dt);
        const size_t effectsBefore = board.getStartedEffects().size();
        // The square is first shown without an owner, so the marker starts switched off in both
        // runs. The change is then reported before the refresh, which makes the refresh leave the
        // square to the pending view.
        own({1}, -1);
        board.setPropertyOwners();
        own({1}, 0);
        board.propChangedOwners(1);
        board.setPropertyOwners();
        PxGraphObject* marker = board.getPropMarker(1);
        EXPECT_FALSE(marker->isEnabled());  // it keeps its old look while the view is pending
        // -1 stands for not seen yet; each of the three keeps the time of the first frame on which
        // its condition held.
        float arrived = -1, revealed = -1, done = -1;
        for (int frame = 0; frame < 400 && done < 0; ++frame) {
            const float t = static_cast<float>(frame) * dt;
            board.processPropertyView(dt);
            // State 3 is the camera at the square, and state 0 is no view running. The end is
            // looked for only after the arrival, so that a 0 from before the view does not count.
            if (arrived < 0 && board.getPropertyViewState() == 3) arrived = t;
            if (revealed < 0 && marker->isEnabled()) revealed = t;
            if (arrived >= 0 && board.getPropertyViewState() == 0) done = t;
        }
        ASSERT_GE(arrived, 0.5f);  // after the short wait
        ASSERT_GE(revealed, 0.0f) << "the marker never took its new owner's colour";
        // The reveal comes 0.05 s after the arrival or on the next frame, whichever is later: 0.05
        // s with frames of 0.01 s, 0.1 s with frames of 0.1 s. One frame of tolerance covers the
        // rounding of times to frames.
        EXPECT_NEAR(revealed - arrived, std::max(0.05f, dt), dt + 1e-4f);
        EXPECT_EQ(top(marker), board.getOwnerMaterial(0));
        // The view holds for one second from the arrival, not from the reveal.
        EXPECT_NEAR(done - arrived, 1.0f, dt + 1e-4f);
        EXPECT_FALSE(board.hasChangedOwner(1));
        EXPECT_EQ(board.getPropertyViewSquare(), -1);
        ASSERT_EQ(board.getStartedEffects().size(), effectsBefore + 1);
        EXPECT_EQ(board.getStartedEffects().back().key, 0xC1666733u);
        EXPECT_EQ(board.getStartedEffects().back().square, 1);
    }
}

TEST_F(PiecesFixture, CompletedStationsAreShownOneSquareAtATime) {
    markSquares();
    // The four stations are group 9. The mask has one bit for each group, so a complete set of
    // stations is 1 << 9, which is 512.
    ASSERT_EQ(game->getPropertyGroupID(5), 9);
    own({5, 15, 25, 35}, 1);
    board.checkPropQuorvane(5);
    EXPECT_EQ(board.getCompleteGroupMask(), 1u << 9);
    board.setPropertyOwners();
    EXPECT_EQ(top(board.getPropMarker(25), 2), board.getCompleteGroupMaterial());  // owner, depth, group
    // Drops the effects started while the owners were set, so that the list holds only those of
    // the view.
    board.clearStartedEffects();
    std::vector<std::pair<short, float>> shown;  // the square of each complete-group effect and its time
    const float dt = 0.01f;
    // The view clears the group's bit when it is done, which ends the loop. The limit of 1200
    // frames is 12 s, enough for three gaps of 2.25 s and the time around them.
    for (int frame = 0; frame < 1200 && board.getCompleteGroupMask() != 0; ++frame) {
        const size_t before = board.getStartedEffects().size();
        board.processQuorvaneView(dt);
        const auto& effects = board.getStartedEffects();
        for (size_t i = before; i < effects.size(); ++i)
            if (effects[i].key == 0x9A757A90u) shown.emplace_back(effects[i].square, static_cast<float>(frame) * dt);
    }
    ASSERT_EQ(shown.size(), 4u);
    const short order[4] = {5, 15, 25, 35};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shown[i].first, order[i]);
        if (i > 0) {
            // Each of the two times may be late by up to a frame, hence a tolerance of two.
            EXPECT_NEAR(shown[i].second - shown[i - 1].second, 2.25f, 2 * dt + 1e-4f);
        }
    }
    EXPECT_EQ(board.getGroupViewPhase(), 0);
    EXPECT_EQ(board.getCompleteGroupMask(), 0u);
}

TEST_F(PiecesFixture, TheStampPressesOnlyForAHumanAndWaitsForADialog) {
    markSquares();
    own({3}, 0);
    own({6}, 1);
    // A computer's mortgage: no stamp, the next board step shows the marker.
    game->m_propertyHouses[6] = -1;
    // Seat 1 is played by the computer, so no square is left waiting for the stamp.
    board.setMortgagedProperty(6, 1, PropertyStateMortgaged);
    EXPECT_EQ(board.getMortgageChangeSquare(), -1);
    board.updateBuildings(0.01f);
    EXPECT_TRUE(board.getMortgageMarker(6)->isEnabled());

    // A human's, while a message shows: the stamp waits for it to close.
    game->m_propertyHouses[3] = -1;
    board.setMortgagedProperty(3, 0, PropertyStateMortgaged);
    EXPECT_EQ(board.getMortgageChangeSquare(), 3);
    DialogInit message{};
    ui->queueDialog(message, 1);
    ASSERT_TRUE(ui->isDialogVisible(DialogKinds::DialogsAndPurchase));
    // Half a second passes with the message open. The stamp has to stay idle all that time without
    // losing the square it waits for.
    for (int frame = 0; frame < 50; ++frame) board.processStamp(0.01f);
    EXPECT_EQ(board.getStampState(), BoardManager::StampIdle);
    ui->pressDialogButton(DialogButtons::Ok);
    ASSERT_FALSE(ui->isDialogVisible(DialogKinds::DialogsAndPurchase));
    const float dt = 0.01f;
    float down = -1, marked = -1, idle = -1;
    for (int frame = 0; frame < 300 && idle < 0; ++frame) {
        const float t = static_cast<float>(frame) * dt;
        board.processStamp(dt);
        if (down < 0 && board.getStampState() == BoardManager::StampDown) down = t;
        if (marked < 0 && board.getMortgageMarker(3)->isEnabled()) marked = t;
        // Idle is also the state before the press, so it counts as the end only once the stamp has
        // been down.
        if (down >= 0 && board.getStampState() == BoardManager::StampIdle) idle = t;
    }
    ASSERT_GE(down, 0);
    EXPECT_NEAR(marked - down, 0.83f, dt + 1e-4f);
    // The marker appears 0.83 s after the stamp starts down and the stamp rests 0.66 s later, 1.49
    // s in all.
    EXPECT_NEAR(idle - down, 0.83f + 0.66f, 2 * dt + 1e-4f);
    EXPECT_FALSE(stamp->isEnabled());
    EXPECT_EQ(board.getStartedEffects().back().key, 0xFF5900D3u);

    // Lifting it needs no stamp: the marker goes at once.
    game->m_propertyHouses[3] = 0;
    board.setMortgagedProperty(3, 0, PropertyStateUnmortgaged);
    board.processStamp(dt);
    EXPECT_FALSE(board.getMortgageMarker(3)->isEnabled());
    EXPECT_EQ(board.getStampState(), BoardManager::StampIdle);
    EXPECT_EQ(board.getMortgageChangeSquare(), -1);
}

TEST_F(PiecesFixture, HighlightsOfAGroupAndOfOneSquare) {
    markSquares();
    board.highlightPropGroup(3);
    for (short s = 0; s < BoardManager::kSquares; ++s) {
        PxGraphObject* node = board.getHighlightNode(s);
        if (!node) continue;
        // Squares 12 and 28 get the strong material along with group 3, although they are not
        // required to belong to it. The other squares that have a node get the weaker one.
        const bool strong = game->getPropertyGroupID(s) == 3 || s == 12 || s == 28;
        EXPECT_TRUE(node->isEnabled()) << s;
        EXPECT_EQ(top(node), board.getHighlightMaterial(strong ? 2 : 1)) << s;
    }
    EXPECT_FALSE(board.isBoardSpecVisible());
    board.setPropertyHighlight(1, 3);  // no such style: the node stays as it was
    EXPECT_TRUE(board.getHighlightNode(1)->isEnabled());
    EXPECT_EQ(top(board.getHighlightNode(1)), board.getHighlightMaterial(1));
    // Style 0 switches the node off, while an unknown style such as 3 above changes nothing.
    board.setPropertyHighlight(1, 0);
    EXPECT_FALSE(board.getHighlightNode(1)->isEnabled());
}

TEST_F(PiecesFixture, NoMarkerEffectForASquareWithoutOwner) {
    markSquares();
    board.spawnMarkerParticle(1);
    // -1 and 40 lie just outside the board on either side; both have to be passed by without a
    // look at the tables.
    board.spawnMarkerParticle(-1);
    board.spawnMarkerParticle(40);
    EXPECT_TRUE(board.getStartedEffects().empty());
    board.setPropertyOwner(1);  // nobody owns it: nothing changes
    EXPECT_FALSE(board.getPropMarker(1)->isEnabled());
}

TEST_F(PiecesFixture, MissingMarkerHighlightAndStampNodesAreSkipped) {
    // markSquares has not run yet, so the board knows neither marker nor stamp nodes, while the
    // rules already have an owner and a mortgage to show.
    own({1, 3}, 0);
    game->m_propertyHouses[1] = -1;
    board.setGameState(StateAwaitAction);
    board.makeMarkerMaterials();
    // No node at all: every operation passes the square by.
    board.setPropertyOwners();
    board.setPropertyOwner(1);
    board.highlightPropGroup(1);
    board.setPropertyHighlight(1, 2);
    board.propChangedOwners(1);
    board.setMortgagedProperty(1, 0, PropertyStateMortgaged);
    // Two seconds of steps, longer than a whole stamp press. The waiting mortgage has to be
    // dropped when there is nothing to show it on, not kept for ever.
    for (int frame = 0; frame < 200; ++frame) {
        board.processStamp(0.01f);
        board.processPropertyView(0.01f);
    }
    EXPECT_EQ(board.getMortgageChangeSquare(), -1);
    // Markers but no stamp: a human's mortgage shows at once.
    markSquares();
    // markSquares also set a stamp, so it is taken away again to leave markers alone.
    board.setStampNode(nullptr);
    board.setMortgagedProperty(1, 0, PropertyStateMortgaged);
    board.processStamp(0.01f);
    EXPECT_TRUE(board.getMortgageMarker(1)->isEnabled());
    EXPECT_EQ(board.getStampState(), BoardManager::StampIdle);
}

// A square that changed hands in a trade keeps its new owner's marker when the player who gave it up resigns: his
// other squares go back to the bank and lose theirs. Whether the trade's ownership view has been shown before the
// resignation or is still to come when he resigns.
class TradedAwayFixture : public PiecesFixture {
protected:
    void frames(int n) {
        for (int f = 0; f < n; ++f) {
            // An open dialog would hold up the game, so each frame answers the one shown: Ok for a
            // message, the positive button for a question. One that opens during the frame is
            // answered on the next.
            if (const DialogInit* d = ui->getShownDialog())
                ui->pressDialogButton(d->m_iKind == DialogInit::KindMessage ? DialogButtons::Ok
                                                                            : DialogButtons::Positive);
            ui->dismissPassDevice();
            // A frame is 0.05 s, so frames(200) is ten seconds of the game's time and frames(600)
            // is thirty.
            c->update(0.05f);
            ui->processEvents();
        }
    }
    void tradeThenResign(bool shownFirst) {
        markSquares();
        c->setState(StateNextTurn);
        // At most 40 frames, two seconds, to reach the point where the player in turn may act; the
        // check after the loop catches a game that did not get there.
        for (int f = 0; f < 40 && c->getState() != StateAwaitAction; ++f) frames(1);
        ASSERT_EQ(c->getState(), StateAwaitAction);
        // The next seat round the table, with seat 3 followed by seat 0.
        const int16_t giver = game->getCurrentPlayerID(), taker = int16_t((giver + 1) % 4);
        // A person takes the square: with the giver gone a person still plays, and the game goes on.
        game->getPlayer(taker)->m_isHuman = 1;
        // Square 1 will be traded. Square 6 stays with the giver and shows that the resignation
        // does clear what he still owns.
        own({1, 6}, giver);
        board.setPropertyOwners();
        ASSERT_EQ(top(board.getPropMarker(1)), board.getOwnerMaterial(giver));
        // The taker buys square 1 from the giver for 100.
        game->initTrade(taker, giver);
        game->flagPropertyForTrade(1, 1);
        game->setTradeMoney(100);
        // Both sides of the trade have to approve before doTrade can go through.
        game->approveTrade(0, 1);
        game->approveTrade(1, 1);
        ASSERT_TRUE(game->doTrade());
        ASSERT_EQ(game->getPropertyOwner(1), taker);
        // One run lets the ownership view finish before the resignation. The other resigns
        // straight away, with the change of owner still waiting to be shown.
        if (shownFirst) {
            frames(200);
            ASSERT_FALSE(board.hasChangedOwner(1));
            ASSERT_EQ(top(board.getPropMarker(1)), board.getOwnerMaterial(taker));
        }
        c->handleEvent(ControllerEvents::kEventResignConfirmed, 0);
        frames(600);
        ASSERT_TRUE(game->getPlayer(giver)->isEliminatedFromGame());
        // Reaching the main menu would mean that the resignation ended the game, and the marker
        // checks below would then say nothing.
        ASSERT_NE(c->getState(), StateMainMenu);
        EXPECT_EQ(game->getPropertyOwner(1), taker);
        EXPECT_FALSE(board.hasChangedOwner(1));
        EXPECT_TRUE(board.getPropMarker(1)->isEnabled()) << "the traded square's marker vanished";
        EXPECT_EQ(top(board.getPropMarker(1)), board.getOwnerMaterial(taker));
        EXPECT_EQ(game->getPropertyOwner(6), -1);
        EXPECT_FALSE(board.getPropMarker(6)->isEnabled());
    }
};

TEST_F(TradedAwayFixture, ASquareTradedAwayKeepsItsNewOwnersMarkerWhenTheGiverResignsAfterItsView) {
    tradeThenResign(true);
}

TEST_F(TradedAwayFixture, ASquareTradedAwayKeepsItsNewOwnersMarkerWhenTheGiverResignsBeforeItsView) {
    tradeThenResign(false);
}

// Cards: a node per deed and jail card below a board root of the test's, and the money-stack nodes.
class CardsFixture : public PiecesFixture {
protected:
    void SetUp() override {
        PiecesFixture::SetUp();
        root = new PxGraphObject();
        // The board looks for its nodes below this root, so the card and money nodes are added as
        // its children.
        board.adoptBoardRoot(root);
        for (short c = 0; c < BoardManager::kCards; ++c) {
            auto* node = new PxGraphObject();
            root->addChild(node);
            board.setCardNode(c, node);
        }
        for (int p = 0; p < 4; ++p)
            for (const char* name : {"moneysm", "moneymed", "moneylg", "moneyshadow", "moneystart"}) {
                auto* node = new PxGraphObject();
                char full[32];
                // The player's number follows the name in two digits, such as "moneysm00" for
                // player 0; `shows` builds the same name to find the node again.
                std::snprintf(full, sizeof full, "%s%02d", name, p);
                node->setName(full);
                root->addChild(node);
            }
    }
    bool shows(const char* name, int player) {
        char full[32];
        std::snprintf(full, sizeof full, "%s%02d", name, player);
        // The name has to be one that SetUp created, as the result of the search is used directly.
        return PxGraphObject::findByName(root, full)->isEnabled();
    }
    PxGraphObject* root = nullptr;
};

// The same turn as the quaternion's, whichever of its two signs the node keeps.
void expectFacing(PxGraphObject* node, const PxVector4& facing) {
    PxVector4 q;
    node->getLocalRotation(q);
    // The expected quaternion is divided by its length, so it need not be a unit one.
    const float norm = std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z + facing.w * facing.w);
    const float dot = (q.x * facing.x + q.y * facing.y + q.z * facing.z + q.w * facing.w) / norm;
    // The dot product is the cosine of half the angle between the two turns, so a tolerance of
    // 0.001 lets them differ by about 5 degrees.
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-3f);
}

TEST_F(CardsFixture, DealtCardsGoToTheirOwnersPilesOrAwayToTheBank) {
    // With no owners yet, each card belongs to the bank: hidden, at one fixed place off the piles.
    board.dealCards();
    for (short c = 0; c < BoardManager::kCards; ++c) {
        const PxVector3& p = board.getCardNode(c)->getLocalPosition();
        EXPECT_TRUE(p.x == -40 && p.y == 0 && p.z == 50) << c;
        EXPECT_FALSE(board.getCardNode(c)->isEnabled()) << c;
    }
    own({1}, 1);
    own({3}, 0);
    board.dealCards();
    struct Case {
        short card;
        PxVector3 at;
        PxVector4 facing;
    };
    // Card 3 lies 1.91 further out and 0.1 higher than card 1 in a pile. The offset comes from the
    // card and not from the player, as card 1 in player 0's pile below has the plain 31.78.
    for (const Case& k : {Case{1, {31.78f, 0.1f, 12.52f}, BoardManager::m_vFaceE},
                          Case{3, {-33.69f, 0.2f, -12.52f}, BoardManager::m_vFaceW}}) {
        PxGraphObject* node = board.getCardNode(k.card);
        EXPECT_TRUE(node->isEnabled()) << k.card;
        EXPECT_FLOAT_EQ(node->getLocalPosition().x, k.at.x) << k.card;
        EXPECT_FLOAT_EQ(node->getLocalPosition().y, k.at.y) << k.card;
        EXPECT_FLOAT_EQ(node->getLocalPosition().z, k.at.z) << k.card;
        expectFacing(node, k.facing);
    }
    PxVector3 p;
    PxVector4 q;
    board.getCardLocation(1, 0, p, q, 0);  // player 0's pile: a quarter turn the other way
    EXPECT_FLOAT_EQ(p.x, -31.78f);
    EXPECT_FLOAT_EQ(p.z, -12.52f);
    // Player 2 sits on another side of the table, so the two distances change axes.
    board.getCardLocation(1, 2, p, q, 0);
    EXPECT_FLOAT_EQ(p.x, 12.52f);
    EXPECT_FLOAT_EQ(p.z, -31.78f);

    game->m_tabletopMode = 1;  // table-top: every card hidden
    board.dealCards();
    for (short c = 0; c < BoardManager::kCards; ++c) EXPECT_FALSE(board.getCardNode(c)->isEnabled()) << c;
}

TEST_F(CardsFixture, AnAnimatedMoveSlerpsAndADealAskedMeanwhileRunsWhenItEnds) {
    own({1}, 1);
    ASSERT_FALSE(board.isAnimating());
    // Card 1 takes half a second to reach its owner's pile, starting from the origin where its new
    // node stands.
    board.moveCard(1, 1, true, 0.5f, 0);
    EXPECT_TRUE(board.areCardsMoving());
    EXPECT_TRUE(board.isAnimating());      // the game waits for the card
    board.moveCard(3, 1, false, 0.5f, 0);  // refused while cards move
    EXPECT_EQ(board.getCardNode(3)->getLocalPosition().x, 0);
    board.dealCards();  // remembered
    // Half of the 0.5 s has passed, so the card is half way: 15.89 of 31.78.
    board.updateCard(0.25f);
    EXPECT_NEAR(board.getCardNode(1)->getLocalPosition().x, 31.78f / 2, 1e-4f);
    // 0.55 s in all is more than the move takes. The card has to stop at its pile and not
    // overshoot, and this same step ends the move and starts the deal that was put off.
    board.updateCard(0.3f);
    EXPECT_FALSE(board.areCardsMoving());
    EXPECT_FALSE(board.isAnimating());
    EXPECT_FLOAT_EQ(board.getCardNode(1)->getLocalPosition().x, 31.78f);
    expectFacing(board.getCardNode(1), BoardManager::m_vFaceE);
    EXPECT_FLOAT_EQ(board.getCardNode(3)->getLocalPosition().x, -40);  // the remembered deal ran
}

TEST_F(CardsFixture, OnlyOneCardShowsBeforeTheCamera) {
    // Destination -2 is the place before the camera, where the other calls name a player.
    board.moveCard(5, -2, false, 0.5f, 0);
    EXPECT_EQ(board.getCardBeingShown(), 5);
    // A copy and not a reference, so that it keeps the old place if the card does move.
    const PxVector3 before = board.getCardNode(6)->getLocalPosition();
    board.moveCard(6, -2, false, 0.5f, 0);
    EXPECT_EQ(board.getCardBeingShown(), 5);
    EXPECT_EQ(board.getCardNode(6)->getLocalPosition().x, before.x);
    board.dealCards();  // any other move lets go of the shown card
    EXPECT_EQ(board.getCardBeingShown(), -1);
}

TEST_F(CardsFixture, TheMoneyStackFollowsTheMoneyAgainstTheStart) {
    const int32_t start = game->getStartingMoney();
    ASSERT_GT(start, 0);
    // The values sit on the limits. With a start of 1500 they are 375 for the small stack, 2250 as
    // the last medium one, 2251 as the first large one, and 1500 itself, which is medium.
    const int32_t money[4] = {start / 4, start * 3 / 2, start * 3 / 2 + 1, start};
    const char* expected[4] = {"moneysm", "moneymed", "moneylg", "moneymed"};
    for (int p = 0; p < 4; ++p) game->getPlayer(static_cast<int16_t>(p))->m_money = money[p];
    board.setupMoneyStacksForNewGame();
    for (int p = 0; p < 4; ++p) {
        for (const char* stack : {"moneysm", "moneymed", "moneylg"})
            EXPECT_EQ(shows(stack, p), std::strcmp(stack, expected[p]) == 0) << p << " " << stack;
        EXPECT_TRUE(shows("moneyshadow", p)) << p;
        EXPECT_FALSE(shows("moneystart", p)) << p;
    }
    // In table-top mode the stacks and their shadows have to go, even those that the call above
    // switched on.
    game->m_tabletopMode = 1;
    board.setupMoneyStacksForNewGame();
    for (int p = 0; p < 4; ++p)
        for (const char* stack : {"moneysm", "moneymed", "moneylg", "moneyshadow"})
            EXPECT_FALSE(shows(stack, p)) << p << " " << stack;
}

// Steps the bars by 1/30 s until the condition holds, at most five seconds of the game's time.
template <typename Condition>
bool stepBarsUntil(JailBars& bars, Condition condition) {
    // The condition is tested before each step, so bars that already meet it are not moved. The
    // last test after the loop tells success from running out of time.
    for (int frame = 0; frame < 150 && !condition(); ++frame) bars.update(1.0f / 30);
    return condition();
}

TEST_F(PiecesFixture, JailBarsRiseOnceFallUnseenAndStandWithoutReplaying) {
    JailBars bars;
    EXPECT_FALSE(bars.init(&board, nullptr, "rules", PxVector3(0, 0, 0)));  // no parent: nothing built
    EXPECT_EQ(bars.getModelNode(), nullptr);
    // The same object is initialised again after the refused attempt, so a failed init must leave
    // nothing behind that gets in the way.
    ASSERT_TRUE(bars.init(&board, lights, "rules", PxVector3(-21.5f, 0.317f, 21.5f)));
    ASSERT_NE(bars.getModelNode(), nullptr);
    EXPECT_NE(bars.getModelNode()->getFirstChild(), nullptr);  // the cage hangs in the node the clips move
    EXPECT_FALSE(bars.getVisible());
    EXPECT_EQ(bars.getState(), JailBars::JailBarsIdle);
    EXPECT_EQ(bars.clipsPlayed(JailBars::ClipRest), 0);  // already idle: nothing plays

    // Sent to jail twice in a row: one rise.
    bars.setState(JailBars::JailBarsBuild);
    bars.setVisible(true);
    bars.setState(JailBars::JailBarsBuild);
    EXPECT_EQ(bars.clipsPlayed(JailBars::ClipBuild), 1);
    // The bars return to idle by themselves when the rise ends, and they stay visible.
    ASSERT_TRUE(stepBarsUntil(bars, [&] { return bars.getState() == JailBars::JailBarsIdle; }));
    EXPECT_TRUE(bars.getVisible());

    // Standing bars asked to stand: the state is kept, nothing plays.
    bars.setState(JailBars::JailBarsBuildIfHidden);
    // The state does not fall back to idle here, since no clip runs whose end would bring that
    // about.
    EXPECT_EQ(bars.getState(), JailBars::JailBarsBuildIfHidden);
    EXPECT_EQ(bars.clipsPlayed(JailBars::ClipBuild), 1);

    // Out of jail: the fall, then hidden and idle.
    bars.setState(JailBars::JailBarsDestroy);
    EXPECT_EQ(bars.clipsPlayed(JailBars::ClipDestroy), 1);
    ASSERT_TRUE(stepBarsUntil(bars, [&] { return bars.getState() == JailBars::JailBarsIdle; }));
    // The bars hide themselves at the end of the fall; the test never calls setVisible(false).
    EXPECT_FALSE(bars.getVisible());
    EXPECT_FALSE(bars.getModelNode()->isEnabled());

    // Hidden bars asked to stand rise; hidden bars destroyed fall unseen and stay hidden.
    bars.setState(JailBars::JailBarsBuildIfHidden);
    EXPECT_EQ(bars.clipsPlayed(JailBars::ClipBuild), 2);
    ASSERT_TRUE(stepBarsUntil(bars, [&] { return bars.getState() == JailBars::JailBarsIdle; }));
    bars.setState(JailBars::JailBarsDestroy);
    ASSERT_TRUE(stepBarsUntil(bars, [&] { return bars.getState() == JailBars::JailBarsIdle; }));
    EXPECT_FALSE(bars.getVisible());
    // The counts run on for the life of the object: this fall and the earlier one make two.
    EXPECT_EQ(bars.clipsPlayed(JailBars::ClipDestroy), 2);
}

}  // namespace
