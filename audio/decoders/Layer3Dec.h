// "MP30": plain MPEG audio layer III streams (MPEG-1 at 32, 44.1 and 48 kHz, the lower rates at 16, 22.05 and 24
// kHz, and 8, 11.025 and 12 kHz), mono or stereo, constant or variable bit rate, with the bit reservoir. This is
// the bitstream front end (frame header, side information, main-data reservoir, scale factors, Huffman decoding);
// everything after Huffman decoding is the shared core. Buffered mode: each decode call produces one frame.
//
// Frames follow one another without gaps (there is no search for sync words). A frame that fails (a bad header,
// the reserved sample-rate code, bad side information, a reservoir that does not reach back far enough, scale
// factors or Huffman codes past a channel's part2_3 length, a frame that would pass the end of the request's bytes)
// decodes as silence, and the first such frame of a stream logs why (a reservoir that is short before any frame
// decoded is the usual start after a jump, and says nothing); the read position still moves on by the last valid
// frame length.
#pragma once

#include <cstdint>

#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Core.h"

namespace Qel::Audio::Core {

// The main-data reservoir: a ring of 2048 bytes, mirrored so that any run of bytes from the read position reads
// straight.
class Bit_Reserve {
public:
    static constexpr uint32_t kSize = 2048;
    void reset() {
        mWriteIndex = 0;
        mReadBits = 0;
        mWritten = 0;
    }
    void hputbuf(uint8_t b) {
        mBuffer[mWriteIndex] = b;
        mBuffer[mWriteIndex + kSize] = b;
        mWriteIndex = (mWriteIndex + 1) & (kSize - 1);
        ++mWritten;
    }
    uint64_t hsstell() const { return mReadBits; }
    // Bytes written and not yet read (negative after reading past them).
    int64_t getByteCount() const { return int64_t(mWritten) - int64_t((mReadBits + 7) / 8); }
    uint64_t written() const { return mWritten; }
    uint64_t readBytes() const { return (mReadBits + 7) / 8; }
    void alignToByte() { mReadBits = (mReadBits + 7) & ~uint64_t(7); }
    void skipBytes(uint64_t n) { mReadBits += 8 * n; }
    // n bits (0 to 32) from the read position, most significant first. Bits not yet written read as whatever
    // the ring holds there and make getByteCount negative.
    uint32_t hgetbits(unsigned n) {
        if (n == 0) return 0;
        const uint32_t at = static_cast<uint32_t>(mReadBits >> 3) & (kSize - 1);
        uint64_t word = 0;
        for (int i = 0; i < 5; ++i) word = (word << 8) | mBuffer[at + i];
        const unsigned shift = 40 - unsigned(mReadBits & 7) - n;
        mReadBits += n;
        return static_cast<uint32_t>((word >> shift) & (n == 32 ? 0xFFFFFFFFull : (1ull << n) - 1));
    }
    uint32_t hget1bit() { return hgetbits(1); }
    void rewindNbits(unsigned n) { mReadBits = n < mReadBits ? mReadBits - n : 0; }
    void rewindNbytes(unsigned n) { rewindNbits(8 * n); }
    // Keeps the counters small: once the reader is past a whole ring, both it and the bytes written drop by one
    // ring, which leaves every difference between them, and every ring index, as it was.
    void rewindBuffer() {
        if (readBytes() > kSize) {
            mReadBits -= 8ull * kSize;
            mWritten -= kSize;
        }
    }
    // A reader over the unread bytes, starting at the (byte-aligned) read position.
    L3BitReader reader() const;
    void advanceBits(uint64_t n) { mReadBits += n; }

private:
    uint32_t mWriteIndex = 0;
    uint64_t mReadBits = 0;
    uint64_t mWritten = 0;
    uint8_t mBuffer[2 * kSize] = {};
};

class Layer3Dec : public Decoder, public CMpegLayer3Base {
public:
    static const DecoderDesc* GetDecoderDesc();
    static uint32_t GetSize(unsigned channels, uint32_t* pAlignment);
    static bool CreateInstanceEvent(Decoder* d);
    static int DecodeEvent(Decoder* d, SampleBuffer* buffer, int samples);

    // What a 32-bit header says; false for a header this decoder does not take.
    struct Header {
        uint8_t mLsf, mMpeg1, mProtection, mBitRateIndex, mSampleRateIndex, mPadding, mMode, mModeExtension;
        uint32_t mFrameLength;  // after the 4 header bytes
        uint32_t mSamples;      // per channel
    };
    static bool ProcessHeader(uint32_t h, Header* out);
    static const uint16_t sBitRateTable[2][15];
    static const uint32_t sSampleRateTable[9];

    // The header at data, read without consuming it; false when it is short or not one this decoder takes.
    static bool GetHeader(const uint8_t* data, uint32_t bytes, Header* out);
    // Moves to the next frame and reads its header: on success the byte pointer is past the header and the next
    // frame lies a frame length further on. The fault otherwise.
    Layer3Fault DecodeHeader(uint32_t bytesAvailable, Header* h);
    // Starts a stream at data; -1 for a bad header.
    int Open(const uint8_t* data, uint32_t bytes);
    // One frame at the current position into outputs; 0, or -1 when the frame fails (outputs untouched).
    int Decode(float* const* outputs, uint32_t bytesAvailable);

    Bit_Reserve mReservoir;
    BufferHandle* mpDataHandle = nullptr;
    uintptr_t mReadPosition = 0;
    int32_t mSamplesLeft = 0;
    uint32_t mBytesLeft = 0;
    uint8_t mProtection = 1;
    uint8_t mbOpen = 0;
    uint32_t mLastFrameLength = 0;  // 0 until a header was valid
    uint32_t mRequestBytes = 0;
    Layer3Fault mFault = Layer3Fault::kNone;  // why the last frame failed
    uint8_t mbFaultLogged = 0;                // this stream has logged its first fault
    uint8_t mbDecodedOne = 0;                 // a frame of this stream has decoded

private:
    bool GetSideInfo(L3BitReader& r, Layer3SideInfo& si, int granules);
};

}  // namespace Qel::Audio::Core
