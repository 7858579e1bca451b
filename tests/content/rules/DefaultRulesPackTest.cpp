// The default rules pack as the build writes it: it loads, it holds the board the game relies on, and a
// damaged copy is refused without a crash.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/rules/Game.h"
#include "game/rules/RulePackHeader.h"
#include "runtime/codec/ByteCodec.h"

namespace {

const std::string kFolder = "/app/native/Quorvane/content_full_zerirad/classic/rules/";

std::vector<uint8_t> readFile(const std::string& relative) {
    const char* dir = std::getenv("QV_BINARY_DIR");
    std::string path = std::string(dir ? dir : QV_TEST_BINARY_DIR) + kFolder + relative;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Loads a whole pack file the way the game does: header first, then the rule set behind it.
bool loadPack(Game& game, const std::vector<uint8_t>& pack, RulePackHeader& header) {
    std::string error;
    if (!header.read(pack.data(), pack.size(), error)) return false;
    return game.loadRuleSet(header.version, reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                            pack.size() - header.ruleSetOffset);
}

// The text of every id in a string pack, converted to UTF-8 by the C library's iconv.
std::map<uint32_t, std::string> packTexts(const std::vector<uint8_t>& table) {
    std::map<uint32_t, std::string> out;
    Qel::IO::ByteReader in(table.data(), table.size());
    in.skip(4);
    uint16_t count = static_cast<uint16_t>((in.u8() << 8) | in.u8());
    in.u32();
    std::vector<uint32_t> ids(count), offsets(count);
    for (auto& id : ids) id = in.u32();
    for (auto& off : offsets) off = in.u32();
    if (!in.ok()) return out;
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    for (uint16_t i = 0; i < count; ++i) {
        size_t end = offsets[i];
        while (end + 1 < table.size() && (table[end] | table[end + 1]) != 0) end += 2;
        std::vector<char> src(table.begin() + offsets[i], table.begin() + end);
        std::vector<char> dst(src.size() * 2 + 4);
        char* ip = src.data();
        char* op = dst.data();
        size_t il = src.size(), ol = dst.size();
        if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1)) out[ids[i]] = std::string(dst.data(), op);
    }
    iconv_close(cd);
    return out;
}

class DefaultRulesPack : public ::testing::Test {
protected:
    void SetUp() override {
        pack = readFile("pack.bin");
        ASSERT_FALSE(pack.empty()) << "the content tool did not write the rules pack";
    }
    std::vector<uint8_t> pack;
};

TEST_F(DefaultRulesPack, ListingNamesTheDefaultRulesPack) {
    std::vector<uint8_t> listing = readFile("listing.bin");
    ASSERT_GE(listing.size(), 7u);
    Qel::IO::ByteReader in(listing.data(), listing.size());
    in.u16();
    EXPECT_EQ(in.u32(), 0x6246AD7Fu);
    EXPECT_EQ(in.u8(), 3);  // rules pack
}

