#pragma once
// The mesh chunk: counts, flags and the polygon culling code, an optional strip block and interleaved vertex
// block, then sub-chunks: the per-vertex channels (positions, normals, colours, binormals, tangents, UV sets),
// the faces (16-bit indices, three per triangle), the mesh's own scene object and its material references.
//
// A loaded mesh is consistent: every channel it has is of its fixed entry size (positions, normals and tangents
// 12 bytes, colours 4, texture coordinates 8) and covers the vertex count, positions exist whenever there are
// vertices, and the faces hold three indices per face, each below the vertex count. A chunk that breaks any of
// this is refused, so the mesh data built from it never reads or writes outside its blocks.

#include <cstdint>

#include "engine/world/PxBaseObject.h"
#include "engine/world/PxDynArray.h"
#include "engine/world/PxMaterialSource.h"
#include "engine/world/PxVertexData.h"

namespace pellix {

class PxMeshSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 40; }
    uint32_t getNumVerts() const { return m_uiVerts; }
    uint32_t getNumFaces() const { return m_uiFaces; }
    uint16_t getPrimitiveType() const { return m_usPrimitive; }
    uint32_t getStripCount() const { return m_uiStrips; }
    uint16_t getNumUVSets() const { return m_usUVSets; }
    uint32_t getFlags() const { return m_uiFlags; }
    uint32_t getPolygonCulling() const { return m_uiCulling; }
    uint32_t getInterleavedSize() const { return m_uiInterleaved; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiVerts = 0;
    uint32_t m_uiFaces = 0;
    uint16_t m_usPrimitive = 0;
    uint32_t m_uiStrips = 0;
    uint16_t m_usUVSets = 0;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiCulling = 1;
    uint32_t m_uiInterleaved = 0;
};

class PxMeshSource : public PxBaseObject {
public:
    // Sub-chunk tags.
    static constexpr uint32_t kPositionsTag = 0x00a00c03;
    static constexpr uint32_t kNormalsTag = 0x00a00c04;
    static constexpr uint32_t kColorsTag = 0x00a00c05;
    static constexpr uint32_t kBinormalsTag = 0x00a00c06;
    static constexpr uint32_t kTangentsTag = 0x00a00c07;
    static constexpr uint32_t kUVSetTag = 0x00a00c08;
    static constexpr uint32_t kFacesTag = 0x00a00c09;
    static constexpr uint32_t kObjectTag = 0x00a01001;
    static constexpr uint32_t kMaterialRefTag = 0x00a01802;
    static constexpr uint32_t kSkippedTag = 0x00a01c0a;
    // The dynamic flag: the vertices are rewritten every frame (skinned meshes).
    static constexpr uint32_t FLAG_DYNAMIC = 0x1;

    PxMeshSource() = default;
    ~PxMeshSource() override;
    PxMeshSource(const PxMeshSource&) = delete;
    PxMeshSource& operator=(const PxMeshSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_MESH; }

    uint32_t getNumVerts() const { return m_uiVerts; }
    uint32_t getNumFaces() const { return m_uiFaces; }
    uint16_t getNumUVSets() const { return m_usUVSets; }
    uint16_t getPrimitiveType() const { return m_usPrimitive; }
    uint32_t getStripCount() const { return m_uiStrips; }
    uint32_t getPolygonCulling() const { return m_uiCulling; }
    uint32_t getFlags() const { return m_uiFlags; }
    uint32_t getInterleavedSize() const { return m_uiInterleaved; }
    // Null when the block is empty.
    const uint8_t* getInterleavedData() const { return m_pInterleaved; }
    const uint8_t* getStripData() const { return m_pStrips; }
    uint32_t getMaterialCount() const { return m_materials.size(); }
    // The local id of the n-th material reference; no bounds check.
    uint32_t getMaterialLuid(uint32_t n) const { return m_materials[static_cast<int32_t>(n)]->getMaterialId(); }
    // True when any of the bits is set.
    bool checkFlag(uint32_t bits) const { return (m_uiFlags & bits) != 0; }
    void setFlag(uint32_t bits) { m_uiFlags |= bits; }
    void clearFlag(uint32_t bits) { m_uiFlags &= ~bits; }

