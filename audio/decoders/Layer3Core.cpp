/*
 * Turns the side information, scale factors and Huffman bits of MPEG Layer III granules into PCM,
 * 576 samples per channel at a time. The bit-level half reads granule fields, then scale factors,
 * then DecodeHuffman and Dequantize leave scaled spectral lines. SharedProcessing takes those
 * lines through stereo, reordering, alias reduction, the inverse transform with overlap and the
 * polyphase synthesis. Overlap tails and synthesis history live in one shared state block per
 * decoder and carry over between granules, so granules must be processed in stream order.
 * Initialize has to succeed before any of this, and Reset has the old state cleared at the next
 * granule.
 */
#include "audio/decoders/Layer3Core.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "audio/core/System.h"
#include "audio/decoders/Layer3Tables.h"

namespace Qel::Audio::Core {

using namespace Layer3;

namespace {

// Both switches are process-wide: they select the slower reference paths in SToPowerOf4Over3 and
// PolySynth for every decoder at once.
std::atomic<bool> gExactPower{false};
std::atomic<bool> gNarrowSynthesis{false};

}  // namespace

CMpegLayer3Base::~CMpegLayer3Base() {
    FreeSharedState();
}

int CMpegLayer3Base::Initialize(System* system, unsigned channels) {
    InitTables();
    mpSystem = system;
    mChannels = static_cast<uint8_t>(channels);
    // Each channel's share begins with 576 overlap floats, used by Hybrid, followed by 16 slots of
    // 64 history floats for PolySynth. Zeroed state makes the first granule overlap with silence.
    mpSharedState = static_cast<float*>(system->GetAllocator()->Alloc(
        channels * kSharedFloatsPerChannel * sizeof(float), "Qel::Audio::Core::Layer3SharedState", 0, 16, 0));
    if (!mpSharedState) return -1;
    std::memset(mpSharedState, 0, channels * kSharedFloatsPerChannel * sizeof(float));
    return 0;
}

void CMpegLayer3Base::FreeSharedState() {
    if (mpSharedState && mpSystem) mpSystem->GetAllocator()->Free(mpSharedState, 0);
    // Clearing the pointer makes a second call harmless, for instance the destructor's after an
    // explicit free.
    mpSharedState = nullptr;
}

void CMpegLayer3Base::Reset() {
    mpNextFrame = mpByte;
    mBitBuffer = 0;
    mBitCount = 0;
    // The state is not cleared here; SharedProcessing clears one channel's share for each count as
    // that channel next comes up.
    mPendingStateClears = mChannels;
    // PolySynth steps back before it writes, so a start of 1 puts the first slot at (1 + 15) & 15
    // = 0.
    mSynthesisSlot[0] = mSynthesisSlot[1] = 1;
}

// The data is borrowed, not copied, so it must stay in place while it is read. Bits left over from
// the previous data are dropped.
void CMpegLayer3Base::FeedEncodedData(const uint8_t* data) {
    mpByte = mpStart = mpNextFrame = data;
    mBitBuffer = 0;
    mBitCount = 0;
}

// Unread bits sit at the top of the 32-bit buffer and each new byte goes in just below them.
// Reading 3 bits from an empty buffer with next byte 0xA5 (1010 0101) gives 5 and leaves 5 bits. A
// single call may ask for at most 25 bits: with more, a byte could have to be placed when over 24
// are already held. Zero is answered first because a shift by 32 is undefined.
uint32_t CMpegLayer3Base::GetBits(unsigned n) {
    if (n == 0) return 0;
    while (mBitCount < n) {
        mBitBuffer |= uint32_t(*mpByte++) << (24 - mBitCount);
        mBitCount += 8;
    }
    const uint32_t v = mBitBuffer >> (32 - n);
    mBitBuffer <<= n;
    mBitCount -= n;
    return v;
}

void CMpegLayer3Base::SharedPreProcessing() {
    InitTables();
}

void CMpegLayer3Base::SetExactPowerForTesting(bool exact) {
    gExactPower.store(exact);
}

void CMpegLayer3Base::SetNarrowSynthesisForTesting(bool narrow) {
    gNarrowSynthesis.store(narrow);
}

unsigned ones32(uint32_t x) {
    return static_cast<unsigned>(__builtin_popcount(x));
}

// For 20 (binary 10100) the smearing gives 11111, five ones, so the answer is 27; for 0 nothing is
// set and it is 32.
unsigned LeadingZeroesCount(uint32_t x) {
    // Smear the top bit down; the bits left clear are the leading zeros.
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return 32u - ones32(x);
}

// The left and right gains of an LSF intensity position. Position 0 leaves both at 1; an odd one
// lowers the left channel and an even one the right. Position 3 takes entry 2 of the row for the
// left, position 4 takes entry 2 for the right.
void CMpegLayer3Base::I_Stereo_K_Values(int position, int row, int line, StereoTemp* t) {
    float kl = 1.0f, kr = 1.0f;
    if (position & 1) {
        kl = io[row][((position + 1) / 2) & 31];
    } else if (position) {
        kr = io[row][(position / 2) & 31];
    }
    t->left[line] = kl;
    t->right[line] = kr;
}

// Approximates x^(4/3) by a straight line per octave, offset plus slope times x, unless the exact
// switch is on. DecodeHuffman sends only values of 32 and up here and looks smaller ones up in a
// table.
void CMpegLayer3Base::SToPowerOf4Over3(unsigned count, const uint16_t* values, float* results) {
    if (gExactPower.load(std::memory_order_relaxed)) {
        for (unsigned i = 0; i < count; ++i) results[i] = static_cast<float>(std::pow(double(values[i]), 4.0 / 3.0));
        return;
    }
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t x = values[i];
        const int lz = static_cast<int>(LeadingZeroesCount(x));
        // Segment 0 covers 8192 to 16383 and segment 8 covers 32 to 63. For 100 there are 25
        // leading zeros, which gives segment 7, the octave 64 to 127. A value outside these
        // octaves uses segment 8.
        const int segment = (lz - 18 >= 0 && lz - 18 <= 8) ? lz - 18 : 8;
        results[i] = gSToPowerOf4Over3CoefficientsTable2[segment][0] +
                     gSToPowerOf4Over3CoefficientsTable2[segment][1] * static_cast<float>(x);
    }
}

