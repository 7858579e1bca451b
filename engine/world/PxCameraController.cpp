/*
 * Drives one camera and, for a limited time, shows a second one that moves between two views. A
 * caller records the start with setTransitionFrom, names the end with setTransitionTo and then
 * calls transition, which places the transition camera and resets the clock. From then on update
 * advances the clock and lets the transition function place that camera, until elapsed equals
 * duration and getRenderCamera returns the controlled camera again.
 */
#include "engine/world/PxCameraController.h"

#include <cmath>

namespace pellix {

PxCameraController::PxCameraController() : m_pCamera(new PxCamera()), m_bBorrowedCamera(0) {}

PxCameraController::PxCameraController(PxCamera* camera) : m_pCamera(camera), m_bBorrowedCamera(1) {}

PxCameraController::~PxCameraController() {
    // Only the camera made by the default constructor is destroyed; a borrowed one stays with its
    // owner.
    if (!m_bBorrowedCamera && m_pCamera) m_pCamera->destroy();
}

void PxCameraController::update(float seconds) {
    if (isTransitioning()) {
        processTransition(seconds);
        m_transitionCamera.update(seconds, PxGraphObject::UPDATE_ALL);
    }
    // The angles are adjusted before the node update, so that this update carries the rebuilt
    // frustum into the world. Outside a transition both calls reach the same camera and give the
    // same angle.
    if (m_pCamera) m_pCamera->adjustFOV();
    if (PxCamera* render = getRenderCamera()) render->adjustFOV();
    if (m_pCamera) m_pCamera->update(seconds, PxGraphObject::UPDATE_ALL);
}

void PxCameraController::processTransition(float seconds) {
    m_transParams.m_fElapsed += seconds;
    // Clamping makes the exact comparison in isTransitioning work: 0.95 + 0.1 with a duration of 1
    // becomes 1, not 1.05. The transition thus counts as over before endTransition runs, and the
    // end callback may start another.
    if (m_transParams.m_fElapsed > m_transParams.m_fDuration) m_transParams.m_fElapsed = m_transParams.m_fDuration;
    if (m_transParams.m_fElapsed == m_transParams.m_fDuration)
        endTransition();
    else if (m_pfnTransition)
        m_pfnTransition(&m_transitionCamera, &m_transParams);
}

void PxCameraController::setTransitionFrom(PxCameraController* from) {
    const PxCamera* c = from ? from->getCamera() : nullptr;
    // Without a camera to copy from, the start view recorded earlier stays.
    if (!c) return;
    PxCameraTransition::CamTransParams& p = m_transParams;
    p.m_vFromPosition = c->getWorldPosition();
    p.m_vFromTarget = c->getTarget();
    p.m_fFromFov = c->getFOV();
    p.m_fFromNear = c->getNearPlaneDist();
    p.m_fFromFar = c->getFarPlaneDist();
    p.m_vFromUp = c->getUp();
    p.m_vFromForward = c->getForward();
    p.m_fFromPostAngle = c->getPostAngle();
    PxVector3 up, at;
    c->getWorldUpAt(up, at);
    up.normalize();
    at.normalize();
    PxMatrix44(up, at).toQuaternion(p.m_qFromRotation);
}

void PxCameraController::setTransitionTo(PxCameraController* to) {
    // Only the pointer is kept, so this camera must outlive the transition. Null makes transition
    // return without doing anything.
    m_transParams.m_pToCamera = to ? to->getCamera() : nullptr;
}

void PxCameraController::setTransitionCallback(TransitionEndCallback callback, void* data, unsigned long arg) {
    m_pfnTransitionEnd = callback;
    m_pTransitionEndData = data;
    m_uiTransitionEndArg = arg;
}

void PxCameraController::stop() {
    if (!isTransitioning()) return;
    if (m_pCamera) {
        m_pCamera->setLocalPosition(m_transitionCamera.getLocalPosition());
        m_pCamera->setTarget(m_transitionCamera.getTarget());
        m_pCamera->setFOV(m_transitionCamera.getFOV());
    }
    // Equal times end the transition, so getRenderCamera switches to the controlled camera, which
    // has just taken over the view.
    m_transParams.m_fElapsed = m_transParams.m_fDuration;
}

void PxCameraController::endTransition() {
    if (m_pfnTransitionEnd) m_pfnTransitionEnd(m_pTransitionEndData, m_uiTransitionEndArg);
}

PxVector3 PxCameraController::getPosition() const {
    return m_pCamera ? m_pCamera->getLocalPosition() : PxVector3(0, 0, 0);
}

PxVector3 PxCameraController::getTarget() const {
    return m_pCamera ? m_pCamera->getTarget() : PxVector3(0, 0, 0);
}

float PxCameraController::getDistance() const {
    return m_pCamera ? m_pCamera->getLocalPosition().distance(m_pCamera->getTarget()) : 0.0f;
}

void PxCameraController::transition(float duration, PxCameraTransition::TransitionFunction function, void* data,
                                    bool force) {
    PxCameraTransition::CamTransParams& p = m_transParams;
    const PxCamera* to = p.m_pToCamera;
    if (!to) return;
    // These are exact comparisons, and up vector, near and far play no part in them.
    if (!force && p.m_vFromPosition == to->getWorldPosition() && p.m_vFromTarget == to->getTarget() &&
        p.m_fFromFov == to->getFOV())
        return;
    // A jump does not go through endTransition, so the end callback stays silent.
    if (duration <= 0) {
        if (m_pCamera) {
            m_pCamera->setTarget(to->getTarget());
            m_pCamera->setLocalPosition(to->getLocalPosition());
            m_pCamera->setFOV(to->getFOV());
            m_pCamera->update(0, PxGraphObject::UPDATE_ALL);
        }
        // No transition runs: elapsed and duration are equal.
        p.m_fDuration = duration;
        p.m_fElapsed = duration;
        return;
    }
    PxCamera& c = m_transitionCamera;
    c.setProjectionParams(p.m_fFromFov, p.m_fFromNear, p.m_fFromFar);
    c.setLocalPosition(p.m_vFromPosition);
    c.setTarget(p.m_vFromTarget);
    c.setUp(PxVector3(0, 1, 0));
    c.setForward(PxVector3(1, 0, 0));
    // Must precede setPostOrientation, which drops the angle unless orientation changes are
    // ignored.
    c.setIgnoresOrientationChanges(m_pCamera && m_pCamera->ignoresOrientationChanges());
    c.setPostOrientation(p.m_fFromPostAngle);
    c.useTarget(true);
    // Brings the matrices up to the start view before the new times below make this the render
    // camera.
    c.update(0, PxGraphObject::UPDATE_ALL);
    p.m_fDuration = duration;
    p.m_fElapsed = 0;
    p.m_pData = data;
    m_pfnTransition = function;
}

void PxCameraController::set(const CamData& d) {
    if (!m_pCamera) return;
    m_pCamera->setTarget(d.m_vTarget);
    const float cp = std::cos(d.m_fPitch);
    // Angles are in radians. Distance 10 with pitch and heading 0 gives the offset (0, 0, 10);
    // pitch -0.5236 gives (0, 5, 8.66), above the target.
    PxVector3 position(d.m_fDistance * std::sin(d.m_fHeading) * cp, -d.m_fDistance * std::sin(d.m_fPitch),
                       d.m_fDistance * std::cos(d.m_fHeading) * cp);
    position.add(d.m_vTarget);
    m_pCamera->setLocalPosition(position);
}

void PxCameraController::enableCameraOrientationXForms(bool on) {
    if (m_pCamera) m_pCamera->setApplyPostOrientation(on);
    // The transition camera gets the same setting, so the picture does not turn when the render
    // camera changes.
    m_transitionCamera.setApplyPostOrientation(on);
}

}  // namespace pellix
