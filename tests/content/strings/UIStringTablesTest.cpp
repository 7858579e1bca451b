// The UI string tables the build writes, read back through the engine's string table: every dialog text of the
// screen manager in each of the nine languages, translated outside English.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "content/rules/RulesPackContent.h"
#include "content/rules/RulesPackTranslations.h"
#include "content/rules/RulesPackWriter.h"
#include "content/strings/StringPackWriter.h"
#include "content/strings/UIStringTables.h"
#include "engine/core/PxDictionary.h"
#include "game/controller/GameController.h"

namespace {

std::vector<uint8_t> readTable(const char* locale) {
    const char* dir = std::getenv("QV_BINARY_DIR");
    const std::string path =
        std::string(dir ? dir : QV_TEST_BINARY_DIR) + "/app/native/Quorvane/strings/strings_" + locale + ".dat";
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::u16string textOf(const pellix::PxDictionary& table, uint32_t id) {
    const char16_t* text = table.getString(id);
    return text ? std::u16string(text) : std::u16string();
}

}  // namespace

TEST(UIStringTables, EveryDialogTextOfTheScreenManagerInEveryLanguage) {
    // The exit question, the busy notice, the statistics reset, more games, the dice chart explained, the trade
    // questions.
    const uint32_t ids[] = {0xdf6d9a07, 0x3fcaf43c, 0xee947261, 0xdd05b656, 0x8fb60e65, 0x610a41d1, 0x240870f6,
                            0x3313982e, 0xde46d7c7, 0x0c6ffcfb, 0xf597a80b, 0xaa64e8b1, 0x4f52c0f7, 0xe0c9b3f9};
    pellix::PxDictionary english;
    const std::vector<uint8_t> us = readTable("enUS");
    ASSERT_FALSE(us.empty()) << "no American English table";
    ASSERT_NE(english.addStrings(us.data(), us.size()), pellix::PxDictionary::kPackRefused);
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        SCOPED_TRACE(locale);
        const std::vector<uint8_t> bytes = readTable(locale);
        ASSERT_FALSE(bytes.empty());
        pellix::PxDictionary table;
        ASSERT_NE(table.addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
        const bool englishTable = locale[0] == 'e' && locale[1] == 'n';
        for (uint32_t id : ids) {
            const std::u16string text = textOf(table, id);
            EXPECT_FALSE(text.empty()) << std::hex << id;
            if (!englishTable) {
                EXPECT_NE(text, textOf(english, id)) << std::hex << id << ": not translated";
            }
        }
    }
}

TEST(UIStringTables, TheBuyPromptsAndAuctionsTextsWithTheirPlaceholders) {
    // id, the number of %s it is formatted with (the prompt's line: name and price; the money templates: one).
    const std::pair<uint32_t, int> ids[] = {{0x16467cf8, 0}, {0x9eaad03a, 2}, {0x51178323, 0}, {0x1e07b387, 0},
                                            {0x098d7ed7, 0}, {0x185a5037, 0}, {0xa65de681, 0}, {0xec3e593a, 0},
                                            {0xc502ad9f, 0}, {0x5ca73493, 0}, {0x52988d10, 1}, {0x5b58c0c4, 1},
                                            {0x7359a989, 0}, {0xd1177205, 1}, {0x51cec90c, 0}};
    int missing = 0;
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        SCOPED_TRACE(locale);
        const std::vector<uint8_t> bytes = readTable(locale);
        pellix::PxDictionary table;
        ASSERT_NE(table.addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
        for (const auto& [id, placeholders] : ids) {
            const std::u16string text = textOf(table, id);
            if (text.empty()) {
                ++missing;
                ADD_FAILURE() << std::hex << id << " missing";
                continue;
            }
            int count = 0;
            for (size_t i = 0; i + 1 < text.size(); ++i) {
                if (text[i] != u'%') continue;
                EXPECT_EQ(text[i + 1], u's') << std::hex << id << ": only %s is passed";
                ++count;
                ++i;
            }
            EXPECT_EQ(count, placeholders) << std::hex << id;
        }
    }
    std::printf("deal screens' string ids: missing %d\n", missing);
}

TEST(UIStringTables, ThePropertyCardsAndBuildScreensTextsWithTheirConversions) {
    // id and the conversions it is formatted with: none, a count, money, houses and money.
    const std::pair<uint32_t, const char*> ids[] = {
        {0xf1c380db, ""},     {0xf2a99630, ""},   {0x48f3fb41, ""},   {0x65d16c14, ""},    {0x54c4f21e, ""},
        {0xe141ab9d, ""},     {0x8e036021, "%d"}, {0x7a571525, ""},   {0x98525da1, "%s"},  {0x4f3a3606, "%s"},
        {0x6a9b9ca3, "%d%s"}, {0x1d7febe1, "%s"}, {0xe9719589, "%s"}, {0x9c45f152, "%s"},  {0x48e4cc04, "%s"},
        {0xcd577140, ""},     {0xab1c3eaf, ""},   {0xdac93d41, ""},   {0xa2bc2f44, ""},    {0xa3b2c029, ""},
        {0x65b5b45e, ""},     {0xfe2220ec, "%s"}, {0x33b7e12d, "%d"}, {0x95da993e, "%d%s"}};
    int missing = 0;
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        SCOPED_TRACE(locale);
        const std::vector<uint8_t> bytes = readTable(locale);
        pellix::PxDictionary table;
        ASSERT_NE(table.addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
        for (const auto& [id, conversions] : ids) {
            const std::u16string text = textOf(table, id);
            if (text.empty()) {
                ++missing;
                ADD_FAILURE() << std::hex << id << " missing";
                continue;
            }
            // Only the ASCII units can make a conversion.
            std::string narrow;
            for (char16_t unit : text) narrow += unit < 0x80 ? char(unit) : '?';
            EXPECT_EQ(Quorvane::Content::Strings::conversionsOf(narrow.c_str()), conversions) << std::hex << id;
        }
    }
    std::printf("property card and build screen string ids: missing %d\n", missing);
}

// A count of one has its own text where the language says it otherwise: the screens pick it for 1 and format it
// with the same arguments as the text it stands in for.
TEST(UIStringTables, TextsForACountOfOneTakeTheArgumentsOfTheirPlurals) {
    using Quorvane::Content::Strings::conversionsOf;
    using Quorvane::Content::Strings::uiText;
    // The singular, its plural: landed on, rent with houses, the turn's last seconds.
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {0x33b7e12d, 0x8e036021}, {0x95da993e, 0x6a9b9ca3}, {0xb9d70f91, 0xe6b0bfd7}};
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"})
        for (const auto& [one, many] : pairs) {
            SCOPED_TRACE(locale);
            ASSERT_TRUE(uiText(one, locale) && uiText(many, locale)) << std::hex << one;
            EXPECT_EQ(conversionsOf(uiText(one, locale)), conversionsOf(uiText(many, locale))) << std::hex << one;
        }
    for (const auto& [one, many] : pairs) EXPECT_STRNE(uiText(one, "enUS"), uiText(many, "enUS"));
}

