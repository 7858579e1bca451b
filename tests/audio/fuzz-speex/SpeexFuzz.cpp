// Arbitrary bytes as Speex requests into "Esp0": any channel count, start sample, sample count and split into two
// requests (the second continuing the stream or starting a new one), decoded in pieces of any size.
//
// Input: byte 0 the channel count (low 2 bits, 0 as 1), whether the second request starts a new stream (bit 2) and
// the piece size (bits 3-7, times 32, plus 1); bytes 1-2 the start sample, bytes 3-4 the sample count, byte 5
// where the data is split (in 256ths); the rest is the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/QelSpeexDec.h"
#include "content/snd/SpeexPackets.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::Audio::Core;

namespace {

System* gSpeexSystem = nullptr;

System* SpeexSystem() {
    if (!gSpeexSystem) {
        qv_fuzz::discardLog();
        gSpeexSystem = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
    }
    return gSpeexSystem;
}

}  // namespace

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (unsigned channels : {1u, 2u}) {
        std::vector<std::vector<float>> signal(channels, std::vector<float>(4 * 640));
        for (unsigned c = 0; c < channels; ++c)
            for (size_t i = 0; i < signal[c].size(); ++i) signal[c][i] = float((i * (7 + c)) % 200) / 400.0f - 0.25f;
        const std::vector<uint8_t> payload = Quorvane::Content::Snd::encodeSpeexFrames(signal);
        seeds.push_back(
            qv_fuzz::withHead({static_cast<uint8_t>(channels | (8u << 3)), 0, 0, 0x07, 0x00, 128}, payload));
        seeds.push_back(
            qv_fuzz::withHead({static_cast<uint8_t>(channels | 4u | (1u << 3)), 0x02, 0x80, 0x09, 0x00, 200}, payload));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    System* system = SpeexSystem();
    unsigned channels = data[0] & 3u;
    if (channels == 0) channels = 1;
    const bool secondIsNew = (data[0] & 4u) != 0;
    const int piece = int(data[0] >> 3) * 32 + 1;
    const uint32_t start = (uint32_t(data[1]) << 8) | data[2];
    const uint32_t samples = ((uint32_t(data[3]) << 8) | data[4]) + 1;
    // Copies, so that a read past either request's bytes is a read past an allocation.
    const size_t bytes = size - 6;
    const size_t cut = bytes * data[5] / 256;
    const std::vector<uint8_t> first(data + 6, data + 6 + cut), second(data + 6 + cut, data + size);
    Decoder* d = DecoderRegistry::DecoderFactory(QelSpeexDec::GetDecoderDesc(), channels, 4, system);
    if (!d) return 0;
    d->Feed(first.empty() ? nullptr : first.data(), start + samples, Decoder::kFeedTypeNew, start, nullptr, 0,
            static_cast<uint32_t>(first.size()));
    d->Feed(second.empty() ? nullptr : second.data(), samples, secondIsNew ? Decoder::kFeedTypeNew : 1, 0, nullptr, 0,
            static_cast<uint32_t>(second.size()));
    std::vector<float> storage(size_t(channels) * 1024);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(channels, 0, 1024, &record, storage.data(), system);
    uint64_t done = 0;
    for (;;) {
        const int n = d->Decode(buffer, piece);
        if (n < 0 || n > piece) __builtin_trap();
        done += uint64_t(n);
        if (n < piece) break;
    }
    // Every request yields exactly its samples, whatever its bytes hold.
    if (done != uint64_t(samples) * 2) __builtin_trap();
    d->Release();
    return 0;
}
