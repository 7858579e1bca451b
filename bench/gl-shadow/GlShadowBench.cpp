// The drawing thread's CPU time per frame through the pass-through context (type 5) and the shadow-state context
// (type 6), on llvmpipe in a 64 x 64 surfaceless pbuffer. A frame is 1,000 draws of two triangles, each binding
// one of 100 textures and one of 100 vertex buffers and setting four uniforms. The target: type 6 at most 1.3
// times type 5. Mesa rasterises on threads of its own, so the figure is what the calls cost the caller.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/OpenGLES20.h"
#include "graphics/OpenGLES20Managed.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Log.h"

namespace {

// Opens one EGL display for the whole process, builds the same scene through either GL wrapper and
// times identical frames drawn from it. main registers two benchmarks that run one wrapper apiece
// and a third that alternates them frame by frame. Results reach the closing summary by two
// routes: the reporter collects the separate runs, while the alternating run leaves its figures in
// globals. GL calls act on whichever context is current, so a context must be made current before
// its wrapper or scene is used.
constexpr int kObjects = 100;
constexpr int kDrawsPerFrame = 1000;
// Tested against the interleaved ratio alone; the ratio of the separate runs is printed without a
// verdict.
constexpr double kTarget = 1.3;

struct Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;

    bool Open() {
        // An extension entry point, so it is looked up at run time; a null result ends the setup
        // here.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return false;
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_NONE};
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, leaving count at 0, hence the test
        // of both.
        if (!eglChooseConfig(display, attributes, &config, 1, &count) || count != 1) return false;
        const EGLint size[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        return surface != EGL_NO_SURFACE;
    }
    // Leaves the new context current on the shared pbuffer. After two calls in a row the second
    // context is the current one.
    EGLContext MakeContext() const {
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        if (context != EGL_NO_CONTEXT) eglMakeCurrent(display, surface, surface, context);
        return context;
    }
    void DropContext(EGLContext context) const {
        // EGL defers destroying a context that is still current, so it is released from the thread
        // first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
};

Egl gEgl;

// These names and locations belong to the context that was current in MakeScene. The contexts
// share no objects (EGL_NO_CONTEXT is passed as the share context), so each needs its own Scene.
struct Scene {
    GLuint textures[kObjects] = {};
    GLuint buffers[kObjects] = {};
    GLuint program = 0;
    GLint uniforms[4] = {};
};

Scene MakeScene(Qel::Graphics::IOpenGLES20* gl) {
    Scene s;
    gl->glGenTextures(kObjects, s.textures);
    gl->glGenBuffers(kObjects, s.buffers);
    for (int i = 0; i < kObjects; ++i) {
        std::vector<uint8_t> pixels(4 * 4 * 4, static_cast<uint8_t>(i * 2));
        gl->glBindTexture(GL_TEXTURE_2D, s.textures[i]);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The default minifying filter expects mipmaps. With only level 0 uploaded the texture
        // would be incomplete and would not sample its pixels.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        const float d = static_cast<float>(i) / kObjects;
        // Six x, y pairs, two triangles, with two corners moved by i. For i = 50, d is 0.5 and the
        // first triangle is (-0.5, -1), (1, -1), (1, 0.5).
        const float quad[] = {-1 + d, -1, 1, -1, 1, 1 - d, -1 + d, -1, 1, 1 - d, -1, 1};
        gl->glBindBuffer(GL_ARRAY_BUFFER, s.buffers[i]);
        gl->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    }
    const char* vertex =
        "attribute vec2 a_position; uniform vec2 u_offset; uniform float u_scale; varying vec2 v_uv;"
        "void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0); }";
    const char* fragment =
        "precision mediump float; uniform sampler2D u_texture; uniform vec4 u_tint; uniform vec4 u_add;"
        "varying vec2 v_uv; void main() { gl_FragColor = texture2D(u_texture, v_uv) * u_tint + u_add; }";
    const GLuint vs = gl->glCreateShader(GL_VERTEX_SHADER);
    const GLuint fs = gl->glCreateShader(GL_FRAGMENT_SHADER);
    gl->glShaderSource(vs, 1, &vertex, nullptr);
    gl->glShaderSource(fs, 1, &fragment, nullptr);
    gl->glCompileShader(vs);
    gl->glCompileShader(fs);
    s.program = gl->glCreateProgram();
    gl->glAttachShader(s.program, vs);
    gl->glAttachShader(s.program, fs);
    // Takes effect only at the next link, so it comes before glLinkProgram; DrawFrame relies on
    // attribute 0.
    gl->glBindAttribLocation(s.program, 0, "a_position");
    gl->glLinkProgram(s.program);
    // glUniform1i below writes to the program in use, so this must come first. The program then
    // stays bound, as DrawFrame never binds it.
    gl->glUseProgram(s.program);
    s.uniforms[0] = gl->glGetUniformLocation(s.program, "u_offset");
    s.uniforms[1] = gl->glGetUniformLocation(s.program, "u_scale");
    s.uniforms[2] = gl->glGetUniformLocation(s.program, "u_tint");
    s.uniforms[3] = gl->glGetUniformLocation(s.program, "u_add");
    gl->glUniform1i(gl->glGetUniformLocation(s.program, "u_texture"), 0);
    gl->glEnableVertexAttribArray(0);
    gl->glViewport(0, 0, 64, 64);
    return s;
}

void DrawFrame(Qel::Graphics::IOpenGLES20* gl, const Scene& s, int frame) {
    gl->glClear(GL_COLOR_BUFFER_BIT);
    for (int i = 0; i < kDrawsPerFrame; ++i) {
        // 7 and 100 share no factor, so any 100 draws in a row visit each texture once and
        // neighbouring draws never repeat one. In frame 1, draw 34 gives 239 % 100 = 39, and
        // buffer 117 % 100 = 17.
        const int k = (i * 7 + frame) % kObjects;
        gl->glBindTexture(GL_TEXTURE_2D, s.textures[k]);
        gl->glBindBuffer(GL_ARRAY_BUFFER, s.buffers[(k * 3) % kObjects]);
        // The attribute records the buffer bound at this moment, so the pointer is set again after
        // each glBindBuffer. Null means offset 0 in that buffer.
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        // f differs between neighbouring draws, and so do all four uniforms' values except the
        // last draw-independent components. At i = 500, f is 0.5, the offset (0.05, -0.05) and the
        // scale 0.75.
        const float f = static_cast<float>(i) / kDrawsPerFrame;
        gl->glUniform2f(s.uniforms[0], f * 0.1f, -f * 0.1f);
        gl->glUniform1f(s.uniforms[1], 0.5f + f * 0.5f);
        gl->glUniform4f(s.uniforms[2], 1.0f, f, 1.0f - f, 1.0f);
        gl->glUniform4f(s.uniforms[3], 0.0f, 0.0f, f * 0.01f, 0.0f);
        gl->glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    // Waits for the frame to complete, so no queued work runs on into the next frame or the other
    // wrapper's turn.
    gl->glFinish();
}

void Frames(benchmark::State& state, int type) {
    EGLContext context = gEgl.MakeContext();
    if (context == EGL_NO_CONTEXT) {
        state.SkipWithError("no EGL context");
        return;
    }
    {
        // The inner block destroys the wrapper before DropContext, while its context is still
        // current.
        std::unique_ptr<Qel::Graphics::OpenGLES20> passThrough;
        std::unique_ptr<Qel::Graphics::OpenGLES20Managed> shadow;
        Qel::Graphics::IOpenGLES20* gl;
        if (type == 5) {
            passThrough = std::make_unique<Qel::Graphics::OpenGLES20>();
            gl = passThrough.get();
        } else {
            shadow = std::make_unique<Qel::Graphics::OpenGLES20Managed>(
                Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
            gl = shadow.get();
        }
        const Scene scene = MakeScene(gl);
        DrawFrame(gl, scene, 0);  // warms the driver's caches
        int frame = 0;
        for (auto _ : state) DrawFrame(gl, scene, ++frame);
        state.counters["draws/frame"] = kDrawsPerFrame;
        // GL holds an error until it is read, so one check after the loop adds nothing to the
        // timed frames.
        if (gl->glGetError() != GL_NO_ERROR) state.SkipWithError("the driver reported an error");
    }
    gEgl.DropContext(context);
}

double ThreadCpuMilliseconds() {
    timespec t{};
    // Counts only time this thread spends running; time blocked, as in glFinish, is left out. 0 s
    // and 2,500,000 ns give 2.5.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Frames of both types in turn, each in its own GL context, so that both meet the same load on a shared
// machine: the ratio of their CPU times is the figure the target is about.
double gInterleavedRatio = 0;
// Milliseconds per frame, type 5 then type 6. The library may call Interleaved several times while
// settling the iteration count; each completed call overwrites these, so the last one is printed.
double gInterleaved[2] = {};

void Interleaved(benchmark::State& state) {
    EGLContext contexts[2] = {gEgl.MakeContext(), gEgl.MakeContext()};
    if (contexts[0] == EGL_NO_CONTEXT || contexts[1] == EGL_NO_CONTEXT) {
        state.SkipWithError("no EGL context");
        return;
    }
    // The second MakeContext left contexts[1] current, so the first wrapper's context has to be
    // restored before its scene is built.
    eglMakeCurrent(gEgl.display, gEgl.surface, gEgl.surface, contexts[0]);
    auto passThrough = std::make_unique<Qel::Graphics::OpenGLES20>();
    const Scene five = MakeScene(passThrough.get());
    DrawFrame(passThrough.get(), five, 0);
    eglMakeCurrent(gEgl.display, gEgl.surface, gEgl.surface, contexts[1]);
    auto shadow =
        std::make_unique<Qel::Graphics::OpenGLES20Managed>(Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
    const Scene six = MakeScene(shadow.get());
    DrawFrame(shadow.get(), six, 0);
    double cpu[2] = {};
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int type = 0; type < 2; ++type) {
            eglMakeCurrent(gEgl.display, gEgl.surface, gEgl.surface, contexts[type]);
            // Read after the context switch, which keeps eglMakeCurrent itself out of both totals.
            const double start = ThreadCpuMilliseconds();
            if (type == 0)
                DrawFrame(passThrough.get(), five, frame);
            else
                DrawFrame(shadow.get(), six, frame);
            cpu[type] += ThreadCpuMilliseconds() - start;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["type5_ms"] = cpu[0] / frames;
    state.counters["type6_ms"] = cpu[1] / frames;
    state.counters["ratio"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
    gInterleaved[0] = cpu[0] / frames;
    gInterleaved[1] = cpu[1] / frames;
    gInterleavedRatio = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
    // contexts[1] is still current here, from the setup or the last turn of the loop, so each
    // wrapper is destroyed under its own context.
    shadow.reset();
    eglMakeCurrent(gEgl.display, gEgl.surface, gEgl.surface, contexts[0]);
    passThrough.reset();
    gEgl.DropContext(contexts[0]);
    // DropContext has just left no context current, so this one can be destroyed directly.
    eglDestroyContext(gEgl.display, contexts[1]);
}

// Keeps each benchmark's CPU time per frame (the median when repeated) for the ratio printed at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The function name lacks suffixes such as the minimum time, so it matches the keys
            // main looks up.
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                cpu[name] = run.GetAdjustedCPUTime();
                median[name] = true;
            } else if (run.run_type == Run::RT_Iteration && !median[name]) {
                cpu[name] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
    std::map<std::string, bool> median;
};

}  // namespace

// A missed target changes only the printed word; the exit status is 1 only when EGL cannot be
// opened.
int main(int argc, char** argv) {
    if (!gEgl.Open()) {
        Qel::Log::Error("bench-gl-shadow: no surfaceless EGL display with a pbuffer");
        return 1;
    }
    benchmark::RegisterBenchmark("frame/type5", Frames, 5)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("frame/type6", Frames, 6)->Unit(benchmark::kMillisecond)->MinTime(1.0);
    benchmark::RegisterBenchmark("frame/interleaved", Interleaved)->Unit(benchmark::kMillisecond)->MinTime(4.0);
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // operator[] yields 0 for a benchmark that was filtered out, and the summary line is then
    // skipped.
    const double five = reporter.cpu["frame/type5"], six = reporter.cpu["frame/type6"];
    if (five > 0 && six > 0)
        std::printf("drawing thread CPU per frame, run apart: type 5 %.3f ms, type 6 %.3f ms, ratio %.2f\n", five, six,
                    six / five);
    if (gInterleavedRatio > 0)
        std::printf(
            "drawing thread CPU per frame, in turn: type 5 %.3f ms, type 6 %.3f ms, ratio %.2f (target <= %.1f): "
            "%s\n",
            gInterleaved[0], gInterleaved[1], gInterleavedRatio, kTarget,
            gInterleavedRatio <= kTarget ? "met" : "missed");
    eglDestroySurface(gEgl.display, gEgl.surface);
    eglTerminate(gEgl.display);
    return 0;
}
