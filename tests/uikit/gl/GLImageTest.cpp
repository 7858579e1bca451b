// GL images on a recording renderer: power-of-two textures with the picture in their last rows, the formats
// chosen by the components, images over engine textures, quality, reloading, and what painting changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/uikit/gl/RecordingImages.h"

using pellix::PxTexture;
using Testing::Images;

namespace {

// The cast is unchecked, so the image must already have a texture. The result is the state that
// was requested of it.
const PxTexture::TextureState& state(const CGLImage& image) {
    return static_cast<pellix::PxTextureAsset*>(image.getTexture())->getRequestedState();
}

// Values run from 1 to 251 and start again at byte 251. As none is 0, picture bytes cannot be
// mistaken for zeroed padding, and a shifted row shows as a mismatch.
std::vector<unsigned char> picture(int32_t width, int32_t height, int32_t components) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * size_t(components));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (unsigned char)(1 + i % 251);  // never 0
    return pixels;
}

// For 100 x 60 x 4 the texture is 128 x 64, with a pitch of 512 bytes and 400 bytes of picture per
// row. Rows 0 to 3 are zero, row 4 holds the picture's first row, and each picture row ends in 112
// zero bytes. A picture whose sides are already powers of two, such as 64 x 64, gets no padding.
TEST_F(Images, PicturesArePaddedIntoTheLastRowsOfAPowerOfTwoTexture) {
    struct Case {
        int32_t width, height, components;
        int32_t textureWidth, textureHeight;
    };
    const Case cases[] = {
        {100, 60, 4, 128, 64}, {64, 64, 4, 64, 64}, {5, 3, 3, 8, 4}, {1, 1, 2, 1, 1}, {3, 5, 2, 4, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.components));
        const std::vector<unsigned char> pixels = picture(c.width, c.height, c.components);
        // Emptied for each case, so that index 0 below is the texture of this image.
        renderer->textures.clear();
        CGLImage image(pixels.data(), c.width, c.height, c.components, true, false, 0, 0);
        ASSERT_EQ(renderer->textures.size(), 1u);
        EXPECT_EQ(image.getTextureSize(), CDimension(c.textureWidth, c.textureHeight));
        EXPECT_EQ(image.getSize(), CDimension(c.width, c.height));
        EXPECT_EQ(image.getImageComponents(), c.components);
        const auto& uploads = renderer->textures[0]->uploads;
        ASSERT_EQ(uploads.size(), 1u);
        const std::vector<unsigned char>& buffer = uploads[0];
        const size_t pitch = size_t(c.textureWidth) * size_t(c.components);
        const size_t rowBytes = size_t(c.width) * size_t(c.components);
        // A fatal check, because the loop below walks the buffer by this size.
        ASSERT_EQ(buffer.size(), pitch * size_t(c.textureHeight));
        const int32_t firstRow = c.textureHeight - c.height;
        for (int32_t row = 0; row < c.textureHeight; ++row) {
            const unsigned char* line = buffer.data() + size_t(row) * pitch;
            if (row < firstRow) {
                EXPECT_EQ(std::vector<unsigned char>(line, line + pitch), std::vector<unsigned char>(pitch, 0))
                    << "padding row " << row;
                continue;
            }
            const unsigned char* want = pixels.data() + size_t(row - firstRow) * rowBytes;
            EXPECT_TRUE(std::equal(want, want + rowBytes, line)) << "row " << row;
            EXPECT_EQ(std::vector<unsigned char>(line + rowBytes, line + pitch),
                      std::vector<unsigned char>(pitch - rowBytes, 0))
                << "padding columns of row " << row;
        }
    }
}

