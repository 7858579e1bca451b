// Number and text conversion: integer text in both directions, digit strings, English float text.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "runtime/stdc/NumberText.h"

namespace {

using namespace Qel::StdC;

TEST(NumberText, IntegerToText) {
    // Sized for the longest text here: UINT64_MAX in base 2 takes 64 digits plus the terminator.
    char b[80];
    EXPECT_STREQ(I32toa(INT32_MIN, b, 10), "-2147483648");
    // Only base 10 gives a minus sign to a negative value here. In base 16 the two's complement
    // bits are written in the width of the function, so -255 in 32 bits is ffffff01 and -1 in 64
    // bits is sixteen f digits.
    EXPECT_STREQ(I32toa(-255, b, 16), "ffffff01");
    EXPECT_STREQ(U64toa(0, b, 2), "0");
    EXPECT_STREQ(I64toa(-1, b, 16), "ffffffffffffffff");
    EXPECT_STREQ(I64toa(INT64_MIN, b, 10), "-9223372036854775808");
    EXPECT_STREQ(U64toa(UINT64_MAX, b, 2), std::string(64, '1').c_str());
    // The highest digit of the largest base tested: 35 * 36 + 35 = 1295.
    EXPECT_STREQ(U32toa(1295, b, 36), "zz");
    char16_t w[24];
    EXPECT_EQ(std::u16string(I32toa(-42, w, 10)), u"-42");
}

// A conversion result widened to long long, which holds the limits of both 32-bit types, so a
// saturated result stays distinct from a wrapped one.
struct Ranged {
    long long value;
    bool erange;
};

// Clears errno before running the conversion and reads it straight after, so an ERANGE left by an
// earlier call cannot count for this one.
template <typename F>
Ranged Call(F f) {
    errno = 0;
    long long v = static_cast<long long>(f());
    return {v, errno == ERANGE};
}

// Out-of-range text gives the nearest limit and ERANGE, except that the unsigned forms give their
// maximum for negative text too. A minus sign alone is no range error for them: the magnitude is
// checked first and then negated modulo the width, so "-1" gives UINT32_MAX without ERANGE, while
// "-9223372036854775808" has a magnitude beyond 32 bits and gives the same value with ERANGE.
TEST(NumberText, TextToIntegerSaturatesInItsOwnWidth) {
    // Twenty nines exceed UINT64_MAX, about 1.8e19; nineteen would still fit the unsigned 64-bit
    // form.
    const std::string nines(20, '9');
    struct Case {
        std::string text;
        Ranged i32, u32, i64;
        unsigned long long u64;
        bool u64range;
    } cases[] = {
        {"2147483648", {INT32_MAX, true}, {2147483648LL, false}, {2147483648LL, false}, 2147483648ULL, false},
        {"4294967296", {INT32_MAX, true}, {UINT32_MAX, true}, {4294967296LL, false}, 4294967296ULL, false},
        {"-1", {-1, false}, {UINT32_MAX, false}, {-1, false}, UINT64_MAX, false},
        {nines, {INT32_MAX, true}, {UINT32_MAX, true}, {INT64_MAX, true}, UINT64_MAX, true},
        {"-" + nines, {INT32_MIN, true}, {UINT32_MAX, true}, {INT64_MIN, true}, UINT64_MAX, true},
        {"-2147483648",
         {INT32_MIN, false},
         {2147483648LL, false},
         {-2147483648LL, false},
         18446744071562067968ULL,
         false},
        {"-9223372036854775808",
         {INT32_MIN, true},
         {UINT32_MAX, true},
         {INT64_MIN, false},
         9223372036854775808ULL,
         false},
    };
    for (const auto& c : cases) {
        const char* t = c.text.c_str();
        Ranged r = Call([&] { return StrtoI32(t, nullptr, 10); });
        EXPECT_EQ(r.value, c.i32.value) << t;
        EXPECT_EQ(r.erange, c.i32.erange) << t;
        r = Call([&] { return StrtoU32(t, nullptr, 10); });
        EXPECT_EQ(r.value, c.u32.value) << t;
        EXPECT_EQ(r.erange, c.u32.erange) << t;
        r = Call([&] { return StrtoI64(t, nullptr, 10); });
        EXPECT_EQ(r.value, c.i64.value) << t;
        EXPECT_EQ(r.erange, c.i64.erange) << t;
        // Checked without Call, whose cast to long long would turn UINT64_MAX into -1.
        errno = 0;
        EXPECT_EQ(StrtoU64(t, nullptr, 10), c.u64) << t;
        EXPECT_EQ(errno == ERANGE, c.u64range) << t;
    }
}

// Base 0 takes the base from the prefix: "012" is octal 10, and "09" stops at the 9, which is no
// octal digit, with value 0 and end 1. When nothing converts, as with a lone sign, a bare "0x" or
// the bases 1 and 37, the value is 0, the end goes back to the very start, before any spaces, and
// errno stays 0. Byte 0xA0 is skipped as a space.
TEST(NumberText, TextToIntegerBasesAndEnds) {
    struct Case {
        const char* text;
        int base;
        long long value;
        int end;
    } cases[] = {
        {"  -0x1A", 0, -26, 7},
        {"0x", 16, 0, 0},
        {"012", 0, 10, 3},
        {"09", 0, 0, 1},
        {"zz", 36, 1295, 2},
        {"5", 1, 0, 0},
        {"5", 37, 0, 0},
        {"  +", 10, 0, 0},
        {"\xa0"
         "7",
         10, 7, 2},
        {"1010b", 2, 10, 4},
    };
    for (const auto& c : cases) {
        char* end = nullptr;
        errno = 0;
        EXPECT_EQ(StrtoI64(c.text, &end, c.base), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.end) << c.text;
        EXPECT_EQ(errno, 0) << c.text;
        // The same in 16-bit text.
        std::u16string w(c.text, c.text + std::strlen(c.text));
        // Where char is signed, byte 0xA0 widens to 0xFFA0; the cast brings it back to 0xA0, the
        // unit the 16-bit form has to skip.
        for (auto& u : w) u = static_cast<unsigned char>(u);
        char16_t* wend = nullptr;
        EXPECT_EQ(StrtoI64(w.c_str(), &wend, c.base), c.value) << c.text;
        EXPECT_EQ(wend - w.c_str(), c.end) << c.text;
    }
    EXPECT_EQ(AtoI32("  -17x"), -17);
    EXPECT_EQ(AtoU32("4000000000"), 4000000000u);
}

// The 64-bit forms agree with glibc's strtoll and strtoull (value, end and ERANGE) on random texts; "0x" without
// a hex digit is the one defined difference (here the end stays at the start).
TEST(NumberText, TextToIntegerMatchesGlibc) {
    // The fixed seed repeats the same texts on every run, so a reported mismatch can be
    // reproduced.
    std::mt19937_64 rng(77);
    static const char kChars[] = "0123456789abcdefxX+- \t";
    const int bases[] = {0, 2, 8, 10, 16, 36};
    int mismatches = 0;
    std::string report;
    for (int i = 0; i < 100000; ++i) {
        std::string t;
        // Zero to 25 characters: empty text is included, and the longest can overflow 64 bits in
        // base 8 and above.
        int n = static_cast<int>(rng() % 26);
        for (int k = 0; k < n; ++k) t += kChars[rng() % (sizeof kChars - 1)];
        // Drops every text containing a hex prefix, not just those without a digit after it.
        // Prefixed numbers are therefore covered by the table in TextToIntegerBasesAndEnds.
        if (t.find("0x") != std::string::npos || t.find("0X") != std::string::npos) continue;
        int base = bases[rng() % 6];
        char *e1, *e2;
        errno = 0;
        long long a = StrtoI64(t.c_str(), &e1, base);
        int r1 = errno;
        errno = 0;
        long long b = std::strtoll(t.c_str(), &e2, base);
        int r2 = errno;
        errno = 0;
        unsigned long long ua = StrtoU64(t.c_str(), nullptr, base);
        int r3 = errno;
        errno = 0;
        unsigned long long ub = std::strtoull(t.c_str(), nullptr, base);
        int r4 = errno;
        // The ends compare directly because both point into the same string. Of errno only ERANGE
        // counts, so other codes glibc may set are ignored.
        if (a != b || e1 != e2 || (r1 == ERANGE) != (r2 == ERANGE) || ua != ub || (r3 == ERANGE) != (r4 == ERANGE)) {
            ++mismatches;
            // The report stops growing at about 2000 characters, while the count goes on.
            if (report.size() < 2000) report += "'" + t + "' base " + std::to_string(base) + "\n";
        }
    }
    EXPECT_EQ(mismatches, 0) << report;
}

std::string Ecvt(double v, int n, int* pos, int* neg) {
    char b[kEcvtBufMaxSize];
    *neg = -1;
    // The conversion to std::string copies the digits before the local buffer goes away.
    return EcvtBuf(v, n, pos, neg, b);
}
std::string Fcvt(double v, int n, int* pos, int* neg) {
    char b[kFcvtBufMaxSize];
    *neg = -1;
    return FcvtBuf(v, n, pos, neg, b);
}

// The value reads as 0.digits times ten to the position: "123" with -2 is 0.00123. The count means
// significant digits for Ecvt and digits after the point for Fcvt. A carry out of the top digit
// lengthens the string by one: 999 to two digits gives "100" with position 4, which is 1000.
// Negative zero reports no sign, but -0.0001 rounded to "00" keeps its own.
TEST(NumberText, DigitStrings) {
    struct Case {
        bool fixed;
        double value;
        int count;
        const char* digits;
        int position;
        int negative;
    } cases[] = {
        {false, 0.00123, 3, "123", -2, 0},
        {false, -1234.5, 2, "12", 4, 1},
        {false, 999.0, 2, "100", 4, 0},
        {false, 9.96, 2, "100", 2, 0},
        {false, 0.0, 3, "000", 0, 0},
        {false, -0.0, 2, "00", 0, 0},
        // The digits of the exact binary value, rounded once with ties to even: 0.5 and 1.25 are exact halves.
        {true, 0.5, 0, "", 0, 0},
        {true, 0.6, 0, "1", 1, 0},
        {true, 5.7, 0, "6", 1, 0},
        {true, 1.25, 1, "12", 1, 0},
        {true, 1.35, 1, "14", 1, 0},
        {true, 0.1, 20, "10000000000000000555", 0, 0},
        {false, 2.5, 1, "2", 1, 0},
        {false, 4.9406564584124654e-324, 3, "494", -323, 0},
        {false, 0.099999999, 3, "1000", 0, 0},
        {true, -0.0001, 2, "00", 0, 1},
        {true, 0.96, 1, "10", 1, 0},
    };
    for (const auto& c : cases) {
        int pos, neg;
        std::string d = c.fixed ? Fcvt(c.value, c.count, &pos, &neg) : Ecvt(c.value, c.count, &pos, &neg);
        EXPECT_EQ(d, c.digits) << c.value << " " << c.count;
        EXPECT_EQ(pos, c.position) << c.value << " " << c.count;
        EXPECT_EQ(neg, c.negative) << c.value << " " << c.count;
    }
    int pos, neg;
    EXPECT_EQ(Ecvt(NAN, 3, &pos, &neg), "NAN");
    EXPECT_EQ(neg, -1);  // the sign is not written for non-finite values
    EXPECT_EQ(Fcvt(-INFINITY, 3, &pos, &neg), "INF");
    // Every finite double fits: the integer digits of 1e300 are staged apart from the caller's buffer.
    std::string big = Ecvt(1e300, 5, &pos, &neg);
    EXPECT_EQ(big, "10000");
    EXPECT_EQ(pos, 301);
    std::string bigFixed = Fcvt(-1.7976931348623157e308, 2, &pos, &neg);
    // 309 integer digits plus the two requested decimals.
    EXPECT_EQ(bigFixed.size(), 311u);
    EXPECT_EQ(pos, 309);
    EXPECT_EQ(bigFixed.substr(0, 15), "179769313486231");
    char16_t w[kEcvtBufMaxSize];
    EXPECT_EQ(std::u16string(EcvtBuf(0.00123, 3, &pos, &neg, w)), u"123");
}

// Precision counts the digits after the point, and trailing zeros are dropped, so 0.999999999 at 8
// digits becomes "1". The capacity includes the terminator: 123.25 with capacity 3 fails and
// leaves "12".
TEST(NumberText, EnglishFloatText) {
    struct Case {
        double value;
        int capacity, precision;
        bool exponent;
        const char* expected;  // null: the call fails
        const char* left;      // what a failed call leaves
    } cases[] = {
        {1.5, 20, 8, false, "1.5", nullptr},        {2.0, 20, 8, false, "2", nullptr},
        {0.25, 20, 8, false, "0.25", nullptr},      {-3.75, 20, 8, false, "-3.75", nullptr},
        {0.999999999, 20, 8, false, "1", nullptr},  {123.456, 20, 8, false, "123.456", nullptr},
        {0.000000001, 20, 8, false, "0", nullptr},  {1234567.0, 20, 6, true, "1.234567e+6", nullptr},
        {0.00001, 20, 6, true, "1e-5", nullptr},    {0.0, 20, 0, true, "0e+0", nullptr},
        {123.25, 3, 2, false, nullptr, "12"},       {INFINITY, 20, 6, true, "inf", nullptr},
        {-INFINITY, 20, 6, false, "-inf", nullptr}, {NAN, 20, 6, true, "nan", nullptr},
        {1e300, 20, 6, true, "1e+300", nullptr},    {4.9406564584124654e-324, 20, 3, true, "4.941e-324", nullptr},
        {1.5, 0, 8, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The preset text cannot pass for a result if a call returns the buffer without writing to
        // it.
        char b[32] = "untouched";
        char* r = FtoaEnglish(c.value, b, c.capacity, c.precision, c.exponent);
        if (c.expected) {
            ASSERT_EQ(r, b) << c.value;
            EXPECT_STREQ(b, c.expected) << c.value;
        } else {
            EXPECT_EQ(r, nullptr) << c.value;
            if (c.left) {
                EXPECT_STREQ(b, c.left) << c.value;
            }
        }
    }
    char16_t w[20];
    // An assertion, since w is uninitialized and must not be read if the call fails.
    ASSERT_NE(FtoaEnglish(-3.75, w, 20, 8, false), nullptr);
    EXPECT_EQ(std::u16string(w), u"-3.75");
}

// Trailing zeros go only after a point, so "100" stays whole, and an exponent is kept. The zero
// before the point goes too, but not behind a sign: "0.50" becomes ".5" while "-0.5" stays.
TEST(NumberText, ReduceFloatString) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"1.500e10", "1.5e10"}, {"2.000", "2"}, {"000", "0"},     {"0.0", "0"},
                 {"100", "100"},         {"0.50", ".5"}, {"-0.5", "-0.5"}, {".5", ".5"}};
    for (const auto& c : cases) {
        char b[32];
        // The reduction works in place, so the literal is copied into a writable buffer first.
        std::strcpy(b, c.in);
        EXPECT_EQ(ReduceFloatString(b, static_cast<uint32_t>(kLengthNull)), std::strlen(c.out)) << c.in;
        EXPECT_STREQ(b, c.out) << c.in;
    }
    char16_t w[16] = u"2.000";
    EXPECT_EQ(ReduceFloatString(w, static_cast<uint32_t>(kLengthNull)), 1u);
    EXPECT_EQ(std::u16string(w), u"2");
}

