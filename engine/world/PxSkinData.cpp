/*
 * Turns a file's per-joint lists of (weight, vertex) pairs into the per-vertex influence tables
 * that skinning reads. init makes one SkinNode per skinner and gives it a vertex limit. The node's
 * constructor then copies the pairs, sorts each joint's share by vertex, spreads them over the
 * vertices and orders each vertex's influences by weight. The nodes keep their own copies of the
 * data, and a static counter follows the size of all live tables.
 */
#include "engine/world/PxSkinData.h"

#include <cstring>

#include "engine/core/PxUtil.h"
#include "engine/world/Px3DFile.h"
#include "runtime/trace/Log.h"

namespace pellix {

uint64_t PxSkinData::g_vertexMajorAllocSize = 0;

namespace {

// Compares instead of subtracting, as a difference of unsigned vertex numbers would wrap.
long _pairCompare(void* data, long i, long j) {
    const PxSkinData::Pair* p = static_cast<const PxSkinData::Pair*>(data);
    return p[i].vertex > p[j].vertex ? 1 : p[i].vertex < p[j].vertex ? -1 : 0;
}

void _pairSwap(void* data, long i, long j) {
    PxSkinData::Pair* p = static_cast<PxSkinData::Pair*>(data);
    const PxSkinData::Pair t = p[i];
    p[i] = p[j];
    p[j] = t;
}

// Copies the bytes because an entry in the file's data need not be aligned for a uint32_t.
uint32_t u32At(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float f32At(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

PxSkinData::SkinNode::SkinNode(const PxSkinnerSource& source, uint32_t vertexLimit) {
    meshId = source.getMeshLuid();
    jointCount = source.getNumJoints();
    meshMatrix = source.getMeshBindPose();
    jointIds = new uint32_t[jointCount]();
    jointVertexCounts = new uint32_t[jointCount]();
    jointInverseBinds = new PxMatrix44[jointCount];
    jointPairs = new Pair*[jointCount]();
    uint64_t total = 0;
    for (uint32_t j = 0; j < jointCount; ++j) {
        const PxJointRef& ref = *source.getJointRef(j);
        jointIds[j] = ref.getJointLuid();
        jointVertexCounts[j] = ref.getNumVerts();
        jointInverseBinds[j] = ref.getTransform();
        total += ref.getNumVerts();
    }
    // All joints share this one block, and jointPairs points into it. The total is 64-bit so that
    // the sum of the 32-bit counts can't wrap, and at least one pair is allocated.
    pairs = new Pair[total ? total : 1];
    Pair* next = pairs;
    uint32_t largest = 0;
    bool any = false;
    uint32_t dropped = 0;
    for (uint32_t j = 0; j < jointCount; ++j) {
        const PxJointRef& ref = *source.getJointRef(j);
        jointPairs[j] = next;
        // The loaded reference's arrays cover its vertex count.
        uint32_t kept = 0;
        for (uint32_t k = 0; k < jointVertexCounts[j]; ++k) {
            const Pair pair{f32At(ref.getWeights().getEntry(k)), u32At(ref.getIndices().getEntry(k))};
            // This check bounds the table below: a kept vertex is under the limit, so largest + 1
            // can't wrap to 0 and every pair has a record to go to.
            if (pair.vertex >= vertexLimit) {
                ++dropped;
                continue;
            }
            next[kept++] = pair;
            if (!any || pair.vertex > largest) largest = pair.vertex;
            any = true;
        }
        // The count shrinks to the pairs kept, and the next joint starts right after them, so
        // dropped pairs leave no gaps between joints.
        jointVertexCounts[j] = kept;
        if (kept > 1) PxUtil::quicksort(next, 0, static_cast<long>(kept) - 1, _pairCompare, _pairSwap);
        next += kept;
    }
    if (dropped)
        Qel::Log::Note("WARNING: skin data: %u pairs of mesh %u name vertices past its %u; they are left out", dropped,
                       meshId, vertexLimit);
    // Pairs naming vertices 0, 5 and 9 give 10 records; those no pair names keep four zero
    // weights. Without any pairs there is still one record.
    vertexCount = any ? largest + 1 : 1;
    influences = new Influence[vertexCount]();
    g_vertexMajorAllocSize += static_cast<uint64_t>(vertexCount) * sizeof(Influence);
    for (uint32_t l = 0; l < jointCount; ++l) {
        for (uint32_t k = 0; k < jointVertexCounts[l]; ++k) {
            const Pair& pair = jointPairs[l][k];
            // Joints come in node order, so the first four with a weight hold the slots. A pair of
            // weight 0 leaves its slot free for the next one. The stored joint is its index in
            // this node, not its id.
            Influence& record = influences[pair.vertex];
            // The first slot of weight 0 takes the pair; a fifth influence is dropped.
            for (int s = 0; s < 4; ++s)
                if (record.weights[s] == 0.0f) {
                    record.joints[s] = static_cast<uint8_t>(l);
                    record.weights[s] = pair.weight;
                    break;
                }
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
        // Swaps weight and joint together until the largest weight is first: 0.2, 0.5, 0.3, 0
        // becomes 0.5, 0.2, 0.3, 0 and then 0.5, 0.3, 0.2, 0. Skinning stops at the first zero
        // weight and relies on this order.
        Influence& r = influences[v];
        for (int n = 0; n < 3; ++n)
            for (int k = n + 1; k < 4; ++k)
                if (r.weights[k] > r.weights[n]) {
                    const float w = r.weights[k];
                    r.weights[k] = r.weights[n];
                    r.weights[n] = w;
                    const uint8_t j = r.joints[k];
                    r.joints[k] = r.joints[n];
                    r.joints[n] = j;
                }
    }
}

PxSkinData::SkinNode::~SkinNode() {
    delete[] jointIds;
    delete[] jointVertexCounts;
    delete[] jointInverseBinds;
    delete[] pairs;
    delete[] jointPairs;
    delete[] influences;
    // Takes off what the constructor added, so vertexCount must not change during the node's life.
    g_vertexMajorAllocSize -= static_cast<uint64_t>(vertexCount) * sizeof(Influence);
}

PxSkinData::PxSkinData(const Px3DFile* file) {
    init(file);
}

PxSkinData::~PxSkinData() {
    clear();
}

void PxSkinData::clear() {
    for (uint32_t i = 0; i < m_uiNodeCount; ++i) delete m_ppNodes[i];
    delete[] m_ppNodes;
    m_ppNodes = nullptr;
    m_uiNodeCount = 0;
}

// Drops the old nodes first, so a null file or one without skinners leaves the object empty.
void PxSkinData::init(const Px3DFile* file) {
    clear();
    if (!file) return;
    const PxDynArray<PxSkinnerSource>& skinners = file->getSkinnerData();
    if (!skinners.size()) return;
    m_uiNodeCount = skinners.size();
    m_ppNodes = new SkinNode*[m_uiNodeCount];
    for (uint32_t i = 0; i < m_uiNodeCount; ++i) {
        const PxSkinnerSource& s = *skinners[static_cast<int32_t>(i)];
        uint32_t limit = 65536;
        const PxBaseObject* mesh = file->findObjectByLuid(s.getMeshLuid());
        // The object's type is checked before the cast, as the id may belong to something other
        // than a mesh.
        if (mesh && mesh->WhichObject() == PxDataObjectLoader::OBJECT_MESH)
            limit = static_cast<const PxMeshSource*>(mesh)->getNumVerts();
        m_ppNodes[i] = new SkinNode(s, limit);
    }
}

int32_t PxSkinData::getSkinNodeIndexByMeshId(uint32_t meshId) const {
    for (uint32_t i = 0; i < m_uiNodeCount; ++i)
        if (m_ppNodes[i]->meshId == meshId) return static_cast<int32_t>(i);
    return -1;
}

// Replaces and doesn't exchange: with ids 3 and 7, swapping 3 for 7 leaves 7 and 7.
// PxSkinner::init reads the ids once to build its joint map, so a later change reaches a skinner
// only when it is initialized again.
void PxSkinData::swapJointIds(uint32_t oldId, uint32_t newId) {
    for (uint32_t i = 0; i < m_uiNodeCount; ++i)
        for (uint32_t j = 0; j < m_ppNodes[i]->jointCount; ++j)
            if (m_ppNodes[i]->jointIds[j] == oldId) m_ppNodes[i]->jointIds[j] = newId;
}

}  // namespace pellix
