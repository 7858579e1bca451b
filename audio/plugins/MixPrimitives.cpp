/*
 * Applies gains, fades, channel fold-downs, filtering and resampling to blocks of samples, one
 * array per channel. A fold starts from a (source count, destination count) group that names a run
 * of packed map entries. The fixed tables are turned into FoldPlans at compile time, which
 * ReChannelGainWrite and SpeakerFoldDown run through FoldPlanned, while Fold sorts a caller's
 * group at run time; both end in the same summing loops. ReChannelGainMix and its ramp walk the
 * entries directly, because they add to what the destination already holds. For resampling, the
 * 16.16 increment sets the output count and drives ResampleChannel, which carries history and
 * fraction from one block to the next.
 */
#include "audio/plugins/MixPrimitives.h"

#include <emmintrin.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "audio/core/Kernels.h"
#include "audio/core/Mixer.h"
#include "audio/core/SampleBuffer.h"

namespace Qel::Audio::Core {

namespace {

// 0.707 is the float nearest 0.707, as the engine has it (not 1/sqrt 2).
constexpr float sFoldDownGains[3] = {1.0f, 0.707f, 0.5f};

// Sub-mix maps: the groups of the routing table in order, then the identity d0 <- s0 ... d7 <- s7 that every n -> n
// group uses. Speaker maps: fold-downs to fewer channels only.
constexpr uint8_t sFoldDownMaps[92] = {
    0x01, 0x21, 0x01, 0x21, 0x20, 0x20, 0x00, 0x04, 0x00, 0x24, 0x00, 0x44, 0x00, 0x44, 0x00, 0x04, 0x08, 0x0C, 0x00,
    0x24, 0x08, 0x2C, 0x00, 0x44, 0x68, 0x8C, 0x00, 0x44, 0x68, 0x8C, 0x04, 0x08, 0x10, 0x0C, 0x00, 0x05, 0x00, 0x0C,
    0x25, 0x28, 0x30, 0x05, 0x00, 0x4C, 0x25, 0x28, 0x70, 0x24, 0x00, 0x6C, 0x48, 0x90, 0xF4, 0x04, 0x00, 0x0C, 0x14,
    0x08, 0x10, 0x18, 0x05, 0x00, 0x0C, 0x14, 0x25, 0x28, 0x30, 0x38, 0x05, 0x00, 0x4C, 0x54, 0x25, 0x28, 0x70, 0x78,
    0x24, 0x00, 0x6C, 0x74, 0x48, 0x90, 0x98, 0xBC, 0x00, 0x24, 0x48, 0x6C, 0x90, 0xB4, 0xD8, 0xFC,
};
// Indexed [source count - 1][destination count - 1]. A pair is the first and last map index, both
// inclusive, and 0xFF in both marks a combination that has no entries, such as any with 3, 5 or 7
// channels.
constexpr FoldDownMapper::FoldDownGroup sFoldDownGroups[8][8] = {
    {{0x54, 0x54}, {0x00, 0x01}, {0xFF, 0xFF}, {0x02, 0x03}, {0xFF, 0xFF}, {0x04, 0x04}, {0xFF, 0xFF}, {0x05, 0x05}},
    {{0x06, 0x07}, {0x54, 0x55}, {0xFF, 0xFF}, {0x08, 0x09}, {0xFF, 0xFF}, {0x0A, 0x0B}, {0xFF, 0xFF}, {0x0C, 0x0D}},
    {{0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0x0E, 0x11}, {0x12, 0x15}, {0xFF, 0xFF}, {0x54, 0x57}, {0xFF, 0xFF}, {0x16, 0x19}, {0xFF, 0xFF}, {0x1A, 0x1D}},
    {{0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0x1E, 0x22}, {0x23, 0x28}, {0xFF, 0xFF}, {0x29, 0x2E}, {0xFF, 0xFF}, {0x54, 0x59}, {0xFF, 0xFF}, {0x2F, 0x34}},
    {{0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0x35, 0x3B}, {0x3C, 0x43}, {0xFF, 0xFF}, {0x44, 0x4B}, {0xFF, 0xFF}, {0x4C, 0x53}, {0xFF, 0xFF}, {0x54, 0x5B}},
};
constexpr uint8_t sFoldDownMapsSpeaker[58] = {
    0x01, 0x05, 0x01, 0x05, 0x0A, 0x0E, 0x01, 0x0A, 0x25, 0x2E, 0x01, 0x05, 0x09, 0x0E, 0x12,
    0x01, 0x06, 0x0E, 0x29, 0x26, 0x32, 0x05, 0x00, 0x4C, 0x25, 0x28, 0x70, 0x01, 0x05, 0x09,
    0x0E, 0x12, 0x16, 0x1A, 0x01, 0x06, 0x0E, 0x16, 0x29, 0x26, 0x32, 0x3A, 0x05, 0x00, 0x4C,
    0x54, 0x25, 0x28, 0x70, 0x78, 0x24, 0x00, 0x6C, 0x74, 0x48, 0x90, 0x98, 0xBC,
};
// Same indexing as the sub-mix groups, but the indices point into sFoldDownMapsSpeaker, so a group
// from one table must not be used with the other table's map. Combinations that keep or raise the
// channel count are 0xFF here.
constexpr FoldDownMapper::FoldDownGroup sFoldDownGroupsSpeaker[8][8] = {
    {{0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0x00, 0x01}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0x02, 0x05}, {0x06, 0x09}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0x0A, 0x0E}, {0x0F, 0x14}, {0xFF, 0xFF}, {0x15, 0x1A}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}, {0xFF, 0xFF}},
    {{0x1B, 0x21}, {0x22, 0x29}, {0xFF, 0xFF}, {0x2A, 0x31}, {0xFF, 0xFF}, {0x32, 0x39}, {0xFF, 0xFF}, {0xFF, 0xFF}},
};

