#pragma once
// The property-manage camera: an animated camera whose authored clip is a 501-frame loop round the board (30
// frames a second). It rests paused on one of twelve views (the eight colour groups, then the four sides'
// stations); the player drags it along the loop, lets it coast, and it snaps over 0.5 s to the nearest view,
// telling the board and the game which group is selected, and the game when it has settled.
// Main thread only.

#include <cstdint>

#include "engine/world/PxAnimatedCamera.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

class BoardManager;
class IControllerListener;
class IScreenManager;

class ManageCamera final : public pellix::PxAnimatedCamera {
public:
    static constexpr float kLoopFrames = 501;
    static constexpr float kFramesPerSecond = 30;
    static constexpr float kMaxVelocity = 6;
    static constexpr float kSnapSeconds = 0.5f;
    static const float m_afManageFrames[12];
    // The settled view goes to the board's queue; the start of a drag to the screens (the build buttons and
    // the insight windows hide).
    static constexpr uint32_t kEventSnapFinished = ControllerEvents::kEventManageCameraArrived;
    static constexpr uint32_t kEventMovementStarted = ScreenEvents::kHideBuildButtons;
    static constexpr uint32_t kEventMovementStartedFollow = ScreenEvents::kHideInsight;
    static constexpr int kBuildScreenSlot = 21;

    ManageCamera(long count, const char** modelNames, const char* cameraName, float frameRate);
    void init(IControllerListener* controller, IScreenManager* screens, BoardManager* board);

    void setup(long index);
    void copy(const ManageCamera* other);
    void update(float seconds) override;
    void updateManageAnim(float seconds);
    void setManageVelocity(float velocity);
    void manageStartMovement();
    void manageEndMovement();
    // One view along the loop (direction above 0: the views of later frames, through the loop's end to the first
    // again; below 0: earlier ones), over a snap's time, as a drag that comes to rest on it does. Refused (false)
    // while the camera drags, coasts or snaps, or while the game has changes pending.
    bool stepView(int direction);
    bool isUpdating() const { return m_bSnapping || m_bMovementStarted || m_bSnapFinished || m_fVelocity != 0; }

    // The view nearest to a frame: by distance to each view's frame (frame 501 counts for view 0 too), the
    // first of equals.
    static int nearestView(float frame);

    int32_t getManageIndex() const { return m_iManageIndex; }
    float getFrame() const { return m_fFrame; }
    float getVelocity() const { return m_fVelocity; }
    float getSnapStartFrame() const { return m_fSnapStartFrame; }
    float getSnapEndFrame() const { return m_fSnapEndFrame; }
    bool isSnapping() const { return m_bSnapping != 0; }
    bool isSnapFinished() const { return m_bSnapFinished != 0; }
    // Puts the loop at a frame without settling on a view (tests, and the drag).
    void setFrame(float frame);

private:
    void showFrame();
    bool buildScreenAnimating() const;

    IControllerListener* m_controller = nullptr;
    IScreenManager* m_pUIManager = nullptr;
    BoardManager* m_pBoardManager = nullptr;
    int32_t m_iManageIndex = 0;
    float m_fFrame = 0;
    float m_fSnapTargetFrame = 0;
    float m_fSnapStartFrame = 0, m_fSnapEndFrame = 0;
    float m_fSnapTime = 0;
    float m_fVelocity = 0;
    uint8_t m_bFrameChanged = 0;
    uint8_t m_bMovementStarted = 0;
    uint8_t m_bSnapFinished = 0;
    uint8_t m_bSnapping = 0;
};
