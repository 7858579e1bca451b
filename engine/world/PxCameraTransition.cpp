/*
 * Computes one frame of a camera move from a record of the start view, the elapsed time and the
 * duration. The base movers do the geometry, and each also sets the field of view and post angle
 * through fovAndPostAngle. The eased styles other than transitionDecelerate only bend time:
 * decelerated and splined copy the record, replace its elapsed time and call a base mover. The
 * base movers check both cameras for null and the wrappers rely on that; the record itself must
 * not be null.
 */
#include "engine/world/PxCameraTransition.h"

#include <cmath>

#include "engine/core/PxCurve.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxCamera.h"

namespace pellix {
namespace PxCameraTransition {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// A zero or negative duration counts as finished, which also avoids dividing by zero. The result
// is not clamped: 3 elapsed of a duration of 2 gives 1.5.
float fraction(const CamTransParams* p) {
    return p->m_fDuration > 0 ? p->m_fElapsed / p->m_fDuration : 1.0f;
}

float lerp(float a, float b, float t, InterpolationTp type) {
    return PxUtil::interpolateF(a, b, t, 1.0f, type);
}

PxVector3 lerp(const PxVector3& a, const PxVector3& b, float t) {
    PxVector3 out;
    out.interpolate(a, b, t);
    return out;
}

// The field of view and the post-orientation angle of every transition (the angle only takes on a camera that
// ignores orientation changes).
void fovAndPostAngle(PxCamera* camera, const CamTransParams* p, InterpolationTp type) {
    const float u = fraction(p);
    camera->setFOV(lerp(p->m_fFromFov, p->m_pToCamera->getFOV(), u, type));
    camera->setPostOrientation(lerp(p->m_fFromPostAngle, p->m_pToCamera->getPostAngle(), u, type));
}

// The rotation of a view direction with the up hint's nearest up, as a quaternion.
PxVector4 viewRotation(const PxVector3& direction, const PxVector3& upHint) {
    // Hint (0, 1, 0) and direction (0, 0, 1) give side (1, 0, 0) and up (0, 1, 0). The hint must
    // not be parallel to direction, as the first product would then be zero and leave no side
    // axis.
    PxVector3 side, up;
    side.crossProduct(upHint, direction);
    side.normalize();
    up.crossProduct(direction, side);
    up.normalize();
    PxVector4 q;
    PxMatrix44(up, direction).toQuaternion(q);
    return q;
}

// Heading, pitch and distance of the view from a camera position to its target: heading 0 looks along -z, and
// grows towards +x; it lies in [0, 2 pi).
struct Spherical {
    float heading, pitch, distance;
};
Spherical spherical(const PxVector3& position, const PxVector3& target) {
    PxVector3 d;
    d.subtract(target, position);
    Spherical s;
    // atan2 answers -pi to pi, so a view towards -x comes out negative and is raised by a full
    // turn: d = (-1, 0, 0) gives -1.571, then 4.712.
    s.heading = std::atan2(d.x, -d.z);
    if (d.x < 0) s.heading += kTwoPi;
    s.pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    s.distance = d.length();
    return s;
}

// How the heading travels: ShorterWay may cross the seam between 2 pi and 0, Straight runs between
// the two values even if that is the longer way, and Opposite mirrors one of them first.
enum class HeadingRule { ShorterWay, Straight, Opposite };

void angleTransition(PxCamera* camera, const CamTransParams* p, HeadingRule rule) {
    const PxCamera* to = p->m_pToCamera;
    const Spherical from = spherical(p->m_vFromPosition, p->m_vFromTarget);
    const Spherical end = spherical(to->getWorldPosition(), to->getTarget());
    const float e = p->m_fElapsed, duration = p->m_fDuration;
    float h0 = from.heading, h1 = end.heading, heading;
    // Headings 1 and 2 become 5.28 and 2; equal headings stay as they are.
    if (rule == HeadingRule::Opposite) {
        if (h0 < h1)
            h0 = kTwoPi - h0;
        else if (h1 < h0)
            h1 = kTwoPi - h1;
    }
    bool plain = rule != HeadingRule::ShorterWay;
    if (!plain && h1 > h0 && h1 - h0 > kPi) {
        // Through 0 on the way down from h0, then down from 2 pi to h1.
        if (h1 + 0.001f > kTwoPi) {
            // An end this close to a full turn is taken as 0, so one plain run down suffices. It
            // also keeps the divisor below from being 0 when h0 is 0 and h1 is 2 pi.
            h1 = 0;
            plain = true;
        } else {
            // Each leg gets time in proportion to its arc, which keeps the turning speed constant
            // across the seam. With h0 = 0.5 and h1 = 5.78 both legs are about 0.5 long, so s is
            // half the duration.
            const float s = h0 / (kTwoPi - h1 + h0) * duration;
            heading = e < s ? PxUtil::interpolateF(h0, 0, e, s, InterpolationLinear)
                            : PxUtil::interpolateF(kTwoPi, h1, e - s, duration - s, InterpolationLinear);
        }
    } else if (!plain && h0 > h1 && h0 - h1 > kPi) {
        // Up to 2 pi from h0, then up from 0 to h1.
        if (h0 + 0.001f > kTwoPi) {
            h0 = 0;
            plain = true;
        } else {
            // The same split upwards: h0 = 5.28 and h1 = 2 leave 1 to climb to 2 pi and 2 from 0,
            // so s is a third of the duration.
            const float s = (kTwoPi - h0) / (kTwoPi - h0 + h1) * duration;
            heading = e < s ? PxUtil::interpolateF(h0, kTwoPi, e, s, InterpolationLinear)
                            : PxUtil::interpolateF(0, h1, e - s, duration - s, InterpolationLinear);
        }
    } else {
        plain = true;
    }
    // Only the two-leg cases have set heading by now, so every other path must arrive here with
    // plain true.
    if (plain) heading = PxUtil::interpolateF(h0, h1, e, duration, InterpolationLinear);

    const float distance = PxUtil::interpolateF(from.distance, end.distance, e, duration, InterpolationLinear);
    const float pitch = PxUtil::interpolateF(from.pitch, end.pitch, e, duration, InterpolationLinear);
    const PxVector3& t0 = p->m_vFromTarget;
    const PxVector3& t1 = to->getTarget();
    const PxVector3 target(PxUtil::interpolateF(t0.x, t1.x, e, duration, InterpolationLinear),
                           PxUtil::interpolateF(t0.y, t1.y, e, duration, InterpolationLinear),
                           PxUtil::interpolateF(t0.z, t1.z, e, duration, InterpolationLinear));
    camera->setTarget(target);
    // The position is the target minus distance times the view direction, so x takes the sign
    // opposite to the heading's sine. The test against pi holds only for headings from 0 to 2 pi.
    const float side = std::fabs(distance * std::cos(pitch) * std::sin(heading));
    PxVector3 position(heading < kPi ? -side : side, -std::sin(pitch) * distance,
                       std::cos(pitch) * distance * std::cos(heading));
    position.add(target);
    camera->setLocalPosition(position);
    fovAndPostAngle(camera, p, InterpolationLinear);
}

// The base function at an eased time: the record's elapsed time becomes the duration times the eased fraction.
void decelerated(PxCamera* camera, const CamTransParams* p, TransitionFunction base) {
    // With a duration of 4 and an eased fraction of 0.75, base sees 3 elapsed. A duration of 0
    // gives 0, which fraction still reads as finished.
    CamTransParams eased(*p);
    eased.m_fElapsed = p->m_fDuration * lerp(0, 1, fraction(p), InterpolationEaseOut);
    base(camera, &eased);
}

// The spline's y at the plain fraction becomes the fraction base sees, so a y of 0.5 gives the
// view of half time. m_pData is cast unchecked and must be a PxSpline or null; null runs base on
// unbent time.
void splined(PxCamera* camera, const CamTransParams* p, TransitionFunction base) {
    auto* spline = static_cast<PxSpline*>(p->m_pData);
    if (!spline) return base(camera, p);
    PxPointF point;
    point.x = 0;
    point.y = fraction(p);
    spline->interpolate(fraction(p), point);
    CamTransParams eased(*p);
    eased.m_fElapsed = p->m_fDuration * point.y;
    base(camera, &eased);
}

}  // namespace

void transitionLinear(PxCamera* camera, const CamTransParams* p) {
    if (!camera || !p->m_pToCamera) return;
    const float u = fraction(p);
    camera->setLocalPosition(lerp(p->m_vFromPosition, p->m_pToCamera->getWorldPosition(), u));
    camera->setTarget(lerp(p->m_vFromTarget, p->m_pToCamera->getTarget(), u));
    fovAndPostAngle(camera, p, InterpolationLinear);
}

void transitionDecelerate(PxCamera* camera, const CamTransParams* p) {
    if (!camera || !p->m_pToCamera) return;
    const float u = fraction(p);
    const PxVector3& p0 = p->m_vFromPosition;
    const PxVector3& p1 = p->m_pToCamera->getWorldPosition();
    const PxVector3& t0 = p->m_vFromTarget;
    const PxVector3& t1 = p->m_pToCamera->getTarget();
    const InterpolationTp ease = InterpolationEaseOut;
    camera->setLocalPosition(lerp(p0.x, p1.x, u, ease), lerp(p0.y, p1.y, u, ease), lerp(p0.z, p1.z, u, ease));
    camera->setTarget(lerp(t0.x, t1.x, u, ease), lerp(t0.y, t1.y, u, ease), lerp(t0.z, t1.z, u, ease));
    fovAndPostAngle(camera, p, ease);
}

void transitionSpline(PxCamera* camera, const CamTransParams* p) {
    splined(camera, p, transitionLinear);
}

void transitionPositionFirst(PxCamera* camera, const CamTransParams* p) {
    if (!camera || !p->m_pToCamera) return;
    fovAndPostAngle(camera, p, InterpolationLinear);
    const float half = p->m_fDuration / 2;
    if (p->m_fElapsed < half) {
        // With a duration of 4, 1 elapsed puts the position halfway and 3 elapsed the target
        // halfway. The target is not written in this half, so the camera keeps the one it already
        // has.
        camera->setLocalPosition(lerp(p->m_vFromPosition, p->m_pToCamera->getWorldPosition(), p->m_fElapsed / half));
    } else {
        camera->setLocalPosition(p->m_pToCamera->getWorldPosition());
        camera->setTarget(lerp(p->m_vFromTarget, p->m_pToCamera->getTarget(), (p->m_fElapsed - half) / half));
    }
}

void transitionSlerp(PxCamera* camera, const CamTransParams* p) {
    if (!camera || !p->m_pToCamera) return;
    const PxCamera* to = p->m_pToCamera;
    const float u = fraction(p);
    fovAndPostAngle(camera, p, InterpolationLinear);
    const PxVector3 target = lerp(p->m_vFromTarget, to->getTarget(), u);
    camera->setTarget(target);
    // One up vector, the moving camera's own, serves both end rotations, so they differ by view
    // direction and not by separate up hints.
    const PxVector3 up = camera->getUp();
    PxVector3 d0, d1;
    d0.subtract(p->m_vFromTarget, p->m_vFromPosition);
    d1.subtract(to->getTarget(), to->getWorldPosition());
    const float l0 = d0.normalize(), l1 = d1.normalize();
    PxVector4 q;
    q.quaternionSlerp(viewRotation(d0, up), viewRotation(d1, up), u);
    PxVector3 w;
    // viewRotation maps the z axis to the view direction, so turning (0, 0, 1) by the slerped
    // rotation gives the direction in between. The position is then set back from the target along
    // it.
    q.quaternionRotateVector(PxVector3(0, 0, 1), w);
    const float distance = PxUtil::interpolateF(l0, l1, p->m_fElapsed, p->m_fDuration, InterpolationLinear);
    PxVector3 position = target;
    position.addScaled(w, -distance);
    camera->setLocalPosition(position);
}

void transitionDecelerateSlerp(PxCamera* camera, const CamTransParams* p) {
    decelerated(camera, p, transitionSlerp);
}

void transitionSplineSlerp(PxCamera* camera, const CamTransParams* p) {
    splined(camera, p, transitionSlerp);
}

void transitionSlerpNoTarget(PxCamera* camera, const CamTransParams* p) {
    if (!camera || !p->m_pToCamera) return;
    const PxCamera* to = p->m_pToCamera;
    const float u = fraction(p);
    fovAndPostAngle(camera, p, InterpolationLinear);
    camera->setLocalPosition(lerp(p->m_vFromPosition, to->getWorldPosition(), u));
    PxVector3 up, at;
    // The end rotation is rebuilt from the target camera's current axes, while the start is the
    // recorded m_qFromRotation, which must be filled in for this style.
    to->getWorldUpAt(up, at);
    PxVector4 end;
    PxMatrix44(up, at).toQuaternion(end);
    PxVector4 q;
    q.quaternionSlerp(p->m_qFromRotation, end, u);
    camera->setLocalRotation(q);
    // The next update takes forward, up and a target 50 ahead from the rotation.
    camera->flagUpdateVectorsFromRotation();
    // Nothing in these functions turns target tracking back on, so the camera stays in this mode
    // after the transition.
    camera->useTarget(false);
}

void transitionDecelerateSlerpNoTarget(PxCamera* camera, const CamTransParams* p) {
    decelerated(camera, p, transitionSlerpNoTarget);
}

void transitionSplineSlerpNoTarget(PxCamera* camera, const CamTransParams* p) {
    splined(camera, p, transitionSlerpNoTarget);
}

void transitionAngle(PxCamera* camera, const CamTransParams* p) {
    if (camera && p->m_pToCamera) angleTransition(camera, p, HeadingRule::ShorterWay);
}

void transitionDecelerateAngle(PxCamera* camera, const CamTransParams* p) {
    decelerated(camera, p, transitionAngle);
}

void transitionSplineAngle(PxCamera* camera, const CamTransParams* p) {
    splined(camera, p, transitionAngle);
}

// From 0.5 to 5.78 this swings through 5.28, where transitionAngle would turn about 1 through the
// seam.
void transitionAngleNoSplit(PxCamera* camera, const CamTransParams* p) {
    if (camera && p->m_pToCamera) angleTransition(camera, p, HeadingRule::Straight);
}

void transitionDecelerateAngleNoSplit(PxCamera* camera, const CamTransParams* p) {
    decelerated(camera, p, transitionAngleNoSplit);
}

void transitionSplineAngleNoSplit(PxCamera* camera, const CamTransParams* p) {
    splined(camera, p, transitionAngleNoSplit);
}

void transitionAngleOpposite(PxCamera* camera, const CamTransParams* p) {
    if (camera && p->m_pToCamera) angleTransition(camera, p, HeadingRule::Opposite);
}

void transitionDecelerateAngleOpposite(PxCamera* camera, const CamTransParams* p) {
    decelerated(camera, p, transitionAngleOpposite);
}

// The mirroring is worked out in each call from the two views and not from time, so the spline
// changes only the pace.
void transitionSplineAngleOpposite(PxCamera* camera, const CamTransParams* p) {
    splined(camera, p, transitionAngleOpposite);
}

}  // namespace PxCameraTransition
}  // namespace pellix
