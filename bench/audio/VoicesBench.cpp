// N sound voices mixed by the engine beside a hand-written float loop doing each voice's work, one mixer frame (256
// samples at 22050 Hz) at a time. Every voice plays a looping mono P6B0 sound at 32000 Hz through the game's chain
// (sample player, rechannel, resample, pause, gain fader, send into the master sub-mix, the output stage's
// conversion); the engine's frame includes the command drain and the players' feeding timers.
//   Engine/N         one engine frame with N voices; counters: voices mixed in real time per core, allocations per
//                    frame (the allocator counts every call);
//   HandWritten/N    per voice: BE16 to float, the 0.707 upmix to 2 channels, a 16.16 linear resample to 256
//                    samples, a gain ramp over 64 samples, summed into a stereo mix.
// Read "ratio": Engine's voices per core over HandWritten's at N = 256.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstring>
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

void HandWritten(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<uint8_t> pcm = Snd::packPcm16Big(Sound16());
    std::vector<HandVoice> voices(static_cast<size_t>(n), HandVoice{pcm.data()});
    const uint32_t increment = static_cast<uint32_t>(std::lround(32000.0 / 22050.0 * 65536.0));
    float in[2][400], mix[2][256];
    for (auto _ : state) {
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
    state.counters["voices_per_core"] =
        benchmark::Counter(n * kFrameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(EngineVoices)->Arg(1)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandWritten)->Arg(1)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
