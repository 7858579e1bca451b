/*
 * Decodes MPEG layer III granules packed in the engine's own block layouts, for three variants
 * that share one decoder base. DecodeEvent takes a request, lets SkipBlocks pass over skipped
 * blocks without decoding them, then calls DecodeGranule once per core, each core handling one or
 * two channels. DecodeGranule locates the granule, runs QelLayer3Core::Decode on it, overlays any
 * raw PCM and cuts latency and skip from the front. Core state carries from granule to granule, so
 * blocks must be decoded in order. A fault goes to Fail, and the rest of the sound is silence.
 */
#include "audio/decoders/QelLayer3Dec.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/core/BufferReference.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

constexpr unsigned kGranule = 576;

DecoderDesc gEl31Desc = {&QelLayer3DecBase::GetSize,
                         &QelLayer31Dec::CreateInstanceEvent,
                         &QelLayer3DecBase::ReleaseEvent,
                         &QelLayer3DecBase::DecodeEvent,
                         {},
                         MakeId("EL31"),
                         kGranule};
DecoderDesc gL32pDesc = {&QelLayer3DecBase::GetSize,
                         &QelLayer32PcmDec::CreateInstanceEvent,
                         &QelLayer3DecBase::ReleaseEvent,
                         &QelLayer3DecBase::DecodeEvent,
                         {},
                         MakeId("L32P"),
                         kGranule};
DecoderDesc gL32sDesc = {&QelLayer3DecBase::GetSize,
                         &QelLayer32SpikeDec::CreateInstanceEvent,
                         &QelLayer3DecBase::ReleaseEvent,
                         &QelLayer3DecBase::DecodeEvent,
                         {},
                         MakeId("L32S"),
                         kGranule};

// FIXME: a copy of runtime/codec's LoadU32BE, left while this decoder's speed work is under way.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The granule reader

void QelLayer3Core::Open(const uint8_t* data) {
    FeedEncodedData(data);
    mSamplesPerFrame = kGranule;
    Reset();
    std::memset(mGranuleInfo, 0, sizeof(mGranuleInfo));
    std::memset(mScaleFactors, 0, sizeof(mScaleFactors));
}

// The byte is version, rate, channel mode and mode extension, two bits each from the top. Rates
// are grouped in threes to match sfBandIndex: 0xD0 (version 3, rate 1) gives index 1, 48000 Hz;
// 0x90 (version 2) gives 4, 24000 Hz; version 0 starts at 6. The mode is stored before the refusal
// because Decode still uses it to read on and find the frame length.
bool QelLayer3Core::ProcessQelLayer3Header(uint8_t h) {
    const unsigned version = h >> 6, rateCode = (h >> 4) & 3;
    mChannelMode = (h >> 2) & 3;
    mModeExtension = h & 3;
    if (rateCode == 3 || version == 1) return false;
    mLsf = version != 3;
    mMpeg1 = version & 1;
    mSampleRateIndex = static_cast<uint8_t>(rateCode + (version == 0 ? 6 : mLsf ? 3 : 0));
    return true;
}