// Reads one channel's granule fields in stream order, so no two reads may be swapped. LSF streams
// have a 9-bit scalefac_compress and no preflag bit; GetLsfScaleData sets their preflag later. The
// answer is false for window switching with block type 0, but the remaining fields are still read
// and the reader ends at the right place.
bool CMpegLayer3Base::ReadGranuleFields(L3BitReader& r, GranuleInfo& gi) const {
    gi.part2_3_length = static_cast<uint16_t>(r.Get(12));
    gi.big_values = static_cast<uint16_t>(r.Get(9));
    gi.global_gain = static_cast<uint8_t>(r.Get(8));
    gi.scalefac_compress = static_cast<uint16_t>(r.Get(mLsf ? 9 : 4));
    gi.window_switching_flag = static_cast<uint8_t>(r.Get1());
    bool ok = true;
    if (gi.window_switching_flag) {
        gi.block_type = static_cast<uint8_t>(r.Get(2));
        gi.mixed_block_flag = static_cast<uint8_t>(r.Get1());
        gi.table_select[0] = static_cast<uint8_t>(r.Get(5));
        gi.table_select[1] = static_cast<uint8_t>(r.Get(5));
        gi.table_select[2] = 0;
        for (auto& g : gi.subblock_gain) g = static_cast<uint8_t>(r.Get(3));
        // The region counts are not coded in this branch. They are chosen so that region0_count +
        // region1_count + 2 is 22, the last long band boundary, which leaves region 2 empty. Both
        // branches use 22 bits, so the flags after them are reached alike.
        gi.region0_count = (gi.block_type == 2 && !gi.mixed_block_flag) ? 8 : 7;
        gi.region1_count = static_cast<uint8_t>(20 - gi.region0_count);
        ok = gi.block_type != 0;
    } else {
        gi.block_type = 0;
        gi.mixed_block_flag = 0;
        for (auto& t : gi.table_select) t = static_cast<uint8_t>(r.Get(5));
        gi.subblock_gain[0] = gi.subblock_gain[1] = gi.subblock_gain[2] = 0;
        gi.region0_count = static_cast<uint8_t>(r.Get(4));
        gi.region1_count = static_cast<uint8_t>(r.Get(3));
    }
    gi.preflag = mLsf ? 0 : static_cast<uint8_t>(r.Get1());
    gi.scalefac_scale = r.Get1();
    gi.count1table_select = static_cast<uint8_t>(r.Get1());
    return ok;
}

// Reads the scale factors of the non-LSF form, with one bit length for the lower bands and another
// for the upper ones. Granule 0 must be read before granule 1, because groups marked in scfsi are
// left as they stand in mScaleFactors.
void CMpegLayer3Base::GetScaleFactors(L3BitReader& r, int ch, int gr, const uint8_t scfsi[4]) {
    const GranuleInfo& gi = mGranuleInfo[ch][gr];
    Layer3ScaleFactors& sf = mScaleFactors[ch];
    const unsigned s1 = slen[0][gi.scalefac_compress & 15], s2 = slen[1][gi.scalefac_compress & 15];
    if (gi.window_switching_flag && gi.block_type == 2) {
        int band = 0;
        if (gi.mixed_block_flag) {
            // A mixed block has eight long bands, then short bands from 3 on, since the long part
            // takes the place of short bands 0 to 2.
            for (; band < 8; ++band) sf.l[band] = static_cast<uint8_t>(r.Get(s1));
            band = 3;
        }
        for (; band < 12; ++band)
            for (int w = 0; w < 3; ++w) sf.s[w][band] = static_cast<uint8_t>(r.Get(band < 6 ? s1 : s2));
        // The top short band, like long band 21 below, has no coded factor. It is zeroed so that a
        // value from an earlier block is not used.
        for (int w = 0; w < 3; ++w) sf.s[w][12] = 0;
    } else {
        static const int kGroupStart[5] = {0, 6, 11, 16, 21};
        for (int g = 0; g < 4; ++g) {
            if (gr == 1 && scfsi[g]) continue;  // kept from granule 0
            for (int b = kGroupStart[g]; b < kGroupStart[g + 1]; ++b)
                sf.l[b] = static_cast<uint8_t>(r.Get(g < 2 ? s1 : s2));
        }
        sf.l[21] = sf.l[22] = 0;
    }
}

// Unpacks scalefac_compress into four bit lengths and answers which row of band counts goes with
// them. For 100 in the ordinary form, 100 >> 4 = 6 gives lengths 1 and 1, and the remainder 4
// gives 1 and 0, with table 0. For 410, x = 10 gives 0, 2 and 2 with table 1. From 500 on, preflag
// is switched on as well.
int CMpegLayer3Base::GetLsfScaleData(int ch, unsigned lens[4]) {
    unsigned sfc = mGranuleInfo[ch][0].scalefac_compress;
    uint8_t& preflag = mGranuleInfo[ch][0].preflag;
    preflag = 0;
    lens[0] = lens[1] = lens[2] = lens[3] = 0;
    int table = 0;
    const bool intensityRight = ch == 1 && (mModeExtension & 1) && mChannelMode == 1;
    if (intensityRight) {
        // The intensity-coded right channel drops the lowest bit and splits the rest at 180 and
        // 244, with tables 3 to 5 of its own.
        sfc >>= 1;
        if (sfc < 180) {
            lens[0] = sfc / 36, lens[1] = (sfc % 36) / 6, lens[2] = (sfc % 36) % 6;
            table = 3;
        } else if (sfc < 244) {
            const unsigned x = sfc - 180;
            lens[0] = (x % 64) >> 4, lens[1] = (x % 16) >> 2, lens[2] = x % 4;
            table = 4;
        } else {
            const unsigned x = sfc - 244;
            lens[0] = x / 3, lens[1] = x % 3;
            table = 5;
        }
    } else if (sfc < 400) {
        lens[0] = (sfc >> 4) / 5, lens[1] = (sfc >> 4) % 5, lens[2] = (sfc % 16) >> 2, lens[3] = sfc % 4;
        table = 0;
    } else if (sfc < 500) {
        const unsigned x = sfc - 400;
        lens[0] = (x >> 2) / 5, lens[1] = (x >> 2) % 5, lens[2] = x % 4;
        table = 1;
    } else {
        const unsigned x = sfc - 500;
        lens[0] = x / 3, lens[1] = x % 3;
        table = 2;
        preflag = 1;
    }
    return table;
}

