/*
 * Implements the scene tree node: sibling links, transforms, bounds, lighting, materials and the
 * pass loop for drawing. Transform setters store local values and mark dirty bits; update later
 * does the work, going down to compute transforms, lighting and transparency, and merging the
 * children's bounds on the way back up. Marks for inherited values spread down the subtree, while
 * bounds marks also climb to the root because each ancestor's volume encloses its descendants.
 * render collects materials in static lists shared by all nodes, so one node must reach postRender
 * before another starts.
 */
#include "engine/world/PxGraphObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/render/PxRenderer.h"
#include "engine/world/PxBaseObject.h"
#include "engine/world/PxLightingState.h"

namespace pellix {

// Each constructed node, clones included, takes the next number; isChildOf compares nodes by it.
uint32_t PxGraphObject::sm_uiNextGUID = 256;
uint32_t PxGraphObject::s_nextSceneId = 1;
// Scratch list for the node being drawn, filled by preRender and emptied by postRender. Its order
// is base material, the node's modifiers, then the global ones.
std::vector<PxGraphObject::RendererMaterialInfo> PxGraphObject::s_renderingMaterials;
// Index of the first list entry that still counts; entries before it were replaced by a later
// material.
uint32_t PxGraphObject::s_materialStart = 0;
uint32_t PxGraphObject::s_passCount = 0;
std::vector<PxMaterial*> PxGraphObject::s_globalModifierMaterials;

PxGraphObject::PxGraphObject(PxBaseObject* object, uint32_t sceneId) : m_uiGUID(sm_uiNextGUID++), m_uiSceneId(sceneId) {
    m_localBox.setCorners(PxVector3(0, 0, 0), PxVector3(0, 0, 0));
    m_worldBox = m_localBox;
    // A node without a source object keeps its default fields; _recursiveClone creates its copies
    // this way and then fills them.
    if (!object) return;
    m_uiSrcGUID = object->getGuid();
    m_uiSrcLUID = object->getLuid();
    if (object->getName() && object->getName()[0]) setName(object->getName());
    loadTransforms(*object);
}

void PxGraphObject::loadTransforms(const PxBaseObject& object) {
    setLocalPosition(object.getLocalTranslation());
    setLocalScale(object.getLocalScale());
    setLocalRotation(object.getLocalRotation());
}

PxGraphObject::~PxGraphObject() {
    // Comes first so that the parent's list never leads to a node half torn down.
    detachFromParent();
    delete[] m_pName;
    m_pName = nullptr;
    for (PxGraphObject* child = m_pFirstChild; child;) {
        // Read before destroy, because the child unlinks itself from this node and is then freed.
        PxGraphObject* next = child->m_pNextSibling;
        child->destroy();
        child = next;
    }
    clearModifierMaterials();
    purgeLightingState();
}

void PxGraphObject::destroy() {
    // Nodes must therefore come from new, and the caller's pointer is dead afterwards.
    delete this;
}

uint32_t PxGraphObject::getSize() {
    return sizeof(PxGraphObject);
}

// --- Dirty bits.

void PxGraphObject::setDirtyFlags(uint32_t bits, uint32_t direction) {
    // Children are called with the downward direction only, or each would climb back up again. The
    // upward loop marks the ancestors themselves and not their other children.
    m_uiDirty |= bits;
    if (direction & PROPAGATE_DOWN)
        for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) c->setDirtyFlags(bits, PROPAGATE_DOWN);
    if (direction & PROPAGATE_UP)
        for (PxGraphObject* p = m_pParent; p; p = p->m_pParent) p->m_uiDirty |= bits;
}

