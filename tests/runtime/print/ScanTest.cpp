// Edge cases of the scanning engine and its entry points.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/stdc/Scanf.h"

namespace {

using namespace Qel::StdC;

TEST(Scan, IntegerConversions) {
    struct Case {
        const char* text;
        const char* format;
        int result;
        long long value;
    } cases[] = {
        {"", "%d", 0, -7},
        {"   ", "%d", 0, -7},
        {" 12abc", "%d", 1, 12},
        {"abc", "%d", 0, -7},
        {"-", "%d", 0, -7},
        {"+7", "%d", 1, 7},
        {"99999999999", "%d", 1, 1215752191},
        {"0x1F", "%i", 1, 31},
        {"017", "%i", 1, 15},
        {"0", "%i", 1, 0},
        {"0x", "%i", 0, -7},
        {"-1", "%u", 1, 4294967295LL},
        {"1011", "%b", 1, 11},
        {"ff", "%x", 1, 255},
        {"0XfF", "%X", 1, 255},
        {"777", "%o", 1, 511},
        {"08", "%i", 1, 0},
        {"42", "%I32d", 1, 42},
    };
    for (const auto& c : cases) {
        int v = -7;
        EXPECT_EQ(Sscanf(c.text, c.format, &v), c.result) << c.text << " " << c.format;
        EXPECT_EQ(v, static_cast<int>(c.value)) << c.text << " " << c.format;
    }
    signed char h8 = 0;
    EXPECT_EQ(Sscanf("300", "%hhd", &h8), 1);
    EXPECT_EQ(h8, 44);
    short h16 = 0;
    EXPECT_EQ(Sscanf("-2", "%hd", &h16), 1);
    EXPECT_EQ(h16, -2);
    long long ll = 0;
    EXPECT_EQ(Sscanf("-5", "%lld", &ll), 1);
    EXPECT_EQ(ll, -5);
    // 64-bit sizes on this machine: l, j, z, t and %p.
    long l = 0;
    size_t z = 0;
    void* p = nullptr;
    EXPECT_EQ(Sscanf("-9000000000 18446744073709551615 7fff00001234", "%ld %zu %p", &l, &z, &p), 3);
    EXPECT_EQ(l, -9000000000L);
    EXPECT_EQ(z, SIZE_MAX);
    EXPECT_EQ(p, reinterpret_cast<void*>(0x7fff00001234ULL));
    int a = 0, b = 0;
    EXPECT_EQ(Sscanf("12345", "%3d%d", &a, &b), 2);
    EXPECT_EQ(a, 123);
    EXPECT_EQ(b, 45);
    EXPECT_EQ(Sscanf("1 2", "%*d %d", &a), 1);
    EXPECT_EQ(a, 2);
    int n = 0;
    EXPECT_EQ(Sscanf("42", "%d%n", &a, &n), 1);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(Sscanf(" %", "%%"), 0);
    EXPECT_EQ(Sscanf(" %5", "%%%d", &a), 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(Sscanf("\xe9=3", "\xe9=%d", &a), 1);  // a literal byte above 0x7F matches itself
    EXPECT_EQ(a, 3);
    // Malformed specifications end the scan.
    EXPECT_EQ(Sscanf("5", "%*5d", &a), 0);
    EXPECT_EQ(Sscanf("5", "%Ld", &a), 0);
    EXPECT_EQ(Sscanf("5", "%I7d", &a), 0);
}

TEST(Scan, FloatingConversions) {
    struct Case {
        const char* text;
        int result;
        double value;
    } cases[] = {
        {"1.5e3", 1, 1500.0},
        {"-.25", 1, -0.25},
        {"1e", 0, -7},
        {"1e400", 1, INFINITY},
        {"1e-400", 1, 0.0},
        {"inf", 1, INFINITY},
        {"INFINITY", 1, INFINITY},
        {"-inf", 1, -INFINITY},
        {".", 0, -7},
        {"infin", 0, -7},
        {"0.1", 1, 0.1},
        {"123456789012345678901234567", 1, 1.2345678901234568e26},
        {"2.2250738585072014e-308", 1, 2.2250738585072014e-308},
        {"4.9406564584124654e-324", 1, 4.9406564584124654e-324},
        {"123456789e-310", 1, 1.23456789e-302},
    };
    for (const auto& c : cases) {
        double v = -7;
        EXPECT_EQ(Sscanf(c.text, "%lf", &v), c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Long runs of fraction zeros: a small normal number, and one below the smallest subnormal.
    double tiny = -7;
    EXPECT_EQ(Sscanf(("0." + std::string(300, '0') + "1").c_str(), "%lf", &tiny), 1);
    EXPECT_EQ(tiny, 1e-301);
    EXPECT_EQ(Sscanf(("0." + std::string(400, '0') + "1").c_str(), "%lf", &tiny), 1);
    EXPECT_EQ(tiny, 0.0);
    double nan = 0;
    int n = 0;
    EXPECT_EQ(Sscanf("nan(abc)x", "%lf%n", &nan, &n), 1);
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(n, 8);
    float f = 0;
    EXPECT_EQ(Sscanf("3.25", "%f", &f), 1);
    EXPECT_EQ(f, 3.25f);
}

// "L" stores a long double, as glibc's sscanf does; the engine reads at double precision, so glibc's reading is
// compared rounded to a double.
TEST(Scan, LongDoubleDestinations) {
    for (const char* format : {"%Lf", "%Le", "%Lg", "%LG", "%La"}) {
        for (const char* text : {"1.5e3", "-0.25", "0.1", "123456789.125", "inf", "-1e300", "7"}) {
            long double ours = -7.0L, theirs = -7.0L;
            EXPECT_EQ(Sscanf(text, format, &ours), 1) << format << " " << text;
            ASSERT_EQ(std::sscanf(text, format, &theirs), 1);
            EXPECT_EQ(ours, static_cast<long double>(static_cast<double>(theirs))) << format << " " << text;
        }
    }
    long double pair[2] = {0, 0};
    EXPECT_EQ(Sscanf("2.5 -4", "%Lf %Lg", &pair[0], &pair[1]), 2);
    EXPECT_EQ(pair[0], 2.5L);
    EXPECT_EQ(pair[1], -4.0L);
}

TEST(Scan, CharacterStringAndSetConversions) {
    char b[32];
    std::memset(b, 'z', sizeof b);
    EXPECT_EQ(Sscanf("abcdefg", "%5c", b), 1);
    EXPECT_EQ(std::string(b, 6), "abcdez");
    EXPECT_EQ(Sscanf(" x", "%c", b), 1);
    EXPECT_EQ(b[0], ' ');
    EXPECT_EQ(Sscanf("  hello world", "%s", b), 1);
    EXPECT_STREQ(b, "hello");
    EXPECT_EQ(Sscanf("abcdef", "%3s", b), 1);
    EXPECT_STREQ(b, "abc");
    EXPECT_EQ(Sscanf("ab\xa0"
                     "cd",
                     "%s", b),
              1);
    EXPECT_STREQ(b,
                 "ab\xa0"
                 "cd");
    EXPECT_EQ(Sscanf("abcd", "%[a-c]", b), 1);
    EXPECT_STREQ(b, "abc");
    EXPECT_EQ(Sscanf("x y,z", "%[^,],", b), 1);
    EXPECT_STREQ(b, "x y");
    EXPECT_EQ(Sscanf("]a]b", "%[]a]", b), 1);
    EXPECT_STREQ(b, "]a]");
    EXPECT_EQ(Sscanf("abc", "%[a-", b), 0);
    EXPECT_EQ(Sscanf("za", "%[z-a]", b), 1);  // a reversed range holds its start only
    EXPECT_STREQ(b, "z");

    char16_t w[8];
    EXPECT_EQ(Sscanf("\xc3\xa9t\xc3\xa9", "%ls", w), 1);
    EXPECT_EQ(std::u16string(w), u"\u00e9t\u00e9");
    EXPECT_EQ(Sscanf("\xf0\x9f\x98\x80", "%ls", w), 1);  // a surrogate pair in 16-bit text
    EXPECT_EQ(std::u16string(w), u"\U0001F600");
    // The width counts destination units: a pair that does not fit stays in the input.
    EXPECT_EQ(Sscanf("a\xf0\x9f\x98\x80", "%2ls", w), 1);
    EXPECT_EQ(std::u16string(w), u"a");
    EXPECT_EQ(Sscanf("ab\xc3", "%ls", w), -1);
    EXPECT_EQ(Sscanf("\xff", "%ls", w), -1);
}

TEST(Scan, WideEntryPoints) {
    int a = 0;
    double d = 0;
    char16_t s16[8];
    char narrow[8];
    EXPECT_EQ(Sscanf(u"  -0x1A 2.5 w\u00e9", u"%i %lf %s", &a, &d, s16), 3);
    EXPECT_EQ(a, -26);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(std::u16string(s16), u"w\u00e9");
    EXPECT_EQ(Sscanf(u"\u00e9", u"%hs", narrow), 1);  // 16-bit text stored as UTF-8
    EXPECT_STREQ(narrow, "\xc3\xa9");
    int n = 0;
    EXPECT_EQ(Sscanf(u"x\u00e9", u"%2hs%n", narrow, &n), 1);  // two bytes of room: the 'e' with accent stays
    EXPECT_STREQ(narrow, "x");
    EXPECT_EQ(n, 1);
    const unsigned int text32[] = {'4', '2', ' ', 0x1F600, 0};
    const unsigned int format32[] = {'%', 'd', ' ', '%', 's', 0};
    char16_t out16[4];
    EXPECT_EQ(Sscanf(text32, format32, &a, out16), 2);
    EXPECT_EQ(a, 42);
    EXPECT_EQ(std::u16string(out16), u"\U0001F600");
}

struct CountingReader {
    const char* text;
    std::vector<int> actions;
};

int32_t Reader(ReadAction action, int32_t value, void* context) {
    auto* r = static_cast<CountingReader*>(context);
    r->actions.push_back(action == kReadActionBegin ? 100 + value : action);
    if (action == kReadActionRead) return *r->text ? static_cast<unsigned char>(*r->text++) : kReadError;
    if (action == kReadActionUnread && value != kReadError) --r->text;
    return 0;
}

TEST(Scan, ReaderProtocol) {
    CountingReader r{"12 x", {}};
    int a = 0, b = 0;
    EXPECT_EQ(Cscanf(&Reader, &r, "%d %d", &a, &b), 1);
    EXPECT_EQ(r.actions.front(), 101);
    EXPECT_EQ(r.actions.back(), kReadActionEnd);
    CountingReader r16{"7", {}};
    EXPECT_EQ(Cscanf(&Reader, &r16, u"%d", &a), 1);
    EXPECT_EQ(r16.actions.front(), 102);
    EXPECT_EQ(a, 7);
}

// The engine's parts on their own: the number readers over a string reader (counts include the white space they
// skip; the character after the number stays to be read), the format reader and the set's answers for wide codes.
TEST(Scan, EnginePartsOnTheirOwn) {
    using namespace Qel::StdC::ScanfLocal;
    SscanfContext8 text(" -0x1Fz");
    int32_t count = 0;
    bool negative = false;
    EXPECT_EQ(ReadUint64_8(&StringReader8, &text, 0, 100, &count, &negative), 31u);
    EXPECT_EQ(count, 6);
    EXPECT_TRUE(negative);
    EXPECT_EQ(*text.position, 'z');
    SscanfContext16 wide(u"2.5e3,");
    EXPECT_EQ(ReadDouble16(&StringReader16, &wide, 100, '.', &count), 2500.0);
    EXPECT_EQ(count, 5);
    const unsigned int digits[] = {'1', '2', '3', '4', 0};
    SscanfContext32 cut(digits);
    EXPECT_EQ(ReadUint64_32(&StringReader32, &cut, 10, 2, &count, &negative), 12u);  // the width ends it

    FormatData d;
    const char* format = "%[^a-c]x";
    EXPECT_EQ(ReadFormat8(format, &d), format + 7);
    EXPECT_EQ(d.conversion, '[');
    EXPECT_FALSE(d.charBitmap.Get8('b'));
    EXPECT_TRUE(d.charBitmap.Get8('d'));
    EXPECT_TRUE(d.charBitmap.Get16(u'\u20AC'));  // above 255: a member of a negated set
    FormatData plain;
    ReadFormat16(u"%[a-c]", &plain);
    EXPECT_TRUE(plain.charBitmap.Get16(u'a'));
    EXPECT_FALSE(plain.charBitmap.Get32(0x1F600u));
}

TEST(Scan, StreamReader) {
    char text[] = "10 abc";
    FILE* f = fmemopen(text, std::strlen(text), "r");
    ASSERT_NE(f, nullptr);
    int a = 0;
    char s[8];
    EXPECT_EQ(Fscanf(f, "%d %s", &a, s), 2);
    EXPECT_EQ(a, 10);
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(Fscanf(f, "%d", &a), 0);  // the end of the input before a conversion
    std::fclose(f);
}

}  // namespace
