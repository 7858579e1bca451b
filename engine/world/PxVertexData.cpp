/*
 * Reads a data array into a buffer the object owns, copies it deeply, and checks whether its
 * layout fits a block. Reading does not compare offset, stride and size with each other; an owner
 * that knows its entry count does that with covers() before using getEntry().
 */
#include "engine/world/PxVertexData.h"

#include <cstring>

namespace pellix {

const uint32_t PxVertexData::s_dataSizes[kDataTypeCount] = {0, 1, 1, 1, 2, 2, 4, 4, 4, 3, 4, 4};

int32_t PxVertexDataHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiDataType);
    n += stream->readUInt16(&m_usElements);
    n += stream->readUInt32(&m_uiStride);
    n += stream->readUInt32(&m_uiOffset);
    return n;
}

PxVertexData::PxVertexData(const PxVertexData& other) : PxDataObjectLoader(other) {
    *this = other;
}

// The new buffer is filled before the old one is freed, and the size is set to 0 whenever there is
// no buffer. The copy constructor relies on m_pData starting as null, so the delete here is
// harmless for it.
PxVertexData& PxVertexData::operator=(const PxVertexData& other) {
    if (this == &other) return *this;
    PxDataObjectLoader::operator=(other);
    m_uiDataType = other.m_uiDataType;
    m_uiStride = other.m_uiStride;
    m_uiOffset = other.m_uiOffset;
    m_usElements = other.m_usElements;
    uint8_t* data = nullptr;
    if (other.m_pData && other.m_uiDataSize) {
        data = new uint8_t[other.m_uiDataSize];
        std::memcpy(data, other.m_pData, other.m_uiDataSize);
    }
    delete[] m_pData;
    m_pData = data;
    m_uiDataSize = data ? other.m_uiDataSize : 0;
    return *this;
}

uint32_t PxVertexData::entrySize() const {
    return m_uiDataType < kDataTypeCount ? s_dataSizes[m_uiDataType] * m_usElements : 0;
}

bool PxVertexData::covers(uint32_t count, uint32_t entryBytes, uint32_t blockSize) const {
    if (count == 0) return true;
    // The last entry needs only its own bytes, not a whole stride: 10 entries of 12 bytes at
    // offset 12 and stride 32 end at 12 + 9 x 32 + 12 = 312. In 32 bits a large count or stride
    // could wrap and pass. A count of 0 has to leave earlier because count - 1 would wrap.
    const uint64_t end = static_cast<uint64_t>(m_uiOffset) + static_cast<uint64_t>(count - 1) * m_uiStride + entryBytes;
    return end <= blockSize;
}

uint32_t PxVertexData::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxVertexDataHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiDataType = header.getDataType();
    m_usElements = header.getNumElements();
    m_uiStride = header.getStride();
    m_uiOffset = header.getOffset();
    // Frees the data of an earlier read, so a chunk that occurs twice keeps the later array. An
    // empty body leaves the pointer null and still succeeds.
    delete[] m_pData;
    m_pData = nullptr;
    m_uiDataSize = header.getBlockSize() - n;
    if (m_uiDataSize) {
        m_pData = new uint8_t[m_uiDataSize];
        if (static_cast<uint32_t>(stream->read(m_pData, m_uiDataSize)) != m_uiDataSize)
            return report.fail(getTag(), offset, "the stream ends inside the data");
    }
    return n + m_uiDataSize;
}

}  // namespace pellix
