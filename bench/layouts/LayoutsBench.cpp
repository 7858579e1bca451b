// Building the start-up screens' layouts the way a controller loads them (a controller of the registered class,
// the loader alone), on llvmpipe in a 768 x 1024 surfaceless pbuffer: with a warm image cache (another tree of
// the same layout stays alive, so every picture is found by name) and with a cold one (nothing holds the
// pictures between builds, so each build reads, decodes and uploads them again), beside libpng's simplified
// reader decoding the same PNG files from disk. Fonts stay cached in both. Targets: a warm build under 2 ms a
// layout; a cold build at most 1.3 times the decodes of its pictures. The program prints both per layout, and
// beside them the floor a cold build cannot go below: the same decodes plus the uploads the texture layer makes
// (each picture in a power-of-two texture, the rest zero), by hand through GL.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/common/GlHookSource.h"
#include "bench/common/LibpngDecode.h"
#include "bench/common/MedianCpuReporter.h"
#include "bench/common/PictureFiles.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dClass.h"
#include "uikit/foundation/dString.h"
#include "uikit/image/imageio.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace {

using namespace pellix;

constexpr int kWidth = 768, kHeight = 1024;
constexpr double kWarmTargetMs = 2.0, kColdTarget = 1.3;

const char* const kLayouts[] = {"xibSplashScreen",      "xibSplashScreenL", "xibBackground", "xibBackgroundL",
                                "xibLanguageSelection", "xibMainMenu",      "xibMainMenuL"};

class BenchHooks : public QvBench::GlHookSource {
public:
    explicit BenchHooks(Qel::Graphics::IGraphicsContext* gl) : GlHookSource(gl, kWidth, kHeight) {}
};

UIViewController* Build(const char* layout) {
    const CRegistrator::SReg* reg = CRegistrator::GetReg(layout);
    if (!reg) return nullptr;
    const Kestrin::dClass* record = Kestrin::__assemblyKestrin()->classByName(reg->controllerClassName);
    if (!record) return nullptr;
    auto* controller = static_cast<UIViewController*>(record->_alloc_impl());
    controller->Kestrin::dObject::init();
    controller->UIViewController::initWithNibName(Kestrin::dString::stringWithCString(layout), nullptr);
    UIView* root = controller->view;
    benchmark::DoNotOptimize(root);
    return controller;
}

// One build and release in a pool of its own, so that nothing the build autoreleased outlives it.
void BuildAndRelease(const char* layout) {
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    UIViewController* controller = Build(layout);
    if (controller) controller->release();
    pool->release();
}

void Warm(benchmark::State& state, const char* layout) {
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    UIViewController* keeper = Build(layout);  // holds every picture by name
    for (auto _ : state) BuildAndRelease(layout);
    keeper->release();
    pool->release();
}

void Cold(benchmark::State& state, const char* layout) {
    for (auto _ : state) BuildAndRelease(layout);
}

void Decode(benchmark::State& state, std::vector<std::string> files) {
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        for (const std::string& file : files) {
            QvBench::DecodeRgbaWithLibpng(file, pixels);
            benchmark::DoNotOptimize(pixels.data());
        }
}

uint32_t PowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// The decodes, each picture then uploaded as the texture layer uploads it.
void DecodeAndUpload(benchmark::State& state, std::vector<std::string> files) {
    std::vector<uint8_t> pixels;
    for (auto _ : state)
        for (const std::string& file : files) {
            uint32_t w = 0, h = 0;
            if (!QvBench::DecodeRgbaWithLibpng(file, pixels, &w, &h)) continue;
            const uint32_t tw = PowerOfTwo(w), th = PowerOfTwo(h);
            const uint8_t* upload = pixels.data();
            std::unique_ptr<uint8_t, void (*)(void*)> padded(nullptr, std::free);
            if (tw != w || th != h) {
                padded.reset(static_cast<uint8_t*>(std::calloc(size_t(tw) * th, 4)));
                for (uint32_t row = 0; row < h; ++row)
                    std::memcpy(padded.get() + (size_t(th - h) + row) * tw * 4, pixels.data() + size_t(row) * w * 4,
                                size_t(w) * 4);
                upload = padded.get();
            }
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(tw), GLsizei(th), 0, GL_RGBA, GL_UNSIGNED_BYTE, upload);
            glDeleteTextures(1, &texture);
        }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: bench-layouts [benchmark options]\n"
                "Builds of the start-up layouts with warm and cold image caches beside libpng decoding their "
                "pictures.\n");
            return 0;
        }
    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kWidth, kHeight)) {
        std::fprintf(stderr, "bench-layouts: no surfaceless EGL display with OpenGL ES 2.0\n");
        return 1;
    }
    Qel::Graphics::OpenGLES20 gl;
    BenchHooks hooks(&gl);
    Qel::QuorvaneZerirad::SetApplicationHookSource(&hooks);
    PxDeviceInfo::initialize(OrientationNone, false);
    PxDeviceInfo::setOrientation(OrientationPortrait);
    PxDeviceInfo::setScreenSize(1, kWidth, kHeight);
    auto* renderer = new PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
    renderer->set2DDefaults();
    UImageIO::init();
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();

    for (const char* layout : kLayouts) {
        // In a pool of its own, so that no picture of the probe stays for the cold builds.
        Kestrin::dAutoPool* probePool = Kestrin::dAutoPool::_alloc_impl();
        probePool->init();
        UIViewController* probe = Build(layout);
        std::set<std::string> files;
        if (probe && probe->m_view) QvBench::CollectPictureFiles(probe->m_view, files);
        if (probe) probe->release();
        probePool->release();
        if (files.empty()) {
            std::fprintf(stderr, "bench-layouts: no layout %s, or no picture in it\n", layout);
            return 1;
        }
        const std::string name(layout);
        benchmark::RegisterBenchmark(("warm/" + name).c_str(), Warm, layout)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("cold/" + name).c_str(), Cold, layout)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("libpng/" + name).c_str(), Decode,
                                     std::vector<std::string>(files.begin(), files.end()))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("floor/" + name).c_str(), DecodeAndUpload,
                                     std::vector<std::string>(files.begin(), files.end()))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    QvBench::MedianCpuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char* layout : kLayouts) {
        const std::string name(layout);
        const double warm = reporter.cpu["warm/" + name], cold = reporter.cpu["cold/" + name];
        const double decode = reporter.cpu["libpng/" + name], floor = reporter.cpu["floor/" + name];
        if (warm <= 0 || cold <= 0 || decode <= 0 || floor <= 0) continue;
        std::printf(
            "%-22s warm %.3f ms (target < %.1f: %s), cold %.3f ms = %.2f x libpng's %.3f ms (target <= %.1f: "
            "%s); floor %.3f ms = %.2f x libpng's, ours %.2f x the floor\n",
            layout, warm, kWarmTargetMs, warm < kWarmTargetMs ? "met" : "missed", cold, cold / decode, decode,
            kColdTarget, cold / decode <= kColdTarget ? "met" : "missed", floor, floor / decode, cold / floor);
    }
    pool->release();
    return 0;
}
