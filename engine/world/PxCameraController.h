#pragma once
// The driver of one camera, which blends from another controller's view to its own over a timed transition: the
// base of every camera of the game. While a transition runs (elapsed time short of the duration) the scene is
// seen through the controller's own transition camera, which a transition function places every frame between
// the recorded start view and the target camera's current view. CamData places a camera on a sphere around a
// target. Main thread only.

#include <cstdint>

#include "engine/world/PxCamera.h"
#include "engine/world/PxCameraTransition.h"

namespace pellix {

class PxCameraController {
public:
    // A placement on a sphere around a target: pitch below 0 puts the camera above the target, heading 0 on its
    // +z side.
    struct CamData {
        float m_fDistance = 10;
        float m_fPitch = 0;
        float m_fHeading = 0;
        PxVector3 m_vTarget{0, 0, 0};
    };
    using TransitionEndCallback = void (*)(void* data, unsigned long arg);

    // Drives a default camera of its own, deleted with the controller.
    PxCameraController();
    // Drives a camera that belongs to someone else (null until a kind sets it).
    explicit PxCameraController(PxCamera* camera);
    virtual ~PxCameraController();
    PxCameraController(const PxCameraController&) = delete;
    PxCameraController& operator=(const PxCameraController&) = delete;

    // The transition step (while one runs), the adaptive angles, then the camera's node update.
    virtual void update(float seconds);
    // Advances the time; on reaching the end, endTransition instead of a last placement.
    virtual void processTransition(float seconds);
    virtual bool isAnimating() const { return isTransitioning(); }
    // Records the start view: the other controller's camera as it is now.
    virtual void setTransitionFrom(PxCameraController* from);
    // The camera whose view ends the transition, read every frame.
    virtual void setTransitionTo(PxCameraController* to);
    // Called at the end of every transition from now on.
    virtual void setTransitionCallback(TransitionEndCallback callback, void* data, unsigned long arg);
    // Ends a running transition at once on the transition camera's current view; the callback is not called.
    virtual void stop();
    virtual void endTransition();

    PxCamera* getCamera() const { return m_pCamera; }
    // The transition camera while a transition runs, else the controlled camera.
    PxCamera* getRenderCamera() { return isTransitioning() ? &m_transitionCamera : m_pCamera; }
    const PxCamera* getRenderCamera() const { return isTransitioning() ? &m_transitionCamera : m_pCamera; }
    PxCamera* getTransitionCamera() { return &m_transitionCamera; }
    PxVector3 getPosition() const;
    PxVector3 getTarget() const;
    float getDistance() const;
    // The base test of isAnimating, which kinds may widen.
    bool isTransitioning() const { return m_transParams.m_fElapsed != m_transParams.m_fDuration; }
    const PxCameraTransition::CamTransParams& getTransitionParams() const { return m_transParams; }

    // Starts a transition from the recorded start view to the target camera. Without force, a target camera at
    // the start view's position, target and angle changes nothing; a duration of 0 or less is a jump.
    void transition(float duration, PxCameraTransition::TransitionFunction function, void* data, bool force);
    void set(const CamData& placement);
    // The post-orientation after the view matrix, for the controlled and the transition camera.
    void enableCameraOrientationXForms(bool on);

protected:
    PxCamera* m_pCamera = nullptr;
    uint8_t m_bBorrowedCamera = 0;
    PxCameraTransition::CamTransParams m_transParams;
    PxCamera m_transitionCamera;
    PxCameraTransition::TransitionFunction m_pfnTransition = nullptr;
    TransitionEndCallback m_pfnTransitionEnd = nullptr;
    void* m_pTransitionEndData = nullptr;
    unsigned long m_uiTransitionEndArg = 0;
};

}  // namespace pellix