// Each group of a table sorted by destination once, at compile time: what a fold reads of its table per call.
struct FoldPlan {
    // Number of entries feeding each destination; 0 means the group does not write it. Only the
    // first mCount[d] elements of row d in the two arrays below carry meaning.
    uint8_t mCount[8];
    uint8_t mSource[8][8];
    uint8_t mGainIndex[8][8];
    bool mRestUnit;  // every entry after a destination's first has the table's gain 1
};

// Unpacks a run of map entries: the top three bits are the destination, the next three the source
// and the low two the gain index. Entries for different destinations may be interleaved in the
// map; within one destination their order is kept, because float sums depend on the order of
// addition.
constexpr FoldPlan MakeFoldPlan(const uint8_t* map, FoldDownMapper::FoldDownGroup group) {
    FoldPlan p{};
    p.mRestUnit = true;
    // Without this test a group of 0xFF to 0xFF would read element 255 of the map. The plan stays
    // empty instead, and FoldPlanned then clears the destinations.
    if (group.mFirst == 0xFF) return p;
    for (unsigned e = group.mFirst; e <= group.mLast; ++e) {
        const unsigned d = map[e] >> 5;
        // A row holds eight entries, so a ninth for the same destination is dropped rather than
        // written past the row.
        if (p.mCount[d] == 8) continue;
        p.mSource[d][p.mCount[d]] = static_cast<uint8_t>((map[e] >> 2) & 7u);
        p.mGainIndex[d][p.mCount[d]] = static_cast<uint8_t>(map[e] & 3u);
        // The first entry does not count here: the summing loops multiply it by its gain in either
        // variant, so only the later ones decide whether the multiplications can be left out.
        if (p.mCount[d] > 0 && (map[e] & 3u) != 0) p.mRestUnit = false;
        ++p.mCount[d];
    }
    return p;
}

// Builds the plans for all 64 pairs of channel counts, flattened as 8 x (sources - 1) +
// (destinations - 1). Six sources to two destinations, for example, is plan 8 x 5 + 1 = 41.
template <size_t N>
constexpr std::array<FoldPlan, 64> MakeFoldPlans(const uint8_t (&map)[N],
                                                 const FoldDownMapper::FoldDownGroup (&groups)[8][8]) {
    std::array<FoldPlan, 64> plans{};
    for (unsigned s = 0; s < 8; ++s)
        for (unsigned d = 0; d < 8; ++d) plans[8 * s + d] = MakeFoldPlan(map, groups[s][d]);
    return plans;
}

constexpr std::array<FoldPlan, 64> sSubMixPlans = MakeFoldPlans(sFoldDownMaps, sFoldDownGroups);
constexpr std::array<FoldPlan, 64> sSpeakerPlans = MakeFoldPlans(sFoldDownMapsSpeaker, sFoldDownGroupsSpeaker);

// True when the address is a multiple of 16 bytes, one of the conditions for choosing the
// optimized kernels below.
bool Aligned16(const void* p) {
    return (reinterpret_cast<uintptr_t>(p) & 15u) == 0;
}

// out = s0 g0 + s1 g1 + ..., added in entry order, four samples per step. N entries unrolled, so the gains stay in
// registers.
// RestUnit: the gains after the first are exactly 1, and those entries are added as they are (x * 1 is x).
template <int N, bool RestUnit>
void SumEntriesN(float* out, const float* const* sources, const float* gains, int count) {
    // The pointers and gains in registers and the entries unrolled: the store to out could alias the caller's
    // arrays, which would otherwise be read again for every group of samples.
    const float* s[N];
    __m128 g[N];
    for (int j = 0; j < N; ++j) {
        s[j] = sources[j];
        g[j] = _mm_set1_ps(gains[j]);
    }
    // Eight samples per turn, in two independent sums of four. The loads and stores are unaligned
    // ones, so the channel pointers need no particular alignment.
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        __m128 a = _mm_mul_ps(_mm_loadu_ps(s[0] + k), g[0]);
        __m128 b = _mm_mul_ps(_mm_loadu_ps(s[0] + k + 4), g[0]);
#pragma GCC unroll 8
        for (int j = 1; j < N; ++j) {
            if (RestUnit) {
                a = _mm_add_ps(a, _mm_loadu_ps(s[j] + k));
                b = _mm_add_ps(b, _mm_loadu_ps(s[j] + k + 4));
            } else {
                a = _mm_add_ps(a, _mm_mul_ps(_mm_loadu_ps(s[j] + k), g[j]));
                b = _mm_add_ps(b, _mm_mul_ps(_mm_loadu_ps(s[j] + k + 4), g[j]));
            }
        }
        _mm_storeu_ps(out + k, a);
        _mm_storeu_ps(out + k + 4, b);
    }
    // Up to seven samples are left. This loop multiplies by the later gains even when RestUnit is
    // set, which gives the same values because those gains are exactly 1.
    for (; k < count; ++k) {
        float acc = s[0][k] * gains[0];
        for (int j = 1; j < N; ++j) acc = acc + s[j][k] * gains[j];
        out[k] = acc;
    }
}

