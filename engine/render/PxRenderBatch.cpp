/*
 * Collects indexed points, lines or triangles in two memory arrays and draws them with one call.
 * init lays out the arrays, callers write vertices at the next free place, setupQuad and the add
 * methods fill indices and advance the counts, and flushBatch draws. Colour, texture and blending
 * hold for the whole batch, so a setter that changes one of them first flushes what is pending
 * under the old value. A batch of capacity zero has no arrays and draws nothing.
 */
#include "engine/render/PxRenderBatch.h"

#include <cstring>

#include "engine/core/PxMemoryTracking.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"

namespace pellix {

using namespace PxRendererDefs;

namespace {
constexpr uint32_t kMemoryTag = 0;

// Adds 3 and clears the two low bits: 6 becomes 8, while 8 stays 8.
int32_t roundUp4(int32_t n) {
    return (n + 3) & ~3;
}
}  // namespace

// This table and the next are indexed by ElementType, so their order must be points, lines,
// triangles; init forces the type into that range.
const DrawMode PxRenderBatch::m_aElementTypeMapping[3] = {DrawPoints, DrawLines, DrawTriangles};
const int32_t PxRenderBatch::m_aElementTypeVertexCounts[3] = {1, 2, 3};
const int32_t PxRenderBatch::m_aGLDataTypeSizes[9] = {0, 1, 1, 1, 2, 2, 4, 4, 4};

PxRenderBatch::PxRenderBatch() {
    init(ElementPoints, 0);
}

// Frees the arrays by way of the zero capacity. Elements still pending are dropped, not drawn.
PxRenderBatch::~PxRenderBatch() {
    init(ElementPoints, 0);
}

// The byte sizes must go to zero with the pointers, because init compares against them to decide
// whether an array is large enough to keep.
void PxRenderBatch::releaseArrays() {
    if (m_pIndices) PxMemoryTracking::free(m_pIndices, kMemoryTag);
    if (m_pVertices) PxMemoryTracking::free(m_pVertices, kMemoryTag);
    m_pIndices = nullptr;
    m_pVertices = nullptr;
    m_uiIndexBytes = 0;
    m_uiVertexBytes = 0;
}

// Drops any pending elements without drawing them and switches vertex colours, blending and
// texturing off, so callers enable those afterwards. The layout follows the data types set at the
// time of the call. Arrays that are already large enough are kept.
void PxRenderBatch::init(ElementType type, int capacity) {
    if (type < ElementPoints || type > ElementTriangles) type = ElementTriangles;
    m_elementType = type;
    m_pPositionStart = m_pTexCoordStart = m_pColorStart = nullptr;
    m_bVertexColors = m_bBlending = m_bTexturing = false;
    const int32_t perElement = m_aElementTypeVertexCounts[type];
    if (capacity <= 0) {
        releaseArrays();
        capacity = 0;
    } else {
        // Each attribute is padded to 4 bytes so the next one starts aligned. Three 2-byte
        // position components take 6 bytes and are padded to 8; three 4-byte ones take 12 and need
        // no padding.
        const int32_t positionBytes = roundUp4(3 * typeSize(m_positionType));
        const int32_t texCoordBytes = roundUp4(2 * typeSize(m_texCoordType));
        const int32_t colorBytes = roundUp4(4 * typeSize(m_colorType));
        const int32_t stride = positionBytes + texCoordBytes + colorBytes;
        // Sizes in 64 bits: a capacity near the top of int must fail the allocation, not wrap to a small one.
        const uint64_t indexBytes = uint64_t(capacity) * uint64_t(perElement) * uint64_t(typeSize(m_indexType));
        const uint64_t vertexBytes = uint64_t(capacity) * uint64_t(perElement) * uint64_t(stride);
        // The sizes are kept in 32-bit members. For instance 2^30 triangles with 2-byte indices
        // need 6442450944 bytes, above the limit of 4294967295, so nothing is allocated.
        bool failed = indexBytes > 0xFFFFFFFFu || vertexBytes > 0xFFFFFFFFu;
        if (!failed && indexBytes > m_uiIndexBytes) {
            if (m_pIndices) PxMemoryTracking::free(m_pIndices, kMemoryTag);
            m_pIndices = static_cast<uint8_t*>(PxMemoryTracking::malloc(size_t(indexBytes), kMemoryTag));
            m_uiIndexBytes = m_pIndices ? uint32_t(indexBytes) : 0;
        }
        if (!failed && vertexBytes > m_uiVertexBytes) {
            if (m_pVertices) PxMemoryTracking::free(m_pVertices, kMemoryTag);
            m_pVertices = static_cast<uint8_t*>(PxMemoryTracking::malloc(size_t(vertexBytes), kMemoryTag));
            m_uiVertexBytes = m_pVertices ? uint32_t(vertexBytes) : 0;
        }
        if (failed || !m_pIndices || !m_pVertices) {
            // Recurses once with capacity zero, which releases whichever array did succeed and
            // leaves a consistent empty batch.
            init(ElementPoints, 0);
            return;
        }
        m_iStride = stride;
        m_pPositionStart = m_pVertices;
        m_pTexCoordStart = m_pVertices + positionBytes;
        m_pColorStart = m_pTexCoordStart + texCoordBytes;
    }
    m_iElementCapacity = capacity;
    m_iElementCount = 0;
    m_iVertexCapacity = capacity * perElement;
    m_iVertexCount = 0;
}

// The single colour is applied at draw time, so changing it must flush. With vertex colours on,
// setupQuad has already copied the colour into each vertex, and quads of different colours can
// share a batch.
void PxRenderBatch::setColor(const PxColor& color) {
    if (!m_bVertexColors && color != m_color) flushBatch(1);
    m_color = color;
}

void PxRenderBatch::setBlendFunc(BlendFunc source, BlendFunc destination) {
    if (source == m_srcFactor && destination == m_dstFactor) return;
    flushBatch(1);
    m_srcFactor = source;
    m_dstFactor = destination;
}

void PxRenderBatch::setTexture(PxTexture* texture) {
    if (texture == m_pTexture) return;
    flushBatch(1);
    m_pTexture = texture;
}

void PxRenderBatch::setVertexColorEnabled(unsigned char on) {
    if ((on != 0) == m_bVertexColors) return;
    flushBatch(1);
    m_bVertexColors = on != 0;
}

void PxRenderBatch::setBlendingEnabled(unsigned char on) {
    if ((on != 0) == m_bBlending) return;
    flushBatch(1);
    m_bBlending = on != 0;
}

void PxRenderBatch::setTextureEnabled(unsigned char on) {
    if ((on != 0) == m_bTexturing) return;
    flushBatch(1);
    m_bTexturing = on != 0;
}

// Pending indices are in the old type, so they are drawn before the array is replaced. The new
// array has room for one index per vertex of capacity: 100 triangles with 2-byte indices give 600
// bytes.
void PxRenderBatch::setIndexDataType(VertexAttribDataType type) {
    if (type == m_indexType) return;
    flushBatch(1);
    m_indexType = type;
    if (m_pIndices) PxMemoryTracking::free(m_pIndices, kMemoryTag);
    m_pIndices = nullptr;
    m_uiIndexBytes = 0;
    const uint64_t bytes = uint64_t(m_iVertexCapacity) * uint64_t(typeSize(type));
    if (bytes > 0 && bytes <= 0xFFFFFFFFu) {
        m_pIndices = static_cast<uint8_t*>(PxMemoryTracking::malloc(size_t(bytes), kMemoryTag));
        if (m_pIndices) m_uiIndexBytes = uint32_t(bytes);
    }
    // Without indices nothing can be drawn: the batch goes back to empty rather than offering vertices.
    if (!m_pIndices && m_iElementCapacity > 0) init(ElementPoints, 0);
}

void PxRenderBatch::setVertexPositionDataType(VertexAttribDataType type) {
    if (type == m_positionType) return;
    flushBatch(1);
    m_positionType = type;
}

void PxRenderBatch::setVertexTextureDataType(VertexAttribDataType type) {
    if (type == m_texCoordType) return;
    flushBatch(1);
    m_texCoordType = type;
}

void PxRenderBatch::setVertexColorDataType(VertexAttribDataType type) {
    if (type == m_colorType) return;
    flushBatch(1);
    m_colorType = type;
}

// Points at the first unused index. With 2 triangles stored and 2-byte indices that is byte 12.
void* PxRenderBatch::getWritableIndexBuffer() const {
    if (!m_pIndices) return nullptr;
    return m_pIndices +
           static_cast<intptr_t>(m_iElementCount) * m_aElementTypeVertexCounts[m_elementType] * typeSize(m_indexType);
}

// Prepares the next quad without counting it; addAQuad does that, so the call must come before
// addAQuad or the indices would be based on the wrong vertex.
void PxRenderBatch::setupQuad() {
    uint8_t* at = static_cast<uint8_t*>(getWritableIndexBuffer());
    // The indices are 16-bit whatever the index type: a quad past the end of the array is not written.
    if (!at || at + 6 * sizeof(uint16_t) > m_pIndices + m_uiIndexBytes) return;
    const uint16_t b = static_cast<uint16_t>(m_iVertexCount);
    // Two triangles sharing the diagonal from b to b + 3. With 4 vertices already stored the
    // indices are 6, 4, 7 and 7, 5, 4, so vertices b and b + 3 must be opposite corners.
    const uint16_t indices[6] = {uint16_t(b + 2), b, uint16_t(b + 3), uint16_t(b + 3), uint16_t(b + 1), b};
    std::memcpy(at, indices, sizeof indices);
    if (!m_bVertexColors || !m_pColorStart) return;
    uint8_t* color = static_cast<uint8_t*>(getWritableVertexColorBuffer());
    const int32_t size = 4 * typeSize(m_colorType);
    // Checks the end of the fourth vertex's colour, the furthest byte the loop below writes.
    if (color + 3 * m_iStride + size > m_pVertices + m_uiVertexBytes) return;
    // The colour is written in the batch's colour type, so byte colours do not spill into the next vertex.
    uint8_t bytes[4];
    for (int c = 0; c < 4; ++c) {
        // Reads the colour as four consecutive floats starting at r.
        const float v = (&m_color.r)[c];
        // Clamps to 0..255 and rounds to nearest: 0.5 gives 127.5 + 0.5, stored as 128.
        bytes[c] = static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    }
    for (int i = 0; i < 4; ++i) {
        uint8_t* to = color + i * m_iStride;
        if (m_colorType == DataFloat)
            std::memcpy(to, &m_color.r, 4 * sizeof(float));
        else if (size == 4)
            std::memcpy(to, bytes, 4);
    }
}

// Counts a quad as 2 triangles and 4 vertices, then flushes while there is still room for more.
// With capacity for 100 triangles the flush comes at 96, after 48 quads. A capacity of 6 or less
// flushes after every quad.
void PxRenderBatch::addAQuad() {
    m_iElementCount += 2;
    m_iVertexCount += 4;
    if (m_iElementCount >= m_iElementCapacity - 4 || m_iVertexCount >= m_iVertexCapacity - 8) flushBatch(1);
}

void PxRenderBatch::addATriangle() {
    m_iElementCount += 1;
    m_iVertexCount += 3;
}

// Draws the pending elements. A zero reset keeps the counts, so the same contents can be drawn
// again; otherwise writing restarts at the beginning of the arrays.
void PxRenderBatch::flushBatch(unsigned char reset) {
    if (m_iElementCount <= 0) return;
    PxRenderer* r = PxRenderer::getInstance();
    if (!r || !m_pIndices || !m_pVertices) {
        // Without a renderer the pending elements are discarded, so the counts do not keep
        // growing.
        if (reset) m_iElementCount = m_iVertexCount = 0;
        return;
    }
    // Model and view become identity for this draw, so batch vertices are affected only by the
    // projection. Both matrices are pushed first and popped in reverse order below.
    r->setMatrixMode(MatrixModel);
    r->pushMatrix();
    r->loadIdentity();
    r->setMatrixMode(MatrixView);
    r->pushMatrix();
    r->loadIdentity();

    // The batch supplies no data for these attributes, so arrays left enabled by an earlier draw
    // must not be read.
    r->disableVertexAttribArray(AttribNormal);
    r->disableVertexAttribArray(AttribTangent);
    r->disableVertexAttribArray(AttribTexCoord1);
    r->disableVertexAttribArray(AttribTexCoord2);
    r->disableVertexAttribArray(AttribTexCoord3);
    r->enableVertexAttribArray(AttribPosition);
    r->setVertexAttribPointer(AttribPosition, 3, m_positionType, m_iStride, m_pPositionStart, 0, 0);
    if (m_bTexturing) {
        r->enableTexture(0);
        r->bindTexture(0, m_pTexture);
        r->enableVertexAttribArray(AttribTexCoord0);
        r->setVertexAttribPointer(AttribTexCoord0, 2, m_texCoordType, m_iStride, m_pTexCoordStart, 0, 0);
    } else {
        r->disableTexture(0);
        r->disableVertexAttribArray(AttribTexCoord0);
    }
    if (m_bBlending) {
        r->enableCap(CapBlend);
        r->setBlendFunc(m_srcFactor, m_dstFactor);
    } else {
        r->disableCap(CapBlend);
    }
    if (m_bVertexColors) {
        r->enableVertexAttribArray(AttribColor);
        r->setVertexAttribPointer(AttribColor, 4, m_colorType, m_iStride, m_pColorStart, 0, 0);
    } else {
        r->disableVertexAttribArray(AttribColor);
        r->setColor(m_color, PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
    }
    // Comes after the state above is set and before the draw. The mode is either vertex or
    // constant, both of which have a program with and without texturing.
    PxGraphics::activate2DShader(
        m_bTexturing, m_bVertexColors ? PxGraphics::ColorModulationVertex : PxGraphics::ColorModulationConstant);
    // The count is in indices, not elements: 96 triangles make 288.
    r->drawElements(m_aElementTypeMapping[m_elementType], m_iElementCount * m_aElementTypeVertexCounts[m_elementType],
                    m_indexType, m_pIndices);

    r->setMatrixMode(MatrixView);
    r->popMatrix();
    r->setMatrixMode(MatrixModel);
    r->popMatrix();
    if (reset) m_iElementCount = m_iVertexCount = 0;
}

}  // namespace pellix
