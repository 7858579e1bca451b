// The packets on the wire: sizes, ids, the version codings, and reads that refuse what does not fit.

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
#include "game/rules/ContentCatalogue.h"
#include "runtime/codec/ByteCodec.h"
#include "tests/game/net/NetTestKit.h"

using net_test::bytesOf;
using net_test::reread;

namespace {

// Classic token k is 0x1000 + k, classic board k 0x2000 + k; every other board is nearest to board 2.
class ClassicCatalogue : public ContentCatalogue {
public:
    // Inverse of tokenPackOfClassicToken: 0x1003 gives 3, while 0x1008 lies one past the set and
    // gives -1, the answer for a token without a classic number.
    int classicTokenOfTokenPack(unsigned long id) const override {
        return (id >= 0x1000 && id < 0x1008) ? static_cast<int>(id - 0x1000) : -1;
    }
    // The bound comes before the addition, so 7 gives 0x1007 and 8 gives kNoContent, not an id
    // that classicTokenOfTokenPack would reject.
    unsigned long tokenPackOfClassicToken(unsigned long n) const override { return n < 8 ? 0x1000 + n : kNoContent; }
    int classicEnvOfEnvPack(unsigned long id) const override {
        return (id >= 0x2000 && id < 0x2005) ? static_cast<int>(id - 0x2000) : -1;
    }
    unsigned long envPackOfClassicEnv(unsigned long n) const override { return n < 5 ? 0x2000 + n : kNoContent; }
    // With classicOnly set the id is ignored altogether, so even 0x2003 becomes 0x2002. Tests that
    // expect a board to survive must use a coding that does not ask for the classic set.
    unsigned long remapEnvironment(unsigned long id, unsigned char classicOnly) const override {
        return classicOnly ? 0x2002 : id;
    }
    // Token ids pass through unchanged, whatever the last argument says. n counts ids, not bytes,
    // and because of memcpy the two arrays must not overlap.
    void adjustTokensFromActualTokens(const uint32_t* w, uint32_t* r, unsigned long n, unsigned char) const override {
        std::memcpy(r, w, n * sizeof *w);
    }
    // Content checks answer yes for any id, so made-up ids such as 0x9999 or 0x5555 are not turned
    // down as missing content.
    bool isRuleSetInstalled(unsigned long) const override { return true; }
    bool isEnvironmentInstalled(unsigned long) const override { return true; }
    bool isTokenInstalled(unsigned long) const override { return true; }
};

class Packets : public ::testing::Test {
protected:
    void SetUp() override {
        // Read before install replaces it; in the other order the fixture would save its own
        // catalogue and TearDown would leave a dangling pointer behind.
        m_previous = ContentCatalogue::get();
        ContentCatalogue::install(&m_catalogue);
    }
    void TearDown() override { ContentCatalogue::install(m_previous); }
    ClassicCatalogue m_catalogue;
    const ContentCatalogue* m_previous = nullptr;
};

// Reads the first four bytes, where a packet states its own total length. The buffer must hold at
// least those four, which is why callers check its size first.
int sizeField(const std::vector<char>& b) {
    return static_cast<int>(Qel::IO::LoadU32(b.data()));
}

// Builds an update whose layout follows the given version. The version is set before any field is
// written out, since both the size and the coding of the bytes depend on it.
std::unique_ptr<LobbyPacket> lobbyUpdate(uint32_t version) {
    auto p = std::make_unique<LobbyPacket>(LobbyUpdate);
    p->setVersion(version);
    return p;
}

}  // namespace

