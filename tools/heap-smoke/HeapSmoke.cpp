// Smoke run of the replaced global operators under a real GL driver: with every new and delete of the process on
// the root heap (the driver's shader compiler included), create an OpenGL ES 2.0 context on a pbuffer, compile
// and link a shader, draw, read a pixel back and churn containers on several threads. Exits 0 when all of it
// works and the root heap validates.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "runtime/allocator/SharedAllocator.h"
#include "runtime/allocator/VimbleGeneralAllocator.h"

namespace {

using Qel::Allocator::GeneralAllocator;

// Reads both error codes while printing and returns 1, so a caller in main can fail with a plain
// return Fail(...). A bad command line exits with 2 instead.
int Fail(const char* what) {
    fprintf(stderr, "heap-smoke: %s (EGL error 0x%x, GL error 0x%x)\n", what, eglGetError(), glGetError());
    return 1;
}

// The surfaceless platform needs no display server; the default display (X11 under xvfb-run) is the fallback.
EGLDisplay OpenDisplay() {
    // Asked of EGL_NO_DISPLAY, the query gives the client extensions, which exist before any
    // display does. An EGL without client extensions returns null here, hence the test before
    // strstr.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions && strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        // An extension entry point is not sure to be exported by the library, so it is looked up
        // at run time. A null result drops through to the default display.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // A surfaceless display that fails to initialise also drops through to the default
            // one. Either way, a display that leaves this function has been initialised.
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) return display;
    return EGL_NO_DISPLAY;
}

// Returns 0 on a compile error after printing the log. Zero is not a valid shader name, so main
// can test both shaders with a plain !.
GLuint Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        // Longer logs are cut to 1023 characters and a terminator.
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        fprintf(stderr, "heap-smoke: shader: %s\n", log);
        return 0;
    }
    return shader;
}

// Bytes in the root heap's allocated blocks: what the driver keeps alive shows here, as every new of the process,
// the driver's own C++ included, comes from the root heap.
size_t AllocatedBytes(GeneralAllocator* root) {
    size_t total = 0;
    // The lambda captures nothing; the running total travels through the context pointer.
    root->ReportHeap(
        [](const GeneralAllocator::BlockInfo* info, void* context) {
            *static_cast<size_t*>(context) += info->mnBlockSize;
            return true;
        },
        &total, GeneralAllocator::kBlockTypeAllocated, false);
    return total;
}

// Runs on four threads at once. The generator and both containers are local, so the threads meet
// nowhere but in the allocator, and a given seed repeats the same sequence of sizes.
void Churn(unsigned seed) {
    std::mt19937 rng(seed);
    std::map<unsigned, std::string> map;
    std::vector<std::vector<int>> vectors;
    for (int i = 0; i < 20000; ++i) {
        // With at most 300 keys, most of the 20000 rounds replace an existing string, which frees
        // or reuses its old buffer. Lengths run from 0 to 149, so both inline and heap-held
        // strings occur.
        map[rng() % 300] = std::string(rng() % 150, 'c');
        vectors.emplace_back(rng() % 100, i);
        // At 65 entries the oldest goes and the other 64 are moved down. Buffers are thus freed in
        // the order they were allocated, while newer ones stay alive.
        if (vectors.size() > 64) vectors.erase(vectors.begin());
    }
}

