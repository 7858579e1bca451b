#include <algorithm>
#include <cstring>

#include "RulesFixture.h"
#include "game/rules/SaveGameFormat.h"
#include "runtime/codec/ByteCodec.h"
#include "services/content/ContentManager.h"
#include "tests/support/LogCapture.h"

namespace {

using rules_test::RulesTest;

class SaveGameFormatTest : public RulesTest<NetGame> {
protected:
    void TearDown() override {
        ContentManager::getInstance()->installBuiltInContent();
        RulesTest<NetGame>::TearDown();
    }
    // A game part-way through: money moved, squares owned and built, cards drawn, dice rolled.
    void play() {
        start(4);
        give(1, {1, 3});
        give(2, {5, 15, 25});
        game.m_propertyHouses[1] = 2;
        game.m_propertyHouses[3] = 2;
        setCash(3, -40);
        game.m_die1 = 3;
        game.m_die2 = 4;
        game.m_lastRoll = 7;
        game.m_tutorialDisplayed[29] = 1;
        game.m_tutorialDisplayed[4] = 1;
        game.m_currentDiceStats.logRoll(7, DiceStats::DiceTypeHuman);
        P(2).m_position = 17;
        game.m_netPlayers[1].setName(u"Seat one");
        game.m_netPlayers[1].m_clientId = 77;
    }
    // A game ready to load into: the default rule set loaded, nothing set up.
    void prepare(NetGame& fresh) {
        auto rules = rules_test::ruleBytes(rules_test::defaultRules());
        ASSERT_TRUE(fresh.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size()));
        fresh.init();
        fresh.registerRuleSetCheckFunc(loadedRuleSet);
    }
    void setTokens(Game& g, std::initializer_list<uint32_t> tokens) {
        int16_t i = 0;
        for (uint32_t t : tokens) {
            Player& p = *g.getPlayer(i++);
            p.m_pieceID = p.m_pieceIDActual = p.m_pieceIDOriginalZerirad = t;
        }
    }
    std::vector<char> save(NetGame& g, unsigned long version) {
        std::vector<char> buf(3900);
        buf.resize(SaveGameFormat::saveGame(g, buf.data(), buf.size(), version, 0));
        return buf;
    }
    void fixCrc(std::vector<char>& buf) {
        uint32_t crc = pellix::PxUtil::crc32(1, reinterpret_cast<unsigned char*>(buf.data()) + 4, buf.size() - 4);
        std::memcpy(buf.data(), &crc, 4);
    }
};

TEST_F(SaveGameFormatTest, VersionFiveSizeOfFourPlayers) {
    play();
    ASSERT_EQ(game.m_cardsPerDeck, 16);
    EXPECT_EQ(save(game, 5).size(), 2926u);
    game.setTabletopMode(1);
    EXPECT_EQ(save(game, 5).size(), 2942u);
    game.setTabletopMode(0);
    // Each older layout drops fields: the tutorial and token bytes, the cheat byte, then table-top and dice.
    EXPECT_EQ(save(game, 4).size(), 2926u - 4 * 4 - 1 - 1 - 1);
    EXPECT_EQ(save(game, 3).size(), 2926u - 4 * 4 - 1 - 1 - 1 - 1);
}

TEST_F(SaveGameFormatTest, EveryVersionRoundTripsByteForByte) {
    play();
    // Newest first: writing an old layout clears in the writer what that layout cannot carry.
    for (unsigned long v = 5; v >= 1; --v) {
        SCOPED_TRACE(v);
        auto first = save(game, v);
        ASSERT_FALSE(first.empty());
        NetGame fresh;
        prepare(fresh);
        EXPECT_TRUE(SaveGameFormat::canLoadGame(fresh, first.data(), first.size(), v));
        ASSERT_EQ(SaveGameFormat::loadGame(fresh, first.data(), first.size(), v, 0), first.size());
        EXPECT_EQ(save(fresh, v), first);
        for (int16_t i = 0; i < kMaxPlayers; ++i) EXPECT_EQ(fresh.getPlayer(i)->getPieceID(), P(i).getPieceID());
        EXPECT_EQ(fresh.getCurrentLevel(), game.getCurrentLevel());
        EXPECT_EQ(fresh.m_propertyOwner[15], 2);
        EXPECT_EQ(fresh.getPlayer(3)->m_money, -40);
        EXPECT_EQ(std::u16string(fresh.m_netPlayers[1].m_netName), u"Seat one");
        EXPECT_EQ(fresh.m_tutorialDisplayed[29], v == 5 ? 1 : 0);
        EXPECT_EQ(fresh.m_currentDiceStats.getTotalRolls(DiceStats::DiceTypeHuman), v >= 3 ? 1u : 0u);
        screens.discard();
    }
}

