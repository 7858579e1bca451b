#pragma once
// The dice of a board that draws nothing (the simulator's and the tests'). Without physics a throw has no flight: the
// faces of the next throw are drawn when it starts (or taken from those a test queued) and handed to the rules by the
// board's next update.
//
// A finger throws the dice from a fixed rectangle of the screen, where the resting dice are drawn: the finger
// goes down on the rectangle, drags and lifts. A drag of kThrowDistance pixels or more throws the dice; a
// shorter one is too weak and the throw is called off.

#include <cstdint>
#include <deque>
#include <utility>

#include "game/controller/IBoardManager.h"

class HeadlessDiceManager final : public IDiceManager {
public:
    // The dice rectangle in screen pixels, and the drag that throws.
    static constexpr int32_t kDiceLeft = 520, kDiceTop = 560, kDiceWidth = 240, kDiceHeight = 200;
    static constexpr int32_t kThrowDistance = 40;

    // Screen sides a throw may point to (the screen orientation bits).
    void setDiceOrientation(int32_t orientation) override { m_orientation = orientation; }
    int32_t getDiceOrientation() const { return m_orientation; }

    static bool isOnDice(int32_t x, int32_t y) {
        return x >= kDiceLeft && x < kDiceLeft + kDiceWidth && y >= kDiceTop && y < kDiceTop + kDiceHeight;
    }

    // --- finger throws ---
    // A finger holds the dice.
    bool isPlayerRollingDice() const override { return m_finger; }
    bool holdsFinger() const override { return m_finger; }
    // 1 when the touch lies on the dice and the finger now holds them, else 0.
    DiceTouch touchBegan(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) override;
    // 1 when the move is the holding finger's, else 0.
    DiceTouch touchMoved(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) override;
    // For the holding finger: 1 when the drag was long enough (the dice are thrown once the board is told they
    // were released), 2 when it was too short (called off). 0 for any other touch.
    DiceTouch touchEnded(const pellix::PxTouchArgs& touch, const pellix::PxCamera* camera) override;
    // 2 when a finger held the dice (the throw is called off), else 0.
    DiceTouch touchCancelled() override;

    // The world point where thrown dice come to rest.
    void getDiceRestingPosition(float& x, float& y, float& z) const {
        x = 0;
        y = 0;
        z = 0;
    }

    // Starts a throw: its faces are the first queued pair, else two draws of the engine's generator.
    void rollDice(bool byTouch);
    // The dice wait for a finger to throw them (a throw by touch that has not been released yet).
    void readyForFinger() { m_ready = true; }
    bool isReadyForFinger() const { return m_ready; }
    // Puts the dice back: no throw, no finger.
    void resetDice() {
        m_rolling = false;
        m_ready = false;
        m_finger = false;
    }
    // 0 idle, 2 for the step in which a throw's faces are ready (then idle again); the faces go to die1, die2.
    int updateDice(int16_t& die1, int16_t& die2);
    bool isRolling() const { return m_rolling; }

    // Faces for the next throws, in order (tests and scripted games).
    void queueFaces(int16_t die1, int16_t die2) { m_queued.emplace_back(die1, die2); }
    void clearQueuedFaces() { m_queued.clear(); }

private:
    int32_t m_orientation = 2;
    bool m_rolling = false;
    bool m_ready = false;
    bool m_finger = false;
    int32_t m_fingerId = 0;
    int32_t m_startX = 0, m_startY = 0;
    int16_t m_faces[2] = {1, 1};
    std::deque<std::pair<int16_t, int16_t>> m_queued;
};