void CMpegLayer3Base::GetLsfScaleFactors(L3BitReader& r, int ch) {
    const GranuleInfo& gi = mGranuleInfo[ch][0];
    Layer3ScaleFactors& sf = mScaleFactors[ch];
    unsigned lens[4];
    const int table = GetLsfScaleData(ch, lens);
    const bool shortBlocks = gi.window_switching_flag && gi.block_type == 2;
    const int kind = shortBlocks ? (gi.mixed_block_flag ? 2 : 1) : 0;
    // The values in the order they are coded: long bands, or (band, window) pairs of the short part.
    uint8_t values[54] = {};
    uint8_t illegal[54] = {};
    int n = 0;
    for (int p = 0; p < 4; ++p)
        for (int k = 0; k < sNumSfbBlock[table][kind][p] && n < 54; ++k, ++n) {
            values[n] = static_cast<uint8_t>(r.Get(lens[p]));
            // The all-ones value of each length marks a band as not intensity-coded: 7 for three
            // bits. With a length of 0 both the value and its mark are 0, so such a band counts as
            // marked too.
            illegal[n] = static_cast<uint8_t>((1u << lens[p]) - 1);
        }
    uint8_t* ill = mIllegalPosition[ch];
    std::memset(ill, 0, sizeof(mIllegalPosition[ch]));
    n = 0;
    if (kind == 0) {
        // The marks share one array per channel: long bands come first, and short band b of window
        // w is at 23 + 13w + b. Stereo looks them up by the same formula.
        for (int b = 0; b < 21; ++b, ++n) sf.l[b] = values[n], ill[b] = illegal[n];
        sf.l[21] = sf.l[22] = 0;
    } else {
        int band = 0;
        if (kind == 2) {
            for (; band < 6; ++band, ++n) sf.l[band] = values[n], ill[band] = illegal[n];
            band = 3;
        }
        for (; band < 12; ++band)
            for (int w = 0; w < 3; ++w, ++n) sf.s[w][band] = values[n], ill[23 + 13 * w + band] = illegal[n];
        for (int w = 0; w < 3; ++w) sf.s[w][12] = 0;
    }
}

const char* Layer3FaultText(Layer3Fault fault) {
    switch (fault) {
        case Layer3Fault::kNone:
            return "no fault";
        case Layer3Fault::kNoBytes:
            return "no bytes are left for the granule";
        case Layer3Fault::kHeader:
            return "the header has a reserved version or sample-rate code";
        case Layer3Fault::kChannels:
            return "the header's channel mode does not match the stream's channels";
        case Layer3Fault::kSideInfo:
            return "the side information passes the bytes left";
        case Layer3Fault::kBlockType:
            return "window switching with block type 0";
        case Layer3Fault::kBigValues:
            return "big_values above 288";
        case Layer3Fault::kPart23:
            return "the part2_3 lengths pass the bytes left";
        case Layer3Fault::kScaleFactors:
            return "the scale factors pass the channel's part2_3 length";
        case Layer3Fault::kHuffmanCode:
            return "the Huffman bits match no code";
        case Layer3Fault::kHuffmanBits:
            return "the Huffman codes pass the channel's part2_3 length";
        case Layer3Fault::kBlockSize:
            return "the block's size or granule passes the bytes left";
        case Layer3Fault::kPcm:
            return "the block's PCM samples pass the 576-sample granule";
        case Layer3Fault::kSpecialBlock:
            return "the special PCM block passes the bytes left or the 576-sample granule";
        case Layer3Fault::kSamples:
            return "the block's samples pass the 576-sample granule";
        case Layer3Fault::kReservoir:
            return "main_data_begin reaches back past the bit reservoir";
    }
    return "an unknown fault";
}

namespace {

// The bit reader's bits from its position on, held in one word for the Huffman loop: the codes, their linear bits
// and signs are taken from the top of the word, which is filled up to at least 57 bits before each step. Bytes
// past the reader's range read as 0 and are never loaded, as with the reader itself; the position goes back to
// the reader at the end (an overrun is a position past the range).
struct BitWindow {
    const uint8_t* mpData;
    uint32_t mBytes;
    uint32_t mNext;  // the next byte to load
    uint32_t mPos;   // the reader's position of the word's top bit
    uint64_t mWord = 0;
    unsigned mCount = 0;  // valid bits at the top of the word

