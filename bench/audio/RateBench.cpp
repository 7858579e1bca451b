// The rate plug-ins in a voice, one mixer frame of 256 output samples per iteration, beside their peers doing the
// same conversion in the same block sizes: ResampleHQ cubic, stereo, 32000 -> 22050 Hz (filter off) beside
// libsamplerate's SRC_LINEAR through src_process, and TimeStretch at 1.5 mono beside SoundTouch's tempo change of
// 1/1.5 (Debian's libsamplerate0-dev and libsoundtouch-dev, references only). Ours run through the whole voice
// (source, mixer, sink), so the figures carry the engine's frame overhead too. Read Ours/X against Peer/X.
// Ours/BeatDetectFrame has no peer: dearest_frame_us is the cost of the frame of an analysis cycle that carries the
// most (the stages are spread over frames so that none carries a whole cycle), max_us the slowest frame seen, which
// on a busy machine says more about the machine.
#include <benchmark/benchmark.h>
#include <samplerate.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "audio/core/Param.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/audio-fx/FxRig.h"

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

constexpr size_t kInput = size_t(1) << 21;

// A chord with some noise, the same for every side.
std::vector<float> Signal(double rate, double phase) {
    std::vector<float> v(kInput);
    uint32_t s = 17;
    for (size_t i = 0; i < v.size(); ++i) {
        s = s * 1664525u + 1013904223u;
        const double t = double(i) / rate;
        v[i] = float(0.3 * std::sin(2 * M_PI * 220 * t + phase) + 0.2 * std::sin(2 * M_PI * 330 * t) +
                     0.1 * std::sin(2 * M_PI * 440 * t) + 0.02 * (double(s >> 8) / 8388608.0 - 1.0));
    }
    return v;
}

Param IntParam(int v) {
    Param p;
    p.SetInt(v);
    p.SetTypeInfo(kParameterTypeInt);
    return p;
}

// A rig streaming the channels through one plug-in, rebuilt (untimed) when its input runs out.
struct Voice {
    Voice(unsigned channels, float sourceRate, QvFx::FxSlot slot, int attribute, double value)
        : mChannels(channels), mSourceRate(sourceRate), mSlot(std::move(slot)), mAttribute(attribute), mValue(value) {
        for (unsigned c = 0; c < channels; ++c) mInput.push_back(Signal(sourceRate, c));
        Build();
    }
    void Build() {
        mRig.reset();  // one System at a time
        mRig = std::make_unique<QvFx::FxRig>(&mHeap, 22050.0f, mChannels);
        mRig->Build({mSlot});
        mRig->SetStream(&mInput, mSourceRate);
        if (mAttribute >= 0) mRig->SetAttribute(0, mAttribute, mValue);
        mRig->Frame(nullptr);
    }
    void Frame(benchmark::State& state) {
        if (mRig->StreamPosition() + 4096 > kInput) {
            state.PauseTiming();
            Build();
            state.ResumeTiming();
        }
        // Emptied every frame: the sink's vectors keep their room and never grow again.
        mRig->ClearOutput();
        mRig->Frame(nullptr);
    }
    Heap mHeap;
    unsigned mChannels;
    float mSourceRate;
    QvFx::FxSlot mSlot;
    int mAttribute;
    double mValue;
    std::vector<std::vector<float>> mInput;
    std::unique_ptr<QvFx::FxRig> mRig;
};

void OursResampleCubicStereo(benchmark::State& state) {
    QvFx::FxSlot slot;
    slot.id = MakeId("Rsh0");
    slot.ctor = {IntParam(1), IntParam(0)};
    Voice v(2, 32000.0f, slot, -1, 0.0);
    for (auto _ : state) v.Frame(state);
    state.SetItemsProcessed(state.iterations() * 256 * 2);
}

