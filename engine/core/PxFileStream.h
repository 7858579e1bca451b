#pragma once
// A stream over a window of an open file: bytes [offset, offset + size) of it, positions counted from the
// window's start. The stream owns the file stream and closes and deletes it when it is destroyed.

#include "engine/core/PxStream.h"

namespace Qel::IO {
class FileStream;
}

namespace pellix {

class PxFileStream : public PxStream {
public:
    PxFileStream(Qel::IO::FileStream* file, uint32_t windowOffset, uint32_t windowSize);
    ~PxFileStream() override;

    // 0 on success; 1 (position unchanged) for a target outside the window, the window's end included, or an
    // unknown seek type.
    int32_t seek(int32_t offset, PxStreamSeekType type) override;
    int32_t read(void* destination, uint32_t count) override;
    // Hands the bytes (clamped to the window) to the file; the position does not move and the answer is 0.
    int32_t write(const void* source, uint32_t count) override;
    uint32_t getSize() override { return m_uiWindowSize; }
    uint32_t getSizeRemaining() override { return m_uiWindowSize - static_cast<uint32_t>(m_iPosition); }

    using PxStream::read;
    using PxStream::write;

private:
    Qel::IO::FileStream* m_pFile;
    uint32_t m_uiWindowOffset;
    uint32_t m_uiWindowSize;
    int32_t m_iPosition = 0;
};

}  // namespace pellix
