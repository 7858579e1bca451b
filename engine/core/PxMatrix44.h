#pragma once
// 4 x 4 float matrix in column-major order: the element of row r and column c sits at index c * 4 + r, and
// column 3 holds the translation. Matrices act on column vectors (v' = M v) and the combining operations
// post-multiply (this = this R), so the newest transform applies to a vector first. Angles are radians.

#include <cmath>

#include "engine/core/PxVector.h"

namespace pellix {

namespace detail {
// Four floats in one SSE register (a GCC and Clang vector extension). Each lane rounds exactly like the scalar
// expression it stands for, so the vector forms give the same results as the written-out formulas.
typedef float Px4f __attribute__((vector_size(16)));
inline Px4f load4(const float* p) {
    Px4f v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(float* p, Px4f v) {
    __builtin_memcpy(p, &v, sizeof v);
}
}  // namespace detail

class PxMatrix44 {
public:
    float m[16];

    // Leaves the elements unset.
    PxMatrix44() = default;
    // Arguments in row-major reading order (m00, m01, m02, m03, m10, ...), stored column-major: the fourth one
    // is the x translation.
    constexpr PxMatrix44(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} {}
    // The frame whose columns are a x b, a and b, without translation.
    PxMatrix44(const PxVector3& a, const PxVector3& b);

    static const PxMatrix44 ZERO;
    static const PxMatrix44 IDENTITY;

    float operator()(int r, int c) const { return m[c * 4 + r]; }
    float& operator()(int r, int c) { return m[c * 4 + r]; }

    void set(const PxMatrix44& other) { *this = other; }
    void set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
             float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
        *this = PxMatrix44(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
    }
    void setZero() { *this = ZERO; }
    void setIdentity() { *this = IDENTITY; }
    void getColumn(int c, PxVector3& v) const { v.set(m[c * 4], m[c * 4 + 1], m[c * 4 + 2]); }
    void setColumn(int c, const PxVector3& v) {
        m[c * 4] = v.x;
        m[c * 4 + 1] = v.y;
        m[c * 4 + 2] = v.z;
    }
    void setRow(int r, const PxVector3& v) {
        m[r] = v.x;
        m[4 + r] = v.y;
        m[8 + r] = v.z;
    }
    void setRow(int r, const PxVector4& v) {
        m[r] = v.x;
        m[4 + r] = v.y;
        m[8 + r] = v.z;
        m[12 + r] = v.w;
    }
    void getTranslation(PxVector3& v) const { getColumn(3, v); }

    // this = a b: column c is a's columns weighted by b's column c. this must be another matrix than a and b.
    void setMultiply(const PxMatrix44& a, const PxMatrix44& b) {
        using detail::load4;
        const detail::Px4f a0 = load4(a.m), a1 = load4(a.m + 4), a2 = load4(a.m + 8), a3 = load4(a.m + 12);
        for (int c = 0; c < 4; ++c) {
            const float* bc = b.m + c * 4;
            detail::store4(m + c * 4, a0 * bc[0] + a1 * bc[1] + a2 * bc[2] + a3 * bc[3]);
        }
    }
    // this = this other. Both are read in full before anything is written, so other may be this.
    void multiply(const PxMatrix44& other) {
        using detail::Px4f;
        const Px4f a0 = detail::load4(m), a1 = detail::load4(m + 4), a2 = detail::load4(m + 8),
                   a3 = detail::load4(m + 12);
        const Px4f b0 = detail::load4(other.m), b1 = detail::load4(other.m + 4), b2 = detail::load4(other.m + 8),
                   b3 = detail::load4(other.m + 12);
        auto column = [&](Px4f bc) { return a0 * bc[0] + a1 * bc[1] + a2 * bc[2] + a3 * bc[3]; };
        const Px4f r0 = column(b0), r1 = column(b1), r2 = column(b2), r3 = column(b3);
        detail::store4(m, r0);
        detail::store4(m + 4, r1);
        detail::store4(m + 8, r2);
        detail::store4(m + 12, r3);
    }
    void addScaled(const PxMatrix44& other, float s) {
        for (int i = 0; i < 16; ++i) m[i] += other.m[i] * s;
    }
    // this = this diag(x, y, z, 1).
    void scale(float x, float y, float z) {
        for (int r = 0; r < 4; ++r) {
            m[r] *= x;
            m[4 + r] *= y;
            m[8 + r] *= z;
        }
    }
    void scale(const PxVector3& v) { scale(v.x, v.y, v.z); }
    // Column 3 rows 0-2 become this applied to (x, y, z, 1); element (3, 3) is kept.
    void translate(float x, float y, float z) {
        for (int r = 0; r < 3; ++r) m[12 + r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    }
    void translate(const PxVector3& v) { translate(v.x, v.y, v.z); }
    void rotateX(float angle);
    void rotateY(float angle);
    void rotateZ(float angle);
    void rotate(float angle, const PxVector3& axis);
    void rotateQuat(const PxVector4& q);
    void setRotateX(float angle);
    void setRotateY(float angle);
    void setRotateZ(float angle);
    // The axis is used as given, not normalised.
    void setRotate(float angle, const PxVector3& axis);
    // Rz(v.z) Ry(v.y) Rx(v.x): x applies first.
    void setRotateXYZ(const PxVector3& v);
    void setRotateQuat(const PxVector4& q);
    // this must be another matrix than other.
    void setTranspose(const PxMatrix44& other) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[c * 4 + r] = other.m[r * 4 + c];
    }
    // The cofactor inverse; other may be this. False for a singular matrix, which leaves the unscaled adjugate.
    bool setInverse(const PxMatrix44& other);
    float getDeterminant() const;
    void setLookAt(const PxVector3& eye, const PxVector3& target, const PxVector3& up);
    // The rotation of the upper 3 x 3 block, up to an overall sign: w >= 0 unless the block is within rounding
    // of a half turn.
    void toQuaternion(PxVector4& q) const;