// Unlike the integer forms, a failed parse leaves the end after the leading spaces: "  abc" ends
// at 2. A lone point is consumed as zero. Huge exponents give infinity or zero with ERANGE, but a
// zero mantissa stays an ordinary zero.
TEST(NumberText, EnglishTextToDouble) {
    struct Case {
        const char* text;
        double value;
        int end;
        bool erange;
    } cases[] = {
        {"  -12.5e2x", -1250, 9, false},
        {".", 0, 1, false},
        {"abc", 0, 0, false},
        {"  abc", 0, 2, false},
        {"1e99999999999", INFINITY, 13, true},
        {"0e99999999999", 0, 13, false},
        {"1e-99999", 0, 8, true},
        {"+3.", 3, 3, false},
        {"2E+3", 2000, 4, false},
    };
    for (const auto& c : cases) {
        char* end = nullptr;
        errno = 0;
        double v = StrtodEnglish(c.text, &end);
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(end - c.text, c.end) << c.text;
        EXPECT_EQ(errno == ERANGE, c.erange) << c.text;
    }
    EXPECT_EQ(StrtodEnglish(u"0.25", nullptr), 0.25);
    EXPECT_EQ(Strtod("1.5", nullptr), 1.5);
    EXPECT_EQ(Atof("2.5"), 2.5);
}

}  // namespace
