// UTF-16 text functions: the formatter (against glibc where the two agree), number text, upper case, UTF-8 both
// ways (against iconv), and the 8-bit PxString.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/core/PxString.h"
#include "engine/core/PxUString.h"

using namespace pellix;

namespace {

// Checks the UTF-16 formatter, number text, UTF-8 conversion and PxString editing against fixed
// tables, and against glibc and iconv on random input. Formatter tests go through format(), which
// runs PxUString::vsnprintf on a field with guard units behind it and hands back text and result
// together. narrow() and fromUtf16() turn UTF-16 into bytes for messages and comparisons, with a
// question mark for anything outside ASCII. The random rounds use fixed seeds, so a failure
// repeats, and no test depends on another.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; text && *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

struct Formatted {
    std::u16string text;
    int result;
};

// Eight extra units are filled with # and the first of them, just past the field, is checked after
// the call. A write of one unit too many is then reported instead of passing unnoticed.
Formatted format(size_t n, const char16_t* fmt, ...) {
    std::vector<char16_t> buffer(n + 8, u'#');
    va_list args;
    va_start(args, fmt);
    int result = PxUString::vsnprintf(buffer.data(), n, fmt, args);
    va_end(args);
    if (n > 0) {
        EXPECT_EQ(buffer[n], u'#') << "wrote past the field";
    }
    // With n = 0 nothing is written, not even a terminator, so building a string from the buffer
    // would run off the end of the # fill.
    return {n > 0 ? std::u16string(buffer.data()) : std::u16string(), result};
}

// Goes by the string's length, not by a terminator, so a zero unit inside the text would be kept
// and show up in a comparison.
std::string fromUtf16(const std::u16string& s) {
    std::string out;
    for (char16_t u : s) out += u < 0x80 ? static_cast<char>(u) : '?';
    return out;
}

}  // namespace

TEST(PxUStringFormat, CutsAndAnswers) {
    const char16_t* longText = u"0123456789";
    struct Case {
        Formatted got;
        const char16_t* text;
        // The result is the text length plus one, held to n - 1. "abc" in 5 units gives 4;
        // "abcdef" in 5 is cut to "abcd" and also gives 4, so a result of n - 1 does not by itself
        // mean that text was lost.
        int result;
    };
    // The formatting happens while this table is built, before the loop. A guard failure inside
    // format() is therefore reported without the case's text.
    const Case cases[] = {
        {format(5, u"abc"), u"abc", 4},
        {format(5, u"abcd"), u"abcd", 4},
        {format(5, u"abcdef"), u"abcd", 4},
        {format(1, u"abc"), u"", 0},
        {format(8, u"100%% sure"), u"100% su", 7},
        {format(32, u"%d", -42), u"-42", 4},
        {format(32, u"%x %o %u %i", 255, 8, 3, -1), u"255 8 3 -1", 11},  // all decimal
        {format(32, u"%5s", longText), u"01234", 6},
        {format(32, u"%5s%s", longText, u"abcdefghij"), u"01234abcdefghij", 16},
        {format(32, u"[%.3s]", longText), u"[]", 3},  // a width text starting with '.' counts as 0
        {format(32, u"%s|%s", static_cast<const char16_t*>(nullptr), u"x"), u"|x", 3},  // a null text prints nothing
        {format(32, u"%.2f", 3.14159), u"3.14", 5},
        {format(32, u"%f", 2.5), u"2.50000", 8},
        {format(32, u"%6.2f", 3.5), u"  3.50", 7},
        {format(32, u"%6.2f", -3.5), u" -3.50", 7},
        {format(32, u"%.2f", 0.05), u"0.05", 5},
        {format(32, u"%5f", 2.7), u"    3", 6},
        {format(32, u"%e|%g|%G", 1.25, 2.0, 0.5), u"1.25000|2.00000|0.50000", 24},
        {format(32, u"%c%c", 'A', 0xE9), u"A\xFFE9", 3},          // bytes widen as signed values
        {format(32, u"%ld %-5d %lls", 7, 8, u"z"), u"7 8 z", 6},  // flags and length letters are skipped
        {format(32, u"%D %S", 12, u"up"), u"12 up", 6},           // capitals act as their small letters
        {format(32, u"a%pb"), u"ab", 3},                          // %p takes nothing and prints nothing
        {format(6, u"%d", 123456789), u"12345", 5},
        {format(6, u"%s", longText), u"01234", 5},
        {format(32, u"%.9f", 0.999999999), u"1.000000000", 12},
        {format(40, u"ab%12345678901234567f|", 1.0), u"ab", 39},  // a 17th width character ends the formatting
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.text, std::u16string(c.text)) << narrow(c.text);
        EXPECT_EQ(c.got.result, c.result) << narrow(c.text);
    }
    // n = 0 writes nothing at all.
    char16_t untouched[2] = {u'#', u'#'};
    // Both the answer 0 and the untouched first unit matter: a caller with an empty field gets no
    // terminator either.
    EXPECT_EQ(PxUString::_snprintf(untouched, 0, u"abc"), 0);
    EXPECT_EQ(untouched[0], u'#');
    // Padding wider than any scratch buffer is cut at the field, never overrun.
    Formatted wide = format(20, u"%900.2f", 1.0);
    // The 900 columns are mostly padding, so the 19 usable units hold spaces and the digits are
    // never reached.
    EXPECT_EQ(wide.text, std::u16string(19, u' '));
    EXPECT_EQ(wide.result, 19);
}