    // Rows 0-2 of this (p, 1), no division by w; out may be p.
    void multiply(const PxVector3& p, PxVector3& out) const {
        float px = p.x, py = p.y, pz = p.z;
        out.set(m[0] * px + m[4] * py + m[8] * pz + m[12], m[1] * px + m[5] * py + m[9] * pz + m[13],
                m[2] * px + m[6] * py + m[10] * pz + m[14]);
    }
    void multiply3x3(const PxVector3& v, PxVector3& out) const {
        float vx = v.x, vy = v.y, vz = v.z;
        out.set(m[0] * vx + m[4] * vy + m[8] * vz, m[1] * vx + m[5] * vy + m[9] * vz,
                m[2] * vx + m[6] * vy + m[10] * vz);
    }
    void multiply(const PxVector4& v, PxVector4& out) const {
        float vx = v.x, vy = v.y, vz = v.z, vw = v.w;
        out.set(m[0] * vx + m[4] * vy + m[8] * vz + m[12] * vw, m[1] * vx + m[5] * vy + m[9] * vz + m[13] * vw,
                m[2] * vx + m[6] * vy + m[10] * vz + m[14] * vw, m[3] * vx + m[7] * vy + m[11] * vz + m[15] * vw);
    }

    // Equal when every pair of elements differs by at most 0.0001.
    bool operator==(const PxMatrix44& other) const;
    bool operator!=(const PxMatrix44& other) const { return !(*this == other); }
    bool isIdentity() const { return *this == IDENTITY; }

