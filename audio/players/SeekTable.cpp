/*
 * Walks a seek table from its first block to the one holding the wanted sample, remembering the
 * best block to start decoding from. Parse picks the header layout, which sets the pre-roll and
 * seek data base before the chunk section's reader feeds each row to VisitEntry. Both section
 * formats share that step, so they choose alike.
 */
#include "audio/players/SeekTable.h"

#include <algorithm>

#include "audio/decoders/AssetReaders.h"
#include "runtime/codec/ByteCodec.h"

namespace Qel::Audio::Core {

const unsigned char* SeekTableParser::ParseHeaderData(const void* table) {
    const auto* t = static_cast<const unsigned char*>(table);
    return t[0] == 1 ? t + 12 : nullptr;
}

bool SeekTableParser::Parse(const void* table, uint32_t s, uint32_t tableBytes) {
    const auto* t = static_cast<const unsigned char*>(table);
    bool ok = false;
    if (tableBytes >= 12) {
        // The default size means unknown: a null end turns the bounds checks off.
        const unsigned char* end = tableBytes == 0xFFFFFFFFu ? nullptr : t + tableBytes;
        if (t[0] == 0)
            ok = ParseHeader0(t, end, s);
        else if (t[0] == 1)
            ok = ParseHeader1(t, end, s);
    }
    if (!ok) {
        mpHeaderData = nullptr;
        mpSeekData = nullptr;
        mStreamSkip = mDecoderSkip = mChunkOffset = mSeekDataVersion = 0;
    }
    return ok;
}

bool SeekTableParser::ParseHeader0(const unsigned char* t, const unsigned char* end, uint32_t s) {
    ReadVersionsAndPreRoll(t);
    const uint32_t seekOffset = Qel::IO::LoadU32BE(t + 4);
    // Offset 0 means the table has no seek data.
    mpSeekData = seekOffset ? t + seekOffset : nullptr;
    mpHeaderData = nullptr;
    return ParseChunkSection(t, 8, end, s);
}

bool SeekTableParser::ParseHeader1(const unsigned char* t, const unsigned char* end, uint32_t s) {
    ReadVersionsAndPreRoll(t);
    const uint32_t seekOffset = Qel::IO::LoadU32BE(t + 8);
    mpSeekData = seekOffset ? t + seekOffset : nullptr;
    mpHeaderData = t + 12;
    return ParseChunkSection(t, Qel::IO::LoadU32BE(t + 4), end, s);
}

void SeekTableParser::ReadVersionsAndPreRoll(const unsigned char* t) {
    mSeekDataVersion = t[1] & 15u;
    mPreRoll = static_cast<uint16_t>((t[2] << 8) | t[3]);
}

bool SeekTableParser::ParseChunkSection(const unsigned char* t, uint32_t sectionOffset, const unsigned char* end,
                                        uint32_t s) {
    const unsigned sectionVersion = t[1] >> 4;
    // Compares offsets, so no pointer past the end is formed.
    const bool inside = !end || sectionOffset <= static_cast<uint64_t>(end - t);
    if (sectionVersion == 0) return inside && ParseChunkSection0(t + sectionOffset, end, s);
    if (sectionVersion == 1) return inside && ParseChunkSection1(t + sectionOffset, end, s);
    return true;  // a later section version is not ours to read: nothing chosen, no failure
}

// The start block is the one holding s less the pre-roll, but a later fresh block up to s replaces
// it. With pre-roll 1000, s 2500 and 1024-sample blocks, the second block gives stream skip 1024,
// decoder skip 476 and player skip 1000; if the third is fresh, they become 2048, 0 and 452.
int SeekTableParser::VisitEntry(Walk& w, uint32_t bytes, uint32_t seekBytes, int32_t samples, uint32_t fresh,
                                uint32_t s) {
    // Reaching the end mark means s lies past the last block, so the parse fails even if a start
    // was already chosen.
    if (samples < 0) return -1;
    const uint32_t target = s > mPreRoll ? s - mPreRoll : 0;
    const uint64_t blockEnd = w.blockStart + uint32_t(samples);
    if ((w.blockStart <= target && target < blockEnd) || fresh == 1) {
        mpSeekData = seekBytes && w.seekBase ? w.seekBase + w.seekOffset : nullptr;
        mStreamSkip = static_cast<uint32_t>(w.blockStart);
        // The walk stops at the block holding s, so blockStart never exceeds s and this
        // subtraction can't wrap.
        mPlayerSkip = static_cast<uint32_t>(std::min<uint64_t>(mPreRoll, s - w.blockStart));
        mDecoderSkip = static_cast<uint32_t>(s - mPlayerSkip - w.blockStart);
        mChunkOffset = static_cast<uint32_t>(w.chunkOffset);
        mbNewFeedChunk = fresh == 1 ? 1 : 0;
    }
    if (s < blockEnd) return 1;
    w.chunkOffset += bytes;
    w.seekOffset += seekBytes;
    w.blockStart = blockEnd;
    return 0;
}

bool SeekTableParser::ParseChunkSection0(const unsigned char* e, const unsigned char* end, uint32_t s) {
    Walk w;
    // Saved first because VisitEntry overwrites mpSeekData with the chosen block's data, while
    // later offsets still count from the base.
    w.seekBase = mpSeekData;
    for (;; e += 16) {
        if (end && end - e < 16) return false;
        const int r = VisitEntry(w, Qel::IO::LoadU32BE(e), Qel::IO::LoadU32BE(e + 4),
                                 static_cast<int32_t>(Qel::IO::LoadU32BE(e + 8)), Qel::IO::LoadU32BE(e + 12), s);
        if (r != 0) return r > 0;
    }
}

bool SeekTableParser::ParseChunkSection1(const unsigned char* section, const unsigned char* end, uint32_t s) {
    Walk w;
    w.seekBase = mpSeekData;
    PackedTableReader reader;
    if (end)
        reader.Init(4, section, end);
    else
        reader.Init(4, section);
    // A few bytes of repeat runs can code billions of rows: the walk stops at a count no sound reaches.
    for (uint32_t entry = 0; entry < kMaxPackedEntries; ++entry) {
        int32_t row[4];
        reader.UnpackNextRow(row);
        if (reader.Failed()) return false;
        const int r = VisitEntry(w, uint32_t(row[0]), uint32_t(row[1]), row[2], uint32_t(row[3]), s);
        if (r != 0) return r > 0;
    }
    // Running out of entries before finding s counts as failure.
    return false;
}

}  // namespace Qel::Audio::Core