TEST_F(DefaultRulesPack, LoadsAndHoldsTheBoardTheGameRelieson) {
    Game game;
    RulePackHeader header;
    ASSERT_TRUE(loadPack(game, pack, header)) << game.ruleSetError();
    EXPECT_EQ(header.version, 5);
    // The languages' own signs, in the block's order (enUS enUK frFR deDE esES itIT jaJP koKR zhCN).
    const uint16_t signs[9] = {u'$',      u'\u00A3', u'\u20AC', u'\u20AC', u'\u20AC',
                               u'\u20AC', u'\u00A5', u'\u20A9', u'\u00A5'};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(header.currency[i], signs[i]) << "entry " << i;
    EXPECT_EQ(header.cardImages.size(), 2u);
    // Every card's picture is one of the faces: each deck's own.
    for (unsigned long deck = 0; deck < 2; ++deck)
        for (unsigned long card = 0; card < 16; ++card)
            EXPECT_EQ(game.getImageForCard(deck, card), deck) << "deck " << deck << " card " << card;
    EXPECT_GE(game.getRentCount(), 6u);
    EXPECT_EQ(game.getCardsPerDeck(), 16);
    EXPECT_GT(game.getMoneyDenomination(0), 0);
    for (int k = 1; k <= 13; ++k) EXPECT_GT(game.getContentRuleSetConstant(k), 0) << "constant " << k;
    for (int level = 0; level < 4; ++level) EXPECT_GT(game.getAIData(30, level), 0);

    // Fixed squares, all of them outside every group that can be owned and never in group 0.
    for (int16_t s : {0, 4, 10, 20, 30, 38}) EXPECT_LT(game.getPropertyGroupID(s), 0) << s;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        EXPECT_NE(game.getPropertyGroupID(s), 0) << s;
        EXPECT_NE(game.getPropertyName(s), 0u) << s;
        if (game.getPropertyGroupID(s) >= 1) {
            EXPECT_GT(game.getPropertyCost(s), 0) << s;
            EXPECT_NE(game.getPropertyCardPngName(s)[0], 0) << s;
        }
    }
    EXPECT_EQ(game.getPropertyGroupID(12), kUtilityGroup);
    EXPECT_EQ(game.getPropertyGroupID(28), kUtilityGroup);
    EXPECT_EQ(game.getNumberOfPropertiesInGroup(kUtilityGroup), 2);
    EXPECT_EQ(game.getNumberOfPropertiesInGroup(kStationGroup), 4);
    EXPECT_EQ(game.getFirstPropertyofGroup(3), 11);
    EXPECT_EQ(game.findNextPropertyOfGroup(6, 26), 27);
    EXPECT_EQ(game.findNextPropertyOfGroup(6, 27), 29);
    EXPECT_EQ(game.getPropertyGroupID(24), 5);
    EXPECT_EQ(game.getPropertyGroupID(1), 1);
    int ownable = 0, deck0 = 0, deck1 = 0;
    for (int16_t s = 0; s < kNumSquares; ++s) {
        int16_t g = game.getPropertyGroupID(s);
        ownable += g >= 1;
        deck0 += g == -2;
        deck1 += g == -3;
    }
    EXPECT_EQ(ownable, 28);
    EXPECT_GT(deck0, 0);
    EXPECT_GT(deck1, 0);
    for (int16_t g = 1; g <= 10; ++g) EXPECT_NE(game.getGroupName(g), 0u);
    for (int16_t d = 0; d < 2; ++d) {
        int jailCards = 0;
        for (int16_t c = 0; c < 16; ++c) {
            jailCards += game.getCardData(d, c, 0) == CardTypeGetOutOfJailFree;
            EXPECT_NE(game.getStringForCard(d, c), 0u);
        }
        EXPECT_EQ(jailCards, 1) << "deck " << d;
        EXPECT_NE(game.getStringForDeck(d, 0), 0u);
        EXPECT_NE(game.getStringForDeck(d, 1), 0u);
    }
}

