// display-demo: opens the display's window, clears it every frame through the graphics wrapper and prints
// the display and pointer callbacks it gets. Its options are in kUsage. Closing the window ends the program with
// status 0.

#include <png.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"
#include "platform/core/Application.h"
#include "platform/core/MainQnx.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/display/Display.h"
#include "platform/input/Touchscreen.h"
#include "tools/common/ProgramName.h"

using namespace Qel::Vimble;

namespace {

// The options main parses from the command line. They are complete before Qel::Vimble::Main is
// called, and DemoApplication then reads them through gOptions, because its Alloc is handed
// nothing but an allocator and a system.
struct Options {
    // Red, green and blue from 0 to 1, the range glClearColor takes; ParseColor does the division
    // by 255.
    float color[3] = {0, 0, 0};
    Orientation orientation = kOrientationNormal;
    GraphicsImplementationType context = kGraphicsImplementationOpenGLES20;
    // An empty name means that no screenshot is taken.
    std::string screenshot;
    bool exitAfterShot = false;
};

Options gOptions;

// The attribute lets the compiler check the arguments against the format string. GCC accepts it
// here on a declaration but not on a definition, hence the two lines.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vfprintf(stdout, format, arguments);
    va_end(arguments);
    fputc('\n', stdout);
    // Flushed after each line, so that a reader on a pipe sees a callback when it happens and not
    // once the stdio buffer is full.
    fflush(stdout);
}

