// Runs a fuzz target outside libFuzzer: the files named on the command line and the target's own seeds, then a
// fixed number of seeded random inputs (random bytes, and random truncations and byte flips of the files). Same inputs
// every run.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    long runs = 1000;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = std::atol(argv[++i]);
            continue;
        }
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fuzz driver: cannot read %s\n", argv[i]);
            return 2;
        }
        seeds.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    if (QvFuzzSeeds) {
        QvFuzzSeedList own;
        QvFuzzSeeds(own);
        seeds.insert(seeds.end(), own.begin(), own.end());
    }
    for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());

    std::mt19937_64 rng(12345);
    std::vector<uint8_t> buf;
    for (long r = 0; r < runs; ++r) {
        if (!seeds.empty() && (r & 1)) {
            buf = seeds[rng() % seeds.size()];
            if (!buf.empty()) {
                buf.resize(rng() % (buf.size() + 1));
                for (int flips = static_cast<int>(rng() % 4); flips > 0 && !buf.empty(); --flips)
                    buf[rng() % buf.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
            }
        } else {
            buf.resize(rng() % 4096);
            for (auto& b : buf) b = static_cast<uint8_t>(rng());
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    std::printf("fuzz driver: %zu seeds, %ld random inputs, no crash\n", seeds.size(), runs);
    return 0;
}