TEST_F(Packets, SizesOnTheWire) {
    // The expected sizes add up from the 13-byte header. A command adds its code, the player and a
    // 32-bit payload count, 13 + 1 + 1 + 4 = 19, so three payload bytes make 22. A system packet
    // has no player byte: 13 + 1 + 4 = 18, and 30 with twelve bytes of payload.
    GamePacket bare(CmdEndTurn);
    GamePacket withPayload(CmdPayRent, 1);
    withPayload.initPayload(3);
    std::memset(withPayload.getData(), 0, 3);
    SystemPacket version(SysVersion);
    version.initPayload(12);
    std::memset(version.getData(), 0, 12);
    SystemPacket boot(SysBoot);
    GameStatePacket auction(31);
    auction.initPayload(GameStatePacket::kAuctionPayloadSize);
    std::memset(auction.getData(), 0, 32);
    // In version 5 the token count sits at offset 50 and the ids follow it: 50 + 4 + 8 * 4 = 86.
    // Version 4 sends neither count nor ids and ends at 50.
    LobbyPacket join(LobbyJoin);  // the eight classic tokens
    LobbyPacket oldJoin(LobbyJoin);
    oldJoin.setVersion(4);
    ChatPacket line(0, -1), empty;
    // Units are two bytes wide and no terminator travels: 17 + 5 * 2 = 27.
    line.initMessage(5);
    HouseRulesPacket rules(HouseRulesSet), noRules;
    vPacket base;

    struct Case {
        const char* what;
        vPacket* packet;
        int size;
    } cases[] = {
        {"command without payload", &bare, 19},
        {"command with 3 bytes", &withPayload, 22},
        {"system version", &version, 30},
        {"system boot", &boot, 18},
        {"auction hand-over", &auction, 53},
        {"join request v5", &join, 86},
        {"join request v4", &oldJoin, 50},
        {"chat of 5 units", &line, 27},
        {"empty chat", &empty, 17},
        {"house rules", &rules, 23},
        {"house rules without command", &noRules, 14},
        {"bare header", &base, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.packet->getSize(), c.size);
        std::vector<char> b = bytesOf(*c.packet);
        // Stops the test on a mismatch, so sizeField below is not handed a buffer too short for
        // its four bytes.
        ASSERT_EQ(static_cast<int>(b.size()), c.size);
        EXPECT_EQ(sizeField(b), c.size);  // the most-derived size, not the header's
    }
    for (uint32_t v : {1u, 2u, 3u, 4u, 5u}) {
        // Version 2 takes 200 bytes. Version 1 saves 15 of them by sending classic numbers in one
        // byte instead of four, for four tokens and the board: 4 * 3 + 3. Version 3 adds one byte
        // for the cheats flag, version 4 four more for the eliminated flags, one per seat.
        const int expected[] = {185, 200, 201, 205, 205};
        auto p = lobbyUpdate(v);
        EXPECT_EQ(static_cast<int>(bytesOf(*p).size()), expected[v - 1]) << "version " << v;
    }
    EXPECT_EQ(bytesOf(base)[4], 0);
    // The cast matters: where char is signed, the byte 255 would compare as -1.
    EXPECT_EQ(static_cast<uint8_t>(bytesOf(bare)[14]), 255);  // no player: 255 on the wire
}

TEST_F(Packets, IdsCountAcrossClassesAndReadsKeepVersionAndConnection) {
    // The counter is shared by the packet classes and other tests move it on, so ids are checked
    // relative to its present value. The three packets below must be constructed directly after
    // this line.
    const int32_t first = vPacket::m_iNextId;
    GamePacket a;
    ChatPacket b;
    SystemPacket c;
    EXPECT_EQ(a.getId(), first);
    EXPECT_EQ(b.getId(), first + 1);
    EXPECT_EQ(c.getId(), first + 2);

    std::vector<char> bytes = bytesOf(a);
    // Bytes 5 to 8 hold the sender's net id, after the four-byte size and the type byte.
    // Overwriting them shows that read takes the sender from the wire and not from this device.
    Qel::IO::StoreU32(bytes.data() + 5, 0xABCD);  // another sender
    SystemPacket target;
    // The reader drew an id of its own when constructed; read replaces it with the one in the
    // packet. Version and connection are not part of the header bytes, so the values set here have
    // to survive the read.
    GamePacket reader;
    reader.setVersion(2);
    reader.setConnectionId(7);
    ASSERT_EQ(reader.read(bytes.data(), static_cast<long>(bytes.size()), 0), 19);
    EXPECT_EQ(reader.getNetId(), 0xABCDu);
    EXPECT_EQ(reader.getId(), first);
    EXPECT_EQ(reader.getVersion(), 2u);
    EXPECT_EQ(reader.getConnectionId(), 7u);
}