// Turns the run-time entry count into a template argument. The count has to be 1 to 8: whatever is
// not 1 to 7 lands in the default case, which reads eight sources and gains. The callers skip
// destinations with no entries and cap the rest at eight.
template <bool RestUnit>
void SumEntriesOf(float* out, const float* const* sources, const float* gains, int n, int count) {
    switch (n) {
        case 1:
            return SumEntriesN<1, RestUnit>(out, sources, gains, count);
        case 2:
            return SumEntriesN<2, RestUnit>(out, sources, gains, count);
        case 3:
            return SumEntriesN<3, RestUnit>(out, sources, gains, count);
        case 4:
            return SumEntriesN<4, RestUnit>(out, sources, gains, count);
        case 5:
            return SumEntriesN<5, RestUnit>(out, sources, gains, count);
        case 6:
            return SumEntriesN<6, RestUnit>(out, sources, gains, count);
        case 7:
            return SumEntriesN<7, RestUnit>(out, sources, gains, count);
        default:
            return SumEntriesN<8, RestUnit>(out, sources, gains, count);
    }
}

// Two destinations in one pass, each its entries in order: the same arithmetic per sample as a pass per
// destination, in one loop.
template <int N0, int N1, bool RestUnit>
void SumEntriesPairN(float* out0, float* out1, const float* const* sources0, const float* gains0,
                     const float* const* sources1, const float* gains1, int count) {
    const float* s0[N0];
    const float* s1[N1];
    __m128 g0[N0], g1[N1];
    for (int j = 0; j < N0; ++j) s0[j] = sources0[j], g0[j] = _mm_set1_ps(gains0[j]);
    for (int j = 0; j < N1; ++j) s1[j] = sources1[j], g1[j] = _mm_set1_ps(gains1[j]);
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        __m128 a = _mm_mul_ps(_mm_loadu_ps(s0[0] + k), g0[0]);
        __m128 b = _mm_mul_ps(_mm_loadu_ps(s1[0] + k), g1[0]);
#pragma GCC unroll 4
        for (int j = 1; j < N0; ++j)
            a = _mm_add_ps(a, RestUnit ? _mm_loadu_ps(s0[j] + k) : _mm_mul_ps(_mm_loadu_ps(s0[j] + k), g0[j]));
#pragma GCC unroll 4
        for (int j = 1; j < N1; ++j)
            b = _mm_add_ps(b, RestUnit ? _mm_loadu_ps(s1[j] + k) : _mm_mul_ps(_mm_loadu_ps(s1[j] + k), g1[j]));
        // Both sums are complete before either store. At equal sample offsets, out0 can therefore
        // also be one of the sources of out1 without changing its result.
        _mm_storeu_ps(out0 + k, a);
        _mm_storeu_ps(out1 + k, b);
    }
    for (; k < count; ++k) {
        float a = s0[0][k] * gains0[0], b = s1[0][k] * gains1[0];
        for (int j = 1; j < N0; ++j) a = a + s0[j][k] * gains0[j];
        for (int j = 1; j < N1; ++j) b = b + s1[j][k] * gains1[j];
        out0[k] = a;
        out1[k] = b;
    }
}

using PairFunction = void (*)(float*, float*, const float* const*, const float*, const float* const*, const float*,
                              int);

template <bool RestUnit, int... I>
constexpr std::array<PairFunction, sizeof...(I)> PairRow(std::integer_sequence<int, I...>) {
    return {&SumEntriesPairN<I / 4 + 1, I % 4 + 1, RestUnit>...};
}

// [rest unit][entries of destination 0 - 1][entries of destination 1 - 1]: one call whatever the counts.
constexpr std::array<PairFunction, 16> kPairFunctions[2] = {PairRow<false>(std::make_integer_sequence<int, 16>()),
                                                            PairRow<true>(std::make_integer_sequence<int, 16>())};

// Checks the final gains, table gain times call gain, so the cheaper variant is taken only when
// the later ones equal 1 exactly. With a single entry the test holds trivially and its gain is
// still applied.
void SumEntries(float* out, const float* const* sources, const float* gains, int n, int count) {
    bool restUnit = true;
    for (int j = 1; j < n; ++j) restUnit = restUnit && gains[j] == 1.0f;
    if (restUnit)
        SumEntriesOf<true>(out, sources, gains, n, count);
    else
        SumEntriesOf<false>(out, sources, gains, n, count);
}

}  // namespace

// The optimized kernel is used only for a positive multiple of 16 samples with both pointers on
// 16-byte boundaries; other positive counts go to the general one. A count of zero or less does
// nothing, and testing it first also keeps a negative value from turning into a huge unsigned one.
void CopyWithGain(float* out, const float* in, float gain, int count) {
    if (count > 0 && (count & 15) == 0 && Aligned16(out) && Aligned16(in))
        CopyWithGainOptimizedImplementation(out, in, gain, count);
    else if (count > 0)
        CopyWithGainImplementation(out, in, gain, static_cast<uint32_t>(count));
}