Layer3Fault QelLayer3Core::Decode(float* const* outputs, uint32_t bytes) {
    SharedPreProcessing();
    mpStart = mpByte;
    mFrameLength = 0;
    auto fail = [&](Layer3Fault fault) {
        for (unsigned c = 0; c < mChannels; ++c) std::memset(outputs[c], 0, kGranule * sizeof(float));
        return fault;
    };
    if (bytes < 1) return fail(Layer3Fault::kNoBytes);
    mReader = L3BitReader();
    mReader.mpData = mpByte;
    mReader.mBytes = bytes;
    L3BitReader& r = mReader;
    const bool header = ProcessQelLayer3Header(static_cast<uint8_t>(GetBitsSafely(8)));
    const unsigned streamChannels = mChannelMode == 3 ? 1 : 2;
    // LSF granules carry the bit too, always 0.
    const uint32_t granuleBit = GetBitsSafely(1);
    const int gr = mMpeg1 ? static_cast<int>(granuleBit) : 0;
    uint8_t scfsi[2][4] = {};
    if (mMpeg1 && gr == 1)
        for (unsigned ch = 0; ch < streamChannels; ++ch)
            for (int g = 0; g < 4; ++g) scfsi[ch][g] = static_cast<uint8_t>(GetBitsSafely(1));
    bool fields = true, bigValues = true;
    for (unsigned ch = 0; ch < streamChannels; ++ch) {
        // &= does not short-circuit: the second channel's fields are read even after a bad first
        // one, which keeps the bit position and the length sum in step. big_values counts pairs,
        // so 288 is the 576 lines of a granule.
        fields &= ReadGranuleFields(r, mGranuleInfo[ch][gr]);
        bigValues &= mGranuleInfo[ch][gr].big_values <= 288;
    }
    uint32_t total = GetBitPos();
    for (unsigned ch = 0; ch < streamChannels; ++ch) total += mGranuleInfo[ch][gr].part2_3_length;
    // Set before the checks below. Example: side info ending at bit 130 with parts of 1000 and 900
    // bits makes 2030 bits, or 254 bytes. DecodeGranule adds this to find what follows a version 1
    // granule.
    mFrameLength = static_cast<uint16_t>(std::min<uint32_t>((total + 7) / 8, bytes));
    // The first fault in reading order names the granule's failure.
    if (!header) return fail(Layer3Fault::kHeader);
    if (streamChannels != mChannels) return fail(Layer3Fault::kChannels);
    if (r.mbOverrun) return fail(Layer3Fault::kSideInfo);
    if (!fields) return fail(Layer3Fault::kBlockType);
    if (!bigValues) return fail(Layer3Fault::kBigValues);
    if (total > bytes * 8u) return fail(Layer3Fault::kPart23);

    float lines[2 * kGranule];
    float scratch[kGranule];
    float* work[3] = {lines, lines + kGranule, scratch};
    for (unsigned ch = 0; ch < streamChannels; ++ch) {
        const GranuleInfo& gi = mGranuleInfo[ch][gr];
        const uint32_t part2Start = GetBitPos(), end = part2Start + gi.part2_3_length;
        // This channel's reads never load a byte past its own bits.
        L3BitReader cr = r;
        cr.mBytes = std::min<uint32_t>(bytes, (end + 7) / 8);
        if (mMpeg1) {
            GetScaleFactors(cr, static_cast<int>(ch), gr, scfsi[ch]);
        } else {
            GetLsfScaleFactors(cr, static_cast<int>(ch));
        }
        const Layer3Fault fault = DecodeHuffman(cr, gi, lines + kGranule * ch, part2Start);
        if (fault != Layer3Fault::kNone) return fail(fault);
        Dequantize(gi, mScaleFactors[ch], lines + kGranule * ch);
        // cr is a copy, so r has not moved. The jump goes to the declared end, however many bits
        // the Huffman pass used, which puts the next channel at its own start.
        r.mPos = end;
    }
    SharedProcessing(nullptr, outputs, work, gr);
    return Layer3Fault::kNone;
}

// ---------------------------------------------------------------------------------------------------------------
// Version 2 blocks

