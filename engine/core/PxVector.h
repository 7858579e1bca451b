#pragma once
// Float 3- and 4-vectors. PxVector4 doubles as the engine's quaternion: vector part x, y, z and scalar part w,
// identity (0, 0, 0, 1). Rotations are right-handed and act on column vectors; the matrix of a unit quaternion
// is given with PxMatrix44. Operations that change a vector answer it, so calls chain.

#include <cmath>

namespace pellix {

class PxMatrix44;

class PxVector3 {
public:
    float x, y, z;

    // Leaves the components unset.
    PxVector3() = default;
    constexpr PxVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit PxVector3(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    static const PxVector3 ZERO;
    static const PxVector3 UNIT_X;
    static const PxVector3 UNIT_Y;
    static const PxVector3 UNIT_Z;
    static const PxVector3 UNIT_XYZ;

    PxVector3& set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
        return *this;
    }
    PxVector3& set(const PxVector3& v) { return *this = v; }
    PxVector3& setEmpty() { return set(0, 0, 0); }
    PxVector3& add(const PxVector3& v) { return set(x + v.x, y + v.y, z + v.z); }
    PxVector3& add(const PxVector3& a, const PxVector3& b) { return set(a.x + b.x, a.y + b.y, a.z + b.z); }
    PxVector3& subtract(const PxVector3& v) { return set(x - v.x, y - v.y, z - v.z); }
    PxVector3& subtract(const PxVector3& a, const PxVector3& b) { return set(a.x - b.x, a.y - b.y, a.z - b.z); }
    PxVector3& scale(float s) { return set(x * s, y * s, z * s); }
    PxVector3& scale(const PxVector3& v) { return set(x * v.x, y * v.y, z * v.z); }
    PxVector3& scale(const PxVector3& v, float s) { return set(v.x * s, v.y * s, v.z * s); }
    PxVector3& addScaled(const PxVector3& v, float s) { return set(x + v.x * s, y + v.y * s, z + v.z * s); }
    PxVector3& negate() { return set(-x, -y, -z); }
    // t is not clamped.
    PxVector3& interpolate(const PxVector3& a, const PxVector3& b, float t) {
        return set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    static float dotProduct(const PxVector3& a, const PxVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // this = a x b; this must be another vector than a and b.
    PxVector3& crossProduct(const PxVector3& a, const PxVector3& b) {
        return set(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    float length() const { return std::sqrt(lengthSquared()); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    float distance(const PxVector3& v) const { return std::sqrt(distanceSquared(v)); }
    float distanceSquared(const PxVector3& v) const {
        float dx = v.x - x, dy = v.y - y, dz = v.z - z;
        return dx * dx + dy * dy + dz * dz;
    }
    // Answers the length it had; the zero vector becomes not-a-number.
    float normalize() {
        float len = length();
        scale(1.0f / len);
        return len;
    }
    // this = (a . n) n with n = b, normalised first when asked; b itself is unchanged.
    PxVector3& projection(const PxVector3& a, const PxVector3& b, bool normalizeB) {
        PxVector3 n = b;
        if (normalizeB) n.normalize();
        return scale(n, dotProduct(a, n));
    }
    bool isZero() const { return x == 0 && y == 0 && z == 0; }
    bool isZero(float eps) const { return std::fabs(x) < eps && std::fabs(y) < eps && std::fabs(z) < eps; }
    bool operator==(const PxVector3& v) const { return x == v.x && y == v.y && z == v.z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
};

inline constexpr PxVector3 PxVector3::ZERO{0, 0, 0};
inline constexpr PxVector3 PxVector3::UNIT_X{1, 0, 0};
inline constexpr PxVector3 PxVector3::UNIT_Y{0, 1, 0};
inline constexpr PxVector3 PxVector3::UNIT_Z{0, 0, 1};
inline constexpr PxVector3 PxVector3::UNIT_XYZ{1, 1, 1};

class PxVector4 {
public:
    float x = 0, y = 0, z = 0, w = 0;

    constexpr PxVector4() = default;
    constexpr PxVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // The rotation by -angle (radians) about the axis, which need not be of unit length: callers rely on the
    // sign. A zero axis gives non-finite components.
    PxVector4(PxVector3 axis, float angle) {
        float h = angle * -0.5f;
        float k = std::sin(h) / axis.length();
        set(axis.x * k, axis.y * k, axis.z * k, std::cos(h));
    }

    static const PxVector4 ZERO;
    static const PxVector4 UNIT_X;
    static const PxVector4 UNIT_Y;
    static const PxVector4 UNIT_Z;
    static const PxVector4 UNIT_W;
    static const PxVector4 UNIT_XYZW;

    PxVector4& set(float x_, float y_, float z_, float w_) {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
        return *this;
    }
    PxVector4& set(const PxVector4& v) { return *this = v; }
    PxVector4& setEmpty() { return set(0, 0, 0, 0); }
    PxVector4& multiply(const PxVector4& v) { return set(x * v.x, y * v.y, z * v.z, w * v.w); }
    PxVector4& multiply(const PxVector4& a, const PxVector4& b) {
        return set(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
    }
    PxVector4& divide(const PxVector4& v) { return set(x / v.x, y / v.y, z / v.z, w / v.w); }
    PxVector4& scale(float s) { return set(x * s, y * s, z * s, w * s); }
    PxVector4& scale(const PxVector4& v) { return multiply(v); }
    PxVector4& scale(const PxVector4& v, float s) { return set(v.x * s, v.y * s, v.z * s, v.w * s); }
    PxVector4& addScaled(const PxVector4& v, float s) {
        return set(x + v.x * s, y + v.y * s, z + v.z * s, w + v.w * s);
    }
    static float dotProduct(const PxVector4& a, const PxVector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    PxVector4& interpolate(const PxVector4& a, const PxVector4& b, float t) {
        return set(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    }
    // this = m v for a column vector v; this must be another vector than v.
    PxVector4& multiply(const PxMatrix44& m, const PxVector4& v);
    // this = m (p, 1), all four rows.
    PxVector4& multiplyPoint(const PxMatrix44& m, const PxVector3& p);
    bool operator!=(const PxVector4& v) const { return x != v.x || y != v.y || z != v.z || w != v.w; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    // this = this (x) q, the Hamilton product with this on the left.
    PxVector4& quaternionMultiply(const PxVector4& q) { return quaternionMultiply(*this, q); }
    // this = a (x) b; every input is read before anything is written, so this may be a or b.
    PxVector4& quaternionMultiply(const PxVector4& a, const PxVector4& b) {
        float nx = a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y;
        float ny = a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z;
        float nz = a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x;
        float nw = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
        return set(nx, ny, nz, nw);
    }
    PxVector4& quaternionConjugate(const PxVector4& q) { return set(-q.x, -q.y, -q.z, q.w); }
    // The conjugate divided by |q| (not |q|^2): the inverse of unit quaternions only. The zero quaternion gives
    // its conjugate.
    PxVector4& quaternionInverse(const PxVector4& q) {
        quaternionConjugate(q);
        float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
        if (len > 0) scale(1.0f / len);
        return *this;
    }
    // Answers the length it had; a zero quaternion is left as it is.
    float quaternionNormalize() {
        float len = std::sqrt(w * w + x * x + y * y + z * z);
        if (len > 0) scale(1.0f / len);
        return len;
    }
    void quaternionToMatrix_44(PxMatrix44& m) const;
    // out = v turned by this unit quaternion (not normalised first); v and out may be one vector. The written-out
    // form v + 2 ((-y^2 - z^2) vx + (xy - wz) vy + (wy + xz) vz, ...) is v + 2 w (u x v) + 2 u x (u x v) with
    // u = (x, y, z), which takes fewer products.
    void quaternionRotateVector(const PxVector3& v, PxVector3& out) const {
        const float vx = v.x, vy = v.y, vz = v.z;
        const float cx = y * vz - z * vy, cy = z * vx - x * vz, cz = x * vy - y * vx;  // u x v
        const float dx = y * cz - z * cy, dy = z * cx - x * cz, dz = x * cy - y * cx;  // u x (u x v)
        out.set(vx + 2 * (w * cx + dx), vy + 2 * (w * cy + dy), vz + 2 * (w * cz + dz));
    }
    // Spherical interpolation along the shorter arc, normalised; t is not clamped and this may be a.
    PxVector4& quaternionSlerp(const PxVector4& a, const PxVector4& b, float t) {
        float c = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
        float sign = 1.0f;
        if (c < 0) {
            sign = -1.0f;
            c = -c;
        }
        if (c > 1.0f) c = 1.0f;
        float theta = std::acos(c);
        if (theta == 0) return set(a);
        // The weights sin((1 - t) theta) / sin theta and sin(t theta) / sin theta share their divisor, which the
        // final normalisation takes out again: it is left out.
        float w0 = std::sin((1 - t) * theta);
        float w1 = std::sin(t * theta) * sign;
        set(a.x * w0 + b.x * w1, a.y * w0 + b.y * w1, a.z * w0 + b.z * w1, a.w * w0 + b.w * w1);
        quaternionNormalize();
        return *this;
    }
};

inline constexpr PxVector4 PxVector4::ZERO{0, 0, 0, 0};
inline constexpr PxVector4 PxVector4::UNIT_X{1, 0, 0, 0};
inline constexpr PxVector4 PxVector4::UNIT_Y{0, 1, 0, 0};
inline constexpr PxVector4 PxVector4::UNIT_Z{0, 0, 1, 0};
inline constexpr PxVector4 PxVector4::UNIT_W{0, 0, 0, 1};
inline constexpr PxVector4 PxVector4::UNIT_XYZW{1, 1, 1, 1};

}  // namespace pellix