void CopyWithGain(int16_t* out, const int16_t* in, float gain, int count) {
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(SaturatingTruncate(in[i] * gain))));
}

// Ramps over the first kRampSamples samples and holds the gain after that. A block shorter than
// the ramp stops part-way, and the caller has to work out the next start itself.
void CopyWithGainRamp(float* out, const float* in, float start, float step, int count) {
    if (step == 0.0f) {
        CopyWithGain(out, in, start, count);
        return;
    }
    // Sample i of the ramp takes start + i x step.
    const int ramp = count < kRampSamples ? count : kRampSamples;
    int i = 0;
    const __m128 s4 = _mm_set1_ps(start), d4 = _mm_set1_ps(step);
    // The gain is computed from the sample index instead of by repeated addition, so rounding
    // errors do not build up. With start 0 and step 0.25 the first four lanes get 0, 0.25, 0.5 and
    // 0.75, and the next group starts at index 4 with 1.0.
    __m128 index = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    for (; i + 4 <= ramp; i += 4) {
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_loadu_ps(in + i), _mm_add_ps(s4, _mm_mul_ps(index, d4))));
        index = _mm_add_ps(index, _mm_set1_ps(4.0f));
    }
    for (; i < ramp; ++i) out[i] = in[i] * (start + static_cast<float>(i) * step);
    // The held gain is the value the ramp would have had at index kRampSamples, so the level
    // continues without a jump.
    if (count > kRampSamples)
        CopyWithGain(out + kRampSamples, in + kRampSamples, start + kRampSamples * step, count - kRampSamples);
}

// Takes the end gain and a ramp length, not a step, and reaches the end gain on the ramp's last
// sample: 0 to 1 over 5 samples gives 0, 0.25, 0.5, 0.75, 1. The float version reaches its end one
// sample after the ramp.
void CopyWithGainRamp(int16_t* out, const int16_t* in, float start, float end, int rampLength, int count) {
    // A length of 1 would divide by zero, so the step is 0: that one sample takes the start gain
    // and the rest take the end gain. With length 0 the whole block is copied at the end gain.
    const float step = rampLength > 1 ? (end - start) / static_cast<float>(rampLength - 1) : 0.0f;
    float g = start;
    const int ramp = count < rampLength ? count : rampLength;
    for (int i = 0; i < ramp; ++i) {
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(SaturatingTruncate(in[i] * g))));
        g += step;
    }
    if (count > rampLength) CopyWithGain(out + rampLength, in + rampLength, end, count - rampLength);
}

// Adds to the samples already in mix, so mix must hold valid data beforehand. The kernel is chosen
// by the same rule as in CopyWithGain.
void MixWithGain(float* mix, const float* in, float gain, int count) {
    if (count > 0 && (count & 15) == 0 && Aligned16(mix) && Aligned16(in))
        MixWithGainOptimizedImplementation(mix, in, gain, static_cast<uint32_t>(count));
    else if (count > 0)
        MixWithGainImplementation(mix, in, gain, static_cast<uint32_t>(count));
}

// The adding counterpart of the float CopyWithGainRamp, with the same gain per index and the same
// held gain after kRampSamples. The two must stay in step if the shape of the ramp is changed.
void MixWithGainRamp(float* mix, const float* in, float start, float step, int count) {
    if (step == 0.0f) {
        MixWithGain(mix, in, start, count);
        return;
    }
    const int ramp = count < kRampSamples ? count : kRampSamples;
    int i = 0;
    const __m128 s4 = _mm_set1_ps(start), d4 = _mm_set1_ps(step);
    __m128 index = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    for (; i + 4 <= ramp; i += 4) {
        const __m128 g = _mm_add_ps(s4, _mm_mul_ps(index, d4));
        _mm_storeu_ps(mix + i, _mm_add_ps(_mm_loadu_ps(mix + i), _mm_mul_ps(_mm_loadu_ps(in + i), g)));
        index = _mm_add_ps(index, _mm_set1_ps(4.0f));
    }
    for (; i < ramp; ++i) mix[i] = mix[i] + in[i] * (start + static_cast<float>(i) * step);
    if (count > kRampSamples)
        MixWithGain(mix + kRampSamples, in + kRampSamples, start + kRampSamples * step, count - kRampSamples);
}

// Works in place. The early return leaves only positive counts for the two kernels, and the
// optimized one again needs a multiple of 16 samples and an aligned pointer.
void ScaleSamples(float* data, float gain, int count) {
    if (count <= 0) return;
    if ((count & 15) == 0 && Aligned16(data))
        ScaleSamplesOptimizedImplementation(data, gain, count);
    else
        ScaleSamplesImplementation(data, gain, count);
}

void ClipFloats(float* data, float minimum, float maximum, int count) {
    ClipFloatsImplementation(data, minimum, maximum, count);
}

void FloatsTo16(short* out, const float* in, int count) {
    FloatsTo16Implementation(out, in, count);
}

// The index must be 0 to 2. The two-bit field in a map entry could also hold 3, which has no gain.
float FoldDownMapper::GetFoldDownGain(unsigned index) {
    return sFoldDownGains[index];
}