TEST_F(Images, TheComponentsChooseTheTextureFormat) {
    // The columns are the component count, the GL format passed in, the one the image keeps, and
    // the engine format. A passed format is kept when it fits the count, as BGRA does for 4.
    // Otherwise the count decides: RGB with 4 components becomes RGBA, and RGBA with 3 becomes
    // RGB.
    const std::tuple<int32_t, uint32_t, uint32_t, int32_t> cases[] = {
        {4, 0, CGLImage::kGL_RGBA, PxTexture::FormatRGBA},
        {4, CGLImage::kGL_BGRA, CGLImage::kGL_BGRA, PxTexture::FormatRGBA},
        {4, CGLImage::kGL_RGB, CGLImage::kGL_RGBA, PxTexture::FormatRGBA},
        {3, CGLImage::kGL_BGR, CGLImage::kGL_BGR, PxTexture::FormatRGB},
        {3, CGLImage::kGL_RGBA, CGLImage::kGL_RGB, PxTexture::FormatRGB},
        {2, CGLImage::kGL_RGBA, CGLImage::kGL_LUMINANCE_ALPHA, PxTexture::FormatLuminanceAlpha},
    };
    for (const auto& [components, given, kept, format] : cases) {
        const std::vector<unsigned char> pixels = picture(4, 4, components);
        CGLImage image(pixels.data(), 4, 4, components, true, false, given, 0);
        EXPECT_EQ(image.getGLFormat(), kept) << components << " " << given;
        ASSERT_NE(image.getTexture(), nullptr);
        EXPECT_EQ(image.getTexture()->getFormat(), format);
        EXPECT_EQ(state(image).wrapS, PxTexture::WrapClampToEdge);
        EXPECT_EQ(state(image).magFilter, PxTexture::MagLinear);
        EXPECT_EQ(image.getTexture()->getMipmapCount(), 0);
    }
    // Outside what a texture takes: no texture, nothing read.
    const std::vector<unsigned char> pixels = picture(4, 4, 4);
    // Each entry breaks one limit: too few or too many components, a zero width, a negative
    // height, or a side one past the maximum. The buffer holds only 64 bytes and 4 x 4 x 5 would
    // need 80, so the refusal has to come before any pixel is read.
    for (auto [w, h, c] : {std::tuple{4, 4, 1}, {4, 4, 5}, {0, 4, 4}, {4, -4, 4}, {UImageIO::kMaxSide + 1, 1, 4}}) {
        CGLImage image(pixels.data(), w, h, c, true, false, 0, 0);
        EXPECT_EQ(image.getTexture(), nullptr) << w << "x" << h << "x" << c;
        EXPECT_EQ(image.handle(), 0u);
    }
}

// The image takes over the reference added first and adds none. With the test's own reference the
// count is 2 while the image lives and 1 once its destructor has run.
TEST_F(Images, AnImageOverAnEngineTextureAdoptsItsReference) {
    PxTexture* texture = renderer->createTextureInstance();
    texture->addRef();
    PxTexture::InitParam param;
    param.format = PxTexture::FormatRGB;
    param.pixelType = 0;
    param.width = 32;
    param.height = 16;
    texture->init(param);
    texture->addRef();  // the test's own, to watch the count
    {
        CGLImage image(texture);
        EXPECT_EQ(image.getSize(), CDimension(32, 16));
        EXPECT_EQ(image.getTextureSize(), CDimension(32, 16));
        // The component count and GL format are fixed values here, not taken from the texture,
        // which is RGB. The texture's own format is what getTypeValue returns.
        EXPECT_EQ(image.getImageComponents(), 4);
        EXPECT_EQ(image.getGLFormat(), CGLImage::kGL_BGRA);
        EXPECT_EQ(image.getTypeValue(), uint32_t(PxTexture::FormatRGB));
        EXPECT_EQ(image.getQuality(), 2);
        EXPECT_EQ(texture->getRefCount(), 2);
    }
    EXPECT_EQ(texture->getRefCount(), 1);
    texture->release();
}

