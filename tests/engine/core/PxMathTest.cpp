// Vectors, quaternions, matrices, colours, rectangles and planes: the conventions callers rely on.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/core/PxColor.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxPlane.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxVector.h"

using namespace pellix;

namespace {
// As a float this rounds to a value slightly above pi, so cos(kPi / 2) comes out as a tiny
// negative number rather than 0. Tests that touch a half turn have to allow for that sign.
constexpr float kPi = 3.14159265358979f;

// Compares component by component with an absolute tolerance. EXPECT_NEAR does not stop the test,
// so a failure shows the other wrong components too. The default of 1e-6 suits values around 1;
// callers pass a larger eps where more rounding builds up.
void expectNear(const PxVector3& v, float x, float y, float z, float eps = 1e-6f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}
void expectNear(const PxVector4& v, float x, float y, float z, float w, float eps = 1e-6f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
    EXPECT_NEAR(v.w, w, eps);
}
}  // namespace

TEST(PxVector, BasicsAndEdges) {
    PxVector3 v(3, 4, 0);
    // normalize returns the length from before the division: sqrt(9 + 16) = 5, and the vector
    // becomes (3/5, 4/5, 0).
    EXPECT_FLOAT_EQ(v.normalize(), 5);
    expectNear(v, 0.6f, 0.8f, 0);
    PxVector3 zero = PxVector3::ZERO;
    // The returned length of 0 is the caller's signal. The division has still taken place, so the
    // components are NaN afterwards.
    EXPECT_EQ(zero.normalize(), 0);
    EXPECT_TRUE(std::isnan(zero.x));                       // the caller's to avoid
    EXPECT_FALSE(PxVector3(0.001f, 0, 0).isZero(0.001f));  // the bound is strict
    EXPECT_TRUE(PxVector3(0.0009f, 0, 0).isZero(0.001f));
    PxVector3 p;
    // With false, b is used as it stands: the dot product is 1 * 2 = 2, and 2 * (2, 0, 0) = (4, 0,
    // 0).
    p.projection(PxVector3::UNIT_X, PxVector3(2, 0, 0), false);
    EXPECT_TRUE(p == PxVector3(4, 0, 0));  // a non-unit b scales by |b|^2
    // With true, b counts as a direction: (1, 1, 0) has a dot product of 1 with (1, 0, 0), which
    // gives (1, 0, 0).
    p.projection(PxVector3(1, 1, 0), PxVector3(2, 0, 0), true);
    EXPECT_TRUE(p == PxVector3(1, 0, 0));
    PxVector3 c;
    // The cross product is right-handed: x cross y is +z. Swapping the operands would flip the
    // sign.
    c.crossProduct(PxVector3::UNIT_X, PxVector3::UNIT_Y);
    EXPECT_TRUE(c == PxVector3::UNIT_Z);
    PxVector3 lerp;
    lerp.interpolate(PxVector3(0, 0, 0), PxVector3(2, 4, 6), 1.5f);  // not clamped
    EXPECT_TRUE(lerp == PxVector3(3, 6, 9));
    EXPECT_FLOAT_EQ(PxVector3(1, 2, 3).distanceSquared(PxVector3(2, 4, 6)), 14);
    EXPECT_EQ(PxVector3(7, 8, 9)[2], 9);

    PxVector4 m;
    // A point enters with an implied w of 1, so the identity hands back 1 in the fourth component.
    m.multiplyPoint(PxMatrix44::IDENTITY, PxVector3(1, 2, 3));
    expectNear(m, 1, 2, 3, 1);
    EXPECT_TRUE(PxVector4::UNIT_W != PxVector4::UNIT_X);
    EXPECT_FLOAT_EQ(PxVector4::dotProduct(PxVector4(1, 2, 3, 4), PxVector4::UNIT_XYZW), 10);
}

