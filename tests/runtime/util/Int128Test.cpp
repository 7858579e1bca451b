/*
 * Tests the signed and unsigned 128-bit integer classes against the compiler's own __int128 and
 * against hand-picked edge values. Bits, FromBits and SFromBits carry raw bit patterns between the
 * two worlds, so signed and unsigned results can be compared as one unsigned type. A long random
 * run covers the arithmetic, and the smaller tests fix the rules where the classes differ from
 * built-in integers: signed right shifts, remainders, zero divisors and oversized shift counts.
 * Text conversion is checked in both directions, including where parsing and writing stop.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "runtime/stdc/Int128.h"
#include "tests/support/Instrumentation.h"

namespace {

using namespace Qel::StdC;
using u128 = unsigned __int128;
using s128 = __int128;

// Takes the common base class, so it serves both signed and unsigned values. Part 0 is the low
// half and part 1 the high half.
u128 Bits(const int128_t_base& v) {
    return (static_cast<u128>(v.GetPartUint64(1)) << 64) | v.GetPartUint64(0);
}
uint128_t FromBits(u128 v) {
    return uint128_t(static_cast<uint64_t>(v), static_cast<uint64_t>(v >> 64));
}
int128_t SFromBits(u128 v) {
    return int128_t(static_cast<uint64_t>(v), static_cast<uint64_t>(v >> 64));
}

std::string Str(const int128_t& v, int base) {
    // Base 2 is the longest form, with up to 128 digits and a terminator, which fits in 140.
    char buf[140];
    v.Int128ToStr(buf, nullptr, base);
    return buf;
}
std::string Str(const uint128_t& v, int base) {
    char buf[140];
    v.Int128ToStr(buf, nullptr, base);
    return buf;
}

std::string Reference(u128 v) {
    std::string s;
    // The digits come out lowest first, so each is put in front. The loop body runs at least once,
    // which makes zero print as "0".
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v);
    return s;
}

// A million random operations against the compiler's 128-bit integers. Operands mix full-width values with
// values that have long runs of zero or one bits, where carries and borrows are most likely to go wrong.
// ThreadSanitizer, which has nothing to find in one thread's arithmetic, runs the first twentieth.
TEST(Int128, MillionRandomOperationsMatchTheCompiler) {
    std::mt19937_64 rng(128);
    auto operand = [&]() -> u128 {
        u128 v = (static_cast<u128>(rng()) << 64) | rng();
        // Shifting right leaves zeros at the top, the complement turns them into ones, and
        // shifting left leaves zeros at the bottom. Values below 1000 give small divisors and
        // equal operands more often. Draws 4 and 5 keep the full-width value.
        switch (rng() % 6) {
            case 0:
                return v >> (rng() % 128);
            case 1:
                return ~(v >> (rng() % 128));
            case 2:
                return static_cast<u128>(rng() % 1000);
            case 3:
                return v << (rng() % 128);
            default:
                return v;
        }
    };
    int mismatches = 0;
    const int operations = int(qv_test::OperationsFor(1000000, 1000000, 50000, 50000));
    for (int i = 0; i < operations; ++i) {
        const u128 a = operand(), b = operand();
        const uint128_t ua = FromBits(a), ub = FromBits(b);
        const int128_t sa = SFromBits(a), sb = SFromBits(b);
        // Ranges from -150 to 149, so counts of 128 and more occur in both directions.
        const int shift = static_cast<int>(rng() % 300) - 150;
        u128 expect = 0, got = 0;
        switch (i % 9) {
            case 0:
                expect = a + b;
                got = Bits(ua + ub);
                break;
            case 1:
                expect = a - b;
                got = Bits(sa - sb);
                break;
            case 2:
                // Both classes against the compiler: the product modulo 2^128 is the same bits signed or not.
                expect = a * b;
                got = Bits(ua * ub);
                // The increment sits behind && and runs only on a mismatch. At most the first four
                // mismatches are reported one by one; the rest show in the final count.
                if (Bits(sa * sb) != expect && ++mismatches < 5) ADD_FAILURE() << "signed multiply at " << i;
                break;
            case 3:
                // The built-in division is undefined for a zero divisor, so the pass is skipped;
                // LimitsAndSignedEdges covers that case.
                if (b == 0) continue;
                expect = a / b;
                got = Bits(ua / ub);
                if (Bits(ua % ub) != a % b) ++mismatches;
                break;
            case 4: {
                if (b == 0) continue;
                const s128 x = static_cast<s128>(a), y = static_cast<s128>(b);
                // -2^127 / -1 does not fit the built-in type and is undefined there.
                // LimitsAndSignedEdges checks it separately.
                if (x == static_cast<s128>(u128(1) << 127) && y == -1) continue;
                expect = static_cast<u128>(x / y);
                got = Bits(sa / sb);
                // Negating after the cast to unsigned keeps -2^127 defined, with a magnitude of
                // 2^127.
                const u128 mx = x < 0 ? -static_cast<u128>(x) : static_cast<u128>(x);
                const u128 my = y < 0 ? -static_cast<u128>(y) : static_cast<u128>(y);
                if (Bits(sa % sb) != mx % my) ++mismatches;  // the remainder of the magnitudes
                break;
            }
            case 5:
                // The expected value shifts the unsigned a, so a signed right shift fills with
                // zeros and does not keep the sign. A negative count shifts the other way. Counts
                // of 128 or more are set to 0 by hand, because the built-in shift is undefined for
                // them.
                expect = shift >= 128 || shift <= -128 ? 0 : shift >= 0 ? a >> shift : a << -shift;
                got = Bits(sa >> shift);
                break;
            case 6:
                expect = shift >= 128 || shift <= -128 ? 0 : shift >= 0 ? a << shift : a >> -shift;
                got = Bits(ua << shift);
                break;
            case 7: {
                expect = (a ^ b) | (a & ~b);
                got = Bits((ua ^ ub) | (ua & ~ub));
                const int sc = int128_t::compare(sa, sb), uc = uint128_t::compare(ua, ub);
                const s128 x = static_cast<s128>(a), y = static_cast<s128>(b);
                // The same bits can order differently: all ones is -1 when signed and the largest
                // value when unsigned. compare must return exactly -1, 0 or 1.
                if (sc != (x < y ? -1 : x > y ? 1 : 0) || uc != (a < b ? -1 : a > b ? 1 : 0)) ++mismatches;
                if ((sa < sb) != (x < y) || (ua >= ub) != (a >= b) || (ua == ub) != (a == b)) ++mismatches;
                break;
            }
            case 8:
                // Decimal text costs a 128-step division per digit: check it on every 20th pass, and negation on the
                // rest.
                if (i % 20 == 8) {
                    if (Str(ua, 10) != Reference(a)) ++mismatches;
                    expect = a;
                    // Reads back the digits made by Reference, so parsing is checked independently
                    // of the class's own output.
                    got = Bits(uint128_t(Reference(a).c_str(), 10));
                } else {
                    expect = -a;
                    got = Bits(-sa);
                }
                break;
        }
        if (got != expect && ++mismatches < 5) ADD_FAILURE() << "operation " << i % 9 << " at " << i;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Int128, LimitsAndSignedEdges) {
    EXPECT_TRUE(INT128_MAX + int128_t(1) == INT128_MIN);
    // -2^127 * 2 is -2^128, which is 0 modulo 2^128.
    EXPECT_TRUE((INT128_MIN * int128_t(2)).IsZero());
    EXPECT_TRUE(-INT128_MIN == INT128_MIN);
    // The true quotient 2^127 is one above the signed maximum and wraps back to the minimum.
    EXPECT_TRUE(INT128_MIN / int128_t(-1) == INT128_MIN);
    EXPECT_TRUE((INT128_MIN % int128_t(-1)).IsZero());
    EXPECT_EQ(Str(INT128_MIN / int128_t(3), 10), "-56713727820156410577229101238628035242");
    // The remainder is that of the magnitudes and stays positive even though the dividend is
    // negative.
    EXPECT_EQ(Str(INT128_MIN % int128_t(3), 10), "2");
    EXPECT_EQ(Str(INT128_MIN, 10), "-170141183460469231731687303715884105728");
    EXPECT_EQ(Str(UINT128_MAX, 10), "340282366920938463463374607431768211455");
    EXPECT_TRUE(UINT128_MIN.IsZero());
    // The smallest value as a divisor: the exact quotient.
    EXPECT_TRUE(INT128_MIN / INT128_MIN == int128_t(1));
    EXPECT_TRUE(int128_t(5) / INT128_MIN == int128_t(0));
    EXPECT_TRUE(int128_t(5) % INT128_MIN == int128_t(5));
    struct Case {
        // Quotients truncate toward zero and remainders are never negative. For -7 / 3 that means
        // -2 and 1, and -2 * 3 + 1 is -5, so with a negative dividend the two do not rebuild it.
        int a, b, q, r;
    } cases[] = {{-7, 3, -2, 1}, {7, -3, -2, 1}, {-7, -3, 2, 1}, {7, 3, 2, 1}, {0, 5, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ((int128_t(c.a) / int128_t(c.b)).AsInt32(), c.q) << c.a << "/" << c.b;
        EXPECT_EQ((int128_t(c.a) % int128_t(c.b)).AsInt32(), c.r) << c.a << "%" << c.b;
    }
    // Division by zero: quotient 0 and the dividend back as remainder, no trap.
    EXPECT_TRUE((uint128_t(9u) / uint128_t(0u)).IsZero());
    EXPECT_TRUE(uint128_t(9u) % uint128_t(0u) == uint128_t(9u));
}

TEST(Int128, ShiftsPartsAndBits) {
    // -256 ends in FF00, and the shift makes it end in FF80 with a zero top bit, so the result is
    // a large positive number.
    EXPECT_EQ(Bits(int128_t(-256) >> 1), (~u128(0) >> 1) & ~u128(0x7F));
    EXPECT_EQ(Bits(int128_t(3) << 127), u128(1) << 127);
    EXPECT_TRUE((UINT128_MAX << 128).IsZero());
    EXPECT_TRUE((UINT128_MAX >> 200).IsZero());
    EXPECT_TRUE((int128_t(5) >> -1) == int128_t(10));
    // These counts move whole 32-bit words with no bits left to shift across them.
    for (int n : {32, 64, 96}) EXPECT_EQ(Bits(uint128_t(0x1234u) << n), u128(0x1234) << n);
    EXPECT_EQ(int128_t::compare(int128_t(-1), int128_t(1)), -1);
    EXPECT_EQ(uint128_t::compare(uint128_t(int128_t(-1)), uint128_t(1u)), 1);

    uint128_t v;
    v.SetPartUint32(1, 0x11223344u);
    EXPECT_EQ(Bits(v), u128(0x11223344) << 32);
    // Indexes past the last part, and the negative bit index, are ignored on writing. The value
    // stays the same, and reading out of range gives 0 or false.
    v.SetPartUint8(16, 0xFF);
    v.SetPartUint64(2, 5);
    v.SetBit(128, true);
    v.SetBit(-1, true);
    EXPECT_EQ(Bits(v), u128(0x11223344) << 32);
    EXPECT_EQ(v.GetPartUint64(2), 0u);
    // Parts are counted from the low end. The word 0x11223344 fills bytes 4 to 7 as 44, 33, 22,
    // 11, so byte 5 is 0x33 and 16-bit part 2 is 0x3344.
    EXPECT_EQ(v.GetPartUint8(5), 0x33);
    EXPECT_EQ(v.GetPartUint16(2), 0x3344);
    EXPECT_FALSE(v.GetBit(200));
    v.SetPartUint16(7, 0xABCD);
    v.SetBit(0, true);
    EXPECT_EQ(Bits(v), (u128(0xABCD) << 112) | (u128(0x11223344) << 32) | 1);
    EXPECT_TRUE(v.GetBit(0));
    v.SetBit(0, false);
    EXPECT_FALSE(v.GetBit(0));

    uint128_t n(12345u);
    n.TwosComplement();
    EXPECT_EQ(Bits(n), -u128(12345));
    n.InverseTwosComplement();
    EXPECT_EQ(Bits(n), u128(12345));
    int128_t post(7);
    EXPECT_TRUE(post++ == int128_t(7));
    EXPECT_TRUE(post == int128_t(8));
    EXPECT_TRUE(--post == int128_t(7));
    EXPECT_TRUE(!uint128_t(0u));
    EXPECT_TRUE(uint128_t(1u).AsBool());
}

TEST(Int128, ConstructorsAndNarrowing) {
    // A negative double loses its sign in the unsigned class, while a negative integer is
    // sign-extended, as the int32_t case shows.
    EXPECT_EQ(Bits(uint128_t(-5.0)), u128(5));
    EXPECT_EQ(Bits(int128_t(-5.0)), -u128(5));
    EXPECT_EQ(Bits(int128_t(static_cast<int8_t>(-128))), -u128(128));
    EXPECT_EQ(Bits(uint128_t(static_cast<int32_t>(-1))), ~u128(0));
    EXPECT_EQ(Bits(int128_t(static_cast<uint8_t>(200))), u128(200));
    EXPECT_EQ(Bits(uint128_t(1e30)), static_cast<u128>(1e30));
    EXPECT_EQ(Bits(uint128_t(3.99f)), u128(3));
    // Values too large for 128 bits stop at the maximum instead of wrapping.
    EXPECT_TRUE(uint128_t(1e300) == UINT128_MAX);
    EXPECT_EQ(int128_t(-1).AsInt8(), -1);
    // Narrowing keeps the low bits: -70000 + 65536 is -4464. By the same rule INT128_MIN gives 0
    // as 64 bits, since only its top bit is set.
    EXPECT_EQ(int128_t(-70000).AsInt16(), static_cast<int16_t>(-70000));
    EXPECT_EQ(int128_t(-5).AsInt64(), -5);
    EXPECT_EQ(INT128_MIN.AsInt64(), 0);
    EXPECT_DOUBLE_EQ(INT128_MIN.AsDouble(), -1.7014118346046923e38);
    EXPECT_FLOAT_EQ(int128_t(-3).AsFloat(), -3.0f);
    EXPECT_DOUBLE_EQ(UINT128_MAX.AsDouble(), 3.402823669209385e38);
    EXPECT_DOUBLE_EQ(uint128_t(uint64_t(1) << 63).AsDouble(), 9.223372036854775808e18);
    EXPECT_EQ(int128_t(1u, 2u, 3u, 4u).GetPartUint32(3), 4u);
}

TEST(Int128, TextToValue) {
    // Base 0 takes the base from the prefix: 0x means 16, a leading 0 means 8, anything else 10.
    // Unsupported bases such as 1 and 37 give 0 and leave the end at the start of the text, before
    // any spaces. A lone "-" gives 0 too, but its end lies after the sign.
    struct Case {
        const char* text;
        int base;
        const char* value;  // decimal text of the signed result
        int end;            // offset of the end position
    } cases[] = {
        {"  -123", 10, "-123", 6},
        {"+42abc", 10, "42", 3},
        {"0x1F", 16, "31", 4},
        {"0x1F", 0, "31", 4},
        {"101", 2, "5", 3},
        {"777", 8, "511", 3},
        {"0777", 0, "511", 4},
        {"12", 37, "0", 0},
        {"  12", 1, "0", 0},
        {"-", 10, "0", 1},
        {"-0x10", 16, "-16", 5},
        {"zz", 36, "1295", 2},
        {"19", 0, "19", 2},
        {"2", 2, "0", 0},
        {"-170141183460469231731687303715884105728", 10, "-170141183460469231731687303715884105728", 40},
    };
    for (const auto& c : cases) {
        int128_t v;
        char* end = nullptr;
        v.StrToInt128(c.text, &end, c.base);
        EXPECT_EQ(Str(v, 10), c.value) << c.text << " base " << c.base;
        EXPECT_EQ(end, c.text + c.end) << c.text << " base " << c.base;
    }
    // 45 nines: 39 digits are used and the value wraps modulo 2^128.
    const std::string nines(45, '9');
    uint128_t big;
    char* end = nullptr;
    big.StrToInt128(nines.c_str(), &end, 10);
    // The end stops after the digits that were used, so six nines remain unread.
    EXPECT_EQ(end, nines.c_str() + 39);
    u128 expect = 0;
    for (int i = 0; i < 39; ++i) expect = expect * 10 + 9;
    EXPECT_EQ(Bits(big), expect);
    // A minus sign is accepted for the unsigned class and gives the two's complement of the
    // magnitude.
    EXPECT_EQ(Bits(uint128_t("-0x10", 16)), -u128(16));
    const char16_t wide[] = u" \t-123\u00e9";
    int128_t w;
    char16_t* wend = nullptr;
    w.StrToInt128(wide, &wend, 10);
    EXPECT_EQ(Str(w, 10), "-123");
    // Two blanks, the sign and three digits make 6 units; the accented letter ends the number.
    EXPECT_EQ(wend, wide + 6);
    EXPECT_EQ(Str(int128_t(u"ff", 16), 10), "255");
}

TEST(Int128, ValueToText) {
    EXPECT_EQ(Str(int128_t(5), 2), "101");
    // Base 2 writes a negative value as its full 128-bit pattern, here 125 ones and 011, while
    // positive values get no leading zeros.
    std::string minusFive(125, '1');
    minusFive += "011";
    EXPECT_EQ(Str(int128_t(-5), 2), minusFive);
    EXPECT_EQ(Str(int128_t(0), 2), "0");
    EXPECT_EQ(Str(int128_t(-123), 10), "-123");
    EXPECT_EQ(Str(uint128_t(int128_t(-123)), 10), "340282366920938463463374607431768211333");
    // Base 16 pads to 32 digits after the prefix, even for zero.
    EXPECT_EQ(Str(int128_t(255), 16), "0x000000000000000000000000000000ff");
    EXPECT_EQ(Str(int128_t(0), 16), "0x" + std::string(32, '0'));
    // Writing in base 8 gives an empty string, although parsing accepts that base.
    EXPECT_EQ(Str(int128_t(255), 8), "");
    char buf[64];
    char* end = nullptr;
    int128_t(-42).Int128ToStr(buf, &end, 10);
    // The end pointer is left on the terminator, so more text can be appended there.
    EXPECT_EQ(end, buf + 3);
    EXPECT_EQ(*end, 0);
    char16_t wbuf[64];
    char16_t* wend = nullptr;
    uint128_t(0xABCu).Int128ToStr(wbuf, &wend, 16);
    EXPECT_EQ(wend, wbuf + 34);
    EXPECT_EQ(std::u16string(wbuf), u"0x00000000000000000000000000000abc");
}

}  // namespace
