/*
 * Runs one set of expectations over the string functions for 8-bit, 16-bit and 32-bit units, then
 * compares the 8-bit ones with the C library on random strings. Inputs start as byte literals that
 * S widens to the tested type, and Text narrows results back to bytes, so one table serves each
 * width. Output buffers are mostly filled with '#' first, so that a unit written beyond the
 * promised ones shows up. The tests share no state: each builds its own buffers and may run alone
 * or in any order.
 */
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/stdc/String.h"

using namespace Qel::StdC;

namespace {

// A terminated string of width T made of the bytes of an ASCII (or Latin-1 byte) literal.
template <typename T>
std::vector<T> S(const char* a) {
    std::vector<T> v;
    // The step through unsigned char keeps high bytes positive: "\xE9" becomes 0x00E9 in a 16-bit
    // unit, where widening a signed char would give 0xFFE9.
    for (const char* p = a; *p; ++p) v.push_back(static_cast<T>(static_cast<unsigned char>(*p)));
    // The terminator is an element of the vector, so size() is one more than the text length and
    // copying the whole vector copies the terminator too.
    v.push_back(0);
    return v;
}

// The text of a terminated buffer as bytes, for comparing results of any width.
template <typename T>
std::string Text(const T* p) {
    std::string s;
    // Only the low byte of a unit survives, so this suits texts whose units stay below 0x100. The
    // loop has no bound: the buffer must hold a terminator.
    for (; *p; ++p) s.push_back(static_cast<char>(*p));
    return s;
}

template <typename T>
class StringFamily : public ::testing::Test {};
using Widths = ::testing::Types<char, char16_t, unsigned int>;
// Each TYPED_TEST below is instantiated once per width, with the unit type as TypeParam.
TYPED_TEST_SUITE(StringFamily, Widths);

TYPED_TEST(StringFamily, StrlcpyCutsAndReportsTheFullLength) {
    using T = TypeParam;
    // The capacity counts the terminator: "hello" with capacity 5 gives "hell" and a zero. The
    // return value is the full source length, 5, whatever fits, so a result not below the capacity
    // tells the caller that the text was cut.
    struct Case {
        const char* src;
        uint32_t cap;
        const char* want;  // null: nothing may be written
    } cases[] = {
        {"hello", 0, nullptr}, {"hello", 1, ""}, {"hello", 5, "hell"}, {"hello", 6, "hello"}, {"", 4, ""},
    };
    for (const Case& c : cases) {
        std::vector<T> buf(8, T('#'));
        auto src = S<T>(c.src);
        EXPECT_EQ(Strlcpy(buf.data(), src.data(), c.cap), std::strlen(c.src));
        if (c.want) {
            EXPECT_EQ(Text(buf.data()), c.want) << c.src << " cap " << c.cap;
        } else {
            // With capacity 0 there is no room even for a terminator, so the first unit must keep
            // its fill.
            EXPECT_EQ(buf[0], T('#'));
        }
    }
}

TYPED_TEST(StringFamily, StrlcatAppendsWithinTheCapacity) {
    using T = TypeParam;
    // The expected return is the length wanted for the whole result, 3 + 3 = 6 for "abc" and
    // "def". With capacity 5, one unit is left after "abc" and the terminator, which gives "abcd"
    // and still returns 6.
    struct Case {
        const char* dst;
        const char* src;
        uint32_t cap;
        const char* want;
        uint32_t ret;
    } cases[] = {
        {"abc", "def", 5, "abcd", 6},  {"abc", "def", 7, "abcdef", 6}, {"abc", "def", 4, "abc", 6},
        {"abc", "def", 3, nullptr, 6},  // the destination has no terminator within the capacity: nothing written
        {"", "xy", 2, "x", 2},
    };
    for (const Case& c : cases) {
        std::vector<T> buf(16, T('#'));
        auto d = S<T>(c.dst);
        // Copies the terminator as well; the units behind it stay '#', so only a terminator
        // written by Strlcat can end the longer results.
        std::copy(d.begin(), d.end(), buf.begin());
        auto src = S<T>(c.src);
        EXPECT_EQ(Strlcat(buf.data(), src.data(), c.cap), c.ret) << c.dst << "+" << c.src << " cap " << c.cap;
        if (c.want) {
            EXPECT_EQ(Text(buf.data()), c.want);
        } else {
            // Index 3 holds the terminator of "abc", the first unit an append would overwrite.
            EXPECT_EQ(buf[3], T(0));
        }
    }
    // Capacity 0: the destination is not read at all.
    auto src = S<T>("def");
    EXPECT_EQ(Strlcat(static_cast<T*>(nullptr), src.data(), 0), 3u);
    // An unterminated destination is measured only up to the capacity.
    std::vector<T> full(4, T('z'));
    // The destination counts as 4 units, the capacity, so the result is 4 + 3 = 7, and no
    // terminator may replace the last 'z'.
    EXPECT_EQ(Strlcat(full.data(), src.data(), 4), 7u);
    EXPECT_EQ(full[3], T('z'));
}

TYPED_TEST(StringFamily, CountedCopiesWriteExactlyWhatTheyPromise) {
    using T = TypeParam;
    auto ab = S<T>("ab"), abc = S<T>("abc"), abcdef = S<T>("abcdef"), def = S<T>("def");
    auto fresh = [] { return std::vector<T>(8, T('#')); };
    // Shows n raw units with a zero unit printed as '0', so that terminators, padding and
    // untouched '#' can be told apart in one string. None of the texts here contains the digit 0.
    auto units = [](const std::vector<T>& b, size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s.push_back(b[i] ? static_cast<char>(b[i]) : '0');
        return s;
    };

    auto b = fresh();
    // Strncpy fills up to the count with zeros: "ab" with count 5 gives two letters and three
    // zeros, and the sixth unit stays untouched.
    Strncpy(b.data(), ab.data(), 5);
    EXPECT_EQ(units(b, 6), "ab000#");
    b = fresh();
    // A source longer than the count is cut without a terminator, so the caller must not treat the
    // result as terminated text.
    Strncpy(b.data(), abcdef.data(), 3);
    EXPECT_EQ(units(b, 4), "abc#");

    b = fresh();
    // Unlike Strncpy, StringnCopy writes a single terminator and no padding: the fourth unit is
    // still '#' although the count was 5.
    StringnCopy(b.data(), ab.data(), 5);
    EXPECT_EQ(units(b, 4), "ab0#");
    b = fresh();
    // When the count is used up by the text itself, no terminator follows.
    StringnCopy(b.data(), abc.data(), 3);
    EXPECT_EQ(units(b, 4), "abc#");
    b = fresh();
    StringnCopy(b.data(), abc.data(), 0);
    EXPECT_EQ(units(b, 1), "#");

    b = fresh();
    Strcpy(b.data(), abc.data());
    StringnCat(b.data(), def.data(), 0);
    EXPECT_EQ(units(b, 5), "abc0#");
    // The count limits the units taken from the source, and the terminator comes on top: 3 + 2 + 1
    // = 6 units are used.
    Strncat(b.data(), def.data(), 2);
    EXPECT_EQ(units(b, 7), "abcde0#");
    // Fills the buffer exactly: five units, two more and the terminator make eight.
    Strcat(b.data(), ab.data());
    EXPECT_EQ(Text(b.data()), "abcdeab");

    b = fresh();
    // The last argument is a capacity including the terminator, while the result is the source
    // length each time: 4 holds all of "abc", 3 cuts it to "ab", and 0 writes nothing.
    EXPECT_EQ(Strxfrm(b.data(), abc.data(), 4), 3u);
    EXPECT_EQ(units(b, 5), "abc0#");
    b = fresh();
    EXPECT_EQ(Strxfrm(b.data(), abc.data(), 3), 3u);
    EXPECT_EQ(units(b, 4), "ab0#");
    b = fresh();
    EXPECT_EQ(Strxfrm(b.data(), abc.data(), 0), 3u);
    EXPECT_EQ(b[0], T('#'));
}

TYPED_TEST(StringFamily, StrlenAtEveryAlignmentAndLength) {
    using T = TypeParam;
    // Units whose bytes include zeros or high bits must not end a wide scan early, nor bytes 0x80/0xFF a byte scan.
    const std::vector<T> fill = sizeof(T) == 1 ? std::vector<T>{T(0x80), T(0xFF), T(0x01), T('a')}
                                               : std::vector<T>{T(0x0100), T(0x8000), T(0x00FF), T(0xFF00)};
    // Offsets across a 64-byte line and lengths over several lines: the first 64 bytes, the line loop and the
    // single blocks before it.
    std::vector<T> buf(400);
    // The highest index touched is 63 + 299 = 362, within the 400 units of the buffer.
    for (uint32_t off = 0; off < 64; ++off) {
        for (uint32_t len = 0; len < 300; ++len) {
            // The fill is a nonzero unit, so the zero stored below is the only one in the buffer;
            // a scan that misses it or stops early gives a wrong length.
            std::fill(buf.begin(), buf.end(), fill[1]);
            for (uint32_t i = 0; i < len; ++i) buf[off + i] = fill[(i + off) % fill.size()];
            buf[off + len] = 0;
            ASSERT_EQ(Strlen(buf.data() + off), len) << "offset " << off;
            ASSERT_EQ(Strend(buf.data() + off), buf.data() + off + len);
        }
    }
}

// Texts that end on the last units of a page followed by one that may not be read: no scan may touch it.
TYPED_TEST(StringFamily, StrlenStopsAtAPageThatCannotBeRead) {
    using T = TypeParam;
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    // The second page loses all access, so a read that crosses into it faults instead of quietly
    // returning some value.
    ASSERT_EQ(mprotect(static_cast<char*>(map) + page, page, PROT_NONE), 0);
    T* end = reinterpret_cast<T*>(static_cast<char*>(map) + page);  // one past the last readable unit
    for (uint32_t len = 0; len < 200; ++len) {
        // Puts the terminator on the last readable unit: for length 3 the letters are at end - 4
        // to end - 2 and the zero at end - 1. The start moves with the length, so many alignments
        // are covered as well.
        T* text = end - 1 - len;
        for (uint32_t i = 0; i < len; ++i) text[i] = T('a' + i % 26);
        text[len] = 0;
        ASSERT_EQ(Strlen(text), len);
    }
    munmap(map, 2 * page);
}

TYPED_TEST(StringFamily, ComparesFoldOnlyAToZ) {
    using T = TypeParam;
    auto ABC = S<T>("ABC"), abc = S<T>("abc"), abd = S<T>("abd"), ab = S<T>("ab");
    auto uE = S<T>("\xC9"), lE = S<T>("\xE9"), a = S<T>("a");
    EXPECT_EQ(Stricmp(ABC.data(), abc.data()), 0);
    // 0xC9 and 0xE9 differ by 0x20 just as 'A' and 'a' do, so folding by that bit alone would
    // wrongly make them equal.
    EXPECT_NE(Stricmp(uE.data(), lE.data()), 0);
    EXPECT_LT(Strcmp(abc.data(), abd.data()), 0);
    // The terminator takes part in the compare as 0, which puts a text after its own prefix.
    EXPECT_GT(Strcmp(abc.data(), ab.data()), 0);
    EXPECT_GT(Strcmp(lE.data(), a.data()), 0);  // unsigned: 0xE9 sorts above 'a'
    EXPECT_EQ(Strncmp(abc.data(), abd.data(), 2), 0);
    EXPECT_EQ(Strnicmp(ABC.data(), abd.data(), 2), 0);
    EXPECT_LT(Strnicmp(ABC.data(), abd.data(), 3), 0);
    EXPECT_EQ(Strcoll(abc.data(), abc.data()), 0);
    EXPECT_LT(Stricoll(ABC.data(), abd.data()), 0);
    auto one = S<T>("1"), two = S<T>("2");
    EXPECT_EQ(StrcmpNumeric(one.data(), two.data(), 1u, 1u, T('.'), T(',')), 0);
    EXPECT_EQ(StricmpNumeric(abc.data(), abd.data(), 3u, 3u, T(0), T(0)), 0);
    // Narrow widths give the difference of the units, the 32-bit form exactly +1 or -1.
    const int32_t d = Strcmp(lE.data(), a.data());
    // For the narrow widths this is 233 - 97 = 136, which also shows that bytes are compared as
    // unsigned.
    EXPECT_EQ(d, sizeof(T) == 4 ? 1 : 0xE9 - 'a');
}

TYPED_TEST(StringFamily, Searches) {
    using T = TypeParam;
    auto s = S<T>("abcabc"), bc = S<T>("bc"), BC = S<T>("BC"), empty = S<T>(""), xy = S<T>("xy"), set = S<T>("cx");
    const T* p = s.data();
    EXPECT_EQ(Strchr(p, 'b'), p + 1);
    // The terminator counts as part of the searched text, so looking for 0 gives its position
    // rather than null.
    EXPECT_EQ(Strchr(p, 0), p + 6);
    EXPECT_EQ(Strrchr(p, 'b'), p + 4);
    EXPECT_EQ(Strrchr(p, 'z'), nullptr);
    EXPECT_EQ(Strrchr(p, 0), p + 6);
    EXPECT_EQ(Strstr(p, bc.data()), p + 1);
    EXPECT_EQ(Strrstr(p, bc.data()), p + 4);
    EXPECT_EQ(Stristr(p, BC.data()), p + 1);
    EXPECT_EQ(Strirstr(p, BC.data()), p + 4);
    EXPECT_EQ(Strstr(p, BC.data()), nullptr);
    EXPECT_EQ(Strstr(p, empty.data()), p);
    // An empty pattern gives the start of the text even in the search for the last match, not the
    // end.
    EXPECT_EQ(Strrstr(p, empty.data()), p);
    EXPECT_EQ(Strrstr(empty.data(), bc.data()), nullptr);
    EXPECT_EQ(Strstr(p, xy.data()), nullptr);
    EXPECT_EQ(Strpbrk(p, set.data()), p + 2);
    EXPECT_EQ(Strpbrk(p, xy.data()), nullptr);
    EXPECT_EQ(Strcspn(p, set.data()), 2u);
    // With an empty set no unit can stop the span, so the result is the whole length; for Strspn
    // below, no unit can belong to it, hence 0.
    EXPECT_EQ(Strcspn(p, empty.data()), 6u);
    EXPECT_EQ(Strspn(p, S<T>("ab").data()), 2u);
    EXPECT_EQ(Strspn(p, empty.data()), 0u);
}

TYPED_TEST(StringFamily, Tokenisers) {
    using T = TypeParam;
    auto s = S<T>(",,a,,b");
    auto comma = S<T>(",");
    T* ctx = nullptr;
    // Strtok ends tokens by writing into the text, so it needs a writable copy that outlives the
    // calls. Leading and repeated delimiters are skipped: ",,a,,b" gives only "a" and "b". Later
    // calls pass null and go on from ctx.
    T* t = Strtok(s.data(), comma.data(), &ctx);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Text(t), "a");
    t = Strtok(static_cast<T*>(nullptr), comma.data(), &ctx);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Text(t), "b");
    EXPECT_EQ(Strtok(static_cast<T*>(nullptr), comma.data(), &ctx), nullptr);
    ctx = nullptr;
    // Null text with a null context has nowhere to go on from: no token comes back and the context
    // stays null.
    EXPECT_EQ(Strtok(static_cast<T*>(nullptr), comma.data(), &ctx), nullptr);
    EXPECT_EQ(ctx, nullptr);

    // Delimiters that share their low five bits ('!' 0x21 and 'A' 0x41) must not be confused by the quick mask.
    auto mixed = S<T>("x!yAz");
    auto bang = S<T>("!");
    ctx = nullptr;
    t = Strtok(mixed.data(), bang.data(), &ctx);
    EXPECT_EQ(Text(t), "x");
    t = Strtok(static_cast<T*>(nullptr), bang.data(), &ctx);
    // Taking 'A' for the delimiter would cut this token to "y".
    EXPECT_EQ(Text(t), "yAz");

    auto words = S<T>("  one two");
    auto blank = S<T>(" ");
    // A start value that no call here should produce, so a length left unwritten is noticed.
    uint32_t n = 99;
    // Strtok2 reports a token by pointer and length and leaves the text unchanged, as the last
    // check confirms. The flag is true for the first call; with false the call is given the
    // previous token and finds the one after it, from "one" at 2 to "two" at 6.
    const T* w = Strtok2(words.data(), blank.data(), &n, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w - words.data(), 2);
    EXPECT_EQ(n, 3u);
    w = Strtok2(w, blank.data(), &n, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w - words.data(), 6);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(Strtok2(w, blank.data(), &n, false), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(Text(words.data()), "  one two");
}

