#pragma once
// The skin of a model file: one skin node per skinner chunk, holding the joints that move one mesh, their inverse
// bind matrices, and a vertex-major table of up to four (joint, weight) influences per vertex, sorted by weight,
// ready for the skinning routines.
//
// A node's table covers the vertices its pairs name, never more than the skinned mesh has: the mesh's vertex
// count when the file holds the mesh, else the 65536 vertices 16-bit faces can reach. Pairs past that are left
// out with a warning.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxRefObject.h"

namespace pellix {

class Px3DFile;
class PxSkinnerSource;

class PxSkinData : public PxRefObject {
public:
    // One (weight, vertex) pair of a joint.
    struct Pair {
        float weight;
        uint32_t vertex;
    };
    // One vertex's influences: node-joint indices and weights, largest weight first, 0 weights last.
    struct Influence {
        uint8_t joints[4];
        float weights[4];
    };
    static_assert(sizeof(Influence) == 20, "an influence record is 20 bytes");

    struct SkinNode {
        uint32_t meshId = 0;
        uint32_t jointCount = 0;
        PxMatrix44 meshMatrix = PxMatrix44::IDENTITY;
        uint32_t* jointIds = nullptr;
        uint32_t* jointVertexCounts = nullptr;
        PxMatrix44* jointInverseBinds = nullptr;
        Pair* pairs = nullptr;
        Pair** jointPairs = nullptr;
        Influence* influences = nullptr;
        uint32_t vertexCount = 0;

        SkinNode(const PxSkinnerSource& source, uint32_t vertexLimit);
        ~SkinNode();
        SkinNode(const SkinNode&) = delete;
        SkinNode& operator=(const SkinNode&) = delete;
    };

    PxSkinData() = default;
    explicit PxSkinData(const Px3DFile* file);
    ~PxSkinData() override;
    PxSkinData(const PxSkinData&) = delete;
    PxSkinData& operator=(const PxSkinData&) = delete;

    void init(const Px3DFile* file);

    uint32_t getNodeCount() const { return m_uiNodeCount; }
    int32_t getSkinNodeIndexByMeshId(uint32_t meshId) const;
    const SkinNode& getNode(uint32_t node) const { return *m_ppNodes[node]; }
    uint32_t getJointCount(uint32_t node) const { return m_ppNodes[node]->jointCount; }
    uint32_t getJointId(uint32_t node, uint32_t joint) const { return m_ppNodes[node]->jointIds[joint]; }
    uint32_t getJointVertexCount(uint32_t node, uint32_t joint) const {
        return m_ppNodes[node]->jointVertexCounts[joint];
    }
    const Pair* getJointVertexData(uint32_t node, uint32_t joint) const { return m_ppNodes[node]->jointPairs[joint]; }
    const PxMatrix44& getJointInverseBindTransform(uint32_t node, uint32_t joint) const {
        return m_ppNodes[node]->jointInverseBinds[joint];
    }
    const PxMatrix44& getMeshInverseBindTransform(uint32_t node) const { return m_ppNodes[node]->meshMatrix; }
    uint32_t getVertexCountVm(uint32_t node) const { return m_ppNodes[node]->vertexCount; }
    const Influence* getVertexInfluencesVm(uint32_t node) const { return m_ppNodes[node]->influences; }
    void swapJointIds(uint32_t oldId, uint32_t newId);

    // Bytes held by every influence table.
    static uint64_t g_vertexMajorAllocSize;

private:
    void clear();

    uint32_t m_uiNodeCount = 0;
    SkinNode** m_ppNodes = nullptr;
};

}  // namespace pellix
