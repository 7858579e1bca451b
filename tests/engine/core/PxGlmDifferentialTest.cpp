// The math types against glm on random inputs. The engine's conventions that differ from glm's on purpose are
// compared in their defined form and listed in the output.

#ifdef QV_HAVE_GLM

#include <gtest/gtest.h>

#define GLM_FORCE_SILENT_WARNINGS
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <random>
#include <string>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"

using namespace pellix;

namespace {

// Random matrices, vectors and quaternions go through the engine's math and through the matching
// glm calls, and the results are compared within a tolerance. The toGlm helpers convert the
// inputs, and Differential tallies each comparison under a label. The test loop keeps going after
// a mismatch, so the report printed at the end covers all inputs before the total is asserted to
// be zero. The seed is fixed, so the same build repeats the same inputs.
glm::mat4 toGlm(const PxMatrix44& m) {
    // make_mat4 reads sixteen floats column by column, so this holds only while PxMatrix44 stores
    // its columns one after another.
    return glm::make_mat4(m.m);
}
glm::quat toGlm(const PxVector4& q) {
    // The glm constructor takes w first, while PxVector4 takes it last.
    return glm::quat(q.w, q.x, q.y, q.z);
}

// Counts results per label. The typed overloads flatten their arguments to float arrays and end in
// the array version, which adds one to either the compared or the mismatched count per call,
// however many components differ.
class Differential {
public:
    // Counts a mismatch when |got - want| > tolerance x max(1, |want|) for any component.
    void check(const char* what, const float* got, const float* want, int n, float tolerance) {
        for (int i = 0; i < n; ++i) {
            // The tolerance is relative above 1 and absolute below: at 1e-5, a wanted 50 allows
            // 5e-4, while a wanted 0.01 still allows 1e-5.
            float scale = std::fmax(1.0f, std::fabs(want[i]));
            // Written as a negated <= so that a NaN, which fails every ordered comparison, counts
            // as a mismatch.
            if (!(std::fabs(got[i] - want[i]) <= tolerance * scale)) {
                // A new map entry starts at 0, so only the first mismatch of each label is
                // printed.
                if (m_failures[what]++ == 0)
                    std::printf("mismatch in %s: component %d is %.9g, glm %.9g\n", what, i, got[i], want[i]);
                return;
            }
        }
        ++m_compared[what];
    }
    void check(const char* what, const PxMatrix44& got, const glm::mat4& want, float tolerance) {
        check(what, got.m, glm::value_ptr(want), 16, tolerance);
    }
    void check(const char* what, const PxVector4& got, const glm::quat& want, float tolerance) {
        // Components are copied by name, which keeps the comparison independent of the order in
        // which glm stores a quaternion.
        const float g[4] = {got.x, got.y, got.z, got.w};
        const float w[4] = {want.x, want.y, want.z, want.w};
        check(what, g, w, 4, tolerance);
    }
    void check(const char* what, const PxVector3& got, const glm::vec3& want, float tolerance) {
        const float g[3] = {got.x, got.y, got.z};
        check(what, g, glm::value_ptr(want), 3, tolerance);
    }
    int mismatches() const {
        int total = 0;
        for (const auto& [what, count] : m_failures) total += count;
        return total;
    }
    void report() const {
        for (const auto& [what, count] : m_compared) std::printf("  %-34s %7d compared\n", what.c_str(), count);
        for (const auto& [what, count] : m_failures) std::printf("  %-34s %7d MISMATCHED\n", what.c_str(), count);
    }

private:
    std::map<std::string, int> m_compared;
    std::map<std::string, int> m_failures;
};

}  // namespace

