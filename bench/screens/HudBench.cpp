// The normal HUD over its real layouts (four player boxes, eight dock icons, the roll prompt) drawn on llvmpipe
// in a 1024 x 600 surfaceless pbuffer with glFinish per frame, beside a hand-written GLES2 loop that draws the
// same number of textured quads at the same rectangles (one draw call each, one small texture). The HUD's
// screens are made as in the game: the screen manager with the game's root view controller, the HUD one of its
// screens. The target: the HUD's drawing-thread CPU per frame (CLOCK_THREAD_CPUTIME_ID) at most 1.3 times the
// floor's (bench/README.md: each view draws its own picture, so no screen can draw like the loop).
//
//   bench-screens-hud [benchmark options]     the pack: build/app/native beside the program
//
// Cases: hud/frame (the views' animations, drawing, flush and finish), hud/gles2-quads (the loop), hud/floor
// (the loop doing what the views' design must: the textures ours binds, one per draw, vertices from client
// memory and a matrix per draw), hud/update (the HUDs' per-frame update: the class-wide countdown and the
// end-turn text, whose counter "allocations" must stay 0). After them "paired bursts" times flights of ours,
// the loop and the floor in turn and prints each's median per frame, the ratios and the verdict on the floor,
// and "gl" what one frame of each asks of GL and allocates.
//
// The loop and the floor share the context with ours: after them the renderer's whole state goes to GL again
// (untimed), or our next frames would draw from the loop's buffer and program.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "app/MainViewController.h"
#include "bench/common/CountGl.h"
#include "bench/common/GlHookSource.h"
#include "bench/common/MedianCpuReporter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "graphics/OpenGLES20.h"
#include "screens/ScreenProtocols.h"
#include "screens/UIManager.h"
#include "screens/ingame/Hud.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "tests/screens/testing/RecordingScreen.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

