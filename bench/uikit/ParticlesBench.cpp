// The drawing thread's CPU time per frame of a 2D particle effect with 500 live particles (one simulation step
// and the view tree's draw of every particle's image view), against a hand-written GL ES 2.0 loop that moves
// 500 points and draws each as a textured quad of the same picture (a uniform for its place and alpha and one
// draw call a quad), on llvmpipe in a 1024 x 600 surfaceless pbuffer with glFinish per frame. The target: the
// effect at most 3 times the loop.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/common/GlHookSource.h"
#include "bench/common/MedianCpuReporter.h"
#include "content/particles2d/Particles2dWriter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxTexture.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "screens/ParticleEffect2DView.h"
#include "screens/ParticleEffectFactory.h"
#include "screens/Particles2d.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/image/imageio.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace {

using namespace pellix;
namespace P2 = Quorvane::Content::Particles2d;

// Measures two ways of drawing moving textured quads in one GL context and prints the ratio of
// their CPU times. World::Open sets up the context, the hooks, the renderer and the view tree,
// builds the effect, warms it up and then prepares the hand-written loop. main opens the world
// first, registers the effect's frames ahead of the loop's, and reads both times from the reporter
// by benchmark name. Both sides share the viewport size, the frame time and the coin texture, and
// the order matters because the loop changes GL state directly.
constexpr int kWidth = 1024, kHeight = 600;
constexpr int kParticles = 500;
// The highest ratio of effect time to loop time that is still reported as met.
constexpr double kTarget = 3.0;
// A little over one step, so that every frame runs exactly one.
constexpr float kFrameSeconds = 0.0334f;

// Gives the hook source the same size as the pbuffer and the viewport.
class BenchHooks : public QvBench::GlHookSource {
public:
    explicit BenchHooks(Qel::Graphics::IGraphicsContext* gl) : GlHookSource(gl, kWidth, kHeight) {}
};

Kestrin::dString* Text(const char* text) {
    return Kestrin::dString::stringWithUTF8String(text);
}

// An endless stream from a small rectangle, 500 alive at once: a particle each 2 ms living 1 s, thrown out at
// a random speed, falling, fading out and growing.
P2::Effect Stream() {
    P2::Emitter e;
    // Rate and lifetime together set the live count: 1 s / 0.002 s = 500. kParticles has to follow
    // if either changes, or the two sides draw different numbers of quads.
    e.rate = 0.002f;
    e.shape = {3, {0.1f, 0.05f}};
    e.x = 0.5f, e.y = 0.4f;
    e.lifetime = 1.0f;
    e.framesPerSecond = 15;
    e.images = {"particle_coin_000", "particle_coin_001", "particle_coin_002", "particle_coin_001"};
    e.effectors = {{5, 0, {0.1f, 0.4f}}, {0, 1, {0, 0.5f}}, {4, 2, {0.6f, 1.0f, 1, 0}}, {3, 3, {0, 1, 0.8f, 1.2f}}};
    return {{e}};
}

// Turns pixels with y downwards into clip space. The 512 and 300 are half of kWidth and kHeight
// written into the text, so they must change with those constants. A centre at (512, 240) lands at
// x = 0 and y = 1 - 0.8 = 0.2. The corner, 0 to 1 on each axis, serves as the texture coordinate
// too.
const char* const kVertexShader =
    "attribute vec2 a_corner;\n"
    "uniform vec4 u_place;\n"  // centre in pixels, half size in pixels
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "    vec2 p = u_place.xy + (a_corner * 2.0 - 1.0) * u_place.zw;\n"
    "    v_uv = a_corner;\n"
    "    gl_Position = vec4(p.x / 512.0 - 1.0, 1.0 - p.y / 300.0, 0.0, 1.0);\n"
    "}\n";
// Only the alpha is scaled, not the colour, which fits the source-alpha blending that LoopFrame
// sets.
const char* const kFragmentShader =
    "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform float u_alpha;\n"
    "varying vec2 v_uv;\n"
    "void main() {\n"
    "    vec4 c = texture2D(u_texture, v_uv);\n"
    "    gl_FragColor = vec4(c.rgb, c.a * u_alpha);\n"
    "}\n";

// Returns 0 when the source does not compile, and OpenLoop then gives up.
GLuint Shader(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    return ok ? s : 0;
}

// The loop's own points: a place, a speed and an age, moved by the same gravity each frame.
struct Point {
    // Place in pixels, speed in pixels a second, age in seconds; a point starts again once its age
    // passes 1.
    float x, y, vx, vy, age;
};