// A seat writes the player's record and then its own part, and reads them back the same way; a record whose
// seat part is refused changes nothing.
TEST_F(SaveGameFormatTest, ASeatsRecordIsThePlayersThenItsOwnPart) {
    play();
    NetPlayer& seat = game.m_netPlayers[1];
    char whole[600] = {}, own[600] = {};
    unsigned long n = 0, m = 0;
    ASSERT_TRUE(seat.saveGame(whole, &n, 5, 0));
    ASSERT_TRUE(seat.Player::saveGame(own, &m, 5, 0));
    ASSERT_EQ(m, 428u) << "the player's operation writes the player's part only";
    ASSERT_EQ(n, 428u + 40u);
    EXPECT_EQ(std::memcmp(whole, own, m), 0);
    EXPECT_EQ(Qel::IO::LoadU32(reinterpret_cast<unsigned char*>(whole) + 428), 77u);
    EXPECT_EQ(Qel::IO::LoadU32(reinterpret_cast<unsigned char*>(whole) + 432), 16u);
    EXPECT_EQ(Qel::IO::LoadU16(reinterpret_cast<unsigned char*>(whole) + 436), u'S');

    NetGame fresh;
    prepare(fresh);
    NetPlayer& into = fresh.m_netPlayers[2];
    unsigned long from = 0;
    ASSERT_TRUE(into.loadGame(whole, &from, 5, 0));
    EXPECT_EQ(from, n);
    EXPECT_EQ(into.m_clientId, 77u);
    EXPECT_EQ(std::u16string(into.m_netName), u"Seat one");
    EXPECT_EQ(into.m_money, seat.m_money);

    into.m_money = 5;
    whole[432] = 17;  // more name units than a seat has
    from = 0;
    qv_test::LogCapture log;
    EXPECT_FALSE(into.loadGame(whole, &from, 5, 0));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(into.m_money, 5);
    EXPECT_EQ(log.errors().size(), 1u);
    screens.discard();
}