    // Loading starts at the whole byte that holds the position, the bits before it are shifted
    // out, and a second fill makes up for them. At position 13 that is byte 1 with 5 bits dropped.
    explicit BitWindow(const L3BitReader& r) : mpData(r.mpData), mBytes(r.mBytes), mNext(r.mPos >> 3), mPos(r.mPos) {
        Fill();
        mWord <<= r.mPos & 7u;
        mCount -= r.mPos & 7u;
        Fill();
    }
    void Fill() {
        if (mCount > 56) return;
        if (mNext + 8 <= mBytes) {
            // A whole word: the bytes past those taken land where the next fill puts the same bytes again.
            uint64_t word;
            std::memcpy(&word, mpData + mNext, 8);
            // The byte swap puts the first stream byte at the top, and the shift places it under
            // the valid bits. With 20 bits held, 5 whole bytes are taken and the count becomes 60.
            // This relies on a little-endian machine.
            mWord |= __builtin_bswap64(word) >> mCount;
            const unsigned take = (64 - mCount) >> 3;
            mNext += take;
            mCount += 8 * take;
            return;
        }
        // Near the end of the range bytes go in singly, with zeros after the last. mNext still
        // moves on, so positions past the end stay exact.
        for (; mCount <= 56; mCount += 8, ++mNext)
            mWord |= uint64_t(mNext < mBytes ? mpData[mNext] : 0u) << (56 - mCount);
    }
    // n must be 1 to 32: a shift by 64 is undefined, which is why Get answers 0 bits by itself.
    uint32_t Peek(unsigned n) const { return static_cast<uint32_t>(mWord >> (64 - n)); }
    void Skip(unsigned n) {
        mWord <<= n;
        mCount -= n;
        mPos += n;
    }
    uint32_t Get(unsigned n) {
        if (n == 0) return 0;
        const uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    uint32_t Get1() {
        const uint32_t v = static_cast<uint32_t>(mWord >> 63);
        Skip(1);
        return v;
    }
    void Return(L3BitReader& r) const {
        r.mPos = mPos;
        if (mPos > r.mBytes * 8u) r.mbOverrun = true;
    }
};

}  // namespace

// Decodes one channel's 576 lines: three regions of value pairs, then quadruples of small values,
// then zeros. Each line comes out as sign times global gain times |x|^(4/3); Dequantize applies
// the scale factors afterwards. part2Start is the bit position where the channel's scale factors
// began, since part2_3_length counts those bits too. On success the reader stands exactly at the
// channel's end.
Layer3Fault CMpegLayer3Base::DecodeHuffman(L3BitReader& r, const GranuleInfo& gi, float* lines, uint32_t part2Start) {
    // A global gain of 210 gives index 45, the same index from which Dequantize counts its own
    // steps.
    const float G = sTwoToNegativeQuarterPower[255 - gi.global_gain];
    const uint32_t end = part2Start + gi.part2_3_length;
    const unsigned bigEnd = 2u * gi.big_values;
    // The 9-bit field could ask for up to 1022 lines, so it is checked before anything is written
    // to the 576 of the granule.
    if (bigEnd > 576) return Layer3Fault::kBigValues;
    if (r.mPos > end) return Layer3Fault::kScaleFactors;
    const BandIndex& bands = sfBandIndex[mSampleRateIndex];
    unsigned region1, region2;
    if (gi.window_switching_flag && gi.block_type == 2) {
        // Region 0 ends at short band 3 of the three windows (line 36, or 72 at 8 kHz); the rest is region 1.
        region1 = 3u * bands.mShort[3];
        region2 = 576;
    } else {
        // The counts are coded one lower than the number of bands, hence the + 1 and + 2. Counts
        // of 15 and 7 would point at boundary 24, so the index is held at 22.
        region1 = bands.mLong[std::min(gi.region0_count + 1, 22)];
        region2 = bands.mLong[std::min(gi.region0_count + gi.region1_count + 2, 22)];
    }
    // Regions end where the big values end. In a short block with big_values 50, region2 drops
    // from 576 to 100 and the third region is empty.
    region1 = std::min(region1, bigEnd);
    region2 = std::min(region2, bigEnd);
    const unsigned bounds[4] = {0, region1, region2, bigEnd};
    uint16_t queuedValues[32];
    uint16_t queuedLines[32];
    float powers[32];
    unsigned queued = 0;
    // Large values are gathered and raised to the power 32 at a time. Their lines already hold the
    // signed gain, so multiplying by the power finishes them.
    auto flush = [&] {
        SToPowerOf4Over3(queued, queuedValues, powers);
        for (unsigned q = 0; q < queued; ++q) lines[queuedLines[q]] *= powers[q];
        queued = 0;
    };
    unsigned line = 0;
    BitWindow w(r);
    for (int region = 0; region < 3; ++region) {
        const unsigned select = gi.table_select[region];
        const HuffTable& table = sHuffTables[select];
        const unsigned linbits = sHuffTableLinearBits[select];
        // A region without a table is all zeros and uses no bits.
        if (!table.mpTable) {
            for (; line < bounds[region + 1]; ++line) lines[line] = 0.0f;
            continue;
        }
        for (; line < bounds[region + 1]; line += 2) {
            w.Fill();
            // The first 8 bits index the table directly. An entry of 0 or more holds the code
            // length above its low byte and the value pair in that byte. A negative one means a
            // longer code, and its negation is where the walk below starts.
            int e = table.mpTable[w.Peek(8)];
            unsigned value;
            if (e >= 0) {
                w.Skip(static_cast<uint32_t>(e) >> 8);
                value = static_cast<unsigned>(e) & 0xFF;
            } else {
                w.Skip(8);
                unsigned at = static_cast<unsigned>(-e);
                int guard = 0;
                // One bit is read per step: a 0 goes to the next entry, a 1 jumps ahead by the
                // entry's negated value. The guard stops after 31 steps, so a bad walk ends as a
                // fault instead of running on.
                while ((e = table.mpTable[at]) < 0 && ++guard < 32) {
                    w.Fill();
                    at += w.Get1() ? static_cast<unsigned>(-e) : 1u;
                }
                if (e < 0) {
                    w.Return(r);
                    return Layer3Fault::kHuffmanCode;
                }
                value = static_cast<unsigned>(e) & 0xFF;
            }
            unsigned xy[2] = {value >> 4, value & 15};
            for (int k = 0; k < 2; ++k) {
                unsigned v = xy[k];
                const unsigned at = line + k;
                w.Fill();
                // With linear bits, 15 is an escape: four bits of 1001 make 15 + 9 = 24. In a
                // table without them it is plainly 15.
                if (v == 15 && linbits) v += w.Get(linbits);
                // A sign bit follows every value but 0, whose line is +0. Without branches on the value and the
                // sign, which music makes unpredictable: the product G |x|^(4/3) takes the sign afterwards, which
                // is exact, and 0 takes none (|0|^(4/3) is 0).
                const unsigned nonZero = v != 0;
                const uint32_t sign = static_cast<uint32_t>(w.mWord >> 63) & nonZero;
                w.Skip(nonZero);
                if (v < 32) {
                    uint32_t bits;
                    const float magnitude = G * sToPowerOf4over3Coefficients0To31[v];
                    std::memcpy(&bits, &magnitude, 4);
                    bits ^= sign << 31;
                    std::memcpy(&lines[at], &bits, 4);
                } else {
                    const float g = sign ? -G : G;
                    lines[at] = g;
                    queuedValues[queued] = static_cast<uint16_t>(v);
                    queuedLines[queued] = static_cast<uint16_t>(at);
                    if (++queued == 32) flush();
                }
            }
        }
    }
    // The last values, fewer than 32, are still queued and their lines hold only the signed gain
    // until this call.
    flush();
    w.Return(r);
    // Checked before the quadruples, as their loop accepts running over the end by dropping the
    // last one, while a pair past the end is a fault.
    if (r.mPos > end) return Layer3Fault::kHuffmanBits;
    if (r.mbOverrun) return Layer3Fault::kPart23;
    // Quadruples of -1, 0, 1 until the channel's bits end.
    const HuffCountTable& quad = sHuffCountTables[gi.count1table_select];
    while (w.mPos < end && line + 4 <= 576) {
        w.Fill();
        // One lookup settles a whole quadruple: byte 0 has its four 0-or-1 values, the first in
        // bit 3, and byte 1 the code's length.
        const uint8_t* entry = quad.mpTable[w.Peek(quad.mLookupBits)];
        w.Skip(entry[1]);
        const unsigned vwxy = entry[0];
        uint32_t gBits;
        std::memcpy(&gBits, &G, 4);
        for (int k = 0; k < 4; ++k) {
            // +-G where the quadruple has a 1 (a sign bit follows), +0 where it has a 0; no branches.
            const uint32_t nonZero = (vwxy >> (3 - k)) & 1u;
            const uint32_t sign = static_cast<uint32_t>(w.mWord >> 63) & nonZero;
            w.Skip(nonZero);
            const uint32_t bits = (gBits & (0u - nonZero)) ^ (sign << 31);
            std::memcpy(&lines[line + k], &bits, 4);
        }
        line += 4;
        if (w.mPos > end) {
            // The last quadruple ran past the channel's bits: it was not coded.
            line -= 4;
            break;
        }
    }
    // This also wipes the four lines written by a dropped quadruple, since line was moved back
    // over them.
    for (; line < 576; ++line) lines[line] = 0.0f;
    w.Return(r);
    if (r.mbOverrun) return Layer3Fault::kPart23;
    // Skips unused bits at the channel's end, or takes back those of a dropped quadruple, so the
    // next read starts where it should.
    r.mPos = end;
    return Layer3Fault::kNone;
}

// Applies the scale factors band by band. Each index step is a quarter power of two, and
// scalefac_scale doubles the steps per factor. For a short window with subblock_gain 1, factor 2
// and scalefac_scale 1, s = 8 + 2 * 4 = 16, index 61, a gain of 1/16. The index is capped at 255,
// the last one used.
void CMpegLayer3Base::Dequantize(const GranuleInfo& gi, const Layer3ScaleFactors& sf, float* lines) const {
    const BandIndex& bands = sfBandIndex[mSampleRateIndex];
    const bool shortBlocks = gi.window_switching_flag && gi.block_type == 2;
    const int longBands = !shortBlocks ? 22 : gi.mixed_block_flag ? (mSampleRateIndex > 2 ? 6 : 8) : 0;
    const unsigned shift = gi.scalefac_scale;
    for (int b = 0; b < longBands; ++b) {
        const unsigned s = (sf.l[b] + (gi.preflag ? pretab[b] : 0u)) << shift;
        const float factor = sTwoToNegativeQuarterPower[std::min(45u + 2u * s, 255u)];
        if (factor == 1.0f) continue;
        for (unsigned i = bands.mLong[b]; i < bands.mLong[b + 1]; ++i) lines[i] *= factor;
    }
    if (!shortBlocks) return;
    for (int b = gi.mixed_block_flag ? 3 : 0; b < 13; ++b) {
        const unsigned width = bands.mShort[b + 1] - bands.mShort[b];
        for (int w = 0; w < 3; ++w) {
            const unsigned s = 8u * gi.subblock_gain[w] + 2u * (unsigned(sf.s[w][b]) << shift);
            const float factor = sTwoToNegativeQuarterPower[std::min(45u + s, 255u)];
            if (factor == 1.0f) continue;
            // The lines are still in coded order here, window after window within a band; Reorder
            // interleaves them only later.
            const unsigned start = 3u * bands.mShort[b] + w * width;
            for (unsigned i = start; i < start + width; ++i) lines[i] *= factor;
        }
    }
}

// Undoes joint stereo in place, with the lines still in coded order. Mid/side and intensity can be
// on together: lines with an intensity position are spread from channel 0, the others get mid/side
// when it is on. It needs the right channel's scale factors, which serve as positions.
void CMpegLayer3Base::Stereo(int granule, float (*xr)[576]) {
    const bool ms = mChannelMode == 1 && (mModeExtension & 2);
    const bool intensity = mChannelMode == 1 && (mModeExtension & 1);
    constexpr float kInvSqrt2 = 0.70710677f;
    if (!intensity) {
        if (!ms) return;
        for (int i = 0; i < 576; ++i) {
            const float m = xr[0][i], s = xr[1][i];
            xr[0][i] = (m + s) * kInvSqrt2;
            xr[1][i] = (m - s) * kInvSqrt2;
        }
        return;
    }
    // The intensity position of each line. The right channel's scale factors are the positions, laid out by its own
    // block kind. A line that is not intensity-coded is marked apart from every position: in LSF streams 7 is a
    // position like any other.
    StereoTemp temp;
    int32_t* positions = temp.position;
    std::fill(positions, positions + 576, StereoTemp::kNotIntensity);
    const GranuleInfo& gi = mGranuleInfo[0][granule];
    const Layer3ScaleFactors& sf = mScaleFactors[1];
    const BandIndex& bands = sfBandIndex[mSampleRateIndex];
    const float* right = xr[1];
    auto illegal = [&](int index, int value) { return mLsf ? value == mIllegalPosition[1][index] : value == 7; };
    auto longBands = [&](int lastBand) {
        // Bands above the right channel's last non-zero line, up to lastBand (exclusive).
        int last = -1;
        for (int i = bands.mLong[lastBand] - 1; i >= 0; --i)
            if (right[i] != 0.0f) {
                last = i;
                break;
            }
        // Finds the first band wholly above the last non-zero line. With boundaries 0, 4, 8, 12
        // and last = 10, the loop stops at band 2, which holds the line, and the step below moves
        // on to 3. If the channel is all zero, last is -1 and intensity starts at band 0.
        int b = 0;
        while (b < lastBand && static_cast<int>(bands.mLong[b + 1]) <= last) ++b;
        if (last >= 0) ++b;
        for (; b < lastBand; ++b) {
            // Band 21 has no coded scale factor, so it borrows the position of band 20; short band
            // 12 borrows from 11 in the same way.
            const int from = b == 21 ? 20 : b;
            const int p = sf.l[from];
            if (illegal(from, p)) continue;
            for (unsigned i = bands.mLong[b]; i < bands.mLong[b + 1]; ++i) positions[i] = p;
        }
    };
    const bool shortBlocks = gi.window_switching_flag && gi.block_type == 2;
    if (!shortBlocks) {
        longBands(22);
    } else {
        const int firstShort = gi.mixed_block_flag ? 3 : 0;
        bool shortPartZero = true;
        // Each window is searched from the top for itself, so intensity may begin at a different
        // band in each of the three.
        for (int w = 0; w < 3; ++w) {
            int start = firstShort;
            for (int b = 12; b >= firstShort; --b) {
                const unsigned width = bands.mShort[b + 1] - bands.mShort[b];
                const unsigned s0 = 3u * bands.mShort[b] + w * width;
                bool nonZero = false;
                for (unsigned i = s0; i < s0 + width; ++i) nonZero |= right[i] != 0.0f;
                if (nonZero) {
                    start = b + 1;
                    shortPartZero = false;
                    break;
                }
            }
            for (int b = start; b < 13; ++b) {
                const int from = b == 12 ? 11 : b;
                const int p = sf.s[w][from];
                if (illegal(23 + 13 * w + from, p)) continue;
                const unsigned width = bands.mShort[b + 1] - bands.mShort[b];
                const unsigned s0 = 3u * bands.mShort[b] + w * width;
                for (unsigned i = s0; i < s0 + width; ++i) positions[i] = p;
            }
        }
        // The long part of a mixed block lies below the short part, so it can be intensity-coded
        // only when the right channel is zero in the whole short part.
        if (gi.mixed_block_flag && shortPartZero) longBands(mSampleRateIndex > 2 ? 6 : 8);
    }
    const int row = gi.scalefac_compress & 1;
    for (int i = 0; i < 576; ++i) {
        const int p = positions[i];
        if (p == StereoTemp::kNotIntensity) continue;
        if (!mLsf)
            temp.ratio[i] = TAN12[p & 15];
        else
            I_Stereo_K_Values(p, row, i, &temp);
    }
    for (int i = 0; i < 576; ++i) {
        const int p = positions[i];
        const float m = xr[0][i];
        if (p == StereoTemp::kNotIntensity) {
            if (ms) {
                const float s = xr[1][i];
                xr[0][i] = (m + s) * kInvSqrt2;
                xr[1][i] = (m - s) * kInvSqrt2;
            }
            continue;
        }
        if (!mLsf) {
            const float ratio = temp.ratio[i];
            // The two shares add up to m. A ratio of 1 gives each side half, and a ratio of 0 puts
            // everything on the right.
            xr[0][i] = m / (1.0f + ratio) * ratio;
            xr[1][i] = m / (1.0f + ratio);
        } else {
            xr[0][i] = m * temp.left[i];
            xr[1][i] = m * temp.right[i];
        }
    }
}

// Turns window-after-window order into frequency order with the three windows side by side, as
// Imdct12X1 expects. In a band of width 4, the first line of window 1 moves from start + 4 to
// start + 1. The buffers must not overlap.
void CMpegLayer3Base::Reorder(const GranuleInfo& gi, const float* in, float* out) const {
    // The short-block band widths are taken from the band boundaries, so no separate table of widths is kept.
    const BandIndex& bands = sfBandIndex[mSampleRateIndex];
    int b = 0;
    if (gi.mixed_block_flag) {
        std::memcpy(out, in, 36 * sizeof(float));
        b = 3;
    }
    for (; b < 13; ++b) {
        const unsigned start = 3u * bands.mShort[b], width = bands.mShort[b + 1] - bands.mShort[b];
        for (unsigned w = 0; w < 3; ++w)
            for (unsigned f = 0; f < width; ++f) out[start + 3 * f + w] = in[start + w * width + f];
    }
}

void CMpegLayer3Base::AntiAlias(const GranuleInfo& gi, float* xr) const {
    const bool shortBlocks = gi.window_switching_flag && gi.block_type == 2;
    if (shortBlocks && !gi.mixed_block_flag) return;
    const int boundaries = shortBlocks ? 1 : 31;
    const float* cs = sAntiAliasCoefficients;
    const float* ca = sAntiAliasCoefficients + 8;
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lo = xr + 18 * sb - 1;
        float* hi = xr + 18 * sb;
        for (int i = 0; i < 8; ++i) {
            const float a = lo[-i], b = hi[i];
            lo[-i] = a * cs[i] - b * ca[i];
            hi[i] = b * cs[i] + a * ca[i];
        }
    }
}

