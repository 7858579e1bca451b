#pragma once
// The scene: a root node, the camera controller the scene is seen through, and the frustum test of culling.
// So far the graph offers what running particle effects need; render lists and their sorting come with meshes.

#include "engine/world/PxCameraController.h"
#include "engine/world/PxGraphObject.h"

namespace pellix {

class PxSceneGraph {
public:
    PxSceneGraph() : m_pRoot(new PxGraphObject()) {}
    ~PxSceneGraph() { m_pRoot->destroy(); }
    PxSceneGraph(const PxSceneGraph&) = delete;
    PxSceneGraph& operator=(const PxSceneGraph&) = delete;

    PxGraphObject* getRoot() const { return m_pRoot; }
    // May be null; the graph does not own it.
    PxCameraController* getCamera() const { return m_pCamera; }
    void setCamera(PxCameraController* controller) { m_pCamera = controller; }

    // Updates the whole tree (every kind of update).
    void update(float seconds) { m_pRoot->update(seconds, PxGraphObject::UPDATE_ALL); }
    // False when the node's world box lies wholly outside one of the render camera's frustum planes; a box
    // touching a plane from outside is in view. Without a camera everything is taken as seen.
    bool intersectsFrustum(const PxGraphObject* node) const;

private:
    PxGraphObject* m_pRoot;
    PxCameraController* m_pCamera = nullptr;
};

}  // namespace pellix
