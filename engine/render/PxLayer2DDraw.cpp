// A 2D layer draws in the renderer's 2D defaults and an orthographic projection of the current orientation, and
// leaves the whole screen to the scissor when it is done.

#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxLayer2D.h"
#include "engine/render/PxRenderer.h"

namespace pellix {

void PxLayer2D::render() {
    if (!isVisible()) return;
    preRender();
    myRender();
    postRender();
}

void PxLayer2D::preRender() {
    if (PxRenderer* renderer = PxRenderer::getInstance()) renderer->set2DDefaults();
    if (m_pGraphics) m_pGraphics->forgetBlendingMode();
    PxG2DUtil::pushOrthoProjectionMatrix(OrientationNone);
}

void PxLayer2D::postRender() {
    PxG2DUtil::popOrthoProjectionMatrix();
    if (PxRenderer* renderer = PxRenderer::getInstance()) {
        renderer->setScissor(PxRect(0, 0, PxDeviceInfo::getNativeScreenWidth(), PxDeviceInfo::getNativeScreenHeight()));
    }
}

}  // namespace pellix