uint32_t QelLayer32Block::Read(const uint8_t* data, uint32_t bytes) {
    *this = QelLayer32Block();
    // 0 means the head cannot be read; DecodeGranule treats it as a block that does not fit. The
    // first two bytes hold an extended flag, a stereo flag and a 12-bit size that counts the head
    // itself: 0xC064 is extended, stereo, 100 bytes.
    if (bytes < 2) return 0;
    const uint32_t w0 = (uint32_t(data[0]) << 8) | data[1];
    const uint32_t size = w0 & 0xFFFu;
    mChannels = (w0 & 0x4000u) ? 2 : 1;
    if (!(w0 & 0x8000u)) {
        mGranuleOffset = 2;
        // In the short form the granule fills the block after the 2-byte head. A granule offset of
        // 0 is the mark for no granule, which GetUsableSamples and DecodeGranule test.
        mGranuleSize = size >= 2 ? size - 2 : 0;
        if (!mGranuleSize) mGranuleOffset = 0;
        return size;
    }
    if (bytes < 6) return 0;
    const uint32_t w1 = Be32(data + 2);
    // From the top: 2 bits of mode, then 10 each for offset, PCM count and granule size. Example:
    // 0x4003212C is mode 1, offset 0, 200 PCM samples and a 300-byte granule, so the PCM starts at
    // byte 306.
    mBlockOffsetMode = w1 >> 30;
    mOffsetSamples = (w1 >> 20) & 0x3FFu;
    mPcmSamples = (w1 >> 10) & 0x3FFu;
    mGranuleSize = w1 & 0x3FFu;
    mGranuleOffset = mGranuleSize ? 6 : 0;
    mPcmDataOffset = 6 + mGranuleSize;
    return size;
}

uint32_t QelLayer32Block::GetUsableSamples() const {
    const bool granule = mGranuleOffset != 0;
    // Mode 0 drops the first mOffsetSamples of a granule (offset 100 leaves 476); modes 1 and 2
    // keep all 576, with DecodeGranule silencing the offset's span in mode 2. In these modes a
    // block without a granule is measured by its PCM count, doubled in mode 2.
    switch (mBlockOffsetMode) {
        case 0:
            return granule ? (mOffsetSamples < kGranule ? kGranule - mOffsetSamples : 0) : mPcmSamples;
        case 1:
            return granule ? kGranule : mPcmSamples;
        case 2:
            return granule ? kGranule : 2 * mPcmSamples;
        default:
            return kGranule;
    }
}

// Lays out a block the way Read takes it apart; d must have room for the head, granule and PCM.
// The 4-byte second head, and with it the mode, is written just when there is PCM or an offset.
// Its fields are masked to 10 bits, so sizes and counts must stay within 1023 for Read to return
// them.
uint32_t QelLayer32Block::Write(uint8_t* d, const uint8_t* granule, uint32_t granuleSize, const float* left,
                                const float* right, uint32_t pcmSamples, uint32_t channels, uint32_t mode,
                                uint32_t offsetSamples) {
    const uint32_t size = CalcSize(granuleSize, pcmSamples, channels, offsetSamples);
    const bool extended = pcmSamples || offsetSamples;
    uint32_t w0 = (size & 0xFFFu) | (extended ? 0x8000u : 0u) | (channels % 2 == 0 ? 0x4000u : 0u);
    d[0] = static_cast<uint8_t>(w0 >> 8);
    d[1] = static_cast<uint8_t>(w0);
    uint32_t at = 2;
    if (extended) {
        const uint32_t w1 =
            (mode << 30) | ((offsetSamples & 0x3FFu) << 20) | ((pcmSamples & 0x3FFu) << 10) | (granuleSize & 0x3FFu);
        for (int i = 0; i < 4; ++i) d[at++] = static_cast<uint8_t>(w1 >> (24 - 8 * i));
    }
    if (granuleSize) std::memcpy(d + at, granule, granuleSize);
    at += granuleSize;
    auto put = [&](float v) {
        const float scaled = std::clamp(v * 32768.0f, -32768.0f, 32767.0f);
        const auto s = static_cast<uint16_t>(static_cast<int16_t>(scaled));
        d[at++] = static_cast<uint8_t>(s >> 8);
        d[at++] = static_cast<uint8_t>(s);
    };
    for (uint32_t i = 0; i < pcmSamples; ++i) {
        put(left[i]);
        if (channels == 2) put(right[i]);
    }
    return size;
}

