// Decoding 4096 x 4096 PNG images (RGBA and RGB, 8 bits) into 32-bit blue, green, red, alpha pixels: the
// import library's Reader (header read, description, whole-image read, all from a memory stream) beside
// libpng's simplified reader (png_image_finish_read into PNG_FORMAT_BGRA) from the same bytes. Throughput is in
// decoded pixel bytes. After the runs the program prints the Reader's share of libpng's throughput per image,
// from the median CPU times; the target is at least 0.95.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "io/image/PngImport.h"
#include "io/image/Rastle.h"
#include "io/streams/MemoryStream.h"
#include "runtime/trace/Log.h"

namespace {

constexpr uint32_t kSide = 4096;

// A picture-like image: smooth gradients and shapes with a little noise, so it compresses like a photo or a
// rendered texture rather than like a flat colour.
const std::string& Image(bool alpha) {
    static std::map<bool, std::string> cache;
    std::string& png = cache[alpha];
    if (!png.empty()) return png;
    const int channels = alpha ? 4 : 3;
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * channels);
    uint32_t noise = 2463534242u;
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            const int n = static_cast<int>(noise & 7) - 4;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * channels];
            const int ring = ((x - 2048) * (x - 2048) + (y - 2048) * (y - 2048)) >> 14;
            p[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(x >> 4) + n, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(static_cast<int>(y >> 4) + n, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp((ring & 255) + n, 0, 255));
            if (alpha) p[3] = static_cast<uint8_t>((x + y) >> 5);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = kSide;
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    png.resize(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        Qel::Log::Error("bench-png: cannot write the image: %s", image.message);
        std::exit(1);
    }
    png.resize(size);
    return png;
}

std::vector<uint8_t>& Pixels() {
    static std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    return pixels;
}

void Reader(benchmark::State& state, bool alpha) {
    const std::string& png = Image(alpha);
    std::vector<uint8_t>& pixels = Pixels();
    Qel::Rastle::AddPNGImport();
    for (auto _ : state) {
        Qel::Rastle::Reader reader;
        reader.SetInput(new Qel::IO::MemoryStream(const_cast<char*>(png.data()),
                                                  static_cast<Qel::IO::size_type>(png.size()), true, false));
        bool ok = reader.BeginRead(Qel::Rastle::kModulePNG, nullptr);
        Qel::Rastle::Info* info = ok ? reader.GetFrameInfo(0) : nullptr;
        if (info) {
            info->bitsPerPixel = 32;
            ok = reader.GetFramePixels(info, pixels.data(), info->width * 4);
            reader.FreeGInfo(info);
        }
        reader.EndRead();
        if (!ok || !info) state.SkipWithError("the Reader failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}

void Libpng(benchmark::State& state, bool alpha) {
    const std::string& png = Image(alpha);
    std::vector<uint8_t>& pixels = Pixels();
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        bool ok = png_image_begin_read_from_memory(&image, png.data(), png.size());
        image.format = PNG_FORMAT_BGRA;
        ok = ok && png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        png_image_free(&image);
        if (!ok) state.SkipWithError("libpng failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pixels.size()));
}

// Collects the median CPU time of each benchmark (named function/image) as the console shows it.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintShares() const {
        for (const char* image : {"RGBA", "RGB"}) {
            const auto ours = mMedians.find(std::string("Reader/") + image);
            const auto theirs = mMedians.find(std::string("Libpng/") + image);
            if (ours == mMedians.end() || theirs == mMedians.end() || ours->second <= 0) continue;
            const double share = theirs->second / ours->second;
            std::printf(
                "%s 4096 x 4096: Reader %.1f ms, libpng %.1f ms; Reader at %.3f of libpng's throughput "
                "(target 0.95): %s\n",
                image, ours->second, theirs->second, share, share >= 0.95 ? "met" : "missed");
        }
    }

private:
    std::map<std::string, double> mMedians;
};

}  // namespace

// Interleaved, so a change in the machine's load falls on both readers alike.
BENCHMARK_CAPTURE(Reader, RGBA, true)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK_CAPTURE(Libpng, RGBA, true)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK_CAPTURE(Reader, RGB, false)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);
BENCHMARK_CAPTURE(Libpng, RGB, false)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Image(true);
    Image(false);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintShares();
    benchmark::Shutdown();
    return 0;
}
