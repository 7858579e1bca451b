#pragma once
// Writes rules packs: the catalogue's listing, the pack file (catalogue header, rule-pack header, board block,
// rule set) and the description of the default classic board that the content tool writes.

#include <cstdint>
#include <string>
#include <vector>

#include "game/rules/GameTypes.h"

namespace Quorvane::Content::Rules {

constexpr uint32_t kDefaultRulesPackId = 0x6246AD7Fu;
constexpr uint32_t kClassicSetId = 0xEA3F59D8u;
constexpr uint16_t kPackVersion = 5;

struct SquareDescription {
    std::string key;   // "square.07": names its strings
    std::string name;  // English name
    uint32_t nameID = 0;
    uint32_t cardNameID = 0;
    int32_t groupID = 0;
    int32_t cost = 0;
    int32_t houseCost = 0;
    std::vector<int32_t> rent;
    std::string cardPngName;
};

struct CardDescription {
    std::string text;  // English text
    uint32_t textID = 0;
    uint32_t imageID = 0;
    uint16_t type = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
};

struct CardFace {
    std::string image;
    float imageX = 0, imageY = 0, textX = 0, textY = 0, textWidth = 0, textHeight = 0;
};

struct RuleSetDescription {
    uint32_t rentCount = 6;
    int32_t constants[kNumRuleSetConstants] = {};
    std::vector<int32_t> denominations;
    uint32_t groupNameIDs[kNumGroups] = {};
    std::vector<std::string> groupNames;  // English, groups 1..10
    SquareDescription squares[kNumSquares];
    uint32_t deckNameIDs[kNumDecks] = {};
    uint32_t deckNameAltIDs[kNumDecks] = {};
    std::vector<std::string> deckNames;  // English, both decks
    std::vector<CardDescription> decks[kNumDecks];
    int32_t aiTuning[16] = {};  // per level 0..3: rows 1, 29, 30, 41
};

// The pack value of the file is its seal, which the writer computes.
struct RulesPackDescription {
    uint8_t shortMoney = 0;
    uint8_t noMoneyStacks = 0;
    uint8_t didYouKnow = 0;
    std::string name;
    uint16_t currency[9] = {};
    std::string mortgageIcon[9];
    uint32_t houseRulesStringIDs[6] = {};
    std::string houseRulesTexts[6];  // the money amounts the house-rules screen offers
    uint32_t helpStringIDs[18] = {};
    std::string helpTexts[18];  // nine topics, two texts each (English)
    std::vector<CardFace> cardFaces;
    float board[5] = {};
    RuleSetDescription ruleSet;
};

// The string id of a content key; the same key always gives the same id.
uint32_t stringIdFor(const std::string& key);

// The rule section alone, as the rules engine reads it for the given format version.
std::vector<uint8_t> writeRuleSet(const RuleSetDescription& rules, uint16_t version);
// The whole pack file, sealed.
std::vector<uint8_t> writeRulesPack(const RulesPackDescription& pack, uint16_t version);
// The catalogue listing of a rules pack.
std::vector<uint8_t> writeRulesListing(uint32_t contentId);

// The default classic board: 40 squares with the fixed geometry the game relies on, original names.
RulesPackDescription defaultRulesPack();

// The entry of a language in a pack's currency block (the catalogue's order: enUS, enUK, frFR, deDE, esES, itIT,
// jaJP, koKR, zhCN); -1 for a locale the block has none for.
int currencyIndex(const std::string& locale);
// How a language writes an amount: "$%s", the sign before the number ("%s"), or "%s\u00A0$", after it and on its
// line. The "$" marks the sign, which the game's labels draw as the rule pack's currency character.
const char* moneyForm(const std::string& locale);
// The pack's own sign of the language (UTF-8); "$" where the block has none.
std::string currencySign(const RulesPackDescription& pack, const std::string& locale);
// The form with that sign, for a picture that letters its amounts itself.
std::string moneyFormWithSign(const RulesPackDescription& pack, const std::string& locale);
// The amount in the form: "$60", "60\u00A0€".
std::string moneyText(const std::string& form, int32_t amount);
// A card's text with each amount the card moves written in the form: the first figure of each amount that stands
// alone (no digit on either side) becomes its money text. Cards that move no money keep their text.
std::string cardTextWithMoney(const std::string& text, const CardDescription& card, const std::string& form);

}  // namespace Quorvane::Content::Rules
