#include "engine/world/PxSceneGraph.h"

#include <cmath>

namespace pellix {

bool PxSceneGraph::intersectsFrustum(const PxGraphObject* node) const {
    if (!node) return false;
    const PxCamera* camera = m_pCamera ? m_pCamera->getRenderCamera() : nullptr;
    if (!camera) return true;
    const PxAABB& box = node->getWorldAABB();
    const PxVector3 c = box.getCenter();
    const PxVector3& e = box.getHalfSize();
    for (int i = 0; i < 6; ++i) {
        // The planes' normals point out of the view volume: a box whose centre lies farther out than the box
        // reaches along the normal is wholly outside.
        const PxPlane& p = camera->getFrustumPlane(i);
        const float distance = PxPlane::pointDistanceFromPlane(c, p);
        const float reach = std::fabs(p.a) * e.x + std::fabs(p.b) * e.y + std::fabs(p.c) * e.z;
        if (distance > reach) return false;
    }
    return true;
}

}  // namespace pellix
