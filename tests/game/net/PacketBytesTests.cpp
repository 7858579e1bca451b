// One packet of each kind pinned byte for byte: the table is written from the wire layout, the packet must
// write exactly it, and the table (with another sender) must read back into the same fields.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/net/ChatPacket.h"
#include "game/net/GamePacket.h"
#include "game/net/GameStatePacket.h"
#include "game/net/HouseRulesPacket.h"
#include "game/net/LobbyPacket.h"
#include "game/net/NetGame.h"
#include "game/net/SyncGamePacket.h"
#include "game/net/SystemPacket.h"
#include "tests/game/WireBytes.h"
#include "tests/game/net/NetTestKit.h"

using wire_test::Bytes;

namespace {

// Unequal bytes within each value, so a field written in the wrong byte order or read from the
// wrong offset gives a different number.
constexpr uint32_t kForeignSender = 0x0A0B0C0Du;
constexpr int32_t kForeignId = 0x01020304;

// The 13-byte header, then the body.
Bytes onWire(int32_t size, int8_t type, uint32_t sender, int32_t id, const Bytes& body) {
    // The leading size counts the header itself, 4 + 1 + 4 + 4 = 13 bytes, as well as the body.
    Bytes b;
    b.i32(size).u8(static_cast<uint8_t>(type)).u32(sender).i32(id).append(body);
    return b;
}

// The packet writes the table (with its own sender and id); the table as sent by another device reads back
// whole, as a receiver of `version` would take it, with that device's sender and id.
std::unique_ptr<vPacket> pinned(vPacket& p, int8_t type, const Bytes& body, uint32_t version = 5) {
    const auto size = static_cast<int32_t>(kPacketHeaderSize + body.size());
    EXPECT_EQ(p.getSize(), size);
    // Sender and id are taken from the packet, so only their place in the header is pinned here;
    // the foreign values below check that reading takes them from the bytes.
    EXPECT_EQ(net_test::bytesOf(p), onWire(size, type, p.getNetId(), p.getId(), body).chars());
    const std::vector<char> sent = onWire(size, type, kForeignSender, kForeignId, body).chars();
    // Version and connection 9 are not in the table. The receiver supplies them, and the checks
    // below expect them on the packet.
    std::unique_ptr<vPacket> back = net_test::reread(sent, version, 9);
    // The ASSERT macros need a void function, so a failed read is reported by hand and null
    // returned. Callers must test the pointer before using it.
    if (!back) {
        ADD_FAILURE() << "the table does not read back";
        return nullptr;
    }
    EXPECT_EQ(back->getType(), type);
    EXPECT_EQ(back->getNetId(), kForeignSender);
    EXPECT_EQ(back->getId(), kForeignId);
    EXPECT_EQ(back->getVersion(), version);
    EXPECT_EQ(back->getConnectionId(), 9u);
    return back;
}

// An unchecked downcast: P must be the class that belongs to the type given to pinned(), the
// pointer must not be null, and the reference is good only while the unique_ptr holds the packet.
template <typename P>
P& as(const std::unique_ptr<vPacket>& p) {
    return static_cast<P&>(*p);
}

}  // namespace

