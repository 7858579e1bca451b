// The controller's trade flow: choosing the partner, a person's offer passed to a computer partner and its
// answers, offers between two people at one device, the proposal question and the end of the trade.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "game/events/ControllerEvents.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

namespace S = ScreenEvents;
namespace E = ControllerEvents;

class Trade : public ControllerTest {
protected:
    void TearDown() override {
        probe(*c).m_strings = nullptr;
        pellix::PxResourceManager::destroy();
        ControllerTest::TearDown();
    }
    // A local game of `players` seats, the first `humans` of them people; player 0, a person, on turn opens a
    // trade from the dock.
    void openTrade(int players, int humans) {
        PlayerSelectData seats[4];
        for (int k = 0; k < 4; ++k) {
            seats[k].m_bActive = k < players;
            seats[k].m_bHuman = k < humans ? 1 : 0;
            // Content ids of the upper half, as the tokens of the game's packs are: they reach the controller as
            // negative values from the chooser.
            seats[k].m_iToken = seats[k].m_iTokenActual = static_cast<int32_t>(0xB75C0EF0u + unsigned(k));
        }
        HouseRulesData rules = probe(*c).m_defaultHouseRules;
        rules.m_iAuction = AuctionOff;
        c->commitHouseRules(&rules);
        c->commitPlayerSelect(seats, 0, false);
        c->setState(StateStartNewGame);
        c->startGame();
        settle();
        c->setState(StateNextTurn);
        // At a device of two people it is first handed to player 0.
        for (int k = 0; k < 10 && c->getState() != StateAwaitAction; ++k) {
            ui->dismissPassDevice();
            frame();
            settle();
        }
        ui->hideAll();
        ASSERT_EQ(c->getNetGame()->getCurrentPlayerID(), 0);
        ASSERT_EQ(c->getState(), StateAwaitAction);
        c->handleEvent(E::kEventDockTrade, 0);
        settle();
        ASSERT_EQ(c->getState(), StateTrade);
    }
    // The person changes the offer on the screen and proposes it, answering the question with yes.
    void propose(const TradeData& offer) {
        ASSERT_TRUE(ui->changeTrade(offer));
        ASSERT_TRUE(ui->pressTradeButton(TradeButtons::Accept));
        settle();
        const DialogInit* q = ui->getShownDialog();
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(q->m_iKind, DialogInit::KindQuestion);
        ASSERT_EQ(q->m_pHandler, ui);
        ui->pressDialogButton(DialogButtons::Positive);
        settle();
    }
    // The offer on the screen, with square s asked for or given and money paid by side 0 (negative: side 1).
    TradeData offerOf(std::initializer_list<int16_t> squares, int32_t money) {
        TradeData o = *ui->getShownTrade();
        for (int16_t s : squares) o.m_aProperties[s].m_bOffered = 1;
        o.m_aSides[0].m_iOffer = money > 0 ? money : 0;
        o.m_aSides[1].m_iOffer = money < 0 ? -money : 0;
        return o;
    }
    int32_t shownClosedEvent() const {
        const DialogInit* d = ui->getShownDialog();
        return d ? d->m_aiEvents[DialogInit::SlotPositiveClosed] : -2;
    }
    std::string text() const {
        std::string out;
        for (const char16_t* t = probe(*c).m_text; *t; ++t) out += static_cast<char>(*t);
        return out;
    }
};

