/*
 * Turns a description of a board game's rules into the bytes of a pack file, and builds the
 * default description to feed it. defaultRulesPack fills a RulesPackDescription with ids, amounts,
 * squares and cards. writeRulesPack then writes that out in a fixed order, appends the output of
 * writeRuleSet and seals the buffer as its last step. The format has no field tags, so a reader
 * depends on the exact order and on the version that both writers receive. The money helpers at
 * the end turn amounts into text per locale and share the locale order of the pack's currency
 * array.
 */
#include "content/rules/RulesPackWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxUtil.h"
#include "game/rules/RulePackHeader.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Sprintf.h"

namespace Quorvane::Content::Rules {

// The id is the CRC-32 of the key's bytes, so changing the spelling of a key changes its id, and
// whatever stores the old id no longer matches. Nothing here detects two keys with the same
// checksum.
uint32_t stringIdFor(const std::string& key) {
    uint32_t id = pellix::PxUtil::crc32(0, reinterpret_cast<const unsigned char*>(key.data()), key.size());
    // Zero is what the id fields of the descriptions hold before they are filled, so a checksum of
    // 0 becomes 1 and no key ever yields the unset value.
    return id == 0 ? 1 : id;
}

// Values go out by position, without names or offsets: adding, dropping or moving a write shifts
// everything behind it. The rent count comes first because it sets the length of every square's
// record further on.
std::vector<uint8_t> writeRuleSet(const RuleSetDescription& rules, uint16_t version) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u32(rules.rentCount);
    for (int32_t c : rules.constants) out.i32(c);
    out.i32(static_cast<int32_t>(rules.denominations.size()));
    for (int32_t d : rules.denominations) out.i32(d);
    for (uint32_t g : rules.groupNameIDs) out.u32(g);
    for (const SquareDescription& sq : rules.squares) {
        out.u32(sq.nameID);
        out.u32(sq.cardNameID);
        out.i32(sq.groupID);
        out.i32(sq.cost);
        out.i32(sq.houseCost);
        // Each square gets exactly rentCount rents: a shorter list is filled up with zeros and a
        // longer one is cut, so the records stay aligned whatever the description holds.
        for (uint32_t r = 0; r < rules.rentCount; ++r) out.i32(r < sq.rent.size() ? sq.rent[r] : 0);
        out.string(sq.cardPngName);
    }
    // One card count serves both decks and is taken from deck 0. If deck 1 is shorter, blank cards
    // fill it up; if it is longer, its extra cards are not written.
    size_t cards = rules.decks[0].size();
    out.i32(static_cast<int32_t>(cards));
    for (uint32_t id : rules.deckNameIDs) out.u32(id);
    // The second set of deck titles exists from version 5 on. Written for an older version it
    // would push the cards behind it out of place.
    if (version > 4)
        for (uint32_t id : rules.deckNameAltIDs) out.u32(id);
    for (const auto& deck : rules.decks) {
        for (size_t c = 0; c < cards; ++c) {
            // The two branches differ in value category, so the result is a temporary copy, and
            // binding it to the const reference keeps it alive for the whole loop body.
            const CardDescription& card = c < deck.size() ? deck[c] : CardDescription();
            out.u32(card.textID);
            out.u32(card.imageID);
            // Six zero bytes sit between the image id and the type, which brings a card's record
            // to 24 bytes: 4 + 4 + 6 + 2 + 4 + 4.
            for (int k = 0; k < 6; ++k) out.u8(0);
            out.u16(card.type);
            out.i32(card.value1);
            out.i32(card.value2);
        }
    }
    for (int32_t v : rules.aiTuning) out.i32(v);
    return bytes;
}

