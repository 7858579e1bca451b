#pragma once
// The plane a x + b y + c z + d = 0 with normal (a, b, c).

#include "engine/core/PxVector.h"

namespace pellix {

class PxPlane {
public:
    float a, b, c, d;

    PxPlane() = default;
    PxPlane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}

    // The plane through three distinct, non-collinear points with a unit normal following the right-hand rule
    // over p0, p1, p2 (collinear points give a non-finite normal).
    static void planeFromPoints(PxPlane& plane, const PxVector3& p0, const PxVector3& p1, const PxVector3& p2);
    // Signed distance for a unit normal, positive on the side the normal points to.
    static float pointDistanceFromPlane(const PxVector3& p, const PxPlane& plane) {
        return plane.a * p.x + plane.b * p.y + plane.c * p.z + plane.d;
    }
};

}  // namespace pellix
