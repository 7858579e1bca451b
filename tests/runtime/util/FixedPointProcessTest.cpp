/*
 * Pins the results of signed and unsigned 16.16 fixed-point arithmetic, then the fixed answers of
 * the process services. The arithmetic tests scale real numbers to raw integers with F and U, call
 * the static functions of the two fixed-point classes and compare bit patterns, covering rounding,
 * wrapping and zero divisors. The process test calls each service in its 8-bit and 16-bit forms
 * and checks both the return value and what happens to the caller's buffer.
 */
#include <gtest/gtest.h>

#include "runtime/stdc/FixedPoint.h"
#include "runtime/stdc/Process.h"

namespace {

using namespace Qel::StdC;

// Scales by 2^16 and drops any remaining fraction toward zero, so F(1.5) is 0x18000. The scaled
// value must fit an int, which limits v to -32768 up to just below 32768.
constexpr int F(double v) {
    return static_cast<int>(v * 65536.0);
}
constexpr unsigned U(double v) {
    return static_cast<unsigned>(v * 65536.0);
}

TEST(FixedPoint, SignedMultiplyAndDivide) {
    // Products are raw values. 1.5 * -2.25 is -3.375, or -221184 raw, which is 0xFFFCA000. 300 *
    // 300 is 90000, beyond the integer range, so it wraps to 90000 - 65536 = 24464, or 0x5F90 in
    // the upper half.
    struct Case {
        int a, b, product;
    } muls[] = {
        {F(1.5), F(-2.25), static_cast<int>(0xFFFCA000u)},
        {F(-1.5), F(-2.25), F(3.375)},
        {F(3.0), F(0.5), F(1.5)},
        {-1, F(1.0), -1},
        {F(300.0), F(300.0), 0x5F900000},
        {-1, 1, -1},  // rounds toward minus infinity
    };
    for (const auto& c : muls) EXPECT_EQ(FixedSigned16::FixedMul(c.a, c.b), c.product) << c.a << "*" << c.b;
    EXPECT_EQ(FixedSigned16::FixedDiv(F(1.0), F(3.0)), 0x5555);
    // Division truncates toward zero, unlike the multiply: -21845.33 becomes -21845, which is
    // 0xFFFFAAAB. Rounding down would end in AAAA.
    EXPECT_EQ(FixedSigned16::FixedDiv(F(-1.0), F(3.0)), static_cast<int>(0xFFFFAAABu));
    EXPECT_EQ(FixedSigned16::FixedDiv(F(7.0), F(-2.0)), F(-3.5));
    EXPECT_EQ(FixedSigned16::FixedDivSafe(F(5.0), 0), 0x7FFFFFFF);
    // A zero divisor gives the largest positive value even for a negative dividend.
    EXPECT_EQ(FixedSigned16::FixedDivSafe(F(-5.0), 0), 0x7FFFFFFF);
    EXPECT_EQ(FixedSigned16::FixedDivSafe(F(5.0), F(2.0)), F(2.5));
}

TEST(FixedPoint, UnsignedForms) {
    EXPECT_EQ(FixedUnsigned16::FixedMul(U(1.5), U(2.25)), U(3.375));
    EXPECT_EQ(FixedUnsigned16::FixedMul(U(40000.0), U(2.0)), U(80000.0 - 65536.0));  // wraps
    EXPECT_EQ(FixedUnsigned16::FixedDiv(U(1.0), U(3.0)), 0x5555u);
    EXPECT_EQ(FixedUnsigned16::FixedDivSafe(U(1.0), 0), 0xFFFFFFFFu);
    EXPECT_EQ(FixedUnsigned16::FixedModSafe(U(1.0), 0), 0xFFFFFFFFu);
}

TEST(FixedPoint, MulDivAndRemainder) {
    EXPECT_EQ(FixedSigned16::FixedMulDiv(F(2.0), F(3.0), F(1.0)), F(6.0));
    EXPECT_EQ(FixedSigned16::FixedMulDiv(F(-2.5), F(3.0), F(2.0)), F(-3.75));
    // The product 1000000 does not fit 16.16, so it has to stay in a wider form until the division
    // by 100 brings it back into range.
    EXPECT_EQ(FixedSigned16::FixedMulDiv(F(1000.0), F(1000.0), F(100.0)), F(10000.0));  // no overflow inside
    EXPECT_EQ(FixedSigned16::FixedMulDivSafe(F(2.0), F(3.0), 0), 0x7FFFFFFF);
    EXPECT_EQ(FixedUnsigned16::FixedMulDiv(U(2.0), U(3.0), U(4.0)), U(1.5));
    EXPECT_EQ(FixedUnsigned16::FixedMulDivSafe(U(2.0), U(3.0), 0), 0xFFFFFFFFu);
    EXPECT_EQ(FixedSigned16::FixedMod(F(5.0), F(3.0)), F(2.0));
    EXPECT_EQ(FixedSigned16::FixedMod(F(5.5), F(3.0)), F(2.5));
    // The remainder takes the sign of the dividend, and the sign of the divisor has no effect.
    EXPECT_EQ(FixedSigned16::FixedMod(F(-5.5), F(3.0)), F(-2.5));
    EXPECT_EQ(FixedSigned16::FixedMod(F(5.5), F(-3.0)), F(2.5));
    EXPECT_EQ(FixedUnsigned16::FixedMod(U(5.5), U(3.0)), U(2.5));
    EXPECT_EQ(FixedSigned16::FixedModSafe(F(5.5), 0), 0x7FFFFFFF);
}

TEST(Process, EveryServiceReportsUnavailable) {
    char path8[4] = "abc";
    char16_t path16[512] = u"abc";
    EXPECT_EQ(GetCurrentProcessPath(path8), 0);
    EXPECT_EQ(path8[0], 0);
    EXPECT_EQ(GetCurrentProcessPath(path16), 0);
    EXPECT_EQ(path16[0], 0);
    // Both buffers are made non-empty again, so the zeros checked below must come from the
    // directory calls.
    path8[0] = 'x';
    path16[0] = u'x';
    EXPECT_EQ(GetCurrentProcessDirectory(path8), 0);
    EXPECT_EQ(GetCurrentProcessDirectory(path16), 0);
    EXPECT_EQ(path8[0] | path16[0], 0);

    char value8[8] = "keep";
    EXPECT_EQ(GetEnvironmentVar("HOME", value8, sizeof value8), 0u);
    EXPECT_STREQ(value8, "keep");  // the 8-bit form writes nothing
    char16_t value16[8] = u"keep";
    // With a capacity of 0 the 16-bit form leaves the buffer alone; with room for 8 units it
    // stores a terminator.
    EXPECT_EQ(GetEnvironmentVar(u"HOME", value16, 0), 0u);
    EXPECT_EQ(value16[0], u'k');
    EXPECT_EQ(GetEnvironmentVar(u"HOME", value16, 8), 0u);
    EXPECT_EQ(value16[0], 0);

    EXPECT_FALSE(SetEnvironmentVar("A", "B"));
    EXPECT_FALSE(SetEnvironmentVar(u"A", u"B"));
    const char* argv[] = {"/bin/true", nullptr};
    EXPECT_EQ(Spawn("/bin/true", argv, true), -1);
    EXPECT_EQ(Spawn("/bin/true", argv, false), -1);
    EXPECT_EQ(Spawn(u"/bin/true", nullptr, true), -1);
    EXPECT_EQ(ExecuteShellCommand("touch /tmp/never"), 0);
    EXPECT_EQ(ExecuteShellCommand(u"touch /tmp/never"), 0);

    char16_t search[260] = u"/usr/bin";
    EXPECT_FALSE(SearchEnvironmentPath(u"ls", search, u"PATH"));
    EXPECT_EQ(std::u16string(search), u"/usr/bin");
    char search8[260] = "/usr/bin";
    EXPECT_FALSE(SearchEnvironmentPath("ls", search8));
    EXPECT_STREQ(search8, "/usr/bin");
    EXPECT_FALSE(OpenFile("/etc/hostname"));
    EXPECT_FALSE(OpenFile(u"/etc/hostname"));
}

}  // namespace
