/*
 * Turns the separate vertex channels of a mesh source into one interleaved vertex array plus a
 * 16-bit index segment, and measures the box and sphere. The shared reader works out layout and
 * size, then calls the createBuffers and lock methods of the concrete class, which decide where
 * the vertices live: in CPU memory, in a static segment or in a dynamic one. Dynamic geometry does
 * not read a source itself; it copies a finished CPU bind pose and borrows its indices. A refused
 * segment is logged and leaves the geometry marked invalid, which the drawing code tests.
 */
#include "engine/world/PxMeshData.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/PxBufferAllocator.h"
#include "engine/render/PxBufferObject.h"
#include "engine/render/PxRenderer.h"
#include "engine/world/PxMeshSource.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

// Returns null both without an allocator and when the allocator has no room to give, so callers
// need a single test. The caller owns the segment and deletes it.
PxBufferObjectSegment* segment(PxBufferAllocator::SegmentType type, uint32_t elementSize, uint32_t count) {
    PxBufferAllocator* allocator = PxBufferAllocator::getInstance();
    if (!allocator) return nullptr;
    return allocator->getBufferObjectSegment(type, static_cast<long>(elementSize), static_cast<long>(count));
}

// Returning false lets callers log, clear m_bValid and report failure in one expression.
bool refuse(const char* what, uint32_t count, uint32_t size) {
    Qel::Log::Error("mesh data: no %s segment for %u elements of %u bytes; the mesh draws nothing", what, count, size);
    return false;
}

}  // namespace

// Frees no segments: the index segment is owned in some derived classes and borrowed in the
// dynamic one, so each destructor deletes what is its own.
PxMeshData::~PxMeshData() = default;

void PxMeshData::copyVertexChannel_4(const uint8_t* src, uint8_t* dst) {
    std::memcpy(dst, src, 4);
}

void PxMeshData::copyVertexChannel_8(const uint8_t* src, uint8_t* dst) {
    std::memcpy(dst, src, 8);
}

void PxMeshData::copyVertexChannel_12(const uint8_t* src, uint8_t* dst) {
    std::memcpy(dst, src, 12);
}