void Imdct36X1(const float* in, const float* window, float* out) {
    // The 36 outputs come in mirrored pairs: x[17 - i] = -x[i] and x[53 - i] = x[i]; x[0..8] and x[18..26] are
    // summed term by term over k.
    float a[9] = {}, b[9] = {};
    // Thanks to the mirroring only 18 of the 36 outputs are summed, 324 products instead of 648.
    for (int k = 0; k < 18; ++k) {
        const float x = in[k];
        const float* c = sImdct36Cos[k];
        for (int i = 0; i < 9; ++i) {
            a[i] += x * c[i];
            b[i] += x * c[18 + i];
        }
    }
    for (int i = 0; i < 9; ++i) {
        out[i] = a[i] * window[i];
        out[17 - i] = -a[i] * window[17 - i];
        out[18 + i] = b[i] * window[18 + i];
        out[35 - i] = b[i] * window[35 - i];
    }
}

void Imdct36X4Implementation(float (*in)[4], float (*out)[4], const float* window) {
#if defined(__SSE2__)
    // The one-lane sums four lanes at a time, each lane's terms in the same order, so every lane equals Imdct36X1.
    __m128 a[9], b[9];
    for (int i = 0; i < 9; ++i) a[i] = b[i] = _mm_setzero_ps();
    for (int k = 0; k < 18; ++k) {
        const __m128 x = _mm_loadu_ps(in[k]);
        const float* c = sImdct36Cos[k];
        for (int i = 0; i < 9; ++i) {
            a[i] = _mm_add_ps(a[i], _mm_mul_ps(x, _mm_set1_ps(c[i])));
            b[i] = _mm_add_ps(b[i], _mm_mul_ps(x, _mm_set1_ps(c[18 + i])));
        }
    }
    // Flipping the sign bit with XOR is the same as the scalar negation, also for zero, which
    // keeps the lanes equal to the one-lane form.
    const __m128 negate = _mm_set1_ps(-0.0f);
    for (int i = 0; i < 9; ++i) {
        _mm_storeu_ps(out[i], _mm_mul_ps(a[i], _mm_set1_ps(window[i])));
        _mm_storeu_ps(out[17 - i], _mm_mul_ps(_mm_xor_ps(a[i], negate), _mm_set1_ps(window[17 - i])));
        _mm_storeu_ps(out[18 + i], _mm_mul_ps(b[i], _mm_set1_ps(window[18 + i])));
        _mm_storeu_ps(out[35 - i], _mm_mul_ps(b[i], _mm_set1_ps(window[35 - i])));
    }
#else
    for (int l = 0; l < 4; ++l) {
        float x[18], z[36];
        for (int k = 0; k < 18; ++k) x[k] = in[k][l];
        Imdct36X1(x, window, z);
        for (int i = 0; i < 36; ++i) out[i][l] = z[i];
    }
#endif
}

