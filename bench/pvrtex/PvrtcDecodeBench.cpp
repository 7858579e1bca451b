// The software PVRTC decoder: pixels per second for a 512 x 512 image at 2 and 4 bits per pixel, on blocks of
// pseudo-random bits (every mode, colour form and modulation value occurs).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "compat/pvrtex/PVRTDecompress.h"

namespace {

void Decode(benchmark::State& state) {
    const int twoBit = int(state.range(0));
    const int side = int(state.range(1));
    std::vector<unsigned char> blocks(PVRTCCompressedSize(twoBit, side, side));
    uint32_t seed = 12345;
    for (unsigned char& b : blocks) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    std::vector<unsigned char> pixels(size_t(side) * side * 4);
    for (auto _ : state) {
        PVRTCDecompress(blocks.data(), twoBit, side, side, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * side * side);
    state.SetLabel(twoBit ? "2 bpp" : "4 bpp");
}

BENCHMARK(Decode)->Args({0, 512})->Args({1, 512})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
