#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/stdc/EncodingConvert.h"

using namespace Qel::StdC;

namespace {

using U16 = std::vector<char16_t>;
using U32 = std::vector<unsigned int>;

// Destination buffers are pre-filled so that a test sees exactly which units were written.
constexpr char16_t kFill16 = 0x2323;
constexpr unsigned int kFill32 = 0x23232323;

// Units of a result up to and including its terminator (or the whole buffer when there is none).
template <typename T>
std::vector<T> UpToTerminator(const std::vector<T>& buf) {
    std::vector<T> out;
    for (T u : buf) {
        out.push_back(u);
        if (!u) break;
    }
    return out;
}

TEST(Utf8To16, CapacityRuleAndSizing) {
    const char e[] = "\xC3\xA9";
    U16 d(4, kFill16);
    EXPECT_EQ(Strlcpy(d.data(), e, 2), 1);
    EXPECT_EQ(UpToTerminator(d), (U16{0xE9, 0}));
    d.assign(4, kFill16);
    EXPECT_EQ(Strlcpy(d.data(), e, 1), 1);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], kFill16);
    EXPECT_EQ(Strlcpy(static_cast<char16_t*>(nullptr), e, 0), 1);

    // A surrogate pair is written whole or not at all.
    const char smile[] =
        "a\xF0\x9F\x98\x80"
        "b";
    for (uint32_t cap : {1u, 2u, 3u, 4u, 5u}) {
        d.assign(6, kFill16);
        EXPECT_EQ(Strlcpy(d.data(), smile, cap), 4) << cap;
        const U16 want[] = {{0}, {'a', 0}, {'a', 0}, {'a', 0xD83D, 0xDE00, 0}, {'a', 0xD83D, 0xDE00, 'b', 0}};
        EXPECT_EQ(UpToTerminator(d), want[cap - 1]) << cap;
    }
}

// Long texts take the fast path for UTF-8 to UTF-16: every capacity and every source limit must give what the
// general rules give (compared with the 32-bit conversion, which has no fast path).
TEST(Utf8To16, LongTextsAtEveryCapacityAndLimit) {
    std::string text;
    for (int i = 0; i < 6; ++i) {
        text += "plain ascii text, long enough for whole blocks ";
        text += "\xC3\xA9\xCE\xB8\xE6\x9D\xB1\xF0\x9F\x98\x80\xE4\xBA\xAC\xC3\xA9\xF0\x9F\x8E\xB2\xD0\x96";
        text += i == 3 ? "\xE0\x80\x80\xED\xA0\x80" : "";  // sequences that become U+FFFD
    }
    const std::string broken = text + "\xC3(";
    {
        U16 scratch(broken.size() + 1);
        EXPECT_EQ(Strlcpy(scratch.data(), broken.c_str(), static_cast<uint32_t>(scratch.size())), -1);
    }
    {
        const std::string& t = text;
        U16 full(t.size() + 1);
        const int32_t need = Strlcpy(full.data(), t.c_str(), static_cast<uint32_t>(full.size()));
        ASSERT_GT(need, 100);
        full.resize(static_cast<size_t>(need));
        for (uint32_t cap = 0; cap <= full.size() + 2; ++cap) {
            U16 buf(cap + 8, kFill16);
            ASSERT_EQ(Strlcpy(buf.data(), t.c_str(), cap), need) << cap;
            for (uint32_t g = cap; g < cap + 8; ++g) ASSERT_EQ(buf[g], kFill16) << "cap " << cap << " wrote at " << g;
            if (!cap) continue;
            size_t w = 0;
            while (buf[w]) ++w;
            ASSERT_LT(w, cap);
            ASSERT_TRUE(std::equal(buf.begin(), buf.begin() + w, full.begin())) << cap;
            if (w < full.size()) {
                ASSERT_FALSE(full[w] >= 0xDC00 && full[w] <= 0xDFFF) << cap;  // never between the halves of a pair
                const size_t next = (full[w] >= 0xD800 && full[w] <= 0xDBFF) ? 2 : 1;
                ASSERT_GE(w + next, cap) << cap;
            }
        }
    }
    for (const std::string& t : {text, broken}) {
        for (uint32_t limit = 0; limit <= t.size() + 1; ++limit) {
            U16 d16(t.size() + 1, kFill16);
            U32 d32(t.size() + 1, kFill32);
            const int32_t r16 = Strlcpy(d16.data(), t.c_str(), static_cast<uint32_t>(d16.size()), limit);
            const int32_t r32 = Strlcpy(d32.data(), t.c_str(), static_cast<uint32_t>(d32.size()), limit);
            ASSERT_EQ(r16 < 0, r32 < 0) << limit;
            U32 back(t.size() + 1);
            ASSERT_GE(Strlcpy(back.data(), d16.data(), static_cast<uint32_t>(back.size())), 0);
            ASSERT_EQ(UpToTerminator(back), UpToTerminator(d32)) << limit;
            ASSERT_EQ(r16, Strlcpy(static_cast<char16_t*>(nullptr), t.c_str(), 0, limit)) << limit;
        }
    }
}

