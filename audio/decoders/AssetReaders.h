// Readers of compact binary data in sound assets: BitGetter (bit fields, most significant bit first), Unpack0 with
// PackedTableReader (the run-length, delta-coded four-column tables of seek tables) and the format-1 chunk readers
// (a type byte and a big-endian 24-bit size that counts the 4-byte head).
//
// Each reader has a form bounded by an end pointer, for data from outside: a value, row or chunk that would pass
// the end fails instead of being read (the plain forms trust their caller to hold the whole field).
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

class BitGetter {
public:
    void SetBitBuffer(const unsigned char* p) {
        mpBuffer = p;
        mBitPosition = 0;
    }
    uint32_t GetBitPosition() const { return mBitPosition; }
    // The next n bits (0 to 32), most significant first; fields may cross bytes.
    uint32_t GetBits(unsigned n);

private:
    const unsigned char* mpBuffer = nullptr;
    uint32_t mBitPosition = 0;
};

struct Unpack0 {
    // One packed integer at p into *out; the bytes it took (1 to 5).
    static int UnpackInt32(const unsigned char* p, int32_t* out);
    // The same, or 0 (out untouched) when the integer would pass end.
    static int UnpackInt32(const unsigned char* p, const unsigned char* end, int32_t* out);
};

class PackedTableReader;

class PackedColumnReader {
public:
    void Init(PackedTableReader* table) { mpTable = table; }
    void ReadRunInfo();
    void ReadSymbol();
    int32_t GetNextValue();
    int32_t GetValue() const { return mValue; }

private:
    PackedTableReader* mpTable = nullptr;
    int32_t mValue = 0;
    int32_t mRunLeft = 0;
    bool mbRepeat = false;
};

// Four columns, each a run of repeated or literal deltas on a running value, their integers sharing one stream in
// the order the rows are decoded.
class PackedTableReader {
public:
    static constexpr int kColumns = 4;

    PackedTableReader() = default;
    // The column count is always 4; the first argument is not used.
    void Init(int, const unsigned char* data);
    // Bounded: a value past end ends the table (Failed() then holds).
    void Init(int, const unsigned char* data, const unsigned char* end);
    // The next value of each column into row; answers the last.
    int32_t UnpackNextRow(int32_t row[4]);
    // True while every value read so far lay before the end.
    bool Failed() const { return mbFailed; }
    const unsigned char* GetCursor() const { return mpCursor; }

private:
    friend class PackedColumnReader;
    int32_t ReadInt();

    const unsigned char* mpCursor = nullptr;
    PackedColumnReader mColumns[kColumns];
    const unsigned char* mpEnd = nullptr;
    bool mbBounded = false;
    bool mbFailed = false;
};

struct SndPlayerFormat1ChunkHeader {
    const unsigned char* mpData = nullptr;  // the byte after the 4-byte head
    uint32_t mSize = 0;                     // the whole chunk, its head included
    uint32_t mType = 0;
};

struct SndPlayerFormat1DataChunk {
    const unsigned char* mpData = nullptr;  // the encoded bytes: the chunk's size less 8
    uint32_t mSampleCount = 0;
};

inline constexpr unsigned SNDPLAYER_FORMAT1CHUNKHEADERBYTES = 4;
inline constexpr unsigned SNDPLAYER_FORMAT1DATACHUNKHEADERBYTES = 4;
inline constexpr uint8_t SNDPLAYER_FORMAT1CHUNKTYPE_HEADER = 'H';
inline constexpr uint8_t SNDPLAYER_FORMAT1CHUNKTYPE_DATA = 'D';
inline constexpr uint8_t SNDPLAYER_FORMAT1CHUNKTYPE_USER = 'U';
inline constexpr uint8_t SNDPLAYER_FORMAT1CHUNKTYPE_END = 'E';

SndPlayerFormat1ChunkHeader* SndPlayerReadFormat1ChunkHeader(SndPlayerFormat1ChunkHeader* head, const unsigned char* p);
// Bounded: null when the head, or the chunk its size claims, passes end, or the size is below 4 (below 8 for a 'D'
// chunk, which must hold its sample count): the asset ends there.
SndPlayerFormat1ChunkHeader* SndPlayerReadFormat1ChunkHeader(SndPlayerFormat1ChunkHeader* head, const unsigned char* p,
                                                             const unsigned char* end);
bool SndPlayerIsFormat1EndChunk(const SndPlayerFormat1ChunkHeader* head);
SndPlayerFormat1DataChunk* SndPlayerReadFormat1DataChunk(SndPlayerFormat1DataChunk* chunk, const unsigned char* p);
// Bounded: null when the sample count passes end.
SndPlayerFormat1DataChunk* SndPlayerReadFormat1DataChunk(SndPlayerFormat1DataChunk* chunk, const unsigned char* p,
                                                         const unsigned char* end);

}  // namespace Qel::Audio::Core
