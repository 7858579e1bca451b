/*
 * Builds rotation, view and projection matrices and converts rotations to and from quaternions.
 * The setRotate functions replace the whole matrix, while their rotate counterparts build a
 * temporary one and post-multiply it. Arguments to set read row by row, but m is indexed by
 * column, so m[6] is row 2, column 1.
 */
#include "engine/core/PxMatrix44.h"

namespace pellix {

// The result is a pure rotation only if a and b are perpendicular unit vectors; nothing is
// normalised here.
PxMatrix44::PxMatrix44(const PxVector3& a, const PxVector3& b) {
    PxVector3 c;
    c.crossProduct(a, b);
    *this = IDENTITY;
    setColumn(0, c);
    setColumn(1, a);
    setColumn(2, b);
}

// A positive quarter turn takes +y to +z.
void PxMatrix44::setRotateX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *this = IDENTITY;
    (*this)(1, 1) = c;
    (*this)(1, 2) = -s;
    (*this)(2, 1) = s;
    (*this)(2, 2) = c;
}

// A positive quarter turn takes +z to +x, hence the minus sign sits below the diagonal here.
void PxMatrix44::setRotateY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *this = IDENTITY;
    (*this)(0, 0) = c;
    (*this)(0, 2) = s;
    (*this)(2, 0) = -s;
    (*this)(2, 2) = c;
}

void PxMatrix44::setRotateZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    *this = IDENTITY;
    (*this)(0, 0) = c;
    (*this)(0, 1) = -s;
    (*this)(1, 0) = s;
    (*this)(1, 1) = c;
}

// The axis must have unit length: a quarter turn about (0, 0, 2) would also stretch z by 4.
void PxMatrix44::setRotate(float angle, const PxVector3& axis) {
    float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    float x = axis.x, y = axis.y, z = axis.z;
    set(x * x * t + c, x * y * t - z * s, x * z * t + y * s, 0,  //
        x * y * t + z * s, y * y * t + c, y * z * t - x * s, 0,  //
        x * z * t - y * s, y * z * t + x * s, z * z * t + c, 0,  //
        0, 0, 0, 1);
}

// The three rotations multiplied out by hand. With v.x and v.y zero it reduces to setRotateZ.
void PxMatrix44::setRotateXYZ(const PxVector3& v) {
    float cx = std::cos(v.x), sx = std::sin(v.x);
    float cy = std::cos(v.y), sy = std::sin(v.y);
    float cz = std::cos(v.z), sz = std::sin(v.z);
    set(cz * cy, -sz * cx + cz * sy * sx, sz * sx + cz * sy * cx, 0,  //
        sz * cy, cz * cx + sz * sy * sx, -sx * cz + sz * sy * cx, 0,  //
        -sy, cy * sx, cy * cx, 0,                                     //
        0, 0, 0, 1);
}

void PxMatrix44::setRotateQuat(const PxVector4& q) {
    q.quaternionToMatrix_44(*this);
}

void PxMatrix44::rotateX(float angle) {
    PxMatrix44 r;
    r.setRotateX(angle);
    multiply(r);
}

void PxMatrix44::rotateY(float angle) {
    PxMatrix44 r;
    r.setRotateY(angle);
    multiply(r);
}

void PxMatrix44::rotateZ(float angle) {
    PxMatrix44 r;
    r.setRotateZ(angle);
    multiply(r);
}

void PxMatrix44::rotate(float angle, const PxVector3& axis) {
    PxMatrix44 r;
    r.setRotate(angle, axis);
    multiply(r);
}

void PxMatrix44::rotateQuat(const PxVector4& q) {
    PxMatrix44 r;
    r.setRotateQuat(q);
    multiply(r);
}

// Expands down column 0. The values a to f are the 2 x 2 minors of columns 2 and 3, each shared by
// two cofactors.
float PxMatrix44::getDeterminant() const {
    float a = m[10] * m[15] - m[11] * m[14];
    float b = m[9] * m[15] - m[11] * m[13];
    float c = m[9] * m[14] - m[10] * m[13];
    float d = m[8] * m[15] - m[11] * m[12];
    float e = m[8] * m[14] - m[10] * m[12];
    float f = m[8] * m[13] - m[9] * m[12];
    return m[0] * (m[5] * a - m[6] * b + m[7] * c) - m[1] * (m[4] * a - m[6] * d + m[7] * e) +
           m[2] * (m[4] * b - m[5] * d + m[7] * f) - m[3] * (m[4] * c - m[5] * e + m[6] * f);
}

// The eye and target must differ and up must not be parallel to the view, or a cross product has
// no direction. Up need not be perpendicular, since u2 is rebuilt from s and f.
void PxMatrix44::setLookAt(const PxVector3& eye, const PxVector3& target, const PxVector3& up) {
    PxVector3 f, u = up, s, u2;
    f.subtract(target, eye).normalize();
    u.normalize();
    s.crossProduct(f, u).normalize();
    u2.crossProduct(s, f).normalize();
    set(s.x, s.y, s.z, 0,     //
        u2.x, u2.y, u2.z, 0,  //
        -f.x, -f.y, -f.z, 0,  //
        0, 0, 0, 1);
    // Post-multiplied, so the eye is subtracted before the turn. With the eye at (0, 0, 5) looking
    // at the origin, the origin lands at (0, 0, -5).
    translate(-eye.x, -eye.y, -eye.z);
}

