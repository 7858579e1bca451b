/*
 * Cuts an AIFF file into one header chunk and chunks of whole sample frames, and reports its
 * format and PCM decoder id. ParseChunkFn and ParseDataFn each run ParseHeaderChunk over the same
 * header bytes and then count frames down in a context of their own, so neither sees the other's
 * progress. A context starts in state 0, moves to 1 on a playable header and ends in 2. Both
 * functions therefore need the file from its first byte and in order, and must agree on which
 * headers are playable.
 */
#include "audio/streaming/AiffFormat.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/codec/ByteCodec.h"

namespace Qel::Audio::Core {

namespace {

// Bounds the header search: a chunk that would start beyond this offset makes the header invalid
// instead of asking for more bytes without end.
constexpr uint32_t kMaxHeaderPosition = 4096;
// What an extended float with the all-ones exponent (infinity or NaN) reads as.
const double HUGE_NUM = std::numeric_limits<double>::infinity();
// Packs the first character into the top byte, so an id compares equal to four file bytes read
// with LoadU32BE; Id("FORM") is 0x464F524D.
constexpr uint32_t Id(const char (&s)[5]) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The parser context, 8 bytes, zeroed by the reader's Reset.
struct AiffContext {
    // Counts whole frames, not bytes or single samples, still to be cut or delivered by the
    // function that owns this context.
    uint32_t mFramesLeft;
    uint8_t mState;  // 0 header, 1 sample data, 2 done
    uint8_t mChannels;
    uint8_t mBits;
    uint8_t mbFirstDelivered;
};
// The size is repeated as the last number of sGenericFormatDesc, from which the registry sizes the
// context buffers, so both must change together.
static_assert(sizeof(AiffContext) == 8);

// ParseHeaderChunk accepts 1 to 32 bits; this narrower test decides whether there is a decoder for
// the width, and both parse functions apply it.
bool PlayableWidth(uint32_t bits) {
    return bits == 8 || bits == 16 || bits == 24;
}

uint32_t FrameBytes(const AiffContext* c) {
    return uint32_t(c->mChannels) * (c->mBits / 8u);
}

}  // namespace

const GenericFormatDesc AiffFormat::sGenericFormatDesc = {
    nullptr, &AiffFormat::IdentifyFn, &AiffFormat::ParseChunkFn, &AiffFormat::ParseDataFn, Id("AIFF"), 12, 8};

// The 64-bit mantissa has an explicit integer bit, so its upper half is scaled by e - 31 and its
// lower half by e - 63. For 44100 Hz the exponent is 0x400E, giving e = 15, and the upper half
// 0xAC440000 times 2^-16 is 44100.
double ConvertFromIeeeExtended(const unsigned char* b) {
    const int exponent = ((b[0] & 0x7F) << 8) | b[1];
    const uint32_t high = Qel::IO::LoadU32BE(b + 2);
    const uint32_t low = Qel::IO::LoadU32BE(b + 6);
    double value;
    if (exponent == 0 && high == 0 && low == 0) {
        value = 0.0;
    } else if (exponent == 0x7FFF) {
        value = HUGE_NUM;
    } else {
        const int e = exponent - 16383;
        value = std::ldexp(static_cast<double>(high), e - 31) + std::ldexp(static_cast<double>(low), e - 63);
    }
    return (b[0] & 0x80) ? -value : value;
}

void AiffChunkHeader::Read(const unsigned char* p) {
    mId = Qel::IO::LoadU32BE(p);
    mSize = Qel::IO::LoadU32BE(p + 4);
}

void AiffCommonChunk::Read(const unsigned char* p) {
    mChannels = Qel::IO::LoadU16BE(p);
    mFrames = Qel::IO::LoadU32BE(p + 2);
    mBits = Qel::IO::LoadU16BE(p + 6);
    mSampleRate = static_cast<float>(ConvertFromIeeeExtended(p + 8));
}

void AiffSoundChunk::Read(const unsigned char* p) {
    mOffset = Qel::IO::LoadU32BE(p);
    mBlockSize = Qel::IO::LoadU32BE(p + 4);
}

// Bytes 4 to 7 hold the size of the form and are not compared.
int AiffFormat::IdentifyFn(const void* data, uint32_t bytes) {
    if (bytes < 12) return -1;
    const auto* p = static_cast<const unsigned char*>(data);
    return std::memcmp(p, "FORM", 4) == 0 && std::memcmp(p + 8, "AIFF", 4) == 0 ? 0 : -2;
}

// Keeps no state and starts again at byte 0 on each call, so a caller told 0 calls again with the
// same bytes and more. With FORM (12 bytes), COMM (26) and SSND (16) in a row and a zero sound
// offset, it returns 54.
int AiffFormat::ParseHeaderChunk(const void* data, uint32_t bytes, float* sampleRate, uint32_t* frames,
                                 uint32_t* channels, uint32_t* bits) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t at = 0;
    AiffCommonChunk common;
    for (;;) {
        if (at > kMaxHeaderPosition) return -1;
        if (bytes - at < AiffChunkHeader::GetSize()) return 0;
        AiffChunkHeader head;
        head.Read(p + at);
        at += AiffChunkHeader::GetSize();
        const uint32_t left = bytes - at;
        // Only the form type is skipped, not the form's size, because the chunks to be read lie
        // inside the form.
        if (head.mId == Id("FORM")) {
            if (left <= 3) return 0;
            at += 4;
        } else if (head.mId == Id("COMM")) {
            if (left < AiffCommonChunk::GetSize()) return 0;
            common.Read(p + at);
            at += AiffCommonChunk::GetSize();
            // Written as a negated range so that a NaN rate fails too; infinity fails the upper
            // bound.
            if (!(common.mSampleRate > 0.0f && common.mSampleRate <= 192000.0f) || common.mBits < 1 ||
                common.mBits > 32 || common.mChannels < 1 || common.mChannels > 64)
                return -1;
            if (sampleRate) *sampleRate = common.mSampleRate;
            if (frames) *frames = common.mFrames;
            if (channels) *channels = common.mChannels;
            if (bits) *bits = common.mBits;
        } else if (head.mId == Id("SSND")) {
            if (left < AiffSoundChunk::GetSize()) return 0;
            AiffSoundChunk sound;
            sound.Read(p + at);
            at += AiffSoundChunk::GetSize();
            if (static_cast<int32_t>(sound.mOffset) < 0 || sound.mOffset > kMaxHeaderPosition) return -1;
            if (bytes - at < sound.mOffset) return 0;
            at += sound.mOffset;
            // The count is also zero when no COMM chunk came before SSND, so success implies that
            // the outputs were written.
            if (common.mFrames == 0) return -1;
            return static_cast<int>(at);
        } else {
            const int32_t size = static_cast<int32_t>(head.mSize);
            // The bound also keeps the addition below from wrapping.
            if (size < 0 || size > static_cast<int32_t>(kMaxHeaderPosition)) return -1;
            // An odd-sized chunk is followed by a pad byte.
            at += static_cast<uint32_t>(size) + (static_cast<uint32_t>(size) & 1u);
            if (at > bytes) return at > kMaxHeaderPosition ? -1 : 0;
        }
    }
}