const char kUsage[] =
    "usage: heap-smoke [--help]\n"
    "  Creates an OpenGL ES 2.0 context on a pbuffer with every allocation of the process on the root heap, draws,\n"
    "  churns containers on four threads and checks the heap. Exits 0 when all of it works. Needs no display\n"
    "  (Mesa's surfaceless platform), else the X display in DISPLAY.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        if (std::strcmp(argv[1], "--help") == 0 && argc == 2) {
            fputs(kUsage, stdout);
            return 0;
        }
        fprintf(stderr, "heap-smoke: unknown option \"%s\" (it takes none)\n%s", argv[1], kUsage);
        return 2;
    }
    GeneralAllocator* root = Qel::Vimble::GetRootAllocator();
    if (!root) return Fail("no root heap before main");
    // Both baselines are taken before the first EGL call, so what static initialisation allocated
    // is not put down to the driver.
    const uint64_t before = root->GetOperationCount();
    const size_t bytesBefore = AllocatedBytes(root);

    EGLDisplay display = OpenDisplay();
    if (display == EGL_NO_DISPLAY) return Fail("no EGL display");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config;
    EGLint count = 0;
    // The call can succeed and still match nothing, so the count is tested too. The colour sizes
    // asked for are minimums; 8 bits or more per channel give the pixel test below its fine steps.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
        return Fail("no pbuffer configuration");
    const EGLint surfaceAttributes[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) return Fail("no pbuffer surface");
    // eglCreateContext makes a context for the API bound at that moment, so the bind has to come
    // first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return Fail("no context");
    // From here on the GL calls act on the context current on this thread; without one they would
    // have nothing to work on.
    if (!eglMakeCurrent(display, surface, surface, context)) return Fail("context not made current");
    printf("heap-smoke: %s / %s\n", glGetString(GL_RENDERER), glGetString(GL_VERSION));

    GLuint vs = Compile(GL_VERTEX_SHADER, "attribute vec2 p; void main() { gl_Position = vec4(p, 0.0, 1.0); }");
    GLuint fs =
        Compile(GL_FRAGMENT_SHADER, "precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }");
    if (!vs || !fs) return Fail("shader compilation failed");
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // A bound location takes effect at the next link, so this must precede glLinkProgram. Slot 0
    // is the one the vertex pointer below fills.
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return Fail("program not linked");
    // glUniform4f writes to the program in use, so the program is selected before the colour is
    // set to green.
    glUseProgram(program);
    glUniform4f(glGetUniformLocation(program, "c"), 0.0f, 1.0f, 0.0f, 1.0f);
    // One oversized triangle covers the whole viewport: its long edge runs along x + y = 2 and so
    // just meets the corner (1, 1).
    const GLfloat triangle[] = {-1, -1, 3, -1, -1, 3};
    glViewport(0, 0, 64, 64);
    // Cleared to red, the opposite of the green triangle: a draw that does nothing leaves about
    // (255, 0, 0) and fails both colour tests.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // No buffer object is bound, so GL keeps the address of the array and reads it at the draw
    // call; triangle must still be alive then.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, triangle);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    unsigned char pixel[4] = {};
    // Reading back makes the driver finish the frame, so the pixel is the drawn result and the
    // counts taken next include the work of drawing. (32, 32) is near the middle of the 64 x 64
    // surface.
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (glGetError() != GL_NO_ERROR || pixel[0] > 10 || pixel[1] < 245) return Fail("wrong pixel drawn");

    const uint64_t driverOperations = root->GetOperationCount() - before;
    // Measured while the context, shaders and program are still alive; after the teardown the
    // driver would have given back much of it.
    const size_t driverBytes = AllocatedBytes(root) - bytesBefore;
    if (driverBytes == 0) return Fail("the driver allocated nothing from the root heap");

    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) threads.emplace_back(Churn, t + 1);
    // Joined before the teardown and the validation, so no churn thread changes the heap while it
    // is checked. Destroying a std::thread that is still joinable would end the process.
    for (auto& th : threads) th.join();

    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The GL deletions above need the context current, so it is released after them. A context
    // that is still current would only be marked for destruction by eglDestroyContext.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    eglDestroySurface(display, surface);
    eglTerminate(display);

    const uint64_t operations = root->GetOperationCount() - before;
    // Comes after the churn and the EGL teardown, so the check also covers what their frees left
    // behind.
    if (!root->ValidateHeap(GeneralAllocator::kHeapValidationLevelFull)) return Fail("root heap does not validate");
    // Small blocks recycled by the operators' per-thread cache do not reach the heap and are not counted.
    printf(
        "heap-smoke: ok, the context holds %zu bytes of the root heap; %llu root heap operations up to the first "
        "frame, %llu in all\n",
        driverBytes, static_cast<unsigned long long>(driverOperations), static_cast<unsigned long long>(operations));
    return 0;
}
