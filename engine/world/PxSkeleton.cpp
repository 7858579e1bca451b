/*
 * Builds a joint tree from a model file's objects and poses it. Blending changes a joint's local
 * pose and raises two flags. PxJoint::update answers the first by composing translation, rotation
 * and scale with the parent's, and getJointTransform answers the second by turning those values
 * into a matrix. The order is therefore blend, update, read: a matrix read before update still
 * shows the values of the previous one. The skeleton owns its joints in one array, and the parent
 * pointers point into that array.
 */
#include "engine/world/PxSkeleton.h"

#include <cstring>

#include "engine/world/Px3DFile.h"
#include "runtime/stdc/Sprintf.h"

namespace pellix {

PxJoint::PxJoint() {
    reset();
}

PxJoint::PxJoint(const PxBaseObject& object) {
    reset();
    init(object);
}

PxJoint::PxJoint(uint32_t id) : PxAnimatedTransform(id) {
    reset();
    m_uiId = id;
}

PxJoint::~PxJoint() {
    delete[] m_pName;
}

// Both work flags end up clear, so update returns at once and the matrix stays the identity until
// init or a blend raises them. In a constructor the name is still null from its member
// initializer, so the delete does nothing there.
void PxJoint::reset() {
    m_uiFlags = SUPPORT_TRANSLATION | SUPPORT_ROTATION | SUPPORT_SCALE;
    m_pParent = nullptr;
    m_mJointTransform = PxMatrix44::IDENTITY;
    setRestScale(PxVector3(1, 1, 1));
    setRestRotation(PxVector4::UNIT_W);
    setRestTranslation(PxVector3(0, 0, 0));
    delete[] m_pName;
    m_pName = nullptr;
    m_ucFlags = 0;
}

// The name is copied because the joint frees it itself. The parent link is left as it was;
// PxSkeleton::init sets it in a second pass.
void PxJoint::init(const PxBaseObject& object) {
    m_uiId = object.getLuid();
    setRestTranslation(object.getLocalTranslation());
    setRestRotation(object.getLocalRotation());
    setRestScale(object.getLocalScale());
    delete[] m_pName;
    m_pName = nullptr;
    if (object.getName()) {
        const size_t n = std::strlen(object.getName()) + 1;
        m_pName = new char[n];
        std::memcpy(m_pName, object.getName(), n);
    }
    m_ucFlags |= JOINT_POSE_CHANGED | JOINT_TRANSFORM_STALE;
    preBlend(0);
    postBlend(0, BLEND_WEIGHTED, 1.0f);
}

void PxJoint::postBlend(long layer, BlendType type, float weight) {
    m_ucFlags |= JOINT_POSE_CHANGED | JOINT_TRANSFORM_STALE;
    PxAnimatedTransform::postBlend(layer, type, weight);
}

void PxJoint::blendTranslation(const PxVector3& v, float weight) {
    m_ucFlags |= JOINT_POSE_CHANGED | JOINT_TRANSFORM_STALE;
    PxAnimatedTransform::blendTranslation(v, weight);
}

void PxJoint::blendRotation(const PxVector4& q, float weight) {
    m_ucFlags |= JOINT_POSE_CHANGED | JOINT_TRANSFORM_STALE;
    PxAnimatedTransform::blendRotation(q, weight);
}

void PxJoint::blendScale(const PxVector3& v, float weight) {
    m_ucFlags |= JOINT_POSE_CHANGED | JOINT_TRANSFORM_STALE;
    PxAnimatedTransform::blendScale(v, weight);
}

// The flag is the joint's own: a parent's change reaches a child whose flag is clear only through
// checkDirtyHierarchy, which has to run before the parent's update clears the flag.
void PxJoint::update() {
    if (!(m_ucFlags & JOINT_POSE_CHANGED)) return;
    m_ucFlags = static_cast<uint8_t>((m_ucFlags & ~JOINT_POSE_CHANGED) | JOINT_TRANSFORM_STALE);
    m_vJointTranslation = getTranslation();
    m_vJointRotation = getRotation();
    m_vJointScale = getScale();
    if (m_pParent) {
        m_pParent->update();
        // The parent's scale stretches the child's offset before the parent's rotation turns it.
        // With a parent at (10, 0, 0), scale 2 and no rotation, a child at local (1, 0, 0) goes to
        // (2, 0, 0) and ends at (12, 0, 0).
        if (m_pParent->hasNonUnitScale()) {
            m_vJointTranslation.scale(m_pParent->m_vJointScale);
            m_vJointScale.scale(m_pParent->m_vJointScale);
        }
        PxVector3 turned;
        m_pParent->m_vJointRotation.quaternionRotateVector(m_vJointTranslation, turned);
        m_vJointTranslation.add(turned, m_pParent->m_vJointTranslation);
        m_vJointRotation.quaternionMultiply(m_pParent->m_vJointRotation, m_vJointRotation);
    }
    // Children read this flag to skip the scaling above, and updateTransform to skip scaling the
    // matrix.
    if (m_vJointScale == PxVector3(1, 1, 1))
        m_ucFlags = static_cast<uint8_t>(m_ucFlags & ~JOINT_SCALED);
    else
        m_ucFlags |= JOINT_SCALED;
}

void PxJoint::updateTransform() {
    m_ucFlags = static_cast<uint8_t>(m_ucFlags & ~JOINT_TRANSFORM_STALE);
    m_mJointTransform.setRotateQuat(m_vJointRotation);
    m_mJointTransform.setColumn(3, m_vJointTranslation);
    if (m_ucFlags & JOINT_SCALED) m_mJointTransform.scale(m_vJointScale);
}

const PxMatrix44& PxJoint::getJointTransform() {
    if (m_ucFlags & JOINT_TRANSFORM_STALE) updateTransform();
    return m_mJointTransform;
}

// Recurses up to the nearest flagged ancestor or the root, then passes the flag down on the way
// back. If only the root moved, a call on its grandchild flags the child first and then the
// grandchild.
void PxJoint::checkDirtyHierarchy() {
    if ((m_ucFlags & JOINT_POSE_CHANGED) || !m_pParent) return;
    m_pParent->checkDirtyHierarchy();
    if (m_pParent->m_ucFlags & JOINT_POSE_CHANGED) m_ucFlags |= JOINT_POSE_CHANGED;
}

PxSkeleton::PxSkeleton(const Px3DFile* file) {
    init(file);
}

PxSkeleton::~PxSkeleton() {
    shutdown();
}

void PxSkeleton::shutdown() {
    delete[] m_pJoints;
    m_pJoints = nullptr;
    m_uiJointCount = 0;
}

// Every path returns true; a null or empty file leaves a skeleton without joints.
bool PxSkeleton::init(const Px3DFile* file) {
    shutdown();
    if (!file) return true;
    const PxDynArray<PxBaseObject>& objects = file->getSceneObjects();
    m_uiJointCount = objects.size();
    if (!m_uiJointCount) return true;
    m_pJoints = new PxJoint[m_uiJointCount];
    for (uint32_t i = 0; i < m_uiJointCount; ++i) m_pJoints[i].init(*objects[static_cast<int32_t>(i)]);
    for (uint32_t i = 0; i < m_uiJointCount; ++i) {
        const uint32_t parentId = objects[static_cast<int32_t>(i)]->getParentId();
        // A parent id of 0 means the object is a root.
        if (!parentId) continue;
        for (uint32_t j = 0; j < m_uiJointCount; ++j) {
            if (objects[static_cast<int32_t>(j)]->getGuid() != parentId) continue;
            // A joint is never its own ancestor: update would recurse for ever.
            bool loop = j == i;
            // This walk ends because each link was checked before it was made. If joints 0 and 1
            // name each other, 0 takes 1 as parent; for joint 1 the walk then goes from 0 to 1,
            // finds itself, and the link is refused.
            for (const PxJoint* p = &m_pJoints[j]; p && !loop; p = p->getParent()) loop = p == &m_pJoints[i];
            if (loop) {
                Qel::StdC::Printf(
                    "WARNING: skeleton: joint %u (id %u) cannot take joint %u as its parent, which "
                    "would make it its own ancestor; it stays a root\n",
                    i, m_pJoints[i].getId(), j);
                continue;
            }
            m_pJoints[i].setParent(&m_pJoints[j]);
        }
    }
    return true;
}

// Array order doesn't matter: a child updates its parent first, and the parent's later turn finds
// its flag clear.
void PxSkeleton::update() {
    for (uint32_t i = 0; i < m_uiJointCount; ++i) m_pJoints[i].update();
}

int32_t PxSkeleton::getJointIndexById(uint32_t id) const {
    for (uint32_t i = 0; i < m_uiJointCount; ++i)
        if (m_pJoints[i].getId() == id) return static_cast<int32_t>(i);
    return -1;
}

// Nameless joints are skipped, the first match wins, and index keeps its old value when nothing
// matches.
bool PxSkeleton::getJointIndexByName(const char* name, int32_t& index) const {
    if (!name) return false;
    for (uint32_t i = 0; i < m_uiJointCount; ++i)
        if (m_pJoints[i].getName() && std::strcmp(m_pJoints[i].getName(), name) == 0) {
            index = static_cast<int32_t>(i);
            return true;
        }
    return false;
}

// Joints hold no child lists, so each level scans the whole array for joints whose parent is this
// one.
void PxSkeleton::printSkeleton(const PxJoint* joint, int depth) const {
    if (!joint) {
        for (uint32_t i = 0; i < m_uiJointCount; ++i)
            if (!m_pJoints[i].getParent()) printSkeleton(&m_pJoints[i], 0);
        return;
    }
    for (int d = 0; d < depth; ++d) Qel::StdC::Printf("\t");
    Qel::StdC::Printf("%s\n", joint->getName() ? joint->getName() : "");
    for (uint32_t i = 0; i < m_uiJointCount; ++i)
        if (m_pJoints[i].getParent() == joint) printSkeleton(&m_pJoints[i], depth + 1);
}

}  // namespace pellix
