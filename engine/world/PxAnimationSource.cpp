/*
 * Loads animation chunks: an animation reads its header and then its channels, and each channel
 * reads its header, an optional key block and its data arrays, then checks that the keys fit. Each
 * _read returns the bytes it consumed, or 0 for a failure, which also fails the enclosing chunk.
 * The objects own what they read, so the destructor of one abandoned half-way frees its parts.
 */
#include "engine/world/PxAnimationSource.h"

#include <memory>

namespace pellix {

int32_t PxAnimChannelSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt16(&m_usType);
    n += stream->readUInt16(&m_usPropIndex);
    n += stream->readUInt16(&m_usEntries);
    n += stream->readUInt32(&m_uiDataSize);
    return n;
}

PxAnimChannelSource::~PxAnimChannelSource() {
    delete[] m_pData;
    for (uint32_t i = 0; i < m_arrays.size(); ++i) delete m_arrays[static_cast<int32_t>(i)];
}

// The product is widened to 64 bits so that a large k times the stride cannot wrap. With offset 4
// and stride 16, key 2 starts at byte 36 of the block.
const uint8_t* PxAnimChannelSource::getKey(const PxVertexData& array, uint32_t k) const {
    const uint8_t* base = m_pData ? m_pData : array.getData();
    return base + array.getOffset() + static_cast<uint64_t>(k) * array.getStride();
}

// Makes later getKey calls valid for every k below the entry count, but only for the streams
// picked out here; other arrays are skipped, so their keys carry no such guarantee.
bool PxAnimChannelSource::checkKeys(uint32_t offset, PxDataReadReport& report) const {
    if (m_usEntries == 0) {
        report.fail(getTag(), offset, "the channel has no keys");
        return false;
    }
    const uint32_t member = PxChunkMemberOf(getTag());
    for (uint32_t i = 0; i < m_arrays.size(); ++i) {
        const PxVertexData& array = *m_arrays[static_cast<int32_t>(i)];
        // The streams an animation reads: a rotation's first array, a translation's or scale's X, Y and Z.
        uint32_t keyBytes = 0;
        if (member == PxAnimationSource::ROTATION && i == 0)
            keyBytes = 16;
        else if ((member == PxAnimationSource::TRANSLATION || member == PxAnimationSource::SCALE) &&
                 PxChunkMemberOf(array.getTag()) >= 1 && PxChunkMemberOf(array.getTag()) <= 3)
            keyBytes = 4;
        if (!keyBytes) continue;
        // Has to choose the same block as getKey, or the check would measure the wrong one.
        const uint32_t block = m_pData ? m_uiDataSize : array.getDataSize();
        if (!array.covers(m_usEntries, keyBytes, block)) {
            report.fail(getTag(), offset, "the keys of data array %u pass the %u bytes of their block", i + 1, block);
            return false;
        }
    }
    return true;
}

uint32_t PxAnimChannelSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    const uint32_t offset = tell(stream);
    PxAnimChannelSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiType = header.getType();
    m_usPropIndex = header.getPropIndex();
    m_usEntries = header.getNumEntries();
    m_uiDataSize = header.getDataSize();
    uint32_t total = n;
    uint32_t body = header.getBlockSize() - n;
    if (m_uiDataSize) {
        // Compared before the allocation, so a size from the stream cannot exceed its chunk. With
        // a block of 100 bytes and a header of 22, body is 78; a key block of 48 then leaves 30
        // for the data arrays.
        if (m_uiDataSize > body)
            return report.fail(getTag(), offset, "a key block of %u bytes passes the %u bytes left", m_uiDataSize,
                               body);
        // Stored in the member at once, so the destructor frees it after any of the failing
        // returns below.
        m_pData = new uint8_t[m_uiDataSize];
        if (static_cast<uint32_t>(stream->read(m_pData, m_uiDataSize)) != m_uiDataSize)
            return report.fail(getTag(), offset, "the stream ends inside the key block");
        total += m_uiDataSize;
        body -= m_uiDataSize;
    }
    if (body > 0) {
        const uint32_t arrays = readNestedChunks<PxVertexData>(
            stream, body, report, "an animation channel",
            [](uint32_t tag) { return PxChunkKindOf(tag) == PX_CHUNK_DATA_ARRAY; }, m_arrays);
        if (!arrays) return 0;
        total += arrays;
    }
    // Comes last because it needs both the key block and the arrays.
    if (!checkKeys(offset, report)) return 0;
    return total;
}

int32_t PxAnimationSourceHeader::readFields(PxStream* stream) {
    int32_t n = stream->readUInt32(&m_uiDuration);
    return n + stream->readUInt32(&m_uiObjectLuid);
}

PxAnimationSource::~PxAnimationSource() {
    for (uint32_t i = 0; i < m_channels.size(); ++i) delete m_channels[static_cast<int32_t>(i)];
}

// Goes by the member number in the channel's tag, not by getChannelType.
const PxAnimChannelSource* PxAnimationSource::getChannelByType(DataNames type) const {
    for (uint32_t i = 0; i < m_channels.size(); ++i)
        if (PxChunkMemberOf(m_channels[static_cast<int32_t>(i)]->getTag()) == type)
            return m_channels[static_cast<int32_t>(i)];
    return nullptr;
}

uint32_t PxAnimationSource::_read(PxStream* stream, uint32_t limit, PxDataReadReport& report) {
    PxAnimationSourceHeader header;
    const uint32_t n = header.readChecked(stream, limit, report);
    if (!n) return 0;
    setTag(header.getTag());
    setBlockSize(header.getBlockSize());
    m_uiDuration = header.getDuration();
    m_uiTargetId = header.getObjectLuid();
    const uint32_t body = header.getBlockSize() - n;
    const uint32_t channels = readNestedChunks<PxAnimChannelSource>(
        stream, body, report, "an animation",
        [](uint32_t tag) { return PxChunkKindOf(tag) == PX_CHUNK_ANIMATION_CHANNEL; }, m_channels);
    // An empty body is a valid animation without channels; only a body that has bytes but yields
    // nothing is a failure.
    if (body && !channels) return 0;
    return n + channels;
}

}  // namespace pellix