void DecodePcm(float* const* outputs, const uint8_t* data, unsigned channels, unsigned samples, unsigned at) {
    for (unsigned i = 0; i < samples; ++i)
        for (unsigned c = 0; c < channels; ++c, data += 2)
            outputs[c][at + i] = float(static_cast<int16_t>((data[0] << 8) | data[1])) * (1.0f / 32768.0f);
}

uint32_t DecodeSpecialBlock(const uint8_t* data, uint32_t bytes, float* const* outputs, unsigned channels,
                            unsigned at) {
    if (bytes < 8) return 0;
    const uint32_t n = Be32(data), offset = Be32(data + 4);
    // Two 32-bit fields from the data feed these sums, so they are formed in 64 bits, where they
    // cannot wrap. Unlike DecodePcm's input, the samples are stored channel after channel: 100
    // stereo samples take 8 + 400 bytes. A return of 0 reports refusal.
    const uint64_t size = 8 + 2ull * n * channels;
    if (size > bytes || uint64_t(at) + offset + n > kGranule) return 0;
    for (unsigned c = 0; c < channels; ++c) {
        const uint8_t* p = data + 8 + 2ull * n * c;
        for (uint32_t i = 0; i < n; ++i)
            outputs[c][at + offset + i] =
                float(static_cast<int16_t>((p[2 * i] << 8) | p[2 * i + 1])) * (1.0f / 32768.0f);
    }
    return static_cast<uint32_t>(size);
}

// ---------------------------------------------------------------------------------------------------------------
// The decoders

uint32_t QelLayer3DecBase::GetSize(unsigned, uint32_t* pAlignment) {
    // The size is the base's for the three variants, so the derived classes must not add fields.
    if (pAlignment) *pAlignment = 4;
    return sizeof(QelLayer3DecBase);
}

bool QelLayer3DecBase::CreateInstance(Decoder* d, uint8_t variant) {
    auto* self = static_cast<QelLayer3DecBase*>(d);
    const unsigned channels = self->GetChannels();
    self->mVariant = variant;
    self->mChannelCount = static_cast<uint8_t>(channels);
    self->mCoreCount = static_cast<uint8_t>((channels + 1) / 2);
    if (channels == 0) return false;
    System* system = self->GetSystem();
    void* memory = system->GetAllocator()->Alloc(sizeof(QelLayer3Core) * self->mCoreCount,
                                                 "Qel::Audio::Core::QelLayer3Cores", 0, 16, 0);
    if (!memory) return false;
    self->mpCores = static_cast<QelLayer3Core*>(memory);
    bool ok = true;
    for (unsigned i = 0; i < self->mCoreCount; ++i) {
        QelLayer3Core* core = new (self->mpCores + i) QelLayer3Core();
        const bool mono = (channels % 2 == 1) && i == channels / 2;
        // The loop goes on after a failed Initialize, so that ReleaseEvent finds mCoreCount
        // constructed cores to destroy.
        ok &= core->Initialize(system, mono ? 1 : 2) == 0;
    }
    self->mPendingOpens = self->mCoreCount;
    self->mFirstBlock = 0;
    self->mLatency = Layer3LatencySamples();
    self->mSkip = 0;
    self->mbFailed = 0;
    return ok;
}

void QelLayer3DecBase::ReleaseEvent(Decoder* d) {
    auto* self = static_cast<QelLayer3DecBase*>(d);
    if (!self->mpCores) return;
    for (unsigned i = 0; i < self->mCoreCount; ++i) self->mpCores[i].~QelLayer3Core();
    self->GetSystem()->GetAllocator()->Free(self->mpCores, 0);
    self->mpCores = nullptr;
}

// Leaves the failure record, the pending opens and the core state alone; DecodeEvent handles the
// first two itself on a new feed.
void QelLayer3DecBase::Reset() {
    mLatency = Layer3LatencySamples();
    mpDataHandle = nullptr;
    mReadPosition = 0;
    mBytesLeft = 0;
    mSkip = 0;
}

