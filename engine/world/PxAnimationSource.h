#pragma once
// The animation chunks: one animation per animated object (its length in frames and the object's local id), and
// in it one channel per animated property. A channel's member number says which: 1 translation, 2 rotation,
// 3 scale. Its keys lie either in one key block, with data arrays that give each component's offset and stride
// in it, or in the data arrays' own data. A translation or scale channel's data arrays are its X, Y and Z streams
// (member numbers 1 to 3, one float a key); a rotation channel uses its first data array (x, y, z, w a key).
//
// A loaded channel has at least one key, and every key of every stream its animation reads lies inside the block
// that holds it.

#include <cstdint>

#include "engine/world/PxDataObjectLoader.h"
#include "engine/world/PxDynArray.h"
#include "engine/world/PxVertexData.h"

namespace pellix {

class PxAnimChannelSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 22; }
    uint16_t getType() const { return m_usType; }
    uint16_t getPropIndex() const { return m_usPropIndex; }
    uint16_t getNumEntries() const { return m_usEntries; }
    uint32_t getDataSize() const { return m_uiDataSize; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint16_t m_usType = 0;
    uint16_t m_usPropIndex = 0;
    uint16_t m_usEntries = 0;
    uint32_t m_uiDataSize = 0;
};

class PxAnimChannelSource : public PxDataObjectLoader {
public:
    PxAnimChannelSource() = default;
    ~PxAnimChannelSource() override;
    PxAnimChannelSource(const PxAnimChannelSource&) = delete;
    PxAnimChannelSource& operator=(const PxAnimChannelSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_ANIM_CHANNEL; }

    uint32_t getChannelType() const { return m_uiType; }
    uint16_t getPropIndex() const { return m_usPropIndex; }
    uint16_t getNumEntries() const { return m_usEntries; }
    uint32_t getNumProperties() const { return m_arrays.size(); }
    // No bounds check.
    const PxVertexData* getPropertyData(uint32_t i) const { return m_arrays[static_cast<int32_t>(i)]; }
    const PxDynArray<PxVertexData>& getPropertyData() const { return m_arrays; }
    // The key block (null without one) and its size.
    const uint8_t* getData(uint32_t& size) const {
        size = m_uiDataSize;
        return m_pData;
    }
    // Key k of a data array: in the key block when the channel has one, else in the array's own data. No bounds
    // check beyond the load's: k must be below the entry count.
    const uint8_t* getKey(const PxVertexData& array, uint32_t k) const;

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    bool checkKeys(uint32_t offset, PxDataReadReport& report) const;

    uint32_t m_uiType = 0;
    uint32_t m_uiDataSize = 0;
    uint8_t* m_pData = nullptr;
    uint16_t m_usPropIndex = 0;
    uint16_t m_usEntries = 0;
    PxDynArray<PxVertexData> m_arrays;
};

class PxAnimationSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 20; }
    uint32_t getDuration() const { return m_uiDuration; }
    uint32_t getObjectLuid() const { return m_uiObjectLuid; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiDuration = 0;
    uint32_t m_uiObjectLuid = 0;
};

class PxAnimationSource : public PxDataObjectLoader {
public:
    // The channel member numbers.
    enum DataNames : uint32_t { TRANSLATION = 1, ROTATION = 2, SCALE = 3 };

    PxAnimationSource() = default;
    ~PxAnimationSource() override;
    PxAnimationSource(const PxAnimationSource&) = delete;
    PxAnimationSource& operator=(const PxAnimationSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_ANIMATION; }

    uint32_t getDuration() const { return m_uiDuration; }
    uint32_t getTargetId() const { return m_uiTargetId; }
    uint32_t getNumChannels() const { return m_channels.size(); }
    // No bounds check.
    const PxAnimChannelSource* getChannel(uint32_t i) const { return m_channels[static_cast<int32_t>(i)]; }
    // The first channel of that member number, or null.
    const PxAnimChannelSource* getChannelByType(DataNames type) const;

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint32_t m_uiDuration = 0;
    uint32_t m_uiTargetId = 0;
    PxDynArray<PxAnimChannelSource> m_channels;
};

}  // namespace pellix
