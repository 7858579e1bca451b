#pragma once
// A node of the scene tree. It carries a local frame (position, forward and up vectors, scale) relative to its
// parent and derives its world frame from the parent's; it keeps a local and a world bounding sphere and
// axis-aligned box, optional lighting settings merged down the tree, a base material and a stack of modifier
// materials, a name, a render order and the ids of the model-file object it was built from.
//
// Setters never compute world values: they set dirty bits (on the node, its subtree or its ancestors), and one
// recursive update per frame works them off, every transform final before the children compute theirs and
// every child's world volumes final before its parent merges them. A parent owns its children; unlinking a
// node never deletes it. Nodes are drawn one at a time through render, which applies the materials pass by
// pass around the kind's renderPass. Main thread only: the rendering list is process-wide.

#include <cstdint>
#include <vector>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxVector.h"
#include "engine/world/PxBounds.h"
#include "engine/world/PxMaterial.h"

namespace pellix {

class PxBaseObject;
class PxLightingState;
class PxShaderProgram;

class PxGraphObject {
public:
    enum ObjectType : uint32_t {
        OBJECT_TYPE_CAMERA = 2,
        OBJECT_TYPE_LIGHT = 3,
        OBJECT_TYPE_MESH = 4,
        OBJECT_TYPE_NODE = 6,
    };
    enum Flags : uint32_t {
        FLAG_RENDERABLE = 0x1,
        FLAG_ENABLED = 0x2,
        FLAG_TRANSPARENT = 0x4,
        // The kind's update passes have work in every update, dirty bits or not (cameras following the screen,
        // skinned meshes). Without it, update skips the passes of a node with no bit of the mask set.
        FLAG_UPDATE_ALWAYS = 0x100,
    };
    // Meshes and cameras use further bits of the same word.
    enum DirtyBits : uint32_t {
        DIRTY_TRANSFORM = 0x1,
        DIRTY_BOUNDS = 0x2,
        DIRTY_LIGHTING = 0x10,
        DIRTY_MATERIALS = 0x40,
    };
    // Where setDirtyFlags spreads the bits besides the node itself.
    enum DirtyPropagation : uint32_t {
        PROPAGATE_NONE = 0,
        PROPAGATE_UP = 1,
        PROPAGATE_DOWN = 2,
        PROPAGATE_BOTH = 3,
    };
    static constexpr uint32_t UPDATE_ALL = 0xFFFFFFFFu;

    // One entry of the rendering list of the node being drawn.
    struct RendererMaterialInfo {
        RendererMaterialInfo(PxMaterial* m, PxMaterial::MergeMode mode) : material(m), mergeMode(mode) {}
        PxMaterial* material;
        PxMaterial::MergeMode mergeMode;
        uint32_t firstPass = 0;
        uint32_t lastPass = 0;
    };

    // A visitor of propagate: a non-zero answer walks on into the node's children.
    using Visitor = uint8_t (*)(PxGraphObject* node, int32_t a, int32_t b);

    // Every dirty bit set, the next GUID, the scene id given. With a model-file object the node takes its global
    // and local ids as its source ids, its name (when not empty) and its local translation, scale and rotation.
    explicit PxGraphObject(PxBaseObject* object = nullptr, uint32_t sceneId = 0);
    // Detaches the node and destroys its whole subtree.
    virtual ~PxGraphObject();
    PxGraphObject(const PxGraphObject&) = delete;
    PxGraphObject& operator=(const PxGraphObject&) = delete;

    // --- Virtual operations, in the order every kind keeps.
    // Deletes the node; a running particle effect goes back to its system instead.
    virtual void destroy();
    virtual void init() {}  // A plain node has nothing to set up.
    // Marks every bit but the bounds on the node and its subtree, and the bounds both ways; the child lists
    // are addChild's and removeChild's business.
    virtual void setParent(PxGraphObject* parent);
    virtual PxGraphObject* getRoot();
    // A child of another node is moved; a child of this one, null and the node itself are ignored.
    virtual void addChild(PxGraphObject* child);
    // False for a node that is not a child of this one.
    virtual bool removeChild(PxGraphObject* child);
    virtual void removeAllChildren();
    // The downward pass, the children, the upward pass, then the mask's bits cleared; a disabled node returns at
    // once and keeps its bits. The passes of a node with no bit of the mask set (and no lighting state) are
    // skipped unless the kind sets FLAG_UPDATE_ALWAYS.
    virtual void update(float seconds, uint32_t mask);
    virtual void updateDownwardPass(float seconds, uint32_t mask);
    virtual void updateUpwardPass(float seconds, uint32_t mask);
    virtual void computeBoundingSphere();
    virtual void setLocalBoundingSphere(const PxBoundingSphere& sphere);
    virtual void computeAABB();
    virtual void setLocalAABB(const PxAABB& box);
    virtual void updateWorldBoundingSphere();
    virtual void updateWorldAABB();
    virtual void render();
    virtual uint32_t getSize();
    virtual void preRender();
    virtual void postRender();
    virtual void preRenderPass(uint32_t pass);
    virtual void renderPass(uint32_t) {}  // A plain node draws nothing; meshes do.
    virtual void postRenderPass(uint32_t pass);

