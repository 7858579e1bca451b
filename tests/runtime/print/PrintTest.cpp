// Edge cases of the printing engine, its entry points and writers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/stdc/Sprintf.h"
#include "runtime/stdc/SprintfCore.h"

namespace {

using namespace Qel::StdC;

// Pins down the exact text and return values of the printing engine with hand-picked formats. P
// prints into a 4096-byte buffer and also expects the returned count to equal the text's length,
// so tests built on it check both; output with an embedded zero or beyond 4095 characters would
// fail there. Tests of bounds, of 16-bit and 32-bit text and of streams call the entry points
// directly. Record and Callback stand in as writers that log each call, which shows how the output
// is split and how a failure ends it.
std::string P(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = Vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    EXPECT_EQ(n, static_cast<int>(std::strlen(buffer))) << format;
    return buffer;
}

// A specification that cannot be read is copied out as it stands and counted, and the call does
// not fail. It takes no argument either, so the 7 after "%2000d" still belongs to the "%d" that
// follows.
TEST(Print, SpecificationReaderAndMalformedSpecifications) {
    EXPECT_EQ(P("%%"), "%");
    EXPECT_EQ(P("%5%"), "    %");
    EXPECT_EQ(P("abc%"), "abc%");
    EXPECT_EQ(P("%y|%-5y"), "%y|%-5y");
    EXPECT_EQ(P("%2000d|%d", 7), "%2000d|7");  // consumes no argument
    EXPECT_EQ(P("%.2000f|%d", 7), "%.2000f|7");
    EXPECT_EQ(P("%I7d"), "%I7d");
    EXPECT_EQ(P("%5"), "%5");
    EXPECT_EQ(P("%-"), "%-");
    EXPECT_EQ(P("%.3"), "%.3");
    EXPECT_EQ(P("%ll"), "%ll");
    EXPECT_EQ(P("%lls|%d", 3), "%lls|3");  // a string conversion with a non-character modifier
    EXPECT_EQ(P("%*d|%-*d|", 4, 1, -4, 2), "   1|2   |");
    EXPECT_EQ(P("%.*d", -3, 5), "5");  // a negative '*' precision counts as 0
    // 1024 is still accepted as a width, while 2000 above makes the specification plain text.
    EXPECT_EQ(P("%1024d", 1).size(), 1024u);
}

// A precision turns off '0' padding, so "%08.3d" of 42 is "042" behind five spaces. '-' turns it
// off too, in whichever order the two flags come.
TEST(Print, IntegerConversions) {
    struct Case {
        const char* format;
        long long value;
        const char* expected;
    } cases[] = {
        {"%05d", -42, "-0042"},
        {"%+05d", 42, "+0042"},
        {"%-05d", 42, "42   "},
        {"%08.3d", 42, "     042"},
        {"%.0d", 0, ""},
        {"%.0d", -5, "-5"},
        {"%#.0o", 0, "0"},
        {"%#06x", 255, "0x00ff"},
        {"%#o", 8, "010"},
        {"%b", 5, "101"},
        {"%#b", 5, "0b101"},
        {"%u", -1, "4294967295"},
        {"%d", INT32_MIN, "-2147483648"},
        {"%hd", 65535, "-1"},
        {"%hhu", 257, "1"},
        // '#' puts "0x" only before a non-zero value, as C does.
        {"%#x", 0, "0"},
        {"%#X", 0, "0"},
        {"%#o", 0, "0"},
        {"%#b", 0, "0"},
        {"%#.0x", 0, ""},
        {"%#5x", 0, "    0"},
        {"%#05x", 0, "00000"},
        {"% d", 7, " 7"},
        {"%+ d", 7, "+7"},
        {"%I8d", 200, "-56"},
        {"%I16u", 70000, "4464"},
        {"%0-5d", 3, "3    "},
    };
    // Each value is passed as an int, so a row may only use conversions that fetch an int; wider
    // ones are checked below. The length modifier then narrows it: 200 as I8 is 200 - 256 = -56,
    // and 70000 as I16 is 70000 - 65536 = 4464.
    for (const auto& c : cases) EXPECT_EQ(P(c.format, static_cast<int>(c.value)), c.expected) << c.format;
    // 64-bit sizes on this machine: l, ll, j, z, t and I64.
    EXPECT_EQ(P("%ld|%lld|%jd|%zu|%td|%I64d", INT64_MIN, -1LL, INT64_MAX, SIZE_MAX, PTRDIFF_MIN, 1LL << 40),
              "-9223372036854775808|-1|9223372036854775807|18446744073709551615|-9223372036854775808|1099511627776");
    EXPECT_EQ(P("%p", reinterpret_cast<void*>(0xdeadbeefcafeULL)), "deadbeefcafe");
    EXPECT_EQ(P("%p|%#p", nullptr, reinterpret_cast<void*>(0x10)), "0|0x10");
    // 2^100 + 5 needs more than 64 bits, so losing the upper half of the argument would show. In
    // hexadecimal it is a 1, 24 zeros and a 5.
    unsigned __int128 big = (static_cast<unsigned __int128>(1) << 100) + 5;
    EXPECT_EQ(P("%I128u|%I128x", big, big), "1267650600228229401496703205381|10000000000000000000000005");
}

// Zero at precision 0 prints no digits, but '+' and ' ' still apply to d and i, with or without a width, as glibc
// prints them; the 16-bit engine does the same.
TEST(Print, SignFlagsOfZeroAtPrecisionZeroMatchGlibc) {
    const char* const formats[] = {"%+.0d",   "% .0d",      "%+.0hhi", "% .0hhi",  "%+.0i",    "%+.0ld",
                                   "% .0lld", "%+.d",       "%+5.0d|", "%-+5.0d|", "% 05.0i|", "%+ .0d",
                                   "[%+.0d]", "%.0d|%+.0d", "%+.0hd",  "% 3.0hi"};
    for (const char* format : formats) {
        char glibc[64];
        // Two zeros are passed because some formats hold two conversions; for the others the
        // second zero is left unread.
        std::snprintf(glibc, sizeof glibc, format, 0, 0);
        EXPECT_EQ(P(format, 0, 0), glibc) << format;
    }
    char16_t wide[16];
    ASSERT_EQ(Snprintf(wide, 16, u"%+.0d|% .0d", 0, 0), 3);
    EXPECT_EQ(std::u16string(wide), u"+| ");
    // A negative '*' precision counts as 0 here (unlike C), so the sign stands alone too.
    EXPECT_EQ(P("%+.*d", -1, 0), "+");
}

// Infinity is padded with spaces even under '0', and negative zero prints without its sign. "%a"
// gives g-style text with 'E'. In "%.3g" of 9.9996 the digits round to 10.0 and g drops the
// trailing zero, leaving "10".
TEST(Print, DoubleConversions) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"%f", 1.5, "1.500000"},
        {"%08.2f", -3.14159, "-0003.14"},
        {"%+e", 12345, "+1.234500e+04"},
        {"%E", 0.000123, "1.230000E-04"},
        {"%g", 0, "0"},
        {"%G", 1e-10, "1E-10"},
        {"%a", 1e20, "1E+20"},
        {"%f", -0.0, "0.000000"},
        {"%f", INFINITY, "inf"},
        {"%f", -INFINITY, "-inf"},
        {"%F", NAN, "NAN"},
        {"%5f", INFINITY, "  inf"},
        {"%05f", INFINITY, "  inf"},
        {"%-5f|", -INFINITY, "-inf |"},
        {"%e", 0, "0.000000e+00"},
        {"%.0e", 5, "5e+00"},
        {"%#.0e", 5, "5.e+00"},
        {"%g", 1000000, "1e+06"},
        {"%g", 1234.5678, "1234.57"},
        {"%g", 100000, "100000"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-05"},
        {"%#.0f", 5, "5."},
        {"%.1e", 9.96, "1.0e+01"},
        {"%g", 0.0001234, "0.0001234"},
        {"%#g", 0, "0.00000"},
        {"%.3g", 9.9996, "10"},
        // Rounded from the exact binary value, ties to even: 1.25 and 0.5 are exact halves, 880.625 too; 0.0093125
        // is stored a little below its decimal text.
        {"%.1f", 1.25, "1.2"},
        {"%.0f", 0.5, "0"},
        {"%.0f", 1.5, "2"},
        {"%.0f", 2.5, "2"},
        {"%.4E", 880.625, "8.8062E+02"},
        {"%5.3e", 0.0093125, "9.312e-03"},
        {"%.20f", 0.1, "0.10000000000000000555"},
        {"%.0a", 5, "5"},
        {"%10.3e", -1.5e-300, "-1.500e-300"},
        {"%f", 1e22, "10000000000000000000000.000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(P(c.format, c.value), c.expected) << c.format;
}

// "L" takes a long double argument, as glibc's printf does; the digits are those of its double value.
TEST(Print, LongDoubleArgumentsMatchGlibc) {
    // The last format reads the 7 after the long double, so fetching the wrong argument size would
    // spoil it; the other formats leave the 7 unread.
    for (const char* format : {"%Lf", "%.3Le", "%LG", "%10.2Lf|", "%Lf %d"}) {
        for (long double v : {1.5L, -0.25L, 123456789.125L, 1e300L, 0.1L}) {
            char theirs[512];
            // Going through double first gives glibc the value the engine prints. Without it 0.1L,
            // which a double cannot hold exactly, could differ in its digits.
            std::snprintf(theirs, sizeof theirs, format, static_cast<long double>(static_cast<double>(v)), 7);
            EXPECT_EQ(P(format, v, 7), theirs) << format << " " << static_cast<double>(v);
        }
    }
}

TEST(Print, LongestConversionsStayWithinTheBuffers) {
    static char out[2048];
    int n = Snprintf(out, sizeof out, "%.1024f", -1.7976931348623157e308);
    // The sign, 309 integer digits, the point and 1024 decimals. The point is therefore at index
    // 310, where the check below starts.
    ASSERT_EQ(n, 1 + 309 + 1 + 1024);
    EXPECT_EQ(std::strncmp(out, "-17976931348623", 15), 0);
    EXPECT_EQ(std::string(out + 310), "." + std::string(1024, '0'));
    n = Snprintf(out, sizeof out, "%1024.1024e", 4.9406564584124654e-324);
    // "4." with 1024 decimals and "e-324" is already longer than the width of 1024, so no padding
    // is added.
    EXPECT_EQ(n, 2 + 1024 + 5);
    EXPECT_EQ(std::strncmp(out, "4.94065645841", 13), 0);
    EXPECT_EQ(std::string(out + n - 5), "e-324");
    n = Snprintf(out, sizeof out, "%-1024.1024g|", 1e-5);
    EXPECT_EQ(out[n - 1], '|');
}

TEST(Print, CharacterAndStringConversions) {
    EXPECT_EQ(P("%s", static_cast<const char*>(nullptr)), "(null)");
    EXPECT_EQ(P("%.3s|%-6s|%05s", "abcdef", "ab", "ab"), "abc|ab    |   ab");
    EXPECT_EQ(P("%S", u"\u00e9"), "\xc3\xa9");
    EXPECT_EQ(P("%.1S", u"ab"), "a");
    EXPECT_EQ(P("%S", u"\U0001F600"), "\xf0\x9f\x98\x80");  // a surrogate pair becomes one 4-byte sequence
    // Only the low byte of the argument is kept: 0x141 becomes 0x41, "A".
    EXPECT_EQ(P("%c", 0x141), "A");
    EXPECT_EQ(P("%3c|%-3c|", 'x', 'y'), "  x|y  |");
    const unsigned int wide32[] = {0x20AC, 0};
    EXPECT_EQ(P("%I32s", wide32), "\xe2\x82\xac");

    char16_t out16[32];
    // With a 16-bit format, c and C still narrow to one byte, so 0x20AC becomes 0xAC; lc keeps all
    // 16 bits.
    EXPECT_EQ(Snprintf(out16, 32, u"%c%C%lc", 0x20AC, 0x20AC, 0x20AC), 3);
    EXPECT_EQ(std::u16string(out16), std::u16string(u"\u00ac\u00ac\u20ac"));
    // In a 16-bit format %s takes 16-bit text, while %S and %hs take 8-bit text. The result counts
    // output units, so the two-byte UTF-8 letter adds one and the total is 7.
    EXPECT_EQ(Snprintf(out16, 32, u"%s|%S|%hs", u"w\u00e9", "n\xc3\xa9", "h"), 7);
    EXPECT_EQ(std::u16string(out16), std::u16string(u"w\u00e9|n\u00e9|h"));
    EXPECT_EQ(Snprintf(out16, 32, u"%S", "\xf0\x9f\x98\x80"), 2);
    EXPECT_EQ(std::u16string(out16), std::u16string(u"\U0001F600"));
    unsigned int out32[32];
    const unsigned int fmt32[] = {'%', 'd', '/', '%', 'I', '3', '2', 's', 0};
    EXPECT_EQ(Snprintf(out32, 32, fmt32, -7, wide32), 4);
    EXPECT_EQ(out32[0], unsigned('-'));
    EXPECT_EQ(out32[3], 0x20ACu);
}

TEST(Print, CountStoredByN) {
    int n32 = -1;
    signed char n8 = -1;
    long long n64 = -1;
    // Each pointer must match its modifier, since that sets how many bytes are stored. The first
    // two see the 3 characters of "abc"; the last also counts the '|'.
    EXPECT_EQ(P("abc%n%hhn|%lln", &n32, &n8, &n64), "abc|");
    EXPECT_EQ(n32, 3);
    EXPECT_EQ(n8, 3);
    EXPECT_EQ(n64, 4);
}

TEST(Print, BoundedStringWriter) {
    char b[16];
    std::memset(b, 'X', sizeof b);
    // The result is the full length, 10, though only seven characters and the terminator are
    // stored.
    EXPECT_EQ(Snprintf(b, 8, "%s", "abcdefghij"), 10);
    EXPECT_STREQ(b, "abcdefg");
    std::memset(b, 'X', sizeof b);
    // With size 0 not even a terminator is written, so the 'X' must survive.
    EXPECT_EQ(Snprintf(b, 0, "%d", 12345), 5);
    EXPECT_EQ(b[0], 'X');
    EXPECT_EQ(Snprintf(nullptr, 100, "%d", 12345), 5);
    EXPECT_EQ(Snprintf(b, 5, "%s", "ab\xe2\x82\xac"), 5);  // the 3-byte sequence does not fit in 4 bytes of room
    EXPECT_STREQ(b, "ab");
    EXPECT_EQ(Snprintf(b, 6, "%s", "ab\xe2\x82\xac"), 5);
    EXPECT_STREQ(b, "ab\xe2\x82\xac");
    EXPECT_EQ(Snprintf(b, 5, "%s%s", "ab\xe2\x82\xac", "c"), 6);  // nothing stored after a cut chunk
    EXPECT_STREQ(b, "ab");
    char16_t w[4];
    // 16-bit output is cut by unit: the character is the pair D83D DE00, and after 'a' there is
    // room for its first half only.
    EXPECT_EQ(Snprintf(w, 3, u"a%s", u"\U0001F600"), 3);
    EXPECT_EQ(w[0], u'a');
    EXPECT_EQ(w[1], 0xD83D);
    EXPECT_EQ(w[2], 0);
    char big[64];
    EXPECT_EQ(Sprintf(big, "%s-%d", "x", 9), 3);
    EXPECT_STREQ(big, "x-9");
    va_list none{};
    (void)none;
}

int Measure(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = Vscprintf(format, args);
    va_end(args);
    return n;
}

TEST(Print, MeasureOnly) {
    EXPECT_EQ(Measure("%s=%05d", "key", 42), 9);
}

struct Recorder {
    std::vector<std::string> chunks;
    std::vector<int> states;
    // Number of the chunk, counted from 1, at which Record reports failure; -1 matches no count.
    int failAt = -1;
};

int Record(const char* data, uint32_t count, void* context, WriteFunctionState state) {
    auto* r = static_cast<Recorder*>(context);
    r->states.push_back(state);
    // Begin and end calls are logged as states only, so chunks holds just the printed text.
    if (state == kWriteFunctionStateIntermediate) {
        r->chunks.emplace_back(data, count);
        if (static_cast<int>(r->chunks.size()) == r->failAt) return -1;
    }
    return static_cast<int>(count);
}

TEST(Print, WriterProtocolAndFailure) {
    Recorder r;
    // The result is the sum of the chunk lengths: "a007bx" and two spaces make 8.
    EXPECT_EQ(Cprintf(&Record, &r, "a%03db%-3s", 7, "x"), 8);
    EXPECT_EQ(r.states.front(), kWriteFunctionStateBegin);
    EXPECT_EQ(r.states.back(), kWriteFunctionStateEnd);
    // Literal runs and texts in one call each, pad characters one per call.
    std::vector<std::string> expected = {"a", "0", "07", "b", "x", " ", " "};
    EXPECT_EQ(r.chunks, expected);

    Recorder failing;
    failing.failAt = 2;
    // The writer refuses the second chunk, "5". "cd" is then never sent, but the end call still
    // comes, so a writer can rely on it for closing work.
    EXPECT_EQ(Cprintf(&Record, &failing, "ab%dcd", 5), -1);
    EXPECT_EQ(failing.chunks.size(), 2u);
    EXPECT_EQ(failing.states.back(), kWriteFunctionStateEnd);
}

int Callback(const char* data, uint32_t count, void* context) {
    auto* calls = static_cast<std::vector<std::string>*>(context);
    // This callback gets no state, so a null pointer is how it recognises the first and last
    // calls; building a string from it would be invalid.
    calls->push_back(data ? std::string(data, count) : std::string("<null>"));
    return static_cast<int>(count);
}

TEST(Print, ThreeArgumentCallbackSeesNullFirstAndLast) {
    std::vector<std::string> calls;
    EXPECT_EQ(Cprintf(&Callback, &calls, "n=%d;", 12), 5);
    std::vector<std::string> expected = {"<null>", "n=", "12", ";", "<null>"};
    EXPECT_EQ(calls, expected);
}

TEST(Print, StreamWriters) {
    char* data = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&data, &size);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Fprintf(f, "%s %d", "hi", 3), 4);
    // The result counts units, not bytes: 1 here, though two bytes go to the stream. Together with
    // the four of "hi 3" that makes the size of 6 below.
    EXPECT_EQ(Fprintf(f, u"%c", 'Z'), 1);  // one 16-bit unit, little-endian
    // Closing flushes the stream and brings data and size up to date; the buffer then belongs to
    // the caller, who frees it.
    std::fclose(f);
    ASSERT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(data, "hi 3Z\0", 6), 0);
    std::free(data);

    FILE* full = std::fopen("/dev/full", "w");
    if (full) {
        // Without buffering the write fails inside Fprintf; with it the error could stay hidden
        // until fclose.
        std::setvbuf(full, nullptr, _IONBF, 0);
        EXPECT_EQ(Fprintf(full, "x%d", 1), -1);
        std::fclose(full);
    }
}

TEST(Print, StringAppend) {
    std::u16string s = u"ab";
    struct Call {
        static int Run(std::u16string& str, const char16_t* f, ...) {
            va_list a;
            va_start(a, f);
            int n = StringVcprintf(str, f, a);
            va_end(a);
            return n;
        }
    };
    // Returns the units appended, 1, not the new length of 3; the existing "ab" stays in front.
    EXPECT_EQ(Call::Run(s, u"%d", 5), 1);
    EXPECT_EQ(s, u"ab5");
}

}  // namespace
