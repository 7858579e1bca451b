/*
 * Puts a subclass's touch handling behind the base layer's tracking and owns the container at the
 * root of the UI tree. Each touch first passes the PxLayer filter, and the subclass sees it only
 * if it belongs to the followed touch. Modality is then added to the answer, so a modal layer
 * claims even what was filtered out.
 */
#include "engine/render/PxLayer2D.h"

#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxUISettings.h"
#include "engine/render/PxViewStack.h"

namespace pellix {

PxGraphics* PxLayer2D::m_pGraphics = nullptr;

PxLayer2D::PxLayer2D() {
    resetBaseContainer();
}

PxLayer2D::~PxLayer2D() {
    delete m_pBaseContainer;
}

void PxLayer2D::resetBaseContainer() {
    // Every pointer obtained earlier from getBaseContainer is invalid after this. On the
    // constructor's call the member is still null, and deleting null does nothing.
    delete m_pBaseContainer;
    m_pBaseContainer = new PxUIContainer;
    m_pBaseContainer->setFillColor(1, 1, 1, 0);
    m_pBaseContainer->setLocalBounds(0, 0, PxDeviceInfo::getScreenWidth(), PxDeviceInfo::getScreenHeight());
}

void PxLayer2D::bringToFront() {
    PxViewStack::bringToFront(this);
}

void PxLayer2D::sendToBack() {
    PxViewStack::sendToBack(this);
}

bool PxLayer2D::touchBegan(int32_t& result, const PxTouchArgs& args) {
    if (!PxLayer::touchBegan(result, args)) return m_bModal;
    const bool handled = myTouchBegan(result, args);
    // With the tracked id back at -1, later moves and the end of this touch no longer reach the
    // subclass, and another touch can be taken.
    if (m_bForgetUnhandledTouch && !handled && !PxUISettings::m_bAlternateButtonFunctionality) forgetTouch();
    return handled || m_bModal;
}

bool PxLayer2D::touchMoved(int32_t& result, const PxTouchArgs& args) {
    if (!PxLayer::touchMoved(result, args)) return m_bModal;
    return myTouchMoved(result, args) || m_bModal;
}

bool PxLayer2D::touchEnded(int32_t& result, const PxTouchArgs& args) {
    if (!PxLayer::touchEnded(result, args)) return m_bModal;
    return myTouchEnded(result, args) || m_bModal;
}

void PxLayer2D::touchCancelled() {
    PxLayer::touchCancelled();
    myTouchCancelled();
}

}  // namespace pellix
