// The content tool's writer of the default rules pack: its listing, its pack file and its string tables.

#include <string>
#include <utility>
#include <vector>

#include "content/ContentWriter.h"
#include "content/rules/RulesPackTranslations.h"
#include "content/rules/RulesPackWriter.h"
#include "io/codec/ByteCodec.h"

namespace Quorvane::Content::Rules {

namespace {

constexpr const char* kFolder = "Quorvane/content_full_zerirad/classic/rules";
constexpr const char* kLocales[9] = {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"};
constexpr int kColumn[9] = {-1, -1, 0, 1, 2, 3, 4, 5, 6};  // translation column per locale

std::u16string utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            n = 2;
        } else if ((c >> 4) == 14 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            n = 3;
        } else {
            cp = '?';
            n = 1;
        }
        out.push_back(static_cast<char16_t>(cp));
        i += n;
    }
    return out;
}

// A string pack in id mode: version 5, little-endian, 32-bit offsets.
std::vector<uint8_t> stringPack(const std::vector<std::pair<uint32_t, std::string>>& strings) {
    std::vector<std::u16string> texts;
    size_t units = 0;
    for (const auto& s : strings) {
        texts.push_back(utf16(s.second));
        units += texts.back().size() + 1;
    }
    std::vector<uint8_t> out;
    Qel::IO::ByteWriter w(out);
    w.u8(5);
    w.u8(1);
    w.u8(1);
    w.u8(1);
    w.u8(static_cast<uint8_t>(strings.size() >> 8));  // the count is big-endian in every pack
    w.u8(static_cast<uint8_t>(strings.size()));
    w.u32(static_cast<uint32_t>(units));
    for (const auto& s : strings) w.u32(s.first);
    uint32_t offset = static_cast<uint32_t>(out.size() + 4 * strings.size());
    for (const auto& t : texts) {
        w.u32(offset);
        offset += static_cast<uint32_t>(2 * (t.size() + 1));
    }
    for (const auto& t : texts) {
        for (char16_t c : t) w.u16(c);
        w.u16(0);
    }
    return out;
}

// column: -1 English, else the translation column of the language.
std::vector<std::pair<uint32_t, std::string>> packStrings(const RulesPackDescription& pack, int column) {
    const RuleSetDescription& r = pack.ruleSet;
    std::vector<std::pair<uint32_t, std::string>> out;
    auto add = [&](uint32_t id, const std::string& english) {
        const char* text = column >= 0 ? translateRulesText(english, column) : nullptr;
        out.emplace_back(id, text ? std::string(text) : english);
    };
    for (int g = 0; g < kNumGroups; ++g) add(r.groupNameIDs[g], r.groupNames[g]);
    for (const SquareDescription& sq : r.squares) {
        add(sq.nameID, sq.name);
        add(sq.cardNameID, sq.name);
    }
    for (int i = 0; i < 6; ++i) add(pack.houseRulesStringIDs[i], pack.houseRulesTexts[i]);
    for (int d = 0; d < kNumDecks; ++d) {
        add(r.deckNameIDs[d], r.deckNames[d]);
        add(r.deckNameAltIDs[d], r.deckNames[d] + " card");
        for (const CardDescription& c : r.decks[d]) add(c.textID, c.text);
    }
    return out;
}

bool writeDefaultRulesPack(const Output& out) {
    RulesPackDescription pack = defaultRulesPack();
    std::string folder = kFolder;
    if (!out.WriteFile(folder + "/listing.bin", writeRulesListing(kDefaultRulesPackId))) return false;
    if (!out.WriteFile(folder + "/pack.bin", writeRulesPack(pack, kPackVersion))) return false;
    // Street names are proper names and stay as they are in every language.
    for (int l = 0; l < 9; ++l) {
        std::vector<uint8_t> table = stringPack(packStrings(pack, kColumn[l]));
        if (!out.WriteFile(folder + "/strings/strings_" + kLocales[l] + ".dat", table)) return false;
        if (!out.WriteFile(folder + "/strings/preload/strings_" + kLocales[l] + ".dat", table)) return false;
        std::vector<std::pair<uint32_t, std::string>> help;
        for (int i = 0; i < 18; ++i) {
            const char* text = kColumn[l] >= 0 ? translateRulesText(pack.helpTexts[i], kColumn[l]) : nullptr;
            help.emplace_back(pack.helpStringIDs[i], text ? std::string(text) : pack.helpTexts[i]);
        }
        if (!out.WriteFile(folder + "/strings/help/strings_" + kLocales[l] + ".dat", stringPack(help))) return false;
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("rules", writeDefaultRulesPack);

}  // namespace Quorvane::Content::Rules
