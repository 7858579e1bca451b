/*
 * Derives a plane from three points through the cross product of two normalized edges.
 */
#include "engine/core/PxPlane.h"

namespace pellix {

void PxPlane::planeFromPoints(PxPlane& plane, const PxVector3& p0, const PxVector3& p1, const PxVector3& p2) {
    PxVector3 u, v, n;
    u.subtract(p1, p0).normalize();
    v.subtract(p2, p0).normalize();
    n.crossProduct(u, v).normalize();
    plane.a = n.x;
    plane.b = n.y;
    plane.c = n.z;
    // Chosen so p0 gives distance 0.
    plane.d = -PxVector3::dotProduct(n, p0);
}

}  // namespace pellix