    // --- Tree.
    void detachFromParent();
    PxGraphObject* getParent() const { return m_pParent; }
    PxGraphObject* getFirstChild() const { return m_pFirstChild; }
    PxGraphObject* getNextSibling() const { return m_pNextSibling; }
    // True when an ancestor (not the node itself) has the other node's GUID.
    bool isChildOf(const PxGraphObject* node) const;
    void propagate(Visitor visitor, int32_t a, int32_t b);
    // The node itself when its name is the text, else the first match depth first; null for null arguments.
    static PxGraphObject* findByName(PxGraphObject* node, const char* name);
    // Deletes the direct children of the node that carry the scene id.
    static void removeAllObjectsOfSceneId(PxGraphObject* node, uint32_t sceneId);

    // --- Transform. Each setter marks the transform down the subtree and the bounds both ways.
    // Values equal to the current ones change nothing.
    void setLocalPosition(float x, float y, float z);
    void setLocalPosition(const PxVector3& v) { setLocalPosition(v.x, v.y, v.z); }
    void setLocalScale(float x, float y, float z);
    void setLocalScale(const PxVector3& v) { setLocalScale(v.x, v.y, v.z); }
    // Up is the matrix's column 1 and forward its column 2, taken as they are.
    void setLocalRotation(const PxMatrix44& rotation);
    void setLocalRotation(const PxVector4& quaternion);
    void setLocalRotation(const PxGraphObject* other);
    // The object's local translation, scale and rotation, in that order.
    void loadTransforms(const PxBaseObject& object);
    void getLocalRotation(PxMatrix44& out) const { out = PxMatrix44(m_vLocalUp, m_vLocalForward); }
    void getLocalRotation(PxVector4& out) const;
    void getWorldRotation(PxMatrix44& out) const { out = PxMatrix44(m_vWorldUp, m_vWorldForward); }
    // Looks along the direction (kept as given) with up as near the hint as the direction allows.
    void setLocalDirection(const PxVector3& direction, const PxVector3& upHint);
    void setLocalDirection(float x, float y, float z, const PxVector3& upHint) {
        setLocalDirection(PxVector3(x, y, z), upHint);
    }

    const PxVector3& getLocalPosition() const { return m_vLocalPosition; }
    const PxVector3& getLocalScale() const { return m_vLocalScale; }
    const PxVector3& getLocalForward() const { return m_vLocalForward; }
    const PxVector3& getLocalUp() const { return m_vLocalUp; }
    const PxMatrix44& getLocalMatrix() const { return m_mLocal; }
    const PxMatrix44& getWorldTransform() const { return m_mWorld; }
    const PxVector3& getWorldPosition() const { return m_vWorldPosition; }
    const PxVector3& getWorldScale() const { return m_vWorldScale; }
    void getWorldUpAt(PxVector3& up, PxVector3& at) const {
        up = m_vWorldUp;
        at = m_vWorldForward;
    }

    // --- Bounds.
    const PxBoundingSphere& getLocalBoundingSphere() const { return m_localSphere; }
    const PxBoundingSphere& getWorldBoundingSphere() const { return m_worldSphere; }
    const PxAABB& getLocalAABB() const { return m_localBox; }
    const PxAABB& getWorldAABB() const { return m_worldBox; }

    // --- Update state.
    uint32_t getDirtyFlags() const { return m_uiDirty; }
    void setDirtyFlags(uint32_t bits, uint32_t direction);
    void clearDirtyFlags(uint32_t bits) { m_uiDirty &= ~bits; }
    // A change marks the parent's bounds both ways: they count this node again, or no longer.
    void enable(uint8_t on);
    bool isEnabled() const { return (m_uiNodeFlags & FLAG_ENABLED) != 0; }
    bool isRenderable() const { return (m_uiNodeFlags & FLAG_RENDERABLE) != 0; }
    bool isTransparent() const { return (m_uiNodeFlags & FLAG_TRANSPARENT) != 0; }

    // --- Lighting.
    // The node's own settings; with create, a fresh own state and built state are made when there are none.
    PxLightingState* getLocalLightingState(uint8_t create);
    // The built state of the nearest node up from this one that has settings; null when none has.
    PxLightingState* getLightingState();
    void purgeLightingState();