TEST(UIStringTables, TranslationsMustKeepTheEnglishConversions) {
    using Quorvane::Content::Strings::conversionsOf;
    struct Case {
        const char* text;
        const char* conversions;
    };
    for (const Case c : {Case{"Player %i", "%i"}, Case{"%s paid %02d%%", "%s%d"}, Case{"no conversion", ""},
                         Case{"about %@", "%@"}, Case{"100%%", ""}, Case{"%ls and %5.2f", "%s%f"}, Case{"cut %", ""}})
        EXPECT_EQ(conversionsOf(c.text), c.conversions) << c.text;
    // The tool's own tables pass the check it makes.
    std::vector<Quorvane::Content::Strings::ContentFile> tables;
    EXPECT_TRUE(Quorvane::Content::Strings::uiStringTables(tables));
    EXPECT_EQ(tables.size(), 9u);
}

namespace {

constexpr const char* kLocales[] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"};

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace

TEST(UIStringTables, MoneyTemplatesCarryTheSignOnceAndTheUnitOfTheirRange) {
    // With the sign, then without: units, whole thousands of the short form, thousands, millions.
    const std::pair<uint32_t, uint32_t> pairs[] = {
        {0xd0fcc035, 0xa629459a}, {0x5b016a61, 0x5a7819bf}, {0x172b6881, 0x1a176207}, {0xb262cf54, 0x7f134663}};
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        const std::vector<uint8_t> bytes = readTable(locale);
        pellix::PxDictionary table;
        ASSERT_NE(table.addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
        std::vector<std::string> units;
        for (const auto& [signedId, plainId] : pairs) {
            const char* withText = Quorvane::Content::Strings::uiText(signedId, locale);
            const char* withoutText = Quorvane::Content::Strings::uiText(plainId, locale);
            ASSERT_TRUE(withText && withoutText) << std::hex << signedId;
            const std::string with = withText, without = withoutText;
            // The written table holds the same texts.
            EXPECT_EQ(textOf(table, signedId), Quorvane::Content::Strings::utf16FromUtf8(with)) << std::hex << signedId;
            EXPECT_EQ(textOf(table, plainId), Quorvane::Content::Strings::utf16FromUtf8(without))
                << std::hex << plainId;
            EXPECT_EQ(Quorvane::Content::Strings::conversionsOf(with.c_str()), "%s") << with;
            EXPECT_EQ(Quorvane::Content::Strings::conversionsOf(without.c_str()), "%s") << without;
            // The label draws the "$" as the pack's sign: exactly one, where the language writes it (before
            // the number, or after it across a space that never breaks), and none in the form that leaves it
            // out; the two forms differ in nothing else.
            EXPECT_EQ(countOf(with, "$"), 1u) << with;
            EXPECT_EQ(countOf(without, "$"), 0u) << without;
            std::string signedForm = Quorvane::Content::Rules::moneyForm(locale);
            signedForm.replace(signedForm.find("%s"), 2, without);
            EXPECT_EQ(with, signedForm);
            std::string unit = without;
            unit.erase(unit.find("%s"), 2);
            units.push_back(unit);
        }
        // Whole amounts stand alone; thousands and millions each name their unit, and not the same one.
        EXPECT_EQ(units[0], "");
        EXPECT_EQ(units[1], "");
        EXPECT_NE(units[2], "");
        EXPECT_NE(units[3], "");
        EXPECT_NE(units[2], units[3]);
    }
}

// The trade screen names a side's token as the rest of the game does (the player boxes, the turn's
// announcement: "Cat", not "The Cat"), and its revert button says what it does: not the "back" of the screens'
// back buttons, nor the caption of another of its own buttons.
TEST(UIStringTables, TheTradeScreenNamesTokensAndItsButtonsAsTheRestOfTheGame) {
    constexpr uint32_t kTokenName = 0x61b68df4, kRevert = 0x5723245d;
    const uint32_t backs[] = {0xf3fe70d7, 0xf2a99630};
    const uint32_t others[] = {0xede64ca1, 0x6263f3b4, 0xdd72278d, 0x08d064e7, 0x7e191f40};
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        const char* name = Quorvane::Content::Strings::uiText(kTokenName, locale);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "%s");
        const char* revert = Quorvane::Content::Strings::uiText(kRevert, locale);
        ASSERT_NE(revert, nullptr);
        for (uint32_t id : backs)
            EXPECT_STRNE(revert, Quorvane::Content::Strings::uiText(id, locale)) << std::hex << id;
        for (uint32_t id : others)
            EXPECT_STRNE(revert, Quorvane::Content::Strings::uiText(id, locale)) << std::hex << id;
    }
}