// Passes whole granules of the skip by moving the read position, and leaves in mSkip what must be
// decoded and dropped. Seek entries cover the long stretch; version 2 blocks are then stepped over
// by the size in their heads.
void QelLayer3DecBase::SkipBlocks(const DecoderRequestDesc* request) {
    const bool l32p = mVariant == kVariantL32P;
    // With a latency of 1105 samples, 46 is the largest skip that keeps latency plus skip below
    // two granules (1151 of 1152). One granule is then passed and paid for from the latency alone.
    if (mFirstBlock && mSkip <= 46 && !l32p) {
        mLatency -= static_cast<int32_t>(kGranule);
    } else {
        mLatency = 0;
    }
    int32_t groups, skipped;
    if (!mFirstBlock || l32p) {
        groups = mSkip / static_cast<int32_t>(kGranule);
        skipped = static_cast<int32_t>(kGranule) * groups;
    } else {
        // At the start of a sound the latency is skipped too. Example with 1105: a skip of 1000
        // makes 2105, or 3 granules; 1728 - 1105 = 623 samples of the skip are covered and 377
        // remain to be dropped.
        groups = (mSkip + Layer3LatencySamples()) / static_cast<int32_t>(kGranule);
        skipped = groups > 1 ? static_cast<int32_t>(kGranule) * groups - Layer3LatencySamples() : 0;
    }
    const auto* seek = reinterpret_cast<const uint8_t*>(request->mSeekDataOffset);
    // Version 1 has a seek entry per granule group, version 2 one per BLOCKS_PER_GROUP groups.
    // Taking groups - 1 leaves at least one group to walk when there is one to skip.
    int32_t entries = mVariant == kVariantEL31 ? groups : (groups - 1) / static_cast<int32_t>(BLOCKS_PER_GROUP);
    if (entries < 0) entries = 0;
    if (!seek && mVariant == kVariantEL31) {
        // Version 1 blocks cannot be walked by their sizes: without seek data the samples are decoded and dropped.
        mLatency = mFirstBlock ? Layer3LatencySamples() : 0;
        return;
    }
    if (!seek) entries = 0;
    uint64_t bytes = 0;
    for (int32_t i = 0; i < entries; ++i) bytes += (uint32_t(seek[2 * i]) << 8) | seek[2 * i + 1];
    const int32_t walk = mVariant == kVariantEL31 ? 0 : groups - static_cast<int32_t>(BLOCKS_PER_GROUP) * entries;
    OffsetBufferHandle handle(mpDataHandle, mReadPosition);
    handle.Pin();
    const auto* data = reinterpret_cast<const uint8_t*>(handle.GetBuffer());
    const uint64_t limit = mBytesLeft >= 0 ? uint64_t(mBytesLeft) : UINT64_MAX;
    for (int32_t g = 0; g < walk && bytes < limit; ++g)
        for (unsigned c = 0; c < mCoreCount && bytes + 2 <= limit; ++c) {
            const uint32_t size = QelLayer32Block::ReadBlockSize(data + bytes);
            // A size below the block's own 2-byte head would never move on, or move into the head: the data ends.
            bytes += size >= 2 ? size : limit;
        }
    handle.Unpin();
    bytes = std::min(bytes, limit);
    mSkip -= skipped;
    mReadPosition += static_cast<uintptr_t>(bytes);
    if (mBytesLeft >= 0) mBytesLeft -= static_cast<int32_t>(bytes);
}

