#pragma once
// A stream over a block of memory: either a block of its own, which a growable stream enlarges by quarters as
// writes need, or a caller's block that it wraps (and frees only when told it owns it).

#include "engine/core/PxStream.h"

namespace pellix {

class PxByteStream : public PxStream {
public:
    PxByteStream() = default;
    // A block of this capacity comes with init(); the stream owns it.
    PxByteStream(uint32_t capacity, bool growable);
    // Wraps data of that size; not growable.
    PxByteStream(void* data, uint32_t size, bool ownsData);
    ~PxByteStream() override { shutdown(); }
    PxByteStream(const PxByteStream&) = delete;
    PxByteStream& operator=(const PxByteStream&) = delete;

    // Allocates the block when there is none yet; false when that fails.
    bool init();
    // Re-points the stream at another block as the wrapping constructor does. A block the stream owned is freed
    // first, so re-pointing never leaks it.
    bool init(void* data, uint32_t size, bool ownsData);
    void shutdown();

    uint8_t* getBytes() const { return m_pData; }
    uint32_t getCapacity() const { return m_uiCapacity; }
    uint32_t getPosition() const { return m_uiPosition; }

    // Clamps to [0, size] instead of failing; answers the new position.
    int32_t seek(int32_t offset, PxStreamSeekType type) override;
    int32_t read(void* destination, uint32_t count) override;
    // A fixed block takes what fits; a growable one grows to hold it (0 when it cannot).
    int32_t write(const void* source, uint32_t count) override;
    uint32_t getSize() override { return m_uiSize; }
    uint32_t getSizeRemaining() override { return m_uiSize - m_uiPosition; }

    using PxStream::read;
    using PxStream::write;

private:
    bool growBuffer(uint64_t needed);

    uint8_t* m_pData = nullptr;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiSize = 0;
    uint32_t m_uiPosition = 0;
    bool m_bGrowable = false;
    bool m_bOwnsData = false;
};

}  // namespace pellix