TEST_F(Packets, EveryReadRefusesATruncatedPacket) {
    GamePacket game(CmdTradeOffer);
    game.initPayload(12);
    std::memset(game.getData(), 1, 12);
    SyncGamePacket sync(CmdSyncGame);
    sync.setDataSize(100);
    GameStatePacket state(33);
    state.initPayload(32);
    std::memset(state.getData(), 2, 32);
    SystemPacket sys(SysPlayerJoined);
    sys.initPayload(26);
    std::memset(sys.getData(), 3, 26);
    LobbyPacket join(LobbyJoin);
    LobbyPacket update(LobbyUpdate);
    LobbyPacket ready(LobbyReady);
    HouseRulesPacket rules(HouseRulesSet);
    ChatPacket chat(1, 2);
    chat.initMessage(9);
    // One packet for each body layout, with payloads filled in so that cuts fall inside the
    // header, inside the count fields and inside the data.
    vPacket* all[] = {&game, &sync, &state, &sys, &join, &update, &ready, &rules, &chat};
    for (vPacket* p : all) {
        std::vector<char> b = bytesOf(*p);
        SCOPED_TRACE(p->getType());
        // Tries each length from 0 up to one byte short of the packet. A read that skipped one
        // bounds check would accept at least one of these cuts.
        for (size_t cut = 0; cut < b.size(); ++cut) {
            // A new object per cut, so nothing left by an earlier partial read can influence the
            // next one.
            std::unique_ptr<vPacket> fresh(createPacketForType(p->getType()));
            vPacket::setRefusalLog(false);
            const int used = fresh->read(b.data(), static_cast<long>(cut), 0);
            // Switched back on before the ASSERT, which returns from the test on failure and would
            // otherwise leave the log off for the tests that follow.
            vPacket::setRefusalLog(true);
            ASSERT_EQ(used, 0) << "cut at " << cut;
        }
        std::unique_ptr<vPacket> fresh(createPacketForType(p->getType()));
        // Counterpart to the loop: the uncut bytes are accepted and consumed to the last one, so
        // the refusals above come from the cut and not from the packet.
        EXPECT_EQ(fresh->read(b.data(), static_cast<long>(b.size()), 0), static_cast<int>(b.size()));
    }
}

// A write's length is the whole buffer's: a packet placed at an offset has only what is left after it.
TEST_F(Packets, EveryWriteKeepsWithinTheBufferAfterItsOffset) {
    GamePacket game(CmdTradeOffer);
    game.initPayload(12);
    std::memset(game.getData(), 1, 12);
    SyncGamePacket sync(CmdSyncGame);
    sync.setDataSize(100);
    GameStatePacket state(33);
    state.initPayload(32);
    std::memset(state.getData(), 2, 32);
    SystemPacket sys(SysPlayerJoined);
    LobbyPacket join(LobbyJoin);
    LobbyPacket update(LobbyUpdate);
    HouseRulesPacket rules(HouseRulesSet);
    ChatPacket chat(1, 2);
    chat.initMessage(9);
    vPacket base;
    vPacket* all[] = {&game, &sync, &state, &sys, &join, &update, &rules, &chat, &base};
    // A nonzero offset is the point here: at offset 0 a check of the packet size against the whole
    // length would pass without taking the offset into account.
    constexpr unsigned long kOffset = 6;
    constexpr char kGuard = 0x5C;
    for (vPacket* p : all) {
        SCOPED_TRACE(p->getType());
        const long size = p->getSize();
        // One byte short after the offset: nothing is written, the byte past the buffer's end included.
        std::vector<char> buffer(kOffset + size + 8, kGuard);
        EXPECT_EQ(p->write(buffer.data(), static_cast<long>(kOffset) + size - 1, kOffset), 0);
        // For the bare header of 13 bytes the declared length is 6 + 13 - 1 = 18, so index 18 is
        // the first byte outside it and must still hold the guard.
        EXPECT_EQ(buffer[kOffset + size - 1], kGuard);
        // Here length minus offset is 3 - 6. In unsigned arithmetic that wraps to a huge
        // remainder, so this call catches a check written as a plain subtraction.
        EXPECT_EQ(p->write(buffer.data(), 3, kOffset), 0);  // the offset itself past the end
        // Exactly enough: the packet lies after the offset and the bytes before it are untouched.
        ASSERT_EQ(p->write(buffer.data(), static_cast<long>(kOffset) + size, kOffset), size);
        EXPECT_EQ(buffer[kOffset - 1], kGuard);
        EXPECT_EQ(buffer[kOffset + size], kGuard);
        // The size field has to be at the offset too, not at the start of the buffer.
        EXPECT_EQ(static_cast<long>(Qel::IO::LoadU32(buffer.data() + kOffset)), size);
    }
}

