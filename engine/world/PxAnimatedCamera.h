#pragma once
// A camera controller that plays camera animations authored in model files: it builds the scene of the last
// model, takes one of its camera nodes as the controlled camera and plays one clip per model file on it, with
// play, pause, jump-to-end and an extra fixed rotation after every step. The camera belongs to the built scene.
// Main thread only.

#include <cstdint>

#include "engine/core/PxVector.h"
#include "engine/world/PxCameraController.h"

namespace pellix {

class PxAnimationController;
class PxGraphObject;

class PxAnimatedCamera : public PxCameraController {
public:
    // One clip per model (count at least 1), all played at frameRate; the camera is the node of that name (the
    // scene's first node without a name). A model that does not load plays nothing; a missing or non-camera
    // node leaves the controller without a camera, logged.
    PxAnimatedCamera(long count, const char** modelNames, const char* cameraName, float frameRate);
    ~PxAnimatedCamera() override;

    // Starts the clip with the loop count; with jumpToEnd (or a clip without frames) the camera shows the clip's
    // last (or only) frame and stays there, not playing.
    void play(long loop, unsigned long clip, bool jumpToEnd);
    // Pausing stops a playing camera; unpausing resumes only a camera that a pause stopped.
    void setPaused(bool paused);
    bool isPlaying() const { return m_bPlaying != 0; }
    bool wasPlayingAtPause() const { return m_bWasPlayingAtPause != 0; }
    float getCurrentFrame() const;
    // Radians about x, y and z, applied to the camera node after every animation step.
    void applyCameraRotation(const PxVector3& rotation) { m_vExtraRotation = rotation; }

    void update(float seconds) override;
    // A transition counts only while the animation does not play: a playing camera is seen directly.
    bool isAnimating() const override { return !m_bPlaying && isTransitioning(); }
    void stop() override;

    PxAnimationController* getAnimationController() const { return m_pAnimController; }
    PxGraphObject* getSceneRoot() const { return m_pSceneRoot; }
    int32_t getClipCount() const { return m_iClipCount; }

protected:
    // Steps the animation by the time, playing or paused (a kind that scrubs its animation calls it).
    void updateAnim(float seconds);

private:
    static void cameraAnimationComplete(uint32_t clip, uintptr_t camera, uintptr_t);

    PxAnimationController* m_pAnimController = nullptr;
    PxGraphObject* m_pSceneRoot = nullptr;
    int32_t m_iClipCount = 0;
    uint32_t m_uiCurrentClip = 0;
    float m_fClipFrameRate = 30;
    uint8_t m_bPlaying = 0;
    uint8_t m_bWasPlayingAtPause = 0;
    PxVector3 m_vExtraRotation{0, 0, 0};
};

}  // namespace pellix