// The version decides which fields appear: the name from 3, the layout numbers of the card faces
// from 4, and the second deck titles, inside the rule set, from 5. The same number must reach the
// header and writeRuleSet, or the file would announce one layout and carry another.
std::vector<uint8_t> writeRulesPack(const RulesPackDescription& pack, uint16_t version) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(version);
    out.u32(0);  // the seal, once every other byte is written
    out.u8(pack.shortMoney);
    out.u8(pack.noMoneyStacks);
    out.u8(pack.didYouKnow);
    if (version > 2) out.string(pack.name);
    for (uint16_t c : pack.currency) out.u16(c);
    for (const std::string& icon : pack.mortgageIcon) out.string(icon);
    for (uint32_t id : pack.houseRulesStringIDs) out.u32(id);
    for (uint32_t id : pack.helpStringIDs) out.u32(id);
    // The count is 16 bits wide, so a list of more than 65535 faces would be written with a
    // truncated count.
    out.u16(static_cast<uint16_t>(pack.cardFaces.size()));
    for (const CardFace& face : pack.cardFaces) {
        out.string(face.image);
        if (version > 3) {
            out.f32(face.imageX);
            out.f32(face.imageY);
            out.f32(face.textX);
            out.f32(face.textY);
            out.f32(face.textWidth);
            out.f32(face.textHeight);
        }
    }
    // These six bytes are present only when the flag written earlier is non-zero; the flag tells a
    // reader whether to expect them.
    if (pack.didYouKnow) {
        out.u32(0);
        out.u16(0);
    }
    for (float f : pack.board) out.f32(f);
    const std::vector<uint8_t> ruleSet = writeRuleSet(pack.ruleSet, version);
    out.bytes(ruleSet.data(), ruleSet.size());
    // The buffer's address is taken only now, because the vector may move its storage while the
    // writer still appends.
    RulePackHeader::seal(bytes.data(), bytes.size());
    return bytes;
}

// The listing is seven bytes long, and only the id in the middle varies.
std::vector<uint8_t> writeRulesListing(uint32_t contentId) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(1);
    out.u32(contentId);
    out.u8(3);
    return bytes;
}

namespace {

// One row of the board table; its position in kSquares is the square's number on the board. Groups
// from 1 up can be owned and have a cost, while negative groups have neither price nor rent.
struct SquareRow {
    const char* name;
    int32_t group;
    int32_t cost;
    int32_t houseCost;
};

// The fixed geometry: Go 0, income tax 4, jail 10, free parking 20, go to jail 30, luxury tax 38; utilities on
// 12 and 28; four stations; card squares of deck 0 (group -2) and deck 1 (group -3); every other square that
// cannot be owned has a negative group.
constexpr SquareRow kSquares[kNumSquares] = {
    {"Starting Gate", -1, 0, 0},
    {"Tanner's Row", 1, 60, 50},
    {"Fortune", -2, 0, 0},
    {"Cobble Yard", 1, 70, 50},
    {"Income Tax", -4, 0, 0},
    {"North Junction", 9, 200, 0},
    {"Willow Walk", 2, 100, 50},
    {"Town Hall", -3, 0, 0},
    {"Heron Street", 2, 100, 50},
    {"Lantern Way", 2, 120, 50},
    {"The Lockup", -5, 0, 0},
    {"Orchard Place", 3, 140, 100},
    {"Power Works", 10, 150, 0},
    {"Millpond Road", 3, 140, 100},
    {"Quarry Hill", 3, 160, 100},
    {"East Junction", 9, 200, 0},
    {"Foundry Lane", 4, 180, 100},
    {"Fortune", -2, 0, 0},
    {"Beacon Street", 4, 180, 100},
    {"Harbour Row", 4, 200, 100},
    {"Rest Stop", -6, 0, 0},
    {"Saffron Avenue", 5, 220, 150},
    {"Town Hall", -3, 0, 0},
    {"Copper Square", 5, 220, 150},
    {"Clocktower Street", 5, 240, 150},
    {"South Junction", 9, 200, 0},
    {"Meadow Crescent", 6, 260, 150},
    {"Glasshouse Road", 6, 260, 150},
    {"Reservoir Works", 10, 150, 0},
    {"Amber Gardens", 6, 280, 150},
    {"Off to the Lockup", -7, 0, 0},
    {"Cedar Parade", 7, 300, 200},
    {"Kingfisher Terrace", 7, 300, 200},
    {"Fortune", -2, 0, 0},
    {"Silverbirch Avenue", 7, 320, 200},
    {"West Junction", 9, 200, 0},
    {"Town Hall", -3, 0, 0},
    {"Skyline Boulevard", 8, 350, 200},
    {"Luxury Levy", -8, 0, 0},
    {"Summit Park", 8, 400, 200},
};

// Groups count from 1 and this array from 0, so group g is named by entry g - 1: group 9, the
// junctions, is entry 8.
constexpr const char* kGroupNames[kNumGroups] = {
    "Clay", "Sky", "Heather", "Marigold", "Ruby", "Sunflower", "Fern", "Midnight", "Junctions", "Works",
};

// Rounds to the nearest multiple of 5 and leaves values below 10 alone, so small rents keep their
// exact figure. 168 gives 170 / 5 = 34, then 170; 1092 gives 1094 / 5 = 218, then 1090.
int32_t roundTo5(int32_t v) {
    return v < 10 ? v : ((v + 2) / 5) * 5;
}

// Derives a street's six rents from its cost, six being the rentCount of the default pack. A cost
// of 60 gives base 60 / 16 + 1 = 4 and the rents 4, 20, 60, 170, 220, 280. Stations and utilities
// have fixed rows and must be tested first, since their group numbers would also pass as streets.
std::vector<int32_t> rentFor(const SquareRow& row) {
    if (row.group == kStationGroup) return {30, 60, 120, 240, 0, 0};
    if (row.group == kUtilityGroup) return {5, 12, 0, 0, 0, 0};
    if (row.group < 1) return {0, 0, 0, 0, 0, 0};
    int32_t base = row.cost / 16 + 1;
    return {
        base, roundTo5(base * 5), roundTo5(base * 15), roundTo5(base * 42), roundTo5(base * 55), roundTo5(base * 70)};
}

// Leaves textID and imageID at 0; the loop over both decks in defaultRulesPack fills them once the
// cards have their places.
CardDescription card(const char* text, uint16_t type, int32_t v1 = 0, int32_t v2 = 0) {
    CardDescription c;
    c.text = text;
    c.type = type;
    c.value1 = v1;
    c.value2 = v2;
    return c;
}

}  // namespace

