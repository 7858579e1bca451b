// Layer III decoding beside libmpg123, one run:
//   Mp30_44k_Stereo_128k       the engine's "MP30" decoder over a 60 s 44.1 kHz stereo 128 kbit/s file;
//   Libmpg123_44k_Stereo_128k  libmpg123 on the same bytes, float output;
//   El31_22k_Stereo            "EL31" over a 60 s 22.05 kHz stereo file written without the bit reservoir and cut
//                              into one block per granule.
// Read "x_realtime" (seconds of sound decoded per second of CPU time) and MP30 / libmpg123 in CPU time. The input
// files are made once by sox and lame in a temporary folder. The line at the end times MP30 and libmpg123 in
// alternating rounds over the 44.1 kHz file (the "Paired" filter, or no filter).
#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Dec.h"
#include "audio/decoders/RegisterDecoders.h"
#include "bench/common/PairedMain.h"
#include "content/snd/Layer3Blocks.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::Audio::Core;
namespace Snd = Quorvane::Content::Snd;

namespace {

// The mp3 in the temporary folder is a cache keyed by name alone: when it opens, sox and lame are
// not run, so a change to rate or lameArgs takes effect only under a new name or once the old file
// is deleted. If the file cannot be made, the message goes to stderr and the result is an empty
// vector.
std::vector<uint8_t> MakeFile(const char* name, int rate, const char* lameArgs) {
    const std::string dir = "/tmp/qv-bench-l3";
    const std::string wav = dir + "/" + name + ".wav", mp3 = dir + "/" + name + ".mp3";
    std::ifstream existing(mp3, std::ios::binary);
    if (!existing) {
        // sox's -R and -D (repeatable random numbers, no dither) keep the noise the same each time
        // the file is made. lame's -t leaves out the info tag frame, which FrameSamples would
        // otherwise count as sound. --resample takes kHz, hence the division: 22050 becomes
        // 22.050000.
        const std::string cmd = "mkdir -p " + dir + " && sox -R -D -n -r " + std::to_string(rate) + " -c 2 " + wav +
                                " synth 60 sine 220 sine 330 pinknoise tremolo 2 40 gain -12 && lame -t --quiet " +
                                lameArgs + " --resample " + std::to_string(rate / 1000.0) + " " + wav + " " + mp3;
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench-l3: cannot make %s\n", mp3.c_str());
        existing.open(mp3, std::ios::binary);
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(existing)), std::istreambuf_iterator<char>());
}

// Built on the first call and kept, so a filtered run makes only the files it uses. The callers
// fetch it before their timed loops.
const std::vector<uint8_t>& File44k() {
    static const std::vector<uint8_t> f = MakeFile("stereo-44k-128", 44100, "-b 128 -m j");
    return f;
}
const std::vector<uint8_t>& File22kNoRes() {
    static const std::vector<uint8_t> f = MakeFile("stereo-22k-nores", 22050, "-b 64 -m j --nores");
    return f;
}

// One System for the whole process, set up on first use and shared by the benchmarks and the
// paired rounds. Nothing here releases it.
System* TheSystem() {
    static System* s = [] {
        DecoderRegistry::Install();
        System* sys = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
        RegisterAllDecoders(static_cast<DecoderRegistry*>(sys->GetDecoderRegistry()));
        return sys;
    }();
    return s;
}

// Adds up the samples the frame headers announce, without decoding. mFrameLength leaves out the
// four header bytes, so a 417-byte frame has 413 there and the step is 4 + 413. The walk ends at
// the first word that is no header or at a frame cut short by the end of the data; an empty file
// gives 0.
uint32_t FrameSamples(const std::vector<uint8_t>& f) {
    uint32_t samples = 0;
    size_t at = 0;
    Layer3Dec::Header h;
    while (at + 4 <= f.size()) {
        const uint32_t w =
            (uint32_t(f[at]) << 24) | (uint32_t(f[at + 1]) << 16) | (uint32_t(f[at + 2]) << 8) | f[at + 3];
        if (!Layer3Dec::ProcessHeader(w, &h) || at + 4 + h.mFrameLength > f.size()) break;
        samples += h.mSamples;
        at += 4 + h.mFrameLength;
    }
    return samples;
}

// One whole decode with a fresh decoder, so no state passes between iterations, and its creation
// and release are part of the cost, as they are in MpgOnce. The data goes in as a single feed, and
// each Decode call overwrites storage, which holds 1152 samples for each of two channels.
void DecodeOnce(const DecoderDesc* desc, System* s, SampleBuffer* buffer, std::vector<float>& storage,
                const std::vector<uint8_t>& data, uint32_t samples, const void* seek) {
    Decoder* d = DecoderRegistry::DecoderFactory(desc, 2, 4, s);
    d->Feed(data.data(), samples, Decoder::kFeedTypeNew, 0, seek, 0, static_cast<uint32_t>(data.size()));
    while (d->Decode(buffer, 1152) > 0) benchmark::DoNotOptimize(storage.data());
    d->Release();
}

// The id's type admits only a literal of four characters plus the terminator.
void Decode(benchmark::State& state, const char (&id)[5], const std::vector<uint8_t>& data, uint32_t samples,
            const void* seek, double rate) {
    System* s = TheSystem();
    const DecoderDesc* desc = static_cast<DecoderRegistry*>(s->GetDecoderRegistry())->GetDecoderHandle(MakeId(id));
    std::vector<float> storage(2 * 1152);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(2, 0, 1152, &record, storage.data(), s);
    uint64_t total = 0;
    for (auto _ : state) {
        DecodeOnce(desc, s, buffer, storage, data, samples, seek);
        // Credits the caller's figure, not the sum of what Decode returned, so samples has to
        // match the data.
        total += samples;
    }
    // kIsRate divides by the CPU time: ten passes over 60 s of sound in 2 s give 300.
    state.counters["x_realtime"] = benchmark::Counter(double(total) / rate, benchmark::Counter::kIsRate);
}

