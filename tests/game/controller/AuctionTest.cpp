// The controller's auction flow: bidders in turn, people answering from the auction screen, computer players
// settling among themselves, and the end of the auction.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

namespace S = ScreenEvents;
namespace E = ControllerEvents;

constexpr int16_t kSquare = 6;

class Auction : public ControllerTest {
protected:
    void TearDown() override {
        probe(*c).m_strings = nullptr;
        pellix::PxResourceManager::destroy();
        ControllerTest::TearDown();
    }
    // A local game of `players` seats, the first `humans` of them people; player 0 on turn, standing on a square
    // of the bank that goes to auction now.
    void startAuction(int players, int humans, int32_t setting) {
        HouseRulesData rules = probe(*c).m_defaultHouseRules;
        rules.m_iAuction = setting;
        c->commitHouseRules(&rules);
        PlayerSelectData seats[4];
        for (int k = 0; k < 4; ++k) {
            seats[k].m_bActive = k < players;
            seats[k].m_bHuman = k < humans ? 1 : 0;
        }
        c->commitPlayerSelect(seats, 0, false);
        c->setState(StateStartNewGame);
        c->startGame();
        settle();
        c->setState(StateNextTurn);
        settle();
        ui->hideAll();
        ASSERT_EQ(c->getNetGame()->getCurrentPlayerID(), 0);
        place(0, kSquare);
        c->setState(StateAuction);
        ASSERT_EQ(c->getState(), StateAuction);
        ASSERT_TRUE(c->getNetGame()->isAuctionInProgress());
    }
    // One auction step, then the screen manager's answers.
    void step() {
        c->updateAuction(0.1f);
        ui->processEvents();
    }
    // Steps until the auction waits for a person (state 6) or is over.
    void stepToPersonOrEnd() {
        for (int k = 0; k < 200 && c->getState() == StateAuction && c->getAuctionState() != 6; ++k) step();
    }
    void answer(uint32_t id, intptr_t value = 0) {
        c->handleEvent(id, value);
        ui->processEvents();
    }
    std::string text() const {
        std::string out;
        for (const char16_t* t = probe(*c).m_text; *t; ++t) out += static_cast<char>(*t);
        return out;
    }
};

TEST_F(Auction, TwoWithdrawAfterTheFirstBidAndTheLeaderWins) {
    startAuction(3, 3, AuctionOpen);
    stepToPersonOrEnd();
    ASSERT_EQ(c->getActiveAuctionPlayer(), 1);
    answer(E::kEventAuctionBid, 50);
    EXPECT_EQ(c->getAuctionState(), 1);
    for (int16_t next : {2, 0}) {
        stepToPersonOrEnd();
        ASSERT_EQ(c->getActiveAuctionPlayer(), next);
        answer(E::kEventAuctionWithdraw);
    }
    stepToPersonOrEnd();
    EXPECT_EQ(c->getNetGame()->getPropertyOwner(kSquare), 1);
    EXPECT_EQ(c->getState(), StateAwaitAction);
    EXPECT_EQ(c->getActiveAuctionPlayer(), -1);
    EXPECT_EQ(countPosted(S::kAuctionHide), 1u);
}

