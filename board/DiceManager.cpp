#include "board/DiceManager.h"

#include "engine/core/PxUtil.h"

void DiceManager::rollDice(bool) {
    if (!m_queued.empty()) {
        m_faces[0] = m_queued.front().first;
        m_faces[1] = m_queued.front().second;
        m_queued.pop_front();
    } else {
        m_faces[0] = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
        m_faces[1] = static_cast<int16_t>(pellix::PxUtil::getRandom(6) + 1);
    }
    m_rolling = true;
}

int DiceManager::updateDice(int16_t& die1, int16_t& die2) {
    if (!m_rolling) return 0;
    m_rolling = false;
    die1 = m_faces[0];
    die2 = m_faces[1];
    return 2;
}