    // --- Materials.
    void setBaseMaterial(PxMaterial* material);
    PxMaterial* getBaseMaterial() const { return m_pBaseMaterial; }
    void pushModifierMaterial(PxMaterial* material);
    void popModifierMaterial();
    void clearModifierMaterials();
    uint32_t getModifierMaterialCount() const { return static_cast<uint32_t>(m_modifierMaterials.size()); }
    PxMaterial* getModifierMaterial(uint32_t index) const {
        return index < m_modifierMaterials.size() ? m_modifierMaterials[index] : nullptr;
    }
    // Materials added to every node's rendering list after its own; nothing in the game adds any.
    static uint32_t getGlobalModifierMaterialCount() { return static_cast<uint32_t>(s_globalModifierMaterials.size()); }
    static void pushGlobalModifierMaterial(PxMaterial* material);
    static void clearGlobalModifierMaterials();
    // Transparency and the sort key of the material set.
    void updateMaterialCache();
    uint64_t getMaterialSortKey() const { return m_uiMaterialSortKey; }
    void pushMaterialsForRendering(uint8_t withBase);

    // --- Rendering.
    // The program the renderer had active when the node last finished drawing.
    PxShaderProgram* getProgram() const { return m_pProgram; }
    int16_t getRenderOrder() const { return m_sRenderOrder; }
    void setRenderOrder(int16_t order, uint8_t recursive);
    // "_SORTnn" in the name gives the node and its subtree order nn (at most two digits, 0 without any).
    void setRenderOrderFromName();
    void setObjectEyeDistanceSq(float d) { m_fEyeDistanceSq = d; }
    float getObjectEyeDistanceSq() const { return m_fEyeDistanceSq; }

    // --- Names and ids.
    void setName(const char* name);
    const char* getName() const { return m_pName; }
    uint32_t getObjectType() const { return m_uiObjectType; }
    uint32_t getGUID() const { return m_uiGUID; }
    uint32_t getSceneId() const { return m_uiSceneId; }
    uint32_t getSrcGUID() const { return m_uiSrcGUID; }
    uint32_t getSrcLUID() const { return m_uiSrcLUID; }
    static uint32_t getNextSceneId() { return s_nextSceneId++; }
    // Copies this node's frame, bounds and flags into the target, which becomes a sibling of this node (or a
    // root), and copies the children as plain nodes below it.
    void clone(PxGraphObject* target);

protected:
    uint32_t m_uiObjectType = OBJECT_TYPE_NODE;
    uint32_t m_uiNodeFlags = FLAG_ENABLED;
    uint32_t m_uiSrcLUID = 0;
    uint32_t m_uiSrcGUID = 0;

private:
    void transformMarking();
    void _recursiveClone(PxGraphObject* target);

    // What the per-frame walk reads of every node sits together at the front, beside the kind and the flags.
    uint32_t m_uiDirty = 0xFFFFFFFFu;
    PxGraphObject* m_pParent = nullptr;
    PxGraphObject* m_pFirstChild = nullptr;
    PxGraphObject* m_pNextSibling = nullptr;
    PxLightingState* m_pLocalLightingState = nullptr;
    PxLightingState* m_pBuiltLightingState = nullptr;
    PxGraphObject* m_pPrevSibling = nullptr;
    PxGraphObject* m_pLastChild = nullptr;
    PxMatrix44 m_mLocal = PxMatrix44::IDENTITY;
    PxVector3 m_vLocalPosition{0, 0, 0};
    PxVector3 m_vLocalForward{0, 0, 1};
    PxVector3 m_vLocalUp{0, 1, 0};
    PxVector3 m_vLocalScale{1, 1, 1};
    PxMatrix44 m_mWorld = PxMatrix44::IDENTITY;
    PxVector3 m_vWorldPosition{0, 0, 0};
    PxVector3 m_vWorldForward{0, 0, 1};
    PxVector3 m_vWorldUp{0, 1, 0};
    PxVector3 m_vWorldScale{1, 1, 1};
    PxBoundingSphere m_localSphere;
    PxBoundingSphere m_worldSphere;
    PxAABB m_localBox;
    PxAABB m_worldBox;
    uint32_t m_uiGUID;
    PxSmartPointer<PxMaterial> m_pBaseMaterial;
    std::vector<PxMaterial*> m_modifierMaterials;
    uint64_t m_uiMaterialSortKey = 0;
    int16_t m_sRenderOrder = 0;
    float m_fEyeDistanceSq = 0;
    PxShaderProgram* m_pProgram = nullptr;
    uint32_t m_uiSceneId;
    char* m_pName = nullptr;

    static uint32_t sm_uiNextGUID;
    static uint32_t s_nextSceneId;
    static std::vector<RendererMaterialInfo> s_renderingMaterials;
    static uint32_t s_materialStart;
    static uint32_t s_passCount;
    static std::vector<PxMaterial*> s_globalModifierMaterials;
};

}  // namespace pellix