TEST(PxUStringFormat, AgreesWithGlibcAwayFromHalfway) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> magnitude(-6, 6);
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        // Precisions 0 to 5 and widths 0 to 11, with values between about 1e-6 and 1e6 of either
        // sign.
        int p = static_cast<int>(rng() % 6);
        int w = static_cast<int>(rng() % 12);
        float v = std::pow(10.0f, magnitude(rng)) * (rng() % 2 ? 1 : -1);
        // The value in units of its last printed digit. 0.125 at two decimals scales to 12.5, a
        // halfway case, and is skipped; 0.12 scales to about 12.0 and is compared. Fractions
        // between 0.25 and 0.75 are left out, and so is anything above 1e6, where a float's own
        // steps are already about 1/16.
        double scaled = std::fabs(static_cast<double>(v)) * std::pow(10.0, p);
        // Rounding half up in float arithmetic and glibc's exact rounding agree once the value is clear of
        // a halfway point by more than the float's own error.
        if (scaled > 1e6 || std::fabs(scaled - std::floor(scaled) - 0.5) < 0.25) continue;
        char16_t fmt16[16];
        char fmt8[16];
        // Writes a format such as "%7.3f" for w = 7 and p = 3, then widens it so that both
        // formatters read the same text. With w = 0 glibc takes the 0 as a flag without a width,
        // which changes nothing.
        std::snprintf(fmt8, sizeof fmt8, "%%%d.%df", w, p);
        PxUString::strncpy(fmt16, fmt8, 16);
        char expected[64];
        std::snprintf(expected, sizeof expected, fmt8, static_cast<double>(v));
        Formatted got = format(64, fmt16, static_cast<double>(v));
        ASSERT_EQ(fromUtf16(got.text), expected) << fmt8 << " of " << v;
        ++compared;
    }
    // Keeps the skipping honest: if the filter let too few values through, the test would pass
    // without having compared much.
    EXPECT_GT(compared, 10000);
    for (int i = 0; i < 2000; ++i) {
        int32_t v = static_cast<int32_t>(rng());
        // The one value whose negation does not fit in int32_t, so it is forced in instead of
        // being left to chance.
        if (i == 0) v = INT32_MIN;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%d", v);
        ASSERT_EQ(fromUtf16(format(16, u"%d", v).text), expected);
    }
}

