/*
 * Dumps the seeds a target builds in memory to numbered files, from an initializer run before any
 * input.
 */
#include "tests/fuzz_seeds.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qv_fuzz {

void writeSeeds() {
    const char* folder = std::getenv("QV_FUZZ_SEEDS_DIR");
    // The weak QvFuzzSeeds has a null address when no target defines it, so it is tested before
    // the call.
    if (!folder || !*folder || !QvFuzzSeeds) return;
    QvFuzzSeedList seeds;
    QvFuzzSeeds(seeds);
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(folder) + "/seed-" + std::to_string(i);
        FILE* f = std::fopen(path.c_str(), "wb");
        // One item of the seed's full size makes a partial write return 0; an empty seed would
        // too, so it skips fwrite.
        const bool ok = f && (seeds[i].empty() || std::fwrite(seeds[i].data(), seeds[i].size(), 1, f) == 1);
        if (f && std::fclose(f) != 0) std::fprintf(stderr, "fuzz seeds: cannot write %s\n", path.c_str());
        if (!ok) {
            std::fprintf(stderr, "fuzz seeds: cannot write %s\n", path.c_str());
            std::abort();
        }
    }
}

}  // namespace qv_fuzz

// Targets without an initializer of their own get this one (theirs calls writeSeeds itself).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int*, char***) {
    qv_fuzz::writeSeeds();
    return 0;
}
