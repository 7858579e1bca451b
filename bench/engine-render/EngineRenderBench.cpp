// The drawing thread's CPU time per frame of 1,000 textured quads (four textures in turn, a model matrix each)
// drawn through the renderer and through a hand-written OpenGL ES 2.0 loop with the same program and uniforms,
// on llvmpipe in a 1024 x 600 surfaceless pbuffer, with glFinish per frame. The target: the renderer at most
// 1.3 times the hand-written loop. Mesa rasterises on threads of its own, so the figure is what the calls cost
// the caller.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/common/MedianCpuReporter.h"
#include "engine/core/PxMatrix44.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxTexture.h"
#include "graphics/OpenGLES20.h"
#include "runtime/trace/Log.h"

namespace {

using namespace pellix;
using namespace pellix::PxRendererDefs;

// An off-screen EGL context and a scene of small quads are set up once in gWorld, and two
// benchmarks then draw that scene. One goes through PxGLES20Renderer, the other makes direct GL
// calls with the program, textures and matrices taken from the renderer's side. gWorld.Open must
// succeed before either runs, and Close comes after the last. main then divides the two CPU
// figures and compares the result with kTarget.
constexpr int kWidth = 1024, kHeight = 600;
constexpr int kQuads = 1000;
constexpr double kTarget = 1.3;

// Corners of a unit square, which each model matrix scales and places. The arrays are handed to GL
// as plain pointers and read at each draw, so they must outlive the drawing.
const float kPositions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const float kUVs[] = {0, 0, 1, 0, 1, 1, 0, 1};
const unsigned short kIndices[] = {0, 1, 2, 0, 2, 3};

struct World {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    Qel::Graphics::OpenGLES20* gl = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    PxSmartPointer<PxTexture> textures[4];
    PxMatrix44 projection;
    PxMatrix44 models[kQuads];