// Decoding UTF-8: what each input gives in 16- and 32-bit text, and the shared result. Structurally broken
// input fails with -1; complete sequences that carry no character give U+FFFD.
TEST(Utf8Decoders, Table) {
    struct Case {
        const char* in;
        uint32_t limit;
        int32_t ret16;
        U16 out16;  // up to the terminator
        U32 out32;
    } cases[] = {
        {"\xF0\x9F\x98\x80", kUTF8NoSourceLimit, 2, {0xD83D, 0xDE00, 0}, {0x1F600, 0}},
        {"\xF4\x8F\xBF\xBF", kUTF8NoSourceLimit, 2, {0xDBFF, 0xDFFF, 0}, {0x10FFFF, 0}},
        {"a\xE0\x80\x80"
         "b",
         kUTF8NoSourceLimit,
         3,
         {'a', 0xFFFD, 'b', 0},
         {'a', 0xFFFD, 'b', 0}},                         // overlong
        {"\xC0\xAF", kUTF8NoSourceLimit, -1, {0}, {0}},  // C0 starts nothing
        {"a\xC0\xAF", kUTF8NoSourceLimit, -1, {'a', 0}, {'a', 0}},
        {"\xF4\x90\x80\x80", kUTF8NoSourceLimit, 1, {0xFFFD, 0}, {0xFFFD, 0}},  // above U+10FFFF
        {"\xED\xA0\xBD\xED\xB8\x80", kUTF8NoSourceLimit, 2, {0xFFFD, 0xFFFD, 0}, {0xFFFD, 0xFFFD, 0}},  // surrogates
        {"a\xC3", kUTF8NoSourceLimit, -1, {'a', 0}, {'a', 0}},  // cut by the terminator
        {"\xE2\x82"
         "A",
         kUTF8NoSourceLimit,
         -1,
         {0},
         {0}},                          // follow byte missing
        {"\xC3\xA9", 1, -1, {0}, {0}},  // cut by the source limit
        {"abc", 2, 2, {'a', 'b', 0}, {'a', 'b', 0}},
        {"\xF5\x80\x80\x80", kUTF8NoSourceLimit, -1, {0}, {0}},
        {"\xEF\xBF\xBF\xEF\xBB\xBF", kUTF8NoSourceLimit, 2, {0xFFFF, 0xFEFF, 0}, {0xFFFF, 0xFEFF, 0}},
    };
    for (const Case& c : cases) {
        U16 d16(8, kFill16);
        U32 d32(8, kFill32);
        EXPECT_EQ(Strlcpy(d16.data(), c.in, 8, c.limit), c.ret16) << c.in;
        EXPECT_EQ(UpToTerminator(d16), c.out16) << c.in;
        const int32_t ret32 = c.ret16 < 0 ? -1 : static_cast<int32_t>(c.out32.size() - 1);
        EXPECT_EQ(Strlcpy(d32.data(), c.in, 8, c.limit), ret32) << c.in;
        EXPECT_EQ(UpToTerminator(d32), c.out32) << c.in;
        // The sizing call agrees with the converting call.
        EXPECT_EQ(Strlcpy(static_cast<char16_t*>(nullptr), c.in, 0, c.limit), c.ret16);
    }
}

