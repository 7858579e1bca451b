/*
 * Turns asset bytes into bit fields, table rows and chunk heads. For a table, UnpackNextRow asks
 * the columns in turn for a value, and they draw run heads and deltas through the table's ReadInt,
 * which moves one shared cursor. Columns therefore cannot be read alone or out of order. The chunk
 * structs point into the asset's memory and copy no payload, so that memory must outlive them.
 */
#include "audio/decoders/AssetReaders.h"

#include "runtime/codec/ByteCodec.h"

namespace Qel::Audio::Core {

// Takes what the current byte still offers, up to n bits, then goes on to the next. At bit
// position 6 with n = 4, it takes the low 2 bits of one byte and the top 2 of the next. No byte
// beyond the field is touched.
uint32_t BitGetter::GetBits(unsigned n) {
    uint32_t v = 0;
    while (n > 0) {
        const unsigned inByte = mBitPosition & 7u;
        const unsigned take = n < 8 - inByte ? n : 8 - inByte;
        const unsigned byte = mpBuffer[mBitPosition >> 3];
        // A shift by 32 is undefined: a whole 32-bit field is built from bytes, never shifted by its width.
        v = static_cast<uint32_t>((uint64_t(v) << take) | ((byte >> (8 - inByte - take)) & ((1u << take) - 1u)));
        mBitPosition += take;
        n -= take;
    }
    return v;
}

namespace {

// Bytes a packed integer takes, by its first byte.
inline int PackedLength(unsigned b0) {
    if (b0 < 0xC0) return 1;
    if (b0 < 0xF0) return 2;
    if (b0 < 0xFC) return 3;
    if (b0 < 0xFF) return 4;
    return 5;
}

}  // namespace

// The first byte alone tells the length. In the forms of 1 to 4 bytes the lowest bit is the sign
// and a negative value is -m - 1, so zero has one form: 0x00 gives 0, 0x01 gives -1 and 0xBF gives
// -96. A first byte of 0xFF is followed by a plain 32-bit value.
int Unpack0::UnpackInt32(const unsigned char* p, int32_t* out) {
    const unsigned b0 = p[0];
    uint32_t m;
    uint32_t s;
    switch (PackedLength(b0)) {
        case 1:
            m = b0 >> 1;
            s = b0 & 1u;
            break;
        case 2:
            // The added offsets make the forms meet without overlap: m runs from 0 to 95 in one
            // byte, 96 to 6239 in two, and from 6240 in three.
            m = ((((b0 & 0x3Fu) << 8) | p[1]) >> 1) + 96;
            s = p[1] & 1u;
            break;
        case 3:
            m = ((((b0 & 0x0Fu) << 16) | (uint32_t(p[1]) << 8) | p[2]) >> 1) + 6240;
            s = p[2] & 1u;
            break;
        case 4:
            m = ((((b0 & 0x03u) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]) >> 1) + 399456;
            s = p[3] & 1u;
            break;
        default:
            *out = static_cast<int32_t>((uint32_t(p[1]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 8) | p[4]);
            return 5;
    }
    *out = s ? -static_cast<int32_t>(m) - 1 : static_cast<int32_t>(m);
    return PackedLength(b0);
}

int Unpack0::UnpackInt32(const unsigned char* p, const unsigned char* end, int32_t* out) {
    if (!p || p >= end || PackedLength(p[0]) > end - p) return 0;  // A value cut by the asset's end is not read.
    return UnpackInt32(p, out);
}

void PackedTableReader::Init(int, const unsigned char* data) {
    Init(0, data, nullptr);
    // Must follow the call, which sets the flag to true.
    mbBounded = false;
}

void PackedTableReader::Init(int, const unsigned char* data, const unsigned char* end) {
    mpCursor = data;
    mpEnd = end;
    mbBounded = true;
    mbFailed = false;
    // Fresh columns have value 0 and no run left, so the first row reads a run head for each. They
    // point to this table, so the columns of a copied table would still read from the original.
    for (PackedColumnReader& c : mColumns) c = PackedColumnReader(), c.Init(this);
}

// A failure lasts until the next Init: later reads give 0 and leave the cursor alone. Columns then
// go on returning their last values, so callers must ask Failed().
int32_t PackedTableReader::ReadInt() {
    int32_t v = 0;
    if (mbBounded) {
        const int n = mbFailed || !mpCursor ? 0 : Unpack0::UnpackInt32(mpCursor, mpEnd, &v);
        if (n == 0) {
            mbFailed = true;
            return 0;
        }
        mpCursor += n;
        return v;
    }
    mpCursor += Unpack0::UnpackInt32(mpCursor, &v);
    return v;
}

int32_t PackedTableReader::UnpackNextRow(int32_t row[4]) {
    for (int c = 0; c < kColumns; ++c) row[c] = mColumns[c].GetNextValue();
    return row[kColumns - 1];
}

// A head of 3 means 4 rows sharing one value; a head of -1 means 2 rows with a delta each.
void PackedColumnReader::ReadRunInfo() {
    const int32_t h = mpTable->ReadInt();
    // In 64 bits: the largest headers would overflow h + 1 and 1 - h; such runs are held at 2^31 - 1 rows.
    const int64_t run = h >= 0 ? int64_t(h) + 1 : 1 - int64_t(h);
    mRunLeft = run > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(run);
    mbRepeat = h >= 0;
}

void PackedColumnReader::ReadSymbol() {
    // Deltas wrap as 32-bit integers do in the writer.
    mValue = static_cast<int32_t>(static_cast<uint32_t>(mValue) + static_cast<uint32_t>(mpTable->ReadInt()));
}

// A repeated run reads its delta once, at its start. From value 10, head 2 and delta 5 give 15,
// 15, 15.
int32_t PackedColumnReader::GetNextValue() {
    if (mRunLeft <= 0) {
        ReadRunInfo();
        if (mbRepeat) ReadSymbol();
    }
    if (!mbRepeat) ReadSymbol();
    --mRunLeft;
    return mValue;
}

SndPlayerFormat1ChunkHeader* SndPlayerReadFormat1ChunkHeader(SndPlayerFormat1ChunkHeader* head,
                                                             const unsigned char* p) {
    head->mType = p[0];
    head->mSize = Qel::IO::LoadU24BE(p + 1);
    head->mpData = p + SNDPLAYER_FORMAT1CHUNKHEADERBYTES;
    return head;
}

SndPlayerFormat1ChunkHeader* SndPlayerReadFormat1ChunkHeader(SndPlayerFormat1ChunkHeader* head, const unsigned char* p,
                                                             const unsigned char* end) {
    // Bounded by the asset's end: a damaged size would otherwise walk the reader out of the sound's memory.
    if (!p || p >= end || end - p < SNDPLAYER_FORMAT1CHUNKHEADERBYTES) return nullptr;
    SndPlayerReadFormat1ChunkHeader(head, p);
    // A size below the 4-byte head could leave a walk by size standing still. On this failure head
    // has already been overwritten.
    const uint32_t least = head->mType == SNDPLAYER_FORMAT1CHUNKTYPE_DATA ? 8u : 4u;
    if (head->mSize < least || head->mSize > static_cast<uint64_t>(end - p)) return nullptr;
    return head;
}

bool SndPlayerIsFormat1EndChunk(const SndPlayerFormat1ChunkHeader* head) {
    return head->mType == SNDPLAYER_FORMAT1CHUNKTYPE_END;
}

// p is the mpData of the chunk's head, not the start of the chunk.
SndPlayerFormat1DataChunk* SndPlayerReadFormat1DataChunk(SndPlayerFormat1DataChunk* chunk, const unsigned char* p) {
    chunk->mSampleCount = Qel::IO::LoadU32BE(p);
    chunk->mpData = p + SNDPLAYER_FORMAT1DATACHUNKHEADERBYTES;
    return chunk;
}

SndPlayerFormat1DataChunk* SndPlayerReadFormat1DataChunk(SndPlayerFormat1DataChunk* chunk, const unsigned char* p,
                                                         const unsigned char* end) {
    if (!p || p >= end || end - p < SNDPLAYER_FORMAT1DATACHUNKHEADERBYTES) return nullptr;
    return SndPlayerReadFormat1DataChunk(chunk, p);
}

}  // namespace Qel::Audio::Core