// Every string id the pack names has a text in the pack's string table.
TEST_F(DefaultRulesPack, StringTablesCoverEveryIdOfThePack) {
    Game game;
    RulePackHeader header;
    ASSERT_TRUE(loadPack(game, pack, header));
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        SCOPED_TRACE(locale);
        std::vector<uint8_t> table = readFile(std::string("strings/strings_") + locale + ".dat");
        ASSERT_GE(table.size(), 10u);
        Qel::IO::ByteReader in(table.data(), table.size());
        EXPECT_EQ(in.u8(), 5);
        EXPECT_EQ(in.u8(), 1);  // little-endian
        in.u8();
        EXPECT_EQ(in.u8(), 1);  // id mode
        uint16_t count = static_cast<uint16_t>((in.u8() << 8) | in.u8());
        in.u32();
        std::set<uint32_t> ids;
        for (uint16_t i = 0; i < count; ++i) ids.insert(in.u32());
        ASSERT_TRUE(in.ok());
        for (int16_t s = 0; s < kNumSquares; ++s) {
            EXPECT_TRUE(ids.count(game.getPropertyName(s))) << s;
            EXPECT_TRUE(ids.count(game.getPropertyCardName(s))) << s;
        }
        for (int16_t g = 1; g <= 10; ++g) EXPECT_TRUE(ids.count(game.getGroupName(g)));
        for (int16_t d = 0; d < 2; ++d) {
            EXPECT_TRUE(ids.count(game.getStringForDeck(d, 0)));
            EXPECT_TRUE(ids.count(game.getStringForDeck(d, 1)));
            for (int16_t c = 0; c < 16; ++c) EXPECT_TRUE(ids.count(game.getStringForCard(d, c)));
        }
    }
}

TEST_F(DefaultRulesPack, OtherLanguagesAreTranslations) {
    Game game;
    RulePackHeader header;
    ASSERT_TRUE(loadPack(game, pack, header));
    std::map<uint32_t, std::string> english = packTexts(readFile("strings/strings_enUS.dat"));
    ASSERT_EQ(english[game.getGroupName(1)], "Clay");
    struct Case {
        const char* locale;
        const char* clay;
        const char* deck1;
    };
    const Case cases[] = {
        {"frFR", "Argile", "Hôtel de ville"}, {"deDE", "Ton", "Rathaus"}, {"esES", "Arcilla", "Ayuntamiento"},
        {"itIT", "Argilla", "Municipio"},     {"jaJP", "粘土", "市役所"}, {"koKR", "점토", "시청"},
        {"zhCN", "陶土", "市政厅"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::map<uint32_t, std::string> texts =
            packTexts(readFile(std::string("strings/strings_") + c.locale + ".dat"));
        EXPECT_EQ(texts[game.getGroupName(1)], c.clay);
        EXPECT_EQ(texts[game.getStringForDeck(1, 0)], c.deck1);
        for (int16_t d = 0; d < 2; ++d)
            for (int16_t k = 0; k < 16; ++k) {
                uint32_t id = game.getStringForCard(d, k);
                EXPECT_FALSE(texts[id].empty());
                EXPECT_NE(texts[id], english[id]) << "card " << d << "/" << k << " is not translated";
            }
        for (int16_t g = 1; g <= 10; ++g) EXPECT_NE(texts[game.getGroupName(g)], english[game.getGroupName(g)]);
    }
}

// A card that moves money names its amounts as every money text of the language does: through the UI table's
// template of a whole amount (the sign where the language puts it, which the labels draw as the pack's), never
// as a bare figure ("Collect 10").
TEST_F(DefaultRulesPack, CardsWriteTheirAmountsAsTheLanguageWritesMoney) {
    Game game;
    RulePackHeader header;
    ASSERT_TRUE(loadPack(game, pack, header));
    int checked = 0;
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        SCOPED_TRACE(locale);
        std::map<uint32_t, std::string> ui =
            packTexts(readFile(std::string("../../../strings/strings_") + locale + ".dat"));
        const std::string form = ui[0xD0FCC035];  // a whole amount with its sign
        ASSERT_NE(form.find("%s"), std::string::npos) << form;
        std::map<uint32_t, std::string> texts = packTexts(readFile(std::string("strings/strings_") + locale + ".dat"));
        for (int16_t d = 0; d < 2; ++d)
            for (int16_t k = 0; k < 16; ++k) {
                const uint16_t type = static_cast<uint16_t>(game.getCardData(d, k, 0));
                std::vector<int32_t> amounts;
                if (type == CardTypeCollect || type == CardTypePay || type == CardTypeCollectFromEachPlayer ||
                    type == CardTypePayEachPlayer)
                    amounts = {game.getCardData(d, k, 1)};
                else if (type == CardTypeRepairs)
                    amounts = {game.getCardData(d, k, 1), game.getCardData(d, k, 2)};
                std::string text = texts[game.getStringForCard(d, k)];
                for (int32_t amount : amounts) {
                    std::string money = form;
                    money.replace(money.find("%s"), 2, std::to_string(amount));
                    const size_t at = text.find(money);
                    ASSERT_NE(at, std::string::npos)
                        << "card " << d << "/" << k << " \"" << text << "\" lacks " << money;
                    text.erase(at, money.size());
                    ++checked;
                }
                // No figure of an amount is left bare.
                for (int32_t amount : amounts)
                    EXPECT_EQ(text.find(std::to_string(amount)), std::string::npos)
                        << "card " << d << "/" << k << ": " << texts[game.getStringForCard(d, k)];
            }
    }
    EXPECT_EQ(checked, 9 * 20);
}