void Mp30_44k_Stereo_128k(benchmark::State& state) {
    const std::vector<uint8_t>& f = File44k();
    Decode(state, "MP30", f, FrameSamples(f), nullptr, 44100.0);
}

void El31_22k_Stereo(benchmark::State& state) {
    // g and seek are filled while blocks is initialised, so they come before it. Being static, all
    // three are made once, though the library may call this function several times while it
    // settles the iteration count.
    static Snd::Layer3Granules g;
    static std::vector<uint8_t> seek;
    static std::vector<uint8_t> blocks = [] {
        Snd::cutLayer3Granules(File22kNoRes().data(), File22kNoRes().size(), &g, nullptr);
        return Snd::writeVersion1Blocks(g, &seek);
    }();
    // Each granule holds 576 samples: 2300 granules give 1324800 - 1105 = 1323695. The arithmetic
    // is unsigned and needs at least two granules (1152 - 1105 = 47).
    Decode(state, "EL31", blocks, static_cast<uint32_t>(g.granules.size() * 576 - 1105), seek.data(), 22050.0);
}

// Decodes the file; answers the sample frames and names the decoder libmpg123 chose.
uint64_t MpgOnce(const std::vector<uint8_t>& f, std::vector<unsigned char>& out, std::string* decoder = nullptr) {
    int err = 0;
    uint64_t total = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    // Without gapless trimming the encoder's delay and padding are decoded and counted too.
    mpg123_param(mh, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    // Clears every output format, then allows just one, so a sample frame is always two 4-byte
    // floats; the division by 8 below rests on that.
    mpg123_format_none(mh);
    mpg123_format(mh, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_open_feed(mh);
    mpg123_feed(mh, f.data(), f.size());
    size_t done = 0;
    for (;;) {
        const int r = mpg123_read(mh, out.data(), out.size(), &done);
        // Added before the status is looked at, because the read that runs out of input can still
        // deliver bytes. MPG123_NEW_FORMAT only announces the format, so reading goes on.
        total += done / 8;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    // The name is copied while the handle still exists.
    if (decoder) *decoder = mpg123_current_decoder(mh);
    mpg123_delete(mh);
    return total;
}

void Libmpg123_44k_Stereo_128k(benchmark::State& state) {
    const std::vector<uint8_t>& f = File44k();
    mpg123_init();
    std::vector<unsigned char> out(1 << 16);
    uint64_t total = 0;
    for (auto _ : state) total += MpgOnce(f, out);
    state.counters["x_realtime"] = benchmark::Counter(double(total) / 44100.0, benchmark::Counter::kIsRate);
}

BENCHMARK(Mp30_44k_Stereo_128k)->Unit(benchmark::kMillisecond);
BENCHMARK(Libmpg123_44k_Stereo_128k)->Unit(benchmark::kMillisecond);
BENCHMARK(El31_22k_Stereo)->Unit(benchmark::kMillisecond);

// MP30 and libmpg123 over the same file in alternating rounds (every other pair libmpg123 first), the thread's CPU
// time of each: the medians and the median of the pairs' ratios.
void PrintPaired() {
    const std::vector<uint8_t>& f = File44k();
    const uint32_t samples = FrameSamples(f);
    System* s = TheSystem();
    const DecoderDesc* desc = static_cast<DecoderRegistry*>(s->GetDecoderRegistry())->GetDecoderHandle(MakeId("MP30"));
    std::vector<float> storage(2 * 1152);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(2, 0, 1152, &record, storage.data(), s);
    std::vector<unsigned char> out(1 << 16);
    std::string decoder;
    mpg123_init();
    // One untimed pass of each side, so first-use costs stay out of the pairs; this one also
    // fetches the decoder's name for the report.
    MpgOnce(f, out, &decoder);
    DecodeOnce(desc, s, buffer, storage, f, samples, nullptr);
    auto cpuMs = [] {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    // Odd, so that the median is a real middle element: index 5 of 11.
    constexpr int kPairs = 11;
    std::vector<double> ours, theirs, ratios;
    for (int i = 0; i < kPairs; ++i) {
        double a, b, t = cpuMs();
        if (i % 2 == 0) {
            DecodeOnce(desc, s, buffer, storage, f, samples, nullptr);
            a = cpuMs() - t;
            // The clock is read afresh so that the bookkeeping between the two runs is charged to
            // neither.
            t = cpuMs();
            MpgOnce(f, out);
            b = cpuMs() - t;
        } else {
            MpgOnce(f, out);
            b = cpuMs() - t;
            t = cpuMs();
            DecodeOnce(desc, s, buffer, storage, f, samples, nullptr);
            a = cpuMs() - t;
        }
        ours.push_back(a);
        theirs.push_back(b);
        ratios.push_back(a / b);
    }
    // Takes its vector by value, since sorting would otherwise reorder the caller's.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // The median of the ratios, not the ratio of the medians, so it can differ from the quotient
    // of the two printed times: pairs 10/20, 20/10 and 30/40 give 0.75, while their medians give
    // 20/20 = 1.
    const double ratio = median(ratios);
    std::printf(
        "\npaired rounds (60 s at 44.1 kHz, %d pairs, CPU time, medians): MP30 %.1f ms, libmpg123 (%s) %.1f ms, "
        "ratio %.2f: %s\n",
        kPairs, median(ours), decoder.c_str(), median(theirs), ratio,
        ratio <= 1.5 ? "target 1.5 met" : "target 1.5 missed");
}

}  // namespace

int main(int argc, char** argv) {
    return QvBench::RunThenPaired(argc, argv, PrintPaired);
}