// Decodes one core's block and returns the bytes it took. The output starts at sample 0 of
// outputs, with *produced samples after the latency and skip cuts. On a fault it returns all of
// bytes, so the request has nothing left to decode. bytes must be at least 1.
uint32_t QelLayer3DecBase::DecodeGranule(const uint8_t* data, uint32_t bytes, float* const* outputs, unsigned core,
                                         int* produced, int* latencyDrop, int* skipDrop, unsigned channels,
                                         Layer3Fault* fault) {
    QelLayer3Core& c = mpCores[core];
    const bool version1 = mVariant == kVariantEL31;
    uint32_t consumed;
    bool special = false;
    const uint8_t* granule = nullptr;
    uint32_t granuleBytes = 0;
    QelLayer32Block block;
    *fault = Layer3Fault::kNone;
    if (version1) {
        // A version 1 block has no size field: one marker byte, then the granule, whose length is
        // known after Decode. Marker 0xEE announces a special PCM block behind it.
        consumed = 1;
        special = data[0] == 0xEE;
        granule = data + 1;
        granuleBytes = bytes - 1;
    } else {
        consumed = block.Read(data, bytes);
        if (consumed < 2 || consumed > bytes || block.mGranuleOffset + block.mGranuleSize > consumed ||
            (block.mPcmSamples && block.mPcmDataOffset + 2ull * block.mPcmSamples * block.mChannels > consumed)) {
            *fault = Layer3Fault::kBlockSize;
            consumed = bytes;  // nothing after a block that does not fit can be found
        } else if (block.mGranuleOffset) {
            granule = data + block.mGranuleOffset;
            granuleBytes = block.mGranuleSize;
        }
    }
    for (unsigned ch = 0; ch < channels; ++ch) std::memset(outputs[ch], 0, kGranule * sizeof(float));
    if (granule && *fault == Layer3Fault::kNone) {
        if (mPendingOpens) {
            c.Open(granule);
            --mPendingOpens;
        } else {
            c.FeedEncodedData(granule);
        }
        *fault = c.Decode(outputs, granuleBytes);
    }
    int cut = 0, silence = 0;
    if (version1) {
        *produced = static_cast<int>(kGranule);
        // Example: a latency of 1105 drops all 576 samples of the first granule and 529 of the
        // second, which leaves 47.
        if (mLatency > 0) {
            *latencyDrop = std::min<int>(mLatency, static_cast<int>(kGranule));
            *produced -= *latencyDrop;
            cut = *latencyDrop;
        }
    } else {
        *produced =
            *fault == Layer3Fault::kBlockSize ? static_cast<int>(kGranule) : static_cast<int>(block.GetUsableSamples());
        if (block.mBlockOffsetMode == 0) cut = static_cast<int>(block.mOffsetSamples);
        if (block.mBlockOffsetMode == 2) silence = static_cast<int>(block.mOffsetSamples);
        if (*produced > static_cast<int>(kGranule) || cut + *produced > static_cast<int>(kGranule) ||
            silence > static_cast<int>(kGranule)) {
            // More samples than the staging buffer holds.
            if (*fault == Layer3Fault::kNone) *fault = Layer3Fault::kSamples;
            *produced = std::min(*produced, static_cast<int>(kGranule));
            cut = 0;
            silence = 0;
        }
    }
    if (mSkip > 0) {
        *skipDrop = std::min(mSkip, *produced);
        *produced -= *skipDrop;
        cut += *skipDrop;
    }
    if (version1) {
        consumed += c.mFrameLength;
        if (special && consumed <= bytes) {
            // Written before the shift below, at the latency drop, so the special block's offset
            // counts from the first sample kept after the latency.
            const uint32_t size = DecodeSpecialBlock(data + consumed, bytes - consumed, outputs, channels,
                                                     static_cast<unsigned>(*latencyDrop));
            if (!size && *fault == Layer3Fault::kNone) *fault = Layer3Fault::kSpecialBlock;
            consumed = size ? consumed + size : bytes;
        }
    } else if (*fault == Layer3Fault::kNone && block.mPcmSamples >= 1) {
        // PCM replaces decoded samples from mOffsetSamples on. In mode 0 the same offset is cut
        // off afterwards, so the PCM moves to the front of the output. With a channel count other
        // than the core's, nothing is written.
        if (block.mOffsetSamples + block.mPcmSamples <= kGranule) {
            DecodePcm(outputs, data + block.mPcmDataOffset, block.mChannels == channels ? channels : 0,
                      block.mPcmSamples, block.mOffsetSamples);
        } else {
            *fault = Layer3Fault::kPcm;
        }
    }
    if (*fault != Layer3Fault::kNone) {
        // Nothing after a block that breaks a bound can be trusted: the sound ends here.
        for (unsigned ch = 0; ch < channels; ++ch) std::memset(outputs[ch], 0, kGranule * sizeof(float));
        return bytes;
    }
    if (*produced > 0 && cut > 0)
        for (unsigned ch = 0; ch < channels; ++ch)
            std::memmove(outputs[ch], outputs[ch] + cut, size_t(*produced) * sizeof(float));
    // Samples already skipped count towards the silence: 100 silent with 30 cut leaves 70 to
    // clear.
    if (silence - cut > 0)
        for (unsigned ch = 0; ch < channels; ++ch) std::memset(outputs[ch], 0, size_t(silence - cut) * sizeof(float));
    return std::min(consumed, bytes);
}

