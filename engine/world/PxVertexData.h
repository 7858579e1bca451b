#pragma once
// The data-array chunk: one per-vertex channel of a mesh, a joint's vertex indices or weights, or one component
// stream of an animation channel. Entry i lies at offset + i x stride, in the chunk's own data or, for the empty
// channel chunks of an interleaved mesh, in the mesh's interleaved block.

#include <cstdint>

#include "engine/world/PxDataObjectLoader.h"

namespace pellix {

class PxVertexDataHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 26; }
    uint32_t getDataType() const { return m_uiDataType; }
    uint16_t getNumElements() const { return m_usElements; }
    uint32_t getStride() const { return m_uiStride; }
    uint32_t getOffset() const { return m_uiOffset; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiDataType = 0;
    uint16_t m_usElements = 0;
    uint32_t m_uiStride = 0;
    uint32_t m_uiOffset = 0;
};

class PxVertexData : public PxDataObjectLoader {
public:
    static constexpr uint32_t kDataTypeCount = 12;
    // Bytes per element of each data type.
    static const uint32_t s_dataSizes[kDataTypeCount];

    PxVertexData() = default;
    ~PxVertexData() override { delete[] m_pData; }
    // Copies the fields and duplicates the data.
    PxVertexData(const PxVertexData& other);
    PxVertexData& operator=(const PxVertexData& other);

    uint32_t WhichObject() const override { return OBJECT_VERTEX_DATA; }

    uint32_t getDataType() const { return m_uiDataType; }
    uint16_t getNumElements() const { return m_usElements; }
    uint32_t getStride() const { return m_uiStride; }
    uint32_t getOffset() const { return m_uiOffset; }
    uint32_t getDataSize() const { return m_uiDataSize; }
    // The chunk's own data; null when its body was empty.
    const uint8_t* getData() const { return m_pData; }
    // Element size x element count; 0 for a data type outside the size table.
    uint32_t entrySize() const;
    // Entry i of the chunk's own data. No bounds check: a loaded file's arrays cover the entries their owners use.
    const uint8_t* getEntry(uint32_t i) const { return m_pData + m_uiOffset + static_cast<uint64_t>(i) * m_uiStride; }
    // True when entries 0 to count - 1 of `entryBytes` bytes each lie within a block of `blockSize` bytes.
    bool covers(uint32_t count, uint32_t entryBytes, uint32_t blockSize) const;

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint32_t m_uiDataType = 0;
    uint32_t m_uiStride = 0;
    uint32_t m_uiOffset = 0;
    uint32_t m_uiDataSize = 0;
    uint8_t* m_pData = nullptr;
    uint16_t m_usElements = 0;
};

}  // namespace pellix