// Channel counts are passed as they are, starting at 1, and reduced by one for the lookup. A count
// of 0 or above 8 yields the 0xFF pair instead of an access outside the table, so callers test the
// group before walking it.
FoldDownMapper::FoldDownGroup FoldDownMapper::GetFoldDownSubMixGroup(unsigned s, unsigned d) {
    if (s < 1 || s > 8 || d < 1 || d > 8) return {0xFF, 0xFF};
    return sFoldDownGroups[s - 1][d - 1];
}

FoldDownMapper::FoldDownGroup FoldDownMapper::GetFoldDownSpeakerGroup(unsigned s, unsigned d) {
    if (s < 1 || s > 8 || d < 1 || d > 8) return {0xFF, 0xFF};
    return sFoldDownGroupsSpeaker[s - 1][d - 1];
}

const uint8_t* FoldDownMapper::GetFoldDownSubMixMap() {
    return sFoldDownMaps;
}

const uint8_t* FoldDownMapper::GetFoldDownSpeakerMap() {
    return sFoldDownMapsSpeaker;
}

namespace {

// Fold by a plan: the same work as Fold over the plan's group.
void FoldPlanned(float* const* destination, const float* const* source, float gain, unsigned destinationCount,
                 int count, const FoldPlan& plan) {
    const float* sources[8][8];
    float gains[8][8];
    unsigned d = 0;
    // The pair table covers one to four entries per side, so both counts must lie in that range.
    // If either does not, d stays 0 and the loop below handles these two destinations one at a
    // time.
    if (plan.mCount[0] > 0 && plan.mCount[1] > 0 && plan.mCount[0] <= 4 && plan.mCount[1] <= 4) {
        for (unsigned k = 0; k < 2; ++k)
            for (unsigned j = 0; j < plan.mCount[k]; ++j) {
                sources[k][j] = source[plan.mSource[k][j]];
                gains[k][j] = gain * sFoldDownGains[plan.mGainIndex[k][j]];
            }
        // The plan only knows the table gains, so the multiplication-free variant also requires a
        // call gain of exactly 1. At any other gain the later entries need multiplying too.
        kPairFunctions[plan.mRestUnit && gain == 1.0f][4 * (plan.mCount[0] - 1) + plan.mCount[1] - 1](
            destination[0], destination[1], sources[0], gains[0], sources[1], gains[1], count);
        d = 2;
    }
    // Destinations are finished one after another over the whole block, so a buffer written early
    // must not be a source of a later destination. A destination the plan feeds is written even at
    // or above destinationCount; that count only decides which unfed ones are cleared.
    for (; d < 8; ++d) {
        const unsigned n = plan.mCount[d];
        if (n > 0) {
            for (unsigned j = 0; j < n; ++j) {
                sources[d][j] = source[plan.mSource[d][j]];
                gains[d][j] = gain * sFoldDownGains[plan.mGainIndex[d][j]];
            }
            SumEntries(destination[d], sources[d], gains[d], static_cast<int>(n), count);
        } else if (d < destinationCount) {
            std::memset(destination[d], 0, size_t(count) * sizeof(float));
        }
    }
}

}  // namespace

// Takes any group together with the map it indexes, and sorts the entries on each call. An invalid
// group leaves all counts at 0, so the first destinationCount channels are set to silence rather
// than left as they were.
void FoldDownMapper::Fold(float* const* destination, const float* const* source, float gain, unsigned destinationCount,
                          int count, FoldDownGroup group, const uint8_t* map) {
    // Each destination sums its entries in map order, the first one written and the others added: the same
    // operations per sample as one pass per entry, in one pass per destination over blocks of 64 samples.
    // One look at each entry sorts them by destination, in map order.
    const float* sources[8][8];
    float gains[8][8];
    int n[8] = {};
    // Whether every entry after each destination's first has gain 1 (the table's 1 and a gain of 1).
    bool restUnit = gain == 1.0f;
    if (group.IsValid()) {
        for (unsigned e = group.mFirst; e <= group.mLast; ++e) {
            const unsigned d = map[e] >> 5;
            // The local rows hold eight entries per destination; further ones are ignored, as in
            // MakeFoldPlan.
            if (n[d] == 8) continue;
            sources[d][n[d]] = source[(map[e] >> 2) & 7u];
            gains[d][n[d]] = gain * sFoldDownGains[map[e] & 3u];
            restUnit = restUnit && (n[d] == 0 || (map[e] & 3u) == 0);
            ++n[d];
        }
    }
    unsigned d = 0;
    // The usual pair (stereo): both sides in one pass.
    if (n[0] > 0 && n[1] > 0 && n[0] <= 4 && n[1] <= 4) {
        kPairFunctions[restUnit][4 * (n[0] - 1) + n[1] - 1](destination[0], destination[1], sources[0], gains[0],
                                                            sources[1], gains[1], count);
        d = 2;
    }
    for (; d < 8; ++d) {
        if (n[d] > 0)
            SumEntries(destination[d], sources[d], gains[d], n[d], count);
        else if (d < destinationCount)
            std::memset(destination[d], 0, size_t(count) * sizeof(float));
    }
}

// These are the counts for which the sub-mix table has groups in both directions. Both counts must
// pass before a plan is looked up, which also keeps the index between 0 and 63.
bool IsStandardLayout(unsigned n) {
    return n == 1 || n == 2 || n == 4 || n == 6 || n == 8;
}

