// N sound voices mixed by the engine beside a hand-written float loop doing each voice's work, one mixer frame (256
// samples at 22050 Hz) at a time. Every voice plays a looping mono P6B0 sound at 32000 Hz through the game's chain
// (sample player, rechannel, resample, pause, gain fader, send into the master sub-mix, the output stage's
// conversion); the engine's frame includes the command drain and the players' feeding timers.
//   Engine/N         one engine frame with N voices; counters: voices mixed in real time per core, allocations per
//                    frame (the allocator counts every call);
//   HandWritten/N    per voice: BE16 to float, the 0.707 upmix to 2 channels, a 16.16 linear resample to 256
//                    samples, a gain ramp over 64 samples, summed into a stereo mix.
// Read "ratio": Engine's voices per core over HandWritten's at N = 256. The lines at the end ("Paired" filter, or no
// filter) time the engine's frame against the hand-written one in alternating bursts, the hand-written frame with
// the output stage's work written by hand too (resampling to the device's rate, clipping, 16-bit interleaving),
// which every engine frame does whatever the number of voices (bench/audio/README.md).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/Signal.h"
#include "audio/core/System.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/RegisterDecoders.h"
#include "audio/jobs/JobClock.h"
#include "audio/jobs/JobScheduler.h"
#include "audio/output/Dac.h"
#include "audio/players/SndPlayer1.h"
#include "audio/plugins/GainFader.h"
#include "audio/plugins/Pause.h"
#include "audio/plugins/StandardPlugIns.h"
#include "bench/common/PairedMain.h"
#include "compat/asound/Asound.h"
#include "content/snd/SndWriter.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::Audio::Core;
namespace Snd = Quorvane::Content::Snd;

namespace {

constexpr double kFrameSeconds = 256.0 / 22050.0;
constexpr unsigned kSoundFrames = 32000;

class CountingAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override {
        ++calls;
        return base->Alloc(size, name, flags);
    }
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned alignment, unsigned offset) override {
        ++calls;
        return base->Alloc(size, name, flags, alignment, offset);
    }
    void Free(void* p, size_t size) override {
        if (p) ++calls;
        base->Free(p, size);
    }
    Qel::Allocator::ICoreAllocator* base = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    std::atomic<uint64_t> calls{0};
};

std::vector<int16_t> Sound16() {
    std::vector<int16_t> s(kSoundFrames);
    for (unsigned k = 0; k < kSoundFrames; ++k) s[k] = static_cast<int16_t>(12000.0 * std::sin(k * 0.1963));
    return s;
}

std::vector<uint8_t> Asset() {
    Snd::SndHeader h;
    h.sampleRate = 32000;
    h.loopStart = 0;
    return Snd::writeSndAsset(h, Snd::splitPcmBlocks(Snd::packPcm16Big(Sound16()), 2, kSoundFrames, 2048));
}

struct Engine {
    CountingAllocator allocator;
    Qel::Jobs::JobScheduler scheduler;
    System* system = nullptr;
    Dac* dac = nullptr;
    std::vector<uint8_t> asset = Asset();