    // Entry sizes of the channels (0 for an absent one).
    uint32_t getVertexPositionEntrySize() const { return m_positions.entrySize(); }
    uint32_t getVertexNormalEntrySize() const { return m_normals.entrySize(); }
    uint32_t getVertexTangentEntrySize() const { return m_tangents.entrySize(); }
    uint32_t getVertexColorEntrySize() const { return m_colors.entrySize(); }
    uint32_t getVertexUVEntrySize(uint32_t set) const { return set < m_usUVSets ? m_pUVSets[set].entrySize() : 0; }

    // Entry 0 of a channel, with the channel's stride written to `stride`; null when the mesh has no such channel.
    const uint8_t* getVertexPositionData(uint32_t& stride) const { return channelData(m_positions, stride); }
    const uint8_t* getVertexNormalData(uint32_t& stride) const { return channelData(m_normals, stride); }
    const uint8_t* getVertexBinormalData(uint32_t& stride) const { return channelData(m_binormals, stride); }
    const uint8_t* getVertexTangentData(uint32_t& stride) const { return channelData(m_tangents, stride); }
    const uint8_t* getVertexColorData(uint32_t& stride) const { return channelData(m_colors, stride); }
    const uint8_t* getVertexUVData(uint32_t set, uint32_t& stride) const;

    // Entry i of a channel; null when the mesh has no such channel. No bounds check: i must be below the vertex
    // count (the binormals, which nothing draws, are not checked at load).
    const uint8_t* getVertexPosition(uint32_t i) const { return channelEntry(m_positions, i); }
    const uint8_t* getVertexNormal(uint32_t i) const { return channelEntry(m_normals, i); }
    const uint8_t* getVertexBinormal(uint32_t i) const { return channelEntry(m_binormals, i); }
    const uint8_t* getVertexTangent(uint32_t i) const { return channelEntry(m_tangents, i); }
    const uint8_t* getVertexColor(uint32_t i) const { return channelEntry(m_colors, i); }
    const uint8_t* getVertexUV(uint32_t i, uint32_t set) const;

    // The faces' own data (16-bit indices, 3 x face count of them), with its stride; null without faces.
    const uint8_t* getFaceData(uint32_t& stride) const;

    // The sub-chunks as read, for tools; a slot that no sub-chunk filled has tag 0.
    const PxVertexData& getPositions() const { return m_positions; }
    const PxVertexData& getNormals() const { return m_normals; }
    const PxVertexData& getColors() const { return m_colors; }
    const PxVertexData& getBinormals() const { return m_binormals; }
    const PxVertexData& getTangents() const { return m_tangents; }
    const PxVertexData& getUVSet(uint32_t set) const { return m_pUVSets[set]; }
    const PxVertexData& getFaces() const { return m_faces; }
    const PxMaterialRef* getMaterialRef(uint32_t n) const { return m_materials[static_cast<int32_t>(n)]; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    // A channel's entries lie in its own data when it has some, else in the interleaved block.
    const uint8_t* channelBase(const PxVertexData& data) const {
        return data.getData() ? data.getData() : m_pInterleaved;
    }
    uint32_t channelBlockSize(const PxVertexData& data) const {
        return data.getData() ? data.getDataSize() : m_uiInterleaved;
    }
    const uint8_t* channelData(const PxVertexData& data, uint32_t& stride) const;
    const uint8_t* channelEntry(const PxVertexData& data, uint32_t i) const;
    uint32_t readSubChunk(PxStream* stream, uint32_t tag, uint32_t body, PxDataReadReport& report);
    // Refuses a mesh whose channels or faces do not hold what its counts promise.
    bool validate(uint32_t offset, PxDataReadReport& report) const;
    bool validateChannel(const PxVertexData& data, const char* name, uint32_t fixedSize, uint32_t offset,
                         PxDataReadReport& report) const;

    uint32_t m_uiVerts = 0;
    uint32_t m_uiFaces = 0;
    uint32_t m_uiStrips = 0;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiCulling = 1;
    uint32_t m_uiInterleaved = 0;
    PxVertexData m_positions;
    PxVertexData m_normals;
    PxVertexData m_tangents;
    PxVertexData m_binormals;
    PxVertexData* m_pUVSets = nullptr;
    PxVertexData m_colors;
    PxVertexData m_faces;
    PxDynArray<PxMaterialRef> m_materials;
    uint8_t* m_pInterleaved = nullptr;
    uint8_t* m_pStrips = nullptr;
    uint16_t m_usUVSets = 0;
    uint16_t m_usPrimitive = 0;
    uint32_t m_uiNextUVSet = 0;
};

}  // namespace pellix