TEST(PxUStringFormat, NumberText) {
    char16_t buffer[64];
    EXPECT_EQ(PxUString::intToString(0, buffer), 1);
    EXPECT_EQ(std::u16string(buffer), u"0");
    // The count leaves out the terminator: a sign and ten digits make 11. floatToString below
    // counts the terminator as well.
    EXPECT_EQ(PxUString::intToString(INT32_MIN, buffer), 11);
    EXPECT_EQ(std::u16string(buffer), u"-2147483648");

    // In the first row the fraction 0.9999996 rounds to 100000 at five decimals, which does not
    // fit in five digits, so 1 is carried and 2 becomes 3. The -3e38 row needs 41 units with sign
    // and terminator, within the 64 of the buffer.
    struct Case {
        float value;
        int32_t width, precision;
        const char16_t* text;
    };
    const Case cases[] = {
        {2.9999996f, 0, 5, u"3.00000"},  // the rounding carry reaches the integer part
        {-0.0f, 0, 2, u"0.00"},          // negative zero prints no sign
        {-0.001f, 0, 2, u"-0.00"},
        {1e10f, 0, 2, u"10000000000.00"},                             // beyond the 32-bit integer part
        {-3e38f, 0, 0, u"-300000000549775575777803994281145270272"},  // the float's exact value
        {std::nanf(""), 5, 1, u"  nan"},
        {-INFINITY, 0, 3, u"-inf"},
        {1.5f, 0, 12, u"1.500000000"},  // precision beyond 9 is taken as 9
        {7, 3, 0, u"  7"},
    };
    for (const Case& c : cases) {
        int n = PxUString::floatToString(c.value, buffer, c.width, c.precision);
        EXPECT_EQ(std::u16string(buffer), std::u16string(c.text)) << c.value;
        EXPECT_EQ(n, static_cast<int>(PxUString::strlen(c.text)) + 1) << c.value;
        // calculateLengthOfFloatAsString takes no width, so it can be compared only where no
        // padding was asked for. It leaves out the terminator, hence n - 1.
        if (c.width == 0) {
            EXPECT_EQ(PxUString::calculateLengthOfFloatAsString(c.value, c.precision), n - 1) << c.value;
        }
    }
    int32_t integer;
    uint32_t fraction;
    // At two digits .047 rounds to 05 and is stored as 100 + 5 = 105. Stored as a plain 5, it
    // could not be told from .5 at one digit.
    PxUString::splitFloatIntoIntegerAndFractionPortions(3.047f, 2, &integer, &fraction);
    EXPECT_EQ(integer, 3);
    EXPECT_EQ(fraction, 105u);  // the leading 1 keeps the fraction's leading zero
    int32_t width, precision;
    PxUString::parseLengthString(u"12.34", 5, &width, &precision);
    EXPECT_EQ(width, 12);
    EXPECT_EQ(precision, 34);
    // Without a point the precision is 0, not a default, just as "%5f" prints 2.7 as 3 in the
    // table above.
    PxUString::parseLengthString(u"7", 1, &width, &precision);
    EXPECT_EQ(precision, 0);
}