TEST_F(Auction, TheWinIsLoggedOnceWithThePriceAndAnnouncedOnce) {
    StringPackBuilder b;
    b.strings = {{0xEDC588D5, u"won[%s,%s,%s]"}, {0xB28BA8D0, u"wins[%s,%s]"}};
    pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
    resources->loadDictionary("no-such-folder/strings_%s", "dat");
    const auto bytes = b.bytes();
    ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    probe(*c).m_strings = resources->getStrings();
    startAuction(3, 3, AuctionOpen);
    stepToPersonOrEnd();
    answer(E::kEventAuctionBid, 50);
    for (int k = 0; k < 2; ++k) {
        stepToPersonOrEnd();
        answer(E::kEventAuctionWithdraw);
    }
    logLines.clear();
    floatingTexts.clear();
    stepToPersonOrEnd();
    ASSERT_EQ(c->getNetGame()->getPropertyOwner(kSquare), 1);
    const auto told = [](const std::vector<std::string>& lines, const char* prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(told(logLines, "won["), 1);
    EXPECT_EQ(told(logLines, "wins["), 0);
    EXPECT_EQ(told(floatingTexts, "won["), 0);
    EXPECT_EQ(told(floatingTexts, "wins["), 1);
}

TEST_F(Auction, AFullRoundOfPassesEndsWithoutAWinner) {
    StringPackBuilder b;
    b.strings = {{0x689EE680, u"no-winner[%s]"}};
    pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
    resources->loadDictionary("no-such-folder/strings_%s", "dat");
    const auto bytes = b.bytes();
    ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    startAuction(3, 3, AuctionOpen);
    for (int k = 0; k < 3; ++k) {
        stepToPersonOrEnd();
        ASSERT_EQ(c->getAuctionState(), 6);
        answer(E::kEventAuctionPass);
    }
    stepToPersonOrEnd();
    EXPECT_EQ(c->getNetGame()->getPropertyOwner(kSquare), kNoOwner);
    EXPECT_EQ(text().rfind("no-winner[", 0), 0u) << text();
    EXPECT_EQ(c->getState(), StateAwaitAction);
}

TEST_F(Auction, ComputerPlayersSettleAmongThemselvesInOneStepOnceNoPersonBids) {
    startAuction(4, 1, AuctionOpen);
    c->getNetGame()->setPlayerAuctionBid(0, -1);  // the person withdrew
    step();                                       // state 0: on to choosing the bidder
    ASSERT_EQ(c->getAuctionState(), 1);
    step();  // one step settles it
    int stillBidding = 0;
    for (int16_t p = 1; p < 4; ++p)
        if (c->getNetGame()->getPlayerAuctionBid(p) >= 0) ++stillBidding;
    EXPECT_EQ(stillBidding, 1);
    EXPECT_EQ(c->getAuctionState(), 1);  // no pauses: the next step ends the auction
    step();
    EXPECT_EQ(c->getAuctionState(), 9);
}

TEST_F(Auction, RefusedBidsChangeNothing) {
    struct Case {
        const char* name;
        int32_t money;   // the bidder's
        int32_t amount;  // entered on the keypad
        bool placed;
    } const cases[] = {
        {"more than he has", 100, 150, false},
        {"equal to the highest bid", 500, 40, false},
        {"above the highest bid", 500, 41, true},
        // A bidder in debt has the money for no bid, however the values would read unsigned.
        {"in debt", -20, 60, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        startAuction(3, 3, AuctionOpen);
        stepToPersonOrEnd();
        ASSERT_EQ(c->getActiveAuctionPlayer(), 1);
        answer(E::kEventAuctionBid, 40);
        stepToPersonOrEnd();
        ASSERT_EQ(c->getActiveAuctionPlayer(), 2);
        player(2).m_money = k.money;
        answer(E::kEventAuctionBid, k.amount);
        EXPECT_EQ(c->getNetGame()->getPlayerAuctionBid(2), k.placed ? k.amount : 0);
        EXPECT_EQ(c->getAuctionState(), k.placed ? 1 : 6);
        EXPECT_EQ(ui->getShownDialog() != nullptr, !k.placed);
        TearDown();
        SetUp();
    }
}

TEST_F(Auction, ABidRequestBelowTheHighestBidIsAMessageElseTheKeypad) {
    startAuction(3, 3, AuctionOpen);
    stepToPersonOrEnd();
    answer(E::kEventAuctionBid, 80);
    stepToPersonOrEnd();
    player(2).m_money = 70;
    answer(E::kEventAuctionBidRequest);
    EXPECT_NE(ui->getShownDialog(), nullptr);
    EXPECT_FALSE(ui->getViewController(HeadlessScreenManager::SlotMoneyKeypad)->isVisible());
    ui->pressDialogButton(DialogButtons::Ok);
    player(2).m_money = 700;
    answer(E::kEventAuctionBidRequest);
    EXPECT_TRUE(ui->getViewController(HeadlessScreenManager::SlotMoneyKeypad)->isVisible());
    EXPECT_TRUE(ui->enterAmount(90));
    c->processEvents();
    EXPECT_EQ(c->getNetGame()->getPlayerAuctionBid(2), 90);
}

TEST_F(Auction, TheDeviceGoesToEachPersonInTurn) {
    startAuction(3, 3, AuctionOpen);
    c->updateAuction(0.1f);  // state 0
    for (int16_t bidder : {1, 2, 0}) {
        SCOPED_TRACE(bidder);
        c->updateAuction(0.1f);  // a person who does not hold the device: it is passed on first
        EXPECT_EQ(c->getActiveAuctionPlayer(), bidder);
        EXPECT_EQ(c->getAuctionState(), 3);
        ASSERT_NE(ui->getShownPassDevice(), nullptr);
        ui->dismissPassDevice();
        c->updateAuction(0.1f);
        EXPECT_EQ(c->getAuctionState(), 6);
        answer(E::kEventAuctionBid, 30 + 10 * bidder);
    }
}

TEST_F(Auction, APersonHoldingTheDeviceBidsAtOnce) {
    startAuction(3, 1, AuctionOpen);  // one person, who holds the device from the start
    bool passedOn = false;
    for (int k = 0; k < 200 && c->getState() == StateAuction && c->getAuctionState() != 6; ++k) {
        step();
        passedOn = passedOn || c->getAuctionState() == 3;
    }
    if (c->getState() != StateAuction) GTEST_SKIP() << "the computer players left the person no turn";
    EXPECT_EQ(c->getActiveAuctionPlayer(), 0);
    EXPECT_FALSE(passedOn);
    EXPECT_EQ(ui->getShownPassDevice(), nullptr);
}

TEST_F(Auction, ABankruptsEstateGoesSquareBySquareThenTheNextTurn) {
    startAuction(3, 3, AuctionOpen);
    // Player 0 is out; his squares 6 and 8 wait for the auction. The running auction is set aside.
    c->getNetGame()->cancelAuction();
    player(0).m_eliminatedFromGame = 1;
    c->getNetGame()->m_propertyOwner[6] = kOwnerAuction;
    c->getNetGame()->m_propertyOwner[8] = kOwnerAuction;
    c->setState(StateAuctionNext);
    EXPECT_EQ(c->getState(), StateAuction);
    for (int16_t square : {6, 8}) {
        SCOPED_TRACE(square);
        EXPECT_EQ(c->getNetGame()->getAuctionPropertyID(), square);
        stepToPersonOrEnd();
        answer(E::kEventAuctionBid, 20);
        stepToPersonOrEnd();
        answer(E::kEventAuctionWithdraw);
        posted.clear();
        stepToPersonOrEnd();  // the auction ends and closes
        EXPECT_NE(c->getNetGame()->getPropertyOwner(square), kOwnerAuction);
        // While squares remain the screen offers the next one; after the last the auction screen closes.
        EXPECT_EQ(countPosted(square == 6 ? S::kAuctionOfferNext : S::kAuctionHide), 1u);
        c->processEvents();  // the screen's answer to the offer of the next square, if any
        ui->processEvents();
    }
    EXPECT_NE(c->getState(), StateAuction);
    EXPECT_NE(c->getNetGame()->getCurrentPlayerID(), 0);  // the next turn has begun
}

}  // namespace
