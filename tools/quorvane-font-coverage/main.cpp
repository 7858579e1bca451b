// quorvane-font-coverage: checks that the content pack's fonts draw every text of its string tables. Texts of
// the Japanese, Korean and Chinese tables are drawn with Quorvane CJK, all others with Quorvane Sans; both must
// also have the replacement (U+005F), password (U+25CF) and ellipsis (U+2026) characters, and every currency sign of
// the pack's rules packs (rules/pack.bin), which the labels draw for the "$" of an amount. Control characters
// are not drawn and are not checked. Prints one line per table and per missing character, then "missing N";
// exits 1 when anything is missing.
//   quorvane-font-coverage PACK_FOLDER

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "text/FontServer.h"
#include "text/Text.h"
#include "tools/common/ProgramName.h"
#include "tools/common/StandardErrorLog.h"

using namespace Qel::Text;
namespace fs = std::filesystem;

namespace {

// The ids of a pack in id mode, read from its header; empty for a pack in index mode.
std::vector<uint32_t> PackIds(const std::vector<unsigned char>& pack) {
    std::vector<uint32_t> ids;
    if (pack.size() < 2) return ids;
    const unsigned version = pack[0];
    const bool little = pack[1] != 0;
    size_t pos = 2;
    if (version >= 3) ++pos;
    bool idMode = false;
    if (version >= 4) idMode = pos < pack.size() && pack[pos++] != 0;
    if (!idMode || pos + 2 > pack.size()) return ids;
    const unsigned count = unsigned(pack[pos] << 8 | pack[pos + 1]);
    pos += 2;
    if (version >= 5) pos += 4;
    for (unsigned i = 0; i < count && pos + 4 <= pack.size(); ++i, pos += 4) {
        const unsigned char* p = pack.data() + pos;
        ids.push_back(little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                             : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24);
    }
    return ids;
}

Font* FamilyFont(FontServer& server, const char16_t* family) {
    TextStyle style;
    CopyFamilyName(style.mFamilyNames[0], family);
    Font* font = server.GetFont(&style, nullptr, 0, 0xFFFF, -1, false);
    FontDescription d;
    if (font && (!font->GetFontDescription(d) || !FamilyNameEqual(d.mFamily, family))) {
        font->Release();
        return nullptr;
    }
    return font;
}

// The characters of the text the font has no glyph for.
std::set<char16_t> Missing(Font* font, const std::u16string& text) {
    std::set<char16_t> missing;
    for (char16_t c : text) {
        if (c < 0x20 || c == 0x7F) continue;
        GlyphId id = kGlyphIdInvalid;
        font->GetGlyphIds(&c, 1, &id, false, sizeof(GlyphId), true);
        if (id == kGlyphIdInvalid) missing.insert(c);
    }
    return missing;
}

// The signs of a rules pack's currency block: after the version (u16), the content id (u32), three flags and,
// from version 3, the pack's name (i16 length and bytes), nine u16 little-endian, one per language.
std::u16string CurrencySigns(const std::vector<unsigned char>& pack) {
    std::u16string signs;
    size_t pos = 9;
    if (pack.size() < pos) return signs;
    if ((pack[0] | pack[1] << 8) > 2) {
        if (pos + 2 > pack.size()) return signs;
        pos += 2 + size_t(int16_t(pack[pos] | pack[pos + 1] << 8));
    }
    for (int i = 0; i < 9 && pos + 2 <= pack.size(); ++i, pos += 2)
        if (const char16_t c = char16_t(pack[pos] | pack[pos + 1] << 8)) signs += c;
    return signs;
}

std::vector<unsigned char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    const char* const program = Quorvane::Tools::ProgramName(argv[0]);
    tools::SendLogToStandardError();
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::printf(
            "usage: %s PACK_FOLDER\nChecks every text of the pack's string tables against the face its language "
            "uses and prints the count of missing characters.\n",
            program);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "quorvane-font-coverage: one argument, the pack folder, is needed\nusage: %s PACK_FOLDER\n",
                     program);
        return 2;
    }
    const fs::path pack = argv[1];
    Init();
    FontServer server(nullptr);
    server.Init();
    const std::string fonts = (pack / "Fonts").string();
    const std::u16string fonts16(fonts.begin(), fonts.end());
    if (server.AddDirectory(fonts16.c_str()) == 0) {
        std::fprintf(stderr, "%s: no faces in %s\n", program, fonts.c_str());
        return 2;
    }
    Font* sans = FamilyFont(server, u"Quorvane Sans");
    Font* cjk = FamilyFont(server, u"Quorvane CJK");
    if (!sans || !cjk) {
        std::fprintf(stderr, "%s: the pack lacks Quorvane Sans or Quorvane CJK\n", program);
        return 2;
    }

    unsigned long missing = 0;
    auto report = [&](const std::string& where, Font* font, const std::u16string& text) {
        for (char16_t c : Missing(font, text)) {
            std::printf("missing U+%04X in %s\n", unsigned(c), where.c_str());
            ++missing;
        }
    };
    const std::u16string special = u"\u005F\u25CF\u2026";
    report("Quorvane Sans", sans, special);
    report("Quorvane CJK", cjk, special);

    std::vector<fs::path> tables;
    std::vector<fs::path> rules;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(pack, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && name.rfind("strings_", 0) == 0 && it->path().extension() == ".dat")
            tables.push_back(it->path());
        if (it->is_regular_file() && name == "pack.bin" && it->path().parent_path().filename() == "rules")
            rules.push_back(it->path());
    }
    std::sort(tables.begin(), tables.end());
    std::sort(rules.begin(), rules.end());
    for (const fs::path& path : rules) {
        const std::u16string signs = CurrencySigns(ReadAll(path));
        const std::string where = fs::relative(path, pack).string() + " currency";
        report(where + " (Quorvane Sans)", sans, signs);
        report(where + " (Quorvane CJK)", cjk, signs);
        std::printf("%s: %zu signs\n", where.c_str(), signs.size());
    }
    unsigned long texts = 0;
    for (const fs::path& path : tables) {
        const std::vector<unsigned char> bytes = ReadAll(path);
        pellix::PxDictionary table;
        if (table.init(bytes.data(), bytes.size()) == pellix::PxDictionary::kPackRefused) {
            std::printf("unreadable %s\n", path.string().c_str());
            ++missing;
            continue;
        }
        const std::string name = path.filename().string();
        const bool east = name.find("jaJP") != std::string::npos || name.find("koKR") != std::string::npos ||
                          name.find("zhCN") != std::string::npos || name.find("zhTW") != std::string::npos;
        Font* font = east ? cjk : sans;
        std::vector<uint32_t> ids = PackIds(bytes);
        if (ids.empty())
            for (uint32_t i = 0; i < table.getNumStrings(); ++i) ids.push_back(i);
        const std::string where = fs::relative(path, pack).string();
        for (uint32_t id : ids)
            if (const char16_t* text = table.getString(id)) {
                report(where, font, text);
                ++texts;
            }
        std::printf("%s: %zu texts, %s\n", where.c_str(), ids.size(), east ? "Quorvane CJK" : "Quorvane Sans");
    }
    std::printf("tables %zu, texts %lu, missing %lu\n", tables.size(), texts, missing);
    sans->Release();
    cjk->Release();
    server.Shutdown();
    Shutdown();
    return missing ? 1 : 0;
}
