// draw2d-demo: draws one fixed 2D scene through the engine's 2D graphics on a 600 x 1024 EGL pbuffer (the native
// portrait size of the 1024 x 600 display) in one screen orientation, and writes the frame as an RGB PNG, top
// row first. The scene: filled and outlined rectangles, a gradient, lines, a circle, an opaque and a
// half-transparent image (nearest filtering), nested clip rectangles and a batch of images.
//   draw2d-demo [--orientation 1|2|4|8] --out FILE.png
// Exit status: 0 written, 1 no GL or a file that cannot be written, 2 a wrong command line.

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxTexture.h"
#include "graphics/OpenGLES20.h"
#include "tools/common/EglPbuffer.h"
#include "uikit/views/UIScreen.h"

using namespace pellix;

namespace {

constexpr const char* kUsage =
    "usage: draw2d-demo [--orientation 1|2|4|8] --out FILE.png\n"
    "\n"
    "  --orientation O  the screen orientation the scene is drawn in: 1 landscape, 2 portrait (the default),\n"
    "                   4 landscape the other way, 8 portrait upside down\n"
    "  --out FILE.png   where the 600 x 1024 frame is written\n";

// The frame in its native, portrait layout. Viewport, read-back and PNG use this size in whichever
// orientation the scene is drawn.
constexpr int kWidth = 600, kHeight = 1024;

int Usage(const std::string& message) {
    std::fprintf(stderr, "draw2d-demo: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// Takes components from 0 to 255 and makes an opaque colour: 200 becomes about 0.784, with alpha
// 1.
PxColor Rgb(int r, int g, int b) {
    return PxColor(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}

// The scene's images, as functions of the column i and the row j counted from the top; the texture gets them
// bottom row first.
struct Pixel {
    unsigned char r, g, b;
};
// Red grows to the right and green downwards, so a flip or a wrong source rectangle shows in the
// colours. Blue alternates in squares of 8 pixels: 32 at (0, 0), 224 at (8, 0), 32 again at (8,
// 8). At 64 x 32 the largest values are 252 and 248, which fit a byte.
Pixel Tiles(int i, int j) {
    return {static_cast<unsigned char>(i * 4), static_cast<unsigned char>(j * 8),
            static_cast<unsigned char>(((i / 8 + j / 8) & 1) ? 224 : 32)};
}
// Meant for at most 32 x 32 pixels: at column 31 red is 255 - 248 = 7, and a column 32 would give
// -1 and wrap to 255.
Pixel Glass(int i, int j) {
    return {static_cast<unsigned char>(255 - i * 8), 64, static_cast<unsigned char>(j * 8)};
}
// A grid of 16-pixel cells, each with a white top row and a black left column, so that a flipped
// cell can be told from an upright one. White is tested first and wins the corner. In the 64 x 64
// sheet cx and cy run from 0 to 3, which keeps red and green within 60 to 240 and blue within 80
// to 200.
Pixel Sheet(int i, int j) {
    if (j % 16 == 0) return {255, 255, 255};
    if (i % 16 == 0) return {0, 0, 0};
    const int cx = i / 16, cy = j / 16;
    return {static_cast<unsigned char>(60 + cx * 60), static_cast<unsigned char>(60 + cy * 60),
            static_cast<unsigned char>(200 - (cx + cy) * 20)};
}

// Builds a texture from one of the functions above. The reference added here belongs to the
// caller, who gives it back with release().
PxTexture* MakeTexture(PxRenderer* renderer, int width, int height, Pixel (*image)(int, int)) {
    PxTexture* t = renderer->createTextureInstance();
    t->addRef();
    PxTexture::InitParam param;
    param.format = PxTexture::FormatRGB;
    param.pixelType = PxTexture::PixelUnsignedByte;
    param.width = static_cast<uint16_t>(width);
    param.height = static_cast<uint16_t>(height);
    // Nearest filtering keeps the texels' exact colours when the scene draws them at twice their
    // size; blending neighbours would blur the edges.
    param.state.magFilter = PxTexture::MagNearest;
    param.state.minFilter = PxTexture::MinNearest;
    t->init(param);
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int i = 0; i < width; ++i) {
            // Turns the image over for GL: with 32 rows, buffer row 0 is filled from j = 31, the
            // bottom of the picture.
            const Pixel p = image(i, height - 1 - row);
            unsigned char* to = &rgb[(static_cast<size_t>(row) * width + i) * 3];
            to[0] = p.r, to[1] = p.g, to[2] = p.b;
        }
    // The widths are multiples of 4, so the rows of 3-byte pixels need no padding.
    t->load(PxTexture::Image2D, rgb.data(), 0);
    return t;
}

// Draws the whole scene in a fixed order. Scale and alpha are state of g that lasts until the next
// load call, so each section puts back 1 when it is done; a value left over would change what
// follows.
void DrawScene(PxRenderer* renderer, PxGraphics* g, PxTexture* tiles, PxTexture* glass, PxTexture* sheet) {
    using namespace PxRendererDefs;
    g->fillRect(20, 20, 160, 100, Rgb(200, 40, 40));
    // Outlines and lines sit at half coordinates, where the pixel centres are; on whole numbers
    // they would run along the border between two pixels. Filled areas use whole numbers because
    // their edges belong on those borders.
    g->drawRect(200.5f, 20.5f, 160, 100, Rgb(40, 200, 40));
    g->fillGradient(380, 20, 200, 100, Rgb(0, 0, 255), Rgb(255, 255, 0));
    g->drawLine(20.5f, 150.5f, 580.5f, 150.5f, Rgb(255, 255, 255));
    g->drawLine(300.5f, 160.5f, 300.5f, 300.5f, Rgb(255, 255, 255));
    g->drawLine(20.5f, 170.5f, 120.5f, 270.5f, Rgb(255, 128, 0));
    g->drawCircle(200, 230, 50, Rgb(0, 255, 255));

    g->loadScale(2);
    g->drawImage(tiles, 340, 180);
    // Applies to the glass image alone; alpha is back at 1 before the next image.
    g->loadAlpha(0.5f);
    g->drawImage(glass, 420, 200);
    g->loadAlpha(1);
    // Part of the 64 x 32 image, from (8, 8) to (40, 24), so this tests the source rectangle and
    // the flip together.
    const PxRect source(8, 8, 32, 16);
    g->drawImage(tiles, &source, 500, 300, PxGraphics::FlipHorizontal);
    g->loadScale(1);

    // A nested clip replaces the outer one: the inner rectangle reaches past the outer.
    renderer->enableCap(CapScissorTest);
    // The outer clip covers x 20 to 280 and y 320 to 440, the inner one x 200 to 400 and y 400 to
    // 480. Purple right of 280 or below 440 therefore shows that the inner clip was not cut down
    // to the outer.
    const PxRect outer(20, 320, 260, 120), inner(200, 400, 200, 80);
    g->pushClipRect(&outer);
    g->fillRect(0, 300, 600, 200, Rgb(255, 140, 0));
    g->pushClipRect(&inner);
    g->fillRect(0, 300, 600, 200, Rgb(128, 0, 160));
    g->popClipRect();
    // Tests that the pop brought the outer clip back: the rectangle starts at x = 0, but white may
    // appear only from x = 20 to 60.
    g->fillRect(0, 330, 60, 40, Rgb(255, 255, 255));
    g->popClipRect();
    // Off again before the batch, which is drawn at y = 500, outside both clips.
    renderer->disableCap(CapScissorTest);

    // Sixteen cells of the sheet, each flag in turn, through the graphics' own batch.
    PxRenderBatch* batch = g->getRenderBatch();
    // The batch's state is set up before the first image goes in, and one texture serves all
    // sixteen.
    batch->setTextureEnabled(1);
    batch->setTexture(sheet);
    batch->setBlendingEnabled(0);
    batch->setVertexColorEnabled(0);
    batch->setColor(PxColor::COLOR_WHITE);
    g->loadScale(2);
    for (int k = 0; k < 16; ++k) {
        // k runs through the sheet row by row, and the flag k % 4 equals the cell's column. For k
        // = 6 the cell starts at (32, 16), is drawn at x = 236 and gets flag 2.
        const PxRect cell((k % 4) * 16, (k / 4) * 16, 16, 16);
        g->drawImageIntoRenderBatch(sheet, &cell, float(20 + k * 36), 500, static_cast<unsigned long>(k % 4), batch);
    }
    // Sends the collected images off while the sheet texture is still alive.
    batch->flushBatch(1);
    g->loadScale(1);
}

// Takes the RGBA frame as glReadPixels left it. Each failure is printed here and the partial file
// removed, so main has only the status to return.
bool WritePng(const std::string& path, const std::vector<unsigned char>& rgba) {
    errno = 0;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "draw2d-demo: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Errors inside libpng come back to this setjmp with a nonzero result and share the clean-up
    // with a failed creation. errno was cleared above, so zero here means the system gave no
    // reason.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "draw2d-demo: cannot write %s: %s\n", path.c_str(),
                     errno ? std::strerror(errno) : "the PNG encoder failed");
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
        // Picture row 0 comes from buffer row 1023.
        const unsigned char* from = &rgba[static_cast<size_t>(kHeight - 1 - y) * kWidth * 4];
        for (int x = 0; x < kWidth; ++x) std::memcpy(&row[x * 3], from + x * 4, 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The outcome and errno are saved before fclose, which can change errno.
    const bool failed = std::fflush(file) != 0 || std::ferror(file);
    const int error = errno;
    // fclose stands left of the ||, so the file is closed exactly once whether or not writing had
    // failed already.
    if (std::fclose(file) != 0 || failed) {
        std::fprintf(stderr, "draw2d-demo: cannot write %s: %s\n", path.c_str(), std::strerror(error ? error : EIO));
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Parses the options, sets up an off-screen context and the engine, draws the scene, reads it
// back, tears the engine down and writes the file last.
int main(int argc, char** argv) {
    int orientation = OrientationPortrait;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--orientation" || arg == "--out") {
            if (i + 1 >= argc) return Usage("missing value after " + arg);
            const std::string value = argv[++i];
            if (arg == "--out") {
                out = value;
            } else if (value == "1" || value == "2" || value == "4" || value == "8") {
                // The comparison has limited value to a single digit, so subtracting '0' gives the
                // number itself.
                orientation = value[0] - '0';
            } else {
                return Usage("--orientation takes 1, 2, 4 or 8, not \"" + value + "\"");
            }
        } else {
            return Usage("unknown option " + arg);
        }
    }
    if (out.empty()) return Usage("missing --out FILE.png");

    // Declared ahead of the GL wrapper and living until main returns, so the context outlasts the
    // texture releases and the engine's shutdown.
    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kWidth, kHeight)) {
        std::fprintf(stderr, "draw2d-demo: no surfaceless EGL display with OpenGL ES 2.0\n");
        return 1;
    }
    Qel::Graphics::OpenGLES20 gl;
    Qel::QuorvaneZerirad::ApplicationHookValues values;
    // The hooks keep the address of a local object, which is why they are reset to empty values
    // before main returns.
    values.graphicsContext = &gl;
    values.width = kHeight;  // the display is 1024 x 600; its native way up is portrait
    values.height = kWidth;
    // In place before the first engine call, so that the engine finds the context and the display
    // size when it starts.
    Qel::QuorvaneZerirad::SetApplicationHookValues(values);
    PxDeviceInfo::initialize(OrientationNone, false);
    PxDeviceInfo::setOrientation(orientation);

    PxGLES20Renderer* renderer = new PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
    renderer->set2DDefaults();
    PxGraphics* g = PxGraphics::getInstance();
    PxTexture* tiles = MakeTexture(renderer, 64, 32, Tiles);
    PxTexture* glass = MakeTexture(renderer, 32, 32, Glass);
    PxTexture* sheet = MakeTexture(renderer, 64, 64, Sheet);

    renderer->setClearColor(Rgb(26, 26, 38), PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
    renderer->clear(PxRendererDefs::ClearColorBuffer);
    // The projection alone turns the scene to the chosen orientation; the viewport stays 600 x
    // 1024. The pop after DrawScene takes it off again.
    PxG2DUtil::pushOrthoProjectionMatrix(static_cast<ScreenOrientation>(orientation));
    DrawScene(renderer, g, tiles, glass, sheet);
    PxG2DUtil::popOrthoProjectionMatrix();
    // Anything the renderer still holds back must reach GL before the pixels are read.
    renderer->flush();

    std::vector<unsigned char> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // Fetched before the teardown, so that errors raised by releasing things do not count against
    // the picture.
    const GLenum error = glGetError();

    // The textures go first, while the renderer that created them still exists.
    tiles->release();
    glass->release();
    sheet->release();
    PxGraphics::shutdown();
    PxRenderer::shutdown();
    shutdown_UIScreen();
    Qel::QuorvaneZerirad::SetApplicationHookValues({});
    // After a GL error no file is written, so a doubtful picture is not mistaken for a result.
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "draw2d-demo: GL error 0x%04X\n", error);
        return 1;
    }
    if (!WritePng(out, rgba)) return 1;
    std::printf("draw2d-demo: orientation %d, %d x %d written to %s\n", orientation, kWidth, kHeight, out.c_str());
    return 0;
}
