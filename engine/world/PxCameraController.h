#pragma once
// The driver of one camera; while a transition runs, the scene is seen through the transition's camera.
//
// So far the controller holds its camera and an optional transition camera; the timed transitions come with
// the scene graph's camera switching.

#include "engine/world/PxCamera.h"

namespace pellix {

class PxCameraController {
public:
    explicit PxCameraController(PxCamera* camera = nullptr) : m_pCamera(camera) {}
    virtual ~PxCameraController() = default;
    PxCameraController(const PxCameraController&) = delete;
    PxCameraController& operator=(const PxCameraController&) = delete;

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
