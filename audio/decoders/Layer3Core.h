// The part of MPEG audio layer III decoding that the plain stream decoder ("MP30") and the engine's layer-3 block
// decoders share: the state their front ends fill (granule fields, scale factors, the bit reader), Huffman decoding
// of a granule's lines, requantisation, and the per-granule processing after it (stereo, short-block reordering,
// alias reduction, IMDCT with overlap-add, frequency inversion, polyphase synthesis). Single-precision float
// throughout; output samples are full scale (+-1.0).
//
// Large |x|^(4/3) values (32 and above) come from a nine-segment linear approximation (up to 3.4 % off the exact
// power), converted in batches; SetExactPowerForTesting puts the exact power in its place so that the rest of the
// arithmetic can be held to the standard's accuracy bounds.
#pragma once

#include <cstdint>
#include <cstring>

namespace Qel::Audio::Core {

class System;

struct GranuleInfo {
    uint16_t part2_3_length;
    uint16_t big_values;
    uint16_t scalefac_compress;
    uint8_t global_gain;
    uint8_t window_switching_flag;
    uint8_t block_type;
    uint8_t mixed_block_flag;
    uint8_t region0_count;
    uint8_t region1_count;
    uint8_t table_select[3];
    uint8_t count1table_select;
    uint8_t subblock_gain[3];
    uint8_t preflag;
    uint32_t scalefac_scale;
};

// Bands 0 to 20 and two zero pads; 3 windows of bands 0 to 11 and a zero pad.
struct Layer3ScaleFactors {
    uint8_t l[23];
    uint8_t s[3][13];
};

struct Layer3SideInfo {
    uint32_t main_data_begin;
    uint8_t scfsi[2][4];
};

// Reads MSB first from a byte range. Bits past the range read as 0, are never loaded, and mark an overrun.
struct L3BitReader {
    const uint8_t* mpData = nullptr;
    uint32_t mBytes = 0;
    uint32_t mPos = 0;
    bool mbOverrun = false;

    // n 1 to 25. Inline: the Huffman decoder peeks for every code.
    uint32_t Peek(unsigned n) const {
        const uint32_t byte = mPos >> 3;
        uint64_t word = 0;
        if (byte + 8 <= mBytes) {
            std::memcpy(&word, mpData + byte, 8);
            word = __builtin_bswap64(word);
        } else {
            for (uint32_t i = 0; i < 8; ++i) word = (word << 8) | (byte + i < mBytes ? mpData[byte + i] : 0u);
        }
        return static_cast<uint32_t>((word << (mPos & 7)) >> (64 - n));
    }
    uint32_t Get(unsigned n) {
        if (n == 0) return 0;
        const uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    uint32_t Get1() { return Get(1); }
    void Skip(uint32_t n) {
        mPos += n;
        if (mPos > mBytes * 8u) mbOverrun = true;
    }
    void Rewind(uint32_t n) { mPos = n < mPos ? mPos - n : 0; }
};

// Why a granule or frame was given up (kNone: it decoded). The block decoders end their sound on the first one and
// log its text; the stream decoder silences the frame.
enum class Layer3Fault : uint8_t {
    kNone,
    kNoBytes,
    kHeader,
    kChannels,
    kSideInfo,
    kBlockType,
    kBigValues,
    kPart23,
    kScaleFactors,
    kHuffmanCode,
    kHuffmanBits,
    kBlockSize,
    kPcm,
    kSpecialBlock,
    kSamples,
    kReservoir,
};
const char* Layer3FaultText(Layer3Fault fault);

// The hybrid filter bank's kernels, four sub-bands at a time: row k of a [18][4] group holds sample k of four
// sub-bands. Imdct36X4Implementation writes each lane's 36-point IMDCT times the window (the input rows may be
// used as scratch); OverlapAddX4Implementation adds the first 18 rows to the overlap store into the result and
// keeps the last 18 as the next store. Imdct36X1 is one lane's IMDCT with windowing.
void Imdct36X1(const float* in, const float* window, float* out);
void Imdct36X4Implementation(float (*in)[4], float (*out)[4], const float* window);
void OverlapAddX4Implementation(float (*result)[4], float (*imdct)[4], float (*overlap)[4]);
void Imdct36X4(float (*in)[4], float (*out)[4], const float* window);
void OverlapAddX4(float (*result)[4], float (*imdct)[4], float (*overlap)[4]);

// The 32-point DCT-II of the synthesis filter bank: y[k] = sum_n x[n] cos(pi (2n + 1) k / 64).
void Dct32(const float* x, float* y);

// The per-line intensity-stereo scratch of one granule: the position of each line (kNotIntensity where the line is
// not intensity-coded) and the factors it gives, the MPEG-1 ratio or the LSF left and right factors.
struct StereoTemp {
    static constexpr int32_t kNotIntensity = -1;
    int32_t position[576];
    float ratio[576];
    float left[576];
    float right[576];
};

// The bits set in x, and the leading zero bits of the 32-bit word (32 for 0).
unsigned ones32(uint32_t x);
unsigned LeadingZeroesCount(uint32_t x);

class CMpegLayer3Base {
public:
    static constexpr unsigned kSharedFloatsPerChannel = 576 + 16 * 64;

