/*
 * Samples curves into the flat float lists that animation channels hold, one key after another
 * with no frame numbers stored. A position key takes three floats, a rotation key four, in x, y,
 * z, w order. The two orbit functions compute their points through one shared helper, so calls
 * with the same arguments give positions and rotations that match frame by frame.
 */
#include "content/models/Keyframes.h"

#include <cmath>

#include "content/models/Rigging.h"

namespace Quorvane::Content::Models {

namespace {

constexpr float kPi = 3.14159265358979f;

// Dividing by frames and not frames - 1 lets whole turns loop without a doubled key: one turn in 4
// frames gives 0, 90, 180 and 270 degrees.
Vec3 orbitPoint(uint32_t f, uint32_t frames, const Vec3& centre, float radius, float height, float turns) {
    const float a = 2 * kPi * turns * static_cast<float>(f) / static_cast<float>(frames);
    return {centre[0] + radius * std::sin(a), centre[1] + height, centre[2] + radius * std::cos(a)};
}

// The rotation whose matrix has column 2 = forward, column 1 = up made square to it, column 0 = up x forward.
Quat lookRotation(Vec3 f) {
    // The direction must not be zero, since its length is the divisor: an orbit needs a radius or
    // a height.
    float n = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& c : f) c /= n;
    Vec3 up{0, 1, 0};
    Vec3 x{up[1] * f[2] - up[2] * f[1], up[2] * f[0] - up[0] * f[2], up[0] * f[1] - up[1] * f[0]};
    n = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    // Looking straight up or down leaves up x forward zero, so +x stands in; straight down then
    // gets +z as its up.
    if (n == 0)
        x = {1, 0, 0};
    else
        for (float& c : x) c /= n;
    const Vec3 y{f[1] * x[2] - f[2] * x[1], f[2] * x[0] - f[0] * x[2], f[0] * x[1] - f[1] * x[0]};
    // Rows r, columns c of the matrix [x y f].
    const float m00 = x[0], m10 = x[1], m20 = x[2], m01 = y[0], m11 = y[1], m21 = y[2], m02 = f[0], m12 = f[1],
                m22 = f[2];
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by a component that is large for its case, which keeps the divisor away
    // from zero. Facing -z the trace is -1 and m11 is the largest, so s is 4 and the result is {0,
    // 1, 0, 0}, a half turn about y.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, s / 4};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {s / 4, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, s / 4, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, s / 4, (m10 - m01) / s};
    }
    return q;
}

}  // namespace

Channel BendKeys(uint32_t frames, const Vec3& axis, float maxAngle, const Quat& rest) {
    Channel c;
    c.member = 2;
    for (uint32_t f = 0; f < frames; ++f) {
        // A single frame would divide by zero, so it gets the rest pose. Five frames reach about
        // 0, 0.15, 0.5, 0.85 and 1 of the angle.
        const float u = frames > 1 ? static_cast<float>(f) / static_cast<float>(frames - 1) : 0;
        const Quat q = QuatMultiply(rest, AxisAngle(axis, maxAngle * (1 - std::cos(kPi * u)) / 2));
        c.keys.insert(c.keys.end(), q.begin(), q.end());
    }
    return c;
}

Channel BobKeys(uint32_t frames, const Vec3& rest, float amplitude, float cycles) {
    Channel c;
    c.member = 1;
    for (uint32_t f = 0; f < frames; ++f) {
        // The last key stops one step short of the start, so whole cycles loop: 4 frames give 0,
        // +amplitude, 0 and -amplitude.
        const float y = amplitude * std::sin(2 * kPi * cycles * static_cast<float>(f) / static_cast<float>(frames));
        c.keys.insert(c.keys.end(), {rest[0], rest[1] + y, rest[2]});
    }
    return c;
}

Channel OrbitKeys(uint32_t frames, const Vec3& centre, float radius, float height, float turns) {
    Channel c;
    c.member = 1;
    for (uint32_t f = 0; f < frames; ++f) {
        const Vec3 p = orbitPoint(f, frames, centre, radius, height, turns);
        c.keys.insert(c.keys.end(), p.begin(), p.end());
    }
    return c;
}

Channel OrbitFacingKeys(uint32_t frames, const Vec3& centre, float radius, float height, float turns) {
    Channel c;
    c.member = 2;
    for (uint32_t f = 0; f < frames; ++f) {
        const Vec3 p = orbitPoint(f, frames, centre, radius, height, turns);
        // The direction runs from the point to the centre; swapped, the node would look outwards.
        const Quat q = lookRotation({centre[0] - p[0], centre[1] - p[1], centre[2] - p[2]});
        c.keys.insert(c.keys.end(), q.begin(), q.end());
    }
    return c;
}

}  // namespace Quorvane::Content::Models
