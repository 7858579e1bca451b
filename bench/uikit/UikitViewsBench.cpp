// The drawing thread's CPU time per frame of a 600-view tree (20 panels of 29 children on a root, every view
// with an opaque background) drawn by the root view controller, with 100 slices of view animations live (a
// frame slice and an alpha slice on each of 50 children, too long to end), against a hand-written loop that
// makes the same 600 fills through the toolkit's fill (CGLImage::FillRectangle on the 2D graphics) at the
// positions the tree draws them, on llvmpipe in a 1024 x 600 surfaceless pbuffer with glFinish per frame. The
// target: the tree at most 1.3 times the loop. Mesa rasterises on threads of its own, so the figure is what
// walking the tree and making the draws costs the caller.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/common/MedianCpuReporter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "graphics/OpenGLES20.h"
#include "runtime/trace/Log.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace {

using namespace pellix;

constexpr int kWidth = 1024, kHeight = 600;
constexpr int kPanels = 20, kChildren = 29;  // 1 + 20 + 580 = 601 views
constexpr int kAnimated = 50;                // two slices each
constexpr double kTarget = 1.3;

struct Fill {
    CRectangle rect;
    float alpha, r, g, b;
};

struct World {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20* gl = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    UIViewController* controller = nullptr;
    std::vector<Fill> fills;  // the tree's fills in drawing order, in screen pixels

    bool Open() {
        if (!pbuffer.Open(kWidth, kHeight)) return false;
        gl = new Qel::Graphics::OpenGLES20();
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = gl;
        values.width = kWidth;
        values.height = kHeight;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        PxDeviceInfo::initialize(OrientationNone, false);
        PxDeviceInfo::setOrientation(OrientationLandscape);
        renderer = new PxGLES20Renderer();
        renderer->init();
        renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
        renderer->set2DDefaults();
        pool = Kestrin::dAutoPool::_alloc_impl();
        pool->init();
        controller = UIViewController::_alloc_impl();
        controller->init();
        UIView* root = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
        root->backgroundColor = UIColor::colorWithRed(0.1f, 0.1f, 0.1f, 1);
        controller->view = root;
        root->release();
        fills.push_back({CRectangle(0, 0, kWidth, kHeight), 1, 0.1f, 0.1f, 0.1f});
        std::vector<UIView*> animated;
        for (int p = 0; p < kPanels; ++p) {
            const float px = float((p % 5) * 200 + 10), py = float((p / 5) * 145 + 10);
            UIView* panel = UIView::_alloc_impl()->initWithFrame(CGRectMake(px, py, 190, 140));
            panel->backgroundColor = UIColor::colorWithRed(0.2f, 0.3f, 0.5f, 1);
            root->addSubviewNoRetain(panel);
            fills.push_back({CRectangle(int(px), int(py), 190, 140), 1, 0.2f, 0.3f, 0.5f});
            for (int c = 0; c < kChildren; ++c) {
                const float cx = float((c % 6) * 30 + 5), cy = float((c / 6) * 27 + 5);
                UIView* child = UIView::_alloc_impl()->initWithFrame(CGRectMake(cx, cy, 25, 22));
                const float shade = 0.3f + 0.02f * float(c);
                child->backgroundColor = UIColor::colorWithRed(shade, 0.6f, 0.4f, 1);
                panel->addSubviewNoRetain(child);
                fills.push_back({CRectangle(int(px + cx), int(py + cy), 25, 22), 1, shade, 0.6f, 0.4f});
                if (int(animated.size()) < kAnimated && c % 12 == 0) animated.push_back(child);
            }
        }
        // Recorded from the values they already have: the views hold still while the slices run.
        UIView::beginAnimations(Kestrin::dString::stringWithCString("bench"), nullptr);
        UIView::setAnimationDuration(1.0e6);
        for (UIView* child : animated) {
            child->frame = CGRect(child->frame);
            child->alpha = 1.0f;
        }
        UIView::commitAnimations();
        return int(animated.size()) == kAnimated;
    }
    void Close() {
        UIView::clearAnimationStack();
        controller->release();
        pool->release();
        CGLImage::shutdown();
        PxGraphics::shutdown();
        PxRenderer::shutdown();
        shutdown_UIScreen();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
        delete gl;
    }
};

World gWorld;

void TreeFrame(benchmark::State& state) {
    for (auto _ : state) {
        ticks += 0.02f;
        gWorld.renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationLandscape);
        gWorld.controller->Render();
        PxG2DUtil::popOrthoProjectionMatrix();
        gWorld.renderer->flush();
        glFinish();
    }
    state.counters["slices"] = double(UIView::_allAnimations.empty() ? 0 : UIView::_allAnimations[0].m_slices.size());
}

void HandFrame(benchmark::State& state) {
    for (auto _ : state) {
        gWorld.renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationLandscape);
        for (const Fill& f : gWorld.fills) CGLImage::FillRectangle(f.rect, f.alpha, f.r, f.g, f.b);
        PxG2DUtil::popOrthoProjectionMatrix();
        gWorld.renderer->flush();
        glFinish();
    }
}

using Reporter = QvBench::MedianCpuReporter;

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: bench-uikit-views [benchmark options]\n"
                "Drawing-thread CPU time per frame of a 600-view tree with 100 live animation slices, drawn by\n"
                "its root controller, against a hand-written loop making the same 600 fills.\n");
            return 0;
        }
    if (!gWorld.Open()) {
        Qel::Log::Error("bench-uikit-views: no surfaceless EGL display with a pbuffer");
        return 1;
    }
    benchmark::RegisterBenchmark("frame/tree", TreeFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("frame/hand-written", HandFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double tree = reporter.cpu["frame/tree"], hand = reporter.cpu["frame/hand-written"];
    if (tree > 0 && hand > 0)
        std::printf(
            "drawing thread CPU per frame: tree %.3f ms, hand-written %.3f ms, ratio %.2f (target <= %.1f): %s\n", tree,
            hand, tree / hand, kTarget, tree / hand <= kTarget ? "met" : "missed");
    gWorld.Close();
    return 0;
}
