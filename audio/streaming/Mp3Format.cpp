/*
 * Finds, splits and measures layer III frames by their four-byte headers alone; no audio is
 * decoded here. IdentifyFn decides whether the data is in this format, ParseChunkFn then says how
 * many leading bytes form the next chunk, and ParseDataFn counts the frames and samples in such a
 * chunk. All three test headers through CheckSync and ParseFrameHeader. The only state kept
 * between calls is the word behind ParseDataFn's context, which tells whether a run of frames is
 * under way.
 */
#include "audio/streaming/Mp3Format.h"

#include "runtime/codec/ByteCodec.h"

namespace Qel::Audio::Core {

namespace {

// Rates in kbit/s: row 0 serves MPEG-2 and MPEG-2.5, row 1 MPEG-1. Column 0 is free format, which
// ParseFrameHeader rejects.
constexpr uint16_t layer3bitRate[2][15] = {
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
};
constexpr uint16_t layer3sampleRate[3] = {44100, 48000, 32000};
constexpr uint32_t kIdentifyWindow = 4096;
constexpr uint32_t kMp30 = 0x4D503330;  // "MP30"

// No bounds are tested, so four bytes must be readable at p; the loops below keep their limits
// three bytes short of the end for this.
uint32_t Word(const unsigned char* p) {
    uint32_t w;
    Mp3Format::ReadHeader(&w, p, nullptr);
    return w;
}

// The length of the frame whose header is at p, 0 when there is none there.
uint32_t FrameAt(const unsigned char* p) {
    const uint32_t w = Word(p);
    return Mp3Format::CheckSync(w) ? Mp3Format::ParseFrameHeader(w, nullptr) : 0;
}

}  // namespace

const GenericFormatDesc Mp3Format::sGenericFormatDesc = {
    nullptr, &Mp3Format::IdentifyFn, &Mp3Format::ParseChunkFn, &Mp3Format::ParseDataFn, kFormatId, 4096, 4};

void Mp3Format::ReadHeader(uint32_t* word, const unsigned char* p, const unsigned char*) {
    *word = Qel::IO::LoadU32BE(p);
}

uint32_t Mp3Format::ParseFrameHeader(uint32_t h, Mp3FrameDetails* details) {
    const uint32_t version = (h >> 19) & 3u;
    const uint32_t layer = (h >> 17) & 3u;
    const uint32_t rateIndex = (h >> 12) & 15u;
    const uint32_t frequencyIndex = (h >> 10) & 3u;
    // Layer value 1 means layer III. These tests also keep both table indexes in range and the
    // divisor below above zero.
    if (version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || frequencyIndex == 3) return 0;
    const bool mpeg1 = version == 3;
    const uint32_t bitRate = layer3bitRate[mpeg1 ? 1 : 0][rateIndex];
    uint32_t sampleRate = layer3sampleRate[frequencyIndex];
    if (version == 2) sampleRate /= 2;
    if (version == 0) sampleRate /= 4;
    const uint32_t padding = (h >> 9) & 1u;
    // MPEG-1 at 128 kbit/s and 44100 Hz gives 18432000 / 44100 = 417 bytes, 418 with padding;
    // MPEG-2 at 64 kbit/s and 22050 Hz gives 417 / 2 = 208.
    const uint32_t length = (mpeg1 ? 144000u * bitRate / sampleRate : 144000u * bitRate / sampleRate / 2) + padding;
    if (details) {
        details->mBitRate = bitRate;
        details->mVersion = version;
        details->mFrameLength = length;
        details->mSamplesPerFrame = mpeg1 ? 1152 : 576;
        details->mSampleRate = sampleRate;
        details->mChannels = ((h >> 6) & 3u) == 3 ? 1 : 2;
        details->mCrc = ((h >> 16) & 1u) == 0 ? 1 : 0;
    }
    return length;
}

int Mp3Format::IdentifyFn(const void* data, uint32_t bytes) {
    if (bytes <= 4) return -1;
    const auto* p = static_cast<const unsigned char*>(data);
    const uint32_t n = bytes < kIdentifyWindow ? bytes : kIdentifyWindow;
    for (uint32_t at = 0; at + 4 <= n; ++at) {
        if (IsId3Tag(Word(p + at))) return 0;
        const uint32_t l1 = FrameAt(p + at);
        // The next header must lie wholly inside the window, or this position proves nothing.
        if (!l1 || at + l1 >= n - 3) continue;
        const uint32_t l2 = FrameAt(p + at + l1);
        if (!l2 || at + l1 + l2 >= n - 3) continue;
        if (FrameAt(p + at + l1 + l2)) return 0;
    }
    // -2 means a full window held no match; -1 means fewer bytes were given.
    return n == kIdentifyWindow ? -2 : -1;
}

GenericFormatDesc::ParseChunkResult Mp3Format::ParseChunkFn(void*, const void* data, uint32_t bytes,
                                                            uint32_t preferredChunk, uint32_t* pChunkLength) {
    *pChunkLength = 0;
    if (bytes <= 4) return GenericFormatDesc::kMoreData;
    const auto* p = static_cast<const unsigned char*>(data);
    const unsigned char* end = p + bytes;
    const unsigned char* limit = p + (bytes - 3 < preferredChunk ? bytes - 3 : preferredChunk);
    // Whole frames while the next one starts before the limit and is a frame too.
    const unsigned char* at = p;
    while (uint32_t length = FrameAt(at)) {
        const unsigned char* next = at + length;
        if (next < limit) {
            if (!FrameAt(next)) break;
            at = next;
            continue;
        }
        // A last frame ending exactly with the data is taken; otherwise it stays for the next
        // call. With 417-byte frames, 2000 bytes and a preferred chunk of 1000, the walk stops at
        // 834.
        if (next == end) at = next;
        break;
    }
    const uint32_t walked = static_cast<uint32_t>(at - p);
    // Then the bytes before the next pair of verified frames.
    const unsigned char* scanLimit = at;
    // The test keeps the subtraction from wrapping. The tail is left unscanned, since a frame
    // starting there may not be complete yet.
    if (bytes > stopDistance - 1) {
        const uint32_t most = 2 * preferredChunk < bytes - stopDistance ? 2 * preferredChunk : bytes - stopDistance;
        scanLimit = p + most;
    }
    const unsigned char* q = at;
    while (q < scanLimit) {
        const uint32_t length = FrameAt(q);
        if (length && q + length < end - 3 && FrameAt(q + length)) break;
        ++q;
    }
    const uint32_t skipped = q > at ? static_cast<uint32_t>(q - at) : 0;
    *pChunkLength = walked + skipped;
    return *pChunkLength ? GenericFormatDesc::kChunk : GenericFormatDesc::kMoreData;
}

void Mp3Format::ParseDataFn(void* context, const void* data, uint32_t bytes, const void** ppData, uint32_t* pBytes,
                            uint32_t* pSamples, uint32_t* pbFirstChunk, GenericFileInfo* info) {
    // Zero means the next frames begin a new run, which is reported through pbFirstChunk.
    auto* runFlag = static_cast<uint32_t*>(context);
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t taken = 0;
    uint32_t samples = 0;
    Mp3FrameDetails first{};
    while (bytes - taken >= 4) {
        const uint32_t w = Word(p + taken);
        if (!CheckSync(w)) break;
        Mp3FrameDetails d;
        const uint32_t length = ParseFrameHeader(w, &d);
        // A frame cut off by the end of the chunk is not counted.
        if (!length || length > bytes - taken) break;
        if (taken == 0) first = d;
        taken += length;
        samples += d.mSamplesPerFrame;
    }
    if (taken == 0) {
        *ppData = nullptr;
    } else {
        *ppData = data;
        *pbFirstChunk = *runFlag == 0 ? 1 : 0;
        *runFlag = 1;
        if (info->mDecoderId == 0)
            *info = GenericFileInfo{static_cast<float>(first.mSampleRate), kMp30, first.mChannels, -1};
    }
    // Leftover bytes break the run, so the next chunk with frames counts as a first one again.
    if (taken < bytes) *runFlag = 0;
    *pBytes = taken;
    *pSamples = samples;
}

}  // namespace Qel::Audio::Core
