/*
 * Keeps a layer registered with the view stack from construction to destruction and lets it follow
 * a single touch. A began claims the tracked id, moves and the end must match it, and an end or a
 * cancel sets it back to -1.
 */
#include "engine/render/PxLayer.h"

#include "engine/render/PxViewStack.h"

namespace pellix {

bool PxLayer::s_bDefaultModality = false;

PxLayer::PxLayer() : m_bModal(s_bDefaultModality) {
    PxViewStack::addToViewStack(this);
}

PxLayer::~PxLayer() {
    PxViewStack::removeFromViewStack(this);
}

bool PxLayer::touchBegan(int32_t&, const PxTouchArgs& args) {
    // While touch 5 is followed, a began for touch 7 is refused and the tracked id stays 5.
    if (m_iTrackedTouch != -1) return false;
    m_iTrackedTouch = args.touchId;
    return true;
}

bool PxLayer::touchMoved(int32_t&, const PxTouchArgs& args) {
    return args.touchId == m_iTrackedTouch;
}

bool PxLayer::touchEnded(int32_t&, const PxTouchArgs& args) {
    if (args.touchId != m_iTrackedTouch) return false;
    m_iTrackedTouch = -1;
    return true;
}

void PxLayer::touchCancelled() {
    m_iTrackedTouch = -1;
}

void PxLayer::scheduleDelete() {
    PxViewStack::scheduleDeletions(true);
    setVisible(false);
    m_bPendingDelete = true;
}

}  // namespace pellix
