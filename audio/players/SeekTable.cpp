#include "audio/players/SeekTable.h"

#include <algorithm>

namespace Qel::Audio::Core {

namespace {
inline uint32_t BE32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
}  // namespace

const unsigned char* SeekTableParser::ParseHeaderData(const void* table) {
    const auto* t = static_cast<const unsigned char*>(table);
    return t[0] == 1 ? t + 12 : nullptr;
}

bool SeekTableParser::Parse(const void* table, uint32_t s, uint32_t tableBytes) {
    const auto* t = static_cast<const unsigned char*>(table);
    bool ok = false;
    if (tableBytes >= 12 && (t[0] == 0 || t[0] == 1)) {
        const unsigned sectionVersion = t[1] >> 4;
        mSeekDataVersion = t[1] & 15u;
        mPreRoll = static_cast<uint16_t>((t[2] << 8) | t[3]);
        const unsigned char* end = tableBytes == 0xFFFFFFFFu ? nullptr : t + tableBytes;
        uint32_t sectionOffset, seekOffset;
        if (t[0] == 0) {
            seekOffset = BE32(t + 4);
            sectionOffset = 8;
            mpHeaderData = nullptr;
        } else {
            sectionOffset = BE32(t + 4);
            seekOffset = BE32(t + 8);
            mpHeaderData = t + 12;
        }
        mpSeekData = seekOffset ? t + seekOffset : nullptr;
        if (sectionVersion == 0)
            ok = (!end || sectionOffset <= tableBytes) && ParseChunkSection0(t + sectionOffset, end, s);
        else
            ok = sectionVersion > 1;  // a later section version is not ours to read: nothing chosen, no failure
    }
    if (!ok) {
        mpHeaderData = nullptr;
        mpSeekData = nullptr;
        mStreamSkip = mDecoderSkip = mChunkOffset = mSeekDataVersion = 0;
    }
    return ok;
}

bool SeekTableParser::ParseChunkSection0(const unsigned char* e, const unsigned char* end, uint32_t s) {
    const uint32_t target = s > mPreRoll ? s - mPreRoll : 0;
    uint64_t blockStart = 0, chunkOffset = 0, seekOffset = 0;
    const unsigned char* seekBase = mpSeekData;
    for (;; e += 16) {
        if (end && end - e < 16) return false;
        const uint32_t bytes = BE32(e), seekBytes = BE32(e + 4);
        const int32_t samples = static_cast<int32_t>(BE32(e + 8));
        const uint32_t fresh = BE32(e + 12);
        if (samples < 0) return false;
        const uint64_t blockEnd = blockStart + uint32_t(samples);
        if ((blockStart <= target && target < blockEnd) || fresh == 1) {
            mpSeekData = seekBytes && seekBase ? seekBase + seekOffset : nullptr;
            mStreamSkip = static_cast<uint32_t>(blockStart);
            mPlayerSkip = static_cast<uint32_t>(std::min<uint64_t>(mPreRoll, s - blockStart));
            mDecoderSkip = static_cast<uint32_t>(s - mPlayerSkip - blockStart);
            mChunkOffset = static_cast<uint32_t>(chunkOffset);
            mbNewFeedChunk = fresh == 1 ? 1 : 0;
        }
        if (s < blockEnd) return true;
        chunkOffset += bytes;
        seekOffset += seekBytes;
        blockStart = blockEnd;
    }
}

}  // namespace Qel::Audio::Core
