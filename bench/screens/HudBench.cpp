// The normal HUD over its real layouts (four player boxes, eight dock icons, the roll prompt) drawn on llvmpipe
// in a 1024 x 600 surfaceless pbuffer with glFinish per frame, beside a hand-written GLES2 loop that draws the
// same number of textured quads at the same rectangles (one draw call each, one small texture). The target:
// the HUD's drawing-thread CPU per frame at most 1.3 times the loop's. A third case times the HUDs' per-frame
// update (the class-wide countdown and the end-turn text), whose counter "heap bytes" must stay 0.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/content/ContentManager.h"
#include "app/hooks/ApplicationHooks.h"
#include "bench/common/GlHookSource.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/UIEventRecords.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/ScreenProtocols.h"
#include "screens/UIManager.h"
#include "screens/ingame/Hud.h"
#include "screens/standin/StandInScreen.h"
#include "screens/vUILabel.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

namespace {

using namespace pellix;

constexpr int kWidth = 1024, kHeight = 600;

class HudBenchHooks : public QvBench::GlHookSource {
public:
    explicit HudBenchHooks(Qel::Graphics::IGraphicsContext* gl) : GlHookSource(gl, kWidth, kHeight) {}
};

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

GLuint Shader(GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

struct HudWorld {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20* gl = nullptr;
    HudBenchHooks* hooks = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    InGame* hud = nullptr;
    std::vector<CGRect> quads;
    GLuint program = 0, texture = 0, buffer = 0;
    GLint rectAt = -1;
    bool ok = false;

    bool Open() {
        if (!pbuffer.Open(kWidth, kHeight)) return false;
        gl = new Qel::Graphics::OpenGLES20();
        hooks = new HudBenchHooks(gl);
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
        StandInScreen::registerMissing();
        UIManager* manager = UIManager::instantiate(nullptr, nullptr);
        manager->init();
        manager->handleEvent(10123, 0);
        if (!manager->getUIBundle()) return false;
        hud = InGame::_alloc_impl();
        hud->init();
        if (!hud->initWithNibName(Kestrin::dString::stringWithCString("xibInGame"), nullptr, UIManager::kSlotInGame,
                                  manager->getUIBundle(), nullptr, nullptr, nullptr))
            return false;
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
        return OpenPeer();
    }

    bool OpenPeer() {
        const GLuint vs = Shader(GL_VERTEX_SHADER,
                                 "attribute vec2 corner; uniform vec4 rect; varying vec2 uv;\n"
                                 "void main() { uv = corner; vec2 p = rect.xy + corner * rect.zw;\n"
                                 "  gl_Position = vec4(p.x / 512.0 - 1.0, 1.0 - p.y / 300.0, 0.0, 1.0); }\n");
        const GLuint fs = Shader(GL_FRAGMENT_SHADER,
                                 "precision mediump float; uniform sampler2D picture; varying vec2 uv;\n"
                                 "void main() { gl_FragColor = texture2D(picture, uv); }\n");
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glBindAttribLocation(program, 0, "corner");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) return false;
        rectAt = glGetUniformLocation(program, "rect");
        std::vector<unsigned char> pixels(64 * 64 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 200 : (unsigned char)(i * 7);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        glGenBuffers(1, &buffer);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        return true;
    }

    void Frame() {
        ticks += 0.02f;
        UIView::_ProcessAnimations();
        renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationLandscape);
        hud->m_view->Render();
        PxG2DUtil::popOrthoProjectionMatrix();
        renderer->flush();
        glFinish();
    }

    void PeerFrame() {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glActiveTexture(GL_TEXTURE0);
        for (const CGRect& q : quads) {
            glBindTexture(GL_TEXTURE_2D, texture);
            glUniform4f(rectAt, q.origin.x, q.origin.y, q.size.width, q.size.height);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glDisableVertexAttribArray(0);
        glFinish();
        // The renderer keeps its own view of the GL state: the next HUD frame must not find this program bound.
        glUseProgram(0);
    }
};

HudWorld* World() {
    static HudWorld* world = [] {
        auto* w = new HudWorld();
        w->ok = w->Open();
        if (!w->ok) std::fprintf(stderr, "bench-screens: no pbuffer, UI pack or HUD layout for the HUD cases\n");
        return w;
    }();
    return world->ok ? world : nullptr;
}

void HudFrame(benchmark::State& state) {
    HudWorld* w = World();
    if (!w) return state.SkipWithError("no HUD");
    for (auto _ : state) w->Frame();
    state.counters["quads"] = double(w->quads.size());
}

void HudPeerFrame(benchmark::State& state) {
    HudWorld* w = World();
    if (!w) return state.SkipWithError("no HUD");
    for (auto _ : state) w->PeerFrame();
    state.counters["quads"] = double(w->quads.size());
}

// The update the screen manager runs every frame: the debounce countdown and the HUD's end-turn text with its
// tip shown (the text is rewritten only when the whole second shown changes). "heap bytes" is what the heap in
// use grew by over the whole run, which must stay 0.
void HudUpdate(benchmark::State& state) {
    HudWorld* w = World();
    if (!w) return state.SkipWithError("no HUD");
    w->hud->showEndTurnTimerNotification(true);
    w->hud->update();
    const size_t before = mallinfo2().uordblks;
    for (auto _ : state) {
        HudProtocol::s_fDockTouchDelay = 0.25f;
        HudProtocol::update(0.02f);
        w->hud->update();
    }
    const size_t after = mallinfo2().uordblks;
    state.counters["heap bytes"] = double(after > before ? after - before : 0);
    w->hud->showEndTurnTimerNotification(false);
}

BENCHMARK(HudFrame)->Name("hud/frame")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(HudPeerFrame)->Name("hud/gles2-quads")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(HudUpdate)->Name("hud/update")->Unit(benchmark::kNanosecond);

}  // namespace
