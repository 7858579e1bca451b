// GL images drawn on Mesa's llvmpipe through a surfaceless EGL pbuffer and read back with glReadPixels: a
// picture at quality 1 equals ImageMagick's decoding of its file, and a translucent fill blends as ImageMagick's
// over-composite does while the frame buffer's alpha stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderReset.h"
#include "tests/engine/render/gl/GlFixture.h"
#include "uikit/gl/glimage.h"

namespace {

constexpr int kSide = 128;

// True only for exit status 0. Error output is discarded, so a missing tool simply gives false and
// the caller skips its test.
bool run(const std::string& command) {
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Painted : public ::testing::Test {
protected:
    // A skip returns from here with m_ready still false. The framework calls TearDown even then,
    // and the flag keeps it from undoing steps that never ran.
    void SetUp() override {
        m_renderer = Testing::Open2DRenderer(m_pbuffer, m_gl, kSide);
        if (!m_renderer) GTEST_SKIP() << "no surfaceless EGL display";
        pellix::PxG2DUtil::pushOrthoProjectionMatrix(pellix::OrientationPortrait);
        m_graphics = pellix::PxGraphics::getInstance();
        UImageIO::init();
        const char* data = std::getenv("QUORVANE_DATA_DIR");
        m_dir = std::string(data ? data : ::testing::TempDir().c_str());
        m_ready = true;
    }
    void TearDown() override {
        if (!m_ready) return;
        // Image and renderer state is torn down while the GL context still exists, so m_gl is
        // reset last.
        CGLImage::shutdown();
        pellix::PxG2DUtil::popOrthoProjectionMatrix();
        pellix::PxResetRenderForTests();
        Testing::InstallGraphicsContext(nullptr, 0, 0);
        m_gl.reset();
    }
    void clear(int r, int g, int b, int a) {
        glClearColor(float(r) / 255, float(g) / 255, float(b) / 255, float(a) / 255);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The RGBA bytes of the screen rectangle, top row first (screen y grows downwards).
    std::vector<uint8_t> read(int x, int y, int width, int height) {
        std::vector<uint8_t> bottomFirst(size_t(width) * size_t(height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL counts rows from the bottom, so the rectangle's lower edge becomes the start row: y
        // 30 with height 10 starts at 128 - 30 - 10 = 88.
        glReadPixels(x, kSide - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
        std::vector<uint8_t> topFirst;
        for (int row = height - 1; row >= 0; --row)
            topFirst.insert(topFirst.end(), bottomFirst.begin() + std::ptrdiff_t(row) * width * 4,
                            bottomFirst.begin() + std::ptrdiff_t(row + 1) * width * 4);
        return topFirst;
    }

    Testing::EglPbuffer m_pbuffer;
    std::unique_ptr<Qel::Graphics::OpenGLES20> m_gl;
    pellix::PxGLES20Renderer* m_renderer = nullptr;
    pellix::PxGraphics* m_graphics = nullptr;
    std::string m_dir;
    bool m_ready = false;
};

// The picture is painted at its own size with quality 1, which samples the nearest texel, so each
// screen pixel takes one texel and the bytes can be compared exactly.
TEST_F(Painted, APictureAtQualityOneEqualsImageMagicksDecoding) {
    const std::string png = m_dir + "/uikit-display-pic.png";
    const std::string raw = png + ".rgba";
    if (!run("convert -size 100x60 gradient:'#ff8000'-'#0040c0' -fill '#20e060' -draw 'rectangle 10,5 30,20' "
             "PNG32:'" +
             png + "'") ||
        !run("convert '" + png + "' -depth 8 rgba:'" + raw + "'"))
        GTEST_SKIP() << "ImageMagick's convert cannot write or read PNG files here";
    const std::vector<uint8_t> want = readFile(raw);
    ASSERT_EQ(want.size(), 100u * 60 * 4);

    // Transparent black makes anything drawn outside the picture show up as a non-zero byte in the
    // last check.
    clear(0, 0, 0, 0);
    CGLImage image(png.c_str(), true, false, 0, 0);
    ASSERT_EQ(image.getTextureSize(), CDimension(128, 64));
    image.setQuality(1);
    image.paint(nullptr, CPoint(0, 0));
    const std::vector<uint8_t> got = read(0, 0, 100, 60);
    size_t differ = 0;
    while (differ < got.size() && got[differ] == want[differ]) ++differ;
    // The message is evaluated only on failure. A row is 100 pixels of 4 bytes, so byte 1234 is
    // reported as pixel 8, 3: 1234 / 4 % 100 = 8 and 1234 / 400 = 3.
    EXPECT_EQ(differ, got.size()) << "first difference at pixel " << differ / 4 % 100 << ", " << differ / 400
                                  << ": got " << int(got[differ]) << " want " << int(want[differ]);
    // Nothing beyond the picture: the texture's padding is not drawn.
    const std::vector<uint8_t> beyond = read(100, 0, 28, 64);
    EXPECT_EQ(beyond, std::vector<uint8_t>(beyond.size(), 0));
}

// Half red over (51, 102, 153) gives about (153, 51, 76.5). The tolerance of 1 lets the two sides
// round that last value differently. Alpha must read exactly 204, the value it was cleared to.
TEST_F(Painted, AHalfTransparentFillBlendsLikeTheOverCompositeAndKeepsTheFrameBuffersAlpha) {
    std::vector<uint8_t> want(3);
    const std::string raw = m_dir + "/uikit-display-over.rgb";
    // The doubled backslashes leave one for the shell, which then passes the parentheses to
    // convert as arguments.
    if (!run("convert -size 1x1 xc:'rgb(51,102,153)' \\( -size 1x1 xc:'rgba(255,0,0,0.5)' \\) -compose over "
             "-composite -depth 8 rgb:'" +
             raw + "'"))
        GTEST_SKIP() << "ImageMagick's convert cannot composite here";
    want = readFile(raw);
    ASSERT_EQ(want.size(), 3u);

    clear(51, 102, 153, 204);
    CGLImage::FillRectangle(CRectangle(20, 30, 40, 10), 0.5f, 1, 0, 0);
    const std::vector<uint8_t> inside = read(20, 30, 40, 10);
    for (size_t i = 0; i < inside.size(); i += 4) {
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(inside[i + size_t(k)], want[size_t(k)], 1) << "byte " << i + size_t(k);
        ASSERT_EQ(inside[i + 3], 204) << "alpha at " << i;
    }
    // The fill covers x 20 to 59 and y 30 to 39. These two pixels lie just left of it and just
    // right of it, and must keep the cleared colour and alpha.
    EXPECT_EQ(read(19, 30, 1, 1), (std::vector<uint8_t>{51, 102, 153, 204}));
    EXPECT_EQ(read(60, 39, 1, 1), (std::vector<uint8_t>{51, 102, 153, 204}));
}

TEST_F(Painted, PaintingStretchesTheSourceOverTheDestinationInTheCurrentColour) {
    clear(0, 0, 0, 255);
    std::vector<unsigned char> blue(32 * 32 * 4);
    // Only the third and fourth bytes of each pixel are set, giving opaque blue. With every texel
    // the same, filtering during the stretch cannot change the colour, so exact comparison works.
    for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    CGLImage image(blue.data(), 32, 32, 4, true, false, 0, 0);
    image.paint(nullptr, CRectangle(10, 10, 64, 16), 1, -1, -1, -1);  // x scale 2, y scale 0.5
    const std::vector<uint8_t> drawn = read(10, 10, 64, 16);
    for (size_t i = 0; i < drawn.size(); i += 4)
        ASSERT_EQ(std::vector<uint8_t>(drawn.begin() + std::ptrdiff_t(i), drawn.begin() + std::ptrdiff_t(i) + 4),
                  (std::vector<uint8_t>{0, 0, 255, 255}))
            << "pixel " << i / 4;
    // The rectangle ends before x 10 + 64 = 74 and y 10 + 16 = 26, so these are the nearest pixels
    // outside its left, right, top and bottom edges.
    for (auto [x, y] : {std::pair{9, 10}, {74, 10}, {10, 9}, {10, 26}})
        EXPECT_EQ(read(x, y, 1, 1), (std::vector<uint8_t>{0, 0, 0, 255})) << x << "," << y;

    // Negative components take the 2D graphics' current colour.
    m_graphics->loadColor(pellix::PxColor(0, 1, 0, 1));
    CGLImage::FillRectangle(CRectangle(100, 100, 8, 8), 1, -1, -1, -1);
    // The graphics object is a shared instance, so the colour goes back to white instead of
    // staying green for later drawing. The fill has already been made, so the read below still
    // finds green.
    m_graphics->loadColor(pellix::PxColor(1, 1, 1, 1));
    EXPECT_EQ(read(104, 104, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

}  // namespace