TEST(UIStringTables, NoTextPutsASignOfItsOwnByAnAmount) {
    // An amount reaches a text as its money text, sign included: a sign next to a "%s" would show twice. Only the
    // money templates themselves write one.
    const uint32_t templates[] = {0xd0fcc035, 0x5b016a61, 0x172b6881, 0xb262cf54};
    int checked = 0;
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        std::vector<std::pair<uint32_t, std::string>> texts;
        for (uint32_t id : Quorvane::Content::Strings::uiStringIds())
            if (std::find(std::begin(templates), std::end(templates), id) == std::end(templates))
                if (const char* text = Quorvane::Content::Strings::uiText(id, locale)) texts.emplace_back(id, text);
        for (auto& pair : Quorvane::Content::Rules::defaultRulesStrings(locale)) texts.push_back(std::move(pair));
        for (const auto& [id, text] : texts) {
            ++checked;
            for (const char* sign : {"$%s", "$ %s", "%s$", "%s $", "%s\u00a0$", "\u00a4%s", "\u00a4 %s"})
                EXPECT_EQ(text.find(sign), std::string::npos) << std::hex << id << ": " << text;
        }
    }
    EXPECT_GT(checked, 9 * 300);
}

// The tutorials of the colour groups come up whenever a person's move ends on a square of the group, whoever owns
// it and whatever is built: their pages describe the group, so each fact they state is checked against the
// pack's board here, in every language (street names are not translated).
TEST(UIStringTables, TheGroupTutorialsStateOnlyWhatTheBoardHolds) {
    const Quorvane::Content::Rules::RulesPackDescription pack = Quorvane::Content::Rules::defaultRulesPack();
    const auto& squares = pack.ruleSet.squares;
    const size_t count = std::size(squares);
    auto ofGroup = [&](int32_t group) {
        std::vector<size_t> found;
        for (size_t q = 0; q < count; ++q)
            if (squares[q].groupID == group) found.push_back(q);
        return found;
    };
    // The one dearest square of a group, or none when two share the highest price.
    auto dearest = [&](int32_t group) -> const Quorvane::Content::Rules::SquareDescription* {
        const Quorvane::Content::Rules::SquareDescription* best = nullptr;
        bool shared = false;
        for (size_t q : ofGroup(group)) {
            if (best && squares[q].cost == best->cost) shared = true;
            if (!best || squares[q].cost > best->cost) best = &squares[q], shared = false;
        }
        return shared ? nullptr : best;
    };
    auto samePrice = [&](int32_t group) {
        for (size_t q : ofGroup(group))
            if (squares[q].cost != squares[ofGroup(group)[0]].cost) return false;
        return true;
    };
    ASSERT_EQ(count, 40u);
    // Marigold: three streets, the dearest named.
    ASSERT_EQ(ofGroup(4).size(), 3u);
    ASSERT_NE(dearest(4), nullptr);
    // Ruby: three streets right after the rest stop; its second page names square 24, the dearest.
    ASSERT_EQ(ofGroup(5), (std::vector<size_t>{21, 23, 24}));
    EXPECT_EQ(squares[20].name, "Rest Stop");
    ASSERT_EQ(dearest(5), &squares[24]);
    // Midnight: the two dearest streets of the board, the dearest square of all, the highest rents with hotels.
    ASSERT_EQ(ofGroup(8).size(), 2u);
    const auto* summit = dearest(8);
    ASSERT_NE(summit, nullptr);
    int32_t highestRent = 0, dearestElsewhere = 0;
    for (const auto& q : squares) {
        for (int32_t rent : q.rent) highestRent = std::max(highestRent, rent);
        if (q.groupID != 8) dearestElsewhere = std::max(dearestElsewhere, q.cost);
    }
    int32_t highestRentElsewhere = 0;
    for (const auto& q : squares)
        if (q.groupID != 8)
            for (int32_t rent : q.rent) highestRentElsewhere = std::max(highestRentElsewhere, rent);
    for (size_t q : ofGroup(8)) {
        EXPECT_GT(squares[q].cost, dearestElsewhere);
        EXPECT_GT(squares[q].rent.back(), highestRentElsewhere);  // their hotels earn the most
    }
    EXPECT_EQ(summit->rent.back(), highestRent);
    // Junctions: four of one price, all four take eight times the rent of one.
    ASSERT_EQ(ofGroup(9).size(), 4u);
    EXPECT_TRUE(samePrice(9));
    EXPECT_EQ(squares[ofGroup(9)[0]].rent[3], 8 * squares[ofGroup(9)[0]].rent[0]);
    // Works: two of one price, the roll times 5, or 12 with both.
    ASSERT_EQ(ofGroup(10).size(), 2u);
    EXPECT_TRUE(samePrice(10));
    EXPECT_EQ(squares[ofGroup(10)[0]].rent[0], 5);
    EXPECT_EQ(squares[ofGroup(10)[0]].rent[1], 12);

    struct Page {
        uint32_t id;
        std::vector<std::string> mentions;
    };
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        // The streets by their names in the language, as the board writes them.
        auto named = [&](const Quorvane::Content::Rules::SquareDescription* square) {
            for (const auto& [id, text] : Quorvane::Content::Rules::defaultRulesStrings(locale))
                if (id == square->nameID) return text;
            return square->name;
        };
        const Page pages[] = {
            {0xbc9c4a88, {named(dearest(4))}}, {0xa076e860, {named(summit)}}, {0xb487f9d6, {"5", "12"}}};
        for (const Page& page : pages) {
            const char* text = Quorvane::Content::Strings::uiText(page.id, locale);
            ASSERT_NE(text, nullptr) << std::hex << page.id;
            for (const std::string& m : page.mentions)
                EXPECT_NE(std::string(text).find(m), std::string::npos) << std::hex << page.id << ": " << text;
        }
    }
}

