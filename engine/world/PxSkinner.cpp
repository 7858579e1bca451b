/*
 * Deforms one mesh's vertices on the CPU by the current pose of a skeleton. init finds the mesh's
 * skin node, maps the node's joints to skeleton indices and picks one of two ways to build a blend
 * matrix. For each call, skinVertices rebuilds the blend matrices and runs the routine for the
 * vertex layout, which mixes up to four of them per vertex. The skeleton must be updated before
 * that, since only its matrices are rebuilt on demand. Without a skin node nothing is skinned.
 */
#include "engine/world/PxSkinner.h"

#include <cstring>

#include "engine/world/PxSkeleton.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

using detail::load4;
using detail::Px4f;
using detail::store4;

// One routine per layout, its channel offsets fixed at compile time: position at 0, then the normal, the
// tangent, the colour and the texture coordinates, each when present.
template <bool kNormal, bool kTangent, bool kColor, bool kUV>
void skinLayout(const float* blend, const PxSkinData::Influence* influences, uint32_t count, const uint8_t* src,
                uint8_t* dst, uint32_t stride) {
    constexpr uint32_t kNormalAt = 12;
    // An absent channel adds nothing, so the later ones move up. With normal, tangent and texture
    // coordinates the offsets are 12, 24 and 36, and the data takes 44 bytes; with normal, colour
    // and texture coordinates they are 12, 24 and 28, and it takes 36.
    constexpr uint32_t kTangentAt = kNormalAt + (kNormal ? 12 : 0);
    constexpr uint32_t kColorAt = kTangentAt + (kTangent ? 12 : 0);
    constexpr uint32_t kUVAt = kColorAt + (kColor ? 4 : 0);
    for (uint32_t i = 0; i < count; ++i, src += stride, dst += stride) {
        // Record i belongs to vertex i, so the source must keep the vertex order the skin data was
        // made for.
        const PxSkinData::Influence& in = influences[i];
        // These are the four columns of the weighted sum of the joints' matrices. Summing them
        // once lets position, normal and tangent share the result.
        Px4f c0 = {0, 0, 0, 0}, c1 = c0, c2 = c0, c3 = c0;
        for (int k = 0; k < 4; ++k) {
            const float w = in.weights[k];
            // Weights are sorted largest first, so nothing after a zero counts.
            if (w == 0.0f) break;
            const float* b = blend + 16 * in.joints[k];
            c0 += w * load4(b);
            c1 += w * load4(b + 4);
            c2 += w * load4(b + 8);
            c3 += w * load4(b + 12);
        }
        float v[4];
        std::memcpy(v, src, 12);
        float out[4];
        store4(out, c0 * v[0] + c1 * v[1] + c2 * v[2] + c3);
        // Only 12 of the 16 bytes are copied; the fourth float would overwrite the start of the
        // next channel.
        std::memcpy(dst, out, 12);
        if constexpr (kNormal) {
            std::memcpy(v, src + kNormalAt, 12);
            // Directions leave out c3, the translation, so moving a joint doesn't change them. The
            // result is written as blended, without being brought back to unit length.
            store4(out, c0 * v[0] + c1 * v[1] + c2 * v[2]);
            std::memcpy(dst + kNormalAt, out, 12);
        }
        if constexpr (kTangent) {
            std::memcpy(v, src + kTangentAt, 12);
            store4(out, c0 * v[0] + c1 * v[1] + c2 * v[2]);
            std::memcpy(dst + kTangentAt, out, 12);
        }
        if constexpr (kColor) std::memcpy(dst + kColorAt, src + kColorAt, 4);
        if constexpr (kUV) std::memcpy(dst + kUVAt, src + kUVAt, 8);
    }
}

}  // namespace

// Gives each layout a plain function of the same signature, so that routineFor can return any of
// them as a pointer.
#define PX_SKIN_ROUTINE(name, normal, tangent, color, uv)                                             \
    void PxSkinner::name(const float* blend, const PxSkinData::Influence* influences, uint32_t count, \
                         const uint8_t* src, uint8_t* dst, uint32_t stride) {                         \
        skinLayout<normal, tangent, color, uv>(blend, influences, count, src, dst, stride);           \
    }
