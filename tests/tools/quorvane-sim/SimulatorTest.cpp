// The simulator's games: the board's invariants hold, a run repeats, each move ends on one counted square, two
// games of one process keep their own rules, and a damaged pack is refused with the reader's reason.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "game/controller/GameController.h"
#include "game/net/NetGame.h"
#include "game/rules/RulePackHeader.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/foundation/PrefsTestDir.h"
#include "tools/quorvane-sim/ControllerSimulator.h"
#include "tools/quorvane-sim/Simulator.h"

namespace {

namespace rules = Quorvane::Content::Rules;

std::vector<uint8_t> packOf(const rules::RulesPackDescription& description) {
    return rules::writeRulesPack(description, rules::kPackVersion);
}

quorvane_sim::SimOptions fourLevels(uint32_t seed) {
    quorvane_sim::SimOptions o;
    o.players = 4;
    o.levels = {0, 1, 2, 3};
    o.seed = seed;
    return o;
}

struct Played {
    std::vector<int> turns, winners;
    std::array<long, 40> landings{};
    bool operator==(const Played& other) const {
        return turns == other.turns && winners == other.winners && landings == other.landings;
    }
};

void play(quorvane_sim::Simulator& sim, int index, Played& out) {
    const auto r = sim.playGame(index);
    out.turns.push_back(r.turns);
    out.winners.push_back(r.winner);
    out.landings = sim.summary().landings;
}

TEST(Simulator, ShortRunKeepsTheInvariantsAndRepeats) {
    const quorvane_sim::SimOptions o = fourLevels(11);
    std::vector<int> turns[2];
    for (int run = 0; run < 2; ++run) {
        quorvane_sim::Simulator sim(o, packOf(rules::defaultRulesPack()));
        ASSERT_TRUE(sim.ready()) << sim.error();
        for (int i = 0; i < 25; ++i) {
            auto r = sim.playGame(i);
            EXPECT_EQ(r.violations, 0) << r.firstViolation;
            turns[run].push_back(r.turns);
        }
        const auto& s = sim.summary();
        EXPECT_EQ(s.finished + s.capped, 25);
        // One count per move, where it ended: never the go-to-jail square, whose move ends in jail. Counting every
        // arrival counted card moves twice and square 30 as often as any other.
        long landed = 0;
        for (long n : s.landings) landed += n;
        EXPECT_EQ(landed, s.moves);
        EXPECT_GT(s.moves, s.totalTurns / 2);
        EXPECT_EQ(s.landings[kSquareGoToJail], 0);
        EXPECT_GT(s.landings[kSquareJail], s.landings[kSquareJail + 1]);
        // Every move past Go is paid, as the board's walk pays it in the game: a lap is about six moves, so the
        // salary comes to more than 200 for every ten moves (the games without a board once paid none).
        const int64_t go = s.paidByReason[MoneyReasonGo];
        EXPECT_EQ(go % 200, 0);
        EXPECT_GT(go, 200 * (s.moves / 10));
    }
    EXPECT_EQ(turns[0], turns[1]);
}

// The salary check catches a planted fault: games in which nobody is paid for passing Go.
TEST(Simulator, TheSalaryCheckCatchesGamesThatPayNoGoMoney) {
    quorvane_sim::SimOptions o = fourLevels(11);
    o.payGoMoney = false;
    quorvane_sim::Simulator sim(o, packOf(rules::defaultRulesPack()));
    ASSERT_TRUE(sim.ready()) << sim.error();
    const auto r = sim.playGame(0);
    EXPECT_GT(r.violations, 0);
    EXPECT_NE(r.firstViolation.find("passed Go and was not paid"), std::string::npos) << r.firstViolation;
    EXPECT_EQ(sim.summary().paidByReason[MoneyReasonGo], 0);
}

// Rich computer players used to bid nearly all their cash for a square they could well afford at its value: at
// level 2 a winner holding 1,000 or more paid a median 4.4 times the list price, and up to 21 times.
TEST(Simulator, RichAuctionWinnersPayAboutTheValueOfTheSquare) {
    quorvane_sim::SimOptions o;
    o.players = 4;
    o.levels = {2};
    o.seed = 1;
    quorvane_sim::Simulator sim(o, packOf(rules::defaultRulesPack()));
    ASSERT_TRUE(sim.ready()) << sim.error();
    for (int i = 0; i < 40; ++i) sim.playGame(i);
    const auto& s = sim.summary();
    EXPECT_GT(s.auctions, 100);
    ASSERT_GT(s.richWinnerBidOverList.size(), 5u);
    const quorvane_sim::Spread spread = quorvane_sim::spreadOf(s.richWinnerBidOverList);
    EXPECT_LE(spread.median, 1.3);
    EXPECT_LE(spread.max, 3.0);
}

TEST(Simulator, SpreadIsTheMedianTheNearestRankNinetiethAndTheLargest) {
    const quorvane_sim::Spread none = quorvane_sim::spreadOf({});
    EXPECT_EQ(none.median, 0);
    EXPECT_EQ(none.max, 0);
    const quorvane_sim::Spread odd = quorvane_sim::spreadOf({3, 1, 2});
    EXPECT_EQ(odd.median, 2);
    EXPECT_EQ(odd.p90, 3);
    std::vector<double> ten;
    for (int i = 10; i >= 1; --i) ten.push_back(i);
    const quorvane_sim::Spread even = quorvane_sim::spreadOf(ten);
    EXPECT_EQ(even.median, 5.5);
    EXPECT_EQ(even.p90, 9);
    EXPECT_EQ(even.max, 10);
}

// Every rule-set load used to rewrite one process-wide tuning table, so the second game's rules steered the first
// game's computer players.
TEST(Simulator, TwoGamesWithRulesOfDifferentTuningEachKeepTheirOwn) {
    rules::RulesPackDescription cautious = rules::defaultRulesPack();
    for (int level = 0; level < 4; ++level) {
        cautious.ruleSet.aiTuning[level * 4 + 0] = 1;     // row 1: hardly any tolerance in trades
        cautious.ruleSet.aiTuning[level * 4 + 3] = 3000;  // row 41: a cash reserve that stops building
    }
    const quorvane_sim::SimOptions o = fourLevels(5);
    constexpr int kGames = 4;

    Played alone;
    {
        quorvane_sim::Simulator a(o, packOf(rules::defaultRulesPack()));
        ASSERT_TRUE(a.ready());
        for (int i = 0; i < kGames; ++i) play(a, i, alone);
    }

    quorvane_sim::Simulator a(o, packOf(rules::defaultRulesPack()));
    quorvane_sim::Simulator b(o, packOf(cautious));
    ASSERT_TRUE(a.ready());
    ASSERT_TRUE(b.ready());
    Played first, second;
    for (int i = 0; i < kGames; ++i) {
        play(a, i, first);
        play(b, i, second);
    }
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(a.game().getAIData(41, level), rules::defaultRulesPack().ruleSet.aiTuning[level * 4 + 3]);
        EXPECT_EQ(b.game().getAIData(41, level), 3000);
        EXPECT_EQ(b.game().getAIData(1, level), 1);
    }
    EXPECT_TRUE(first == alone) << "the first game was played with the second game's tuning";
    EXPECT_FALSE(second == alone) << "the tuning rows did not change the play, so this test shows nothing";
}