TYPED_TEST(StringFamily, InPlaceChanges) {
    using T = TypeParam;
    // The first letter of the text and the first after a delimiter become upper case, the others
    // lower case. A digit does not use up the capital: in "1st" it goes to the 's'. With no
    // delimiters only the first letter is raised.
    struct MixCase {
        const char* src;
        const char* delims;
        const char* want;
    } mixes[] = {
        {"hELLO wORLD", " ", "Hello World"},
        {"mcDONALD", "", "Mcdonald"},
        {"1st place", " ", "1St Place"},
        {"a-b c", "- ", "A-B C"},
    };
    for (const MixCase& c : mixes) {
        std::vector<T> out(32);
        auto src = S<T>(c.src), d = S<T>(c.delims);
        EXPECT_EQ(Strmix(out.data(), src.data(), d.data()), out.data());
        EXPECT_EQ(Text(out.data()), c.want) << c.src;
    }
    auto s = S<T>("aBc\xE9");
    EXPECT_EQ(Text(Strupr(s.data())), "ABC\xE9");
    EXPECT_EQ(Text(Strlwr(s.data())), "abc\xE9");
    // Lengths 0 to 4 cover the empty text, and both odd lengths, where the middle unit stays in
    // place, and even ones.
    for (const char* r : {"", "a", "ab", "abc", "abcd"}) {
        auto v = S<T>(r);
        std::string want(r);
        std::reverse(want.begin(), want.end());
        EXPECT_EQ(Text(Strrev(v.data())), want);
    }
    auto z = S<T>("abcd");
    EXPECT_EQ(Text(Strnset(z.data(), T('x'), 2)), "xxcd");
    // A count beyond the text stops at the terminator: 10 changes four units, and z[4] below is
    // still zero.
    EXPECT_EQ(Text(Strnset(z.data(), T('y'), 10)), "yyyy");
    EXPECT_EQ(Text(Strset(z.data(), T('q'))), "qqqq");
    EXPECT_EQ(z[4], T(0));
}

