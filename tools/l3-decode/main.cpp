// l3-decode FILE [--variant EL31|L32P|L32S] [--exact-power] [-o OUT]
//
// Without --variant the file's frames go to the "MP30" decoder as one request. With a variant, the file's granules
// (a file written without the bit reservoir) are cut into the engine's layer-3 blocks of that codec, one per
// granule, and decoded by it. The samples are written as interleaved native 32-bit floats to OUT (or standard
// output). --exact-power puts the exact |x|^(4/3) in place of the segment approximation.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/core/PlugInDesc.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/Layer3Core.h"
#include "audio/decoders/Layer3Dec.h"
#include "audio/decoders/RegisterDecoders.h"
#include "content/snd/Layer3Blocks.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/common/StandardErrorLog.h"

using namespace Qel::Audio::Core;

namespace {

// Big-endian, as MPEG frame headers are stored. Reads four bytes, so the caller checks that they
// exist.
uint32_t Word(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Where the first frame starts (after an ID3v2 tag, if any).
size_t FirstFrame(const std::vector<uint8_t>& f) {
    // The tag size holds seven bits per byte and leaves out the 10-byte tag header: size bytes 0,
    // 0, 2, 1 mean 2 x 128 + 1 = 257, so frames start at 267. A size that points past the end of
    // the file is caught by the bounds test in main's frame walk.
    if (f.size() >= 10 && std::memcmp(f.data(), "ID3", 3) == 0)
        return 10 +
               ((size_t(f[6] & 127) << 21) | (size_t(f[7] & 127) << 14) | (size_t(f[8] & 127) << 7) | (f[9] & 127));
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: l3-decode FILE [--variant EL31|L32P|L32S] [--exact-power] [-o OUT]\n");
    return 2;
}

// Feeds all of the data as a single request, then pulls up to 1152 samples per channel at a time
// until the decoder gives none. Samples are appended to out. False means that no decoder could be
// made; a stream that ends early still returns true with what was decoded.
bool DecodeAll(System* system, const DecoderDesc* desc, unsigned channels, const uint8_t* data, uint32_t bytes,
               uint32_t samples, const void* seek, std::vector<float>& out) {
    Decoder* d = DecoderRegistry::DecoderFactory(desc, channels, 4, system);
    if (!d) return false;
    d->Feed(data, samples, Decoder::kFeedTypeNew, 0, seek, 0, bytes);
    // Room for the largest request below, 1152 samples for each channel. It and record are handed
    // to the buffer, so both have to outlive the decode loop.
    std::vector<float> storage(size_t(channels) * 1152);
    SampleBuffer record;
    SampleBuffer* buffer = SampleBuffer::CreateInstance(channels, 0, 1152, &record, storage.data(), system);
    for (;;) {
        const int n = d->Decode(buffer, 1152);
        if (n <= 0) break;
        // The buffer holds one run of samples per channel; taking one sample from each channel in
        // turn interleaves them.
        for (int i = 0; i < n; ++i)
            for (unsigned c = 0; c < channels; ++c) out.push_back(buffer->LockChannel(c)[i]);
    }
    d->Release();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    std::string file, variant, output;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value fails this test and the ones below and so ends in the
        // usage message.
        if (a == "--variant" && i + 1 < argc) {
            variant = argv[++i];
        } else if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "--exact-power") {
            // A static switch, set while the arguments are read and so before any decoder exists.
            CMpegLayer3Base::SetExactPowerForTesting(true);
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (file.empty() && a[0] != '-') {
            file = a;
        } else {
            return Usage();
        }
    }
    if (file.empty()) return Usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "l3-decode: cannot read %s\n", file.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = FirstFrame(bytes);
    // Walk the frames for the sample count and the channel count.
    size_t at = start;
    uint32_t samples = 0;
    unsigned channels = 0;
    Layer3Dec::Header h;
    // Stops at the first word that is no frame header or at a frame cut off by the end of the
    // file, so bytes after the last whole frame are left out. mFrameLength does not count the four
    // header bytes, which is why 4 is added to it.
    while (at + 4 <= bytes.size() && Layer3Dec::ProcessHeader(Word(&bytes[at]), &h) &&
           at + 4 + h.mFrameLength <= bytes.size()) {
        // Mode 3 is single channel. The first frame decides for the whole file.
        if (!channels) channels = h.mMode == 3 ? 1 : 2;
        samples += h.mSamples;
        at += 4 + h.mFrameLength;
    }
    if (!channels) {
        std::fprintf(stderr, "l3-decode: %s holds no layer III frame\n", file.c_str());
        return 1;
    }
    // Order matters: the registry is installed before the system that is asked for it, and the
    // decoders are registered before a handle is looked up.
    DecoderRegistry::Install();
    System* system = System::CreateInstance(Qel::Allocator::ICoreAllocator::GetDefaultAllocator(), 0x4000);
    if (!system) return 1;
    auto* registry = static_cast<DecoderRegistry*>(system->GetDecoderRegistry());
    RegisterAllDecoders(registry);
    std::vector<float> out;
    bool ok = false;
    if (variant.empty()) {
        // Passes just the span the walk accepted, from the first frame to at, with no seek table.
        ok = DecodeAll(system, registry->GetDecoderHandle(MakeId("MP30")), channels, bytes.data() + start,
                       static_cast<uint32_t>(at - start), samples, nullptr, out);
    } else if (variant == "EL31" || variant == "L32P" || variant == "L32S") {
        namespace Snd = Quorvane::Content::Snd;
        Snd::Layer3Granules granules;
        std::string error;
        // On a failed cut ok stays false, so control still reaches the release below and the exit
        // code is 1.
        if (!Snd::cutLayer3Granules(bytes.data() + start, at - start, &granules, &error)) {
            std::fprintf(stderr, "l3-decode: %s: %s\n", file.c_str(), error.c_str());
        } else {
            std::vector<uint8_t> seek;
            const bool v1 = variant == "EL31";
            const std::vector<uint8_t> blocks =
                v1 ? Snd::writeVersion1Blocks(granules, &seek) : Snd::writeVersion2Blocks(granules, &seek);
            // Version 1 streams lose the decoders' latency at their start; version 2 blocks carry none.
            const uint32_t total = static_cast<uint32_t>(granules.granules.size() * 576);
            // A granule is 576 samples per channel: 10 granules make 5760, of which version 1
            // yields 4655. The test keeps the unsigned subtraction from wrapping on streams of
            // 1105 samples or fewer.
            const uint32_t count = v1 ? (total > 1105 ? total - 1105 : 0) : total;
            // Packs the four characters with the first in the top byte: "EL31" becomes 0x454C3331.
            // The casts to uint8_t keep a signed char from spreading its sign bit.
            const uint32_t id = (uint32_t(uint8_t(variant[0])) << 24) | (uint32_t(uint8_t(variant[1])) << 16) |
                                (uint32_t(uint8_t(variant[2])) << 8) | uint8_t(variant[3]);
            ok = DecodeAll(system, registry->GetDecoderHandle(id), granules.channels, blocks.data(),
                           static_cast<uint32_t>(blocks.size()), count, seek.data(), out);
        }
    } else {
        std::fprintf(stderr, "l3-decode: unknown variant %s\n", variant.c_str());
    }
    // Reached on failure too, an unknown variant included. The samples are already in out, which
    // does not depend on the system.
    system->Release();
    // Tested before the output is opened, so a failed decode does not truncate an existing file.
    if (!ok) return 1;
    FILE* f = output.empty() ? stdout : std::fopen(output.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "l3-decode: cannot write %s\n", output.c_str());
        return 1;
    }
    const bool written = std::fwrite(out.data(), sizeof(float), out.size(), f) == out.size();
    if (f != stdout) std::fclose(f);
    return written ? 0 : 1;
}
