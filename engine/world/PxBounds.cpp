#include "engine/world/PxBounds.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace pellix {

namespace {

PxVector3 minOf(const PxVector3& a, const PxVector3& b) {
    return PxVector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}
PxVector3 maxOf(const PxVector3& a, const PxVector3& b) {
    return PxVector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

}  // namespace

// --- Overlap.

bool PxBounds::collidesWith(const PxBounds* other, const PxVector3& otherOffset, const PxVector3& ownOffset) const {
    if (!other) return false;
    const uint32_t own = getType(), theirs = other->getType();
    // Copies through copy(), as the kinds take each other's fields: a box copy has its corners only until moved.
    if (own == BOUNDS_SPHERE && theirs == BOUNDS_SPHERE) {
        PxBoundingSphere a, b;
        a.copy(this);
        b.copy(other);
        a.translate(ownOffset);
        b.translate(otherOffset);
        return checkSphereWithSphere(a, b);
    }
    if ((own == BOUNDS_SPHERE && theirs == BOUNDS_AABB) || (own == BOUNDS_AABB && theirs == BOUNDS_SPHERE)) {
        PxBoundingSphere s;
        PxAABB box;
        s.copy(own == BOUNDS_SPHERE ? this : other);
        box.copy(own == BOUNDS_AABB ? this : other);
        s.translate(own == BOUNDS_SPHERE ? ownOffset : otherOffset);
        box.translate(own == BOUNDS_AABB ? ownOffset : otherOffset);
        return checkSphereWithAABB(s, box);
    }
    if (own == BOUNDS_AABB && theirs == BOUNDS_AABB) {
        PxAABB a, b;
        a.copy(this);
        b.copy(other);
        a.translate(ownOffset);
        b.translate(otherOffset);
        return checkAABBWithAABB(a, b);
    }
    return false;
}

bool checkSphereWithSphere(const PxBoundingSphere& a, const PxBoundingSphere& b) {
    const float r = a.getRadius() + b.getRadius();
    return a.getCenter().distanceSquared(b.getCenter()) <= r * r;
}

bool checkSphereWithAABB(const PxBoundingSphere& sphere, const PxAABB& box) {
    const PxVector3 c = sphere.getCenter();
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        if (c[i] < box.getMin()[i]) {
            const float d = box.getMin()[i] - c[i];
            d2 += d * d;
        } else if (c[i] > box.getMax()[i]) {
            const float d = c[i] - box.getMax()[i];
            d2 += d * d;
        }
    }
    return d2 <= sphere.getRadius() * sphere.getRadius();
}

bool checkAABBWithAABB(const PxAABB& a, const PxAABB& b) {
    for (int i = 0; i < 3; ++i)
        if (a.getMax()[i] < b.getMin()[i] || a.getMin()[i] > b.getMax()[i]) return false;
    return true;
}

// --- Spheres.

void PxBoundingSphere::copy(const PxBounds* other) {
    if (!other) return;
    const auto* s = static_cast<const PxBoundingSphere*>(other);
    m_vCenter = s->m_vCenter;
    m_fRadius = s->m_fRadius;
}

void PxBoundingSphere::transform(const PxMatrix44& m) {
    // The mapped rim point centre + (radius, 0, 0) lies radius times the matrix's x column from the mapped
    // centre, so the new radius is that column's length times the radius.
    m.multiply(m_vCenter, m_vCenter);
    const float x = m.m[0], y = m.m[1], z = m.m[2];
    m_fRadius = std::fabs(m_fRadius) * std::sqrt(x * x + y * y + z * z);
}

void PxBoundingSphere::computeBoundingVolume(const PxBoundingSphere& a, const PxBoundingSphere& b,
                                             PxBoundingSphere& out) {
    PxVector3 d;
    d.subtract(b.m_vCenter, a.m_vCenter);
    const float dist2 = d.lengthSquared();
    const float dr = b.m_fRadius - a.m_fRadius;
    if (dist2 > dr * dr) {
        const float dist = std::sqrt(dist2);
        const float r = (a.m_fRadius + b.m_fRadius + dist) * 0.5f;
        PxVector3 center = a.m_vCenter;
        center.addScaled(d, (r - a.m_fRadius) / dist);
        out.m_vCenter = center;
        out.m_fRadius = r;
    } else if (a.m_fRadius > b.m_fRadius) {
        out = a;
    } else {
        out = b;
    }
}

bool PxBoundingSphere::collidesWithRay(const PxVector3& origin, const PxVector3& direction, PxVector3& point,
                                       float& distance) const {
    distance = FLT_MAX;
    point.set(0, 0, 0);
    if (m_fRadius <= 0) return false;
    PxVector3 l;
    l.subtract(m_vCenter, origin);
    const float l2 = l.lengthSquared();
    const float r2 = m_fRadius * m_fRadius;
    const float tca = PxVector3::dotProduct(l, direction);
    if (tca < 0 && l2 > r2) return false;
    const float m2 = l2 - tca * tca;
    if (m2 > r2) return false;
    const float thc = std::sqrt(r2 - m2);
    distance = l2 > r2 ? tca - thc : tca + thc;
    point = origin;
    point.addScaled(direction, distance);
    return true;
}

// --- Axis-aligned boxes.

void PxAABB::copy(const PxBounds* other) {
    if (!other) return;
    const auto* b = static_cast<const PxAABB*>(other);
    m_vMin = b->m_vMin;
    m_vMax = b->m_vMax;
}