// The house-rules amounts sit in the pack's table and the help texts in the help table, in every language.
TEST_F(DefaultRulesPack, HouseRulesAndHelpTexts) {
    RulePackHeader header;
    std::string error;
    ASSERT_TRUE(header.read(pack.data(), pack.size(), error));
    std::map<uint32_t, std::string> english = packTexts(readFile("strings/help/strings_enUS.dat"));
    // Each language writes the amounts its own way; the label draws the pack's sign for the "$".
    std::map<uint32_t, std::string> amounts = packTexts(readFile("strings/strings_enUS.dat"));
    EXPECT_EQ(amounts[header.houseRulesStringIDs[0]], "$500");
    EXPECT_EQ(amounts[header.houseRulesStringIDs[2]], "$1500");
    amounts = packTexts(readFile("strings/strings_frFR.dat"));
    EXPECT_EQ(amounts[header.houseRulesStringIDs[2]], "1500\u00A0$");
    amounts = packTexts(readFile("strings/strings_jaJP.dat"));
    EXPECT_EQ(amounts[header.houseRulesStringIDs[2]], "$1500");
    for (const char* locale : {"enUS", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        SCOPED_TRACE(locale);
        std::map<uint32_t, std::string> help =
            packTexts(readFile(std::string("strings/help/strings_") + locale + ".dat"));
        for (uint32_t id : header.helpStringIDs) {
            ASSERT_FALSE(help[id].empty());
            if (std::string(locale) != "enUS") {
                EXPECT_NE(help[id], english[id]);
            }
        }
        // A topic's two texts are shown joined: the first ends its line; the about page has its own blank line.
        for (int topic = 0; topic < 9; ++topic) {
            const std::string& first = help[header.helpStringIDs[2 * topic]];
            EXPECT_EQ(!first.empty() && first.back() == '\n', topic != 8) << topic;
        }
    }
}

// Random truncations and byte flips of the whole pack, a bounded run: each is refused or loads cleanly, a
// truncated pack is always refused, and a refusal leaves the loaded set as it was.
TEST_F(DefaultRulesPack, DamagedPacksAreRefusedWithoutACrash) {
    Game game;
    RulePackHeader header;
    ASSERT_TRUE(loadPack(game, pack, header));
    std::mt19937 rng(2026);
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes = pack;
        bool truncated = round % 2 == 0;
        if (truncated) {
            bytes.resize(rng() % pack.size());
        } else {
            int flips = 1 + static_cast<int>(rng() % 6);
            for (int f = 0; f < flips; ++f) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        RulePackHeader damaged;
        bool loaded = loadPack(game, bytes, damaged);
        if (truncated) {
            EXPECT_FALSE(loaded) << "truncated to " << bytes.size();
        }
        if (!loaded) {
            ++refused;
            EXPECT_EQ(game.getCardsPerDeck(), 16);
        }
        ASSERT_TRUE(loadPack(game, pack, header));
    }
    EXPECT_GE(refused, 1000);
}

}  // namespace
