// irgen: writes an impulse asset for the convolution reverb ("RIR1"): a decaying noise response, partitioned,
// transformed and stored as int16 bins with a divisor per block. The same options always give the same bytes.
//
//   irgen --out ASSET [--seconds 2] [--channels 2] [--rate 22050] [--partition 1024] [--spectrum S]
//         [--decay 1.0] [--seed 1] [--response RAW]
//
// S defaults to 2P + 2 (every bin). --response also writes the unquantised response as little-endian float32,
// channel after channel.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio/core/System.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/common/StandardErrorLog.h"
#include "tools/irgen/ImpulseAsset.h"

namespace {

// Gives the audio system its memory from the C heap. Both Alloc forms end in aligned_alloc, so
// Free can hand any block to std::free and ignore the size.
class HeapAllocator : public Qel::Allocator::ICoreAllocator {
public:
    void* Alloc(size_t size, const char*, unsigned) override { return Alloc(size, nullptr, 0, 16, 0); }
    void* Alloc(size_t size, const char*, unsigned, unsigned alignment, unsigned) override {
        if (alignment < 16) alignment = 16;
        // aligned_alloc expects a size that is a multiple of the alignment, so it is rounded up:
        // 100 bytes at alignment 16 become 112.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Free(void* p, size_t) override { std::free(p); }
};

int Usage() {
    std::fprintf(stderr,
                 "usage: irgen --out ASSET [--seconds 2] [--channels 2] [--rate 22050] [--partition 1024] "
                 "[--spectrum S] [--decay 1.0] [--seed 1] [--response RAW]\n");
    return 2;
}

bool WriteFile(const char* path, const void* data, size_t bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, bytes, f) == bytes;
    // fclose comes first in the condition, so the file is closed even after a short write. Its
    // result counts because buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    tools::SendLogToStandardError();
    const char* out = nullptr;
    const char* responsePath = nullptr;
    double seconds = 2.0;
    // An s of 0 stands for "not given" and is replaced once p is known.
    int p = 1024, s = 0;
    QvIrgen::ResponseSpec spec;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Each option takes a value, so a last argument without one is refused before its name is
        // looked at.
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--out")
            out = v;
        else if (a == "--response")
            responsePath = v;
        else if (a == "--seconds")
            seconds = std::strtod(v, nullptr);
        else if (a == "--channels")
            spec.channels = std::atoi(v);
        else if (a == "--rate")
            spec.rate = std::strtof(v, nullptr);
        else if (a == "--partition")
            p = std::atoi(v);
        else if (a == "--spectrum")
            s = std::atoi(v);
        else if (a == "--decay")
            spec.decaySeconds = std::strtof(v, nullptr);
        else if (a == "--seed")
            spec.seed = uint32_t(std::strtoul(v, nullptr, 10));
        else
            return Usage();
    }
    // The negated ranges also refuse NaN, which strtof and strtod accept as input and which fails
    // every comparison. Text that is no number parses as 0 and is refused for seconds, rate,
    // channels and partition. p & (p - 1) is 0 only for powers of two, which the FFT size needs.
    if (!out || spec.channels < 1 || spec.channels > 8 || !(spec.rate >= 1000.0f && spec.rate <= 192000.0f) ||
        !(seconds > 0.0 && seconds <= 60.0) || p < 256 || p > 65536 || (p & (p - 1)) || !(spec.decaySeconds > 0.0f))
        return Usage();
    if (s == 0) s = 2 * p + 2;
    // S counts floats, two per bin, so it must be even. For p = 1024 the full spectrum is 2050
    // floats, or 1025 bins.
    if (s < 2 || (s & 1) || s > 2 * p + 2) return Usage();
    // Rounded to the nearest sample. The limits above keep it at 11520000 or less, well inside an
    // int.
    spec.length = int(seconds * double(spec.rate) + 0.5);
    // Declared before the system and released after it, as the system takes its memory from here.
    HeapAllocator heap;
    Qel::Audio::Core::System* system = Qel::Audio::Core::System::CreateInstance(&heap, 4096);
    if (!system) return 1;
    const auto responses = QvIrgen::DecayingNoise(spec);
    const auto asset = QvIrgen::BuildAsset(responses, p, s, s / 2);
    // The responses and the asset are plain vectors, so the system can go before anything is
    // written.
    system->Release();
    // An empty asset, the sign of a failed FFT allocation, is reported like a failed write and
    // creates no file.
    if (asset.empty() || !WriteFile(out, asset.data(), asset.size())) {
        std::fprintf(stderr, "irgen: cannot write %s\n", out);
        return 1;
    }
    if (responsePath) {
        std::vector<float> all;
        for (const auto& r : responses) all.insert(all.end(), r.begin(), r.end());
        if (!WriteFile(responsePath, all.data(), all.size() * sizeof(float))) {
            std::fprintf(stderr, "irgen: cannot write %s\n", responsePath);
            return 1;
        }
    }
    return 0;
}