TEST_F(SaveGameFormatTest, HouseRulesBlockByVersionAndRefusal) {
    start(4);
    game.m_startingProperties = 2;
    game.m_housesPerHotel = 5;
    game.m_maxHousesInBank = 88;
    game.m_freeParkingMoneySetting = 3;
    game.m_startingMoney = 2500;
    game.m_moneyForPassingGo = 400;
    game.m_goMoneyDoubling = 1;
    game.m_auctionSetting = 1;
    game.m_cheatsEnabled = 1;
    game.m_timerEnabled = 1;
    struct Case {
        unsigned short version;
        unsigned long size;
        uint8_t cheats, timer;
    };
    for (const Case& k :
         {Case{5, 25, 1, 1}, Case{4, 24, 1, 0}, Case{3, 24, 1, 0}, Case{2, 23, 0, 0}, Case{1, 23, 0, 0}}) {
        SCOPED_TRACE(k.version);
        char buf[40] = {};
        unsigned long at = 3;  // a running offset inside a larger buffer
        ASSERT_TRUE(game.writeHouseRulesToBuffer(buf, &at, k.version));
        EXPECT_EQ(at, 3 + k.size);
        // Writing a layout without cheats takes them from the writing game too: it holds what the reader gets.
        EXPECT_EQ(game.m_cheatsEnabled, k.cheats);
        int16_t houses;
        std::memcpy(&houses, buf + 3 + 4, 2);
        EXPECT_EQ(houses, 88);
        NetGame fresh;
        fresh.m_maxHotelsInBank = 12;
        unsigned long from = 3;
        ASSERT_TRUE(fresh.readHouseRulesFromBuffer(buf, &from, k.version));
        EXPECT_EQ(from, at);
        EXPECT_EQ(fresh.m_startingMoney, 2500);
        EXPECT_EQ(fresh.m_housesPerHotel, 5);
        EXPECT_EQ(fresh.m_maxHotelsInBank, 22);  // derived: 88 houses go with 22 hotels
        EXPECT_EQ(fresh.m_cheatsEnabled, k.cheats);
        EXPECT_EQ(fresh.m_timerEnabled, k.timer);
    }
    // Houses per hotel outside 1..8: refused, nothing changed, offset kept.
    char buf[40] = {};
    unsigned long at = 0;
    ASSERT_TRUE(game.writeHouseRulesToBuffer(buf, &at, 5));
    const int16_t bad = 9;
    std::memcpy(buf + 2, &bad, 2);
    NetGame fresh;
    const int32_t money = fresh.m_startingMoney;
    unsigned long from = 0;
    EXPECT_FALSE(fresh.readHouseRulesFromBuffer(buf, &from, 5));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(fresh.m_startingMoney, money);
    EXPECT_FALSE(fresh.readHouseRulesFromBuffer(buf, &from, 6));
    EXPECT_FALSE(fresh.readHouseRulesFromBuffer(nullptr, &from, 5));
    screens.discard();
}

TEST_F(SaveGameFormatTest, HouseRuleOfEverySquareDealtLoadsBackAndPastItIsRefused) {
    start(4);
    for (const int16_t dealt : {int16_t(0), int16_t(4), kDealAllProperties, int16_t(kDealAllProperties + 1)}) {
        SCOPED_TRACE(dealt);
        game.m_startingProperties = dealt;
        char buf[40] = {};
        unsigned long at = 0;
        ASSERT_TRUE(game.writeHouseRulesToBuffer(buf, &at, 5));
        NetGame fresh;
        unsigned long from = 0;
        const bool read = fresh.readHouseRulesFromBuffer(buf, &from, 5);
        EXPECT_EQ(read, dealt <= kDealAllProperties);
        if (read) {
            EXPECT_EQ(fresh.m_startingProperties, dealt);
        }
    }
    screens.discard();
}

TEST(DiceStatsBlock, NinetySixBytesHumanThenComputer) {
    DiceStats stats;
    stats.logRoll(7, DiceStats::DiceTypeHuman);
    stats.logRoll(2, DiceStats::DiceTypeComputer);
    stats.logRoll(12, DiceStats::DiceTypeComputer);
    char buf[100] = {};
    unsigned long at = 2;
    stats.save(buf, at);
    EXPECT_EQ(at, 98u);
    uint32_t words[24];
    std::memcpy(words, buf + 2, sizeof words);
    EXPECT_EQ(words[0], 1u);        // human rolls
    EXPECT_EQ(words[1 + 5], 1u);    // a human 7
    EXPECT_EQ(words[12], 2u);       // computer rolls
    EXPECT_EQ(words[13], 1u);       // a computer 2
    EXPECT_EQ(words[13 + 10], 1u);  // a computer 12
    DiceStats back;
    unsigned long from = 2;
    back.load(buf, from);
    EXPECT_EQ(from, 98u);
    EXPECT_EQ(std::memcmp(&back, &stats, sizeof stats), 0);
}

