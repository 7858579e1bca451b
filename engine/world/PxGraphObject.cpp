#include "engine/world/PxGraphObject.h"

#include <algorithm>

namespace pellix {

uint32_t PxGraphObject::sm_uiNextGUID = 256;

void PxAABB::transform(const PxMatrix44& m, PxAABB& out) const {
    PxVector3 lo, hi;
    for (int i = 0; i < 8; ++i) {
        PxVector3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        m.multiply(corner, corner);
        if (i == 0) {
            lo = hi = corner;
            continue;
        }
        lo.set(std::min(lo.x, corner.x), std::min(lo.y, corner.y), std::min(lo.z, corner.z));
        hi.set(std::max(hi.x, corner.x), std::max(hi.y, corner.y), std::max(hi.z, corner.z));
    }
    out.min = lo;
    out.max = hi;
}

PxGraphObject::PxGraphObject(PxBaseObject*, uint32_t sceneId) : m_uiGUID(sm_uiNextGUID++), m_uiSceneId(sceneId) {}

PxGraphObject::~PxGraphObject() {
    detachFromParent();
    for (PxGraphObject* child = m_pFirstChild; child;) {
        PxGraphObject* next = child->m_pNextSibling;
        child->destroy();
        child = next;
    }
}

void PxGraphObject::destroy() {
    delete this;
}

void PxGraphObject::markDown(uint32_t bits) {
    m_uiDirty |= bits;
    for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) c->markDown(bits);
}

void PxGraphObject::markUp(uint32_t bits) {
    for (PxGraphObject* p = this; p; p = p->m_pParent) p->m_uiDirty |= bits;
}

void PxGraphObject::setDirtyFlags(uint32_t bits, uint32_t propagation) {
    m_uiDirty |= bits;
    if (propagation & PROPAGATE_DOWN) markDown(bits);
    if (propagation & PROPAGATE_UP) markUp(bits);
}

void PxGraphObject::transformChanged() {
    markDown(DIRTY_TRANSFORM);
    markDown(DIRTY_BOUNDS);
    markUp(DIRTY_BOUNDS);
}

void PxGraphObject::setParent(PxGraphObject* parent) {
    if (parent == m_pParent) return;
    m_pParent = parent;
    markDown(~static_cast<uint32_t>(DIRTY_BOUNDS));
    markDown(DIRTY_BOUNDS);
    markUp(DIRTY_BOUNDS);
}

PxGraphObject* PxGraphObject::getRoot() {
    PxGraphObject* node = this;
    while (node->m_pParent) node = node->m_pParent;
    return node;
}

void PxGraphObject::addChild(PxGraphObject* child) {
    if (!child || child == this || child->m_pParent == this) return;
    child->detachFromParent();
    child->m_pPrevSibling = m_pLastChild;
    child->m_pNextSibling = nullptr;
    if (m_pLastChild)
        m_pLastChild->m_pNextSibling = child;
    else
        m_pFirstChild = child;
    m_pLastChild = child;
    child->setParent(this);
    markDown(DIRTY_BOUNDS);
    markUp(DIRTY_BOUNDS);
}

bool PxGraphObject::removeChild(PxGraphObject* child) {
    if (!child || child->m_pParent != this) return false;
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
    markDown(DIRTY_BOUNDS);
    markUp(DIRTY_BOUNDS);
    return true;
}

void PxGraphObject::removeAllChildren() {
    for (PxGraphObject* child = m_pFirstChild; child;) {
        PxGraphObject* next = child->m_pNextSibling;
        child->m_pPrevSibling = child->m_pNextSibling = nullptr;
        child->setParent(nullptr);
        child = next;
    }
    m_pFirstChild = m_pLastChild = nullptr;
    markDown(DIRTY_BOUNDS);
    markUp(DIRTY_BOUNDS);
}

void PxGraphObject::detachFromParent() {
    if (!m_pParent) return;
    // removeChild clears the parent, which marks the transforms; the bounds of the old ancestors are marked there.
    m_pParent->removeChild(this);
}