PX_SKIN_ROUTINE(skin_P, false, false, false, false)
PX_SKIN_ROUTINE(skin_PN, true, false, false, false)
PX_SKIN_ROUTINE(skin_PT, false, false, false, true)
PX_SKIN_ROUTINE(skin_PNT, true, false, false, true)
PX_SKIN_ROUTINE(skin_PNGT, true, true, false, true)
PX_SKIN_ROUTINE(skin_PCT, false, false, true, true)
PX_SKIN_ROUTINE(skin_PNCT, true, false, true, true)
#undef PX_SKIN_ROUTINE

PxSkinner::SkinRoutine PxSkinner::routineFor(uint32_t vertexFlags) {
    // The cases add up from bits: 0x01 normal, 0x02 tangent, 0x04 colour, 0x08 texture
    // coordinates. So 0x0B is 1 + 2 + 8, skin_PNGT. A sum without a routine, such as 0x03, gives
    // null, and skinVertices then returns false.
    switch (vertexFlags) {
        case 0x00:
            return skin_P;
        case 0x01:
            return skin_PN;
        case 0x08:
            return skin_PT;
        case 0x09:
            return skin_PNT;
        case 0x0B:
            return skin_PNGT;
        case 0x0C:
            return skin_PCT;
        case 0x0D:
            return skin_PNCT;
        default:
            return nullptr;
    }
}

PxSkinner::PxSkinner(uint32_t meshId, PxSkinData* skinData, PxSkeleton* skeleton) {
    init(meshId, skinData, skeleton);
}

PxSkinner::~PxSkinner() {
    clear();
}

void PxSkinner::clear() {
    delete[] m_psJointMap;
    delete[] m_pBlendMatrices;
    m_psJointMap = nullptr;
    m_pBlendMatrices = nullptr;
    m_uiInfluences = 0;
    m_iSkinNode = -1;
    m_pfnBlend = calcJointBlendWithoutMeshPose;
}

// The map holds skeleton indices, not joint pointers, so it fits only the joint order found here;
// a skeleton rebuilt in another order needs a new init. A null skin data or an unknown mesh leaves
// the node at -1.
void PxSkinner::init(uint32_t meshId, PxSkinData* skinData, PxSkeleton* skeleton) {
    clear();
    m_skinData = skinData;
    m_pSkeleton = skeleton;
    m_uiMeshId = meshId;
    if (!skinData) return;
    m_iSkinNode = skinData->getSkinNodeIndexByMeshId(meshId);
    if (m_iSkinNode < 0) return;
    const uint32_t node = static_cast<uint32_t>(m_iSkinNode);
    m_uiInfluences = skinData->getJointCount(node);
    if (m_uiInfluences) {
        m_psJointMap = new int16_t[m_uiInfluences];
        m_pBlendMatrices = new PxMatrix44[m_uiInfluences];
        uint32_t unmapped = 0;
        for (uint32_t j = 0; j < m_uiInfluences; ++j) {
            const int32_t index = skeleton ? skeleton->getJointIndexById(skinData->getJointId(node, j)) : -1;
            // The map's entries are 16-bit, so an index above 32767 counts as not found instead of
            // wrapping to another value.
            m_psJointMap[j] = static_cast<int16_t>(index >= 0 && index <= 0x7FFF ? index : -1);
            m_pBlendMatrices[j] = PxMatrix44::IDENTITY;
            if (m_psJointMap[j] < 0) ++unmapped;
        }
        if (unmapped)
            Qel::Log::Note(
                "WARNING: skinner of mesh %u: %u of its %u joints are not in the skeleton; they skin "
                "as the identity",
                meshId, unmapped, m_uiInfluences);
    }
    // Exactly the identity, element by element: a mesh pose that differs by any bit takes the three-matrix blend.
    const PxMatrix44& mesh = skinData->getMeshInverseBindTransform(node);
    bool identity = true;
    for (int i = 0; i < 16; ++i) identity = identity && mesh.m[i] == PxMatrix44::IDENTITY.m[i];
    m_pfnBlend = identity ? calcJointBlendWithoutMeshPose : calcJointBlendWithMeshPose;
}

// The joint is an index within the skin node and must be below its joint count. The skeleton may
// rebuild a stale matrix here, which is why this method isn't const.
const PxMatrix44& PxSkinner::getJointTransform(uint32_t joint) {
    const int16_t index = m_psJointMap[joint];
    if (index < 0 || !m_pSkeleton) return PxMatrix44::IDENTITY;
    return m_pSkeleton->getJointTransform(static_cast<uint32_t>(index));
}

