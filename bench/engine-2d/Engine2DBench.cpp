// The drawing thread's CPU time per frame of 10,000 textured 16 x 16 rectangles (cells of one 64 x 64 sheet)
// appended with PxGraphics::drawImageIntoRenderBatch to the graphics' own batch, against a hand-written
// OpenGL ES 2.0 batch with the same vertex layout (36-byte vertices: position, texture coordinate, colour), the
// same program ("2DConstantColorTexturing", the one the batch picks), the same index pattern and the same flush
// size (498 quads, 2988 indices), on llvmpipe in a 1024 x 600 surfaceless pbuffer, with glFinish per frame. The
// target: ours at most 1.2 times the hand-written batch. Mesa rasterises on threads of its own, so the figure is
// what building and submitting the batches costs the caller.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/common/MedianCpuReporter.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxMatrix44.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxTexture.h"
#include "graphics/OpenGLES20.h"
#include "runtime/trace/Log.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/views/UIScreen.h"

namespace {

using namespace pellix;
using namespace pellix::PxRendererDefs;

constexpr int kWidth = 1024, kHeight = 600;
constexpr int kRects = 10000;
constexpr int kCell = 16, kSheet = 64;
constexpr int kQuadsPerFlush = 498;  // a 1000-triangle batch draws when 996 elements are collected
constexpr double kTarget = 1.2;

struct World {
    Quorvane::Tools::EglPbuffer pbuffer;
    Qel::Graphics::OpenGLES20* gl = nullptr;
    PxGLES20Renderer* renderer = nullptr;
    PxGraphics* graphics = nullptr;
    PxTexture* sheet = nullptr;
    PxMatrix44 projection;
    float x[kRects], y[kRects];
    PxRect cells[kRects];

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
        graphics = PxGraphics::getInstance();
        sheet = renderer->createTextureInstance();
        sheet->addRef();
        PxTexture::InitParam param;
        param.format = PxTexture::FormatRGBA;
        param.pixelType = PxTexture::PixelUnsignedByte;
        param.width = param.height = kSheet;
        param.state.magFilter = PxTexture::MagNearest;
        param.state.minFilter = PxTexture::MinNearest;
        sheet->init(param);
        std::vector<unsigned char> pixels(kSheet * kSheet * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7);
        sheet->load(PxTexture::Image2D, pixels.data(), 0);
        // Origin top-left, y down, in pixels.
        PxMatrix44::createOrthographicProjection(projection, 0, kWidth, kHeight, 0, -1, 1);
        for (int i = 0; i < kRects; ++i) {
            x[i] = static_cast<float>((i * 37) % (kWidth - kCell));
            y[i] = static_cast<float>((i * 53) % (kHeight - kCell));
            cells[i] = PxRect((i % 4) * kCell, ((i / 4) % 4) * kCell, kCell, kCell);
        }
        return true;
    }
    void Close() {
        sheet->release();
        PxGraphics::shutdown();
        PxRenderer::shutdown();
        shutdown_UIScreen();
        Qel::QuorvaneZerirad::SetApplicationHookValues({});
        delete gl;
    }
};

World gWorld;

void SetUp2D() {
    PxGLES20Renderer* r = gWorld.renderer;
    r->commitState();
    r->set2DDefaults();
    r->setMatrixMode(MatrixProjection);
    r->loadMatrix(gWorld.projection);
    r->setMatrixMode(MatrixView);
    r->loadIdentity();
    r->setMatrixMode(MatrixModel);
    r->loadIdentity();
}

// Ours: every rectangle through drawImageIntoRenderBatch into the graphics' own batch.
struct OursDrawing {
    PxGraphics* g = gWorld.graphics;
    PxRenderBatch* batch = g->getRenderBatch();
    OursDrawing() {
        SetUp2D();
        batch->setTextureEnabled(1);
        batch->setTexture(gWorld.sheet);
        batch->setVertexColorEnabled(0);
        batch->setBlendingEnabled(1);
        batch->setBlendFunc(BlendSrcAlpha, BlendOneMinusSrcAlpha);
    }
    void Frame() {
        gWorld.renderer->clear(ClearColorBuffer);
        for (int i = 0; i < kRects; ++i)
            g->drawImageIntoRenderBatch(gWorld.sheet, &gWorld.cells[i], gWorld.x[i], gWorld.y[i], 0, batch);
        batch->flushBatch(1);
        glFinish();
    }
};

// The same batch written out by hand: the vertices and indices of each quad go into one interleaved array and
// one index array, drawn with one call per 498 quads.
struct HandDrawing {
    static constexpr int kStrideFloats = 9;
    GLuint name = 0, texture = 0;
    GLint mvp = -1, textureMatrix = -1, colour = -1, sampler = -1;
    std::vector<float> vertices = std::vector<float>(kQuadsPerFlush * 4 * kStrideFloats);
    std::vector<unsigned short> indices = std::vector<unsigned short>(kQuadsPerFlush * 6);

