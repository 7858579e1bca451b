// Bounding volumes: transforms, merges, ray and overlap tests, and the ray tests against ODE's ray geometry.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>

#include "engine/world/PxBounds.h"

#if QV_HAVE_ODE
#include <ode/ode.h>
#endif

using namespace pellix;

namespace {

// The checks are non-fatal, so a wrong vector reports all its bad components at once. Failures
// name these lines rather than the caller's, which is why the table loops add a SCOPED_TRACE.
void expectNear(const PxVector3& v, float x, float y, float z, float eps = 1e-4f) {
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

PxAABB unitBox() {
    return PxAABB(PxVector3(-1, -1, -1), PxVector3(1, 1, 1));
}

TEST(PxBounds, TransformsFollowTheMatrix) {
    PxAABB box = unitBox();
    PxMatrix44 turn = PxMatrix44::IDENTITY;
    // An eighth of a turn about y. The box stays axis-aligned and grows to hold the turned
    // corners: half x becomes cos 45 + sin 45 = 1.41421, z likewise, and y keeps its 1.
    turn.setRotateY(0.7853982f);
    box.transform(turn);
    expectNear(box.getHalfSize(), 1.41421f, 1, 1.41421f);
    expectNear(box.getCenter(), 0, 0, 0);

    // The radius follows the matrix's x scale alone: a y scale of 3 moves the centre's y from 2 to
    // 6 but leaves the radius at 1. The sphere therefore does not enclose a shape stretched along
    // y.
    struct Case {
        const char* what;
        float sx, sy, sz;
        float radius;
    } cases[] = {{"uniform scale 3", 3, 3, 3, 3}, {"x scale 3 only", 3, 1, 1, 3}, {"y scale 3 only", 1, 3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PxBoundingSphere s(PxVector3(1, 2, 3), 1);
        PxMatrix44 m = PxMatrix44::IDENTITY;
        m.scale(c.sx, c.sy, c.sz);
        s.transform(m);
        EXPECT_NEAR(s.getRadius(), c.radius, 1e-5f);
        expectNear(s.getCenter(), c.sx, 2 * c.sy, 3 * c.sz);
    }
}

TEST(PxBounds, SphereMergeHoldsBothOrKeepsTheLarger) {
    PxBoundingSphere a(PxVector3(0, 0, 0), 5), b(PxVector3(10, 0, 0), 1), out;
    PxBoundingSphere::computeBoundingVolume(a, b, out);
    // Along x the spheres span -5 to 11, 16 in all, so the smallest sphere around both has radius
    // 8 and its centre at 3.
    EXPECT_FLOAT_EQ(out.getRadius(), 8);
    for (const PxBoundingSphere* s : {&a, &b})
        EXPECT_LE(out.getCenter().distance(s->getCenter()) + s->getRadius(), out.getRadius() + 1e-5f);
    // This sphere's centre lies 1.414 from a's and its radius is 2, so it reaches 3.414, inside
    // a's 5. The merge must then return a itself and not a slightly larger sphere.
    PxBoundingSphere inner(PxVector3(1, 1, 0), 2);
    PxBoundingSphere::computeBoundingVolume(a, inner, out);
    EXPECT_TRUE(out == a);
    // Out may be one of the inputs.
    PxBoundingSphere::computeBoundingVolume(inner, a, inner);
    EXPECT_TRUE(inner == a);
    // With equal centres the line between them has no direction, so the merge has to settle this
    // case without dividing by their distance.
    PxBoundingSphere tieA(PxVector3(0, 0, 0), 2), tieB(PxVector3(0, 0, 0), 2);
    tieB.set(PxVector3(0, 0, 0), 2);
    PxBoundingSphere::computeBoundingVolume(tieA, tieB, out);
    EXPECT_TRUE(out == tieB);

    PxAABB merged;
    // The second box widens the result only in +x and -y; its z range, 0 to 0.5, lies within the
    // unit box's. The centre must follow the new corners: x is (-1 + 4) / 2 = 1.5 and y is (-3 +
    // 1) / 2 = -1.
    PxAABB::computeBoundingVolume(unitBox(), PxAABB(PxVector3(2, -3, 0), PxVector3(4, 0, 0.5f)), merged);
    expectNear(merged.getMin(), -1, -3, -1);
    expectNear(merged.getMax(), 4, 1, 1);
    expectNear(merged.getCenter(), 1.5f, -1, 0);
}

TEST(PxBounds, RayTests) {
    const PxBoundingSphere unit(PxVector3(0, 0, 0), 1);
    const PxAABB box = unitBox();
    // The directions have unit length, so distances are in world units: from z = -10 the sphere's
    // near side at z = -1 is 9 away. A miss must report FLT_MAX as its distance.
    struct Case {
        const char* what;
        bool sphere;
        PxVector3 origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {"sphere ahead", true, {0, 0, -10}, {0, 0, 1}, true, 9},
        {"sphere from inside: the exit", true, {0, 0, 0}, {0, 0, 1}, true, 1},
        {"sphere behind", true, {0, 0, 10}, {0, 0, 1}, false, FLT_MAX},
        {"sphere passed by", true, {0, 2, -10}, {0, 0, 1}, false, FLT_MAX},
        {"box parallel to the y slab, outside it", false, {-5, 3, 0}, {1, 0, 0}, false, FLT_MAX},
        {"box ahead", false, {-5, 0.5f, 0}, {1, 0, 0}, true, 4},
        {"box from inside: the exit", false, {0.5f, 0, 0}, {1, 0, 0}, true, 0.5f},
        {"box behind", false, {5, 0, 0}, {1, 0, 0}, false, FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting values that no case expects: a point still at 7, 7, 7 shows it was not written,
        // and a distance still at 0 shows a miss that failed to store FLT_MAX.
        PxVector3 point(7, 7, 7);
        float distance = 0;
        const bool hit = c.sphere ? unit.collidesWithRay(c.origin, c.direction, point, distance)
                                  : box.collidesWithRay(c.origin, c.direction, point, distance);
        EXPECT_EQ(hit, c.hit);
        EXPECT_FLOAT_EQ(distance, c.distance);
        // The point is checked only for sphere hits, as origin plus direction times distance. What
        // a sphere miss leaves in it is not pinned down here.
        if (c.sphere && hit) {
            PxVector3 expected = c.origin;
            expected.addScaled(c.direction, c.distance);
            expectNear(point, expected.x, expected.y, expected.z);
        }
        if (!c.sphere) expectNear(point, 7, 7, 7);  // the box leaves the point alone
    }
    PxVector3 point;
    float distance = 0;
    // A sphere of radius 0 counts as empty: even a ray straight through its centre reports no hit.
    EXPECT_FALSE(PxBoundingSphere(PxVector3(0, 0, 0), 0).collidesWithRay({0, 0, -5}, {0, 0, 1}, point, distance));

    PxOBB oriented(box);
    PxMatrix44 turn = PxMatrix44::IDENTITY;
    turn.setRotateZ(0.7853982f);
    oriented.transform(turn);
    // The diamond's corner on +x lies at sqrt 2.
    ASSERT_TRUE(oriented.collidesWithRay({-5, 0, 0}, {1, 0, 0}, point, distance));
    EXPECT_NEAR(distance, 5 - 1.41421f, 1e-4f);
}

TEST(PxBounds, OverlapCountsTouchingAndCopiesTakeTheCorners) {
    // The volumes meet exactly at x = 1: b starts where a ends, and t, centred at 2 with radius 1,
    // just reaches s. The sphere named far starts at 1.5, leaving a gap of 0.5.
    const PxAABB a = unitBox(), b(PxVector3(1, -1, -1), PxVector3(3, 1, 1));
    const PxBoundingSphere s(PxVector3(0, 0, 0), 1), t(PxVector3(2, 0, 0), 1), far(PxVector3(2.5f, 0, 0), 1);
    const PxVector3 zero(0, 0, 0);
    struct Case {
        const char* what;
        const PxBounds* own;
        const PxBounds* other;
        // Moves the other volume before the test, so one pair can serve both as touching and as
        // apart: 0.01 along x is enough to part the two boxes.
        PxVector3 otherOffset;
        bool overlap;
    } cases[] = {
        {"boxes sharing a face", &a, &b, zero, true},
        {"boxes apart", &a, &b, {0.01f, 0, 0}, false},
        {"spheres touching in a point", &s, &t, zero, true},
        {"spheres apart", &s, &far, zero, false},
        {"sphere touching a box face", &t, &a, {1, 0, 0}, true},
        {"box and sphere either way round", &a, &t, {0, 0, 0}, true},
        {"box and a sphere moved away", &a, &t, {0.5f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both volumes are passed as PxBounds pointers, so the pair of kinds has to be resolved at
        // run time, in either order.
        EXPECT_EQ(c.own->collidesWith(c.other, c.otherOffset, zero), c.overlap);
    }
    // An oriented box answers false even against the very box it was built from, so its false must
    // not be read as proof that two volumes are apart.
    PxOBB oriented(a);
    EXPECT_FALSE(oriented.collidesWith(&a, zero, zero));

    PxAABB copy(PxVector3(5, 5, 5), PxVector3(7, 7, 7));
    copy.copy(&a);
    expectNear(copy.getMin(), -1, -1, -1);
    expectNear(copy.getCenter(), 6, 6, 6);  // not recomputed until the box moves
    // Even a move by zero counts as a move: it brings the centre from the stale 6, 6, 6 to the
    // middle of the copied corners.
    copy.translate(PxVector3(0, 0, 0));
    expectNear(copy.getCenter(), 0, 0, 0);
    // The caller owns the clone, hence the unique_ptr.
    std::unique_ptr<PxBounds> clone(a.clone());
    EXPECT_EQ(clone->getType(), PxBounds::BOUNDS_AABB);
    EXPECT_TRUE(*static_cast<PxAABB*>(clone.get()) == a);
}

#if QV_HAVE_ODE

// ODE's ray geometry (double precision) is the reference of the ray tests on random rays at random spheres and
// boxes. Rays whose result float rounding cannot settle are left out and counted: rays that graze a sphere
// (half chord below 0.5) or pass within 0.01 of a box's edge. Rays starting inside a volume are compared apart:
// both report the exit point.
TEST(PxBounds, RayTestsAgreeWithOde) {
    // Must come before the first geometry is made and be paired with dCloseODE. The loop uses only
    // non-fatal checks, so no failure can return early and skip the closing call.
    dInitODE2(0);
    // A fixed seed repeats the same rays on every run with the same standard library, so a failing
    // ray can be found again by its index.
    std::mt19937 rng(51);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.5f, 4);
    constexpr int kRays = 10000;
    int compared = 0, inside = 0, hits = 0, skipped = 0, mismatches = 0, insideMismatches = 0;
    for (int i = 0; i < kRays; ++i) {
        const bool sphere = i % 2 == 0;
        const PxVector3 center(5 * unit(rng), 5 * unit(rng), 5 * unit(rng));
        const PxVector3 half(size(rng), size(rng), size(rng));
        const float radius = half.x;
        // A quarter of the rays start inside the volume, the rest up to 12 away; all aim near it.
        PxVector3 origin;
        // The factor 0.9 keeps these origins clear of the faces: with a half size of 2 they stay
        // within 1.8 of the centre.
        if (i % 4 == 1)
            origin.set(center.x + 0.9f * half.x * unit(rng), center.y + 0.9f * half.y * unit(rng),
                       center.z + 0.9f * half.z * unit(rng));
        else
            origin.set(center.x + 12 * unit(rng), center.y + 12 * unit(rng), center.z + 12 * unit(rng));
        // Aiming up to 1.5 half sizes from the centre lets part of the rays miss, so both answers
        // get compared.
        PxVector3 aim(center.x + 1.5f * half.x * unit(rng), center.y + 1.5f * half.y * unit(rng),
                      center.z + 1.5f * half.z * unit(rng));
        PxVector3 direction;
        direction.subtract(aim, origin);
        // A direction this short, under 0.001, cannot be normalized reliably. Such a ray enters
        // none of the counts, not even skipped.
        if (direction.lengthSquared() < 1e-6f) continue;
        direction.normalize();
        if (sphere && i % 4 == 1 && origin.distance(center) >= radius) origin = center;

        // The reference in double precision from the same float inputs.
        const double ox = origin.x - center.x, oy = origin.y - center.y, oz = origin.z - center.z;
        const double dx = direction.x, dy = direction.y, dz = direction.z;
        bool startsInside = false, illConditioned = false;
        if (sphere) {
            // For a unit direction the sphere is met where t * t + 2 * b * t + c = 0, so t = -b ±
            // sqrt(b * b - c). A negative c puts the origin inside.
            const double b = ox * dx + oy * dy + oz * dz;
            const double c = ox * ox + oy * oy + oz * oz - double(radius) * radius;
            startsInside = c < 0;
            const double k = b * b - c;  // half chord squared
            // The absolute value also drops near misses, where k is slightly negative. For radius
            // 1, a ray passing 0.9 from the centre has k = 1 - 0.81 = 0.19 and is left out.
            illConditioned = std::fabs(k) < 0.25;
        } else {
            const double o[3] = {ox, oy, oz}, d[3] = {dx, dy, dz}, h[3] = {half.x, half.y, half.z};
            startsInside = std::fabs(ox) < h[0] && std::fabs(oy) < h[1] && std::fabs(oz) < h[2];
            // The ray is inside the box from the latest slab entry, lo, to the earliest exit, hi.
            // With half size 1, a ray from -5 along +x gives 4 and 6. A zero direction component
            // yields infinities, which min and max still order correctly for an origin off the
            // slab's planes.
            double lo = -1e30, hi = 1e30;
            for (int a = 0; a < 3; ++a) {
                const double t1 = (-h[a] - o[a]) / d[a], t2 = (h[a] - o[a]) / d[a];
                lo = std::max(lo, std::min(t1, t2));
                hi = std::min(hi, std::max(t1, t2));
            }
            // A short stretch between entry and exit, of either sign, means the ray passes close
            // to an edge. An entry or exit near 0 means the ray starts almost on a face, where
            // inside and outside are a matter of rounding.
            illConditioned = std::fabs(hi - lo) < 0.01 * 3 || std::fabs(lo) < 1e-3 || std::fabs(hi) < 1e-3;
        }
        if (illConditioned) {
            ++skipped;
            continue;
        }

        dGeomID geom =
            sphere ? dCreateSphere(nullptr, radius) : dCreateBox(nullptr, 2 * half.x, 2 * half.y, 2 * half.z);
        dGeomSetPosition(geom, center.x, center.y, center.z);
        // Origins lie at most about 21 from the centre, so a length of 1000 cannot cut a hit
        // short.
        dGeomID ray = dCreateRay(nullptr, 1000);
        dGeomRaySet(ray, origin.x, origin.y, origin.z, direction.x, direction.y, direction.z);
        dContactGeom contact;
        // One contact is enough: for a ray, ODE's depth is the distance from its start to the hit.
        // The contact is filled only when n is above 0.
        const int n = dCollide(ray, geom, 1, &contact, sizeof contact);
        dGeomDestroy(ray);
        dGeomDestroy(geom);

        PxVector3 point;
        float distance = 0;
        const bool hit = sphere ? PxBoundingSphere(center, radius).collidesWithRay(origin, direction, point, distance)
                                : PxAABB(PxVector3(center.x - half.x, center.y - half.y, center.z - half.z),
                                         PxVector3(center.x + half.x, center.y + half.y, center.z + half.z))
                                      .collidesWithRay(origin, direction, point, distance);
        // Both must agree on hit or miss first; distances are compared only when both hit, so the
        // unfilled contact of a miss is not read.
        const bool agree = hit == (n > 0) && (!hit || std::fabs(distance - contact.depth) <= 1e-4);
        if (startsInside) {
            ++inside;
            if (!agree) ++insideMismatches;
        } else {
            ++compared;
            if (!agree) ++mismatches;
        }
        if (hit) ++hits;
        if (!agree)
            ADD_FAILURE() << (sphere ? "sphere" : "box") << " ray " << i << ": ours " << hit << " " << distance
                          << ", ODE " << n << " " << (n ? contact.depth : 0) << (startsInside ? " (inside)" : "");
    }
    dCloseODE();
    std::printf("rays: %d from outside, %d from inside, %d hits, %d ill-conditioned left out\n", compared, inside, hits,
                skipped);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(insideMismatches, 0);
    // These bounds keep the comparison from passing emptily: over 2500 hits, over 1250 inside
    // starts and fewer than 1000 rays left out.
    EXPECT_GT(hits, kRays / 4);
    EXPECT_GT(inside, kRays / 8);
    EXPECT_LT(skipped, kRays / 10);
}

#endif

}  // namespace
