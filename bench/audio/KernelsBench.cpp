// The mixing kernels on 256-sample blocks beside hand-written float loops doing the same work, built with the same
// flags. Read the pairs: Ours/X against Loop/X, and the "paired" lines at the end: ours and the loop timed in
// alternating bursts of 2000 calls, the median of 41 pairs' ratios, beside the target (1.1) or, for the fold-down,
// the floor the table-driven fold sets (bench/audio/README.md).
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audio/plugins/MixPrimitives.h"
#include "bench/common/PairedMain.h"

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

// One call of each side, for the paired bursts.
struct Kernels {
    Blocks b;
    void OursMix() { MixWithGain(b.out[0], b.in[0], 0.7f, kN); }
    void LoopMix() {
        float* __restrict o = b.out[0];
        const float* __restrict i = b.in[0];
        for (int k = 0; k < kN; ++k) o[k] += i[k] * 0.7f;
    }
    // The fold's walk of its table alone: the same call over no samples.
    void OursFoldWalk() {
        float* dst[2] = {b.out[0], b.out[1]};
        const float* src[6] = {b.in[0], b.in[1], b.in[2], b.in[3], b.in[4], b.in[5]};
        ReChannelGainWrite(dst, src, 1.0f, 2, 6, 0);
    }
    void OursFold() {
        float* dst[2] = {b.out[0], b.out[1]};
        const float* src[6] = {b.in[0], b.in[1], b.in[2], b.in[3], b.in[4], b.in[5]};
        ReChannelGainWrite(dst, src, 1.0f, 2, 6, kN);
    }
    void LoopFold() {
        float* __restrict l = b.out[0];
        float* __restrict r = b.out[1];
        const float *s0 = b.in[0], *s1 = b.in[1], *s2 = b.in[2], *s3 = b.in[3], *s4 = b.in[4];
        for (int k = 0; k < kN; ++k) {
            l[k] = s1[k] * 0.707f + s0[k] + s3[k];
            r[k] = s1[k] * 0.707f + s2[k] + s4[k];
        }
    }
    // The fold's order of work written by hand, the floor's yardstick: both sides in one pass, four samples a
    // step, each entry of the table a load of its source (the centre twice, once for each side) and a multiply by
    // its gain unless that is 1 (the fold adds those as they are), the gains data.
    float centreGain = 0.707f;
    void LoopEntries() {
        const __m128 g = _mm_set1_ps(*static_cast<volatile float*>(&centreGain));
        float* l = b.out[0];
        float* r = b.out[1];
        const float *c = b.in[1], *s0 = b.in[0], *s2 = b.in[2], *s3 = b.in[3], *s4 = b.in[4];
        for (int k = 0; k < kN; k += 4) {
            __m128 a = _mm_mul_ps(_mm_loadu_ps(c + k), g);
            __m128 x = _mm_mul_ps(_mm_loadu_ps(c + k), g);
            benchmark::DoNotOptimize(x);  // the second load of the centre stays a load of its own
            a = _mm_add_ps(_mm_add_ps(a, _mm_loadu_ps(s0 + k)), _mm_loadu_ps(s3 + k));
            x = _mm_add_ps(_mm_add_ps(x, _mm_loadu_ps(s2 + k)), _mm_loadu_ps(s4 + k));
            _mm_storeu_ps(l + k, a);
            _mm_storeu_ps(r + k, x);
        }
    }
};

struct PairedResult {
    double ours, peer, ratio;
};

template <typename A, typename B>
PairedResult Pair(Kernels& k, A a, B b) {
    using Clock = std::chrono::steady_clock;
    constexpr int kCalls = 2000, kRounds = 41;
    std::vector<double> ta, tb, r;
    auto burst = [&](auto f) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            (k.*f)();
            benchmark::DoNotOptimize(k.b.out[0][0]);
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / kCalls;
    };
    burst(a), burst(b);
    for (int i = 0; i < kRounds; ++i) {
        ta.push_back(burst(a));
        tb.push_back(burst(b));
        r.push_back(ta.back() / tb.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(ta), median(tb), median(r)};
}

void PrintPaired() {
    Kernels k;
    std::printf("\npaired bursts (2000 calls each, 41 pairs, medians):\n");
    const PairedResult mix = Pair(k, &Kernels::OursMix, &Kernels::LoopMix);
    std::printf("MixWithGain, %d samples: ours %.1f ns, loop %.1f ns, ratio %.2f: target 1.1 %s\n", kN, mix.ours,
                mix.peer, mix.ratio, mix.ratio <= 1.1 ? "met" : "missed");
    const PairedResult fold = Pair(k, &Kernels::OursFold, &Kernels::LoopFold);
    const PairedResult entries = Pair(k, &Kernels::LoopEntries, &Kernels::LoopFold);
    const PairedResult walk = Pair(k, &Kernels::OursFoldWalk, &Kernels::LoopFold);
    // The floor: the fold's table gives each destination its entries, each a read of its source with the table's
    // gain (the centre is read for each side), and the table is read on every call: that order of work written out
    // by hand, plus the walk of the table (the call over no samples), is the least it takes.
    const double floorNs = entries.ours + walk.ours, floor = floorNs / fold.peer;
    std::printf(
        "ReChannelGainWrite 6 -> 2, %d samples: ours %.1f ns, loop %.1f ns, ratio %.2f; floor model %.1f ns "
        "(the table's order of work by hand %.1f, its walk %.1f), floor %.2f, ours %.2fx the floor: %s\n",
        kN, fold.ours, fold.peer, fold.ratio, floorNs, entries.ours, walk.ours, floor, fold.ours / floorNs,
        fold.ratio <= 1.1           ? "target 1.1 met"
        : fold.ratio <= floor * 1.1 ? "at the fold's floor (target 1.1 out of its reach)"
                                    : "above the fold's floor, target 1.1 missed");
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

int main(int argc, char** argv) {
    return QvBench::RunThenPaired(argc, argv, PrintPaired);
}