    // Gives up with false at a failed check, and those checks all come before the first engine
    // object is made.
    bool Open() {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return false;
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {
            EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_DEPTH_SIZE, 16, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when no configuration matches and then reports a count of
        // 0, so both results are checked.
        if (!eglChooseConfig(display, attributes, &config, 1, &count) || count != 1) return false;
        const EGLint size[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        // Without this attribute EGL would create an OpenGL ES 1 context.
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) return false;
        if (!eglMakeCurrent(display, surface, surface, context)) return false;

        // From here on the context is current, which GL calls need. The hook values carry the GL
        // object and the size and are set before the renderer is constructed; keep this order.
        gl = new Qel::Graphics::OpenGLES20();
        Qel::QuorvaneZerirad::ApplicationHookValues values;
        values.graphicsContext = gl;
        values.width = kWidth;
        values.height = kHeight;
        Qel::QuorvaneZerirad::SetApplicationHookValues(values);
        renderer = new PxGLES20Renderer();
        renderer->init();
        renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
        for (int i = 0; i < 4; ++i) {
            textures[i] = renderer->createTextureInstance();
            PxTexture::InitParam param;
            param.format = PxTexture::FormatRGBA;
            param.pixelType = PxTexture::PixelUnsignedByte;
            param.width = param.height = 8;
            textures[i]->init(param);
            unsigned char pixels[8 * 8 * 4];
            // One byte value fills all channels: 30, 90, 150 and 210 for the four textures, so
            // that they differ from one another.
            std::memset(pixels, 60 * i + 30, sizeof pixels);
            textures[i]->load(PxTexture::Image2D, pixels, 0);
        }
        PxMatrix44::createOrthographicProjection(projection, 0, kWidth, 0, kHeight, -1, 1);
        for (int i = 0; i < kQuads; ++i) {
            models[i] = PxMatrix44::IDENTITY;
            // Spreads the quads while keeping them inside the picture: x is at most 999 and y at
            // most 575, and 24 more stays within 1024 and 600. Quad 30 lands at 1110 % 1000 = 110
            // and 1590 % 576 = 438.
            models[i].translate(static_cast<float>((i * 37) % (kWidth - 24)),
                                static_cast<float>((i * 53) % (kHeight - 24)), 0);
            models[i].scale(24, 24, 1);
        }
        return true;
    }
    void Close() {
        // Teardown runs against the order of Open: textures, renderer, hook values, GL object and
        // EGL last, so that the context is still current while the objects drawn with it go.
        for (auto& texture : textures) texture = nullptr;
        PxRenderer::shutdown();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
        delete gl;
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        eglDestroySurface(display, surface);
        eglTerminate(display);
    }
};

World gWorld;

// The renderer's state for the quads: unlit, one texture, no depth test, the projection set once.
void RendererSetUp() {
    PxGLES20Renderer* r = gWorld.renderer;
    r->commitState();
    r->set2DDefaults();
    r->setMatrixMode(MatrixProjection);
    r->loadMatrix(gWorld.projection);
    r->setMatrixMode(MatrixModel);
    r->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, const_cast<float*>(kPositions), 0, 0);
    r->setVertexAttribPointer(AttribTexCoord0, 2, DataFloat, 0, const_cast<float*>(kUVs), 0, 0);
}

void RendererFrame(benchmark::State& state) {
    // Outside the timed loop, so the figure holds only what repeats in each frame.
    RendererSetUp();
    PxGLES20Renderer* r = gWorld.renderer;
    for (auto _ : state) {
        r->clear(ClearColorBuffer);
        for (int i = 0; i < kQuads; ++i) {
            // The index runs 0, 1, 2, 3 and round again, also from quad 999 (texture 3) to quad 0
            // of the next frame, so no two draws in a row share a texture.
            r->bindTexture(0, gWorld.textures[i & 3]);
            // Replaces the model matrix only, because RendererSetUp left the matrix mode there
            // after loading the projection.
            r->loadMatrix(gWorld.models[i]);
            r->drawElements(DrawTriangles, 6, DataUnsignedShort, kIndices);
        }
        // Waits until the frame is drawn, so that its work does not run on into the next
        // iteration.
        glFinish();
    }
}

// The same program, attributes and uniforms, set by hand: the program the renderer picks for these quads.
void HandFrame(benchmark::State& state) {
    RendererSetUp();
    PxGLES20Renderer* r = gWorld.renderer;
    r->bindTexture(0, gWorld.textures[0]);
    r->drawElements(DrawTriangles, 0, DataUnsignedShort, kIndices);  // makes the program current
    const GLuint program = static_cast<GLuint>(r->getActiveProgram()->getProgram());
    // Looked up once, before the timing. A name the program lacks gives -1, which
    // glUniformMatrix4fv ignores without an error, so a renamed uniform would spoil the picture
    // while the timing went on.
    const GLint modelView = glGetUniformLocation(program, "u_modelView");
    const GLint mvp = glGetUniformLocation(program, "u_modelViewProjection");
    GLuint names[4];
    for (int i = 0; i < 4; ++i) names[i] = static_cast<GLuint>(gWorld.textures[i]->getTextureId());
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glEnableVertexAttribArray(0);
        // 0 and 4 must be the locations of the position and the texture coordinates in the
        // borrowed program, and match the pointers set below.
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, kPositions);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, 0, kUVs);
        for (int i = 0; i < kQuads; ++i) {
            glBindTexture(GL_TEXTURE_2D, names[i & 3]);
            PxMatrix44 m;
            // The product is computed for each quad inside the timing, as part of the loop's cost.
            // There is no view matrix, so the model matrix itself serves as u_modelView.
            m.setMultiply(gWorld.projection, gWorld.models[i]);
            glUniformMatrix4fv(modelView, 1, GL_FALSE, gWorld.models[i].m);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, m.m);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kIndices);
        }
        glFinish();
    }
    // The loop changed program, texture and attributes without going through the renderer, hence
    // this call before the renderer draws again.
    r->commitState();
}

using Reporter = QvBench::MedianCpuReporter;

}  // namespace

int main(int argc, char** argv) {
    // Answered before EGL is opened, so the help also works on a machine without a usable display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: bench-engine-render [benchmark options]\n"
                "Drawing-thread CPU time per frame of 1000 textured quads, renderer against a hand-written loop.\n");
            return 0;
        }
    if (!gWorld.Open()) {
        Qel::Log::Error("bench-engine-render: no surfaceless EGL display with a pbuffer");
        return 1;
    }
    // These names are the keys by which the figures are read back below; change them in both
    // places.
    benchmark::RegisterBenchmark("frame/renderer", RendererFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("frame/hand-written", HandFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double renderer = reporter.cpu["frame/renderer"], hand = reporter.cpu["frame/hand-written"];
    // A benchmark left out by a filter has no figure to compare, and this check also prevents a
    // division by zero. With 2.8 ms against 2.0 ms the ratio is 1.40, a miss.
    if (renderer > 0 && hand > 0)
        std::printf(
            "drawing thread CPU per frame: renderer %.3f ms, hand-written %.3f ms, ratio %.2f (target <= %.1f): %s\n",
            renderer, hand, renderer / hand, kTarget, renderer / hand <= kTarget ? "met" : "missed");
    gWorld.Close();
    return 0;
}
