#pragma once
// Binds one mesh to one skin node of a skin data and to a skeleton: one blend matrix per node joint (the joint's
// model-space matrix times its inverse bind, after the mesh's bind pose unless that is the identity), and the
// seven CPU skinning routines, chosen by the vertex layout, that deform a mesh's bind-pose vertices by them. A
// frame allocates nothing: the matrices are made once.
//
// The vertex-layout flags are the mesh data's: 0x01 normal, 0x02 tangent, 0x04 colour, 0x08 first texture
// coordinates (positions are always there). Each vertex's position is the weighted sum of its blend matrices
// applied to it as a point, its normal and tangent the upper 3 x 3 of that sum applied as vectors (not
// normalised); colours and texture coordinates are copied. Weights are used as stored: a vertex with no influence
// lands at the origin.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/world/PxSkinData.h"

namespace pellix {

class PxSkeleton;

class PxSkinner {
public:
    using BlendFunction = void (*)(PxSkinner* skinner, uint32_t joint, PxMatrix44& out);

    PxSkinner() = default;
    PxSkinner(uint32_t meshId, PxSkinData* skinData, PxSkeleton* skeleton);
    ~PxSkinner();
    PxSkinner(const PxSkinner&) = delete;
    PxSkinner& operator=(const PxSkinner&) = delete;

    // A node joint whose id names no joint of the skeleton skins as the identity, with one warning.
    void init(uint32_t meshId, PxSkinData* skinData, PxSkeleton* skeleton);

    // The mapped skeleton joint's model-space matrix and translation (identity and zero for an unmapped one).
    const PxMatrix44& getJointTransform(uint32_t joint);
    PxVector3 getJointTranslation(uint32_t joint) const;
    static void calcJointBlendWithMeshPose(PxSkinner* skinner, uint32_t joint, PxMatrix44& out);
    static void calcJointBlendWithoutMeshPose(PxSkinner* skinner, uint32_t joint, PxMatrix44& out);
    void calcJointBlendTransform(uint32_t joint, PxMatrix44& out) { m_pfnBlend(this, joint, out); }
    void computeBlendedJointTransforms();

    const PxMatrix44& getBlendedJointTransform(uint32_t joint) const { return m_pBlendMatrices[joint]; }
    bool usesMeshPose() const { return m_pfnBlend == calcJointBlendWithMeshPose; }
    int32_t getSkinNode() const { return m_iSkinNode; }
    uint32_t getNumInfluences() const { return m_uiInfluences; }
    int16_t getJointMapping(uint32_t joint) const { return m_psJointMap[joint]; }
    uint32_t getVertexCountVm() const;
    const PxSkinData::Influence* getVertexInfluencesVm() const;
    uint32_t getJointVertexCount(uint32_t joint) const;
    const PxSkinData::Pair* getJointVertexData(uint32_t joint) const;

    // The routine for a vertex layout: 0x00 P, 0x01 PN, 0x08 PT, 0x09 PNT, 0x0B PNGT, 0x0C PCT, 0x0D PNCT
    // (positions, normals, tangents, colours, texture coordinates); null for any other layout, which is not
    // skinned.
    using SkinRoutine = void (*)(const float* blend, const PxSkinData::Influence* influences, uint32_t count,
                                 const uint8_t* src, uint8_t* dst, uint32_t stride);
    static SkinRoutine routineFor(uint32_t vertexFlags);
    static void skin_P(const float*, const PxSkinData::Influence*, uint32_t, const uint8_t*, uint8_t*, uint32_t);
    static void skin_PN(const float*, const PxSkinData::Influence*, uint32_t, const uint8_t*, uint8_t*, uint32_t);
    static void skin_PT(const float*, const PxSkinData::Influence*, uint32_t, const uint8_t*, uint8_t*, uint32_t);
    static void skin_PNT(const float*, const PxSkinData::Influence*, uint32_t, const uint8_t*, uint8_t*, uint32_t);
    static void skin_PNGT(const float*, const PxSkinData::Influence*, uint32_t, const uint8_t*, uint8_t*, uint32_t);
    static void skin_PCT(const float*, const PxSkinData::Influence*, uint32_t, const uint8_t*, uint8_t*, uint32_t);
    static void skin_PNCT(const float*, const PxSkinData::Influence*, uint32_t, const uint8_t*, uint8_t*, uint32_t);
    // Recomputes the blend matrices and deforms the source vertices into the destination for the layout: at most
    // the skin node's vertex count and never more than `vertexLimit` (the mesh's vertex count); `written` says how
    // many. False, with nothing written, for a layout without a routine or a mesh without a skin node.
    bool skinVertices(uint32_t vertexFlags, const uint8_t* src, uint8_t* dst, uint32_t stride, uint32_t vertexLimit,
                      uint32_t& written);

private:
    void clear();

    PxSmartPointer<PxSkinData> m_skinData;
    PxSkeleton* m_pSkeleton = nullptr;
    uint32_t m_uiMeshId = 0;
    int32_t m_iSkinNode = -1;
    uint32_t m_uiInfluences = 0;
    int16_t* m_psJointMap = nullptr;
    BlendFunction m_pfnBlend = calcJointBlendWithoutMeshPose;
    PxMatrix44* m_pBlendMatrices = nullptr;
};

}  // namespace pellix