TEST(PxQuaternion, ConventionsAndEdges) {
    // The axis-angle form turns by -angle: a quarter turn about +z becomes clockwise.
    PxVector4 q(PxVector3::UNIT_Z, kPi / 2);
    // The half angle is pi/4, so the sine and cosine are both 0.7071068, and the sine carries the
    // minus sign of the reversed turn.
    expectNear(q, 0, 0, -0.7071068f, 0.7071068f);
    PxMatrix44 m;
    q.quaternionToMatrix_44(m);
    PxVector3 turned;
    m.multiply3x3(PxVector3::UNIT_X, turned);
    expectNear(turned, 0, -1, 0);
    // Rotating directly by the quaternion has to agree with going through its matrix, reversed
    // sense included.
    q.quaternionRotateVector(PxVector3::UNIT_X, turned);
    expectNear(turned, 0, -1, 0);
    PxVector3 inPlace = PxVector3::UNIT_X;
    // Source and destination are the same vector here, so the input components must be read before
    // the first result is stored.
    q.quaternionRotateVector(inPlace, inPlace);
    expectNear(inPlace, 0, -1, 0);
    // For this q the value is 2 * (0 - 0.7071 * 0.7071), about -1. A transposed matrix would hold
    // +1 at this index.
    EXPECT_EQ(m.m[1], 2 * (q.x * q.y + q.z * q.w));  // element (1, 0) at index 1

    PxVector4 zero;
    // Unlike PxVector3::normalize, a zero length leaves the quaternion as it was, with no NaN. The
    // default constructor has to supply the zeros for this check.
    EXPECT_EQ(zero.quaternionNormalize(), 0);
    EXPECT_FALSE(zero != PxVector4::ZERO);
    PxVector4 inv;
    inv.quaternionInverse(PxVector4(0, 0, 0, 2));
    expectNear(inv, 0, 0, 0, 1);  // divided by |q|, not |q|^2
    // A zero quaternion has no length to divide by, so its vector part is just negated and w stays
    // 0.
    inv.quaternionInverse(PxVector4::ZERO);
    EXPECT_FALSE(inv != PxVector4(-0.0f, -0.0f, -0.0f, 0));

    PxVector4 a(PxVector3(1, 2, 3), 0.7f), b(PxVector3(-2, 1, 0.5f), 1.9f);
    PxVector4 separate, intoA = a, intoB = b;
    // The product is built three times: into a separate object, over the left operand and over the
    // right one. Storing a component too early would spoil one of the two aliased results.
    separate.quaternionMultiply(a, b);
    intoA.quaternionMultiply(intoA, b);
    intoB.quaternionMultiply(a, intoB);
    EXPECT_FALSE(separate != intoA);
    EXPECT_FALSE(separate != intoB);
    // R(a (x) b) = R(a) R(b).
    PxMatrix44 ra, rb, rab, product;
    a.quaternionToMatrix_44(ra);
    b.quaternionToMatrix_44(rb);
    separate.quaternionToMatrix_44(rab);
    // setMultiply(ra, rb) is ra times rb, so on a column vector b's rotation acts first and a's
    // second, the same order as in the quaternion product.
    product.setMultiply(ra, rb);
    EXPECT_TRUE(product == rab);

    const PxVector4 exact(0.6f, 0, 0.8f, 0);  // a unit quaternion whose dot product with itself is exactly 1
    for (float t : {0.0f, 0.3f, 1.0f, 2.0f}) {
        PxVector4 s;
        // The two ends are equal, so t must not matter, even at 2, beyond the far end. The angle
        // between them is 0, and a plain slerp would divide by its sine.
        s.quaternionSlerp(exact, exact, t);
        EXPECT_FALSE(s != exact) << t;  // exactly q, for every t
        s.quaternionSlerp(a, a, t);
        // The dot product of a with itself may miss 1 by rounding, so this case gets a tolerance
        // instead of exact equality.
        expectNear(s, a.x, a.y, a.z, a.w, 1e-6f);
    }
    PxVector4 unnormal(0, 0, 0, 3), s;
    s.quaternionSlerp(unnormal, unnormal, 0.5f);
    EXPECT_FALSE(s != unnormal);  // copied without normalising
    PxVector4 negated(-a.x, -a.y, -a.z, -a.w);
    // The dot product of a and -a is about -1. One end has to change sign before blending; the
    // ends then coincide and the result is a again.
    s.quaternionSlerp(a, negated, 0.5f);  // -q is q: the shorter arc
    expectNear(s, a.x, a.y, a.z, a.w, 1e-5f);
    PxVector4 half;
    // UNIT_W is the identity rotation. Halfway from it to a quarter turn is an eighth turn, about
    // (0, 0, -0.3827, 0.9239).
    half.quaternionSlerp(PxVector4::UNIT_W, PxVector4(PxVector3::UNIT_Z, kPi / 2), 0.5f);
    PxVector4 eighth(PxVector3::UNIT_Z, kPi / 4);
    expectNear(half, eighth.x, eighth.y, eighth.z, eighth.w, 1e-6f);
}