TEST_F(Images, QualityIsASigned4BitValueAndOneSamplesTheNearestTexel) {
    const std::vector<unsigned char> pixels = picture(8, 8, 4);
    CGLImage image(pixels.data(), 8, 8, 4, true, false, 0, 0);
    // Pairs of the value set and the value read back. Only the low four bits are kept, with the
    // top one as the sign: 9 is 1001 in binary and reads as 9 - 16 = -7, while 16 loses its only
    // set bit and reads as 0.
    const std::pair<int, int> qualities[] = {{1, 1}, {7, 7}, {8, -8}, {9, -7}, {15, -1}, {16, 0}, {2, 2}};
    for (const auto& [set, read] : qualities) {
        image.setQuality(set);
        EXPECT_EQ(image.getQuality(), read) << set;
        // The component count must stay the same even when the quality set does not fit its four
        // bits.
        EXPECT_EQ(image.getImageComponents(), 4);
    }
    EXPECT_EQ(state(image).magFilter, PxTexture::MagLinear);
    image.setQuality(1);
    // The filters are looked at after a paint with quality 1, when both have turned from linear to
    // nearest.
    image.paint(nullptr);
    EXPECT_EQ(state(image).magFilter, PxTexture::MagNearest);
    EXPECT_EQ(state(image).minFilter, PxTexture::MinNearest);
}

TEST_F(Images, OnlyATranslucentPaintLeavesTheFrameBuffersAlphaAlone) {
    struct Case {
        float alpha;
        bool translucent;
    };
    // Alpha close to 1 counts as opaque on either side: 0.9995 and 1.0005 do, 0.998 does not. Only
    // a translucent fill switches the colour mask, with one call for 7, which lacks the fourth
    // bit, and one for 15.
    for (const Case& c :
         {Case{1.0f, false}, Case{0.9995f, false}, Case{1.0005f, false}, Case{0.5f, true}, Case{0.998f, true}}) {
        renderer->log.clear();
        const float before = graphics->getAlpha();
        CGLImage::FillRectangle(CRectangle(1, 2, 3, 4), c.alpha, 1, 0, 0);
        EXPECT_EQ(renderer->Count("draw"), 1u) << c.alpha;
        EXPECT_EQ(renderer->Count("colorMask 7"), c.translucent ? 1u : 0u) << c.alpha;
        EXPECT_EQ(renderer->Count("colorMask 15"), c.translucent ? 1u : 0u) << c.alpha;
        // Filling works through the shared graphics object, so its alpha and scale must be back at
        // their earlier values afterwards.
        EXPECT_EQ(graphics->getAlpha(), before);
        EXPECT_EQ(graphics->getScale().x, 1);
        EXPECT_EQ(graphics->getScale().y, 1);
    }
    // Negative components keep the current colour; the colour is restored afterwards.
    graphics->loadColor(pellix::PxColor(0.25f, 0.5f, 0.75f, 1));
    // NaN compares false with everything, so a plain "less than zero" test would not catch it.
    // Blue is given as 0.1 here, yet the current colour must still have 0.75 after the call.
    CGLImage::FillRectangle(CRectangle(0, 0, 2, 2), 1, -1, NAN, 0.1f);
    pellix::PxColor after;
    graphics->getColor(after);
    EXPECT_EQ(after.r, 0.25f);
    EXPECT_EQ(after.b, 0.75f);
}

TEST_F(Images, AFileThatDoesNotLoadPaintsNothingAndIsTriedAgain) {
    CGLImage missing("/nonexistent/picture.png", false, false, 0, 0);
    EXPECT_EQ(missing.getTexture(), nullptr);
    EXPECT_EQ(missing.getSize(), CDimension(0, 0));
    // Cleared after construction, so the count covers the paint alone. Without a texture, painting
    // has to end before any draw call.
    renderer->log.clear();
    missing.paint(nullptr, CPoint(3, 3));
    EXPECT_EQ(renderer->Count("draw"), 0u);
}

