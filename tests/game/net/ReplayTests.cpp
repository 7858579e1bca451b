// Commands received by the host: replayed through the base operations, forwarded to the other devices, and
// dropped when they are unknown, out of range or come from a connection that does not play the seat.

#include "game/net/GamePacket.h"
#include "game/net/vNetFuns.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/game/net/NetTestKit.h"
#include "tests/game/rules/RulesFixture.h"

namespace rules_test {

namespace {
// Device ids and connection numbers are kept apart in value, so a test that mixes up the two kinds
// fails instead of passing by chance.
constexpr uint32_t kHostId = 11, kClientA = 22, kClientB = 33;
constexpr uint32_t kConnA = 5, kConnB = 6;
}  // namespace

// Plays the host with two remote devices. A test hands a packet to the recording manager,
// popCommand takes it from there, checks it against the seat and connection bindings made in
// SetUp, and replays it; whatever the host sends on ends up in manager.m_sent.
class NetReplay : public RulesTest<NetGame> {
protected:
    // Seat 0 the host's player, seat 1 played from device A, seat 2 the host's computer, seat 3 from device B.
    void SetUp() override {
        RulesTest<NetGame>::SetUp();
        // The device id is shared state outside the fixture, so TearDown sets it back to 0 for the
        // tests that follow.
        vNetFuns::setMyNetId(kHostId);
        start(4);
        game.setNetManager(&manager);
        game.setServer(true);
        bind(0, kHostId, 0);
        bind(1, kClientA, kConnA);
        bind(3, kClientB, kConnB);
        P(1).setAsHuman(1);
        P(3).setAsHuman(1);
        // At most one turn per seat is passed, so the loop ends even if player 1 never comes up;
        // the ASSERT then reports it.
        for (int i = 0; i < 4 && game.getCurrentPlayerID() != 1; ++i) game.nextTurn();  // player 1's turn
        ASSERT_EQ(game.getCurrentPlayerID(), 1);
    }
    void TearDown() override {
        vNetFuns::setMyNetId(0);
        RulesTest<NetGame>::TearDown();
    }
    // Ties a seat to a device and to the connection its commands must arrive on. Seat 2 is left
    // unbound, as it belongs to the host's computer.
    void bind(int16_t seat, uint32_t client, uint32_t connection) {
        game.m_netPlayers[seat].setClientId(client, true);
        game.m_netPlayers[seat].setConnectionId(connection);
    }
    // A command as it arrives on a connection.
    int32_t receive(GameCmd cmd, int player, std::vector<uint8_t> payload, uint32_t connection, long* value = nullptr) {
        GamePacket p(cmd, static_cast<short>(player));
        p.initPayload(static_cast<short>(payload.size()));
        // Skipped for an empty payload, where neither pointer need be valid for memcpy.
        if (!payload.empty()) std::memcpy(p.getData(), payload.data(), payload.size());
        manager.deliver(p, connection);
        // Cleared between delivery and replay, so m_sent afterwards holds only what popCommand
        // caused.
        manager.m_sent.clear();
        long v = 0;
        const int32_t r = game.popCommand(v);
        if (value) *value = v;
        return r;
    }
    // Low byte first, as in the payloads: 40 becomes {40, 0} and -3 becomes {0xFD, 0xFF}.
    static std::vector<uint8_t> i16(int16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
    std::vector<unsigned long> forwardedTo() {
        std::vector<unsigned long> out;
        for (auto& s : manager.m_sent) out.push_back(s.connection);
        return out;
    }
    net_test::RecordingNetMgr manager;
};

TEST_F(NetReplay, TheSeatsDeviceIsReplayedAndForwardedToTheOthers) {
    const int16_t before = P(1).getPosition();
    // Player -1 names no seat; the command is taken for the player whose turn it is, here player 1
    // on device A.
    EXPECT_EQ(receive(CmdDiceRoll, -1, {3, 4}, kConnA), ActionRoll);
    EXPECT_EQ(game.getLastRoll(), 7);
    EXPECT_EQ(P(1).getPosition(), before);                           // the controller moves the token
    EXPECT_EQ(forwardedTo(), (std::vector<unsigned long>{kConnB}));  // not back to A
    // Received commands are never sent again as commands of this device: only the forward above left.
    EXPECT_EQ(receive(CmdEndTurn, -1, {}, kConnA), ActionRemoteEndTurn);
    EXPECT_EQ(forwardedTo(), (std::vector<unsigned long>{kConnB}));

    long value = 0;
    // The first byte asks for half the rent, and the two after it name the payer.
    EXPECT_EQ(receive(CmdPayRent, -1, {1, 1, 0}, kConnA, &value), ActionPayRentHalf);
    EXPECT_EQ(value, 1);
    // Bail is taken even where this device finds the player short of it.
    P(1).gotoJail();
    setCash(1, 1);
    EXPECT_EQ(receive(CmdPayJailFee, 1, {}, kConnA), ActionPaidBail);
    EXPECT_FALSE(P(1).isInJail());
    // Less than the 1 he had before: the fee was taken in full and left him in debt, so both
    // devices keep the same balance.
    EXPECT_LT(P(1).getMoney(), 1);
}

TEST_F(NetReplay, ForgedAndMalformedCommandsAreDropped) {
    // Seat 2 can afford the purchase in the first case, so a lack of money cannot be what stops
    // it.
    setCash(2, 1500);
    struct Case {
        const char* what;
        GameCmd cmd;
        int player;
        std::vector<uint8_t> payload;
        // Half of the check: a valid command is still dropped when this is not the connection
        // bound to the seat, as with seat 1 arriving on device B's.
        uint32_t connection;
    } cases[] = {
        {"a computer seat's purchase from a client", CmdBuyProperty, 2, i16(1), kConnA},
        {"another device's seat", CmdMortgage, 1, i16(1), kConnB},
        {"the host's own seat", CmdUseJailCard, 0, {}, kConnA},
        {"a roll out of turn", CmdDiceRoll, -1, {3, 4}, kConnB},
        {"an end of turn out of turn", CmdEndTurn, -1, {}, kConnB},
        {"a face of 7", CmdDiceRoll, -1, {7, 1}, kConnA},
        {"a square past the board", CmdBuyProperty, 1, i16(40), kConnA},
        {"a negative square", CmdUnmortgage, 1, i16(-3), kConnA},
        {"no seat", CmdBuyProperty, 9, i16(1), kConnA},
        {"a short payload", CmdAuctionBid, 1, {1, 0}, kConnA},
        {"a long payload", CmdEndTurn, -1, {0}, kConnA},
        {"an unknown command", static_cast<GameCmd>(42), 1, {}, kConnA},
        {"a sync as a command", CmdSyncGame, -1, {}, kConnA},
        {"a bid without an auction", CmdAuctionBid, 1, {10, 0, 0, 0}, kConnA},
        {"a build entry count past the payload", CmdBuild, 1, {50, 0, 0, 0, 0, 0}, kConnA},
        {"trade items past the payload", CmdTradeOffer, -1, {1, 0, 3, 0, 0, 0, 0, 0, 9, 0, 0, 0}, kConnA},
        {"a trade of someone else's sides", CmdTradeOffer, -1, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kConnA},
        {"a rent payer out of range", CmdPayRent, -1, {0, 7, 0}, kConnA},
    };
    char before[3000], after[3000];
    // Snapshot of the whole game before the first command. The cases share one game, so a change
    // made by any of them shows in the comparison at the end.
    const unsigned long n = game.saveGame(before, 5, 1);
    ASSERT_GT(n, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(receive(c.cmd, c.player, c.payload, c.connection), ActionNone);
        EXPECT_TRUE(manager.m_sent.empty());  // nothing forwarded
    }
    ASSERT_EQ(game.saveGame(after, 5, 1), n);
    // The first four bytes are left out of the comparison; the rest of the saved state has to
    // match byte for byte.
    EXPECT_EQ(std::memcmp(before + 4, after + 4, n - 4), 0);
    EXPECT_EQ(game.getPropertyOwner(1), kNoOwner);
}

TEST_F(NetReplay, TradeOfferFromASideReplacesTheFlags) {
    give(1, {1, 3});
    game.initTrade(0, 1);
    // Square 3 is flagged in advance and is missing from the offer below, so it shows whether the
    // offer replaces the flags or adds to them.
    game.flagPropertyForTrade(3, 1);
    // Sides 0 and 1 stand at bytes 0 and 2, the money, 50, as four bytes at 4. The 1 at byte 10
    // announces the single two-byte item appended next, square 1.
    std::vector<uint8_t> offer = {0, 0, 1, 0, 50, 0, 0, 0, 0, 0, 1, 0};
    auto item = i16(1);
    offer.insert(offer.end(), item.begin(), item.end());
    EXPECT_EQ(receive(CmdTradeOffer, -1, offer, kConnA), ActionTradeCountered);
    EXPECT_TRUE(game.isPropertyFlaggedForTrade(1));
    EXPECT_FALSE(game.isPropertyFlaggedForTrade(3));
    EXPECT_EQ(game.getTradeMoney(), 50);
    EXPECT_EQ(receive(CmdTradeAccept, -1, {}, kConnA), ActionTradeAccepted);
    // Accepting carries out the trade: square 1 passes from player 1 to player 0.
    EXPECT_EQ(game.getPropertyOwner(1), 0);
}

TEST_F(NetReplay, SyncPacketsCarryTheWholeGame) {
    game.m_netPlayers[1].setNetVersion(5);
    game.m_netPlayers[3].setNetVersion(4);
    ASSERT_TRUE(game.syncToServer());
    auto syncs = manager.sentOfType(PacketTypeSyncGame);
    // One packet per remote device, in seat order. The host's own seat and the computer's get
    // none.
    ASSERT_EQ(syncs.size(), 2u);
    EXPECT_EQ(syncs[0].connection, kConnA);
    EXPECT_EQ(syncs[1].connection, kConnB);
    EXPECT_EQ(static_cast<int>(syncs[0].bytes.size()), 18 + 2926);

    // A client loads it; a damaged one changes nothing there.
    NetGame client;
    loadRules(defaultRules());
    // The client is a separate game and needs the same rules before init, otherwise the host's
    // state would not fit it.
    auto bytes = ruleBytes(defaultRules());
    ASSERT_TRUE(client.loadRuleSet(5, reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    client.init();
    client.registerRuleSetCheckFunc(loadedRuleSet);
    net_test::RecordingNetMgr wire;
    client.setNetManager(&wire);
    client.setNetGame(true);
    std::vector<char> damaged = syncs[0].bytes;
    // Flips one bit 100 bytes into the game data, past the 18 bytes in front of it. The packet's
    // own reading does not look at the content, so reread still accepts it and the refusal is left
    // to syncFromServer.
    damaged[18 + 100] ^= 0x40;
    auto bad = net_test::reread(damaged);
    ASSERT_TRUE(bad);
    wire.m_queues[PacketTypeSyncGame].push_back(std::move(bad));
    char before[3000], after[3000];
    const unsigned long n = client.saveGame(before, 5, 1);
    // More than four, because the comparison below subtracts 4 from an unsigned length.
    ASSERT_GT(n, 4u);
    EXPECT_FALSE(client.syncFromServer());
    ASSERT_EQ(client.saveGame(after, 5, 1), n);
    EXPECT_EQ(std::memcmp(before + 4, after + 4, n - 4), 0);
    // The undamaged bytes go to the same client, which shows that the refused packet did not block
    // a later one.
    wire.m_queues[PacketTypeSyncGame].push_back(net_test::reread(syncs[0].bytes));
    ASSERT_TRUE(client.syncFromServer());
    EXPECT_EQ(client.getCurrentPlayerID(), 1);
    // The seat bindings travel with the game, so the client learns which device plays seat 3.
    EXPECT_EQ(client.m_netPlayers[3].getClientId(false), kClientB);
}

TEST_F(NetReplay, AGameTooLargeForASyncPacketIsRefused) {
    RuleSetDescription big = defaultRules();
    // Repeating the last card up to 40 per deck enlarges the saved game beyond what a sync packet
    // may hold. A deck must have at least one card for this.
    for (auto& deck : big.decks)
        while (deck.size() < 40) deck.push_back(deck.back());
    ASSERT_TRUE(loadRules(big));
    game.init();
    start(4);
    EXPECT_EQ(game.createSyncGamePacket(5), nullptr);
    // The seat is bound again to a remote human so that there is a device to sync to; the refusal
    // then comes from the size of the game.
    game.setServer(true);
    bind(1, kClientA, kConnA);
    P(1).setAsHuman(1);
    EXPECT_FALSE(game.syncToServer());
}

}  // namespace rules_test
