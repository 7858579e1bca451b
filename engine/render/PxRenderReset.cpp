#include "engine/render/PxRenderReset.h"

#include "engine/core/PxCoreReset.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"

namespace pellix {

void PxResetRenderForTests() {
    PxGraphics::shutdown();
    // Cached materials and meshes hold textures and buffer segments: they go before their owners.
    PxResourceManager::destroy();
    PxBufferAllocator::shutdown();
    PxRenderer::shutdown();
    PxResetCoreForTests();
}

}  // namespace pellix
