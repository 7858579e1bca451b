#pragma once
// A camera controller moved by relative steps along its camera's own axes and turned by pitch and yaw, pitch
// within limits. The position limits are stored for callers; the camera's own moves do not clamp against them.
// Main thread only.

#include "engine/core/PxVector.h"
#include "engine/world/PxCameraController.h"

namespace pellix {

class PxFreeLookCamera : public PxCameraController {
public:
    // The largest pitch a limit may reach: a quarter turn less 0.05.
    static constexpr float kPitchLimit = 1.5207964f;

    // Its own camera at the origin looking at (0, 0, 100), steps of 2.5, pitch within +-kPitchLimit and positions
    // within +-500.
    PxFreeLookCamera();
    // The pointer is not used: only the base controller with its own camera, without the free-look defaults.
    explicit PxFreeLookCamera(PxCamera* camera);

    // Pitch limits at or beyond a quarter turn become +-kPitchLimit.
    void setConstraints(float pitchMin, float pitchMax, float xMin, float xMax, float yMin, float yMax, float zMin,
                        float zMax);
    void setTarget(float x, float y, float z);
    void setPosition(float x, float y, float z);
    // Moves camera and target together: dz along forward, dx sideways (forward x up), dy along up, each times its
    // step factor.
    void incrPosition(float dx, float dy, float dz);
    // Places the target at the camera's distance from the origin (at least 5) along +z, turned by the pitch
    // (clamped) about the side axis and then by the yaw about the camera's up.
    void setAngle(float pitch, float yaw);
    void incrAngle(float dPitch, float dYaw) { setAngle(m_fPitch + dPitch, m_fYaw + dYaw); }

    bool isAnimating() const override { return isTransitioning(); }
    void update(float seconds) override { PxCameraController::update(seconds); }

    float getPitch() const { return m_fPitch; }
    float getYaw() const { return m_fYaw; }
    float getPitchMin() const { return m_fPitchMin; }
    float getPitchMax() const { return m_fPitchMax; }
    float getXMin() const { return m_fXMin; }
    float getXMax() const { return m_fXMax; }
    float getYMin() const { return m_fYMin; }
    float getYMax() const { return m_fYMax; }
    float getZMin() const { return m_fZMin; }
    float getZMax() const { return m_fZMax; }
    const PxVector3& getMoveFactors() const { return m_vMoveFactors; }

private:
    float m_fPitchMin = 0, m_fPitchMax = 0;
    float m_fXMin = 0, m_fXMax = 0, m_fYMin = 0, m_fYMax = 0, m_fZMin = 0, m_fZMax = 0;
    float m_fPitch = 0;
    float m_fYaw = 0;
    PxVector3 m_vMoveFactors{2.5f, 2.5f, 2.5f};
};

}  // namespace pellix
