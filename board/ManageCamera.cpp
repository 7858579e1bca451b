/*
 * Drives a looping camera clip by frame number, with m_fFrame as the current position. Between
 * updates, callers set a frame, a velocity or a snap; update() then works in a fixed order. It
 * reports a start or a finished snap, slows the coasting, picks the view nearest to the frame, and
 * last advances a running snap. The controller, the screens and the board may each be null.
 */
#include "board/ManageCamera.h"

#include <algorithm>
#include <cmath>

#include "board/BoardManager.h"
#include "engine/core/PxUtil.h"
#include "engine/world/PxCamera.h"
#include "game/controller/IControllerListener.h"
#include "game/controller/IScreenManager.h"
#include "game/events/EventHandler.h"
#include "game/rules/Game.h"

using namespace pellix;

// Views 8 to 11 lie between the others, so the table is not sorted by frame: round the loop the
// order is 0, 8, 1, 2, 9, 3, 4, 10, 5, 6, 11, 7. Entries 1 to 7 also serve as the bounds of the
// corners in updateManageAnim().
const float ManageCamera::m_afManageFrames[12] = {0, 34, 128, 159, 253, 284, 378, 412, 19, 144, 269, 394};

ManageCamera::ManageCamera(long count, const char** modelNames, const char* cameraName, float frameRate)
    : PxAnimatedCamera(count, modelNames, cameraName, frameRate) {
    if (PxCamera* c = getCamera()) c->setName("ManageCamera");
}

void ManageCamera::init(IControllerListener* controller, IScreenManager* screens, BoardManager* board) {
    m_controller = controller;
    m_pUIManager = screens;
    m_pBoardManager = board;
}

// The frame is reached by time: frame 128 is 128 / 30 = 4.27 seconds, handed to the base class in
// one step after play(). The pause comes last so that the view then holds still.
void ManageCamera::showFrame() {
    play(-1, 0, false);
    PxAnimatedCamera::update(m_fFrame / kFramesPerSecond);
    setPaused(true);
}

void ManageCamera::setFrame(float frame) {
    m_fFrame = frame;
    showFrame();
}

void ManageCamera::setup(long index) {
    if (index < 0 || index > 11) return;
    m_iManageIndex = static_cast<int32_t>(index);
    m_fFrame = m_fSnapTargetFrame = m_afManageFrames[index];
    m_fSnapStartFrame = m_fSnapEndFrame = m_fSnapTime = m_fVelocity = 0;
    // Events still waiting from the previous view are dropped, and the board is not told of the
    // new index.
    m_bFrameChanged = m_bMovementStarted = m_bSnapFinished = m_bSnapping = 0;
    showFrame();
}

// Takes over the position and any motion, a running snap included, but not the three pointers set
// by init().
void ManageCamera::copy(const ManageCamera* other) {
    if (!other) return;
    m_iManageIndex = other->m_iManageIndex;
    m_fFrame = other->m_fFrame;
    m_fSnapTargetFrame = other->m_fSnapTargetFrame;
    m_fSnapStartFrame = other->m_fSnapStartFrame;
    m_fSnapEndFrame = other->m_fSnapEndFrame;
    m_fSnapTime = other->m_fSnapTime;
    m_fVelocity = other->m_fVelocity;
    m_bFrameChanged = other->m_bFrameChanged;
    m_bMovementStarted = other->m_bMovementStarted;
    m_bSnapFinished = other->m_bSnapFinished;
    m_bSnapping = other->m_bSnapping;
    showFrame();
}

// A drag that begins during a snap stops it where it is.
void ManageCamera::manageStartMovement() {
    m_bMovementStarted = 1;
    m_bSnapping = 0;
}

// Zero starts the snap at once, since no coasting will lead into one; while property changes are
// pending, no snap starts.
void ManageCamera::setManageVelocity(float velocity) {
    m_fVelocity = std::clamp(velocity, -kMaxVelocity, kMaxVelocity);
    if (m_fVelocity == 0 && !(m_controller && m_controller->pendingManagePropChanges())) manageEndMovement();
}

// From frame 450 to view 0 the start becomes 450 - 501 = -51, so the snap runs 51 frames forward
// instead of 450 back.
void ManageCamera::manageEndMovement() {
    m_bSnapping = 1;
    m_fSnapStartFrame = m_fFrame;
    m_fSnapEndFrame = m_fSnapTargetFrame;
    // Towards view 0 from beyond the last group's view: forward through the loop's end.
    if (m_fSnapEndFrame == 0 && m_fSnapStartFrame > m_afManageFrames[7]) m_fSnapStartFrame = m_fFrame - kLoopFrames;
    m_fSnapTime = 0;
}

