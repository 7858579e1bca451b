// The board picture's lettering of the square names, measured in the pack's own faces: every name of every
// language fits its box without being cut, and none is set so small that the board's overview cannot read it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/models/BoardContent.h"
#include "content/models/BoardLettering.h"
#include "content/rules/RulesPackContent.h"
#include "runtime/stdc/EncodingConvert.h"

namespace {

using namespace Quorvane::Content::Models;

std::vector<uint8_t> readFont(const char* file) {
    const char* dir = std::getenv("QV_BINARY_DIR");
    std::ifstream in(std::string(dir ? dir : QV_TEST_BINARY_DIR) + "/app/native/Fonts/" + file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// For the failure messages: the runtime's conversion, measured first.
std::string Narrow(const std::u16string& text) {
    const int32_t n = Qel::StdC::Strlcpy(static_cast<char*>(nullptr), text.c_str(), 0);
    if (n <= 0) return {};
    std::string out(size_t(n) + 1, '\0');
    Qel::StdC::Strlcpy(out.data(), text.c_str(), uint32_t(out.size()));
    out.resize(size_t(n));
    return out;
}

// German names are single compounds ("Steinbruchhügel"): set whole they came out tiny, or at the smallest size
// still wider than the square and cut at both ends ("inkommensteue"), where French names wrap at their spaces.
TEST(BoardLettering, EverySquareNameFitsItsBoxAtAReadableSize) {
    LetterFace names, cjk;
    ASSERT_TRUE(names.Open(readFont("QuorvaneSansMedium.ttf"), "names"));
    ASSERT_TRUE(cjk.Open(readFont("QuorvaneCJK.ttf"), "cjk"));
    // The board's overview shows a picture pixel at about two thirds of a window pixel: at 9, the smallest size,
    // a name's small letters are 3 pixels high. The CJK characters, each a syllable or a word, read smaller.
    constexpr float kReadable = 11, kReadableCjk = 10;
    int lettered = 0;
    for (const char* locale : {"enUS", "enUK", "frFR", "deDE", "esES", "itIT", "jaJP", "koKR", "zhCN"}) {
        SCOPED_TRACE(locale);
        const std::vector<BoardSquareName> squares = BoardSquareNames(locale);
        ASSERT_EQ(squares.size(), 40u);
        for (int s = 0; s < 40; ++s) {
            if (s % 10 == 0) continue;  // corners have their own diagonal boxes
            const BoardSquareName& q = squares[size_t(s)];
            LetterFace& face = names.Covers(q.name) ? names : cjk;
            const TextBox box = SideSquareNameBox(s, q.priced);
            const TextPlan plan = PlanText(face, q.name, box);
            std::string shown;
            for (const std::u16string& line : plan.lines) {
                shown += (shown.empty() ? "" : " / ") + Narrow(line);
                EXPECT_LE(face.Width(line, plan.size), box.width) << "square " << s << ": " << Narrow(line);
                EXPECT_EQ(line.find(kSoftHyphen), std::u16string::npos) << "square " << s;
            }
            EXPECT_LE(int(plan.lines.size()), box.maxLines) << "square " << s;
            // Every word is there: a name that fits no other way is not cut short by its lines.
            std::u16string whole;
            for (char16_t c : q.name)
                if (c != kSoftHyphen && c != u' ') whole += c;
            std::u16string drawn;
            for (size_t k = 0; k < plan.lines.size(); ++k)
                for (size_t i = 0; i < plan.lines[k].size(); ++i) {
                    const char16_t c = plan.lines[k][i];
                    const bool added = c == u'-' && i + 1 == plan.lines[k].size() && k + 1 < plan.lines.size() &&
                                       whole.size() > drawn.size() && whole[drawn.size()] != u'-';
                    if (c != u' ' && !added) drawn += c;
                }
            EXPECT_EQ(Narrow(drawn), Narrow(whole)) << "square " << s;
            EXPECT_GE(plan.size, &face == &cjk ? kReadableCjk : kReadable) << "square " << s << ": " << shown;
            ++lettered;
        }
    }
    EXPECT_EQ(lettered, 9 * 36);
}

// The soft hyphens are the lettering's alone: the string tables the game's labels show have none.
TEST(BoardLettering, TheStringTablesCarryNoSoftHyphen) {
    int marked = 0;
    for (const char* locale : {"enUS", "frFR", "deDE", "esES", "itIT"}) {
        for (const BoardSquareName& q : BoardSquareNames(locale))
            marked += q.name.find(kSoftHyphen) != std::u16string::npos;
        for (const auto& [id, text] : Quorvane::Content::Rules::defaultRulesStrings(locale))
            EXPECT_EQ(text.find("\xC2\xAD"), std::string::npos) << locale << " " << std::hex << id << ": " << text;
    }
    EXPECT_GT(marked, 20);
}

// A soft hyphen breaks a word only where a line needs it, and the line that breaks there ends in a hyphen.
TEST(BoardLettering, ASoftHyphenBreaksOnlyWhereTheLineNeedsIt) {
    LetterFace face;
    ASSERT_TRUE(face.Open(readFont("QuorvaneSansMedium.ttf"), "names"));
    const std::u16string word = u"Stein\u00ADbruch\u00ADh\u00FCgel";
    const float whole = face.Width(u"Steinbruchh\u00FCgel", 16);
    EXPECT_EQ(WrapText(face, word, 16, whole + 1), std::vector<std::u16string>{u"Steinbruchh\u00FCgel"});
    EXPECT_EQ(WrapText(face, word, 16, face.Width(u"Steinbruch-", 16) + 1),
              (std::vector<std::u16string>{u"Steinbruch-", u"h\u00FCgel"}));
    EXPECT_EQ(WrapText(face, word, 16, 1, true, false), std::vector<std::u16string>{u"Steinbruchh\u00FCgel"});
}

}  // namespace