void PxAABB::transform(const PxMatrix44& m) {
    // The box around the eight mapped corners, found from the corners' middle and half-size (taken from the
    // corners, which a copy may have left out of step with the stored centre): the mapped middle, and per axis
    // the half-size weighted by the magnitudes of the matrix's row. The same box as taking the extremes of the
    // corners one by one, for an eighth of the work.
    const PxVector3 middle((m_vMin.x + m_vMax.x) * 0.5f, (m_vMin.y + m_vMax.y) * 0.5f, (m_vMin.z + m_vMax.z) * 0.5f);
    const PxVector3 size((m_vMax.x - m_vMin.x) * 0.5f, (m_vMax.y - m_vMin.y) * 0.5f, (m_vMax.z - m_vMin.z) * 0.5f);
    PxVector3 center, half;
    m.multiply(middle, center);
    for (int r = 0; r < 3; ++r)
        half[r] = std::fabs(m.m[r]) * size.x + std::fabs(m.m[4 + r]) * size.y + std::fabs(m.m[8 + r]) * size.z;
    m_vMin.subtract(center, half);
    m_vMax.add(center, half);
    m_vCenter = center;
    m_vHalfSize = half;
}

void PxAABB::translate(const PxVector3& v) {
    m_vMin.add(v);
    m_vMax.add(v);
    updateDerived();
}

void PxAABB::computeBoundingVolume(const PxAABB& a, const PxAABB& b, PxAABB& out) {
    out.setCorners(minOf(a.m_vMin, b.m_vMin), maxOf(a.m_vMax, b.m_vMax));
}

bool PxAABB::collidesWithRay(const PxVector3& origin, const PxVector3& direction, PxVector3&, float& distance) const {
    float tmin = -FLT_MAX, tmax = FLT_MAX;
    distance = FLT_MAX;
    PxVector3 p;
    p.subtract(m_vCenter, origin);
    for (int i = 0; i < 3; ++i) {
        const float e = m_vHalfSize[i], f = p[i], g = direction[i];
        if (std::fabs(g) > 1e-6f) {
            float t1 = (f + e) / g, t2 = (f - e) / g;
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax || tmax < 0) return false;
        } else if (-f - e > 0 || -f + e < 0) {
            return false;
        }
    }
    distance = tmin > 0 ? tmin : tmax;
    return true;
}

// --- Oriented boxes.

PxOBB::PxOBB(const PxAABB& box) {
    const PxVector3& lo = box.getMin();
    const PxVector3& hi = box.getMax();
    m_vCenter.set((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    m_vHalfSize.set((hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, (hi.z - lo.z) * 0.5f);
}

PxOBB& PxOBB::operator=(const PxOBB& other) {
    copy(&other);
    return *this;
}

void PxOBB::copy(const PxBounds* other) {
    if (!other) return;
    const auto* o = static_cast<const PxOBB*>(other);
    m_vCenter = o->m_vCenter;
    for (int i = 0; i < 3; ++i) m_avAxes[i] = o->m_avAxes[i];
    m_vHalfSize = o->m_vHalfSize;
}

void PxOBB::transform(const PxMatrix44& m) {
    PxVector3 o;
    m.multiply(PxVector3(0, 0, 0), o);
    float firstLength = 1;
    for (int i = 0; i < 3; ++i) {
        PxVector3 a;
        m.multiply(m_avAxes[i], a);
        a.subtract(o);
        const float len = a.normalize();
        if (i == 0) firstLength = len;
        m_avAxes[i] = a;
    }
    m_vHalfSize.scale(firstLength);
    m.multiply(m_vCenter, m_vCenter);
}

bool PxOBB::collidesWithRay(const PxVector3& origin, const PxVector3& direction, PxVector3&, float& distance) const {
    float tmin = -FLT_MAX, tmax = FLT_MAX;
    distance = FLT_MAX;
    PxVector3 p;
    p.subtract(m_vCenter, origin);
    for (int i = 0; i < 3; ++i) {
        const float h = m_vHalfSize[i];
        const float e = PxVector3::dotProduct(m_avAxes[i], p);
        const float f = PxVector3::dotProduct(m_avAxes[i], direction);
        if (std::fabs(f) > 1e-10f) {
            float t1 = (e - h) / f, t2 = (e + h) / f;
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax || tmax < 0) return false;
        } else if (-e - h > 0 || -e + h < 0) {
            return false;
        }
    }
    distance = tmin > 0 ? tmin : tmax;
    return true;
}

// --- Cylinders.

PxBoundingCylinder& PxBoundingCylinder::operator=(const PxBoundingCylinder& other) {
    copy(&other);
    return *this;
}

void PxBoundingCylinder::copy(const PxBounds* other) {
    if (!other) return;
    const auto* c = static_cast<const PxBoundingCylinder*>(other);
    m_vCenter = c->m_vCenter;
    m_vAxis = c->m_vAxis;
    m_fLength0 = c->m_fLength0;
    m_fLength1 = c->m_fLength1;
}

void PxBoundingCylinder::transform(const PxMatrix44& m) {
    PxVector3 o, a;
    m.multiply(PxVector3(0, 0, 0), o);
    m.multiply(m_vAxis, a);
    a.subtract(o);
    m_fLength1 *= a.normalize();
    m_vAxis = a;
    m.multiply(m_vCenter, m_vCenter);
}

}  // namespace pellix