TEST(PxMatrix44, LayoutAndTransforms) {
    // The constructor takes its arguments row by row while the storage is column by column.
    // Element (0, 3), the fourth argument, lands at 3 * 4 + 0 = 12, and element (1, 0), the fifth,
    // at index 1.
    PxMatrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m.m[12], 4);
    EXPECT_EQ(m.m[1], 5);
    EXPECT_EQ(m(0, 3), 4);

    PxMatrix44 t = PxMatrix44::IDENTITY;
    // The translation lives in the last column, indices 12 to 14, and the corner at 15 stays 1.
    t.translate(1, 2, 3);
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t.m[15], 1);
    PxMatrix44 scaled = PxMatrix44::IDENTITY;
    scaled.scale(2, 2, 2);
    // translate multiplies on the right, so the offset passes through the scale already there: 2 *
    // 1 = 2. Scaling after the translation would leave the offset at 1.
    scaled.translate(1, 0, 0);
    EXPECT_EQ(scaled.m[12], 2);

    PxMatrix44 r;
    r.setRotateZ(kPi / 2);
    PxVector3 p;
    // Matrix rotations turn counterclockwise for a positive angle, so x goes to +y. This is the
    // opposite sense to the quaternion's axis-angle constructor.
    r.multiply(PxVector3::UNIT_X, p);
    expectNear(p, 0, 1, 0);
    r.setRotateXYZ(PxVector3(0.3f, -0.4f, 1.1f));
    PxMatrix44 rx, ry, rz, zyx;
    rx.setRotateX(0.3f);
    ry.setRotateY(-0.4f);
    rz.setRotateZ(1.1f);
    zyx.setMultiply(rz, ry);
    zyx.multiply(rx);  // x applies first
    EXPECT_TRUE(r == zyx);
    PxMatrix44 viaAxis;
    viaAxis.setRotate(0.3f, PxVector3::UNIT_X);
    EXPECT_TRUE(viaAxis == rx);
    PxMatrix44 chained = PxMatrix44::IDENTITY;
    // These calls also multiply on the right, so writing z, y, x builds Rz * Ry * Rx. Reversing
    // the calls would give a different rotation.
    chained.rotateZ(1.1f);
    chained.rotateY(-0.4f);
    chained.rotateX(0.3f);
    EXPECT_TRUE(chained == zyx);

    // The projective point transform ignores row 3.
    PxMatrix44 proj;
    PxMatrix44::createPerspectiveProjection(proj, -1, 1, -1, 1, 1, 10);
    PxVector3 out;
    // With near 1 and far 10 the z row holds -11/9 and -20/9, so z = 55/9 - 20/9 = 35/9. There is
    // no division by w, which would be 5 here.
    proj.multiply(PxVector3(0, 0, -5), out);
    expectNear(out, 0, 0, -(11.0f / 9) * -5 - 20.0f / 9, 1e-5f);

    // The 2D pass's box: the top-left pixel maps to (-1, 1).
    PxMatrix44 ortho;
    // The bottom, 768, is larger than the top, 0, which flips y so that pixel rows count
    // downwards. Depth 0 sits on the near plane and maps to -1.
    PxMatrix44::createOrthographicProjection(ortho, 0, 1024, 768, 0, 0, 1000);
    ortho.multiply(PxVector3(0, 0, 0), out);
    expectNear(out, -1, 1, -1);
    ortho.multiply(PxVector3(1024, 768, 0), out);
    expectNear(out, 1, -1, -1);

    // Equality within 1e-4.
    PxMatrix44 near = PxMatrix44::IDENTITY;
    near.m[5] += 0.00005f;
    EXPECT_TRUE(near == PxMatrix44::IDENTITY);
    EXPECT_TRUE(near.isIdentity());
    // Together with the first step the element is now off by 0.0002, beyond the tolerance.
    near.m[5] += 0.00015f;
    EXPECT_TRUE(near != PxMatrix44::IDENTITY);

    PxMatrix44 frame(PxVector3::UNIT_Y, PxVector3::UNIT_Z);
    PxVector3 col;
    // The constructor receives two axes and fills in the first column itself: y cross z is x.
    frame.getColumn(0, col);
    EXPECT_TRUE(col == PxVector3::UNIT_X);
    EXPECT_EQ(frame.m[15], 1);
}

