#pragma once
// The dice. Without physics a throw has no flight: the faces of the next throw are drawn when it starts (or
// taken from those a test queued) and handed to the rules by the board's next update.

#include <cstdint>
#include <deque>
#include <utility>

namespace pellix {
struct PxTouchArgs;
class PxCamera;
}  // namespace pellix

class DiceManager {
public:
    // Screen sides a throw may point to (the screen orientation bits).
    void setDiceOrientation(int32_t orientation) { m_orientation = orientation; }
    int32_t getDiceOrientation() const { return m_orientation; }

    // Finger throws. Nothing here tracks a finger, so no touch is taken: 0 for began and moved, 0 (not the
    // tracked finger) for ended, 1 (nothing to put back) for cancelled.
    bool isPlayerRollingDice() const { return false; }
    int touchBegan(const pellix::PxTouchArgs&, const pellix::PxCamera*) { return 0; }
    int touchMoved(const pellix::PxTouchArgs&, const pellix::PxCamera*) { return 0; }
    int touchEnded(const pellix::PxTouchArgs&, const pellix::PxCamera*) { return 0; }
    int touchCancelled() { return 1; }

    // The world point where thrown dice come to rest.
    void getDiceRestingPosition(float& x, float& y, float& z) const {
        x = 0;
        y = 0;
        z = 0;
    }

    // Starts a throw: its faces are the first queued pair, else two draws of the engine's generator.
    void rollDice(bool byTouch);
    void resetDice() { m_rolling = false; }
    // 0 idle, 2 for the step in which a throw's faces are ready (then idle again); the faces go to die1, die2.
    int updateDice(int16_t& die1, int16_t& die2);
    bool isRolling() const { return m_rolling; }

    // Faces for the next throws, in order (tests and scripted games).
    void queueFaces(int16_t die1, int16_t die2) { m_queued.emplace_back(die1, die2); }
    void clearQueuedFaces() { m_queued.clear(); }

private:
    int32_t m_orientation = 2;
    bool m_rolling = false;
    int16_t m_faces[2] = {1, 1};
    std::deque<std::pair<int16_t, int16_t>> m_queued;
};
