#pragma once
// Many small primitives that share one texture, one colour source and one blend setting, collected in one
// interleaved vertex array (position, texture coordinate, colour; each part padded to 4 bytes) and one index
// array, and drawn with a single indexed call. Any setter that really changes the state first draws what was
// collected, so a batch never mixes states. Positions are in view space: the batch draws with identity model and
// view matrices under the renderer's current projection.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/render/PxRendererDefs.h"

namespace pellix {

class PxTexture;

class PxRenderBatch {
public:
    enum ElementType : int32_t {
        ElementPoints = 0,
        ElementLines = 1,
        ElementTriangles = 2,
    };

    static const PxRendererDefs::DrawMode m_aElementTypeMapping[3];
    static const int32_t m_aElementTypeVertexCounts[3];
    // Bytes per component of each vertex data type; 0 for the values without a GL type.
    static const int32_t m_aGLDataTypeSizes[9];

    PxRenderBatch();
    ~PxRenderBatch();
    PxRenderBatch(const PxRenderBatch&) = delete;
    PxRenderBatch& operator=(const PxRenderBatch&) = delete;

    // Room for capacity elements of the type; arrays are reused when they are large enough. A capacity of 0 or
    // less releases both arrays. An allocation failure leaves the batch released and empty.
    void init(ElementType type, int capacity);

    void setColor(const PxColor& color);
    void setBlendFunc(PxRendererDefs::BlendFunc source, PxRendererDefs::BlendFunc destination);
    void setTexture(PxTexture* texture);
    void setVertexColorEnabled(unsigned char on);
    void setBlendingEnabled(unsigned char on);
    void setTextureEnabled(unsigned char on);
    void setIndexDataType(PxRendererDefs::VertexAttribDataType type);
    // The layout follows new vertex types from the next init.
    void setVertexPositionDataType(PxRendererDefs::VertexAttribDataType type);
    void setVertexTextureDataType(PxRendererDefs::VertexAttribDataType type);
    void setVertexColorDataType(PxRendererDefs::VertexAttribDataType type);

    int32_t getStride() const { return m_iStride; }
    // The part of the next free vertex, or null without a vertex array.
    void* getWritableVertexPositionBuffer() const { return partOfNextVertex(m_pPositionStart); }
    void* getWritableVertexTextureBuffer() const { return partOfNextVertex(m_pTexCoordStart); }
    void* getWritableVertexColorBuffer() const { return partOfNextVertex(m_pColorStart); }
    // The next free index, or null without an index array.
    void* getWritableIndexBuffer() const;

    // Writes the six 16-bit indices of the next quad (its vertices bottom-left, bottom-right, top-left,
    // top-right) and, with vertex colours on, the batch colour into its four vertices.
    void setupQuad();
    // Counts the quad and draws when fewer than four elements or eight vertices remain free.
    void addAQuad();
    // Counts one triangle; the caller keeps within the capacity.
    void addATriangle();
    // Draws what was collected; with reset the batch is emptied, without it the same primitives draw again
    // next time. An empty batch makes no renderer call.
    void flushBatch(unsigned char reset);

    ElementType getElementType() const { return m_elementType; }
    int32_t getElementCapacity() const { return m_iElementCapacity; }
    int32_t getElementCount() const { return m_iElementCount; }
    int32_t getVertexCapacity() const { return m_iVertexCapacity; }
    int32_t getVertexCount() const { return m_iVertexCount; }
    PxTexture* getTexture() const { return m_pTexture; }
    const PxColor& getColor() const { return m_color; }
    bool isVertexColorEnabled() const { return m_bVertexColors; }
    bool isBlendingEnabled() const { return m_bBlending; }
    bool isTextureEnabled() const { return m_bTexturing; }
    PxRendererDefs::VertexAttribDataType getIndexDataType() const { return m_indexType; }
    PxRendererDefs::VertexAttribDataType getVertexPositionDataType() const { return m_positionType; }
    PxRendererDefs::VertexAttribDataType getVertexTextureDataType() const { return m_texCoordType; }
    PxRendererDefs::VertexAttribDataType getVertexColorDataType() const { return m_colorType; }
    uint32_t getIndexBytesAllocated() const { return m_uiIndexBytes; }
    uint32_t getVertexBytesAllocated() const { return m_uiVertexBytes; }

private:
    void* partOfNextVertex(uint8_t* start) const {
        return start ? start + static_cast<intptr_t>(m_iStride) * m_iVertexCount : nullptr;
    }
    static int32_t typeSize(PxRendererDefs::VertexAttribDataType type) {
        return type >= 0 && type <= PxRendererDefs::DataFloat ? m_aGLDataTypeSizes[type] : 0;
    }
    void releaseArrays();

    PxRendererDefs::VertexAttribDataType m_indexType = PxRendererDefs::DataUnsignedShort;
    uint8_t* m_pIndices = nullptr;
    int32_t m_iElementCapacity = 0;
    int32_t m_iElementCount = 0;
    int32_t m_iVertexCapacity = 0;
    int32_t m_iVertexCount = 0;
    PxRendererDefs::VertexAttribDataType m_positionType = PxRendererDefs::DataFloat;
    PxRendererDefs::VertexAttribDataType m_texCoordType = PxRendererDefs::DataFloat;
    PxRendererDefs::VertexAttribDataType m_colorType = PxRendererDefs::DataFloat;
    uint8_t* m_pVertices = nullptr;
    uint8_t* m_pPositionStart = nullptr;
    uint8_t* m_pTexCoordStart = nullptr;
    uint8_t* m_pColorStart = nullptr;
    int32_t m_iStride = 0;
    bool m_bVertexColors = false;
    PxColor m_color;
    bool m_bBlending = false;
    // Plain source-over until a caller sets its own.
    PxRendererDefs::BlendFunc m_srcFactor = PxRendererDefs::BlendSrcAlpha;
    PxRendererDefs::BlendFunc m_dstFactor = PxRendererDefs::BlendOneMinusSrcAlpha;
    bool m_bTexturing = false;
    PxTexture* m_pTexture = nullptr;
    ElementType m_elementType = ElementPoints;
    uint32_t m_uiIndexBytes = 0;
    uint32_t m_uiVertexBytes = 0;
};

}  // namespace pellix