// English texts are stored beside the ids made from their keys. writeRulesPack writes the ids but
// not the help, house-rule, square, group, deck and card texts, so those have to reach the game's
// string tables by another way.
RulesPackDescription defaultRulesPack() {
    RulesPackDescription pack;
    pack.name = "Quorvane Classic";
    // Each language's own currency sign, which its players read as money at a glance and which every face of
    // the pack has: dollar, pound, euro for French, German, Spanish and Italian, yen, won, yuan.
    const uint16_t currency[9] = {0x0024, 0x00A3, 0x20AC, 0x20AC, 0x20AC, 0x20AC, 0x00A5, 0x20A9, 0x00A5};
    // The entries follow the locale order of currencyIndex; reordering one without the other would
    // give languages the wrong sign.
    std::memcpy(pack.currency, currency, sizeof currency);
    // Entry i pairs with houseRulesTexts[i], filled further down from amountConstants:
    // houserules.0 belongs to the fixed pot and its text "$500".
    for (int i = 0; i < 6; ++i) pack.houseRulesStringIDs[i] = stringIdFor("houserules." + std::to_string(i));
    for (int i = 0; i < 18; ++i) pack.helpStringIDs[i] = stringIdFor("help." + std::to_string(i));
    // Topics in order: overview, controls, game set-up, gameplay, cheats, pause options, local network, tips, about.
    const char* help[18] = {
        "Buy streets, junctions and works, collect rent from the other players and build houses and hotels.",
        "The last player who is not bankrupt wins.",
        "Flick the dice across the board to roll, or tap the roll button.",
        ("Tap a square to bring it closer and tap it again to see its deed. Trade with the dock's Trade button, "
         "build and manage with Manage; in Table-top Mode Trade is on the top dock and Manage on the bottom one."),
        "Choose two to four players, each a person or a computer player of one of four levels.",
        ("House rules are set on the Game Setup screen, under House Rules, before the game starts: they change the "
         "starting money, the money for passing the Starting Gate, auctions and what the Rest Stop pays."),
        "Land on an unowned square to buy it or put it up for auction.",
        "Own every square of a colour group to build; build evenly, one house at a time.",
        "With cheats on, each player may once get a free house, halve one rent and choose one roll.",
        "Cheats are switched on or off on the Game Setup screen, under Cheats, before the game starts.",
        ("Pause the game to change the options (volumes, music, dice), read the help, look up the house rules (they "
         "cannot be changed during a game), save and leave, or abandon the game."),
        "A saved game can be resumed from the main menu.",
        "Play with friends on the same local network: one device hosts, the others join.",
        "Each device plays its own seats; the host runs the computer players.",
        "Junctions pay more the more of them you own.",
        "Keep some cash for rent; mortgages raise money quickly but stop rent.",
        "Quorvane, a game of streets, junctions and crowns.",
        "Version %@. Made with our own pictures, sounds and fonts.",
    };
    // Topic t, counted from 0, owns texts 2t and 2t + 1: cheats, topic 4, has entries 8 and 9.
    // Inserting a single text would shift every later topic by half a pair.
    for (int i = 0; i < 18; ++i) pack.helpTexts[i] = help[i];
    // Points on the card window (474 x 318): the picture's top left, then the text's frame beside it.
    pack.cardFaces.push_back({"card_face_fortune.png", 294, 57, 38, 85, 240, 190});
    // Both faces share one layout. The text frame runs from x 38 to 278, ending 16 before the
    // picture's left edge at 294, and from y 85 to 275, inside the window's height of 318.
    pack.cardFaces.push_back({"card_face_townhall.png", 294, 57, 38, 85, 240, 190});
    const float board[5] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(pack.board, board, sizeof(board));

    RuleSetDescription& r = pack.ruleSet;
    r.rentCount = 6;
    // Constants not assigned below stay 0 from the description's initialiser. The assignments must
    // come before houseRulesTexts is built, which reads the amounts back from this array.
    int32_t* k = r.constants;
    k[RuleConstJailCost] = 50;
    k[RuleConstJailCardTradePrice] = 50;
    k[RuleConstStartingMoneyChoice1] = 1000;
    // This default is also the middle one of the three starting sums offered, between 1000 and
    // 2000, which is why there is no separate constant for a second choice here.
    k[RuleConstStartingMoney] = 1500;
    k[RuleConstStartingMoneyChoice3] = 2000;
    k[RuleConstGoMoney] = 200;
    k[RuleConstGoMoneyChoice2] = 400;
    k[RuleConstFreeParkingFixed] = 500;
    k[RuleConstIncomeTaxBase] = 200;
    k[RuleConstIncomeTaxDivider] = 10;
    k[RuleConstLuxuryTax] = 100;
    k[RuleConstUnmortgageInterestDivider] = 10;
    k[RuleConstTradeMoneyStep] = 10;
    r.denominations = {1, 5, 10, 20, 50, 100, 500};
    // The amounts of the house-rules screen: the fixed pot, the three starting sums, the two Go sums.
    const int amountConstants[6] = {RuleConstFreeParkingFixed, RuleConstStartingMoneyChoice1,
                                    RuleConstStartingMoney,    RuleConstStartingMoneyChoice3,
                                    RuleConstGoMoney,          RuleConstGoMoneyChoice2};
    // In English; the string tables write each language's form.
    for (int i = 0; i < 6; ++i) pack.houseRulesTexts[i] = moneyText(moneyForm("enUS"), k[amountConstants[i]]);
    // Keys use the group number, not the array index: g = 0 yields "group.1", in line with the
    // groups in kSquares.
    for (int g = 0; g < kNumGroups; ++g) {
        r.groupNames.push_back(kGroupNames[g]);
        r.groupNameIDs[g] = stringIdFor("group." + std::to_string(g + 1));
    }
    for (int s = 0; s < kNumSquares; ++s) {
        SquareDescription& sq = r.squares[s];
        char key[16];
        // Two digits keep the key at nine characters, well within the buffer, and the deed
        // picture's name below relies on this form.
        Qel::StdC::Snprintf(key, sizeof(key), "square.%02d", s);
        sq.key = key;
        sq.name = kSquares[s].name;
        sq.nameID = stringIdFor(sq.key + ".name");
        sq.cardNameID = stringIdFor(sq.key + ".deed");
        sq.groupID = kSquares[s].group;
        sq.cost = kSquares[s].cost;
        sq.houseCost = kSquares[s].houseCost;
        sq.rent = rentFor(kSquares[s]);
        // Skipping the seven characters of "square." leaves the number, so square 1 gets
        // "deed_01.png". Squares that cannot be owned keep an empty picture name.
        if (sq.groupID >= 1) sq.cardPngName = std::string("deed_") + (key + 7) + ".png";
    }
    r.deckNames = {"Fortune", "Town Hall"};
    for (int d = 0; d < kNumDecks; ++d) {
        r.deckNameIDs[d] = stringIdFor("deck." + std::to_string(d) + ".title");
        r.deckNameAltIDs[d] = stringIdFor("deck." + std::to_string(d) + ".title2");
    }
    // An advance card's first value is a position in kSquares: 24 is Clocktower Street, 39 is
    // Summit Park. Moving a square means changing these values too. On money cards the figures in
    // the text must equal the values, because cardTextWithMoney searches the text for them.
    r.decks[0] = {
        card("A tailwind carries you back to the Starting Gate.", CardTypeAdvanceTo, 0),
        card("Meet a friend at Clocktower Street.", CardTypeAdvanceTo, 24),
        card("Deliver a parcel to Orchard Place.", CardTypeAdvanceTo, 11),
        card("Hop on the express: ride on to the next junction.", CardTypeAdvanceToStation),
        card("Hop on the express: ride on to the next junction.", CardTypeAdvanceToStation),
        card("Read the meters: walk on to the next works.", CardTypeAdvanceToUtility),
        card("A forgotten coat pocket holds some money. Collect 50.", CardTypeCollect, 50),
        card("Lucky key: walk out of the Lockup. Keep this card until needed.", CardTypeGetOutOfJailFree),
        card("You missed the turning. Walk back three squares.", CardTypeGoBack, 3),
        card("Your kite tangles the tram wires. Go straight to the Lockup.", CardTypeGoToJail),
        card("Storm damage: pay 30 for every house and 110 for every hotel.", CardTypeRepairs, 30, 110),
        card("Library book overdue. Pay 15.", CardTypePay, 15),
        card("Collect a crate at North Junction.", CardTypeAdvanceTo, 5),
        card("Watch the sunrise from Summit Park.", CardTypeAdvanceTo, 39),
        card("You host the street party. Pay each player 50.", CardTypePayEachPlayer, 50),
        card("Your pumpkin is the heaviest at the fair. Collect 150.", CardTypeCollect, 150),
    };
    // Sixteen cards, as many as deck 0, whose size writeRuleSet uses for both.
    r.decks[1] = {
        card("The mayor sends you back to the Starting Gate.", CardTypeAdvanceTo, 0),
        card("A grant for your bakery arrives. Collect 200.", CardTypeCollect, 200),
        card("The chimney sweep calls. Pay 50.", CardTypePay, 50),
        card("You sell your old bicycle. Collect 50.", CardTypeCollect, 50),
        card("Lucky key: walk out of the Lockup. Keep this card until needed.", CardTypeGetOutOfJailFree),
        card("Caught fishing in the town fountain. Go straight to the Lockup.", CardTypeGoToJail),
        card("You run the town quiz. Collect 10 from each player.", CardTypeCollectFromEachPlayer, 10),
        card("Your hedge sculpture wins the parade. Collect 100.", CardTypeCollect, 100),
        card("Overpaid water rates come back. Collect 20.", CardTypeCollect, 20),
        card("Your cat needs the vet. Pay 100.", CardTypePay, 100),
        card("New boots for the winter. Pay 50.", CardTypePay, 50),
        card("You mend the town clock. Collect 25.", CardTypeCollect, 25),
        card("Pavement levy: pay 45 for every house and 125 for every hotel.", CardTypeRepairs, 45, 125),
        card("Second place in the pie contest. Collect 10.", CardTypeCollect, 10),
        card("A pen friend abroad sends you 100.", CardTypeCollect, 100),
        card("Your rainy-day jar is full. Collect 100.", CardTypeCollect, 100),
    };
    for (int d = 0; d < kNumDecks; ++d)
        for (size_t c = 0; c < r.decks[d].size(); ++c) {
            // The id depends on the card's place in its deck: "deck.0.card.7" is the Lucky key
            // card. Reordering cards therefore ties existing ids to other texts, and the two
            // identical express cards still get ids of their own.
            r.decks[d][c].textID = stringIdFor("deck." + std::to_string(d) + ".card." + std::to_string(c));
            // A card shows its deck's face: the faces are listed in the decks' order.
            r.decks[d][c].imageID = static_cast<uint32_t>(d);
        }
    const int32_t tuning[16] = {4000, 2000, 300, 50, 2000, 1000, 200, 100, 1000, 800, 150, 150, 500, 600, 100, 200};
    std::memcpy(r.aiTuning, tuning, sizeof(tuning));
    return pack;
}