// Must be called from the body of a derived constructor, when createBuffers and the lock methods
// already resolve to that class. The flags and stride are settled first because the buffers are
// sized from them. The entry sizes reported by the source have to agree with the fixed steps of
// 12, 4 and 8 bytes used in the copy loop.
void PxMeshData::readVertexData(const PxMeshSource& source) {
    m_uiVertexCount = source.getNumVerts();
    m_uiPolyCount = source.getNumFaces();
    m_uiFlags = 0;
    m_uiStride = source.getVertexPositionEntrySize();
    // Only receives the getters' output; the test that matters is whether a channel's pointer is
    // null.
    uint32_t stride = 0;
    if (source.getVertexNormalData(stride)) {
        m_uiFlags |= VERTEX_NORMAL;
        m_uiStride += source.getVertexNormalEntrySize();
    }
    PxRenderer* renderer = PxRenderer::getInstance();
    // Tangents are left out without a renderer that supports them, which saves 12 bytes per
    // vertex; the flag records the choice for the copy loop and for drawing.
    if (renderer && renderer->isCapSupported(PxRendererDefs::SupportsVertexTangents) &&
        source.getVertexTangentData(stride)) {
        m_uiFlags |= VERTEX_TANGENT;
        m_uiStride += source.getVertexTangentEntrySize();
    }
    if (source.getVertexColorData(stride)) {
        m_uiFlags |= VERTEX_COLOR;
        m_uiStride += source.getVertexColorEntrySize();
    }
    if (source.getNumUVSets() != 0) {
        if (source.getVertexUVData(0, stride)) {
            m_uiFlags |= VERTEX_UV0;
            m_uiStride += source.getVertexUVEntrySize(0);
        }
        // The second UV set is tested on its own, so it can be present while the first is not.
        if (source.getNumUVSets() > 1 && source.getVertexUVData(1, stride)) {
            m_uiFlags |= VERTEX_UV1;
            m_uiStride += source.getVertexUVEntrySize(1);
        }
    }
    // Gives the early returns below defined bounds: an empty box and sphere at the origin.
    m_box.setCorners(PxVector3(0, 0, 0), PxVector3(0, 0, 0));
    m_sphere.set(PxVector3(0, 0, 0), 0);
    // A mesh without vertices has nothing to draw and needs no storage.
    if (m_uiVertexCount == 0) return;
    if (!createBuffers(m_uiVertexCount, m_uiPolyCount, m_uiStride)) return;

    if (m_pIndexSegment && m_uiPolyCount) {
        uint32_t faceStride = 0;
        const uint8_t* faces = source.getFaceData(faceStride);
        // Faces of 6 bytes are already packed and can be copied in one go. The count passed is in
        // indices, not bytes: 10 faces are 30 indices of 2 bytes.
        if (faces && faceStride == 6) {
            m_pIndexSegment->copyData(const_cast<uint8_t*>(faces), static_cast<long>(m_uiPolyCount) * 3);
        } else if (faces) {
            // Wider face records are packed first, keeping the leading 6 bytes of each: with a
            // face stride of 8, face 1 is taken from byte 8 and lands at byte 6.
            std::vector<uint8_t> packed(size_t(m_uiPolyCount) * 6);
            for (uint32_t f = 0; f < m_uiPolyCount; ++f) std::memcpy(&packed[f * 6], faces + size_t(f) * faceStride, 6);
            m_pIndexSegment->copyData(packed.data(), static_cast<long>(m_uiPolyCount) * 3);
        }
    }

    uint8_t* dst = lockDstSegmentData(m_uiVertexCount * m_uiStride);
    if (!dst) {
        // The storage exists but cannot be filled, so the geometry is marked invalid rather than
        // drawn with undefined contents.
        m_bValid = false;
        return;
    }
    PxVector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (uint32_t i = 0; i < m_uiVertexCount; ++i) {
        const uint8_t* position = source.getVertexPosition(i);
        float p[3];
        std::memcpy(p, position, 12);
        // fmin and fmax return the other operand when one is NaN, so a NaN coordinate does not
        // spread into the box.
        lo.set(std::fmin(lo.x, p[0]), std::fmin(lo.y, p[1]), std::fmin(lo.z, p[2]));
        hi.set(std::fmax(hi.x, p[0]), std::fmax(hi.y, p[1]), std::fmax(hi.z, p[2]));
        // The channels are written in a fixed order: position, normal, tangent, colour, UV0, UV1.
        // PxMesh::renderPass derives its attribute offsets from the same order, so the two must
        // change together.
        copyVertexChannel_12(position, dst);
        dst += 12;
        if (m_uiFlags & VERTEX_NORMAL) {
            copyVertexChannel_12(source.getVertexNormal(i), dst);
            dst += 12;
        }
        if (m_uiFlags & VERTEX_TANGENT) {
            copyVertexChannel_12(source.getVertexTangent(i), dst);
            dst += 12;
        }
        if (m_uiFlags & VERTEX_COLOR) {
            copyVertexChannel_4(source.getVertexColor(i), dst);
            dst += 4;
        }
        if (m_uiFlags & VERTEX_UV0) {
            copyVertexChannel_8(source.getVertexUV(i, 0), dst);
            dst += 8;
        }
        if (m_uiFlags & VERTEX_UV1) {
            copyVertexChannel_8(source.getVertexUV(i, 1), dst);
            dst += 8;
        }
    }
    unlockDstSegmentData();
    m_box.setCorners(lo, hi);
    const PxVector3 center = m_box.getCenter();
    float largest = 0;
    // A second pass is needed because the centre is known only once the box is complete. Points at
    // x = 0 and x = 4 give a centre of 2 and a radius of 2.
    for (uint32_t i = 0; i < m_uiVertexCount; ++i) {
        float p[3];
        std::memcpy(p, source.getVertexPosition(i), 12);
        largest = std::fmax(largest, center.distanceSquared(PxVector3(p)));
    }
    m_sphere.set(center, std::sqrt(largest));
}

// --- CPU vertices (the bind pose).

PxMeshVertexData::PxMeshVertexData(const PxMeshSource& source) : PxMeshData(TYPE_VERTEX) {
    m_uiPolygonCulling = source.getPolygonCulling();
    readVertexData(source);
}

PxMeshVertexData::~PxMeshVertexData() {
    delete[] m_pVertices;
    delete m_pIndexSegment;
}

bool PxMeshVertexData::createBuffers(uint32_t vertexCount, uint32_t polyCount, uint32_t stride) {
    // The bind pose stays in CPU memory, zero-filled until the copy loop runs. The product is
    // widened to size_t so that large meshes do not wrap at 32 bits.
    m_pVertices = new uint8_t[size_t(vertexCount) * stride]();
    if (polyCount) {
        m_pIndexSegment = segment(PxBufferAllocator::SegmentIndex, 2, polyCount * 3);
        // The vertex array allocated above stays with the object and is freed by the destructor.
        if (!m_pIndexSegment) return m_bValid = refuse("index", polyCount * 3, 2);
    }
    return m_bValid = true;
}