TEST_F(SaveGameFormatTest, DamagedBuffersAreRefusedAndTheGameIsUnchanged) {
    play();
    const auto good = save(game, 5);
    NetGame other;
    auto rules = rules_test::ruleBytes(rules_test::defaultRules());
    ASSERT_TRUE(other.loadRuleSet(5, reinterpret_cast<const char*>(rules.data()), rules.size()));
    other.init();
    const auto before = save(other, 5);
    // Each refusal leaves the game as it was and logs one line: the log is returned.
    auto refused = [&](const std::vector<char>& buf, unsigned long version) {
        EXPECT_FALSE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), version));
        qv_test::StartLogCapture();
        EXPECT_EQ(SaveGameFormat::loadGame(other, buf.data(), buf.size(), version, 0), 0u);
        const std::string log = qv_test::TakeLogCapture();
        EXPECT_EQ(save(other, 5), before);
        return log;
    };
    for (size_t i = 4; i < good.size(); i += 97) {
        SCOPED_TRACE(i);
        auto bad = good;
        bad[i] ^= 0x20;
        EXPECT_EQ(refused(bad, 5), "ERROR:  saved game: checksum mismatch, refused\n");
    }
    for (size_t cut : {0ul, 4ul}) {
        auto bad = good;
        bad.resize(cut);
        EXPECT_EQ(refused(bad, 5),
                  "ERROR:  saved game: " + std::to_string(cut) + " bytes, too short for a game, refused\n");
    }
    // Cut inside a field, the CRC made to match: the byte named is where that field begins.
    struct Cut {
        size_t length, field;
    };
    for (const Cut& c : {Cut{5, 4}, Cut{15, 14}, Cut{good.size() - 1, good.size() - 4}}) {
        SCOPED_TRACE(c.length);
        auto bad = good;
        bad.resize(c.length);
        fixCrc(bad);
        EXPECT_EQ(refused(bad, 5),
                  "ERROR:  saved game: refused at byte " + std::to_string(c.field) + " (buffer ends inside a field)\n");
    }
    // Sound CRC, impossible contents: the byte named is the field that is out of range.
    struct Impossible {
        const char* what;
        size_t offset;
        int16_t value;
    };
    const size_t ownersAt = 53 + 16 + 4 * 468 + 85 + 4 * 16;
    const Impossible impossible[] = {
        {"nine players", 12, 9},
        {"owner beyond the seats", ownersAt, 7},
        {"position off the board", 69 + 468 + 14, 40},
        {"deck entry beyond the cards", 69 + 4 * 468 + 73 + 5, 16},
    };
    for (const Impossible& k : impossible) {
        SCOPED_TRACE(k.what);
        auto bad = good;
        Qel::IO::StoreU16(bad.data() + k.offset, static_cast<uint16_t>(k.value));
        fixCrc(bad);
        EXPECT_EQ(refused(bad, 5),
                  "ERROR:  saved game: refused at byte " + std::to_string(k.offset) + " (value out of range)\n");
    }
    // A seat name shorter than the record's: the check follows the count it reads, as the load does (it kept the
    // full count, passed the buffer, and the load then read the rest out of step).
    {
        auto bad = good;
        const char seat[8] = {77, 0, 0, 0, char(Player::SeatRecord::kNameUnits), 0, 0, 0};
        auto at = std::search(bad.begin(), bad.end(), seat, seat + 8);
        ASSERT_NE(at, bad.end());
        at[4] = 1;
        fixCrc(bad);
        EXPECT_EQ(refused(bad, 5).rfind("ERROR:  saved game: refused", 0), 0u);
    }
    // Read with another version than written: the layouts differ, and so does where they end.
    EXPECT_EQ(refused(save(game, 4), 5).rfind("ERROR:  saved game: refused", 0), 0u);
    EXPECT_EQ(refused(good, 4).rfind("ERROR:  saved game: refused", 0), 0u);
    EXPECT_EQ(refused(good, 6), "ERROR:  saved game: format version 6 unknown, refused\n");
    EXPECT_EQ(SaveGameFormat::loadGame(other, good.data(), good.size(), 5, 0), good.size());
}