TEST(Simulator, APackCutInHalfIsRefusedWithTheReadersReason) {
    std::vector<uint8_t> pack = packOf(rules::defaultRulesPack());
    pack.resize(pack.size() / 2);
    // As cut, the pack's seal refuses it; sealed again, the rule set's reader finds it short.
    for (bool sealed : {false, true}) {
        SCOPED_TRACE(sealed ? "sealed again" : "as cut");
        if (sealed) RulePackHeader::seal(pack.data(), pack.size());
        qv_test::StartLogCapture();
        quorvane_sim::Simulator sim(fourLevels(1), pack);
        const std::string log = qv_test::TakeLogCapture();
        EXPECT_FALSE(sim.ready());
        EXPECT_EQ(sim.error().rfind(sealed ? "rule set refused at byte " : "rules pack refused at byte 2: ", 0), 0u)
            << sim.error();
        EXPECT_NE(sim.error().find(sealed ? "section too short" : "damaged or cut"), std::string::npos) << sim.error();
        EXPECT_EQ(log, "ERROR:  " + sim.error() + "\n");  // the reader's own log line says the same
    }
}

}  // namespace

namespace {

// Games through the game controller keep the options in the working folder's preferences: a folder of their own.
class ControllerGames : public PrefsTestDir {};

TEST_F(ControllerGames, AScriptedHumanAgainstComputerPlayersFinishesAndRepeats) {
    quorvane_sim::SimOptions o = fourLevels(3);
    o.levels = {2};
    std::vector<int> turns[2];
    for (int run = 0; run < 2; ++run) {
        quorvane_sim::ControllerSimulator sim(o, packOf(rules::defaultRulesPack()), 0);
        ASSERT_TRUE(sim.ready()) << sim.error();
        for (int i = 0; i < 6; ++i) {
            const auto r = sim.playGame(i);
            EXPECT_EQ(r.violations, 0) << r.firstViolation;
            EXPECT_FALSE(r.capped);
            turns[run].push_back(r.turns);
        }
        EXPECT_EQ(sim.controller().getState(), StateMainMenu);  // every game is left for the main menu
        EXPECT_GT(sim.frames(), 0);
    }
    EXPECT_EQ(turns[0], turns[1]);
}

TEST_F(ControllerGames, ComputerPlayersAlonePlayUntilOneIsLeft) {
    quorvane_sim::ControllerSimulator sim(fourLevels(2), packOf(rules::defaultRulesPack()), -1);
    ASSERT_TRUE(sim.ready()) << sim.error();
    for (int i = 0; i < 4; ++i) {
        const auto r = sim.playGame(i);
        EXPECT_EQ(r.violations, 0) << r.firstViolation;
        ASSERT_FALSE(r.capped);
        EXPECT_GT(r.turns, 20);
    }
    EXPECT_EQ(sim.summary().finished, 4);
}

}  // namespace
