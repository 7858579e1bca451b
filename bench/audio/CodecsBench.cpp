// Speex decoding through "Esp0" beside bare libspeex, one run:
//   Esp0_60s_Stereo       the engine's decoder over 60 s of 32 kHz stereo, in 256-sample calls;
//   Libspeex_60s_Stereo   speex_decode of the same packets, one decoder per channel, scaled by 2^-15.
// Read "x_realtime" (seconds of sound decoded per second of CPU time) and Esp0 / libspeex in CPU time.
#include <benchmark/benchmark.h>
#include <speex/speex.h>

#include <cmath>
#include <vector>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/QelSpeexDec.h"
#include "content/snd/SpeexPackets.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::Audio::Core;
namespace Snd = Quorvane::Content::Snd;

namespace {

constexpr unsigned kSeconds = 60;
constexpr unsigned kSamples = kSeconds * 32000;

// Encoded once, on the first call, and kept for the whole run. Both benchmarks call this before
// their timed loop, so the encoding is never measured.
const std::vector<uint8_t>& Packets() {
    static const std::vector<uint8_t> p = [] {
        std::vector<std::vector<float>> signal(2, std::vector<float>(kSamples));
        uint32_t state = 1;
        for (unsigned c = 0; c < 2; ++c)
            for (unsigned i = 0; i < kSamples; ++i) {
                // The fixed seed and unsigned wrap modulo 2^32 give the same noise in every run;
                // the state carries on into the second channel, so the channels' noise differs.
                state = state * 1664525u + 1013904223u;
                const float t = float(i) / 32000.0f;
                // The amplitudes sum to 0.3 + 0.2 + 0.05 = 0.55, so the signal stays within full
                // scale. The low tone is 220 Hz in channel 0 and 330 Hz in channel 1.
                signal[c][i] = 0.3f * std::sin(6.2831853f * (220.0f + 110.0f * float(c)) * t) +
                               0.2f * std::sin(6.2831853f * 1760.0f * t) * std::sin(6.2831853f * 0.5f * t) +
                               0.05f * float(int32_t(state)) / 2147483648.0f;
            }
        return Snd::encodeSpeexFrames(signal);
    }();
    return p;
}

System* SpeexBenchSystem() {
    static System* s = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
    return s;
}

void Esp0_60s_Stereo(benchmark::State& state) {
    const std::vector<uint8_t>& p = Packets();
    System* s = SpeexBenchSystem();
    std::vector<float> storage(2 * 256);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(2, 0, 256, &record, storage.data(), s);
    const uint32_t samples = Snd::speexFrameCount(kSamples) * 640 - 509;
    uint64_t total = 0;
    for (auto _ : state) {
        // A new decoder per iteration starts from the first packet with fresh state; its creation
        // and release are timed, as libspeex's init and destroy are below.
        Decoder* d = DecoderRegistry::DecoderFactory(QelSpeexDec::GetDecoderDesc(), 2, 4, s);
        d->Feed(p.data(), samples, Decoder::kFeedTypeNew, 0, nullptr, 0, static_cast<uint32_t>(p.size()));
        while (d->Decode(buffer, 256) > 0) benchmark::DoNotOptimize(storage.data());
        d->Release();
        total += samples;
    }
    state.counters["x_realtime"] = benchmark::Counter(double(total) / 32000.0, benchmark::Counter::kIsRate);
}

void Libspeex_60s_Stereo(benchmark::State& state) {
    const std::vector<uint8_t>& p = Packets();
    float frame[2][640];
    uint64_t total = 0;
    for (auto _ : state) {
        void* st[2];
        // Speex predicts from earlier frames, so each channel keeps its own state.
        for (auto& x : st) x = speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_UWB));
        // No init or destroy is needed: speex_bits_set_bit_buffer sets up the struct over memory
        // it does not own.
        SpeexBits bits;
        for (size_t at = 0; at < p.size();) {
            // Each packet is a length byte and its payload, channels alternating. With lengths 70
            // and 60, the second length is at 71 and the next pair starts at 132.
            for (int c = 0; c < 2; ++c) {
                const int n = p[at];
                speex_bits_set_bit_buffer(&bits, const_cast<uint8_t*>(p.data() + at + 1), n);
                speex_decode(st[c], &bits, frame[c]);
                for (float& v : frame[c]) v *= 1.0f / 32768.0f;
                at += size_t(n) + 1;
            }
            benchmark::DoNotOptimize(frame);
            // Counted once per pair of packets, so the total is samples per channel, as in the
            // other benchmark.
            total += 640;
        }
        for (auto& x : st) speex_decoder_destroy(x);
    }
    state.counters["x_realtime"] = benchmark::Counter(double(total) / 32000.0, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Esp0_60s_Stereo)->Unit(benchmark::kMillisecond);
BENCHMARK(Libspeex_60s_Stereo)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