// A rule set with one card more per deck than the default, and the content id the tests give it.
constexpr uint32_t kBiggerRules = 0x0BADCAFEu;
rules_test::RuleSetDescription biggerRules() {
    auto r = rules_test::defaultRules();
    for (auto& deck : r.decks) deck.push_back(deck.front());
    return r;
}
// What the controller does when a saved game names another rule set: it loads that one.
void loadNamedRuleSet(unsigned long id, void* listener) {
    static const auto bytes = rules_test::ruleBytes(biggerRules());
    if (id != kBiggerRules) return;
    ASSERT_TRUE(
        static_cast<Game*>(listener)->loadRuleSet(5, reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST_F(SaveGameFormatTest, CanLoadChecksTheDecksWithTheNamedRuleSetsCardCount) {
    ASSERT_TRUE(loadRules(biggerRules()));
    play();
    ASSERT_EQ(game.m_cardsPerDeck, 17);
    game.registerRuleSetCheckFunc([](void*) -> unsigned long { return kBiggerRules; });
    const auto buf = save(game, 5);
    ContentManager::getInstance()->registerContent(ContentManager::DLC_RULES, kBiggerRules);
    NetGame other;
    prepare(other);
    // A game that cannot switch rule sets cannot take 17 cards per deck.
    EXPECT_FALSE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 5));
    EXPECT_EQ(SaveGameFormat::loadGame(other, buf.data(), buf.size(), 5, 0), 0u);
    // One that can loads the named rule set first, and its card count applies.
    other.setCallbackListener(&other);
    other.registerRuleSetChangedFunc(loadNamedRuleSet);
    EXPECT_TRUE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 5));
    auto bad = buf;
    const size_t deck1Entry = 53 + 16 + 4 * 468 + 73 + 5 + 2 * 17 + 5 + 2 * 16;  // the last entry of deck 1
    const int16_t outside = 17;
    std::memcpy(bad.data() + deck1Entry, &outside, 2);
    fixCrc(bad);
    EXPECT_FALSE(SaveGameFormat::canLoadGame(other, bad.data(), bad.size(), 5));
    EXPECT_EQ(other.m_cardsPerDeck, 16);  // checking loads nothing
    ASSERT_EQ(SaveGameFormat::loadGame(other, buf.data(), buf.size(), 5, 0), buf.size());
    EXPECT_EQ(other.m_cardsPerDeck, 17);
}

// A saved game can be loaded only when the content it names is installed; the game is not touched.
TEST_F(SaveGameFormatTest, CanLoadOnlyWithTheNamedContentInstalled) {
    play();
    const uint32_t outside = 0x00C0FFEEu;  // a token pack that is not installed
    setTokens(game, {0xB75C0EFBu, outside, 0x350D8A5Cu, 0x414DD11Bu});
    const auto buf = save(game, 5);
    uint32_t named;
    std::memcpy(&named, buf.data() + 14 + 4, 4);
    ASSERT_EQ(named, outside);
    NetGame other;
    prepare(other);
    const auto before = save(other, 5);
    ContentManager* content = ContentManager::getInstance();
    qv_test::StartLogCapture();
    EXPECT_FALSE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 5));
    EXPECT_EQ(qv_test::TakeLogCapture(), "ERROR:  saved game: token 00C0FFEE is not installed\n");
    // Without a catalogue nothing is known to be installed.
    ContentCatalogue::install(nullptr);
    qv_test::StartLogCapture();
    EXPECT_FALSE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 5));
    EXPECT_EQ(qv_test::TakeLogCapture(), "ERROR:  saved game: no content catalogue to tell what is installed\n");
    ContentCatalogue::install(content);
    ASSERT_TRUE(content->registerContent(ContentManager::DLC_TOKEN, outside));
    EXPECT_TRUE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 5));
    // The rule set and the environment are checked the same way; a token of a seat beyond N is not named.
    ASSERT_TRUE(content->removeContent(ContentManager::DLC_RULES, ContentManager::kDefaultRulesId));
    qv_test::StartLogCapture();
    EXPECT_FALSE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 5));
    EXPECT_EQ(qv_test::TakeLogCapture(), "ERROR:  saved game: rule set 6246AD7F is not installed\n");
    content->installBuiltInContent();
    content->registerContent(ContentManager::DLC_TOKEN, outside);
    ASSERT_TRUE(content->removeContent(ContentManager::DLC_ENVIRONMENT, game.getCurrentLevel()));
    EXPECT_FALSE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 4));
    content->installBuiltInContent();
    setTokens(game, {0xB75C0EFBu, 0x350D8A5Cu, 0x414DD11Bu, outside});
    game.setNumberOfPlayers(3);
    const auto three = save(game, 5);
    EXPECT_TRUE(SaveGameFormat::canLoadGame(other, three.data(), three.size(), 5));
    EXPECT_EQ(save(other, 5), before);
}