// Overwrites all d destinations. Standard layouts are folded by plan; otherwise channels are
// copied one to one, so 3 sources into 5 destinations copies three and clears two, and 5 into 3
// drops the last two sources.
void ReChannelGainWrite(float* const* destination, const float* const* source, float gain, unsigned d, unsigned s,
                        int count) {
    if (IsStandardLayout(s) && IsStandardLayout(d)) {
        FoldPlanned(destination, source, gain, d, count, sSubMixPlans[8 * (s - 1) + (d - 1)]);
        return;
    }
    if (s < d) {
        for (unsigned i = 0; i < s; ++i) CopyWithGain(destination[i], source[i], gain, count);
        for (unsigned i = s; i < d; ++i) std::memset(destination[i], 0, size_t(count) * sizeof(float));
    } else {
        for (unsigned i = 0; i < d; ++i) CopyWithGain(destination[i], source[i], gain, count);
    }
}

// Adds one map entry per pass, so existing content and several entries for one destination all
// accumulate. Unlike ReChannelGainWrite it has no one-to-one fallback: a pair of counts without a
// group leaves the destinations untouched.
void ReChannelGainMix(float* const* destination, const float* const* source, float gain, unsigned d, unsigned s,
                      int count) {
    const FoldDownMapper::FoldDownGroup group = FoldDownMapper::GetFoldDownSubMixGroup(s, d);
    if (!group.IsValid()) return;
    for (unsigned e = group.mFirst; e <= group.mLast; ++e) {
        const uint8_t entry = sFoldDownMaps[e];
        MixWithGain(destination[entry >> 5], source[(entry >> 2) & 7u], gain * sFoldDownGains[entry & 3u], count);
    }
}

// Note the parameter order: the end gain comes before the start gain. Both the start and the step
// are scaled by the entry's gain, so with a table gain of 0.5 a ramp from 0 to 1 runs from 0 to
// 0.5. Equal gains give a step of 0 and thus the constant-gain path.
void ReChannelGainMixRamp(float* const* destination, const float* const* source, float endGain, float startGain,
                          unsigned d, unsigned s, int count) {
    const FoldDownMapper::FoldDownGroup group = FoldDownMapper::GetFoldDownSubMixGroup(s, d);
    if (!group.IsValid()) return;
    for (unsigned e = group.mFirst; e <= group.mLast; ++e) {
        const uint8_t entry = sFoldDownMaps[e];
        const float g = sFoldDownGains[entry & 3u];
        MixWithGainRamp(destination[entry >> 5], source[(entry >> 2) & 7u], startGain * g,
                        (endGain - startGain) / kRampSamples * g, count);
    }
}

// Folds one full mixer frame at gain 1, and only towards fewer channels. For other pairs of counts
// it returns without writing, so the destinations keep their old content.
void SpeakerFoldDown(float* const* destination, const float* const* source, unsigned s, unsigned d) {
    if (d >= s) return;
    if (!(d == 1 || d == 2 || d == 4 || d == 6) || !(s == 2 || s == 4 || s == 6 || s == 8)) return;
    FoldPlanned(destination, source, 1.0f, d, Mixer::kFrameSamples, sSpeakerPlans[8 * (s - 1) + (d - 1)]);
}

namespace {

// Fills gains for a fade that may begin before or inside this block; a negative position means
// that it has not begun yet. The curve is given p + 1, from 1 to length, so the last fade sample
// already has the end value. A linear fade from 0 to 1 of length 4 gives 0.25, 0.5, 0.75, 1, and
// then stays at 1. With length 0 the curve is not called.
template <typename Curve>
int FadeVector(float* out, int count, float start, float end, int position, int length, Curve curve) {
    for (int i = 0; i < count; ++i) {
        const int p = position + i;
        if (p < 0)
            out[i] = start;
        else if (p <= length - 1)
            out[i] = curve(p + 1);
        else
            out[i] = end;
    }
    return 1;
}

}  // namespace

int GainVectorLinearAmplitude(float* out, int count, float s, float t, int position, int length) {
    const float step = (t - s) / static_cast<float>(length);
    return FadeVector(out, count, s, t, position, length, [&](int k) { return s + static_cast<float>(k) * step; });
}

// A rising fade follows the square root of the elapsed part, a falling one that of the remaining
// part. At length 4 the first rising value from 0 to 1 is 0.5 and the first falling value from 1
// to 0 is about 0.866; their squares add up to 1, so crossing fades keep constant power.
int GainVectorLinearPower(float* out, int count, float s, float t, int position, int length) {
    const float root = std::sqrt(static_cast<float>(length));
    return FadeVector(out, count, s, t, position, length, [&](int k) {
        if (t >= s) return s + std::sqrt(static_cast<float>(k)) * (t - s) / root;
        return t - std::sqrt(static_cast<float>(length - k)) * (t - s) / root;
    });
}

// Uses a quarter sine wave, with the falling fade as the mirror image of the rising one. Halfway
// through, fades from 0 to 1 and from 1 to 0 both stand at about 0.707, so their squares again add
// up to 1.
int GainVectorSine(float* out, int count, float s, float t, int position, int length) {
    const float w = 3.14159265f / (2.0f * static_cast<float>(length));
    return FadeVector(out, count, s, t, position, length, [&](int k) {
        if (t >= s) return s + std::sin(static_cast<float>(k) * w) * (t - s);
        return t - std::sin(static_cast<float>(length - k) * w) * (t - s);
    });
}