TEST(PxGlmDifferential, RandomInputs) {
    constexpr int kInputs = 100000;
    std::mt19937 rng(20240531);
    std::uniform_real_distribution<float> unit(-1, 1), wide(-10, 10), angle(-7, 7), fraction(0, 1);
    // Entries in [-1, 1]: there |det| >= 1e-3 keeps the condition within what float arithmetic inverts to a
    // relative error of 1e-4 (glm's own float inverse meets the same bound on these inputs).
    auto randomMatrix = [&] {
        PxMatrix44 m;
        for (float& e : m.m) e = unit(rng);
        return m;
    };
    // Draws are repeated while quaternionNormalize returns less than 0.1, because a quaternion
    // near zero has no usable direction.
    auto randomQuat = [&] {
        PxVector4 q(unit(rng), unit(rng), unit(rng), unit(rng));
        while (q.quaternionNormalize() < 0.1f) q.set(unit(rng), unit(rng), unit(rng), unit(rng));
        return q;
    };
    auto randomVector = [&] { return PxVector3(wide(rng), wide(rng), wide(rng)); };

    Differential d;
    for (int i = 0; i < kInputs; ++i) {
        PxMatrix44 a = randomMatrix(), b = randomMatrix();
        glm::mat4 ga = toGlm(a), gb = toGlm(b);

        PxMatrix44 ab;
        ab.setMultiply(a, b);
        d.check("setMultiply", ab, ga * gb, 1e-5f);
        PxMatrix44 inPlace = a;
        // The matrix is operand and destination at once: a product that overwrote elements before
        // reading them all would differ from ga * ga.
        inPlace.multiply(inPlace);
        d.check("multiply (in place)", inPlace, ga * ga, 1e-5f);
        PxVector3 p = randomVector(), out;
        a.multiply(p, out);
        // The w of 1 brings in the translation column; the 3x3 product below leaves it out.
        d.check("multiply point", out, glm::vec3(ga * glm::vec4(p.x, p.y, p.z, 1)), 1e-5f);
        a.multiply3x3(p, out);
        d.check("multiply3x3", out, glm::mat3(ga) * glm::vec3(p.x, p.y, p.z), 1e-5f);

        // Inverse and determinant against glm in double precision.
        glm::dmat4 exact(ga);
        double det = glm::determinant(exact);
        float ours = a.getDeterminant();
        float wantDet = static_cast<float>(det);
        d.check("getDeterminant", &ours, &wantDet, 1, 1e-4f);
        // A nearly singular matrix is skipped for the inverse only; its determinant has already
        // been compared.
        if (std::fabs(det) >= 1e-3) {
            PxMatrix44 inv;
            EXPECT_TRUE(inv.setInverse(a));
            glm::dmat4 want = glm::inverse(exact);
            double largest = 0, error = 0;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) {
                    largest = std::fmax(largest, std::fabs(want[c][r]));
                    // The engine's accessor takes row then column, glm's indexing column then row.
                    error = std::fmax(error, std::fabs(inv(r, c) - want[c][r]));
                }
            // The largest error is divided by the largest element of the exact inverse, then
            // checked against zero. An error of 0.01 with a largest element of 200 gives 5e-5 and
            // passes the 1e-4 bound.
            const float relative = static_cast<float>(error / largest), zero = 0;
            d.check("setInverse (relative, |det| >= 1e-3)", &relative, &zero, 1, 1e-4f);
        }

        // Projections and views.
        float l = wide(rng), r = l + 0.5f + 5 * fraction(rng), bt = wide(rng), t = bt + 0.5f + 5 * fraction(rng);
        // The far plane lies at least 1 beyond the near one, and the sides are at least 0.5 apart,
        // so no projection divides by a zero extent.
        float n = 0.1f + fraction(rng), f = n + 1 + 100 * fraction(rng);
        PxMatrix44 proj;
        PxMatrix44::createOrthographicProjection(proj, l, r, bt, t, n, f);
        d.check("createOrthographicProjection", proj, glm::ortho(l, r, bt, t, n, f), 1e-5f);
        PxMatrix44::createPerspectiveProjection(proj, l, r, bt, t, n, f);
        d.check("createPerspectiveProjection", proj, glm::frustum(l, r, bt, t, n, f), 1e-5f);
        PxVector3 eye = randomVector(), target = randomVector(), up = randomVector();
        glm::vec3 ge(eye.x, eye.y, eye.z), gt(target.x, target.y, target.z), gu(up.x, up.y, up.z);
        // A view needs a distinct target and an up vector not parallel to the line of sight. The
        // cross product of the unit vectors is the sine of their angle, so 0.1 excludes angles
        // under about 6 degrees.
        if (glm::length(gt - ge) > 0.5f &&
            glm::length(glm::cross(glm::normalize(gt - ge), glm::normalize(gu))) > 0.1f) {
            PxMatrix44 view;
            view.setLookAt(eye, target, up);
            d.check("setLookAt", view, glm::lookAt(ge, gt, gu), 1e-4f);
        }

        // Axis rotations.
        float theta = angle(rng);
        PxMatrix44 rot;
        rot.setRotateX(theta);
        d.check("setRotateX", rot, glm::rotate(glm::mat4(1), theta, glm::vec3(1, 0, 0)), 1e-5f);
        rot.setRotateY(theta);
        d.check("setRotateY", rot, glm::rotate(glm::mat4(1), theta, glm::vec3(0, 1, 0)), 1e-5f);
        rot.setRotateZ(theta);
        d.check("setRotateZ", rot, glm::rotate(glm::mat4(1), theta, glm::vec3(0, 0, 1)), 1e-5f);
        PxVector3 axis(unit(rng), unit(rng), unit(rng));
        if (axis.normalize() > 0.1f) {
            glm::vec3 gaxis(axis.x, axis.y, axis.z);
            rot.setRotate(theta, axis);
            d.check("setRotate (unit axis)", rot, glm::rotate(glm::mat4(1), theta, gaxis), 1e-5f);
            PxMatrix44 turned = a;
            turned.rotate(theta, axis);
            // glm::rotate multiplies on the right, ga * R, so the new rotation acts on a point
            // before the matrix already there.
            d.check("rotate", turned, glm::rotate(ga, theta, gaxis), 1e-5f);
            // Defined difference: the axis-angle quaternion turns by -angle.
            PxVector4 qa(axis, theta);
            d.check("PxVector4(axis, angle) = angleAxis(-angle)", qa, glm::angleAxis(-theta, gaxis), 1e-5f);
        }

        // Quaternions.
        PxVector4 q1 = randomQuat(), q2 = randomQuat();
        glm::quat g1 = toGlm(q1), g2 = toGlm(q2);
        PxVector4 q12;
        q12.quaternionMultiply(q1, q2);
        d.check("quaternionMultiply", q12, g1 * g2, 1e-5f);
        float s = 1.5f * fraction(rng) - 0.25f;
        // The raw value runs from -0.25 to 1.25, so about a third of the draws clamp to an exact
        // end point: a fraction of 0.1 gives -0.1 and becomes 0.
        s = std::fmin(std::fmax(s, 0.0f), 1.0f);
        PxVector4 sl;
        sl.quaternionSlerp(q1, q2, s);
        glm::quat gs = glm::slerp(g1, g2, s);
        d.check("quaternionSlerp", sl, gs, 1e-4f);
        PxVector3 v = randomVector(), vr;
        q1.quaternionRotateVector(v, vr);
        d.check("quaternionRotateVector", vr, g1 * glm::vec3(v.x, v.y, v.z), 1e-4f);
        PxMatrix44 fromQuat;
        fromQuat.setRotateQuat(q1);
        d.check("setRotateQuat", fromQuat, glm::mat4_cast(g1), 1e-5f);
        PxVector4 back;
        fromQuat.toQuaternion(back);
        // The reference also passes through a matrix, where q and -q are the same rotation and the
        // sign of g1 is lost.
        glm::quat gq = glm::quat_cast(glm::mat4_cast(g1));
        if (glm::dot(gq, toGlm(back)) < 0) back.scale(-1);  // up to sign
        d.check("toQuaternion (up to sign)", back, gq, 1e-4f);
        // Defined difference: the inverse divides by |q|, not |q|^2 (equal for unit quaternions).
        PxVector4 big = q2;
        big.scale(0.5f + 3 * fraction(rng));
        PxVector4 inv;
        inv.quaternionInverse(big);
        float len = std::sqrt(PxVector4::dotProduct(big, big));
        // For a quaternion of length 2, glm's inverse has length 0.5; times len it has length 1,
        // as the conjugate divided by |q| does.
        d.check("quaternionInverse = inverse x |q|", inv, glm::inverse(toGlm(big)) * len, 1e-5f);
        inv.quaternionInverse(q2);
        d.check("quaternionInverse (unit)", inv, glm::inverse(g2), 1e-5f);
        // Defined difference: setRotate keeps a non-unit axis, glm normalises it.
        PxVector3 longAxis(axis.x * 3, axis.y * 3, axis.z * 3);
        PxMatrix44 raw;
        raw.setRotate(theta, longAxis);
        glm::mat4 byFormula(1);
        {
            float c = std::cos(theta), sn = std::sin(theta), tt = 1 - c, x = longAxis.x, y = longAxis.y, z = longAxis.z;
            // The formula is laid out in rows but the constructor fills columns, hence the
            // transpose. With axis (0, 0, 3) and a quarter turn, c is 0 and sn and tt are 1, so
            // the first row is 0, -3, 0 and the third diagonal entry is 9: not a pure rotation.
            byFormula = glm::transpose(glm::mat4(x * x * tt + c, x * y * tt - z * sn, x * z * tt + y * sn, 0,
                                                 x * y * tt + z * sn, y * y * tt + c, y * z * tt - x * sn, 0,
                                                 x * z * tt - y * sn, y * z * tt + x * sn, z * z * tt + c, 0,  //
                                                 0, 0, 0, 1));
        }
        d.check("setRotate (non-unit axis, as given)", raw, byFormula, 1e-4f);
    }

    std::printf("glm differential over %d random inputs:\n", kInputs);
    d.report();
    std::printf("defined differences from glm (compared in their defined form):\n");
    std::printf("  PxVector4(axis, angle) turns by -angle: it equals glm::angleAxis(-angle, axis)\n");
    std::printf("  setRotate keeps a non-unit axis as given; glm::rotate normalises it\n");
    std::printf("  quaternionInverse divides the conjugate by |q|; glm::inverse by |q|^2 (equal for unit q)\n");
    std::printf("  toQuaternion answers the rotation up to its overall sign\n");
    std::printf("glm mismatches: %d\n", d.mismatches());
    EXPECT_EQ(d.mismatches(), 0);
}

#endif  // QV_HAVE_GLM
