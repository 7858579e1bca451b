/*
 * Unpacks the bit-packed sound header, finds chunk boundaries for the two block layouts, and
 * checks that a sound held in memory is consistent from header to last block. The header reader
 * takes no length and trusts its input, so the validator first has HeaderLength prove that the
 * header fits, then reads it, then walks the blocks against the sample count and loop start it
 * gave. The chunk parsers work alone on whatever bytes have arrived so far. Nothing here keeps
 * state between calls; the only shared data is a constant table of decoder ids.
 */
#include "audio/players/SoundAsset.h"

#include <cstdio>

#include "audio/core/PlugInDesc.h"
#include "audio/decoders/Decoder.h"
#include "runtime/codec/ByteCodec.h"

namespace Qel::Audio::Core {

namespace {

// Indexed by the header's 4-bit codec index. A 0 entry means the index has no decoder, and
// ValidateSoundAsset rejects such a sound.
const uint32_t guidLookup[10] = {0,
                                 0,
                                 MakeId("P6B0"),
                                 MakeId("EXm0"),
                                 MakeId("Qas1"),
                                 MakeId("EL31"),
                                 MakeId("L32P"),
                                 MakeId("L32S"),
                                 0,
                                 MakeId("Esp0")};

// Returns 0 when more bytes are needed, leaving chunkBytes unwritten, 1 for a whole chunk and 2
// for the last one. An unknown type also ends the stream with 2; the untrusted flag only decides
// whether that final chunk claims all available bytes or none.
int Format1Parse(const void* data, uint32_t available, unsigned* chunkBytes, bool untrusted) {
    if (available <= SNDPLAYER_FORMAT1CHUNKHEADERBYTES) return 0;
    SndPlayerFormat1ChunkHeader head;
    SndPlayerReadFormat1ChunkHeader(&head, static_cast<const unsigned char*>(data));
    switch (head.mType) {
        case SNDPLAYER_FORMAT1CHUNKTYPE_DATA:
        case SNDPLAYER_FORMAT1CHUNKTYPE_END:
        case SNDPLAYER_FORMAT1CHUNKTYPE_HEADER:
        case SNDPLAYER_FORMAT1CHUNKTYPE_USER:
            if (available < head.mSize) return 0;
            *chunkBytes = head.mSize;
            return head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_END ? 2 : 1;
        default:
            *chunkBytes = untrusted ? available : 0;
            return 2;
    }
}

}  // namespace

bool SndPlayerValidateFormat1ChunkHeader(const SndPlayerFormat1ChunkHeader*, bool) {
    // Every chunk head is taken: the readers bound each chunk by the asset's end themselves.
    return true;
}

// The caller must know that the whole header is readable, since no size is passed. The returned
// length leaves out the 4-byte chunk head that may come first, while mpData points past both.
uint32_t SndPlayerReadAssetHeader(SndPlayerAssetHeader* h, const void* asset) {
    const auto* p = static_cast<const unsigned char*>(asset);
    if (p[0] == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER) p += 4;
    BitGetter bits;
    bits.SetBitBuffer(p);
    // The fields are read in storage order, so no call may move. The first eight add up to 64 bits
    // and each optional field is 32, so the position is always a whole number of bytes: 8 for a
    // plain sound, 12 for a looping one of play type 0.
    h->mVersion = bits.GetBits(4);
    h->mCodecIndex = bits.GetBits(4);
    h->mChannels = bits.GetBits(6) + 1;
    h->mSampleRate = static_cast<float>(bits.GetBits(18));
    h->mPlayType = bits.GetBits(2);
    const uint32_t loop = bits.GetBits(1);
    h->mSampleCount = bits.GetBits(29);
    h->mLoopStart = loop ? static_cast<int32_t>(bits.GetBits(32)) : -1;
    h->mMemorySampleCount = h->mPlayType == 2 ? bits.GetBits(32) : 0;
    h->mLoopOffset = 0;
    if (loop &&
        (h->mPlayType == 1 || (h->mPlayType == 2 && h->mLoopStart >= static_cast<int32_t>(h->mMemorySampleCount))))
        h->mLoopOffset = bits.GetBits(32);
    const uint32_t bytes = bits.GetBitPosition() / 8;
    h->mpData = p + bytes;
    return bytes;
}

// The bounds test matters because a 4-bit index can reach 15 while the table ends at 9.
uint32_t SndPlayerDecoderIndexToGuid(int index) {
    return index >= 0 && index < 10 ? guidLookup[index] : 0;
}

const char* SndPlayerDecoderIndexToName(int) {
    // Decoders are named by their ids only; there is no table of display names.
    return "";
}

// The top bit marks the last block and the other 31 give its size, head included. With 16 bytes
// available, 0x80000010 yields 16 bytes and returns 2; with 12 available it returns 0 and waits.
int SndPlayerFormat0ChunkParser(const void* data, uint32_t available, int, void*, void*, void*, unsigned* chunkBytes) {
    if (available <= 7) return 0;
    const uint32_t word = Qel::IO::LoadU32BE(static_cast<const unsigned char*>(data));
    const uint32_t size = word & 0x7FFFFFFFu;
    if (available < size) return 0;
    *chunkBytes = size;
    return (word & 0x80000000u) ? 2 : 1;
}

int SndPlayerFormat1ChunkParser(const void* data, uint32_t available, int, void*, void*, void*, unsigned* chunkBytes) {
    return Format1Parse(data, available, chunkBytes, false);
}

int SndPlayerFormat1ChunkParser_Untrusted(const void* data, uint32_t available, int, void*, void*, void*,
                                          unsigned* chunkBytes) {
    return Format1Parse(data, available, chunkBytes, true);
}

void SndPlayerGetFileInfo(const void* asset, SndPlayerFileInfo* info) {
    SndPlayerAssetHeader h;
    SndPlayerReadAssetHeader(&h, asset);
    info->mChannels = h.mChannels;
    // The rate was stored as an 18-bit integer, which a float holds exactly, so the cast back
    // loses nothing.
    info->mSampleRate = static_cast<uint32_t>(h.mSampleRate);
    info->mSampleCount = h.mSampleCount;
    info->mCodecIndex = h.mCodecIndex;
}

// One codec needs 2 bytes per sample and channel, the other 76 bytes per channel for each begun
// group of 128 samples: 129 stereo samples take 2 * 2 * 76 = 304 bytes. The 64-bit arithmetic
// keeps large counts from wrapping. Other ids pass unchecked.
bool SndPlayerPayloadHolds(uint32_t id, uint32_t channels, uint32_t samples, uint32_t payload) {
    if (id == MakeId("P6B0")) return uint64_t(samples) * channels * 2 <= payload;
    if (id == MakeId("Qas1")) return (uint64_t(samples) + 127) / 128 * channels * 76 <= payload;
    return true;
}

namespace {

// The header's length as its first 64 bits say, without reading past the asset; 0 when they do not fit.
uint32_t HeaderLength(const unsigned char* p, uint32_t size, uint32_t* skipped) {
    *skipped = 0;
    if (size >= 1 && p[0] == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER) {
        if (size < 4) return 0;
        *skipped = 4;
    }
    if (size - *skipped < 8) return 0;
    const unsigned char* b = p + *skipped;
    // Byte 4 starts with the play type and the loop bit: 0x20 is play type 0 with a loop, so the
    // length is 12.
    const uint32_t playType = (b[4] >> 6) & 3u;
    const bool loop = ((b[4] >> 5) & 1u) != 0;
    uint32_t length = 8;
    if (loop) length += 4;
    if (playType == 2) length += 4;
    if (loop && (playType == 1 || playType == 2)) {
        // Play type 2 carries the loop offset only when the loop start is at or past the memory samples.
        if (playType == 1)
            length += 4;
        else if (size - *skipped >= 16) {
            // When fewer than 16 bytes remain these words are not read; the length is already 16,
            // so the final comparison returns 0.
            const int32_t loopStart = static_cast<int32_t>(Qel::IO::LoadU32BE(b + 8));
            const int32_t memory = static_cast<int32_t>(Qel::IO::LoadU32BE(b + 12));
            if (loopStart >= memory) length += 4;
        }
    }
    return size - *skipped >= length ? length : 0;
}

bool PayloadHolds(uint32_t id, uint32_t channels, uint32_t samples, uint32_t payload) {
    return SndPlayerPayloadHolds(id, channels, samples, payload);
}

// Always returns false so that callers can return it directly. A format may use at most two %lu,
// and why may be null.
bool Fail(std::string* why, const char* format, unsigned long a = 0, unsigned long b = 0) {
    if (why) {
        char text[200];
        std::snprintf(text, sizeof text, format, a, b);
        *why = text;
    }
    return false;
}

}  // namespace

bool ValidateSoundAsset(const void* asset, uint32_t size, unsigned maxChannels, const DecoderRegistry* registry,
                        std::string* why) {
    const auto* p = static_cast<const unsigned char*>(asset);
    if (!p || size == 0) return Fail(why, "no data");
    uint32_t skipped = 0;
    if (!HeaderLength(p, size, &skipped)) return Fail(why, "the header does not fit in %lu bytes", size);
    SndPlayerAssetHeader h;
    SndPlayerReadAssetHeader(&h, p);
    if (h.mPlayType != 0) return Fail(why, "play type %lu is not a sound held in memory", h.mPlayType);
    if (h.mVersion > 1) return Fail(why, "unknown block layout %lu", h.mVersion);
    if (h.mChannels > maxChannels) return Fail(why, "%lu channels (at most %lu)", h.mChannels, maxChannels);
    if (h.mSampleRate < 1.0f || h.mSampleRate > 192000.0f)
        return Fail(why, "sample rate %lu Hz", static_cast<unsigned long>(h.mSampleRate));
    if (h.mSampleCount == 0) return Fail(why, "no samples");
    const uint32_t id = SndPlayerDecoderIndexToGuid(static_cast<int>(h.mCodecIndex));
    // Without a registry only the table is consulted.
    if (id == 0 || (registry && !registry->GetDecoderHandle(id)))
        return Fail(why, "codec index %lu has no decoder", h.mCodecIndex);
    if (h.mLoopStart >= 0 && static_cast<uint32_t>(h.mLoopStart) >= h.mSampleCount)
        return Fail(why, "loop start %lu is not inside the %lu samples", static_cast<unsigned long>(h.mLoopStart),
                    h.mSampleCount);

    const unsigned char* end = p + size;
    const unsigned char* at = h.mpData;
    uint64_t samples = 0;
    bool loopOnBoundary = h.mLoopStart <= 0;
    // Each pass moves forward by at least 4 bytes or returns, so the walk ends even on damaged
    // data.
    while (samples < h.mSampleCount) {
        // The loop start must equal the running total at a block's start. With blocks of 1000
        // samples, 2000 is found and 2500 never is.
        if (h.mLoopStart > 0 && samples == static_cast<uint64_t>(h.mLoopStart)) loopOnBoundary = true;
        const uint32_t offset = static_cast<uint32_t>(at - p);
        if (end - at < 4) return Fail(why, "the data ends at byte %lu before the sound's last sample", offset);
        uint32_t blockSize, count;
        if (h.mVersion == 0) {
            if (end - at < 8) return Fail(why, "a block at byte %lu passes the end", offset);
            const uint32_t word = Qel::IO::LoadU32BE(at);
            // The memory walk reads a block's size from its low 24 bits.
            if ((word & 0x7F000000u) != 0) return Fail(why, "a block at byte %lu is 16 MiB or more", offset);
            // The last-block bit passes the mask above and is dropped here, because this walk ends
            // by sample count.
            blockSize = word & 0x00FFFFFFu;
            count = Qel::IO::LoadU32BE(at + 4);
        } else {
            SndPlayerFormat1ChunkHeader head;
            SndPlayerReadFormat1ChunkHeader(&head, at);
            blockSize = head.mSize;
            if (blockSize < 4) return Fail(why, "a chunk at byte %lu is shorter than its head", offset);
            if (head.mType != SNDPLAYER_FORMAT1CHUNKTYPE_DATA) {
                if (head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_END)
                    return Fail(why, "the end chunk at byte %lu comes before the sound's last sample", offset);
                if (blockSize > uint32_t(end - at)) return Fail(why, "a chunk at byte %lu passes the end", offset);
                at += blockSize;
                continue;
            }
            if (blockSize < 8 || end - at < 8) return Fail(why, "a data chunk at byte %lu is too short", offset);
            count = Qel::IO::LoadU32BE(at + 4);
        }
        if (blockSize < 8) return Fail(why, "a block at byte %lu is shorter than 8 bytes", offset);
        if (blockSize > uint32_t(end - at)) return Fail(why, "a block at byte %lu passes the end", offset);
        if (count == 0) return Fail(why, "a block at byte %lu holds no samples", offset);
        // The subtraction relies on the check above that the block has at least 8 bytes.
        if (!PayloadHolds(id, h.mChannels, count, blockSize - 8))
            return Fail(why, "a block at byte %lu is too short for its %lu samples", offset, count);
        samples += count;
        at += blockSize;
    }
    // The walk stops at or beyond the declared count, so a mismatch means the last block overshot:
    // two blocks of 600 against a header of 1000.
    if (samples != h.mSampleCount)
        return Fail(why, "the blocks hold %lu samples, the header says %lu", static_cast<unsigned long>(samples),
                    h.mSampleCount);
    if (!loopOnBoundary)
        return Fail(why, "loop start %lu is not on a block boundary", static_cast<unsigned long>(h.mLoopStart));
    // A layout-1 sound that loops wraps at its end chunk: it must be there.
    if (h.mVersion == 1 && h.mLoopStart >= 0) {
        while (at < end && end - at >= 4 && *at != SNDPLAYER_FORMAT1CHUNKTYPE_END) {
            SndPlayerFormat1ChunkHeader head;
            SndPlayerReadFormat1ChunkHeader(&head, at);
            if (head.mType == SNDPLAYER_FORMAT1CHUNKTYPE_DATA || head.mSize < 4 || head.mSize > uint32_t(end - at))
                return Fail(why, "a looping sound has no end chunk behind its last block");
            at += head.mSize;
        }
        // The search also stops when the bytes run out; four or more left here means it stopped on
        // an end chunk.
        if (end - at < 4) return Fail(why, "a looping sound has no end chunk behind its last block");
    }
    return true;
}

}  // namespace Qel::Audio::Core
