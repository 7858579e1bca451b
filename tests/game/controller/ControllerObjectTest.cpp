// The controller object: its state after construction and start-up, the set-up commits and the buffer fields.

#include <gtest/gtest.h>

#include <cstring>

#include "game/controller/BufferFields.h"
#include "tests/game/controller/ControllerFixture.h"

namespace {

TEST(ControllerObject, ConstructionLeavesEveryStateUnset) {
    GameController c;
    EXPECT_EQ(c.getState(), StateNone);
    EXPECT_EQ(c.getLastState(), StateNone);
    EXPECT_EQ(c.getNetworkOverrideState(), StateNone);
    EXPECT_FALSE(c.isPaused());
    EXPECT_FALSE(c.isAppSleeping());
    EXPECT_EQ(c.m_saveSlot, -1);
    EXPECT_EQ(c.m_tradeState, -1);
    EXPECT_EQ(c.m_hostVersion, 5);
    EXPECT_EQ(c.shouldDefaultSplashBeVisible(), 1);
    EXPECT_EQ(c.getGame(), static_cast<Game*>(c.getNetGame()));
}

using ControllerStartUp = ControllerTest;

TEST_F(ControllerStartUp, HouseRuleRecordsAreTheRuleSetsAndTableTopHasTheTimer) {
    HouseRulesData expected;
    c->readHouseRules(expected);
    EXPECT_EQ(c->m_defaultHouseRules, expected);
    EXPECT_EQ(c->m_normalHouseRules, expected);
    EXPECT_EQ(c->m_networkHouseRules, expected);
    HouseRulesData tabletop = expected;
    tabletop.m_bTimer = 1;
    EXPECT_EQ(c->m_tabletopHouseRules, tabletop);
    for (unsigned long k = 0; k < 16; ++k)
        EXPECT_EQ(HeadlessScreenManager::getGameSetupData()->m_aRuleConstants[k],
                  c->m_game.getContentRuleSetConstant(k));
    EXPECT_NE(c->getSaveGameMgr(), nullptr);
    EXPECT_EQ(c->m_initialised, 1);
}

TEST_F(ControllerStartUp, CommitPlayerSelectSeatsTheActiveSeatsInOrderAndNotDuringAGame) {
    PlayerSelectData seats[4];
    seats[0].m_bActive = 1;
    seats[0].m_iToken = 11;
    seats[2].m_bActive = 1;
    seats[2].m_bHuman = 0;
    seats[2].m_iAILevel = 3;
    seats[2].m_iToken = 33;
    c->commitPlayerSelect(seats, 1, false);
    EXPECT_EQ(c->m_game.getNumberOfPlayers(), 2);
    EXPECT_EQ(player(1).getPieceID(), 33u);  // seat 2 is player 1
    EXPECT_FALSE(player(1).isHuman());
    EXPECT_EQ(player(1).getAILevelSetting(), 3);
    EXPECT_EQ(c->m_game.getNextPlayerID(), 1);  // the starting player

    c->m_game.setGameInProgress(true);
    seats[1].m_bActive = 1;
    c->commitPlayerSelect(seats, 0, false);
    EXPECT_EQ(c->m_game.getNumberOfPlayers(), 2);
    c->m_game.setGameInProgress(false);
}

TEST_F(ControllerStartUp, CommitHouseRulesSetsEveryRule) {
    HouseRulesData r;
    r.m_sStartingProperties = 2;
    r.m_sHousesPerHotel = 3;
    r.m_sMaxHouses = 88;
    r.m_sMaxHotels = 22;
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

TEST(BufferFields, ReadStringCutsToTheCapacityAndSkipsTheWholeString) {
    const char buffer[] = {3, 0, 'a', 'b', 'c', 9, 0, 'l', 'o', 'n', 'g', 'e', 'r', 't', 'x', 't'};
    char out[8];
    size_t offset = 0;
    ASSERT_TRUE(pellix::READSTRING(buffer, sizeof buffer, offset, out, sizeof out));
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(offset, 5u);
    char small[4];
    ASSERT_TRUE(pellix::READSTRING(buffer, sizeof buffer, offset, small, sizeof small));
    EXPECT_STREQ(small, "lon");
    EXPECT_EQ(offset, sizeof buffer);
    // Past the end, or a string running past it: nothing is read and the offset stays.
    EXPECT_FALSE(pellix::READSTRING(buffer, sizeof buffer, offset, out, sizeof out));
    const char cut[] = {5, 0, 'a', 'b'};
    offset = 0;
    EXPECT_FALSE(pellix::READSTRING(cut, sizeof cut, offset, out, sizeof out));
    EXPECT_EQ(offset, 0u);
}

TEST(BufferFields, FieldsAreLittleEndianAndBounded) {
    char buffer[11] = {};
    size_t w = 0;
    ASSERT_TRUE(pellix::WRITEINT32(buffer, sizeof buffer, w, -2));
    ASSERT_TRUE(pellix::WRITEINT16(buffer, sizeof buffer, w, 0x1234));
    ASSERT_TRUE(pellix::WRITEBOOL(buffer, sizeof buffer, w, true));
    const char16_t name[] = u"Hi";
    ASSERT_TRUE(QUORVANE_WRITE_UCHAR(buffer, sizeof buffer, w, name, 2));
    EXPECT_FALSE(pellix::WRITEINT32(buffer, sizeof buffer, w, 1));  // 4 bytes do not fit in the last 0
    EXPECT_EQ(w, 11u);
    EXPECT_EQ(std::memcmp(buffer, "\xfe\xff\xff\xff\x34\x12\x01H\0i\0", 11), 0);

    size_t r = 0;
    int32_t i32 = 0;
    int16_t i16 = 0;
    bool b = false;
    char16_t back[2] = {};
    ASSERT_TRUE(pellix::READINT32(buffer, sizeof buffer, r, i32));
    ASSERT_TRUE(pellix::READINT16(buffer, sizeof buffer, r, i16));
    ASSERT_TRUE(pellix::READBOOL(buffer, sizeof buffer, r, b));
    ASSERT_TRUE(QUORVANE_READ_UCHAR(buffer, sizeof buffer, r, back, 2));
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(i16, 0x1234);
    EXPECT_TRUE(b);
    EXPECT_EQ(back[1], u'i');
    uint32_t more = 7;
    EXPECT_FALSE(pellix::READUINT32(buffer, sizeof buffer, r, more));
    EXPECT_EQ(more, 7u);
}

}  // namespace