// Writes the frame; on failure answers why (the system's reason where there is one) and leaves no file.
bool WritePng(const char* path, unsigned width, unsigned height, const std::vector<unsigned char>& rgba,
              std::string* why) {
    // Cleared first because the encoder's failure branch takes a nonzero errno for the reason; a
    // value left by an earlier call would give a wrong message.
    errno = 0;
    FILE* file = fopen(path, "wb");
    if (!file) {
        *why = strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp returns 0 the first time. An error in a later png_ call jumps back here with a
    // nonzero result, so this one branch cleans up after a failed creation and after a failed
    // write alike. The null tests come first because png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        *why = errno ? strerror(errno) : "the PNG encoder failed";
        png_destroy_write_struct(&png, &info);
        fclose(file);
        remove(path);
        return false;
    }
    png_init_io(png, file);
    // Four channels of 8 bits make a row of width * 4 bytes, which is the stride the row index
    // below uses.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL rows run bottom-up.
    for (unsigned row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(height - 1 - row) * width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fflush pushes out what stdio still holds, so a full disk shows here and not after success
    // has been reported.
    if (fflush(file) != 0 || ferror(file)) {
        *why = strerror(errno ? errno : EIO);
        fclose(file);
        remove(path);
        return false;
    }
    // Closing can report a write error too. The stream is gone even when fclose fails, so this
    // branch removes the file without closing it again.
    if (fclose(file) != 0) {
        *why = strerror(errno);
        remove(path);
        return false;
    }
    return true;
}

// The module that runs the demo. Init obtains the display, its OpenGL ES view and the touchscreen
// and registers this object as their listener; OnUpdate then clears and swaps one frame per call,
// and the other callbacks only log. Shutdown takes the listeners off and gives the modules back.
class DemoApplication : public Application, public IUpdateListener, public IDisplayListener, public IPointerListener {
public:
    static constexpr const char* kModuleName = "DisplayDemoApplication";
    static constexpr int kTypeId = 1000001;

    // The factory that the registry entry added in Qel::Vimble::Init points to.
    static Module* Alloc(ICoreAllocator* allocator, ISystem*) {
        return CreateObject<DemoApplication>(allocator, kModuleName, 0, 8);
    }

    // The return value is the base class's result on each path. A missing display or view is
    // reported through Exit(1) instead, and the early returns then leave the update listener
    // unregistered.
    bool Init(ISystem* system, const ModuleInfo* info, ICoreAllocator* allocator) override {
        bool ok = Application::Init(system, info, allocator);
        // Both modules are registered before the GetModule calls below ask for them by type.
        RegisterDisplayModule(0);
        RegisterTouchscreenModule();
        mDisplay = static_cast<IDisplay*>(mModuleManager->GetModule(kModuleTypeIdDisplay, 0));
        if (!mDisplay) {
            Log("display: not available; display-demo needs an X display: set DISPLAY, or run it under xvfb-run -a");
            Exit(1);
            return ok;
        }
        // Added before the view is created, so that a callback raised during creation is logged as
        // well.
        mDisplay->AddDisplayListener(this);
        // The three steps depend on one another: the || chain stops at the first refusal, so no
        // context is asked for without a view.
        if (!mDisplay->IsNativeViewTypeSupported(kNativeViewTypeOpenGLES20) ||
            !mDisplay->CreateView(kNativeViewTypeOpenGLES20) || !mDisplay->CreateGraphicsContext(gOptions.context)) {
            Log("display: no OpenGL ES 2.0 view");
            Exit(1);
            return ok;
        }
        // May be null. The line below then prints "none" as the renderer, and OnUpdate returns
        // without drawing.
        mGl = static_cast<Qel::Graphics::IOpenGLES20*>(mDisplay->GetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
        Log("display: %ux%u, orientation %d, renderer \"%s\", context %d", mDisplay->GetWidth(), mDisplay->GetHeight(),
            mDisplay->GetOrientation(), mGl ? reinterpret_cast<const char*>(mGl->glGetString(GL_RENDERER)) : "none",
            static_cast<int>(gOptions.context));
        // A run without --rotate, or with --rotate 0, makes no call and prints no rotate line.
        if (gOptions.orientation != kOrientationNormal)
            Log("rotate: %s", mDisplay->SetOrientation(gOptions.orientation) ? "done" : "refused");
        // Touch is optional: with a null module the demo goes on and just prints no pointer lines.
        mTouch = static_cast<ITouchscreen*>(mModuleManager->GetModule(kModuleTypeIdTouchScreen, 0));
        if (mTouch) mTouch->AddPointerListener(this);
        Log("touch: %s", mTouch ? "available" : "not available");
        // Comes last, when the display, the GL interface and the touchscreen have been looked up,
        // since OnUpdate uses the first two.
        AddUpdateListener(this);
        return ok;
    }

    // Each listener is removed before its module is released, while the pointer is still valid.
    // The null tests cover an Init that stopped early, and setting the pointers to null keeps a
    // second pass from releasing twice.
    bool Shutdown() override {
        RemoveUpdateListener(this);
        if (mTouch) {
            mTouch->RemovePointerListener(this);
            mModuleManager->ReleaseModule(mTouch);
            mTouch = nullptr;
        }
        if (mDisplay) {
            mDisplay->RemoveDisplayListener(this);
            mModuleManager->ReleaseModule(mDisplay);
            mDisplay = nullptr;
        }
        Log("shutdown: %llu frames, %u resize callbacks", static_cast<unsigned long long>(mFrames), mResizes);
        return Application::Shutdown();
    }

    void OnUpdate(void*) override {
        // Such calls are not counted, so mFrames holds the frames that were really drawn.
        if (!mDisplay || !mGl) return;
        ++mFrames;
        // GL calls act on the context that is current, so this has to come before the first of
        // them.
        mDisplay->MakeCurrent();
        // Asked for again in each frame, so the viewport follows a resize or a rotation without
        // any work in the callbacks.
        GLsizei width = static_cast<GLsizei>(mDisplay->GetWidth());
        GLsizei height = static_cast<GLsizei>(mDisplay->GetHeight());
        mGl->glViewport(0, 0, width, height);
        mGl->glClearColor(gOptions.color[0], gOptions.color[1], gOptions.color[2], 1.0f);
        mGl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The counter was raised above, so 5 is the fifth frame. The test is for equality, which
        // takes the shot once and not in each later frame.
        if (mFrames == 5 && !gOptions.screenshot.empty()) {
            // Four bytes per pixel: 1024 x 600 needs 2,457,600 bytes. RGBA rows are multiples of 4
            // bytes long, so GL's default pack alignment adds no padding.
            std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            // Read before SwapBuffers, because the back buffer's contents are not guaranteed after
            // a swap.
            mGl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            std::string why;
            bool written = WritePng(gOptions.screenshot.c_str(), static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), pixels, &why);
            if (written)
                Log("screenshot: %s %dx%d written", gOptions.screenshot.c_str(), width, height);
            else
                Log("screenshot: %s %dx%d failed: %s", gOptions.screenshot.c_str(), width, height, why.c_str());
            // The exit status carries the result of the write, so a script can tell a missing
            // picture from a good one.
            if (gOptions.exitAfterShot) Exit(written ? 0 : 1);
        }
        mDisplay->SwapBuffers();
    }

    void OnDisplayResize(void*, unsigned width, unsigned height) override {
        ++mResizes;
        Log("resize: %ux%u", width, height);
    }
    void OnDisplayOrientationChange(void*, Orientation orientation) override { Log("orientation: %d", orientation); }

    void OnPointerDown(void*, unsigned id, float x, float y) override { Log("pointer down: %u %.0f %.0f", id, x, y); }
    void OnPointerMove(void*, unsigned id, float x, float y) override { Log("pointer move: %u %.0f %.0f", id, x, y); }
    void OnPointerUp(void*, unsigned id, float x, float y) override { Log("pointer up: %u %.0f %.0f", id, x, y); }
    void OnPointerCancel(void*, unsigned id, float x, float y) override {
        Log("pointer cancel: %u %.0f %.0f", id, x, y);
    }

private:
    IDisplay* mDisplay = nullptr;
    ITouchscreen* mTouch = nullptr;
    Qel::Graphics::IOpenGLES20* mGl = nullptr;
    unsigned long long mFrames = 0;
    unsigned mResizes = 0;
};

// Both length and digits are checked first because strtoul alone would accept a sign, leading
// blanks or a 0x prefix. "FF8000" becomes 0xFF8000, then 255, 128 and 0, and so 1.0, 0.502 and
// 0.0. On false, color is left as it was.
bool ParseColor(const char* text, float* color) {
    if (strlen(text) != 6 || strspn(text, "0123456789abcdefABCDEF") != 6) return false;
    unsigned long value = strtoul(text, nullptr, 16);
    color[0] = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    color[1] = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    color[2] = static_cast<float>(value & 0xFF) / 255.0f;
    return true;
}

const char kUsage[] =
    "usage: display-demo [options]\n"
    "  --color RRGGBB      clear colour, six hexadecimal digits from 000000 to FFFFFF (default 000000)\n"
    "  --rotate DEGREES    turn the display at start by 0, 90, 180 or 270 degrees\n"
    "  --context 5|6       the graphics context: 5 pass-through (default), 6 shadow state\n"
    "  --screenshot FILE   write the fifth frame as a PNG file\n"
    "  --exit-after-shot   with --screenshot: exit once it is written (status 0, or 1 when it failed)\n"
    "  --help              print this text and exit\n"
    "It needs an X display: set DISPLAY, or run it under xvfb-run -a. Closing the window ends it.\n";

// Returns the status 2, so that main can write "return Usage(...)" for any command line error.
int Usage(const std::string& problem) {
    fprintf(stderr, "display-demo: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

}  // namespace

namespace Qel {
namespace Vimble {
void PreInit() {}
// Registers the application as an automatically instantiated module, so main never creates a
// DemoApplication itself.
void Init() {
    ModuleRegistry::AddEntry(
        DemoApplication::kModuleName,
        ModuleRegistryEntry(&DemoApplication::Alloc, DemoApplication::kTypeId, DemoApplication::kModuleName,
                            "Display demo application", ModuleRegistryEntry::kInstantiationModeAutomatic));
}
void Shutdown() {}
}  // namespace Vimble
}  // namespace Qel

int main(int argc, char** argv) {
    const char* const program = Quorvane::Tools::ProgramName(argv[0]);
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        bool hasValue = i + 1 < argc;
        // Doubles as the mark of an option that takes a value. It stays null for the flags and for
        // unknown options, so these are not reported as lacking a value.
        const char* range = argument == "--color"        ? "six hexadecimal digits from 000000 to FFFFFF"
                            : argument == "--rotate"     ? "0, 90, 180 or 270"
                            : argument == "--context"    ? "5 or 6"
                            : argument == "--screenshot" ? "a file name"
                                                         : nullptr;
        if (argument == "--help") {
            fputs(kUsage, stdout);
            return 0;
        }
        if (range && !hasValue) return Usage("a value is missing after " + argument + ": it takes " + range);
        // Captures i by reference: the branches have already stepped to the value with ++i when
        // they call this, so argv[i] is the rejected value while argument still names the option.
        auto bad = [&]() { return Usage("bad value for " + argument + ": \"" + argv[i] + "\"; it takes " + range); };
        if (argument == "--color") {
            if (!ParseColor(argv[++i], gOptions.color)) return bad();
        } else if (argument == "--rotate") {
            std::string degrees = argv[++i];
            if (degrees == "0")
                gOptions.orientation = kOrientationNormal;
            else if (degrees == "90")
                gOptions.orientation = kOrientationRotate90;
            else if (degrees == "180")
                gOptions.orientation = kOrientationRotate180;
            else if (degrees == "270")
                gOptions.orientation = kOrientationRotate270;
            else
                return bad();
        } else if (argument == "--context") {
            std::string type = argv[++i];
            if (type == "5")
                gOptions.context = kGraphicsImplementationOpenGLES20;
            else if (type == "6")
                gOptions.context = kGraphicsImplementationOpenGLES20Managed;
            else
                return bad();
        } else if (argument == "--screenshot") {
            gOptions.screenshot = argv[++i];
        } else if (argument == "--exit-after-shot") {
            gOptions.exitAfterShot = true;
        } else {
            return Usage("unknown option \"" + argument + "\"");
        }
    }
    // Without a screenshot there is no shot to exit after: the window would stay open for good.
    if (gOptions.exitAfterShot && gOptions.screenshot.empty())
        return Usage("--exit-after-shot needs --screenshot FILE");
    // Checked before the platform starts, so the user gets advice and status 1. An empty DISPLAY
    // counts as unset.
    const char* display = getenv("DISPLAY");
    if (!display || !*display) {
        fprintf(stderr,
                "display-demo: no X display: set DISPLAY to a running X server, or run it under xvfb-run -a "
                "(for example: xvfb-run -a %s)\n",
                program);
        return 1;
    }
    return Qel::Vimble::Main(argc, argv);
}