int QelLayer3DecBase::DecodeEvent(Decoder* decoder, SampleBuffer* buffer, int) {
    auto* self = static_cast<QelLayer3DecBase*>(decoder);
    if (self->mSamplesLeft < 1) {
        DecoderRequestDesc* r = self->GetCurrentRequestDesc();
        if (!r) return 0;
        if (r->mFeedType == kFeedTypeNew) {
            // A new feed reopens the cores and counts the latency again; a continuing request
            // keeps their state, so that the sound runs on across the join.
            self->mPendingOpens = self->mCoreCount;
            self->mFirstBlock = 1;
            self->Reset();
            // A loop that starts the failed sound again stays silent; another sound on this decoder plays.
            const bool same = r->mpDataHandle == self->mpFailedHandle && r->mDataOffset == self->mFailedStart;
            if (!same) self->mbFailed = 0;
            self->mpStreamHandle = r->mpDataHandle;
            self->mStreamStart = r->mDataOffset;
        }
        self->mpDataHandle = r->mpDataHandle;
        self->mReadPosition = r->mDataOffset;
        // A request always carries its byte size here: 0 bytes are no data, never "unknown".
        self->mBytesLeft = static_cast<int32_t>(std::min<uint32_t>(r->mBytes, INT32_MAX));
        self->mRequestBytes = self->mBytesLeft;
        self->mSkip = static_cast<int32_t>(r->mSkip);
        self->mSamplesLeft = static_cast<int32_t>(r->mSamples) - self->mSkip;
        // After a fault the rest of the sound is silence: its later requests are not read.
        if (self->mbFailed) self->mBytesLeft = 0;
        if (self->mSkip > 0) self->SkipBlocks(r);
    }
    OffsetBufferHandle handle(self->mpDataHandle, self->mReadPosition);
    handle.Pin();
    int produced = 0;
    const unsigned channels = self->mChannelCount;
    // A group can be dropped whole by latency or skip and produce 0 samples; the loop then reads
    // the next. It ends because each block takes at least one byte and running out gives silence.
    while (produced < 1) {
        const uint32_t available = self->mBytesLeft >= 0 ? static_cast<uint32_t>(self->mBytesLeft) : UINT32_MAX;
        if (available < self->mCoreCount) {
            // The request's bytes are used up: silence until its samples are done.
            for (unsigned c = 0; c < channels; ++c) std::memset(buffer->LockChannel(c), 0, kGranule * sizeof(float));
            produced = std::max(1, std::min<int>(self->mSamplesLeft, static_cast<int>(kGranule)));
            break;
        }
        int latencyDrop = 0, skipDrop = 0;
        for (unsigned i = 0; i < self->mCoreCount; ++i) {
            const unsigned pair = (channels % 2 == 1 && i == channels / 2) ? 1 : 2;
            float* outs[2] = {buffer->LockChannel(2 * i), pair == 2 ? buffer->LockChannel(2 * i + 1) : nullptr};
            const uint32_t left = self->mBytesLeft >= 0 ? static_cast<uint32_t>(self->mBytesLeft) : UINT32_MAX;
            latencyDrop = skipDrop = 0;
            Layer3Fault fault = Layer3Fault::kNone;
            const uint32_t used = left ? self->DecodeGranule(reinterpret_cast<const uint8_t*>(handle.GetBuffer()), left,
                                                             outs, i, &produced, &latencyDrop, &skipDrop, pair, &fault)
                                       : 0;
            for (unsigned c = 0; c < pair; ++c) buffer->UnlockChannel(2 * i + c);
            if (fault != Layer3Fault::kNone) self->Fail(fault, left);
            handle.AddOffset(used);
            self->mReadPosition += used;
            if (self->mBytesLeft >= 0) self->mBytesLeft -= static_cast<int32_t>(used);
        }
        self->mFirstBlock = 0;
        // Applied once per group, after the last core: the cores decode the same stretch of time
        // and must see the same mLatency and mSkip.
        if (self->mLatency > 0) self->mLatency -= latencyDrop;
        if (self->mSkip > 0) self->mSkip -= skipDrop;
    }
    handle.Unpin();
    // The floor of 1 covers a request whose skip uses up all its samples, so a return of 0 keeps
    // meaning that no request is queued.
    produced = std::min(produced, std::max(self->mSamplesLeft, 1));
    if (self->mSamplesLeft >= 0) self->mSamplesLeft -= produced;
    return produced;
}

