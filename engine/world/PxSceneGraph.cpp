#include "engine/world/PxSceneGraph.h"

namespace pellix {

bool PxSceneGraph::intersectsFrustum(const PxGraphObject* object) const {
    if (!object) return false;
    const PxCamera* camera = m_pCamera ? m_pCamera->getRenderCamera() : nullptr;
    if (!camera) return true;
    return camera->intersectsFrustum(object->getWorldAABB());
}

}  // namespace pellix