TEST(PxMatrix44, InverseAndQuaternionBranches) {
    PxMatrix44 m(2, 0, 1, 3, 0, 1, 0, -1, 1, 0, 3, 2, 0, 0, 0, 1);
    PxMatrix44 inv, same = m, product;
    ASSERT_TRUE(inv.setInverse(m));
    // The source is also the destination, so the cofactors must not be computed from elements that
    // have already been overwritten.
    ASSERT_TRUE(same.setInverse(same));  // in place gives the same result
    EXPECT_TRUE(inv == same);
    product.setMultiply(m, inv);
    EXPECT_TRUE(product.isIdentity());
    // Row 3 is (0, 0, 0, 1), so the determinant reduces to the upper 3x3: 1 * (2 * 3 - 1 * 1) = 5.
    EXPECT_FLOAT_EQ(m.getDeterminant(), 5);

    PxMatrix44 singular(1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 9, 1, 2, 3);
    PxMatrix44 adj;
    // Row 1 is zero, so the determinant is 0 and the call reports false, yet the output is still
    // written. Striking out row 1 and column 3 leaves a determinant of -36, one of the nonzero
    // cofactors.
    EXPECT_FALSE(adj.setInverse(singular));
    EXPECT_FALSE(adj == PxMatrix44::ZERO);  // the unscaled cofactors stay
    product.setMultiply(singular, adj);
    EXPECT_TRUE(product == PxMatrix44::ZERO);  // M adj(M) = det(M) I = 0

    // Each branch of toQuaternion, back through setRotateQuat.
    struct Case {
        PxVector3 axis;
        float angle;
    };
    // The trace of a rotation is 1 + 2 cos(angle): about 2.39 at 0.8, -0.18 at 2.2 and -1 at a
    // half turn. As it nears -1, w nears 0 and dividing by it loses digits, so the largest
    // diagonal element has to lead instead. The three half turns about x, y and z make each
    // diagonal element the largest in turn.
    const Case cases[] = {
        {{0.2f, 0.5f, 0.1f}, 0.8f},  // trace branch
        {{1, 0, 0}, kPi},            // m0 largest: diag(1, -1, -1) gives (1, 0, 0, 0)
        {{0, 1, 0}, kPi},
        {{0, 0, 1}, kPi},
        {{1, 1, 0.2f}, 3.1f},
        {{0.1f, -0.3f, 1}, 3.0f},
        {{0.3f, 0.2f, -0.5f}, 3.14f},  // near a half turn, where the trace form loses its precision
        {{0.3f, 0.2f, -0.5f}, kPi - 3e-4f},
        {{-0.6f, 0.7f, 0.1f}, 2.2f},
    };
    for (const Case& c : cases) {
        // The table is const and its axes are not unit length, while normalize works in place,
        // hence the copy.
        PxVector3 axis = c.axis;
        axis.normalize();
        PxMatrix44 rot, back;
        rot.setRotate(c.angle, axis);
        PxVector4 q;
        rot.toQuaternion(q);
        back.setRotateQuat(q);
        // The matrix cannot tell q from -q, so this check alone would miss a wrong sign. The
        // comparison with the expected components below settles it.
        EXPECT_TRUE(back == rot) << c.angle;
        EXPECT_NEAR(PxVector4::dotProduct(q, q), 1, 2e-6f) << c.angle;
        PxVector4 expected(axis, -c.angle);  // the axis-angle form turns by -angle
        // At kPi itself w is rounding noise around 0 and may have either sign. The table stores
        // the same float, so the exact comparison is sound.
        if (c.angle != kPi) {
            EXPECT_GE(q.w, 0) << c.angle;  // the trace form's sign, unless within rounding of a half turn
        }
        expectNear(q, expected.x, expected.y, expected.z, expected.w, 2e-6f);
    }
    PxMatrix44 flipX;
    flipX.setRotateX(kPi);
    PxVector4 q;
    flipX.toQuaternion(q);
    expectNear(q, 1, 0, 0, 0, 1e-6f);
}

