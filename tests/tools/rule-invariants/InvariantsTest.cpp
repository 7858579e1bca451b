// The rule checks after a turn: reported payments pass, and each kind of broken board is told once, with the
// turn, while the checks go on counting.

#include <string>

#include "tests/game/rules/RulesFixture.h"
#include "tools/rule-invariants/Invariants.h"

namespace {

class RuleInvariants : public rules_test::RulesTest<NetGame> {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        start(3);
        s_checks = &checks;
        game.setMoneyChangedHandsCB(&RuleInvariants::onMoney);
        checks.setCounter(&violations, &first);
        checks.resync();
    }
    void TearDown() override {
        s_checks = nullptr;
        RulesTest::TearDown();
    }
    static void onMoney(void*, int16_t from, int16_t to, int32_t amount, int32_t reason) {
        if (s_checks) s_checks->explain(from, to, amount, reason);
    }

    static inline quorvane_rules::Invariants* s_checks = nullptr;
    quorvane_rules::Invariants checks{game};
    int violations = 0;
    std::string first;
};

TEST_F(RuleInvariants, PaymentsTheRulesReportKeepTheMoneyWhole) {
    game.changeMoney(-1, 0, 200, MoneyReasonGo);       // the bank pays
    game.changeMoney(1, -1, 60, MoneyReasonPurchase);  // the bank takes
    game.changeMoney(2, 0, 26, MoneyReasonRent);       // between players
    give(1, {1, 3});
    checks.check(1);
    EXPECT_EQ(violations, 0) << first;
}

struct Fault {
    const char* what;
    void (*breakIt)(NetGame&, quorvane_rules::Invariants&);
};

const Fault kFaults[] = {
    {"money not conserved", [](NetGame& g, quorvane_rules::Invariants&) { g.getPlayer(1)->m_money += 50; }},
    {"square owned by an eliminated player",
     [](NetGame& g, quorvane_rules::Invariants& checks) {
         g.setPlayerAsPropertyOwner(2, 6);
         g.getPlayer(2)->m_eliminatedFromGame = 1;
         checks.resync();  // his cash left the game with him
     }},
    {"square left up for auction",
     [](NetGame& g, quorvane_rules::Invariants&) { g.m_propertyOwner[8] = kOwnerAuction; }},
    {"negative houses", [](NetGame& g, quorvane_rules::Invariants&) { g.m_propertyHouses[9] = -2; }},
    {"bank stock differs from its recount", [](NetGame& g, quorvane_rules::Invariants&) { --g.m_housesInBank; }},
    {"building plan left open", [](NetGame& g, quorvane_rules::Invariants&) { g.m_buildInProgress = 1; }},
    {"trade left open", [](NetGame& g, quorvane_rules::Invariants&) { g.m_tradeInProgress = 1; }},
    {"passed Go and was not paid",
     [](NetGame& g, quorvane_rules::Invariants& checks) {
         g.getPlayer(0)->m_position = 38;
         g.getPlayer(0)->move(4);
         checks.moveEnded(0, 7);  // and nobody pays him
     }},
};

class BrokenBoard : public RuleInvariants, public ::testing::WithParamInterface<Fault> {};

TEST_P(BrokenBoard, IsToldWithItsTurnAndCountedOn) {
    GetParam().breakIt(game, checks);
    checks.check(7);
    EXPECT_EQ(violations, 1);
    EXPECT_EQ(first, std::string("turn 7: ") + GetParam().what);
    // The count goes on; the first text stays.
    checks.violation("later", 8);
    EXPECT_EQ(violations, 2);
    EXPECT_EQ(first, std::string("turn 7: ") + GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenBoard, ::testing::ValuesIn(kFaults));

TEST_F(RuleInvariants, AMoneyLeakIsToldOnceAndTheNextTurnStartsFromWhatIsThere) {
    game.getPlayer(0)->m_money -= 10;
    checks.check(3);
    checks.check(4);
    EXPECT_EQ(violations, 1);
}

TEST_F(RuleInvariants, AMoveIsCheckedForItsGoMoney) {
    Player& p = *game.getPlayer(0);
    p.m_position = 35;
    p.move(5);  // onto Go, paid
    checks.moveEnded(0, 1);
    game.payGoMoneyForMove(0);
    p.move(3);  // short of Go: nothing due
    checks.moveEnded(0, 1);
    p.m_position = 39;
    p.move(2);  // past Go, but paid less than the house rules say
    checks.moveEnded(0, 2);
    game.changeMoney(-1, 0, 100, MoneyReasonGo);
    checks.check(2);  // the end of the turn ends the wait
    EXPECT_EQ(violations, 1);
    EXPECT_EQ(first, "turn 2: passed Go and was not paid");
    checks.check(3);
    EXPECT_EQ(violations, 1);
}

TEST_F(RuleInvariants, APersonManagingKeepsHisPlanOpen) {
    game.m_buildInProgress = 1;
    checks.check(2, true);
    EXPECT_EQ(violations, 0) << first;
}

}  // namespace
