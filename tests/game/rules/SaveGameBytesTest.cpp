// A version-5 saved game of four players pinned byte for byte: the table is written from the layout, field by
// field, with a value in every field that tells it from its neighbours. Loading it must consume all of it and
// put each value into its field, and saving the loaded game must give the table back.

#include <cstring>
#include <string>

#include "RulesFixture.h"
#include "game/rules/SaveGameFormat.h"
#include "services/content/ContentManager.h"
#include "tests/game/WireBytes.h"

namespace {

using wire_test::Bytes;

constexpr int kCards = 16;

uint32_t token(int16_t classic) {
    return static_cast<uint32_t>(ContentManager::getTokenPackForZeriradToken(classic));
}

std::u16string seatName(int i) {
    return u"Seat " + std::u16string(1, char16_t(u'A' + i));
}

int16_t deckEntry(int deck, int i) {
    return static_cast<int16_t>((i * 5 + deck * 3) % kCards);  // a permutation of the cards
}

// Player i's record, version 5, not in table-top mode: 468 bytes with the network seat.
void playerRecord(Bytes& b, int i) {
    b.u16(i);                                              // id
    b.u32(token(int16_t(i)));                              // token shown
    b.u32(token(int16_t(i + 4)));                          // token of the classic set
    b.i32(i == 3 ? -250 : 1000 * (i + 1) + 7);             // money
    b.u16(5 + 7 * i).u16(3 + 7 * i);                       // position, previous position
    b.u16(i - 1);                                          // jail turns
    b.u8(i & 1).u8(i == 2).u8(i == 3);                     // passed Go, moved, eliminated
    b.u16((i + 1) % 4);                                    // last player paid
    b.i32(10 * i).i32(200 + i);                            // owed, income tax
    b.u8(i == 1).u8(i == 2);                               // the two jail cards
    b.u8(i == 0);                                          // human
    b.i32(i).i32(i + 1);                                   // computer level set, current
    b.u16(3 * i).u16(i + 2).u16(11 + i).u16((i + 2) % 4);  // trade offer turns, group, square, partner
    for (int m = 0; m < 4; ++m) {
        for (int s = 0; s < 40; ++s) b.u16(s == 10 + m ? i + 1 : 0);
        b.u16(m).u16(i);
        b.i32(100 * m + i);
    }
    b.u16(i % 3 - 1);                                           // trade side
    b.i32(500 + i).i32(-(600 + i)).i32(70 + i);                 // trade values, minimum value
    b.i32(i == 1 ? 5 : 0).i32(90 + i);                          // cheat flags, trade percent
    b.u8(i == 2).u8(i == 3);                                    // asked to trade, rent dodge
    b.u32(0x100u + uint32_t(i)).i32(16).text(seatName(i), 16);  // the seat: client id, 16 name units
}

// The whole game, its CRC filled in.
Bytes savedGame() {
    Bytes b;
    b.u32(0);  // CRC
    b.u32(ContentManager::kDefaultRulesId).u32(uint32_t(ContentManager::getEnvPackForZeriradEnv(0)));
    b.u16(4);
    for (int i = 0; i < 4; ++i) b.u32(token(int16_t(i)));
    b.u16(37).u16(2).u16(1);  // turn, current player, previous player
    b.u8(0).u8(1);            // table-top, teacher
    for (int t = 0; t < 30; ++t) b.u8(t % 3 == 0 || t == 29);
    b.u8(1);  // generic tutorials
    EXPECT_EQ(b.size(), 53u + 16u);
    for (int i = 0; i < 4; ++i) playerRecord(b, i);
    EXPECT_EQ(b.size(), 69u + 4 * 468u);

    b.u8(1).u8(3).u8(5).u16(8).u16(1).u8(0).u8(1);  // choice to buy, dice, roll, doubles, is doubles, cheat
    b.i32(0x12345678);                              // random seed
    // House rules: starting squares, houses per hotel, houses in the bank, free-parking setting, starting
    // money, Go money, Go doubling, auction, cheats, timer.
    b.u16(2).u16(5).u16(88).i32(-1).i32(2500).i32(400).u8(1).i32(1).u8(1).u8(1);
    b.i32(10).i32(200).i32(75).i32(50);  // income-tax divider and base, card debt, jail cost
    b.u8(3).i32(11).i32(320).i32(40);    // jail turns, interest divider, free-parking money and paid
    b.u16(1).i32(kCards);                // last deck, cards per deck
    for (int d = 0; d < 2; ++d) {
        b.u16(d == 0 ? 4 : -1).u8(d).u16(5 + d);  // last card, jail card out, deck position
        for (int i = 0; i < kCards; ++i) b.u16(deckEntry(d, i));
    }
    b.u8(1).u8(0);  // special rent, last card handled
    for (int s = 0; s < 40; ++s) b.u16(s % 5 - 1).u16(s % 6);
    b.u16(-1).i32(150);  // building player, building cost
    for (int s = 0; s < 40; ++s) b.u16(s == 1 ? 1 : s == 3 ? -1 : 0);
    b.u8(1).u16(20).u16(9).u16(2).u16(-1);  // house limit, houses and hotels in the bank, pending changes
    b.i32(1);                               // the auction setting again
    for (int s = 0; s < 40; ++s) b.i32(10 * s).u16(s % 7);
    for (int s = 0; s < 40; ++s) b.u16(s + 1).i32(s * s);
    b.u8(1);  // in progress
    for (int type = 0; type < 2; ++type) {
        b.u32(type == 0 ? 11 : 66);
        for (int r = 2; r <= 12; ++r) b.u32(uint32_t(type * 100 + r));
    }
    wire_test::sealWithCrc(b);
    return b;
}

using SaveGameBytes = rules_test::RulesTest<NetGame>;

}  // namespace

