// The drawing thread's CPU time per frame of four HUD player boxes (a nine-part panel, a name, an amount, a
// status line and four small pictures each: 36 views) drawn from a special container's picture, against the same
// tree drawn live, on llvmpipe in a 1024 x 600 surfaceless pbuffer with glFinish per frame. The cached tree
// captured its picture once, before the timing. The target: cached at most 0.3 times live. A third figure, the
// empty frame (the clear, the flush and glFinish with an empty root), is what every frame costs the caller
// whatever it draws. A fourth, the floor, is what a cached frame cannot go below: its GL work by hand-written
// GL, the same clear, the root's fill and the picture (each over the whole screen, from client memory, with
// the textures it binds and a program for each one it uses: the renderer's fixed-function programs are one per
// combination of state, the fill's and the picture's apart), flush and glFinish. Where the floor is itself
// above 0.3 of live (on llvmpipe the frame's fixed cost and the draws' setup outweigh the views' own work),
// the verdict is on the floor: cached at most 1.3 times it (bench/README.md).
//
// After the cases, "paired bursts" times flights of the four in turn, each frame on its own, so that they see
// the same load, and prints their medians and the verdict.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/hooks/ApplicationHooks.h"
#include "bench/common/CountGl.h"
#include "bench/common/GlHookSource.h"
#include "bench/common/MedianCpuReporter.h"
#include "engine/core/PxDeviceInfo.h"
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
// Ours against a hand-written GL loop doing the same GL work, as for the board and the HUD.
constexpr double kFloorTarget = 1.3;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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
    Qel::Graphics::OpenGLES20* driver = nullptr;
    // Ours and the floor both call GL through the counter.
    QvBench::CountGl* gl = nullptr;
    BenchHooks* hooks = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    UIViewController* live = nullptr;
    UIViewController* cached = nullptr;
    UIViewController* empty = nullptr;
    SpecialView* container = nullptr;

    bool Open() {
        if (!pbuffer.Open(kWidth, kHeight)) return false;
        driver = new Qel::Graphics::OpenGLES20();
        gl = new QvBench::CountGl(driver);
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
        return container->getSpecialViewState() == 1 && OpenFloor();
    }

    // The textures a cached frame draws (the root's fill and the picture) and the floor's program for each
    // draw, one per program ours uses; each draw covers the whole screen from client memory, the picture from
    // the texture's corner the capture drew into.
    std::vector<GLuint> cachedTextures, drawPrograms;
    std::vector<GLint> drawMvp;
    float floorQuad[20] = {};
    const unsigned char strip[4] = {0, 1, 2, 3};

    GLuint Shader(GLenum kind, const char* source) {
        const GLuint s = gl->glCreateShader(kind);
        gl->glShaderSource(s, 1, &source, nullptr);
        gl->glCompileShader(s);
        return s;
    }

    bool OpenFloor() {
        CGLImage* image = container->m_image ? container->m_image->getGLImage() : nullptr;
        if (!image || !image->getTexture()) return false;
        const float u = float(kWidth) / float(image->getTexture()->getWidth());
        const float v = float(kHeight) / float(image->getTexture()->getHeight());
        const float quad[20] = {0, kHeight, 0, 0, 0, kWidth, kHeight, 0, u, 0, 0, 0, 0, 0, v, kWidth, 0, 0, u, v};
        std::memcpy(floorQuad, quad, sizeof quad);
        gl->Start();
        Frame(cached);
        const QvBench::CountGl::Counts counts = gl->Stop();
        cachedTextures = counts.drawnTextures;
        const GLuint vs =
            Shader(GL_VERTEX_SHADER,
                   "attribute vec3 position; attribute vec2 texcoord; uniform mat4 mvp; varying vec2 uv;\n"
                   "void main() { uv = texcoord; gl_Position = mvp * vec4(position, 1.0); }\n");
        const GLuint fs = Shader(GL_FRAGMENT_SHADER,
                                 "precision mediump float; uniform sampler2D picture; varying vec2 uv;\n"
                                 "void main() { gl_FragColor = texture2D(picture, uv); }\n");
        std::map<GLuint, GLuint> ours;  // our program -> the floor's
        for (GLuint program : counts.drawnPrograms) {
            GLuint& floor = ours[program];
            if (!floor) {
                floor = gl->glCreateProgram();
                gl->glAttachShader(floor, vs);
                gl->glAttachShader(floor, fs);
                gl->glBindAttribLocation(floor, 0, "position");
                gl->glBindAttribLocation(floor, 1, "texcoord");
                gl->glLinkProgram(floor);
                GLint linked = 0;
                gl->glGetProgramiv(floor, GL_LINK_STATUS, &linked);
                if (!linked) return false;
            }
            drawPrograms.push_back(floor);
            drawMvp.push_back(gl->glGetUniformLocation(floor, "mvp"));
        }
        Handback();
        return !drawPrograms.empty() && drawPrograms.size() == cachedTextures.size();
    }

    void FloorFrame() {
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
        gl->glActiveTexture(GL_TEXTURE0);
        const float m[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        GLuint program = 0;
        for (size_t i = 0; i < cachedTextures.size(); ++i) {
            if (drawPrograms[i] != program) gl->glUseProgram(program = drawPrograms[i]);
            gl->glBindTexture(GL_TEXTURE_2D, cachedTextures[i]);
            gl->glUniformMatrix4fv(drawMvp[i], 1, GL_FALSE, m);
            gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, floorQuad);
            gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, floorQuad + 3);
            gl->glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_BYTE, strip);
        }
        gl->glFlush();
        gl->glFinish();
    }

    // The renderer keeps its own view of the GL state: after the floor all of it goes to GL again (untimed).
    void Handback() { renderer->commitState(); }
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
        gl->glFinish();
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

