#pragma once
// The skinner chunk: the local id of a skinned mesh, its bind pose, and one joint reference per joint that moves
// it. A joint reference names the joint's scene object in the skeleton file, its inverse bind matrix, and holds
// two data arrays: the vertex indices (32-bit) and the weights (floats) of its (vertex, weight) pairs. A loaded
// joint reference's arrays cover its vertex count.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/world/PxDataObjectLoader.h"
#include "engine/world/PxDynArray.h"
#include "engine/world/PxVertexData.h"

namespace pellix {

// Twelve floats, columns 0 to 3 of the upper three rows, as a matrix whose last row is (0, 0, 0, 1).
PxMatrix44 PxMatrixFrom12(const float* columns);

class PxSkinnerSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 64; }
    uint32_t getMeshLuid() const { return m_uiMeshLuid; }
    PxMatrix44 getMeshBindPose() const { return PxMatrixFrom12(m_afBindPose); }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiMeshLuid = 0;
    float m_afBindPose[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

class PxJointRefHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 68; }
    uint32_t getJointLuid() const { return m_uiJointLuid; }
    uint32_t getNumVerts() const { return m_uiVerts; }
    PxMatrix44 getJointTransform() const { return PxMatrixFrom12(m_afTransform); }
    // The writer's side: twelve floats, or the upper three rows of each column of a matrix.
    void setJointTransform(const float* columns);
    void setJointTransform(const PxMatrix44& m);

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiJointLuid = 0;
    uint32_t m_uiVerts = 0;
    float m_afTransform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

class PxJointRef : public PxDataObjectLoader {
public:
    static constexpr uint32_t kTag = 0x02204000;
    static constexpr uint32_t kIndicesTag = 0x02000c01;
    static constexpr uint32_t kWeightsTag = 0x02000c02;

    uint32_t WhichObject() const override { return OBJECT_JOINT_REF; }

    uint32_t getJointLuid() const { return m_uiJointLuid; }
    uint32_t getNumVerts() const { return m_uiVerts; }
    PxMatrix44 getTransform() const { return m_mTransform; }
    const PxVertexData& getIndices() const { return m_indices; }
    const PxVertexData& getWeights() const { return m_weights; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint32_t m_uiJointLuid = 0;
    uint32_t m_uiVerts = 0;
    PxMatrix44 m_mTransform = PxMatrix44::IDENTITY;
    PxVertexData m_indices;
    PxVertexData m_weights;
};

class PxSkinnerSource : public PxDataObjectLoader {
public:
    PxSkinnerSource() = default;
    ~PxSkinnerSource() override;
    PxSkinnerSource(const PxSkinnerSource&) = delete;
    PxSkinnerSource& operator=(const PxSkinnerSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_SKINNER; }

    uint32_t getMeshLuid() const { return m_uiMeshLuid; }
    uint32_t getNumJoints() const { return m_joints.size(); }
    // No bounds check.
    const PxJointRef* getJointRef(uint32_t n) const { return m_joints[static_cast<int32_t>(n)]; }
    const PxMatrix44& getMeshBindPose() const { return m_mBindPose; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint32_t m_uiMeshLuid = 0;
    PxMatrix44 m_mBindPose = PxMatrix44::IDENTITY;
    PxDynArray<PxJointRef> m_joints;
};

}  // namespace pellix