TEST(PxUString, CopiesCaseAndReplacement) {
    // An array and not a pointer to a literal, because the conversion changes the text in place.
    char16_t text[] = u"caf\u00E9 \u00F7 \u00FE\u00FF z";
    PxUString::toUpperCase(text);
    EXPECT_EQ(std::u16string(text), u"CAF\u00C9 \u00D7 \u00FE\u00FF Z");  // U+00F7 becomes U+00D7; U+00FE stays
    char16_t dots[] = u"a.b.c.d";
    // The 4 is the number of units looked at, not of replacements. Units 0 to 3 hold two dots, and
    // the third dot, at unit 5, stays.
    PxUString::nReplace(dots, u'.', u'|', 4);
    EXPECT_EQ(std::u16string(dots), u"a|b|c.d");

    char16_t into[16] = u"ab";
    // The count limits what is appended, not the size of the field, so the caller must have room
    // for it and the terminator. A count beyond the source, as in the next call, stops at the
    // source's end.
    PxUString::strncat(into, u"cdef", 2);
    EXPECT_EQ(std::u16string(into), u"abcd");
    PxUString::strncat(into, u"x", 5);
    EXPECT_EQ(std::u16string(into), u"abcdx");
    char low[8];
    EXPECT_STREQ(PxUString::strtochar(low, u"\u0141bc", 2), "Ab");  // the low byte of each unit
    // The copy is an array of its own that the caller must free with delete[]; a null source gives
    // null and nothing to free.
    char16_t* copy = PxUString::strdup(u"dup");
    EXPECT_EQ(std::u16string(copy), u"dup");
    delete[] copy;
    EXPECT_EQ(PxUString::strdup(nullptr), nullptr);
    EXPECT_EQ(PxUString::strncmp(u"abc", u"abd", 2), 0);
    EXPECT_LT(PxUString::strncmp(u"abc", u"abd", 3), 0);
    EXPECT_EQ(PxUString::strncmp(u"abc", u"xyz", 0), 0);

    const uint8_t bytes[] = {0xFF, 0x00, 0x41, 0x00, 0xE9, 0x00, 0, 0, 0x42, 0x00};
    uint32_t length = 0;
    // Reading starts at byte offset 2, past FF 00, and runs to the zero unit. The length is the
    // bytes used with the terminator included: three units, 6 bytes.
    char16_t* le = PxUString::readUChar(bytes, 2, &length, true);
    EXPECT_EQ(std::u16string(le), u"A\u00E9");
    EXPECT_EQ(length, 6u);
    delete[] le;
    // The same bytes with the high byte first: 41 00 becomes U+4100. The terminator is the same in
    // either order.
    char16_t* be = PxUString::readUChar(bytes, 2, &length, false);
    EXPECT_EQ(std::u16string(be), u"\u4100\uE900");
    delete[] be;
    // The limit counts from the start of the array, not from the offset. From 8 to 10 there is
    // room for one unit, and the result still gets a terminator.
    char16_t* cut = PxUString::readUChar(bytes, 8, &length, true, sizeof bytes);  // no terminator in range
    EXPECT_EQ(std::u16string(cut), u"B");
    delete[] cut;

    const char16_t* args[] = {u"Ann", u"40"};
    char16_t out[32];
    // A backslash and a digit pick an argument, as often as it is named. Number 9 has no argument
    // and vanishes from the text.
    PxUString::replace(out, 32, u"\\0 pays \\1 to \\0\\9.", args, 2);
    EXPECT_EQ(std::u16string(out), u"Ann pays 40 to Ann.");
    // Six units hold five characters and the terminator, so the cut falls inside the text after
    // the inserted name.
    PxUString::replace(out, 6, u"\\0 pays", args, 2);
    EXPECT_EQ(std::u16string(out), u"Ann p");
    // With no destination the function allocates the result itself, the size 0 is not a limit, and
    // the caller must delete[] it.
    char16_t* made = PxUString::replace(nullptr, 0, u"\\1\\1\\1\\1", args, 2);
    EXPECT_EQ(std::u16string(made), u"40404040");
    delete[] made;
}

