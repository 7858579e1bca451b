/*
 * Copies the keys and stream descriptors of one animated property out of a channel source and
 * samples them at a frame. The constructors fill both through init; setFrame then turns a frame
 * into two key numbers and a fraction, which getXYZ and getQ read, so a sample reflects the last
 * setFrame. Both find their bytes through keyAddress, which checks no bounds: streamHoldsKeys is
 * the test to run on a channel first.
 */
#include "engine/world/PxAnimationChannel.h"

#include <cmath>
#include <cstring>

#include "engine/world/PxAnimationSource.h"

namespace pellix {

namespace {

// Key bytes may start at any address, so the float is copied out rather than read through a cast
// pointer.
float floatAt(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

PxAnimationChannel::~PxAnimationChannel() {
    freeData();
}

void PxAnimationChannel::freeData() {
    delete[] m_pProperties;
    delete[] m_pKeys;
    m_pProperties = nullptr;
    m_pKeys = nullptr;
    m_uiKeySize = 0;
    m_usPropertyCount = 0;
}

// Releases the old arrays first, so the arguments must not point into this channel's own. Without
// keys the block stays null, and keyAddress falls back to the descriptor's own data.
void PxAnimationChannel::init(const PxDynArray<PxVertexData>& properties, const uint8_t* keys, uint32_t size) {
    freeData();
    if (keys && size) {
        m_pKeys = new uint8_t[size];
        std::memcpy(m_pKeys, keys, size);
        m_uiKeySize = size;
    }
    m_usPropertyCount = static_cast<uint16_t>(properties.size());
    if (m_usPropertyCount) {
        m_pProperties = new PxVertexData[m_usPropertyCount];
        for (uint16_t i = 0; i < m_usPropertyCount; ++i) m_pProperties[i] = *properties[i];
    }
}

void PxAnimationChannel::init(uint16_t count, const PxVertexData* properties, const uint8_t* keys, uint32_t size) {
    freeData();
    if (keys && size) {
        m_pKeys = new uint8_t[size];
        std::memcpy(m_pKeys, keys, size);
        m_uiKeySize = size;
    }
    m_usPropertyCount = count;
    if (count) {
        m_pProperties = new PxVertexData[count];
        for (uint16_t i = 0; i < count; ++i) m_pProperties[i] = properties[i];
    }
}

// The offset locates key 0 and the stride steps between keys: offset 4, stride 12 and key 2 give
// byte 4 + 2 * 12 = 28. The product is 64 bits wide so that a large k cannot wrap it.
const uint8_t* PxAnimationChannel::keyAddress(const PxVertexData& property, uint32_t k) const {
    const uint8_t* base = m_pKeys ? m_pKeys : property.getData();
    return base + property.getOffset() + static_cast<uint64_t>(k) * property.getStride();
}

bool PxAnimationChannel::streamHoldsKeys(uint16_t property, uint32_t keyCount, uint32_t keyBytes) const {
    if (property >= m_usPropertyCount) return false;
    const PxVertexData& p = m_pProperties[property];
    const uint32_t block = m_pKeys ? m_uiKeySize : p.getDataSize();
    // With neither a key block nor own data, only a count of 0 can pass.
    if (!m_pKeys && !p.getData()) return keyCount == 0;
    return p.covers(keyCount, keyBytes, block);
}

PxAnimationFrameChannel::PxAnimationFrameChannel(const PxAnimChannelSource& source)
    : m_uiKeyCount(source.getNumEntries()) {
    uint32_t size = 0;
    const uint8_t* keys = source.getData(size);
    init(source.getPropertyData(), keys, size);
}

void PxAnimationFrameChannel::setFrame(float frame) {
    // Also keeps the modulo below from dividing by 0 when there are no keys.
    if (m_uiKeyCount < 2) {
        m_usKeyA = m_usKeyB = 0;
        m_fFraction = 0;
        return;
    }
    float whole = 0;
    float fraction = std::isfinite(frame) ? std::modf(frame, &whole) : 0.0f;
    // A frame the clip did not wrap (below 0 or not a number) samples from key 0 rather than converting a value
    // that has no unsigned form.
    if (!(whole >= 0)) {
        whole = 0;
        fraction = 0;
    }
    const uint16_t a = static_cast<uint16_t>(static_cast<uint64_t>(whole));
    // With 5 keys, frame 7.25 gives key A 2, key B 3 and fraction 0.25; frame 4.5 gives key A 4
    // and key B 0, blending the last key into the first.
    m_usKeyA = static_cast<uint16_t>(a % m_uiKeyCount);
    m_usKeyB = static_cast<uint16_t>(m_usKeyA + 1u == m_uiKeyCount ? 0 : m_usKeyA + 1);
    m_fFraction = fraction;
}

PxAnimationFrameXYZ::PxAnimationFrameXYZ(const PxAnimChannelSource& source) : PxAnimationFrameChannel(source) {
    int16_t offsets[3] = {0, 0, 0};
    for (uint16_t i = 0; i < m_usPropertyCount; ++i) {
        const uint32_t member = PxChunkMemberOf(m_pProperties[i].getTag());
        // Other member numbers are not axes. If two descriptors carry the same number, the later
        // one wins.
        if (member < 1 || member > 3) continue;
        m_acAxis[member - 1] = static_cast<int8_t>(i);
        offsets[member - 1] = static_cast<int16_t>(m_pProperties[i].getOffset());
    }
    m_sOffsetY = static_cast<int16_t>(offsets[1] - offsets[0]);
    m_sOffsetZ = static_cast<int16_t>(offsets[2] - offsets[0]);
    m_sOffsetX = 0;
}

void PxAnimationFrameXYZ::getXYZ(PxVector3& out) const {
    // Each axis reads its own descriptor's entries; inside a key block that is the record's X address plus the
    // axis's offset from X whenever the streams share the record stride, as they do in every file the writer makes.
    for (int axis = 0; axis < 3; ++axis) {
        if (m_acAxis[axis] < 0) continue;
        const PxVertexData& p = m_pProperties[m_acAxis[axis]];
        const float a = floatAt(keyAddress(p, m_usKeyA));
        const float b = floatAt(keyAddress(p, m_usKeyB));
        out[axis] = a + (b - a) * m_fFraction;
    }
}

void PxAnimationFrameQ::getQ(PxVector4& out) const {
    if (m_usPropertyCount == 0) return;
    const uint8_t* a = keyAddress(m_pProperties[0], m_usKeyA);
    PxVector4 qa(floatAt(a), floatAt(a + 4), floatAt(a + 8), floatAt(a + 12));
    // At fraction 0, or with a single key, the stored key goes out without a second read.
    if (m_usKeyA != m_usKeyB && m_fFraction > 0) {
        const uint8_t* b = keyAddress(m_pProperties[0], m_usKeyB);
        const PxVector4 qb(floatAt(b), floatAt(b + 4), floatAt(b + 8), floatAt(b + 12));
        out.quaternionSlerp(qa, qb, m_fFraction);
        return;
    }
    out = qa;
}

}  // namespace pellix
