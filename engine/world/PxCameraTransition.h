#pragma once
// Camera transitions: functions that place a controller's transition camera between the start view recorded in
// a CamTransParams and the current view of the target camera, at the fraction u = elapsed / duration of the
// transition. They differ in how position, target and orientation travel (straight lines, position first,
// spherical interpolation of the view direction, spherical coordinates around the target) and in the easing of
// time (none, decelerating, or a spline's y at u). The end view is read anew from the target camera every frame,
// so a transition ends wherever that camera is when it ends. The functions keep no state; main thread only.

#include "engine/core/PxVector.h"

namespace pellix {

class PxCamera;
class PxSpline;

namespace PxCameraTransition {

struct CamTransParams {
    PxVector4 m_qFromRotation{0, 0, 0, 0};
    PxVector3 m_vFromPosition{0, 0, 0};
    PxVector3 m_vFromTarget{0, 0, 0};
    // Recorded; no transition reads them.
    PxVector3 m_vFromUp{0, 0, 0};
    PxVector3 m_vFromForward{0, 0, 0};
    float m_fFromFov = 0;
    float m_fFromNear = 0;
    float m_fFromFar = 0;
    float m_fElapsed = 0;
    float m_fDuration = 0;
    float m_fFromPostAngle = 0;
    PxCamera* m_pToCamera = nullptr;
    // The PxSpline of the spline styles.
    void* m_pData = nullptr;
};

using TransitionFunction = void (*)(PxCamera* camera, const CamTransParams* params);

// Straight lines for position and target.
void transitionLinear(PxCamera* camera, const CamTransParams* p);
// As linear, every component eased on its own (fast start, slow end).
void transitionDecelerate(PxCamera* camera, const CamTransParams* p);
void transitionSpline(PxCamera* camera, const CamTransParams* p);
// The position in the first half of the time, then the target in the second.
void transitionPositionFirst(PxCamera* camera, const CamTransParams* p);
// The view direction slerped around a target moving in a straight line.
void transitionSlerp(PxCamera* camera, const CamTransParams* p);
void transitionDecelerateSlerp(PxCamera* camera, const CamTransParams* p);
void transitionSplineSlerp(PxCamera* camera, const CamTransParams* p);
// A straight position and a slerped rotation; the camera stops tracking a target.
void transitionSlerpNoTarget(PxCamera* camera, const CamTransParams* p);
void transitionDecelerateSlerpNoTarget(PxCamera* camera, const CamTransParams* p);
void transitionSplineSlerpNoTarget(PxCamera* camera, const CamTransParams* p);
// Spherical coordinates around the target: heading (the shorter way round), pitch and distance.
void transitionAngle(PxCamera* camera, const CamTransParams* p);
void transitionDecelerateAngle(PxCamera* camera, const CamTransParams* p);
void transitionSplineAngle(PxCamera* camera, const CamTransParams* p);
// As angle, the heading straight from its start value to its end value.
void transitionAngleNoSplit(PxCamera* camera, const CamTransParams* p);
void transitionDecelerateAngleNoSplit(PxCamera* camera, const CamTransParams* p);
void transitionSplineAngleNoSplit(PxCamera* camera, const CamTransParams* p);
// As no-split, the smaller of the two headings mirrored (2 pi minus itself) first.
void transitionAngleOpposite(PxCamera* camera, const CamTransParams* p);
void transitionDecelerateAngleOpposite(PxCamera* camera, const CamTransParams* p);
void transitionSplineAngleOpposite(PxCamera* camera, const CamTransParams* p);

}  // namespace PxCameraTransition

}  // namespace pellix
