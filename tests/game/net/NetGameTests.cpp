// The networked game with network mode off passes everything through; with it on, each action carries the
// command it would send.

#include "game/net/GamePacket.h"
#include "tests/game/net/NetTestKit.h"
#include "tests/game/rules/RulesFixture.h"

namespace rules_test {

class NetGameLocal : public RulesTest<NetGame> {
protected:
    void SetUp() override {
        RulesTest<NetGame>::SetUp();
        game.setNetManager(&manager);
    }
    // The game commands sent so far, as a receiver reads them.
    struct Cmd {
        int cmd;
        int player;
        std::vector<uint8_t> payload;
    };
    std::vector<Cmd> sent() {
        std::vector<Cmd> out;
        for (auto& s : manager.sentOfType(PacketTypeGame)) {
            auto p = net_test::reread(s.bytes);
            auto& g = static_cast<GamePacket&>(*p);
            const auto* d = reinterpret_cast<const uint8_t*>(g.getData());
            out.push_back({g.getCommand(), g.getPlayerId(), std::vector<uint8_t>(d, d + g.getDataSize())});
        }
        return out;
    }
    net_test::RecordingNetMgr manager;
};

TEST_F(NetGameLocal, LocalPlaySendsNothing) {
    auto& g = game;
    start(3);
    g.nextTurn();
    g.rollDice();
    P(0).buyProperty(1);
    P(0).mortgageProperty(1);
    P(0).unmortgageProperty(1);
    g.setPlayerAuctionBid(1, 10);
    g.initBuilding(0);
    g.doBuilding(false);
    g.endTurn();
    g.tradeOffer();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(g.m_netPlayers[0].getClientId(false), 0u);
    EXPECT_EQ(g.getMyId(), 0);
    EXPECT_FALSE(static_cast<NetPlayer&>(P(1)).isRemote());
}

TEST_F(NetGameLocal, SeatsAreTheNetworkSeats) {
    auto& g = game;
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        EXPECT_EQ(g.getPlayer(i), &g.m_netPlayers[i]);
        EXPECT_EQ(g.m_netPlayers[i].getNetGame(), &g);
        EXPECT_EQ(g.m_netPlayers[i].getGame(), &g);
    }
}

TEST_F(NetGameLocal, CommandPayloads) {
    auto& g = game;
    start(2);
    g.setNetGame(true);
    g.nextTurn();
    g.finishDiceRoll(3, 4, false);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].cmd, CmdDiceRoll);
    EXPECT_EQ(sent()[0].player, -1);
    EXPECT_EQ(sent()[0].payload, (std::vector<uint8_t>{3, 4}));
    manager.m_sent.clear();
    g.enableCheats(1);
    g.finishDiceRoll(2, 2, true);
    EXPECT_EQ(sent()[0].payload.size(), 3u);  // with cheats the flag follows
    manager.m_sent.clear();

    // A commit that changes nothing sends nothing but still runs.
    g.initBuilding(0);
    EXPECT_TRUE(g.doBuilding(false));
    EXPECT_TRUE(sent().empty());

    // A trade offer with no items is 12 bytes.
    g.initTrade(0, 1);
    g.tradeOffer();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].payload.size(), 12u);
    manager.m_sent.clear();

    // Nothing leaves while no game is in progress.
    g.setGameInProgress(false);
    g.endTurn();
    EXPECT_TRUE(sent().empty());
    long value = 7;
    EXPECT_EQ(g.popCommand(value), ActionNone);
    EXPECT_EQ(value, 0);
}

TEST_F(NetGameLocal, ComputerPlayersPlayOnOnlyInANetworkGame) {
    auto& g = game;
    start(3);
    P(0).m_eliminatedFromGame = 1;
    EXPECT_TRUE(g.isGameOver());
    g.setNetGame(true);
    EXPECT_FALSE(g.isGameOver());
}

TEST_F(NetGameLocal, NamesNeverOverrunTheField) {
    auto& seat = game.m_netPlayers[1];
    const char16_t longName[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    seat.setName(longName);
    EXPECT_EQ(pellix::PxUString::strlen(seat.m_netName), 15u);
    EXPECT_EQ(seat.m_netName[15], 0);
    seat.setAsHuman(1);
    EXPECT_EQ(pellix::PxUString::strncmp(seat.getName(), u"ABC", 3), 0);
    seat.setAsHuman(0);
    EXPECT_NE(seat.getName(), seat.m_netName);  // a computer seat answers its token's name
}

}  // namespace rules_test
