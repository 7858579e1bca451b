/*
 * Presents a fixed window of a larger file as if it were a file of its own. Seeks outside the
 * window are refused, while reads and writes are shortened to what is left of it. m_iPosition
 * counts from the window's start, and only a successful seek or read moves it.
 */
#include "engine/core/PxFileStream.h"

#include "io/streams/FileStream.h"

namespace pellix {

PxFileStream::PxFileStream(Qel::IO::FileStream* file, uint32_t windowOffset, uint32_t windowSize)
    : m_pFile(file), m_uiWindowOffset(windowOffset), m_uiWindowSize(windowSize) {
    // An empty window refuses even this seek; the position is then still 0 and reads answer 0.
    seek(0, PxStreamSeekStart);
}

PxFileStream::~PxFileStream() {
    if (m_pFile) {
        m_pFile->Close();
        delete m_pFile;
    }
}

int32_t PxFileStream::seek(int32_t offset, PxStreamSeekType type) {
    int64_t base;
    switch (type) {
        case PxStreamSeekStart:
            base = m_uiWindowOffset;
            break;
        case PxStreamSeekCurrent:
            base = static_cast<int64_t>(m_uiWindowOffset) + m_iPosition;
            break;
        case PxStreamSeekEnd:
            base = static_cast<int64_t>(m_uiWindowOffset) + m_uiWindowSize;
            break;
        default:
            return 1;
    }
    // Summed in 64 bits so that it cannot wrap. With offset 100 and size 50, -10 from the end
    // gives 140, position 40.
    int64_t target = base + offset;
    if (target < m_uiWindowOffset || target >= static_cast<int64_t>(m_uiWindowOffset) + m_uiWindowSize) return 1;
    if (!m_pFile || !m_pFile->SetPosition(static_cast<Qel::IO::off_type>(target))) return 1;
    m_iPosition = static_cast<int32_t>(target - m_uiWindowOffset);
    return 0;
}

int32_t PxFileStream::read(void* destination, uint32_t count) {
    // Cannot wrap below zero, as the position never passes the window's size.
    uint32_t left = m_uiWindowSize - static_cast<uint32_t>(m_iPosition);
    if (count > left) count = left;
    if (count == 0 || !m_pFile) return 0;
    Qel::IO::size_type got = m_pFile->Read(destination, count);
    // The file stream answers an all-ones size on a read error.
    if (got > count) return 0;
    m_iPosition += static_cast<int32_t>(got);
    return static_cast<int32_t>(got);
}

int32_t PxFileStream::write(const void* source, uint32_t count) {
    uint32_t left = m_uiWindowSize - static_cast<uint32_t>(m_iPosition);
    if (count > left) count = left;
    if (count > 0 && m_pFile) m_pFile->Write(source, count);
    return 0;
}

}  // namespace pellix