TEST_F(SaveGameFormatTest, CanLoadVersionOneAcceptsAnyBuffer) {
    play();
    NetGame other;
    prepare(other);
    const char junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(SaveGameFormat::canLoadGame(other, junk, sizeof junk, 1));
    EXPECT_TRUE(SaveGameFormat::canLoadGame(other, nullptr, 0, 1));
    setTokens(game, {0x00C0FFEEu});
    auto buf = save(game, 1);
    EXPECT_TRUE(SaveGameFormat::canLoadGame(other, buf.data(), buf.size(), 1));
    // The loader still refuses what it cannot read.
    EXPECT_EQ(SaveGameFormat::loadGame(other, junk, sizeof junk, 1, 0), 0u);
    EXPECT_FALSE(SaveGameFormat::canLoadGame(other, junk, sizeof junk, 2));
}

// Version 1 stores tokens and the board by their classic numbers.
TEST_F(SaveGameFormatTest, VersionOneStoresClassicNumbers) {
    play();
    setTokens(game, {0x414DD11Bu, 0x48097F82u, 0xCAAEB198u, 0x526A442Fu});  // classic numbers 7, 0, 3, 6
    game.setCurrentLevel(0x327A0EB9u);                                      // classic environment 2
    const auto first = save(game, 1);
    const size_t records = 12, record = 452, envAt = records + 4 * record + 1;
    const int16_t expected[4] = {7, 0, 3, 6};
    for (int i = 0; i < 4; ++i) {
        int16_t number;
        std::memcpy(&number, first.data() + records + i * record + 2, 2);
        EXPECT_EQ(number, expected[i]);
    }
    int16_t env;
    std::memcpy(&env, first.data() + envAt, 2);
    EXPECT_EQ(env, 2);

    NetGame fresh;
    prepare(fresh);
    setTokens(fresh, {0xB75C0EFBu, 0xB75C0EFBu, 0xB75C0EFBu, 0xB75C0EFBu});  // the previous game's tokens
    ASSERT_EQ(SaveGameFormat::loadGame(fresh, first.data(), first.size(), 1, 0), first.size());
    EXPECT_EQ(save(fresh, 1), first);
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        SCOPED_TRACE(i);
        const Player& p = *fresh.getPlayer(i);
        EXPECT_EQ(p.getPieceID(), P(i).getPieceID());
        EXPECT_EQ(p.getPieceIDActual(), P(i).getPieceID());
        EXPECT_EQ(p.getPieceIDOriginalZerirad(), P(i).getPieceID());
    }
    EXPECT_EQ(fresh.getCurrentLevel(), 0x327A0EB9u);

    // A board outside the classic set is stored as the nearest classic one.
    ContentManager::getInstance()->registerContent(ContentManager::DLC_ENVIRONMENT, 0x327A0EB9u + 5);
    game.setCurrentLevel(0x327A0EB9u + 5);
    const auto near = save(game, 1);
    std::memcpy(&env, near.data() + envAt, 2);
    EXPECT_EQ(env, 2);
    ASSERT_EQ(SaveGameFormat::loadGame(fresh, near.data(), near.size(), 1, 0), near.size());
    EXPECT_EQ(fresh.getCurrentLevel(), 0x327A0EB9u);
}

