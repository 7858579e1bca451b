/*
 * Manages the heap arrays of light and texture unit marks, sized from the renderer's limits.
 */
#include "engine/render/PxRendererState.h"

#include "engine/render/PxRenderer.h"

namespace pellix {

PxRendererState::~PxRendererState() {
    delete[] m_puiLightDirty;
    delete[] m_puiUnitDirty;
}

void PxRendererState::init(PxRenderer* renderer) {
    m_uiTextureUnitCount = static_cast<uint32_t>(renderer->getMaxTextureUnits());
    m_uiLightCount = static_cast<uint32_t>(renderer->getMaxLights());
    // Lets init run again with other counts; on the first run both pointers are null and delete[]
    // does nothing.
    delete[] m_puiLightDirty;
    delete[] m_puiUnitDirty;
    m_puiLightDirty = new uint32_t[m_uiLightCount ? m_uiLightCount : 1]();
    m_puiUnitDirty = new uint32_t[m_uiTextureUnitCount ? m_uiTextureUnitCount : 1]();
    clearDirty(PxRendererDefs::ApplyAll);
}

}  // namespace pellix