    explicit Engine(int voices) {
        Dac::SetManualThreads(true);
        Qel::Asound::SetDeviceSpec("null");
        Qel::Jobs::SetAllocatorPtr(&allocator);
        Qel::Jobs::JobScheduler::Parameters p;
        p.SetCallingThreadMayRunJobsImmediate(true);
        p.SetCallingThreadMayRunJobsDeferred(true);
        p.SetProfilingEnabled(false);
        scheduler.Initialize(p);
        InstallVoicePlugIns();
        InstallOutputStage();
        SndPlayer1::Install();
        DecoderRegistry::Install();
        system = System::CreateInstance(&allocator, 0x20000);
        system->SetMixerJobScheduler(&scheduler);
        system->SetMixerSampleRate(22050.0f);
        system->SetInitialMaxNumVoices(static_cast<uint32_t>(voices + 8));
        system->RegisterStandardRunTime();
        PlugInRegistry* r = system->GetPlugInRegistry();
        r->RegisterPlugInRunTime(GainFader::GetPlugInDescRunTime());
        r->RegisterPlugInRunTime(Pause::GetPlugInDescRunTime());
        RegisterAllDecoders(static_cast<DecoderRegistry*>(system->GetDecoderRegistry()));
        auto handle = [&](const char(&id)[5]) { return r->GetPlugInHandle(MakeId(id)); };
        const PlugInConfig1 master[] = {{nullptr, handle("Sub0"), 2}, {nullptr, handle("Dac0"), 0}};
        system->Lock();
        Voice* m = Voice::CreateInstance(system, 2, master);
        system->SetMasteringSubMix(m->GetPlugIn(0));
        dac = static_cast<Dac*>(m->GetPlugIn(1));
        Param start[1];
        InitEventParams(system, Dac::GetPlugInDescRunTime(), Dac::kEventStart, start);
        dac->Event1(Dac::kEventStart, start);
        const PlugInConfig1 configs[] = {{nullptr, handle("SnP1"), 2}, {nullptr, handle("Rch0"), 2},
                                         {nullptr, handle("Rsp0"), 2}, {nullptr, handle("Pau0"), 2},
                                         {nullptr, handle("GaF0"), 2}, {nullptr, handle("Sen0"), 2}};
        for (int i = 0; i < voices; ++i) {
            Voice* v = Voice::CreateInstance(system, 6, configs);
            v->GetPlugIn(5)->GetSignal(0)->Connect(system->GetMasteringSubMix()->GetSignal(0));
            v->GetPlugIn(5)->SetAttributeFloat(0, 0.01f);
            Param play[9];
            InitEventParams(system, SndPlayer1::GetPlugInDescRunTime(), SndPlayer1::kEventPlay, play);
            play[4].SetPointer(asset.data());
            v->GetPlugIn(0)->Event1(SndPlayer1::kEventPlay, play);
        }
        system->Unlock();
        system->ExecuteCommandsLock();
        for (int i = 0; i < 8; ++i) Frame();  // started, fed and switched to their format
    }
    ~Engine() {
        system->ExecuteCommandsUnlock();
        Dac::SetManualThreads(false);
        // The engine is left as it is: the process ends after the benchmark.
    }
    void Frame() {
        system->ExecuteCommands();
        dac->Mix();
        dac->MixCompletionWaitAndAggregation();
        Dac::sJobOutstanding.store(false);
    }
};