// The match is exact and case-sensitive, so "enGB" or "enus" gives -1, and callers must test for
// that before indexing the currency array.
int currencyIndex(const std::string& locale) {
    static const char* const kLocales[9] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"};
    for (int i = 0; i < 9; ++i)
        if (locale == kLocales[i]) return i;
    return -1;
}

// Any locale outside the four named ones, unknown ones included, gets the sign in front. The
// result points to a string literal, so it stays valid and must not be freed.
const char* moneyForm(const std::string& locale) {
    // French, German, Spanish and Italian put the sign after the amount, a space between that never breaks.
    return locale == "frFR" || locale == "deDE" || locale == "esES" || locale == "itIT" ? "%s\xC2\xA0$" : "$%s";
}

std::string currencySign(const RulesPackDescription& pack, const std::string& locale) {
    const int index = currencyIndex(locale);
    // A locale without an entry and an entry of 0 both fall back to the dollar sign, so the result
    // is never empty.
    const uint16_t c = index >= 0 && pack.currency[index] ? pack.currency[index] : uint16_t('$');
    if (c < 0x80) return std::string(1, char(c));
    if (c < 0x800) return {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    // Encodes the character as UTF-8 by hand; three bytes reach U+FFFF, the most a 16-bit entry
    // can hold. The euro, 0x20AC, becomes E2 82 AC, while the pound, 0x00A3, takes the two-byte
    // branch and becomes C2 A3.
    return {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
}

std::string moneyFormWithSign(const RulesPackDescription& pack, const std::string& locale) {
    std::string form = moneyForm(locale);
    // Relies on both results of moneyForm containing a "$": without one, find would return npos
    // and replace would throw. The "%s" stays in place for moneyText to fill.
    form.replace(form.find('$'), 1, currencySign(pack, locale));
    return form;
}

// Plain text replacement rather than printf formatting: only the first "%s" is filled, other
// percent signs are harmless, and a form without "%s" comes back unchanged.
std::string moneyText(const std::string& form, int32_t amount) {
    std::string text = form;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(amount));
    return text;
}

std::string cardTextWithMoney(const std::string& text, const CardDescription& card, const std::string& form) {
    std::vector<int32_t> amounts;
    // Only types whose values are money are listed. For an advance card the value is a square and
    // for a go-back card a number of steps, so turning those into money would be wrong.
    switch (card.type) {
        case CardTypeCollect:
        case CardTypeCollectFromEachPlayer:
        case CardTypePay:
        case CardTypePayEachPlayer:
            amounts = {card.value1};
            break;
        case CardTypeRepairs:  // per house, per hotel
            amounts = {card.value1, card.value2};
            break;
        default:
            return text;
    }
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string out = text;
    size_t from = 0;  // the amounts stand in the text in their order
    for (int32_t amount : amounts) {
        const std::string figure = std::to_string(amount);
        // A hit inside a longer number is passed over and the search resumes one character on:
        // looking for 10, it skips the 10 in "110". An amount that is not found leaves the text
        // and the starting point as they were.
        for (size_t at = out.find(figure, from); at != std::string::npos; at = out.find(figure, at + 1)) {
            const size_t end = at + figure.size();
            if ((at > 0 && isDigit(out[at - 1])) || (end < out.size() && isDigit(out[end]))) continue;
            const std::string money = moneyText(form, amount);
            out.replace(at, figure.size(), money);
            // Searching on behind the inserted text keeps the next amount from matching inside it,
            // which matters when both amounts are equal. With "$%s", "pay 30 for every house and
            // 110 for every hotel" becomes "pay $30 for every house and $110 for every hotel".
            from = at + money.size();
            break;
        }
    }
    return out;
}

}  // namespace Quorvane::Content::Rules