void PxMatrix44::toQuaternion(PxVector4& q) const {
    double trace = static_cast<double>(m[0]) + m[5] + m[10] + 1;
    // The trace form divides by sqrt(trace): below 1 (turns past 120 degrees) the rounding of the diagonal
    // grows with 1 / trace, to a plainly wrong quaternion near a half turn. There the largest-diagonal forms
    // are used, turned to the sign the trace form gives (w >= 0).
    bool viaTrace = trace > 1.0;
    if (viaTrace) {
        // For a rotation the trace is 4 w w, so s is 1 / (4 w). A quarter turn about z has trace
        // 2, giving z and w of about 0.707.
        float s = 0.5f / std::sqrt(static_cast<float>(trace));
        q.set((m[6] - m[9]) * s, (m[8] - m[2]) * s, (m[1] - m[4]) * s, 0.25f / s);
        return;
    }
    // S is four times the largest of x, y and z, which keeps the divisor well away from zero. A
    // half turn about z has diagonal -1, -1, 1, so the last branch gets S = 4 and (0, 0, 1, 0).
    if (m[0] > m[5] && m[0] > m[10]) {
        float S = 2 * std::sqrt(m[0] + 1 - m[5] - m[10]);
        q.set(S * 0.25f, (m[1] + m[4]) / S, (m[8] + m[2]) / S, (m[6] - m[9]) / S);
    } else if (m[5] > m[10]) {
        float S = 2 * std::sqrt(m[5] + 1 - m[0] - m[10]);
        q.set((m[1] + m[4]) / S, S * 0.25f, (m[9] + m[6]) / S, (m[8] - m[2]) / S);
    } else {
        float S = 2 * std::sqrt(m[10] + 1 - m[0] - m[5]);
        q.set((m[8] + m[2]) / S, (m[6] + m[9]) / S, S * 0.25f, (m[1] - m[4]) / S);
    }
    // Negating all four components keeps the same rotation. Nearer a half turn the sign of w is
    // only rounding, so it is left.
    if (trace > 1e-8 && q.w < 0) q.scale(-1);
}

bool PxMatrix44::operator==(const PxMatrix44& other) const {
    for (int i = 0; i < 16; ++i) {
        float d = m[i] - other.m[i];
        if (d > 1e-4f || d < -1e-4f) return false;
    }
    return true;
}

// Opposite planes must differ, as their distances are divisors. With n = 1 and f = 3, z = -1 gives
// -1 / 1 and z = -3 gives 3 / 3, so depth runs from -1 to 1 after the division by w.
void PxMatrix44::createPerspectiveProjection(PxMatrix44& out, float l, float r, float b, float t, float n, float f) {
    out = IDENTITY;
    out(0, 0) = 2 * n / (r - l);
    out(0, 2) = (r + l) / (r - l);
    out(1, 1) = 2 * n / (t - b);
    out(1, 2) = (t + b) / (t - b);
    out(2, 2) = -(f + n) / (f - n);
    out(2, 3) = -2 * f * n / (f - n);
    out(3, 2) = -1;
    // Clears the identity's 1, so that w is exactly -z.
    out(3, 3) = 0;
}

// Maps the box to -1 to 1 on each axis with w left at 1, so no division is needed.
void PxMatrix44::createOrthographicProjection(PxMatrix44& out, float l, float r, float b, float t, float n, float f) {
    out = IDENTITY;
    out(0, 0) = 2 / (r - l);
    out(1, 1) = 2 / (t - b);
    out(2, 2) = -2 / (f - n);
    out(0, 3) = -(r + l) / (r - l);
    out(1, 3) = -(t + b) / (t - b);
    out(2, 3) = -(f + n) / (f - n);
}

// Vector operations that need the matrix layout.

PxVector4& PxVector4::multiply(const PxMatrix44& mat, const PxVector4& v) {
    // The matrix copies v's components before writing, so v may be this vector.
    mat.multiply(v, *this);
    return *this;
}

PxVector4& PxVector4::multiplyPoint(const PxMatrix44& mat, const PxVector3& p) {
    return multiply(mat, PxVector4(p.x, p.y, p.z, 1));
}

// Expects a unit quaternion: (0, 0, 1, 0) gives -1 as the first element, but (0, 0, 2, 0) would
// give -7.
void PxVector4::quaternionToMatrix_44(PxMatrix44& out) const {
    float xx = x * x, yy = y * y, zz = z * z;
    float xy = x * y, xz = x * z, yz = y * z, xw = x * w, yw = y * w, zw = z * w;
    out.set(1 - 2 * (yy + zz), 2 * (xy - zw), 2 * (xz + yw), 0,  //
            2 * (xy + zw), 1 - 2 * (xx + zz), 2 * (yz - xw), 0,  //
            2 * (xz - yw), 2 * (yz + xw), 1 - 2 * (xx + yy), 0,  //
            0, 0, 0, 1);
}

}  // namespace pellix