// Holds everything both benchmarks draw with. Open must succeed before either frame method is
// called.
struct World {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20* gl = nullptr;
    BenchHooks* hooks = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    Kestrin::dAutoPool* pool = nullptr;
    UIViewController* controller = nullptr;
    ParticleEffect2d* effect = nullptr;
    GLuint program = 0, texture = 0;
    GLint place = -1, alpha = -1, sampler = -1, corner = -1;
    std::vector<Point> points;

    // Stops with false at the first step that fails. The pbuffer comes first because the GL
    // objects after it need a current context.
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
        // Made before the first toolkit strings, bundles and images below.
        pool = Kestrin::dAutoPool::_alloc_impl();
        pool->init();
        UImageIO::init();
        const std::string bundle = std::string(Kestrin::dBundle::mainBundle()->resourcePath()->cString()) +
                                   "/content_full_zerirad/ui_zerirad/ui.bundle";
        // Set before the effect is read and the coin is fetched, as the factory looks its images
        // up in this bundle.
        ParticleFactory::getInstance()->setImageBundle(Kestrin::dBundle::bundleWithPath(Text(bundle.c_str())));
        std::vector<uint8_t> bytes;
        std::string reason;
        // The effect is written to bytes and read back through the factory, so what is measured is
        // an effect loaded from its serialised form.
        if (!P2::WriteEffect(Stream(), bytes)) return false;
        effect = ParticleEffectFactory::readParticleEffect(bytes.data(), bytes.size(), reason);
        UIImage* coin = ParticleFactory::getInstance()->getImageByName(Text("particle_coin_000"));
        // Checked link by link, since the texture id below is reached through every one of these
        // pointers.
        if (!effect || !coin || !coin->getGLImage() || !coin->getGLImage()->getTexture()) {
            std::fprintf(stderr, "bench-uikit-particles: no effect (%s) or no particle_coin_000.png in %s\n",
                         reason.c_str(), bundle.c_str());
            return false;
        }
        // The loop borrows the texture of the toolkit's image, so both sides sample the same
        // picture and the loop must not delete it.
        texture = GLuint(coin->getGLImage()->getTexture()->getTextureId());
        controller = UIViewController::_alloc_impl();
        controller->init();
        UIView* root = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
        root->backgroundColor = UIColor::colorWithRed(0.1f, 0.1f, 0.1f, 1);
        auto* view = static_cast<ParticleEffect2DView*>(
            ParticleEffect2DView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight)));
        root->addSubviewNoRetain(view);
        controller->view = root;
        root->release();
        // Every emitter is given the view to draw into before the effect starts playing.
        for (auto* n = effect->getEmitters().getFirst(); n; n = n->getNext())
            static_cast<ParticleEmitter*>(n)->setRenderTarget(view);
        // A fixed seed, set before play, starts the random sequence at the same point in every
        // run.
        PxUtil::seedRandom(3);
        effect->play();
        // Warm: the pool holds every particle the stream needs and 500 are alive.
        for (int i = 0; i < 90; ++i) EffectFrame();
        return OpenLoop();
    }
    // Walks all emitters and adds up the sizes of their particle lists.
    int Live() const {
        int live = 0;
        for (auto* n = effect->getEmitters().getFirst(); n; n = n->getNext())
            live += static_cast<ParticleEmitter*>(n)->getParticles().getSize();
        return live;
    }
    // Builds the program, looks up its variables and sets out the starting points; false if
    // compiling or linking fails.
    bool OpenLoop() {
        GLuint vs = Shader(GL_VERTEX_SHADER, kVertexShader), fs = Shader(GL_FRAGMENT_SHADER, kFragmentShader);
        if (!vs || !fs) return false;
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) return false;
        place = glGetUniformLocation(program, "u_place");
        alpha = glGetUniformLocation(program, "u_alpha");
        sampler = glGetUniformLocation(program, "u_texture");
        corner = glGetAttribLocation(program, "a_corner");
        for (int i = 0; i < kParticles; ++i) {
            // Each point turns a further 2.4 radians, which spreads the directions round the
            // circle, all at 200 pixels a second.
            const float a = float(i) * 2.3999632f;
            // Starting ages are staggered from 0 to 0.998 s (point 250 starts at 0.5), so the
            // points do not all fade and restart in the same frame.
            points.push_back({512, 240, std::cos(a) * 200, std::sin(a) * 200, float(i) / kParticles});
        }
        return true;
    }
    // One step of the simulation, then one draw of the view tree. The projection pushed before
    // Render has to be popped again, or the matrices would pile up from frame to frame.
    void EffectFrame() {
        ticks += 0.02f;
        effect->update(kFrameSeconds);
        renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationLandscape);
        controller->Render();
        PxG2DUtil::popOrthoProjectionMatrix();
        renderer->flush();
        // Waits until the frame is fully drawn, so no queued work runs over into the next one;
        // LoopFrame ends the same way.
        glFinish();
    }
    // Sets every piece of state it uses: it runs after the renderer's frames and leaves the renderer's state
    // cache behind (nothing draws through the renderer afterwards).
    void LoopFrame() {
        // Corners in triangle-strip order: the first three make one triangle and the last three
        // the other.
        static const float kCorners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        // With no buffer bound, the attribute pointer below is read as an address in client
        // memory, which is how kCorners is passed.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(GLuint(corner));
        glVertexAttribPointer(GLuint(corner), 2, GL_FLOAT, GL_FALSE, 0, kCorners);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(sampler, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (Point& p : points) {
            // Gravity adds 300 x 0.0334, about 10 pixels a second, to the downward speed each
            // frame, before the speed moves the point.
            p.vy += 0.5f * kHeight * kFrameSeconds;
            p.x += p.vx * kFrameSeconds;
            p.y += p.vy * kFrameSeconds;
            p.age += kFrameSeconds;
            // An expired point returns to the start with its sideways speed kept and half its
            // vertical speed turned upwards: 300 down becomes 150 up. Replacing it in place keeps
            // the number of points constant.
            if (p.age > 1) p = {512, 240, p.vx, -std::fabs(p.vy) * 0.5f, 0};
            // A half size of 12 gives a quad of 24 x 24 pixels.
            glUniform4f(place, p.x, p.y, 12, 12);
            // Opaque up to 0.6 s, then a straight fade to nothing at 1 s; an age of 0.8 gives 0.2
            // / 0.4 = 0.5. The restart above keeps the age at 1 or less, so the result cannot go
            // negative.
            glUniform1f(alpha, p.age > 0.6f ? (1 - p.age) / 0.4f : 1);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glFinish();
    }
};

// The benchmark functions receive only a State, so they reach the world through this; main sets it
// before any of them runs.
World* gWorld = nullptr;

void EffectFrame(benchmark::State& state) {
    for (auto _ : state) gWorld->EffectFrame();
    // Counted after the last frame, so the report shows whether the effect really held its 500
    // particles.
    state.counters["live"] = gWorld->Live();
}

void LoopFrame(benchmark::State& state) {
    for (auto _ : state) gWorld->LoopFrame();
    state.counters["live"] = kParticles;
}

using Reporter = QvBench::MedianCpuReporter;

}  // namespace

