/*
 * Generates a decaying noise response and packs responses into one byte vector: a 48-byte header
 * of big-endian words, then one block per channel within each partition. The two public functions
 * share no state; BuildAsset takes any non-empty set of equal-length responses. It transforms a
 * partition, picks a divisor that fits the spectrum into int16 and appends the block. An empty
 * result means that the FFT could not be allocated.
 */
#include "tools/irgen/ImpulseAsset.h"

#include <cmath>
#include <cstring>

#include "audio/effects/Fft.h"

namespace QvIrgen {

using namespace Qel::Audio::Core;

std::vector<std::vector<float>> DecayingNoise(const ResponseSpec& spec) {
    std::vector<std::vector<float>> out(size_t(spec.channels), std::vector<float>(size_t(spec.length)));
    uint32_t state = spec.seed * 2654435761u + 12345u;
    // -6.907755 is ln(0.001): with a decay of 1 s at 22050 Hz, sample 22050 is scaled by 0.001,
    // which is -60 dB.
    const double k = -6.907755 / (double(spec.decaySeconds) * double(spec.rate));
    for (int n = 0; n < spec.length; ++n)
        for (int c = 0; c < spec.channels; ++c) {
            // One generator feeds the channels in turn, so they get different noise, and another
            // channel count changes the noise of them all. The unsigned arithmetic wraps by
            // definition.
            state = state * 1664525u + 1013904223u;
            // The top 24 bits, 0 to 16777215, map to -1 up to just below 1.
            const double noise = double(state >> 8) / 8388608.0 - 1.0;
            out[size_t(c)][size_t(n)] = float(0.5 * noise * std::exp(k * double(n)));
        }
    return out;
}

namespace {

void PutBe32(std::vector<uint8_t>& out, size_t at, int32_t v) {
    const auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(u >> (24 - 8 * i));
}

// Exact for powers of two: 2048 gives 11.
int Log2(int v) {
    int b = 0;
    while (v > 1) {
        v >>= 1;
        ++b;
    }
    return b;
}

}  // namespace

std::vector<uint8_t> BuildAsset(const std::vector<std::vector<float>>& responses, int p, int s, int bins) {
    const int channels = int(responses.size());
    const int length = int(responses[0].size());
    // Rounded up: 44100 samples at p = 1024 make 44 partitions, the last one mostly zeros.
    const int partitions = (length + p - 1) / p;
    const size_t blockBytes = size_t(s + 8) * 2;
    std::vector<uint8_t> out(48 + size_t(partitions) * size_t(channels) * blockBytes, 0);
    PutBe32(out, 0, 0x52495231);  // "RIR1", not read
    PutBe32(out, 4, 1);
    PutBe32(out, 8, channels);
    PutBe32(out, 12, length);
    PutBe32(out, 16, partitions);
    PutBe32(out, 20, p);
    PutBe32(out, 24, bins);
    PutBe32(out, 28, s);
    DataDescriptor fft;
    if (FFT_Alloc(Log2(2 * p), false, &fft) != 0) return {};
    FFT_Init(fft.mData);
    // A real transform of 2p samples has p + 1 complex bins, hence 2p + 2 floats.
    std::vector<float> t(size_t(2 * p + 2));
    std::vector<int16_t> block(size_t(s + 8));
    size_t at = 48;
    for (int k = 0; k < partitions; ++k)
        for (int c = 0; c < channels; ++c) {
            // Clears the previous spectrum, which would otherwise remain in the padding half.
            std::fill(t.begin(), t.end(), 0.0f);
            for (int i = 0; i < p && k * p + i < length; ++i) t[size_t(i)] = responses[size_t(c)][size_t(k * p + i)];
            FFT_ForwardReal(fft.mData, t.data());
            float largest = 0.0f;
            for (int i = 0; i < s; ++i) largest = std::fmax(largest, std::fabs(0.5f * t[size_t(i)]));
            // The largest divisor that keeps every bin inside int16.
            double d = largest > 0.0f ? std::floor(32767.0 / double(largest)) : 32767.0;
            // The divisor is stored as int16 itself, hence the upper cap. A peak of 2.0 gives
            // 16383, and 2.0 x 16383 = 32766 fits. The floor of 1 leaves louder blocks to the
            // clamp below.
            if (d > 32767.0) d = 32767.0;
            if (d < 1.0) d = 1.0;
            std::fill(block.begin(), block.end(), int16_t(0));
            block[0] = int16_t(d);
            for (int i = 0; i < s; ++i) {
                double v = std::nearbyint(0.5 * double(t[size_t(i)]) * d);
                v = v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : v);
                block[size_t(8 + i)] = int16_t(v);
            }
            std::memcpy(&out[at], block.data(), blockBytes);
            at += blockBytes;
        }
    FFT_Free(&fft);
    return out;
}

}  // namespace QvIrgen