// A square's rent is fixed by its deed and its buildings, not by how often it is landed on: the odds page says that
// where the others land most, houses collect their rent most often (not more of it), and the dearest group's page
// that its hotels charge the highest rent (not that they earn the most, which depends on the landings). Each
// language says it in its own words; the table holds the words that carry it.
TEST(UIStringTables, TheGuideSaysLandingsMakeRentComeOftenNotHigher) {
    struct Says {
        const char* locale;
        const char* often;    // the odds page: how often rent comes
        const char* highest;  // the dearest group's page: the height of its hotels' rent
    };
    const Says says[] = {
        {"enUS", "most often", "highest rent"},
        {"enUK", "most often", "highest rent"},
        {"frFR", "le plus souvent", "les plus élevés"},
        {"deDE", "am häufigsten", "Hotelmiete ist die höchste"},
        {"esES", "más a menudo", "alquiler más alto"},
        {"itIT", "più spesso", "alberghi chiedono di più"},
        {"jaJP", "回数が多く", "家賃が最も高く"},
        {"koKR", "더 자주", "임대료가 가장 높습"},
        {"zhCN", "次数越多", "租金最高"},
    };
    for (const Says& s : says) {
        SCOPED_TRACE(s.locale);
        const std::string odds = Quorvane::Content::Strings::uiText(0xfbc1c08f, s.locale);
        const std::string dearest = Quorvane::Content::Strings::uiText(0xd771d8f6, s.locale);
        EXPECT_NE(odds.find(s.often), std::string::npos) << "no \"" << s.often << "\" in: " << odds;
        EXPECT_NE(dearest.find(s.highest), std::string::npos) << "no \"" << s.highest << "\" in: " << dearest;
    }
}

