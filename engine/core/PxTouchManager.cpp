#include "engine/core/PxTouchManager.h"

namespace pellix {

PxTouchManager* PxTouchManager::getInstance() {
    static PxTouchManager manager;
    return &manager;
}

void PxTouchManager::cancelAllTouches() {
    // One cancel stands for every touch that was held.
    m_queuedCancels = 1;
}

void PxTouchManager::ignoreTouchesForTimePeriod(float seconds) {
    if (seconds > 0) cancelAllTouches();
}

}  // namespace pellix
