// The effect library's radix-2 FFT beside fftwf (FFTW_ESTIMATE plans), complex and real, N = 256 to 8192; and the
// fast FIR engine with a 2 s stereo response (P = 1024, 22050 Hz) beside an fftwf overlap-add of the same
// dequantised partitions doing one whole partition period at once. Read the pairs Ours/X against Fftw/X; the
// engine's counters give its largest call over its mean call in thread CPU time (all calls, and the worst schedule
// row's mean over the mean).
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <xmmintrin.h>

#include <algorithm>
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/effects/FastFirEngine.h"
#include "audio/effects/Fft.h"
#include "bench/common/PairedMain.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/irgen/ImpulseAsset.h"

using namespace Qel::Audio::Core;

namespace {

class Heap : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Alloc(size, nullptr, 0, 16, 0); }
    void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned) override {
        if (alignment < 16) alignment = 16;
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* p, size_t) override { std::free(p); }
};

System* TheSystem() {
    static Heap heap;
    static System* system = System::CreateInstance(&heap, 4096);
    return system;
}

std::vector<float> Random(size_t n) {
    std::vector<float> v(n);
    uint32_t s = 93;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = float(s >> 8) / 8388608.0f - 1.0f;
    }
    return v;
}

int Log2(int n) {
    int b = 0;
    while ((1 << b) < n) ++b;
    return b;
}

void OursComplex(benchmark::State& state) {
    TheSystem();
    const int n = int(state.range(0));
    DataDescriptor d;
    FFT_Alloc(Log2(n), true, &d);
    FFT_Init(d.mData);
    std::vector<float> x = Random(size_t(2 * n));
    for (auto _ : state) {
        FFT_ForwardComplex(d.mData, x.data());
        benchmark::DoNotOptimize(x[0]);
        FFT_InverseComplex(d.mData, x.data());
        benchmark::DoNotOptimize(x[0]);
    }
    FFT_Free(&d);
}

void FftwComplex(benchmark::State& state) {
    const int n = int(state.range(0));
    auto* x = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n)));
    fftwf_plan f = fftwf_plan_dft_1d(n, x, x, FFTW_FORWARD, FFTW_ESTIMATE);
    fftwf_plan b = fftwf_plan_dft_1d(n, x, x, FFTW_BACKWARD, FFTW_ESTIMATE);
    const std::vector<float> r = Random(size_t(2 * n));
    std::memcpy(x, r.data(), r.size() * sizeof(float));
    const float scale = 1.0f / float(n);
    for (auto _ : state) {
        fftwf_execute(f);
        benchmark::DoNotOptimize(x[0][0]);
        fftwf_execute(b);
        // The same normalisation our inverse does.
        for (int i = 0; i < n; ++i) x[i][0] *= scale, x[i][1] *= scale;
        benchmark::DoNotOptimize(x[0][0]);
    }
    fftwf_destroy_plan(f);
    fftwf_destroy_plan(b);
    fftwf_free(x);
}

void OursReal(benchmark::State& state) {
    TheSystem();
    const int n = int(state.range(0));
    DataDescriptor d;
    FFT_Alloc(Log2(n), false, &d);
    FFT_Init(d.mData);
    std::vector<float> x = Random(size_t(n + 2));
    for (auto _ : state) {
        FFT_ForwardReal(d.mData, x.data());
        benchmark::DoNotOptimize(x[0]);
        x[1] = x[n + 1] = 0.0f;
        FFT_InverseReal(d.mData, x.data());
        benchmark::DoNotOptimize(x[0]);
    }
    FFT_Free(&d);
}

void FftwReal(benchmark::State& state) {
    const int n = int(state.range(0));
    auto* x = static_cast<float*>(fftwf_malloc(sizeof(float) * size_t(n + 2)));
    auto* c = reinterpret_cast<fftwf_complex*>(x);
    fftwf_plan f = fftwf_plan_dft_r2c_1d(n, x, c, FFTW_ESTIMATE);
    fftwf_plan b = fftwf_plan_dft_c2r_1d(n, c, x, FFTW_ESTIMATE);
    const std::vector<float> r = Random(size_t(n));
    std::memcpy(x, r.data(), r.size() * sizeof(float));
    const float scale = 2.0f / float(n);
    for (auto _ : state) {
        fftwf_execute(f);
        benchmark::DoNotOptimize(x[0]);
        fftwf_execute(b);
        for (int i = 0; i < n; ++i) x[i] *= scale;
        benchmark::DoNotOptimize(x[0]);
    }
    fftwf_destroy_plan(f);
    fftwf_destroy_plan(b);
    fftwf_free(x);
}

