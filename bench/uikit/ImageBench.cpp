// Loading a 1024 x 1024 RGBA PNG file into the toolkit's image (UImageIO: the whole file read, decoded through
// the image import, rows turned bottom first as red, green, blue, alpha) beside libpng's simplified reader
// decoding the same file into a new PNG_FORMAT_RGBA buffer. Each runs nine times; the summary prints the median times
// and ours / libpng against the target of 1.2.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/trace/Log.h"
#include "uikit/image/imageio.h"

namespace {

constexpr uint32_t kSide = 1024;

// A picture-like image (gradients, shapes, a little noise), written once to a file.
const std::string& ImageFile() {
    static std::string path;
    if (!path.empty()) return path;
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    uint32_t noise = 12345;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            uint8_t* p = &pixels[(size_t(y) * kSide + x) * 4];
            const bool disc = (x - 400) * (x - 400) + (y - 600) * (y - 600) < 200 * 200;
            p[0] = uint8_t(x / 4 + (noise >> 29));
            p[1] = uint8_t(disc ? 220 : y / 4);
            p[2] = uint8_t((x + y) / 8);
            p[3] = uint8_t(disc ? 160 : 255);
        }
    const char* tmp = std::getenv("TMPDIR");
    path = std::string(tmp ? tmp : "/tmp") + "/bench-uikit-image.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        Qel::Log::Error("bench-uikit-image: cannot write %s: %s", path.c_str(), image.message);
        std::exit(1);
    }
    return path;
}

void ours_uimageio(benchmark::State& state) {
    const std::string& path = ImageFile();
    for (auto _ : state) {
        UImageIO image(path.c_str());
        if (!image.getPixels()) state.SkipWithError("UImageIO failed");
        benchmark::DoNotOptimize(image.getPixels());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

void libpng_simplified(benchmark::State& state) {
    const std::string& path = ImageFile();
    for (auto _ : state) {
        // A fresh buffer per load, as the toolkit's image makes one for every picture it loads.
        std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t(kSide) * kSide * 4]);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) state.SkipWithError("libpng failed");
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr)) state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
            if (!median && !single) continue;
            const std::string name = run.run_name.function_name;
            if (median || !m_ms.count(name)) m_ms[name] = run.GetAdjustedCPUTime();
        }
    }
    double ms(const std::string& name) const {
        auto found = m_ms.find(name);
        return found == m_ms.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> m_ms;
};

}  // namespace

#define QV_RUN(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true)
QV_RUN(ours_uimageio);
QV_RUN(libpng_simplified);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    UImageIO::init();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.ms("ours_uimageio");
    const double theirs = reporter.ms("libpng_simplified");
    if (ours >= 0 && theirs > 0) {
        const double ratio = ours / theirs;
        std::printf("\n%-44s %10s %10s %10s %8s\n", "1024 x 1024 RGBA PNG file", "ours ms", "libpng ms", "ours/png",
                    "target");
        std::printf("%-44s %10.2f %10.2f %10.2f %8.1f %s\n", "UImageIO beside png_image_finish_read", ours, theirs,
                    ratio, 1.2, ratio <= 1.2 ? "met" : "NOT met");
    }
    if (!std::getenv("QV_BENCH_KEEP")) std::remove(ImageFile().c_str());
    benchmark::Shutdown();
    return 0;
}
