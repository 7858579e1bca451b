/*
 * Moves one cursor over a single memory block. Reads and writes both start at the cursor and
 * advance it, and the code keeps position at or below size and size at or below capacity, which
 * lets the unsigned subtractions here go without a check. Growth happens only inside write(), and
 * it replaces the block, so a pointer taken from getBytes() earlier may dangle after a write.
 */
#include "engine/core/PxByteStream.h"

#include <cstring>
#include <new>

namespace pellix {

PxByteStream::PxByteStream(uint32_t capacity, bool growable)
    : m_uiCapacity(capacity), m_bGrowable(growable), m_bOwnsData(true) {}

PxByteStream::PxByteStream(void* data, uint32_t size, bool ownsData)
    : m_pData(static_cast<uint8_t*>(data)), m_uiCapacity(size), m_uiSize(size), m_bOwnsData(ownsData) {}

bool PxByteStream::init() {
    if (!m_pData && m_uiCapacity > 0) {
        m_pData = new (std::nothrow) uint8_t[m_uiCapacity];
        if (!m_pData) return false;
        m_bOwnsData = true;
    }
    return true;
}

bool PxByteStream::init(void* data, uint32_t size, bool ownsData) {
    // Passing the block already held must not free it, since the stream goes on using it.
    if (m_bOwnsData && m_pData != data) delete[] m_pData;
    m_pData = static_cast<uint8_t*>(data);
    // The whole block counts as content at once, so it can be read without a write first.
    m_uiCapacity = m_uiSize = size;
    m_uiPosition = 0;
    m_bGrowable = false;
    m_bOwnsData = ownsData;
    return true;
}

void PxByteStream::shutdown() {
    if (m_bOwnsData) delete[] m_pData;
    m_pData = nullptr;
}

int32_t PxByteStream::seek(int32_t offset, PxStreamSeekType type) {
    // 64 bits keep position plus offset from overflowing before the clamp. With size 10, an offset
    // of -4 from the end gives 6, and 20 from there clamps to 10.
    int64_t target;
    switch (type) {
        case PxStreamSeekStart:
            target = offset;
            break;
        case PxStreamSeekCurrent:
            target = static_cast<int64_t>(m_uiPosition) + offset;
            break;
        case PxStreamSeekEnd:
            target = static_cast<int64_t>(m_uiSize) + offset;
            break;
        default:
            return static_cast<int32_t>(m_uiPosition);
    }
    if (target <= 0)
        m_uiPosition = 0;
    else if (target > m_uiSize)
        m_uiPosition = m_uiSize;
    else
        m_uiPosition = static_cast<uint32_t>(target);
    return static_cast<int32_t>(m_uiPosition);
}

int32_t PxByteStream::read(void* destination, uint32_t count) {
    uint32_t n = m_uiSize - m_uiPosition;
    if (count < n) n = count;
    if (n > 0) std::memcpy(destination, m_pData + m_uiPosition, n);
    m_uiPosition += n;
    return static_cast<int32_t>(n);
}

int32_t PxByteStream::write(const void* source, uint32_t count) {
    // A stream made with a capacity gets its block on the first write if init() was never called.
    if (!m_pData && m_uiCapacity > 0 && !init()) return 0;
    // Compares against the room left because position plus count could wrap in 32 bits.
    if (count > m_uiCapacity - m_uiPosition) {
        if (!m_bGrowable)
            count = m_uiCapacity - m_uiPosition;
        else if (!growBuffer(static_cast<uint64_t>(m_uiPosition) + count))
            return 0;
    }
    if (count == 0) return 0;
    std::memcpy(m_pData + m_uiPosition, source, count);
    m_uiPosition += count;
    if (m_uiPosition > m_uiSize) m_uiSize = m_uiPosition;
    return static_cast<int32_t>(count);
}

// Quarter steps keep the number of copies logarithmic; below 4 bytes a quarter is 0, so a step then adds at
// least what is still missing.
bool PxByteStream::growBuffer(uint64_t needed) {
    if (m_uiCapacity > needed) return true;
    if (needed > 0xFFFFFFFFu) return false;
    uint64_t capacity = m_uiCapacity;
    // From 100 bytes with 130 needed, the steps are 25 and 31, giving 156. From 3 bytes with 10
    // needed, the quarter is 0, so 7 is added.
    while (capacity < needed) {
        uint64_t step = capacity / 4;
        capacity += step > 0 ? step : needed - capacity;
    }
    // A quarter step may overshoot 32 bits though the need itself fits, so the exact need is taken
    // instead.
    if (capacity > 0xFFFFFFFFu) capacity = needed;
    uint8_t* block = new (std::nothrow) uint8_t[capacity];
    if (!block) return false;
    if (m_pData) std::memcpy(block, m_pData, m_uiCapacity);
    if (m_bOwnsData) delete[] m_pData;
    m_pData = block;
    m_uiCapacity = static_cast<uint32_t>(capacity);
    m_bOwnsData = true;
    return true;
}

}  // namespace pellix
