// Arbitrary bytes through the layer III decoders: as MPEG frames into "MP30", and as block streams into "EL31",
// "L32P" and "L32S", with any channel count, sample count and skip, and with seek data taken from the input.
//
// Input: byte 0 picks the codec (low 2 bits) and the channel count (next 2 bits); bytes 1-2 the skip, bytes 3-4
// the request's sample count in granules; the rest is the data (its last 8 bytes, repeated, the seek data).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/RegisterDecoders.h"
#include "content/snd/Layer3Blocks.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::Audio::Core;

namespace {

System* gL3System = nullptr;

System* L3System() {
    if (!gL3System) {
        qv_fuzz::discardLog();
        DecoderRegistry::Install();
        gL3System = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
        RegisterAllDecoders(static_cast<DecoderRegistry*>(gL3System->GetDecoderRegistry()));
    }
    return gL3System;
}

struct L3Bits {
    std::vector<uint8_t> bytes;
    unsigned bits = 0;
    void put(uint32_t v, unsigned n) {
        for (unsigned i = n; i-- > 0; ++bits) {
            if (bits % 8 == 0) bytes.push_back(0);
            if ((v >> i) & 1) bytes.back() |= static_cast<uint8_t>(0x80u >> (bits % 8));
        }
    }
};

// A reservoir-free MPEG-1 44.1 kHz 128 kbit/s frame (mono or joint stereo) whose granules hold `pairs` pairs
// (1, 0) of table 1 and a run of count1 quadruples.
std::vector<uint8_t> L3SeedFrame(bool stereo, unsigned pairs, unsigned blockType) {
    std::vector<uint8_t> f = {0xFF, 0xFB, 0x90, static_cast<uint8_t>(stereo ? 0x64 : 0xC4)};
    const unsigned channels = stereo ? 2 : 1;
    const unsigned bitsPerGranule = 3 * pairs + 8;
    L3Bits side;
    side.put(0, 9);
    side.put(0, stereo ? 3 : 5);
    side.put(0, 4 * channels);
    for (int gr = 0; gr < 2; ++gr)
        for (unsigned ch = 0; ch < channels; ++ch) {
            side.put(bitsPerGranule, 12);
            side.put(pairs, 9);
            side.put(200 + 4 * gr, 8);
            side.put(0, 4);
            if (blockType) {
                side.put(1, 1), side.put(blockType, 2), side.put(0, 1);
                side.put(1, 5), side.put(1, 5);
                side.put(0, 9);
            } else {
                side.put(0, 1);
                side.put(1, 5), side.put(1, 5), side.put(1, 5);
                side.put(3, 4), side.put(2, 3);
            }
            side.put(0, 3);
        }
    f.insert(f.end(), side.bytes.begin(), side.bytes.end());
    L3Bits main;
    for (int gr = 0; gr < 2; ++gr)
        for (unsigned ch = 0; ch < channels; ++ch) {
            for (unsigned p = 0; p < pairs; ++p) main.put(p & 1 ? 0b010 : 0b011, 3);
            main.put(0xFF, 8);  // quadruples of zeros (code "1")
        }
    main.bytes.resize(413 - (stereo ? 32 : 17), 0);
    f.insert(f.end(), main.bytes.begin(), main.bytes.end());
    return f;
}

}  // namespace

void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    namespace Snd = Quorvane::Content::Snd;
    for (bool stereo : {false, true}) {
        std::vector<uint8_t> stream;
        for (unsigned k = 0; k < 3; ++k) {
            const std::vector<uint8_t> f = L3SeedFrame(stereo, 20 + 40 * k, k == 1 ? 2 : 0);
            stream.insert(stream.end(), f.begin(), f.end());
        }
        const uint8_t ch = stereo ? 2 : 1;
        seeds.push_back(qv_fuzz::withHead({static_cast<uint8_t>(3 | (ch << 2)), 0, 0, 0, 6}, stream));
        Snd::Layer3Granules g;
        if (!Snd::cutLayer3Granules(stream.data(), stream.size(), &g, nullptr)) continue;
        std::vector<uint8_t> seek;
        seeds.push_back(
            qv_fuzz::withHead({static_cast<uint8_t>(0 | (ch << 2)), 0, 40, 0, 6}, Snd::writeVersion1Blocks(g, &seek)));
        seeds.push_back(
            qv_fuzz::withHead({static_cast<uint8_t>(1 | (ch << 2)), 4, 176, 0, 6}, Snd::writeVersion2Blocks(g, &seek)));
        seeds.push_back(
            qv_fuzz::withHead({static_cast<uint8_t>(2 | (ch << 2)), 0, 40, 0, 6}, Snd::writeVersion2Blocks(g, &seek)));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    System* system = L3System();
    static const char* const kIds[4] = {"EL31", "L32P", "L32S", "MP30"};
    const unsigned which = data[0] & 3;
    unsigned channels = ((data[0] >> 2) & 3);
    if (channels == 0) channels = 1;
    if (which == 3 && channels > 2) channels = 2;
    const uint32_t skip = (uint32_t(data[1]) << 8) | data[2];
    const uint32_t granules = ((uint32_t(data[3]) << 8) | data[4]) % 64 + 1;
    const uint32_t samples = granules * 576 + skip;
    const char* id = kIds[which];
    const uint32_t v = (uint32_t(uint8_t(id[0])) << 24) | (uint32_t(uint8_t(id[1])) << 16) |
                       (uint32_t(uint8_t(id[2])) << 8) | uint8_t(id[3]);
    auto* registry = static_cast<DecoderRegistry*>(system->GetDecoderRegistry());
    Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(v), channels, 4, system);
    if (!d) return 0;
    // Copies, so that a read past the input's end is a read past an allocation.
    const std::vector<uint8_t> payload(data + 5, data + size);
    // A request carries no size for its seek data: the decoder takes it to cover every group a skip can pass
    // (a skip below 65536 passes at most 116), so it is the input's last bytes, repeated to that length.
    std::vector<uint8_t> seek;
    const size_t tail = std::min<size_t>(8, payload.size());
    for (size_t i = 0; tail && i < 2 * 128; ++i) seek.push_back(payload[payload.size() - tail + i % tail]);
    d->Feed(payload.empty() ? nullptr : payload.data(), samples, Decoder::kFeedTypeNew, skip,
            seek.empty() ? nullptr : seek.data(), 0, static_cast<uint32_t>(payload.size()));
    std::vector<float> storage(size_t(channels) * 1152);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(channels, 0, 1152, &record, storage.data(), system);
    uint64_t done = 0;
    while (done < samples) {
        const int n = d->Decode(buffer, 1152);
        if (n <= 0) break;
        done += static_cast<uint64_t>(n);
    }
    d->Release();
    return 0;
}