// A guide page whose pointer presses a control tells the player to tap it by the caption the control shows, in
// every language: the page and the button are read side by side.
TEST(UIStringTables, GuidePagesNameTheControlsTheirPointerPresses) {
    struct Page {
        int page;
        uint32_t text;
        std::vector<uint32_t> captions;
    };
    const uint32_t trade = 0x098d7ed7, start = 0x6bddf53c, revert = 0x5723245d, offer = 0xdd72278d, accept = 0x08d064e7,
                   reject = 0x6263f3b4, counter = 0x7e191f40, odds = 0x85730a03, clear = 0xa3b2c029, apply = 0xa2bc2f44,
                   bid = 0xec3e593a, manage = 0x1e07b387, forfeit = 0x5ca73493, autoSell = 0x07b1baa3,
                   giveUp = 0x4dbd60d4, build = 0x53132141;
    const Page pages[] = {
        {10, 0x642f250a, {trade}},           {13, 0x9ea70ff7, {start}},
        {19, 0xb81fca97, {revert, offer}},   {20, 0x69744127, {accept, reject}},
        {22, 0x877a200b, {revert, counter}}, {27, 0x894ef7d6, {odds}},
        {37, 0xd4f452ea, {clear, apply}},    {38, 0xe5b1fb45, {bid}},
        {39, 0x92b6cbd3, {manage, forfeit}}, {45, 0x48087af8, {autoSell, trade}},
        {46, 0xd1012b42, {giveUp}},
    };
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        for (const Page& page : pages) {
            const char* text = Quorvane::Content::Strings::uiText(page.text, locale);
            ASSERT_NE(text, nullptr) << "page " << page.page;
            for (uint32_t id : page.captions) {
                const char* caption = Quorvane::Content::Strings::uiText(id, locale);
                ASSERT_NE(caption, nullptr) << std::hex << id;
                EXPECT_NE(std::string(text).find(caption), std::string::npos)
                    << "page " << page.page << " \"" << text << "\" lacks \"" << caption << "\"";
            }
        }
        // The odds' last page (30) moves no pointer: it stays on the chance the page before showed, so the page
        // sends the player to no control (it told him to tap Build, with the pointer on a chance).
        const char* last = Quorvane::Content::Strings::uiText(0xfbc1c08f, locale);
        ASSERT_NE(last, nullptr);
        for (uint32_t id : {build, odds})
            EXPECT_EQ(std::string(last).find(Quorvane::Content::Strings::uiText(id, locale)), std::string::npos)
                << last;
    }
}