// --- Static GPU vertices.

PxStaticMeshData::PxStaticMeshData(const PxMeshSource& source) : PxMeshData(TYPE_STATIC) {
    m_uiPolygonCulling = source.getPolygonCulling();
    readVertexData(source);
}

PxStaticMeshData::~PxStaticMeshData() {
    delete m_pVertexSegment;
    delete m_pIndexSegment;
}

bool PxStaticMeshData::createBuffers(uint32_t vertexCount, uint32_t polyCount, uint32_t stride) {
    m_pVertexSegment = segment(PxBufferAllocator::SegmentStaticVertex, stride, vertexCount);
    if (!m_pVertexSegment) return m_bValid = refuse("static vertex", vertexCount, stride);
    // Without faces no index segment is requested, and the null index buffer then makes renderPass
    // draw nothing.
    if (polyCount) {
        m_pIndexSegment = segment(PxBufferAllocator::SegmentIndex, 2, polyCount * 3);
        if (!m_pIndexSegment) return m_bValid = refuse("index", polyCount * 3, 2);
    }
    return m_bValid = true;
}

uint8_t* PxStaticMeshData::lockDstData() {
    return m_pVertexSegment ? static_cast<uint8_t*>(m_pVertexSegment->lock()) : nullptr;
}

void PxStaticMeshData::unlockDstData() {
    if (m_pVertexSegment) m_pVertexSegment->unlock();
}

uint8_t* PxStaticMeshData::lockDstSegmentData(uint32_t n) {
    // The size is in bytes, vertex count times stride, whereas the allocation asked for a count of
    // elements.
    return m_pVertexSegment ? static_cast<uint8_t*>(m_pVertexSegment->lockSegment(n)) : nullptr;
}

void PxStaticMeshData::unlockDstSegmentData() {
    if (m_pVertexSegment) m_pVertexSegment->unlockSegment();
}

// --- Dynamic GPU vertices over a shared bind pose.

PxDynamicMeshData::PxDynamicMeshData(PxMeshVertexData* source) : PxMeshData(TYPE_DYNAMIC), m_pSource(source) {
    if (!source) return;
    m_uiPolygonCulling = source->getPolygonCulling();
    m_uiFlags = source->getFlags();
    m_uiStride = source->getStride();
    m_uiPolyCount = source->getPolyCount();
    m_uiVertexCount = source->getVertCount();
    m_box.set(source->getAABB());
    m_sphere = source->getBoundingSphere();
    if (!source->isValid() || m_uiVertexCount == 0) return;
    if (!createBuffers(m_uiVertexCount, m_uiPolyCount, m_uiStride)) return;
    // Starting from the bind pose gives the mesh drawable vertices before the first skinning. The
    // count is in vertices, each one stride long.
    m_pVertexSegment->copyData(source->lockSrcData(), static_cast<long>(m_uiVertexCount));
    source->unlockSrcData();
    // The segment is borrowed, so the bind pose must live as long as this geometry is drawn.
    m_pIndexSegment = source->getIndexBuffer();
}

PxDynamicMeshData::~PxDynamicMeshData() {
    // The index segment stays with the bind pose.
    delete m_pVertexSegment;
}

// The triangle count is ignored because the indices come from the bind pose; only vertices need
// storage of their own here.
bool PxDynamicMeshData::createBuffers(uint32_t vertexCount, uint32_t, uint32_t stride) {
    m_pVertexSegment = segment(PxBufferAllocator::SegmentDynamicVertex, stride, vertexCount);
    if (!m_pVertexSegment) return m_bValid = refuse("dynamic vertex", vertexCount, stride);
    return m_bValid = true;
}

uint8_t* PxDynamicMeshData::lockDstData() {
    return m_pVertexSegment ? static_cast<uint8_t*>(m_pVertexSegment->lock()) : nullptr;
}

void PxDynamicMeshData::unlockDstData() {
    if (m_pVertexSegment) m_pVertexSegment->unlock();
}

uint8_t* PxDynamicMeshData::lockDstSegmentData(uint32_t n) {
    return m_pVertexSegment ? static_cast<uint8_t*>(m_pVertexSegment->lockSegment(n)) : nullptr;
}

void PxDynamicMeshData::unlockDstSegmentData() {
    if (m_pVertexSegment) m_pVertexSegment->unlockSegment();
}

}  // namespace pellix
