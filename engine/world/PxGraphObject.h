#pragma once
// A node of the scene tree: a local frame (position, forward and up vectors, scale) relative to its parent, the
// world frame derived from the parent's, an axis-aligned box in local and world coordinates, and the links of a
// tree of children in insertion order. Changes are recorded as dirty bits and worked off by one recursive update.
//
// So far the node offers what running particle effects and the scene graph's culling need; materials, lighting
// merges, bounding spheres and model-file ids come with the meshes.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"

namespace pellix {

class PxBaseObject;

// An axis-aligned box by its two corners.
struct PxAABB {
    PxVector3 min{0, 0, 0};
    PxVector3 max{0, 0, 0};
    // The box around the eight corners of this box moved by the matrix.
    void transform(const PxMatrix44& m, PxAABB& out) const;
};

class PxGraphObject {
public:
    enum ObjectType : uint32_t {
        OBJECT_TYPE_CAMERA = 2,
        OBJECT_TYPE_LIGHT = 3,
        OBJECT_TYPE_MESH = 4,
        OBJECT_TYPE_NODE = 6
    };
    enum Flags : uint32_t { FLAG_RENDERABLE = 0x1, FLAG_ENABLED = 0x2, FLAG_TRANSPARENT = 0x4 };
    enum DirtyBits : uint32_t {
        DIRTY_TRANSFORM = 0x1,
        DIRTY_BOUNDS = 0x2,
        DIRTY_LIGHTING = 0x10,
        DIRTY_MATERIALS = 0x40
    };
    // Where a dirty mark spreads: the node alone, its subtree, its ancestors, or both ways.
    enum DirtyPropagation : uint32_t { PROPAGATE_NONE = 0, PROPAGATE_DOWN = 1, PROPAGATE_UP = 2, PROPAGATE_BOTH = 3 };
    // The mask bit of transform updates.
    static constexpr uint32_t UPDATE_TRANSFORM = 0x1;
    static constexpr uint32_t UPDATE_ALL = 0xFFFFFFFFu;

    explicit PxGraphObject(PxBaseObject* source = nullptr, uint32_t sceneId = 0);
    // Detaches the node and destroys its whole subtree: a node owns its children.
    virtual ~PxGraphObject();
    PxGraphObject(const PxGraphObject&) = delete;
    PxGraphObject& operator=(const PxGraphObject&) = delete;

    // Virtual operations in the order every kind of node keeps.
    virtual void destroy();
    virtual void init() {}
    virtual void setParent(PxGraphObject* parent);
    virtual PxGraphObject* getRoot();
    virtual void addChild(PxGraphObject* child);
    virtual bool removeChild(PxGraphObject* child);
    virtual void removeAllChildren();
    virtual void update(float seconds, uint32_t mask);
    virtual void updateDownwardPass(float seconds, uint32_t mask);
    virtual void updateUpwardPass(float seconds, uint32_t mask);
    virtual void computeBoundingSphere() {}
    virtual void setLocalBoundingSphere() {}
    virtual void computeAABB();
    virtual void setLocalAABB(const PxAABB& box);
    virtual void updateWorldBoundingSphere() {}
    virtual void updateWorldAABB();
    virtual void render() {}
    virtual uint32_t getSize() { return sizeof(PxGraphObject); }
    virtual void preRender() {}
    virtual void postRender() {}
    virtual void preRenderPass(uint32_t) {}
    virtual void renderPass(uint32_t) {}
    virtual void postRenderPass(uint32_t) {}

    void detachFromParent();
    PxGraphObject* getParent() const { return m_pParent; }
    PxGraphObject* getFirstChild() const { return m_pFirstChild; }
    PxGraphObject* getNextSibling() const { return m_pNextSibling; }
    bool isChildOf(const PxGraphObject* node) const;

    // Enabling or disabling marks the parent's bounds; nothing changes when the node already is so.
    void enable(unsigned char on);
    bool isEnabled() const { return (m_uiFlags & FLAG_ENABLED) != 0; }
    bool isRenderable() const { return (m_uiFlags & FLAG_RENDERABLE) != 0; }
    uint32_t getObjectType() const { return m_uiObjectType; }
    uint32_t getGUID() const { return m_uiGUID; }
    uint32_t getSceneId() const { return m_uiSceneId; }

    // The mask of update kinds this node takes part in (bit 0: transform updates).
    uint32_t getUpdateMask() const { return m_uiUpdateMask; }
    void setUpdateMask(uint32_t mask) { m_uiUpdateMask = mask; }
    uint32_t getDirtyFlags() const { return m_uiDirty; }
    void setDirtyFlags(uint32_t bits, uint32_t propagation);

    void setLocalPosition(float x, float y, float z);
    void setLocalPosition(const PxVector3& v) { setLocalPosition(v.x, v.y, v.z); }
    void setLocalScale(float x, float y, float z);
    void setLocalScale(const PxVector3& v) { setLocalScale(v.x, v.y, v.z); }
    // Up is the matrix's column 1 and forward its column 2, taken as they are.
    void setLocalRotation(const PxMatrix44& rotation);
    // Turns the node to look along the direction, with up as near the hint as the direction allows.
    void setLocalDirection(const PxVector3& direction, const PxVector3& upHint);

    const PxVector3& getLocalPosition() const { return m_vLocalPosition; }
    const PxVector3& getLocalScale() const { return m_vLocalScale; }
    void getLocalRotation(PxMatrix44& out) const { out = PxMatrix44(m_vLocalUp, m_vLocalForward); }
    const PxMatrix44& getLocalMatrix() const { return m_mLocal; }
    void getWorldRotation(PxMatrix44& out) const { out = PxMatrix44(m_vWorldUp, m_vWorldForward); }
    const PxMatrix44& getWorldTransform() const { return m_mWorld; }
    const PxVector3& getWorldPosition() const { return m_vWorldPosition; }
    const PxVector3& getWorldScale() const { return m_vWorldScale; }
    const PxAABB& getLocalAABB() const { return m_localBox; }
    const PxAABB& getWorldAABB() const { return m_worldBox; }

protected:
    uint32_t m_uiObjectType = OBJECT_TYPE_NODE;
    uint32_t m_uiFlags = FLAG_ENABLED;

private:
    void markDown(uint32_t bits);
    void markUp(uint32_t bits);
    void transformChanged();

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
    PxAABB m_localBox;
    PxAABB m_worldBox;
    PxGraphObject* m_pParent = nullptr;
    PxGraphObject* m_pNextSibling = nullptr;
    PxGraphObject* m_pPrevSibling = nullptr;
    PxGraphObject* m_pFirstChild = nullptr;
    PxGraphObject* m_pLastChild = nullptr;
    uint32_t m_uiDirty = 0xFFFFFFFFu;
    uint32_t m_uiUpdateMask = UPDATE_ALL;
    uint32_t m_uiGUID = 0;
    uint32_t m_uiSceneId = 0;

    static uint32_t sm_uiNextGUID;
};

}  // namespace pellix