bool ManageCamera::stepView(int direction) {
    if (direction == 0 || m_bSnapping || m_bMovementStarted || m_fVelocity != 0) return false;
    if (m_controller && m_controller->pendingManagePropChanges()) return false;
    // The views in the loop's order, and the one next to the current one.
    int order[12];
    for (int i = 0; i < 12; ++i) order[i] = i;
    std::sort(order, order + 12, [](int a, int b) { return m_afManageFrames[a] < m_afManageFrames[b]; });
    const int at = static_cast<int>(std::find(order, order + 12, m_iManageIndex) - order);
    const int next = order[(at + (direction > 0 ? 1 : 11)) % 12];
    // Set together with the snap, so that a step sends the same start events as a drag.
    m_bMovementStarted = 1;
    m_bSnapping = 1;
    m_fSnapTime = 0;
    m_fSnapTargetFrame = m_afManageFrames[next];
    m_fSnapStartFrame = m_fFrame;
    m_fSnapEndFrame = m_fSnapTargetFrame;
    // Across the loop's end the snap runs on past frame 501 (forward) or from it (backward).
    if (direction > 0 && m_fSnapEndFrame < m_fSnapStartFrame) m_fSnapEndFrame += kLoopFrames;
    // From view 0 back to view 7 the start becomes 501 and the end stays 412: 89 frames back, not
    // 412 forward.
    if (direction < 0 && m_fSnapEndFrame > m_fSnapStartFrame) m_fSnapStartFrame += kLoopFrames;
    return true;
}

void ManageCamera::updateManageAnim(float seconds) {
    // The stretches round the corners, between one side's last view and the next side's first, go by faster.
    const float f = m_fFrame;
    const bool corner = (f >= m_afManageFrames[1] && f <= m_afManageFrames[2]) ||
                        (f >= m_afManageFrames[3] && f <= m_afManageFrames[4]) ||
                        (f >= m_afManageFrames[5] && f <= m_afManageFrames[6]) || f >= m_afManageFrames[7];
    // A snap has already worked out its exact distance, which the factor would overshoot. For a
    // drag, 0.1 seconds is 3 frames along a side and 21 at a corner.
    if (!m_bSnapping && corner) seconds *= 7;
    updateAnim(seconds);
    m_fFrame = getCurrentFrame();
    m_bFrameChanged = 1;
}

// Frame 460 is 48 from view 7 (412) but 41 from 501, so it belongs to view 0.
int ManageCamera::nearestView(float frame) {
    int best = 0;
    float bestDistance = 1e9f;
    for (int i = 0; i < 12; ++i) {
        float d = std::fabs(frame - m_afManageFrames[i]);
        if (i == 0) d = std::min(d, std::fabs(frame - kLoopFrames));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool ManageCamera::buildScreenAnimating() const {
    IViewController* build = m_pUIManager ? m_pUIManager->getViewController(kBuildScreenSlot) : nullptr;
    return build && build->isAnimating();
}

void ManageCamera::update(float seconds) {
    // A finished snap is reported only once the start has gone out, and both wait while the build
    // screen animates.
    if (m_bMovementStarted) {
        if (!buildScreenAnimating()) {
            if (EventHandler* queue = m_pUIManager ? m_pUIManager->getEventQueue() : nullptr) {
                queue->enqueueEvent(kEventMovementStarted, 0);
                queue->enqueueEvent(kEventMovementStartedFollow, 0);
            }
            m_bMovementStarted = 0;
        }
    } else if (m_bSnapFinished) {
        if (!buildScreenAnimating()) {
            if (EventHandler* reports = m_pBoardManager ? m_pBoardManager->getEventListener() : nullptr)
                reports->enqueueEvent(kEventSnapFinished, 0);
            m_bSnapFinished = 0;
        }
    }
    // Coasting loses 4 units of speed a second, so the top speed of 6 lasts 1.5 seconds. A step
    // that would cross zero ends the motion instead of reversing it.
    if (m_fVelocity != 0) {
        const float before = m_fVelocity;
        m_fVelocity += (m_fVelocity > 0 ? -4 : 4) * seconds;
        if ((before > 0) != (m_fVelocity > 0) || m_fVelocity == 0) {
            m_fVelocity = 0;
            if (!(m_controller && m_controller->pendingManagePropChanges())) manageEndMovement();
        } else {
            updateManageAnim(m_fVelocity * seconds);
        }
    }
    if (m_bFrameChanged) {
        const int index = nearestView(m_fFrame);
        if (index != m_iManageIndex) {
            m_iManageIndex = index;
            m_fSnapTargetFrame = m_afManageFrames[index];
            // Views 0 to 7 give groups 1 to 8; views 8 to 11 share group 9.
            const int group = std::min(index + 1, 9);
            if (m_pBoardManager) {
                m_pBoardManager->setCurrentManageIndex(index);
                m_pBoardManager->highlightPropGroup(group);
            }
            if (m_controller)
                m_controller->setCurrentManagePropSel(
                    m_controller->game().getFirstPropertyofGroup(static_cast<int16_t>(group)));
        }
        m_bFrameChanged = 0;
    }
    if (m_bSnapping) {
        m_fSnapTime += seconds;
        if (m_fSnapTime >= kSnapSeconds) {
            m_fSnapTime = kSnapSeconds;
            m_bSnapFinished = 1;
            m_bSnapping = 0;
            // Ends on the view's exact frame, which also brings a snap that ran on to 501 back to
            // 0.
            m_fFrame = m_fSnapTargetFrame;
            showFrame();
        } else {
            float f = PxUtil::interpolateF(m_fSnapStartFrame, m_fSnapEndFrame, m_fSnapTime, kSnapSeconds,
                                           InterpolationEaseOut);
            if (f <= 0 && m_fSnapStartFrame < 0) f += kLoopFrames;
            updateManageAnim((f - m_fFrame) / kFramesPerSecond);
        }
    }
    PxAnimatedCamera::update(seconds);
}