    HandDrawing() {
        SetUp2D();
        PxShaderProgram* program = PxGraphics::getShaderProgram(PxGraphics::Shader2DConstantColorTexturing);
        name = static_cast<GLuint>(program->getProgram());
        mvp = glGetUniformLocation(name, "u_modelViewProjection");
        textureMatrix = glGetUniformLocation(name, "u_textureMat[0]");
        colour = glGetUniformLocation(name, "u_materialBase");
        sampler = glGetUniformLocation(name, "u_texture0");
        texture = static_cast<GLuint>(gWorld.sheet->getTextureId());
    }
    // The renderer's record of GL no longer holds: send it all again.
    ~HandDrawing() { gWorld.renderer->commitState(); }

    void Frame() {
        const float iw = 1.0f / kSheet, ih = 1.0f / kSheet;
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(name);
        glUniformMatrix4fv(mvp, 1, GL_FALSE, gWorld.projection.m);
        glUniformMatrix4fv(textureMatrix, 1, GL_FALSE, PxMatrix44::IDENTITY.m);
        glUniform4f(colour, 1, 1, 1, 1);
        glUniform1i(sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        // A 2D batch draws both windings (the two triangles of a quad turn opposite ways) with no depth test,
        // whatever state the 3D drawing left: with the renderer's back-face culling still on, half of every
        // quad would be dropped and the comparison unfair.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnableVertexAttribArray(AttribPosition);
        glEnableVertexAttribArray(AttribTexCoord0);
        glDisableVertexAttribArray(AttribColor);
        glVertexAttribPointer(AttribPosition, 3, GL_FLOAT, GL_FALSE, kStrideFloats * 4, vertices.data());
        glVertexAttribPointer(AttribTexCoord0, 2, GL_FLOAT, GL_FALSE, kStrideFloats * 4, vertices.data() + 3);
        int quads = 0;
        for (int i = 0; i < kRects; ++i) {
            const PxRect& c = gWorld.cells[i];
            const float x = gWorld.x[i], y = gWorld.y[i], w = float(c.width), h = float(c.height);
            const float u0 = c.x * iw, u1 = (c.x + c.width) * iw;
            const float v0 = (kSheet - c.y - c.height) * ih, v1 = (kSheet - c.y) * ih;
            const float corners[4][5] = {
                {x, y + h, 0, u0, v0}, {x + w, y + h, 0, u1, v0}, {x, y, 0, u0, v1}, {x + w, y, 0, u1, v1}};
            float* v = &vertices[quads * 4 * kStrideFloats];
            for (int k = 0; k < 4; ++k) std::memcpy(v + k * kStrideFloats, corners[k], sizeof corners[k]);
            const unsigned short b = static_cast<unsigned short>(quads * 4);
            unsigned short* ix = &indices[quads * 6];
            ix[0] = b + 2, ix[1] = b, ix[2] = b + 3, ix[3] = b + 3, ix[4] = b + 1, ix[5] = b;
            if (++quads == kQuadsPerFlush) {
                glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, indices.data());
                quads = 0;
            }
        }
        if (quads > 0) glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, indices.data());
        glFinish();
    }
};

template <typename Drawing>
void Frames(benchmark::State& state) {
    Drawing drawing;
    for (auto _ : state) drawing.Frame();
}

// The frame each side draws, read back: the two must be the same image for the times to compare.
template <typename Drawing>
std::vector<unsigned char> Picture() {
    Drawing drawing;
    drawing.Frame();
    std::vector<unsigned char> pixels(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

using Reporter = QvBench::MedianCpuReporter;

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: bench-engine-2d [benchmark options]\n"
                "Drawing-thread CPU time per frame of 10,000 batched textured rectangles, the graphics' batch\n"
                "against a hand-written GLES2 batch of the same layout, program and flush size.\n");
            return 0;
        }
    if (!gWorld.Open()) {
        Qel::Log::Error("bench-engine-2d: no surfaceless EGL display with a pbuffer");
        return 1;
    }
    // QV_BENCH_FRAMES=N draws exactly N frames of each (for an instruction count under callgrind).
    const char* frames = std::getenv("QV_BENCH_FRAMES");
    using Frame = void (*)(benchmark::State&);
    const std::pair<const char*, Frame> kFrames[] = {{"frame/ours", Frames<OursDrawing>},
                                                     {"frame/hand-written", Frames<HandDrawing>}};
    for (const auto& [name, frame] : kFrames) {
        auto* b = benchmark::RegisterBenchmark(name, frame)->Unit(benchmark::kMillisecond);
        if (frames)
            b->Iterations(std::atoi(frames));
        else
            b->MinTime(1.0);
    }
    const bool samePicture = Picture<OursDrawing>() == Picture<HandDrawing>();
    // Five repetitions in random order by default, so that a busy machine weighs on both sides alike; options
    // given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions, interleaving});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.cpu["frame/ours"], hand = reporter.cpu["frame/hand-written"];
    std::printf("the two frames are %s\n",
                samePicture ? "the same image" : "DIFFERENT images (the comparison is void)");
    if (ours > 0 && hand > 0)
        std::printf(
            "drawing thread CPU per frame: ours %.3f ms, hand-written %.3f ms, ratio %.2f (target <= %.1f): %s\n", ours,
            hand, ours / hand, kTarget, ours / hand <= kTarget ? "met" : "missed");
    gWorld.Close();
    return 0;
}
