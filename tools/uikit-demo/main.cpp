// uikit-demo: draws one fixed UI toolkit scene through the view tree on a 600 x 1024 EGL pbuffer (the native
// portrait size of the 1024 x 600 display, orientation 2) and writes the last frame as an RGB PNG, top row
// first. Each frame adds 0.02 to the animation clock and renders the root view controller, as the application
// does.
//   uikit-demo --scene NAME [--frames N] [--press] [--dump] --out FILE.png
// --frames N steps N frames before the frame written (0: the first frame is written); --dump prints each view's
// tag and stored screen rectangle, depth first. Exit status: 0 written, 1 no GL or a file that cannot be
// written, 2 a wrong command line.

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "graphics/OpenGLES20.h"
#include "runtime/allocator/CoreAllocator.h"
#include "text/gles/TextService.h"
#include "tools/common/EglPbuffer.h"
#include "tools/uikit-demo/Scenes.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

using namespace pellix;

namespace {

// The pbuffer, the viewport, the hooks, the pixel buffer and the PNG all take their size from
// these two, and WritePng indexes the pixels by them without a check, so nothing here may be given
// a size of its own.
constexpr int kWidth = 600, kHeight = 1024;

// The scene list is built from AllScenes, so a scene added there shows up here by itself; the
// options text is written by hand and has to follow the parser in main.
std::string Usage() {
    std::string text =
        "usage: uikit-demo --scene NAME [--frames N] [--press] [--cached 0|1] [--effect F] [--image F] [--items N] "
        "[--dump] --out "
        "FILE.png\n"
        "\n"
        "  --scene NAME   the scene to draw:\n";
    for (const UikitDemo::Scene& s : UikitDemo::AllScenes())
        text += std::string("                   ") + s.name + ": " + s.summary + "\n";
    text +=
        "  --frames N     frames stepped before the one written (default 0)\n"
        "  --press        the widgets scene's button is held down\n"
        "  --cached 0|1   the special scene's container draws live (0) or its picture (1)\n"
        "  --effect F     the particles scene's effect file\n"
        "  --image F      the variants scene's picture\n"
        "  --items N      the popup scene's item count, 0 to 20 (default 6)\n"
        "  --dump         print each view's tag and stored screen rectangle, depth first\n"
        "  --out FILE.png where the 600 x 1024 frame is written\n";
    return text;
}

// Prints the message and the usage on stderr and hands back exit status 2, so that main can return
// its result directly wherever the command line is wrong.
int Fail(const std::string& message) {
    std::fprintf(stderr, "uikit-demo: %s\n%s", message.c_str(), Usage().c_str());
    return 2;
}

// Expects the frame as glReadPixels leaves it, kWidth * kHeight * 4 bytes. A false return has
// already printed the reason, and a file that was opened has been closed and removed, so no
// half-written PNG stays behind.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba) {
    // A value left by an earlier call must not end up in the message.
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "uikit-demo: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in a later call by jumping back to this setjmp, which then returns
    // non-zero, so a failure while encoding ends in the same branch as a failed create.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "uikit-demo: cannot write %s: the PNG encoder failed\n", path.c_str());
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(kWidth * 3);
    // GL rows run bottom-up; the alpha the blending left is not part of the picture.
    for (int y = 0; y < kHeight; ++y) {
        // Picture row 0 is GL row 1023, which starts at byte 1023 * 600 * 4 = 2455200; picture row
        // 1023 is read from byte 0.
        const unsigned char* from = &rgba[static_cast<size_t>(kHeight - 1 - y) * kWidth * 4];
        for (int x = 0; x < kWidth; ++x) std::memcpy(&row[x * 3], from + x * 4, 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // stdio may hold the last bytes until here, so a full disk can show up only now. The stream is
    // queried before fclose because it cannot be afterwards, and fclose stands first in the next
    // condition so that it runs either way.
    const bool failed = std::fflush(file) != 0 || std::ferror(file);
    if (std::fclose(file) != 0 || failed) {
        std::fprintf(stderr, "uikit-demo: cannot write %s\n", path.c_str());
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// The application's hooks: a display held the portrait way up (so that the scroll view's scissor box, with its
// origin at the display's bottom-left, lands on the pbuffer's rows), the pbuffer's GL and a text service of the
// program's own for the fonts of the pack.
class DemoHooks : public Qel::QuorvaneZerirad::ApplicationHookSource {
public:
    // The context is borrowed and has to outlive the hooks. m_allocator is declared before
    // m_service, so it is destroyed only after the service that was given its address.
    explicit DemoHooks(Qel::Graphics::IGraphicsContext* gl) : m_gl(gl) { m_service.Init(&m_allocator); }
    Qel::Allocator::ICoreAllocator* HookAllocator() override { return &m_allocator; }
    unsigned HookWidth() override { return kWidth; }
    unsigned HookHeight() override { return kHeight; }
    void* HookGraphicsInterface(const char* name) override { return m_gl->GetGraphicsInterface(name); }
    const char* HookPlatformName() override { return nullptr; }
    const char* HookName() override { return nullptr; }
    Qel::Text::TextService* HookTextService() override { return &m_service; }

private:
    Qel::Graphics::IGraphicsContext* m_gl;
    Qel::Allocator::CoreAllocatorNewDelete m_allocator;
    Qel::Text::TextService m_service;
};

// One line per view, tag x y width height, a parent before its children and siblings in subview
// order. It reads what the views hold at the moment, so main calls it after the last frame and
// before the controller is released.
void Dump(UIView* view) {
    const CGRect& r = view->m_screenRect;
    std::printf("%d %g %g %g %g\n", view->tag(), r.origin.x, r.origin.y, r.size.width, r.size.height);
    for (int32_t i = 0; i < view->subviewCount(); ++i) Dump(view->subviewAt(i));
}

}  // namespace

// The command line is checked in full before any GL is opened. Once the hooks are installed there
// is no early return: a failure is kept in status or error, the teardown runs, and only then is
// the file written and the exit status chosen.
int main(int argc, char** argv) {
    std::string sceneName, out;
    UikitDemo::Options options;
    bool dump = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        } else if (arg == "--press") {
            options.press = true;
        } else if (arg == "--dump") {
            dump = true;
        } else if (arg == "--cached") {
            if (i + 1 >= argc) return Fail("missing value after " + arg);
            const std::string value = argv[++i];
            if (value != "0" && value != "1") return Fail("--cached takes 0 or 1, not \"" + value + "\"");
            options.cached = value == "1";
        } else if (arg == "--effect" || arg == "--image") {
            if (i + 1 >= argc) return Fail("missing value after " + arg);
            (arg == "--effect" ? options.effect : options.image) = argv[++i];
        } else if (arg == "--items") {
            if (i + 1 >= argc) return Fail("missing value after " + arg);
            const std::string value = argv[++i];
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // strtol stops at the first character it cannot use: for "6x" *end is 'x' and the
            // value is refused. An empty value leaves *end at the terminator, hence its own test,
            // and a number too large for long comes back as LONG_MAX, above the limit.
            if (value.empty() || *end || n < 0 || n > 20)
                return Fail("--items takes a count from 0 to 20, not \"" + value + "\"");
            options.items = int(n);
        } else if (arg == "--scene" || arg == "--out" || arg == "--frames") {
            // The next argument is taken as the value whatever it looks like, so "--out --dump"
            // names a file called --dump. A repeated option overrides the earlier one.
            if (i + 1 >= argc) return Fail("missing value after " + arg);
            const std::string value = argv[++i];
            if (arg == "--scene") {
                sceneName = value;
            } else if (arg == "--out") {
                out = value;
            } else {
                char* end = nullptr;
                const long n = std::strtol(value.c_str(), &end, 10);
                // The bound comes before the narrowing to int, and it lets the frame loop's
                // counter go one past the count without overflow.
                if (value.empty() || *end || n < 0 || n > 100000)
                    return Fail("--frames takes a count from 0 to 100000, not \"" + value + "\"");
                options.frames = int(n);
            }
        } else {
            return Fail("unknown option " + arg);
        }
    }
    const UikitDemo::Scene* scene = nullptr;
    for (const UikitDemo::Scene& s : UikitDemo::AllScenes())
        if (sceneName == s.name) scene = &s;
    if (!scene) return Fail(sceneName.empty() ? "missing --scene NAME" : "no scene \"" + sceneName + "\"");
    if (out.empty()) return Fail("missing --out FILE.png");

    // Declared before gl and hooks, which are therefore destroyed before it. A failure to open can
    // return at once, as nothing has been installed yet.
    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kWidth, kHeight)) {
        std::fprintf(stderr, "uikit-demo: no surfaceless EGL display with OpenGL ES 2.0\n");
        return 1;
    }
    Qel::Graphics::OpenGLES20 gl;
    DemoHooks hooks(&gl);
    // hooks is a local, so the pointer given away here has to be taken back before main returns;
    // every path from here on passes the matching call with nullptr.
    Qel::QuorvaneZerirad::SetApplicationHookSource(&hooks);
    PxDeviceInfo::initialize(OrientationNone, false);
    PxDeviceInfo::setOrientation(OrientationPortrait);

    PxGLES20Renderer* renderer = new PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
    renderer->set2DDefaults();

    // Made before the scene's first toolkit object and released after the controller, so it spans
    // the building and all the frames.
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    UIViewController* controller = UIViewController::_alloc_impl();
    controller->init();
    UIView* root = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, kWidth, kHeight));
    controller->view = root;
    // main gives up its own reference here; the later uses of root, in build and in Dump, all come
    // before the controller is released.
    root->release();
    int status = 0;
    UImageIO::init();
    // A scene that cannot be built skips the frames and the readback through status, but not the
    // teardown.
    if (!scene->build(root, options)) status = 1;

    std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    GLenum error = GL_NO_ERROR;
    // The bound is inclusive: --frames 0 renders one frame, --frames 30 renders 31 and moves the
    // clock by 31 * 0.02 = 0.62.
    for (int frame = 0; status == 0 && frame <= options.frames; ++frame) {
        // The clock moves first, so that the scene's hook and Render both work with the new time.
        ticks += 0.02f;
        if (UikitDemo::Hooks().everyFrame) UikitDemo::Hooks().everyFrame();
        renderer->setClearColor(PxColor(0, 0, 0, 1), PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
        renderer->clear(PxRendererDefs::ClearColorBuffer);
        PxG2DUtil::pushOrthoProjectionMatrix(OrientationPortrait);
        controller->Render();
        PxG2DUtil::popOrthoProjectionMatrix();
        renderer->flush();
    }
    if (status == 0) {
        // A row of 600 pixels is 2400 bytes, a multiple of GL's default pack alignment of 4, so
        // the rows arrive without padding and fill rgba exactly.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // The error can stem from an earlier GL call as well as from the readback. It is taken
        // while the context is in use and reported after the teardown.
        error = glGetError();
        if (dump) Dump(root);
    }

    // The scene's own cleanup runs while its views still exist; then go the views, the pool and
    // the shared image, graphics, font and screen state. The hook source is withdrawn last, so it
    // stays in place through all the shutdown calls.
    if (UikitDemo::Hooks().cleanup) UikitDemo::Hooks().cleanup();
    controller->release();
    pool->release();
    CGLImage::shutdown();
    PxGraphics::shutdown();
    PxRenderer::shutdown();
    shutdown_UIFont();
    shutdown_UIScreen();
    Qel::QuorvaneZerirad::SetApplicationHookSource(nullptr);
    if (status) return status;
    // A GL error means that no file is written. Otherwise the pixels are already in rgba, so the
    // encoding needs nothing of what was shut down above.
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "uikit-demo: GL error 0x%04X\n", error);
        return 1;
    }
    if (!WritePng(out, rgba)) return 1;
    std::fprintf(stderr, "uikit-demo: scene %s, frame %d, %d x %d written to %s\n", scene->name, options.frames, kWidth,
                 kHeight, out.c_str());
    return 0;
}
