// The board without a scene: walks and jumps pay for Go as the walk would, a throw's faces reach the rules in
// the next board step, and what it was asked to show can be read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardManager.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxUtil.h"
#include "game/net/NetGame.h"
#include "game/rules/RulePackHeader.h"

namespace {

// A three-player game on its first turn and a board that was given null for its scene. Each
// pass-Go callback adds the player's number to `passGo`.
class Board : public ::testing::Test {
protected:
    void SetUp() override {
        namespace rules = Quorvane::Content::Rules;
        const std::vector<uint8_t> pack = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
        RulePackHeader header;
        std::string error;
        ASSERT_TRUE(header.read(pack.data(), pack.size(), error)) << error;
        // The rule set starts at the offset the header names, so both the pointer and the length
        // have to leave out what comes before it.
        ASSERT_TRUE(game.loadRuleSet(header.version, reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                                     pack.size() - header.ruleSetOffset));
        game.init();
        game.setNumberOfPlayers(3);
        game.setStartingPlayer(0);
        game.startGame();
        game.nextTurn();
        board.init(nullptr, &game, nullptr, nullptr);
        board.setPassGoCB([](void* data, short player) { static_cast<std::vector<short>*>(data)->push_back(player); },
                          &passGo);
        board.startGame();
    }
    // The player's last move went from `from` to `to`.
    void moved(int16_t from, int16_t to) {
        Player* p = game.getPlayer(0);
        p->m_prevPosition = from;
        p->m_position = to;
    }
    NetGame game;
    BoardManager board;
    std::vector<short> passGo;
};

TEST_F(Board, AWalkPaysOnceOnTheStepOntoGo) {
    struct Case {
        int16_t from, to;
        // 38 to 2 wraps past square 39, and 39 to 39 is a whole lap, so both step onto Go. 0 to 7
        // only leaves Go and is not paid.
        bool pays;
    } const cases[] = {{38, 2, true}, {35, 0, true}, {5, 12, false}, {0, 7, false}, {39, 39, true}};
    for (const Case& k : cases) {
        moved(k.from, k.to);
        const int32_t before = game.getPlayer(0)->getMoney();
        const int32_t amount = game.getGoMoneyPaid();
        // Emptied for each case, so that the count below is 0 or 1 for this walk alone.
        passGo.clear();
        board.moveToken(0);
        EXPECT_EQ(game.getPlayer(0)->getMoney(), before + (k.pays ? amount : 0)) << k.from << " to " << k.to;
        EXPECT_EQ(passGo.size(), k.pays ? 1u : 0u);
        EXPECT_EQ(board.getToken(0)->getSquare(), k.to);
        // Without a scene the walk is over when moveToken returns.
        EXPECT_FALSE(board.isAnimating());
    }
}

TEST_F(Board, AMoveWithoutAWalkPaysWhenItEndsOnGoOrDoesNotGoForward) {
    struct Case {
        int16_t from, to;
        // 30 to 0 ends on Go and 36 to 4 ends on a lower square than it began, so both pay. 4 to
        // 10 goes forward and does not.
        bool pays;
    } const cases[] = {{30, 0, true}, {36, 4, true}, {4, 10, false}};
    for (const Case& k : cases) {
        moved(k.from, k.to);
        const int32_t before = game.getPlayer(0)->getMoney();
        board.skipAnimCheckPassGo(0);
        EXPECT_EQ(game.getPlayer(0)->getMoney() != before, k.pays) << k.from << " to " << k.to;
    }
}

TEST_F(Board, LandingOnGoPaysTheLandingAmount) {
    // With doubling on, ending exactly on Go is worth twice the passing amount.
    game.setGoMoneyDoubling(1);
    moved(36, 0);
    const int32_t before = game.getPlayer(0)->getMoney();
    board.moveToken(0);
    EXPECT_EQ(game.getPlayer(0)->getMoney(), before + 2 * game.getMoneyForPassingGo());
}

TEST_F(Board, AThrowsFacesReachTheRulesOnceInTheNextStep) {
    // The queued faces make the throw predictable: 4 and 4 give a roll of 8 and a double.
    board.getDiceManager()->queueFaces(4, 4);
    board.rollDice(1);
    EXPECT_TRUE(board.isAnimating());
    board.rollDice(1);  // a throw under way is not thrown again
    EXPECT_EQ(game.getLastRoll(), 0);
    board.update(0.1f);
    EXPECT_EQ(game.getLastRoll(), 8);
    EXPECT_TRUE(game.isDoubles());
    EXPECT_EQ(game.getDoublesCount(), 1);
    // A second step must not deliver the same throw again, or the doubles count would rise to 2.
    board.update(0.1f);
    EXPECT_EQ(game.getDoublesCount(), 1);
    EXPECT_FALSE(board.isAnimating());
}

TEST_F(Board, DrawnFacesComeFromTheEnginesGenerator) {
    std::vector<int16_t> rolls[2];
    for (auto& run : rolls) {
        // Both runs start from the same seed, so equal rolls show that the faces depend on this
        // generator alone. Each throw needs its own update, since the faces reach the rules there.
        pellix::PxUtil::seedRandom(99);
        for (int k = 0; k < 20; ++k) {
            board.rollDice(0);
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
    board.hidePlayers(BoardManager::HideEliminated);
    EXPECT_TRUE(board.getToken(0)->isVisible());
    EXPECT_FALSE(board.getToken(2)->isVisible());
    board.hidePlayers(BoardManager::ShowCurrentOnly);
    EXPECT_TRUE(board.getToken(0)->isVisible());
    EXPECT_FALSE(board.getToken(1)->isVisible());
    board.hidePlayers(BoardManager::HideNone);
    EXPECT_TRUE(board.getToken(2)->isVisible());
    // The game has three players, so index 4 has no token.
    EXPECT_EQ(board.getToken(4), nullptr);
    EXPECT_EQ(game.getPlayer(1)->getToken(), board.getToken(1));
}

TEST_F(Board, JailBarsAndTheRuleSetBlock) {
    board.setJailBarsState(JailBars::StateBuild, 1);
    EXPECT_TRUE(board.getJailBars().isVisible());
    board.setJailBarsState(JailBars::StateDestroy, 0);
    EXPECT_FALSE(board.getJailBars().isVisible());
    // The bytes 00 00 80 3f are 1.0f with the lowest byte first; the rest of the 20 bytes are
    // zero.
    const char block[20] = {0, 0, static_cast<char>(0x80), 0x3f};  // 1.0f first
    // The result is the number of bytes taken: the whole block of 20, or 0 when it is one byte
    // short.
    EXPECT_EQ(board.loadRuleSet(5, block, sizeof block), 20u);
    EXPECT_EQ(board.getRuleSetParameter(0), 1.0f);
    EXPECT_EQ(board.loadRuleSet(5, block, 19), 0u);  // a short block is not read
}

}  // namespace
