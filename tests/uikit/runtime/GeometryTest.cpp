// Affine transforms, rectangle tests and the not-provided rectangle functions.
#include <gtest/gtest.h>

#include <cmath>

#include "uikit/foundation/CGAffineTransform.h"

namespace {

::testing::AssertionResult Near(const CGAffineTransform& got, const CGAffineTransform& want, float tolerance) {
    // Both transforms are laid out in the order a, b, c, d, tx, ty, so one loop can compare them
    // and a failure can name the component: 4 is tx.
    const float g[6] = {got.a, got.b, got.c, got.d, got.tx, got.ty};
    const float w[6] = {want.a, want.b, want.c, want.d, want.tx, want.ty};
    // The test is a negated <=, so a NaN on either side fails; asking for a difference above the
    // tolerance would let NaN through.
    for (int i = 0; i < 6; ++i)
        if (!(std::fabs(g[i] - w[i]) <= tolerance))
            return ::testing::AssertionFailure() << "component " << i << ": " << g[i] << " != " << w[i];
    return ::testing::AssertionSuccess();
}

TEST(Transform, ComposeAsTFollowedByTheOperation) {
    // A float near pi/2, whose cosine is not exactly 0; the tolerance of 1e-5 takes up the
    // difference.
    const float quarter = 1.5707964f;
    struct Case {
        const char* what;
        CGAffineTransform got;
        CGAffineTransform want;
    };
    // A point maps to (a*x + c*y + tx, b*x + d*y + ty), and each operation acts on the result of
    // t. Scaling by 2 and 3 after moving by (5, 7) gives a translation of (10, 21), and a quarter
    // turn carries (5, 0) to (0, 5). The last row has determinant 1*4 - 2*2 = 0, so the input
    // itself comes back.
    const Case cases[] = {
        {"scale scales the translation", CGAffineTransformScale(CGAffineTransformMake(1, 0, 0, 1, 5, 7), 2, 3),
         CGAffineTransformMake(2, 0, 0, 3, 10, 21)},
        {"translate ignores the linear part", CGAffineTransformTranslate(CGAffineTransformMake(2, 0, 0, 2, 0, 0), 1, 1),
         CGAffineTransformMake(2, 0, 0, 2, 1, 1)},
        {"rotate of the identity", CGAffineTransformRotate(CGAffineTransformIdentity, 0.7f),
         CGAffineTransformMakeRotation(0.7f)},
        {"rotate turns the translation", CGAffineTransformRotate(CGAffineTransformMakeTranslation(5, 0), quarter),
         CGAffineTransformMake(0, 1, -1, 0, 0, 5)},
        {"concat applies t1 first",
         CGAffineTransformConcat(CGAffineTransformMakeTranslation(1, 2), CGAffineTransformMakeScale(3, 4)),
         CGAffineTransformMake(3, 0, 0, 4, 3, 8)},
        {"no inverse gives t", CGAffineTransformInvert(CGAffineTransformMake(1, 2, 2, 4, 3, 3)),
         CGAffineTransformMake(1, 2, 2, 4, 3, 3)},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(c.got, c.want, 1e-5f)) << c.what;

    // The determinant is 2*3 - 1*(-1) = 7, so a true inverse exists and the product must be the
    // identity.
    const CGAffineTransform t = CGAffineTransformMake(2, 1, -1, 3, 4, -5);
    EXPECT_TRUE(Near(CGAffineTransformConcat(t, CGAffineTransformInvert(t)), CGAffineTransformIdentity, 1e-5f));
    const CGPoint p = CGPointApplyAffineTransform(CGPointMake(1, 1), t);
    EXPECT_FLOAT_EQ(p.x, 2 - 1 + 4);
    EXPECT_FLOAT_EQ(p.y, 1 + 3 - 5);
}

TEST(Transform, IdentityAndEqualityCompareAllSixComponents) {
    EXPECT_TRUE(CGAffineTransformIsIdentity(CGAffineTransformIdentity));
    EXPECT_FALSE(CGAffineTransformIsIdentity(CGAffineTransformMake(1, 0, 0, 1, 5, 0)));
    EXPECT_TRUE(CGAffineTransformEqualToTransform(CGAffineTransformMakeScale(2, 2), CGAffineTransformMakeScale(2, 2)));
    // Equal bit patterns are not enough: NaN differs from itself, so two transforms with the same
    // NaN compare unequal.
    EXPECT_FALSE(CGAffineTransformEqualToTransform(CGAffineTransformMake(1, 0, 0, 1, 0, NAN),
                                                   CGAffineTransformMake(1, 0, 0, 1, 0, NAN)));
}

TEST(Rect, ContainsPointIncludesAllFourEdges) {
    const CGRect r = CGRectMake(0, 0, 10, 10);
    // Points on an edge or corner count as inside, and a step of 0.001 beyond is outside. A NaN
    // coordinate is outside as well.
    const std::pair<CGPoint, bool> cases[] = {
        {{0, 0}, true},        {{10, 10}, true},      {{10, 0}, true},   {{0, 10}, true},       {{5, 0}, true},
        {{5, 10}, true},       {{0, 5}, true},        {{10, 5}, true},   {{10.001f, 5}, false}, {{-0.001f, 5}, false},
        {{5, 10.001f}, false}, {{5, -0.001f}, false}, {{NAN, 5}, false}, {{5, NAN}, false},
    };
    for (const auto& [p, inside] : cases) EXPECT_EQ(CGRectContainsPoint(r, p), inside) << p.x << "," << p.y;

    // A rectangle without width still contains the points on its line, here x = 3 with y from 1 to
    // 1 + 4 = 5.
    const CGRect line = CGRectMake(3, 1, 0, 4);
    EXPECT_TRUE(CGRectContainsPoint(line, CGPointMake(3, 1)));
    EXPECT_TRUE(CGRectContainsPoint(line, CGPointMake(3, 5)));
    EXPECT_FALSE(CGRectContainsPoint(line, CGPointMake(3.001f, 2)));
    EXPECT_FALSE(CGRectContainsPoint(CGRectMake(0, 0, NAN, 10), CGPointMake(0, 0)));

    // The inner rectangle may touch the edge: 2 + 8 = 10 fits, 2 + 9 = 11 does not.
    EXPECT_TRUE(CGRectContainsRect(r, CGRectMake(2, 2, 8, 8)));
    EXPECT_FALSE(CGRectContainsRect(r, CGRectMake(2, 2, 9, 8)));
}

TEST(Rect, InsetAndMaxY) {
    // Insetting by more than half the size leaves 10 - 2*6 = -2, which is kept as a negative size
    // with the origin at 6.
    const CGRect inset = CGRectInset(CGRectMake(0, 0, 10, 10), 6, 6);
    EXPECT_EQ(inset.origin.x, 6);
    EXPECT_EQ(inset.origin.y, 6);
    EXPECT_EQ(inset.size.width, -2);
    EXPECT_EQ(inset.size.height, -2);
    // A negative height in the input is treated differently from one that results: x becomes 0,
    // not 1 + 1 = 2, and the width 0, not 8.
    const CGRect zero = CGRectInset(CGRectMake(1, 2, 10, -1), 1, 1);
    EXPECT_EQ(zero.origin.x, 0);
    EXPECT_EQ(zero.size.width, 0);
    // A height of -3 from y = 5 covers 2 to 5, so the largest y is the origin itself.
    EXPECT_EQ(CGRectGetMaxY(CGRectMake(0, 5, 10, -3)), 5);
    EXPECT_EQ(CGRectGetMaxY(CGRectMake(0, 5, 10, 3)), 8);
    EXPECT_EQ(CGRectNull.size.width, 0);
    EXPECT_EQ(CGRectInfinite.size.width, 0);
}

TEST(Rect, NotProvidedFunctionsPrintTheirSignatureAndReturnZero) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(CGRectGetWidth(CGRectMake(0, 0, 10, 10)), 0);
    const CGRect u = CGRectUnion(CGRectMake(0, 0, 1, 1), CGRectMake(5, 5, 1, 1));
    // Preset to 1 so that a write by CGRectDivide would show in the last check.
    CGRect slice = CGRectMake(1, 1, 1, 1);
    CGRectDivide(CGRectMake(0, 0, 4, 4), &slice, nullptr, 1, CGRectMinXEdge);
    EXPECT_EQ(CGContextGetTextPosition(nullptr).x, 0);  // prints nothing
    const std::string out = ::testing::internal::GetCapturedStdout();
    // The whole text is compared, so the order of the calls above matters and the text position
    // call must add no line.
    EXPECT_EQ(out,
              "not impl>> CGFloat CGRectGetWidth(CGRect)\n"
              "not impl>> CGRect CGRectUnion(CGRect, CGRect)\n"
              "not impl>> void CGRectDivide(CGRect, CGRect*, CGRect*, CGFloat, CGRectEdge)\n");
    EXPECT_EQ(u.size.width, 0);
    EXPECT_EQ(slice.size.width, 1);  // written nothing
}

}  // namespace
