// Runs one primitive on data from a file and writes what it produced, for the numpy and scipy models in
// primitives_reference.py:
//   interp linear|cubic IN OUT count index fraction increment   -> count floats, the final index and position
//   fade amp|power|sine OUT count start end position length      -> count floats
//   iir lp|hp|bp w0 bandwidth IN OUT                             -> a1 a2 b0 b1 b2, then the filtered samples
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/plugins/Iir2.h"
#include "audio/plugins/MixPrimitives.h"

using namespace Qel::Audio::Core;

namespace {

// An unopenable file gives the same empty vector as an empty one. Values are taken as raw floats
// in the host's byte order, and fewer than 4 bytes left at the end are dropped.
std::vector<float> ReadFloats(const char* path) {
    std::vector<float> v;
    FILE* f = std::fopen(path, "rb");
    if (!f) return v;
    float x;
    while (std::fread(&x, sizeof(x), 1, f) == 1) v.push_back(x);
    std::fclose(f);
    return v;
}

// The result of fclose counts too, since buffered bytes may fail only when flushed there. It
// stands first in the return so that the file is closed even after a short fwrite.
bool Write(const char* path, const void* data, size_t bytes, bool append) {
    FILE* f = std::fopen(path, append ? "ab" : "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, bytes, f) == bytes;
    return std::fclose(f) == 0 && ok;
}

int Usage() {
    // Exit code 2 marks a bad command line; a failed write exits with 1.
    std::fprintf(stderr, "usage: audio-prim-reference interp|fade|iir ... (see the source)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string what = argv[1];
    if (what == "interp" && argc == 9) {
        std::vector<float> in = ReadFloats(argv[3]);
        const int count = std::atoi(argv[5]);
        uint32_t index = static_cast<uint32_t>(std::strtoul(argv[6], nullptr, 0));
        // The fraction is given as 16 bits and moved to the top half of the word: 0x8000 becomes
        // 0x80000000. Base 0 lets the operands be decimal or 0x hex.
        uint32_t position = static_cast<uint32_t>(std::strtoul(argv[7], nullptr, 0)) << 16;
        const uint32_t increment = static_cast<uint32_t>(std::strtoul(argv[8], nullptr, 0));
        std::vector<float> out(static_cast<size_t>(count));
        if (std::strcmp(argv[2], "linear") == 0)
            LinearInterpolate(count, in.data(), out.data(), index, position, increment);
        else
            CubicInterpolate(count, in.data(), out.data(), index, position, increment);
        // The interpolators advance index and position in place, so these are the end values. They
        // follow the floats as two raw 32-bit integers, the last 8 bytes of the output.
        const uint32_t tail[2] = {index, position};
        return Write(argv[4], out.data(), out.size() * 4, false) && Write(argv[4], tail, sizeof(tail), true) ? 0 : 1;
    }
    if (what == "fade" && argc == 9) {
        const int count = std::atoi(argv[4]);
        std::vector<float> out(static_cast<size_t>(count));
        const float s = std::strtof(argv[5], nullptr), t = std::strtof(argv[6], nullptr);
        const int position = std::atoi(argv[7]), length = std::atoi(argv[8]);
        // Any word other than amp or power selects the sine fade.
        if (std::strcmp(argv[2], "amp") == 0)
            GainVectorLinearAmplitude(out.data(), count, s, t, position, length);
        else if (std::strcmp(argv[2], "power") == 0)
            GainVectorLinearPower(out.data(), count, s, t, position, length);
        else
            GainVectorSine(out.data(), count, s, t, position, length);
        return Write(argv[3], out.data(), out.size() * 4, false) ? 0 : 1;
    }
    if (what == "iir" && argc == 7) {
        // The bandwidth is used by the band-pass alone, but lp and hp need a placeholder for it to
        // reach the argument count of 7.
        const float w0 = std::strtof(argv[3], nullptr), bandwidth = std::strtof(argv[4], nullptr);
        Iir2::FilterCoefficients c;
        if (std::strcmp(argv[2], "lp") == 0)
            Iir2::CalculateLowPassFilterCoefficients(&c, w0);
        else if (std::strcmp(argv[2], "hp") == 0)
            Iir2::CalculateHighPassFilterCoefficients(&c, w0);
        else
            Iir2::CalculateBandPassFilterCoefficients(&c, w0, bandwidth);
        std::vector<float> in = ReadFloats(argv[5]);
        std::vector<float> out(in.size());
        // One state serves all blocks, so the filter's history carries across their borders.
        Iir2 state;
        for (size_t k = 0; k < in.size(); k += 256) {
            // The last block takes what remains: 600 samples run as 256, 256 and 88.
            const int n = static_cast<int>(in.size() - k < 256 ? in.size() - k : 256);
            state.Filter(out.data() + k, in.data() + k, c, n);
        }
        const float coefficients[5] = {c.a1, c.a2, c.b0, c.b1, c.b2};
        // The coefficients go first and truncate the file; the samples are appended from byte 20.
        return Write(argv[6], coefficients, sizeof(coefficients), false) &&
                       Write(argv[6], out.data(), out.size() * 4, true)
                   ? 0
                   : 1;
    }
    return Usage();
}
