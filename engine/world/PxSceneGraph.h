#pragma once
// The 3D world: the root node and the camera controller it is seen through. Each frame the tree is updated,
// then culled against the render camera's frustum into three render lists (opaque, transparent, and the dynamic
// meshes to skin), each sorted by its own comparison; the skinning pass refills the dynamic meshes, locking each
// vertex buffer object once; and the opaque list is drawn before the transparent one. Ray picking works on the
// lists of the last culling (nothing in the game calls it). The lists keep their room from frame to frame and
// grow when a frame needs more, so a normal frame allocates nothing. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/world/PxCameraController.h"
#include "engine/world/PxCameraTransition.h"
#include "engine/world/PxGraphObject.h"

namespace pellix {

class PxBufferObject;

class PxSceneGraph {
public:
    // The comparisons take pointers to two list entries (node pointers); qsort orders by them.
    using SortFunction = int (*)(const void* a, const void* b);
    static constexpr size_t kOpaqueCapacity = 4096;
    static constexpr size_t kTransparentCapacity = 512;
    static constexpr size_t kSkinnedCapacity = 512;

    // No root and no camera until init and setCamera.
    PxSceneGraph();
    virtual ~PxSceneGraph();
    PxSceneGraph(const PxSceneGraph&) = delete;
    PxSceneGraph& operator=(const PxSceneGraph&) = delete;

    // A new root lit by default (lighting on, priority 1), updated once, and the default sort functions.
    void init();
    // Deletes every top-level node (and its subtree), keeps the root and its lighting, empties the render lists
    // and drops the renderer's custom programs.
    void reset();
    PxGraphObject* getRoot() const { return m_pRoot; }
    PxCameraController* getCamera() const { return m_pCamera; }
    // Makes the controller current; with transition, the new controller blends over the seconds from the old one's
    // view with the function. A null controller is ignored.
    void setCamera(PxCameraController* controller, bool transition = false, float seconds = 0,
                   PxCameraTransition::TransitionFunction function = nullptr, void* data = nullptr);
    // Leaves the scene without a camera when it is this one (which its owner is about to delete).
    void forgetCamera(const PxCameraController* controller) {
        if (m_pCamera == controller) m_pCamera = nullptr;
    }
    void addObject(PxGraphObject* node);
    void removeObject(PxGraphObject* node);
    void removeAll();

    void update(float seconds);
    // With a camera: the render lists of the node's subtree (the root's when null), sorted.
    void doCullingAndSorting(PxGraphObject* node);
    void buildRenderLists(PxGraphObject* node);
    void cullChildren(PxGraphObject* node);
    // False when the node's world box lies wholly outside one of the render camera's frustum planes; a box
    // touching a plane from outside is in view. Without a camera everything is in view.
    bool intersectsFrustum(const PxGraphObject* node) const;
    void sortRenderList();
    void sortAlphaList();
    void sortSkinList();
    void setOpaqueSortFunction(SortFunction function);
    void setAlphaSortFunction(SortFunction function);
    void setSkinnedSortFunction(SortFunction function);
    // With a camera: refills every listed dynamic mesh, each vertex buffer object locked once.
    void doSkinning();
    // With a camera: the opaque list, then the transparent list, through the render camera.
    void doRender();
    void renderObject(PxGraphObject* node);

    // Picking on the lists of the last culling: the node whose box the ray through the screen point enters
    // nearest (or farthest), optionally among the descendants of a subtree.
    PxGraphObject* getObjectAt(int32_t x, int32_t y, PxGraphObject* subtree);
    const char* getObjectNameAt(int32_t x, int32_t y, PxGraphObject* subtree);
    PxGraphObject* findFirstIntersection(const PxVector3& origin, const PxVector3& direction, PxGraphObject* subtree);
    PxGraphObject* findLastIntersection(const PxVector3& origin, const PxVector3& direction, PxGraphObject* subtree);

    int32_t getOpaqueCount() const { return static_cast<int32_t>(m_opaque.size()); }
    int32_t getTransparentCount() const { return static_cast<int32_t>(m_transparent.size()); }
    int32_t getSkinnedCount() const { return static_cast<int32_t>(m_skinned.size()); }
    PxGraphObject* getOpaque(int32_t i) const { return m_opaque[size_t(i)]; }
    PxGraphObject* getTransparent(int32_t i) const { return m_transparent[size_t(i)]; }
    PxGraphObject* getSkinned(int32_t i) const { return m_skinned[size_t(i)]; }

    static int compareNodeRenderOrder(const void* a, const void* b);
    static int compareNodeProgram(const void* a, const void* b);
    static int compareNodeVertexBuffer(const void* a, const void* b);
    static int compareNodeIndexBuffer(const void* a, const void* b);
    static int compareNodeMaterialKey(const void* a, const void* b);
    static int compareNodeBackToFront(const void* a, const void* b);
    static int compareOpaque11(const void* a, const void* b);
    static int compareOpaque20(const void* a, const void* b);
    static int compareAlpha(const void* a, const void* b);
    static int compareSkinned(const void* a, const void* b);

private:
    // The GL buffer a skinned mesh's drawn vertices live in, or null (client memory, no geometry).
    static PxBufferObject* skinBuffer(PxGraphObject* node);
    PxCamera* renderCamera() const { return m_pCamera ? m_pCamera->getRenderCamera() : nullptr; }
    PxGraphObject* intersect(const PxVector3& origin, const PxVector3& direction, PxGraphObject* subtree, bool first);

    PxGraphObject* m_pRoot = nullptr;
    PxCameraController* m_pCamera = nullptr;
    SortFunction m_opaqueSort = nullptr;
    SortFunction m_alphaSort = nullptr;
    SortFunction m_skinnedSort = nullptr;
    std::vector<PxGraphObject*> m_opaque;
    std::vector<PxGraphObject*> m_transparent;
    std::vector<PxGraphObject*> m_skinned;
};

}  // namespace pellix