// Every allocation the drawing thread makes while counting is on, through operator new or the C heap (the
// engine's strings and containers use both). Other threads (the driver's) are not counted. Kept out of line:
// inlined into the standard containers, the compiler would take malloc and free for a mismatched pair.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
thread_local bool t_counting = false;
std::atomic<uint64_t> g_allocations{0}, g_driverAllocations{0};
inline void Counted() {
    if (!t_counting) return;
    (QvBench::CountGl::t_inDriver ? g_driverAllocations : g_allocations).fetch_add(1, std::memory_order_relaxed);
}
}  // namespace
extern "C" __attribute__((noinline)) void* malloc(size_t size) {
    Counted();
    return __libc_malloc(size);
}
extern "C" __attribute__((noinline)) void* calloc(size_t n, size_t size) {
    Counted();
    return __libc_calloc(n, size);
}
extern "C" __attribute__((noinline)) void* realloc(void* p, size_t size) {
    Counted();
    return __libc_realloc(p, size);
}
__attribute__((noinline)) void* operator new(size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](size_t size) {
    return operator new(size);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using namespace pellix;

constexpr int kWidth = 1024, kHeight = 600;

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The allocations the drawing thread makes in f outside the driver (and, given, inside it).
template <class F>
uint64_t Allocations(F&& f, uint64_t* driver = nullptr) {
    const uint64_t before = g_allocations.load(), driverBefore = g_driverAllocations.load();
    t_counting = true;
    f();
    t_counting = false;
    if (driver) *driver = g_driverAllocations.load() - driverBefore;
    return g_allocations.load() - before;
}

// The rectangles a HUD frame draws a picture or a text into: every shown image view with a picture and every
// shown label with a text, in screen points.
void Quads(UIView* view, float x, float y, std::vector<CGRect>& out) {
    if (!view || int(view->hidden) != 0 || view->_get_alpha() <= 0) return;
    const CGRect f = view->frame;
    const float ox = x + f.origin.x, oy = y + f.origin.y;
    auto* image = Kestrin::dobj_cast<UIImageView>(view);
    auto* label = Kestrin::dobj_cast<vUILabel>(view);
    if ((image && static_cast<UIImage*>(image->image)) || (label && label->getNumLines() > 0))
        out.push_back(CGRectMake(ox, oy, f.size.width, f.size.height));
    for (int32_t i = 0; i < view->subviewCount(); ++i) Quads(view->subviewAt(i), ox, oy, out);
}

struct HudWorld {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20* driver = nullptr;
    // Ours and the loop both call GL through the counter.
    QvBench::CountGl* gl = nullptr;
    QvBench::GlHookSource* hooks = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    InGame* hud = nullptr;
    std::vector<CGRect> quads;
    GLuint program = 0, texture = 0, buffer = 0;
    GLint rectAt = -1;
    bool ok = false;

    bool Open() {
        if (!pbuffer.Open(kWidth, kHeight)) return false;
        driver = new Qel::Graphics::OpenGLES20();
        gl = new QvBench::CountGl(driver);
        hooks = new QvBench::GlHookSource(gl, kWidth, kHeight);
        Qel::QuorvaneZerirad::SetApplicationHookSource(hooks);
        PxDeviceInfo::initialize(OrientationNone, false);
        PxDeviceInfo::setOrientation(OrientationLandscape);
        PxDeviceInfo::setScreenSize(OrientationLandscape, kWidth, kHeight);
        renderer = new PxGLES20Renderer();
        renderer->init();
        renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
        renderer->set2DDefaults();
        pool = Kestrin::dAutoPool::_alloc_impl();
        pool->init();
        UImageIO::init();
        const std::string fonts = UIFont::GetDefaultFontPathC();
        const std::string pack = fonts.substr(0, fonts.size() - std::string("Fonts/").size()) + "Quorvane";
        PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, pack.c_str());
        if (!PxResourceManager::getInstance()) PxResourceManager::instantiate();
        ContentManager::instantiate(pack.c_str(), pack.c_str())->recomputeMaps();
        RecordingScreen::registerMissing();
        // The screen manager makes the game's root view controller by its class name, and the HUD is one of its
        // screens as in the game.
        MainViewController::staticClass();
        UIManager* manager = UIManager::instantiate(nullptr, nullptr);
        manager->init();
        manager->handleEvent(ScreenEvents::kApplyLanguage, 0);
        if (!manager->getUIBundle() || !manager->getMainViewController()) return false;
        hud = InGame::_alloc_impl();
        hud->init();
        if (!hud->initWithNibName(Kestrin::dString::stringWithCString("xibInGame"), nullptr, UIManager::kSlotInGame,
                                  manager->getUIBundle(), manager->getMainViewController(), manager, nullptr))
            return false;
        manager->getMainViewController()->addSubController(hud);
        hud->loadViews();
        hud->setVisible(true);
        auto* players = new EventSetPlayers;
        players->m_iCount = 4;
        hud->processEventSetPlayers(players);
        hud->setCurrentPlayer(0, 1);
        // Eight icons: roll, end turn, jail card, bail, trade, manage, log, pause.
        hud->processEventSetDockIcons((1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 6) | (1u << 12) |
                                      (1u << 15) | (1u << 18));
        hud->processEventShowRollButton(new EventHudShowRollButton{});
        for (int i = 0; i < 100; ++i) Frame();  // the fades and the dock's layout settle
        Quads(hud->m_view, 0, 0, quads);
        gl->Start();
        Frame();
        ourTextures = gl->Stop().drawnTextures;
        return !quads.empty() && OpenPeer();
    }

    GLuint Shader(GLenum kind, const char* source) {
        const GLuint s = gl->glCreateShader(kind);
        gl->glShaderSource(s, 1, &source, nullptr);
        gl->glCompileShader(s);
        return s;
    }

    bool OpenPeer() {
        const GLuint vs = Shader(GL_VERTEX_SHADER,
                                 "attribute vec2 corner; uniform vec4 rect; varying vec2 uv;\n"
                                 "void main() { uv = corner; vec2 p = rect.xy + corner * rect.zw;\n"
                                 "  gl_Position = vec4(p.x / 512.0 - 1.0, 1.0 - p.y / 300.0, 0.0, 1.0); }\n");
        const GLuint fs = Shader(GL_FRAGMENT_SHADER,
                                 "precision mediump float; uniform sampler2D picture; varying vec2 uv;\n"
                                 "void main() { gl_FragColor = texture2D(picture, uv); }\n");
        program = gl->glCreateProgram();
        gl->glAttachShader(program, vs);
        gl->glAttachShader(program, fs);
        gl->glBindAttribLocation(program, 0, "corner");
        gl->glLinkProgram(program);
        GLint linked = 0;
        gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        rectAt = gl->glGetUniformLocation(program, "rect");
        std::vector<unsigned char> pixels(64 * 64 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 200 : (unsigned char)(i * 7);
        gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        gl->glGenBuffers(1, &buffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        {
            const GLuint vs =
                Shader(GL_VERTEX_SHADER,
                       "attribute vec3 position; attribute vec2 texcoord; uniform mat4 mvp; varying vec2 uv;\n"
                       "void main() { uv = texcoord; gl_Position = mvp * vec4(position, 1.0); }\n");
            const GLuint fs = Shader(GL_FRAGMENT_SHADER,
                                     "precision mediump float; uniform sampler2D picture; varying vec2 uv;\n"
                                     "void main() { gl_FragColor = texture2D(picture, uv); }\n");
            floorProgram = gl->glCreateProgram();
            gl->glAttachShader(floorProgram, vs);
            gl->glAttachShader(floorProgram, fs);
            gl->glBindAttribLocation(floorProgram, 0, "position");
            gl->glBindAttribLocation(floorProgram, 1, "texcoord");
            gl->glLinkProgram(floorProgram);
            gl->glGetProgramiv(floorProgram, GL_LINK_STATUS, &linked);
            if (!linked) return false;
            mvpAt = gl->glGetUniformLocation(floorProgram, "mvp");
        }
        // The renderer keeps its own view of the GL state: leave nothing bound that it does not know of.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }

    void Frame() {
        UIView::_ProcessAnimations();
        renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationLandscape);
        hud->m_view->Render();
        PxG2DUtil::popOrthoProjectionMatrix();
        renderer->flush();
        gl->glFinish();
    }

    // The floor: what the views' design must ask of GL for the same quads. Each view draws its own picture,
    // so the loop binds the textures ours draws, one per draw in our order (as many draws as ours makes, over
    // the quads' rectangles in turn), and gives each draw its corners from client memory and its matrix, as the
    // renderer's 2D path does. Set up from one counted frame of ours.
    std::vector<GLuint> ourTextures;
    GLuint floorProgram = 0;
    GLint mvpAt = -1;
    float floorQuad[20] = {};
    const unsigned char strip[4] = {0, 1, 2, 3};

    void FloorFrame() {
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glUseProgram(floorProgram);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
        gl->glActiveTexture(GL_TEXTURE0);
        const float m[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        for (size_t i = 0; i < ourTextures.size(); ++i) {
            const CGRect& q = quads[i % quads.size()];
            const float x0 = q.origin.x, y0 = q.origin.y, x1 = x0 + q.size.width, y1 = y0 + q.size.height;
            const float v[20] = {x0, y1, 0, 0, 0, x1, y1, 0, 1, 0, x0, y0, 0, 0, 1, x1, y0, 0, 1, 1};
            std::memcpy(floorQuad, v, sizeof v);
            gl->glBindTexture(GL_TEXTURE_2D, ourTextures[i]);
            gl->glUniformMatrix4fv(mvpAt, 1, GL_FALSE, m);
            gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, floorQuad);
            gl->glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, floorQuad + 3);
            gl->glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_BYTE, strip);
        }
        gl->glFlush();
        gl->glFinish();
    }

    void PeerFrame() {
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glUseProgram(program);
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        gl->glActiveTexture(GL_TEXTURE0);
        for (const CGRect& q : quads) {
            gl->glBindTexture(GL_TEXTURE_2D, texture);
            gl->glUniform4f(rectAt, q.origin.x, q.origin.y, q.size.width, q.size.height);
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        gl->glFlush();
        gl->glFinish();
    }

    // The loop leaves its program, buffer and attribute pointer in GL, where the renderer believes its own
    // are: all of the renderer's state goes to GL again before ours draws after the loop (untimed). Without
    // this our next frames drew their quads from the loop's corner buffer, a few pixels each.
    void Handback() { renderer->commitState(); }
};

HudWorld* World() {
    static HudWorld* world = [] {
        auto* w = new HudWorld();
        w->ok = w->Open();
        if (!w->ok) std::fprintf(stderr, "bench-screens-hud: no pbuffer, UI pack or HUD layout\n");
        return w;
    }();
    return world->ok ? world : nullptr;
}

void HudFrame(benchmark::State& state) {
    HudWorld* w = World();
    if (!w) return state.SkipWithError("no HUD");
    w->Handback();
    for (auto _ : state) w->Frame();
    state.counters["quads"] = double(w->quads.size());
}

void HudPeerFrame(benchmark::State& state) {
    HudWorld* w = World();
    if (!w) return state.SkipWithError("no HUD");
    for (auto _ : state) w->PeerFrame();
    state.counters["quads"] = double(w->quads.size());
}

void HudFloorFrame(benchmark::State& state) {
    HudWorld* w = World();
    if (!w) return state.SkipWithError("no HUD");
    for (auto _ : state) w->FloorFrame();
    state.counters["draws"] = double(w->ourTextures.size());
}

// The update the screen manager runs every frame: the debounce countdown and the HUD's end-turn text with its
// tip shown (the text is rewritten only when the whole second shown changes). "allocations" counts what the
// whole run allocated, which must stay 0.
void HudUpdate(benchmark::State& state) {
    HudWorld* w = World();
    if (!w) return state.SkipWithError("no HUD");
    w->hud->showEndTurnTimerNotification(true);
    w->hud->update();
    uint64_t allocations = 0;
    for (auto _ : state)
        allocations += Allocations([&] {
            HudProtocol::s_HudDockTouchTimer = 0.25f;
            HudProtocol::update(0.02f);
            w->hud->update();
        });
    state.counters["allocations"] = double(allocations);
    w->hud->showEndTurnTimerNotification(false);
}

BENCHMARK(HudFrame)->Name("hud/frame")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(HudPeerFrame)->Name("hud/gles2-quads")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(HudFloorFrame)->Name("hud/floor")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(HudUpdate)->Name("hud/update")->Unit(benchmark::kNanosecond);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

void PrintSpread(const char* who, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    std::printf("  %s: mean %.3f, 10%% %.3f, 50%% %.3f, 90%% %.3f, 99%% %.3f ms\n", who, Mean(v), at(0.1), at(0.5),
                at(0.9), at(0.99));
}

// Flights of ours and the loop in turn, each frame timed on its own: on a shared machine the pairs see the same
// load.
void PairedBursts(HudWorld& w) {
    // Short bursts, their order turned every round, and the verdict on the median of the rounds' own ratios: on a
    // shared machine the load drifts within a long burst, and a side timed always first or last sees it apart.
    constexpr int kRounds = 40, kFrames = 50;
    std::vector<double> ours, loop, floor, ratios;
    auto timed = [](std::vector<double>& into, auto&& frame) {
        for (int i = 0; i < kFrames; ++i) {
            const double t = ThreadCpuMs();
            frame();
            into.push_back(ThreadCpuMs() - t);
        }
    };
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> o, l, f;
        if (round % 2 == 0) {
            timed(o, [&] { w.Frame(); });
            timed(l, [&] { w.PeerFrame(); });
            timed(f, [&] { w.FloorFrame(); });
        } else {
            timed(f, [&] { w.FloorFrame(); });
            timed(l, [&] { w.PeerFrame(); });
            timed(o, [&] { w.Frame(); });
        }
        w.Handback();
        if (Median(f) > 0) ratios.push_back(Median(o) / Median(f));
        ours.insert(ours.end(), o.begin(), o.end());
        loop.insert(loop.end(), l.begin(), l.end());
        floor.insert(floor.end(), f.begin(), f.end());
    }
    PrintSpread("ours", ours);
    PrintSpread("loop", loop);
    PrintSpread("floor", floor);
    const double a = Median(ours), b = Median(loop), c = Median(floor), r = Median(ratios);
    // The loop draws every quad with one small texture: no screen's design can, so the verdict is on the floor.
    std::printf(
        "paired bursts: ours %.3f ms, the floor %.3f ms, the loop %.3f ms per frame (median of %zu); ours %.2f "
        "the loop, the floor %.2f the loop\n",
        a, c, b, ours.size(), b > 0 ? a / b : 0.0, b > 0 ? c / b : 0.0);
    std::printf(
        "paired bursts, ours to the floor (the views' own textures and draws, client vertices; the median of %zu "
        "rounds' ratios): %.2f (target 1.30 of the floor): %s\n",
        ratios.size(), r, !ratios.empty() && r <= 1.3 ? "met" : "missed");
}