// The cofactors written out one by one, in their evaluation order: the four-lane form must give the same bits.
bool WrittenOutInverse(const PxMatrix44& in, float* out) {
    float s[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) s[r * 4 + c] = in.m[c * 4 + r];
    // Products of pairs from rows 2 and 3, shared by the cofactors of rows 0 and 1.
    float p[12] = {s[10] * s[15], s[11] * s[14], s[9] * s[15], s[11] * s[13], s[9] * s[14], s[10] * s[13],
                   s[8] * s[15],  s[11] * s[12], s[8] * s[14], s[10] * s[12], s[8] * s[13], s[9] * s[12]};
    float d[16];
    // The positive terms are summed, then the negative ones, then the two sums are subtracted.
    // Float addition is not associative, so regrouping this could change the last bits and break
    // the comparison.
    d[0] = (p[0] * s[5] + p[3] * s[6] + p[4] * s[7]) - (p[1] * s[5] + p[2] * s[6] + p[5] * s[7]);
    d[1] = (p[1] * s[4] + p[6] * s[6] + p[9] * s[7]) - (p[0] * s[4] + p[7] * s[6] + p[8] * s[7]);
    d[2] = (p[2] * s[4] + p[7] * s[5] + p[10] * s[7]) - (p[3] * s[4] + p[6] * s[5] + p[11] * s[7]);
    d[3] = (p[5] * s[4] + p[8] * s[5] + p[11] * s[6]) - (p[4] * s[4] + p[9] * s[5] + p[10] * s[6]);
    d[4] = (p[1] * s[1] + p[2] * s[2] + p[5] * s[3]) - (p[0] * s[1] + p[3] * s[2] + p[4] * s[3]);
    d[5] = (p[0] * s[0] + p[7] * s[2] + p[8] * s[3]) - (p[1] * s[0] + p[6] * s[2] + p[9] * s[3]);
    d[6] = (p[3] * s[0] + p[6] * s[1] + p[11] * s[3]) - (p[2] * s[0] + p[7] * s[1] + p[10] * s[3]);
    d[7] = (p[4] * s[0] + p[9] * s[1] + p[10] * s[2]) - (p[5] * s[0] + p[8] * s[1] + p[11] * s[2]);
    // The same pairs from rows 0 and 1, for the cofactors of rows 2 and 3.
    const float q[12] = {s[2] * s[7], s[3] * s[6], s[1] * s[7], s[3] * s[5], s[1] * s[6], s[2] * s[5],
                         s[0] * s[7], s[3] * s[4], s[0] * s[6], s[2] * s[4], s[0] * s[5], s[1] * s[4]};
    d[8] = (q[0] * s[13] + q[3] * s[14] + q[4] * s[15]) - (q[1] * s[13] + q[2] * s[14] + q[5] * s[15]);
    d[9] = (q[1] * s[12] + q[6] * s[14] + q[9] * s[15]) - (q[0] * s[12] + q[7] * s[14] + q[8] * s[15]);
    d[10] = (q[2] * s[12] + q[7] * s[13] + q[10] * s[15]) - (q[3] * s[12] + q[6] * s[13] + q[11] * s[15]);
    d[11] = (q[5] * s[12] + q[8] * s[13] + q[11] * s[14]) - (q[4] * s[12] + q[9] * s[13] + q[10] * s[14]);
    // The terms of these last four stand in another order than those above, and that order is part
    // of the expected result.
    d[12] = (q[2] * s[10] + q[5] * s[11] + q[1] * s[9]) - (q[4] * s[11] + q[0] * s[9] + q[3] * s[10]);
    d[13] = (q[8] * s[11] + q[0] * s[8] + q[7] * s[10]) - (q[6] * s[10] + q[9] * s[11] + q[1] * s[8]);
    d[14] = (q[6] * s[9] + q[11] * s[11] + q[3] * s[8]) - (q[10] * s[11] + q[2] * s[8] + q[7] * s[9]);
    d[15] = (q[10] * s[10] + q[4] * s[8] + q[9] * s[9]) - (q[8] * s[9] + q[11] * s[10] + q[5] * s[8]);
    // Expansion along row 0, whose cofactors are d[0] to d[3]. Those four also form column 0 of
    // the inverse, so d is already in the storage order of out and needs no transpose.
    const float det = s[0] * d[0] + s[1] * d[1] + s[2] * d[2] + s[3] * d[3];
    const float scale = det == 0 ? 1 : 1.0f / det;
    // Multiplying by the reciprocal rounds differently from dividing by det, so the form matters.
    // A zero determinant copies the cofactors unscaled.
    for (int i = 0; i < 16; ++i) out[i] = det == 0 ? d[i] : d[i] * scale;
    return det != 0;
}