void PxGraphObject::transformMarking() {
    // Moving a node changes the world transform of everything below it, hence down. The bounds of
    // those nodes move too, and the ancestors enclose them, hence both ways.
    setDirtyFlags(DIRTY_TRANSFORM, PROPAGATE_DOWN);
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxGraphObject::enable(uint8_t on) {
    if ((on != 0) == isEnabled()) return;
    if (on)
        m_uiNodeFlags |= FLAG_ENABLED;
    else
        m_uiNodeFlags &= ~static_cast<uint32_t>(FLAG_ENABLED);
    // The node's own volume has not changed, but the parent's has, because the bounds merges leave
    // out disabled children.
    if (m_pParent) m_pParent->setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

// --- Tree.

void PxGraphObject::setParent(PxGraphObject* parent) {
    if (parent == m_pParent) return;
    // Sets the pointer and the marks only. The sibling lists belong to addChild and removeChild,
    // so calling this alone would leave them out of step with the parent.
    m_pParent = parent;
    // The complement marks everything but bounds, since transform, lighting and materials may all
    // depend on the new parent.
    setDirtyFlags(~static_cast<uint32_t>(DIRTY_BOUNDS), PROPAGATE_DOWN);
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

PxGraphObject* PxGraphObject::getRoot() {
    PxGraphObject* node = this;
    while (node->m_pParent) node = node->m_pParent;
    return node;
}

void PxGraphObject::addChild(PxGraphObject* child) {
    // A node already under this parent keeps its place and is not moved to the end. The child must
    // not be an ancestor of this node; callers test that with isChildOf, as
    // PxG3DUtil::buildFromScene does.
    if (!child || child == this || child->m_pParent == this) return;
    // Must run before the sibling pointers are overwritten, because the old parent uses them to
    // close its list.
    child->detachFromParent();
    child->m_pPrevSibling = m_pLastChild;
    child->m_pNextSibling = nullptr;
    if (m_pLastChild)
        m_pLastChild->m_pNextSibling = child;
    else
        m_pFirstChild = child;
    m_pLastChild = child;
    child->setParent(this);
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

bool PxGraphObject::removeChild(PxGraphObject* child) {
    if (!child || child->m_pParent != this) return false;
    // A missing neighbour means the child stood at that end, so the parent's first or last pointer
    // moves instead.
    if (child->m_pPrevSibling)
        child->m_pPrevSibling->m_pNextSibling = child->m_pNextSibling;
    else
        m_pFirstChild = child->m_pNextSibling;
    if (child->m_pNextSibling)
        child->m_pNextSibling->m_pPrevSibling = child->m_pPrevSibling;
    else
        m_pLastChild = child->m_pPrevSibling;
    child->m_pPrevSibling = child->m_pNextSibling = nullptr;
    child->setParent(nullptr);
    // The child's own upward marking no longer reaches this node, as its parent pointer is already
    // null, so the loss is marked from here.
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
    return true;
}

// The children are released, not destroyed: each becomes a root with its subtree intact, and
// someone else has to keep hold of it.
void PxGraphObject::removeAllChildren() {
    for (PxGraphObject* child = m_pFirstChild; child;) {
        PxGraphObject* next = child->m_pNextSibling;
        child->m_pPrevSibling = child->m_pNextSibling = nullptr;
        child->setParent(nullptr);
        child = next;
    }
    m_pFirstChild = m_pLastChild = nullptr;
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxGraphObject::detachFromParent() {
    if (!m_pParent) return;
    m_pParent->removeChild(this);
    setDirtyFlags(~static_cast<uint32_t>(DIRTY_BOUNDS), PROPAGATE_DOWN);
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

bool PxGraphObject::isChildOf(const PxGraphObject* node) const {
    if (!node) return false;
    // Finds an ancestor at any depth. A node does not count as its own child.
    for (const PxGraphObject* p = m_pParent; p; p = p->m_pParent)
        if (p->m_uiGUID == node->m_uiGUID) return true;
    return false;
}

void PxGraphObject::propagate(Visitor visitor, int32_t a, int32_t b) {
    // Parents are visited before children. A visitor that answers false cuts off this node's
    // subtree while the siblings still get their turn; one that answers true must leave the node
    // alive, as its child list is read next.
    if (!visitor || !visitor(this, a, b)) return;
    for (PxGraphObject* child = m_pFirstChild; child;) {
        // Read first: the visitor may unlink the child it is given.
        PxGraphObject* next = child->m_pNextSibling;
        child->propagate(visitor, a, b);
        child = next;
    }
}

PxGraphObject* PxGraphObject::findByName(PxGraphObject* node, const char* name) {
    if (!node || !name) return nullptr;
    // Exact, case-sensitive comparison. With duplicate names the first in depth-first order is
    // returned, starting with the node itself.
    if (node->m_pName && std::strcmp(node->m_pName, name) == 0) return node;
    for (PxGraphObject* c = node->m_pFirstChild; c; c = c->m_pNextSibling)
        if (PxGraphObject* found = findByName(c, name)) return found;
    return nullptr;
}

void PxGraphObject::removeAllObjectsOfSceneId(PxGraphObject* node, uint32_t sceneId) {
    if (!node) return;
    for (PxGraphObject* child = node->m_pFirstChild; child;) {
        PxGraphObject* next = child->m_pNextSibling;
        // Looks at direct children only. A match takes its whole subtree along, whatever scene ids
        // are in it, and a match below a child of another scene stays.
        if (child->m_uiSceneId == sceneId) child->destroy();
        child = next;
    }
}

// --- Transform.

void PxGraphObject::setLocalPosition(float x, float y, float z) {
    // The exact comparison spares a walk over the whole subtree when a position is set again
    // unchanged.
    if (x == m_vLocalPosition.x && y == m_vLocalPosition.y && z == m_vLocalPosition.z) return;
    m_vLocalPosition.set(x, y, z);
    transformMarking();
}

void PxGraphObject::setLocalScale(float x, float y, float z) {
    m_vLocalScale.set(x, y, z);
    transformMarking();
}

void PxGraphObject::setLocalRotation(const PxMatrix44& rotation) {
    // Only up and forward are kept. Column 0 is rebuilt as up x forward in updateDownwardPass, so
    // a mirrored side axis in the matrix would be lost.
    rotation.getColumn(1, m_vLocalUp);
    rotation.getColumn(2, m_vLocalForward);
    transformMarking();
}

void PxGraphObject::setLocalRotation(const PxVector4& quaternion) {
    PxMatrix44 m = PxMatrix44::IDENTITY;
    m.setRotateQuat(quaternion);
    setLocalRotation(m);
}

void PxGraphObject::setLocalRotation(const PxGraphObject* other) {
    if (!other) return;
    m_vLocalForward = other->m_vLocalForward;
    m_vLocalUp = other->m_vLocalUp;
    transformMarking();
}

void PxGraphObject::getLocalRotation(PxVector4& out) const {
    PxMatrix44(m_vLocalUp, m_vLocalForward).toQuaternion(out);
}

void PxGraphObject::setLocalDirection(const PxVector3& direction, const PxVector3& upHint) {
    PxVector3 side;
    // Hint (0, 1, 0) and direction (0, 0, 1) give side (1, 0, 0), and direction x side then gives
    // up (0, 1, 0).
    side.crossProduct(upHint, direction);
    // A direction along the hint leaves no side to build on: the current up decides it instead, so a camera
    // looking straight down keeps a usable frame rather than a matrix of not-a-numbers.
    if (side.lengthSquared() == 0) side.crossProduct(m_vLocalUp, direction);
    // Z and X cannot both be parallel to the same non-zero direction, so one of these two attempts
    // yields a side. Only a zero direction leaves none.
    if (side.lengthSquared() == 0) side.crossProduct(PxVector3::UNIT_Z, direction);
    if (side.lengthSquared() == 0) side.crossProduct(PxVector3::UNIT_X, direction);
    side.normalize();
    PxVector3 up;
    up.crossProduct(direction, side);
    up.normalize();
    m_vLocalUp = up;
    // Stored as given, without normalizing. A direction that is not of unit length would stretch
    // the local matrix.
    m_vLocalForward = direction;
    transformMarking();
}

// --- Update.

void PxGraphObject::update(float seconds, uint32_t mask) {
    // Leaves the whole subtree untouched and its dirty bits set, so it catches up in the first
    // update after being enabled.
    if (!isEnabled()) return;
    // The walk is bound by fetching nodes: the first line of the next node (where the walk's fields are) is
    // fetched while this node's pass or the previous child's subtree runs.
    if (m_pFirstChild) __builtin_prefetch(m_pFirstChild);
    // A node with nothing due skips its passes, which would find nothing to do; kinds with work of their own in
    // every update say so (FLAG_UPDATE_ALWAYS), and a lighting state may have to merge with a changed parent.
    const uint32_t always = (m_uiNodeFlags & FLAG_UPDATE_ALWAYS) | (m_pLocalLightingState ? 1u : 0u);
    // Runs before the children because they multiply by this node's world matrix. The upward pass
    // runs after them because it merges their finished bounds.
    if ((m_uiDirty & mask) || always) updateDownwardPass(seconds, mask);
    for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) {
        if (c->m_pNextSibling) __builtin_prefetch(c->m_pNextSibling);
        c->update(seconds, mask);
    }
    // Read again: the children's updates may have marked this node's bounds.
    if ((m_uiDirty & mask) || always) updateUpwardPass(seconds, mask);
    // Work outside the mask stays marked for an update that asks for it.
    clearDirtyFlags(mask);
}

void PxGraphObject::updateDownwardPass(float, uint32_t mask) {
    const uint32_t due = mask & m_uiDirty;
    if (due & DIRTY_TRANSFORM) {
        // The rotation of up and forward (column 0 up x forward), each column scaled, the position in column 3;
        // written in place, element by element.
        PxVector3 side;
        side.crossProduct(m_vLocalUp, m_vLocalForward);
        float* m = m_mLocal.m;
        const PxVector3& s = m_vLocalScale;
        // Scale (2, 1, 1), up along y, forward along z and position (5, 0, 0) give m[0] = 2 and
        // m[12] = 5, so the local point (1, 0, 0) lands at x = 7.
        m[0] = side.x * s.x, m[1] = side.y * s.x, m[2] = side.z * s.x, m[3] = 0;
        m[4] = m_vLocalUp.x * s.y, m[5] = m_vLocalUp.y * s.y, m[6] = m_vLocalUp.z * s.y, m[7] = 0;
        m[8] = m_vLocalForward.x * s.z, m[9] = m_vLocalForward.y * s.z, m[10] = m_vLocalForward.z * s.z, m[11] = 0;
        m[12] = m_vLocalPosition.x, m[13] = m_vLocalPosition.y, m[14] = m_vLocalPosition.z, m[15] = 1;
        if (m_pParent) {
            m_vWorldScale = m_pParent->m_vWorldScale;
            m_vWorldScale.scale(m_vLocalScale);
            // The parent's matrix stands on the left, so a point goes through the local transform
            // first.
            m_mWorld.setMultiply(m_pParent->m_mWorld, m_mLocal);
            // The world columns carry the accumulated scale, so the axes are brought back to unit
            // length.
            m_mWorld.getColumn(1, m_vWorldUp);
            m_vWorldUp.normalize();
            m_mWorld.getColumn(2, m_vWorldForward);
            m_vWorldForward.normalize();
            m_mWorld.getColumn(3, m_vWorldPosition);
        } else {
            m_mWorld = m_mLocal;
            m_vWorldPosition = m_vLocalPosition;
            m_vWorldUp = m_vLocalUp;
            m_vWorldForward = m_vLocalForward;
            m_vWorldScale = m_vLocalScale;
        }
    }
    if (m_pLocalLightingState) {
        // This is the nearest ancestor that has a state, not necessarily the direct parent.
        PxLightingState* parentState = m_pParent ? m_pParent->getLightingState() : nullptr;
        if ((due & DIRTY_LIGHTING) || m_pLocalLightingState->isDirty() || (parentState && parentState->isDirty()))
            m_pBuiltLightingState->buildLightingState(*m_pLocalLightingState, parentState);
    }
    if (due & DIRTY_MATERIALS) updateMaterialCache();
}

void PxGraphObject::updateUpwardPass(float, uint32_t mask) {
    // The bounds are moved by the world matrix, so the downward pass has to have brought it up to
    // date.
    if (mask & m_uiDirty & DIRTY_BOUNDS) {
        updateWorldBoundingSphere();
        updateWorldAABB();
    }
    if (m_pLocalLightingState) {
        // The children have merged with the rebuilt state by now.
        m_pLocalLightingState->clearDirty();
        m_pBuiltLightingState->clearDirty();
    }
}

// --- Bounds.

void PxGraphObject::computeBoundingSphere() {
    // A plain node has no geometry, so its own volume is a mere point at its origin.
    m_localSphere.set(PxVector3(0, 0, 0), 0);
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxGraphObject::setLocalBoundingSphere(const PxBoundingSphere& sphere) {
    // Sets no mark: the world sphere follows at the next update that finds DIRTY_BOUNDS set.
    // setLocalAABB behaves the same way for the box.
    m_localSphere.copy(&sphere);
}

void PxGraphObject::computeAABB() {
    m_localBox.setCorners(PxVector3(0, 0, 0), PxVector3(0, 0, 0));
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxGraphObject::setLocalAABB(const PxAABB& box) {
    m_localBox.copy(&box);
}

void PxGraphObject::updateWorldBoundingSphere() {
    // The children's spheres are already in world space and final, so this node's own is
    // transformed first and merged with them there.
    PxBoundingSphere sphere = m_localSphere;
    sphere.transform(m_mWorld);
    for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling)
        if (c->isEnabled()) PxBoundingSphere::computeBoundingVolume(sphere, c->m_worldSphere, sphere);
    m_worldSphere = sphere;
}

void PxGraphObject::updateWorldAABB() {
    PxAABB box;
    box.copy(&m_localBox);
    box.transform(m_mWorld);
    // An empty node at (10, 0, 0) with a child box from (1, 1, 1) to (2, 2, 2) ends up with (1, 0,
    // 0) to (10, 2, 2): its own position counts even without geometry.
    PxVector3 lo = box.getMin(), hi = box.getMax();
    for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) {
        if (!c->isEnabled()) continue;
        const PxVector3& cl = c->m_worldBox.getMin();
        const PxVector3& ch = c->m_worldBox.getMax();
        lo.set(std::min(lo.x, cl.x), std::min(lo.y, cl.y), std::min(lo.z, cl.z));
        hi.set(std::max(hi.x, ch.x), std::max(hi.y, ch.y), std::max(hi.z, ch.z));
    }
    m_worldBox.setCorners(lo, hi);
}

// --- Lighting.

PxLightingState* PxGraphObject::getLocalLightingState(uint8_t create) {
    if (create && !m_pLocalLightingState) {
        // The two are created and purged as a pair, and the update passes use the built one after
        // testing only the local one. The local state holds what is set on this node, the built
        // one its merge with the parent's.
        m_pLocalLightingState = new PxLightingState();
        m_pBuiltLightingState = new PxLightingState();
    }
    return m_pLocalLightingState;
}

PxLightingState* PxGraphObject::getLightingState() {
    // The search starts at the node itself, so its own merged state comes before any inherited
    // one.
    for (PxGraphObject* node = this; node; node = node->m_pParent)
        if (node->m_pBuiltLightingState) return node->m_pBuiltLightingState;
    return nullptr;
}

void PxGraphObject::purgeLightingState() {
    if (!m_pLocalLightingState) return;
    delete m_pLocalLightingState;
    delete m_pBuiltLightingState;
    m_pLocalLightingState = m_pBuiltLightingState = nullptr;
    // Descendants may have merged with the deleted state and must merge again with the next one
    // further up.
    setDirtyFlags(DIRTY_LIGHTING, PROPAGATE_DOWN);
}

// --- Materials.

void PxGraphObject::setBaseMaterial(PxMaterial* material) {
    // No reference is taken for the base material, unlike the modifiers, so its owner must keep it
    // alive while nodes use it.
    if (m_pBaseMaterial == material) return;
    m_pBaseMaterial = material;
    setDirtyFlags(DIRTY_MATERIALS, PROPAGATE_DOWN);
}

void PxGraphObject::pushModifierMaterial(PxMaterial* material) {
    if (!material) return;
    material->addRef();
    m_modifierMaterials.push_back(material);
    setDirtyFlags(DIRTY_MATERIALS, PROPAGATE_DOWN);
}

void PxGraphObject::popModifierMaterial() {
    if (m_modifierMaterials.empty()) return;
    PxMaterial* top = m_modifierMaterials.back();
    // Taken off the list before the release, which may free it.
    m_modifierMaterials.pop_back();
    top->release();
    setDirtyFlags(DIRTY_MATERIALS, PROPAGATE_DOWN);
}

void PxGraphObject::clearModifierMaterials() {
    if (m_modifierMaterials.empty()) return;
    for (PxMaterial* m : m_modifierMaterials) m->release();
    m_modifierMaterials.clear();
    setDirtyFlags(DIRTY_MATERIALS, PROPAGATE_DOWN);
}

void PxGraphObject::pushGlobalModifierMaterial(PxMaterial* material) {
    if (!material) return;
    material->addRef();
    // No node is marked: the cached transparency and sort key ignore global modifiers, which are
    // read afresh at each render.
    s_globalModifierMaterials.push_back(material);
}

void PxGraphObject::clearGlobalModifierMaterials() {
    for (PxMaterial* m : s_globalModifierMaterials) m->release();
    s_globalModifierMaterials.clear();
}

void PxGraphObject::updateMaterialCache() {
    bool transparent = false;
    uint64_t key = 0;
    if (PxMaterial* base = m_pBaseMaterial) {
        transparent = base->isTransparent();
        // The low 32 bits of the base material's address fill the upper half of the key, so
        // sorting by it brings nodes with the same base together.
        key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(base)) << 32;
    }
    for (size_t i = 0; i < m_modifierMaterials.size(); ++i) {
        const PxMaterial* m = m_modifierMaterials[i];
        // A replacing material discards the verdict so far: a transparent base under an opaque
        // replacement counts as opaque. In other modes one transparent material is enough.
        if (m->getMergeMode() == PxMaterial::MERGE_REPLACE)
            transparent = m->isTransparent();
        else
            transparent = transparent || m->isTransparent();
        // The shift makes the order of modifiers count. Addresses 0x40 then 0x100 contribute 0x40
        // ^ 0x80 = 0xc0, and in the other order 0x100 ^ 0x20 = 0x120. Different sets can still
        // share a key, so it serves for grouping and not as an identity.
        key ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(m)) >> i;
    }
    if (transparent)
        m_uiNodeFlags |= FLAG_TRANSPARENT;
    else
        m_uiNodeFlags &= ~static_cast<uint32_t>(FLAG_TRANSPARENT);
    m_uiMaterialSortKey = key;
}

void PxGraphObject::pushMaterialsForRendering(uint8_t withBase) {
    // The order gives later entries the upper hand: a replacing global modifier drops the node's
    // own materials.
    if (withBase && m_pBaseMaterial)
        s_renderingMaterials.emplace_back(m_pBaseMaterial, m_pBaseMaterial->getMergeMode());
    for (PxMaterial* m : m_modifierMaterials) s_renderingMaterials.emplace_back(m, m->getMergeMode());
    for (PxMaterial* m : s_globalModifierMaterials) s_renderingMaterials.emplace_back(m, m->getMergeMode());
}

// --- Rendering.

void PxGraphObject::render() {
    preRender();
    // The count comes from preRender. With no passes nothing is drawn, but postRender must still
    // run to empty the shared list.
    for (uint32_t pass = 0; pass < s_passCount; ++pass) {
        preRenderPass(pass);
        renderPass(pass);
        postRenderPass(pass);
    }
    postRender();
}

void PxGraphObject::preRender() {
    pushMaterialsForRendering(1);
    const uint32_t n = static_cast<uint32_t>(s_renderingMaterials.size());
    s_materialStart = 0;
    // Searches from the end for the last replacing entry. Index 0 needs no test, because the start
    // is 0 already, and an empty list ends the loop at once.
    for (uint32_t i = n; i-- > 1;)
        if (s_renderingMaterials[i].mergeMode == PxMaterial::MERGE_REPLACE) {
            s_materialStart = i;
            break;
        }
    s_passCount = 0;
    // Say a material of two passes comes first, then one applied to passes, then one of a single
    // pass: their ranges are 0 to 1, 0 to 1 and 2 to 2, and s_passCount ends at 3. An applied
    // material covers the passes numbered so far, so its place in the list matters.
    for (uint32_t i = s_materialStart; i < n; ++i) {
        RendererMaterialInfo& info = s_renderingMaterials[i];
        if (info.mergeMode == PxMaterial::MERGE_APPLY_TO_PASSES) {
            // Unsigned: met while no pass is numbered yet, the range covers every pass.
            info.firstPass = 0;
            info.lastPass = s_passCount - 1;
        } else {
            info.firstPass = s_passCount;
            s_passCount += info.material->getPassCount();
            info.lastPass = s_passCount - 1;
        }
    }
}

void PxGraphObject::preRenderPass(uint32_t pass) {
    const size_t n = s_renderingMaterials.size();
    for (size_t i = s_materialStart; i < n; ++i) {
        const RendererMaterialInfo& info = s_renderingMaterials[i];
        const uint32_t count = info.material->getPassCount();
        // A material without passes takes part in no pass.
        if (count && info.firstPass <= pass && pass <= info.lastPass) info.material->preRender(pass % count);
    }
}

void PxGraphObject::postRenderPass(uint32_t pass) {
    // Runs backwards so that the material applied last is undone first. The comparison precedes
    // the decrement, so size 3 and start 1 visit entries 2 and 1.
    for (size_t i = s_renderingMaterials.size(); i-- > s_materialStart;) {
        const RendererMaterialInfo& info = s_renderingMaterials[i];
        const uint32_t count = info.material->getPassCount();
        if (count && info.firstPass <= pass && pass <= info.lastPass) info.material->postRender(pass % count);
    }
}

void PxGraphObject::postRender() {
    // The next node's preRender appends without clearing, so leftovers would be drawn with that
    // node too.
    s_renderingMaterials.clear();
    PxRenderer* renderer = PxRenderer::getInstance();
    // Remembers the program that is active once this node's passes are done.
    if (renderer && renderer->isCapSupported(PxRendererDefs::SupportsShaderPrograms))
        m_pProgram = renderer->getActiveProgram();
}

void PxGraphObject::setRenderOrder(int16_t order, uint8_t recursive) {
    m_sRenderOrder = order;
    if (recursive)
        for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) c->setRenderOrder(order, 1);
}

void PxGraphObject::setRenderOrderFromName() {
    if (!m_pName) return;
    const char* at = std::strstr(m_pName, "_SORT");
    if (!at) return;
    char digits[3] = {0, 0, 0};
    // Takes at most two characters after "_SORT", and the third byte stays as terminator: "_SORT7"
    // gives 7 and "_SORT123" gives 12. Text that is not a number gives 0, and "-1" wraps to 255 in
    // the unsigned byte.
    std::strncpy(digits, at + 5, 2);
    const uint8_t order = static_cast<uint8_t>(std::atoi(digits));
    // Overwrites the order of every node below, including orders set there earlier.
    setRenderOrder(order, 1);
}

// --- Names and cloning.

void PxGraphObject::setName(const char* name) {
    if (!name) {
        delete[] m_pName;
        m_pName = nullptr;
        return;
    }
    const size_t length = std::strlen(name);
    // Room is judged by the current string, not the size of the block: after "camera" becomes
    // "sun" in place, "light" allocates again.
    if (m_pName && std::strlen(m_pName) >= length) {
        std::memcpy(m_pName, name, length + 1);
        return;
    }
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    delete[] m_pName;
    m_pName = copy;
}

void PxGraphObject::clone(PxGraphObject* target) {
    if (!target || target == this) return;
    if (m_pParent)
        m_pParent->addChild(target);
    else
        target->detachFromParent();
    // Follows the linking so that the source's dirty bits overwrite the marks linking has set;
    // they suit the world values copied with them. The target keeps its own name, ids, materials
    // and lighting state.
    _recursiveClone(target);
}

void PxGraphObject::_recursiveClone(PxGraphObject* target) {
    target->m_mLocal = m_mLocal;
    target->m_vLocalPosition = m_vLocalPosition;
    target->m_vLocalForward = m_vLocalForward;
    target->m_vLocalUp = m_vLocalUp;
    target->m_vLocalScale = m_vLocalScale;
    target->m_mWorld = m_mWorld;
    target->m_vWorldPosition = m_vWorldPosition;
    target->m_vWorldForward = m_vWorldForward;
    target->m_vWorldUp = m_vWorldUp;
    target->m_vWorldScale = m_vWorldScale;
    target->m_localSphere = m_localSphere;
    target->m_localBox = m_localBox;
    target->m_worldBox = m_worldBox;
    target->m_uiDirty = m_uiDirty;
    target->m_uiNodeFlags = m_uiNodeFlags;
    for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) {
        // Children are copied as plain nodes whatever their kind, with scene id 0 and no source
        // ids taken over.
        auto* copy = new PxGraphObject(nullptr, 0);
        // Linked directly after the target's own children, so the copied dirty bits stay as they are.
        copy->m_pParent = target;
        copy->m_pPrevSibling = target->m_pLastChild;
        if (target->m_pLastChild)
            target->m_pLastChild->m_pNextSibling = copy;
        else
            target->m_pFirstChild = copy;
        target->m_pLastChild = copy;
        c->_recursiveClone(copy);
    }
}

}  // namespace pellix