void PeerResampleLinearStereo(benchmark::State& state) {
    const std::vector<float> a = Signal(32000.0, 0), b = Signal(32000.0, 1);
    std::vector<float> in(kInput * 2);
    for (size_t i = 0; i < kInput; ++i) {
        in[2 * i] = a[i];
        in[2 * i + 1] = b[i];
    }
    std::vector<float> out(256 * 2);
    int error = 0;
    SRC_STATE* src = src_new(SRC_LINEAR, 2, &error);
    size_t at = 0;
    for (auto _ : state) {
        long made = 0;
        while (made < 256) {
            if (at + 4096 > kInput) {
                src_reset(src);
                at = 0;
            }
            SRC_DATA d{};
            d.data_in = in.data() + 2 * at;
            d.input_frames = 372;
            d.data_out = out.data() + 2 * made;
            d.output_frames = 256 - made;
            d.src_ratio = 22050.0 / 32000.0;
            src_process(src, &d);
            at += size_t(d.input_frames_used);
            made += d.output_frames_gen;
        }
        benchmark::DoNotOptimize(out.data());
    }
    src_delete(src);
    state.SetItemsProcessed(state.iterations() * 256 * 2);
}

void OursStretchMono(benchmark::State& state) {
    QvFx::FxSlot slot;
    slot.id = MakeId("TSt0");
    Voice v(1, 22050.0f, slot, 0, 1.5);
    for (auto _ : state) v.Frame(state);
    state.SetItemsProcessed(state.iterations() * 256);
}

void PeerStretchMono(benchmark::State& state) {
    const std::vector<float> in = Signal(22050.0, 0);
    std::vector<float> out(256);
    soundtouch::SoundTouch st;
    st.setSampleRate(22050);
    st.setChannels(1);
    st.setTempo(1.0 / 1.5);
    size_t at = 0;
    for (auto _ : state) {
        unsigned made = 0;
        while (made < 256) {
            if (at + 4096 > kInput) {
                st.clear();
                at = 0;
            }
            if (st.numSamples() < 256 - made) {
                st.putSamples(in.data() + at, 256);
                at += 256;
            }
            made += st.receiveSamples(out.data() + made, 256 - made);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 256);
}

void OursBeatDetectFrame(benchmark::State& state) {
    QvFx::FxSlot slot;
    slot.id = MakeId("Bea0");
    Voice v(1, 22050.0f, slot, -1, 0.0);
    // In thread CPU time, so that a loaded machine's preemption does not count; the untimed rebuilds are left out.
    auto now = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    };
    // A cycle spans 128 frames (L = 512 onset values, a quarter of them per cycle, one per frame at 22050 Hz), its
    // stages on fixed frames of it: the least time seen at each frame of the cycle is that frame's own cost, free of
    // what a busy machine adds now and then, and the largest of those is the dearest frame's.
    std::vector<double> least(128, 1e30);
    double slowest = 0.0;
    for (auto _ : state) {
        const size_t before = v.mRig->StreamPosition();
        const double start = now();
        v.Frame(state);
        const double took = now() - start;
        // Counted once the delay line and the rings have been through twice (their first touch faults pages in).
        if (v.mRig->StreamPosition() > before && before > 2 * 516 * 256) {
            slowest = std::max(slowest, took);
            double& l = least[before / 256 % 128];
            l = std::min(l, took);
        }
    }
    double dearest = 0.0;
    for (double l : least)
        if (l < 1e30) dearest = std::max(dearest, l);
    state.counters["max_us"] = slowest;
    state.counters["dearest_frame_us"] = dearest;
    state.SetItemsProcessed(state.iterations() * 256);
}

}  // namespace

BENCHMARK(OursBeatDetectFrame)->Name("Ours/BeatDetectFrame");
BENCHMARK(OursResampleCubicStereo)->Name("Ours/ResampleHQCubicStereo32000To22050");
BENCHMARK(PeerResampleLinearStereo)->Name("Peer/ResampleHQCubicStereo32000To22050");
BENCHMARK(OursStretchMono)->Name("Ours/TimeStretch1.5Mono");
BENCHMARK(PeerStretchMono)->Name("Peer/TimeStretch1.5Mono");

BENCHMARK_MAIN();