GenericFormatDesc::ParseChunkResult AiffFormat::ParseChunkFn(void* context, const void* data, uint32_t bytes,
                                                             uint32_t preferredChunk, uint32_t* pChunkLength) {
    auto* c = static_cast<AiffContext*>(context);
    if (c->mState == 0) {
        float rate;
        uint32_t frames = 0, channels = 0, bits = 0;
        const int h = ParseHeaderChunk(data, bytes, &rate, &frames, &channels, &bits);
        if (h == 0) return GenericFormatDesc::kMoreData;
        if (h < 0) {
            // All the bytes go out as the last chunk; ParseDataFn then rejects the same header and
            // reports decoder 0.
            c->mState = 2;
            *pChunkLength = bytes;
            return GenericFormatDesc::kLastChunk;
        }
        *pChunkLength = static_cast<uint32_t>(h);
        if (!PlayableWidth(bits)) {
            c->mState = 2;
            return GenericFormatDesc::kLastChunk;
        }
        c->mState = 1;
        c->mFramesLeft = frames;
        c->mChannels = static_cast<uint8_t>(channels);
        c->mBits = static_cast<uint8_t>(bits);
        return GenericFormatDesc::kChunk;
    }
    if (c->mState == 1) {
        const uint32_t frameBytes = FrameBytes(c);
        const uint32_t usable = bytes < preferredChunk ? bytes : preferredChunk;
        // Rounds down to whole frames: 2048 usable bytes of 24-bit stereo, 6 bytes a frame, give
        // 341 frames or 2046 bytes.
        uint32_t frames = frameBytes ? usable / frameBytes : 0;
        // Bytes after the last frame, such as trailing chunks, are never cut as sample data.
        if (frames > c->mFramesLeft) frames = c->mFramesLeft;
        if (frames == 0) return GenericFormatDesc::kMoreData;
        *pChunkLength = frames * frameBytes;
        c->mFramesLeft -= frames;
        if (c->mFramesLeft > 0) return GenericFormatDesc::kChunk;
        c->mState = 2;
        return GenericFormatDesc::kLastChunk;
    }
    *pChunkLength = bytes;
    return GenericFormatDesc::kLastChunk;
}

void AiffFormat::ParseDataFn(void* context, const void* data, uint32_t bytes, const void** ppData, uint32_t* pBytes,
                             uint32_t* pSamples, uint32_t* pbFirstChunk, GenericFileInfo* info) {
    auto* c = static_cast<AiffContext*>(context);
    *ppData = nullptr;
    *pBytes = 0;
    *pSamples = 0;
    *pbFirstChunk = 0;
    if (c->mState == 0) {
        float rate = 0.0f;
        uint32_t frames = 0, channels = 0, bits = 0;
        const int h = ParseHeaderChunk(data, bytes, &rate, &frames, &channels, &bits);
        // The chunk has to end exactly at the first sample frame, which is where ParseChunkFn cuts
        // it.
        if (h > 0 && static_cast<uint32_t>(h) == bytes && PlayableWidth(bits)) {
            c->mState = 1;
            c->mFramesLeft = frames;
            c->mChannels = static_cast<uint8_t>(channels);
            c->mBits = static_cast<uint8_t>(bits);
            const uint32_t decoder = bits == 16 ? Id("P6B0") : bits == 24 ? Id("P2B0") : Id("P8S0");
            *info = GenericFileInfo{rate, decoder, channels, static_cast<int32_t>(frames)};
        } else {
            c->mState = 2;
            *info = GenericFileInfo{0.0f, 0, 0, -1};
        }
        return;
    }
    if (c->mState != 1) return;
    const uint32_t frameBytes = FrameBytes(c);
    uint32_t frames = frameBytes ? bytes / frameBytes : 0;
    if (frames > c->mFramesLeft) frames = c->mFramesLeft;
    if (frames != 0) {
        *ppData = data;
        *pBytes = frames * frameBytes;
        *pSamples = frames;
        *pbFirstChunk = c->mbFirstDelivered ? 0 : 1;
        // The first-chunk mark goes out once per file, with the first chunk that holds a whole
        // frame.
        c->mbFirstDelivered = 1;
        c->mFramesLeft -= frames;
    }
    if (c->mFramesLeft == 0) c->mState = 2;
}

}  // namespace Qel::Audio::Core