TEST(Utf8Encoders, Table) {
    struct Case16 {
        U16 in;
        uint32_t limit;
        std::string out;
    } cases16[] = {
        {{0xD83D, 0xDE00, 0}, kUTF8NoSourceLimit, "\xF0\x9F\x98\x80"},
        {{0xD800, 'a', 0},
         kUTF8NoSourceLimit,
         "\xEF\xBF\xBD"
         "a"},  // lone high surrogate
        {{0xDC00, 0xD800, 0}, kUTF8NoSourceLimit, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {{0xD83D, 0xDE00, 0}, 1, "\xEF\xBF\xBD"},  // the limit cuts the pair
        {{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0}, kUTF8NoSourceLimit, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    };
    for (const Case16& c : cases16) {
        char d[16];
        EXPECT_EQ(Strlcpy(d, c.in.data(), sizeof d, c.limit), static_cast<int32_t>(c.out.size()));
        EXPECT_EQ(std::string(d), c.out);
        if (c.limit == kUTF8NoSourceLimit) {
            EXPECT_EQ(StrlenUTF8Encoded(c.in.data()), c.out.size());
        }
    }
    struct Case32 {
        unsigned int v;
        std::string out;
    } cases32[] = {
        {0x1F600, "\xF0\x9F\x98\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}, {0x110000, "\xEF\xBF\xBD"},
        {0x200000, "\xEF\xBF\xBD"},    {0xD800, "\xEF\xBF\xBD"},       {0xFFFFFFFF, "\xEF\xBF\xBD"},
    };
    for (const Case32& c : cases32) {
        const unsigned int in[] = {c.v, 0};
        char d[8];
        EXPECT_EQ(Strlcpy(d, in, sizeof d), static_cast<int32_t>(c.out.size()));
        EXPECT_EQ(std::string(d), c.out);
        EXPECT_EQ(StrlenUTF8Encoded(in), c.out.size());
        EXPECT_EQ(UTF8CharSize(c.v), c.out.size());
        char w[8] = {};
        EXPECT_EQ(UTF8WriteChar(w, c.v) - w, static_cast<ptrdiff_t>(c.out.size()));
        EXPECT_EQ(std::string(w), c.out);
    }
    // A sequence is written only with room for the terminator.
    const char16_t euro[] = {0x20AC, 0};
    char d[6];
    std::memset(d, '#', sizeof d);
    EXPECT_EQ(Strlcpy(d, euro, 3), 3);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], '#');
    EXPECT_EQ(Strlcpy(d, euro, 4), 3);
    EXPECT_STREQ(d, "\xE2\x82\xAC");
    // A 16-bit unit written alone: a surrogate cannot stand for a character.
    char w[4] = {};
    EXPECT_EQ(UTF8WriteChar(w, char16_t(0xDBFF)) - w, 3);
    EXPECT_STREQ(w, "\xEF\xBF\xBD");
}

TEST(Utf16And32, PairsJoinAndSplit) {
    const char16_t in16[] = {'a', 0xD83D, 0xDE00, 0xDE00, 0xD83D, 0};
    U32 d32(8, kFill32);
    EXPECT_EQ(Strlcpy(d32.data(), in16, 8), 4);
    EXPECT_EQ(UpToTerminator(d32), (U32{'a', 0x1F600, 0xFFFD, 0xFFFD, 0}));
    const unsigned int in32[] = {0x1F600, 0xDFFF, 0x110000, 0xFFFF, 0};
    U16 d16(8, kFill16);
    EXPECT_EQ(Strlcpy(d16.data(), in32, 8), 5);
    EXPECT_EQ(UpToTerminator(d16), (U16{0xD83D, 0xDE00, 0xFFFD, 0xFFFD, 0xFFFF, 0}));
    d16.assign(8, kFill16);
    EXPECT_EQ(Strlcpy(d16.data(), in32, 2), 5);  // the pair does not fit with its terminator
    EXPECT_EQ(d16[0], 0);
}

TEST(Utf8Append, ConvertsAfterTheText) {
    char16_t d16[8] = {'a', 'b', 0};
    EXPECT_EQ(Strlcat(d16, "\xC3\xA9", 4), 3u);
    EXPECT_EQ(UpToTerminator(U16(d16, d16 + 8)), (U16{'a', 'b', 0xE9, 0}));
    // Supplementary characters count two units, so the result stays the size a caller must provide.
    char16_t s16[4] = {'x', 0};
    EXPECT_EQ(Strlcat(s16, "\xF0\x9F\x98\x80", 3), 3u);
    EXPECT_EQ(s16[1], 0);
    // A broken source is appended up to the break and the text stays terminated.
    char16_t b16[8] = {'a', 'b', 0};
    EXPECT_EQ(Strlcat(b16, "x\xC0y", 8), 3u);
    EXPECT_EQ(UpToTerminator(U16(b16, b16 + 8)), (U16{'a', 'b', 'x', 0}));
    unsigned int d32[4] = {'z', 0};
    EXPECT_EQ(Strlcat(d32, "\xF0\x9F\x98\x80", 4), 2u);
    EXPECT_EQ(d32[1], 0x1F600u);

    char d8[5] = "\xC3\xA9";
    const char16_t e[] = {0xE9, 0};
    EXPECT_EQ(Strlcat(d8, e, 5), 4u);
    EXPECT_STREQ(d8, "\xC3\xA9\xC3\xA9");
    char c8[4] = "\xC3\xA9";
    EXPECT_EQ(Strlcat(c8, e, 4), 4u);  // the second character does not fit with a terminator
    EXPECT_STREQ(c8, "\xC3\xA9");
    char p8[8] = "a";
    const unsigned int v[] = {0x1F600, 0};
    EXPECT_EQ(Strlcat(p8, v, 8), 5u);
    EXPECT_STREQ(p8, "a\xF0\x9F\x98\x80");
    EXPECT_EQ(Strlcat(static_cast<char*>(nullptr), v, 0), 4u);
}

TEST(Utf8Length, CountsCharactersAndBytes) {
    EXPECT_EQ(StrlenUTF8Decoded("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
    EXPECT_EQ(UTF8Length("a\xC3\xA9"), 2u);
    const char16_t pair[] = {0xD83D, 0xDE00, 'a', 0};
    EXPECT_EQ(UTF8Length(pair), 5u);
}

TEST(Utf8Validate, Table) {
    struct Case {
        const char* bytes;
        uint32_t len;
        bool valid;
    } cases[] = {
        {"", 0, true},
        {"a\xC3\xA9", 3, true},
        {"\xC3\xA9", 1, false},  // cut by the length
        {"\xED\x9F\xBF", 3, true},
        {"\xED\xA0\x80", 3, false},  // a surrogate
        {"\xC0\x80", 2, false},
        {"\xC1\xBF", 2, false},
        {"\xE0\x9F\x80", 3, false},  // overlong
        {"\xE0\xA0\x80", 3, true},
        {"\xF0\x8F\xBF\xBF", 4, false},
        {"\xF0\x90\x80\x80", 4, true},
        {"\xF4\x8F\xBF\xBF", 4, true},
        {"\xF4\x90\x80\x80", 4, false},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", 5, false},
        {"\xE2\x82\x41", 3, false},
        {"a\0b", 3, true},
    };
    for (const Case& c : cases) EXPECT_EQ(UTF8Validate(c.bytes, c.len), c.valid) << testing::PrintToString(c.bytes);
}

// How the readers step over text: the value and the size of each character, never past a terminator.
TEST(Utf8Readers, StepOverWhatTheyRead) {
    struct Case {
        const char* text;
        std::vector<std::pair<unsigned int, uint32_t>> steps;  // value, size
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {{'a', 1}, {0xE9, 2}, {0x20AC, 3}, {0x1F600, 4}}},
        {"\xE2\x82", {{0xFFFD, 2}}},  // cut by the terminator: stops there
        {"\xF0\x9F\x98", {{0xFFFD, 3}}},
        {"\xC3(", {{0xFFFD, 1}, {'(', 1}}},        // a non-follow byte is not swallowed
        {"\x80\xBF", {{0xFFFD, 1}, {0xFFFD, 1}}},  // stray follow bytes
        {"\xED\xA0\x80", {{0xFFFD, 3}}},           // surrogate
        {"\xE0\x80\xAF", {{0xFFFD, 3}}},           // overlong
        {"\xFE\xFF", {{0xFFFD, 1}, {0xFFFD, 1}}},
    };
    for (const Case& c : cases) {
        const std::string text(c.text);
        // A heap copy of exactly the text and its terminator, so a read past the end is caught by the sanitizers.
        std::vector<char> buf(text.begin(), text.end());
        buf.push_back(0);
        const char* p = buf.data();
        std::vector<const char*> starts;
        for (auto [value, size] : c.steps) {
            starts.push_back(p);
            EXPECT_EQ(UTF8CharSize(p), size) << testing::PrintToString(text);
            const char* end = nullptr;
            EXPECT_EQ(UTF8ReadChar(p, &end), value) << testing::PrintToString(text);
            EXPECT_EQ(end, p + size);
            EXPECT_EQ(UTF8Increment(p, 1), p + size);
            p += size;
        }
        EXPECT_EQ(*p, 0);
        EXPECT_EQ(UTF8Increment(buf.data(), 100), p);  // stops at the terminator
        // Stepping back finds the same starts.
        for (size_t i = starts.size(); i-- > 0;) {
            p = UTF8Decrement(p, 1, buf.data());
            EXPECT_EQ(p, starts[i]) << testing::PrintToString(text) << " step " << i;
        }
        EXPECT_EQ(UTF8Decrement(p, 1, buf.data()), buf.data());
    }
    EXPECT_EQ(UTF8CharSize(char16_t(0x7F)), 1u);
    EXPECT_EQ(UTF8CharSize(char16_t(0x7FF)), 2u);
    EXPECT_EQ(UTF8CharSize(char16_t(0xD800)), 3u);
    EXPECT_TRUE(UTF8IsFollowByte(0x80));
    EXPECT_TRUE(UTF8IsFollowByte(0xBF));
    EXPECT_FALSE(UTF8IsFollowByte(0xC0));
    EXPECT_FALSE(UTF8IsFollowByte('a'));
}

TEST(Utf8Readers, IncrementAndDecrementAgreeOnRandomBytes) {
    std::mt19937 rng(3);
    const uint8_t pool[] = {'a', 0x80, 0xBF, 0xC2, 0xC3, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF8, 0xFF, 0xA0, 0x9F};
    for (int iter = 0; iter < 5000; ++iter) {
        std::vector<char> buf(rng() % 24);
        for (char& c : buf) c = static_cast<char>(pool[rng() % sizeof pool]);
        buf.push_back(0);
        std::vector<const char*> starts;
        for (const char* p = buf.data(); *p; p = UTF8Increment(p, 1)) starts.push_back(p);
        const char* p = buf.data() + buf.size() - 1;
        for (size_t i = starts.size(); i-- > 0;) {
            p = UTF8Decrement(p, 1, buf.data());
            ASSERT_EQ(p, starts[i]);
        }
    }
}

TEST(Utf8Containers, ConvertResizeOnceAndClearOnBrokenInput) {
    const std::string utf8 = "a\xC3\xA9\xF0\x9F\x98\x80";
    std::u16string u16;
    EXPECT_TRUE(ConvertString(utf8, u16));
    EXPECT_EQ(u16, (std::u16string{'a', 0xE9, 0xD83D, 0xDE00}));
    EXPECT_EQ(u16.c_str()[u16.size()], 0);
    std::string back;
    EXPECT_TRUE(Strlcpy(back, u16));
    EXPECT_EQ(back, utf8);
    EXPECT_EQ(ConvertString<std::u16string>(utf8), u16);
    EXPECT_EQ(Strlcpy<std::string>(u16), utf8);

    // Embedded zeros end the text as they do for the pointer forms; the source length limits the read.
    const std::string withZero("ab\0cd", 5);
    EXPECT_TRUE(ConvertString(withZero, u16));
    EXPECT_EQ(u16, u"ab");

    u16 = u"keep";
    EXPECT_FALSE(ConvertString(std::string("\xC3\x28"), u16));
    EXPECT_TRUE(u16.empty());
    EXPECT_TRUE(ConvertString<std::u16string>(std::string("\xC3\x28")).empty());

    std::u16string app = u"ab";
    EXPECT_TRUE(Strlcat(app, "\xC3\xA9z"));
    EXPECT_EQ(app, (std::u16string{'a', 'b', 0xE9, 'z'}));
    EXPECT_TRUE(Strlcat(app, "xyz", 2));
    EXPECT_EQ(app, (std::u16string{'a', 'b', 0xE9, 'z', 'x', 'y'}));
    EXPECT_FALSE(Strlcat(app, "\xC3\x28"));
    EXPECT_EQ(app.size(), 6u);
    EXPECT_TRUE(Strlcat(app, ""));
    EXPECT_EQ(app.size(), 6u);
}

}  // namespace