TEST(PxMatrix44, InverseGivesTheBitsOfTheWrittenOutCofactors) {
    // The fixed seed makes the run repeatable, and the unsigned arithmetic wraps by definition.
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // The shift leaves 24 bits; subtracting 2^23 and dividing by 2^20 gives values from -8 up
        // to just below 8. A float holds them exactly.
        return static_cast<float>(static_cast<int32_t>(state >> 8) - (1 << 23)) / float(1 << 20);
    };
    int differences = 0;
    for (int i = 0; i < 4000; ++i) {
        PxMatrix44 m;
        for (float& e : m.m) e = next();
        if (i % 7 == 0) m.m[i % 16] = m.m[(i + 5) % 16] = 0;            // zeros in places
        if (i % 11 == 0) m.m[2] = m.m[6] = m.m[10] = m.m[14] = 0;       // a zero row: singular
        // Column 0 is copied over column 1. Rounding may still leave a tiny nonzero determinant,
        // so the test asks that both forms agree on the answer, not that they say singular.
        if (i % 13 == 0) std::memcpy(m.m + 4, m.m, 4 * sizeof(float));  // two equal columns
        float expected[16];
        const bool invertible = WrittenOutInverse(m, expected);
        PxMatrix44 got, inPlace = m;
        EXPECT_EQ(got.setInverse(m), invertible);
        inPlace.setInverse(inPlace);
        // memcmp compares bits, so it also separates -0 from 0, which a tolerance would let pass.
        // A matrix counts once even if both results differ.
        if (std::memcmp(got.m, expected, sizeof expected) != 0 || std::memcmp(inPlace.m, expected, sizeof expected))
            ++differences;
    }
    EXPECT_EQ(differences, 0);
}

TEST(PxColor, ApplyMasksAndBlend) {
    struct Case {
        PxColor start;
        PxColor other;
        int32_t op;
        uint32_t mask;
        PxColor expected;
    };
    // Mask bits 1, 2, 4 and 8 select red, green, blue and alpha. Mask 8 replaces just alpha; mask
    // 5 adds to red and blue, where 0.75 + 0.5 = 1.25 shows that sums are not clamped. An op of 3
    // changes nothing even under the full mask.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 0.5f}, PxColor::COLOR_RED, PxColor::ColorReplace, 8, {0.5f, 0.5f, 0.5f, 1}},
        {{0.5f, 0.5f, 0.5f, 0.5f}, PxColor::COLOR_RED, 3, 15, {0.5f, 0.5f, 0.5f, 0.5f}},
        {PxColor::COLOR_WHITE, PxColor::COLOR_ZERO, PxColor::ColorMultiply, 15, {0, 0, 0, 0}},
        {{0.25f, 0.5f, 0.75f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, PxColor::ColorAdd, 5, {0.75f, 0.5f, 1.25f, 1}},
        {{0.1f, 0.2f, 0.3f, 0.4f}, PxColor::COLOR_BLUE, PxColor::ColorReplace, 0, {0.1f, 0.2f, 0.3f, 0.4f}},
    };
    for (const Case& c : cases) {
        PxColor got = c.start;
        got.apply(c.other, c.op, c.mask);
        EXPECT_FALSE(got != c.expected) << c.op << " " << c.mask;
    }
    PxColor white;
    // The factor weighs the colour being changed, not the argument: 1 * 0.25 + 0 * 0.75 = 0.25,
    // and alpha stays at 0.25 + 0.75 = 1.
    white.blendWith(PxColor::COLOR_BLACK, 0.25f);
    EXPECT_FALSE(white != PxColor(0.25f, 0.25f, 0.25f, 1));
    const float* channels = PxColor::COLOR_GREEN;
    EXPECT_EQ(channels[1], 1);
    EXPECT_EQ(channels[3], 1);
}