void QelLayer3DecBase::Fail(Layer3Fault fault, uint32_t bytesLeft) {
    if (!mbFailed) {
        static const char* const kIds[3] = {"EL31", "L32P", "L32S"};
        // bytesLeft is the count before the faulty block is consumed, so 400 left of 1000 reports
        // byte 600.
        const uint32_t at = static_cast<uint32_t>(mRequestBytes) - bytesLeft;
        Log::Error(
            "audio: layer-3 block decoder %s: %s at byte %u of a block of %d bytes; the rest of the sound is "
            "silent",
            kIds[mVariant < 3 ? mVariant : 0], Layer3FaultText(fault), at, mRequestBytes);
    }
    mbFailed = 1;
    // The sound is named by the handle and offset of its first request, not the failing one, so
    // DecodeEvent recognises it when a loop starts it again.
    mpFailedHandle = mpStreamHandle;
    mFailedStart = mStreamStart;
}

const DecoderDesc* QelLayer31Dec::GetDecoderDesc() {
    return &gEl31Desc;
}
bool QelLayer31Dec::CreateInstanceEvent(Decoder* d) {
    // This variant selects the marker-byte layout, whose latency is cut in DecodeGranule.
    return CreateInstance(ConstructCodec<QelLayer31Dec>(d), kVariantEL31);
}
const DecoderDesc* QelLayer32PcmDec::GetDecoderDesc() {
    return &gL32pDesc;
}
bool QelLayer32PcmDec::CreateInstanceEvent(Decoder* d) {
    // Shares L32S's block layout, but SkipBlocks counts no latency for it.
    return CreateInstance(ConstructCodec<QelLayer32PcmDec>(d), kVariantL32P);
}
const DecoderDesc* QelLayer32SpikeDec::GetDecoderDesc() {
    return &gL32sDesc;
}
bool QelLayer32SpikeDec::CreateInstanceEvent(Decoder* d) {
    // Decodes as L32P does; a skip at the start of a sound also passes the latency.
    return CreateInstance(ConstructCodec<QelLayer32SpikeDec>(d), kVariantL32S);
}

}  // namespace Qel::Audio::Core