TEST_F(Trade, ThePartnerIsChosenOnlyWhenThereIsAChoice) {
    struct Case {
        int players;
        bool chooser;
    } const cases[] = {{2, false}, {3, true}, {4, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.players);
        openTrade(k.players, 1);
        if (!k.chooser) {
            EXPECT_EQ(countPosted(S::kTradePartners), 0u);
            EXPECT_EQ(c->getTradeState(), 3);
            ASSERT_NE(ui->getShownTrade(), nullptr);
            EXPECT_EQ(ui->getShownTrade()->m_iMode, 0);
            EXPECT_EQ(ui->getShownTrade()->m_aSides[1].m_cPlayer, 1);
            EXPECT_TRUE(c->getNetGame()->isTradeInProgress());
        } else {
            EXPECT_EQ(c->getTradeState(), 6);
            EXPECT_EQ(ui->getShownTrade(), nullptr);
            const TradePartnersData* choice = ui->getShownTradePartners();
            ASSERT_NE(choice, nullptr);
            EXPECT_EQ(choice->m_cCount, k.players - 1);
            // Everybody but the person himself, in seating order.
            for (int e = 0; e < k.players - 1; ++e) EXPECT_EQ(choice->m_aPartners[e].m_cPlayer, e + 1);
            EXPECT_EQ(choice->m_aPartners[k.players - 1 < 3 ? k.players - 1 : 2].m_cPlayer,
                      k.players - 1 < 3 ? 255 : k.players - 1);
            // The last partner chosen: the trade screen opens with him.
            ASSERT_TRUE(ui->chooseTradePartner(k.players - 2));
            settle();
            EXPECT_EQ(c->getTradeOpponent(), k.players - 1);
            EXPECT_EQ(c->getTradeState(), 3);
            ASSERT_NE(ui->getShownTrade(), nullptr);
            EXPECT_EQ(ui->getShownTrade()->m_aSides[1].m_cPlayer, k.players - 1);
            EXPECT_EQ(ui->getShownTrade()->m_iMode, 0);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Trade, AnUnknownTokenKeepsThePartnerAndLeavingTheChooserEndsTheTrade) {
    openTrade(3, 1);
    const int16_t before = c->getTradeOpponent();
    c->handleEvent(E::kEventTradePartnerChosen, 9999);
    EXPECT_EQ(c->getTradeOpponent(), before);
    TearDown();
    SetUp();
    openTrade(3, 1);
    ASSERT_TRUE(ui->leaveTradePartners());
    settle();
    EXPECT_EQ(c->getState(), StateAwaitAction);
    EXPECT_FALSE(c->getNetGame()->isTradeInProgress());
    EXPECT_FALSE(c->getFlags() & FlagTradeExiting);
}

TEST_F(Trade, AComputerAnswersAPersonsOffer) {
    // The computer holds square 39 alone, and squares 1 and 3, a whole group, which it never gives away.
    struct Case {
        const char* name;
        std::initializer_list<int16_t> squares;
        int32_t money;
        int32_t answer;  // the event the answer's dialog posts when it closes
    } const cases[] = {
        {"generous: accepted", {39}, 1200, E::kEventTradeAccepted},
        {"too little: countered", {39}, 10, 10251},
        {"a square of a whole group: rejected", {1}, 1000, E::kEventTradeRejected},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Game& g = *c->getNetGame();
        openTrade(2, 1);
        for (int16_t s : {1, 3, 39}) g.setPlayerAsPropertyOwner(1, s);
        // The revert: the screen shows the squares as they are now.
        c->handleEvent(ControllerEvents::kEventTradeRevert, 0);
        settle();
        const int32_t money0 = player(0).getMoney();
        propose(offerOf(k.squares, k.money));
        ASSERT_EQ(shownClosedEvent(), k.answer);
        EXPECT_EQ(ui->getShownDialog()->m_iKind, DialogInit::KindMessage);
        ui->pressDialogButton(DialogButtons::Ok);
        settle();
        switch (k.answer) {
            case E::kEventTradeAccepted:
                EXPECT_EQ(g.getPropertyOwner(39), 0);
                EXPECT_EQ(player(0).getMoney(), money0 - 1200);
                EXPECT_EQ(countPosted(S::kFlyInDoubles), 1u);
                EXPECT_EQ(c->getState(), StateAwaitAction);
                EXPECT_EQ(ui->getShownTrade(), nullptr);
                EXPECT_FALSE(g.isTradeInProgress());
                break;
            case 10251:
                // The counter-offer is the person's to answer, as the computer's offer.
                EXPECT_EQ(c->getState(), StateTrade);
                EXPECT_EQ(c->getTradeAnswering(), 0);
                ASSERT_NE(ui->getShownTrade(), nullptr);
                EXPECT_EQ(ui->getShownTrade()->m_iMode, 2);
                EXPECT_GT(ui->getShownTrade()->m_aSides[0].m_iOffer, 10);
                break;
            default:
                // Turned down: the person may change his offer and try again.
                EXPECT_EQ(c->getState(), StateTrade);
                EXPECT_EQ(c->getTradeAnswering(), 0);
                ASSERT_NE(ui->getShownTrade(), nullptr);
                EXPECT_EQ(ui->getShownTrade()->m_iMode, 0);
                EXPECT_EQ(g.getPropertyOwner(1), 1);
                break;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Trade, APersonDecliningAComputersCounterEndsTheTrade) {
    Game& g = *c->getNetGame();
    openTrade(2, 1);
    g.setPlayerAsPropertyOwner(1, 39);
    c->handleEvent(ControllerEvents::kEventTradeRevert, 0);
    settle();
    propose(offerOf({39}, 10));
    ASSERT_EQ(shownClosedEvent(), 10251);
    ui->pressDialogButton(DialogButtons::Ok);
    settle();
    ASSERT_EQ(ui->getShownTrade()->m_iMode, 2);
    ASSERT_TRUE(ui->pressTradeButton(TradeButtons::Cancel));  // declining, as the offer is not his own
    ASSERT_EQ(shownClosedEvent(), int32_t(E::kEventTradeRejected));
    ui->pressDialogButton(DialogButtons::Positive);
    settle();
    EXPECT_EQ(c->getState(), StateAwaitAction);
    EXPECT_EQ(g.getPropertyOwner(39), 1);
    EXPECT_FALSE(g.isTradeInProgress());
}

TEST_F(Trade, BetweenTwoPeopleTheDeviceIsPassedAtEachChangeOfHands) {
    Game& g = *c->getNetGame();
    openTrade(2, 2);
    g.setPlayerAsPropertyOwner(1, 39);
    c->handleEvent(ControllerEvents::kEventTradeRevert, 0);
    settle();
    propose(offerOf({39}, 300));
    EXPECT_EQ(c->getTradeAnswering(), 1);
    ASSERT_NE(ui->getShownPassDevice(), nullptr);
    EXPECT_EQ(ui->getShownPassDevice()->m_pData, 1);
    ui->dismissPassDevice();
    ASSERT_EQ(ui->getShownTrade()->m_iMode, 2);
    // Player 1 accepts the offer as it came: the accept question, then the trade.
    ASSERT_TRUE(ui->pressTradeButton(TradeButtons::Accept));
    ASSERT_EQ(shownClosedEvent(), int32_t(E::kEventTradeAccepted));
    ui->pressDialogButton(DialogButtons::Positive);
    settle();
    EXPECT_EQ(g.getPropertyOwner(39), 0);
    ASSERT_NE(ui->getShownPassDevice(), nullptr);  // back to the one who opened the trade
    EXPECT_EQ(ui->getShownPassDevice()->m_pData, 0);
    EXPECT_EQ(c->getState(), StateAwaitAction);
}

TEST_F(Trade, AComputersOfferWaitsForThePersonAndTheTurnGoesOnAfterIt) {
    beginFirstTurn(2, false);  // player 0 a computer, player 1 a person
    Game& g = *c->getNetGame();
    ASSERT_EQ(c->getState(), StateAIAction);
    g.setPlayerAsPropertyOwner(1, 39);
    g.initTrade(0, 1);
    g.flagPropertyForTrade(39, 1);
    g.setTradeMoney(500);
    c->setState(StateTrade);
    settle();
    EXPECT_EQ(c->getTradeAnswering(), 1);
    ASSERT_NE(ui->getShownTrade(), nullptr);
    EXPECT_EQ(ui->getShownTrade()->m_iMode, 2);
    EXPECT_EQ(ui->getShownTrade()->m_aSides[0].m_iOffer, 500);
    ASSERT_TRUE(ui->pressTradeButton(TradeButtons::Accept));
    ASSERT_EQ(shownClosedEvent(), int32_t(E::kEventTradeAccepted));
    ui->pressDialogButton(DialogButtons::Positive);
    settle();
    EXPECT_EQ(g.getPropertyOwner(39), 0);
    EXPECT_EQ(c->getState(), StateAIAction);
    EXPECT_FALSE(g.isTradeInProgress());
}

TEST_F(Trade, TheProposalWarnsOfMortgagesAndHousesOnlyForANewOffer) {
    struct Case {
        const char* name;
        bool byHuman;
        int32_t backup;  // the rules' backup state
        const char* expected;
    } const cases[] = {
        {"his own offer", true, 1, "propose?+mortgaged+houses"},
        {"a changed counter-offer", false, 0, "propose?+mortgaged+houses"},
        {"a counter-offer as it came", false, 1, "propose?"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StringPackBuilder b;
        b.strings = {{0x0E8F03AE, u"propose?"}, {0xAF3A53F6, u"+mortgaged"}, {0x2E277C18, u"+houses"}};
        pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
        resources->loadDictionary("no-such-folder/strings_%s", "dat");
        const auto bytes = b.bytes();
        ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
        Game& g = *c->getNetGame();
        openTrade(2, 1);
        // He gives a mortgaged square and one of a group with houses.
        g.setPlayerAsPropertyOwner(0, 39);
        g.m_propertyHouses[39] = -1;
        for (int16_t s : {1, 3}) g.setPlayerAsPropertyOwner(0, s);
        g.m_propertyHouses[3] = 2;
        probe(*c).m_tradeByHuman = k.byHuman ? 1 : 0;
        g.m_tradeBackupState = k.backup;
        TradeData offer = offerOf({39, 1}, 0);
        c->handleEvent(E::kEventTradePropose, reinterpret_cast<intptr_t>(&offer));
        EXPECT_EQ(text(), k.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(Trade, TheScreensOfferIsTakenOverWithinTheRules) {
    Game& g = *c->getNetGame();
    openTrade(3, 1);
    ASSERT_TRUE(ui->chooseTradePartner(0));  // player 1
    settle();
    g.setPlayerAsPropertyOwner(1, 39);
    g.setPlayerAsPropertyOwner(2, 37);  // a third player's square cannot be traded here
    player(1).setHasGetOutOfJailFreeCard(1, 1);
    TradeData o = *ui->getShownTrade();
    o.m_aProperties[39].m_bOffered = 1;
    o.m_aProperties[37].m_bOffered = 1;
    o.m_aSides[1].m_abJailCardOffered[1] = 1;
    o.m_aSides[1].m_iOffer = 25;  // the partner pays
    c->updateTradeFromUI(&o);
    EXPECT_TRUE(g.isPropertyFlaggedForTrade(39));
    EXPECT_FALSE(g.isPropertyFlaggedForTrade(37));
    EXPECT_TRUE(g.isGetOutJailCardFlaggedForTrade(1));
    EXPECT_EQ(g.getTradeMoney(), -25);
    // The screen shows it back the same way.
    c->refreshTradeUI();
    settle();
    const TradeData* shown = ui->getShownTrade();
    EXPECT_EQ(shown->m_aSides[1].m_iOffer, 25);
    EXPECT_EQ(shown->m_aSides[0].m_iOffer, 0);
    EXPECT_EQ(shown->m_aSides[1].m_abJailCardOffered[1], 1);
    EXPECT_EQ(shown->m_aProperties[39].m_cOwner, 1);
    EXPECT_EQ(shown->m_aProperties[39].m_bOffered, 1);
}

TEST_F(Trade, ALateCloseOnlyClearsTheExitFlagAndOtherEventsWaitForATrade) {
    beginFirstTurn(2);
    ASSERT_EQ(c->getState(), StateAwaitAction);
    probe(*c).m_flags |= FlagTradeExiting;
    posted.clear();
    c->handleEvent(E::kEventTradeClosed, 0);
    settle();
    EXPECT_FALSE(c->getFlags() & FlagTradeExiting);
    EXPECT_EQ(c->getState(), StateAwaitAction);
    EXPECT_EQ(countPosted(S::kHideTradeIcon), 0u);
    // Outside a trade the trade screen's answers change nothing.
    for (uint32_t id : {10251u, E::kEventTradeAccepted, E::kEventTradeRejected, 10248u, 10233u}) {
        c->handleEvent(id, 0);
        EXPECT_EQ(c->getState(), StateAwaitAction) << id;
    }
    EXPECT_EQ(ui->getShownDialog(), nullptr);
}

TEST_F(Trade, WithdrawingHisOwnOfferClosesTheScreenAndReturnsToHisTurn) {
    openTrade(2, 1);
    posted.clear();
    ASSERT_TRUE(ui->pressTradeButton(TradeButtons::Cancel));
    ASSERT_NE(ui->getShownDialog(), nullptr);
    ui->pressDialogButton(DialogButtons::Positive);
    settle();
    EXPECT_EQ(ui->getShownTrade(), nullptr);
    EXPECT_EQ(c->getState(), StateAwaitAction);
    EXPECT_FALSE(c->getNetGame()->isTradeInProgress());
    EXPECT_GE(countPosted(S::kHideTradeIcon), 2u);
}

}  // namespace