TEST_F(Images, RefreshMakesTheTextureAgainUnlessTheImageSaysNot) {
    const char* data = std::getenv("QUORVANE_DATA_DIR");
    const std::string dir = data ? data : ::testing::TempDir();
    const std::string path = dir + "/uikit-gl-refresh.png";
    // A 2 x 1 PNG written with the sheet writer's counterpart would need libpng here; the loader's own seed will do.
    std::ifstream seed(std::string(std::getenv("QV_SOURCE_DIR") ? std::getenv("QV_SOURCE_DIR") : ".") +
                           "/tests/uikit/image/seeds/png/2x2.png",
                       std::ios::binary);
    // If the seed cannot be read the copy holds no picture, and the fatal texture check below ends
    // the test before anything relies on it.
    std::ofstream(path, std::ios::binary) << seed.rdbuf();

    CGLImage reloading(path.c_str(), false, false, 0, 0);
    ASSERT_NE(reloading.getTexture(), nullptr);
    EXPECT_EQ(reloading.getSize(), CDimension(2, 2));
    EXPECT_EQ(reloading.getPixelSource(), nullptr);  // freed after the upload
    // The pixels are gone by now, so making the texture again means reading the file a second
    // time.
    reloading.refresh();
    EXPECT_NE(reloading.getTexture(), nullptr);

    // Here the pixels stay in memory, and refresh only drops the texture and its flag. Nothing is
    // made again until ensureImage is called.
    CGLImage keeping(path.c_str(), true, true, 0, 0);
    ASSERT_NE(keeping.getPixelSource(), nullptr);
    keeping.refresh();
    EXPECT_EQ(keeping.getTexture(), nullptr);
    EXPECT_FALSE(keeping.getFlags() & CGLImage::kTextureExists);
    keeping.ensureImage();  // from the kept pixels
    EXPECT_NE(keeping.getTexture(), nullptr);
}

TEST(ImageHelpers, Round2AndHasAlpha) {
    // Rounds up to the next power of two and leaves exact powers alone: 60 gives 64 and 1025 gives
    // 2048. Zero stays zero.
    const std::pair<int32_t, int32_t> rounds[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {60, 64}, {100, 128}, {1025, 2048}};
    for (const auto& [n, want] : rounds) EXPECT_EQ(CGLImage::round2(n), want) << n;
    // Two or four components mean alpha whatever the format. With a count of 0 the format decides,
    // and a count of 3 means no alpha even beside an RGBA format.
    EXPECT_TRUE(hasAlpha(2, 0));
    EXPECT_TRUE(hasAlpha(4, 0));
    EXPECT_TRUE(hasAlpha(0, CGLImage::kGL_ALPHA));
    EXPECT_FALSE(hasAlpha(3, CGLImage::kGL_RGBA));
}

TEST(ImageHelpers, FilterScaleInterpolatesAveragesAndTakesTheFirstSampleForASideOfOne) {
    const unsigned char two[4] = {0, 100, 200, 40};  // 2 x 2, one component
    struct Case {
        const char* what;
        int32_t width, height;
        std::vector<unsigned char> want;
    };
    // The step is (source - 1) / (target - 1). Going from 2 to 3 it is 0.5, so values are
    // interpolated and the centre is (0 + 100 + 200 + 40) / 4 = 85. From 2 to 2 it is 1, and each
    // output averages its pixel with the next ones, as far as the edge allows: 85, then (100 + 40)
    // / 2 = 70. A target side of one has step 0, and when both sides do, the first pixel is
    // returned unchanged.
    const Case cases[] = {
        {"enlarge", 3, 3, {0, 50, 100, 100, 85, 70, 200, 120, 40}},
        {"same size averages towards the next pixel", 2, 2, {85, 70, 120, 40}},
        {"a side of one has the ratio 0", 1, 2, {85, 120}},
        {"one by one samples the first pixel", 1, 1, {0}},
    };
    for (const Case& c : cases) {
        // 0xEE is not among the expected values, so an output byte that was never written shows as
        // a difference.
        std::vector<unsigned char> out(c.want.size(), 0xEE);
        EXPECT_EQ(UImageFilterScale(1, 2, 2, two, c.width, c.height, out.data()), 1);
        EXPECT_EQ(out, c.want) << c.what;
    }
    // Shrinking averages the covered pixels per component.
    const unsigned char four[16] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    std::vector<unsigned char> half(4);
    // The return value is the component count. The first output pixel averages columns 0 and 1
    // over both rows: (10 + 30 + 90 + 110) / 4 = 60. The second starts at column 3, the last one,
    // so only that column counts: (70 + 150) / 2 = 110.
    EXPECT_EQ(UImageFilterScale(2, 4, 2, four, 2, 1, half.data()), 2);
    EXPECT_EQ(half, (std::vector<unsigned char>{60, 70, 110, 120}));
}

}  // namespace