// The first 18 transform rows are added to the tail kept from the previous granule, and the last
// 18 become the tail for the next. The old tail must be read before it is replaced.
void OverlapAddX4Implementation(float (*result)[4], float (*imdct)[4], float (*overlap)[4]) {
#if defined(__SSE2__)
    for (int k = 0; k < 18; ++k) {
        _mm_storeu_ps(result[k], _mm_add_ps(_mm_loadu_ps(imdct[k]), _mm_loadu_ps(overlap[k])));
        _mm_storeu_ps(overlap[k], _mm_loadu_ps(imdct[18 + k]));
    }
#else
    for (int k = 0; k < 18; ++k)
        for (int l = 0; l < 4; ++l) {
            result[k][l] = imdct[k][l] + overlap[k][l];
            overlap[k][l] = imdct[18 + k][l];
        }
#endif
}

void Imdct36X4(float (*in)[4], float (*out)[4], const float* window) {
    Imdct36X4Implementation(in, out, window);
}

void OverlapAddX4(float (*result)[4], float (*imdct)[4], float (*overlap)[4]) {
    OverlapAddX4Implementation(result, imdct, overlap);
}

namespace {

// Transforms the three short windows of a sub-band, whose lines Reorder has interleaved, hence
// in[3 * k + w]. Their 12 outputs land at 6 to 17, 12 to 23 and 18 to 29 and add up where they
// overlap. Outputs 0 to 5 and 30 to 35 stay zero.
void Imdct12X1(const float* in, float* out) {
    std::fill(out, out + 36, 0.0f);
    for (int w = 0; w < 3; ++w) {
        for (int i = 0; i < 12; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 6; ++k) sum += in[3 * k + w] * sImdct12Cos[k][i];
            out[6 + 6 * w + i] += sum * win[2][i];
        }
    }
}

}  // namespace

