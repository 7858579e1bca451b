// sprites-demo: writes a sprite sheet, a bitmap font rasterised from DejaVu Sans and a particle effect with the
// content writers into a folder, loads them through the engine's loaders and resource cache, runs the effect
// for 60 steps and draws an animated sprite, a line of text and the particles on a 1024 x 600 pbuffer.

#include <GLES2/gl2.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/pvr/PvrWriter.h"
#include "content/sprites/BitmapFontWriter.h"
#include "content/sprites/EffectWriter.h"
#include "content/sprites/ParticlePack.h"
#include "content/sprites/SpriteWriter.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxBitmapFont.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGLES20Renderer.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxSprite.h"
#include "engine/world/PxParticleSystem.h"
#include "engine/world/PxSceneGraph.h"
#include "graphics/OpenGLES20.h"
#include "tools/common/EglPbuffer.h"
#include "tools/common/LandscapeScreen.h"

using namespace pellix;
namespace Content = Quorvane::Content;

namespace {

// The pbuffer, the viewport, the screen, the orthographic projection and the readback all take
// this size, so the 2D positions below are pixels of the final picture.
constexpr int kWidth = 1024, kHeight = 600;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kText = "Quorvane sprites, fonts & particles";
constexpr int kTextX = 40, kTextY = 540, kFontSize = 24;
constexpr int kSpriteX = 120, kSpriteY = 300;
// A tile takes kTile + 2 * kPad = 36 pixels of the sheet in each direction, the padding being a
// transparent border on each side.
constexpr int kTile = 32, kPad = 2;
const float kBackground[3] = {20 / 255.0f, 30 / 255.0f, 60 / 255.0f};

const char kUsage[] =
    "usage: sprites-demo [options]\n"
    "  --seed N      seed of the engine's random numbers, 0 to 4294967295 (default 1)\n"
    "  --out FILE    the PNG file to write (default sprites-demo.png)\n"
    "  --keep DIR    write the generated files into DIR (made when missing) and keep them; also writes the\n"
    "                sheet and the font atlas as PNG files and the glyph table as text (glyphs.txt)\n"
    "  --help        print this text and exit\n"
    "It needs no X display: it draws on a surfaceless EGL pbuffer.\n";

// Returns 2, the exit status for a wrong command line; failures while working give 1 instead.
int usage(const std::string& problem) {
    std::fprintf(stderr, "sprites-demo: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Returns false so that a bool function can report and leave in one statement. In run, which
// returns an int, the comma operator discards that false and yields 1.
bool fail(const std::string& what) {
    std::fprintf(stderr, "sprites-demo: %s\n", what.c_str());
    return false;
}

// Creates the file or replaces its content. Output is buffered, so a full disk may show up only
// when the file is closed, and the result of fclose counts as much as that of fwrite.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot write " + path + ": " + std::strerror(errno));
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose may overwrite errno, so the reason for a short write is kept before the file is
    // closed.
    const int saved = errno;
    // fclose stands first in the condition so that it runs even after a short write. The message
    // then takes the saved errno for a failed write and the current one for a failed close.
    if (std::fclose(f) != 0 || !ok) return fail("cannot write " + path + ": " + std::strerror(ok ? errno : saved));
    return true;
}

// RGBA rows, top row first.
bool writePng(const std::string& path, unsigned width, unsigned height, const std::vector<uint8_t>& rgba) {
    // rgba must hold width * height * 4 bytes, since the rows are read straight from it without a
    // length check.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail("cannot write " + path + ": " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handlers given, libpng reports an error by jumping back to this setjmp, which
    // then returns non-zero and enters the cleanup branch. The null tests come first because
    // png_jmpbuf needs a valid png; png_destroy_write_struct accepts the null pointers left by a
    // failed creation.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return fail("cannot encode " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(row) * width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) return fail("cannot write " + path + ": " + std::strerror(errno));
    return true;
}

// Four opaque tiles of distinct patterns, one animation stepping through them four times a second.
void demoSheet(Content::Pvr::Image& image, Content::Sprites::Sheet& sheet) {
    // Four cells of 36 pixels make a sheet 144 wide. The tiles fill rows 2 to 33 of the 64; the
    // rest keeps the zeros of the assign and stays transparent.
    const int pitch = kTile + 2 * kPad;
    image.width = 4 * pitch;
    image.height = 64;
    image.rgba.assign(size_t(image.width) * image.height * 4, 0);
    const uint8_t colours[4][3] = {{230, 80, 60}, {60, 200, 90}, {70, 120, 240}, {240, 210, 60}};
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < kTile; ++y)
            for (int x = 0; x < kTile; ++x) {
                // Tile t starts at column t * 36 + 2 and row 2. For t = 1 and x = y = 0 that is
                // column 38 of row 2, byte (2 * 144 + 38) * 4 = 1304. This layout has to agree
                // with the one TileSheet is asked for below.
                uint8_t* p = &image.rgba[(size_t(kPad + y) * image.width + t * pitch + kPad + x) * 4];
                // A checkerboard of 4-pixel squares with both diagonals lit. Adding t swaps light
                // and dark from one tile to the next, so neighbouring frames differ in pattern as
                // well as colour. Dark squares get a third of the colour, 230 becoming 76.
                const bool light = ((x / 4) + (y / 4) + t) % 2 == 0 || x == y || x + y == kTile - 1;
                for (int c = 0; c < 3; ++c) p[c] = light ? colours[t][c] : static_cast<uint8_t>(colours[t][c] / 3);
                p[3] = 255;
            }
    sheet = Content::Sprites::TileSheet(4, 4, kTile, kPad);
    Content::Sprites::Animation walk;
    // The reference point is the centre of the box, 16 pixels in, so painting at a position
    // centres the tile on it.
    walk.boxWidth = walk.boxHeight = kTile;
    walk.boxRefX = walk.boxRefY = kTile / 2;
    walk.rate = 4;
    walk.loops = true;
    for (uint8_t i = 0; i < 4; ++i) walk.steps.push_back({i, 0, 0, 0});
    // Inserted at the front so that it is animation 0, the one run selects, whatever TileSheet has
    // already put in the list.
    sheet.animations.insert(sheet.animations.begin(), walk);
}

// One emitter with a single burst size of 16. The last size and alpha keys sit at 120, the same
// number as life, so a change to the lifetime needs the keys moved with it. The frame is a tile of
// the particle pack, whose sheet writeContent writes beside the effect.
Content::Particles::Effect burstEffect() {
    Content::Particles::Effect e;
    e.duration = -1;
    Content::Particles::Emitter m;
    m.interval = 1;
    m.burst = 16;
    m.duration = 1;
    m.life = 120;
    m.shape = 7;
    m.pointB = {0.2f, 0, 0};
    m.velocity = {0, 0.01f, 0};
    m.velocitySpread = {0.02f, 0.015f, 0.02f};
    m.firstFrame = Content::Particles::TileSpark;
    m.frameCount = 1;
    m.sizeKeys = {{0, 1.0f, 0}, {120, 2.0f, 2}};  // times the 16-pixel tile and 1/128 of a unit a pixel
    m.alphaKeys = {{0, 255, 2}, {120, 60, 2}};
    m.colorKeys = {{0, 255, 220, 120, 2}};
    e.emitters = {m};
    e.dstCode = 1;
    return e;
}

// The PowerVR writer appends to its output.
bool writePvr(const std::vector<Content::Pvr::Image>& surfaces, const Content::Pvr::Options& options,
              std::vector<uint8_t>& bytes, std::string& error) {
    // writeContent passes the same buffer for each file, so without this an image would be
    // appended to the bytes of the file before it.
    bytes.clear();
    return Content::Pvr::WritePvr(surfaces, options, bytes, error);
}

// Fills dir with what run loads. The image and its description share a base name, such as
// sheet.pvr and sheet.spr, and run asks for the sprites and the font by that name alone, so
// renaming a file means changing the load call too. Each || writes a file only when its encoding
// succeeded, and the first failure ends the function.
bool writeContent(const std::string& dir) {
    std::string error;
    std::vector<uint8_t> bytes;
    Content::Pvr::Image image;
    Content::Sprites::Sheet sheet;
    demoSheet(image, sheet);
    if (!writePvr({image}, {}, bytes, error) || !writeFile(dir + "/sheet.pvr", bytes)) return fail(error);
    if (!Content::Sprites::WriteSprite(sheet, true, bytes, error) || !writeFile(dir + "/sheet.spr", bytes))
        return fail(error);
    if (!writePvr({Content::Particles::SheetImage()}, {}, bytes, error) || !writeFile(dir + "/particles.pvr", bytes))
        return fail(error);
    if (!Content::Sprites::WriteSprite(Content::Particles::SheetSprite(), false, bytes, error) ||
        !writeFile(dir + "/particles.spr", bytes))
        return fail(error);
    Content::BitmapFonts::Font font;
    // The atlas and the glyph table below come from this one call, so the source positions in the
    // table fit the pixels of the atlas.
    if (!Content::BitmapFonts::RasteriseFont(kFontPath, kFontSize, Content::BitmapFonts::DefaultCodes(), 256, font,
                                             error))
        return fail(error);
    if (!writePvr({font.atlas}, {}, bytes, error) || !writeFile(dir + "/font.pvr", bytes)) return fail(error);
    if (!Content::BitmapFonts::WriteGlyphTable(font.table, bytes, error) || !writeFile(dir + "/font.bfd", bytes))
        return fail(error);
    if (!Content::Particles::WriteEffect(burstEffect(), bytes, error) || !writeFile(dir + "/burst.dat", bytes))
        return fail(error);
    return true;
}

// The sheet, the atlas and the glyph table in forms a checker reads.
bool writeInspection(const std::string& dir) {
    // Builds the sheet and the font again instead of reading back the written files. The arguments
    // must stay equal to those in writeContent, or the inspection files would describe other
    // content than the engine loads.
    Content::Pvr::Image image;
    Content::Sprites::Sheet sheet;
    demoSheet(image, sheet);
    Content::BitmapFonts::Font font;
    std::string error;
    if (!Content::BitmapFonts::RasteriseFont(kFontPath, kFontSize, Content::BitmapFonts::DefaultCodes(), 256, font,
                                             error))
        return fail(error);
    if (!writePng(dir + "/sheet.png", image.width, image.height, image.rgba) ||
        !writePng(dir + "/atlas.png", font.atlas.width, font.atlas.height, font.atlas.rgba))
        return false;
    // The first line holds the metrics of the whole font. Each later line is one glyph: code,
    // source x and y, width, height, top offset, leading and trailing, separated by spaces.
    std::string text = "line " + std::to_string(font.table.lineHeight) + " spacing " +
                       std::to_string(font.table.spacing) + " space " + std::to_string(font.table.spaceWidth) + "\n";
    for (const auto& g : font.table.glyphs)
        text += std::to_string(g.code) + " " + std::to_string(g.sourceX) + " " + std::to_string(g.sourceY) + " " +
                std::to_string(g.width) + " " + std::to_string(g.height) + " " + std::to_string(g.topOffset) + " " +
                std::to_string(g.leading) + " " + std::to_string(g.trailing) + "\n";
    return writeFile(dir + "/glyphs.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

// Writes the content, opens a GL context, sets up the engine on it, loads the files, steps the
// effect, draws particles first and then sprite and text, reads the pixels back and shuts the
// engine down before writing the PNG. Returns the exit status, 0 or 1. The order matters: the
// renderer needs the context and the hooks, and the loaders need the files and the search
// location.
int run(uint32_t seed, const std::string& out, const std::string& dir) {
    if (!writeContent(dir)) return 1;
    Quorvane::Tools::EglPbuffer pbuffer;
    if (!pbuffer.Open(kWidth, kHeight)) return fail("no surfaceless EGL display with OpenGL ES 2.0"), 1;
    Qel::Graphics::OpenGLES20 gl;
    Qel::QuorvaneZerirad::ApplicationHookValues hooks;
    // The hooks keep a pointer to the local gl, so it has to outlive the engine's use of them.
    hooks.graphicsContext = &gl;
    hooks.width = kWidth;
    hooks.height = kHeight;
    Qel::QuorvaneZerirad::SetApplicationHookValues(hooks);
    auto* renderer = new PxGLES20Renderer();
    renderer->init();
    renderer->setViewport(PxRect(0, 0, kWidth, kHeight));
    PxGraphics* g = PxGraphics::getInstance();

    // Lets the loaders find the files by bare name in dir.
    PxFileManager::getInstance()->addSearchLocation(PxFileManager::FolderLocation, dir.c_str());
    PxResourceManager::instantiate();
    // Texel for pixel: the images are drawn at their own size.
    PxG2DUtil::setDefaultMagFilterMode(PxTexture::MagNearest);
    PxG2DUtil::setDefaultMinFilterMode(PxTexture::MinNearest);
    // A copy of the defaults, taken after both filters are set; taken earlier it would miss the
    // nearest filtering.
    const PxTexture::TextureState state = *PxG2DUtil::getDefaultTextureState();
    PxSprite* sprite = PxG2DUtil::loadSprite("sheet", 0, state);
    PxSprite* particleSheet = PxG2DUtil::loadSprite("particles", 0, state);
    PxBitmapFont* font = PxG2DUtil::loadFont("font");
    if (!sprite || !particleSheet || !font) return fail("the written sheet, particle sheet or font did not load"), 1;

    Quorvane::Tools::LandscapeScreen screen(kWidth, kHeight);
    screen.Install();
    PxSceneGraph graph;
    graph.init();
    PxCamera camera;
    camera.setProjectionParams(0.4f, 0.1f, 100.0f);
    camera.setLocalPosition(0, 0.6f, 3.0f);
    camera.setTarget(0, 0.4f, 0);
    // Follows the projection, position and target settings so that the matrices loaded for drawing
    // are computed from them.
    camera.update(0, PxGraphObject::UPDATE_ALL);
    PxCameraController controller(&camera);
    graph.setCamera(&controller);
    // The effect's slot holds the particle sheet from here on.
    auto system = std::make_unique<PxParticleSystem>(g, &graph, 1024);
    // The system is held by a unique_ptr so that it can be destroyed at a chosen point, ahead of
    // the managers, and not at the end of the scope.
    PxParticleSystem& particles = *system;
    // One slot, the slot 0 that loadEffect fills.
    particles.initEffectTable(1);
    uint32_t size = 0;
    unsigned char* block = PxFileManager::getInstance()->loadFile("burst.dat", &size);
    // A null block skips the load. The number is the effect's id and must equal the one given to
    // startEffect.
    const bool loaded = block && particles.loadEffect(0, 0x9A757A90u, block, size, particleSheet);
    // The block belongs to the caller and is released whether or not the effect loaded; the
    // outcome is already in loaded, and delete[] accepts null.
    delete[] block;
    if (!loaded) return fail("the written effect did not load"), 1;
    particles.setFlag(PxParticleSystem::PSFlagUseIds, true);
    // Seeded just before the effect starts, so that the random numbers drawn from here on follow
    // from the --seed value.
    PxUtil::seedRandom(seed);
    PxMatrix44 placement = PxMatrix44::IDENTITY;
    particles.startEffect(PxVector3(0.6f, 0.3f, 0), placement, 0x9A757A90u, nullptr);
    // Each update gets slightly more than one step, so that rounding cannot leave it just short of
    // one. Over 60 updates the surplus adds up to 0.006 of a step, far too little for an extra
    // one.
    for (int step = 0; step < 60; ++step) particles.update(PxParticleSystem::kStep * 1.0001f);
    std::printf("particles %d\n", particles.getParticleCount());

    renderer->setClearColor(PxColor(kBackground[0], kBackground[1], kBackground[2], 1), PxColor::ColorReplace,
                            PxColor::ColorMask(15));
    renderer->clear(PxRendererDefs::ClearColorDepth);
    // The particles are placed in world space, so they are drawn with the camera's matrices before
    // these are replaced for the 2D part.
    renderer->setMatrixMode(PxRendererDefs::MatrixProjection);
    renderer->loadMatrix(camera.getProjectionMatrix());
    renderer->setMatrixMode(PxRendererDefs::MatrixView);
    renderer->loadMatrix(camera.getViewMatrix());
    renderer->setMatrixMode(PxRendererDefs::MatrixModel);
    renderer->loadIdentity();
    particles.draw(nullptr);

    PxMatrix44 ortho;
    // Bottom is kHeight and top is 0, so y grows downwards from the top left corner and one unit
    // is one pixel.
    PxMatrix44::createOrthographicProjection(ortho, 0, kWidth, kHeight, 0, -1, 1);
    // The sprite and the text lie over the scene and must not be rejected by depth values already
    // in the buffer.
    renderer->disableCap(PxRendererDefs::CapDepthTest);
    renderer->setMatrixMode(PxRendererDefs::MatrixProjection);
    renderer->loadMatrix(ortho);
    renderer->setMatrixMode(PxRendererDefs::MatrixView);
    renderer->loadIdentity();
    renderer->setMatrixMode(PxRendererDefs::MatrixModel);
    renderer->loadIdentity();
    // A second and a quarter into its animation of four steps a second: the fifth step, which wraps to the second.
    sprite->setAnimation(0, 0);
    sprite->setTime(1000 + 250);
    sprite->paint(g, kSpriteX, kSpriteY);
    PxRect placed;
    // The rectangle starts half a tile before the reference point, so adding 16 gives the centre
    // back: 120 - 16 = 104, and 104 + 16 = 120.
    sprite->getPaintRect(&placed, kSpriteX, kSpriteY);
    std::printf("sprite frame %d drawn at %d %d\n", sprite->getPaintFrame(), placed.x + kTile / 2,
                placed.y + kTile / 2);
    // kText has 35 characters, which leaves room for the terminator; a longer text must stay below
    // 64 units or the buffer and both counts have to grow.
    char16_t text[64];
    PxUString::strncpy(text, kText, 64);
    // Glyph images are coverage in alpha: the batch blends them over what is drawn.
    g->getRenderBatch()->setBlendingEnabled(1);
    g->getRenderBatch()->setBlendFunc(PxRendererDefs::BlendSrcAlpha, PxRendererDefs::BlendOneMinusSrcAlpha);
    font->drawSubstring(g, text, 0, 64, kTextX, kTextY, 0, 1.0f, nullptr, 0, 0, kWidth);
    // Draws still waiting in the batch have to reach GL before the pixels are read.
    g->getRenderBatch()->flushBatch(1);
    std::printf("text \"%s\" at %d %d width %ld\n", kText, kTextX, kTextY, font->stringWidth(text));

    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4), rows(pixels.size());
    renderer->flushState(PxRendererDefs::ApplyAll);
    glFinish();
    // A row is 1024 * 4 = 4096 bytes, a multiple of GL's default pack alignment of 4, so the rows
    // arrive without padding and fit the buffer exactly.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL returns the bottom row first while writePng expects the top row first, so row 0 is copied
    // from row 599.
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(&rows[size_t(y) * kWidth * 4], &pixels[size_t(kHeight - 1 - y) * kWidth * 4], size_t(kWidth) * 4);
    // Blending also changes the alpha in the framebuffer; setting each fourth byte to 255 keeps
    // the PNG opaque.
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
    // The sprite and the particle system go first, while the graphics, resource and file managers
    // still exist.
    delete sprite;
    system.reset();
    PxGraphics::shutdown();
    PxResourceManager::destroy();
    PxFileManager::shutdown();
    PxRenderer::shutdown();
    // Drops the pointer to gl before gl is destroyed on return.
    Qel::QuorvaneZerirad::SetApplicationHookValues({});
    // Needs only the copied rows, so it can follow the shutdown; its result decides the exit
    // status.
    return writePng(out, kWidth, kHeight, rows) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t seed = 1;
    std::string out = "sprites-demo.png", keep;
    // Options are handled in order: a repeated one overrides the earlier value, and --help ends
    // the program as soon as it is reached. Nothing is written until the whole command line has
    // been accepted.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Serves both as the test for a known option, null meaning unknown, and as the wording for
        // the error messages. A new option needs an entry here and a branch below.
        const char* takes = argument == "--seed"   ? "a whole number from 0 to 4294967295"
                            : argument == "--out"  ? "a file name"
                            : argument == "--keep" ? "a folder name"
                                                   : nullptr;
        if (!takes) return usage("unknown option " + argument);
        if (i + 1 >= argc) return usage("a value is missing after " + argument + ": it takes " + takes);
        const std::string value = argv[++i];
        if (argument == "--seed") {
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an old value
            // would look like a failure.
            errno = 0;
            const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
            // A non-zero *end means text after the digits, as in 12x. The leading minus is tested
            // separately because strtoull accepts it and negates modulo 2^64, which can bring a
            // negative number back into the permitted range.
            if (value.empty() || *end || errno || v > 0xFFFFFFFFull || value[0] == '-')
                return usage("bad value for --seed: \"" + value + "\"; it takes " + takes);
            seed = static_cast<uint32_t>(v);
        } else if (argument == "--out") {
            out = value;
        } else {
            keep = value;
        }
    }
    std::string dir = keep;
    if (dir.empty()) {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sprites-demo-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fprintf(stderr, "sprites-demo: cannot make a folder in /tmp: %s\n", std::strerror(errno));
            return 1;
        }
        dir = pattern;
    } else {
        std::error_code ec;
        // A folder that already exists is not an error here, so --keep can name the same one
        // again.
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            std::fprintf(stderr, "sprites-demo: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
            return 1;
        }
        if (!writeInspection(dir)) return 1;
    }
    // The status is stored so that the temporary folder is removed after a failed run as well.
    const int status = run(seed, out, dir);
    // Tests keep and not dir, which is set in both cases, so a folder named by the user is left in
    // place.
    if (keep.empty()) {
        std::error_code ec;
        // The overload with an error code does not throw for a file it cannot delete, and the
        // result is ignored, so the exit status remains that of run.
        std::filesystem::remove_all(dir, ec);
    }
    return status;
}