    static void createPerspectiveProjection(PxMatrix44& out, float left, float right, float bottom, float top,
                                            float nearZ, float farZ);
    static void createOrthographicProjection(PxMatrix44& out, float left, float right, float bottom, float top,
                                             float nearZ, float farZ);
    void print() const {}  // A diagnostic dump this program does not print.
};

// Cramer's rule. With s the matrix read row by row and p the pair products of two of its rows (its last two, then
// its first two), each cofactor is d = (three products summed left to right) - (three more), for example
//   d0 = (p0 s5 + p3 s6 + p4 s7) - (p1 s5 + p2 s6 + p5 s7),   p0 = s10 s15, p1 = s11 s14, ...
// Four cofactors are computed at once, one per lane, each in exactly that order, so the result is the one the
// written-out formulas give. Every operand vector is one permutation of a row (a single shuffle each): the pair
// products are made lane by lane from permuted rows rather than gathered from a table of products.
inline bool PxMatrix44::setInverse(const PxMatrix44& other) {
    using detail::Px4f;
#define PX_SHUFFLE(a, b, i, j, k, l) __builtin_shufflevector(a, b, i, j, k, l)
#define PX_SWIZZLE(v, i, j, k, l) __builtin_shufflevector(v, v, i, j, k, l)
    // The rows of the matrix (s0..s3, s4..s7, ...), from its columns.
    const Px4f c0 = detail::load4(other.m), c1 = detail::load4(other.m + 4), c2 = detail::load4(other.m + 8),
               c3 = detail::load4(other.m + 12);
    const Px4f lo01 = PX_SHUFFLE(c0, c1, 0, 4, 1, 5), hi01 = PX_SHUFFLE(c0, c1, 2, 6, 3, 7);
    const Px4f lo23 = PX_SHUFFLE(c2, c3, 0, 4, 1, 5), hi23 = PX_SHUFFLE(c2, c3, 2, 6, 3, 7);
    const Px4f r0 = PX_SHUFFLE(lo01, lo23, 0, 1, 4, 5), r1 = PX_SHUFFLE(lo01, lo23, 2, 3, 6, 7);
    const Px4f r2 = PX_SHUFFLE(hi01, hi23, 0, 1, 4, 5), r3 = PX_SHUFFLE(hi01, hi23, 2, 3, 6, 7);

    // The pair products of rows a and b, p0 = a2 b3, p1 = a3 b2, p2 = a1 b3, p3 = a3 b1, p4 = a1 b2, p5 = a2 b1,
    // p6 = a0 b3, p7 = a3 b0, p8 = a0 b2, p9 = a2 b0, p10 = a0 b1, p11 = a1 b0, in the lanes the cofactors take
    // them: x1 = (p0 p1 p2 p5), x2 = (p3 p6 p7 p8), x3 = (p4 p9 p10 p11) against y1 = (p1 p0 p3 p4),
    // y2 = (p2 p7 p6 p9), y3 = (p5 p8 p11 p10). firsts and seconds are the permutations of a and of b they need.
    struct Six {
        Px4f x1, x2, x3, y1, y2, y3;
    };
    auto firsts = [](Px4f a) {
        return Six{PX_SWIZZLE(a, 2, 3, 1, 2), PX_SWIZZLE(a, 3, 0, 3, 0), PX_SWIZZLE(a, 1, 2, 0, 1),
                   PX_SWIZZLE(a, 3, 2, 3, 1), PX_SWIZZLE(a, 1, 3, 0, 2), PX_SWIZZLE(a, 2, 0, 1, 0)};
    };
    auto seconds = [](Px4f b) {
        return Six{PX_SWIZZLE(b, 3, 2, 3, 1), PX_SWIZZLE(b, 1, 3, 0, 2), PX_SWIZZLE(b, 2, 0, 1, 0),
                   PX_SWIZZLE(b, 2, 3, 1, 2), PX_SWIZZLE(b, 3, 0, 3, 0), PX_SWIZZLE(b, 1, 2, 0, 1)};
    };
    auto products = [](const Six& a, const Six& b) {
        return Six{a.x1 * b.x1, a.x2 * b.x2, a.x3 * b.x3, a.y1 * b.y1, a.y2 * b.y2, a.y3 * b.y3};
    };
    // A row (a b c d) weighs the three terms of the four lanes as (b a a a), (c c b b), (d d d c).
    struct Weights {
        Px4f t1, t2, t3;
    };
    auto weights = [](Px4f w) {
        return Weights{PX_SWIZZLE(w, 1, 0, 0, 0), PX_SWIZZLE(w, 2, 2, 1, 1), PX_SWIZZLE(w, 3, 3, 3, 2)};
    };
    auto cofactors = [](const Six& p, const Weights& t, bool xFirst) {
        const Px4f x = p.x1 * t.t1 + p.x2 * t.t2 + p.x3 * t.t3, y = p.y1 * t.t1 + p.y2 * t.t2 + p.y3 * t.t3;
        return xFirst ? x - y : y - x;
    };

    const Six last = products(firsts(r2), seconds(r3));
    const Weights w0 = weights(r0);
    const Px4f d0 = cofactors(last, weights(r1), true);
    const Px4f d4 = cofactors(last, w0, false);
    const Six b1 = seconds(r1);
    const Px4f d8 = cofactors(products(firsts(r0), b1), weights(r3), true);
    // The last four take their terms in an order of their own, for example
    //   d12 = (p2 s10 + p5 s11 + p1 s9) - (p4 s11 + p0 s9 + p3 s10):
    // their products (p2 p8 p6 p10), (p5 p0 p11 p4), (p1 p7 p3 p9) | (p4 p6 p10 p8), (p0 p9 p2 p11), (p3 p1 p7 p5)
    // are the first row weighted as above times the second row's permutations, and their weights the third
    // row's first permutations.
    const Six w2 = firsts(r2);
    const Px4f d12 = ((w0.t1 * b1.x1) * w2.x1 + (w0.t2 * b1.x2) * w2.x2 + (w0.t3 * b1.x3) * w2.x3) -
                     ((w0.t1 * b1.y1) * w2.y1 + (w0.t2 * b1.y2) * w2.y2 + (w0.t3 * b1.y3) * w2.y3);
#undef PX_SHUFFLE
#undef PX_SWIZZLE

    const float det = r0[0] * d0[0] + r0[1] * d0[1] + r0[2] * d0[2] + r0[3] * d0[3];
    if (det == 0) {
        detail::store4(m, d0);
        detail::store4(m + 4, d4);
        detail::store4(m + 8, d8);
        detail::store4(m + 12, d12);
        return false;
    }
    const float inv = 1.0f / det;
    detail::store4(m, d0 * inv);
    detail::store4(m + 4, d4 * inv);
    detail::store4(m + 8, d8 * inv);
    detail::store4(m + 12, d12 * inv);
    return true;
}

inline constexpr PxMatrix44 PxMatrix44::ZERO{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr PxMatrix44 PxMatrix44::IDENTITY{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace pellix