TEST(PxRect, EdgesIntersectionAndUnion) {
    PxRect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(0, 0));
    // The right and bottom edges are exclusive for points, while a rectangle with the very same
    // edges still counts as contained.
    EXPECT_FALSE(r.contains(10, 5));
    EXPECT_TRUE(r.contains(PxRect(0, 0, 10, 10)));
    EXPECT_FALSE(r.contains(PxRect(1, 1, 10, 1)));
    // Even with a margin of 0 the far corner is accepted here, unlike in contains.
    EXPECT_TRUE(PxRectF(0, 0, 10, 10).containsWithin(10, 10, 0));
    EXPECT_FALSE(PxRectF(0, 0, 10, 10).contains(10, 10));

    PxRect edge(10, 0, 5, 5);
    EXPECT_FALSE(r.intersects(edge));  // sharing an edge is no overlap
    PxRect clipped = r;
    EXPECT_FALSE(clipped.intersect(edge));
    EXPECT_FALSE(clipped != PxRect(0, 0, 0, 0));  // the integer form zeroes itself
    PxRectF kept(0, 0, 10, 10);
    EXPECT_FALSE(kept.intersect(PxRectF(10, 0, 5, 5)));
    EXPECT_EQ(kept.width, 10);  // the float form keeps itself

    PxRect overlap = r;
    EXPECT_TRUE(overlap.intersect(PxRect(5, 5, 10, 10)));
    EXPECT_FALSE(overlap != PxRect(5, 5, 5, 5));
    PxRect inner = r;
    // In x, -5 to 25 is cut to 0 to 10; in y, 2 to 5 already fits.
    EXPECT_TRUE(inner.intersect(PxRect(-5, 2, 30, 3)));
    EXPECT_FALSE(inner != PxRect(0, 2, 10, 3));

    PxRect u(0, 0, 2, 2);
    // The union spans x from 0 to 6 and y from -3 to 2, hence a width of 6 and a height of 5.
    u.unionRect(PxRect(5, -3, 1, 1));
    EXPECT_FALSE(u != PxRect(0, -3, 6, 5));
    PxRectF uf(1, 1, 1, 1);
    uf.unionRect(PxRectF(-1, 0, 1, 1));
    EXPECT_EQ(uf.x, -1);
    EXPECT_EQ(uf.width, 3);

    PxRect in;
    // The inset comes off both sides: 4 - 2 * 3 = -2.
    in.inset(PxRect(0, 0, 4, 4), 3, 3);
    EXPECT_EQ(in.width, -2);  // nothing clamps it
    PxRectF centred;
    centred.setCenter(10, 20, 4, 6);
    EXPECT_EQ(centred.x, 8);
    EXPECT_EQ(centred.y, 17);
    float cx, cy;
    centred.getCenter(cx, cy);
    EXPECT_EQ(cx, 10);
    EXPECT_EQ(cy, 20);
}

TEST(PxPlane, FromPointsAndDistance) {
    PxPlane plane;
    // The normal is (second - first) cross (third - first): x cross z is -y. The order of the
    // points thus decides which side is positive, and the distance below is signed.
    PxPlane::planeFromPoints(plane, PxVector3(0, 0, 0), PxVector3(1, 0, 0), PxVector3(0, 0, 1));
    EXPECT_FLOAT_EQ(plane.b, -1);
    EXPECT_FLOAT_EQ(plane.a, 0);
    EXPECT_EQ(plane.d, 0);
    EXPECT_FLOAT_EQ(PxPlane::pointDistanceFromPlane(PxVector3(0, 2, 0), plane), -2);
    // Both edges are normalised before the cross product, so long and short edges give a unit normal.
    PxPlane::planeFromPoints(plane, PxVector3(0, 0, 5), PxVector3(100, 0, 5), PxVector3(0, 0.01f, 5));
    EXPECT_NEAR(plane.c, 1, 1e-6f);
    EXPECT_NEAR(plane.d, -5, 1e-5f);
    // The edges are parallel, so their cross product is the zero vector and no normal can be made
    // from it. isfinite rejects NaN and infinity alike.
    PxPlane::planeFromPoints(plane, PxVector3(0, 0, 0), PxVector3(1, 1, 1), PxVector3(2, 2, 2));
    EXPECT_FALSE(std::isfinite(plane.a));  // collinear points: the caller's to avoid
}