bool PxGraphObject::isChildOf(const PxGraphObject* node) const {
    if (!node) return false;
    for (const PxGraphObject* p = m_pParent; p; p = p->m_pParent)
        if (p->m_uiGUID == node->m_uiGUID) return true;
    return false;
}

void PxGraphObject::enable(unsigned char on) {
    if ((on != 0) == isEnabled()) return;
    if (on)
        m_uiFlags |= FLAG_ENABLED;
    else
        m_uiFlags &= ~static_cast<uint32_t>(FLAG_ENABLED);
    if (m_pParent) m_pParent->setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxGraphObject::setLocalPosition(float x, float y, float z) {
    if (x == m_vLocalPosition.x && y == m_vLocalPosition.y && z == m_vLocalPosition.z) return;
    m_vLocalPosition.set(x, y, z);
    transformChanged();
}

void PxGraphObject::setLocalScale(float x, float y, float z) {
    m_vLocalScale.set(x, y, z);
    transformChanged();
}

void PxGraphObject::setLocalRotation(const PxMatrix44& rotation) {
    rotation.getColumn(1, m_vLocalUp);
    rotation.getColumn(2, m_vLocalForward);
    transformChanged();
}

void PxGraphObject::setLocalDirection(const PxVector3& direction, const PxVector3& upHint) {
    PxVector3 forward = direction;
    forward.normalize();
    PxVector3 side;
    side.crossProduct(upHint, forward);
    if (side.lengthSquared() <= 1e-12f) side.set(1, 0, 0);
    side.normalize();
    PxVector3 up;
    up.crossProduct(forward, side);
    m_vLocalForward = forward;
    m_vLocalUp = up;
    transformChanged();
}

void PxGraphObject::update(float seconds, uint32_t mask) {
    if (!isEnabled()) return;
    updateDownwardPass(seconds, mask);
    for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) c->update(seconds, mask);
    updateUpwardPass(seconds, mask);
    m_uiDirty &= ~mask;
}

void PxGraphObject::updateDownwardPass(float, uint32_t mask) {
    if (!(mask & m_uiUpdateMask & UPDATE_TRANSFORM)) return;
    if (!(m_uiDirty & DIRTY_TRANSFORM)) return;
    m_mLocal = PxMatrix44(m_vLocalUp, m_vLocalForward);
    m_mLocal.setColumn(3, m_vLocalPosition);
    for (int r = 0; r < 3; ++r) {
        m_mLocal(r, 0) *= m_vLocalScale.x;
        m_mLocal(r, 1) *= m_vLocalScale.y;
        m_mLocal(r, 2) *= m_vLocalScale.z;
    }
    if (m_pParent) {
        m_vWorldScale = m_pParent->m_vWorldScale;
        m_vWorldScale.scale(m_vLocalScale);
        m_mWorld.setMultiply(m_pParent->m_mWorld, m_mLocal);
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

void PxGraphObject::updateUpwardPass(float, uint32_t mask) {
    if (!(mask & m_uiDirty & DIRTY_BOUNDS)) return;
    updateWorldBoundingSphere();
    updateWorldAABB();
}

void PxGraphObject::computeAABB() {
    m_localBox = PxAABB();
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxGraphObject::setLocalAABB(const PxAABB& box) {
    m_localBox = box;
    setDirtyFlags(DIRTY_BOUNDS, PROPAGATE_BOTH);
}

void PxGraphObject::updateWorldAABB() {
    PxAABB box;
    m_localBox.transform(m_mWorld, box);
    for (PxGraphObject* c = m_pFirstChild; c; c = c->m_pNextSibling) {
        if (!c->isEnabled()) continue;
        const PxAABB& b = c->m_worldBox;
        box.min.set(std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y), std::min(box.min.z, b.min.z));
        box.max.set(std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y), std::max(box.max.z, b.max.z));
    }
    m_worldBox = box;
}

}  // namespace pellix