void FloorFrame(benchmark::State& state) {
    for (auto _ : state) gWorld->FloorFrame();
    gWorld->Handback();
}

using Reporter = QvBench::MedianCpuReporter;

// Flights of the four in turn, each frame timed on its own; the medians and the verdict.
void PairedBursts(World& w) {
    // Short bursts, their order turned every round, and the verdicts on the medians of the rounds' own ratios: on
    // a shared machine the load drifts within a long burst, and a side timed always first or last sees it apart.
    constexpr int kRounds = 40, kFrames = 50;
    std::vector<double> live, cached, empty, floor, cachedToLive, floorToLive, cachedToFloor;
    auto flight = [](std::vector<double>& into, auto&& frame) {
        for (int i = 0; i < kFrames; ++i) {
            const double t = ThreadCpuMs();
            frame();
            into.push_back(ThreadCpuMs() - t);
        }
    };
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> l, c, e, f;
        if (round % 2 == 0) {
            flight(l, [&] { w.Frame(w.live); });
            flight(c, [&] { w.Frame(w.cached); });
            flight(e, [&] { w.Frame(w.empty); });
            flight(f, [&] { w.FloorFrame(); });
        } else {
            flight(f, [&] { w.FloorFrame(); });
            flight(e, [&] { w.Frame(w.empty); });
            flight(c, [&] { w.Frame(w.cached); });
            flight(l, [&] { w.Frame(w.live); });
        }
        w.Handback();
        const double ml = Median(l), mc = Median(c), mf = Median(f);
        if (ml > 0 && mf > 0) {
            cachedToLive.push_back(mc / ml);
            floorToLive.push_back(mf / ml);
            cachedToFloor.push_back(mc / mf);
        }
        auto keep = [](std::vector<double>& into, const std::vector<double>& from) {
            into.insert(into.end(), from.begin(), from.end());
        };
        keep(live, l), keep(cached, c), keep(empty, e), keep(floor, f);
    }
    const double l = Median(live), c = Median(cached), e = Median(empty), f = Median(floor);
    std::printf("paired bursts: cached %.3f ms, live %.3f ms, empty %.3f ms, floor %.3f ms per frame (median of %zu)\n",
                c, l, e, f, live.size());
    if (cachedToLive.empty()) return;
    const double cl = Median(cachedToLive), fl = Median(floorToLive), cf = Median(cachedToFloor);
    if (fl <= kTarget) {
        std::printf("paired bursts, cached to live (the median of %zu rounds' ratios): %.2f (target %.2f): %s\n",
                    cachedToLive.size(), cl, kTarget, cl <= kTarget ? "met" : "missed");
    } else {
        std::printf(
            "paired bursts (the medians of %zu rounds' ratios), cached to live: %.2f, the floor to live %.2f: the "
            "target %.2f lies below the floor; cached to the floor %.2f (target %.2f of the floor): %s\n",
            cachedToLive.size(), cl, fl, kTarget, cf, kFloorTarget, cf <= kFloorTarget ? "met" : "missed");
    }
}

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
    benchmark::RegisterBenchmark("frame/floor", FloorFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double live = reporter.cpu["frame/live"], cached = reporter.cpu["frame/cached"];
    const double empty = reporter.cpu["frame/empty"], floor = reporter.cpu["frame/floor"];
    if (live > 0 && cached > 0)
        std::printf(
            "drawing thread CPU per frame: cached %.3f ms, live %.3f ms, empty %.3f ms, floor %.3f ms; cached "
            "to live %.2f (unpaired; the verdict is on the paired bursts below)\n",
            cached, live, empty, floor, cached / live);
    if (live > empty && empty > 0)
        std::printf("beyond the empty frame: cached adds %.3f ms, live %.3f ms, ratio %.2f\n", cached - empty,
                    live - empty, (cached - empty) / (live - empty));
    PairedBursts(*gWorld);
    // What one frame of each asks of GL.
    struct Side {
        const char* name;
        std::function<void()> frame;
    } sides[] = {{"gl, cached", [] { gWorld->Frame(gWorld->cached); }},
                 {"gl, live", [] { gWorld->Frame(gWorld->live); }},
                 {"gl, empty", [] { gWorld->Frame(gWorld->empty); }},
                 {"gl, floor", [] { gWorld->FloorFrame(); }}};
    for (const Side& side : sides) {
        side.frame();
        gWorld->gl->Start();
        side.frame();
        QvBench::CountGl::Print(side.name, gWorld->gl->Stop());
        gWorld->Handback();
    }
    return 0;
}
