#include "engine/world/PxLightingState.h"

namespace pellix {

void PxLightingState::buildLightingState(const PxLightingState& local, const PxLightingState* parent) {
    for (uint32_t i = 0; i < NumProperties; ++i) {
        const bool own = !parent || local.m_priorities[i] >= parent->m_priorities[i];
        const PxLightingState& from = own ? local : *parent;
        m_values[i] = from.m_values[i];
        m_priorities[i] = from.m_priorities[i];
    }
    // Marked so that the children merge again in the same update.
    m_bDirty = true;
}

}  // namespace pellix