// What one frame of each asks of GL, and what the drawing thread allocates in another (not counting GL calls,
// whose counting allocates), outside the driver and inside it.
void CountFrames(HudWorld& w) {
    struct Side {
        const char* name;
        void (HudWorld::*frame)();
        uint64_t own = 0, driver = 0;
    };
    Side sides[] = {{"ours", &HudWorld::Frame}, {"loop", &HudWorld::PeerFrame}, {"floor", &HudWorld::FloorFrame}};
    for (Side& side : sides) {
        (w.*side.frame)();
        side.own = Allocations([&] { (w.*side.frame)(); }, &side.driver);
        w.gl->Start();
        (w.*side.frame)();
        QvBench::CountGl::Print((std::string("gl, ") + side.name).c_str(), w.gl->Stop());
    }
    w.Handback();
    std::printf("allocations a frame on the drawing thread, outside the driver (inside it):");
    for (const Side& side : sides)
        std::printf(" %s %llu (%llu)", side.name, (unsigned long long)side.own, (unsigned long long)side.driver);
    std::printf("; %zu quads\n", w.quads.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QvBench::MedianCpuReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    HudWorld* w = World();
    if (!w) return 1;
    const double a = reporter.cpu["hud/frame"], b = reporter.cpu["hud/gles2-quads"], c = reporter.cpu["hud/floor"];
    if (a > 0 && b > 0 && c > 0)
        std::printf(
            "hud/frame to hud/gles2-quads: %.2f, to hud/floor: %.2f (unpaired; the verdict is on the paired "
            "bursts below)\n",
            a / b, a / c);
    PairedBursts(*w);
    CountFrames(*w);
    benchmark::Shutdown();
    return 0;
}