constexpr int kP = 1024, kS = 2 * kP + 2, kFrame = 256, kChannels = 2;

// The response both sides convolve with: 2 s of stereo decaying noise as the engine stores it.
const std::vector<uint8_t>& Asset() {
    static const std::vector<uint8_t> asset = [] {
        TheSystem();
        QvIrgen::ResponseSpec spec;
        spec.channels = kChannels;
        spec.length = 44100;
        return QvIrgen::BuildAsset(QvIrgen::DecayingNoise(spec), kP, kS, kS / 2);
    }();
    return asset;
}

void OursFastFir(benchmark::State& state) {
    System* system = TheSystem();
    const std::vector<uint8_t>& asset = Asset();
    const short* blocks = reinterpret_cast<const short*>(asset.data() + 48);
    FastFirEngine e;
    e.SetChannels(kChannels, kChannels);
    e.AllocateMemory(kFrame, kP, kS, 44100, 0);
    e.Configure(kFrame, kP, kS / 2, kS, kChannels, 44100, 0, true);
    e.LoadDistributionCalc(nullptr);
    SampleBuffer records[2];
    std::vector<float> storage[2] = {std::vector<float>(8 * kFrame), std::vector<float>(8 * kFrame)};
    SampleBuffer* in = SampleBuffer::CreateInstance(8, 2, kFrame, &records[0], storage[0].data(), system);
    SampleBuffer* out = SampleBuffer::CreateInstance(8, 2, kFrame, &records[1], storage[1].data(), system);
    const std::vector<float> noise = Random(size_t(kChannels * kFrame));
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(in->LockChannel(unsigned(c)), &noise[size_t(c * kFrame)], kFrame * 4);
    const bool use[2] = {false, false};
    // Until the history holds every partition, a call costs less: that start is not what is measured.
    for (int i = 0; i < 4 * 48; ++i)
        e.Filter(nullptr, in, out, system, blocks, nullptr, nullptr, nullptr, 1.0f, 0.0f, use);
    double total = 0.0, largest = 0.0, rows[4] = {}, rowCalls[4] = {};
    long calls = 0;
    std::vector<double> times;
    times.reserve(8192);
    for (auto _ : state) {
        const int row = e.mFrameIndex;
        // The thread's own CPU time: on a shared machine the wall clock of a call also counts the time the thread
        // was not running.
        timespec t0, t1;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        e.Filter(nullptr, in, out, system, blocks, nullptr, nullptr, nullptr, 1.0f, 0.0f, use);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        const double dt = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) * 1e-9;
        benchmark::DoNotOptimize(out->LockChannel(0)[0]);
        total += dt;
        largest = std::max(largest, dt);
        rows[row] += dt;
        rowCalls[row] += 1.0;
        times.push_back(dt);
        ++calls;
    }
    const double mean = total / double(calls);
    double worstRow = 0.0;
    for (int r = 0; r < 4; ++r)
        if (rowCalls[r] > 0.0) worstRow = std::max(worstRow, rows[r] / rowCalls[r]);
    state.SetItemsProcessed(int64_t(calls));
    state.counters["mean_us"] = mean * 1e6;
    state.counters["max_to_mean"] = largest / mean;
    std::sort(times.begin(), times.end());
    state.counters["p99_to_mean"] = times[times.size() * 99 / 100] / mean;
    state.counters["worst_row_to_mean"] = worstRow / mean;
}