namespace {

// Converts the whole input in one call. iconv advances the pointers and counts the room down, so
// what is left in dstLeft gives the output length for the resize.
std::string iconvText(const char* from, const char* to, const std::string& in) {
    // iconv_open takes the target encoding first, the reverse of this function's parameters.
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

TEST(PxUStringUtf8, AgreesWithIconvOnBmpText) {
    std::mt19937 rng(9);
    for (int round = 0; round < 500; ++round) {
        std::u16string text;
        size_t n = rng() % 40;
        while (text.size() < n) {
            uint32_t range = rng() % 3;
            // The ranges give one-byte units (1 to 7F), two-byte units (80 to 7FF) and any 16-bit
            // value, so that short forms are not drowned by three-byte ones.
            char16_t u = static_cast<char16_t>(range == 0   ? 1 + rng() % 0x7F
                                               : range == 1 ? 0x80 + rng() % 0x780
                                                            : rng());
            if (u == 0 || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFF) continue;  // where the engine differs
            text += u;
        }
        // The units' memory is taken as UTF-16LE as it lies, which holds on a little-endian
        // machine.
        std::string le(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        std::string expected = iconvText("UTF-16LE", "UTF-8", le);
        std::vector<char> utf8(text.size() * 3 + 1);
        // The return value points just past the last byte written, which gives the length without
        // a search for the terminator.
        char* end = PxUString::convertToUTF8(utf8.data(), text.c_str(), text.size());
        ASSERT_EQ(std::string(utf8.data(), end), expected);

        std::vector<char16_t> back(text.size() + 2);
        // The limit is one more than the text needs because a three-byte sequence is accepted only
        // with two units of room left. With text.size() a final U+20AC would be lost. Up to limit
        // + 1 units are written, hence the size + 2 of the buffer.
        char16_t* zero = PxUString::utf8ncpy(back.data(), expected.c_str(), text.size() + 1);
        ASSERT_EQ(std::u16string(back.data(), zero), text);
    }
}

TEST(PxUStringUtf8, EdgesOfTheEngineForms) {
    struct Case {
        const char16_t* text;
        std::string utf8;
    };
    // U+07FF and U+0800 sit on either side of the step from two bytes to three.
    const Case encode[] = {
        {u"\u07FF", "\xDF\xBF"},
        {u"\u0800", "\xE0\xA0\x80"},
        {u"a\uFFFFb", "ab"},                          // U+FFFF is dropped
        {u"\U0001F600", "\xED\xA0\xBD\xED\xB8\x80"},  // surrogate halves one by one
    };
    for (const Case& c : encode) {
        char out[16];
        char* end = PxUString::convertToUTF8(out, c.text, 8);
        EXPECT_EQ(std::string(out, end), c.utf8);
    }
    char out[16];
    // Going back 3 from the returned end reaches the start only if exactly three bytes were
    // written, and the string read from there needs the terminator behind them.
    EXPECT_EQ(std::string(PxUString::convertToUTF8(out, u"abcdef", 3) - 3), "abc");

    struct Decode {
        std::string bytes;
        size_t n;
        std::vector<char16_t> units;  // the n + 1 units written
    };
    // A three-byte sequence uses up two units of the count though it writes one. With n = 3, A and
    // U+20AC fill it, the terminator follows in unit 2, and unit 3 keeps its #. In the other rows
    // the rest of the n + 1 units is zero.
    const Decode decode[] = {
        {"\x41\xF0\x9F", 4, {u'A', 0, 0, 0, 0}},  // a four-byte lead ends the text
        {"\x41\xC3", 3, {u'A', 0, 0, 0}},         // cut short
        {"\x41\xE2\x82\xAC", 2, {u'A', 0, 0}},    // a three-byte sequence needs two units of room
        {"\x41\xE2\x82\xAC", 3, {u'A', 0x20AC, 0, u'#'}},
        {"abcdef", 3, {u'a', u'b', u'c', 0}},
    };
    for (const Decode& d : decode) {
        std::vector<char16_t> units(d.n + 2, u'#');
        PxUString::utf8ncpy(units.data(), d.bytes.c_str(), d.n);
        // Drops the spare unit, leaving the n + 1 units that the table describes.
        units.pop_back();
        EXPECT_EQ(units, d.units) << d.bytes;
    }
}

TEST(PxString, EditsAndSearches) {
    PxString s("abcdef");
    PxString sub = s;
    // Both ends are included: 1 to 3 gives three characters.
    sub.setToSubstring(1, 3);
    EXPECT_STREQ(sub, "bcd");
    PxString bad = s;
    bad.setToSubstring(3, 6);  // last not below the length: unchanged
    EXPECT_STREQ(bad, "abcdef");
    PxString cut = s;
    // The number is the length to keep, not the number of characters to remove.
    cut.trim(2);
    EXPECT_STREQ(cut, "ab");
    EXPECT_EQ(s[0], 'a');
    // An index at the length or below zero reads as 0 instead of touching memory outside the text.
    EXPECT_EQ(s[6], 0);
    EXPECT_EQ(s[-1], 0);
    // Matches may overlap: the last "aa" in "aaa" starts at 1, inside the first one.
    EXPECT_EQ(PxString("aaa").findLast("aa"), 1);
    EXPECT_EQ(PxString("aaa").findFirst("aa"), 0);
    EXPECT_EQ(PxString("abc").findFirst("x"), -1);
    EXPECT_TRUE(s.matchesWildcard("a*f"));
    EXPECT_TRUE(s.matchesWildcard("a?c*"));
    EXPECT_TRUE(s.matchesWildcard("*"));
    EXPECT_FALSE(s.matchesWildcard("*x"));
    EXPECT_FALSE(s.matchesWildcard("a?d*"));
    EXPECT_TRUE(PxString("").matchesWildcard("**"));

    PxString path("shaders/basic.bin");
    path.removePrefix("shaders/");
    path.removeSuffix(".bin");
    EXPECT_STREQ(path, "basic");
    path.addPrefix("s_");
    path += PxString("_v");
    EXPECT_STREQ(path, "s_basic_v");
    path.toUpperCase();
    EXPECT_STREQ(path, "S_BASIC_V");
    path.toLowerCase();
    EXPECT_STREQ(path, "s_basic_v");
    EXPECT_STREQ("x" + PxString("y"), "xy");
    EXPECT_TRUE(PxString("abc") < PxString("abd"));
    const PxString& same = s;
    EXPECT_FALSE(s < same);
    EXPECT_TRUE(PxString("q") == PxString("q"));

    PxString padded;
    // The length counts the padding, so it is 4 although a C string read would stop after "ab".
    padded.set("ab", 4);  // exactly four characters, zero-padded
    EXPECT_EQ(padded.length(), 4u);
    EXPECT_EQ(padded[2], 0);
    PxString empty;
    EXPECT_EQ(empty.capacity(), 0u);
    // A string without storage still converts to an empty C string, not to null.
    EXPECT_STREQ(empty, "");
    PxString tiny("abcdef");
    // The capacity includes the terminator, so 3 leaves two characters and cuts the rest.
    tiny.setCapacity(3);
    EXPECT_STREQ(tiny, "ab");
    s = empty;
    EXPECT_EQ(s.length(), 0u);
}

// Each search goes on behind the text just inserted. "aaaa" with "aa" to "a" matches at 0 and 2
// and gives "aa"; looking at the inserted text again would shrink it to "a", and replacing "a" by
// "aa" would not end.
TEST(PxString, ReplaceAllResumesAfterTheInsertedText) {
    struct Case {
        const char* text;
        const char* what;
        const char* with;
        const char* result;
        int count;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c", 2},
        // The replacement holds what it replaces: still ends.
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"aaaa", "aa", "a", "aa", 2},
        {"xyz", "q", "r", "xyz", 0},
        {"abab", "ab", "", "", 2},
    };
    for (const Case& c : cases) {
        PxString s(c.text);
        EXPECT_EQ(s.replaceAll(c.what, c.with), c.count) << c.text;
        EXPECT_STREQ(s, c.result) << c.text;
    }
    PxString once("one two two");
    EXPECT_TRUE(once.replaceFirst("two", "2"));
    EXPECT_STREQ(once, "one 2 two");
    // Without a match the answer is false, so a caller can tell that nothing was replaced.
    EXPECT_FALSE(once.replaceFirst("three", "3"));
}
