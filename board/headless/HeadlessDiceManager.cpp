/*
 * Takes one finger at a time through a touch on the dice, from went down to lifted or cancelled,
 * and produces the two faces of a throw. The touch methods only judge the gesture: a long enough
 * drag is reported as Taken, and the throw itself starts when rollDice is called. rollDice fixes
 * the faces at once, and the next updateDice hands them over and goes idle, so each throw is
 * delivered once.
 */
#include "board/headless/HeadlessDiceManager.h"

#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"

DiceTouch HeadlessDiceManager::touchBegan(const pellix::PxTouchArgs& touch, const pellix::PxCamera*) {
    if (m_finger || m_rolling || !isOnDice(touch.x, touch.y)) return DiceTouch::NotTaken;
    m_finger = true;
    m_fingerId = touch.touchId;
    m_startX = touch.x;
    m_startY = touch.y;
    return DiceTouch::Taken;
}

DiceTouch HeadlessDiceManager::touchMoved(const pellix::PxTouchArgs& touch, const pellix::PxCamera*) {
    return m_finger && touch.touchId == m_fingerId ? DiceTouch::Taken : DiceTouch::NotTaken;
}

DiceTouch HeadlessDiceManager::touchEnded(const pellix::PxTouchArgs& touch, const pellix::PxCamera*) {
    if (!m_finger || touch.touchId != m_fingerId) return DiceTouch::NotTaken;
    m_finger = false;
    const int64_t dx = touch.x - m_startX, dy = touch.y - m_startY;
    // Squared lengths are compared, which needs no square root: a drag of 24 by 32 pixels gives
    // 576 + 1024 = 1600, exactly 40 * 40, and counts as a throw.
    const int64_t reach = static_cast<int64_t>(kThrowDistance) * kThrowDistance;
    if (dx * dx + dy * dy >= reach) return DiceTouch::Taken;
    m_ready = false;
    return DiceTouch::GoneBack;
}

DiceTouch HeadlessDiceManager::touchCancelled() {
    if (!m_finger) return DiceTouch::NotTaken;
    m_finger = false;
    m_ready = false;
    return DiceTouch::GoneBack;
}

void HeadlessDiceManager::rollDice(bool) {
    if (!m_queued.empty()) {
        m_faces[0] = m_queued.front().first;
        m_faces[1] = m_queued.front().second;
        m_queued.pop_front();
    } else {
        m_faces[0] = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
        m_faces[1] = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    }
    m_ready = false;
    m_rolling = true;
}

int HeadlessDiceManager::updateDice(int16_t& die1, int16_t& die2) {
    // die1 and die2 stay untouched when no throw is running.
    if (!m_rolling) return 0;
    m_rolling = false;
    die1 = m_faces[0];
    die2 = m_faces[1];
    return 2;
}