namespace {

// Four sub-bands of 18 samples (one after the other) into 18 rows of four lanes, and back.
inline void GroupRows(const float* lines, float (*rows)[4]) {
    for (int k = 0; k < 18; ++k)
        for (int l = 0; l < 4; ++l) rows[k][l] = lines[18 * l + k];
}

inline void UngroupRows(float (*rows)[4], float* lines) {
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 18; ++k) lines[18 * l + k] = rows[k][l];
}

}  // namespace

// Turns 576 lines into 18 time samples for each of the 32 sub-bands, using and renewing the
// channel's overlap store.
void CMpegLayer3Base::Hybrid(const GranuleInfo& gi, const float* xr, float* ts, float* overlap) const {
    // Four sub-bands at a time, one per lane: row k of a group holds sample k of sub-bands 4g to 4g + 3. The
    // overlap store keeps the same layout, 18 rows per group.
    const bool shortBlocks = gi.window_switching_flag && gi.block_type == 2;
    alignas(16) float in[18][4];
    alignas(16) float z[36][4];
    auto* store = reinterpret_cast<float(*)[4]>(overlap);
    for (int g = 0; g < 8; ++g) {
        bool silent = true;
        const float* lines = xr + 72 * g;
        for (int i = 0; i < 72 && silent; ++i) silent = lines[i] == 0.0f;
        float(*groupOverlap)[4] = store + 18 * g;
        // Silence skips the transform but not the overlap step: the previous tail still has to be
        // played, and the store must become zero for the next granule.
        if (silent) {
            std::memset(z, 0, sizeof z);
        } else {
            GroupRows(lines, in);
            const bool allLong = !shortBlocks;
            const bool anyLong = !shortBlocks || (gi.mixed_block_flag && g == 0);
            if (allLong) {
                Imdct36X4(in, z, win[gi.block_type]);
            } else {
                // Short blocks, or the mixed group whose first two sub-bands are long.
                for (int l = 0; l < 4; ++l) {
                    float one[36];
                    // The two long sub-bands of a mixed block use the normal window 0 whatever the
                    // block type says.
                    if (anyLong && l < 2)
                        Imdct36X1(lines + 18 * l, win[0], one);
                    else
                        Imdct12X1(lines + 18 * l, one);
                    for (int i = 0; i < 36; ++i) z[i][l] = one[i];
                }
            }
        }
        // The input rows are no longer needed, so in takes the result before it is put back into
        // sub-band order.
        OverlapAddX4(in, z, groupOverlap);
        UngroupRows(in, ts + 72 * g);
    }
}

namespace {

// 1 / (2 cos(pi (2n + 1) / (2N))) for n < N / 2, the butterflies' scales of each halving of a DCT-II.
template <int N>
struct LeeScales {
    float c[N / 2];
    LeeScales() {
        for (int n = 0; n < N / 2; ++n) c[n] = static_cast<float>(0.5 / std::cos(M_PI * (2 * n + 1) / (2.0 * N)));
    }
};
// These tables are filled during static initialisation, so no synthesis may run from another
// file's static initialiser.
const LeeScales<32> gLee32;
const LeeScales<16> gLee16;
const LeeScales<8> gLee8;
const LeeScales<4> gLee4;
const LeeScales<2> gLee2;

template <int N>
const float* LeeScaleOf() {
    if constexpr (N == 32) return gLee32.c;
    if constexpr (N == 16) return gLee16.c;
    if constexpr (N == 8) return gLee8.c;
    if constexpr (N == 4) return gLee4.c;
    return gLee2.c;
}

// y[k] = sum_n x[n] cos(pi (2n + 1) k / (2N)), by halving: the sums give the even outputs, the scaled differences
// (after their own DCT) the odd ones, y[2k + 1] = B[k] + B[k + 1].
// T is a float, or four floats of four time slots (each lane rounds as the float form does).
template <int N, typename T>
inline void DctII(const T* x, T* y) {
    // A length of 1 ends the recursion. Traced for N = 2 with x = 3, 1: the sum 4 is y[0], and the
    // difference 2 times 0.7071 gives y[1] = 1.414, equal to 3 cos(pi/4) + cos(3 pi/4).
    if constexpr (N == 1) {
        y[0] = x[0];
    } else {
        constexpr int H = N / 2;
        const float* c = LeeScaleOf<N>();
        T a[H], b[H], ya[H], yb[H];
        for (int n = 0; n < H; ++n) {
            a[n] = x[n] + x[N - 1 - n];
            b[n] = (x[n] - x[N - 1 - n]) * c[n];
        }
        DctII<H, T>(a, ya);
        DctII<H, T>(b, yb);
        for (int k = 0; k < H - 1; ++k) {
            y[2 * k] = ya[k];
            y[2 * k + 1] = yb[k] + yb[k + 1];
        }
        y[N - 2] = ya[H - 1];
        // The last odd output has no second term, because B[H] of a DCT of length H is 0.
        y[N - 1] = yb[H - 1];
    }
}

typedef float Slots4 __attribute__((vector_size(16)));

// One output slot of the synthesis window: out[j] = sum over the 8 pairs i of D[64 i + j] V_even[j] + D[64 i + 32
// + j] V_odd[j], accumulated in i order in each lane, so the SSE and AVX forms give the same sums.
#if defined(__SSE2__)
void WindowSse(const float* history, unsigned at, float* o) {
    __m128 sum[8];
    for (auto& a : sum) a = _mm_setzero_ps();
    for (int i = 0; i < 8; ++i) {
        // The history is a ring of 16 slots with the newest at at and older ones after it, so the
        // index wraps. With at = 14, pair 1 reads slots 0 and 1. The even slot gives its first 32
        // values, the odd one its last 32.
        const float* even = history + 64 * ((at + 2 * i) & 15);
        const float* odd = history + 64 * ((at + 2 * i + 1) & 15) + 32;
        const float* d0 = sDecWindow + 64 * i;
        const float* d1 = d0 + 32;
        for (int q = 0; q < 8; ++q) {
            const __m128 e = _mm_mul_ps(_mm_loadu_ps(d0 + 4 * q), _mm_loadu_ps(even + 4 * q));
            const __m128 f = _mm_mul_ps(_mm_loadu_ps(d1 + 4 * q), _mm_loadu_ps(odd + 4 * q));
            sum[q] = _mm_add_ps(sum[q], _mm_add_ps(e, f));
        }
    }
    for (int q = 0; q < 8; ++q) _mm_storeu_ps(o + 4 * q, sum[q]);
}

// The attribute lets this one function use AVX in a build that does not assume it, so it may be
// called only after gAvx has been checked.
__attribute__((target("avx"))) void WindowAvx(const float* history, unsigned at, float* o) {
    __m256 sum[4];
    for (auto& a : sum) a = _mm256_setzero_ps();
    for (int i = 0; i < 8; ++i) {
        const float* even = history + 64 * ((at + 2 * i) & 15);
        const float* odd = history + 64 * ((at + 2 * i + 1) & 15) + 32;
        const float* d0 = sDecWindow + 64 * i;
        const float* d1 = d0 + 32;
        for (int q = 0; q < 4; ++q) {
            const __m256 e = _mm256_mul_ps(_mm256_loadu_ps(d0 + 8 * q), _mm256_loadu_ps(even + 8 * q));
            const __m256 f = _mm256_mul_ps(_mm256_loadu_ps(d1 + 8 * q), _mm256_loadu_ps(odd + 8 * q));
            sum[q] = _mm256_add_ps(sum[q], _mm256_add_ps(e, f));
        }
    }
    for (int q = 0; q < 4; ++q) _mm256_storeu_ps(o + 8 * q, sum[q]);
}

const bool gAvx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
#else
// The plain form bears the same name, so PolySynth calls it unchanged in builds without SSE2.
void WindowSse(const float* history, unsigned at, float* o) {
    for (int j = 0; j < 32; ++j) o[j] = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const float* even = history + 64 * ((at + 2 * i) & 15);
        const float* odd = history + 64 * ((at + 2 * i + 1) & 15) + 32;
        const float* d0 = sDecWindow + 64 * i;
        const float* d1 = d0 + 32;
        for (int j = 0; j < 32; ++j) o[j] += d0[j] * even[j] + d1[j] * odd[j];
    }
}
#endif

}  // namespace