void EngineVoices(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e(n);
    const uint64_t before = e.allocator.calls.load();
    for (auto _ : state) e.Frame();
    const double perFrame = static_cast<double>(e.allocator.calls.load() - before) / double(state.iterations());
    state.counters["allocs_per_frame"] = perFrame;
    state.counters["voices_per_core"] =
        benchmark::Counter(n * kFrameSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["active"] = e.system->GetNumActiveVoices();
}

// The hand-written voice: the same work, no engine.
struct HandVoice {
    const uint8_t* data;
    uint32_t position = 0;  // input frame
    uint32_t phase = 0;
    float gain = 0.0f;
};

// The hand-written mixer: every voice's work into a stereo mix of one frame.
struct HandMixer {
    std::vector<uint8_t> pcm = Snd::packPcm16Big(Sound16());
    std::vector<HandVoice> voices;
    uint32_t increment = static_cast<uint32_t>(std::lround(32000.0 / 22050.0 * 65536.0));
    float in[2][400], mix[2][256];

    explicit HandMixer(int n) : voices(static_cast<size_t>(n), HandVoice{nullptr}) {
        for (HandVoice& v : voices) v.data = pcm.data();
    }
    void Frame() {
        std::memset(mix, 0, sizeof mix);
        for (HandVoice& v : voices) {
            const uint32_t need = ((255u * increment + v.phase) >> 16) + 2;
            for (uint32_t k = 0; k < need; ++k) {
                const uint32_t f = (v.position + k) % kSoundFrames;
                const int16_t s = static_cast<int16_t>((v.data[2 * f] << 8) | v.data[2 * f + 1]);
                const float x = float(s) * (1.0f / 32768.0f) * 0.707f;
                in[0][k] = x;
                in[1][k] = x;
            }
            const float target = 0.01f, step = (target - v.gain) / 64.0f;
            for (int c = 0; c < 2; ++c) {
                uint32_t pos = v.phase;
                for (int i = 0; i < 256; ++i, pos += increment) {
                    const uint32_t k = pos >> 16;
                    const float frac = float(pos & 0xFFFF) * (1.0f / 65536.0f);
                    const float y = in[c][k] + (in[c][k + 1] - in[c][k]) * frac;
                    const float g = i < 64 ? v.gain + step * float(i) : target;
                    mix[c][i] += y * g;
                }
            }
            const uint32_t end = v.phase + 256u * increment;
            v.position = (v.position + (end >> 16)) % kSoundFrames;
            v.phase = end & 0xFFFF;
            v.gain = target;
        }
        benchmark::DoNotOptimize(mix);
    }
};

// The output stage's work by hand, for the floor of a frame with few voices: the stereo mix resampled to the
// device's frames (linear, 16.16), clipped to +-1 and interleaved into 16-bit samples.
struct HandOutput {
    float line[2][257] = {};  // the previous frame's last sample, then this frame's
    float resampled[2][2048];
    int16_t wave[2 * 2048];
    uint32_t phase = 0;
    void Frame(const float (&mix)[2][256], int frames) {
        const uint32_t increment = static_cast<uint32_t>((256u << 16) / static_cast<uint32_t>(frames));
        for (int c = 0; c < 2; ++c) {
            std::memcpy(&line[c][1], mix[c], sizeof mix[c]);
            const float* x = line[c];
            float* y = resampled[c];
            for (int i = 0; i < frames; ++i) {
                const uint32_t pos = phase + uint32_t(i) * increment, k = pos >> 16;
                const float v = x[k] + (x[k + 1] - x[k]) * (float(pos & 0xFFFF) * (1.0f / 65536.0f));
                y[i] = std::min(1.0f, std::max(-1.0f, v));
            }
            line[c][0] = mix[c][255];
        }
        phase = (phase + uint32_t(frames) * increment) & 0xFFFF;
        for (int i = 0; i < frames; ++i) {
            wave[2 * i] = static_cast<int16_t>(resampled[0][i] * 32767.0f);
            wave[2 * i + 1] = static_cast<int16_t>(resampled[1][i] * 32767.0f);
        }
        benchmark::DoNotOptimize(wave);
    }
};

void HandWritten(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HandMixer m(n);
    for (auto _ : state) m.Frame();
    state.counters["voices_per_core"] =
        benchmark::Counter(n * kFrameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The engine and the hand-written frame (its mixer and its output stage) in alternating bursts of 200 frames, 41
// pairs: the medians per frame and the median of the pairs' ratios.
void PrintPaired() {
    using Clock = std::chrono::steady_clock;
    std::printf("\npaired bursts (200 frames each, 41 pairs, medians per frame):\n");
    for (const int n : {1, 256}) {
        Engine e(n);
        HandMixer m(n);
        HandOutput o;
        e.Frame();
        const int frames = static_cast<int>(e.dac->GetDacProcessFrames());
        auto burst = [&](auto f) {
            const auto t0 = Clock::now();
            for (int i = 0; i < 200; ++i) f();
            return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / 200;
        };
        auto engine = [&] { e.Frame(); };
        auto mixer = [&] { m.Frame(); };
        auto hand = [&] {
            m.Frame();
            o.Frame(m.mix, frames);
        };
        std::vector<double> te, tm, th, rm, rh;
        for (int i = 0; i < 42; ++i) {
            const double a = burst(engine), b = burst(mixer), c = burst(hand);
            if (i == 0) continue;  // warm-up
            te.push_back(a), tm.push_back(b), th.push_back(c);
            rm.push_back(a / b), rh.push_back(a / c);
        }
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        const double ratio = median(rh);
        std::printf(
            "%3d voice%s: engine %.2f us, hand-written mixer %.2f us (%.2fx), with its output stage (%d frames) "
            "%.2f us: ratio %.2f, target 1.5 %s\n",
            n, n == 1 ? " " : "s", median(te), median(tm), median(rm), frames, median(th), ratio,
            ratio <= 1.5 ? "met" : "missed");
    }
}

}  // namespace

BENCHMARK(EngineVoices)->Arg(1)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandWritten)->Arg(1)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return QvBench::RunThenPaired(argc, argv, PrintPaired);
}
