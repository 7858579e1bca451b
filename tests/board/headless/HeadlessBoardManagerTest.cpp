// The board without a scene: walks and jumps report Go as the walk would, a throw's faces reach the controller in
// the next board step, and what it was asked to show can be read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/headless/HeadlessBoardManager.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/net/NetGame.h"
#include "game/rules/RulePackHeader.h"
#include "tests/board/ControllerStandIn.h"

namespace {

class Board : public ::testing::Test {
protected:
    void SetUp() override {
        namespace rules = Quorvane::Content::Rules;
        // The pack is built in memory, so no file is needed. ruleSetOffset marks where the header
        // ends; loadRuleSet gets the bytes from there to the end.
        const std::vector<uint8_t> pack = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
        RulePackHeader header;
        std::string error;
        // A fatal failure here makes gtest skip the test body, so no test runs on a game without
        // rules.
        ASSERT_TRUE(header.read(pack.data(), pack.size(), error)) << error;
        ASSERT_TRUE(game.loadRuleSet(header.version, reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                                     pack.size() - header.ruleSetOffset));
        game.init();
        game.setNumberOfPlayers(3);
        game.setStartingPlayer(0);
        game.startGame();
        game.nextTurn();
        board.init(&controller, nullptr);
        board.startGame();
    }
    // The player's last move went forward from `from` to `to` (a whole lap when they are the same).
    void moved(int16_t from, int16_t to) {
        // Player 0 is the one moved, so tests pass 0 to moveToken and skipAnimCheckPassGo.
        Player* p = game.getPlayer(0);
        p->m_prevPosition = from;
        p->m_position = to;
        // Equal squares count as a lap: 39 to 39 gives 1, as does 38 to 2, while 5 to 12 gives 0.
        p->m_passedGo = to <= from ? 1 : 0;  // the rules' record of it, which decides what it earns
    }
    // Members are constructed in this order and destroyed in reverse: game must exist before
    // controller is built from it, and board goes first.
    NetGame game;
    qv_test::ControllerStandIn controller{game};
    HeadlessBoardManager board;
};

TEST_F(Board, AWalkPaysOnceOnTheStepOntoGo) {
    struct Case {
        int16_t from, to;
        bool pays;
    } const cases[] = {{38, 2, true}, {35, 0, true}, {5, 12, false}, {0, 7, false}, {39, 39, true}};
    // The cases share one game and money carries over, so the balance is taken afresh after
    // moved() and compared as a difference.
    for (const Case& k : cases) {
        moved(k.from, k.to);
        const int32_t before = game.getPlayer(0)->getMoney();
        const int32_t amount = game.getGoMoneyPaid();
        // Emptied for every case, so a second report of the same walk would show as {0, 0} and
        // fail.
        controller.passedGo.clear();
        board.moveToken(0);
        EXPECT_EQ(game.getPlayer(0)->getMoney(), before + (k.pays ? amount : 0)) << k.from << " to " << k.to;
        // The braces make a one-element list holding player 0, not a list of length zero.
        EXPECT_EQ(controller.passedGo, k.pays ? std::vector<int16_t>{0} : std::vector<int16_t>{});
        EXPECT_EQ(board.getToken(0)->getSquare(), k.to);
        // The walk is over when moveToken returns; no update is needed to finish it.
        EXPECT_FALSE(board.isAnimating());
    }
}

TEST_F(Board, AMoveWithoutAWalkPaysWhenItEndsOnGoOrDoesNotGoForward) {
    struct Case {
        int16_t from, to;
        bool pays;
    } const cases[] = {{30, 0, true}, {36, 4, true}, {4, 10, false}};
    for (const Case& k : cases) {
        moved(k.from, k.to);
        const int32_t before = game.getPlayer(0)->getMoney();
        // Stands in for moveToken here. The check is whether money changed at all, not by how
        // much.
        board.skipAnimCheckPassGo(0);
        EXPECT_EQ(game.getPlayer(0)->getMoney() != before, k.pays) << k.from << " to " << k.to;
    }
}

TEST_F(Board, LandingOnGoPaysTheLandingAmount) {
    game.setGoMoneyDoubling(1);
    moved(36, 0);
    const int32_t before = game.getPlayer(0)->getMoney();
    board.moveToken(0);
    // Exactly twice the passing amount: paying for the pass as well as the landing would add three
    // times and fail.
    EXPECT_EQ(game.getPlayer(0)->getMoney(), before + 2 * game.getMoneyForPassingGo());
}

TEST_F(Board, AThrowsFacesReachTheRulesOnceInTheNextStep) {
    // Queued faces fix the result: 4 and 4 give a roll of 8 and a double.
    board.getDiceManager()->queueFaces(4, 4);
    board.rollDice(0);
    EXPECT_TRUE(board.isAnimating());
    board.rollDice(0);  // a throw under way is not thrown again
    // The throw has begun, but the game learns the faces in update, so the last roll is still 0.
    EXPECT_EQ(game.getLastRoll(), 0);
    board.update(0.1f);
    EXPECT_EQ(game.getLastRoll(), 8);
    EXPECT_TRUE(game.isDoubles());
    EXPECT_EQ(game.getDoublesCount(), 1);
    // A second step must not deliver the faces again, which would raise the doubles count to 2.
    board.update(0.1f);
    EXPECT_EQ(game.getDoublesCount(), 1);
    EXPECT_FALSE(board.isAnimating());
}

TEST_F(Board, AFingerThrowsByDraggingFortyPixelsFromTheDice) {
    // Ten pixels in from the dice's top left corner, so a finger here is on them; kDiceLeft - 1
    // misses by one pixel.
    constexpr int32_t x0 = HeadlessDiceManager::kDiceLeft + 10, y0 = HeadlessDiceManager::kDiceTop + 10;
    // Distance is measured in a straight line and 40 itself counts: 24 across and 32 down give 576
    // + 1024 = 1600, the square of 40, while 39 falls short.
    struct Case {
        const char* name;
        int32_t downX, downY, upX, upY, upId;
        DiceTouch ended;  // HeadlessDiceManager::touchEnded
        bool thrown;
    } const cases[] = {
        {"40 px to the right", x0, y0, x0 + 40, y0, 1, DiceTouch::Taken, true},
        {"24/32 diagonal is 40 px", x0, y0, x0 + 24, y0 + 32, 1, DiceTouch::Taken, true},
        {"39 px up", x0, y0, x0, y0 - 39, 1, DiceTouch::GoneBack, false},
        {"lifted where it went down", x0, y0, x0, y0, 1, DiceTouch::GoneBack, false},
        {"another finger lifts", x0, y0, x0 + 80, y0, 2, DiceTouch::NotTaken, false},
        {"down beside the dice", HeadlessDiceManager::kDiceLeft - 1, y0, x0 + 80, y0, 1, DiceTouch::NotTaken, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A case can end with its throw still held, as when another finger lifts; this clears it
        // before the next one.
        board.cancelDice();
        HeadlessDiceManager& dice = *board.getDiceManager();
        dice.queueFaces(2, 5);
        board.rollDice(1);  // readied for the finger: nothing is thrown yet
        EXPECT_TRUE(board.isAnimating());
        EXPECT_FALSE(dice.isRolling());
        pellix::PxTouchArgs down;
        down.touchId = 1;
        down.x = k.downX;
        down.y = k.downY;
        // The board's own hit test sets what touchBegan is expected to answer, so the two must
        // agree on where the dice are.
        const bool onDice = board.touchActivatesDice(k.downX, k.downY);
        EXPECT_EQ(dice.touchBegan(down, nullptr), onDice ? DiceTouch::Taken : DiceTouch::NotTaken);
        pellix::PxTouchArgs up = down;
        up.touchId = k.upId;
        up.x = k.upX;
        up.y = k.upY;
        EXPECT_EQ(dice.touchMoved(up, nullptr), onDice && k.upId == 1 ? DiceTouch::Taken : DiceTouch::NotTaken);
        const DiceTouch ended = dice.touchEnded(up, nullptr);
        EXPECT_EQ(ended, k.ended);
        // The test plays the caller's part: the board is told of the release when touchEnded
        // answers Taken, not when the dice went back.
        if (ended == DiceTouch::Taken) board.diceReleased();
        EXPECT_EQ(dice.isRolling(), k.thrown);
        board.update(0.1f);
        // Checked for thrown cases alone, since the game keeps the 7 of an earlier case.
        if (k.thrown) {
            EXPECT_EQ(game.getLastRoll(), 7);
        }
        // Faces that an unthrown case left in the queue are dropped, so the next starts with just
        // its own pair.
        dice.clearQueuedFaces();
    }
}

TEST_F(Board, CancellingATouchCallsOffOnlyAHeldThrow) {
    HeadlessDiceManager& dice = *board.getDiceManager();
    EXPECT_EQ(dice.touchCancelled(), DiceTouch::NotTaken);
    board.rollDice(1);
    pellix::PxTouchArgs down;
    // The exact corner is used: the left and top edges belong to the dice.
    down.x = HeadlessDiceManager::kDiceLeft;
    down.y = HeadlessDiceManager::kDiceTop;
    ASSERT_EQ(dice.touchBegan(down, nullptr), DiceTouch::Taken);
    EXPECT_TRUE(dice.isPlayerRollingDice());
    EXPECT_EQ(dice.touchCancelled(), DiceTouch::GoneBack);
    // A readied throw counts as animating, so this shows that the throw itself was called off, not
    // just the touch.
    EXPECT_FALSE(board.isAnimating());
}

TEST_F(Board, ACinematicReportsItsEndToTheListener) {
    struct Listener : EventHandler {
        std::vector<uint32_t> ids;
        int handleEvent(uint32_t id, intptr_t) override {
            ids.push_back(id);
            return 1;
        }
    } listener;
    board.startCinematicCam(HeadlessBoardManager::CinematicGoToJail);  // nobody listens: nothing is posted
    board.setEventListener(&listener);
    board.startCinematicCam(HeadlessBoardManager::CinematicWinner);
    // The event waits in the listener's queue until this call hands it to handleEvent.
    listener.processEvents();
    EXPECT_EQ(listener.ids, std::vector<uint32_t>{ControllerEvents::kEventCinematicDone});
    EXPECT_EQ(board.lastCinematic(), HeadlessBoardManager::CinematicWinner);
}

TEST_F(Board, ADetachedBoardCallsNoneOfWhatItWasGiven) {
    struct Listener : EventHandler {
        int handleEvent(uint32_t, intptr_t) override { return 1; }
    } listener;
    // Attached first, so that detach has a listener as well as a controller to let go of.
    board.setEventListener(&listener);
    board.detach();
    // A walk over Go, a throw and a winner's cinematic would report to the controller and post to the queue.
    moved(38, 2);
    board.moveToken(0);
    board.skipAnimCheckPassGo(0);
    board.rollDice(0);
    board.startCinematicCam(HeadlessBoardManager::CinematicWinner);
    board.update(0.1f);
    EXPECT_TRUE(controller.passedGo.empty());
    EXPECT_EQ(game.getLastRoll(), 0);
    // The queue is counted without being processed, so any event posted after detach would still
    // be there.
    EXPECT_EQ(listener.pendingEvents(), 0u);
}

TEST_F(Board, DrawnFacesComeFromTheEnginesGenerator) {
    std::vector<int16_t> rolls[2];
    for (auto& run : rolls) {
        // Reseeding at the start of both runs makes them repeat; without it the second would carry
        // on the first's sequence.
        pellix::PxUtil::seedRandom(99);
        for (int k = 0; k < 20; ++k) {
            board.rollDice(0);
            // Delivers the throw before the next rollDice, which would be ignored while one is
            // under way.
            board.update(0.1f);
            ASSERT_GE(game.getDie1(), 1);
            ASSERT_LE(game.getDie2(), 6);
            run.push_back(game.getLastRoll());
        }
    }
    EXPECT_EQ(rolls[0], rolls[1]);
}

TEST_F(Board, TokensShowByType) {
    game.getPlayer(2)->m_eliminatedFromGame = 1;
    board.hidePlayers(HeadlessBoardManager::HideEliminated);
    EXPECT_TRUE(board.getToken(0)->isVisible());
    EXPECT_FALSE(board.getToken(2)->isVisible());
    // Player 0 started and has the turn, so token 0 stays and token 1 goes.
    board.hidePlayers(HeadlessBoardManager::ShowCurrentOnly);
    EXPECT_TRUE(board.getToken(0)->isVisible());
    EXPECT_FALSE(board.getToken(1)->isVisible());
    // Brings back even the eliminated player's token.
    board.hidePlayers(HeadlessBoardManager::HideNone);
    EXPECT_TRUE(board.getToken(2)->isVisible());
    // The game has three players, so index 4 has no token and the answer is null.
    EXPECT_EQ(board.getToken(4), nullptr);
    EXPECT_EQ(game.getPlayer(1)->getToken(), board.getToken(1));
    board.setupMainMenu();  // the tokens go, and the players let go of them
    EXPECT_EQ(game.getPlayer(1)->getToken(), nullptr);
}

TEST_F(Board, JailBarsAndTheRuleSetBlock) {
    board.setJailBarsState(HeadlessJailBars::StateBuild, 1);
    EXPECT_TRUE(board.getJailBars().isVisible());
    board.setJailBarsState(HeadlessJailBars::StateDestroy, 0);
    EXPECT_FALSE(board.getJailBars().isVisible());
    // Little-endian bytes 00 00 80 3f form 0x3f800000, which is 1.0f; the remaining 16 are zero.
    // The cast is needed because 0x80 does not fit a signed char.
    const char block[20] = {0, 0, static_cast<char>(0x80), 0x3f};  // 1.0f first
    // The return value is the number of bytes read, 0 when the block is refused.
    EXPECT_EQ(board.loadRuleSet(5, block, sizeof block), 20u);
    EXPECT_EQ(board.getRuleSetParameter(0), 1.0f);
    EXPECT_EQ(board.loadRuleSet(5, block, 19), 0u);  // a short block is not read
}

}  // namespace
