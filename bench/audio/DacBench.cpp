// The output stage's per-frame conversion beside libsamplerate, on the same mixer frames (a 1 kHz stereo tone at
// 22050 Hz, 256 frames at a time, converted to 48000 Hz signed 16-bit):
//   OursFrame               a whole engine frame of the master voice: the mix job tree, the sub-mix and the Dac's
//                           conversion (linear 16.16 interpolation, clamp, interleave to 16 bits);
//   OursFrameWithoutDac     the same frame with the Dac stopped (it drops the frame), so the difference of the two
//                           is the conversion;
//   LibsamplerateLinear     src_process with SRC_LINEAR on the interleaved frame, then src_float_to_short_array.
// Read "ratio": OursFrame / LibsamplerateLinear, and the conversion alone over it.
#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <cmath>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/Dac.h"
#include "audio/plugins/SubMix.h"
#include "compat/asound/Asound.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::Audio::Core;

namespace {

constexpr int kFrame = 256;
constexpr int kFrames = 64;  // frames of tone cycled through

std::vector<float> Tone() {
    std::vector<float> t(2 * kFrame * kFrames);
    for (int n = 0; n < kFrame * kFrames; ++n) {
        const float x = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 1000.0 * n / 22050.0));
        t[2 * n] = x;
        t[2 * n + 1] = x;
    }
    return t;
}

struct Engine {
    Qel::Jobs::JobScheduler scheduler;
    System* system = nullptr;
    Dac* dac = nullptr;

    explicit Engine(bool running) {
        Dac::SetManualThreads(true);
        Qel::Asound::SetDeviceSpec("null");
        Qel::Allocator::ICoreAllocator* a = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
        Qel::Jobs::SetAllocatorPtr(a);
        Qel::Jobs::JobScheduler::Parameters p;
        p.SetCallingThreadMayRunJobsImmediate(true);
        p.SetCallingThreadMayRunJobsDeferred(true);
        p.SetProfilingEnabled(false);
        scheduler.Initialize(p);
        system = System::CreateInstance(a, 0x20000);
        system->SetMixerJobScheduler(&scheduler);
        system->SetMixerSampleRate(22050.0f);
        system->GetPlugInRegistry()->RegisterPlugInRunTime(SubMix::GetPlugInDescRunTime());
        system->GetPlugInRegistry()->RegisterPlugInRunTime(Dac::GetPlugInDescRunTime());
        const PlugInConfig1 configs[] = {{nullptr, SubMix::GetPlugInDescRunTime(), 2},
                                         {nullptr, Dac::GetPlugInDescRunTime(), 0}};
        system->Lock();
        Voice* master = Voice::CreateInstance(system, 2, configs);
        system->Unlock();
        dac = static_cast<Dac*>(master->GetPlugIn(1));
        if (running) {
            Param start[1];
            InitEventParams(system, Dac::GetPlugInDescRunTime(), Dac::kEventStart, start);
            system->Lock();
            dac->Event1(Dac::kEventStart, start);
            system->Unlock();
        }
        system->ExecuteCommandsLock();
        system->ExecuteCommands();
    }
    ~Engine() {
        system->Lock();
        dac->GetVoice()->Release();
        system->Unlock();
        system->ExecuteCommands();
        system->ExecuteCommandsUnlock();
        system->SetDac(nullptr);
        system->Release();
        scheduler.Destroy();
        Dac::SetManualThreads(false);
    }
    uint32_t Frame() {
        dac->Mix();
        dac->MixCompletionWaitAndAggregation();
        Dac::sJobOutstanding.store(false);
        return dac->GetDacProcessFrames();
    }
};

void OursFrame(benchmark::State& state) {
    Engine e(true);
    uint64_t frames = 0;
    for (auto _ : state) frames += e.Frame();
    benchmark::DoNotOptimize(frames);
    state.counters["out_frames_per_frame"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void OursFrameWithoutDac(benchmark::State& state) {
    Engine e(false);
    for (auto _ : state) benchmark::DoNotOptimize(e.Frame());
}

void LibsamplerateLinear(benchmark::State& state) {
    const std::vector<float> tone = Tone();
    int error = 0;
    SRC_STATE* src = src_new(SRC_LINEAR, 2, &error);
    std::vector<float> out(2 * 1024);
    std::vector<short> shorts(2 * 1024);
    uint64_t frames = 0;
    int f = 0;
    for (auto _ : state) {
        SRC_DATA d{};
        d.data_in = tone.data() + 2 * kFrame * f;
        d.input_frames = kFrame;
        d.data_out = out.data();
        d.output_frames = 1024;
        d.src_ratio = 48000.0 / 22050.0;
        d.end_of_input = 0;
        src_process(src, &d);
        src_float_to_short_array(out.data(), shorts.data(), static_cast<int>(2 * d.output_frames_gen));
        benchmark::DoNotOptimize(shorts.data());
        frames += static_cast<uint64_t>(d.output_frames_gen);
        f = (f + 1) % kFrames;
    }
    src_delete(src);
    state.counters["out_frames_per_frame"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(OursFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(OursFrameWithoutDac)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsamplerateLinear)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