// The house rules speak of the board's own corners, by the names the board shows in each language.
TEST(UIStringTables, TheHouseRulesNameTheBoardsSquares) {
    const Quorvane::Content::Rules::RulesPackDescription pack = Quorvane::Content::Rules::defaultRulesPack();
    ASSERT_EQ(std::size(pack.ruleSet.squares), 40u);
    // Lower case for ASCII and for the Latin-1 capitals (UTF-8 C3 80 to C3 9E): a name may start a sentence.
    auto lower = [](std::string t) {
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] >= 'A' && t[i] <= 'Z') t[i] = char(t[i] - 'A' + 'a');
            if (uint8_t(t[i]) == 0xC3 && i + 1 < t.size() && uint8_t(t[i + 1]) >= 0x80 && uint8_t(t[i + 1]) <= 0x9E)
                t[i + 1] = char(t[i + 1] + 0x20), ++i;
        }
        return t;
    };
    // The rule's title and its tip, and the square they speak of: the starting square, the rest stop.
    const std::pair<uint32_t, size_t> texts[] = {{0x494f9021, 0}, {0x071e867a, 0},  {0x656d7397, 0},
                                                 {0x90adb938, 0}, {0x0f0fdd1e, 20}, {0x0cce9331, 20}};
    for (size_t column = 0; column < std::size(kLocales); ++column) {
        const char* locale = kLocales[column];
        SCOPED_TRACE(locale);
        for (const auto& [id, square] : texts) {
            const std::string& english = pack.ruleSet.squares[square].name;
            const char* translated =
                column < 2 ? nullptr : Quorvane::Content::Rules::translateRulesText(english, int(column) - 2);
            const std::string name = translated ? translated : english;
            const char* text = Quorvane::Content::Strings::uiText(id, locale);
            ASSERT_NE(text, nullptr) << std::hex << id;
            EXPECT_NE(lower(text).find(lower(name)), std::string::npos)
                << std::hex << id << ": \"" << text << "\" lacks \"" << name << "\"";
        }
    }
}