// The same convolution with fftwf: the partitions dequantised to complex float once, then per period of four
// frames one r2c per input channel, every multiply-accumulate and one c2r per output channel; the time per frame
// is the period's over four.
void FftwOverlapAdd(benchmark::State& state) {
    const std::vector<uint8_t>& asset = Asset();
    const int partitions = (44100 + kP - 1) / kP, bins = kS / 2;
    std::vector<std::complex<float>> h(size_t(partitions * kChannels * (kP + 1)));
    const auto* shorts = reinterpret_cast<const int16_t*>(asset.data() + 48);
    for (int k = 0; k < partitions * kChannels; ++k) {
        const int16_t* b = shorts + size_t(k) * (kS + 8);
        for (int j = 0; j < bins; ++j)
            h[size_t(k * (kP + 1) + j)] = {2.0f * float(b[8 + 2 * j]) / float(b[0]),
                                           2.0f * float(b[9 + 2 * j]) / float(b[0])};
    }
    auto* t = static_cast<float*>(fftwf_malloc(sizeof(float) * size_t(2 * kP + 2)));
    auto* spectrum = reinterpret_cast<fftwf_complex*>(t);
    fftwf_plan f = fftwf_plan_dft_r2c_1d(2 * kP, t, spectrum, FFTW_ESTIMATE);
    fftwf_plan b = fftwf_plan_dft_c2r_1d(2 * kP, spectrum, t, FFTW_ESTIMATE);
    std::vector<std::complex<float>> ring(size_t(partitions * kChannels * (kP + 1)));
    std::vector<std::complex<float>> acc(size_t(kP + 1));
    std::vector<float> overlap(size_t(kChannels * 2 * kP), 0.0f);
    const std::vector<float> noise = Random(size_t(kP));
    int position = 0;
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c) {
            std::memcpy(t, noise.data(), kP * sizeof(float));
            std::memset(t + kP, 0, (kP + 2) * sizeof(float));
            fftwf_execute(f);
            std::memcpy(static_cast<void*>(&ring[size_t((position * kChannels + c) * (kP + 1))]), spectrum,
                        (kP + 1) * sizeof(fftwf_complex));
        }
        for (int c = 0; c < kChannels; ++c) {
            std::fill(acc.begin(), acc.end(), std::complex<float>());
            for (int k = 0; k < partitions; ++k) {
                int slot = position - k;
                if (slot < 0) slot += partitions;
                const std::complex<float>* x = &ring[size_t((slot * kChannels + c) * (kP + 1))];
                const std::complex<float>* y = &h[size_t((k * kChannels + c) * (kP + 1))];
                // Written out: the library's complex product checks for NaN and would slow this side down.
                auto* a = reinterpret_cast<float*>(acc.data());
                const auto* xf = reinterpret_cast<const float*>(x);
                const auto* yf = reinterpret_cast<const float*>(y);
                for (int j = 0; j < bins; ++j) {
                    a[2 * j] += xf[2 * j] * yf[2 * j] - xf[2 * j + 1] * yf[2 * j + 1];
                    a[2 * j + 1] += xf[2 * j] * yf[2 * j + 1] + xf[2 * j + 1] * yf[2 * j];
                }
            }
            std::memcpy(spectrum, static_cast<const void*>(acc.data()), (kP + 1) * sizeof(fftwf_complex));
            fftwf_execute(b);
            float* o = &overlap[size_t(c * 2 * kP)];
            const float scale = 1.0f / float(2 * kP);
            for (int j = 0; j < kP; ++j) {
                o[j] = o[kP + j] + t[j] * scale;
                o[kP + j] = t[kP + j] * scale;
            }
        }
        benchmark::DoNotOptimize(overlap[0]);
        position = (position + 1) % partitions;
    }
    // One iteration is a period of four frames: items are frames.
    state.SetItemsProcessed(int64_t(state.iterations()) * 4);
    fftwf_destroy_plan(f);
    fftwf_destroy_plan(b);
    fftwf_free(t);
}

}  // namespace

BENCHMARK(OursComplex)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(FftwComplex)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(OursReal)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(FftwReal)->RangeMultiplier(2)->Range(256, 8192);
BENCHMARK(OursFastFir)->Iterations(4000);
BENCHMARK(FftwOverlapAdd);