TEST(PacketBytes, GameCommandSyncAndState) {
    {
        SCOPED_TRACE("game command: buy square 39 by player 2");
        GamePacket p(CmdBuyProperty, 2);
        p.initPayload(2);
        // 39 is 0x27, low byte first. The length is given explicitly because the second byte is a
        // zero, which string functions would take for the end.
        std::memcpy(p.getData(), "\x27\x00", 2);
        // Command, player, a 32-bit payload length, then the square: 1 + 1 + 4 + 2 = 8 bytes, so
        // the size field reads 21.
        auto back = pinned(p, PacketTypeGame, Bytes().u8(3).u8(2).i32(2).u16(39));
        ASSERT_TRUE(back);
        EXPECT_EQ(as<GamePacket>(back).getCommand(), CmdBuyProperty);
        EXPECT_EQ(as<GamePacket>(back).getPlayerId(), 2);
        ASSERT_EQ(as<GamePacket>(back).getDataSize(), 2);
        EXPECT_EQ(as<GamePacket>(back).getData()[0], 39);
    }
    {
        SCOPED_TRACE("game sync: six bytes of game");
        SyncGamePacket p(CmdSyncGame);
        // The size can be refused, so the copy below may run only after a true answer.
        ASSERT_TRUE(p.setDataSize(6));
        std::memcpy(p.getData(), "\x01\x02\x03\x04\x05\x06", 6);
        // Unlike a game command there is no player byte: command, length and data make 1 + 4 + 6 =
        // 11 bytes, 24 with the header.
        auto back = pinned(p, PacketTypeSyncGame, Bytes().u8(10).i32(6).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6));
        ASSERT_TRUE(back);
        EXPECT_EQ(as<SyncGamePacket>(back).getCommand(), CmdSyncGame);
        ASSERT_EQ(as<SyncGamePacket>(back).getDataSize(), 6);
        EXPECT_EQ(std::memcmp(as<SyncGamePacket>(back).getData(), "\x01\x02\x03\x04\x05\x06", 6), 0);
    }
    {
        SCOPED_TRACE("game state: the auction hand-over");
        // Sub-state, square, bidder, viewer, leader, round; the highest bid; the four seats' bids.
        Bytes payload;
        // Six 16-bit fields and five 32-bit ones, 12 + 20 = 32 bytes. The values agree with each
        // other: leader 2 holds the highest bid, 260, which is the third seat's.
        payload.u16(10).u16(24).u16(1).u16(3).u16(2).u16(4).i32(260).i32(0).i32(200).i32(260).i32(-1);
        GameStatePacket p(31);
        p.initPayload(GameStatePacket::kAuctionPayloadSize);
        ASSERT_EQ(payload.size(), 32u);
        std::memcpy(p.getData(), payload.bytes().data(), 32);
        // The state takes four bytes where the other packets have a one-byte command: 4 + 4 + 32 =
        // 40, 53 with the header.
        auto back = pinned(p, PacketTypeGameState, Bytes().i32(31).i32(32).append(payload));
        ASSERT_TRUE(back);
        EXPECT_EQ(as<GameStatePacket>(back).getState(), 31);
        ASSERT_EQ(as<GameStatePacket>(back).getDataSize(), 32);
        EXPECT_EQ(std::memcmp(as<GameStatePacket>(back).getData(), payload.bytes().data(), 32), 0);
    }
}

TEST(PacketBytes, SystemVersionCheck) {
    // A client's version check before a join: join kind, the oldest version it speaks, its version.
    SystemPacket p(SysVersion);
    p.initPayload(12);
    const Bytes payload = Bytes().u32(0).u32(1).u32(5);
    std::memcpy(p.getData(), payload.bytes().data(), 12);
    auto back = pinned(p, PacketTypeSystem, Bytes().u8(11).i32(12).append(payload));
    ASSERT_TRUE(back);
    EXPECT_EQ(as<SystemPacket>(back).getCommand(), SysVersion);
    ASSERT_EQ(as<SystemPacket>(back).getDataSize(), 12);
    EXPECT_EQ(std::memcmp(as<SystemPacket>(back).getData(), payload.bytes().data(), 12), 0);
}