TEST_F(Packets, DeclaredSizesOutsideTheFormatAreRefused) {
    struct Case {
        const char* what;
        int type;
        size_t at;  // offset of the 32-bit (or 16-bit for chat) count
        int32_t value;
    } cases[] = {
        {"negative payload", PacketTypeGame, 15, -1},
        {"payload above 32767", PacketTypeGame, 15, 32768},
        {"payload past the end", PacketTypeGame, 15, 10},
        {"state payload negative", PacketTypeGameState, 17, -5},
        {"system payload above 32767", PacketTypeSystem, 14, 40000},
        {"sync above 3000", PacketTypeSyncGame, 14, 3001},
        {"sync negative", PacketTypeSyncGame, 14, -1},
        {"token count past the end", PacketTypeLobby, 50, 1000},
        {"token count huge", PacketTypeLobby, 50, 0x7FFFFFFF},
        {"chat longer than the array", PacketTypeChat, 15, 128},
        {"chat negative", PacketTypeChat, 15, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lobby case needs a join request, as that is the form that carries a token count; the
        // other types are built by type number alone.
        std::unique_ptr<vPacket> p(c.type == PacketTypeLobby ? new LobbyPacket(LobbyJoin)
                                                             : createPacketForType(c.type));
        // With an empty list the count at offset 50 is the last field of a 54-byte packet, and the
        // ids it promises would have to come from the padding.
        if (c.type == PacketTypeLobby) static_cast<LobbyPacket*>(p.get())->setTokens(0, nullptr);
        std::vector<char> b = bytesOf(*p);
        // The padding keeps a small count from being refused merely for lack of bytes. A chat
        // count of 128 needs 256 bytes and finds them here, so only the limit of 127 units can
        // turn it down.
        b.resize(b.size() + 600, 0);  // room that a wrong count could be taken from
        // Chat counts are 16 bits wide; a 32-bit store would also overwrite the two bytes behind
        // the count.
        if (c.type == PacketTypeChat)
            Qel::IO::StoreU16(b.data() + c.at, static_cast<uint16_t>(c.value));
        else
            Qel::IO::StoreU32(b.data() + c.at, static_cast<uint32_t>(c.value));
        // This case wants a legal count with too little behind it: ten bytes declared, five
        // present after the 19 of the fixed part. With the padding left on, the read would
        // succeed.
        if (c.type == PacketTypeGame && c.value == 10) b.resize(19 + 5);
        vPacket::setRefusalLog(false);
        std::unique_ptr<vPacket> fresh(createPacketForType(c.type));
        EXPECT_EQ(fresh->read(b.data(), static_cast<long>(b.size()), 0), 0);
        vPacket::setRefusalLog(true);
    }
}

TEST_F(Packets, LobbyUpdateVersionCodings) {
    for (uint32_t v : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(v);
        auto p = lobbyUpdate(v);
        p->setAILevel(2);
        // 0x9999 has no classic number, so for version 1 the catalogue's remapping decides what is
        // sent, and 0x2002 is expected back. Later versions carry the full id, 0x2003.
        p->setBoard(v == 1 ? 0x9999 : 0x2003);  // a board outside the classic set travels as the nearest one
        p->setCheats(true);
        p->setContinueGame(true);
        // The seats are given different flags, so that a swapped seat or a shifted field shows up
        // in the comparison below.
        for (int8_t k = 0; k < 4; ++k) {
            LobbyPktPlayer& s = p->getPlayer(k);
            s.m_cSlot = k;
            s.m_bActive = true;
            s.m_bComputer = k > 1;
            s.m_uiToken = k == 3 ? 0x5555 : 0x1000u + static_cast<uint32_t>(k);
            s.m_uiClientId = 100u + static_cast<uint32_t>(k);
            s.m_bReady = k != 1;
            s.m_bEliminated = k == 2;
            s.m_wName[0] = u'A' + k;
        }
        // The reader has to be told the version, since the bytes do not say which coding they use.
        auto back = reread(bytesOf(*p), v);
        ASSERT_TRUE(back);
        auto& r = static_cast<LobbyPacket&>(*back);
        EXPECT_EQ(r.getAILevel(), 2);
        EXPECT_EQ(r.getBoard(), v == 1 ? 0x2002u : 0x2003u);
        // The cheats flag exists on the wire from version 3 on; an older coding comes back with it
        // off although the sender had set it.
        EXPECT_EQ(r.getCheats(), v >= 3);
        EXPECT_TRUE(r.getContinueGame());
        for (int8_t k = 0; k < 4; ++k) {
            const LobbyPktPlayer& s = r.getPlayer(k);
            EXPECT_EQ(s.m_cSlot, k);
            EXPECT_EQ(s.m_bComputer, k > 1);
            // Version 1 carries classic numbers: a token outside the set goes as 255 and comes back as none.
            EXPECT_EQ(s.m_uiToken, k == 3 ? (v == 1 ? 0xFFFFFFFFu : 0x5555u) : 0x1000u + k);
            EXPECT_EQ(s.m_uiClientId, 100u + k);
            EXPECT_EQ(s.m_bReady, k != 1);
            // Sent from version 4 on. Seat 2 is the one marked, and in older codings it comes back
            // as still in the game.
            EXPECT_EQ(s.m_bEliminated, v >= 4 && k == 2);
            EXPECT_EQ(s.m_wName[0], u'A' + k);
        }
    }
    // Versions 1 and 2 send the difficulty less one, never below 0.
    for (int level : {0, 1, 2, 3}) {
        auto p = lobbyUpdate(2);
        p->setAILevel(static_cast<signed char>(level));
        std::vector<char> b = bytesOf(*p);
        // The level follows the four 44-byte seat records, which start at 18: 18 + 4 * 44 = 194.
        // The reader adds the one back, so 3 travels as 2 and returns as 3, while 0 and 1 both
        // travel as 0 and return as 1.
        EXPECT_EQ(b[18 + 4 * 44], level > 1 ? level - 1 : 0);
        EXPECT_EQ(static_cast<LobbyPacket&>(*reread(b, 2)).getAILevel(), level > 1 ? level : 1);
    }
    auto v1 = lobbyUpdate(1);
    v1->getPlayer(0).m_uiToken = 0x7777;
    // In version 1 the token takes a single byte, three into the first seat record. The byte is
    // checked directly because reread would show only the decoded "none".
    EXPECT_EQ(static_cast<uint8_t>(bytesOf(*v1)[18 + 3]), 255);
}

TEST_F(Packets, JoinAnswerReadinessAndTokens) {
    LobbyPacket join(LobbyJoin);
    join.setClientId(42);
    join.setMyClientName(u"ABCDEFGHIJKLMNOPQRS");  // 19 units: the 16-unit field holds 16, no terminator
    const uint32_t tokens[3] = {0x1001, 0x1002, 0x1003};
    join.setTokens(3, tokens);
    // Three ids after the count: 54 + 3 * 4 = 66.
    EXPECT_EQ(join.getSize(), 66);
    auto back = reread(bytesOf(join), 5);
    ASSERT_TRUE(back);
    auto& r = static_cast<LobbyPacket&>(*back);
    EXPECT_EQ(r.getClientId(), 42u);
    // The length is given explicitly: a full field has no terminator, and building the string from
    // the pointer alone would read on past it.
    EXPECT_EQ(std::u16string(r.getClientName(), 16), u"ABCDEFGHIJKLMNOP");
    unsigned long count = 0;
    // Must come from new[], because getTokens releases the array it is handed before storing its
    // own. A null pointer is accepted as well, as the second call below shows.
    uint32_t* ids = new uint32_t[1];
    r.getTokens(count, &ids);  // the old list is freed, the copy is ours
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(ids[2], 0x1003u);
    delete[] ids;
    // Below version 5 the list stays the classic eight, in their fixed order.
    join.setVersion(4);
    // The three tokens set above are not sent in version 4. The reader falls back on its own list
    // of eight, which starts at 0x1001 and ends with 0x1000.
    auto old = reread(bytesOf(join), 4);
    ASSERT_TRUE(old);
    unsigned long n = 0;
    uint32_t* classic = nullptr;
    static_cast<LobbyPacket&>(*old).getTokens(n, &classic);
    ASSERT_EQ(n, 8u);
    EXPECT_EQ(classic[0], 0x1001u);
    EXPECT_EQ(classic[7], 0x1000u);
    delete[] classic;

    LobbyPacket answer(LobbyJoinAnswer), ready(LobbyReady);
    answer.setAcceptance(true);
    ready.setMyReadiness(false);
    EXPECT_TRUE(static_cast<LobbyPacket&>(*reread(bytesOf(answer))).getAcceptance());
    EXPECT_FALSE(static_cast<LobbyPacket&>(*reread(bytesOf(ready))).getReadiness());
}

TEST_F(Packets, HouseRulesFreeParkingCoding) {
    struct Case {
        uint32_t version;
        // Below version 3 the value travels less one, with 0 as the floor, and a nonzero byte gets
        // the one back on reading: 3 goes as 2 and returns as 3. Coding 1 becomes 0 and stays 0,
        // so it is lost; from version 3 on it travels as it is.
        int8_t coding, wire, back;
    } cases[] = {{2, 1, 0, 0}, {2, 3, 2, 3}, {2, 2, 1, 2}, {2, 0, 0, 0}, {1, 3, 2, 3}, {3, 1, 1, 1}, {3, 3, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 10 + c.coding);
        HouseRulesPacket p(HouseRulesSet);
        p.setVersion(c.version);
        p.m_rules.m_cFreeParking = c.coding;
        p.m_rules.m_cSpare = 9;  // carries nothing
        p.m_rules.m_cAuction = 2;
        std::vector<char> b = bytesOf(p);
        // The rules start at 14, after the header and the command byte, with the spare byte at
        // index 3 and free parking at index 4. The spare is written as 0 although 9 was set.
        EXPECT_EQ(b[14 + 4], c.wire);
        EXPECT_EQ(b[14 + 3], 0);
        auto back = reread(b, c.version);
        ASSERT_TRUE(back);
        EXPECT_EQ(static_cast<HouseRulesPacket&>(*back).m_rules.m_cFreeParking, c.back);
        EXPECT_EQ(static_cast<HouseRulesPacket&>(*back).m_rules.m_cAuction, 2);
    }
}

TEST_F(Packets, ChatLines) {
    ChatPacket line(2, -1);
    line.initMessage(500);  // at most 127 units, the terminator inside the array
    EXPECT_EQ(line.getMessageLen(), 127);
    line.initMessage(5);
    // Ten bytes are the five units without a terminator.
    std::memcpy(line.getMessage(), u"hello", 10);
    auto back = reread(bytesOf(line));
    ASSERT_TRUE(back);
    auto& r = static_cast<ChatPacket&>(*back);
    EXPECT_EQ(r.getSender(), 2);
    EXPECT_EQ(r.getDestination(), -1);
    // Built from the pointer alone, so this also relies on read having placed a terminator after
    // the fifth unit.
    EXPECT_EQ(std::u16string(r.getMessage()), u"hello");
    // An empty line leaves the array as it was.
    ChatPacket empty(1, 0);
    std::vector<char> b = bytesOf(empty);
    // The same object reads a second packet here. Its length drops to 0 but the old text stays, so
    // users of a chat packet must go by getMessageLen.
    ASSERT_EQ(r.read(b.data(), static_cast<long>(b.size()), 0), 17);
    EXPECT_EQ(r.getMessageLen(), 0);
    EXPECT_EQ(std::u16string(r.getMessage()), u"hello");
}

TEST_F(Packets, PayloadsAndFraming) {
    GamePacket p(CmdBuyProperty, 2);
    // The larger payload comes first, so that a size left over from it would show as 100 instead
    // of 2.
    p.initPayload(100);
    p.initPayload(2);  // the first buffer goes back to the allocator
    EXPECT_EQ(p.getDataSize(), 2);
    Qel::IO::StoreU16(p.getData(), 39);
    std::vector<char> stream = bytesOf(p);
    ChatPacket chat(0, 1);
    chat.initMessage(3);
    std::vector<char> second = bytesOf(chat);
    // The stream is now 21 bytes of command and 17 + 3 * 2 = 23 bytes of chat, 44 in all.
    stream.insert(stream.end(), second.begin(), second.end());

    // Packets follow each other; a partial one waits for its bytes.
    size_t used = 0;
    // Four bytes hold the size field but not the rest of the header. The result is null with used
    // at 0, which tells the caller to keep the bytes and wait.
    std::unique_ptr<vPacket> a(readFramedPacket(stream.data(), 4, 5, 3, used));
    EXPECT_FALSE(a);
    EXPECT_EQ(used, 0u);
    a.reset(readFramedPacket(stream.data(), stream.size() - 1, 5, 3, used));
    ASSERT_TRUE(a);
    EXPECT_EQ(used, 21u);
    EXPECT_EQ(a->getConnectionId(), 3u);
    EXPECT_EQ(static_cast<GamePacket&>(*a).getPlayerId(), 2);
    std::unique_ptr<vPacket> b(readFramedPacket(stream.data() + used, stream.size() - used - 1, 5, 3, used));
    EXPECT_FALSE(b);
    // The literal 21 is needed: the partial read above has reset used, so it no longer marks where
    // the second packet starts.
    b.reset(readFramedPacket(stream.data() + 21, stream.size() - 21, 5, 3, used));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getType(), PacketTypeChat);

    // A body that disagrees with its size field, an unknown type: dropped, the stream moves on by the size.
    vPacket::setRefusalLog(false);
    std::vector<char> bad = bytesOf(p);
    Qel::IO::StoreU32(bad.data(), 25);
    // The buffer is grown to the 25 bytes the field claims, so the packet counts as complete. The
    // body still uses only 21, and that difference gets it dropped.
    bad.resize(25, 0);
    EXPECT_FALSE(readFramedPacket(bad.data(), bad.size(), 5, 0, used));
    EXPECT_EQ(used, 25u);
    bad[4] = 4;
    EXPECT_FALSE(readFramedPacket(bad.data(), bad.size(), 5, 0, used));
    EXPECT_EQ(used, 25u);
    // A size below the header's cannot be framed: the rest of the stream is given up.
    Qel::IO::StoreU32(bad.data(), 5);
    EXPECT_FALSE(readFramedPacket(bad.data(), bad.size(), 5, 0, used));
    // A claimed size of 5 would place the next packet inside this header, so used takes in the
    // whole buffer and not 5.
    EXPECT_EQ(used, bad.size());
    vPacket::setRefusalLog(true);

    // Writing into a buffer smaller than the packet writes nothing.
    char small[20];
    // The packet needs 21 bytes, one more than the array has.
    EXPECT_EQ(p.write(small, 20, 0), 0);
}