// The help's cheats and pause topics send the player where those things are: the cheats to the game set-up (its
// title as the screen shows it), not the house rules; the pause menu has no speed to change. The house rules are
// chosen on the set-up screen too (named with its row's caption): in a game the pause menu only shows them.
TEST(UIStringTables, TheCheatsAndPauseTopicsSendThePlayerToTheRightScreens) {
    const Quorvane::Content::Rules::RulesPackDescription pack = Quorvane::Content::Rules::defaultRulesPack();
    // Topics in pairs: the cheats are pair 5, the pause options pair 6.
    const char* const speed[] = {"speed", "speed", "vitesse", "Tempo", "velocidad", "velocità", "速度", "속도", "速度"};
    for (size_t column = 0; column < std::size(kLocales); ++column) {
        const char* locale = kLocales[column];
        SCOPED_TRACE(locale);
        auto help = [&](int i) {
            const char* translated =
                column < 2 ? nullptr : Quorvane::Content::Rules::translateRulesText(pack.helpTexts[i], int(column) - 2);
            return std::string(translated ? translated : pack.helpTexts[i]);
        };
        const std::string cheatsText = help(9), pauseText = help(10);
        const std::string setup = Quorvane::Content::Strings::uiText(0xccc7e066, locale);
        const std::string houseRules = Quorvane::Content::Strings::uiText(0xcd018ff9, locale);
        EXPECT_NE(cheatsText.find(setup), std::string::npos) << cheatsText << " lacks " << setup;
        EXPECT_EQ(cheatsText.find(houseRules), std::string::npos) << cheatsText;
        EXPECT_EQ(pauseText.find(speed[column]), std::string::npos) << pauseText;
        const std::string houseRulesText = help(5);
        EXPECT_NE(houseRulesText.find(setup), std::string::npos) << houseRulesText << " lacks " << setup;
        EXPECT_NE(houseRulesText.find(houseRules), std::string::npos) << houseRulesText << " lacks " << houseRules;
    }
}

// With two or four starting properties each player buys his from the starting money, and only "All" deals them
// free: the rule's tip says so, the value's own word for all included, as the player otherwise sees his money
// start lower with nothing saying why.
TEST(UIStringTables, TheStartingPropertiesTipSaysWhoPaysForThem) {
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        const std::string tip = Quorvane::Content::Strings::uiText(0x241b2738, locale);
        const std::string all = Quorvane::Content::Strings::uiText(0xeaa0d868, locale);
        EXPECT_NE(tip.find(all), std::string::npos) << tip;
    }
}

// The chart's information button explains the chart: the totals it runs over and the tops its share scale takes (a
// quarter, or the next quarter up that holds the tallest bar).
TEST(UIStringTables, TheDiceChartsInformationExplainsTheChart) {
    for (const char* locale : kLocales) {
        SCOPED_TRACE(locale);
        const std::string text = Quorvane::Content::Strings::uiText(0xde46d7c7, locale);
        for (const char* fact : {"2", "12", "25", "50", "75", "100"})
            EXPECT_NE(text.find(fact), std::string::npos) << fact << ": " << text;
    }
}

// The turn timer's "i" text says how long a turn may take and when the warning comes, with the controller's own
// seconds, in every language.
TEST(UIStringTables, TheTurnTimersInfoNamesTheControllersSeconds) {
    const std::string total = std::to_string(int(GameController::kEndTurnSeconds)),
                      warning = std::to_string(int(GameController::kEndTurnWarningSeconds));
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        const char* text = Quorvane::Content::Strings::uiText(0xe3881717, locale);
        ASSERT_NE(text, nullptr) << locale;
        const std::string info = text;
        EXPECT_NE(info.find(total), std::string::npos) << locale << ": " << info;
        EXPECT_NE(info.find(warning), std::string::npos) << locale << ": " << info;
    }
}
