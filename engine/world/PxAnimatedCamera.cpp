/*
 * The constructor builds a clip collection, a controller for it and a scene, then ties the
 * controller to the scene's nodes. From then on play pushes a clip, and each update runs the
 * controller, then the scene, then the extra rotation, before the base class takes its turn.
 * m_bPlaying decides whether the animation part runs; pausing, stopping and the completion
 * callback clear it.
 */
#include "engine/world/PxAnimatedCamera.h"

#include "engine/world/Px3DFile.h"
#include "engine/world/PxAnimationClip.h"
#include "engine/world/PxAnimationController.h"
#include "engine/world/PxG3DUtil.h"
#include "engine/world/PxGraphObject.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

PxAnimatedCamera::PxAnimatedCamera(long count, const char** modelNames, const char* cameraName, float frameRate)
    : PxCameraController(nullptr), m_fClipFrameRate(frameRate) {
    auto* collection = new PxAnimationCollection();
    PxSmartPointer<PxAnimationCollection> holder(collection);
    Px3DFile* last = nullptr;
    for (long i = 0; i < count; ++i) {
        Px3DFile* file = modelNames && modelNames[i] ? PxG3DUtil::loadModel(modelNames[i]) : nullptr;
        // A model that did not load still gets a clip, so clip numbers match model positions: if
        // the second of three fails, the third is still clip 2.
        auto* clip = new PxAnimationClip();
        clip->init(file);
        collection->addAnimation(clip, 0);
        if (file) last = file;
    }
    collection->finalize();
    m_pAnimController = new PxAnimationController(collection, 1);
    m_iClipCount = static_cast<int32_t>(count);
    m_pSceneRoot = new PxGraphObject();
    if (last) PxG3DUtil::buildFromScene(m_pSceneRoot, last);
    m_pSceneRoot->update(0, PxGraphObject::UPDATE_ALL);
    PxGraphObject* node =
        cameraName ? PxGraphObject::findByName(m_pSceneRoot, cameraName) : m_pSceneRoot->getFirstChild();
    // The type is checked before the cast because a name, or the first child, can lead to any kind
    // of node.
    if (node && node->getObjectType() == PxGraphObject::OBJECT_TYPE_CAMERA)
        m_pCamera = static_cast<PxCamera*>(node);
    else
        Qel::Log::Error("PxAnimatedCamera: the models hold no camera node %s", cameraName ? cameraName : "(the first)");
    PxG3DUtil::populateAnimationControllerFromScene(m_pAnimController, m_pSceneRoot);
}

PxAnimatedCamera::~PxAnimatedCamera() {
    // The controller was populated from the scene's nodes, so it goes before them. The camera is
    // one of those nodes and is freed with the scene; its pointer is cleared so that the base
    // destructor does not see a dead one.
    delete m_pAnimController;
    m_pCamera = nullptr;
    delete m_pSceneRoot;
}

void PxAnimatedCamera::play(long loop, unsigned long clip, bool jumpToEnd) {
    // Set even when the clip will only be shown still, because update(0) below steps the animation
    // only while this is 1.
    m_bPlaying = 1;
    m_uiCurrentClip = static_cast<uint32_t>(clip);
    PxAnimationSetupData setup;
    m_pAnimController->populateAnimationSetupData(m_uiCurrentClip, setup);
    setup.loopCount = static_cast<int32_t>(loop);
    setup.framesPerSecond = m_fClipFrameRate;
    setup.blendTime = 0;
    setup.completeCallback = cameraAnimationComplete;
    const uintptr_t words[2] = {reinterpret_cast<uintptr_t>(this), 0};
    setup.completeData = words;
    const uint32_t frames = m_pAnimController->getAnimationFrameCount(m_uiCurrentClip);
    // Frames count from 0, so a clip of 40 frames starts at frame 39.
    if (jumpToEnd) setup.startFrame = static_cast<float>(frames) - 1;
    m_pAnimController->pushAnimation(m_uiCurrentClip, setup, 0, PxAnimationController::PUSH_FADE_OUT_OTHERS);
    if (frames == 0 || jumpToEnd) {
        update(0);
        m_bPlaying = 0;
    }
}

void PxAnimatedCamera::cameraAnimationComplete(uint32_t clip, uintptr_t camera, uintptr_t) {
    auto* self = reinterpret_cast<PxAnimatedCamera*>(camera);
    // A completion of any clip other than the current one is ignored, so an earlier clip that ends
    // late cannot stop the one that replaced it.
    if (self && clip == self->m_uiCurrentClip) self->m_bPlaying = 0;
}

void PxAnimatedCamera::setPaused(bool paused) {
    // A second pause finds m_bPlaying at 0 and changes nothing, so the remembered state survives
    // repeated calls.
    if (paused && m_bPlaying) {
        m_bWasPlayingAtPause = 1;
        m_bPlaying = 0;
    } else if (!paused && m_bWasPlayingAtPause) {
        m_bWasPlayingAtPause = 0;
        m_bPlaying = 1;
    }
}

float PxAnimatedCamera::getCurrentFrame() const {
    return m_pAnimController->getAnimationFrame(m_uiCurrentClip);
}

void PxAnimatedCamera::update(float seconds) {
    if (m_bPlaying) updateAnim(seconds);
    // Runs whether or not the clip plays, and after it, so the base class works from the pose of
    // this step.
    PxCameraController::update(seconds);
}

void PxAnimatedCamera::updateAnim(float seconds) {
    m_pAnimController->update(seconds);
    m_pSceneRoot->update(seconds, PxGraphObject::UPDATE_ALL);
    if (!m_pCamera) return;
    if (!m_vExtraRotation.isZero()) {
        PxMatrix44 rotation;
        m_pCamera->getLocalRotation(rotation);
        // Rotations do not commute, so the order x, y, z is part of the result.
        if (m_vExtraRotation.x != 0) rotation.rotateX(m_vExtraRotation.x);
        if (m_vExtraRotation.y != 0) rotation.rotateY(m_vExtraRotation.y);
        if (m_vExtraRotation.z != 0) rotation.rotateZ(m_vExtraRotation.z);
        m_pCamera->setLocalRotation(rotation);
    }
    // Needed without an extra rotation too, since the animation step itself may have turned the
    // camera.
    m_pCamera->flagUpdateVectorsFromRotation();
}

void PxAnimatedCamera::stop() {
    m_bPlaying = 0;
    PxCameraController::stop();
}

}  // namespace pellix
