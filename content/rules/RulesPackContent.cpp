// The content tool's writer of the default rules pack: its listing, its pack file and its string tables.

#include "content/rules/RulesPackContent.h"

#include <string>
#include <utility>
#include <vector>

#include "content/ContentWriter.h"
#include "content/catalogue/DefaultCatalogue.h"
#include "content/rules/RulesPackGameTexts.h"
#include "content/rules/RulesPackTranslations.h"
#include "content/rules/RulesPackWriter.h"
#include "content/strings/StringPackWriter.h"

namespace Quorvane::Content::Rules {

namespace {

constexpr const char* kFolder = "Quorvane/content_full_zerirad/classic/rules";
constexpr const char* kLocales[9] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"};
constexpr int kColumn[9] = {-1, -1, 0, 1, 2, 3, 4, 5, 6};  // translation column per locale

// column: -1 English, else the translation column of the language.
std::vector<std::pair<uint32_t, std::string>> packStrings(const RulesPackDescription& pack, int column,
                                                          const std::string& locale, bool keepBreaks) {
    const RuleSetDescription& r = pack.ruleSet;
    std::vector<std::pair<uint32_t, std::string>> out;
    // The board's lettering breaks long names at their soft hyphens; the game's labels never show one.
    auto add = [&](uint32_t id, const std::string& english) {
        const char* text = column >= 0 ? translateRulesText(english, column, keepBreaks) : nullptr;
        out.emplace_back(id, text ? std::string(text) : english);
    };
    for (int g = 0; g < kNumGroups; ++g) add(r.groupNameIDs[g], r.groupNames[g]);
    for (const SquareDescription& sq : r.squares) {
        add(sq.nameID, sq.name);
        add(sq.cardNameID, sq.name);
    }
    // The house rules' amounts as the language writes money (the label draws the pack's sign for the "$").
    const int32_t* k = r.constants;
    const int32_t amounts[6] = {k[RuleConstFreeParkingFixed], k[RuleConstStartingMoneyChoice1],
                                k[RuleConstStartingMoney],    k[RuleConstStartingMoneyChoice3],
                                k[RuleConstGoMoney],          k[RuleConstGoMoneyChoice2]};
    for (int i = 0; i < 6; ++i) out.emplace_back(pack.houseRulesStringIDs[i], moneyText(moneyForm(locale), amounts[i]));
    for (int d = 0; d < kNumDecks; ++d) {
        add(r.deckNameIDs[d], r.deckNames[d]);
        add(r.deckNameAltIDs[d], r.deckNames[d] + " card");
        // A card's amounts as the language writes money, as every other text with an amount has them.
        for (const CardDescription& c : r.decks[d]) {
            const char* text = column >= 0 ? translateRulesText(c.text, column) : nullptr;
            out.emplace_back(c.textID, cardTextWithMoney(text ? std::string(text) : c.text, c, moneyForm(locale)));
        }
    }
    // The names of the set's tokens, which the screens show by the id each token pack ends with.
    for (const Catalogue::ClassicToken& t : Catalogue::classicTokens()) add(t.nameStringId, t.displayName);
    // The controller's dialogs, event log lines and fly-ins.
    for (const GameText& t : gameTexts()) out.emplace_back(t.id, t.text[column + 1]);
    return out;
}

// The pairs' texts as UTF-16, in one pack.
bool stringPack(const std::vector<std::pair<uint32_t, std::string>>& strings, std::vector<uint8_t>& out) {
    std::vector<std::pair<uint32_t, std::u16string>> texts;
    texts.reserve(strings.size());
    for (const auto& [id, text] : strings) texts.emplace_back(id, Strings::utf16FromUtf8(text));
    return Strings::writeStringPack(texts, out);
}

bool writeDefaultRulesPack(const Output& out) {
    RulesPackDescription pack = defaultRulesPack();
    std::string folder = kFolder;
    if (!out.WriteFile(folder + "/listing.bin", writeRulesListing(kDefaultRulesPackId))) return false;
    if (!out.WriteFile(folder + "/pack.bin", writeRulesPack(pack, kPackVersion))) return false;
    std::vector<ContentFile> tables;
    if (!defaultRulesStringTables(tables)) return false;
    for (const ContentFile& table : tables)
        if (!out.WriteFile(table.path, table.bytes)) return false;
    return true;
}

}  // namespace

std::vector<std::pair<uint32_t, std::string>> defaultRulesStrings(const std::string& locale, bool keepBreaks) {
    for (int l = 0; l < 9; ++l)
        if (locale == kLocales[l]) return packStrings(defaultRulesPack(), kColumn[l], kLocales[l], keepBreaks);
    return {};
}

bool defaultRulesStringTables(std::vector<ContentFile>& out) {
    if (!gameTextsConsistent()) return false;
    const RulesPackDescription pack = defaultRulesPack();
    const std::string folder = std::string(kFolder) + "/strings/";
    std::vector<ContentFile> tables;
    // Street names are proper names and stay as they are in every language.
    for (int l = 0; l < 9; ++l) {
        const std::string file = std::string("strings_") + kLocales[l] + ".dat";
        std::vector<uint8_t> table;
        if (!stringPack(packStrings(pack, kColumn[l], kLocales[l], false), table)) return false;
        tables.push_back({folder + file, table});
        tables.push_back({folder + "preload/" + file, table});
        std::vector<std::pair<uint32_t, std::string>> help;
        for (int i = 0; i < 18; ++i) {
            const char* text = kColumn[l] >= 0 ? translateRulesText(pack.helpTexts[i], kColumn[l]) : nullptr;
            help.emplace_back(pack.helpStringIDs[i], text ? std::string(text) : pack.helpTexts[i]);
            // The help page shows a topic's two texts one straight after the other (the about page puts a blank
            // line between its own): the first of a pair ends its line, so the sentences do not run together.
            if (i % 2 == 0 && i != 16) help.back().second += "\n";
        }
        std::vector<uint8_t> helpTable;
        if (!stringPack(help, helpTable)) return false;
        tables.push_back({folder + "help/" + file, helpTable});
    }
    out.swap(tables);
    return true;
}

QV_CONTENT_WRITER("rules", writeDefaultRulesPack);

}  // namespace Quorvane::Content::Rules