TEST_F(SaveGameBytes, VersionFiveFourPlayersByteForByte) {
    const Bytes table = savedGame();
    ASSERT_EQ(table.size(), 2926u);
    ASSERT_EQ(game.m_cardsPerDeck, kCards);
    game.registerRuleSetCheckFunc(loadedRuleSet);
    const std::vector<char> bytes = table.chars();
    ASSERT_TRUE(SaveGameFormat::canLoadGame(game, bytes.data(), bytes.size(), 5));
    ASSERT_EQ(SaveGameFormat::loadGame(game, bytes.data(), bytes.size(), 5, 0), bytes.size());

    EXPECT_EQ(game.getCurrentLevel(), uint32_t(ContentManager::getEnvPackForZeriradEnv(0)));
    EXPECT_EQ(game.m_numPlayers, 4);
    EXPECT_EQ(game.m_currentTurn, 37);
    EXPECT_EQ(game.m_currentPlayer, 2);
    EXPECT_EQ(game.m_previousPlayer, 1);
    EXPECT_EQ(game.m_teacherMode, 1);
    EXPECT_EQ(game.m_tutorialDisplayed[27], 1);
    EXPECT_EQ(game.m_tutorialDisplayed[28], 0);
    EXPECT_EQ(game.m_tutorialDisplayed[29], 1);
    EXPECT_EQ(game.m_genericTutorialsEnabled, 1);
    for (int16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Player& p = P(i);
        EXPECT_EQ(p.m_id, i);
        EXPECT_EQ(p.getPieceIDActual(), token(i));
        EXPECT_EQ(p.getPieceID(), token(i));
        EXPECT_EQ(p.m_pieceIDOriginalZerirad, token(int16_t(i + 4)));
        EXPECT_EQ(p.m_money, i == 3 ? -250 : 1000 * (i + 1) + 7);
        EXPECT_EQ(p.m_position, 5 + 7 * i);
        EXPECT_EQ(p.m_prevPosition, 3 + 7 * i);
        EXPECT_EQ(p.m_jailTurns, i - 1);
        EXPECT_EQ(p.m_eliminatedFromGame, i == 3);
        EXPECT_EQ(p.m_lastPlayerPaid, (i + 1) % 4);
        EXPECT_EQ(p.m_incomeTax, 200 + i);
        EXPECT_EQ(p.m_hasGetOutOfJailFreeCard[1], i == 2);
        EXPECT_EQ(p.m_isHuman, i == 0);
        EXPECT_EQ(p.m_aiLevelCurrent, i + 1);
        EXPECT_EQ(p.m_aiLastTradePartner, (i + 2) % 4);
        EXPECT_EQ(p.m_aiTradeMemory[2].m_propertyFlagged[12], i + 1);
        EXPECT_EQ(p.m_aiTradeMemory[3].m_jailCardFlagged[1], i);
        EXPECT_EQ(p.m_aiTradeMemory[3].m_moneyOffered, 300 + i);
        EXPECT_EQ(p.m_aiTradeValue[1], -(600 + i));
        EXPECT_EQ(p.m_aiTradeMinValue, 70 + i);
        EXPECT_EQ(p.m_cheatFlags, i == 1 ? 5 : 0);
        EXPECT_EQ(p.m_aiTradePercent, 90 + i);
        EXPECT_EQ(p.m_showingRentDodge, i == 3);
        EXPECT_EQ(game.m_netPlayers[i].m_clientId, 0x100u + uint32_t(i));
        EXPECT_EQ(std::u16string(game.m_netPlayers[i].m_netName), seatName(i));
    }
    EXPECT_EQ(game.m_playerHasChoiceToBuy, 1);
    EXPECT_EQ(game.m_die1, 3);
    EXPECT_EQ(game.m_die2, 5);
    EXPECT_EQ(game.m_lastRoll, 8);
    EXPECT_EQ(game.m_lastRollWasCheat, 1);
    EXPECT_EQ(game.m_randomSeed, 0x12345678);
    EXPECT_EQ(game.m_maxHousesInBank, 88);
    EXPECT_EQ(game.m_maxHotelsInBank, 22);
    EXPECT_EQ(game.m_freeParkingMoneySetting, -1);
    EXPECT_EQ(game.m_startingMoney, 2500);
    EXPECT_EQ(game.m_moneyForPassingGo, 400);
    EXPECT_EQ(game.m_cheatsEnabled, 1);
    EXPECT_EQ(game.m_timerEnabled, 1);
    EXPECT_EQ(game.m_incomeTaxBase, 200);
    EXPECT_EQ(game.m_creditCardDebtAmount, 75);
    EXPECT_EQ(game.m_jailMaxTurns, 3);
    EXPECT_EQ(game.m_unmortgageInterestDivider, 11);
    EXPECT_EQ(game.m_freeParkingMoney, 320);
    EXPECT_EQ(game.m_freeParkingMoneyPaid, 40);
    EXPECT_EQ(game.m_lastDeck, 1);
    EXPECT_EQ(game.m_lastCard[0], 4);
    EXPECT_EQ(game.m_getOutOfJailCardOut[1], 1);
    EXPECT_EQ(game.m_deckPosition[1], 6);
    for (int i = 0; i < kCards; ++i) EXPECT_EQ(game.m_deckOrder[1][i], deckEntry(1, i)) << i;
    EXPECT_EQ(game.m_propertyOwner[9], 3);
    EXPECT_EQ(game.m_propertyHouses[11], 5);
    EXPECT_EQ(game.m_totalBuildingCost, 150);
    EXPECT_EQ(game.m_housesBeingBuilt[3], -1);
    EXPECT_EQ(game.m_housesInBank, 20);
    EXPECT_EQ(game.m_hotelsInBank, 9);
    EXPECT_EQ(game.m_pendingHotelChange, -1);
    EXPECT_EQ(game.m_pricePaidForProperty[39], 390);
    EXPECT_EQ(game.m_propertyTurnsOwned[13], 6);
    EXPECT_EQ(game.m_propertyLandedOnCount[0], 1);
    EXPECT_EQ(game.m_propertyTotalIncome[7], 49);
    EXPECT_EQ(game.m_gameInProgress, 1);
    EXPECT_EQ(game.m_currentDiceStats.getTotalRolls(DiceStats::DiceTypeComputer), 66u);

    std::vector<char> again(3900);
    again.resize(SaveGameFormat::saveGame(game, again.data(), again.size(), 5, 0));
    EXPECT_EQ(again, bytes);
}