TEST_F(SaveGameFormatTest, NonClassicTokenInVersionOneBecomesAFreeInstalledToken) {
    play();
    const uint32_t other = 0x00C0FFEEu;
    ContentManager::getInstance()->registerContent(ContentManager::DLC_TOKEN, other);  // installed, not classic
    setTokens(game, {0x350D8A5Cu, other, 0x414DD11Bu, 0x48097F82u});
    const auto buf = save(game, 1);
    int16_t number;
    std::memcpy(&number, buf.data() + 12 + 452 + 2, 2);
    EXPECT_EQ(number, -1);
    NetGame fresh;
    prepare(fresh);
    ASSERT_EQ(SaveGameFormat::loadGame(fresh, buf.data(), buf.size(), 1, 0), buf.size());
    // Installed ids ascending: 0x00C0FFEE, 0x350D8A5C (held), 0x414DD11B (held), 0x48097F82 (held), 0x526A442F.
    // The lowest is free, so the classic number -1 turns into that installed token.
    EXPECT_EQ(fresh.getPlayer(1)->getPieceID(), other);
    ContentManager::getInstance()->removeContent(ContentManager::DLC_TOKEN, other);
    ASSERT_EQ(SaveGameFormat::loadGame(fresh, buf.data(), buf.size(), 1, 0), buf.size());
    EXPECT_EQ(fresh.getPlayer(1)->getPieceID(), 0x526A442Fu);
    EXPECT_EQ(fresh.getPlayer(0)->getPieceID(), 0x350D8A5Cu);
    EXPECT_EQ(fresh.getPlayer(3)->getPieceID(), 0x48097F82u);
}

// Loading derives each player's token from the one it had: an installed one stays, a missing one is replaced by
// the first installed token no other player holds. Only the N players take part.
TEST_F(SaveGameFormatTest, LoadingRepairsTokensThatAreNotInstalled) {
    play();
    game.setNumberOfPlayers(3);
    setTokens(game, {0x00C0FFEEu, 0x350D8A5Cu, 0x00BADBADu, 0x00C0FFEEu});
    const auto buf = save(game, 5);
    NetGame fresh;
    prepare(fresh);
    ASSERT_EQ(SaveGameFormat::loadGame(fresh, buf.data(), buf.size(), 5, 0), buf.size());
    EXPECT_EQ(fresh.getPlayer(0)->getPieceID(), 0x414DD11Bu);
    EXPECT_EQ(fresh.getPlayer(1)->getPieceID(), 0x350D8A5Cu);
    EXPECT_EQ(fresh.getPlayer(2)->getPieceID(), 0x48097F82u);
    EXPECT_EQ(fresh.getPlayer(3)->getPieceID(), 0x00C0FFEEu);        // not playing: left as it was
    EXPECT_EQ(fresh.getPlayer(0)->getPieceIDActual(), 0x00C0FFEEu);  // the token it had is kept
}

}  // namespace

namespace {

class PlayerRecordTest : public rules_test::RulesTest<NetGame> {};

TEST_F(PlayerRecordTest, RecordSizesByVersionAndRoundTrip) {
    start(4);
    P(1).m_money = 1234;
    P(1).m_aiLevelSetting = 3;
    struct Case {
        unsigned long version;
        uint8_t tabletop;
        unsigned long size;
    };
    // The network seat's 40 bytes included.
    for (const Case& c :
         std::vector<Case>{{1, 0, 452}, {2, 0, 454}, {3, 0, 464}, {4, 1, 468}, {5, 0, 468}, {5, 1, 472}}) {
        SCOPED_TRACE(c.version);
        game.setTabletopMode(c.tabletop);
        std::vector<char> buf(600);
        unsigned long offset = 0;
        ASSERT_TRUE(P(1).saveGame(buf.data(), &offset, c.version, 0));
        EXPECT_EQ(offset, c.size);
        P(1).m_money = 0;
        unsigned long readAt = 0;
        ASSERT_TRUE(P(1).loadGame(buf.data(), &readAt, c.version, 0));
        EXPECT_EQ(readAt, c.size);
        EXPECT_EQ(P(1).m_money, 1234);
        EXPECT_EQ(P(1).m_aiLevelSetting, 3);
    }
}

}  // namespace
