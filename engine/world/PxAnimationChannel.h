#pragma once
// The keys of one animated property of one object of a model file, sampled at any frame. One key is one frame;
// a frame between keys interpolates the two around it (linearly for translation and scale, by slerp for
// rotation), and a frame past the last key wraps to the first keys. Sampling allocates nothing: keys are read in
// place from the key block or from the property streams' own data.
//
// A translation or scale channel reads its X, Y and Z streams (member numbers 1 to 3 of its data arrays), a
// rotation channel its first data array. A component whose stream is missing is left as the caller set it, so
// the sample keeps the animator's rest value there.

#include <cstdint>

#include "engine/core/PxVector.h"
#include "engine/world/PxDynArray.h"
#include "engine/world/PxVertexData.h"

namespace pellix {

class PxAnimChannelSource;

class PxAnimationChannel {
public:
    PxAnimationChannel() = default;
    virtual ~PxAnimationChannel();
    PxAnimationChannel(const PxAnimationChannel&) = delete;
    PxAnimationChannel& operator=(const PxAnimationChannel&) = delete;

    // Writes the sample at the last setFrame; the base leaves the output unchanged.
    virtual void getXYZ(PxVector3&) const {}
    virtual void getQ(PxVector4&) const {}
    virtual void setFrame(float frame) = 0;

    // Replaces the key block and the descriptors with copies of these.
    void init(const PxDynArray<PxVertexData>& properties, const uint8_t* keys, uint32_t size);
    void init(uint16_t count, const PxVertexData* properties, const uint8_t* keys, uint32_t size);
    const uint8_t* getInterleaved() const { return m_pKeys; }
    uint32_t getInterleavedSize() const { return m_uiKeySize; }
    uint16_t getPropertyCount() const { return m_usPropertyCount; }
    const PxVertexData& getProperty(uint16_t i) const { return m_pProperties[i]; }
    uint16_t getKeyA() const { return m_usKeyA; }
    uint16_t getKeyB() const { return m_usKeyB; }
    float getFraction() const { return m_fFraction; }

    // True when every key that sampling reads from the stream lies inside its block (the key block, else the
    // stream's own data), for keys of `keyBytes` bytes.
    bool streamHoldsKeys(uint16_t property, uint32_t keyCount, uint32_t keyBytes) const;

protected:
    // Key k of a descriptor: in the key block when the channel has one, else in the descriptor's own data.
    const uint8_t* keyAddress(const PxVertexData& property, uint32_t k) const;
    void freeData();

    PxVertexData* m_pProperties = nullptr;
    uint8_t* m_pKeys = nullptr;
    uint32_t m_uiKeySize = 0;
    float m_fFraction = 0;
    uint16_t m_usKeyA = 0;
    uint16_t m_usKeyB = 0;
    uint16_t m_usPropertyCount = 0;
};

class PxAnimationFrameChannel : public PxAnimationChannel {
public:
    explicit PxAnimationFrameChannel(const PxAnimChannelSource& source);

    // Fewer than 2 keys: key 0 with fraction 0. Otherwise key A is the frame's integral part (kept to 16 bits)
    // modulo the key count, key B the next one (wrapping to 0), the fraction the frame's fractional part.
    void setFrame(float frame) override;
    uint32_t getKeyCount() const { return m_uiKeyCount; }

protected:
    uint32_t m_uiKeyCount = 0;
};

// Translation and scale channels.
class PxAnimationFrameXYZ : public PxAnimationFrameChannel {
public:
    explicit PxAnimationFrameXYZ(const PxAnimChannelSource& source);

    void getXYZ(PxVector3& out) const override;
    // The descriptor of an axis (0 X, 1 Y, 2 Z), -1 when the channel has none.
    int8_t getAxisProperty(int axis) const { return m_acAxis[axis]; }
    // The byte offsets of Y and Z in a key record, from X.
    int16_t getOffsetY() const { return m_sOffsetY; }
    int16_t getOffsetZ() const { return m_sOffsetZ; }

private:
    int16_t m_sOffsetX = 0;
    int16_t m_sOffsetY = 0;
    int16_t m_sOffsetZ = 0;
    int8_t m_acAxis[3] = {-1, -1, -1};
};

// Rotation channels: descriptor 0 holds x, y, z, w a key.
class PxAnimationFrameQ : public PxAnimationFrameChannel {
public:
    explicit PxAnimationFrameQ(const PxAnimChannelSource& source) : PxAnimationFrameChannel(source) {}

    // At an exact key (or between equal keys) the key itself; otherwise the slerp of the two keys.
    void getQ(PxVector4& out) const override;
};

}  // namespace pellix
