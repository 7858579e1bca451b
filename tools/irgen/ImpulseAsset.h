// Impulse assets for the convolution reverb, built deterministically: a decaying noise response per channel, cut
// into partitions of P samples, each zero-padded to 2P and transformed with the effect library's real FFT, the
// first S floats kept as int16 with a divisor per block. The stored bins are half the partition's DFT, because the
// engine's inverse transform doubles (forward then inverse gives twice the input).
#pragma once

#include <cstdint>
#include <vector>

namespace QvIrgen {

struct ResponseSpec {
    int channels = 2;
    int length = 44100;  // samples
    float rate = 22050.0f;
    float decaySeconds = 1.0f;  // to -60 dB
    uint32_t seed = 1;
};

// channels x length samples: uniform noise times exp(-6.9 n / (decay x rate)).
std::vector<std::vector<float>> DecayingNoise(const ResponseSpec& spec);

// The asset of the responses (equal lengths) for partition size p and s floats per spectrum; bins is the load
// model's bin count (h6). Runs the FFT, so an audio System must exist.
std::vector<uint8_t> BuildAsset(const std::vector<std::vector<float>>& responses, int p, int s, int bins);

}  // namespace QvIrgen