    CMpegLayer3Base() = default;
    virtual ~CMpegLayer3Base();
    CMpegLayer3Base(const CMpegLayer3Base&) = delete;
    CMpegLayer3Base& operator=(const CMpegLayer3Base&) = delete;

    // Allocates the per-channel IMDCT overlap and synthesis history; 0, or -1 without memory.
    int Initialize(System* system, unsigned channels);
    void FreeSharedState();
    // A new stream: the next granule of each channel starts from silence.
    void Reset();
    void FeedEncodedData(const uint8_t* data);
    // The front ends' plain bit reader over the current unit (n at most 25).
    uint32_t GetBits(unsigned n);
    static void SharedPreProcessing();

    // The granule fields of one channel from side information; false for window switching with block type 0.
    bool ReadGranuleFields(L3BitReader& r, GranuleInfo& gi) const;
    void GetScaleFactors(L3BitReader& r, int ch, int gr, const uint8_t scfsi[4]);
    // The LSF scale-factor partition of channel ch's scalefac_compress: the four bit lengths and the row of the
    // band-count table (0 to 2, or 3 to 5 for the intensity-stereo right channel); sets preflag.
    int GetLsfScaleData(int ch, unsigned lens[4]);
    void GetLsfScaleFactors(L3BitReader& r, int ch);
    // Big-values and count1 lines into 576 floats, each written as +-G x |x|^(4/3). part2Start is the reader's
    // position before the scale factors; the scale factors and the big values must end within the channel's
    // part2_3 length, no pair may pass line 576 and the reader may not run past its bytes.
    Layer3Fault DecodeHuffman(L3BitReader& r, const GranuleInfo& gi, float* lines, uint32_t part2Start);
    void Dequantize(const GranuleInfo& gi, const Layer3ScaleFactors& sf, float* lines) const;
    // Stereo, reordering, alias reduction, hybrid filter bank and synthesis for every channel: 576 samples each
    // into outputs[ch]. work[0] is channel 0's 576 lines, channel 1's follow it; work[2] is scratch.
    void SharedProcessing(void* stackAllocator, float* const* outputs, float** work, int granule);

    static void SToPowerOf4Over3(unsigned count, const uint16_t* values, float* results);
    static void SetExactPowerForTesting(bool exact);
    // The synthesis one time slot at a time and four lanes wide, which must give the same samples as the wide form
    // (four slots at a time through the DCT, the window eight lanes wide where the processor has them).
    static void SetNarrowSynthesisForTesting(bool narrow);

    // Bytes of the current unit after its header (MP30) or of the whole granule (block decoders).
    uint16_t mFrameLength = 0;
    uint16_t mSamplesPerFrame = 1152;
    GranuleInfo mGranuleInfo[2][2] = {};
    Layer3ScaleFactors mScaleFactors[2] = {};
    // For the intensity-stereo right channel of LSF streams: the largest value of each band's scale factor, which
    // marks a band that is not intensity-coded.
    uint8_t mIllegalPosition[2][23 + 39] = {};
    const uint8_t* mpByte = nullptr;
    const uint8_t* mpStart = nullptr;
    const uint8_t* mpNextFrame = nullptr;
    uint32_t mBitBuffer = 0;
    unsigned mBitCount = 0;
    uint8_t mChannels = 0;
    uint8_t mSynthesisSlot[2] = {1, 1};
    uint8_t mLsf = 0;
    uint8_t mSampleRateIndex = 0;
    uint8_t mMpeg1 = 1;
    uint8_t mChannelMode = 0;
    uint8_t mModeExtension = 0;
    uint8_t mPendingStateClears = 0;
    float* mpSharedState = nullptr;
    System* mpSystem = nullptr;

    // Short-block lines from window-major to line-major order within each band (the mixed part's 36 kept).
    void Reorder(const GranuleInfo& gi, const float* in, float* out) const;

    // The LSF intensity factors of a position into line `line` of t: (1, 1) for 0, the left one scaled for an odd
    // position and the right one for an even one, by io[row] at the position halved, rounded up.
    static void I_Stereo_K_Values(int position, int row, int line, StereoTemp* t);

private:
    void Stereo(int granule, float (*xr)[576]);
    void AntiAlias(const GranuleInfo& gi, float* xr) const;
    void Hybrid(const GranuleInfo& gi, const float* xr, float* tsOut, float* overlap) const;
    void PolySynth(int ch, float* ts, float* out);
};

}  // namespace Qel::Audio::Core
