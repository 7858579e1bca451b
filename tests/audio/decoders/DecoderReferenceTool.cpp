// Decodes a raw file with one of the engine's codecs and writes the channels as raw float32, channel after channel,
// for decoders_reference.py to compare with its numpy models.
//
//   audio-decoder-reference ID CHANNELS FRAMES IN OUT
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/RegisterDecoders.h"
#include "runtime/allocator/ICoreAllocator.h"

using namespace Qel::Audio::Core;

// Queues the whole input as one request, decodes it to the end and only then opens the output, so
// an unknown codec leaves an existing output file untouched. Exit codes are 0 for success, 1 for
// no decoder or no output file, and 2 for wrong usage.
int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: audio-decoder-reference ID CHANNELS FRAMES IN OUT\n");
        return 2;
    }
    const char* id = argv[1];
    const unsigned channels = static_cast<unsigned>(std::atoi(argv[2]));
    const unsigned frames = static_cast<unsigned>(std::atoi(argv[3]));
    std::ifstream in(argv[4], std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DecoderRegistry::Install();
    System* s = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
    auto* registry = static_cast<DecoderRegistry*>(s->GetDecoderRegistry());
    RegisterAllDecoders(registry);
    // ID must have four characters. They are packed with the first one highest, so "Esp0" becomes
    // 0x45737030.
    const uint32_t v = (uint32_t(uint8_t(id[0])) << 24) | (uint32_t(uint8_t(id[1])) << 16) |
                       (uint32_t(uint8_t(id[2])) << 8) | uint8_t(id[3]);
    Decoder* d = DecoderRegistry::DecoderFactory(registry->GetDecoderHandle(v), channels, 4, s);
    if (!d) {
        std::fprintf(stderr, "audio-decoder-reference: no decoder %s\n", id);
        return 1;
    }
    d->Feed(data.data(), frames, 0, 0, nullptr, 0, static_cast<uint32_t>(data.size()));
    std::vector<float> storage(size_t(channels) * 1024);
    SampleBuffer record;
    SampleBuffer* out = SampleBuffer::CreateInstance(channels, 0, 1024, &record, storage.data(), s);
    std::vector<std::vector<float>> result(channels);
    // Each call asks for 1000 samples, within the buffer's 1024 per channel. A short count does
    // not end the loop; only a call that yields nothing does.
    for (;;) {
        const int got = d->Decode(out, 1000);
        if (got <= 0) break;
        for (unsigned c = 0; c < channels; ++c)
            result[c].insert(result[c].end(), out->LockChannel(c), out->LockChannel(c) + got);
    }
    // The decoder was made by the System, so it is released first.
    d->Release();
    s->Release();
    std::FILE* f = std::fopen(argv[5], "wb");
    if (!f) return 1;
    // There is no header: the reader has to know the channel count to split the file into equal
    // parts.
    for (const auto& ch : result) std::fwrite(ch.data(), sizeof(float), ch.size(), f);
    std::fclose(f);
    return 0;
}