namespace {

// The floor of a radix-2 transform (no factors, no library): what its structure alone costs. The table's
// permutation, then log2 N passes, each of which loads and stores every point once with the butterfly's add and
// subtract, two points (four floats) a register; the first pass scales, as the inverse does. A radix-2 design
// cannot do less memory work per pass; fftwf's codelets take several passes in registers at once.
void Radix2Floor(const FFTInstance& f, float* d, float scale) {
    const int n = f.mSize;
    for (int j = 0; j < n; ++j) {
        const int r = f.mBitReverse[j];
        if (j < r) {
            uint64_t u, v;
            std::memcpy(&u, d + 2 * j, 8);
            std::memcpy(&v, d + 2 * r, 8);
            std::memcpy(d + 2 * j, &v, 8);
            std::memcpy(d + 2 * r, &u, 8);
        }
    }
    const __m128 s = _mm_set1_ps(scale);
    for (int j = 0; j < 2 * n; j += 4) _mm_storeu_ps(d + j, _mm_mul_ps(_mm_loadu_ps(d + j), s));
    for (int h = 2; h < n; h *= 2)
        for (float* a = d; a < d + 2 * n; a += 4 * h)
            for (float* x = a; x < a + 2 * h; x += 4) {
                const __m128 p = _mm_loadu_ps(x), q = _mm_loadu_ps(x + 2 * h);
                _mm_storeu_ps(x, _mm_add_ps(p, q));
                _mm_storeu_ps(x + 2 * h, _mm_sub_ps(p, q));
            }
}

// Ours and fftwf, a forward and an inverse complex transform each, in alternating bursts (about 2 ms each, 21
// pairs): the medians per round trip and the median of the pairs' ratios, beside the radix-2 floor's.
void PrintPaired() {
    using Clock = std::chrono::steady_clock;
    TheSystem();
    std::printf("\npaired bursts, complex forward and inverse (21 pairs, medians):\n");
    bool allMet = true, floorReached = true;
    for (int n = 256; n <= 8192; n *= 2) {
        DataDescriptor d;
        FFT_Alloc(Log2(n), true, &d);
        FFT_Init(d.mData);
        std::vector<float> ours = Random(size_t(2 * n));
        auto* x = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * size_t(n)));
        fftwf_plan f = fftwf_plan_dft_1d(n, x, x, FFTW_FORWARD, FFTW_ESTIMATE);
        fftwf_plan b = fftwf_plan_dft_1d(n, x, x, FFTW_BACKWARD, FFTW_ESTIMATE);
        std::memcpy(x, ours.data(), ours.size() * sizeof(float));
        const float scale = 1.0f / float(n);
        const int rounds = std::max(4, 300000 / n);
        auto burst = [&](auto g) {
            const auto t0 = Clock::now();
            for (int i = 0; i < rounds; ++i) g();
            return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / rounds;
        };
        auto oursRound = [&] {
            FFT_ForwardComplex(d.mData, ours.data());
            benchmark::DoNotOptimize(ours[0]);
            FFT_InverseComplex(d.mData, ours.data());
            benchmark::DoNotOptimize(ours[0]);
        };
        std::vector<float> floorData = ours;
        const FFTInstance instance(d.mData);
        auto floorRound = [&] {
            Radix2Floor(instance, floorData.data(), 1.0f);
            benchmark::DoNotOptimize(floorData[0]);
            Radix2Floor(instance, floorData.data(), scale);
            benchmark::DoNotOptimize(floorData[0]);
        };
        auto theirsRound = [&] {
            fftwf_execute(f);
            benchmark::DoNotOptimize(x[0][0]);
            fftwf_execute(b);
            for (int i = 0; i < n; ++i) x[i][0] *= scale, x[i][1] *= scale;
            benchmark::DoNotOptimize(x[0][0]);
        };
        std::vector<double> to, tf, tt, r, rf;
        burst(oursRound), burst(theirsRound), burst(floorRound);
        for (int i = 0; i < 21; ++i) {
            to.push_back(burst(oursRound));
            tt.push_back(burst(theirsRound));
            tf.push_back(burst(floorRound));
            r.push_back(to.back() / tt.back());
            rf.push_back(tf.back() / tt.back());
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double ratio = median(r), floor = median(rf);
        if (ratio > 1.5) allMet = false;
        if (ratio > 1.5 && floor <= 1.5) floorReached = false;
        std::printf(
            "N %5d: ours %8.2f us, fftwf %8.2f us, ratio %.2f; radix-2 floor %8.2f us, %.2f; ours %.2fx the floor\n", n,
            median(to), median(tt), ratio, median(tf), floor, median(to) / median(tf));
        fftwf_destroy_plan(f);
        fftwf_destroy_plan(b);
        fftwf_free(x);
        FFT_Free(&d);
    }
    std::printf("complex transforms against fftwf: target 1.5 %s\n",
                allMet         ? "met"
                : floorReached ? "beyond the radix-2 floor at every size ours is above it (bench/audio/README.md)"
                               : "missed where the radix-2 floor is within it");
}

}  // namespace

int main(int argc, char** argv) {
    return QvBench::RunThenPaired(argc, argv, PrintPaired);
}