void DeClick(SampleBuffer* buffer, float* declick, unsigned channels, int) {
    for (unsigned c = 0; c < channels; ++c) {
        float* x = buffer->LockChannel(c);
        const float d = declick[c];
        // Spreads the channel's offset over the first 16 samples in falling steps: an offset of 17
        // adds 16, 15 and so on down to 1. The buffer therefore needs at least 16 samples per
        // channel.
        for (int j = 0; j < 16; ++j) x[j] += d * static_cast<float>(16 - j) / 17.0f;
        buffer->UnlockChannel(c);
        // Cleared so that the same offset is not added again to the next block.
        declick[c] = 0.0f;
    }
}

// The 16.16 read position of output k is the start's plus k increments, so each output's position is reckoned from
// the start directly: the outputs do not wait on one another, and each is the same expression of the same samples
// and fraction as when the position is stepped (a carry out of the fraction moves the index).
void LinearInterpolate(int count, const float* in, float* out, uint32_t& index, uint32_t& position,
                       uint32_t increment) {
    const uint32_t i0 = index;
    // The fraction sits in the upper half of position. Moved down, it lines up with the 16
    // fractional bits of increment.
    const uint64_t start = position >> 16;
    auto one = [&](int k) {
        const uint64_t p = start + uint64_t(uint32_t(k)) * increment;
        const uint32_t i = i0 + static_cast<uint32_t>(p >> 16);
        const float a = in[i];
        // The following sample is read even when the fraction is 0, so the input must reach one
        // sample beyond the last index used.
        out[k] = a + (in[i + 1] - a) * (static_cast<float>(static_cast<uint32_t>(p) & 0xFFFFu) * kFractionWeight);
    };
    const int blocks = count & ~3;
    int k = 0;
    const uint64_t end = start + uint64_t(uint32_t(count > 0 ? count : 0)) * increment;
    // The lanes below hold positions in 32 bits, so this path is open only if the position after
    // the last output still fits. Longer runs use the 64-bit calculation for all outputs.
    if (end < (uint64_t(1) << 32)) {
        // Four outputs a step: the positions in 32 bits, the fractions converted and weighted and the products
        // and sums taken four lanes wide, each lane the expression above.
        const __m128i step = _mm_set1_epi32(static_cast<int>(4 * increment));
        const __m128i mask = _mm_set1_epi32(0xFFFF);
        const __m128 weight = _mm_set1_ps(kFractionWeight);
        __m128i p = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(start)),
                                  _mm_setr_epi32(0, static_cast<int>(increment), static_cast<int>(2 * increment),
                                                 static_cast<int>(3 * increment)));
        alignas(16) uint32_t at[4];
        for (; k < blocks; k += 4, p = _mm_add_epi32(p, step)) {
            _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_srli_epi32(p, 16));
            const uint32_t i[4] = {i0 + at[0], i0 + at[1], i0 + at[2], i0 + at[3]};
            const __m128 a = _mm_setr_ps(in[i[0]], in[i[1]], in[i[2]], in[i[3]]);
            const __m128 b = _mm_setr_ps(in[i[0] + 1], in[i[1] + 1], in[i[2] + 1], in[i[3] + 1]);
            const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(p, mask)), weight);
            _mm_storeu_ps(out + k, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t)));
        }
    }
    for (; k < count; ++k) one(k);
    // Returns the place of the next output, so a following call can continue seamlessly. From
    // position 0, three outputs at increment 0x18000 end at 0x48000: the index moves by 4 and a
    // fraction of 0x8000 remains. A count of zero or less moves nothing.
    index = i0 + static_cast<uint32_t>(end >> 16);
    position = (static_cast<uint32_t>(end) & 0xFFFFu) << 16;
}

// Fits a Catmull-Rom cubic through four neighbours, which meets x0 at fraction 0 and x1 at
// fraction 1. It needs one sample before the index and two after it, so in must not point at the
// very start of its storage when index is 0.
void CubicInterpolate(int count, const float* in, float* out, uint32_t& index, uint32_t& position, uint32_t increment) {
    const uint32_t i0 = index;
    const uint64_t start = position >> 16;
    auto one = [&](int k) {
        const uint64_t p = start + uint64_t(uint32_t(k)) * increment;
        const uint32_t i = i0 + static_cast<uint32_t>(p >> 16);
        // The index is widened to a signed type before 1 is subtracted. In unsigned 32-bit
        // arithmetic index 0 would become 4294967295 instead of -1.
        const float xm = in[static_cast<int64_t>(i) - 1], x0 = in[i], x1 = in[i + 1], x2 = in[i + 2];
        const float t = static_cast<float>(static_cast<uint32_t>(p) & 0xFFFFu) * kFractionWeight;
        out[k] = ((((x0 - x1) * 3.0f - xm + x2) * 0.5f * t + (2.0f * xm - 5.0f * x0 + 4.0f * x1 - x2) * 0.5f) * t +
                  (x1 - xm) * 0.5f) *
                     t +
                 x0;
    };
    const int blocks = count & ~3;
    int k = 0;
    for (; k < blocks; k += 4) {
        one(k);
        one(k + 1);
        one(k + 2);
        one(k + 3);
    }
    for (; k < count; ++k) one(k);
    const uint64_t end = start + uint64_t(uint32_t(count > 0 ? count : 0)) * increment;
    index = i0 + static_cast<uint32_t>(end >> 16);
    position = (static_cast<uint32_t>(end) & 0xFFFFu) << 16;
}

