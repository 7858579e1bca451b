// The mixing kernels on 256-sample blocks beside hand-written float loops doing the same work, built with the same
// flags. Read the pairs: Ours/X against Loop/X.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "audio/plugins/MixPrimitives.h"

using namespace Qel::Audio::Core;

namespace {

constexpr int kN = 256;

struct Blocks {
    alignas(16) float in[8][kN + 16];
    alignas(16) float out[8][kN + 16];
    Blocks() {
        std::mt19937 rng(86);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (auto& c : in)
            for (float& x : c) x = u(rng);
        std::memset(out, 0, sizeof(out));
    }
};

void OursMixWithGain(benchmark::State& state) {
    Blocks b;
    for (auto _ : state) {
        MixWithGain(b.out[0], b.in[0], 0.7f, kN);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

void LoopMixWithGain(benchmark::State& state) {
    Blocks b;
    for (auto _ : state) {
        float* __restrict o = b.out[0];
        const float* __restrict i = b.in[0];
        for (int k = 0; k < kN; ++k) o[k] += i[k] * 0.7f;
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

void OursMixWithGainRamp(benchmark::State& state) {
    Blocks b;
    for (auto _ : state) {
        MixWithGainRamp(b.out[0], b.in[0], 1.0f, -0.5f / 64, kN);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

void LoopMixWithGainRamp(benchmark::State& state) {
    Blocks b;
    for (auto _ : state) {
        float* __restrict o = b.out[0];
        const float* __restrict i = b.in[0];
        float g = 1.0f;
        const float step = -0.5f / 64;
        for (int k = 0; k < 64; ++k) {
            o[k] += i[k] * g;
            g += step;
        }
        for (int k = 64; k < kN; ++k) o[k] += i[k] * g;
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

// 22050 Hz sound played at the mixer's 22050 with a pitch of 1.1: the Resample plug-in's work per channel.
void OursLinearInterpolate(benchmark::State& state) {
    Blocks b;
    for (auto _ : state) {
        uint32_t index = 0, position = 0;
        LinearInterpolate(200, b.in[0], b.out[0], index, position, 0x11999);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

void LoopLinearInterpolate(benchmark::State& state) {
    Blocks b;
    for (auto _ : state) {
        const float* in = b.in[0];
        float* out = b.out[0];
        uint32_t i = 0, f = 0;
        for (int k = 0; k < 200; ++k) {
            out[k] = in[i] + (in[i + 1] - in[i]) * (static_cast<float>(f) * 1.5258e-5f);
            f += 0x11999;
            i += f >> 16;
            f &= 0xFFFF;
        }
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

// 6 channels folded to 2: the centre at 0.707 on both sides, the LFE dropped.
void OursReChannelGainWrite(benchmark::State& state) {
    Blocks b;
    float* dst[2] = {b.out[0], b.out[1]};
    const float* src[6] = {b.in[0], b.in[1], b.in[2], b.in[3], b.in[4], b.in[5]};
    for (auto _ : state) {
        ReChannelGainWrite(dst, src, 1.0f, 2, 6, kN);
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

void LoopReChannelGainWrite(benchmark::State& state) {
    Blocks b;
    for (auto _ : state) {
        float* __restrict l = b.out[0];
        float* __restrict r = b.out[1];
        const float *s0 = b.in[0], *s1 = b.in[1], *s2 = b.in[2], *s3 = b.in[3], *s4 = b.in[4];
        for (int k = 0; k < kN; ++k) {
            l[k] = s1[k] * 0.707f + s0[k] + s3[k];
            r[k] = s1[k] * 0.707f + s2[k] + s4[k];
        }
        benchmark::DoNotOptimize(b.out[0][0]);
    }
}

}  // namespace

BENCHMARK(OursMixWithGain);
BENCHMARK(LoopMixWithGain);
BENCHMARK(OursMixWithGainRamp);
BENCHMARK(LoopMixWithGainRamp);
BENCHMARK(OursLinearInterpolate);
BENCHMARK(LoopLinearInterpolate);
BENCHMARK(OursReChannelGainWrite);
BENCHMARK(LoopReChannelGainWrite);

BENCHMARK_MAIN();
