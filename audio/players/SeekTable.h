// A sound's seek table, read for one seek position: which block to start from (bytes into the data), the samples
// of it to skip, and the seek data that belongs to it. Big-endian throughout.
//
//   byte 0 version (0 or 1); byte 1 chunk section version (high 4 bits) and seek data version (low 4); bytes 2-3
//   pre-roll; version 0: bytes 4-7 seek data offset, the chunk section from byte 8; version 1: bytes 4-7 chunk
//   section offset, 8-11 seek data offset, the asset header bits from byte 12.
//   Chunk section: one entry per block {block bytes, seek data bytes, samples (negative ends the table), 1 when the
//   decoder can start afresh at the block}; version 0 as records of four BE 32-bit words, version 1 as the four
//   columns of a packed table (PackedTableReader). With the table's size known, an entry past it fails the parse.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

class SeekTableParser {
public:
    // Entries a packed chunk section may have (a day of 1152-sample blocks at 48 kHz is 3.6 million).
    static constexpr uint32_t kMaxPackedEntries = 1u << 22;
    static const unsigned char* ParseHeaderData(const void* table);
    // True when a block was found for seek position s (samples); a failure clears the results.
    bool Parse(const void* table, uint32_t s, uint32_t tableBytes = 0xFFFFFFFFu);

    uint32_t GetStreamSkip() const { return mStreamSkip; }
    uint32_t GetDecoderSkip() const { return mDecoderSkip; }
    uint32_t GetPlayerSkip() const { return mPlayerSkip; }
    uint32_t GetChunkOffset() const { return mChunkOffset; }
    bool IsNewFeedChunk() const { return mbNewFeedChunk != 0; }
    const unsigned char* GetSeekData() const { return mpSeekData; }
    uint32_t GetSeekDataVersion() const { return mSeekDataVersion; }
    const unsigned char* GetHeaderData() const { return mpHeaderData; }
    uint16_t GetPreRoll() const { return mPreRoll; }

private:
    // The two table headers: each stores the versions, the pre-roll and the pointers, then walks the chunk section.
    bool ParseHeader0(const unsigned char* t, const unsigned char* end, uint32_t s);
    bool ParseHeader1(const unsigned char* t, const unsigned char* end, uint32_t s);
    void ReadVersionsAndPreRoll(const unsigned char* t);
    // The section version in the high 4 bits of byte 1 picks the reader.
    bool ParseChunkSection(const unsigned char* t, uint32_t sectionOffset, const unsigned char* end, uint32_t s);
    bool ParseChunkSection0(const unsigned char* section, const unsigned char* end, uint32_t s);
    bool ParseChunkSection1(const unsigned char* section, const unsigned char* end, uint32_t s);
    struct Walk {
        uint64_t blockStart = 0;
        uint64_t chunkOffset = 0;
        uint64_t seekOffset = 0;
        const unsigned char* seekBase = nullptr;
    };
    // One entry of the walk: 1 when the search ends here, 0 to read the next entry, -1 when it fails.
    int VisitEntry(Walk& w, uint32_t bytes, uint32_t seekBytes, int32_t samples, uint32_t fresh, uint32_t s);

    const unsigned char* mpHeaderData = nullptr;
    const unsigned char* mpSeekData = nullptr;
    uint32_t mStreamSkip = 0;
    uint32_t mDecoderSkip = 0;
    uint32_t mPlayerSkip = 0;
    uint32_t mChunkOffset = 0;
    uint32_t mSeekDataVersion = 0;
    uint16_t mPreRoll = 0;
    uint8_t mbNewFeedChunk = 0;
};

}  // namespace Qel::Audio::Core
