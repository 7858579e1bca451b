#pragma once
// The scene node the 3D world is seen through: a view matrix and a perspective projection, the six planes of
// the view frustum they bound, and the billboard matrix that turns a quad to face the viewer.
//
// So far the camera takes its view matrix as given (or looks at a target); the camera records of model files
// and the screen projections come with the scene layer.

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxPlane.h"
#include "engine/world/PxGraphObject.h"

namespace pellix {

class PxCamera : public PxGraphObject {
public:
    PxCamera();

    // A perspective projection: fov is half the vertical angle in radians, aspect the width over the height.
    void setProjectionParams(float fov, float aspect, float nearZ, float farZ);
    void setViewMatrix(const PxMatrix44& view);
    void lookAt(const PxVector3& eye, const PxVector3& target, const PxVector3& up);

    const PxMatrix44& getViewMatrix() const { return m_mView; }
    const PxMatrix44& getProjectionMatrix() const { return m_mProjection; }
    // Identity whose first three rows are the first three columns of the view matrix: the transposed view
    // rotation, so a quad in its own x-y plane multiplied by it faces the camera.
    void getBillboardMatrix(PxMatrix44& out) const;
    // The frustum planes, normals pointing inwards: left, right, bottom, top, near, far.
    const PxPlane& getFrustumPlane(int i) const { return m_aPlanes[i]; }
    // False when the box lies wholly outside one of the six planes.
    bool intersectsFrustum(const PxAABB& box) const;

private:
    void rebuildPlanes();

    PxMatrix44 m_mView = PxMatrix44::IDENTITY;
    PxMatrix44 m_mProjection = PxMatrix44::IDENTITY;
    PxPlane m_aPlanes[6];
};

// Moves a camera; while a transition runs the scene is seen through the transition's camera.
class PxCameraController {
public:
    explicit PxCameraController(PxCamera* camera = nullptr) : m_pCamera(camera) {}
    virtual ~PxCameraController() = default;

    PxCamera* getCamera() const { return m_pCamera; }
    void setCamera(PxCamera* camera) { m_pCamera = camera; }
    // A transition camera makes a transition run; null ends it.
    void setTransitionCamera(PxCamera* camera) { m_pTransitionCamera = camera; }
    bool isTransitioning() const { return m_pTransitionCamera != nullptr; }
    PxCamera* getRenderCamera() const { return m_pTransitionCamera ? m_pTransitionCamera : m_pCamera; }

private:
    PxCamera* m_pCamera = nullptr;
    PxCamera* m_pTransitionCamera = nullptr;
};

}  // namespace pellix
