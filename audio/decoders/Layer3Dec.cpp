/*
 * Decodes one frame per call from the current request's bytes and writes silence when that fails.
 * DecodeEvent takes up a request, pins its data at the read position, runs Open at the start of a
 * stream and then Decode. Decode parses the header and side information in place, but appends the
 * main data to mReservoir and reads scale factors and Huffman codes from there, since they may
 * begin in an earlier frame. The shared core then turns the lines into samples. A failure leaves
 * its reason in mFault, and mLastFrameLength tells DecodeEvent how far to step either way.
 */
#include "audio/decoders/Layer3Dec.h"

#include <algorithm>
#include <cstring>

#include "audio/core/BufferReference.h"
#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

const uint16_t Layer3Dec::sBitRateTable[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
// Three groups of three: MPEG-1, then half those rates, then the quarter rates chosen when header
// bit 20 is clear.
const uint32_t Layer3Dec::sSampleRateTable[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

namespace {

DecoderDesc gMp30Desc = {
    &Layer3Dec::GetSize, &Layer3Dec::CreateInstanceEvent, nullptr, &Layer3Dec::DecodeEvent, {}, MakeId("MP30"), 1152};

}  // namespace

// The mirror lets the run cross the ring's end: with the read position at 2000 and 100 unread
// bytes, bytes 2000 to 2099 of mBuffer are used, the last 52 from the second copy. Clamping the
// count to kSize keeps the reader inside mBuffer.
L3BitReader Bit_Reserve::reader() const {
    L3BitReader r;
    const uint64_t read = readBytes();
    r.mpData = mBuffer + (read & (kSize - 1));
    const uint64_t unread = mWritten > read ? mWritten - read : 0;
    r.mBytes = static_cast<uint32_t>(std::min<uint64_t>(unread, kSize));
    return r;
}

const DecoderDesc* Layer3Dec::GetDecoderDesc() {
    return &gMp30Desc;
}

uint32_t Layer3Dec::GetSize(unsigned, uint32_t* pAlignment) {
    if (pAlignment) *pAlignment = 16;
    return sizeof(Layer3Dec);
}

bool Layer3Dec::CreateInstanceEvent(Decoder* d) {
    const unsigned channels = d->GetChannels();
    System* system = d->GetSystem();
    Layer3Dec* self = ConstructCodec<Layer3Dec>(d);
    if (channels < 1 || channels > 2) return false;
    return self->Initialize(system, channels) == 0;
}

bool Layer3Dec::ProcessHeader(uint32_t h, Header* out) {
    // Eleven sync bits must be set and the two layer bits must be 01, the code of layer III.
    if ((h & 0xFFE60000u) != 0xFFE20000u) return false;
    Header x{};
    const unsigned bit20 = (h >> 20) & 1, bit19 = (h >> 19) & 1;
    if (!bit20 && bit19) return false;  // the reserved version code
    x.mMpeg1 = static_cast<uint8_t>(bit19);
    x.mProtection = static_cast<uint8_t>((h >> 16) & 1);
    x.mBitRateIndex = static_cast<uint8_t>((h >> 12) & 15);
    const unsigned rateCode = (h >> 10) & 3;
    x.mPadding = static_cast<uint8_t>((h >> 9) & 1);
    x.mMode = static_cast<uint8_t>((h >> 6) & 3);
    x.mModeExtension = static_cast<uint8_t>((h >> 4) & 3);
    // Index 0 is free format, for which the header gives no frame length; index 15 and rate code 3
    // are invalid and have no table entry of their own.
    if (x.mBitRateIndex == 0 || x.mBitRateIndex == 15 || rateCode == 3) return false;
    if (!bit20) {
        x.mLsf = 1;
        x.mSampleRateIndex = static_cast<uint8_t>(rateCode + 6);
    } else {
        x.mLsf = static_cast<uint8_t>(1 - bit19);
        x.mSampleRateIndex = static_cast<uint8_t>(3 * x.mLsf + rateCode);
    }
    // A frame at 128 kbit/s and 44100 Hz takes 128 * 144000 / 44100 = 417 bytes, so 413 follow the
    // header. The shift halves the length for LSF frames, which carry half the samples. The
    // smallest case, 8 kbit/s at 24000 Hz, gives 24 - 4 = 20, so the subtraction cannot wrap.
    x.mFrameLength =
        ((sBitRateTable[x.mLsf][x.mBitRateIndex] * 144000u / sSampleRateTable[x.mSampleRateIndex]) >> x.mLsf) +
        x.mPadding - 4;
    x.mSamples = 1152u >> x.mLsf;
    if (out) *out = x;
    return true;
}

namespace {

// FIXME: a copy of runtime/codec's LoadU32BE, left while this decoder's speed work is under way.
uint32_t ReadWord(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool Layer3Dec::GetHeader(const uint8_t* data, uint32_t bytes, Header* out) {
    return bytes >= 4 && ProcessHeader(ReadWord(data), out);
}

Layer3Fault Layer3Dec::DecodeHeader(uint32_t bytesAvailable, Header* h) {
    mpByte = mpNextFrame;
    mBitBuffer = 0;
    mBitCount = 0;
    if (bytesAvailable < 4) return Layer3Fault::kNoBytes;
    if (!GetHeader(mpByte, bytesAvailable, h)) return Layer3Fault::kHeader;
    mFrameLength = static_cast<uint16_t>(h->mFrameLength);
    // Stored before the length check so that a frame cut short still gives DecodeEvent its step. A
    // bad header leaves the previous frame's length in place.
    mLastFrameLength = h->mFrameLength;
    if (bytesAvailable < 4 + h->mFrameLength) return Layer3Fault::kNoBytes;
    mpByte += 4;
    mpNextFrame = mpByte + h->mFrameLength;
    return Layer3Fault::kNone;
}

// Only inspects the first header; Decode parses it again. Emptying the reservoir keeps the new
// stream's first frames from reaching back into the old stream's main data.
int Layer3Dec::Open(const uint8_t* data, uint32_t bytes) {
    Header h;
    if (!GetHeader(data, bytes, &h)) return -1;
    mSamplesPerFrame = static_cast<uint16_t>(h.mSamples);
    mReservoir.reset();
    FeedEncodedData(data);
    CMpegLayer3Base::Reset();
    return 0;
}

bool Layer3Dec::GetSideInfo(L3BitReader& r, Layer3SideInfo& si, int granules) {
    const unsigned channels = mChannelMode == 3 ? 1 : 2;
    if (mMpeg1) {
        // A distance in bytes back from this frame's own main data: up to 511 here, up to 255 in
        // the 8-bit LSF form.
        si.main_data_begin = r.Get(9);
        r.Skip(channels == 1 ? 5 : 3);
        for (unsigned ch = 0; ch < channels; ++ch)
            for (int g = 0; g < 4; ++g) si.scfsi[ch][g] = static_cast<uint8_t>(r.Get1());
    } else {
        si.main_data_begin = r.Get(8);
        r.Skip(channels == 1 ? 1 : 2);
        std::memset(si.scfsi, 0, sizeof(si.scfsi));
    }
    bool ok = true;
    for (int gr = 0; gr < granules; ++gr)
        for (unsigned ch = 0; ch < channels; ++ch) ok &= ReadGranuleFields(r, mGranuleInfo[ch][gr]);
    return ok && !r.mbOverrun;
}

int Layer3Dec::Decode(float* const* outputs, uint32_t bytesAvailable) {
    SharedPreProcessing();
    Header h;
    mFault = DecodeHeader(bytesAvailable, &h);
    if (mFault != Layer3Fault::kNone) return -1;
    const unsigned channels = h.mMode == 3 ? 1 : 2;
    mLsf = h.mLsf;
    mMpeg1 = h.mMpeg1;
    mSampleRateIndex = h.mSampleRateIndex;
    mChannelMode = h.mMode;
    mModeExtension = h.mModeExtension;
    mProtection = h.mProtection;
    mSamplesPerFrame = static_cast<uint16_t>(h.mSamples);
    const uint8_t* frame = mpByte;
    mFault = Layer3Fault::kChannels;
    if (channels != mChannels) return -1;

    const uint32_t crc = mProtection ? 0 : 2;
    // Sizes fixed by the standard: MPEG-1 stereo has 9 + 3 + 8 bits of common fields and four
    // granule records of 59 bits, together 256 bits or 32 bytes.
    const uint32_t sideBytes = mMpeg1 ? (channels == 1 ? 17 : 32) : (channels == 1 ? 9 : 17);
    mFault = Layer3Fault::kSideInfo;
    if (h.mFrameLength < crc + sideBytes) return -1;
    L3BitReader side;
    side.mpData = frame + crc;
    side.mBytes = sideBytes;
    const int granules = mMpeg1 ? 2 : 1;
    Layer3SideInfo si;
    const bool sideOk = GetSideInfo(side, si, granules);

    // This frame's main data joins the reservoir whether or not the frame decodes: the next frames reach back
    // into it.
    const uint64_t pushedBefore = mReservoir.written();
    const uint8_t* mainData = frame + crc + sideBytes;
    const uint32_t mainBytes = h.mFrameLength - crc - sideBytes;
    for (uint32_t i = 0; i < mainBytes; ++i) mReservoir.hputbuf(mainData[i]);
    mReservoir.alignToByte();
    // Main data starts main_data_begin bytes before this frame's own, and the bytes between the
    // read position and that start are skipped. With 1000 bytes pushed before, 940 read and
    // main_data_begin 50, discard is 10; with main_data_begin 80 it is -20, a start behind the
    // reader.
    const int64_t discard = int64_t(pushedBefore) - int64_t(mReservoir.readBytes()) - int64_t(si.main_data_begin);
    mFault = Layer3Fault::kSideInfo;
    if (!sideOk) return -1;
    // A frame reaching back past the reservoir's bytes: usual for the first frames after a jump into a stream.
    mFault = Layer3Fault::kReservoir;
    if (discard < 0) return -1;
    // Must come after discard is worked out, since pushedBefore is a count from before the drop. A
    // discard of 0 or more also means that no fewer bytes were written than read, so mWritten
    // cannot wrap.
    mReservoir.rewindBuffer();
    mReservoir.skipBytes(static_cast<uint64_t>(discard));

    float lines[2 * 576];
    float scratch[576];
    float* work[3] = {lines, lines + 576, scratch};
    L3BitReader r = mReservoir.reader();
    for (int gr = 0; gr < granules; ++gr) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            // Taken before the scale factors because part2_3_length covers them as well as the
            // Huffman bits.
            const uint32_t part2Start = r.mPos;
            if (mMpeg1) {
                GetScaleFactors(r, static_cast<int>(ch), gr, si.scfsi[ch]);
            } else {
                GetLsfScaleFactors(r, static_cast<int>(ch));
            }
            GranuleInfo& gi = mGranuleInfo[ch][gr];
            mFault = DecodeHuffman(r, gi, lines + 576 * ch, part2Start);
            // The reservoir's read position is not advanced on this path, so the next frame's
            // discard steps over what was left. If granule 1 fails, granule 0's samples are
            // already in outputs until DecodeEvent clears them.
            if (mFault != Layer3Fault::kNone) return -1;
            Dequantize(gi, mScaleFactors[ch], lines + 576 * ch);
        }
        float* out[2] = {outputs[0] + 576 * gr, channels == 2 ? outputs[1] + 576 * gr : nullptr};
        SharedProcessing(nullptr, out, work, gr);
        work[0] = lines;
        work[1] = lines + 576;
        work[2] = scratch;
    }
    mReservoir.advanceBits(r.mPos);
    mFault = Layer3Fault::kNone;
    return 0;
}

int Layer3Dec::DecodeEvent(Decoder* decoder, SampleBuffer* buffer, int) {
    auto* self = static_cast<Layer3Dec*>(decoder);
    // A request's sample count can end inside a frame: at 1152 a frame, 2000 goes to 848 and then
    // -304, and the next call takes up a new request.
    if (self->mSamplesLeft < 1) {
        DecoderRequestDesc* r = self->GetCurrentRequestDesc();
        if (!r) return 0;
        if (r->mFeedType == kFeedTypeNew) {
            self->CMpegLayer3Base::Reset();
            self->mbOpen = 1;
        }
        self->mpDataHandle = r->mpDataHandle;
        self->mReadPosition = r->mDataOffset;
        self->mSamplesLeft = static_cast<int32_t>(r->mSamples);
        self->mBytesLeft = r->mBytes;
        self->mRequestBytes = r->mBytes;
    }
    OffsetBufferHandle handle(self->mpDataHandle, self->mReadPosition);
    handle.Pin();
    const auto* data = reinterpret_cast<const uint8_t*>(handle.GetBuffer());
    const unsigned channels = self->GetChannels();
    bool ok = true;
    if (self->mbOpen) {
        self->mbOpen = 0;
        self->mLastFrameLength = 0;
        self->mbFaultLogged = 0;
        self->mbDecodedOne = 0;
        ok = self->Open(data, self->mBytesLeft) == 0;
        if (!ok) self->mFault = Layer3Fault::kHeader;
    } else {
        self->FeedEncodedData(data);
    }
    float* outs[2] = {buffer->LockChannel(0), channels > 1 ? buffer->LockChannel(1) : nullptr};
    if (ok) ok = self->Decode(outs, self->mBytesLeft) == 0;
    if (ok) {
        self->mbDecodedOne = 1;
    } else if (!self->mbFaultLogged && (self->mFault != Layer3Fault::kReservoir || self->mbDecodedOne)) {
        // A damaged stream says so once; its later bad frames are silent like this one.
        self->mbFaultLogged = 1;
        Log::Error("audio: MPEG layer III decoder: %s in the frame at byte %u of %u; the frame is silent",
                   Layer3FaultText(self->mFault), self->mRequestBytes - self->mBytesLeft, self->mRequestBytes);
    }
    // Read after Decode, which updates it from each valid header; after a bad header the previous
    // count stands.
    const unsigned produced = self->mSamplesPerFrame;
    if (!ok)
        for (unsigned c = 0; c < channels; ++c) std::memset(outs[c], 0, produced * sizeof(float));
    for (unsigned c = 0; c < channels; ++c) buffer->UnlockChannel(c);
    handle.Unpin();
    // Without a valid header there is no frame length to step by: the rest of the request is given up.
    const uint32_t step = self->mLastFrameLength ? self->mLastFrameLength + 4 : self->mBytesLeft;
    // A 417-byte frame with only 300 bytes left advances by 300, so mBytesLeft reaches 0 without
    // wrapping.
    const uint32_t advance = std::min(step, self->mBytesLeft);
    self->mReadPosition += advance;
    self->mBytesLeft -= advance;
    self->mSamplesLeft -= static_cast<int32_t>(produced);
    return static_cast<int>(produced);
}

}  // namespace Qel::Audio::Core
