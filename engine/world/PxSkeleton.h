#pragma once
// A skeleton: one joint per scene object of a skeleton file, in file order, linked to their parents by the
// objects' parent ids. Each joint is an animator whose pose is its local transform; update composes the poses
// down the tree into model-space transforms (forward kinematics), and the matrices are rebuilt lazily, only for
// joints whose pose changed. Main thread only.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/world/PxAnimator.h"

namespace pellix {

class Px3DFile;
class PxBaseObject;

class PxJoint : public PxAnimatedTransform {
public:
    enum JointFlags : uint8_t { JOINT_POSE_CHANGED = 0x01, JOINT_TRANSFORM_STALE = 0x02, JOINT_SCALED = 0x08 };

    PxJoint();
    explicit PxJoint(const PxBaseObject& object);
    explicit PxJoint(uint32_t id);
    ~PxJoint() override;
    PxJoint(const PxJoint&) = delete;
    PxJoint& operator=(const PxJoint&) = delete;

    // Animates translation, rotation and scale; no parent, identity transform, unit rest values, no name.
    void reset();
    // The object's local id becomes the animator id, its local transform the rest and current pose.
    void init(const PxBaseObject& object);

    void postBlend(long layer, BlendType type, float weight) override;
    void blendTranslation(const PxVector3& v, float weight) override;
    void blendRotation(const PxVector4& q, float weight) override;
    void blendScale(const PxVector3& v, float weight) override;

    // Forward kinematics: nothing unless the pose changed since the last update; the parent is updated first.
    void update();
    void updateTransform();
    // Sets the pose-changed flag when an ancestor's is set.
    void checkDirtyHierarchy();

    PxJoint* getParent() const { return m_pParent; }
    void setParent(PxJoint* parent) { m_pParent = parent; }
    const char* getName() const { return m_pName; }
    const PxVector3& getJointTranslation() const { return m_vJointTranslation; }
    const PxVector4& getJointRotation() const { return m_vJointRotation; }
    const PxVector3& getJointScale() const { return m_vJointScale; }
    bool hasNonUnitScale() const { return (m_ucFlags & JOINT_SCALED) != 0; }
    uint8_t getJointFlags() const { return m_ucFlags; }
    // The model-space matrix, rebuilt first when stale.
    const PxMatrix44& getJointTransform();

private:
    PxJoint* m_pParent = nullptr;
    PxMatrix44 m_mJointTransform = PxMatrix44::IDENTITY;
    PxVector3 m_vJointTranslation{0, 0, 0};
    PxVector4 m_vJointRotation{0, 0, 0, 1};
    PxVector3 m_vJointScale{1, 1, 1};
    char* m_pName = nullptr;
    uint8_t m_ucFlags = 0;
};

class PxSkeleton {
public:
    PxSkeleton() = default;
    explicit PxSkeleton(const Px3DFile* file);
    virtual ~PxSkeleton();
    PxSkeleton(const PxSkeleton&) = delete;
    PxSkeleton& operator=(const PxSkeleton&) = delete;

    // One joint per scene object, linked by parent ids (the last object of that global id wins). A joint named as
    // its own parent, or a link that would close a loop, is left out with a warning: the joint stays a root.
    bool init(const Px3DFile* file);
    void shutdown();
    void update();

    uint32_t getNumJoints() const { return m_uiJointCount; }
    PxJoint* getJoint(uint32_t index) const { return &m_pJoints[index]; }
    int32_t getJointIndexById(uint32_t id) const;
    bool getJointIndexByName(const char* name, int32_t& index) const;
    const PxVector3& getJointTranslation(uint32_t index) const { return m_pJoints[index].getJointTranslation(); }
    const PxMatrix44& getJointTransform(uint32_t index) { return m_pJoints[index].getJointTransform(); }
    // The tree of every root (joint null) or of one joint, a tab per level before each name.
    void printSkeleton(const PxJoint* joint, int depth) const;

private:
    uint32_t m_uiJointCount = 0;
    PxJoint* m_pJoints = nullptr;
};

}  // namespace pellix