PxVector3 PxSkinner::getJointTranslation(uint32_t joint) const {
    const int16_t index = m_psJointMap[joint];
    if (index < 0 || !m_pSkeleton) return PxVector3(0, 0, 0);
    return m_pSkeleton->getJointTranslation(static_cast<uint32_t>(index));
}

// The vertex meets the inverse bind matrix first, then the joint's transform, then the mesh
// matrix.
void PxSkinner::calcJointBlendWithMeshPose(PxSkinner* s, uint32_t joint, PxMatrix44& out) {
    // Returns early because the identity in place of the joint's transform alone would leave the
    // inverse bind matrix in the product and shift the vertices.
    if (s->m_psJointMap[joint] < 0) {
        out = PxMatrix44::IDENTITY;
        return;
    }
    const uint32_t node = static_cast<uint32_t>(s->m_iSkinNode);
    PxMatrix44 meshJoint;
    meshJoint.setMultiply(s->m_skinData->getMeshInverseBindTransform(node), s->getJointTransform(joint));
    out.setMultiply(meshJoint, s->m_skinData->getJointInverseBindTransform(node, joint));
}

// For a joint bound at x = 5 and now at x = 8, the inverse bind moves a vertex from 6 to 1 and the
// joint moves it on to 9, so it follows the joint by 3.
void PxSkinner::calcJointBlendWithoutMeshPose(PxSkinner* s, uint32_t joint, PxMatrix44& out) {
    if (s->m_psJointMap[joint] < 0) {
        out = PxMatrix44::IDENTITY;
        return;
    }
    out.setMultiply(s->getJointTransform(joint),
                    s->m_skinData->getJointInverseBindTransform(static_cast<uint32_t>(s->m_iSkinNode), joint));
}

// Fills the matrices in node-joint order, the order that the influences' joint indices refer to.
void PxSkinner::computeBlendedJointTransforms() {
    for (uint32_t j = 0; j < m_uiInfluences; ++j) calcJointBlendTransform(j, m_pBlendMatrices[j]);
}

uint32_t PxSkinner::getVertexCountVm() const {
    return m_iSkinNode < 0 ? 0 : m_skinData->getVertexCountVm(static_cast<uint32_t>(m_iSkinNode));
}

const PxSkinData::Influence* PxSkinner::getVertexInfluencesVm() const {
    return m_iSkinNode < 0 ? nullptr : m_skinData->getVertexInfluencesVm(static_cast<uint32_t>(m_iSkinNode));
}

// Unlike the two methods above, this one and the next need a skin node to have been found.
uint32_t PxSkinner::getJointVertexCount(uint32_t joint) const {
    return m_skinData->getJointVertexCount(static_cast<uint32_t>(m_iSkinNode), joint);
}

const PxSkinData::Pair* PxSkinner::getJointVertexData(uint32_t joint) const {
    return m_skinData->getJointVertexData(static_cast<uint32_t>(m_iSkinNode), joint);
}

// vertexLimit must fit both buffers. A failed call leaves written at 0 and the destination
// untouched.
bool PxSkinner::skinVertices(uint32_t vertexFlags, const uint8_t* src, uint8_t* dst, uint32_t stride,
                             uint32_t vertexLimit, uint32_t& written) {
    written = 0;
    const SkinRoutine routine = routineFor(vertexFlags);
    if (!routine || m_iSkinNode < 0 || !src || !dst) return false;
    computeBlendedJointTransforms();
    // The table may name fewer vertices than the mesh has, never more than are written.
    uint32_t n = getVertexCountVm();
    // A table of 100 vertices with a limit of 80 writes 80. A table of 50 writes 50, and
    // destination vertices 50 to 79 keep what they held.
    if (n > vertexLimit) n = vertexLimit;
    static_assert(sizeof(PxMatrix44) == 64, "the routines read the blend matrices as 16 floats each");
    // The matrix pointer is null only when the node has no joints. Its table is then a single
    // record of zero weights, and the routine stops before it reads a matrix.
    routine(m_pBlendMatrices ? m_pBlendMatrices[0].m : nullptr, getVertexInfluencesVm(), n, src, dst, stride);
    written = n;
    return true;
}

}  // namespace pellix