TYPED_TEST(StringFamily, DupAndDel) {
    using T = TypeParam;
    EXPECT_EQ(Strdup(static_cast<const T*>(nullptr)), nullptr);
    // Null is accepted by both functions: Strdup returns null for it and Strdel does nothing
    // visible.
    Strdel(static_cast<T*>(nullptr));
    auto s = S<T>("copy me");
    T* d = Strdup(s.data());
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d, s.data());
    EXPECT_EQ(Text(d), "copy me");
    Strdel(d);
}

TEST(String8, ByteQuirks) {
    // A byte matches the signed value of the character argument.
    const char s[] = "x\xE9y";
    // As a signed byte 0xE9 is 233 - 256 = -23, so -23 finds it, while 0xE9 passed as the int 233
    // equals no signed byte.
    EXPECT_EQ(Strchr(s, -23), s + 1);
    EXPECT_EQ(Strchr(s, 0xE9), nullptr);
    // Upper-casing leaves UTF-8 bytes alone; wide text above A-Z keeps its case.
    char u[] = "\xC3\xA9";
    EXPECT_STREQ(Strupr(u), "\xC3\xA9");
    char16_t w[] = {0x00E9, 0x0101, 0};
    Strupr(w);
    EXPECT_EQ(w[0], 0x00E9);
    EXPECT_EQ(w[1], 0x0101);
    // 16-bit compares give the unsigned difference of the units.
    const char16_t hi[] = {0xFFFF, 0}, lo[] = {0x0001, 0};
    // 65535 - 1 = 65534; a difference taken in signed 16-bit units would be -2 and reverse the
    // order.
    EXPECT_EQ(Strcmp(hi, lo), 0xFFFE);
}

