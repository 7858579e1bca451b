// The controller object: its state after construction and start-up, and the set-up commits.

#include <gtest/gtest.h>

#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

// No fixture and no init here, so these are the values the constructor alone gives. The save slot
// and the trade state start at -1, because 0 is a real slot number.
TEST(ControllerObject, ConstructionLeavesEveryStateUnset) {
    GameController c;
    EXPECT_EQ(c.getState(), StateNone);
    EXPECT_EQ(c.getLastState(), StateNone);
    EXPECT_EQ(c.getNetworkOverrideState(), StateNone);
    EXPECT_FALSE(c.isPaused());
    EXPECT_FALSE(c.isAppSleeping());
    EXPECT_EQ(c.getSaveSlot(), -1);
    EXPECT_EQ(c.getTradeState(), -1);
    EXPECT_EQ(c.getHostVersion(), 5);
    EXPECT_EQ(c.shouldDefaultSplashBeVisible(), 1);
    // Both getters have to name one object, so that a change made through either is seen through
    // the other.
    EXPECT_EQ(c.getGame(), static_cast<Game*>(c.getNetGame()));
}

using ControllerStartUp = ControllerTest;

// The fixture loads the rule set before it calls init, so the records that init fills can be
// compared with the rules the game itself reports through readHouseRules.
TEST_F(ControllerStartUp, HouseRuleRecordsAreTheRuleSetsAndTableTopHasTheTimer) {
    HouseRulesData expected;
    c->readHouseRules(expected);
    EXPECT_EQ(probe(*c).m_defaultHouseRules, expected);
    EXPECT_EQ(probe(*c).m_normalHouseRules, expected);
    EXPECT_EQ(probe(*c).m_networkHouseRules, expected);
    // A copy that differs in the timer alone: comparing whole records then also shows that no
    // other rule was changed for the table.
    HouseRulesData tabletop = expected;
    tabletop.m_bTimer = 1;
    EXPECT_EQ(probe(*c).m_tabletopHouseRules, tabletop);
    for (unsigned long k = 0; k < 16; ++k)
        EXPECT_EQ(UIManager::getGameSetupData()->m_aRuleConstants[k], c->getNetGame()->getContentRuleSetConstant(k));
    EXPECT_NE(c->getSaveGameMgr(), nullptr);
    EXPECT_EQ(probe(*c).m_initialised, 1);
}

TEST_F(ControllerStartUp, CommitPlayerSelectSeatsTheActiveSeatsInOrderAndNotDuringAGame) {
    PlayerSelectData seats[4];
    seats[0].m_bActive = 1;
    seats[0].m_iToken = 11;
    seats[2].m_bActive = 1;
    seats[2].m_bHuman = 0;
    seats[2].m_iAILevel = 3;
    seats[2].m_iToken = 33;
    // The starting player is given as a player number, not as a seat: seat 1 is empty here, and 1
    // means the computer player who came from seat 2.
    c->commitPlayerSelect(seats, 1, false);
    EXPECT_EQ(c->getNetGame()->getNumberOfPlayers(), 2);
    EXPECT_EQ(player(1).getPieceID(), 33u);  // seat 2 is player 1
    EXPECT_FALSE(player(1).isHuman());
    EXPECT_EQ(player(1).getAILevelSetting(), 3);
    EXPECT_EQ(c->getNetGame()->getNextPlayerID(), 1);  // the starting player

    // With a game under way the commit has to leave the players alone: three seats are active now,
    // so a count of 3 would mean that it was carried out.
    c->getNetGame()->setGameInProgress(true);
    seats[1].m_bActive = 1;
    c->commitPlayerSelect(seats, 0, false);
    EXPECT_EQ(c->getNetGame()->getNumberOfPlayers(), 2);
    c->getNetGame()->setGameInProgress(false);
}

// The rules go into the game and are read back out of it, so a rule lost in either direction shows
// as a difference, unless the game already held that value.
TEST_F(ControllerStartUp, CommitHouseRulesSetsEveryRule) {
    HouseRulesData r;
    r.m_sStartingProperties = 2;
    r.m_sHousesPerHotel = 3;
    r.m_sMaxHouses = 88;
    r.m_sMaxHotels = 22;
    // A negative value, to see that the sign survives the way through the game.
    r.m_iFreeParking = -1;
    r.m_iStartingMoney = 2000;
    r.m_iGoMoney = 400;
    r.m_bDoubleGoMoney = 1;
    r.m_iAuction = 1;
    r.m_bCheats = 1;
    r.m_bTabletop = 1;
    r.m_bTeacher = 1;
    r.m_bTimer = 1;
    c->commitHouseRules(&r);
    HouseRulesData back;
    c->readHouseRules(back);
    EXPECT_EQ(back, r);
}

}  // namespace
