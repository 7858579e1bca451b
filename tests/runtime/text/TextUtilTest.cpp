/*
 * Checks the text helpers for natural ordering, wildcard matching, splitting into lines, fields
 * and tokens, hex conversion and substring search. Most tests walk a table whose expected
 * positions are offsets from the start of the text, which the loop turns into pointer differences.
 * The matcher and the search are also run on seeded random input against independent answers: a
 * plain recursive matcher, fnmatch and memmem. The splitting tests show the calling pattern too,
 * where the position handed back by one call is the start of the next.
 */
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/stdc/TextUtil.h"

using namespace Qel::StdC;

namespace {

// Reduces a result to -1, 0 or 1, since the table fixes only the order; exact differences are
// checked after the loop.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(TextUtil, NaturalCompare) {
    // Runs of digits compare by value, so "file9" sorts before "file10" although '9' is above '1',
    // and "a01" equals "a1". The run 99999999999 exceeds 32 bits and must still sort below
    // 100000000000. Outside digit runs, bytes compare as unsigned, which puts 0xE9 after 'a'.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"file9", "file10", -1},
        {"a01", "a1", 0},
        {"abc", "abc1", -1},
        {"x5y", "x5z", -1},
        {"file", "file2", -1},
        {"2", "10", -1},
        {"a10b", "a10c", -1},
        {"a01b", "a1c", -1},  // goes on after equal runs
        {"same", "same", 0},
        {"a99999999999", "a100000000000", -1},
        {"v1.10", "v1.9", 1},
        {"x\xE9", "xa", 1},
        {"", "", 0},
        {"0", "", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(StrcmpAlnum(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, and equal texts must stay equal.
        EXPECT_EQ(Sign(StrcmpAlnum(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
        std::u16string a16(c.a, c.a + std::strlen(c.a)), b16(c.b, c.b + std::strlen(c.b));
        // Building the 16-bit text from signed chars turns 0xE9 into 0xFFE9; cutting back to the
        // low byte gives both widths the same units.
        for (auto& u : a16) u = static_cast<uint8_t>(u);
        for (auto& u : b16) u = static_cast<uint8_t>(u);
        EXPECT_EQ(Sign(StrcmpAlnum(a16.c_str(), b16.c_str())), c.sign) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(StrcmpAlnum("file9", "file12"), -3);  // the difference of the values
    EXPECT_EQ(StricmpAlnum("FILE9", "file10"), -1 * 1 * 1);
    EXPECT_EQ(StricmpAlnum("Abc", "aBC"), 0);
    EXPECT_NE(StrcmpAlnum("Abc", "aBC"), 0);
    // The units are folded before they are subtracted, so 'Y' against 'z' gives 'y' - 'z' = -1.
    EXPECT_EQ(StricmpAlnum(u"X5Y", u"x5z"), 'y' - 'z');
}

// The matching rules written as plain recursion: a reference for the loop that implements them.
bool MatchReference(const char* t, const char* p) {
    // A final lone star is accepted before the end of the text is looked at, so "*" matches "".
    // With "**" the first star is not the last unit, and the next line then rejects the empty
    // text.
    if (p[0] == '*' && p[1] == 0) return true;
    if (!*t) return !*p;
    // A star either stands for nothing, and the pattern moves on, or takes one unit and stays. For
    // "b" against "**" the first choice leaves "b" against "*", which matches; the two branches at
    // each star are what makes this exponential.
    if (*p == '*') return MatchReference(t, p + 1) || MatchReference(t + 1, p);
    if (*p && (*p == '?' || *p == *t)) return MatchReference(t + 1, p + 1);
    return false;
}

TEST(TextUtil, MatchPatternRules) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"abc", "*", true},  {"", "*", true},      {"", "**", false},    {"abc", "a?c", true},   {"abc", "ab", false},
        {"ab", "ab*", true}, {"a", "a**", false},  {"ab", "a**", true},  {"", "", true},         {"a", "", false},
        {"abc", "*c", true}, {"abc", "*b", false}, {"a*c", "a*c", true}, {"abxd", "*b?d", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchPattern(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
        // The same table checks the reference itself, so its rules are pinned down by hand-written
        // cases and not only by agreement with the loop.
        EXPECT_EQ(MatchReference(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
    }
    // The first unit does not fit in 16 bits; '?' must take it as one whole unit.
    const unsigned int t32[] = {0x1F600, 'x', 0}, p32[] = {'?', 'x', 0};
    EXPECT_TRUE(MatchPattern(t32, p32));
    // Many stars against a long text finish at once (the plain recursion takes exponential time here).
    const std::string text(5000, 'a');
    // Each starred 'a' finds a place but the final 'b' never does, so a matcher that retries every
    // earlier star would go through a huge number of splits.
    EXPECT_FALSE(MatchPattern(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(MatchPattern(text.c_str(), "*a*a*a*a*a*a*a*a*a*a"));
}

// Against the reference recursion on every kind of pattern, and against the C library's fnmatch where the two
// rule sets agree: no '[' or '\\', and no "**" (the only place they differ: "**" needs text left to match).
TEST(TextUtil, MatchPatternAgainstReferences) {
    std::mt19937 rng(11);
    // Repeated letters weight the draw: five of the seven pattern characters are wildcards. '*'
    // and '?' also occur in the texts, where they are ordinary characters.
    const char textAlphabet[] = "ab*?", patAlphabet[] = "ab*??**";
    for (int iter = 0; iter < 100000; ++iter) {
        std::string t(rng() % 7, 'a'), p(rng() % 6, 'a');
        // The divisors 4 and 7 are the alphabet lengths without their terminators, so no zero gets
        // into a string.
        for (char& c : t) c = textAlphabet[rng() % 4];
        for (char& c : p) c = patAlphabet[rng() % 7];
        const bool mine = MatchPattern(t.c_str(), p.c_str());
        ASSERT_EQ(mine, MatchReference(t.c_str(), p.c_str())) << t << " ~ " << p;
        if (p.find("**") == std::string::npos) {
            // fnmatch takes the pattern first and returns 0 for a match, hence the swapped
            // arguments and the comparison.
            ASSERT_EQ(mine, fnmatch(p.c_str(), t.c_str(), 0) == 0) << t << " ~ " << p;
        }
    }
}

TEST(TextUtil, WildcardMatchFoldsAToZ) {
    // The last argument asks for exact case; false folds letters before comparing.
    EXPECT_FALSE(WildcardMatch("README.TXT", "*.txt", true));
    EXPECT_TRUE(WildcardMatch("README.TXT", "*.txt", false));
    EXPECT_FALSE(WildcardMatch("\xC9T\xC9", "\xE9t\xE9", false));  // only A-Z fold
    EXPECT_TRUE(WildcardMatch(u"Caf\u00E9.Txt", u"c*.TXT", false));
    std::string longText(400, 'X');
    longText += ".DAT";
    // The 40 question marks take the first 40 of the 400 'X', the star takes the next 359, and
    // "x.dat" must meet the last 'X' and ".DAT". The same pattern fails below once case counts.
    std::string longPattern(40, '?');
    longPattern += "*x.dat";
    EXPECT_TRUE(WildcardMatch(longText.c_str(), "*x.dat", false));
    EXPECT_TRUE(WildcardMatch(longText.c_str(), longPattern.c_str(), false));
    EXPECT_FALSE(WildcardMatch(longText.c_str(), longPattern.c_str(), true));
}

TEST(TextUtil, GetTextLine) {
    // A CR and an LF in either order make one break, but two equal ones make two: "ab\n\ncd" gives
    // 3 as the next start, leaving an empty line to read. Without a break, both results are the
    // end of the text.
    struct Case {
        const char* text;
        size_t lineEnd;
        size_t next;
    } cases[] = {
        {"ab\r\ncd", 2, 4}, {"ab\n\ncd", 2, 3}, {"ab\n\rcd", 2, 4}, {"ab\r\rcd", 2, 3},
        {"ab", 2, 2},       {"\n", 0, 1},       {"ab\r", 2, 3},
    };
    for (const Case& c : cases) {
        const char* end = c.text + std::strlen(c.text);
        const char* next = nullptr;
        EXPECT_EQ(GetTextLine(c.text, end, &next) - c.text, static_cast<ptrdiff_t>(c.lineEnd)) << c.text;
        EXPECT_EQ(next - c.text, static_cast<ptrdiff_t>(c.next)) << c.text;
        // The next-line result is optional, and leaving it out must not change the line end.
        EXPECT_EQ(GetTextLine(c.text, end, nullptr) - c.text, static_cast<ptrdiff_t>(c.lineEnd));
    }
    // A CR LF split by the end of the text stays one break; the unit past the end is never read.
    const char crlf[] = "a\r\n";
    const char* next = nullptr;
    GetTextLine(crlf, crlf + 2, &next);
    EXPECT_EQ(next, crlf + 2);
    // An empty range gives its end for both results, so a caller looping over lines must test for
    // the end itself.
    EXPECT_EQ(GetTextLine(crlf + 3, crlf + 3, &next), crlf + 3);
    EXPECT_EQ(next, crlf + 3);
    const char16_t w[] = u"x\r\ny";
    const char16_t* n16 = nullptr;
    EXPECT_EQ(GetTextLine(w, w + 4, &n16), w + 1);
    EXPECT_EQ(n16, w + 3);
}

TEST(TextUtil, ParseDelimitedText) {
    // The new position stops on the delimiter, not behind it: "  a , b" gives 4, the index of the
    // comma, so the second case goes on from 5. Quotes shield delimiters and are left out of the
    // field, but a doubled quote inside stays as two characters. A lone quote is a field of its
    // own.
    struct Case {
        const char* text;
        size_t from;
        char delimiter;
        bool found;
        const char* field;
        size_t newText;
    } cases[] = {
        {"  a , b", 0, ',', true, "a", 4},
        {"  a , b", 5, ',', true, "b", 7},
        {"\"x,y\",z", 0, ',', true, "x,y", 5},
        {"\"", 0, ',', true, "\"", 1},
        {"   ", 0, ',', false, nullptr, 3},
        {"a\tb c", 0, ' ', true, "a", 1},  // a blank delimiter also takes tabs
        {"b  ", 0, ',', true, "b  ", 3},   // a field ended by the text keeps its blanks
        {"\"a\"\"b\",c", 0, ',', true, "a\"\"b", 6},
        {"x,", 0, ',', true, "x", 1},
    };
    for (const Case& c : cases) {
        const char* end = c.text + std::strlen(c.text);
        const char *ts = nullptr, *te = nullptr, *nt = nullptr;
        EXPECT_EQ(ParseDelimitedText(c.text + c.from, end, c.delimiter, &ts, &te, &nt), c.found) << c.text;
        // Checked for failures too: a text of blanks yields no field but still moves the position
        // to its end.
        EXPECT_EQ(nt - c.text, static_cast<ptrdiff_t>(c.newText)) << c.text;
        if (c.found) {
            EXPECT_EQ(std::string(ts, te), c.field) << c.text;
        }
    }
    const char16_t w[] = u" \"p q\" , r";
    const char16_t *ts = nullptr, *te = nullptr;
    // The text has 10 units. The blank inside the quotes belongs to the field, those around it do
    // not, and the last output may be null.
    EXPECT_TRUE(ParseDelimitedText(w, w + 10, u',', &ts, &te, nullptr));
    EXPECT_EQ(std::u16string(ts, te), u"p q");
}

TEST(TextUtil, HexText) {
    const uint8_t bytes[] = {0x0A, 0xFF};
    // Two bytes need four digits and a terminator, hence five units.
    char t8[5];
    ConvertBinaryDataToASCIIArray(bytes, 2, t8);
    EXPECT_STREQ(t8, "0AFF");
    char16_t t16[5];
    ConvertBinaryDataToASCIIArray(bytes, 2, t16);
    EXPECT_EQ(std::u16string(t16), u"0AFF");
    char empty[1] = {'#'};
    // With no bytes to convert, the terminator is still written, so the output needs room for at
    // least one unit.
    ConvertBinaryDataToASCIIArray(bytes, 0, empty);
    EXPECT_EQ(empty[0], 0);

    // A bad digit counts as 0 and the rest is still converted, with false as the result: "G1"
    // gives 0x01 and "1g" gives 0x10. The output may therefore have changed even on failure.
    struct Case {
        const char* text;
        uint32_t count;
        bool ok;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"0aFF", 4, true, {0x0A, 0xFF}},
        {"G1", 2, false, {0x01}},
        {"1g", 2, false, {0x10}},
        {"abc", 3, false, {0xAB, 0xEE}},  // odd count: the last digit is not used
        {"", 0, true, {}},
    };
    for (const Case& c : cases) {
        // 0xEE marks bytes that were not written; the odd-count case lists it to show that only
        // count / 2 bytes are stored.
        std::vector<uint8_t> out(2, 0xEE);
        EXPECT_EQ(ConvertASCIIArrayToBinaryData(c.text, c.count, out.data()), c.ok) << c.text;
        // Shrinks the output to the bytes the case lists, so any others are not compared.
        out.resize(c.bytes.size());
        EXPECT_EQ(out, c.bytes) << c.text;
    }
    const unsigned int w[] = {'7', 'f', 0};
    uint8_t b = 0;
    EXPECT_TRUE(ConvertASCIIArrayToBinaryData(w, 2, &b));
    EXPECT_EQ(b, 0x7F);
}

TEST(TextUtil, SplitTokenDelimited) {
    // One delimiter is consumed with the token, so "a,b" advances by 2 and ",b" gives an empty
    // token with success. A small capacity cuts the token but not the advance: "abc,d" with
    // capacity 2 stores "a" and still moves 4 units. The text ends at the length or at a
    // terminator, whichever comes first.
    struct Case {
        const char* text;
        uint32_t length;
        uint32_t capacity;
        bool ok;
        const char* token;
        size_t advanced;
    } cases[] = {
        {"a,b", 3, 8, true, "a", 2},   {",b", 2, 8, true, "", 1},       {"abc,d", 5, 2, true, "a", 4},
        {"abc", 3, 8, true, "abc", 3}, {"abcdef", 2, 8, true, "ab", 2}, {"", 5, 8, false, "", 0},
        {"ab", 0, 8, false, "", 0},
    };
    for (const Case& c : cases) {
        char token[8] = "#######";
        const char* p = c.text;
        EXPECT_EQ(SplitTokenDelimited(c.text, c.length, ',', token, c.capacity, &p), c.ok) << c.text;
        // On failure the token must be an empty string rather than the '#' fill.
        EXPECT_STREQ(token, c.token) << c.text;
        EXPECT_EQ(p - c.text, static_cast<ptrdiff_t>(c.advanced)) << c.text;
    }
    EXPECT_FALSE(SplitTokenDelimited(static_cast<const char*>(nullptr), 4, ',', nullptr, 0, nullptr));
    // The font directory list: 16-bit text, taken token by token.
    const char16_t* dirs = u"/a/fonts,/b,,/c";
    std::vector<std::u16string> got;
    char16_t tok[512];
    while (SplitTokenDelimited(dirs, 0xFFFFFFFF, u',', tok, 512, &dirs)) got.push_back(tok);
    EXPECT_EQ(got, (std::vector<std::u16string>{u"/a/fonts", u"/b", u"", u"/c"}));
}

TEST(TextUtil, SplitTokenSeparated) {
    const char* text = "  ab   cd";
    const char* p = text;
    char token[32];
    EXPECT_TRUE(SplitTokenSeparated(p, 9, ' ', token, 32, &p));
    EXPECT_STREQ(token, "ab");
    // Leading separators are skipped, and so is the whole run after the token: "ab" ends at 4 and
    // the next start is 7, on the 'c'. The next call therefore passes 9 - 7 = 2 as the remaining
    // length.
    EXPECT_EQ(p, text + 7);
    EXPECT_TRUE(SplitTokenSeparated(p, 2, ' ', token, 32, &p));
    EXPECT_STREQ(token, "cd");
    EXPECT_EQ(p, text + 9);
    EXPECT_FALSE(SplitTokenSeparated(p, 0, ' ', token, 32, &p));
    const char* blanks = "   ";
    // Separators alone make no token, unlike the delimited form, where an empty token counts.
    EXPECT_FALSE(SplitTokenSeparated(blanks, 3, ' ', token, 32, nullptr));
    EXPECT_STREQ(token, "");
    EXPECT_FALSE(SplitTokenSeparated(static_cast<const char*>(nullptr), 3, ' ', token, 32, nullptr));

    // An effect script line: up to six words of at most 31 characters.
    const std::string line = "move  " + std::string(40, 'x') + " 1 2 3 4 5 6";
    const char* q = line.c_str();
    // The loop tests the size first, so no seventh word is taken and q stays on "5 6". The word of
    // 40 letters is cut to 31 plus its terminator, and its remaining letters are skipped rather
    // than returned as another word.
    std::vector<std::string> words;
    while (words.size() < 6 && SplitTokenSeparated(q, 0xFFFFFFFF, ' ', token, 32, &q)) words.push_back(token);
    EXPECT_EQ(words, (std::vector<std::string>{"move", std::string(31, 'x'), "1", "2", "3", "4"}));
    EXPECT_STREQ(q, "5 6");
}

TEST(TextUtil, BoyerMooreAgainstMemmem) {
    // The caller supplies the work tables; the search is told the size of the last one, which has
    // one entry for each byte value.
    std::vector<int32_t> gs(64), suff(64), bad(256);
    auto search = [&](const std::string& pat, const std::string& text) {
        return BoyerMooreSearch(pat.data(), static_cast<int32_t>(pat.size()), text.data(),
                                static_cast<int32_t>(text.size()), gs.data(), suff.data(), bad.data(), 256);
    };
    EXPECT_EQ(search("abc", "xxabcabc"), 2);
    EXPECT_EQ(search("a", "a"), 0);
    // Bytes above 0x7F must act as unsigned values here; the match starts at the second 0xE9.
    EXPECT_EQ(search("\xE9\xFF", "ab\xE9\xE9\xFF"), 3);
    EXPECT_EQ(search("abcd", "abc"), -1);
    EXPECT_EQ(search("zz", "abc"), -1);
    // An empty pattern gives -1, where memmem would report a match at the start, so the random
    // patterns below have at least one byte. A table of 128 entries is refused in the same way.
    EXPECT_EQ(BoyerMooreSearch("a", 0, "a", 1, gs.data(), suff.data(), bad.data(), 256), -1);
    EXPECT_EQ(BoyerMooreSearch("a", 1, "a", 1, gs.data(), suff.data(), bad.data(), 128), -1);

    std::mt19937 rng(5);
    const char alphabet[] = "ab\x80\xFF";
    for (int iter = 0; iter < 30000; ++iter) {
        std::string text(rng() % 40, 'a'), pat(1 + rng() % 6, 'a');
        // Between two and four letters are in use: with only 'a' and 'b' partial matches are
        // frequent, and the larger sets bring in the high bytes.
        const size_t k = 2 + rng() % 3;
        for (char& c : text) c = alphabet[rng() % k];
        for (char& c : pat) c = alphabet[rng() % k];
        const void* hit = memmem(text.data(), text.size(), pat.data(), pat.size());
        // memmem finds the first occurrence, so the search must return the lowest matching offset
        // and not just any match.
        const int32_t want = hit ? static_cast<int32_t>(static_cast<const char*>(hit) - text.data()) : -1;
        ASSERT_EQ(search(pat, text), want) << testing::PrintToString(pat) << " in " << testing::PrintToString(text);
    }
}

}  // namespace
