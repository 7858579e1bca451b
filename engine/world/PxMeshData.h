#pragma once
// The geometry of one mesh of a model file: an interleaved vertex array (position, then normal, tangent, colour
// and two texture-coordinate sets as the flags say), a 16-bit triangle index list, and the mesh's object-space
// box and sphere. Three forms share the interface:
//   PxStaticMeshData   vertices and indices in segments of the shared static and index buffers, never written
//                      after loading;
//   PxMeshVertexData   the bind-pose vertices in CPU memory (never drawn: the source of skinning) and the indices
//                      in an index segment;
//   PxDynamicMeshData  a vertex segment of its own in the dynamic buffers, refilled every frame from a
//                      PxMeshVertexData, whose index segment it shares.
// Mesh data is reference counted and shared through the resource cache. A form whose buffer segments could not
// be had holds no data: it reports isValid false (with one "ERROR:  " line when it was made) and draws nothing.
// Main thread only.

#include <cstdint>

#include "engine/core/PxRefObject.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/world/PxBounds.h"

namespace pellix {

class PxBufferObjectSegment;
class PxMeshSource;

class PxMeshData : public PxRefObject {
public:
    // Vertex-format flags; position is always present.
    enum VertexFlags : uint32_t {
        VERTEX_NORMAL = 0x01,
        VERTEX_TANGENT = 0x02,
        VERTEX_COLOR = 0x04,
        VERTEX_UV0 = 0x08,
        VERTEX_UV1 = 0x10,
    };
    enum Type : int32_t {
        TYPE_ABSTRACT = -1,
        TYPE_VERTEX = 0,
        TYPE_STATIC = 1,
        TYPE_DYNAMIC = 2,
    };

    ~PxMeshData() override;
    PxMeshData(const PxMeshData&) = delete;
    PxMeshData& operator=(const PxMeshData&) = delete;

    // The vertices skinning reads, and those drawn (for writing the whole array).
    virtual uint8_t* lockSrcData() = 0;
    virtual uint8_t* lockDstData() = 0;
    virtual void unlockSrcData() = 0;
    virtual void unlockDstData() = 0;
    // n bytes of drawn vertices for a one-off fill.
    virtual uint8_t* lockDstSegmentData(uint32_t n) = 0;
    virtual uint8_t* lockSrcSegmentData(uint32_t n) = 0;
    virtual void unlockDstSegmentData() = 0;
    virtual void unlockSrcSegmentData() = 0;
    // Obtains the storage; false (with an "ERROR:  " line) when a segment cannot be had.
    virtual bool createBuffers(uint32_t vertexCount, uint32_t polyCount, uint32_t stride) = 0;

    uint32_t getFlags() const { return m_uiFlags; }
    int32_t getType() const { return m_iType; }
    PxBufferObjectSegment* getVertexBuffer() const { return m_pVertexSegment; }
    PxBufferObjectSegment* getIndexBuffer() const { return m_pIndexSegment; }
    uint32_t getStride() const { return m_uiStride; }
    uint32_t getVertCount() const { return m_uiVertexCount; }
    uint32_t getPolyCount() const { return m_uiPolyCount; }
    uint32_t getPolygonCulling() const { return m_uiPolygonCulling; }
    const PxAABB& getAABB() const { return m_box; }
    const PxBoundingSphere& getBoundingSphere() const { return m_sphere; }
    // False when the storage could not be had: the data then holds no vertices and draws nothing.
    bool isValid() const { return m_bValid; }

    static void copyVertexChannel_4(const uint8_t* src, uint8_t* dst);
    static void copyVertexChannel_8(const uint8_t* src, uint8_t* dst);
    static void copyVertexChannel_12(const uint8_t* src, uint8_t* dst);

protected:
    explicit PxMeshData(int32_t type) : m_iType(type) {}
    // Counts, flags and stride from the chunk, the storage, the indices and the interleaved vertices, and the
    // bounds of the positions.
    void readVertexData(const PxMeshSource& source);

    PxBufferObjectSegment* m_pVertexSegment = nullptr;
    PxBufferObjectSegment* m_pIndexSegment = nullptr;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiStride = 0;
    uint32_t m_uiVertexCount = 0;
    uint32_t m_uiPolyCount = 0;
    uint32_t m_uiPolygonCulling = 1;
    int32_t m_iType;
    PxBoundingSphere m_sphere;
    PxAABB m_box;
    bool m_bValid = false;
};

// The bind pose of a skinned mesh: vertices in CPU memory, indices in an index segment.
class PxMeshVertexData : public PxMeshData {
public:
    explicit PxMeshVertexData(const PxMeshSource& source);
    ~PxMeshVertexData() override;

    // The vertices are plain CPU memory, read and written in place: nothing to unlock.
    uint8_t* lockSrcData() override { return m_pVertices; }
    uint8_t* lockDstData() override { return m_pVertices; }
    void unlockSrcData() override {}
    void unlockDstData() override {}
    uint8_t* lockDstSegmentData(uint32_t) override { return m_pVertices; }
    uint8_t* lockSrcSegmentData(uint32_t) override { return m_pVertices; }
    void unlockDstSegmentData() override {}
    void unlockSrcSegmentData() override {}
    bool createBuffers(uint32_t vertexCount, uint32_t polyCount, uint32_t stride) override;

private:
    uint8_t* m_pVertices = nullptr;
};

class PxStaticMeshData : public PxMeshData {
public:
    explicit PxStaticMeshData(const PxMeshSource& source);
    ~PxStaticMeshData() override;

    // Nothing reads a static mesh as a skinning source: no source to lock or unlock.
    uint8_t* lockSrcData() override { return nullptr; }
    uint8_t* lockDstData() override;
    void unlockSrcData() override {}
    void unlockDstData() override;
    uint8_t* lockDstSegmentData(uint32_t n) override;
    uint8_t* lockSrcSegmentData(uint32_t) override { return nullptr; }
    void unlockDstSegmentData() override;
    void unlockSrcSegmentData() override {}
    bool createBuffers(uint32_t vertexCount, uint32_t polyCount, uint32_t stride) override;
};

// One mesh node's own drawn copy of a shared bind pose.
class PxDynamicMeshData : public PxMeshData {
public:
    explicit PxDynamicMeshData(PxMeshVertexData* source);
    ~PxDynamicMeshData() override;

    uint8_t* lockSrcData() override { return m_pSource->lockSrcData(); }
    uint8_t* lockDstData() override;
    void unlockSrcData() override { m_pSource->unlockSrcData(); }
    void unlockDstData() override;
    uint8_t* lockDstSegmentData(uint32_t n) override;
    uint8_t* lockSrcSegmentData(uint32_t n) override { return m_pSource->lockSrcSegmentData(n); }
    void unlockDstSegmentData() override;
    void unlockSrcSegmentData() override { m_pSource->unlockSrcSegmentData(); }
    bool createBuffers(uint32_t vertexCount, uint32_t polyCount, uint32_t stride) override;
    PxMeshVertexData* getSource() const { return m_pSource; }

private:
    PxSmartPointer<PxMeshVertexData> m_pSource;
};

}  // namespace pellix
