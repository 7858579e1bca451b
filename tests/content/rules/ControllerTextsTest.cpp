// The texts the game controller looks up by id, in every language the default pack has: each is there, in the
// rules pack's table or the UI table (the game reads both into one dictionary), and holds the placeholders the
// controller formats it with, in the order it passes them. A missing text shows an empty dialog; a placeholder
// too many reads an argument that was never passed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxWordJoin.h"

namespace {

struct Use {
    uint32_t id;
    const char* args;  // the conversions the controller formats the text with, in order ("" for a plain text)
    const char* argsCJK = nullptr;  // where Japanese, Korean and Chinese are passed them in another order
};

// clang-format off
const Use kUses[] = {
    // Plain texts of the UI table the controller's dialogs use too.
    {0xa65de681, ""}, {0x0c6ffcfb, ""}, {0xee947261, ""}, {0xdd05b656, ""}, {0xa23ee7e9, ""}, {0xbcc0f6f8, ""},
    // id | en | fr | de | es | it | ja | ko | zh
    // Money won or paid through a drawn card: the player, the amount, the deck's card name.
    {0xed7193b2, "%s%s%s"},
    {0x4fda40a0, "%s%s%s"},
    // A card drawn and Go passed, in the event log: the player, the deck's card name or the square, the text or
    // the amount.
    {0x253742d4, "%s%s%s"},
    {0x95d3cad9, "%s%s%s"},
    // The money fly-ins: the amount.
    {0x5da25ff4, "%s"},
    {0x82fc0688, "%s"},
    // Buildings: the player and the street (with a count: player, count, street; square first in ja, ko, zh).
    {0x13bc7ff4, "%s%s"},
    {0x773a18b0, "%s%s"},
    {0x397489da, "%s%d%s", "%s%s%d"},
    {0xe0db52c1, "%s%s"},
    {0x3c70234f, "%s%s"},
    {0x143d2c6c, "%s%d%s", "%s%s%d"},
    {0x845d3585, "%s%s"},
    {0x6f342ad4, "%s%d%s", "%s%s%d"},
    {0xb873fe74, "%s"},
    // Trades in the event log: two names; one item changing hands: receiver, item, giver.
    {0xe1a8821a, "%s%s"},
    {0x39fdb273, "%s%s"},
    {0x4f87704a, "%s%s%s"},
    {0x830bbcd9, ""},
    // Mortgages and purchases in the event log: player, street, amount.
    {0x2289844c, "%s%s%s"},
    {0x10c5148e, "%s%s%s"},
    {0x53ba885e, "%s%s%s"},
    // Leaving a game from the pause menu.
    {0xefc280ab, ""},
    {0x280b19e2, ""},
    {0x634f81d8, ""},
    {0xf4ae01bb, ""},
    // Passing the device: the next player's name.
    {0xe70e7c2d, "%s"},
    // Who begins: the title, and the message with the name.
    {0x97a699e1, ""},
    {0xef0b6f4c, "%s"},
    // The dice heat map's title: the player's name.
    {0x92b78f07, "%s"},
    // The build screen's questions.
    {0xb4ce4b6b, ""},
    {0xaa18fef6, ""},
    {0x8e53a0b6, ""},
    {0x2b7e4f19, ""},
    {0xb8855e4d, ""},
    {0xfdf3a7c6, ""},
    {0xbe282de6, ""},
    {0x73e7e024, ""},
    {0xebfc8dad, ""},
    {0xce6b64b8, ""},
    {0x96e61a85, ""},
    {0x1b9c19e6, ""},
    // Mortgaging from the property card: the street and the amount.
    {0x8d059d1a, ""},
    {0x85e5865e, ""},
    {0x4ffc90c7, "%s%s"},
    {0x858c25aa, ""},
    {0x3c457f1e, "%s%s"},
    {0x907672f5, "%s%s"},
    {0x2d2c6c68, "%s%s"},
    // The Lockup: bail and the release card.
    {0x0d10d6c3, ""},
    {0xa56ae0d3, ""},
    {0x0a0220aa, "%s"},
    {0xe6e0ece5, ""},
    {0xdf8cfef7, "%s"},
    {0xf3ef4f72, "%s"},
    {0x324ccdc3, "%s"},
    {0x3678707e, "%s"},
    {0xe0b52446, "%s"},
    // Selling up fails.
    {0x5b1b9b8f, ""},
    {0x848c8ff2, ""},
    {0xa5a9cee9, ""},
    // The auction's questions and messages; its outcome in the log (player, street, amount).
    {0x3f0b3a17, ""},
    {0x26de8e87, ""},
    {0x09423a01, ""},
    {0xacf0f2c7, ""},
    {0x326e9786, ""},
    {0xedc588d5, "%s%s%s"},
    {0xb28ba8d0, "%s%s"},
    {0x689ee680, "%s"},
    // The dock's end-turn and resign questions.
    {0x868ec669, ""},
    {0x5bc2b44c, ""},
    {0xf478490e, ""},
    {0xb62f910c, ""},
    {0x10da667c, ""},
    // Buying or passing a street: the street's name and the price (or the money missing).
    {0xe6932270, ""},
    {0x42680b04, "%s%s"},
    {0x28a86c16, "%s%s"},
    {0x41710626, ""},
    {0x928ab2e5, "%s"},
    // Rent: tenant, amount, owner; the rent dodge question: amount, owner.
    {0xb7a1152a, "%s%s%s"},
    {0x74efe4bc, "%s%s%s"},
    {0xb42530fd, "%s%s"},
    {0x3a719d63, ""},
    {0xc546a529, ""},
    {0xde6330a8, ""},
    {0xb62b639e, "%s%s"},
    // The help screen's usage-data question: its Yes turns the data off.
    {0x6947dd65, ""},
    {0x54a4f869, ""},
    // Saved games: deleting a slot, loading, saving.
    {0x4e3c448c, ""},
    {0xf8dbeb61, ""},
    {0xf4e5ff9a, ""},
    {0xa578c95f, ""},
    {0x03219f18, ""},
    {0xccf72153, ""},
    {0xa5eeb7e9, ""},
    // A turn in the event log: the player, a street, an amount.
    {0xc3697a76, "%s"},
    {0xaa4f7c98, "%s%s"},
    {0x8a060e47, "%s%s%s"},
    {0x6a16e9e9, "%s%s"},
    {0x1745da31, "%s%s"},
    {0xdf051d1d, "%s%s"},
    {0xbf633c7b, "%s%s"},
    {0x3a1cfba3, "%s"},
    {0x23ecc069, "%s"},
    {0x3915db85, ""},
    {0x7b3e61c2, "%s"},
    {0x58b2a1f6, "%s"},
    // Dice in the event log: the player and the total; the doubles fly-in.
    {0x2cfa9b8e, "%s%d"},
    {0x1e085a4a, "%s%d"},
    {0x15fe6605, "%s%d"},
    {0xc6aeb76e, ""},
    // Tips at the start of a game.
    {0x8d5b2beb, ""},
    {0x09606a73, ""},
    // The trade's question and answers: the answering player's name.
    {0x0e8f03ae, ""},
    {0xaf3a53f6, ""},
    {0x2e277c18, ""},
    {0xbc02adbd, "%s"},
    {0xbc2542f9, "%s"},
    {0xe9699997, "%s"},
    {0xcd61e656, ""},
    // A player's name when none was given (at most 10 units).
    {0x80c8ca32, ""},
};
// clang-format on

std::vector<uint8_t> readPackFile(const std::string& relative) {
    const char* dir = std::getenv("QV_BINARY_DIR");
    std::ifstream in(std::string(dir ? dir : QV_TEST_BINARY_DIR) + "/app/native/Quorvane/" + relative,
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A language's string table as the game reads it: the rule set's texts, then the screens' texts added to them.
void loadLanguageTables(const std::string& file, pellix::PxDictionary& table) {
    for (const std::string& path : {"content_full_zerirad/classic/rules/strings/" + file, "strings/" + file}) {
        const std::vector<uint8_t> pack = readPackFile(path);
        ASSERT_FALSE(pack.empty()) << path;
        ASSERT_NE(table.addStrings(pack.data(), pack.size()), pellix::PxDictionary::kPackRefused) << path;
    }
}

// The conversions of a text as the engine's formatter reads them: flags, width and precision skipped, "%%" none.
std::string conversionsIn(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') continue;
        size_t k = i + 1;
        while (k < text.size() && std::u16string_view(u"-+ #0123456789.lh").find(text[k]) != std::u16string_view::npos)
            ++k;
        if (k == text.size()) break;
        if (text[k] != u'%') {
            out += '%';
            out += static_cast<char>(text[k] < 0x80 ? text[k] : '?');
        }
        i = k;
    }
    return out;
}

}  // namespace

TEST(ControllerTexts, EveryTextTheControllerAsksForIsThereWithItsPlaceholders) {
    struct Language {
        const char* locale;
        bool cjk;
    };
    const Language languages[] = {{"enUS", false}, {"enUK", false}, {"frFR", false}, {"deDE", false}, {"esES", false},
                                  {"itIT", false}, {"jaJP", true},  {"koKR", true},  {"zhCN", true}};
    int missing = 0;
    for (const Language& l : languages) {
        SCOPED_TRACE(l.locale);
        const std::string file = std::string("strings_") + l.locale + ".dat";
        pellix::PxDictionary table;
        ASSERT_NO_FATAL_FAILURE(loadLanguageTables(file, table));
        for (const Use& use : kUses) {
            const char16_t* text = table.getString(use.id);
            if (!text || !*text) {
                ++missing;
                ADD_FAILURE() << std::hex << use.id << " has no text";
                continue;
            }
            const char* expected = l.cjk && use.argsCJK ? use.argsCJK : use.args;
            EXPECT_EQ(conversionsIn(text), expected) << std::hex << use.id;
            // Formatted texts go into the controller's 256-unit buffers with names and amounts beside them.
            EXPECT_LT(std::u16string(text).size(), 200u) << std::hex << use.id;
        }
    }
    std::printf("ids %zu, languages 9, missing %d\n", std::size(kUses), missing);
}

TEST(ControllerTexts, PlaceholdersAreReadAsTheFormatterReadsThem) {
    EXPECT_EQ(conversionsIn(u"%s pays %s"), "%s%s");
    EXPECT_EQ(conversionsIn(u"100%% sure, %-3d"), "%d");
    EXPECT_EQ(conversionsIn(u"%ls and %@ %"), "%s%@");
}

// The turn's and the first player's texts with each token's name in them, as the game makes them from the built
// packs: the word before the name takes the form its first sound asks for (the anchor's is the one token name
// that starts with a vowel in these languages), and the other names leave the texts as written.
TEST(ControllerTexts, TokenNamesJoinTheTurnAndFirstPlayerTextsAsTheLanguageWrites) {
    constexpr uint32_t kTurn = 0xc3697a76, kGoesFirst = 0xef0b6f4c, kRollOffWinner = 0x10507665;
    constexpr uint32_t kAnchor = 0xED90DAFC;
    const uint32_t others[] = {0x93447CBA, 0x2C4B7D89, 0x10ADF348, 0xF87B2317, 0xD0954701, 0x3CF4B25E, 0xE477CAEC};
    struct Case {
        const char* locale;
        uint32_t language;
        uint32_t text;
        const char16_t* expected;  // with the anchor's name
    } const cases[] = {
        {"frFR", 4, kTurn, u"Au tour d'Ancre."},
        {"frFR", 4, kGoesFirst, u"Ancre commence."},
        {"itIT", 32, kTurn, u"Tocca ad Ancora."},
        // Not "Inizia Ancora.", which reads as "it starts again".
        {"itIT", 32, kGoesFirst, u"Il primo turno tocca ad Ancora."},
        {"itIT", 32, kRollOffWinner, u"Il primo turno tocca ad Ancora!"},
        {"esES", 16, kTurn, u"Turno de Ancla."},
        {"enUS", 1, kTurn, u"Anchor's turn."},
    };
    auto made = [](const std::u16string& format, const char16_t* name, uint32_t language) {
        std::u16string out;
        for (size_t k = 0; k < format.size(); ++k) {
            if (format[k] == u'%' && k + 1 < format.size() && format[k + 1] == u's') {
                pellix::mendWordBefore(out, name, language);
                out += name;
                ++k;
            } else {
                out += format[k];
            }
        }
        return out;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.locale) + " " + std::to_string(k.text));
        const std::string file = std::string("strings_") + k.locale + ".dat";
        pellix::PxDictionary table;
        ASSERT_NO_FATAL_FAILURE(loadLanguageTables(file, table));
        const char16_t* format = table.getString(k.text);
        ASSERT_TRUE(format && table.getString(kAnchor));
        EXPECT_EQ(made(format, table.getString(kAnchor), k.language), k.expected);
        for (uint32_t other : others) {
            const char16_t* name = table.getString(other);
            ASSERT_TRUE(name);
            EXPECT_EQ(made(format, name, k.language), made(format, name, 0)) << std::hex << other;
        }
    }
}
