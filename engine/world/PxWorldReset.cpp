/*
 * Puts the state back by calling each owner's own static reset, the world's three first and the
 * renderer's last.
 */
#include "engine/world/PxWorldReset.h"

#include "engine/render/PxRenderReset.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxLightManager.h"
#include "engine/world/PxMesh.h"

namespace pellix {

void PxResetWorldForTests() {
    PxGraphObject::clearGlobalModifierMaterials();
    PxLightManager::destroyInstance();
    PxMesh::resetSkinnedVertCount();
    PxResetRenderForTests();
}

}  // namespace pellix