void Dct32(const float* x, float* y) {
    DctII<32, float>(x, y);
}

// Turns 18 time slots of 32 sub-bands into 576 output samples. The channel's history and slot
// index carry on from the previous granule. The signs in ts are changed in place, so its contents
// cannot be used again afterwards.
void CMpegLayer3Base::PolySynth(int ch, float* ts, float* out) {
    float* history = mpSharedState + ch * kSharedFloatsPerChannel + 576;
    // Odd time slots of odd subbands change sign.
    for (int sb = 1; sb < 32; sb += 2)
        for (int k = 1; k < 18; k += 2) ts[18 * sb + k] = -ts[18 * sb + k];
    // The matrixing V[i] = sum_k s[k] cos((16 + i)(2k + 1) pi / 64) is the DCT-II of s at index i + 16: first for
    // every slot, four slots at a time (slots 16 and 17 alone), then the slots' windows in order.
    float y[18][32];
    const bool narrow = gNarrowSynthesis.load(std::memory_order_relaxed);
    // Eighteen slots make four groups of four and two left over. The narrow switch starts the
    // scalar loop at slot 0, so the grouped loop does not run at all.
    const int scalarFrom = narrow ? 0 : 16;
    for (int slot = 0; slot < scalarFrom; slot += 4) {
        Slots4 s[32], v[32];
        for (int sb = 0; sb < 32; ++sb) std::memcpy(&s[sb], ts + 18 * sb + slot, sizeof(Slots4));
        DctII<32, Slots4>(s, v);
        for (int i = 0; i < 32; ++i)
            for (int k = 0; k < 4; ++k) y[slot + k][i] = v[i][k];
    }
    for (int slot = scalarFrom; slot < 18; ++slot) {
        float s[32];
        for (int sb = 0; sb < 32; ++sb) s[sb] = ts[18 * sb + slot];
        Dct32(s, y[slot]);
    }
    for (int slot = 0; slot < 18; ++slot) {
        // Adding 15 modulo 16 steps one slot back, so the new vector overwrites the oldest and the
        // older ones follow at higher indices, as the window functions read them.
        const unsigned at = mSynthesisSlot[ch] = static_cast<uint8_t>((mSynthesisSlot[ch] + 15) & 15);
        float* v = history + 64 * at;
        // Read through the DCT's symmetries: Y[64 - m] = -Y[m], Y[32] = 0, Y[64 + m] = -Y[m].
        const float* ys = y[slot];
        for (int i = 0; i < 16; ++i) {
            v[i] = ys[16 + i];
            v[32 - i] = -ys[16 + i];
            v[33 + i] = -ys[15 - i];
            v[63 - i] = -ys[15 - i];
        }
        // The loop fills indices 0 to 15 and 17 to 63; this one stands for Y[32], which is 0.
        v[16] = 0.0f;
        float* o = out + 32 * slot;
#if defined(__SSE2__)
        if (gAvx && !narrow)
            WindowAvx(history, at, o);
        else
#endif
            WindowSse(history, at, o);
    }
}

// Takes one granule from dequantized lines to PCM for each channel. work[0] holds both channels'
// lines, 576 after 576, and work[2] is scratch. Stereo must come first because it needs both
// channels still in coded order; reordering, alias reduction, transform and synthesis then follow
// per channel.
void CMpegLayer3Base::SharedProcessing(void*, float* const* outputs, float** work, int granule) {
    float(*xr)[576] = reinterpret_cast<float(*)[576]>(work[0]);
    if (mChannels == 2) Stereo(granule, xr);
    for (int ch = 0; ch < mChannels; ++ch) {
        const GranuleInfo& gi = mGranuleInfo[ch][granule];
        float* lines = ch == 0 ? work[0] : work[0] + 576;
        float* spectrum;
        if (gi.window_switching_flag && gi.block_type == 2) {
            Reorder(gi, lines, work[2]);
            spectrum = work[2];
        } else {
            spectrum = lines;
        }
        AntiAlias(gi, spectrum);
        float* state = mpSharedState + ch * kSharedFloatsPerChannel;
        // After Reset the count equals the channel number, so the first granule clears each
        // channel's overlap and history just before use.
        if (mPendingStateClears) {
            std::memset(state, 0, kSharedFloatsPerChannel * sizeof(float));
            --mPendingStateClears;
        }
        // The time samples go into whichever buffer does not hold the spectrum. Channel 1 may
        // reuse work[2], because channel 0 has been written out by then.
        float* ts = spectrum == work[2] ? lines : work[2];
        Hybrid(gi, spectrum, ts, state);
        PolySynth(ch, ts, outputs[ch]);
    }
}

}  // namespace Qel::Audio::Core
