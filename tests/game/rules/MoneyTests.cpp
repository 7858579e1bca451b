// Money: transfers and debts, rent, taxes, Go money and the free-parking pot.

#include "RulesFixture.h"

namespace rules_test {

// Puts a few players in a known position, makes a payment or asks for an amount, and compares the
// result with figures worked out by hand. Most tests rely on start giving each player 1500 and
// then overwrite cash, owners or levels directly. The tables start a new game for each row, so
// that owners and levels from one row do not reach the next.
template <typename G>
class Money : public RulesTest<G> {};
TYPED_TEST_SUITE(Money, GameTypes, GameTypeNames);

// The payee gets only the cash the payer has, and the rest is kept as a debt to that payee: of 100
// due, 30 is paid and 70 owed. Later income raises the payer's cash and is passed on until the
// debt is gone.
TYPED_TEST(Money, OverpaymentLeavesADebtThatLaterIncomeSettles) {
    auto& g = this->game;
    this->start(3);
    this->setCash(0, 30);
    this->setCash(2, 0);
    g.changeMoney(0, 2, 100, MoneyReasonRent);
    EXPECT_EQ(this->P(0).getMoney(), -70);
    EXPECT_EQ(this->P(2).getMoney(), 30);  // only what the payer had
    EXPECT_EQ(this->P(0).getAmountOwed(), 70);
    g.changeMoney(-1, 0, 50, MoneyReasonMortgage);
    EXPECT_EQ(this->P(0).getMoney(), -20);
    EXPECT_EQ(this->P(2).getMoney(), 80);
    // Only 20 is still owed, so 20 of this 50 goes on to player 2 (80 to 100) while player 0 goes
    // from -20 to 30.
    g.changeMoney(-1, 0, 50, MoneyReasonMortgage);
    EXPECT_EQ(this->P(0).getMoney(), 30);
    EXPECT_EQ(this->P(2).getMoney(), 100);  // the creditor got exactly the debt
    EXPECT_EQ(this->P(0).getAmountOwed(), 0);
}

// With -50 in hand there is nothing to hand over, so the payee stays at 10. Taking the payer's
// cash as it stands would move -50 to the payee. Only the new 40 counts as owed, since the -50 was
// set directly.
TYPED_TEST(Money, PayerAlreadyInDebtNeverTakesMoneyFromThePayee) {
    auto& g = this->game;
    this->start(3);
    this->setCash(0, -50);
    this->setCash(1, 10);
    g.changeMoney(0, 1, 40, MoneyReasonRent);
    EXPECT_EQ(this->P(1).getMoney(), 10);
    EXPECT_EQ(this->P(0).getMoney(), -90);
    EXPECT_EQ(this->P(0).getAmountOwed(), 40);
}

TYPED_TEST(Money, MoneyChangePostsTheNewCashToTheScreens) {
    auto& g = this->game;
    this->start(2);
    ScreenLog& ui = this->screens;
    // Drops what start posted, so that the single event counted below belongs to this change.
    ui.discard();
    g.changeMoney(-1, 1, 25, MoneyReasonCard);
    ASSERT_EQ(ui.pendingEvents(), 1u);
    const EventHandler::Event* e = ui.peekEvent();
    EXPECT_EQ(e->id, ScreenEvents::kSetPlayerMoney);
    auto* record = reinterpret_cast<const EventSetPlayerMoney*>(e->param);
    EXPECT_EQ(record->m_iPlayer, 1);
    EXPECT_EQ(record->m_iMoney, 1525);
    ui.discard();
    // A program without screens has no queue installed: the change is made and nothing is posted.
    ScreenQueue::install(nullptr);
    g.changeMoney(-1, 1, 25, MoneyReasonCard);
    EXPECT_EQ(this->P(1).getMoney(), 1550);
    EXPECT_EQ(ui.pendingEvents(), 0u);
}

TYPED_TEST(Money, RentRules) {
    auto& g = this->game;
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, int16_t>> owned;  // square, owner
        // Square and level: -1 is mortgaged, 1 to 4 are houses and 5 is a hotel.
        std::vector<std::pair<int16_t, int16_t>> levels;
        // Set when a card sent the player: station rent doubles (120 to 240), and a single works
        // charges 12 times the roll instead of 5 (7 * 12 = 84).
        uint8_t special;
        // Matters to the works alone, whose rent is a multiple of the roll.
        int16_t roll;
        int16_t square;
        int32_t expected;
    };
    // Square 6 (group 2, price 100): rents 7 35 105 295 385 490. Stations 30 60 120 240; works 5 and 12.
    const Case cases[] = {
        {"unimproved", {{6, 1}}, {}, 0, 0, 6, 7},
        {"whole group doubles", {{6, 1}, {8, 1}, {9, 1}}, {}, 0, 0, 6, 14},
        {"whole group with another mortgaged", {{6, 1}, {8, 1}, {9, 1}}, {{8, -1}}, 0, 0, 6, 14},
        {"mortgaged square", {{6, 1}, {8, 1}, {9, 1}}, {{6, -1}}, 0, 0, 6, 0},
        {"two houses", {{6, 1}, {8, 1}, {9, 1}}, {{6, 2}}, 0, 0, 6, 105},
        {"hotel", {{6, 1}, {8, 1}, {9, 1}}, {{6, 5}}, 0, 0, 6, 490},
        {"three stations", {{5, 1}, {15, 1}, {25, 1}}, {}, 0, 0, 15, 120},
        {"station by card", {{5, 1}, {15, 1}, {25, 1}}, {}, 1, 0, 15, 240},
        {"one works", {{12, 1}}, {}, 0, 7, 12, 35},
        {"works by card", {{12, 1}}, {}, 1, 7, 12, 84},
        {"both works", {{12, 1}, {28, 1}}, {}, 0, 7, 12, 84},
        {"unowned station", {}, {}, 0, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->start(2);
        for (auto [s, o] : c.owned) g.setPlayerAsPropertyOwner(o, s);
        for (auto [s, l] : c.levels) g.setPropertyHouses(s, l);
        // Set for every row, zero included, so that a card row does not affect the rows after it.
        g.setSpecialPayRentFlag(c.special);
        g.m_lastRoll = c.roll;
        EXPECT_EQ(g.getPropertyRent(c.square), c.expected);
    }
}

TYPED_TEST(Money, PayRentWithTheDodgeTruncates) {
    auto& g = this->game;
    g.enableCheats(1);
    this->start(2);
    g.m_currentPlayer = 0;
    // Owning square 6 alone keeps the rent from doubling, so the halved 75 comes to 37, with the
    // odd unit dropped.
    this->give(1, {6});
    g.m_properties[6].m_rent[0] = 75;
    this->P(0).m_position = 6;
    EXPECT_EQ(g.payRent(1, &this->P(0)), 37);
    EXPECT_EQ(this->P(1).getMoney(), 1537);
    EXPECT_EQ(g.getPropertyTotalIncome(6), 37);
    EXPECT_EQ(g.payRent(1, &this->P(0)), 75);  // the dodge works once
    ASSERT_EQ(this->rec.money.size(), 2u);
    EXPECT_EQ(this->rec.money[0].reason, MoneyReasonRent);
    EXPECT_EQ(this->rec.money[0].to, 1);
}

TYPED_TEST(Money, IncomeTax) {
    auto& g = this->game;
    this->start(2);
    this->setCash(0, 1500);  // worth 1500, divider 10, base 200
    // Argument 1 answers the lower of a tenth of the worth and the base of 200; argument 0 answers
    // the tenth alone, 500 for a worth of 5000.
    EXPECT_EQ(this->P(0).computeIncomeTax(1), 150);
    EXPECT_EQ(this->P(0).getIncomeTax(), 150);
    EXPECT_EQ(this->P(0).payIncomeTax(2), 150);
    // Choice 1 pays the flat base, choice 2 the share of the worth, and an unknown choice pays
    // nothing.
    EXPECT_EQ(this->P(0).payIncomeTax(1), 200);
    EXPECT_EQ(this->P(0).payIncomeTax(7), 0);
    this->setCash(0, 5000);
    EXPECT_EQ(this->P(0).computeIncomeTax(1), 200);  // the cheaper of the two
    EXPECT_EQ(this->P(0).computeIncomeTax(0), 500);
    // With no divider there is no share to work out, so the base is the answer.
    g.m_incomeTaxDivider = 0;
    EXPECT_EQ(this->P(0).computeIncomeTax(0), 200);
}

TYPED_TEST(Money, FreeParkingPot) {
    auto& g = this->game;
    struct Case {
        int32_t setting;
        int32_t afterTaxAndCard;
        int32_t afterLanding;
    };
    // Income tax 200, luxury tax 100 and a card payment of 15 (deck 0 card 11), then a landing.
    const Case cases[] = {
        {kFreeParkingTaxes, 300, 0},
        {kFreeParkingTaxesAndCards, 315, 0},
        {500, 500, 500},  // a fixed pot never grows nor shrinks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        this->start(2);
        g.setFreeParkingMoneySetting(c.setting);
        g.nextTurn();
        this->P(0).payIncomeTax(1);
        // This is the luxury tax of 100, despite its name.
        this->P(0).payCreditCardDebt();
        g.handleCard(0, 11, 0);
        EXPECT_EQ(g.getFreeParkingMoney(), c.afterTaxAndCard);
        // Read after the payments, so that the difference below is the pot alone.
        int32_t before = this->P(0).getMoney();
        EXPECT_TRUE(g.givePlayerFreeParkingMoney(0));
        EXPECT_EQ(this->P(0).getMoney(), before + c.afterTaxAndCard);
        EXPECT_EQ(g.getFreeParkingMoneyPaid(), c.afterTaxAndCard);
        EXPECT_EQ(g.getFreeParkingMoney(), c.afterLanding);
    }
    g.setFreeParkingMoneySetting(kFreeParkingOff);
    EXPECT_FALSE(g.givePlayerFreeParkingMoney(0));
}

TYPED_TEST(Money, GoMoney) {
    auto& g = this->game;
    this->start(2);
    g.nextTurn();
    // Doubling applies on square 0 only; a player who has gone past it to square 3 gets the plain
    // 200.
    g.setGoMoneyDoubling(1);
    EXPECT_EQ(g.getGoMoneyPaid(), 400);  // standing on Go
    this->P(0).m_position = 3;
    EXPECT_EQ(g.getGoMoneyPaid(), 200);
}

}  // namespace rules_test