TEST(PacketBytes, LobbyJoinAndUpdate) {
    {
        SCOPED_TRACE("join request with two tokens");
        LobbyPacket p(LobbyJoin);
        p.setClientId(0xC0FFEE01u);
        p.setMyClientName(u"Robin");
        const uint32_t tokens[2] = {0x11223344u, 0x55667788u};
        p.setTokens(2, tokens);
        Bytes body;
        // The name field has a fixed width of 16 two-byte units however short the name, so the
        // body is 1 + 4 + 32 + 4 + 8 = 49 bytes.
        body.u8(1).u32(0xC0FFEE01u).text(u"Robin", 16).u32(2).u32(0x11223344u).u32(0x55667788u);
        auto back = pinned(p, PacketTypeLobby, body);
        ASSERT_TRUE(back);
        auto& r = as<LobbyPacket>(back);
        EXPECT_EQ(r.getCommand(), LobbyJoin);
        EXPECT_EQ(r.getClientId(), 0xC0FFEE01ul);
        EXPECT_EQ(std::u16string(r.getClientName()), u"Robin");
        unsigned long count = 0;
        uint32_t* ids = nullptr;
        // getTokens hands over an array that the caller must release with delete[]. The count is
        // asserted before the second element is read.
        r.getTokens(count, &ids);
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(ids[1], 0x55667788u);
        delete[] ids;
    }
    {
        SCOPED_TRACE("the host's set-up");
        LobbyPacket p(LobbyUpdate);
        p.setClientId(7);
        p.setAILevel(3);
        p.setBoard(0xEA3F0001u);
        p.setContinueGame(true);
        p.setCheats(true);
        Bytes body;
        body.u8(2).u32(7);
        // Seat 2 is inactive and nameless, yet its slot is still written in full.
        const char16_t* names[4] = {u"Host", u"Kim", u"", u"Lee"};
        for (int8_t k = 0; k < 4; ++k) {
            LobbyPktPlayer& s = p.getPlayer(k);
            s.m_cSlot = k;
            s.m_bActive = k != 2;
            s.m_bComputer = k == 3;
            s.m_uiToken = 0xAB000000u + static_cast<uint32_t>(k);
            s.m_uiClientId = k == 1 ? 0xC0FFEE01u : 0;
            s.m_bReady = k != 1;
            s.m_bEliminated = k == 3;
            std::u16string_view name = names[k];
            // The copy brings no terminator, so the rest of m_wName must already be zero for the
            // name to end there. A name may have at most 15 units.
            std::copy(name.begin(), name.end(), s.m_wName);
            // Slot, active, computer, token, client id, name, ready, eliminated: 45 bytes.
            body.u8(static_cast<uint8_t>(k)).u8(k != 2).u8(k == 3).u32(0xAB000000u + static_cast<uint32_t>(k));
            body.u32(k == 1 ? 0xC0FFEE01u : 0).text(name, 16).u8(k != 1).u8(k == 3);
        }
        // These follow the four slots once: 5 + 4 * 45 + 7 = 192 bytes of body, 205 in all.
        body.u8(3).u32(0xEA3F0001u).u8(1).u8(1);  // difficulty, board, continue, cheats
        auto back = pinned(p, PacketTypeLobby, body);
        ASSERT_TRUE(back);
        auto& r = as<LobbyPacket>(back);
        EXPECT_EQ(r.getCommand(), LobbyUpdate);
        EXPECT_EQ(r.getAILevel(), 3);
        EXPECT_EQ(r.getBoard(), 0xEA3F0001ul);
        EXPECT_TRUE(r.getContinueGame());
        EXPECT_TRUE(r.getCheats());
        for (int8_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const LobbyPktPlayer& s = r.getPlayer(k);
            EXPECT_EQ(s.m_cSlot, k);
            EXPECT_EQ(s.m_bActive, k != 2);
            EXPECT_EQ(s.m_bComputer, k == 3);
            EXPECT_EQ(s.m_uiToken, 0xAB000000u + static_cast<uint32_t>(k));
            EXPECT_EQ(s.m_uiClientId, k == 1 ? 0xC0FFEE01u : 0u);
            EXPECT_EQ(s.m_bReady, k != 1);
            EXPECT_EQ(s.m_bEliminated, k == 3);
            EXPECT_EQ(std::u16string(s.m_wName), names[k]);
        }
    }
}

TEST(PacketBytes, HouseRulesAndChat) {
    {
        SCOPED_TRACE("house rules");
        HouseRulesPacket p(HouseRulesSet);
        HouseRulesPacketData& h = p.m_rules;
        // m_cSpare is left unset, and the table pins it as the 0 between the house limit and free
        // parking.
        h.m_cStartingProperties = 2;
        h.m_cHousesPerHotel = 5;
        h.m_cMaxHouses = 1;
        h.m_cFreeParking = 3;
        h.m_cStartingMoney = 4;
        h.m_cGoMoney = 6;
        h.m_cDoubleGoMoney = 1;
        h.m_cAuction = 2;
        // No length field: the command and nine rule bytes make a fixed body of 10.
        auto back =
            pinned(p, PacketTypeHouseRules, Bytes().u8(1).u8(2).u8(5).u8(1).u8(0).u8(3).u8(4).u8(6).u8(1).u8(2));
        ASSERT_TRUE(back);
        auto& r = as<HouseRulesPacket>(back);
        EXPECT_EQ(r.getCommand(), HouseRulesSet);
        const HouseRulesPacketData& g = r.m_rules;
        EXPECT_EQ(
            (std::vector<int>{g.m_cStartingProperties, g.m_cHousesPerHotel, g.m_cMaxHouses, g.m_cSpare,
                              g.m_cFreeParking, g.m_cStartingMoney, g.m_cGoMoney, g.m_cDoubleGoMoney, g.m_cAuction}),
            (std::vector<int>{2, 5, 1, 0, 3, 4, 6, 1, 2}));
    }
    {
        SCOPED_TRACE("chat line to everybody");
        // Destination -1 travels as the single byte 0xFF and must come back signed, not as 255.
        ChatPacket p(1, -1);
        p.initMessage(3);
        // The message length counts characters, the copy counts bytes: 3 units are 6 bytes.
        std::memcpy(p.getMessage(), u"Hi!", 6);
        auto back = pinned(p, PacketTypeChat, Bytes().u8(1).u8(0xFF).u16(3).text(u"Hi!", 3));
        ASSERT_TRUE(back);
        auto& r = as<ChatPacket>(back);
        EXPECT_EQ(r.getSender(), 1);
        EXPECT_EQ(r.getDestination(), -1);
        EXPECT_EQ(r.getMessageLen(), 3);
        // The wire carries no terminator, so this comparison also needs the reader to have put a
        // zero after the third unit.
        EXPECT_EQ(std::u16string(r.getMessage()), u"Hi!");
    }
}
