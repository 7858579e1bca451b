/*
 * Steers the controller's camera by moving it along its own axes or by aiming it with a pitch and
 * a yaw. Both end in writing the camera's target: incrPosition shifts it together with the
 * position, while setAngle computes a new one, using the pitch limits that setConstraints stored.
 */
#include "engine/world/PxFreeLookCamera.h"

#include <algorithm>

namespace pellix {

namespace {
constexpr float kQuarterTurn = 1.5707964f;
}

PxFreeLookCamera::PxFreeLookCamera() {
    setConstraints(-kPitchLimit, kPitchLimit, -500, 500, -500, 500, -500, 500);
    setPosition(0, 0, 0);
    setTarget(0, 0, 100);
}

PxFreeLookCamera::PxFreeLookCamera(PxCamera*) : PxCameraController() {}

void PxFreeLookCamera::setConstraints(float pitchMin, float pitchMax, float xMin, float xMax, float yMin, float yMax,
                                      float zMin, float zMax) {
    // Limits at or past a quarter turn are replaced by kPitchLimit; others are kept, so -1.6
    // becomes -kPitchLimit and -1 stays. The minimum must not exceed the maximum, as std::clamp in
    // setAngle requires.
    m_fPitchMin = pitchMin <= -kQuarterTurn ? -kPitchLimit : pitchMin;
    m_fPitchMax = pitchMax >= kQuarterTurn ? kPitchLimit : pitchMax;
    m_fXMin = xMin, m_fXMax = xMax, m_fYMin = yMin, m_fYMax = yMax, m_fZMin = zMin, m_fZMax = zMax;
}

void PxFreeLookCamera::setTarget(float x, float y, float z) {
    m_pCamera->setTarget(x, y, z);
}

void PxFreeLookCamera::setPosition(float x, float y, float z) {
    m_pCamera->setLocalPosition(x, y, z);
}

void PxFreeLookCamera::incrPosition(float dx, float dy, float dz) {
    PxVector3 target = m_pCamera->getTarget();
    PxVector3 forward = m_pCamera->getForward();
    forward.normalize();
    const PxVector3 up = m_pCamera->getUp();
    PxVector3 position = m_pCamera->getLocalPosition();
    PxVector3 side;
    side.crossProduct(forward, up);
    // Position and target take the same steps, so the view direction does not change.
    for (const auto& [axis, step] : {std::pair{forward, m_vMoveFactors.z * dz}, std::pair{side, m_vMoveFactors.x * dx},
                                     std::pair{up, m_vMoveFactors.y * dy}}) {
        position.addScaled(axis, step);
        target.addScaled(axis, step);
    }
    setPosition(position.x, position.y, position.z);
    m_pCamera->setTarget(target);
}

void PxFreeLookCamera::setAngle(float pitch, float yaw) {
    m_fYaw = yaw;
    m_fPitch = std::clamp(pitch, m_fPitchMin, m_fPitchMax);
    const PxVector3& position = m_pCamera->getLocalPosition();
    // The distance is at least 5, so a position 3 from the origin still gives r = 5 and a point
    // ahead that is never the origin itself.
    const float r = std::max(position.length(), 5.0f);
    const PxVector3 ahead(0, 0, r);
    PxVector3 toAhead;
    toAhead.subtract(ahead, position);
    const PxVector3 up = m_pCamera->getUp();
    PxVector3 side;
    side.crossProduct(toAhead, up);
    // A camera straight below or above that point has no side axis to pitch about.
    PxVector3 pitched = ahead, target;
    // Pitch is applied before yaw, and both start from the fixed point ahead rather than the
    // current target, so the angles do not add up over calls.
    if (side.lengthSquared() > 0) PxVector4(side, m_fPitch).quaternionRotateVector(ahead, pitched);
    PxVector4(up, yaw).quaternionRotateVector(pitched, target);
    m_pCamera->setTarget(target);
}

}  // namespace pellix
