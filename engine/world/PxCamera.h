#pragma once
// The scene node the 3D world is seen through. It keeps a look-at target, up and forward vectors, a field of
// view (half the vertical opening angle, radians) with near and far distances, and derives from them the view
// matrix, the perspective projection, the eight corners and six planes of the view frustum (normals pointing
// out of the view volume) and a post-orientation rotation about the view axis that turns the picture for the
// screen's orientation. It maps world points to screen pixels and screen pixels to world rays, and gives the
// billboard matrix of camera-facing quads.
//
// The node looks along its local +z with +y up, so its local +x (up x forward) is the viewer's left; the view
// matrix maps into the usual camera space, x to the right, y up, looking down -z. Screen pixels are those of
// the native (portrait) screen turned to the orientation: a landscape camera maps onto a screen as wide as the
// native one is high. Main thread only.

#include <cstdint>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxPlane.h"
#include "engine/world/PxGraphObject.h"

namespace pellix {

class PxCamera : public PxGraphObject {
public:
    enum CameraFlags : uint32_t {
        // The forward direction is recomputed from the target.
        FLAG_TARGET_TRACKING = 0x1,
        // Forward, up and target are taken from the node's rotation at the next update (once).
        FLAG_VECTORS_FROM_ROTATION = 0x2,
        // The camera keeps orientation 2 and an explicit post-orientation angle.
        FLAG_IGNORE_ORIENTATION = 0x4,
    };
    // The frustum needs rebuilding (with the transform bit 0x1).
    static constexpr uint32_t DIRTY_FRUSTUM = 0x10000;
    static constexpr float kDefaultFov = 0.3926991f;  // pi / 8: a 45-degree vertical opening
    static constexpr float kDefaultNear = 2.0f;
    static constexpr float kDefaultFar = 2000.0f;

    // Type 2, target at the origin, forward (1, 0, 0), up (0, 1, 0), the device's screen ratio and orientation,
    // the default field of view, near and far.
    PxCamera();
    // The camera of a model file's camera record: the node's name, ids and transforms as for every node; the
    // adaptive field-of-view factor 1.0 for "CameraOverhead", 0.6 for "CameraTabletop", else 0; the record's field
    // of view (half the vertical opening, in degrees), near and far plane. Any other record gives the default
    // projection.
    PxCamera(PxBaseObject* object, uint32_t sceneId);
    ~PxCamera() override;

    void updateDownwardPass(float seconds, uint32_t mask) override;
    // Draws nothing for a camera.
    virtual void draw() {}

    // Stores the target, marks the transform down the subtree and switches target tracking on.
    void setTarget(const PxVector3& target);
    void setTarget(float x, float y, float z) { setTarget(PxVector3(x, y, z)); }
    void useTarget(bool on);
    void setUp(const PxVector3& up);
    void setForward(const PxVector3& forward);
    const PxVector3& getTarget() const { return m_vTarget; }
    const PxVector3& getUp() const { return m_vUp; }
    const PxVector3& getForward() const { return m_vForward; }
    void flagUpdateVectorsFromRotation() { m_uiCameraFlags |= FLAG_VECTORS_FROM_ROTATION; }
    uint32_t getCameraFlags() const { return m_uiCameraFlags; }

    // Nothing happens for the current three values. A camera with an adaptive factor replaces the angle by the
    // rule of the screen's shape.
    void setProjectionParams(float fov, float nearDistance, float farDistance);
    void setFOV(float fov);
    // With an adaptive factor, the angle the screen's shape gives times the factor; without one, nothing.
    void adjustFOV();
    void recalculateFrustrum();
    float getFOV() const { return m_fFov; }
    float getNearPlaneDist() const { return m_fNear; }
    float getFarPlaneDist() const { return m_fFar; }
    float getAspect() const { return m_fAspect; }
    void setAdaptiveFovFactor(float factor) { m_fAdaptiveFovFactor = factor; }
    float getAdaptiveFovFactor() const { return m_fAdaptiveFovFactor; }

    void setScreenOrientation(ScreenOrientation orientation);
    int32_t getScreenOrientation() const { return m_eOrientation; }
    // On: orientation 2 with an identity post-orientation from now on. Off: the next update follows the device.
    void setIgnoresOrientationChanges(bool ignore);
    bool ignoresOrientationChanges() const { return (m_uiCameraFlags & FLAG_IGNORE_ORIENTATION) != 0; }
    // Only a camera that ignores orientation changes takes the angle.
    void setPostOrientation(float angle);
    void setParamsForOrientation();
    float getPostAngle() const { return m_fPostAngle; }
    const PxMatrix44& getPostOrientation() const { return m_mPostOrientation; }
    void setApplyPostOrientation(bool on) { m_bApplyPostOrientation = on ? 1 : 0; }
    bool getApplyPostOrientation() const { return m_bApplyPostOrientation != 0; }

    const PxMatrix44& getViewMatrix() const { return m_mView; }
    const PxMatrix44& getProjectionMatrix() const { return m_mProjection; }
    const PxMatrix44& getCameraWorld() const { return m_mCameraWorld; }
    // Planes near, far, -x side, +x side, +y side, -y side; i is kept in range by the caller.
    const PxPlane& getFrustumPlane(int i) const { return m_aFrustumPlanes[i]; }
    const PxVector3& getFrustumPoint(int i) const { return m_avFrustumPoints[i]; }

    // Loads the projection and the view (after the post-orientation when that is applied) into the renderer.
    void makeActive();
    // True when the point lies inside the view volume; a point behind the camera maps to negated pixels.
    bool getPointOnScreenFromPosition(const PxVector3& p, float& x, float& y) const;
    bool getPointOnScreenFromPosition(const PxVector3& p, long& x, long& y) const;
    // The world ray through a screen pixel, from the camera's position; always true.
    bool getRayFromScreenPoint(float sx, float sy, PxVector3& origin, PxVector3& direction) const;
    // The transposed view rotation without translation.
    void getBillboardMatrix(PxMatrix44& out) const;

private:
    // The width and height of the screen frame that screen points are given in (see the definition).
    void screenFrame(float& w, float& h) const;
    void resetFrustrumPoints();
    void updateViewingFrustrum();
    // Where the camera stands: the parent's world transform applied to the local position.
    PxVector3 eyePosition() const;
    float adaptiveAngle(bool forSetter) const;

    uint8_t m_bApplyPostOrientation = 0;
    float m_fAdaptiveFovFactor = 0;
    PxVector3 m_avFrustumPoints[8];
    PxPlane m_aFrustumPlanes[6];
    PxMatrix44 m_mProjection = PxMatrix44::IDENTITY;
    PxMatrix44 m_mView = PxMatrix44::IDENTITY;
    PxMatrix44 m_mPostOrientation = PxMatrix44::IDENTITY;
    PxMatrix44 m_mCameraWorld = PxMatrix44::IDENTITY;
    int32_t m_eOrientation = 0;
    PxVector3 m_vTarget{0, 0, 0};
    PxVector3 m_vForward{1, 0, 0};
    PxVector3 m_vUp{0, 1, 0};
    float m_fFov = 0;
    float m_fAspect = 0;
    float m_fNear = 0;
    float m_fFar = 0;
    float m_fNearHalfWidth = 0;
    float m_fNearHalfHeight = 0;
    float m_fFarHalfWidth = 0;
    float m_fFarHalfHeight = 0;
    float m_fPostAngle = 0;
    uint32_t m_uiCameraFlags = 0;
};

}  // namespace pellix