// Joins the kept history and the new source in scratch, so that interpolation can run across the
// block boundary; scratch must hold historyCount + sourceCount samples. Reading starts at
// startOffset, which leaves earlier samples available to the cubic.
void ResampleChannel(const float* source, float* output, float* scratch, float* history, unsigned channel,
                     unsigned channelCount, int sourceCount, int outputCount, unsigned historyStride,
                     uint8_t& historyCount, uint8_t startOffset, uint32_t increment, uint32_t& fraction, bool linear) {
    float* h = history + channel * historyStride;
    const int hc = historyCount;
    std::memcpy(scratch, h, size_t(hc) * sizeof(float));
    std::memcpy(scratch + hc, source, size_t(sourceCount) * sizeof(float));
    const int total = hc + sourceCount;
    uint32_t index = 0;
    uint32_t position = fraction << 16;
    if (linear)
        LinearInterpolate(outputCount, scratch + startOffset, output, index, position, increment);
    else
        CubicInterpolate(outputCount, scratch + startOffset, output, index, position, increment);
    // The history has room for historyStride samples: a pass that leaves more keeps the newest.
    int keep = total - static_cast<int>(index);
    if (keep < 0) keep = 0;
    int from = static_cast<int>(index);
    if (keep > static_cast<int>(historyStride)) {
        from += keep - static_cast<int>(historyStride);
        keep = static_cast<int>(historyStride);
    }
    std::memmove(h, scratch + from, size_t(keep) * sizeof(float));
    // All channels of a block must start from the same history count and fraction, so these shared
    // values change only with the last channel. It has to be processed last, and the kept count
    // must fit in 8 bits.
    if (channel == channelCount - 1) {
        historyCount = static_cast<uint8_t>(keep);
        fraction = position >> 16;
    }
}

// Converts the ratio to 16.16 fixed point, so 1.5 becomes 98304. Too large a ratio is limited to
// kMaxIncrement and reported as 4.0, and a negative one gives an increment of 0. clampedRatio may
// be null.
uint32_t GetResampleIncrement(float ratio, float* clampedRatio) {
    const int inc = FToI::Round(ratio * 65536.0f);
    if (inc > static_cast<int>(kMaxIncrement)) {
        if (clampedRatio) *clampedRatio = 4.0f;
        return kMaxIncrement;
    }
    if (clampedRatio) *clampedRatio = ratio;
    return static_cast<uint32_t>(inc < 0 ? 0 : inc);
}

// Finds the largest output count whose end position stays below span, so at least extra samples
// remain as history. With total 67, extra 3, fraction 0 and increment 65536 the span is 65 and the
// result 64. Subtracting 1 makes the bound strict, and span must stay below 65536 for the shift to
// fit in 32 bits.
int GetOutputSamples(int total, int extra, uint32_t fraction, uint32_t increment) {
    const int span = total - extra + 1;
    if (span <= 0) return 0;
    // An increment of 0 never uses up any input and would divide by zero below, so a fixed count
    // is returned.
    if (increment == 0) return 8192;
    return static_cast<int>(((static_cast<uint32_t>(span) << 16) - fraction - 1u) / increment);
}

// Picks the low-pass cutoff from the narrower of the two bands, expressed at the rate the filter
// runs at: the output rate when upsampling, otherwise the input rate. With both rates at 48000 and
// pitch 2, half is 12000 and the cutoff 8000 Hz before normalization. Equal effective rates count
// as not upsampling.
void GetFilterParams(float inputRate, float outputRate, float pitch, float* cutoff, bool* upsampling, float limit) {
    const bool up = inputRate * pitch < outputRate;
    float half, filterRate;
    if (up) {
        half = inputRate * pitch / 2.0f;
        filterRate = outputRate;
    } else {
        half = outputRate / (2.0f * pitch);
        filterRate = inputRate;
    }
    float c = half / 1.5f;
    // The upper limit is applied in Hz, whereas the lower bound further down applies to the
    // normalized value, so the order of these steps matters.
    if (c > limit) c = limit;
    c = Iir2::NormalizedFrequency(c, filterRate);
    if (c < 0.003141593f) c = 0.003141593f;
    *cutoff = c;
    *upsampling = up;
}

// Filters from the source into the destination buffer with shared coefficients but separate filter
// state per channel, so filters needs at least channels elements.
void ApplyLPF(Mixer* mixer, unsigned channels, Iir2* filters, const Iir2Coefficients* coefficients, unsigned count) {
    for (unsigned c = 0; c < channels; ++c)
        filters[c].Filter(mixer->GetDstSampleBuffer()->LockChannel(c), mixer->GetSrcSampleBuffer()->LockChannel(c),
                          *coefficients, static_cast<int>(count));
    // Swapped once, after all channels are done, so that the filtered block becomes the source of
    // the next stage. A swap inside the loop would make later channels read from the wrong buffer.
    mixer->SwapBuffers();
}

}  // namespace Qel::Audio::Core
