// The drawing thread's CPU time per frame of four HUD player boxes (a nine-part panel, a name, an amount, a
// status line and four small pictures each: 36 views) drawn from a special container's picture, against the same
// tree drawn live, on llvmpipe in a 1024 x 600 surfaceless pbuffer with glFinish per frame. The cached tree
// captured its picture once, before the timing. The target: cached at most 0.3 times live. A third figure, the
// empty frame (the clear, the flush and glFinish with an empty root), is what every frame costs the caller
// whatever it draws; the program also prints the ratio of what the two trees add to it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/common/GlHookSource.h"
#include "bench/common/MedianCpuReporter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/SpecialView.h"
#include "screens/vUILabel.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace {

using namespace pellix;

constexpr int kWidth = 1024, kHeight = 600;
constexpr double kTarget = 0.3;

class BenchHooks : public QvBench::GlHookSource {
public:
    explicit BenchHooks(Qel::Graphics::IGraphicsContext* gl) : GlHookSource(gl, kWidth, kHeight) {}
};

Kestrin::dString* Text(const char* text) {
    return Kestrin::dString::stringWithUTF8String(text);
}

vUILabel* Label(UIView* parent, float x, float y, float w, float h, UIFont* font, const char* text) {
    vUILabel* label = vUILabel::_alloc_impl();
    label->init();
    label->frame = CGRectMake(x, y, w, h);
    label->font = font;
    label->textColor = UIColor::whiteColor;
    label->setLineBreakMode(1);
    label->setText(Text(text));
    parent->addSubviewNoRetain(label);
    return label;
}

// Four player boxes under one view, the way the table-top HUD lays them out along the screen's edges.
UIView* PlayerBoxes(UIFont* font, UIImage* panel, UIImage* icon) {
    UIView* boxes = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
    static const char* const kNames[4] = {"Ada", "Brook", "Cyan", "Dale"};
    static const char* const kMoney[4] = {"1,500", "870", "2,240", "35"};
    for (int k = 0; k < 4; ++k) {
        const float x = float(k % 2) * 520 + 10, y = float(k / 2) * 300 + 10;
        UIImageView* box = UIImageView::_alloc_impl()->init();
        box->initWithImage(panel);
        box->frame = CGRectMake(x, y, 480, 260);
        boxes->addSubviewNoRetain(box);
        Label(box, 20, 10, 440, 60, font, kNames[k]);
        Label(box, 20, 80, 440, 60, font, kMoney[k]);
        Label(box, 20, 150, 440, 60, font, "4 streets, 2 stations");
        for (int i = 0; i < 4; ++i) {
            UIImageView* picture = UIImageView::_alloc_impl()->init();
            picture->initWithImage(icon);
            picture->frame = CGRectMake(20 + float(i) * 60, 210, 50, 40);
            box->addSubviewNoRetain(picture);
        }
    }
    return boxes;
}

struct World {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20* gl = nullptr;
    BenchHooks* hooks = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    UIViewController* live = nullptr;
    UIViewController* cached = nullptr;
    UIViewController* empty = nullptr;
    SpecialView* container = nullptr;

    bool Open() {
        if (!pbuffer.Open(kWidth, kHeight)) return false;
        gl = new Qel::Graphics::OpenGLES20();
        hooks = new BenchHooks(gl);
        Qel::QuorvaneZerirad::SetApplicationHookSource(hooks);
        PxDeviceInfo::initialize(OrientationNone, false);
        PxDeviceInfo::setOrientation(OrientationLandscape);
        renderer = new PxGLES20Renderer();
        renderer->init();
        renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
        renderer->set2DDefaults();
        pool = Kestrin::dAutoPool::_alloc_impl();
        pool->init();
        UImageIO::init();
        UIFont* font = UIFont::fontWithName(Text("Quorvane Sans"), 40, 400);
        UIImage* panel = UIImage::imageNamed(Text("panel_nine.png"));
        UIImage* icon = UIImage::imageNamed(Text("button_normal.png"));
        if (!font || !panel || !icon) {
            std::fprintf(
                stderr, "bench-uikit-special: the pack lacks \"Quorvane Sans\", panel_nine.png or button_normal.png\n");
            return false;
        }
        live = Controller(PlayerBoxes(font, panel, icon));
        container = SpecialView::_alloc_impl();
        container->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
        container->addSubviewNoRetain(PlayerBoxes(font, panel, icon));
        cached = Controller(container);
        empty = Controller(UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 1, 1)));
        SpecialView::setSpecialViewState(-1, container);
        Frame(cached);  // the capture
        return container->getSpecialViewState() == 1;
    }
    static UIViewController* Controller(UIView* content) {
        UIViewController* c = UIViewController::_alloc_impl();
        c->init();
        UIView* root = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
        root->backgroundColor = UIColor::colorWithRed(0.1f, 0.1f, 0.1f, 1);
        root->addSubviewNoRetain(content);
        c->view = root;
        root->release();
        return c;
    }
    void Frame(UIViewController* c) {
        ticks += 0.02f;
        renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationLandscape);
        c->Render();
        PxG2DUtil::popOrthoProjectionMatrix();
        renderer->flush();
        glFinish();
    }
};

World* gWorld = nullptr;

void LiveFrame(benchmark::State& state) {
    for (auto _ : state) gWorld->Frame(gWorld->live);
}

void EmptyFrame(benchmark::State& state) {
    for (auto _ : state) gWorld->Frame(gWorld->empty);
}

void CachedFrame(benchmark::State& state) {
    for (auto _ : state) gWorld->Frame(gWorld->cached);
    state.counters["state"] = gWorld->container->getSpecialViewState();
}

using Reporter = QvBench::MedianCpuReporter;

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: bench-uikit-special [benchmark options]\n"
                "Drawing-thread CPU time per frame of four player boxes drawn from a special container's picture\n"
                "against the same tree drawn live.\n");
            return 0;
        }
    gWorld = new World();
    if (!gWorld->Open()) {
        std::fprintf(stderr, "bench-uikit-special: no surfaceless EGL display with a pbuffer, or no capture\n");
        return 1;
    }
    benchmark::RegisterBenchmark("frame/live", LiveFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("frame/cached", CachedFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("frame/empty", EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double live = reporter.cpu["frame/live"], cached = reporter.cpu["frame/cached"];
    const double empty = reporter.cpu["frame/empty"];
    if (live > 0 && cached > 0)
        std::printf("drawing thread CPU per frame: cached %.3f ms, live %.3f ms, ratio %.2f (target <= %.1f): %s\n",
                    cached, live, cached / live, kTarget, cached / live <= kTarget ? "met" : "missed");
    if (live > empty && empty > 0)
        std::printf("over the empty frame (%.3f ms): cached adds %.3f ms, live %.3f ms, ratio %.2f\n", empty,
                    cached - empty, live - empty, (cached - empty) / (live - empty));
    return 0;
}