int main(int argc, char** argv) {
    // Handled before the world is opened, so the help also prints on a machine without a usable
    // display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: bench-uikit-particles [benchmark options]\n"
                "Drawing-thread CPU time per frame of a 2D particle effect of 500 live particles against a\n"
                "hand-written GL ES 2.0 loop drawing 500 textured quads.\n");
            return 0;
        }
    gWorld = new World();
    if (!gWorld->Open()) {
        std::fprintf(stderr, "bench-uikit-particles: no surfaceless EGL display with a pbuffer, or no effect\n");
        return 1;
    }
    // The effect first: the loop leaves the renderer's state cache behind.
    benchmark::RegisterBenchmark("frame/effect", EffectFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    // Benchmarks run in the order they are registered. The names here must match the keys used for
    // the reporter below.
    benchmark::RegisterBenchmark("frame/gles2-loop", LoopFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double effect = reporter.cpu["frame/effect"], loop = reporter.cpu["frame/gles2-loop"];
    // Printed only when both times are there, which also avoids dividing by zero. 0.6 ms against
    // 0.2 ms is a ratio of 3.00; a missed target changes the text but not the exit code.
    if (effect > 0 && loop > 0)
        std::printf(
            "drawing thread CPU per frame: effect %.3f ms, GL ES 2.0 loop %.3f ms, ratio %.2f (target <= %.1f): "
            "%s\n",
            effect, loop, effect / loop, kTarget, effect / loop <= kTarget ? "met" : "missed");
    return 0;
}