// The C standard fixes only the sign of a compare result, so the sign is all that can be held
// against the library.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

// The 8-bit family against the C library on random strings over a small alphabet (so matches are common).
// C-locale strcasecmp folds A-Z only, as Stricmp does.
TEST(String8, AgreesWithTheCLibrary) {
    // The fixed seed gives the same strings on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    const char alphabet[] = "abAB,\xE9\xC9";
    auto rnd = [&](size_t maxLen) {
        std::string s(rng() % (maxLen + 1), 'a');
        // sizeof counts the literal's terminator; taking one off keeps zeros out of the strings,
        // which would shorten their C-string view.
        for (char& c : s) c = alphabet[rng() % (sizeof(alphabet) - 1)];
        return s;
    };
    for (int iter = 0; iter < 20000; ++iter) {
        const std::string a = rnd(12), b = rnd(12), pat = rnd(3), set = rnd(3);
        // Counts run from 0 to 13, past the longest text of 12, so cuts, exact fits and padding
        // all occur.
        const uint32_t n = rng() % 14;
        ASSERT_EQ(Sign(Strcmp(a.c_str(), b.c_str())), Sign(std::strcmp(a.c_str(), b.c_str())));
        ASSERT_EQ(Sign(Strncmp(a.c_str(), b.c_str(), n)), Sign(std::strncmp(a.c_str(), b.c_str(), n)));
        ASSERT_EQ(Sign(Stricmp(a.c_str(), b.c_str())), Sign(strcasecmp(a.c_str(), b.c_str())));
        ASSERT_EQ(Sign(Strnicmp(a.c_str(), b.c_str(), n)), Sign(strncasecmp(a.c_str(), b.c_str(), n)));
        ASSERT_EQ(Strstr(a.c_str(), pat.c_str()), std::strstr(a.c_str(), pat.c_str())) << a << " / " << pat;
        ASSERT_EQ(Strspn(a.c_str(), set.c_str()), std::strspn(a.c_str(), set.c_str()));
        ASSERT_EQ(Strcspn(a.c_str(), set.c_str()), std::strcspn(a.c_str(), set.c_str()));
        ASSERT_EQ(Strpbrk(a.c_str(), set.c_str()), std::strpbrk(a.c_str(), set.c_str()));
        // Strrchr is given the signed value of the byte, the form in which a high byte is found.
        const int c = static_cast<signed char>(alphabet[rng() % (sizeof(alphabet) - 1)]);
        ASSERT_EQ(Strrchr(a.c_str(), c), std::strrchr(a.c_str(), c));

        char mine[20], theirs[20];
        std::memset(mine, '#', sizeof mine);
        std::memset(theirs, '#', sizeof theirs);
        Strncpy(mine, a.c_str(), n);
        std::strncpy(theirs, a.c_str(), n);
        // Compares all 20 bytes, so the padding and the untouched '#' behind the count must agree
        // too, not just the text.
        ASSERT_EQ(std::memcmp(mine, theirs, sizeof mine), 0);

        // Both tokenisers write into their text, so each gets its own copy; positions are then
        // compared as offsets, since the copies lie at different addresses.
        std::string t1 = a, t2 = a;
        char *c1 = nullptr, *c2 = nullptr;
        const char* delims = set.empty() ? "," : set.c_str();
        char* x = Strtok(t1.data(), delims, &c1);
        char* y = strtok_r(t2.data(), delims, &c2);
        for (;;) {
            // Both must run out of tokens on the same step; after this check, testing x alone is
            // enough to leave the loop.
            ASSERT_EQ(x == nullptr, y == nullptr);
            if (!x) break;
            ASSERT_EQ(x - t1.data(), y - t2.data());
            x = Strtok(nullptr, delims, &c1);
            y = strtok_r(nullptr, delims, &c2);
        }
    }
}

}  // namespace
